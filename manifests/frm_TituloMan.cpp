/*
 * Drives the dialog that captures, modifies or consults one title of a manifest. The constructors
 * run construye, which builds and connects the controls, and then inicia, which applies the field
 * rules, sets the mode in FTipo, fills the prefix lists and loads the title. Edits reach
 * marcaCambio, which raises FModified. Closing goes through done, where DecideCierre weighs mode,
 * changes and confirmation and may call for the header check. The caller then collects the result
 * with ObtieneTTitulo, which joins the controls' contents with the lists held in d.
 */
#include "frm_TituloMan_p.h"
#include "qbx_dialogohijoman.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_Referencias.h"
#include "frm_BuscaImpoExpo.h"
#include "frm_Errores.h"
#include "frm_Historico.h"
#include "qbx_almacenclientes.h"
#include "qbx_combocodigos.h"
#include "qbx_dates.h"
#include "qbx_datetime.h"
#include "qbx_dialogos.h"
#include "qbx_mensajes.h"
#include "qbx_trim.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// More than a caption: the header check reads this text in a description label as the sign of a
// bad value, and cambioConsignatario compares a lookup's answer with it. Changing the wording
// changes what those comparisons accept.
const QString kNoDefinidoTitulo = QStringLiteral("NO DEFINIDO");

// An unreadable amount counts as none, as an empty one does.
double valorTitulo(const TFloatEdit* e) {
    double v = 0;
    return e->LeeValor(v) ? v : 0;
}

// A memo that turns what is typed into upper case and keeps to its length.
void limitaMemoTitulo(QPlainTextEdit* memo, int largo) {
    // QPlainTextEdit has no maximum length of its own, so the limit is enforced after each change.
    // With a limit of 500, a pasted text of 503 characters keeps its first 500.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, largo] {
        const QString t = memo->toPlainText();
        // Upper case comes before the length test because it can lengthen a text: "ß" becomes
        // "SS".
        QString nuevo = t.toUpper();
        if (nuevo.size() > largo)
            nuevo.truncate(largo);
        if (nuevo != t) {
            // Without the blocker setPlainText would call this handler again. Other listeners lose
            // nothing, since they still receive the signal that brought us here, so the change is
            // still noted by marcaCambio.
            const QSignalBlocker b(memo);
            memo->setPlainText(nuevo);
            // setPlainText puts the cursor back at the start, so typing would go on in front of
            // the text.
            memo->moveCursor(QTextCursor::End);
        }
    });
}

void selecciona3(QComboBox* c, const QString& v) {
    // findText gives -1 for a text that is not in the list, and that index leaves the box without
    // a choice.
    c->setCurrentIndex(c->findText(qbx::titulo::IndicadorMostrado(v)));
}

} // namespace

// ---- creation ----

TfrmTituloMan::TfrmTituloMan(QWidget* AOwner, const TModulosTitulo& AModulos, int AnioId, int NroId,
                             const QString& ATipoMan, const QString& ATipoImpExp, const TDefDatMan& ADefMan,
                             const QString& APaisPrefijo)
    : QDialog(AOwner), d(new Privado), FAnioId(AnioId), FNroId(NroId), FTipoMan(ATipoMan), FTipoImpExp(ATipoImpExp),
      FPaisPrefijo(APaisPrefijo), FDefMan(ADefMan), FModulos(AModulos) {
    // FTipo is not given here and keeps the default from its declaration.
    construye();
    // With no title to load, inicia calls cuentaListas instead of cargaTitulo.
    inicia(nullptr);
}

// The caller picks the mode through ATipo: 1 is a new title, 2 a modification and 3 a
// consultation. The title is loaded before the constructor returns.
TfrmTituloMan::TfrmTituloMan(QWidget* AOwner, const TModulosTitulo& AModulos, int AnioId, int NroId,
                             const TTitulo& ATitulo, int ATipo, const QString& ATipoMan, const QString& ATipoImpExp,
                             const TDefDatMan& ADefMan, const QString& APaisPrefijo)
    : QDialog(AOwner), d(new Privado), FTipo(ATipo), FAnioId(AnioId), FNroId(NroId), FTipoMan(ATipoMan),
      FTipoImpExp(ATipoImpExp), FPaisPrefijo(APaisPrefijo), FDefMan(ADefMan), FModulos(AModulos) {
    construye();
    inicia(&ATitulo);
}

// This form is for consultation: the mode is fixed at 3 and the manifest type is worked out from
// the manifest code instead of being passed in. FTipoImpExp keeps its default.
TfrmTituloMan::TfrmTituloMan(QWidget* AOwner, const TModulosTitulo& AModulos, int AnioId, int NroId,
                             const TTitulo& ATitulo, const TDefDatMan& ADefMan, const QString& ACodigoMan,
                             const QString& APaisPrefijo)
    : QDialog(AOwner), d(new Privado), FTipo(3), FAnioId(AnioId), FNroId(NroId), FPaisPrefijo(APaisPrefijo),
      FDefMan(ADefMan), FModulos(AModulos) {
    // Must be known before inicia runs, because loading the title picks the prefix lookup by
    // FTipoMan.
    FTipoMan = FModulos.Referencias.ObtieneTipoManifiesto(ACodigoMan);
    construye();
    inicia(&ATitulo);
}

TfrmTituloMan::~TfrmTituloMan() {
    limpiaVistas();
    // The error window is created without a parent, so Qt does not destroy it along with the
    // dialog. If no check was ever run the pointer is null and the delete does nothing.
    delete FFormaErrores;
    delete d;
}

// The order matters. Controls are created first, then the steps that search for children run over
// them, and the change tracking comes last so that the starting values set while building are not
// taken for edits.
void TfrmTituloMan::construye() {
    setObjectName(QStringLiteral("frmTituloMan"));
    setWindowTitle(QStringLiteral("Detalle Titulo"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(CreaBarraGuardarHistorico(this, btnAceptar, btnHistorico));
    pcTitulo = new QTabWidget(this);
    pcTitulo->setObjectName(QStringLiteral("pcTitulo"));
    raiz->addWidget(pcTitulo);
    construyeDetalle();
    construyeListas();
    connect(btnAceptar, &QToolButton::clicked, this, &TfrmTituloMan::guarda);
    connect(btnHistorico, &QToolButton::clicked, this, &TfrmTituloMan::muestraHistorico);
    // Connected after the "Detalle" tab has been added, because adding the first tab changes the
    // current index and would already call tabCambio.
    connect(pcTitulo, &QTabWidget::currentChanged, this, &TfrmTituloMan::tabCambio);
    qbx::dialogos::AplicaAspecto(this, false);
    qbx::dialogos::EnterPasaAlSiguiente(this);
    // The form previews every key (the RTN completion reads the last one) and notes the last
    // "Detalle" control left.
    for (QWidget* hijo : findChildren<QWidget*>())
        hijo->installEventFilter(this);
    conectaCambios();
}

// Small factories create the controls with their object names, the grid then places them, and the
// handlers are connected at the end. Qt's default Tab order follows creation order, so moving a
// creation line can also move a field in the keyboard sequence.
void TfrmTituloMan::construyeDetalle() {
    tsDetalle = new QWidget(pcTitulo);
    tsDetalle->setObjectName(QStringLiteral("tsDetalle"));
    pcTitulo->addTab(tsDetalle, QStringLiteral("Detalle"));
    auto* rejilla = new QGridLayout(tsDetalle);
    auto etiqueta = [this](const QString& nombre, const QString& texto) {
        auto* l = new QLabel(texto, tsDetalle);
        l->setObjectName(nombre);
        return l;
    };
    // The upper case validator is the default; edRTNInformar is the one field here that opts out
    // of it.
    auto edicion = [this](const QString& nombre, int largo, bool mayusculas = true) {
        auto* e = new QLineEdit(tsDetalle);
        e->setObjectName(nombre);
        e->setMaxLength(largo);
        if (mayusculas)
            e->setValidator(qbx::dialogos::CreaValidadorMayusculas(e));
        return e;
    };
    // Makes the read-only twin of an editable control. aplicaConsulta shows it in place of that
    // control, and cargaTitulo then writes the stored value into it.
    auto caja = [this](const QString& nombre) {
        auto* e = new QLineEdit(tsDetalle);
        e->setObjectName(nombre);
        e->setReadOnly(true);
        // The explicit hide keeps the box out of sight when the dialog is shown, and it is what
        // isHidden reports later in aplicaConsulta.
        e->hide();
        return e;
    };
    // The rows are found by their text and handed back as text, so the empty first row is how a
    // title carries no indicator.
    auto indicador = [this](const QString& nombre) {
        auto* c = new QComboBox(tsDetalle);
        c->setObjectName(nombre);
        c->addItems({QString(), QStringLiteral("N"), QStringLiteral("S")});
        return c;
    };
    // A TFloatEdit is also a QLineEdit, so conectaCambios finds the amounts together with the
    // plain text fields.
    auto monto = [this](const QString& nombre) {
        auto* m = new TFloatEdit(tsDetalle);
        m->setObjectName(nombre);
        m->setFloatFormat(QStringLiteral("##,###,###,##0.00"));
        m->setAlignment(Qt::AlignRight);
        return m;
    };
    auto buscar = [this](const QString& nombre, const QString& hint) {
        auto* b = new QToolButton(tsDetalle);
        b->setObjectName(nombre);
        b->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));
        b->setToolTip(hint);
        return b;
    };

    lblPrefijoTransp = etiqueta(QStringLiteral("lblPrefijoTransp"), QStringLiteral("Prefijo"));
    cbPrefijoTransp = new TComboCodigos(tsDetalle);
    cbPrefijoTransp->setObjectName(QStringLiteral("cbPrefijoTransp"));
    cbPaisPrefijo = new TComboCodigos(tsDetalle);
    cbPaisPrefijo->setObjectName(QStringLiteral("cbPaisPrefijo"));
    cbPrefijoTransp2 = new QComboBox(tsDetalle);
    cbPrefijoTransp2->setObjectName(QStringLiteral("cbPrefijoTransp2"));
    cbPrefijoTransp2->setEditable(true);
    // Enter on a typed port must not add that text to the list; the typed text is read from the
    // editor itself.
    cbPrefijoTransp2->setInsertPolicy(QComboBox::NoInsert);
    cbPrefijoTransp2->lineEdit()->setMaxLength(5);
    cbPrefijoTransp2->lineEdit()->setValidator(qbx::dialogos::CreaValidadorMayusculas(cbPrefijoTransp2));
    lblDescPrefijoTransp = etiqueta(QStringLiteral("lblDescPrefijoTransp"), QString());
    edPrefijoTransp = caja(QStringLiteral("edPrefijoTransp"));
    lblNroTitulo = etiqueta(QStringLiteral("lblNroTitulo"), QStringLiteral("Número de título"));
    edNroTitulo = edicion(QStringLiteral("edNroTitulo"), 18);
    lblFechaEmbarque = etiqueta(QStringLiteral("lblFechaEmbarque"), QStringLiteral("Fecha embarque"));
    // Today is the starting date. cargaTitulo replaces it when the stored date is greater than 0
    // and otherwise leaves it in place.
    dpFechaEmbarque = new QDateEdit(QDate::currentDate(), tsDetalle);
    dpFechaEmbarque->setObjectName(QStringLiteral("dpFechaEmbarque"));
    dpFechaEmbarque->setCalendarPopup(true);
    dpFechaEmbarque->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edFechaEmbarque = caja(QStringLiteral("edFechaEmbarque"));
    lblIndicadorCons = etiqueta(QStringLiteral("lblIndicadorCons"), QStringLiteral("Indicador consolidación"));
    cbIndicadorCons = indicador(QStringLiteral("cbIndicadorCons"));
    edIndicadorCons = caja(QStringLiteral("edIndicadorCons"));
    lblNombreExpedidor = etiqueta(QStringLiteral("lblNombreExpedidor"), QStringLiteral("Nombre del proveedor"));
    edNombreExpedidor = edicion(QStringLiteral("edNombreExpedidor"), 100);
    lblNombreConsignatario =
        etiqueta(QStringLiteral("lblNombreConsignatario"), QStringLiteral("Nombre/RTN consignatario"));
    edNombreConsignatario = edicion(QStringLiteral("edNombreConsignatario"), 100);
    btnBuscarConsignatario =
        buscar(QStringLiteral("btnBuscarConsignatario"), QStringLiteral("Buscar RTN Exportador/Importador"));
    lblDescRTNConsignatario = etiqueta(QStringLiteral("lblDescRTNConsignatario"), QString());
    lblPersonaNotif = etiqueta(QStringLiteral("lblPersonaNotif"), QStringLiteral("Notificar"));
    edPersonaNotif = edicion(QStringLiteral("edPersonaNotif"), 35);
    lblIndicadorTrans = etiqueta(QStringLiteral("lblIndicadorTrans"), QStringLiteral("Indicador transbordo"));
    cbIndicadorTrans = indicador(QStringLiteral("cbIndicadorTrans"));
    edIndicadorTrans = caja(QStringLiteral("edIndicadorTrans"));
    lblFOB = etiqueta(QStringLiteral("lblFOB"), QStringLiteral("Valor FOB"));
    edFOB = monto(QStringLiteral("edFOB"));
    lblGastos = etiqueta(QStringLiteral("lblGastos"), QStringLiteral("Importe gastos"));
    edGastos = monto(QStringLiteral("edGastos"));
    lblMontoSeguroCou = etiqueta(QStringLiteral("lblMontoSeguroCou"), QStringLiteral("Monto seguro Courier"));
    edMontoSeguroCou = monto(QStringLiteral("edMontoSeguroCou"));
    lblFlete = etiqueta(QStringLiteral("lblFlete"), QStringLiteral("Importe flete"));
    edFlete = monto(QStringLiteral("edFlete"));
    auto* lblTotal = etiqueta(QStringLiteral("lblTotal"), QStringLiteral("Importe total"));
    // Uses the same formatter as cambioTotal, so the empty form shows its zero total in the same
    // shape before any amount has been typed.
    lblDescTotal = etiqueta(QStringLiteral("lblDescTotal"), qbx::titulo::TextoTotal(0, 0, 0, 0));
    lblDescTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblIndTransito = etiqueta(QStringLiteral("lblIndTransito"), QStringLiteral("Indicador transito"));
    cbIndTransito = indicador(QStringLiteral("cbIndTransito"));
    edIndTransito = caja(QStringLiteral("edIndTransito"));
    lblRucExportador = etiqueta(QStringLiteral("lblRucExportador"),
                                QStringLiteral("RTN exportador\n(Requerido para el\nManifiesto de Exportación.)"));
    edRucExportador = edicion(QStringLiteral("edRucExportador"), 14);
    btnBuscaRtn = buscar(QStringLiteral("btnBuscaRtn"), QStringLiteral("Buscar RUC Exportador"));
    lblDescRucExportador = etiqueta(QStringLiteral("lblDescRucExportador"), QString());
    lblDescDirExportador = etiqueta(QStringLiteral("lblDescDirExportador"), QString());
    lblDeclaracionExpo = etiqueta(QStringLiteral("lblDeclaracionExpo"),
                                  QStringLiteral("Declaración TRA/EXP\n(Requerido para Cierre de\nTránsito Nacional "
                                                 "o\nManifiesto de Exportación.)"));
    edDeclaracionExpo = edicion(QStringLiteral("edDeclaracionExpo"), 17);
    lblIndicadorMasterCou =
        etiqueta(QStringLiteral("lblIndicadorMasterCou"), QStringLiteral("Indicador máster Courier"));
    cbIndicadorMasterCou = indicador(QStringLiteral("cbIndicadorMasterCou"));
    edIndicadorMasterCou = caja(QStringLiteral("edIndicadorMasterCou"));
    lblCategoriaEnvioCou = etiqueta(QStringLiteral("lblCategoriaEnvioCou"), QStringLiteral("Categoría envío Courier"));
    cbCategoriaEnvioCou = new QComboBox(tsDetalle);
    cbCategoriaEnvioCou->setObjectName(QStringLiteral("cbCategoriaEnvioCou"));
    // The row number is the key to the category: row 0 is blank and row i holds the code for i.
    // cambioCategoria and ObtieneTTitulo translate by row, so entries must not be sorted or
    // inserted out of step with the qbx::titulo functions.
    for (int i = 0; i < qbx::titulo::kFilasCategoria; ++i)
        cbCategoriaEnvioCou->addItem(i == 0 ? QStringLiteral(" ") : qbx::titulo::CodigoCategoria(i));
    cbCategoriaEnvioCou->setCurrentIndex(0);
    // The description is given by hand because cambioCategoria is not connected yet and no signal
    // will fill it.
    lblDescCategoriaEnvioCou = etiqueta(QStringLiteral("lblDescCategoriaEnvioCou"), kNoDefinidoTitulo);
    edCategoriaEnvioCou = caja(QStringLiteral("edCategoriaEnvioCou"));
    lblIndicadorFracc = etiqueta(QStringLiteral("lblIndicadorFracc"), QStringLiteral("Indicador fraccionado"));
    cbIndicadorFracc = indicador(QStringLiteral("cbIndicadorFracc"));
    edIndicadorFracc = caja(QStringLiteral("edIndicadorFracc"));
    lblNroManFracc = etiqueta(QStringLiteral("lblNroManFracc"), QStringLiteral("Manifiesto fraccionado"));
    edNroManFracc = edicion(QStringLiteral("edNroManFracc"), 17);
    lblindUltimaFraccion = etiqueta(QStringLiteral("lblindUltimaFraccion"), QStringLiteral("Ultima fracción"));
    cbindUltimaFraccion = indicador(QStringLiteral("cbindUltimaFraccion"));
    edIndUltimaFraccion = caja(QStringLiteral("edIndUltimaFraccion"));
    lblComentarios = etiqueta(QStringLiteral("lblComentarios"), QStringLiteral("Comentarios"));
    memoComentarios = new QPlainTextEdit(tsDetalle);
    memoComentarios->setObjectName(QStringLiteral("memoComentarios"));
    limitaMemoTitulo(memoComentarios, 500);
    lblMotivoCorr = etiqueta(QStringLiteral("lblMotivoCorr"), QStringLiteral("Motivo de correción"));
    memMotivoCorr = new QPlainTextEdit(tsDetalle);
    memMotivoCorr->setObjectName(QStringLiteral("memMotivoCorr"));
    limitaMemoTitulo(memMotivoCorr, 200);
    // Whether the correction reason is hidden is also a switch. done reads it to decide if the
    // header must be checked before closing, and the check asks for a reason when the memo is not
    // hidden.
    lblMotivoCorr->hide();
    memMotivoCorr->hide();
    lblRTNInformar = etiqueta(QStringLiteral("lblRTNInformar"), QStringLiteral("*RTN a informar"));
    edRTNInformar = edicion(QStringLiteral("edRTNInformar"), 14, false);
    btnBuscaRtn2 = buscar(QStringLiteral("btnBuscaRtn2"), QStringLiteral("Buscar RTN Exportador/Importador"));
    auto* lblNombreInformar = etiqueta(QStringLiteral("lblNombreInformar"), QStringLiteral("Nombre informar"));
    lblDescNombreInformar = etiqueta(QStringLiteral("lblDescNombreInformar"), QString());

    // The consult boxes, the port box and the country list share the place of the control they stand for.
    int f = 0;
    // The row counter f moves on with the last widget of each row. A widget added to a row has to
    // go before that f++, or it lands one row lower.
    rejilla->addWidget(lblPrefijoTransp, f, 0);
    auto* filaPrefijo = new QHBoxLayout;
    filaPrefijo->addWidget(cbPaisPrefijo);
    filaPrefijo->addWidget(cbPrefijoTransp);
    filaPrefijo->addWidget(cbPrefijoTransp2);
    filaPrefijo->addWidget(edPrefijoTransp);
    // The stretch gives the spare width to the description, so the prefix boxes keep their size
    // whichever of them are shown.
    filaPrefijo->addWidget(lblDescPrefijoTransp, 1);
    rejilla->addLayout(filaPrefijo, f++, 1, 1, 3);
    rejilla->addWidget(lblNroTitulo, f, 0);
    rejilla->addWidget(edNroTitulo, f, 1);
    rejilla->addWidget(lblFechaEmbarque, f, 2);
    rejilla->addWidget(dpFechaEmbarque, f, 3);
    rejilla->addWidget(edFechaEmbarque, f++, 3);
    rejilla->addWidget(lblIndicadorCons, f, 0);
    rejilla->addWidget(cbIndicadorCons, f, 1);
    rejilla->addWidget(edIndicadorCons, f, 1);
    rejilla->addWidget(lblIndicadorTrans, f, 2);
    rejilla->addWidget(cbIndicadorTrans, f, 3);
    rejilla->addWidget(edIndicadorTrans, f++, 3);
    rejilla->addWidget(lblNombreExpedidor, f, 0);
    rejilla->addWidget(edNombreExpedidor, f++, 1, 1, 3);
    rejilla->addWidget(lblNombreConsignatario, f, 0);
    auto* filaConsignatario = new QHBoxLayout;
    filaConsignatario->addWidget(edNombreConsignatario, 1);
    filaConsignatario->addWidget(btnBuscarConsignatario);
    filaConsignatario->addWidget(lblDescRTNConsignatario, 1);
    rejilla->addLayout(filaConsignatario, f++, 1, 1, 3);
    rejilla->addWidget(lblPersonaNotif, f, 0);
    rejilla->addWidget(edPersonaNotif, f++, 1, 1, 3);
    rejilla->addWidget(lblFOB, f, 0);
    rejilla->addWidget(edFOB, f, 1);
    rejilla->addWidget(lblFlete, f, 2);
    rejilla->addWidget(edFlete, f++, 3);
    rejilla->addWidget(lblGastos, f, 0);
    rejilla->addWidget(edGastos, f, 1);
    rejilla->addWidget(lblMontoSeguroCou, f, 2);
    rejilla->addWidget(edMontoSeguroCou, f++, 3);
    rejilla->addWidget(lblTotal, f, 2);
    rejilla->addWidget(lblDescTotal, f++, 3);
    rejilla->addWidget(lblIndTransito, f, 0);
    rejilla->addWidget(cbIndTransito, f, 1);
    rejilla->addWidget(edIndTransito, f, 1);
    rejilla->addWidget(lblIndicadorMasterCou, f, 2);
    rejilla->addWidget(cbIndicadorMasterCou, f, 3);
    rejilla->addWidget(edIndicadorMasterCou, f++, 3);
    rejilla->addWidget(lblRucExportador, f, 0);
    auto* filaExportador = new QHBoxLayout;
    filaExportador->addWidget(edRucExportador);
    filaExportador->addWidget(btnBuscaRtn);
    auto* descExportador = new QVBoxLayout;
    descExportador->addWidget(lblDescRucExportador);
    descExportador->addWidget(lblDescDirExportador);
    filaExportador->addLayout(descExportador, 1);
    rejilla->addLayout(filaExportador, f++, 1, 1, 3);
    rejilla->addWidget(lblDeclaracionExpo, f, 0);
    rejilla->addWidget(edDeclaracionExpo, f++, 1);
    rejilla->addWidget(lblCategoriaEnvioCou, f, 0);
    auto* filaCategoria = new QHBoxLayout;
    filaCategoria->addWidget(cbCategoriaEnvioCou);
    filaCategoria->addWidget(edCategoriaEnvioCou);
    filaCategoria->addWidget(lblDescCategoriaEnvioCou, 1);
    rejilla->addLayout(filaCategoria, f++, 1, 1, 3);
    rejilla->addWidget(lblIndicadorFracc, f, 0);
    rejilla->addWidget(cbIndicadorFracc, f, 1);
    rejilla->addWidget(edIndicadorFracc, f, 1);
    rejilla->addWidget(lblindUltimaFraccion, f, 2);
    rejilla->addWidget(cbindUltimaFraccion, f, 3);
    rejilla->addWidget(edIndUltimaFraccion, f++, 3);
    rejilla->addWidget(lblNroManFracc, f, 0);
    rejilla->addWidget(edNroManFracc, f++, 1);
    rejilla->addWidget(lblRTNInformar, f, 0);
    auto* filaInformar = new QHBoxLayout;
    filaInformar->addWidget(edRTNInformar);
    filaInformar->addWidget(btnBuscaRtn2);
    filaInformar->addWidget(lblNombreInformar);
    filaInformar->addWidget(lblDescNombreInformar, 1);
    rejilla->addLayout(filaInformar, f++, 1, 1, 3);
    rejilla->addWidget(lblComentarios, f, 0);
    rejilla->addWidget(memoComentarios, f++, 1, 1, 3);
    rejilla->addWidget(lblMotivoCorr, f, 0);
    rejilla->addWidget(memMotivoCorr, f++, 1, 1, 3);

    // The index signals fire on a real change of row and not when the same row is set again. Code
    // that sets these boxes itself therefore calls the handler directly where the description must
    // be right.
    connect(cbPaisPrefijo, &QComboBox::currentIndexChanged, this, &TfrmTituloMan::cambioPaisPrefijo);
    connect(cbPrefijoTransp, &QComboBox::currentIndexChanged, this, &TfrmTituloMan::cambioPrefijo);
    // Listens to the text and not to the index, because a port may be typed without being picked
    // from the list.
    connect(cbPrefijoTransp2, &QComboBox::editTextChanged, this, &TfrmTituloMan::cambioPrefijoPuerto);
    connect(edRucExportador, &QLineEdit::textChanged, this, &TfrmTituloMan::cambioRucExportador);
    connect(edNombreConsignatario, &QLineEdit::textChanged, this, &TfrmTituloMan::cambioConsignatario);
    connect(edRTNInformar, &QLineEdit::textChanged, this, &TfrmTituloMan::cambioRTNInformar);
    for (TFloatEdit* m : {edFOB, edFlete, edGastos, edMontoSeguroCou})
        connect(m, &QLineEdit::textChanged, this, &TfrmTituloMan::cambioTotal);
    connect(cbCategoriaEnvioCou, &QComboBox::currentIndexChanged, this, &TfrmTituloMan::cambioCategoria);
    connect(btnBuscaRtn, &QToolButton::clicked, this, [this] { buscaRtn(0); });
    connect(btnBuscarConsignatario, &QToolButton::clicked, this, [this] { buscaRtn(1); });
    connect(btnBuscaRtn2, &QToolButton::clicked, this, [this] { buscaRtn(2); });
}

// Finds the fields by type, so a new line edit, combo box or memo placed on tsDetalle is tracked
// without a line here. A control of another kind, like the date, needs its own connection.
void TfrmTituloMan::conectaCambios() {
    for (QLineEdit* e : tsDetalle->findChildren<QLineEdit*>()) {
        // Combo boxes and the date field hold an inner line edit whose parent is that box and not
        // the tab. Those are left out here and reported by the signals of their owner.
        if (e->parentWidget() == tsDetalle)
            connect(e, &QLineEdit::textChanged, this, [this, e] { marcaCambio(e); });
    }
    for (QComboBox* c : tsDetalle->findChildren<QComboBox*>()) {
        connect(c, &QComboBox::currentIndexChanged, this, [this, c] { marcaCambio(c); });
        // Typing in an editable box leaves the current index alone, so the text has to be followed
        // as well. One choice may then report twice, which merely sets the flag again.
        if (c->isEditable())
            connect(c, &QComboBox::editTextChanged, this, [this, c] { marcaCambio(c); });
    }
    for (QPlainTextEdit* m : tsDetalle->findChildren<QPlainTextEdit*>())
        connect(m, &QPlainTextEdit::textChanged, this, [this, m] { marcaCambio(m); });
    connect(dpFechaEmbarque, &QDateEdit::dateChanged, this, [this] { marcaCambio(dpFechaEmbarque); });
}

// Raises FModified, which done hands to DecideCierre. A consultation is never marked, and neither
// is a value put into a disabled control. Loading is not told apart from typing here, so
// cargaTitulo lowers the flag itself when it ends.
void TfrmTituloMan::marcaCambio(QWidget* control) {
    if (FTipo != 3 && control->isEnabled())
        FModified = true;
}

// Puts the built form into its starting state. Rules, mode, prefix lists and title follow in that
// order because each step reads what the one before has left.
void TfrmTituloMan::inicia(const TTitulo* ATitulo) {
    FCargando = true;
    // dmGlobales may be null: each use in these methods is guarded, and the dialog has to work
    // without it.
    if (dmGlobales)
        dmGlobales->SetControlesDarkTheme(this, false);
    // The port box stands where the code list does.
    pcTitulo->setCurrentWidget(tsDetalle);
    FLastControl = nullptr;
    if (FFormaErrores)
        FFormaErrores->LimpiaErrores();
    // The history is asked for by year and number, so there is nothing to look up when either of
    // them is 0.
    if (FAnioId == 0 || FNroId == 0)
        btnHistorico->setEnabled(false);
    // Comes before both branches: aplicaConsulta hides and locks controls on top of the rules, and
    // llenaPrefijos asks whether the rules left the code list enabled.
    aplicaReglas();
    if (FTipo == 3) {
        aplicaConsulta();
    } else {
        // Type "M" takes its prefix from a country list and a port box; the other types use the
        // single code list. Later code finds out which is in use by asking which control is
        // hidden, so this choice also decides where the prefix is read from.
        if (FTipoMan != QLatin1String("M")) {
            cbPaisPrefijo->hide();
            cbPrefijoTransp2->hide();
            cbPrefijoTransp->show();
        } else {
            cbPrefijoTransp->hide();
        }
        // An amount of zero is shown as an empty field, which ObtieneTTitulo can then tell from an
        // amount that was really entered.
        for (TFloatEdit* m : {edFOB, edFlete, edGastos, edMontoSeguroCou}) {
            if (valorTitulo(m) == 0)
                m->clear();
        }
        // The lists must be full before a prefix is preselected or a title is loaded, since a code
        // is selected from among their entries.
        llenaPrefijos();
    }
    switch (FTipo) {
    case 1:
        setWindowTitle(QStringLiteral("Nuevo título"));
        btnAceptar->setToolTip(QStringLiteral("Cerrar captura de nuevo título"));
        btnHistorico->setEnabled(false);
        btnHistorico->setToolTip(QString());
        // A new title counts as changed from the start, so leaving it untouched is not mistaken
        // for having nothing to save.
        FModified = true;
        // Offers the last prefix remembered in dmGlobales as the starting value.
        if (dmGlobales && !dmGlobales->LastPrefijoTit.isEmpty())
            preseleccionaPrefijo(dmGlobales->LastPrefijoTit);
        break;
    case 3:
        btnAceptar->setToolTip(QStringLiteral("Cerrar consulta"));
        FModified = false;
        break;
    // Takes in mode 2 and any other value. The window title for a modification is set in
    // cargaTitulo, because it carries the title number.
    default:
        btnAceptar->setToolTip(QStringLiteral("Cerrar modificación de título"));
        break;
    }
    if (FTipo != 3 && edNroTitulo->isEnabled())
        edNroTitulo->setFocus();
    // Loading comes last, so the stored values are laid over the filled lists and the defaults set
    // above.
    if (ATitulo)
        cargaTitulo(*ATitulo);
    else
        cuentaListas();
    FCargando = false;
}

// Hands every control, its caption and its rule code to VerificaControl. It is run again after a
// successful header check, because that check switches the whole tab on and the rules have to be
// laid over it once more.
void TfrmTituloMan::aplicaReglas() {
    // A manifest definition without a title part is treated like a default-built set of rules, so
    // the code below needs no test for it.
    const TDefDatManT regla = FDefMan.Titulo.value_or(TDefDatManT{});
    auto aplica = [](QWidget* c, QLabel* l, const QString& codigo, QLabel* desc = nullptr) {
        TdmReferencias::VerificaControl(c, l, codigo, 1, nullptr, desc, true);
    };
    aplica(cbPrefijoTransp, lblPrefijoTransp, regla.prefijo, lblDescPrefijoTransp);
    aplica(edNroTitulo, lblNroTitulo, regla.nroTitulo);
    aplica(dpFechaEmbarque, lblFechaEmbarque, regla.fechaEmbarque);
    aplica(cbIndicadorCons, lblIndicadorCons, regla.indConsolidado);
    aplica(edNombreExpedidor, lblNombreExpedidor, regla.nomExpedidor);
    aplica(edNombreConsignatario, lblNombreConsignatario, regla.nomConsignatario);
    aplica(edPersonaNotif, lblPersonaNotif, regla.aNotificar);
    aplica(cbIndicadorTrans, lblIndicadorTrans, regla.indTrasbordo);
    aplica(edFOB, lblFOB, regla.valorFOB);
    aplica(edGastos, lblGastos, regla.importeOGastos);
    aplica(edMontoSeguroCou, lblMontoSeguroCou, regla.MontoSeguroCou);
    aplica(edRucExportador, lblRucExportador, regla.rucExportador);
    aplica(edDeclaracionExpo, lblDeclaracionExpo, regla.declaracionExpo);
    aplica(cbIndicadorMasterCou, lblIndicadorMasterCou, regla.indTitMasterCou);
    aplica(edFlete, lblFlete, regla.importeFlete);
    aplica(cbCategoriaEnvioCou, lblCategoriaEnvioCou, regla.CategoriaEnvioCou);
    aplica(cbIndicadorFracc, lblIndicadorFracc, regla.indFraccionado);
    aplica(edNroManFracc, lblNroManFracc, regla.manFracionado);
    // The last fraction has no code of its own here and follows the one for the fractioned
    // indicator.
    aplica(cbindUltimaFraccion, lblindUltimaFraccion, regla.indFraccionado);
    aplica(memoComentarios, lblComentarios, regla.comentario);
    // The search buttons follow their fields, so a search cannot be started for a field that the
    // rules have locked.
    btnBuscaRtn->setEnabled(edRucExportador->isEnabled());
    btnBuscarConsignatario->setEnabled(edNombreConsignatario->isEnabled());
}

// Fills the one list that fits the manifest type. Each list is emptied first, so a second call
// does not double its entries. For countries the ports are not loaded here: cambioPaisPrefijo
// brings them once a country is set.
void TfrmTituloMan::llenaPrefijos() {
    TdmReferencias& refs = FModulos.Referencias;
    switch (qbx::titulo::ListaPrefijo(FTipoMan)) {
    case qbx::titulo::TListaPrefijo::Aerolineas:
        cbPrefijoTransp->Limpia();
        TdmReferencias::LlenaColumnCombo(refs.ListaCompaniasAereas(), cbPrefijoTransp, false);
        break;
    case qbx::titulo::TListaPrefijo::Aduanas:
        cbPrefijoTransp->Limpia();
        TdmReferencias::LlenaColumnCombo(refs.ListaAduanas(), cbPrefijoTransp, false);
        break;
    case qbx::titulo::TListaPrefijo::Paises:
        cbPaisPrefijo->Limpia();
        TdmReferencias::LlenaColumnCombo(refs.ListaPaises(), cbPaisPrefijo, true);
        break;
    case qbx::titulo::TListaPrefijo::Ninguna:
        break;
    }
    // A list that the rules forbid stays without a choice.
    if (!cbPrefijoTransp->isEnabled())
        cbPrefijoTransp->setCurrentIndex(-1);
}

void TfrmTituloMan::preseleccionaPrefijo(const QString& APrefijo) {
    // isHidden is asked and not isVisible, because this also runs inside the constructor. The
    // dialog is not on screen yet then, and isVisible would be false for every control.
    if (!cbPaisPrefijo->isHidden()) {
        const QString pais = FModulos.Referencias.ObtienePaisPuerto(APrefijo);
        {
            // With the signal held back the handler runs once, through the direct call below, and
            // it runs even if the country was already the selected one.
            const QSignalBlocker b(cbPaisPrefijo);
            cbPaisPrefijo->SeleccionaCodigo(pais);
        }
        cambioPaisPrefijo();
        // The country's ports replace the box's entries; the prefix itself must not be lost with them.
        cbPrefijoTransp2->setEditText(APrefijo);
    } else if (!cbPrefijoTransp->isHidden()) {
        // A list that the rules have disabled may still show the stored prefix, provided that it
        // has entries to choose from.
        if (cbPrefijoTransp->isEnabled() || cbPrefijoTransp->count() > 0) {
            const QSignalBlocker b(cbPrefijoTransp);
            cbPrefijoTransp->SeleccionaCodigo(APrefijo);
        }
        // The selection was made with signals blocked, so the description has to be refreshed by
        // hand.
        cambioPrefijo();
    } else {
        cbPrefijoTransp2->setEditText(APrefijo);
        cambioPrefijoPuerto();
    }
}

// The manifest type picks the lookup: "A" asks the airlines, "M" the ports and "T" the customs
// offices. An empty prefix gives "NO DEFINIDO", which the header check reports as an error.
QString TfrmTituloMan::descPrefijo(const QString& APrefijo) const {
    if (APrefijo.isEmpty())
        return kNoDefinidoTitulo;
    TdmReferencias& refs = FModulos.Referencias;
    if (FTipoMan == QLatin1String("A"))
        return refs.BuscaDescCompaniaAerea(APrefijo);
    if (FTipoMan == QLatin1String("M"))
        return refs.BuscaDescPuerto(APrefijo);
    if (FTipoMan == QLatin1String("T"))
        return refs.BuscaDescAduana(APrefijo);
    // The remaining types have no lookup here, so the text already on the label is handed back and
    // stays as it is.
    return lblDescPrefijoTransp->text();
}

// A row above 0 lists the ports of that country, row 0 lists all ports, and no row at all leaves
// the box empty. The typed port is dropped in each case, so a caller that wants to keep a prefix
// must set it again afterwards.
void TfrmTituloMan::cambioPaisPrefijo() {
    const int fila = cbPaisPrefijo->currentIndex();
    cbPrefijoTransp2->clear();
    if (fila > 0) {
        FModulos.Referencias.LlenaListaPuertosxPais(cbPaisPrefijo->Codigo(fila), cbPrefijoTransp2, false, false);
    } else if (fila == 0) {
        for (const TEntradaLista& puerto : FModulos.Referencias.ListaPuertos())
            cbPrefijoTransp2->addItem(puerto.Texto);
    }
    // Adding to an empty combo box makes its first entry the current one. Both lines undo that, so
    // no port looks chosen before the user picks one.
    cbPrefijoTransp2->setCurrentIndex(-1);
    cbPrefijoTransp2->setEditText(QString());
    // Has to come after the changes above, since emptying the text can run cambioPrefijoPuerto,
    // which writes "NO DEFINIDO" on this label.
    lblDescPrefijoTransp->clear();
}

void TfrmTituloMan::cambioPrefijo() {
    const int fila = cbPrefijoTransp->currentIndex();
    // No row means no description; asking for row -1 is avoided.
    lblDescPrefijoTransp->setText(fila >= 0 ? cbPrefijoTransp->Descripcion(fila) : QString());
}

void TfrmTituloMan::cambioPrefijoPuerto() {
    const QString texto = cbPrefijoTransp2->currentText();
    if (texto.isEmpty()) {
        // An emptied port is marked at once with the text that the header check looks for.
        lblDescPrefijoTransp->setText(kNoDefinidoTitulo);
        return;
    }
    lblDescPrefijoTransp->setText(descPrefijo(texto));
}

void TfrmTituloMan::cambioRucExportador() {
    const QString rtn = edRucExportador->text();
    // 14 is also the length limit of the field, so the two lookups run on a complete number and
    // not on every key.
    if (rtn.size() != 14)
        return;
    const QString nombre = FModulos.Referencias.BuscaDescExportador(rtn, QStringLiteral("IMEX"));
    const QString direccion = FModulos.Referencias.BuscaDescDirExportador(rtn);
    lblDescRucExportador->setText(nombre);
    lblDescRucExportador->setToolTip(nombre);
    lblDescDirExportador->setText(direccion);
    lblDescDirExportador->setToolTip(direccion);
}

void TfrmTituloMan::cambioConsignatario() {
    const QString texto = edNombreConsignatario->text();
    // The field takes either a name or an RTN, and a length of exactly 14 is the sign of an RTN.
    if (texto.size() != 14) {
        lblDescRTNConsignatario->clear();
        return;
    }
    const QString nombre = FModulos.Referencias.BuscaDescExportador(texto, QString());
    // A name that happens to have 14 letters is looked up too. If the answer is "NO DEFINIDO" the
    // label stays blank, because the text is then simply taken as a name.
    lblDescRTNConsignatario->setText(nombre == kNoDefinidoTitulo ? QString() : nombre);
}

void TfrmTituloMan::cambioRTNInformar() {
    const QString texto = edRTNInformar->text();
    // Completion starts at the fifth character. It is skipped after Delete or Backspace, as the
    // part just removed would otherwise be filled in again at once. eventFilter stores the key
    // before the field handles it, so FLastKey is already the key behind this change.
    if (texto.size() < 5 || FLastKey == Qt::Key_Delete || FLastKey == Qt::Key_Backspace) {
        lblDescNombreInformar->setText(qbx::trimBlanks(texto).isEmpty() ? kNoDefinidoTitulo : QString());
        lblDescNombreInformar->setToolTip(QString());
        return;
    }
    const std::optional<TDatosCliente> cliente = FModulos.Clientes.BuscaDatosCliente(texto);
    if (cliente) {
        {
            // Writing the completed number would otherwise call this handler again with the longer
            // text. After 5 typed characters and a client RTN of 14, the selection begins at
            // position 5 and covers the remaining 9.
            const QSignalBlocker b(edRTNInformar);
            edRTNInformar->setText(cliente->RTN);
            // typing on replaces the completed rest
            edRTNInformar->setSelection(int(texto.size()), int(cliente->RTN.size() - texto.size()));
        }
        lblDescNombreInformar->setText(cliente->Nombre);
        lblDescNombreInformar->setToolTip(cliente->Nombre);
    } else {
        lblDescNombreInformar->clear();
        lblDescNombreInformar->setToolTip(QString());
        // A shorter text may still become a known number, so the message waits until all 14
        // characters are there.
        if (texto.size() == 14)
            lblDescNombreInformar->setText(QStringLiteral("RTN NO EXISTE EN CLIENTES"));
    }
}

void TfrmTituloMan::cambioTotal() {
    lblDescTotal->setText(qbx::titulo::TextoTotal(valorTitulo(edFOB), valorTitulo(edFlete), valorTitulo(edGastos),
                                                  valorTitulo(edMontoSeguroCou)));
}

void TfrmTituloMan::cambioCategoria() {
    lblDescCategoriaEnvioCou->setText(qbx::titulo::DescCategoria(cbCategoriaEnvioCou->currentIndex()));
}

// The number names the field to fill: 0 is the exporter's RTN, 1 the consignee and 2 the RTN to
// inform. Without a replica the search cannot be built and the button does nothing.
void TfrmTituloMan::buscaRtn(int cual) {
    if (!FModulos.Replica)
        return;
    TfrmBuscaImpoExpo busca(this, FModulos.Clientes, FModulos.Referencias, *FModulos.Replica);
    // The page is found through its widget and not by a fixed position, so reordering the tabs of
    // the search form does no harm here.
    busca.pcPaginas->setTabVisible(busca.pcPaginas->indexOf(busca.tabClientes), false);
    if (busca.exec() != QDialog::Accepted)
        return;
    QLineEdit* destino = cual == 0 ? edRucExportador : cual == 1 ? edNombreConsignatario : edRTNInformar;
    // Setting the text runs the field's own handler, which looks up the description as if the
    // number had been typed.
    destino->setText(busca.RUCSeleccionado());
    // Goes after setText, because cambioConsignatario rewrites this label and the name picked in
    // the search is the one to keep.
    if (cual == 1)
        lblDescRTNConsignatario->setText(busca.NombreSeleccionado());
    if (destino->isEnabled())
        destino->setFocus();
}

void TfrmTituloMan::muestraHistorico() {
    TfrmHistorico historico(this, FModulos.Dat, FAnioId, FNroId, 1);
    historico.exec();
}

// ---- loading ----

void TfrmTituloMan::cargaTitulo(const TTitulo& ATitulo) {
    // Both branches end in the same fields further down. They differ in the controls that have a
    // read-only twin: a consultation fills the twins, and the other modes fill the editable ones.
    FCargando = true;
    const QString numero = qbx::trimBlanks(ATitulo.nroTitulo);
    // The boxes take the stored codes as they are, so a value that is missing from a list can
    // still be read in a consultation.
    if (FTipo == 3) {
        edPrefijoTransp->setText(ATitulo.prefijo);
        edFechaEmbarque->setText(qbx::FormateaFecha(false, ATitulo.fechaEmbarque));
        edIndicadorCons->setText(ATitulo.indConsolidado);
        edIndicadorTrans->setText(ATitulo.indTrasbordo);
        edIndicadorMasterCou->setText(ATitulo.indTitMasterCou);
        edIndicadorFracc->setText(ATitulo.indFraccionado);
        edIndUltimaFraccion->setText(ATitulo.indUltimaFraccion);
        edIndTransito->setText(ATitulo.indTransito);
        edCategoriaEnvioCou->setText(ATitulo.CategoriaEnvioCou);
        lblDescCategoriaEnvioCou->setText(qbx::titulo::DescCategoriaCodigo(ATitulo.CategoriaEnvioCou));
        setWindowTitle(QStringLiteral("Consulta título - ") + numero);
    } else {
        if (FTipo == 2)
            setWindowTitle(QStringLiteral("Modifica título - ") + numero);
        const QString prefijo = qbx::trimBlanks(ATitulo.prefijo);
        if (prefijo.isEmpty()) {
            // Both lists lose their choice without running their handlers; the prefix description
            // is set further down in any case.
            const QSignalBlocker b1(cbPaisPrefijo), b2(cbPrefijoTransp);
            cbPaisPrefijo->setCurrentIndex(-1);
            cbPrefijoTransp->setCurrentIndex(-1);
        } else {
            preseleccionaPrefijo(prefijo);
        }
        if (ATitulo.fechaEmbarque > 0)
            dpFechaEmbarque->setDate(qbx::toQDate(ATitulo.fechaEmbarque));
        selecciona3(cbIndicadorCons, ATitulo.indConsolidado);
        selecciona3(cbIndicadorTrans, ATitulo.indTrasbordo);
        selecciona3(cbIndTransito, ATitulo.indTransito);
        selecciona3(cbIndicadorMasterCou, ATitulo.indTitMasterCou);
        selecciona3(cbIndicadorFracc, ATitulo.indFraccionado);
        selecciona3(cbindUltimaFraccion, ATitulo.indUltimaFraccion);
        cbCategoriaEnvioCou->setCurrentIndex(qbx::titulo::FilaCategoria(ATitulo.CategoriaEnvioCou));
        // Called directly because a category that falls on the row already selected gives no
        // signal.
        cambioCategoria();
    }
    // Must follow the preselection. It replaces what the handlers wrote, and for a type without a
    // lookup descPrefijo returns the label's current text, which the preselection has just set.
    lblDescPrefijoTransp->setText(descPrefijo(qbx::trimBlanks(ATitulo.prefijo)));
    edNroTitulo->setText(numero);
    edNombreExpedidor->setText(qbx::trimBlanks(ATitulo.nomExpedidor));
    edNombreConsignatario->setText(qbx::trimBlanks(ATitulo.nomConsignatario));
    edPersonaNotif->setText(qbx::trimBlanks(ATitulo.aNotificar));
    edRTNInformar->setText(qbx::trimBlanks(ATitulo.RTN));
    edNroManFracc->setText(qbx::trimBlanks(ATitulo.manFracionado));
    edRucExportador->setText(qbx::trimBlanks(ATitulo.rucExportador));
    cambioRucExportador();
    edDeclaracionExpo->setText(qbx::trimBlanks(ATitulo.declaracionExpo));
    memoComentarios->setPlainText(qbx::trimBlanks(ATitulo.comentario));
    const std::pair<TFloatEdit*, const std::optional<TDouble>*> montos[] = {
        {edFOB, &ATitulo.valorFOB},
        {edFlete, &ATitulo.importeFlete},
        {edGastos, &ATitulo.importeOGastos},
        {edMontoSeguroCou, &ATitulo.MontoSeguroCou}};
    for (const auto& [campo, monto] : montos) {
        // An amount that the title lacks leaves its field untouched, so "no amount" does not turn
        // into 0 on the screen.
        if (*monto)
            campo->setValue((*monto)->Valor);
    }
    llenaListas(ATitulo);
    // Filling the fields above has run marcaCambio many times. The flag is lowered last, so what
    // counts as a change starts from the loaded title.
    FModified = false;
    FCargando = false;
}

// Turns the form into a read-only view. Controls that have a twin box are swapped for it, and the
// rest stay in place but locked. It runs before cargaTitulo, which then fills the boxes shown
// here.
void TfrmTituloMan::aplicaConsulta() {
    const TDefDatManT regla = FDefMan.Titulo.value_or(TDefDatManT{});
    const std::tuple<QWidget*, QLineEdit*, QString> cajas[] = {
        {cbPrefijoTransp, edPrefijoTransp, regla.prefijo},
        {dpFechaEmbarque, edFechaEmbarque, regla.fechaEmbarque},
        {cbIndicadorCons, edIndicadorCons, regla.indConsolidado},
        {cbIndicadorTrans, edIndicadorTrans, regla.indTrasbordo},
        {cbIndicadorMasterCou, edIndicadorMasterCou, regla.indTitMasterCou},
        {cbIndicadorFracc, edIndicadorFracc, regla.indFraccionado},
        {cbindUltimaFraccion, edIndUltimaFraccion, regla.indFraccionado},
        {cbCategoriaEnvioCou, edCategoriaEnvioCou, regla.CategoriaEnvioCou},
        {cbIndTransito, edIndTransito, QString()}};
    for (const auto& [control, caja, codigo] : cajas) {
        // For the code "P" the pair is left as aplicaReglas set it, and the read-only box stays
        // hidden.
        if (codigo == QLatin1String("P"))
            continue;
        control->hide();
        caja->show();
    }
    if (!edPrefijoTransp->isHidden()) {
        cbPaisPrefijo->hide();
        cbPrefijoTransp2->hide();
    }
    cbPaisPrefijo->hide();
    btnBuscaRtn->hide();
    btnBuscaRtn2->hide();
    // Read-only and not disabled, so the texts can still be selected and copied.
    for (QLineEdit* e : {edRTNInformar, edNroManFracc, edNroTitulo, edNombreExpedidor, edNombreConsignatario,
                         edPersonaNotif, edRucExportador, edDeclaracionExpo})
        e->setReadOnly(true);
    memoComentarios->setReadOnly(true);
    // The amounts have no twin box: the fields themselves remain on view, locked.
    for (TFloatEdit* m : {edFOB, edFlete, edGastos, edMontoSeguroCou}) {
        m->setReadOnly(true);
        m->setEnabled(false);
    }
    // Locks the editable controls too, whether or not they were hidden above, so one kept in view
    // by its rule cannot be changed.
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbPrefijoTransp, cbPrefijoTransp2, dpFechaEmbarque, cbIndicadorCons,
                                         cbIndicadorTrans, cbIndicadorMasterCou, cbIndicadorFracc, cbindUltimaFraccion,
                                         cbIndTransito, cbCategoriaEnvioCou, btnBuscarConsignatario})
        w->setEnabled(false);
}

// ---- the title handed back ----

TTitulo TfrmTituloMan::ObtieneTTitulo(bool FreeData) {
    // Builds a new title from the controls and adds the lists held in d. FreeData chooses what
    // becomes of those lists: true moves them out and leaves the dialog's own lists empty, so a
    // second call would bring none; false leaves them in the dialog.
    TTitulo t;
    // The prefix is read from whichever control this mode has in use, as settled by inicia.
    if (!cbPrefijoTransp->isHidden())
        t.Setprefijo(TdmReferencias::ObtieneTexto(cbPrefijoTransp, true));
    else
        t.Setprefijo(qbx::trimBlanks(cbPrefijoTransp2->currentText()));
    t.SetnroTitulo(qbx::trimBlanks(edNroTitulo->text()));
    t.SetnomExpedidor(qbx::trimBlanks(edNombreExpedidor->text()));
    t.SetnomConsignatario(qbx::trimBlanks(edNombreConsignatario->text()));
    t.SetaNotificar(qbx::trimBlanks(edPersonaNotif->text()));
    t.RTN = qbx::trimBlanks(edRTNInformar->text());
    t.SetmanFracionado(qbx::trimBlanks(edNroManFracc->text()));
    t.SetrucExportador(qbx::trimBlanks(edRucExportador->text()));
    t.SetdeclaracionExpo(qbx::trimBlanks(edDeclaracionExpo->text()));
    t.Setcomentario(qbx::trimBlanks(memoComentarios->toPlainText()));
    t.fechaEmbarque = qbx::fromQDate(dpFechaEmbarque->date());
    t.SetindTrasbordo(qbx::trimBlanks(cbIndicadorTrans->currentText()));
    t.SetindConsolidado(qbx::trimBlanks(cbIndicadorCons->currentText()));
    t.SetindTransito(qbx::trimBlanks(cbIndTransito->currentText()));
    t.SetindFraccionado(qbx::trimBlanks(cbIndicadorFracc->currentText()));
    t.indUltimaFraccion = qbx::trimBlanks(cbindUltimaFraccion->currentText());
    t.SetindTitMasterCou(qbx::trimBlanks(cbIndicadorMasterCou->currentText()));
    auto montoSiHay = [](const TFloatEdit* m) -> std::optional<TDouble> {
        // A locked or empty amount is handed back as absent. Text that cannot be read still gives
        // a value, namely 0, through valorTitulo.
        if (!m->isEnabled() || m->text().isEmpty())
            return std::nullopt;
        return TDouble{valorTitulo(m)};
    };
    t.SetvalorFOB(montoSiHay(edFOB));
    t.SetimporteFlete(montoSiHay(edFlete));
    t.SetimporteOGastos(montoSiHay(edGastos));
    // Differs from the other three amounts: an enabled field left empty gives 0 here and not an
    // absent value.
    t.SetMontoSeguroCou(edMontoSeguroCou->isEnabled() ? std::optional<TDouble>(TDouble{valorTitulo(edMontoSeguroCou)})
                                                      : std::nullopt);
    t.SetCategoriaEnvioCou(qbx::titulo::CodigoCategoria(cbCategoriaEnvioCou->currentIndex()));
    limpiaVistas();
    if (FreeData) {
        t.SetLineas(std::move(d->Lineas));
        t.SetContenedores(std::move(d->Contenedores));
        t.SetInfoComp(std::move(d->InfoComp));
        t.Documentos = std::move(d->Documentos);
        // A list that has been moved from is valid, but its contents are not specified. Clearing
        // it makes sure that it is empty.
        d->Lineas.clear();
        d->Contenedores.clear();
        d->InfoComp.clear();
        d->Documentos.clear();
        // The rows on screen describe entries that have just left, so they go too. Signals are
        // blocked to keep the views' handlers from running on the emptied lists.
        for (QTreeWidget* lista : {lvItems, lvContenedores, lvDatosComp, lvDocumentos}) {
            const QSignalBlocker b(lista);
            lista->clear();
        }
    } else {
        t.SetLineas(d->Lineas);
        t.SetContenedores(d->Contenedores);
        t.SetInfoComp(d->InfoComp);
        t.Documentos = d->Documentos;
    }
    return t;
}

// ---- the header check ----

bool TfrmTituloMan::itmValidarCaratulaClick() {
    // Checks the header and returns whether it may be accepted. Errors are gathered in
    // FFormaErrores so that they appear together and not one at a time. The wait cursor set here
    // is taken off again before any message is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Created at the first check and kept for the later ones. It has no parent, so the destructor
    // deletes it.
    if (!FFormaErrores)
        FFormaErrores = new TfrmErrores(nullptr);
    FFormaErrores->ReseteaResaltaErrores();
    FFormaErrores->LimpiaErrores();
    const TDefDatManT regla = FDefMan.Titulo.value_or(TDefDatManT{});
    const QString requerido = QStringLiteral("Valor es requerido en el campo.");
    const QString noValido = QStringLiteral("Valor requerido o Valor en el campo no es valido.");
    const QString mayorCero = QStringLiteral("Valor debe ser mayor a 0.");
    auto error = [this](QLabel* l, const QString& texto, QWidget* c) {
        FFormaErrores->AddError(l->text(), texto, l, c);
    };
    // "O" is the code for a mandatory field; the checks that use it pass over fields with any
    // other code.
    auto obligatorio = [](const QString& codigo) { return codigo == QLatin1String("O"); };
    if (!memMotivoCorr->isHidden() && qbx::trimBlanks(memMotivoCorr->toPlainText()).isEmpty())
        error(lblMotivoCorr, requerido, memMotivoCorr);
    // Judges the description and not the prefix itself, so an empty prefix and one whose lookup
    // gives "NO DEFINIDO" are reported alike. No rule code is asked for here, nor for the title
    // number below.
    if (lblDescPrefijoTransp->text() == kNoDefinidoTitulo)
        error(lblPrefijoTransp, noValido, cbPrefijoTransp->isHidden() ? cbPrefijoTransp2 : cbPrefijoTransp);
    if (qbx::trimBlanks(edNroTitulo->text()).isEmpty())
        error(lblNroTitulo, QStringLiteral("Valor es requerido para este campo."), edNroTitulo);
    const std::tuple<QLabel*, QLineEdit*, QString> textos[] = {
        {lblNombreExpedidor, edNombreExpedidor, regla.nomExpedidor},
        {lblNombreConsignatario, edNombreConsignatario, regla.nomConsignatario},
        {lblPersonaNotif, edPersonaNotif, regla.aNotificar}};
    for (const auto& [l, e, codigo] : textos) {
        if (obligatorio(codigo) && qbx::trimBlanks(e->text()).isEmpty())
            error(l, requerido, e);
    }
    const std::tuple<QLabel*, TFloatEdit*, QString> montos[] = {{lblFOB, edFOB, regla.valorFOB},
                                                                {lblFlete, edFlete, regla.importeFlete},
                                                                {lblGastos, edGastos, regla.importeOGastos}};
    for (const auto& [l, m, codigo] : montos) {
        // Empty and unreadable amounts arrive as 0 from valorTitulo, so this one test covers them
        // along with zero and negative values.
        if (obligatorio(codigo) && valorTitulo(m) <= 0)
            error(l, mayorCero, m);
    }
    if (obligatorio(regla.manFracionado) && qbx::trimBlanks(edNroManFracc->text()).isEmpty())
        error(lblNroManFracc, requerido, edNroManFracc);
    // A filled-in number is not enough for the exporter: its lookup must also have given a
    // description other than "NO DEFINIDO".
    if (obligatorio(regla.rucExportador) &&
        (qbx::trimBlanks(edRucExportador->text()).isEmpty() || lblDescRucExportador->text() == kNoDefinidoTitulo))
        error(lblRucExportador, noValido, edRucExportador);
    if (obligatorio(regla.declaracionExpo) && qbx::trimBlanks(edDeclaracionExpo->text()).isEmpty())
        error(lblDeclaracionExpo, requerido, edDeclaracionExpo);
    if (obligatorio(regla.MontoSeguroCou) && valorTitulo(edMontoSeguroCou) <= 0)
        error(lblMontoSeguroCou, mayorCero, edMontoSeguroCou);
    QApplication::restoreOverrideCursor();

    const TFloatEdit* amounts[] = {edFOB, edFlete, edGastos, edMontoSeguroCou};
    if (FFormaErrores->HayErrores()) {
        // The first field with an error is to get the focus, so the control remembered from before
        // is forgotten.
        FLastControl = nullptr;
        pcTitulo->setCurrentWidget(tsDetalle);
        // The amount fields keep their state: only the others are locked.
        struct TEstado {
            bool Habilitado;
            QPalette Paleta;
        };
        QList<TEstado> estados;
        // Taken before the tab is locked, since afterwards the former state could no longer be
        // read.
        for (const TFloatEdit* m : amounts)
            estados.append({m->isEnabled(), m->palette()});
        if (dmGlobales)
            dmGlobales->SetControlesForma(tsDetalle, false);
        // Runs over the same four amounts in the same order as the saved states; an amount added
        // to the array needs this bound raised too.
        for (int i = 0; i < 4; ++i) {
            auto* m = const_cast<TFloatEdit*>(amounts[i]);
            m->setEnabled(estados.at(i).Habilitado);
            m->setPalette(estados.at(i).Paleta);
        }
        // Follows the restored palettes, which would otherwise paint over whatever the
        // highlighting does to an amount field.
        FFormaErrores->ResaltaErrores();
        if (QWidget* primero = FFormaErrores->ObtienePrimerControl(); primero && primero->isEnabled())
            primero->setFocus();
        qbx::MuestraError(QStringLiteral("El título presenta errores, verifique."), qbx::kTituloError.toString(), this);
        return false;
    }
    // The whole tab is switched on first and the rules are then applied again. In the other order,
    // fields that the rules had locked would end up open.
    if (dmGlobales)
        dmGlobales->SetControlesForma(tsDetalle, true);
    aplicaReglas();
    // Takes the user back to the field last left, as noted by eventFilter, if the rules still
    // leave it enabled.
    if (pcTitulo->currentWidget() == tsDetalle && FLastControl && FLastControl->isEnabled())
        FLastControl->setFocus();
    return true;
}

// ---- closing ----

void TfrmTituloMan::guarda() {
    // Marks the close as an explicit wish to finish, which DecideCierre can tell from a window
    // that is merely being closed.
    FCloseConfirmed = true;
    reject(); // the close protocol decides the result
}

void TfrmTituloMan::done(int) {
    // While QDialog::done is closing the window, a nested call is ignored, so the question and the
    // check are not repeated.
    if (FCerrando)
        return;
    using qbx::titulo::TCierre;
    // A visible correction reason means that the header has to pass the check before the changes
    // are accepted.
    const bool verifica = !memMotivoCorr->isHidden();
    TCierre cierre = qbx::titulo::DecideCierre(FTipo, FModified, FCloseConfirmed, verifica);
    if (cierre == TCierre::Pregunta) {
        const auto r =
            qbx::Pregunta(QStringLiteral("Desea guardar los cambios realizados al título?"), windowTitle(),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning, this);
        // Yes still goes through the check when one is due, No gives up the changes, and any other
        // answer leaves the dialog open.
        if (r == QMessageBox::Yes)
            cierre = verifica ? TCierre::Verifica : TCierre::Acepta;
        else if (r == QMessageBox::No)
            cierre = TCierre::Cancela;
        else
            return;
    }
    // A failed check keeps the dialog open, with the fields in error highlighted.
    if (cierre == TCierre::Verifica && !itmValidarCaratulaClick())
        return;
    FCerrando = true;
    // The code passed to done is not used: the decision alone sets the result. That is how guarda
    // can call reject and the dialog still end as accepted.
    QDialog::done(cierre == TCierre::Cancela ? QDialog::Rejected : QDialog::Accepted);
    FCerrando = false;
}

void TfrmTituloMan::closeEvent(QCloseEvent* event) {
    // For a visible dialog QDialog turns the event into reject, and so into done. If done returns
    // early, the dialog is still visible and Qt ignores the event, which keeps it open.
    QDialog::closeEvent(event);
}

void TfrmTituloMan::keyPressEvent(QKeyEvent* event) {
    // An open drop-down takes Escape itself, so here it always means "save".
    if (event->key() == Qt::Key_Escape) {
        // The base class would treat Escape as a plain reject; going through guarda sets
        // FCloseConfirmed first.
        guarda();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmTituloMan::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress)
        FLastKey = static_cast<QKeyEvent*>(event)->key();
    else if (event->type() == QEvent::FocusOut) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Keeps direct children of the tab other than labels and buttons. A search button that
        // loses the focus therefore does not replace the field worked on before, and inner editors
        // are skipped because their parent is the box around them.
        if (w && w->parentWidget() == tsDetalle && !qobject_cast<QLabel*>(w) && !qobject_cast<QToolButton*>(w))
            FLastControl = w;
    }
    // The event is noted and not consumed, so the control still receives it.
    return QDialog::eventFilter(watched, event);
}

void TfrmTituloMan::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Minimizing the dialog is undone and passed on to the owner's window, so the two go down
        // together. Taking the flag off may bring a further state change, but that one no longer
        // passes the test above and ends there.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        if (QWidget* principal = parentWidget() ? parentWidget()->window() : nullptr)
            principal->showMinimized();
    }
}
