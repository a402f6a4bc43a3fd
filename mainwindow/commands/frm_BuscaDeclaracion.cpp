/*
 * Lets the user set the criteria of a declaration search and hands them over as one plain record.
 * The constructor builds the controls and routes their changes to dpFAInicioClick, directly or
 * through a handler that first updates a dependent list or label. That method decides whether
 * Accept is enabled, reading the controls themselves, description labels included, so a handler
 * must update its label or list before calling it. The tax id fields can also be filled from a
 * client search window. After the dialog is accepted, Datos reads the criteria from the controls.
 */
#include "frm_BuscaDeclaracion.h"

#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "frm_BuscaImpoExpo.h"
#include "qbx_botonesdialogo.h"
#include "qbx_controlesbusqueda.h"
#include "qbx_dialogos.h"
#include "qbx_error.h"
#include "qbx_fechamarcable.h"
#include "qbx_mensajes.h"
#include "qbx_replicatablas.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Used both to create the two tax id fields and to decide in dpFAInicioClick whether an id is
// complete, so the two uses must keep the same value.
constexpr int kLargoRuc = 14;

// No table download here: the client search reports it as a window that cannot run.
class TSinReplica : public IReplicaTablas {
public:
    // Throws instead of returning a result, so the caller cannot take the missing download for one
    // that ran and found nothing.
    TResultadoReplica Replica(QWidget*, const QStringList&, const QStringList&, const QStringList&, bool) override {
        throw qbx::Error(QStringLiteral("La descarga de tablas no está disponible."));
    }
};

// Lays widgets side by side; the final stretch takes the spare width and keeps them together at
// the left. The layout is made without a parent because the form's addRow adopts it, while the
// widgets belong to their group box.
QHBoxLayout* fila(std::initializer_list<QWidget*> widgets) {
    auto* h = new QHBoxLayout;
    for (QWidget* w : widgets)
        h->addWidget(w);
    h->addStretch();
    return h;
}

} // namespace

// The order matters: controls are created, given their first dates, and only then connected, so
// the setup does not run the handlers on a half-built dialog. The closing call to dpFAInicioClick
// then sets the Accept button once.
TfrmBuscaDeclaracion::TfrmBuscaDeclaracion(QWidget* AOwner, TdmGlobales& Globales, TdmReferencias& Referencias,
                                           IAlmacenClientes& Clientes, IReplicaTablas* Replica)
    : QDialog(AOwner), G(Globales), Ref(Referencias), FClientes(Clientes), FReplica(Replica) {
    if (!FReplica) {
        FSinReplica = std::make_unique<TSinReplica>();
        FReplica = FSinReplica.get();
    }
    setObjectName(QStringLiteral("frmBuscaDeclaracion"));
    setWindowTitle(QStringLiteral("Busca declaración"));
    // The customs office labels start with this text, and dpFAInicioClick compares them with it: a
    // different text there counts as a chosen office. Starting them empty would enable Accept with
    // no criterion set.
    const QString nd = qbx::dialogos::kNoDefinido.toString();
    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Criterios de búsqueda"), this);
    auto* cuerpo = new QVBoxLayout(grupo);

    const auto seccion = [&](const QString& titulo) {
        auto* g = new QGroupBox(titulo, grupo);
        cuerpo->addWidget(g);
        return g;
    };
    const auto fecha = [](const QString& nombre, QWidget* parent) {
        auto* f = new TFechaMarcable(true, parent);
        f->setObjectName(nombre);
        return f;
    };

    auto* alta = seccion(QStringLiteral("Fecha de Alta"));
    auto* fAlta = new QFormLayout(alta);
    dpFAInicio = fecha(QStringLiteral("dpFAInicio"), alta);
    dpFAFin = fecha(QStringLiteral("dpFAFin"), alta);
    fAlta->addRow(QStringLiteral("Fecha de Inicio"), dpFAInicio);
    fAlta->addRow(QStringLiteral("Fecha Fin"), dpFAFin);

    auto* registro = seccion(QStringLiteral("Fecha de Registro"));
    auto* fReg = new QFormLayout(registro);
    dpFRInicio = fecha(QStringLiteral("dpFRInicio"), registro);
    dpFRFin = fecha(QStringLiteral("dpFRFin"), registro);
    fReg->addRow(QStringLiteral("Fecha de Inicio"), dpFRInicio);
    fReg->addRow(QStringLiteral("Fecha Fin"), dpFRFin);

    auto* declarante = seccion(QStringLiteral("Declarante"));
    auto* fDec = new QFormLayout(declarante);
    edExportador = qbx::busqueda::CreaTexto(QStringLiteral("edExportador"), kLargoRuc, true, declarante);
    edImportador = qbx::busqueda::CreaTexto(QStringLiteral("edImportador"), kLargoRuc, true, declarante);
    btnBuscaExp = new QToolButton(declarante);
    btnBuscaExp->setObjectName(QStringLiteral("btnBuscaExp"));
    btnBuscaExp->setText(QStringLiteral("..."));
    btnBuscaExp->setToolTip(QStringLiteral("Buscar RUC Exportador"));
    btnBuscaImp = new QToolButton(declarante);
    btnBuscaImp->setObjectName(QStringLiteral("btnBuscaImp"));
    btnBuscaImp->setText(QStringLiteral("..."));
    btnBuscaImp->setToolTip(QStringLiteral("Buscar RUC Exportador"));
    lblNomExportador = qbx::busqueda::CreaEtiqueta(QStringLiteral("lblNomExportador"), QString(), declarante);
    lblNomImportador = qbx::busqueda::CreaEtiqueta(QStringLiteral("lblNomImportador"), QString(), declarante);
    fDec->addRow(QStringLiteral("Exportador"), fila({edExportador, btnBuscaExp, lblNomExportador}));
    fDec->addRow(QStringLiteral("Importador"), fila({edImportador, btnBuscaImp, lblNomImportador}));

    auto* aduana = seccion(QStringLiteral("Aduana"));
    auto* fAdu = new QFormLayout(aduana);
    const TListaCodigos& aduanas = Ref.ListaAduanas();
    cbAduanaRegistro = qbx::busqueda::CreaAduana(QStringLiteral("cbAduanaRegistro"), aduanas, aduana);
    cbAduanaSalida = qbx::busqueda::CreaAduana(QStringLiteral("cbAduanaSalida"), aduanas, aduana);
    lblDescAduanaRegistro = qbx::busqueda::CreaEtiqueta(QStringLiteral("lblDescAduanaRegistro"), nd, aduana);
    lblDescAduanaSalida = qbx::busqueda::CreaEtiqueta(QStringLiteral("lblDescAduanaSalida"), nd, aduana);
    fAdu->addRow(QStringLiteral("Registro"), fila({cbAduanaRegistro, lblDescAduanaRegistro}));
    fAdu->addRow(QStringLiteral("Entrada/Salida"), fila({cbAduanaSalida, lblDescAduanaSalida}));

    auto* tipo = seccion(QStringLiteral("Tipo y Régimen"));
    auto* fTipo = new QFormLayout(tipo);
    cbTipoDec = new QComboBox(tipo);
    cbTipoDec->setObjectName(QStringLiteral("cbTipoDec"));
    // The first row is blank and means no type. TipoDec takes the first letter of the others as
    // the code, "E" or "I", so these texts are data as well as captions.
    cbTipoDec->addItems({QString(), QStringLiteral("EXPORTACIÓN"), QStringLiteral("IMPORTACIÓN")});
    cbRegimen = new QComboBox(tipo);
    cbRegimen->setObjectName(QStringLiteral("cbRegimen"));
    // The regime list depends on the type, so it stays disabled and without rows until
    // cbTipoDecChange fills it.
    cbRegimen->setEnabled(false);
    cbRegimen->setMinimumWidth(300);
    fTipo->addRow(QStringLiteral("Tipo"), cbTipoDec);
    fTipo->addRow(QStringLiteral("Régimen"), cbRegimen);

    auto* numeros = seccion(QStringLiteral("Número Preimpreso / Registro / Id. Liquidación"));
    auto* fNum = new QFormLayout(numeros);
    edNroRegistro = qbx::busqueda::CreaTexto(QStringLiteral("edNroRegistro"), 17, true, numeros);
    edIdLiquidacion = qbx::busqueda::CreaTexto(QStringLiteral("edIdLiquidacion"), 13, true, numeros);
    edRefExterno = qbx::busqueda::CreaTexto(QStringLiteral("edRefExterno"), 20, true, numeros);
    fNum->addRow(QStringLiteral("Número de registro"), edNroRegistro);
    fNum->addRow(QStringLiteral("Id. Liquidación"), edIdLiquidacion);
    fNum->addRow(QStringLiteral("Número preimpreso"), edRefExterno);

    auto* notas = seccion(QStringLiteral("Notas"));
    auto* fNotas = new QFormLayout(notas);
    edNotas = qbx::busqueda::CreaTexto(QStringLiteral("edNotas"), 100, true, notas);
    fNotas->addRow(QStringLiteral("Notas"), edNotas);
    raiz->addWidget(grupo);

    auto* botones = new QHBoxLayout;
    chkMisOperaciones = new QCheckBox(QStringLiteral("Filtrar usuario local"), this);
    chkMisOperaciones->setObjectName(QStringLiteral("chkMisOperaciones"));
    Reiniciar = new QLabel(QStringLiteral("<a href=\"#\">Reiniciar fechas</a>"), this);
    Reiniciar->setObjectName(QStringLiteral("Reiniciar"));
    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    botones->addWidget(chkMisOperaciones);
    botones->addWidget(Reiniciar);
    botones->addWidget(aceptarCancelar.Caja);
    raiz->addLayout(botones);

    qbx::dialogos::AplicaAspecto(this, true);
    G.SetControlesDarkTheme(this, true);
    // The first range is fixed at 7 days back: opened on the 15th, it runs from the 8th to the
    // 15th. ReiniciarClick takes its span from G.RangoDias() instead.
    const QDate hoy = QDate::currentDate();
    for (TFechaMarcable* f : {dpFAInicio, dpFRInicio})
        f->setDate(hoy.addDays(-7));
    for (TFechaMarcable* f : {dpFAFin, dpFRFin})
        f->setDate(hoy);

    // The label's text is an HTML link, which is what makes it emit linkActivated when clicked.
    connect(Reiniciar, &QLabel::linkActivated, this, [this] { ReiniciarClick(); });
    // The control is captured by value, since the loop variable is gone by the time the signal
    // arrives. Passing it on tells dpFAInicioClick which date pair was touched.
    for (TFechaMarcable* f : {dpFAInicio, dpFAFin, dpFRInicio, dpFRFin})
        connect(f, &TFechaMarcable::clicked, this, [this, f] { dpFAInicioClick(f); });
    // Of these fields only the two tax ids get extra treatment as Sender; the others just cause
    // the Accept button to be evaluated again.
    for (QLineEdit* ed : {edExportador, edImportador, edNroRegistro, edIdLiquidacion, edRefExterno})
        connect(ed, &QLineEdit::textChanged, this, [this, ed] { dpFAInicioClick(ed); });
    connect(edNotas, &QLineEdit::textChanged, this, [this] { dpFAInicioClick(edNotas); });
    connect(cbRegimen, &QComboBox::currentIndexChanged, this, [this] { dpFAInicioClick(cbRegimen); });
    connect(cbTipoDec, &QComboBox::currentIndexChanged, this, [this] { cbTipoDecChange(); });
    // editTextChanged also fires while a code is being typed, not only when a row is picked, so
    // the description follows each keystroke.
    connect(cbAduanaRegistro, &QComboBox::editTextChanged, this,
            [this] { AduanaChange(cbAduanaRegistro, lblDescAduanaRegistro); });
    connect(cbAduanaSalida, &QComboBox::editTextChanged, this,
            [this] { AduanaChange(cbAduanaSalida, lblDescAduanaSalida); });
    connect(btnBuscaExp, &QToolButton::clicked, this, [this] { BuscaRucClick(btnBuscaExp); });
    connect(btnBuscaImp, &QToolButton::clicked, this, [this] { BuscaRucClick(btnBuscaImp); });
    // A null Sender evaluates the Accept button alone: no date pair is cleared and no tax id is
    // looked up.
    dpFAInicioClick(nullptr);
}

TfrmBuscaDeclaracion::~TfrmBuscaDeclaracion() = default;

// Runs when the dialog is shown: the registration dates are unmarked, while the other criteria
// stay as they were. Accept is evaluated before it is given the focus, because Qt does not focus a
// disabled widget.
void TfrmBuscaDeclaracion::showEvent(QShowEvent* event) {
    dpFRInicio->setChecked(false);
    dpFRFin->setChecked(false);
    dpFAInicioClick(nullptr);
    QDialog::showEvent(event);
    btnAceptar->setFocus(Qt::OtherFocusReason);
}

// Gives "E" for EXPORTACIÓN, "I" for IMPORTACIÓN and an empty text when the blank row or no row is
// current.
QString TfrmBuscaDeclaracion::TipoDec() const {
    if (cbTipoDec->currentIndex() <= 0)
        return {};
    return cbTipoDec->currentText().left(1);
}

// Row 0 of the combo is the blank one and has no code, so row i belongs to FCodigosRegimen[i - 1]:
// row 3 gives the code at index 2. The bounds test returns an empty text if the codes are fewer
// than the descriptions, where the index would otherwise run past the end.
QString TfrmBuscaDeclaracion::Regimen() const {
    const int i = cbRegimen->currentIndex();
    if (i <= 0 || i - 1 >= FCodigosRegimen.size())
        return {};
    return FCodigosRegimen[i - 1];
}

// Puts both date pairs back to the configured span ending today. The registration pair is unmarked
// after its dates are set, so it ends unmarked whatever setting a date does to the mark. The other
// criteria are not touched.
void TfrmBuscaDeclaracion::ReiniciarClick() {
    const QDate hoy = QDate::currentDate();
    const QDate desde = hoy.addDays(-G.RangoDias());
    dpFAInicio->setDate(desde);
    dpFAFin->setDate(hoy);
    dpFRInicio->setDate(desde);
    dpFRFin->setDate(hoy);
    dpFRInicio->setChecked(false);
    dpFRFin->setChecked(false);
    dpFAInicioClick(nullptr);
}

void TfrmBuscaDeclaracion::cbTipoDecChange() {
    {
        // Clearing and refilling the combo moves its current index, and each move would run
        // dpFAInicioClick on a half-filled list. The blocker lasts until the inner block closes,
        // and the single call after it evaluates the finished state.
        const QSignalBlocker bloqueo(cbRegimen);
        cbRegimen->clear();
        // The codes are dropped together with the rows they belong to; old codes left here would
        // shift the pairing that Regimen uses.
        FCodigosRegimen.clear();
        cbRegimen->addItem(QString());
        const QString tipo = TipoDec();
        cbRegimen->setEnabled(!tipo.isEmpty());
        if (!tipo.isEmpty()) {
            QStringList descripciones;
            // Descriptions go to the combo and codes to FCodigosRegimen through two separate calls
            // for the same type. Regimen pairs them by position, so both calls must give the same
            // order.
            Ref.LlenaListaDescTiposDeclaracion(tipo, descripciones);
            cbRegimen->addItems(descripciones);
            Ref.LlenaListaTiposDeclaracion(tipo, FCodigosRegimen);
        }
        // Leaves the blank row current, so changing the type also discards the regime chosen
        // before.
        cbRegimen->setCurrentIndex(0);
    }
    dpFAInicioClick(cbTipoDec);
}

// Shared by both customs office combos. The label has to be written before the call to
// dpFAInicioClick, which judges the office by the label's text and not by the code. An empty code
// skips the lookup and restores the undefined text, so it stops counting as a criterion.
void TfrmBuscaDeclaracion::AduanaChange(QComboBox* aduana, QLabel* descripcion) {
    const QString codigo = aduana->currentText();
    descripcion->setText(codigo.isEmpty() ? qbx::dialogos::kNoDefinido.toString() : Ref.BuscaDescAduana(codigo));
    dpFAInicioClick(aduana);
}

// One handler serves both search buttons: the button decides which field and label receive the
// result, and leaving the window without accepting changes neither.
void TfrmBuscaDeclaracion::BuscaRucClick(QToolButton* boton) {
    TfrmBuscaImpoExpo busqueda(this, FClientes, Ref, *FReplica);
    if (busqueda.exec() != QDialog::Accepted)
        return;
    QLineEdit* ruc = boton == btnBuscaExp ? edExportador : edImportador;
    QLabel* nombre = boton == btnBuscaExp ? lblNomExportador : lblNomImportador;
    // The id must be set before the name. Setting it emits textChanged when the text differs, and
    // dpFAInicioClick then looks the id up and rewrites or clears the label; the chosen name is
    // written last so that it remains.
    ruc->setText(busqueda.RUCSeleccionado());
    nombre->setText(busqueda.NombreSeleccionado());
}

// Common handler for the criteria. It first keeps the date pairs exclusive, then enables Accept if
// at least one criterion is set, and last, for a tax id field only, checks the id and shows its
// name. Sender may be null, which leaves just the middle step.
void TfrmBuscaDeclaracion::dpFAInicioClick(QObject* Sender) {
    const QString nd = qbx::dialogos::kNoDefinido.toString();
    // The two date groups exclude each other.
    if ((Sender == dpFRInicio || Sender == dpFRFin) && (dpFRInicio->Checked() || dpFRFin->Checked())) {
        // Needs a mark to be present in the touched pair: marking a registration date clears the
        // other pair, but removing a mark clears nothing. Sender belongs to one pair at most, so
        // this block and the next never both run in a call.
        dpFAInicio->setChecked(false);
        dpFAFin->setChecked(false);
    }
    if ((Sender == dpFAInicio || Sender == dpFAFin) && (dpFAInicio->Checked() || dpFAFin->Checked())) {
        dpFRInicio->setChecked(false);
        dpFRFin->setChecked(false);
    }
    // Read after the exclusion above, so the marks just cleared no longer count.
    const bool fecha = dpFAInicio->Checked() || dpFAFin->Checked() || dpFRInicio->Checked() || dpFRFin->Checked();
    // One criterion is enough. A tax id counts here by its length alone, 14 characters after
    // trimming, and text fields holding only blanks do not count. The local user filter is left
    // out, so ticking it does not enable Accept by itself.
    const bool habilitado = fecha || edExportador->text().trimmed().size() == kLargoRuc ||
                            edImportador->text().trimmed().size() == kLargoRuc || lblDescAduanaRegistro->text() != nd ||
                            lblDescAduanaSalida->text() != nd || cbTipoDec->currentIndex() > 0 ||
                            !cbRegimen->currentText().isEmpty() || !edNotas->text().trimmed().isEmpty() ||
                            !edRefExterno->text().trimmed().isEmpty() || !edNroRegistro->text().trimmed().isEmpty() ||
                            !edIdLiquidacion->text().trimmed().isEmpty();
    btnAceptar->setEnabled(habilitado);
    // Past this point Sender is one of the two tax id fields, which is what makes the cast below
    // valid for a plain QObject pointer.
    if (!habilitado || (Sender != edExportador && Sender != edImportador))
        return;
    // A tax id counts only when it has all its characters and the catalog knows it.
    auto* ruc = static_cast<QLineEdit*>(Sender);
    QLabel* nombre = ruc == edExportador ? lblNomExportador : lblNomImportador;
    const QString texto = ruc->text().trimmed();
    if (texto.size() == kLargoRuc) {
        // Both fields use the same lookup, importer included. An id it does not know clears the
        // name and disables Accept, even if another criterion had enabled it a few lines above.
        const QString descripcion = Ref.BuscaDescExportador(texto, QStringLiteral("IMEX"));
        if (descripcion == nd) {
            nombre->clear();
            btnAceptar->setEnabled(false);
        } else {
            nombre->setText(descripcion);
        }
    } else {
        // An incomplete id also overrides the other criteria: with a date marked and 13 characters
        // typed, Accept is first enabled and then disabled here.
        nombre->clear();
        btnAceptar->setEnabled(false);
    }
}

// Copies the controls as they stand, without checking them again, so it is meant to be read once
// the dialog has been accepted and while it still exists. Text fields are passed untrimmed,
// although dpFAInicioClick trims them for its own tests.
qbx::busquedas::DatosBusquedaDec TfrmBuscaDeclaracion::Datos() const {
    qbx::busquedas::DatosBusquedaDec d;
    d.faInicio = dpFAInicio->Checked();
    d.faFin = dpFAFin->Checked();
    d.frInicio = dpFRInicio->Checked();
    d.frFin = dpFRFin->Checked();
    // The dates are filled in even when their marks are off; whoever uses the record must look at
    // the four flags before applying a date.
    d.faInicioFecha = dpFAInicio->date();
    d.faFinFecha = dpFAFin->date();
    d.frInicioFecha = dpFRInicio->date();
    d.frFinFecha = dpFRFin->date();
    d.notas = edNotas->text();
    // Regime and type are passed as codes, not as the texts on screen, and are empty when the
    // blank row is current.
    d.regimen = Regimen();
    d.tipoDec = TipoDec();
    // The offices are passed as the code in the combo's edit text, not as the description beside
    // it.
    d.aduanaSalida = cbAduanaSalida->currentText();
    d.aduanaRegistro = cbAduanaRegistro->currentText();
    d.importador = edImportador->text();
    d.exportador = edExportador->text();
    d.registro = edNroRegistro->text();
    d.liquidacion = edIdLiquidacion->text();
    d.preImpreso = edRefExterno->text();
    d.filtrarUsuario = chkMisOperaciones->isChecked();
    return d;
}
