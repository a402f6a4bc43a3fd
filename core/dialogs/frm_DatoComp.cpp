/*
 * Edits one code and value pair and keeps the accept button in step with it. A change of code runs
 * codigoSeleccion, which refits the value box, and then codigoCambio, which shows the description
 * and calls verifica; typing a value goes straight to verifica. FCodigoDato holds the code whose
 * length limit and options the value box was last fitted to. In mode 3 the code is locked and
 * verifica does nothing. The caller takes the result as a new record or has it written into one of
 * its own.
 */
#include "frm_DatoComp.h"

#include "IDuxelWS.h"
#include "dm_Globales.h"
#include "qbx_checks.h"
#include "qbx_combocodigos.h"
#include "qbx_dialogos.h"
#include "qbx_estilos.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace qbx::datocomp {

namespace {
const QString kContenedor = QStringLiteral("C175");
const QString kVin = QStringLiteral("C140");
const QString kMotivoDemora = QStringLiteral("CM007");
} // namespace

int LongitudValor(const QString& Codigo) {
    // The 11 matches the exact length that ValorValido demands for this code; 80 is also the limit
    // the value box is built with.
    return Codigo == kContenedor ? 11 : 80;
}

QStringList OpcionesValor(const QString& Codigo) {
    // An empty list leaves the value as plain free text. The options of the other case are only
    // suggestions, because the value box is editable.
    if (Codigo != kMotivoDemora)
        return {};
    return {QStringLiteral("SDB-SOBREVENTA_DEL_BUQUE"),         QStringLiteral("CDP-CONGESTION_DEL_PUERTO"),
            QStringLiteral("BDC-BLOQUEO_DE_CARRETERAS"),        QStringLiteral("RPC-RETRASOS_POR_EL_CLIMA"),
            QStringLiteral("ROP-RETRASOS_OPERATIVOS"),          QStringLiteral("PDA-PROBLEMAS_DE_DESPACHO_ADUANERO"),
            QStringLiteral("PCS-PROBLEMA_EN_CADENA_SUMINISTRO")};
}

bool HabilitaAceptar(bool CodigoElegido, bool ValorHabilitado, const QString& Descripcion, const QString& Valor) {
    if (!CodigoElegido)
        return false;
    // A disabled value box asks for a code alone. Otherwise a description must be showing and the
    // value must not be blank. ValorValido has no part in this: a failed check shows the warning
    // without disabling the button.
    return !ValorHabilitado || (Descripcion != dialogos::kNoDefinido && !Valor.trimmed().isEmpty());
}

std::optional<bool> ValorValido(const QString& Codigo, const QString& Valor) {
    // The length is tested first, so the check routine only receives values of 11 characters here,
    // or of 17 and more for the other checked code. No result at all means that the code has no
    // check.
    if (Codigo == kContenedor)
        return Valor.length() == 11 && ValidaNroContenedor(Valor);
    if (Codigo == kVin)
        return Valor.length() > 16 && ValidaVerificadorVIN(Valor);
    return std::nullopt;
}

} // namespace qbx::datocomp

TfrmDatoComp::TfrmDatoComp(QWidget* AOwner, bool AManifiesto) : TDialogoDetalle(AOwner), FManifiesto(AManifiesto) {
    construye();
    // The list can only be filled after construye has created the combo. Llena blocks the combo's
    // signals, so the handlers connected there do not run yet.
    cbCodigoDato->Llena(qbx::dialogos::Catalogo().ListaDatosSup(FManifiesto));
    terminaConstruccion();
}

TfrmDatoComp::TfrmDatoComp(QWidget* AOwner, bool AManifiesto, int ATipo, const TInfoComp& AInfoComp)
    : TDialogoDetalle(AOwner), FTipo(ATipo), FManifiesto(AManifiesto) {
    construye();
    cbCodigoDato->Llena(qbx::dialogos::Catalogo().ListaDatosSup(FManifiesto));
    // This has to come before cargaEntrada, which looks at whether the code combo is enabled to
    // decide how much to run. The accept button is enabled by hand because verifica leaves it
    // alone in this mode.
    if (FTipo == 3) {
        cbCodigoDato->setEnabled(false);
        btnCancelar->hide();
        btnAceptar->setEnabled(true);
    }
    cargaEntrada(AInfoComp);
    terminaConstruccion();
}

void TfrmDatoComp::construye() {
    cbCodigoDato = new TComboCodigos(this);
    cbCodigoDato->setAnchosColumnas(70, 380);
    lblDescCodigoDato = new QLabel(qbx::dialogos::kNoDefinido.toString(), this);
    lblDescCodigoDato->setObjectName(QStringLiteral("lblDescCodigoDato"));
    lblDescCodigoDato->setMinimumWidth(300);
    cbValorDato = new QComboBox(this);
    cbValorDato->setEditable(true);
    // Pressing Enter must not add the typed value to the list of options.
    cbValorDato->setInsertPolicy(QComboBox::NoInsert);
    cbValorDato->setValidator(qbx::dialogos::CreaValidadorMayusculas(cbValorDato));
    cbValorDato->lineEdit()->setMaxLength(80);
    cbValorDato->setMinimumWidth(380);
    lblValido = new QLabel(QStringLiteral("Dato NO valido."), this);
    qbx::dialogos::ColoreaAviso(lblValido);
    lblValido->hide();

    auto* etiquetaCodigo = new QLabel(QStringLiteral("Código"), this);
    auto* etiquetaValor = new QLabel(QStringLiteral("Valor"), this);
    qbx::dialogos::ColoreaEtiqueta(etiquetaCodigo);
    qbx::dialogos::ColoreaEtiqueta(etiquetaValor);
    auto* filaCodigo = new QHBoxLayout;
    filaCodigo->addWidget(cbCodigoDato);
    filaCodigo->addWidget(lblDescCodigoDato, 1);
    auto* formulario = new QFormLayout;
    formulario->addRow(etiquetaCodigo, filaCodigo);
    formulario->addRow(etiquetaValor, cbValorDato);
    formulario->addRow(QString(), lblValido);
    cuerpo->addLayout(formulario);
    if (dmGlobales)
        dmGlobales->SetControlesDarkTheme(this, false);

    // The order matters: the value box is refitted first, so that the check made by codigoCambio
    // sees the value already cut to the new code's length.
    connect(cbCodigoDato, &QComboBox::currentIndexChanged, this, [this] {
        codigoSeleccion();
        codigoCambio();
    });
    connect(cbValorDato, &QComboBox::editTextChanged, this, &TfrmDatoComp::verifica);
    connect(btnAceptar, &QToolButton::clicked, this, &QDialog::accept);
}

void TfrmDatoComp::cargaEntrada(const TInfoComp& info) {
    {
        // Without the blocker the change handler would run while the value box is still empty;
        // codigoCambio is called by hand below to show the description.
        const QSignalBlocker bloqueo(cbCodigoDato);
        cbCodigoDato->SeleccionaCodigo(info.codDatoComp);
    }
    codigoCambio();
    FCodigoDato = cbCodigoDato->CodigoSeleccionado();
    // The limit goes in before the text, because a line edit cuts what is set to the limit in
    // force at that moment.
    aplicaLongitud();
    cbValorDato->setEditText(info.valor);
    if (cbCodigoDato->isEnabled()) {
        codigoSeleccion();
        // codigoSeleccion blocks the value box's signals while it puts the text back, so the check
        // has to be asked for here.
        verifica();
    }
}

void TfrmDatoComp::aplicaLongitud() {
    cbValorDato->lineEdit()->setMaxLength(qbx::datocomp::LongitudValor(FCodigoDato));
}

void TfrmDatoComp::codigoSeleccion() {
    if (cbValorDato->isEnabled())
        cbValorDato->setFocus();
    FCodigoDato = cbCodigoDato->CodigoSeleccionado();
    aplicaLongitud();
    // Emptying the drop-down must not take the typed value with it.
    const QString valor = cbValorDato->currentText();
    const QSignalBlocker bloqueo(cbValorDato);
    cbValorDato->clear();
    cbValorDato->addItems(qbx::datocomp::OpcionesValor(FCodigoDato));
    // addItems on the emptied combo selects its first option; this undoes that, and the saved text
    // is written back last. Going from a limit of 80 to one of 11 keeps the first 11 characters.
    cbValorDato->setCurrentIndex(-1);
    cbValorDato->setEditText(valor.left(qbx::datocomp::LongitudValor(FCodigoDato)));
}

void TfrmDatoComp::codigoCambio() {
    if (cbCodigoDato->currentIndex() > 0)
        lblDescCodigoDato->setText(cbCodigoDato->Descripcion(cbCodigoDato->currentIndex()));
    verifica();
}

void TfrmDatoComp::verifica() {
    // Returning here preserves the enabled button that the constructor set for mode 3.
    if (FTipo == 3)
        return;
    const QString valor = cbValorDato->currentText();
    btnAceptar->setEnabled(qbx::datocomp::HabilitaAceptar(cbCodigoDato->currentIndex() > 0, cbValorDato->isEnabled(),
                                                          lblDescCodigoDato->text(), valor));
    // Codes that are not checked never show the warning.
    const bool valido = qbx::datocomp::ValorValido(cbCodigoDato->CodigoSeleccionado(), valor).value_or(true);
    QPalette paleta = cbValorDato->lineEdit()->palette();
    // The normal colour comes from the application's palette, since the edit's own may still carry
    // the warning colour of an earlier call.
    const QPalette estilo = QGuiApplication::palette();
    paleta.setColor(QPalette::Text,
                    valido ? estilo.color(QPalette::Text) : qbx::estilos::ColorAviso(estilo.color(QPalette::Base)));
    cbValorDato->lineEdit()->setPalette(paleta);
    lblValido->setVisible(!valido);
}

void TfrmDatoComp::showEvent(QShowEvent* event) {
    // With the value box disabled, or in a mode other than 1 to 3, the title is left as it was.
    if (cbValorDato->isEnabled()) {
        switch (FTipo) {
        case 1:
            setWindowTitle(QStringLiteral("Nuevo dato complementario"));
            break;
        case 2:
            setWindowTitle(QStringLiteral("Modifica dato complementario"));
            break;
        case 3:
            setWindowTitle(QStringLiteral("Consulta dato complementario"));
            break;
        default:
            break;
        }
    }
    TDialogoDetalle::showEvent(event);
    qbx::dialogos::CentraEnPantalla(this);
}

TInfoComp TfrmDatoComp::ObtieneTInfoComp() const {
    TInfoComp info;
    ModificaTInfoComp(info);
    return info;
}

void TfrmDatoComp::ModificaTInfoComp(TInfoComp& InfoComp) const {
    // Only the code and the value are written, so an existing record keeps its other fields. With
    // no code chosen the code is stored empty, and the value loses its outer spaces only here.
    InfoComp.SetcodDatoComp(cbCodigoDato->CodigoSeleccionado());
    InfoComp.Setvalor(cbValorDato->currentText().trimmed());
}
