// The supplier editor: construction and layouts, loading a supplier, the change rules, the result
// and closing. The invoice list's commands and menus are in frm_Proveedor_facturas.cpp.

#include "frm_Proveedor.h"

#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexDec.h"
#include "dm_Referencias.h"
#include "frm_CampoValor.h"
#include "frm_ListaProveedores.h"
#include "qbx_combocodigos.h"
#include "qbx_datetime.h"
#include "qbx_listacampos.h"
#include "qbx_mensajes.h"
#include "qbx_minimizaprograma.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextCursor>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

using qbx::decvalor::proveedor::TFilaFactura;

namespace {

// Head of a chain of open editors: each constructor keeps the previous head in FAnterior and puts
// itself here, and the destructor puts the previous one back. It holds a plain pointer and owns
// nothing.
TfrmProveedor* gActual = nullptr;

const QString kNoDefinidoProveedor = QStringLiteral("NO DEFINIDO");

// Returns the same pointer with its own type, so a control can be created, named and assigned in
// one expression.
template <class T> T* nombra(T* w, const char* nombre) {
    w->setObjectName(QString::fromLatin1(nombre));
    return w;
}

QToolButton* boton(QWidget* padre, const char* nombre, const QString& texto, const QString& hint) {
    auto* b = nombra(new QToolButton(padre), nombre);
    b->setText(texto);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// The upper-case rule hangs on textEdited, which Qt emits for typing but not for setText. The
// inner setText therefore does not call the handler again, and text loaded from a supplier keeps
// its stored case. The length limit does apply to both.
QLineEdit* campo(QWidget* padre, const char* nombre, int maximo, bool mayusculas = true) {
    auto* e = nombra(new QLineEdit(padre), nombre);
    e->setMaxLength(maximo);
    if (mayusculas)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const QString m = t.toUpper();
            if (m != t) {
                // setText leaves the cursor at the end, so without saving and restoring it, typing
                // in the middle of a word would jump away after one letter.
                const int pos = e->cursorPosition();
                e->setText(m);
                e->setCursorPosition(pos);
            }
        });
    return e;
}

// Makes the hidden read-only box that consult mode or a registered supplier shows later. Some of
// these boxes share a grid cell with an editable control, so only one of the two may be visible.
QLineEdit* soloLectura(QWidget* padre, const char* nombre) {
    auto* e = nombra(new QLineEdit(padre), nombre);
    e->setReadOnly(true);
    e->hide();
    return e;
}

// The address box: up to 300 characters, upper case.
void limitaMemo(QPlainTextEdit* memo, int maximo) {
    // QPlainTextEdit has no maximum length, so the limit is applied after each change. Unlike
    // textEdited on the line boxes, textChanged also fires for setPlainText, so a loaded or copied
    // address is cut and put in upper case as well.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maximo] {
        const QString t = memo->toPlainText();
        const QString m = t.left(maximo).toUpper();
        if (m == t)
            return;
        QTextCursor c = memo->textCursor();
        // The old position may lie beyond the cut text. With a maximum of 300, pasting up to
        // position 310 leaves the cursor at 300.
        const int pos = std::min(c.position(), int(m.size()));
        // Without the blocker, setPlainText would emit textChanged and enter this handler again.
        // Other handlers of the original change still run.
        const QSignalBlocker b(memo);
        memo->setPlainText(m);
        c = memo->textCursor();
        c.setPosition(pos);
        memo->setTextCursor(c);
    });
}

// A date of zero or less counts as not set and becomes today, because a date box cannot show an
// empty value.
QDate diaDe(TDateTime fecha) {
    return fecha > 0 ? qbx::toQDate(fecha) : QDate::currentDate();
}

} // namespace

namespace qbx::decvalor::proveedor {

// The list is built on the first call and lives until the program ends, so the reference may be
// kept. The order matters: btnPegarProvClick recognises "OT" by its combo row, so inserting or
// moving an entry here means changing that number too.
const TListaCodigoDesc& CondicionesComerciales() {
    static const TListaCodigoDesc lista{
        {QStringLiteral("DT"), QStringLiteral("DISTRIBUIDOR")}, {QStringLiteral("FB"), QStringLiteral("FABRICANTE")},
        {QStringLiteral("PR"), QStringLiteral("PRODUCTOR")},    {QStringLiteral("RV"), QStringLiteral("REVENDEDOR")},
        {QStringLiteral("MY"), QStringLiteral("MAYORISTA")},    {QStringLiteral("OT"), QStringLiteral("OTRO")},
    };
    return lista;
}

// Both the close button and the close protocol use this test, so they agree on what is missing. A
// name of three blanks trims to nothing and counts as missing.
bool FaltanObligatorios(const QString& Nombre, const QString& Domicilio, const QString& Ciudad) {
    return Nombre.trimmed().isEmpty() || Domicilio.trimmed().isEmpty() || Ciudad.trimmed().isEmpty();
}

} // namespace qbx::decvalor::proveedor

// ---- construction ----

TfrmProveedor::TfrmProveedor(QWidget* AOwner, const TModulos& AModulos, const TDecVal* ADecVal,
                             const TProveedor* AProvedor, int ATipo)
    : QDialog(AOwner), FModulos(AModulos), FTipo(ATipo), FDecVal(ADecVal) {
    // This is the default for a new supplier; cargaProveedor replaces it with the stored creation
    // date.
    FFechaAlta = qbx::fromQDateTime(QDateTime::currentDateTime());
    // The previous editor must be saved before gActual is overwritten, since btnPegarProvClick
    // copies from it and the destructor restores it.
    FAnterior = gActual;
    gActual = this;
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    creaControles();
    // Loading calls cambio directly to refresh descriptions and hints. This flag keeps those calls
    // from marking the supplier as modified or moving the focus.
    FCargando = true;
    configuraForma();
    if (AProvedor)
        cargaProveedor(*AProvedor);
    else
        cargaDatosDecVal();
    FCargando = false;
    // Connected only after loading, so filling the boxes does not run the change rules through
    // signals.
    conectaCambios();
    // A new supplier counts as modified from the start, so closing it is not mistaken for closing
    // an untouched one. The other modes start unmodified and change only through later edits.
    FModified = FTipo == 1;
    FModulos.G.SetControlesDarkTheme(this, false);
}

TfrmProveedor::~TfrmProveedor() {
    // The quick view's rows point into the invoices of the list.
    if (FVistaRapida)
        qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
    if (gActual == this)
        gActual = FAnterior;
}

TfrmProveedor* TfrmProveedor::Actual() {
    return gActual;
}

// Builds every control for all three modes. configuraForma then hides or swaps what the mode does
// not need, and SetCapturaProveedor can reduce the result further. The change handlers are left to
// conectaCambios, so the default values set here count as no edit.
void TfrmProveedor::creaControles() {
    resize(760, 620);
    auto* capa = new QVBoxLayout(this);

    auto* barra = new QHBoxLayout;
    btnAceptar = boton(this, "btnAceptar", QStringLiteral("Cerrar"), {});
    btnDatosAdicionales =
        boton(this, "btnDatosAdicionales", QStringLiteral("Datos Adicionales"), QStringLiteral("Datos Adicionales"));
    btnValidar = boton(this, "btnValidar", QStringLiteral("Validar"), QStringLiteral("Validación local"));
    btnHistorico =
        boton(this, "btnHistorico", QStringLiteral("Histórico"), QStringLiteral("Histórico de la declaración"));
    btnValidar->setEnabled(false);
    btnHistorico->setEnabled(false);
    barra->addWidget(btnAceptar);
    barra->addWidget(btnDatosAdicionales);
    barra->addWidget(btnValidar);
    barra->addWidget(btnHistorico);
    barra->addStretch();
    capa->addLayout(barra);

    auto* rejilla = new QGridLayout;
    FRejilla = rejilla;
    int fila = 0;
    auto etiqueta = [this](const char* nombre, const QString& texto) {
        return nombra(new QLabel(texto, this), nombre);
    };
    auto* lblFecha = etiqueta("lblFecha", QStringLiteral("Fecha aceptación(3.1)"));
    dtFecha = nombra(new QDateEdit(this), "dtFecha");
    dtFecha->setCalendarPopup(true);
    dtFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtFecha->setDate(QDate::currentDate());
    edFecha = soloLectura(this, "edFecha");
    rejilla->addWidget(lblFecha, fila, 0);
    rejilla->addWidget(dtFecha, fila, 1);
    // The read-only twin goes into the same cell as the date box. It starts hidden, and
    // configuraConsulta swaps the two. The offices and the country follow the same pattern.
    rejilla->addWidget(edFecha, fila, 1);
    ++fila;

    auto* lblAduanaIngreso = etiqueta("lblAduanaIngreso", QStringLiteral("Aduana ingreso(1)"));
    cbAduanaIngreso = nombra(new TComboCodigos(this), "cbAduanaIngreso");
    edAduanaIngreso = soloLectura(this, "edAduanaIngreso");
    lblDescAduanaIngreso = etiqueta("lblDescAduanaIngreso", kNoDefinidoProveedor);
    rejilla->addWidget(lblAduanaIngreso, fila, 0);
    rejilla->addWidget(cbAduanaIngreso, fila, 1);
    rejilla->addWidget(edAduanaIngreso, fila, 1);
    rejilla->addWidget(lblDescAduanaIngreso, fila, 2, 1, 2);
    ++fila;

    auto* lblAduanaDespacho = etiqueta("lblAduanaDespacho", QStringLiteral("Aduana despacho(2)"));
    cbAduanaDespacho = nombra(new TComboCodigos(this), "cbAduanaDespacho");
    edAduanaDespacho = soloLectura(this, "edAduanaDespacho");
    lblDescAduanaDespacho = etiqueta("lblDescAduanaDespacho", kNoDefinidoProveedor);
    rejilla->addWidget(lblAduanaDespacho, fila, 0);
    rejilla->addWidget(cbAduanaDespacho, fila, 1);
    rejilla->addWidget(edAduanaDespacho, fila, 1);
    rejilla->addWidget(lblDescAduanaDespacho, fila, 2, 1, 2);
    ++fila;
    // The labels are listed with their controls because a label left behind would stay on screen
    // when SetCapturaProveedor hides this group; some of them have no member of their own.
    FEncabezado = {lblFecha,
                   dtFecha,
                   edFecha,
                   lblAduanaIngreso,
                   cbAduanaIngreso,
                   edAduanaIngreso,
                   lblDescAduanaIngreso,
                   lblAduanaDespacho,
                   cbAduanaDespacho,
                   edAduanaDespacho,
                   lblDescAduanaDespacho};

    edNombre = campo(this, "edNombre", 200);
    edNombre->setPlaceholderText(QStringLiteral("OBLIGATORIO"));
    btnBuscaProv = boton(this, "btnBuscaProv", QStringLiteral("..."), QStringLiteral("Buscar/Agregar proveedor"));
    btnPegarProv =
        boton(this, "btnPegarProv", QStringLiteral("Copiar"), QStringLiteral("Copiar desde proveedor actual"));
    btnPegarProv->hide();
    rejilla->addWidget(etiqueta("lblNombre", QStringLiteral("Nombre(9)")), fila, 0);
    rejilla->addWidget(edNombre, fila, 1, 1, 2);
    auto* busca = new QHBoxLayout;
    busca->addWidget(btnBuscaProv);
    busca->addWidget(btnPegarProv);
    rejilla->addLayout(busca, fila, 3);
    ++fila;

    edDireccion = nombra(new QPlainTextEdit(this), "edDireccion");
    edDireccion->setFixedHeight(48);
    // Tab would otherwise type a tab character into the address instead of moving on to the city.
    edDireccion->setTabChangesFocus(true);
    limitaMemo(edDireccion, 300);
    rejilla->addWidget(etiqueta("lblDireccion", QStringLiteral("Domicilio(10)")), fila, 0);
    rejilla->addWidget(edDireccion, fila, 1, 1, 3);
    ++fila;

    edCiudad = campo(this, "edCiudad", 35);
    edCiudad->setPlaceholderText(QStringLiteral("OBLIGATORIO"));
    rejilla->addWidget(etiqueta("lblCiudad", QStringLiteral("Ciudad(10.1)")), fila, 0);
    rejilla->addWidget(edCiudad, fila, 1);
    ++fila;

    cbPais = nombra(new TComboCodigos(this), "cbPais");
    edPais = soloLectura(this, "edPais");
    lblDescPais = etiqueta("lblDescPais", kNoDefinidoProveedor);
    rejilla->addWidget(etiqueta("lblPais", QStringLiteral("País(10.2)")), fila, 0);
    rejilla->addWidget(cbPais, fila, 1);
    rejilla->addWidget(edPais, fila, 1);
    rejilla->addWidget(lblDescPais, fila, 2, 1, 2);
    ++fila;

    edTelefono = campo(this, "edTelefono", 30);
    edFAX = campo(this, "edFAX", 30);
    rejilla->addWidget(etiqueta("lblTelefono", QStringLiteral("Telefono/FAX(10.4)")), fila, 0);
    rejilla->addWidget(edTelefono, fila, 1);
    rejilla->addWidget(edFAX, fila, 2);
    ++fila;

    // The last argument turns off the upper-case rule, since this box has its own handler that
    // turns typed text into lower case. With both active, they would work against each other.
    edEmail = campo(this, "edEmail", 50, false);
    connect(edEmail, &QLineEdit::textEdited, edEmail, [this](const QString& t) {
        const QString m = t.toLower();
        if (m != t) {
            const int pos = edEmail->cursorPosition();
            edEmail->setText(m);
            edEmail->setCursorPosition(pos);
        }
    });
    rejilla->addWidget(etiqueta("lblEmail", QStringLiteral("Email(10.5)")), fila, 0);
    rejilla->addWidget(edEmail, fila, 1, 1, 2);
    ++fila;

    cbCondComercial = nombra(new TComboCodigos(this), "cbCondComercial");
    cbCondComercial->Llena(qbx::decvalor::proveedor::CondicionesComerciales());
    // Row 0 is the blank row, which cambio reads as "NO DEFINIDO"; the conditions start at row 1.
    cbCondComercial->setCurrentIndex(0);
    cbCondComercial->setToolTip(kNoDefinidoProveedor);
    edCondComercial = campo(this, "edCondComercial", 40);
    edCondComercial->setPlaceholderText(kNoDefinidoProveedor);
    rejilla->addWidget(etiqueta("lblCondComercial", QStringLiteral("Condicíon comercial / Otro(11)")), fila, 0);
    rejilla->addWidget(cbCondComercial, fila, 1);
    rejilla->addWidget(edCondComercial, fila, 2, 1, 2);
    ++fila;

    lblRegistro = etiqueta("lblRegistro", QStringLiteral("Registro DEVA"));
    edNroRegistro = soloLectura(this, "edNroRegistro");
    edFechaRegistro = soloLectura(this, "edFechaRegistro");
    lblRegistro->hide();
    rejilla->addWidget(lblRegistro, fila, 0);
    rejilla->addWidget(edNroRegistro, fila, 1);
    rejilla->addWidget(edFechaRegistro, fila, 2);
    ++fila;
    capa->addLayout(rejilla);

    FTituloFacturas = etiqueta("lblFacturas", QStringLiteral(" Facturas"));
    capa->addWidget(FTituloFacturas);

    FPanelFacturas = nombra(new QWidget(this), "pnlFacturas");
    auto* capaFacturas = new QHBoxLayout(FPanelFacturas);
    capaFacturas->setContentsMargins(0, 0, 0, 0);
    auto* capaLista = new QVBoxLayout;
    lvFacturas = nombra(new QTreeWidget(FPanelFacturas), "lvFacturas");
    lvFacturas->setRootIsDecorated(false);
    lvFacturas->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvFacturas->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFacturas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFacturas->setToolTip(QStringLiteral("Haga clic derecho para más opciones."));
    lvFacturas->setHeaderLabels({QStringLiteral("Nro. Factura"), QStringLiteral("Fecha"), QStringLiteral("Items"),
                                 QStringLiteral("Factura"), QStringLiteral("Flete"), QStringLiteral("Seguro"),
                                 QStringLiteral("Total")});
    // Columns 3 to 6 are the invoice, freight, insurance and total amounts, so their headings are
    // aligned to the right.
    for (int c = 3; c <= 6; ++c)
        lvFacturas->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    lvFacturas->setContextMenuPolicy(Qt::CustomContextMenu);
    capaLista->addWidget(lvFacturas, 1);

    btnVistaRapida = boton(FPanelFacturas, "btnVistaRapida", QStringLiteral("Vista Rapida"), {});
    btnVistaRapida->setCheckable(true);
    capaLista->addWidget(btnVistaRapida);
    FVistaRapida = new qbx::vistarapida::TListaCampos(this);
    lvVistaRapida = nombra(new QTableView(FPanelFacturas), "lvVistaRapida");
    lvVistaRapida->setModel(FVistaRapida);
    lvVistaRapida->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvVistaRapida->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvVistaRapida->setColumnWidth(0, 180);
    lvVistaRapida->setColumnWidth(1, 400);
    lvVistaRapida->hide();
    capaLista->addWidget(lvVistaRapida);
    capaFacturas->addLayout(capaLista, 1);

    FPanelBotones = nombra(new QWidget(FPanelFacturas), "pnlBotonesFacturas");
    auto* capaBotones = new QVBoxLayout(FPanelBotones);
    capaBotones->setContentsMargins(0, 0, 0, 0);
    btnAgregar = boton(FPanelBotones, "btnAgregar", QStringLiteral("Agregar"), QStringLiteral("Agregar nueva factura"));
    btnDuplicar = boton(FPanelBotones, "btnDuplicar", QStringLiteral("Duplicar"),
                        QStringLiteral("Copiar y agregar el factura seleccionada"));
    btnBuscar = boton(FPanelBotones, "btnBuscar", QStringLiteral("Buscar"), QStringLiteral("Buscar factura"));
    btnEliminar = boton(FPanelBotones, "btnEliminar", QStringLiteral("Eliminar"),
                        QStringLiteral("Eliminar factura seleccionada"));
    btnOpciones = boton(FPanelBotones, "btnOpciones", QStringLiteral("Opciones"),
                        QStringLiteral("Asignar valores a campos en grupo"));
    btnDuplicar->setEnabled(false);
    btnEliminar->setEnabled(false);
    for (QToolButton* b : {btnAgregar, btnDuplicar, btnBuscar, btnEliminar, btnOpciones}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        capaBotones->addWidget(b);
    }
    capaBotones->addStretch();
    capaFacturas->addWidget(FPanelBotones);
    capa->addWidget(FPanelFacturas, 1);

    connect(btnAceptar, &QToolButton::clicked, this, &TfrmProveedor::btnAceptarClick);
    connect(btnDatosAdicionales, &QToolButton::clicked, this, &TfrmProveedor::btnDatosAdicionalesClick);
    connect(btnBuscaProv, &QToolButton::clicked, this, &TfrmProveedor::btnBuscaProvClick);
    connect(btnPegarProv, &QToolButton::clicked, this, &TfrmProveedor::btnPegarProvClick);
    connect(btnVistaRapida, &QToolButton::clicked, this, &TfrmProveedor::btnVistaRapidaClick);
    conectaLista();
}

// The controls are set for the mode before any supplier is loaded, because loading depends on it:
// cargaProveedor checks which combos are enabled or hidden. Consult mode skips llenaCombos, so its
// country and office combos stay empty and the read-only boxes carry the values.
void TfrmProveedor::configuraForma() {
    if (FTipo == 3)
        configuraConsulta();
    else
        llenaCombos();
    switch (FTipo) {
    case 1:
        setWindowTitle(QStringLiteral("Nuevo Proveedor"));
        btnAceptar->setToolTip(QStringLiteral("Cerrar nuevo proveedor"));
        break;
    case 2:
        setWindowTitle(QStringLiteral("Modifica Proveedor"));
        btnAceptar->setToolTip(QStringLiteral("Cerrar modificación de proveedor"));
        break;
    default:
        setWindowTitle(QStringLiteral("Consulta Proveedor"));
        btnAceptar->setToolTip(QStringLiteral("Cerrar consulta de proveedor"));
        break;
    }
    btnHistorico->setEnabled(false);
    btnHistorico->setToolTip({});
    const bool botones = FModulos.G.BotonesEnLista;
    btnBuscar->setVisible(botones);
    // The mode has to be tested again here: this runs after configuraConsulta, and with the list
    // buttons switched on, setVisible would bring back the editing buttons that consult mode has
    // just hidden.
    for (QToolButton* b : {btnAgregar, btnDuplicar, btnEliminar, btnOpciones})
        b->setVisible(botones && FTipo != 3);
    FPanelBotones->setVisible(botones);
}

// Turns the form into a read-only view. The combos and the date box give way to their twins, while
// the plain text boxes stay in place and only become read-only, so their text can still be
// selected and copied.
void TfrmProveedor::configuraConsulta() {
    for (QWidget* w : std::initializer_list<QWidget*>{dtFecha, cbAduanaIngreso, cbAduanaDespacho, cbPais}) {
        w->hide();
        w->setEnabled(false);
    }
    for (QLineEdit* e : {edFecha, edAduanaIngreso, edAduanaDespacho, edPais})
        e->show();
    cbCondComercial->hide();
    cbCondComercial->setEnabled(false);
    // The other-condition box takes the combo's place and shows the whole condition.
    int fila = 0, col = 0, filas = 0, cols = 0;
    // The position is read from the layout, so it follows any change to the grid rows. Hidden
    // widgets keep their place in the layout, so the combo can still be found. The box moves from
    // columns 2 and 3 to columns 1 to 3.
    FRejilla->getItemPosition(FRejilla->indexOf(cbCondComercial), &fila, &col, &filas, &cols);
    FRejilla->removeWidget(edCondComercial);
    FRejilla->addWidget(edCondComercial, fila, col, 1, 3);
    edCondComercial->setMinimumWidth(227);
    edCondComercial->setPlaceholderText({});
    for (QLineEdit* e : {edNombre, edCiudad, edTelefono, edFAX, edEmail, edCondComercial})
        e->setReadOnly(true);
    edDireccion->setReadOnly(true);
    for (QToolButton* b : {btnBuscaProv, btnOpciones, btnAgregar, btnDuplicar, btnEliminar}) {
        b->hide();
        b->setEnabled(false);
    }
    // "Buscar" is the only list button left: it moves up to the top of the column.
    if (auto* capa = FPanelBotones->layout()) {
        capa->removeWidget(btnBuscar);
        // The cast relies on creaControles giving this panel a QVBoxLayout; insertWidget does not
        // exist on the base QLayout.
        static_cast<QVBoxLayout*>(capa)->insertWidget(0, btnBuscar);
    }
}

// Fills only combos that are enabled and still empty, so a second call neither doubles the rows
// nor loses the selection. Both office combos draw on the same list.
void TfrmProveedor::llenaCombos() {
    TdmReferencias& ref = FModulos.Ref;
    if (cbPais->isEnabled() && cbPais->count() == 0)
        TdmReferencias::LlenaColumnCombo(ref.ListaPaises(), cbPais, false);
    if (cbAduanaIngreso->isEnabled() && cbAduanaIngreso->count() == 0)
        TdmReferencias::LlenaColumnCombo(ref.ListaAduanas(), cbAduanaIngreso, false);
    if (cbAduanaDespacho->isEnabled() && cbAduanaDespacho->count() == 0)
        TdmReferencias::LlenaColumnCombo(ref.ListaAduanas(), cbAduanaDespacho, false);
}

void TfrmProveedor::cargaDatosDecVal() {
    // Without a declaration, the offices stay unselected and the date stays at today, as
    // creaControles set it.
    if (!FDecVal)
        return;
    cbAduanaIngreso->SeleccionaCodigo(FDecVal->idAduanaIngreso);
    cbAduanaDespacho->SeleccionaCodigo(FDecVal->idAduanaDespacho);
    // No signal is connected yet while loading, so the description labels are refreshed by calling
    // the change rule directly.
    cambio(cbAduanaIngreso);
    cambio(cbAduanaDespacho);
    // The floor drops the time of day before the date is tested. 45000.75 becomes day 45000, while
    // 0.5 becomes 0, which diaDe turns into today.
    dtFecha->setDate(diaDe(std::floor(FDecVal->fechaAceptDecla)));
}

// Copies the supplier into the boxes and members; nothing keeps a reference to it. configuraForma
// must have run first, since the filled, hidden and disabled combos decide what happens here.
void TfrmProveedor::cargaProveedor(const TProveedor& p) {
    TdmGlobales& g = FModulos.G;
    TdmReferencias& ref = FModulos.Ref;
    // These numbers have no box on the form. They are held only so that obtieneDatosProveedor can
    // hand them back and the edited copy keeps its identity.
    FAnioId = p.AnioId;
    FNroId = p.NroId;
    FProvId = p.ProvId;
    FNumId = p.NumId;
    FFechaAlta = p.FechaAlta;
    edNombre->setText(p.nombre);
    edDireccion->setPlainText(p.domicilio);
    edCiudad->setText(p.Ciudad);
    edTelefono->setText(p.Telefono);
    edFAX->setText(p.Fax);
    edEmail->setText(p.Email);
    edCondComercial->setText(p.otraCondicion);
    // Accepts all three kinds of line break and drops empty lines, so "A\r\n\nB" gives the two
    // entries "A" and "B". The result is later joined with a single \n.
    FDatosAdicionales = p.DatosAdicionales.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);

    if (!p.idDva.isEmpty()) {
        lblRegistro->show();
        edNroRegistro->show();
        edFechaRegistro->show();
        edNroRegistro->setText(p.idDva);
        edFechaRegistro->setText(g.FormateaFecha(false, p.FechaRegistro));
        // isHidden is used because isVisible is still false for every control before the dialog is
        // shown. In consult mode the combo is already hidden and disabled. Otherwise a registered
        // supplier's dispatch office is locked here.
        if (!cbAduanaDespacho->isHidden())
            cbAduanaDespacho->setEnabled(false);
    }

    if (FTipo == 3) {
        setWindowTitle(QStringLiteral("Consulta Proveedor - ") + p.nombre);
        edAduanaIngreso->setText(p.idAduanaIngreso);
        edAduanaDespacho->setText(p.idAduanaDespacho);
        edFecha->setText(g.FormateaFecha(false, p.FechaAceptacion));
        edPais->setText(p.Pais);
        lblDescAduanaIngreso->setText(g.EliminaAduanaFromDesc(ref.BuscaDescAduana(p.idAduanaIngreso)));
        lblDescAduanaDespacho->setText(g.EliminaAduanaFromDesc(ref.BuscaDescAduana(p.idAduanaDespacho)));
        lblDescPais->setText(ref.BuscaDescPais(p.Pais));
        // The combo is hidden in consult mode, so one box shows both parts. If the condition's
        // description is "OTRO" and the free text is "ARTESANO", it reads "OTRO - ARTESANO".
        // Without a condition code, only the free text is shown.
        if (!p.condicionComercial.trimmed().isEmpty()) {
            QString texto = TdmReferencias::BuscaDescCondComercial(p.condicionComercial);
            if (!p.otraCondicion.trimmed().isEmpty())
                texto += QStringLiteral(" - ") + p.otraCondicion;
            edCondComercial->setText(texto);
        } else {
            edCondComercial->setText(p.otraCondicion);
        }
    } else {
        setWindowTitle(QStringLiteral("Modifica Proveedor - ") + p.nombre);
        if (cbPais->isEnabled())
            cbPais->SeleccionaCodigo(p.Pais);
        if (cbCondComercial->isEnabled())
            cbCondComercial->SeleccionaCodigo(p.condicionComercial);
        // Called even if the selection did not change, so the country label, the condition's
        // tooltip and the placeholder match the loaded supplier.
        cambio(cbPais);
        cambio(cbCondComercial);
        edNombre->setFocus();
    }

    // Repainting is held back while the rows are added, so a long invoice list is not redrawn once
    // per row. It must be switched on again below.
    lvFacturas->setUpdatesEnabled(false);
    for (qsizetype i = 0; i < p.Facturas.size(); ++i) {
        if (i == 0)
            escribeMonedaActual(p.Facturas.at(i));
        // Each row gets its own clone, so editing or deleting invoices here leaves the caller's
        // supplier untouched until it takes the result.
        agregaItemFactura(g.ClonaTFactura(p.Facturas.at(i)));
    }
    lvFacturas->setUpdatesEnabled(true);

    if (FTipo != 3) {
        cbAduanaIngreso->SeleccionaCodigo(p.idAduanaIngreso);
        // A registered sheet keeps its dispatch office; one the list no longer holds may be chosen again.
        if (!cbAduanaDespacho->SeleccionaCodigo(p.idAduanaDespacho) && !cbAduanaDespacho->isEnabled())
            cbAduanaDespacho->setEnabled(true);
        cambio(cbAduanaIngreso);
        cambio(cbAduanaDespacho);
        dtFecha->setDate(diaDe(p.FechaAceptacion));
    }
}

// ---- change rules ----

void TfrmProveedor::conectaCambios() {
    // textChanged is used instead of textEdited, so boxes filled by the supplier search or by the
    // copy button also count as changes.
    for (QLineEdit* e : {edNombre, edCiudad, edTelefono, edFAX, edEmail, edCondComercial})
        connect(e, &QLineEdit::textChanged, this, [this, e] { cambio(e); });
    connect(edDireccion, &QPlainTextEdit::textChanged, this, [this] { cambio(edDireccion); });
    for (TComboCodigos* c : {cbAduanaIngreso, cbAduanaDespacho, cbPais, cbCondComercial})
        connect(c, &QComboBox::currentIndexChanged, this, [this, c] { cambio(c); });
    connect(dtFecha, &QDateEdit::dateChanged, this, [this] { cambio(dtFecha); });
}

// The single place for the change rules: it marks the supplier as modified and then refreshes what
// depends on the sender. A sender without a branch of its own, such as the address or the date,
// only sets the mark. It is also called directly where no signal can be relied on.
void TfrmProveedor::cambio(QObject* ASender) {
    if (FTipo != 3 && !FCargando)
        FModified = true;
    auto descripcion = [](const TComboCodigos* c) {
        // Index -1 means no selection and row 0 is the blank row, so both give "NO DEFINIDO"; real
        // descriptions start at row 1.
        const int i = c->currentIndex();
        return i <= 0 ? kNoDefinidoProveedor : c->Descripcion(i);
    };
    if (ASender == cbAduanaIngreso || ASender == cbAduanaDespacho) {
        auto* c = static_cast<TComboCodigos*>(ASender);
        QLabel* l = c == cbAduanaIngreso ? lblDescAduanaIngreso : lblDescAduanaDespacho;
        const int i = c->currentIndex();
        l->setText(i <= 0 ? kNoDefinidoProveedor : FModulos.G.EliminaAduanaFromDesc(c->Descripcion(i)));
    } else if (ASender == cbPais) {
        lblDescPais->setText(descripcion(cbPais));
    } else if (ASender == edNombre) {
        if (FTipo == 1)
            setWindowTitle(QStringLiteral("Nuevo Proveedor - ") + edNombre->text().trimmed());
        else if (FTipo == 2)
            setWindowTitle(QStringLiteral("Modifica Proveedor - ") + edNombre->text().trimmed());
    } else if (ASender == cbCondComercial) {
        const QString hint = descripcion(cbCondComercial);
        cbCondComercial->setToolTip(hint);
        // Only "OT" asks for free text: the placeholder is cleared and the focus moves to the box.
        // For any other condition the empty box shows that condition's description as a hint,
        // which is not part of its text.
        if (cbCondComercial->CodigoSeleccionado() != QLatin1String("OT")) {
            edCondComercial->setPlaceholderText(hint);
        } else {
            edCondComercial->setPlaceholderText({});
            // While a supplier is loading, the focus must not jump to this box.
            if (!FCargando)
                edCondComercial->setFocus();
        }
    }
}

// ---- the result ----

TProveedor TfrmProveedor::obtieneDatosProveedor() const {
    // Collects everything except the invoices and passes the number on as it is held, even if it
    // is 0. Provedor completes both, so callers outside use that method.
    TProveedor p;
    p.AnioId = FAnioId;
    p.NroId = FNroId;
    p.ProvId = FProvId;
    p.NumId = FNumId;
    p.FechaAlta = FFechaAlta;
    p.DatosAdicionales = FDatosAdicionales.join(u'\n').trimmed();
    p.Setnombre(edNombre->text().trimmed());
    p.Setdomicilio(edDireccion->toPlainText().trimmed());
    p.Ciudad = edCiudad->text().trimmed();
    p.Telefono = edTelefono->text().trimmed();
    p.Fax = edFAX->text().trimmed();
    p.Email = edEmail->text().trimmed();
    // In consult the other-condition box shows the whole condition: the stored text stays.
    p.SetotraCondicion(edCondComercial->text().trimmed());
    p.Pais = TdmReferencias::ObtieneTexto(cbPais, false);
    p.SetcondicionComercial(TdmReferencias::ObtieneTexto(cbCondComercial, false));
    p.idAduanaIngreso = TdmReferencias::ObtieneTexto(cbAduanaIngreso, true);
    p.idAduanaDespacho = TdmReferencias::ObtieneTexto(cbAduanaDespacho, true);
    p.FechaAceptacion = qbx::fromQDate(dtFecha->date());
    return p;
}

TProveedor TfrmProveedor::Provedor() const {
    TProveedor p = obtieneDatosProveedor();
    // Zero or less means the supplier has no number yet. This method is const and cannot keep the
    // number it draws, so two calls may return two different numbers; read the result once and
    // hold on to it.
    if (p.NumId <= 0) {
        // A number the store cannot draw now stays 0: saving the declaration draws one for a
        // supplier without it, so nothing is lost, and the failure must not escape into the caller's
        // event handler.
        try {
            p.NumId = FModulos.Dec.ObtieneNumIdProveedor();
        } catch (const std::exception&) {
            p.NumId = 0;
        }
    }
    p.SetFacturas(Facturas());
    return p;
}

// The cast relies on every top-level row being a TFilaFactura, so no other kind of item may be
// added to this list. The caller receives clones that stay valid after the dialog and its rows are
// gone.
QList<TFactura> TfrmProveedor::Facturas() const {
    QList<TFactura> facturas;
    facturas.reserve(lvFacturas->topLevelItemCount());
    for (int i = 0; i < lvFacturas->topLevelItemCount(); ++i)
        facturas << FModulos.G.ClonaTFactura(static_cast<TFilaFactura*>(lvFacturas->topLevelItem(i))->Factura);
    return facturas;
}

// ---- layouts ----

void TfrmProveedor::SetCapturaProveedor() {
    // Hiding the invoice panel also affects showEvent, which then finds it not visible and leaves
    // the focus on the name box.
    for (QWidget* w :
         std::initializer_list<QWidget*>{FPanelFacturas, FTituloFacturas, btnBuscaProv, btnHistorico, btnValidar})
        w->hide();
    for (QWidget* w : FEncabezado)
        w->hide();
    // The height must be reduced before the first show, because showEvent centres the dialog by
    // its current size.
    resize(width(), 325);
}

void TfrmProveedor::MuestraPegarProv() {
    btnBuscaProv->hide();
    btnPegarProv->show();
}

// ---- the supplier's boxes from elsewhere ----

void TfrmProveedor::btnDatosAdicionalesClick() {
    TfrmCampoValor dlg(this, 2);
    dlg.CargaValues(FDatosAdicionales.join(u'\n'));
    if (FTipo == 3)
        dlg.SetFormaConsulta();
    // In consult mode the answer is thrown away even if the box was closed with OK, so the
    // additional data cannot change there.
    if (dlg.exec() != QDialog::Accepted || FTipo == 3)
        return;
    FDatosAdicionales = dlg.ObtieneValues().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
    // The additional data has no box on this form whose signal could mark the change, so the flag
    // is set directly.
    FModified = true;
}

void TfrmProveedor::btnBuscaProvClick() {
    TfrmListaProveedores lista(this, FModulos.Dat);
    // Cancelling the list leaves the boxes as they were.
    if (lista.exec() != QDialog::Accepted)
        return;
    QString nombre, direccion, ciudad, pais, telefono, fax, email, condicion, otra;
    FModulos.Dat.BuscaDatosAdicProveedor(lista.NumeroSelected(), nombre, direccion, ciudad, pais, telefono, fax, email,
                                         condicion, otra);
    edNombre->setText(nombre);
    edDireccion->setPlainText(direccion);
    edCiudad->setText(ciudad);
    edTelefono->setText(telefono);
    edFAX->setText(fax);
    edEmail->setText(email);
    cbPais->SeleccionaCodigo(pais);
    cbCondComercial->SeleccionaCodigo(condicion);
    // currentIndexChanged is not emitted when the same row is chosen again, so the rules are run
    // directly. They refresh the hints and mark the supplier as modified in either case.
    cambio(cbPais);
    cambio(cbCondComercial);
    // The free text belongs to "OT" alone, so it is taken over only after the condition has been
    // selected and only if that code is now the current one.
    if (cbCondComercial->CodigoSeleccionado() == QLatin1String("OT"))
        edCondComercial->setText(otra);
}

void TfrmProveedor::btnPegarProvClick() {
    // The source is the editor that was current when this one was created. Its boxes are read as
    // they stand on screen, including edits not yet accepted.
    TfrmProveedor* origen = FAnterior;
    if (!origen)
        return;
    edNombre->setText(origen->edNombre->text());
    edDireccion->setPlainText(origen->edDireccion->toPlainText());
    edCiudad->setText(origen->edCiudad->text());
    edTelefono->setText(origen->edTelefono->text());
    edFAX->setText(origen->edFAX->text());
    edEmail->setText(origen->edEmail->text());
    // Copying by row works only if both combos hold the same rows in the same order, which filling
    // them from the same lists gives.
    cbPais->setCurrentIndex(origen->cbPais->currentIndex());
    cbCondComercial->setCurrentIndex(origen->cbCondComercial->currentIndex());
    // Row 6 is "OT": the blank row is 0, then DT 1, FB 2, PR 3, RV 4, MY 5 and OT 6. A change in
    // the order of CondicionesComerciales must be followed here.
    if (cbCondComercial->currentIndex() == 6)
        edCondComercial->setText(origen->edCondComercial->text());
    cambio(cbPais);
    cambio(cbCondComercial);
}

// ---- closing ----

void TfrmProveedor::btnAceptarClick() {
    if (FTipo != 3) {
        // A missing field keeps the dialog open with the entered data, and the confirmation flag
        // stays unset.
        if (qbx::decvalor::proveedor::FaltanObligatorios(edNombre->text(), edDireccion->toPlainText(),
                                                         edCiudad->text())) {
            qbx::MuestraError(QStringLiteral("Debe ingresar todos los campos obligatorios."),
                              qbx::kTituloError.toString(), this);
            return;
        }
        // Pressing the button is itself the confirmation, so resultadoCierre does not ask whether
        // to save.
        FCloseConfirmed = true;
    }
    // The value passed is ignored, since done works out its own result. An unmodified supplier
    // therefore ends as Rejected even from this button, and the caller has nothing to store.
    done(QDialog::Accepted);
}

// The order of the tests matters. Consult or no change gives Rejected, and so does a new supplier
// with missing fields, without a question. After that, a confirmed close gives Accepted, and only
// what is left asks the user.
int TfrmProveedor::resultadoCierre() {
    if (FTipo == 3 || !FModified)
        return QDialog::Rejected;
    if (FTipo == 1 &&
        qbx::decvalor::proveedor::FaltanObligatorios(edNombre->text(), edDireccion->toPlainText(), edCiudad->text()))
        return QDialog::Rejected;
    if (FCloseConfirmed)
        return QDialog::Accepted;
    const auto respuesta =
        qbx::Pregunta(QStringLiteral("¿Desea guardar los cambios realizados al proveedor?"), windowTitle(),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning, this);
    if (respuesta == QMessageBox::Yes)
        return QDialog::Accepted;
    if (respuesta == QMessageBox::No)
        return QDialog::Rejected;
    // Cancel, or any answer other than Yes and No, keeps the editor open with its changes.
    return -1;
}

// QDialog sends accept, reject and the window's close button through this method, so the close
// protocol cannot be passed by. The result the caller sees comes from resultadoCierre and not from
// the argument.
void TfrmProveedor::done(int r) {
    Q_UNUSED(r);
    const int resultado = resultadoCierre();
    // A confirmation is good for one attempt to close, so it is cleared before the result is acted
    // on.
    FCloseConfirmed = false;
    // Without the call to the base method the dialog stays visible, and QDialog then ignores the
    // close request of the window.
    if (resultado < 0)
        return;
    QDialog::done(resultado);
}

// ---- window ----

void TfrmProveedor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event can come again, for example when the window is restored. Position, focus and
    // selection are set only the first time, so the user's own are kept afterwards.
    if (FMostrado)
        return;
    FMostrado = true;
    // Centres the dialog on its owner's window. With the owner's centre at (960, 540) and a dialog
    // of 760 by 620, whose own centre is (379, 309), it moves to (581, 231).
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    edNombre->setFocus();
    // With invoices on screen, the first row is selected and the list takes the focus from the
    // name box, so the keyboard works on the rows at once.
    if (FPanelFacturas->isVisible() && lvFacturas->topLevelItemCount() > 0) {
        lvFacturas->setCurrentItem(lvFacturas->topLevelItem(0));
        lvFacturas->topLevelItem(0)->setSelected(true);
        lvFacturas->setFocus();
    }
}

void TfrmProveedor::keyPressEvent(QKeyEvent* event) {
    // Escape acts as the close button instead of QDialog's reject: the mandatory fields are
    // checked and changes are accepted without a question. While the country or condition list is
    // dropped down, the key leaves the editor open.
    if (event->key() == Qt::Key_Escape) {
        const bool desplegado = cbPais->view()->isVisible() || cbCondComercial->view()->isVisible();
        if (!desplegado)
            btnAceptarClick();
        event->accept();
        return;
    }
    // Plain Enter moves to the next control like Tab and is consumed here, so QDialog's
    // default-button handling never sees it. In the editable address box, Enter is taken by the
    // box itself and starts a new line.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        focusNextChild();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmProveedor::changeEvent(QEvent* event) {
    qbx::dialogos::MinimizaProgramaDesde(*this, event);
    QDialog::changeEvent(event);
}
