/*
 * Builds the criteria form, starts it with a range of the last seven days and keeps "Aceptar" in
 * step with what has been entered. Changes to the offices go through AduanaChange, which refreshes
 * the description label and then calls ValidaAceptar; the dates and the texts reach ValidaAceptar
 * directly. The two labels are therefore part of the state, since they tell a known office code
 * from an unknown one. The getters read the widgets themselves, so the dialog must still exist
 * when its caller takes the criteria.
 */
#include "frm_BuscaDecValor.h"

#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "qbx_botonesdialogo.h"
#include "qbx_controlesbusqueda.h"
#include "qbx_dialogos.h"
#include "qbx_fechamarcable.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

// Widgets get their start values before the signals are connected, so ValidaAceptar does not run
// on a half-built form; one call at the end sets the button.
TfrmBuscaDecValor::TfrmBuscaDecValor(QWidget* AOwner, TdmGlobales& Globales, TdmReferencias& Referencias)
    : QDialog(AOwner), G(Globales), Ref(Referencias) {
    setObjectName(QStringLiteral("frmBuscaDecValor"));
    setWindowTitle(QStringLiteral("Busca declaración de valor"));
    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Criterios de búsqueda"), this);
    auto* cuerpo = new QVBoxLayout(grupo);

    auto* fechas = new QGroupBox(QStringLiteral("Fecha de Alta"), grupo);
    auto* ff = new QFormLayout(fechas);
    dpFAInicio = new TFechaMarcable(true, fechas);
    dpFAInicio->setObjectName(QStringLiteral("dpFAInicio"));
    dpFAFin = new TFechaMarcable(true, fechas);
    dpFAFin->setObjectName(QStringLiteral("dpFAFin"));
    ff->addRow(QStringLiteral("Fecha de Inicio"), dpFAInicio);
    ff->addRow(QStringLiteral("Fecha Fin"), dpFAFin);
    Reiniciar = new QLabel(QStringLiteral("<a href=\"#\">Reiniciar fechas</a>"), fechas);
    Reiniciar->setObjectName(QStringLiteral("Reiniciar"));
    ff->addRow(QString(), Reiniciar);
    cuerpo->addWidget(fechas);

    const TListaCodigos& aduanas = Ref.ListaAduanas();
    auto* aduana = new QGroupBox(QStringLiteral("Aduana"), grupo);
    auto* fa = new QFormLayout(aduana);
    cbAduanaRegistro = qbx::busqueda::CreaAduana(QStringLiteral("cbAduanaRegistro"), aduanas, aduana);
    // The label starts with the same text that ValidaAceptar compares against, so an untouched
    // office does not count as a criterion.
    lblDescAduanaRegistro = qbx::busqueda::CreaEtiqueta(QStringLiteral("lblDescAduanaRegistro"),
                                                        qbx::dialogos::kNoDefinido.toString(), aduana);
    cbAduanaSalida = qbx::busqueda::CreaAduana(QStringLiteral("cbAduanaSalida"), aduanas, aduana);
    lblDescAduanaSalida = qbx::busqueda::CreaEtiqueta(QStringLiteral("lblDescAduanaSalida"),
                                                      qbx::dialogos::kNoDefinido.toString(), aduana);
    // The stretch of 1 gives the spare width to the description. The row layout has no parent
    // here; addRow takes it over.
    auto fila = [&](QWidget* a, QWidget* b) {
        auto* h = new QHBoxLayout;
        h->addWidget(a);
        h->addWidget(b, 1);
        return h;
    };
    fa->addRow(QStringLiteral("Aduana Ingreso"), fila(cbAduanaRegistro, lblDescAduanaRegistro));
    fa->addRow(QStringLiteral("Aduana Despacho"), fila(cbAduanaSalida, lblDescAduanaSalida));
    cuerpo->addWidget(aduana);

    auto* numeros = new QGroupBox(QStringLiteral("Número de factura/contrato"), grupo);
    auto* fn = new QFormLayout(numeros);
    edNroFactura = qbx::busqueda::CreaTexto(QStringLiteral("edNroFactura"), 20, false, numeros);
    edNroContrato = qbx::busqueda::CreaTexto(QStringLiteral("edNroContrato"), 30, false, numeros);
    fn->addRow(QStringLiteral("Nro. factura"), edNroFactura);
    fn->addRow(QStringLiteral("Nro. contrato"), edNroContrato);
    cuerpo->addWidget(numeros);

    auto* notas = new QGroupBox(QStringLiteral("Notas"), grupo);
    auto* fno = new QFormLayout(notas);
    edNotas = qbx::busqueda::CreaTexto(QStringLiteral("edNotas"), 100, true, notas);
    fno->addRow(QStringLiteral("Notas"), edNotas);
    cuerpo->addWidget(notas);
    raiz->addWidget(grupo);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    botones->addWidget(aceptarCancelar.Caja);
    raiz->addLayout(botones);

    qbx::dialogos::AplicaAspecto(this, true);
    G.SetControlesDarkTheme(this, true);
    const QDate hoy = QDate::currentDate();
    dpFAInicio->setDate(hoy.addDays(-7));
    dpFAFin->setDate(hoy);

    connect(Reiniciar, &QLabel::linkActivated, this, [this] { ReiniciarClick(); });
    connect(dpFAInicio, &TFechaMarcable::clicked, this, &TfrmBuscaDecValor::ValidaAceptar);
    connect(dpFAFin, &TFechaMarcable::clicked, this, &TfrmBuscaDecValor::ValidaAceptar);
    // editTextChanged fires when the clerk types a code and also when a pick from the list changes
    // the text, so the description follows both.
    connect(cbAduanaRegistro, &QComboBox::editTextChanged, this,
            [this] { AduanaChange(cbAduanaRegistro, lblDescAduanaRegistro); });
    connect(cbAduanaSalida, &QComboBox::editTextChanged, this,
            [this] { AduanaChange(cbAduanaSalida, lblDescAduanaSalida); });
    for (QLineEdit* ed : {edNroFactura, edNroContrato, edNotas})
        connect(ed, &QLineEdit::textChanged, this, &TfrmBuscaDecValor::ValidaAceptar);
    ValidaAceptar();
}

// FechaInicio returns a date whether or not this box is marked, so the caller has to ask here
// first; UsaFin does the same for FechaFin.
bool TfrmBuscaDecValor::UsaInicio() const {
    return dpFAInicio->Checked();
}

bool TfrmBuscaDecValor::UsaFin() const {
    return dpFAFin->Checked();
}

QDateTime TfrmBuscaDecValor::FechaInicio() const {
    return QDateTime(dpFAInicio->date(), QTime(0, 0));
}

// Midnight after the chosen day serves as an exclusive upper limit: for 10 March it returns 11
// March 00:00, so a "less than" comparison takes in all of 10 March.
QDateTime TfrmBuscaDecValor::FechaFin() const {
    return QDateTime(dpFAFin->date().addDays(1), QTime(0, 0));
}

// The text is returned as typed. ValidaAceptar trims for its own test only, so surrounding blanks
// reach the caller, here and in the contract number and the notes.
QString TfrmBuscaDecValor::NroFactura() const {
    return edNroFactura->text();
}

QString TfrmBuscaDecValor::NroContrato() const {
    return edNroContrato->text();
}

QString TfrmBuscaDecValor::AduanaIngreso() const {
    return cbAduanaRegistro->currentText();
}

QString TfrmBuscaDecValor::AduanaDespacho() const {
    return cbAduanaSalida->currentText();
}

QString TfrmBuscaDecValor::Notas() const {
    return edNotas->text();
}

// The range length comes from the settings here: with a RangoDias of 30, a reset on 31 March gives
// 1 March to 31 March.
void TfrmBuscaDecValor::ReiniciarClick() {
    const QDate hoy = QDate::currentDate();
    dpFAInicio->setDate(hoy.addDays(-G.RangoDias()));
    dpFAFin->setDate(hoy);
}

// The label has to be updated before ValidaAceptar runs, because that method judges the office by
// its description and not by its code.
void TfrmBuscaDecValor::AduanaChange(QComboBox* aduana, QLabel* descripcion) {
    const QString codigo = aduana->currentText();
    // The catalog itself answers "NO DEFINIDO" for a code it does not know.
    descripcion->setText(codigo.isEmpty() ? qbx::dialogos::kNoDefinido.toString() : Ref.BuscaDescAduana(codigo));
    ValidaAceptar();
}

// Blanks alone do not count as a text criterion, and neither does an office code that the catalog
// does not know, because its label still reads as not defined. One marked date is enough to enable
// the button.
void TfrmBuscaDecValor::ValidaAceptar() {
    const QString nd = qbx::dialogos::kNoDefinido.toString();
    const bool sinCriterio = !dpFAInicio->Checked() && !dpFAFin->Checked() &&
                             edNroFactura->text().trimmed().isEmpty() && edNroContrato->text().trimmed().isEmpty() &&
                             edNotas->text().trimmed().isEmpty() && lblDescAduanaRegistro->text() == nd &&
                             lblDescAduanaSalida->text() == nd;
    btnAceptar->setEnabled(!sinCriterio);
}
