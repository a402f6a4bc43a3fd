/*
 * Lets the clerk choose a direction and then a type of declaration or manifest; ATipo decides in
 * the constructor which of the two the dialog handles. Checking a direction stores its letter and
 * refills the combo from the reference module. Descriptions go into the combo and codes into
 * FCodigosLista, and the row index is the only link between them, so both lists must come in the
 * same order. The dialog's height is worked out again each time it is shown, from the blocks in
 * use.
 */
#include "frm_TipoDeclaracion.h"

#include "dm_Referencias.h"
#include "qbx_botonesdialogo.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The blocks keep fixed heights so that the dialog's height is their sum (plus a margin).
constexpr int kAltoDireccion = 100;
constexpr int kAltoOpciones = 160;
constexpr int kAltoBotones = 44;
constexpr int kMargenInferior = 10;
constexpr int kAncho = 420;

// The boxes are placed by hand, 20 pixels high and 22 apart. The last one starts at 130 and ends
// at 150, within the block's 160; a further row needs a larger kAltoOpciones.
QCheckBox* casilla(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda, bool marcada,
                   int y) {
    auto* c = new QCheckBox(texto, padre);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setToolTip(ayuda);
    c->setChecked(marcada);
    c->setGeometry(10, y, kAncho - 30, 20);
    return c;
}

} // namespace

TfrmTipoDeclaracion::TfrmTipoDeclaracion(int ATipo, TdmReferencias& ARefs, QWidget* AOwner)
    : QDialog(AOwner), FRefs(ARefs) {
    setObjectName(QStringLiteral("frmTipoDeclaracion"));
    setModal(true);
    setFixedWidth(kAncho);

    AdvOfficeRadioGroup1 = new QGroupBox(this);
    AdvOfficeRadioGroup1->setObjectName(QStringLiteral("AdvOfficeRadioGroup1"));
    AdvOfficeRadioGroup1->setFixedHeight(kAltoDireccion);
    rbtnImportacion = new QRadioButton(QStringLiteral("Importación"), AdvOfficeRadioGroup1);
    rbtnImportacion->setObjectName(QStringLiteral("rbtnImportacion"));
    rbtnImportacion->setGeometry(10, 25, 110, 20);
    rbtnExportacion = new QRadioButton(QStringLiteral("Exportación"), AdvOfficeRadioGroup1);
    rbtnExportacion->setObjectName(QStringLiteral("rbtnExportacion"));
    rbtnExportacion->setGeometry(130, 25, 110, 20);
    rbtnTransZive = new QRadioButton(QStringLiteral("Transferencia ZIVE"), AdvOfficeRadioGroup1);
    rbtnTransZive->setObjectName(QStringLiteral("rbtnTransZive"));
    rbtnTransZive->setGeometry(250, 25, 150, 20);
    rbtnTransZive->hide();
    cbTipos = new QComboBox(AdvOfficeRadioGroup1);
    cbTipos->setObjectName(QStringLiteral("cbTipos"));
    cbTipos->setGeometry(10, 60, kAncho - 40, 24);

    opcDua = new QGroupBox(QStringLiteral("Opciones DUA"), this);
    opcDua->setObjectName(QStringLiteral("opcDua"));
    opcDua->setFixedHeight(kAltoOpciones);
    chkProrratearF = casilla(opcDua, "chkProrratearF", QStringLiteral("Prorratear Flete"),
                             QStringLiteral("Campo origen Importe transporte(42.10)"), true, 20);
    chkProrratearS = casilla(opcDua, "chkProrratearS", QStringLiteral("Prorratear Seguro"),
                             QStringLiteral("Campo origen Importe seguros(42.12)"), true, 42);
    chkProrratearO = casilla(opcDua, "chkProrratearO", QStringLiteral("Prorratear Otros Gastos"),
                             QStringLiteral("Campo origen Importe carga, descarga (42.11)"), true, 64);
    chkConcatenar =
        casilla(opcDua, "chkConcatenar",
                QStringLiteral("Concatenar designación y características a descripción del ítem."), {}, false, 86);
    chkGenDocDVA = casilla(opcDua, "chkGenDocDVA",
                           QStringLiteral("Generar documento adjunto (002)DECLARACIÓN DEL VALOR."), {}, false, 108);
    chkGenDocDVA->hide();
    chkTratados =
        casilla(opcDua, "chkTratados", QStringLiteral("Verificar tratados del arancel (Puede tardar varios minutos)."),
                {}, false, 130);
    chkTratados->hide();
    // This hidden state is the switch that FormShow reads: the options appear only if the block is
    // shown explicitly before the dialog opens.
    opcDua->hide();

    pnlBotones = new QFrame(this);
    pnlBotones->setObjectName(QStringLiteral("pnlBotones"));
    pnlBotones->setFixedHeight(kAltoBotones);
    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    auto* filaBotones = new QHBoxLayout(pnlBotones);
    filaBotones->addWidget(aceptarCancelar.Caja);

    auto* columna = new QVBoxLayout(this);
    // Margins and spacing are zero so that the blocks' heights add up to the height FormShow
    // computes.
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(AdvOfficeRadioGroup1);
    columna->addWidget(opcDua);
    columna->addWidget(pnlBotones);
    columna->addStretch();

    // Checked before the handlers are connected, so DireccionCambia does not run and FTipoDir is
    // not assigned here. The first fill below uses the value FTipoDir starts with, which has to
    // agree with this button.
    rbtnImportacion->setChecked(true);
    const std::pair<QRadioButton*, QString> direcciones[] = {{rbtnImportacion, QStringLiteral("I")},
                                                             {rbtnExportacion, QStringLiteral("E")},
                                                             {rbtnTransZive, QStringLiteral("Z")}};
    // The lambdas capture copies of the button and the letter, because the array ends with the
    // constructor while the connections live on.
    for (const auto& [boton, letra] : direcciones)
        connect(boton, &QRadioButton::toggled, this,
                [this, boton = boton, letra = letra](bool marcado) { DireccionCambia(boton, letra, marcado); });
    connect(cbTipos, &QComboBox::currentIndexChanged, this, [this] { cbTiposChange(); });

    // The flag must be set before a direction changes, since LlenaTipos chooses the list by it.
    // Any ATipo other than 0 or 1 sets neither flag, and the combo stays empty.
    if (ATipo == 0) {
        setWindowTitle(QStringLiteral("Seleccione tipo de declaración"));
        AdvOfficeRadioGroup1->setTitle(QStringLiteral("Tipo de Declaración"));
        FEsDec = true;
        LlenaTiposDeclaracion();
        rbtnTransZive->show();
    } else if (ATipo == 1) {
        setWindowTitle(QStringLiteral("Seleccione tipo de manifiesto"));
        AdvOfficeRadioGroup1->setTitle(QStringLiteral("Tipo de Manifiesto"));
        // With the third button hidden, the other two are spread over the row: import moves from
        // 10 to 60 and export from 130 to 220.
        rbtnImportacion->move(rbtnImportacion->x() + 50, rbtnImportacion->y());
        rbtnExportacion->move(rbtnExportacion->x() + 90, rbtnExportacion->y());
        FEsMan = true;
        LlenaTiposManifiesto();
    }
}

// Returns an empty string when nothing is selected or the row has no code: with three descriptions
// and two codes, row 2 gives an empty result.
QString TfrmTipoDeclaracion::ObtieneCodigoSeleccionado() const {
    const int i = cbTipos->currentIndex();
    return i >= 0 && i < FCodigosLista.size() ? FCodigosLista.at(i) : QString();
}

// Picking a regime has no side effect of its own.
void TfrmTipoDeclaracion::cbTiposChange() {}

// Switching direction emits toggled twice, once for the button being cleared and once for the one
// being checked. Only the second passes this test, so the list is refilled once, with the new
// letter.
void TfrmTipoDeclaracion::DireccionCambia(QRadioButton* boton, const QString& letra, bool marcado) {
    if (!marcado || !boton->isChecked())
        return;
    cbTipos->setEnabled(true);
    FTipoDir = letra;
    LlenaTipos();
}

void TfrmTipoDeclaracion::LlenaTipos() {
    if (FEsDec)
        LlenaTiposDeclaracion();
    else if (FEsMan)
        LlenaTiposManifiesto();
}

// The codes are requested only when there are descriptions; otherwise LlenaLista receives two
// empty lists and just clears the previous content.
void TfrmTipoDeclaracion::LlenaTiposDeclaracion() {
    QStringList descripciones, codigos;
    FRefs.LlenaListaDescTiposDeclaracion(FTipoDir, descripciones);
    if (!descripciones.isEmpty())
        FRefs.LlenaListaTiposDeclaracion(FTipoDir, codigos);
    LlenaLista(descripciones, codigos);
}

void TfrmTipoDeclaracion::LlenaTiposManifiesto() {
    QStringList descripciones, codigos;
    FRefs.LlenaListaDescTiposManifiesto(FTipoDir, descripciones);
    if (!descripciones.isEmpty())
        FRefs.LlenaListaTiposManifiesto(FTipoDir, codigos);
    LlenaLista(descripciones, codigos);
}

// The old codes go first, so an empty result cannot leave codes of the previous direction behind.
void TfrmTipoDeclaracion::LlenaLista(const QStringList& descripciones, const QStringList& codigos) {
    FCodigosLista.clear();
    {
        // Clearing and filling the combo both change its index; blocking the signals keeps
        // cbTiposChange from running while the codes are still missing. The inner scope ends the
        // block before the selection below.
        const QSignalBlocker bloqueo(cbTipos);
        cbTipos->clear();
        cbTipos->addItems(descripciones);
    }
    if (cbTipos->count() == 0)
        return;
    FCodigosLista = codigos;
    cbTipos->setCurrentIndex(0);
    // Adding items to an empty combo already makes row 0 current, so setCurrentIndex(0) emits
    // nothing and the handler has to be called directly.
    cbTiposChange();
}

// The height is fixed before the base class handles the event, and again at each later showing, so
// a change to the options block takes effect then.
void TfrmTipoDeclaracion::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TfrmTipoDeclaracion::FormShow() {
    // isHidden tells whether the block itself was hidden explicitly, whereas isVisible would also
    // depend on its parents.
    const bool opciones = !opcDua->isHidden();
    // chkTratados is not in this list and stays hidden, while chkGenDocDVA, hidden in the
    // constructor, appears together with the options.
    for (QCheckBox* c : {chkProrratearF, chkProrratearS, chkProrratearO, chkConcatenar, chkGenDocDVA})
        c->setVisible(opciones);
    // With the options: 100 + 44 + 160 + 10 = 314; without them: 100 + 44 + 10 = 154.
    const int alto =
        AdvOfficeRadioGroup1->height() + pnlBotones->height() + (opciones ? opcDua->height() : 0) + kMargenInferior;
    setFixedHeight(alto);
}
