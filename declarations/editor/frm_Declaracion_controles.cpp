// TfrmDeclaracion: the widgets of the form, built in code. Every control carries its member's
// name as object name, so the form's helpers that walk the controls find them by it.

#include "MathCtrl.h"
#include "frm_Declaracion.h"
#include "qbx_combocodigos.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

namespace {

// Builds the whole declaration form: small factories create named widgets, and one long method
// arranges them into a toolbar and a pager of nine pages, storing each in its member. Within a
// page, local helpers add rows at a running counter, so the order of the calls is the order on
// screen. Combos that can be replaced by a plain box get a hidden read-only twin beside them. No
// signals are connected here, and the members have no widgets to point to until the method has
// run.
template <class T> T* crea(QWidget* parent, const char* nombre) {
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(nombre));
    return w;
}

// The text may be empty for labels that are filled later, such as the totals and the customs
// regime.
QLabel* etiqueta(QWidget* parent, const char* nombre, const QString& texto) {
    auto* l = crea<QLabel>(parent, nombre);
    l->setText(texto);
    return l;
}

// The button shows text alone; without a hint no tooltip is set.
QToolButton* boton(QWidget* parent, const char* nombre, const QString& texto, const QString& hint = {}) {
    auto* b = crea<QToolButton>(parent, nombre);
    b->setText(texto);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// A length of 0, the default, sets no limit of its own and leaves Qt's default maximum in force. A
// positive length also cuts text set from code, not just typed text: with 14, a 16-character
// string keeps its first 14 characters.
QLineEdit* caja(QWidget* parent, const char* nombre, int largo = 0) {
    auto* e = crea<QLineEdit>(parent, nombre);
    if (largo > 0)
        e->setMaxLength(largo);
    return e;
}

// A read-only twin box of a code combo, shown in its place when the form only shows.
QLineEdit* gemelo(QWidget* parent, const char* nombre) {
    auto* e = caja(parent, nombre);
    e->setReadOnly(true);
    // Hidden explicitly, so showing the form does not show it: a child hidden this way stays
    // hidden until it is made visible by name.
    e->setVisible(false);
    return e;
}

// Shared setup of the lists backed by a model. The view has no model yet, so anything that depends
// on columns or on a selection model has to wait until one is set.
QTreeView* lista(QWidget* parent, const char* nombre, bool multiple) {
    auto* v = crea<QTreeView>(parent, nombre);
    v->setRootIsDecorated(false);
    // Lets the view take one row's height for all of them instead of measuring each, which matters
    // with long lists. A row taller than the rest would be drawn wrongly.
    v->setUniformRowHeights(true);
    v->setAllColumnsShowFocus(true);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection allows ranges and scattered rows with Shift and Ctrl; single selection
    // keeps at most one row selected.
    v->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // Rows cannot be edited in place, whatever flags the model gives.
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setToolTip(QStringLiteral("Haga clic derecho para más opciones."));
    // With this policy the view opens no menu by itself; it emits customContextMenuRequested, and
    // a slot connected to that signal has to show the menu.
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    return v;
}

// Differs from lista in that the widget holds its own rows, so no model is needed, and in that it
// offers no context menu. The number of names passed fixes the number of columns.
QTreeWidget* listaLiq(QWidget* parent, const char* nombre, const QStringList& columnas) {
    auto* v = crea<QTreeWidget>(parent, nombre);
    v->setRootIsDecorated(false);
    v->setUniformRowHeights(true);
    v->setAllColumnsShowFocus(true);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setHeaderLabels(columnas);
    // Starts at 1 to leave the first column at its default alignment: with four names, columns 1,
    // 2 and 3 are aligned to the right. This touches the header alone; the cells of each row need
    // their own alignment.
    for (int c = 1; c < columnas.size(); ++c)
        v->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    return v;
}

} // namespace

// To be called once, before any method that uses the widgets. Parents own what is created here, so
// nothing needs deleting by hand.
void TfrmDeclaracion::CreaControles() {
    setWindowTitle(QStringLiteral("Datos de la Declaración"));
    // Giving the form as parent installs this as its main layout; the toolbar comes first and the
    // pager below it.
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);

    // ---- toolbar ----
    auto* barra = new QHBoxLayout;
    raiz->addLayout(barra);
    btnAceptar = boton(this, "btnAceptar", QStringLiteral("Aceptar"), QStringLiteral("Guardar y cerrar declaración"));
    btnSalvar = boton(this, "btnSalvar", QStringLiteral("Guardar"), QStringLiteral("Guardar declaración"));
    btnValidar = boton(this, "btnValidar", QStringLiteral("Validar"), QStringLiteral("Validación local"));
    btnValidarDEI = boton(this, "btnValidarDEI", QStringLiteral("Validar DUXEL"), QStringLiteral("Validar en DUXEL"));
    btnRegistrar = boton(this, "btnRegistrar", QStringLiteral("Registrar"), QStringLiteral("Registrar rectificación"));
    btnDatosAdicionales =
        boton(this, "btnDatosAdicionales", QStringLiteral("Datos Adicionales"), QStringLiteral("Datos Adicionales"));
    btnHistorico =
        boton(this, "btnHistorico", QStringLiteral("Histórico"), QStringLiteral("Histórico de la declaración"));
    btnOpcionesExcel =
        boton(this, "btnOpcionesExcel", QStringLiteral("Opciones"), QStringLiteral("Opciones declaración"));
    btnImprimir =
        boton(this, "btnImprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir declaración/Boletín de pago"));
    // The order in this list is the order on the toolbar.
    for (QToolButton* b : {btnAceptar, btnSalvar, btnValidar, btnValidarDEI, btnRegistrar, btnDatosAdicionales,
                           btnHistorico, btnOpcionesExcel, btnImprimir})
        barra->addWidget(b);
    barra->addStretch(1);
    // Starts hidden and takes no room in the bar until it is made visible.
    btnRegistrar->setVisible(false);

    // The form owns the menu, since a tool button does not take ownership of the menu it is given.
    popmenuValidar = new QMenu(this);
    popmenuValidar->setObjectName(QStringLiteral("popmenuValidar"));
    itmValidarCaratula = popmenuValidar->addAction(QStringLiteral("Validar carátula"));
    // Both submenus offer the same two choices, so the actions differ by member: those ending in 1
    // validate and liquidate, those ending in 2 generate the liquidation.
    mnuValidarLiquidar = popmenuValidar->addMenu(QStringLiteral("Validar y liquidar"));
    Localmente1 = mnuValidarLiquidar->addAction(QStringLiteral("Localmente"));
    QORVA1 = mnuValidarLiquidar->addAction(QStringLiteral("QORVA"));
    mnuGenerarLiquidacion = popmenuValidar->addMenu(QStringLiteral("Generar liquidación"));
    localmente2 = mnuGenerarLiquidacion->addAction(QStringLiteral("Localmente"));
    QORVA2 = mnuGenerarLiquidacion->addAction(QStringLiteral("QORVA"));
    btnValidar->setMenu(popmenuValidar);
    // The button keeps two parts: a click on its face emits clicked as usual, while the arrow
    // opens the menu. InstantPopup would lose the plain click.
    btnValidar->setPopupMode(QToolButton::MenuButtonPopup);

    // The menu itself needs no member; its submenus and actions are kept so that they can be
    // reached later.
    auto* menuImprimir = new QMenu(this);
    mnuPoliza = menuImprimir->addMenu(QStringLiteral("Póliza"));
    itmGenerarPoliza = mnuPoliza->addAction(QStringLiteral("Generar"));
    mnuGuiaRemision = menuImprimir->addMenu(QStringLiteral("Guia de remision"));
    itmGenerarGuia = mnuGuiaRemision->addAction(QStringLiteral("Generar"));
    mnuFactura = menuImprimir->addMenu(QStringLiteral("Factura"));
    itmGenerarFactura = mnuFactura->addAction(QStringLiteral("Generar"));
    btnImprimir->setMenu(menuImprimir);
    btnImprimir->setPopupMode(QToolButton::MenuButtonPopup);

    // ---- pager ----
    PagerDeclaracion = crea<QTabWidget>(this, "PagerDeclaracion");
    // The stretch of 1 gives the pager all the height the toolbar does not need.
    raiz->addWidget(PagerDeclaracion, 1);
    // Pages are created without a parent because addTab hands them to the pager. A page that is
    // never added would have no owner.
    tabCaratula = crea<QWidget>(nullptr, "tabCaratula");
    tabBultos = crea<QWidget>(nullptr, "tabBultos");
    tabItems = crea<QWidget>(nullptr, "tabItems");
    tabMedios = crea<QWidget>(nullptr, "tabMedios");
    tabLiquidacion = crea<QWidget>(nullptr, "tabLiquidacion");
    tabPoliza = crea<QWidget>(nullptr, "tabPoliza");
    tabFactura = crea<QWidget>(nullptr, "tabFactura");
    tabGuiaRemision = crea<QWidget>(nullptr, "tabGuiaRemision");
    tabCartaPorte = crea<QWidget>(nullptr, "tabCartaPorte");
    // The order of these calls fixes the index of each page, from 0 for tabCaratula to 8 for
    // tabCartaPorte; tabItems is 2. Comparing currentWidget with the member, as the item currency
    // change does, keeps working if pages are moved, while a fixed index would not.
    PagerDeclaracion->addTab(tabCaratula, QStringLiteral("Caratula"));
    PagerDeclaracion->addTab(tabBultos, QStringLiteral("Bultos /  Documentos / Info. Complementaria"));
    PagerDeclaracion->addTab(tabItems, QStringLiteral("Items"));
    PagerDeclaracion->addTab(tabMedios, QStringLiteral("Medios de Transporte"));
    PagerDeclaracion->addTab(tabLiquidacion, QStringLiteral("Liquidación / Pago"));
    PagerDeclaracion->addTab(tabPoliza, QStringLiteral("Póliza"));
    PagerDeclaracion->addTab(tabFactura, QStringLiteral("Factura"));
    PagerDeclaracion->addTab(tabGuiaRemision, QStringLiteral("Guia de remisión"));
    PagerDeclaracion->addTab(tabCartaPorte, QStringLiteral("Carta porte"));

    // ---- header ----
    {
        auto* lay = new QVBoxLayout(tabCaratula);
        lay->setContentsMargins(0, 0, 0, 0);
        sbCaratula = crea<QScrollArea>(tabCaratula, "sbCaratula");
        // Lets the content follow the width of the view, and scroll bars appear once it no longer
        // fits. Without it the content would keep its own size.
        sbCaratula->setWidgetResizable(true);
        lay->addWidget(sbCaratula);
        auto* p = new QWidget;
        sbCaratula->setWidget(p);
        auto* g = new QGridLayout(p);
        // Captured by reference in the helper below, which advances it, so the next call lands on
        // the next row.
        int fila = 0;
        // One row: caption, input, twin box, description, then an optional button.
        auto agrega = [&](QLabel* cap, QWidget* input, QWidget* twin = nullptr, QWidget* desc = nullptr,
                          QWidget* extra = nullptr, QWidget* extra2 = nullptr) {
            // Null arguments are skipped. The widgets come from the caller already created, and
            // this step just places them.
            g->addWidget(cap, fila, 0);
            auto* h = new QHBoxLayout;
            h->addWidget(input);
            if (twin)
                h->addWidget(twin);
            // The description takes the spare width, which pushes the buttons to the right edge.
            // Without a description, the stretch added at the end keeps the input and its buttons
            // together on the left.
            if (desc)
                h->addWidget(desc, 1);
            if (extra)
                h->addWidget(extra);
            if (extra2)
                h->addWidget(extra2);
            if (!desc)
                h->addStretch(1);
            g->addLayout(h, fila, 1);
            ++fila;
        };

        // Two labels instead of an input: the regime is not typed here, and the button beside it
        // is there to change it.
        lblCodRegAduanero = etiqueta(p, "lblCodRegAduanero", {});
        lblDescRegAduanero = etiqueta(p, "lblDescRegAduanero", {});
        btnCambiarRegimen =
            boton(p, "btnCambiarRegimen", QStringLiteral("..."), QStringLiteral("Cambiar régimen aduanero"));
        agrega(etiqueta(p, "lblRegAduanero", QStringLiteral("Régimen aduanero")), lblCodRegAduanero, nullptr,
               lblDescRegAduanero, btnCambiarRegimen);

        lblUsuario = etiqueta(p, "lblUsuario", QStringLiteral("Usuario"));
        edUsuario = crea<TIntEdit>(p, "edUsuario");
        agrega(lblUsuario, edUsuario);

        // Creates the four widgets of a code field and stores them through the references. The
        // pointers go combo, twin, description, caption, and the names follow the same order.
        // Description and caption are both labels, so swapping them would compile and put the
        // texts in each other's place.
        auto codigo = [&](TComboCodigos*& cb, QLineEdit*& ed, QLabel*& desc, QLabel*& cap, const char* ncb,
                          const char* ned, const char* ndesc, const char* ncap, const QString& texto) {
            cap = etiqueta(p, ncap, texto);
            cb = crea<TComboCodigos>(p, ncb);
            ed = gemelo(p, ned);
            // Text shown until a change of the combo makes cbDivisaFacturaChange write the
            // description.
            desc = etiqueta(p, ndesc, QStringLiteral("NO DEFINIDO"));
            // Combo and twin share the same place in the row. The twin starts hidden, so code that
            // shows one has to hide the other.
            agrega(cap, cb, ed, desc);
        };

        // The caption of this field is kept in lblMdoEntrega, a name that does not follow the
        // combo's as the other captions do.
        codigo(cbModalidad, edModalidad, lblDescModalidadEspecial, lblMdoEntrega, "cbModalidad", "edModalidad",
               "lblDescModalidadEspecial", "lblMdoEntrega", QStringLiteral("Modalidad especial"));
        codigo(cbAduanaRegistro, edAduanaRegistro, lblDescAduanaRegistro, lblAduanaRegistro, "cbAduanaRegistro",
               "edAduanaRegistro", "lblDescAduanaRegistro", "lblAduanaRegistro", QStringLiteral("Aduana de registro"));

        lblRefExterno = etiqueta(p, "lblRefExterno", QStringLiteral("Nro. preimpreso"));
        // The limits given to these boxes cap what can be entered, so a longer value loaded from
        // code would be cut without notice.
        edRefExterno = caja(p, "edRefExterno", 20);
        agrega(lblRefExterno, edRefExterno);

        lblRTNExpImp = etiqueta(p, "lblRTNExpImp", QStringLiteral("RTN Importador"));
        // Typing here starts the completion that may replace the text and select part of it. The
        // completed number is held to the same 14 characters.
        edRTNExpImp = caja(p, "edRTNExpImp", 14);
        lblDescNombreExpImp = etiqueta(p, "lblDescNombreExpImp", QStringLiteral("NO DEFINIDO"));
        btnBuscaRtn = boton(p, "btnBuscaRtn", QStringLiteral("..."));
        agrega(lblRTNExpImp, edRTNExpImp, nullptr, lblDescNombreExpImp, btnBuscaRtn);

        lblCorreoImpExp = etiqueta(p, "lblCorreoImpExp", QStringLiteral("Correo Importador"));
        edCorreoImpExp = caja(p, "edCorreoImpExp", 100);
        edCorreoImpExp->setPlaceholderText(QStringLiteral("A NOTIFICAR REGISTRO/CANAL"));
        btnPegarCorreo = boton(p, "btnPegarCorreo", QStringLiteral("..."));
        agrega(lblCorreoImpExp, edCorreoImpExp, nullptr, nullptr, btnPegarCorreo);
        // The whole row starts hidden, all three widgets together; whoever shows it has to show
        // all three, or a caption or button would appear alone.
        lblCorreoImpExp->setVisible(false);
        edCorreoImpExp->setVisible(false);
        btnPegarCorreo->setVisible(false);

        lblRTNAgencia = etiqueta(p, "lblRTNAgencia", QStringLiteral("RTN Agencia"));
        edRTNAgencia = caja(p, "edRTNAgencia", 14);
        lblDescNombreAgencia = etiqueta(p, "lblDescNombreAgencia", QStringLiteral("NO DEFINIDO"));
        btnBuscaRtn2 = boton(p, "btnBuscaRtn2", QStringLiteral("..."));
        btnReplicarAgente =
            boton(p, "btnReplicarAgente", QStringLiteral("Replicar"), QStringLiteral("Replicar RTN desde DUXEL"));
        // Visibility and enabling are two separate switches. BuscaNombreAgencia handles just the
        // enabling, according to the agency name found, so making the button visible is a step of
        // its own.
        btnReplicarAgente->setVisible(false);
        btnReplicarAgente->setEnabled(false);
        agrega(lblRTNAgencia, edRTNAgencia, nullptr, lblDescNombreAgencia, btnBuscaRtn2, btnReplicarAgente);

        lblNombreProvDest = etiqueta(p, "lblNombreProvDest", QStringLiteral("Nombre proveedor/destinatario"));
        // The supplier search writes into this box and into edDirProvDest, with limits of 35 and
        // 60 characters.
        edNombreProvDest = caja(p, "edNombreProvDest", 35);
        btnBuscaProv = boton(p, "btnBuscaProv", QStringLiteral("..."), QStringLiteral("Buscar/Agregar proveedor"));
        agrega(lblNombreProvDest, edNombreProvDest, nullptr, nullptr, btnBuscaProv);
        lblDocumento = etiqueta(p, "lblDocumento", QStringLiteral("Documento proveedor/destinatario"));
        edDocumento = caja(p, "edDocumento", 35);
        agrega(lblDocumento, edDocumento);
        lblDirProvDest = etiqueta(p, "lblDirProvDest", QStringLiteral("Domicilio proveedor/destinatario"));
        edDirProvDest = caja(p, "edDirProvDest", 60);
        agrega(lblDirProvDest, edDirProvDest);

        // This list depends on the office chosen in cbAduanaRegistro: a new office there empties
        // it and loads that office's deposits, provided this combo is enabled.
        codigo(cbDepAlmacenamiento, edDepAlmacenamiento, lblDescDepAlmacenamiento, lblDepAlmacenamiento,
               "cbDepAlmacenamiento", "edDepAlmacenamiento", "lblDescDepAlmacenamiento", "lblDepAlmacenamiento",
               QStringLiteral("Depósito de almacenamiento"));
        codigo(cbAduanaSalida, edAduanaSalida, lblDescAduanaSalida, lblAduanaSalida, "cbAduanaSalida", "edAduanaSalida",
               "lblDescAduanaSalida", "lblAduanaSalida", QStringLiteral("Aduana ingreso/salida"));

        lblEntidadMediacion = etiqueta(p, "lblEntidadMediacion", QStringLiteral("Entidad financiera mediación"));
        edEntidadMediacion = caja(p, "edEntidadMediacion", 35);
        agrega(lblEntidadMediacion, edEntidadMediacion);

        // Besides describing the declaration, this country is copied as origin and acquisition
        // country to the items generated from container numbers.
        codigo(cbPaisOrigen, edPaisOrigen, lblDescPaisOrigen, lblPaisOrigen, "cbPaisOrigen", "edPaisOrigen",
               "lblDescPaisOrigen", "lblPaisOrigen", QStringLiteral("País origen"));

        lblManEntregaRapida = etiqueta(p, "lblManEntregaRapida", QStringLiteral("Manifiesto entrega rápida"));
        edManEntregaRapida = caja(p, "edManEntregaRapida", 20);
        agrega(lblManEntregaRapida, edManEntregaRapida);

        // Supplies the country of provenance or destination of the items generated from container
        // numbers.
        codigo(cbPaisDestino, edPaisDestino, lblDescPaisDestino, lblPaisDestino, "cbPaisDestino", "edPaisDestino",
               "lblDescPaisDestino", "lblPaisDestino", QStringLiteral("País procedencia/destino"));
        codigo(cbClaseBultos, edClaseBultos, lblDescClaseBultos, lblClaseBultos, "cbClaseBultos", "edClaseBultos",
               "lblDescClaseBultos", "lblClaseBultos", QStringLiteral("Clase de bultos"));
        codigo(cbFormaPago, edFormaPago, lblDescFormaPago, lblFormaPago, "cbFormaPago", "edFormaPago",
               "lblDescFormaPago", "lblFormaPago", QStringLiteral("Forma de pago"));

        lblCotDivisa = etiqueta(p, "lblCotDivisa", QStringLiteral("Tipo cambio divisa fact"));
        edCotDivisa = crea<TFloatEdit>(p, "edCotDivisa");
        // The pattern has two 0 places and two # places after the point, while edTipoCambioExt on
        // the items page has four 0 places and two # places.
        edCotDivisa->setFloatFormat(QStringLiteral("##,###,###,##0.00##"));
        agrega(lblCotDivisa, edCotDivisa);

        codigo(cbCondEntrega, edCondEntrega, lblDescCondEntrega, lblCondEntrega, "cbCondEntrega", "edCondEntrega",
               "lblDescCondEntrega", "lblCondEntrega", QStringLiteral("Condición de entrega"));
        codigo(cbDivisaFactura, edDivisaFactura, lblDescDivisaFactura, lblDivisaFactura, "cbDivisaFactura",
               "edDivisaFactura", "lblDescDivisaFactura", "lblDivisaFactura", QStringLiteral("Divisa factura"));
        codigo(cbDivisaFlete, edDivisaFlete, lblDescDivisaFlete, lblDivisaFlete, "cbDivisaFlete", "edDivisaFlete",
               "lblDescDivisaFlete", "lblDivisaFlete", QStringLiteral("Divisa flete"));
        codigo(cbDivisaSeguro, edDivisaSeguro, lblDescDivisaSeguro, lblDivisaSeguro, "cbDivisaSeguro", "edDivisaSeguro",
               "lblDescDivisaSeguro", "lblDivisaSeguro", QStringLiteral("Divisa seguro"));
        codigo(cbMotivoSuspensiva, edMotivoSuspensiva, lblDescMotivoSuspensiva, lblMotivoSuspensiva,
               "cbMotivoSuspensiva", "edMotivoSuspensiva", "lblDescMotivoSuspensiva", "lblMotivoSuspensiva",
               QStringLiteral("Motivo suspensiva"));
        codigo(cbAduanaTransDestino, edAduanaTransDestino, lblDescAduanaTransDestino, lblAduanaTransDestino,
               "cbAduanaTransDestino", "edAduanaTransDestino", "lblDescAduanaTransDestino", "lblAduanaTransDestino",
               QStringLiteral("Aduana tránsito destino"));

        lblNroProyecto = etiqueta(p, "lblNroProyecto", QStringLiteral("Nro. proyecto"));
        // A numeric editor instead of a plain box, so no length is given as for the text fields.
        edNroProyecto = crea<TIntEdit>(p, "edNroProyecto");
        agrega(lblNroProyecto, edNroProyecto);
        lblPlazoDias = etiqueta(p, "lblPlazoDias", QStringLiteral("Plazo (días)"));
        edPlazoDias = crea<TIntEdit>(p, "edPlazoDias");
        agrega(lblPlazoDias, edPlazoDias);

        codigo(cbDepAduanaTransito, edDepAduanaTransito, lblDescDepAduanaTransito, lblDepAduanaTransito,
               "cbDepAduanaTransito", "edDepAduanaTransito", "lblDescDepAduanaTransito", "lblDepAduanaTransito",
               QStringLiteral("Depósito tránsito destino"));
        codigo(cbRutaTransito, edRutaTransito, lblDescRutaTransito, lblRutaTransito, "cbRutaTransito", "edRutaTransito",
               "lblDescRutaTransito", "lblRutaTransito", QStringLiteral("Ruta de tránsito"));

        lblComentarios = etiqueta(p, "lblComentarios", QStringLiteral("Comentarios"));
        memoComentarios = crea<QPlainTextEdit>(p, "memoComentarios");
        // Without a maximum the text editor would claim the spare height of the grid.
        memoComentarios->setMaximumHeight(60);
        agrega(lblComentarios, memoComentarios);
        lblMotivoCorr = etiqueta(p, "lblMotivoCorr", QStringLiteral("Motivo corrección"));
        memMotivoCorr = crea<QPlainTextEdit>(p, "memMotivoCorr");
        memMotivoCorr->setMaximumHeight(60);
        agrega(lblMotivoCorr, memMotivoCorr);
        // Caption and editor start hidden as a pair and have to be shown as a pair.
        lblMotivoCorr->setVisible(false);
        memMotivoCorr->setVisible(false);

        // item totals
        auto total = [&](QLabel*& cap, QLabel*& desc, const char* ncap, const char* ndesc, const QString& texto,
                         QToolButton* prorrateo) {
            cap = etiqueta(p, ncap, texto);
            desc = etiqueta(p, ndesc, {});
            agrega(cap, desc, nullptr, nullptr, prorrateo);
        };
        // These buttons must exist before the calls below, because the helper receives the pointer
        // by value: a button created later would reach it as whatever the member held before.
        btnProrateaflete = boton(p, "btnProrateaflete", QStringLiteral("%"), QStringLiteral("Prorratear flete"));
        btnProrateaseguro = boton(p, "btnProrateaseguro", QStringLiteral("%"), QStringLiteral("Prorratear seguro"));
        btnProrateaOGastos =
            boton(p, "btnProrateaOGastos", QStringLiteral("%"), QStringLiteral("Prorratear otros gastos"));
        btnProrateaPesoBultos =
            boton(p, "btnProrateaPesoBultos", QStringLiteral("%"), QStringLiteral("Prorratear peso bruto"));
        btnProrateaCantBultos =
            boton(p, "btnProrateaCantBultos", QStringLiteral("%"), QStringLiteral("Prorratear cantidad de bultos"));
        // The invoice total has no apportioning button, hence the null, which the row helper
        // skips.
        total(lblTotalFob, lblDescTotalFob, "lblTotalFob", "lblDescTotalFob", QStringLiteral("Total factura"), nullptr);
        total(lblTotalFlete, lblDescTotalFlete, "lblTotalFlete", "lblDescTotalFlete", QStringLiteral("Total flete"),
              btnProrateaflete);
        total(lblTotalSeguro, lblDescTotalSeguro, "lblTotalSeguro", "lblDescTotalSeguro",
              QStringLiteral("Total seguro"), btnProrateaseguro);
        total(lblTotalOtrosGastos, lblDescTotalOtrosGastos, "lblTotalOtrosGastos", "lblDescTotalOtrosGastos",
              QStringLiteral("Total de otros gastos"), btnProrateaOGastos);
        total(lblPesoBultos, lblDescPesoBultos, "lblPesoBultos", "lblDescPesoBultos",
              QStringLiteral("Peso bruto de bultos"), btnProrateaPesoBultos);
        total(lblCantBultos, lblDescCantBultos, "lblCantBultos", "lblDescCantBultos",
              QStringLiteral("Cantidad de bultos"), btnProrateaCantBultos);

        chkVerificarTratados = crea<QCheckBox>(p, "chkVerificarTratados");
        chkVerificarTratados->setText(QStringLiteral("Auto Consultar tratados."));
        // Placed directly in the input column, without a caption, so the row counter has to be
        // advanced by hand.
        g->addWidget(chkVerificarTratados, fila++, 1);
        // The counter now points to the empty row after the last one. Giving it the stretch
        // collects the spare height there: with the checkbox in row 40, row 41 grows and the rows
        // above stay packed.
        g->setRowStretch(fila, 1);
    }

    // ---- items ----
    {
        auto* lay = new QVBoxLayout(tabItems);
        // In this block the name stands for the top line's layout, not for the row counter of the
        // header block.
        auto* fila = new QHBoxLayout;
        lay->addLayout(fila);
        lblDivisaItems = etiqueta(tabItems, "lblDivisaItems", QStringLiteral("Divisa Items"));
        cbDivisaItems = crea<TComboCodigos>(tabItems, "cbDivisaItems");
        edDivisaItems = gemelo(tabItems, "edDivisaItems");
        lblTipoCambioExt = etiqueta(tabItems, "lblTipoCambioExt", QStringLiteral("Tipo de cambio"));
        edTipoCambioExt = crea<TFloatEdit>(tabItems, "edTipoCambioExt");
        edTipoCambioExt->setFloatFormat(QStringLiteral("##,###,###,##0.0000##"));
        btnActualizaItemsCamb = boton(tabItems, "btnActualizaItemsCamb", QStringLiteral("Actualizar"),
                                      QStringLiteral("Actualiza tipo de cambio en ítems"));
        // The element type is spelled out because the list mixes labels, combos, boxes and a
        // button, and the compiler cannot deduce a common pointer type from them.
        for (QWidget* w : std::initializer_list<QWidget*>{lblDivisaItems, cbDivisaItems, edDivisaItems,
                                                          lblTipoCambioExt, edTipoCambioExt, btnActualizaItemsCamb})
            fila->addWidget(w);
        fila->addStretch(1);
        // The rate box and its button stay hidden until the currency chosen in cbDivisaItems calls
        // for a rate; the change handler shows and hides the two together.
        edTipoCambioExt->setVisible(false);
        btnActualizaItemsCamb->setVisible(false);

        auto* cuerpo = new QHBoxLayout;
        lay->addLayout(cuerpo, 1);
        // Several rows can be selected at once, for the commands that act on more than one item.
        lvItems = lista(tabItems, "lvItems", true);
        lvItems->setDragEnabled(true);
        lvItems->setAcceptDrops(true);
        lvItems->setDropIndicatorShown(true);
        // Limits dragging to moving rows within this list: nothing is accepted from other widgets.
        // The move itself is up to the model, which has to support it.
        lvItems->setDragDropMode(QAbstractItemView::InternalMove);
        auto* izquierda = new QVBoxLayout;
        izquierda->addWidget(lvItems, 1);
        // An empty container under the list. It has no stretch, so the list takes the height that
        // is left.
        panelVistaRapidaItem = crea<QWidget>(tabItems, "panelVistaRapidaItem");
        izquierda->addWidget(panelVistaRapidaItem);
        cuerpo->addLayout(izquierda, 1);
        // The buttons have their own frame, so the column can be enabled or hidden as a whole.
        pnlBotonesItems = crea<QFrame>(tabItems, "pnlBotonesItems");
        auto* bl = new QVBoxLayout(pnlBotonesItems);
        btnAgregar = boton(pnlBotonesItems, "btnAgregar", QStringLiteral("Agregar"));
        btnEliminar = boton(pnlBotonesItems, "btnEliminar", QStringLiteral("Eliminar"));
        btnDupItem = boton(pnlBotonesItems, "btnDupItem", QStringLiteral("Duplicar"));
        btnBuscarItem = boton(pnlBotonesItems, "btnBuscarItem", QStringLiteral("Buscar"));
        btnGrid = boton(pnlBotonesItems, "btnGrid", QStringLiteral("Cuadricula"));
        btnOpciones = boton(pnlBotonesItems, "btnOpciones", QStringLiteral("Opciones"));
        btnCargarItems = boton(pnlBotonesItems, "btnCargarItems", QStringLiteral("Importar"));
        for (QToolButton* b :
             {btnAgregar, btnEliminar, btnDupItem, btnBuscarItem, btnGrid, btnOpciones, btnCargarItems})
            bl->addWidget(b);
        // The spare height goes below the last button, which keeps the buttons together at the
        // top.
        bl->addStretch(1);
        cuerpo->addWidget(pnlBotonesItems);
    }

    // ---- transport means ----
    {
        auto* lay = new QHBoxLayout(tabMedios);
        lvMediosTrans = lista(tabMedios, "lvMediosTrans", true);
        lay->addWidget(lvMediosTrans, 1);
        // Unlike its counterpart for the items, this container stands to the right of the list,
        // between it and the buttons.
        panelVistaRapidaMedio = crea<QWidget>(tabMedios, "panelVistaRapidaMedio");
        lay->addWidget(panelVistaRapidaMedio);
        pnlBotonesMedios = crea<QFrame>(tabMedios, "pnlBotonesMedios");
        // The frame is the parent of both layout and buttons, so hiding it hides the five buttons
        // too.
        auto* bl = new QVBoxLayout(pnlBotonesMedios);
        btnAgregarMedio = boton(pnlBotonesMedios, "btnAgregarMedio", QStringLiteral("Agregar"));
        btnEliminarMedio = boton(pnlBotonesMedios, "btnEliminarMedio", QStringLiteral("Eliminar"));
        btnDupMedioTrans = boton(pnlBotonesMedios, "btnDupMedioTrans", QStringLiteral("Duplicar"));
        btnBuscarMedio = boton(pnlBotonesMedios, "btnBuscarMedio", QStringLiteral("Buscar"));
        btnGridMedios = boton(pnlBotonesMedios, "btnGridMedios", QStringLiteral("Cuadricula"));
        for (QToolButton* b : {btnAgregarMedio, btnEliminarMedio, btnDupMedioTrans, btnBuscarMedio, btnGridMedios})
            bl->addWidget(b);
        bl->addStretch(1);
        lay->addWidget(pnlBotonesMedios);
    }

    // ---- packages, documents, complementary data ----
    {
        // Three sections share this page, each a heading with a panel below. The panels have a
        // stretch of 1 each and the headings none, so the panels divide the spare height in equal
        // parts.
        auto* lay = new QVBoxLayout(tabBultos);
        GradientLabelBultos = etiqueta(tabBultos, "GradientLabelBultos", QStringLiteral("Bultos"));
        lay->addWidget(GradientLabelBultos);
        pnlBultos = crea<QFrame>(tabBultos, "pnlBultos");
        lay->addWidget(pnlBultos, 1);
        auto* gb = new QGridLayout(pnlBultos);
        edManifiesto = caja(pnlBultos, "edManifiesto", 20);
        EdTituloTrans = caja(pnlBultos, "EdTituloTrans", 35);
        cbIndCancelacionGlobal = crea<QComboBox>(pnlBultos, "cbIndCancelacionGlobal");
        // The first entry is blank, so nothing chosen can be told apart from a no: index 0 is
        // empty, 1 is N and 2 is S.
        cbIndCancelacionGlobal->addItems({QString(), QStringLiteral("N"), QStringLiteral("S")});
        gb->addWidget(etiqueta(pnlBultos, "lblManifiesto", QStringLiteral("Manifiesto")), 0, 0);
        gb->addWidget(edManifiesto, 0, 1);
        gb->addWidget(etiqueta(pnlBultos, "lblTituloTrans", QStringLiteral("Título de transporte")), 0, 2);
        gb->addWidget(EdTituloTrans, 0, 3);
        gb->addWidget(etiqueta(pnlBultos, "lblCancelacionGlobal", QStringLiteral("Cancelación global")), 0, 4);
        gb->addWidget(cbIndCancelacionGlobal, 0, 5);
        // The packages list is the one model list of the form that allows a single row at a time.
        lvBultos = lista(pnlBultos, "lvBultos", false);
        // The list spans six columns, the three captions and three inputs of the row above. That
        // leaves column 6 free for the buttons, and a further input in row 0 would need a wider
        // span.
        gb->addWidget(lvBultos, 1, 0, 1, 6);
        btnAgregarBulto = boton(pnlBultos, "btnAgregarBulto", QStringLiteral("Agregar"));
        btnEliminarBulto = boton(pnlBultos, "btnEliminarBulto", QStringLiteral("Eliminar"));
        gb->addWidget(btnAgregarBulto, 1, 6);
        gb->addWidget(btnEliminarBulto, 2, 6);

        GradientLabelDocumentos = etiqueta(tabBultos, "GradientLabelDocumentos", QStringLiteral("Documentos"));
        lay->addWidget(GradientLabelDocumentos);
        pnlDocumentos = crea<QFrame>(tabBultos, "pnlDocumentos");
        lay->addWidget(pnlDocumentos, 1);
        auto* gd = new QHBoxLayout(pnlDocumentos);
        lvDocumentos = lista(pnlDocumentos, "lvDocumentos", true);
        gd->addWidget(lvDocumentos, 1);
        // Created without a parent and adopted by addLayout below. The buttons already belong to
        // the panel, so adding them here only positions them.
        auto* bd = new QVBoxLayout;
        btnAgregarDoc = boton(pnlDocumentos, "btnAgregarDoc", QStringLiteral("Agregar"));
        btnEliminarDoc = boton(pnlDocumentos, "btnEliminarDoc", QStringLiteral("Eliminar"));
        btnBuscarDoc = boton(pnlDocumentos, "btnBuscarDoc", QStringLiteral("Buscar"));
        bd->addWidget(btnAgregarDoc);
        bd->addWidget(btnEliminarDoc);
        bd->addWidget(btnBuscarDoc);
        bd->addStretch(1);
        gd->addLayout(bd);

        // Same arrangement as the documents section, without a search button.
        GradientLabelInfoComp = etiqueta(tabBultos, "GradientLabelInfoComp", QStringLiteral("Info. Complementaria"));
        lay->addWidget(GradientLabelInfoComp);
        pnlInfoComp = crea<QFrame>(tabBultos, "pnlInfoComp");
        lay->addWidget(pnlInfoComp, 1);
        auto* gi = new QHBoxLayout(pnlInfoComp);
        lvInfoComp = lista(pnlInfoComp, "lvInfoComp", true);
        gi->addWidget(lvInfoComp, 1);
        auto* bi = new QVBoxLayout;
        btnAgregarInfo = boton(pnlInfoComp, "btnAgregarInfo", QStringLiteral("Agregar"));
        btnEliminarInfo = boton(pnlInfoComp, "btnEliminarInfo", QStringLiteral("Eliminar"));
        bi->addWidget(btnAgregarInfo);
        bi->addWidget(btnEliminarInfo);
        bi->addStretch(1);
        gi->addLayout(bi);
    }

    // ---- liquidation and payment ----
    {
        auto* lay = new QVBoxLayout(tabLiquidacion);
        auto* g = new QGridLayout;
        lay->addLayout(g);
        // Result boxes get no maximum length, so a long value is shown whole instead of being cut.
        edTotalPagar = caja(tabLiquidacion, "edTotalPagar");
        edTotalGarantizar = caja(tabLiquidacion, "edTotalGarantizar");
        edIdRegistro = caja(tabLiquidacion, "edIdRegistro");
        btnNotificar = boton(tabLiquidacion, "btnNotificar", QStringLiteral("Informar cliente"));
        // Notification starts hidden, whereas the two print buttons of this page are visible but
        // disabled.
        btnNotificar->setVisible(false);
        edIdLiquidacion = caja(tabLiquidacion, "edIdLiquidacion");
        btnImpLiquidacion =
            boton(tabLiquidacion, "btnImpLiquidacion", QStringLiteral("..."), QStringLiteral("Imprimir liquidación"));
        // Disabled at the start, before there is a liquidation on the form to print.
        btnImpLiquidacion->setEnabled(false);
        edFechaRegistro = caja(tabLiquidacion, "edFechaRegistro");
        shpCanal = crea<QFrame>(tabLiquidacion, "shpCanal");
        shpCanal->setFixedSize(18, 18);
        // Makes the frame paint its background from its palette, so a colour set there fills the
        // 18 by 18 square.
        shpCanal->setAutoFillBackground(true);
        // The square and its text start hidden, so the row shows just its caption and the disabled
        // print button.
        shpCanal->setVisible(false);
        lblDescCanal = etiqueta(tabLiquidacion, "lblDescCanal", {});
        lblDescCanal->setVisible(false);
        btnImprimirCanal =
            boton(tabLiquidacion, "btnImprimirCanal", QStringLiteral("..."), QStringLiteral("Imprimir canal asignado"));
        btnImprimirCanal->setEnabled(false);
        edAforador = caja(tabLiquidacion, "edAforador");
        edFechaVencimento = caja(tabLiquidacion, "edFechaVencimento");
        // Read-only rather than disabled, so the values can still be selected and copied. Code can
        // go on setting them.
        for (QLineEdit* e : {edTotalPagar, edTotalGarantizar, edIdRegistro, edIdLiquidacion, edFechaRegistro,
                             edAforador, edFechaVencimento})
            e->setReadOnly(true);
        // Shared by the rows, the channel line and the payment lines below: the first eight take
        // rows 0 to 7, the two payments rows 8 and 9.
        int f = 0;
        // One row of caption, box and optional button, each in its own grid column so that the
        // boxes line up. The caption is created here and kept in no member, so it can be found by
        // object name alone.
        auto par = [&](const char* n, const QString& t, QWidget* w, QWidget* extra = nullptr) {
            g->addWidget(etiqueta(tabLiquidacion, n, t), f, 0);
            g->addWidget(w, f, 1);
            if (extra)
                g->addWidget(extra, f, 2);
            ++f;
        };
        par("lblTotalPagar", QStringLiteral("Total a Pagar"), edTotalPagar);
        par("lblTotalGarantizar", QStringLiteral("Total a Garantizar"), edTotalGarantizar);
        par("lblIdRegistro", QStringLiteral("Id. Registro"), edIdRegistro, btnNotificar);
        par("lblIdLiquidacion", QStringLiteral("Id. Liquidación"), edIdLiquidacion, btnImpLiquidacion);
        par("lblFechaRegistro", QStringLiteral("Fecha registro"), edFechaRegistro);
        {
            // The channel needs a square, a text and a button in one cell, which the helper above
            // cannot place, so this row is built by hand. It still has to advance the counter, or
            // the next row would land on top of it.
            auto* h = new QHBoxLayout;
            h->addWidget(shpCanal);
            h->addWidget(lblDescCanal);
            h->addWidget(btnImprimirCanal);
            h->addStretch(1);
            g->addWidget(etiqueta(tabLiquidacion, "lblCanal", QStringLiteral("Canal")), f, 0);
            g->addLayout(h, f++, 1);
        }
        par("lblAforador", QStringLiteral("Aforador"), edAforador);
        par("lblFechaVencimento", QStringLiteral("Fecha vencimiento"), edFechaVencimento);

        // Builds one payment line and stores its six widgets through the references. Type, amount,
        // method, twin, description and reference come in that order, and the names must follow
        // it, since they are plain strings that the compiler cannot tell apart.
        auto pago = [&](QComboBox*& tipo, TFloatEdit*& importe, TComboCodigos*& medio, QLineEdit*& gemeloMedio,
                        QLabel*& desc, QLineEdit*& ref, const char* nt, const char* ni, const char* nm, const char* ng,
                        const char* nd, const char* nr) {
            tipo = crea<QComboBox>(tabLiquidacion, nt);
            // Index 0 is blank and means no kind of obligation was chosen; 1 is to pay and 2 is to
            // guarantee.
            tipo->addItems({QString(), QStringLiteral("PAGAR"), QStringLiteral("GARANTIZAR")});
            importe = crea<TFloatEdit>(tabLiquidacion, ni);
            importe->setFloatFormat(QStringLiteral("##,###,###,##0.00##"));
            medio = crea<TComboCodigos>(tabLiquidacion, nm);
            // The twin stands beside the payment method combo and starts hidden, as with the code
            // fields of the header.
            gemeloMedio = gemelo(tabLiquidacion, ng);
            desc = etiqueta(tabLiquidacion, nd, QStringLiteral("NO DEFINIDO"));
            ref = caja(tabLiquidacion, nr, 30);
            ref->setPlaceholderText(QStringLiteral("Referencia(Nota de credito)"));
            auto* h = new QHBoxLayout;
            for (QWidget* w : std::initializer_list<QWidget*>{tipo, importe, medio, gemeloMedio, desc, ref})
                h->addWidget(w);
            // The line spans the three columns used above, so its widths do not disturb the
            // captions and boxes.
            g->addLayout(h, f++, 0, 1, 3);
        };
        // Two separate payment lines. The combos of both are in the table of
        // cbDivisaFacturaChange, each with its own description label, and a third line would need
        // an entry there as well.
        pago(cbTipoObligacion, edImporte, cbMedioPago, edMedioPago, lblDescMedioPago, edReferencia, "cbTipoObligacion",
             "edImporte", "cbMedioPago", "edMedioPago", "lblDescMedioPago", "edReferencia");
        pago(cbTipoObligacion2, edImporte2, cbMedioPago2, edMedioPago2, lblDescMedioPago2, edReferencia2,
             "cbTipoObligacion2", "edImporte2", "cbMedioPago2", "edMedioPago2", "lblDescMedioPago2", "edReferencia2");

        auto* listas = new QGridLayout;
        // The lists take the height left under the boxes and payment lines.
        lay->addLayout(listas, 1);
        // The column names also fix the column numbers used to fill the rows: the number is 0 and
        // the customs value 1. Inserting a name shifts the ones after it.
        lvItemsLiq = listaLiq(tabLiquidacion, "lvItemsLiq",
                              {QStringLiteral("Número"), QStringLiteral("Valor Aduana"), QStringLiteral("Valor Ajuste"),
                               QStringLiteral("Valor Ajust. Imp")});
        // Taxes of one item, with five columns; lvTributos below holds the global ones with three,
        // so the amount is column 4 here and column 2 there.
        lvTributosItem = listaLiq(tabLiquidacion, "lvTributosItem",
                                  {QStringLiteral("Concepto"), QStringLiteral("Base Imponible"), QStringLiteral("Tipo"),
                                   QStringLiteral("Tasa"), QStringLiteral("Importe")});
        lvTributos = listaLiq(tabLiquidacion, "lvTributos",
                              {QStringLiteral("Concepto"), QStringLiteral("Tipo"), QStringLiteral("Importe")});
        lvMensajes = listaLiq(tabLiquidacion, "lvMensajes", {QStringLiteral("Item"), QStringLiteral("Descripción")});
        // A grid of two by two: headings in rows 0 and 2, each list in the row under its heading.
        // Items and global taxes are on the left, item taxes and messages on the right.
        listas->addWidget(etiqueta(tabLiquidacion, "lblItemsLiq", QStringLiteral("I T E M S")), 0, 0);
        listas->addWidget(lvItemsLiq, 1, 0);
        listas->addWidget(etiqueta(tabLiquidacion, "lblTributosItem", QStringLiteral("T R I B U T O S - I T E M")), 0,
                          1);
        listas->addWidget(lvTributosItem, 1, 1);
        listas->addWidget(etiqueta(tabLiquidacion, "lblTributos", QStringLiteral("T R I B U T O S - G L O B A L E S")),
                          2, 0);
        listas->addWidget(lvTributos, 3, 0);
        listas->addWidget(etiqueta(tabLiquidacion, "lblMensajes", QStringLiteral("M E N S A J E S")), 2, 1);
        listas->addWidget(lvMensajes, 3, 1);
    }

    // ---- póliza and extra documents: filled by their own tabs' implementation ----
    {
        auto* lay = new QVBoxLayout(tabPoliza);
        // A second pager inside the page, so its current page is independent of the one chosen in
        // PagerDeclaracion.
        PagerPoliza = crea<QTabWidget>(tabPoliza, "PagerPoliza");
        lay->addWidget(PagerPoliza);
        // These inner pages start empty and without a layout; addTab gives them to the inner
        // pager, as with the main pages.
        tabPolizaCaratula = crea<QWidget>(nullptr, "tabPolizaCaratula");
        tabPolizaItems = crea<QWidget>(nullptr, "tabPolizaItems");
        tabDucaD = crea<QWidget>(nullptr, "tabDucaD");
        PagerPoliza->addTab(tabPolizaCaratula, QStringLiteral("Carátula"));
        PagerPoliza->addTab(tabPolizaItems, QStringLiteral("Ítems / Liquidación"));
        PagerPoliza->addTab(tabDucaD, QStringLiteral("DUCA-D"));

        auto* lg = new QVBoxLayout(tabGuiaRemision);
        // A pager with a single page so far, which leaves room for further ones without changing
        // the outer tab.
        PagerGuia = crea<QTabWidget>(tabGuiaRemision, "PagerGuia");
        lg->addWidget(PagerGuia);
        tabGuiaDatosGenerales = crea<QWidget>(nullptr, "tabGuiaDatosGenerales");
        PagerGuia->addTab(tabGuiaDatosGenerales, QStringLiteral("Datos Generales"));

        auto* lc = new QHBoxLayout(tabCartaPorte);
        lc->addWidget(etiqueta(tabCartaPorte, "lblNumeroCP", QStringLiteral("Número")));
        // The waybill page has this one number, limited to 20 characters, and the stretch after it
        // keeps it on the left.
        edNumeroCP = caja(tabCartaPorte, "edNumeroCP", 20);
        lc->addWidget(edNumeroCP);
        lc->addStretch(1);
    }

    // Sets the starting size and no limit: the user can still resize the form, and the stretches
    // above decide which parts grow.
    resize(1100, 720);
}
