/*
 * Builds the dialog in which one invoice of a value declaration is entered, changed or viewed, and
 * turns its widgets back into a TFactura. The constructor creates the widgets, prepares them by
 * mode (1 new, 2 modify, 3 consult) and loads the given invoice while FCargando keeps the change
 * handlers from marking it. After that the handlers wired in conectaCambios maintain labels, port
 * list, FModified and the currency and rate shared through M.G. Closing goes through done, which
 * derives the result, and Factura then reads the widgets. An FIdxFactura above 0 is a later
 * invoice, whose general data are mostly locked.
 */
#include "frm_Factura.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "dm_ReportesDec.h"
#include "frm_CampoValor.h"
#include "qbx_combocodigos.h"
#include "qbx_datetime.h"
#include "qbx_dialogos.h"
#include "qbx_error.h"
#include "qbx_fechamarcable.h"
#include "qbx_mensajes.h"
#include "qbx_trim.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <exception>

// Points at the dialog whose constructor finished last. The dialog owns itself as usual; this
// pointer only observes it, and the destructor clears it.
TfrmFactura* TfrmFactura::s_abierta = nullptr;

namespace qbx::factura {

// Extracts the port code from the text of the port box, whose layout depends on PuertosxNom.
// Without it the code leads, so "ABCDE - NAME" gives "ABCDE" from the first five characters. With
// it the code follows the first hyphen, so "NAME - ABCDE" gives "ABCDE", and text without a hyphen
// gives an empty string.
QString LugarEmbarqueDeTexto(const QString& Texto, bool PuertosxNom) {
    const QString t = qbx::trimBlanks(Texto);
    if (!PuertosxNom)
        return t.left(5);
    const qsizetype guion = t.indexOf(u'-');
    return guion < 0 ? QString() : qbx::trimBlanks(QStringView(t).mid(guion + 1));
}

// Normalises a stored answer to one of the two rows that cajaNS offers. Just an exact "N" reads as
// "N"; an empty string or other text becomes "S". Note that construye leans the other way when it
// reads the boxes: what is not "S" is written as "N".
QString RespuestaNS(const QString& Almacenada) {
    return Almacenada == QLatin1String("N") ? QStringLiteral("N") : QStringLiteral("S");
}

// Consulting, or closing without changes, cancels even when the user pressed the close button, so
// a caller gets Accepted just for changed data. With changes, a confirmed close accepts silently
// and an unconfirmed one asks. For example, (2, true, false) asks, (2, true, true) accepts and (2,
// false, true) cancels.
TCierreFactura DecideCierre(int Tipo, bool Modificado, bool CloseConfirmed) {
    if (Tipo == 3 || !Modificado)
        return TCierreFactura::Cancela;
    return CloseConfirmed ? TCierreFactura::Acepta : TCierreFactura::Pregunta;
}

} // namespace qbx::factura

namespace {

using qbx::dialogos::kNoDefinido;

// The object name lets the widget be found by name through Qt. The validator is created with the
// edit as its parent, so it is deleted together with it.
QLineEdit* campoTexto(QWidget* padre, const char* nombre, int largo, bool mayusculas) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(QLatin1String(nombre));
    e->setMaxLength(largo);
    if (mayusculas)
        e->setValidator(qbx::dialogos::CreaValidadorMayusculas(e));
    return e;
}

TComboCodigos* comboCodigos(QWidget* padre, const char* nombre) {
    auto* c = new TComboCodigos(padre);
    c->setObjectName(QLatin1String(nombre));
    return c;
}

// Starts with the "not defined" text, the same one the change handlers write when the combo has no
// real choice.
QLabel* etiquetaDesc(QWidget* padre, const char* nombre) {
    auto* l = new QLabel(kNoDefinido.toString(), padre);
    l->setObjectName(QLatin1String(nombre));
    return l;
}

// Row 0 has to stay "N": bloqueaGeneral resets these boxes by selecting row 0, and the explanation
// texts start disabled on the assumption that the first answer shown is "N".
QComboBox* cajaNS(QWidget* padre, const char* nombre) {
    auto* c = new QComboBox(padre);
    c->setObjectName(QLatin1String(nombre));
    c->addItems({QStringLiteral("N"), QStringLiteral("S")});
    return c;
}

QLineEdit* campoConsulta(QWidget* padre, const char* nombre, int ancho = 0) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(QLatin1String(nombre));
    e->setReadOnly(true);
    if (ancho > 0)
        e->setMinimumWidth(ancho);
    e->hide();
    return e;
}

// Starts unticked, which construye reads as "no date" for the contract and export dates.
TFechaMarcable* fecha(QWidget* padre, const char* nombre) {
    auto* f = new TFechaMarcable(true, padre);
    f->setObjectName(QLatin1String(nombre));
    f->setChecked(false);
    return f;
}

// A TDateTime counts whole days in its integer part, so the cast drops the time: 0 and 0.75 both
// count as no date, 45000.5 counts as a date. Without a date the control shows today but stays
// unticked, which gives the user a sensible starting point without claiming a value.
void ponFecha(TFechaMarcable* f, TDateTime valor) {
    if (int(valor) > 0) {
        f->setDate(qbx::toQDate(valor));
        f->setChecked(true);
    } else {
        f->setDate(QDate::currentDate());
        f->setChecked(false);
    }
}

// NAME=VALUE lines of a text, whatever its line breaks.
QStringList lineasDatos(const QString& texto) {
    // Empty parts are skipped, so "A=1\r\n\r\nB=2\n" gives the two entries "A=1" and "B=2".
    // construye joins the list again with "\r\n", so blank lines do not survive a load and a save.
    return texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
}

// A code with its description, as the consult layout shows a code.
QString conNombre(const QString& codigo, const QString& nombre) {
    // An empty code gives an empty string, not a lone " - ". Code "EC" with name "ECUADOR" gives
    // "EC - ECUADOR".
    return codigo.isEmpty() ? QString() : codigo + QStringLiteral(" - ") + nombre;
}

// A coded choice followed by its "other" text (boxes 14, 18 and 19 in consult mode).
QString descConOtro(const QString& codigo, const QString& descripcion, const QString& otro) {
    // Leaves out the separator when one side is blank: without a code the other text stands alone,
    // without other text the description does, and with both the result is "OTRO - TEXT".
    if (qbx::trimBlanks(codigo).isEmpty())
        return otro;
    if (qbx::trimBlanks(otro).isEmpty())
        return descripcion;
    return descripcion + QStringLiteral(" - ") + otro;
}

} // namespace

// AFactura may be null, in which case nothing is loaded. The order of the steps matters: widgets
// first, then combo contents, then locking, then loading, and at the end the change flag and the
// focus.
TfrmFactura::TfrmFactura(QWidget* AOwner, const TModulos& AModulos, const TDecVal* ADecVal, const TProveedor* AProvedor,
                         const TFactura* AFactura, int ATipo, const QString& ANomProv, int AIdxFactura)
    : QDialog(AOwner), M(AModulos), FDecVal(ADecVal), FProvedor(AProvedor), FTipo(ATipo), FIdxFactura(AIdxFactura),
      FNomProv(ANomProv) {
    // Stays set until loading is over. Filling the widgets fires the same signals as the user's
    // edits, and this flag stops them from marking the invoice as modified and from moving the
    // focus.
    FCargando = true;
    setObjectName(QStringLiteral("frmFactura"));
    auto* raiz = new QHBoxLayout(this);
    auto* barra = new QToolBar(this);
    barra->setOrientation(Qt::Vertical);
    auto boton = [&](const char* nombre, const QString& texto, const QString& hint) {
        auto* b = new QToolButton(barra);
        b->setObjectName(QLatin1String(nombre));
        b->setText(texto);
        b->setToolTip(hint);
        barra->addWidget(b);
        return b;
    };
    btnAceptar = boton("btnAceptar", QStringLiteral("Cerrar"), QString());
    btnValidar = boton("btnValidar", QStringLiteral("Validar"), QStringLiteral("Validación local"));
    btnValidar->setEnabled(false);
    btnDatosAdicionales =
        boton("btnDatosAdicionales", QStringLiteral("Datos Adicionales"), QStringLiteral("Datos Adicionales"));
    btnImpFactura = boton("btnImpFactura", QStringLiteral("Imprimir"), QStringLiteral("Imprimir Declaracion"));
    auto* menuImp = new QMenu(btnImpFactura);
    const QStringList entradas{QStringLiteral("Detalle Principal"), QStringLiteral("Detalle Principal (Imagen)"),
                               QStringLiteral("Detalle Adicional"), QStringLiteral("Lineas"),
                               QStringLiteral("Lineas (Imagen)")};
    // The position in this list is the number Imprime decodes, so entries cannot be reordered or
    // inserted without changing its comparisons. The index is captured by value because the loop
    // variable is gone when the action fires.
    for (int i = 0; i < entradas.size(); ++i)
        connect(menuImp->addAction(entradas[i]), &QAction::triggered, this, [this, i] { Imprime(i); });
    btnImpFactura->setMenu(menuImp);
    btnImpFactura->setPopupMode(QToolButton::InstantPopup);
    raiz->addWidget(barra);

    PagerFactura = new QTabWidget(this);
    PagerFactura->setObjectName(QStringLiteral("PagerFactura"));
    auto* general = new QWidget(PagerFactura);
    auto* valores = new QWidget(PagerFactura);
    auto* items = new QWidget(PagerFactura);
    PagerFactura->addTab(general, QStringLiteral("General"));
    PagerFactura->addTab(valores, QStringLiteral("Valores"));
    PagerFactura->addTab(items, QStringLiteral("Ítems"));
    raiz->addWidget(PagerFactura, 1);
    creaGeneral(general);
    creaValores(valores);
    creaItems(items);
    creaMenuItems();
    connect(btnAceptar, &QToolButton::clicked, this, &TfrmFactura::btnAceptarClick);
    connect(btnDatosAdicionales, &QToolButton::clicked, this, &TfrmFactura::btnDatosAdicionalesClick);
    // Index 2 is the item tab, as set by the order of the addTab calls above.
    connect(PagerFactura, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 2)
            lvItems->setFocus();
    });
    qbx::dialogos::AplicaAspecto(this, true);
    qbx::dialogos::EnterPasaAlSiguiente(this);

    // 2. By mode.
    PagerFactura->setCurrentIndex(0);
    // Consult mode hides the code combos, so their lists are not loaded. The other modes must have
    // the lists before cargaFactura looks up stored codes in them.
    if (FTipo == 3)
        aplicaConsulta();
    else
        llenaCombos();

    // 3. Caption and close hint.
    switch (FTipo) {
    case 1:
        setWindowTitle(QStringLiteral("Nueva Factura [") + FNomProv + u']');
        btnAceptar->setToolTip(QStringLiteral("Cerrar nueva factura"));
        btnImpFactura->setEnabled(false);
        btnImpFactura->setToolTip(QString());
        // Only the first invoice of a new declaration takes a proposed rate; a later one has its
        // rate box cleared and locked by bloqueaGeneral.
        if (FIdxFactura == 0 && M.G.CotDivisa > 0)
            edCotDivisa->setValue(M.G.CotDivisa);
        for (TFloatEdit* e : edMontos)
            e->clear();
        break;
    case 2:
        setWindowTitle(QStringLiteral("Modifica Factura"));
        btnAceptar->setToolTip(QStringLiteral("Cerrar modificación de factura"));
        break;
    default:
        setWindowTitle(QStringLiteral("Consulta Factura"));
        btnAceptar->setToolTip(QStringLiteral("Cerrar consulta de factura"));
        break;
    }

    // 4. to 6.
    if (FIdxFactura > 0)
        bloqueaGeneral();
    if (AFactura)
        cargaFactura(*AFactura);

    // 7. Printing needs the stored key.
    if (FTipo != 1) {
        // An id of -1 means there is no stored record, and one such id among the four is enough to
        // disable printing. The ids come from cargaFactura, so this check has to come after it.
        const bool clave = FAnioId != -1 && FNroId != -1 && FProvId != -1 && FFactId != -1;
        btnImpFactura->setEnabled(clave);
        btnImpFactura->setToolTip(clave ? QStringLiteral("Imprimir Declaracion") : QString());
    }

    // 10. What the window does as it is created.
    if (M.G.IsDarkTheme)
        M.G.SetControlesDarkTheme(this, false);
    // A later invoice has no currency choice of its own: its combo is locked and its signals were
    // blocked. It takes the currency that the first invoice published in M.G.TipoMoneda. The
    // totals are refreshed again because the call in cargaFactura ran before this currency was
    // known.
    if (FIdxFactura > 0) {
        FTipoMoneda = M.G.TipoMoneda;
        ActualizaTotalesItems();
    }
    M.G.AsignaUnidadEstad = 0;

    // 8. Whatever loading did.
    FModified = FTipo == 1;
    FCargando = false;

    // 9. Focus.
    if (edNombreIntermed->isEnabled())
        edNombreIntermed->setFocus();
    else
        edNroFactura->setFocus();

    // 11.
    pnlBotonesItems->setVisible(M.G.BotonesEnLista);
    // Registered last, so Abierta does not hand out a dialog that is still being built.
    s_abierta = this;
}

// The comparison matters when a newer dialog has registered itself in the meantime: destroying the
// older one must not erase the newer one's pointer.
TfrmFactura::~TfrmFactura() {
    if (s_abierta == this)
        s_abierta = nullptr;
}

// Returns null before a dialog has registered and after the registered one is destroyed, so
// callers have to test the result. Ownership is not passed on.
TfrmFactura* TfrmFactura::Abierta() {
    return s_abierta;
}

// An unknown currency counts as not foreign: an empty string and "USD" give false, "EUR" gives
// true. FTipoMoneda is kept by cambioDivisa, by cargaConsulta or, for later invoices, by the
// constructor.
bool TfrmFactura::EsMonedaExtranjera() const {
    return !FTipoMoneda.isEmpty() && FTipoMoneda != QLatin1String("USD");
}

// Common end of the change handlers. Signals raised while loading or in consult mode are ignored,
// which is why the handlers can call it without checking the mode themselves.
void TfrmFactura::MarcaModificado() {
    if (!FCargando && FTipo != 3)
        FModified = true;
}

// ---- the general tab ----

void TfrmFactura::creaGeneral(QWidget* pagina) {
    auto* g = new QGridLayout(pagina);
    int fila = 0;
    // Adds one grid row: the caption in column 0 and the controls side by side in column 1. fila
    // is captured by reference and advances here, so the order of the calls below is the order on
    // screen.
    auto agrega = [&](const QString& caption, std::initializer_list<QWidget*> controles, const QString& hint = {}) {
        auto* l = new QLabel(caption, pagina);
        l->setToolTip(hint);
        qbx::dialogos::ColoreaEtiqueta(l);
        g->addWidget(l, fila, 0);
        auto* h = new QHBoxLayout;
        for (QWidget* c : controles)
            h->addWidget(c);
        h->addStretch();
        g->addLayout(h, fila, 1);
        ++fila;
    };
    edNombreIntermed = campoTexto(pagina, "edNombreIntermed", 100, true);
    agrega(QStringLiteral("Nombre intermediario(12)"), {edNombreIntermed});
    edDireccionIntermed = campoTexto(pagina, "edDireccionIntermed", 100, true);
    agrega(QStringLiteral("Domicilio intermediario(13)"), {edDireccionIntermed});
    edCiudadIntermed = campoTexto(pagina, "edCiudadIntermed", 35, true);
    agrega(QStringLiteral("Ciudad intermediario(13)"), {edCiudadIntermed});
    cbPaisIntermed = comboCodigos(pagina, "cbPaisIntermed");
    lblDescPaisIntermed = etiquetaDesc(pagina, "lblDescPaisIntermed");
    edPaisIntermed = campoConsulta(pagina, "edPaisIntermed");
    agrega(QStringLiteral("País intermediario(13)"), {cbPaisIntermed, edPaisIntermed, lblDescPaisIntermed});
    edTelefono = campoTexto(pagina, "edTelefono", 30, false);
    edFAX = campoTexto(pagina, "edFAX", 30, false);
    agrega(QStringLiteral("Teléfono/FAX intermediario(13)"), {edTelefono, edFAX});
    edEmail = campoTexto(pagina, "edEmail", 50, false);
    // Uses textEdited, which Qt emits for user input but not for setText, so the correction does
    // not trigger itself and a loaded address keeps its stored case. setText moves the cursor to
    // the end, hence the saved position: typing "B" in the middle of "ac" must leave the cursor
    // after the "b".
    connect(edEmail, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toLower()) {
            const int cursor = edEmail->cursorPosition();
            edEmail->setText(t.toLower());
            edEmail->setCursorPosition(cursor);
        }
    });
    agrega(QStringLiteral("E-mail intermediario(13)"), {edEmail});
    cbTipoIntermed = comboCodigos(pagina, "cbTipoIntermed");
    // These codes are fixed, so the list is filled here and llenaCombos leaves this combo out.
    // "OT" is the code cambioCodigoOtro looks for when it sends the user to the free text.
    cbTipoIntermed->Llena({{QStringLiteral("BR"), QStringLiteral("BROKER")},
                           {QStringLiteral("CC"), QStringLiteral("COMISIONISTA COMPRA")},
                           {QStringLiteral("CO"), QStringLiteral("CORREDOR")},
                           {QStringLiteral("CV"), QStringLiteral("COMISIONISTA VENTA")},
                           {QStringLiteral("OT"), QStringLiteral("OTRO")}});
    edTipoIntermed = campoTexto(pagina, "edTipoIntermed", 30, true);
    lblDescTipoIntermed = etiquetaDesc(pagina, "lblDescTipoIntermed");
    agrega(QStringLiteral("Tipo intermediario / Otro(14)"), {cbTipoIntermed, edTipoIntermed, lblDescTipoIntermed});
    edLugarEntrega = campoTexto(pagina, "edLugarEntrega", 35, true);
    edLugarEntrega->setPlaceholderText(QStringLiteral("OBLIGATORIO"));
    agrega(QStringLiteral("Lugar de entrega(15)"), {edLugarEntrega});
    cbPaisTrans = comboCodigos(pagina, "cbPaisTrans");
    lblDescPaisTrans = etiquetaDesc(pagina, "lblDescPaisTrans");
    edPaisTrans = campoConsulta(pagina, "edPaisTrans");
    agrega(QStringLiteral("País entrega(15)"), {cbPaisTrans, edPaisTrans, lblDescPaisTrans});
    cbCondEntrega = comboCodigos(pagina, "cbCondEntrega");
    lblDescCondEntrega = etiquetaDesc(pagina, "lblDescCondEntrega");
    edCondEntrega = campoConsulta(pagina, "edCondEntrega");
    edIncoTermExtra = campoTexto(pagina, "edIncoTermExtra", 30, true);
    agrega(QStringLiteral("Incoterms(15.1)"), {cbCondEntrega, edCondEntrega, lblDescCondEntrega, edIncoTermExtra});
    edNroFactura = campoTexto(pagina, "edNroFactura", 50, false);
    edNroFactura->setToolTip(QStringLiteral("Si son varias facuras separar con coma(,)"));
    edNroFactura->setPlaceholderText(QStringLiteral("OBLIGATORIO"));
    agrega(QStringLiteral("Factura número(16)"), {edNroFactura});
    dtFechaFactura = fecha(pagina, "dtFechaFactura");
    edFechaFactura = campoConsulta(pagina, "edFechaFactura");
    agrega(QStringLiteral("Fecha Factura(16)"), {dtFechaFactura, edFechaFactura});
    edNroContrato = campoTexto(pagina, "edNroContrato", 30, true);
    agrega(QStringLiteral("Número contrato(17)"), {edNroContrato});
    dtFechaContrato = fecha(pagina, "dtFechaContrato");
    edFechaContrato = campoConsulta(pagina, "edFechaContrato");
    agrega(QStringLiteral("Fecha contrato(17.1)"), {dtFechaContrato, edFechaContrato});
    cbFormaEnvio = comboCodigos(pagina, "cbFormaEnvio");
    cbFormaEnvio->Llena({{QStringLiteral("UN"), QStringLiteral("UNICO")},
                         {QStringLiteral("VA"), QStringLiteral("VARIOS")},
                         {QStringLiteral("FR"), QStringLiteral("FRACCIONADO")},
                         {QStringLiteral("PR"), QStringLiteral("PARCIAL")},
                         {QStringLiteral("TT"), QStringLiteral("TOTAL")},
                         {QStringLiteral("OT"), QStringLiteral("OTRO")}});
    edFormaEnvio = campoTexto(pagina, "edFormaEnvio", 30, true);
    agrega(QStringLiteral("Forma envio / Otro(18)"), {cbFormaEnvio, edFormaEnvio});
    cbFormaPago = comboCodigos(pagina, "cbFormaPago");
    edFormaPago = campoTexto(pagina, "edFormaPago", 30, true);
    cbPagoEfectuado = new QComboBox(pagina);
    cbPagoEfectuado->setObjectName(QStringLiteral("cbPagoEfectuado"));
    cbPagoEfectuado->addItems({QStringLiteral("N"), QStringLiteral("S")});
    agrega(QStringLiteral("Forma pago / Otro(19) / Efect."), {cbFormaPago, edFormaPago, cbPagoEfectuado});
    cbLugarEmbarque = new QComboBox(pagina);
    cbLugarEmbarque->setObjectName(QStringLiteral("cbLugarEmbarque"));
    // Editable, so a port outside the list can be typed. NoInsert keeps such typed text from
    // becoming a new row of the list.
    cbLugarEmbarque->setEditable(true);
    cbLugarEmbarque->setMaxVisibleItems(20);
    cbLugarEmbarque->setInsertPolicy(QComboBox::NoInsert);
    cbLugarEmbarque->lineEdit()->setMaxLength(150);
    cbLugarEmbarque->lineEdit()->setValidator(qbx::dialogos::CreaValidadorMayusculas(cbLugarEmbarque));
    cbLugarEmbarque->lineEdit()->setPlaceholderText(QStringLiteral("OBLIGATORIO"));
    cbLugarEmbarque->setMinimumWidth(275);
    agrega(QStringLiteral("Lugar de embarque(20)"), {cbLugarEmbarque});
    cbPaisEmbarque = comboCodigos(pagina, "cbPaisEmbarque");
    lblDescPaisEmbarque = etiquetaDesc(pagina, "lblDescPaisEmbarque");
    edPaisEmbarque = campoConsulta(pagina, "edPaisEmbarque");
    agrega(QStringLiteral("País de embarque(21)"), {cbPaisEmbarque, edPaisEmbarque, lblDescPaisEmbarque});
    cbPaisExportacion = comboCodigos(pagina, "cbPaisExportacion");
    lblDescPaisExportacion = etiquetaDesc(pagina, "lblDescPaisExportacion");
    edPaisExportacion = campoConsulta(pagina, "edPaisExportacion");
    agrega(QStringLiteral("País exportación(21)"), {cbPaisExportacion, edPaisExportacion, lblDescPaisExportacion});
    dtFechaExportacion = fecha(pagina, "dtFechaExportacion");
    edFechaExportacion = campoConsulta(pagina, "edFechaExportacion");
    agrega(QStringLiteral("Fecha exportación(21)"), {dtFechaExportacion, edFechaExportacion});
    cbDivisaFactura = comboCodigos(pagina, "cbDivisaFactura");
    lblDescDivisaFactura = etiquetaDesc(pagina, "lblDescDivisaFactura");
    edDivisaFactura = campoConsulta(pagina, "edDivisaFactura");
    agrega(QStringLiteral("Moneda(22)"), {cbDivisaFactura, edDivisaFactura, lblDescDivisaFactura});
    edCotDivisa = new TFloatEdit(pagina);
    edCotDivisa->setObjectName(QStringLiteral("edCotDivisa"));
    edCotDivisa->setFloatFormat(QStringLiteral("##,###,###,##0.0000######"));
    edCotDivisa->setAlignment(Qt::AlignRight);
    agrega(QStringLiteral("Tipo cambio moneda ext.(23)"), {edCotDivisa});

    cbRestricciones = cajaNS(pagina, "cbRestricciones");
    edRestricciones = campoTexto(pagina, "edRestricciones", 60, true);
    agrega(QStringLiteral("Restricciones(24)(24.1)"), {cbRestricciones, edRestricciones},
           QStringLiteral("Existen restricciones a la cesión o utilización de las mercancias por el comprador, "
                          "distintas de las exportaciones previstas en el Artículo 1.1 a) del Acuerdo."));
    cbContraPrestacion = cajaNS(pagina, "cbContraPrestacion");
    edContraPrestacion = campoTexto(pagina, "edContraPrestacion", 35, true);
    agrega(QStringLiteral("Contraprestación(25)(25.1)"), {cbContraPrestacion, edContraPrestacion},
           QStringLiteral("Depende la venta o el precio de alguna condición o contraprestación, con relación a las "
                          "mercancias a valorar"));
    cbVentaCond = cajaNS(pagina, "cbVentaCond");
    agrega(QStringLiteral("Venta condicionada(26)"), {cbVentaCond},
           QStringLiteral("Esa la venta condicionada a reverti directa o indirectamente al vendedor parte alguna del "
                          "producto de la reventa o de cualquier cesión"));
    cbVinculacion = cajaNS(pagina, "cbVinculacion");
    edVinculacion = campoTexto(pagina, "edVinculacion", 60, true);
    agrega(QStringLiteral("Vinculación(27)(27.1)"), {cbVinculacion, edVinculacion},
           QStringLiteral("Exite Vinculación ente el vendedor y el comprador"));
    cbVinculacionInf = cajaNS(pagina, "cbVinculacionInf");
    agrega(QStringLiteral("Vinculación influencia prec.(27.2)"), {cbVinculacionInf},
           QStringLiteral("Indicar si la vinculación ha influido en el precio"));
    cbPagoDescuentos = cajaNS(pagina, "cbPagoDescuentos");
    edPagoDescuentos = campoTexto(pagina, "edPagoDescuentos", 60, true);
    agrega(QStringLiteral("Pago descuentos(28)(28.1)"), {cbPagoDescuentos, edPagoDescuentos},
           QStringLiteral("Existen pagos indirectos y/o descuentos retroactivos"));
    cbExisteCanon = cajaNS(pagina, "cbExisteCanon");
    edExisteCanon = campoTexto(pagina, "edExisteCanon", 60, true);
    agrega(QStringLiteral("Existencia canones(29)(29.1)"), {cbExisteCanon, edExisteCanon},
           QStringLiteral("Existen cánones y derechos de licencia que el comprador tenga que pagar directa o "
                          "indirectamente"));
    // Matches the initial "N" of the boxes. cambioNS enables a text when its answer becomes "S".
    for (QLineEdit* t : {edRestricciones, edContraPrestacion, edVinculacion, edPagoDescuentos, edExisteCanon})
        t->setEnabled(false);
    lblADescCantValTotal = new QLabel(pagina);
    lblADescCantValTotal->setObjectName(QStringLiteral("lblADescCantValTotal"));
    agrega(QStringLiteral("Cantidad/Valor total"), {lblADescCantValTotal});
    g->setRowStretch(fila, 1);
    // Comes last because the connections need every widget to exist, and because the initial
    // values set above should not run the handlers.
    conectaCambios();
}

void TfrmFactura::conectaCambios() {
    auto marca = [this] { MarcaModificado(); };
    // Covers the plain texts by one shared list. The exchange rate box is not in it, since it has
    // its own handler further down that also updates the shared rate.
    for (QLineEdit* e : pagGeneralTextos())
        connect(e, &QLineEdit::textChanged, this, marca);
    connect(cbLugarEmbarque, &QComboBox::currentTextChanged, this, marca);
    connect(cbPagoEfectuado, &QComboBox::currentIndexChanged, this, marca);
    for (TFechaMarcable* f : {dtFechaFactura, dtFechaContrato, dtFechaExportacion})
        connect(f, &TFechaMarcable::clicked, this, marca);
    const std::pair<TComboCodigos*, QLabel*> conEtiqueta[] = {{cbPaisIntermed, lblDescPaisIntermed},
                                                              {cbPaisTrans, lblDescPaisTrans},
                                                              {cbPaisExportacion, lblDescPaisExportacion},
                                                              {cbCondEntrega, lblDescCondEntrega},
                                                              {cbPaisEmbarque, lblDescPaisEmbarque}};
    for (const auto& [combo, etiqueta] : conEtiqueta) {
        // The init-captures copy the two pointers under their own names, because C++17 does not
        // let a lambda capture a structured binding directly. Copies are also needed since the
        // bindings end with the loop pass.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo = combo, etiqueta = etiqueta] {
            const QString d = TdmReferencias::ObtieneTexto2(combo, true);
            // Row 0 is treated like no selection at all (-1): both show the "not defined" text.
            etiqueta->setText(combo->currentIndex() <= 0 ? kNoDefinido.toString() : d);
            MarcaModificado();
        });
    }
    // Second handler on this combo; Qt runs it after the one connected above. A new country
    // invalidates the port, so the text is cleared and the list rebuilt. This is also why loading
    // has to set the country before the port.
    connect(cbPaisEmbarque, &QComboBox::currentIndexChanged, this, [this] {
        cbLugarEmbarque->setEditText(QString());
        llenaPuertos();
    });
    connect(cbDivisaFactura, &QComboBox::currentIndexChanged, this, [this] {
        cambioDivisa();
        MarcaModificado();
    });
    connect(edCotDivisa, &QLineEdit::textChanged, this, [this] {
        cambioCotDivisa();
        MarcaModificado();
    });
    const std::pair<TComboCodigos*, QLineEdit*> conOtro[] = {
        {cbTipoIntermed, edTipoIntermed}, {cbFormaEnvio, edFormaEnvio}, {cbFormaPago, edFormaPago}};
    for (const auto& [combo, otro] : conOtro)
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo = combo, otro = otro] {
            cambioCodigoOtro(combo, otro);
            MarcaModificado();
        });
    // A null text marks a question without an explanation box; the handler then just marks the
    // change.
    const std::pair<QComboBox*, QLineEdit*> ns[] = {{cbRestricciones, edRestricciones},
                                                    {cbContraPrestacion, edContraPrestacion},
                                                    {cbVentaCond, nullptr},
                                                    {cbVinculacion, edVinculacion},
                                                    {cbVinculacionInf, nullptr},
                                                    {cbPagoDescuentos, edPagoDescuentos},
                                                    {cbExisteCanon, edExisteCanon}};
    for (const auto& [box, texto] : ns)
        connect(box, &QComboBox::currentIndexChanged, this, [this, box = box, texto = texto] {
            if (texto)
                cambioNS(box, texto);
            MarcaModificado();
        });
}

// The free texts of the general tab, shared by conectaCambios and aplicaConsulta. A new text box
// has to be listed here, or its edits would not mark the invoice and it would stay writable in
// consult mode.
QList<QLineEdit*> TfrmFactura::pagGeneralTextos() const {
    return {edNombreIntermed, edDireccionIntermed, edCiudadIntermed, edTelefono,      edFAX,
            edEmail,          edTipoIntermed,      edLugarEntrega,   edIncoTermExtra, edNroFactura,
            edNroContrato,    edFormaEnvio,        edFormaPago,      edRestricciones, edContraPrestacion,
            edVinculacion,    edPagoDescuentos,    edExisteCanon};
}

void TfrmFactura::llenaCombos() {
    auto llena = [](TComboCodigos* c, const TListaCodigos& lista) {
        // Fills a combo once, and only while it is enabled. The count test keeps a second call
        // from adding the rows again or losing the selection.
        if (c->isEnabled() && c->count() == 0)
            TdmReferencias::LlenaColumnCombo(lista, c, false);
    };
    llena(cbPaisIntermed, M.Ref.ListaPaises());
    llena(cbPaisTrans, M.Ref.ListaPaises());
    llena(cbPaisEmbarque, M.Ref.ListaPaises());
    llena(cbPaisExportacion, M.Ref.ListaPaises());
    llena(cbCondEntrega, M.Ref.ListaCondEntrega());
    llena(cbFormaPago, M.Ref.ListaFormasPago());
    if (cbDivisaFactura->isEnabled() && cbDivisaFactura->count() == 0)
        TdmReferencias::LlenaListaDivisas2(cbDivisaFactura, true);
    // Signals are blocked while the unticked dates are moved to today, so this default does not
    // reach the change handlers. A ticked date is a real value and is left alone.
    const QSignalBlocker b1(dtFechaFactura), b2(dtFechaContrato), b3(dtFechaExportacion);
    for (TFechaMarcable* f : {dtFechaFactura, dtFechaContrato, dtFechaExportacion})
        if (!f->Checked())
            f->setDate(QDate::currentDate());
}

void TfrmFactura::bloqueaGeneral() {
    // The invoice number and the invoice date are absent from this method on purpose of their use:
    // they differ per invoice and stay editable for a later one.
    for (QLineEdit* e : {edNombreIntermed, edDireccionIntermed, edCiudadIntermed, edTelefono, edFAX, edEmail,
                         edTipoIntermed, edLugarEntrega, edIncoTermExtra, edNroContrato, edFormaEnvio, edFormaPago}) {
        e->clear();
        e->setEnabled(false);
    }
    // Clearing fires cambioCotDivisa, which returns at once for an FIdxFactura other than 0, so
    // the shared rate in M.G survives.
    edCotDivisa->clear();
    edCotDivisa->setEnabled(false);
    cbLugarEmbarque->setEditText(QString());
    cbLugarEmbarque->setEnabled(false);
    for (TComboCodigos* c : {cbPaisIntermed, cbTipoIntermed, cbPaisTrans, cbCondEntrega, cbFormaEnvio, cbFormaPago,
                             cbPaisEmbarque, cbPaisExportacion, cbDivisaFactura}) {
        // Blocked so that resetting the row does not run the change rules, such as rebuilding the
        // port list. The price is that the description labels are not updated by their handlers
        // and have to be cleared by hand below.
        const QSignalBlocker b(c);
        // Row 0 exists only in a filled combo; in consult mode most of these lists are empty, and
        // -1 then means no selection.
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
        c->setEnabled(false);
    }
    for (QLabel* l : {lblDescPaisIntermed, lblDescTipoIntermed, lblDescPaisTrans, lblDescCondEntrega,
                      lblDescPaisEmbarque, lblDescPaisExportacion, lblDescDivisaFactura})
        l->clear();
    cbPagoEfectuado->setCurrentIndex(0);
    cbPagoEfectuado->setEnabled(false);
    dtFechaContrato->hide();
    dtFechaExportacion->hide();
    for (QComboBox* c : cajasNS()) {
        c->setCurrentIndex(0);
        c->setEnabled(false);
    }
}

// The seven N/S questions, shared by locking, consult mode and the Escape check in listaAbierta.
QList<QComboBox*> TfrmFactura::cajasNS() const {
    return {cbRestricciones,  cbContraPrestacion, cbVentaCond,  cbVinculacion,
            cbVinculacionInf, cbPagoDescuentos,   cbExisteCanon};
}

// Swaps the editable controls for the read-only texts created by campoConsulta, which
// cargaConsulta fills. The free texts become read-only instead of disabled, so their content can
// still be selected and copied.
void TfrmFactura::aplicaConsulta() {
    for (TComboCodigos* c : {cbPaisIntermed, cbTipoIntermed, cbPaisTrans, cbCondEntrega, cbFormaEnvio, cbFormaPago,
                             cbPaisEmbarque, cbPaisExportacion, cbDivisaFactura})
        c->hide();
    for (QLineEdit* e : {edPaisIntermed, edPaisTrans, edCondEntrega, edPaisEmbarque, edPaisExportacion, edDivisaFactura,
                         edFechaFactura, edFechaContrato, edFechaExportacion})
        e->show();
    for (QLineEdit* e : {edTipoIntermed, edFormaEnvio, edFormaPago})
        e->setMinimumWidth(275);
    for (TFechaMarcable* f : {dtFechaFactura, dtFechaContrato, dtFechaExportacion})
        f->hide();
    lblDescTipoIntermed->hide();
    cbPagoEfectuado->hide();
    for (QLineEdit* e : pagGeneralTextos())
        e->setReadOnly(true);
    edCotDivisa->setReadOnly(true);
    cbLugarEmbarque->setEnabled(false);
    for (QComboBox* c : cajasNS())
        c->setEnabled(false);
    for (TFloatEdit* e : edMontos) {
        e->setReadOnly(true);
        e->setEnabled(false);
    }
    for (QToolButton* b : {btnCalculaTotalFactura, btnCalculaTotalFlete, btnCalculaTotaSeguro, btnProrateaFlete,
                           btnProrateaSeguro, btnProrateaOGastos})
        b->hide();
    btnOpciones->hide();
    btnOpciones->setEnabled(false);
}

// ---- loading ----

void TfrmFactura::cargaFactura(const TFactura& AFactura) {
    // The ids are kept untouched because no widget shows them; construye writes them back so that
    // the result still refers to the same record.
    FAnioId = AFactura.AnioId;
    FNroId = AFactura.NroId;
    FProvId = AFactura.ProvId;
    FFactId = AFactura.FactId;
    FAnioIdDec = AFactura.AnioIdDec;
    FNroIdDec = AFactura.NroIdDec;
    FDatosAdicionales = lineasDatos(AFactura.DatosAdicionales);
    // InfoFact is optional. When it has no value, a default TInfoFact takes its place and the
    // loading below needs no special case.
    const TInfoFact info = AFactura.InfoFact.value_or(TInfoFact{});
    // Has to come before the port is loaded further down: selecting the loading country in
    // cargaModifica rebuilds the port list and clears the port text.
    if (FTipo == 3)
        cargaConsulta(AFactura);
    else if (FTipo == 2)
        cargaModifica(AFactura);

    // Outside the index test because each invoice has its own number. The general data that follow
    // are loaded for index 0 alone, as bloqueaGeneral keeps them blank in later invoices.
    edNroFactura->setText(info.nroFactura);
    if (FIdxFactura == 0) {
        edNombreIntermed->setText(info.nomIntermediario);
        edDireccionIntermed->setText(info.domIntermediario);
        edCiudadIntermed->setText(info.ciuIntermediario);
        edTelefono->setText(info.telIntermediario);
        edFAX->setText(info.faxIntermediario);
        edEmail->setText(info.emailIntermediario);
        edNroContrato->setText(info.numeroContrato);
        const std::pair<QComboBox*, QString> ns[] = {
            {cbRestricciones, info.restricciones},         {cbContraPrestacion, info.contraprestacion},
            {cbVentaCond, info.ventaCondicionada},         {cbVinculacion, info.vinculacionCompVend},
            {cbVinculacionInf, info.vincInfluenciaPrecio}, {cbPagoDescuentos, info.pagoDescuentos},
            {cbExisteCanon, info.existenCanones}};
        // RespuestaNS guarantees one of the two listed values; on a combo that is not editable,
        // setCurrentText with an unlisted text would leave the old row selected.
        for (const auto& [box, valor] : ns)
            box->setCurrentText(qbx::factura::RespuestaNS(valor));
        const std::tuple<QComboBox*, QLineEdit*, QString> textos[] = {
            {cbRestricciones, edRestricciones, info.descRestricciones},
            {cbContraPrestacion, edContraPrestacion, info.descContraprestacion},
            {cbVinculacion, edVinculacion, info.tipoVinculacion},
            {cbPagoDescuentos, edPagoDescuentos, info.conceptoPorPagosDesc},
            {cbExisteCanon, edExisteCanon, info.razonPago}};
        for (const auto& [box, texto, valor] : textos) {
            // Runs after the answers are set, and reads them from the boxes. An explanation stored
            // beside an "N" is therefore not shown. The enabled state is set here too because
            // cambioNS does nothing in consult mode.
            if (box->currentText() == QLatin1String("S")) {
                texto->setText(valor);
                texto->setEnabled(FTipo != 3);
            }
        }
        edLugarEntrega->setText(AFactura.LugarEntrega);
        cargaPuerto(AFactura.LugarEmbarque);
        edIncoTermExtra->setText(AFactura.IncoTermsExtra);
        edCotDivisa->setValue(AFactura.CotDivisa);
    }
    cargaDetalle(AFactura.DetValorAdu);
    // Items go through ClonaTItemDecValor on the way in and again in construye on the way out, so
    // that the dialog's list is kept apart from the caller's.
    for (const TItemDecValor& item : AFactura.Items)
        AgregaItem(M.G.ClonaTItemDecValor(item));
    if (lvItems->topLevelItemCount() > 0)
        lvItems->setCurrentItem(lvItems->topLevelItem(0));
    ActualizaTotalesItems();
}

// Fills the read-only texts with codes and their descriptions, since the combos are hidden and
// hold no selection in this mode. That also means cambioDivisa does not run, so the currency has
// to be set here directly.
void TfrmFactura::cargaConsulta(const TFactura& AFactura) {
    const TInfoFact info = AFactura.InfoFact.value_or(TInfoFact{});
    setWindowTitle(QStringLiteral("Consulta Factura - ") + info.nroFactura + QStringLiteral(" [") + FNomProv + u']');
    edPaisIntermed->setText(conNombre(info.paisIntermediario, M.Ref.BuscaDescPais(info.paisIntermediario)));
    edTipoIntermed->setText(descConOtro(
        info.tipoIntermediario, TdmReferencias::BuscaDescTipoIntermed(info.tipoIntermediario), info.otroIntermediario));
    edFormaEnvio->setText(
        descConOtro(info.formaEnvio, TdmReferencias::BuscaDescFormaEnvio(info.formaEnvio), info.otraFormaEnvio));
    // The paid flag is appended to the payment text because its combo is hidden: description
    // "CONTADO" without other text and flag "S" reads "CONTADO - S".
    edFormaPago->setText(descConOtro(info.formaPago, M.Ref.BuscaDescFormaPago(info.formaPago), info.otraFormaPago) +
                         QStringLiteral(" - ") + info.pagoEfectuado);
    edPaisExportacion->setText(conNombre(info.paisExportacion, M.Ref.BuscaDescPais(info.paisExportacion)));
    edPaisTrans->setText(conNombre(AFactura.PaisTrans, M.Ref.BuscaDescPais(AFactura.PaisTrans)));
    edCondEntrega->setText(conNombre(AFactura.IncoTerms, M.Ref.BuscaDescCondEntrega(AFactura.IncoTerms)));
    edPaisEmbarque->setText(conNombre(AFactura.PaisEmbarque, M.Ref.BuscaDescPais(AFactura.PaisEmbarque)));
    edDivisaFactura->setText(conNombre(AFactura.Divisa, TdmReferencias::BuscaDescDivisa2(AFactura.Divisa)));
    const std::pair<QLineEdit*, TDateTime> fechas[] = {{edFechaContrato, info.fechaContrato},
                                                       {edFechaExportacion, info.fechaExportacion},
                                                       {edFechaFactura, info.fecha}};
    // The same whole-day test as in ponFecha; a missing date leaves the text empty.
    for (const auto& [campo, valor] : fechas)
        if (int(valor) > 0)
            campo->setText(M.G.FormateaFecha(false, valor));
    // The currency of the operations follows the invoice shown.
    if (FIdxFactura == 0)
        FTipoMoneda = AFactura.Divisa;
}

// Selects the stored codes in the combos and lets the normal change handlers do the rest:
// descriptions, port list and shared currency. Codes are loaded for the first invoice only, the
// invoice date for each one.
void TfrmFactura::cargaModifica(const TFactura& AFactura) {
    const TInfoFact info = AFactura.InfoFact.value_or(TInfoFact{});
    setWindowTitle(QStringLiteral("Modifica Factura - ") + info.nroFactura + QStringLiteral(" [") + FNomProv + u']');
    if (FIdxFactura == 0) {
        const std::pair<TComboCodigos*, QString> codigos[] = {
            {cbPaisIntermed, info.paisIntermediario}, {cbTipoIntermed, info.tipoIntermediario},
            {cbPaisTrans, AFactura.PaisTrans},        {cbCondEntrega, AFactura.IncoTerms},
            {cbFormaEnvio, info.formaEnvio},          {cbFormaPago, info.formaPago},
            {cbPaisEmbarque, AFactura.PaisEmbarque},  {cbPaisExportacion, info.paisExportacion},
            {cbDivisaFactura, AFactura.Divisa}};
        for (const auto& [combo, codigo] : codigos) {
            // Qt does not emit currentIndexChanged when the same row is selected again, so the
            // signal is emitted by hand in that case. Without it a row that happened to be current
            // already would keep a stale label, and the currency or port list would not follow.
            const int i = TdmReferencias::ObtieneIndice(combo, codigo, false);
            if (combo->currentIndex() == i)
                emit combo->currentIndexChanged(i); // the change rule runs also when the row stays
            else
                combo->setCurrentIndex(i);
        }
        edTipoIntermed->setText(info.otroIntermediario);
        edFormaEnvio->setText(info.otraFormaEnvio);
        edFormaPago->setText(info.otraFormaPago);
        cbPagoEfectuado->setCurrentIndex(info.pagoEfectuado == QLatin1String("S") ? 1 : 0);
        ponFecha(dtFechaContrato, info.fechaContrato);
        ponFecha(dtFechaExportacion, info.fechaExportacion);
    }
    ponFecha(dtFechaFactura, info.fecha);
}

// Needs the port list of the loading country, so the country must have been selected first. The
// search text follows the layout of the rows: the port's name when PuertosxNom is set, otherwise
// the code.
void TfrmFactura::cargaPuerto(const QString& ACodigo) {
    if (qbx::trimBlanks(ACodigo).isEmpty()) {
        cbLugarEmbarque->setEditText(QString());
        return;
    }
    const QString inicio = M.G.PuertosxNom ? M.Ref.BuscaDescPuerto(ACodigo) : ACodigo;
    const int i = TdmReferencias::ObtieneIndice(cbLugarEmbarque, inicio);
    // A negative index means the port is not in the list; its code is then shown as typed text, so
    // the user still sees what was stored.
    if (i >= 0)
        cbLugarEmbarque->setCurrentIndex(i);
    else
        cbLugarEmbarque->setEditText(ACodigo);
}

// Rebuilds the list for the selected loading country, or empties it when there is none. The
// combo's signals are blocked, so the rebuild itself does not count as a change of the port.
void TfrmFactura::llenaPuertos() {
    const QString pais = TdmReferencias::ObtieneTexto(cbPaisEmbarque, true);
    const QSignalBlocker b(cbLugarEmbarque);
    if (pais.isEmpty())
        cbLugarEmbarque->clear();
    else
        M.Ref.LlenaListaPuertosxPais(pais, cbLugarEmbarque, true, M.G.PuertosxNom);
    // A combo selects its first row when it is filled from empty. Resetting the row and the text
    // keeps a port the user did not choose from being saved.
    cbLugarEmbarque->setCurrentIndex(-1);
    cbLugarEmbarque->setEditText(QString());
}

// ---- change rules ----

void TfrmFactura::cambioDivisa() {
    // Without a real choice the dialog forgets its currency, but the shared M.G.TipoMoneda keeps
    // its last value.
    if (cbDivisaFactura->currentIndex() <= 0) {
        lblDescDivisaFactura->setText(kNoDefinido.toString());
        FTipoMoneda.clear();
        return;
    }
    lblDescDivisaFactura->setText(TdmReferencias::ObtieneTexto2(cbDivisaFactura, true));
    // Published for the later invoices, whose constructor copies it into FTipoMoneda.
    // EsMonedaExtranjera reads the dialog's own copy.
    M.G.TipoMoneda = TdmReferencias::ObtieneTexto(cbDivisaFactura, true);
    FTipoMoneda = M.G.TipoMoneda;
}

void TfrmFactura::cambioCotDivisa() {
    // Only the first invoice's rate is the shared one; a later invoice's field is empty and locked.
    if (FIdxFactura != 0 || FTipo == 3)
        return;
    double valor = 0;
    // When the text cannot be read as a number the shared rate stays as it was, so half-typed
    // input does not disturb it.
    if (edCotDivisa->LeeValor(valor))
        M.G.TipoCambio = valor;
}

// Rule of the combos that have an "other" text. The description is shown as the combo's tool tip
// and as a placeholder in the text box, where it is visible while that box is empty; the
// intermediary type has a label as well.
void TfrmFactura::cambioCodigoOtro(TComboCodigos* ACombo, QLineEdit* AOtro) {
    const QString codigo = TdmReferencias::ObtieneTexto(ACombo, true);
    // While loading, the focus must not jump to the text; the constructor chooses it at the end.
    if (codigo == QLatin1String("OT") && !FCargando) {
        AOtro->setFocus();
        AOtro->setPlaceholderText(QString());
    }
    const QString desc =
        ACombo->currentIndex() <= 0 ? kNoDefinido.toString() : TdmReferencias::ObtieneTexto2(ACombo, true);
    ACombo->setToolTip(desc);
    AOtro->setPlaceholderText(desc);
    if (ACombo == cbTipoIntermed)
        lblDescTipoIntermed->setText(desc);
}

// An explanation is only open for input with the answer "S". Switching back to "N" disables the
// box without clearing it, so the text returns if the user changes their mind; construye leaves it
// out as long as the answer is "N".
void TfrmFactura::cambioNS(QComboBox* ABox, QLineEdit* ATexto) {
    if (FTipo == 3)
        return;
    const bool si = ABox->currentText() == QLatin1String("S");
    ATexto->setEnabled(si);
    if (si && !FCargando)
        ATexto->setFocus();
}

// ---- the result ----

TFactura TfrmFactura::Factura() const {
    // Reads the widgets afresh on each call, so the dialog must still exist when the caller asks
    // for the result.
    return construye(true);
}

// Builds a new TFactura from the widgets and the kept ids without changing the dialog, so it
// serves printing as well as the final result. AConItems saves copying the items for the reports
// that do not list them.
TFactura TfrmFactura::construye(bool AConItems) const {
    auto texto = [](const QLineEdit* e) { return qbx::trimBlanks(e->text()); };
    auto codigo = [](const TComboCodigos* c) { return TdmReferencias::ObtieneTexto(c, false); };
    // An unticked date becomes 0, which ponFecha and cargaConsulta read back as no date.
    auto fechaDe = [](const TFechaMarcable* f) { return f->Checked() ? qbx::fromQDate(f->date()) : 0.0; };
    auto ns = [](const QComboBox* c) {
        return c->currentText() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
    };
    // Keeps the explanation only for the answer "S": a text "X" left in the disabled box after a
    // change to "N" comes out as an empty string.
    auto desc = [&](const QComboBox* c, const QLineEdit* e) { return ns(c) == u"S" ? texto(e) : QString(); };

    TFactura f;
    f.AnioId = FAnioId;
    f.NroId = FNroId;
    f.ProvId = FProvId;
    f.FactId = FFactId;
    // The link to a declaration belongs to the invoice, not to this edit of it.
    f.AnioIdDec = FAnioIdDec;
    f.NroIdDec = FNroIdDec;
    // The reverse of lineasDatos: one entry per line, with blanks trimmed from both ends of the
    // whole text.
    f.DatosAdicionales = qbx::trimBlanks(FDatosAdicionales.join(QStringLiteral("\r\n")));

    TInfoFact i;
    i.SetnroFactura(texto(edNroFactura));
    // Read without looking at the tick, unlike the contract and export dates below, which go
    // through fechaDe.
    i.fecha = qbx::fromQDate(dtFechaFactura->date());
    i.SetnomIntermediario(texto(edNombreIntermed));
    i.SetdomIntermediario(texto(edDireccionIntermed));
    i.SetciuIntermediario(texto(edCiudadIntermed));
    i.SetpaisIntermediario(codigo(cbPaisIntermed));
    i.SettelIntermediario(texto(edTelefono));
    i.SetfaxIntermediario(texto(edFAX));
    i.SetemailIntermediario(texto(edEmail));
    i.SettipoIntermediario(codigo(cbTipoIntermed));
    i.SetotroIntermediario(texto(edTipoIntermed));
    i.SetnumeroContrato(texto(edNroContrato));
    i.fechaContrato = fechaDe(dtFechaContrato);
    i.SetformaEnvio(codigo(cbFormaEnvio));
    i.SetotraFormaEnvio(texto(edFormaEnvio));
    i.SetpagoEfectuado(cbPagoEfectuado->currentText() == QLatin1String("S") ? QStringLiteral("S")
                                                                            : QStringLiteral("N"));
    i.SetformaPago(codigo(cbFormaPago));
    i.SetotraFormaPago(texto(edFormaPago));
    i.SetpaisExportacion(codigo(cbPaisExportacion));
    i.fechaExportacion = fechaDe(dtFechaExportacion);
    i.Setrestricciones(ns(cbRestricciones));
    i.SetdescRestricciones(desc(cbRestricciones, edRestricciones));
    i.Setcontraprestacion(ns(cbContraPrestacion));
    i.SetdescContraprestacion(desc(cbContraPrestacion, edContraPrestacion));
    i.SetventaCondicionada(ns(cbVentaCond));
    i.SetvinculacionCompVend(ns(cbVinculacion));
    i.SettipoVinculacion(desc(cbVinculacion, edVinculacion));
    i.SetvincInfluenciaPrecio(ns(cbVinculacionInf));
    i.SetpagoDescuentos(ns(cbPagoDescuentos));
    i.SetconceptoPorPagosDesc(desc(cbPagoDescuentos, edPagoDescuentos));
    i.SetexistenCanones(ns(cbExisteCanon));
    i.SetrazonPago(desc(cbExisteCanon, edExisteCanon));
    f.SetInfoFact(i);
    f.SetDetValorAdu(detalle());

    f.PaisTrans = codigo(cbPaisTrans);
    f.IncoTerms = codigo(cbCondEntrega);
    f.PaisEmbarque = codigo(cbPaisEmbarque);
    f.Divisa = codigo(cbDivisaFactura);
    f.LugarEntrega = texto(edLugarEntrega);
    f.IncoTermsExtra = texto(edIncoTermExtra);
    // PuertosxNom must be the same setting with which the port list was filled, since it decides
    // on which side of the hyphen the code is looked for.
    f.LugarEmbarque = qbx::factura::LugarEmbarqueDeTexto(cbLugarEmbarque->currentText(), M.G.PuertosxNom);
    double cot = 0;
    // An empty or unreadable rate is stored as 0.
    f.CotDivisa = edCotDivisa->LeeValor(cot) ? cot : 0.0;
    if (AConItems) {
        QList<TItemDecValor> items;
        items.reserve(FItems.size());
        for (const TItemDecValor& item : FItems)
            items.append(M.G.ClonaTItemDecValor(item));
        f.SetItems(std::move(items));
    }
    return f;
}

// ---- closing ----

void TfrmFactura::btnAceptarClick() {
    // Must be set before reject, which leads straight into done; there it tells this close apart
    // from one by the window frame.
    FCloseConfirmed = true;
    reject(); // the close protocol decides the result
}

// The requested result is ignored and worked out again from the state of the dialog. QDialog sends
// accept, reject and closing by the window frame through here, so they follow the same rules.
void TfrmFactura::done(int) {
    // Ignores calls that arrive while QDialog::done below is still closing the window; otherwise
    // they could ask or finish a second time.
    if (FCerrando)
        return;
    using qbx::factura::TCierreFactura;
    int resultado = QDialog::Rejected;
    switch (qbx::factura::DecideCierre(FTipo, FModified, FCloseConfirmed)) {
    case TCierreFactura::Cancela:
        break;
    case TCierreFactura::Acepta:
        resultado = QDialog::Accepted;
        break;
    case TCierreFactura::Pregunta: {
        const auto r =
            qbx::Pregunta(QStringLiteral("Desea guardar los cambios realizados a la factura?"), windowTitle(),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning, this);
        // Yes accepts and No leaves the result at Rejected, so the changes are dropped. Other
        // replies return before QDialog::done, and the window stays open.
        if (r == QMessageBox::Yes)
            resultado = QDialog::Accepted;
        else if (r != QMessageBox::No)
            return; // Cancel keeps the dialog and its changes
        break;
    }
    }
    // Cleared so that a confirmation counts for one close only, should the dialog be shown again.
    FCloseConfirmed = false;
    FCerrando = true;
    QDialog::done(resultado);
    FCerrando = false;
}

// Tells whether a drop-down list or calendar is showing, so that Escape can be kept from closing
// the whole dialog.
bool TfrmFactura::listaAbierta() const {
    for (const QComboBox* c : {static_cast<QComboBox*>(cbPaisIntermed), static_cast<QComboBox*>(cbTipoIntermed),
                               static_cast<QComboBox*>(cbPaisTrans), static_cast<QComboBox*>(cbCondEntrega),
                               static_cast<QComboBox*>(cbFormaEnvio), static_cast<QComboBox*>(cbFormaPago),
                               static_cast<QComboBox*>(cbPaisEmbarque), static_cast<QComboBox*>(cbPaisExportacion),
                               static_cast<QComboBox*>(cbDivisaFactura)})
        if (c->view()->isVisible())
            return true;
    for (const QComboBox* c : cajasNS())
        if (c->view()->isVisible())
            return true;
    for (const TFechaMarcable* f : {dtFechaFactura, dtFechaContrato, dtFechaExportacion})
        if (f->fecha->calendarPopup() && f->fecha->calendarWidget() && f->fecha->calendarWidget()->isVisible())
            return true;
    return false;
}

void TfrmFactura::keyPressEvent(QKeyEvent* event) {
    // Escape acts like the close button and so accepts changes without asking. It is not passed to
    // QDialog, whose own handling would call reject without the confirmation. With a list open it
    // is swallowed.
    if (event->key() == Qt::Key_Escape) {
        if (!listaAbierta())
            btnAceptarClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmFactura::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The dialog does not stay minimised itself: its state is restored and its owner's window is
    // minimised in its place. Restoring the state raises this event again, but then the minimised
    // bit is off and the test fails. The owner is enabled first, since a modal dialog may have
    // blocked it. Without a parent only the restoring takes place.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        if (QWidget* principal = parentWidget() ? parentWidget()->window() : nullptr) {
            principal->setEnabled(true);
            principal->showMinimized();
        }
    }
}

// ---- additional data and printing ----

void TfrmFactura::btnDatosAdicionalesClick() {
    TfrmCampoValor campos(this, 2);
    campos.CargaValues(FDatosAdicionales.join(QStringLiteral("\r\n")));
    if (FTipo == 3)
        campos.SetFormaConsulta();
    // In consult mode the values are shown but not taken back, whichever way the window is closed.
    // Otherwise the whole list is replaced, and the invoice counts as modified even if the text is
    // the same.
    if (campos.exec() == QDialog::Accepted && FTipo != 3) {
        FDatosAdicionales = lineasDatos(campos.ObtieneValues());
        MarcaModificado();
    }
}

void TfrmFactura::Imprime(int AEntrada) {
    // Decodes the position in the print menu: 0 main, 1 main as image, 2 additional, 3 lines, 4
    // lines as image. Entries from 3 on use the line report, the rest the header report.
    const bool lineas = AEntrada >= 3;
    const bool imagen = AEntrada == 1 || AEntrada == 4;
    const bool adicional = AEntrada == 2;
    std::optional<TFactura> factura;
    // When modifying, the report gets the invoice as it stands on screen, including unsaved edits.
    // When consulting, fp stays null and the report has the stored ids to go by.
    if (FTipo != 3)
        factura = construye(lineas);
    // Points into the optional above, which therefore has to live until the report call returns.
    const TFactura* fp = factura ? &*factura : nullptr;
    try {
        // Created inside the try block, so a failure while setting up the reports is shown to the
        // user in the same way as one while printing.
        TdmReportesDec reportes(this, M.Dat, M.Dec, M.Ref, M.G);
        if (lineas)
            reportes.ShowReporteDecValorL(FAnioId, FNroId, FProvId, FFactId, !imagen, !imagen, nullptr, fp, imagen);
        else
            reportes.ShowReporteDecValorH(FAnioId, FNroId, FProvId, FFactId, !imagen, !imagen, FDecVal, FProvedor, fp,
                                          adicional, imagen);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
    }
}
