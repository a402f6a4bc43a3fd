/*
 * Creates, modifies or shows one declaration of value: an importer header above a list of provider
 * sheets. The constructor builds the controls, adapts them to FTipo (1 new, 2 modify, 3
 * read-only), connects the handlers and then loads the given declaration. Header changes go
 * through cbAduanaIngresoChange, which drops the saved state and, for the tax id, lets CompletaRTN
 * fill in the client's data. Closing goes through done, where FormCloseQuery decides from FSaved,
 * FidDva and FCloseConfirmed whether to save, ask or simply leave.
 */
#include "frm_DecValor.h"

#include <cmath>

#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_Referencias.h"
#include "frm_BuscaImpoExpo.h"
#include "qbx_almacenclientes_dat.h"
#include "qbx_combocodigos.h"
#include "qbx_consultascaratula.h"
#include "qbx_datetime.h"
#include "qbx_dialogos.h"
#include "qbx_listacampos.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_minimizaprograma.h"
#include "qbx_replicatablas.h"
#include "qbx_trim.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr const char* kClaseDecValor = "TfrmDecValor";

// A client is looked up once the tax id holds more than this many characters.
constexpr int kMinimoBusquedaRTN = 5;

// Local clock time in the program's own date type, used when the sheets of a copied declaration
// are renumbered.
TDateTime ahora() {
    return qbx::fromQDateTime(QDateTime::currentDateTime());
}

// The length limit also cuts text set from code. The obligatorio flag adds a placeholder and
// checks nothing.
QLineEdit* caja(QWidget* padre, int largo, bool mayusculas, bool obligatorio) {
    auto* e = new QLineEdit(padre);
    e->setMaxLength(largo);
    if (obligatorio)
        e->setPlaceholderText(QStringLiteral("OBLIGATORIO"));
    // textEdited reports the user's typing and not setText, so loaded values keep their case and
    // the setText below does not call this handler again.
    if (mayusculas)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const QString u = t.toUpper();
            if (u != t) {
                // setText moves the cursor to the end, so its place is put back; otherwise typing
                // in the middle of a word would jump.
                const int cursor = e->cursorPosition();
                e->setText(u);
                e->setCursorPosition(cursor);
            }
        });
    return e;
}

QToolButton* boton(QWidget* padre, const QString& texto, const QString& hint) {
    auto* b = new QToolButton(padre);
    b->setText(texto);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// The order of the steps matters: ConfiguraForma needs the controls, Conecta comes after it so
// that filling the country list does not look like an edit, and the declaration is loaded last
// with the handlers live.
TfrmDecValor::TfrmDecValor(QWidget* AOwner, const TModulos& AModulos, std::optional<TDecVal> ADecVal, int ATipo)
    : QDialog(AOwner), M(AModulos), FTipo(ATipo) {
    QBX_TRACE(kClaseDecValor, "Create");
    setWindowTitle(QStringLiteral("Declaración del Valor"));
    // setWindowFlags replaces the whole set, so every wanted button is named. It is called before
    // the first show because changing the flags hides a visible window.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    CreaControles();
    // -1 stands for no selected row. CargaDecVal reads this field to restore a selection, so it is
    // set before any load.
    FLastIndexProv = -1;
    M.G.SetControlesDarkTheme(this, true);
    ConfiguraForma();
    Conecta();
    if (ADecVal) {
        // A run of line ends counts as one separator and blank lines are dropped: "A\r\n\r\nB"
        // gives the two entries "A" and "B".
        for (const QString& linea : ADecVal->DatosAdicionales.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
            if (!qbx::trimBlanks(linea).isEmpty())
                FDatosAdicionales << qbx::trimBlanks(linea);
        // A declaration passed with type 1 serves as a template: its sheets are renumbered and the
        // year and number stay at the 0 that ConfiguraForma set. The other types keep the identity
        // of the declaration they were given.
        if (FTipo == 1)
            qbx::decvalor::RenumeraProveedores(ADecVal->Provedores, ahora());
        else {
            FAnioId = ADecVal->AnioId;
            FNroId = ADecVal->NroId;
        }
        // The declaration is moved away here, so whatever the constructor needs from it must be
        // read above.
        CargaDecVal(std::move(*ADecVal));
    }
    // Loading fires the change handlers, which mark the form as unsaved, so the real state is set
    // after it. A new declaration starts unsaved, even when empty; the other types start saved,
    // with "Guardar" off until something changes.
    SetSaved(FTipo != 1);
    FGuardada = false;
}

// Conecta put the filter on the application, which outlives this dialog; it is taken off before
// the members that eventFilter writes to go away.
TfrmDecValor::~TfrmDecValor() {
    qApp->removeEventFilter(this);
}

// Keeps the flag and "Guardar" opposite to each other. Setting FSaved directly would leave the
// button showing the wrong state.
void TfrmDecValor::SetSaved(bool AValue) {
    FSaved = AValue;
    btnSalvar->setEnabled(!AValue);
}

// Works like typing the number: the text change reaches CompletaRTN, which may fill in the rest of
// the header, and outside type 3 it marks the form as unsaved.
void TfrmDecValor::SetRTNImportador(const QString& ARTN) {
    edRTNAgencia->setText(ARTN);
}

void TfrmDecValor::SetRegistroImportador(const QString& ARegistro) {
    edRegistroImportador->setText(ARegistro);
}

// ---- controls ----

void TfrmDecValor::CreaControles() {
    // None of the form's own change handlers is connected yet, so the start values set in this
    // method do not mark anything as changed.
    auto* raiz = new QVBoxLayout(this);

    auto* barra = new QToolBar(this);
    btnAceptar = boton(this, QStringLiteral("Aceptar"), QString());
    btnSalvar = boton(this, QStringLiteral("Guardar"), QStringLiteral("Guardar declaración"));
    btnDatosAdicionales = boton(this, QStringLiteral("Datos"), QStringLiteral("Datos Adicionales"));
    btnHistorico = boton(this, QStringLiteral("Errores"), QStringLiteral("Ver errores de validacion."));
    btnExcel = boton(this, QStringLiteral("Opciones"), QStringLiteral("Opciones declaración"));
    auto* menuExcel = new QMenu(btnExcel);
    Hojadeclasificacin1 = menuExcel->addAction(QStringLiteral("Crear hoja de clasificación"));
    DocumentosdeTransporte1 = menuExcel->addAction(QStringLiteral("Documentos de Transporte"));
    DocumentosdeTransporte1->setVisible(false);
    raduccindefactura1 = menuExcel->addAction(QStringLiteral("Traducción de factura"));
    // setMenu does not take ownership; the menu is freed because the button is its parent.
    btnExcel->setMenu(menuExcel);
    btnExcel->setPopupMode(QToolButton::InstantPopup);
    btnExportar = boton(this, QStringLiteral("Exportar"), QString());
    btnExportar->setEnabled(false);
    btnValidar = boton(this, QStringLiteral("Validación"), QStringLiteral("Validación local"));
    btnValidarDEI = boton(this, QStringLiteral("DUXEL"), QStringLiteral("Validar en DUXEL"));
    btnRegDec = boton(this, QStringLiteral("Registrar"), QStringLiteral("Registrar declaración"));
    btnImprimirResumen = boton(this, QStringLiteral("Resumen"), QStringLiteral("Imprimir Dec. Valor(Resumida)"));
    for (QToolButton* b : {btnAceptar, btnSalvar, btnDatosAdicionales, btnHistorico, btnExcel, btnExportar, btnValidar,
                           btnValidarDEI, btnRegDec, btnImprimirResumen})
        barra->addWidget(b);
    // The sending buttons stand for the commands that send the declaration as a whole.
    for (QToolButton* b : {btnValidar, btnValidarDEI, btnRegDec, btnImprimirResumen}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
    raiz->addWidget(barra);

    auto* grupo = new QGroupBox(QStringLiteral(" Datos del importador"), this);
    auto* rejilla = new QGridLayout(grupo);
    edRTNAgencia = caja(grupo, 14, false, true);
    btnBuscaRTN = boton(grupo, QStringLiteral("..."), QStringLiteral("Buscar RTN Importador"));
    // Position 22 needs a list of at least 23 images; with a shorter one the button is left
    // without an icon.
    if (M.G.ImageListSmallButons2().size() > 22)
        btnBuscaRTN->setIcon(M.G.ImageListSmallButons2().at(22));
    edRegistroImportador = caja(grupo, 20, true, true);
    edNombreAgencia = caja(grupo, 100, true, true);
    edDireccion = new QPlainTextEdit(grupo);
    edDireccion->setMaximumHeight(48);
    edCiudad = caja(grupo, 35, true, true);
    edTelefono = caja(grupo, 30, true, true);
    edFAX = caja(grupo, 30, true, false);
    cbPais = new TComboCodigos(grupo);
    edPais = caja(grupo, 2, false, false);
    // The country code box serves the read-only view. ConfiguraConsulta shows it in place of the
    // combo, which is the control used for editing.
    edPais->setReadOnly(true);
    edPais->setVisible(false);
    lblDescPais = new QLabel(qbx::dialogos::kNoDefinido.toString(), grupo);
    cbNivelComercial = new TComboCodigos(grupo);
    for (const auto& [codigo, nombre] :
         {std::pair{"DT", "DISTRIBUIDOR"}, std::pair{"FB", "FABRICANTE"}, std::pair{"PR", "PRODUCTOR"},
          std::pair{"VE", "VENDEDOR"}, std::pair{"RV", "REVENDEDOR"}, std::pair{"MA", "MAYORISTA"},
          std::pair{"MI", "MINORISTA"}, std::pair{"CO", "COMPRADOR"}, std::pair{"OT", "OTRO"}}) {
        // The blank row goes in once, on the first pass, so row 0 means that no level is chosen
        // and the real levels start at 1 with DT. cbAduanaIngresoChange relies on this when it
        // treats row 0 as not defined.
        if (cbNivelComercial->count() == 0)
            cbNivelComercial->AgregaFila(QStringLiteral(" "), QString());
        cbNivelComercial->AgregaFila(QString::fromLatin1(codigo), QString::fromLatin1(nombre));
    }
    cbNivelComercial->setCurrentIndex(0);
    edNivelComercial = caja(grupo, 40, true, false);
    lblDescNivelComercial = new QLabel(grupo);
    edEmail = caja(grupo, 50, false, true);
    edRefExterno = caja(grupo, 25, true, false);

    int fila = 0;
    // The lambda captures fila by reference, so a label lands on the current row. The last widget
    // of a row advances it with fila++, which means that labels must be added before that widget:
    // the tax id and the registration number share row 0, and the name starts row 1.
    auto etiqueta = [&](const QString& texto, int col) { rejilla->addWidget(new QLabel(texto, grupo), fila, col); };
    etiqueta(QStringLiteral("RTN importador(5)"), 0);
    auto* rtn = new QHBoxLayout;
    rtn->addWidget(edRTNAgencia);
    rtn->addWidget(btnBuscaRTN);
    rejilla->addLayout(rtn, fila, 1);
    etiqueta(QStringLiteral("Número de registro(6)"), 2);
    rejilla->addWidget(edRegistroImportador, fila++, 3);
    etiqueta(QStringLiteral("Nombre importador(4)"), 0);
    rejilla->addWidget(edNombreAgencia, fila++, 1, 1, 3);
    etiqueta(QStringLiteral("Dirección(7)"), 0);
    rejilla->addWidget(edDireccion, fila++, 1, 1, 3);
    etiqueta(QStringLiteral("Ciudad"), 0);
    rejilla->addWidget(edCiudad, fila, 1);
    etiqueta(QStringLiteral("Teléfono"), 2);
    rejilla->addWidget(edTelefono, fila++, 3);
    etiqueta(QStringLiteral("FAX"), 0);
    rejilla->addWidget(edFAX, fila, 1);
    etiqueta(QStringLiteral("País"), 2);
    auto* pais = new QHBoxLayout;
    pais->addWidget(cbPais);
    pais->addWidget(edPais);
    pais->addWidget(lblDescPais, 1);
    rejilla->addLayout(pais, fila++, 3);
    etiqueta(QStringLiteral("Nivel comercial / Otro(8)"), 0);
    auto* nivel = new QHBoxLayout;
    nivel->addWidget(cbNivelComercial);
    nivel->addWidget(lblDescNivelComercial);
    nivel->addWidget(edNivelComercial, 1);
    rejilla->addLayout(nivel, fila, 1);
    etiqueta(QStringLiteral("Email"), 2);
    rejilla->addWidget(edEmail, fila++, 3);
    etiqueta(QStringLiteral("Referencia"), 0);
    rejilla->addWidget(edRefExterno, fila++, 1);
    raiz->addWidget(grupo);

    lvProvedores = new QTreeWidget(this);
    lvProvedores->setColumnCount(qbx::decvalor::kColumnasProveedor);
    // setHeaderLabels widens the list when it gets more labels than columns, so these thirteen
    // labels and kColumnasProveedor have to be changed together.
    lvProvedores->setHeaderLabels({QStringLiteral("Ingreso"), QStringLiteral("Despacho"), QStringLiteral("Aceptación"),
                                   QStringLiteral("Registro"), QStringLiteral("DUCA"), QStringLiteral("Nombre"),
                                   QStringLiteral("Facturas"), QStringLiteral("Divisa"), QStringLiteral("Incoterm"),
                                   QStringLiteral("Factura"), QStringLiteral("Flete"), QStringLiteral("Seguro"),
                                   QStringLiteral("Total")});
    lvProvedores->setRootIsDecorated(false);
    lvProvedores->setSelectionMode(QAbstractItemView::SingleSelection);
    lvProvedores->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvProvedores->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvProvedores->setToolTip(QStringLiteral("Haga clic derecho para más opciones."));
    // With this policy the list emits customContextMenuRequested instead of opening a menu itself;
    // Conecta answers it with pmProveedores.
    lvProvedores->setContextMenuPolicy(Qt::CustomContextMenu);

    pnlBotonesDEVA = new QWidget(this);
    auto* panel = new QHBoxLayout(pnlBotonesDEVA);
    panel->setContentsMargins(0, 0, 0, 0);
    btnAgregar = boton(pnlBotonesDEVA, QStringLiteral("Agregar"), QStringLiteral("Agregar nuevo proveedor"));
    btnDupItem =
        boton(pnlBotonesDEVA, QStringLiteral("Duplicar"), QStringLiteral("Copiar y agregar el proveedor seleccionado"));
    btnEliminar =
        boton(pnlBotonesDEVA, QStringLiteral("Eliminar"), QStringLiteral("Eliminar el proveedor seleccionado"));
    btnValidar2 =
        boton(pnlBotonesDEVA, QStringLiteral("Validar"), QStringLiteral("Validar la DEVA del proveedor seleccionado."));
    btnRegDec2 = boton(pnlBotonesDEVA, QStringLiteral("Registrar"),
                       QStringLiteral("Registrar/Modificar la DEVA del proveedor seleccionado."));
    btnImprimirDVA = boton(pnlBotonesDEVA, QStringLiteral("Imprimir"), QStringLiteral("Imprimir DVA"));
    btnExportarDEVA = boton(pnlBotonesDEVA, QStringLiteral("Exportar"),
                            QStringLiteral("Generar archivo deva del proveedor seleccionado."));
    btnImportarDEVA = boton(pnlBotonesDEVA, QStringLiteral("Importar"), QStringLiteral("Importar deva "));
    btnBuscarItem = boton(pnlBotonesDEVA, QStringLiteral("Buscar"), QStringLiteral("Buscar proveedor"));
    btnBuscarItem->setVisible(false);
    for (QToolButton* b : {btnAgregar, btnDupItem, btnEliminar, btnValidar2, btnRegDec2, btnImprimirDVA,
                           btnExportarDEVA, btnImportarDEVA, btnBuscarItem})
        panel->addWidget(b);
    panel->addStretch(1);

    pmImprimir = new QMenu(this);
    Caratula1 = pmImprimir->addAction(QStringLiteral("Caratula"));
    Lineas1 = pmImprimir->addAction(QStringLiteral("Lineas"));

    pmProveedores = new QMenu(this);
    Agregar1 = pmProveedores->addAction(QStringLiteral("Agregar"));
    Agregar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    pmProveedores->addSeparator();
    Duplicar1 = pmProveedores->addAction(QStringLiteral("Duplicar"));
    Duplicar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    pmProveedores->addSeparator();
    Eliminar1 = pmProveedores->addAction(QStringLiteral("Eliminar"));
    Eliminar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    pmProveedores->addSeparator();
    VerDeclaracion1 = pmProveedores->addAction(QStringLiteral("Declaración"));
    VerDeclaracion1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    pmProveedores->addSeparator();
    Validar1 = pmProveedores->addAction(QStringLiteral("Validar"));
    Validar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    Registrar1 = pmProveedores->addAction(QStringLiteral("Registrar"));
    Registrar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    pmProveedores->addSeparator();
    Imprimir1 = pmProveedores->addAction(QStringLiteral("Imprimir"));
    Imprimir1->setMenu(pmImprimir);
    Exportar1 = pmProveedores->addAction(QStringLiteral("Exportar"));
    Exportar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    Importar1 = pmProveedores->addAction(QStringLiteral("Importar"));
    Importar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    // The shortcuts work with the panel hidden, so the list's menu reaches every command.
    for (QAction* a : pmProveedores->actions()) {
        // The keys act while the list or one of its children has the focus, so Ctrl+A, Ctrl+V and
        // Ctrl+X keep their text-editing meaning in the header boxes.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut with this context needs its action on the widget that has the focus;
        // belonging to a closed menu is not enough.
        lvProvedores->addAction(a);
    }

    btnVistaRapida = boton(this, QStringLiteral("Vista Rapida"), QString());
    btnVistaRapida->setCheckable(true);
    VistaRapida = new qbx::vistarapida::TListaCampos(this);
    lvVistaRapida = new QTableView(this);
    lvVistaRapida->setModel(VistaRapida);
    lvVistaRapida->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvVistaRapida->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvVistaRapida->verticalHeader()->hide();
    lvVistaRapida->horizontalHeader()->setStretchLastSection(true);
    lvVistaRapida->setVisible(false);

    raiz->addWidget(lvProvedores, 1);
    raiz->addWidget(pnlBotonesDEVA);
    raiz->addWidget(btnVistaRapida);
    raiz->addWidget(lvVistaRapida);
    resize(980, 620);
}

// Wires the controls after ConfiguraForma has filled them. From here on, text set by code fires
// the same handlers as typing, which CargaDecVal and CompletaRTN have to allow for.
void TfrmDecValor::Conecta() {
    // Key presses go to the child that has the focus and may never reach the dialog. Filtering at
    // the application records the key before the child acts on it, so CompletaRTN knows which key
    // caused a text change.
    qApp->installEventFilter(this);
    connect(btnAceptar, &QToolButton::clicked, this, &TfrmDecValor::btnAceptarClick);
    connect(btnSalvar, &QToolButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnDatosAdicionales, &QToolButton::clicked, this, &TfrmDecValor::btnDatosAdicionalesClick);
    connect(btnBuscaRTN, &QToolButton::clicked, this, &TfrmDecValor::btnBuscaRTNClick);

    // textChanged carries no sender, so the lambda hands over the box itself;
    // cbAduanaIngresoChange chooses its branch by that pointer.
    for (QLineEdit* e : {edRTNAgencia, edRegistroImportador, edNombreAgencia, edCiudad, edTelefono, edFAX, edEmail,
                         edRefExterno, edNivelComercial, edPais})
        connect(e, &QLineEdit::textChanged, this, [this, e] { cbAduanaIngresoChange(e); });
    connect(edDireccion, &QPlainTextEdit::textChanged, this, [this] { cbAduanaIngresoChange(edDireccion); });
    connect(cbPais, &QComboBox::currentIndexChanged, this, [this] { cbAduanaIngresoChange(cbPais); });
    connect(cbNivelComercial, &QComboBox::currentIndexChanged, this,
            [this] { cbAduanaIngresoChange(cbNivelComercial); });

    connect(lvProvedores, &QTreeWidget::itemSelectionChanged, this, &TfrmDecValor::lvProvedoresSelectItem);
    connect(lvProvedores, &QTreeWidget::itemDoubleClicked, this, [this] { lvProvedoresDblClick(); });
    connect(lvProvedores, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        ActualizaMenuProveedores();
        pmProveedores->popup(lvProvedores->viewport()->mapToGlobal(p));
    });
    connect(pmProveedores, &QMenu::aboutToShow, this, &TfrmDecValor::ActualizaMenuProveedores);

    connect(btnAgregar, &QToolButton::clicked, this, &TfrmDecValor::btnAgregarClick);
    connect(Agregar1, &QAction::triggered, this, &TfrmDecValor::btnAgregarClick);
    connect(btnDupItem, &QToolButton::clicked, this, &TfrmDecValor::btnDupItemClick);
    connect(Duplicar1, &QAction::triggered, this, &TfrmDecValor::btnDupItemClick);
    connect(btnEliminar, &QToolButton::clicked, this, &TfrmDecValor::btnEliminarClick);
    connect(Eliminar1, &QAction::triggered, this, &TfrmDecValor::btnEliminarClick);
    connect(VerDeclaracion1, &QAction::triggered, this, &TfrmDecValor::VerDeclaracion1Click);
    connect(btnImprimirDVA, &QToolButton::clicked, this, [this] { pmImprimir->popup(QCursor::pos()); });
    connect(Caratula1, &QAction::triggered, this, &TfrmDecValor::Caratula1Click);
    connect(Lineas1, &QAction::triggered, this, &TfrmDecValor::Lineas1Click);
    connect(btnBuscarItem, &QToolButton::clicked, this, &TfrmDecValor::btnBuscarItemClick);
    // The quick view is filled when it opens and takes height from the list, so the selected row
    // is scrolled back into sight. With no selection the index is -1, topLevelItem returns null
    // and the scroll is skipped.
    connect(btnVistaRapida, &QToolButton::toggled, this, [this](bool expandido) {
        lvVistaRapida->setVisible(expandido);
        if (!expandido)
            return;
        CargaVistaRapida();
        if (QTreeWidgetItem* fila = lvProvedores->topLevelItem(FLastIndexProv))
            lvProvedores->scrollToItem(fila);
    });
}

// ---- modes ----

void TfrmDecValor::ConfiguraForma() {
    // The read-only view hides the country combo and shows code and description as text, so it
    // does not need the country list.
    if (FTipo != 3)
        TdmReferencias::LlenaColumnCombo(M.Ref.ListaPaises(), cbPais, false);
    else
        ConfiguraConsulta();
    const QString exportarHint = QStringLiteral("Exportar a declaración aduanera");
    // "Exportar" was created disabled and is enabled for an existing declaration; type 1 leaves it
    // off.
    switch (FTipo) {
    case 1:
        FAnioId = 0;
        FNroId = 0;
        setWindowTitle(QStringLiteral("Nueva Declaración de Valor"));
        btnAceptar->setToolTip(QStringLiteral("Cerrar nueva declaración"));
        btnSalvar->setEnabled(true);
        break;
    case 2:
        setWindowTitle(QStringLiteral("Modifica Declaración de Valor"));
        btnAceptar->setToolTip(QStringLiteral("Cerrar modificación de declaración"));
        btnSalvar->setEnabled(true);
        btnExportar->setEnabled(true);
        btnExportar->setToolTip(exportarHint);
        break;
    default:
        setWindowTitle(QStringLiteral("Consulta Declaración de Valor"));
        btnAceptar->setToolTip(QStringLiteral("Cerrar consulta de declaración"));
        btnExportar->setEnabled(true);
        btnExportar->setToolTip(exportarHint);
        break;
    }
}

// Turns the form into a viewer. The boxes become read-only instead of disabled, so their text can
// still be selected and copied.
void TfrmDecValor::ConfiguraConsulta() {
    for (QLineEdit* e : {edRTNAgencia, edRegistroImportador, edNombreAgencia, edCiudad, edTelefono, edFAX, edEmail,
                         edRefExterno, edNivelComercial, edPais})
        e->setReadOnly(true);
    edDireccion->setReadOnly(true);
    btnBuscaRTN->setVisible(false);
    cbPais->setVisible(false);
    cbNivelComercial->setVisible(false);
    lblDescNivelComercial->setVisible(false);
    edPais->setVisible(true);
    edNivelComercial->setFixedWidth(227);
    for (QToolButton* b : {btnAgregar, btnDupItem, btnEliminar, btnImportarDEVA, btnValidar2, btnRegDec2}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
    // "Imprimir" and "Exportar" take the first two places of the panel.
    auto* panel = static_cast<QHBoxLayout*>(pnlBotonesDEVA->layout());
    // removeWidget takes the button out of the layout without deleting it or changing its parent,
    // so it can be inserted again at the front. The cast above depends on CreaControles giving
    // this panel a QHBoxLayout.
    panel->removeWidget(btnImprimirDVA);
    panel->removeWidget(btnExportarDEVA);
    panel->insertWidget(0, btnImprimirDVA);
    panel->insertWidget(1, btnExportarDEVA);
    for (QToolButton* b : {btnValidar, btnValidarDEI, btnRegDec, btnImprimirResumen})
        b->setEnabled(false);
}

// ---- declaration into the screen ----

void TfrmDecValor::CargaDecVal(TDecVal ADecVal) {
    // The declaration arrives by value, so completing its sheets and moving them into the list
    // leaves the caller's object alone. The setters below fire the change handlers and may mark
    // the form as unsaved; the constructor corrects that afterwards.
    QBX_TRACE(kClaseDecValor, "CargaDecVal");
    edNombreAgencia->setText(ADecVal.nomImportador);
    edRefExterno->setText(ADecVal.PreImpreso);
    // This text change runs CompletaRTN, which can fill or clear the address, city, phone, fax,
    // email and level. Those fields are set after it so that the declaration's own values win over
    // the client's.
    edRTNAgencia->setText(ADecVal.rtnImportador);
    edRegistroImportador->setText(ADecVal.numRegImportador);
    edDireccion->setPlainText(ADecVal.dirImportador);
    edCiudad->setText(ADecVal.ciuImportador);
    edTelefono->setText(ADecVal.telImportador);
    edFAX->setText(ADecVal.faxImportador);
    edEmail->setText(ADecVal.emailImportador);
    edNivelComercial->setText(ADecVal.otrNivComImportador);

    const QString nivel = qbx::trimBlanks(ADecVal.nivComImportador);
    // The viewer has no level combo, so the level's description and the free text share one box: a
    // description OTRO with the text TALLER reads "OTRO - TALLER".
    if (FTipo == 3) {
        setWindowTitle(QStringLiteral("Consulta Declaración de Valor - ") + ADecVal.PreImpreso);
        if (!nivel.isEmpty()) {
            QString texto = TdmReferencias::BuscaDescCondComercial(nivel);
            if (!qbx::trimBlanks(ADecVal.otrNivComImportador).isEmpty())
                texto += QStringLiteral(" - ") + ADecVal.otrNivComImportador;
            edNivelComercial->setText(texto);
        } else {
            edNivelComercial->setText(ADecVal.otrNivComImportador);
        }
        edPais->setText(ADecVal.paisImportador);
        lblDescPais->setText(M.Ref.BuscaDescPais(ADecVal.paisImportador));
    } else {
        setWindowTitle(QStringLiteral("Modifica Declaración de Valor - ") + ADecVal.PreImpreso);
        if (!nivel.isEmpty())
            edNivelComercial->setPlaceholderText(TdmReferencias::BuscaDescCondComercial(nivel));
        else if (!qbx::trimBlanks(ADecVal.otrNivComImportador).isEmpty())
            edNivelComercial->setText(ADecVal.otrNivComImportador);
        // A negative result from the search becomes row 0, so a code that is not in the list shows
        // as not defined.
        cbPais->setCurrentIndex(std::max(0, TdmReferencias::ObtieneIndice(cbPais, ADecVal.paisImportador, false)));
        // currentIndexChanged does not fire when the index stays the same, so the handler is
        // called by hand to make sure that the description is refreshed. The level combo below
        // needs the same.
        cbAduanaIngresoChange(cbPais);
        cbNivelComercial->setCurrentIndex(
            std::max(0, TdmReferencias::ObtieneIndice(cbNivelComercial, ADecVal.nivComImportador, false)));
        cbAduanaIngresoChange(cbNivelComercial);
        // This has to follow the header changes above, because cbAduanaIngresoChange switches
        // btnRegDec off on every call.
        for (QToolButton* b : {btnValidar, btnValidarDEI, btnRegDec, btnImprimirResumen})
            b->setEnabled(true);
    }
    // Once this id is held, FormCloseQuery asks about leaving without registering instead of
    // offering to save.
    if (!ADecVal.idDva.isEmpty()) {
        FidDva = ADecVal.idDva;
        btnImprimirResumen->setEnabled(true);
    }

    // The index is kept before the list is emptied, so that a reload can return to the same row.
    const int seleccion = FLastIndexProv;
    {
        // With the signals blocked, clear and the inserts do not run the selection handler while
        // the list and FProvedores are out of step.
        const QSignalBlocker sinSeleccion(lvProvedores);
        lvProvedores->setUpdatesEnabled(false);
        lvProvedores->clear();
        FProvedores.clear();
        // Drops the time of day and keeps the date: 45000.75 becomes 45000.
        const TDateTime diaAceptacion = std::floor(ADecVal.fechaAceptDecla);
        for (TProveedor& p : ADecVal.Provedores) {
            // A sheet without its own acceptance date or offices inherits them from the
            // declaration; values already present are kept. This happens before the sheet is moved
            // into its row.
            if (p.FechaAceptacion == 0)
                p.FechaAceptacion = diaAceptacion;
            if (p.idAduanaIngreso.isEmpty())
                p.idAduanaIngreso = ADecVal.idAduanaIngreso;
            if (p.idAduanaDespacho.isEmpty())
                p.idAduanaDespacho = ADecVal.idAduanaDespacho;
            if (!p.idDva.isEmpty()) {
                // A registered sheet ties the declaration to its importer.
                btnBuscaRTN->setEnabled(false);
                // One registered sheet is enough to lock the importer, and this method does not
                // unlock it again. Read-only stops typing but not setText, so code can still fill
                // these boxes.
                edRTNAgencia->setReadOnly(true);
                edRegistroImportador->setReadOnly(true);
            }
            AgregaItemProveedor(std::move(p), false);
        }
        lvProvedores->setUpdatesEnabled(true);
    }
    // The old index belonged to the emptied list, so it is dropped before a row is selected again.
    // With three rows, a kept index of 2 is restored and one of 3 is not.
    FLastIndexProv = -1;
    if (seleccion >= 0 && seleccion < lvProvedores->topLevelItemCount()) {
        SeleccionaFila(seleccion);
        lvProvedores->scrollToItem(lvProvedores->topLevelItem(seleccion));
    } else {
        // The blocked signals told nobody that the list was rebuilt, so the selection handler is
        // run by hand for the case without a selected row.
        lvProvedoresSelectItem();
    }
}

// ---- header ----

void TfrmDecValor::cbAduanaIngresoChange(QObject* Sender) {
    // A changed header has to be looked at again before it is registered, so this goes off for any
    // sender and in any mode.
    btnRegDec->setEnabled(false);
    auto* control = qobject_cast<QWidget*>(Sender);
    // The viewer has nothing to save, and a disabled control does not count as an edit by the
    // clerk.
    if (FTipo != 3 && control && control->isEnabled())
        SetSaved(false);

    const QString noDefinido = qbx::dialogos::kNoDefinido.toString();
    if (Sender == cbPais) {
        const int i = cbPais->currentIndex();
        // Both the blank row 0 and the -1 of an empty combo count as not defined.
        lblDescPais->setText(i <= 0 ? noDefinido : cbPais->Descripcion(i));
    } else if (Sender == cbNivelComercial) {
        const int i = cbNivelComercial->currentIndex();
        const QString nombre = i <= 0 ? noDefinido : cbNivelComercial->Descripcion(i);
        cbNivelComercial->setToolTip(nombre);
        lblDescNivelComercial->setText(nombre);
        // Level OT expects the clerk to write the level in the text box, so the hint is emptied;
        // for other levels the hint shows the name of the chosen one.
        if (i > 0 && cbNivelComercial->Codigo(i) == QLatin1String("OT")) {
            edNivelComercial->setPlaceholderText(QString());
            // Only the clerk's own choice moves on; a level filled in from a client leaves the
            // focus (and the completed tax id's selection) where it is.
            if (cbNivelComercial->hasFocus())
                edNivelComercial->setFocus();
        } else {
            edNivelComercial->setPlaceholderText(nombre);
        }
    } else if (Sender == edRTNAgencia) {
        CompletaRTN();
    }
}

// Completes the header from the tax id typed so far. A known client fills it in, while an unknown
// number or a deletion clears the details instead; the viewer takes over just the client's name.
void TfrmDecValor::CompletaRTN() {
    const QString texto = edRTNAgencia->text();
    // Five characters or fewer start no lookup; the sixth is the first that does.
    if (texto.length() <= kMinimoBusquedaRTN)
        return;
    const std::optional<TDatosCliente> cliente = M.Dat.BuscaDatosCliente(texto);
    if (FTipo == 3) {
        if (cliente)
            edNombreAgencia->setText(cliente->Nombre);
        return;
    }
    // Completing after a deletion would put the removed digits straight back, and the clerk could
    // not shorten the number. The key comes from eventFilter, which sees it before the text
    // changes.
    const bool borra = FLastKey == Qt::Key_Delete || FLastKey == Qt::Key_Backspace;
    if (cliente && !borra) {
        edNombreAgencia->setText(cliente->Nombre);
        {
            // Without the blocker, the completed number would fire textChanged and run this method
            // again from inside itself.
            const QSignalBlocker sinCambio(edRTNAgencia);
            // If the clerk typed 080119 and the client's number is 08011985012345, the selection
            // starts at position 6 and covers the 8 added characters.
            edRTNAgencia->setText(cliente->RTN);
            // What the clerk did not type stays selected, so typing on replaces it.
            edRTNAgencia->setSelection(int(texto.length()), int(cliente->RTN.length() - texto.length()));
        }
        edDireccion->setPlainText(cliente->Direccion);
        edCiudad->setText(cliente->Ciudad);
        cbPais->setCurrentIndex(std::max(0, TdmReferencias::ObtieneIndice(cbPais, cliente->Pais, false)));
        cbAduanaIngresoChange(cbPais);
        cbNivelComercial->setCurrentIndex(
            std::max(0, TdmReferencias::ObtieneIndice(cbNivelComercial, cliente->NivelCom, false)));
        cbAduanaIngresoChange(cbNivelComercial);
        // Runs after the level handler. The free text is taken from the client for level OT, where
        // it stands for the level's name.
        if (qbx::trimBlanks(cliente->NivelCom) == QLatin1String("OT"))
            edNivelComercial->setText(cliente->ONivel);
        edTelefono->setText(cliente->Telefono);
        edFAX->setText(cliente->Fax);
        edEmail->setText(cliente->Email);
        return;
    }
    // The catalog name is a fallback for a blank box, so a name that is already there is not
    // overwritten.
    if (qbx::trimBlanks(edNombreAgencia->text()).isEmpty())
        edNombreAgencia->setText(M.Ref.BuscaDescExportador(texto, QStringLiteral("IMEX")));
    LimpiaDatosImportador();
}

// Removes the details that belong to a client once the number no longer matches one. The tax id,
// registration number, name and reference stay, since the clerk may have entered them for an
// importer who is not on file.
void TfrmDecValor::LimpiaDatosImportador() {
    edDireccion->clear();
    edCiudad->clear();
    edTelefono->clear();
    edFAX->clear();
    edEmail->clear();
    edNivelComercial->clear();
    cbPais->setCurrentIndex(0);
    cbNivelComercial->setCurrentIndex(0);
}

void TfrmDecValor::btnBuscaRTNClick() {
    QBX_TRACE(kClaseDecValor, "btnBuscaRTNClick");
    // A Backspace left over from earlier typing would make CompletaRTN treat the number chosen
    // here as a deletion and clear the header.
    FLastKey = 0;
    // The search dialog takes the replica by reference, so without one it is not opened and the
    // header stays as it was.
    IReplicaTablas* replica = qbx::declaraciones::ReplicaTablas();
    if (!replica)
        return;
    // Declared before the dialog that uses it, so it is destroyed after it.
    TAlmacenClientesDat clientes(M.Dat);
    TfrmBuscaImpoExpo busqueda(this, clientes, M.Ref, *replica);
    busqueda.edRUC->setText(edRTNAgencia->text());
    if (busqueda.exec() != QDialog::Accepted)
        return;
    {
        // The lookup is held back until the registration number and the name are in place. The
        // call at the end then runs it once, and for a number without a client it finds the chosen
        // name already there and keeps it.
        const QSignalBlocker sinCambio(edRTNAgencia);
        edRTNAgencia->setText(busqueda.RUCSeleccionado());
    }
    edRegistroImportador->setText(busqueda.REGSeleccionado());
    edNombreAgencia->setText(busqueda.NombreSeleccionado());
    if (edRTNAgencia->isEnabled())
        edRTNAgencia->setFocus();
    cbAduanaIngresoChange(edRTNAgencia);
}

// ---- showing, keys, closing ----

void TfrmDecValor::FormShow() {
    // Selects the first provider when nothing is selected, so that the commands on the list have a
    // row to work on.
    if (lvProvedores->topLevelItemCount() > 0 && FLastIndexProv < 0)
        SeleccionaFila(0);
    const bool botones = M.G.BotonesEnLista;
    pnlBotonesDEVA->setVisible(botones);
    btnImprimirDVA->setVisible(botones);
    btnExportarDEVA->setVisible(botones);
    // ConfiguraConsulta hid these editing buttons for the viewer; without the test they would
    // appear again here.
    if (FTipo != 3)
        for (QToolButton* b : {btnAgregar, btnDupItem, btnEliminar, btnValidar2, btnRegDec2, btnImportarDEVA})
            b->setVisible(botones);
}

void TfrmDecValor::showEvent(QShowEvent* event) {
    // A window can receive several show events, for example when it is restored after being
    // minimized. The flag limits the preparation to the first one, so the clerk's selection is not
    // disturbed later.
    if (!FMostrada) {
        FMostrada = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

// Returns true when the dialog may close. The confirmation is used up on each call, so if a failed
// save keeps the editor open, closing the window afterwards asks again.
bool TfrmDecValor::FormCloseQuery(int r) {
    Q_UNUSED(r);
    const bool confirmado = FCloseConfirmed;
    FCloseConfirmed = false;
    if (FTipo == 3 || FSaved)
        return true;
    const QString sinRegistrar = QStringLiteral("¿Desea cerrar sin regsitrar modificación?");
    // For a declaration with an id, Yes closes without saving and any other answer stays in the
    // editor. This test comes before the confirmed case, so "Aceptar" asks here too.
    if (!FidDva.isEmpty())
        return qbx::Pregunta(sinRegistrar, windowTitle(), QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                             this) == QMessageBox::Yes;
    if (confirmado) {
        // A save that fails (no tax id, or the store refused it) keeps the editor open: closing
        // would drop the changes.
        return btnSalvarClick();
    }
    const auto respuesta =
        qbx::Pregunta(QStringLiteral("¿Desea guardar los cambios realizados a la declaración?"), windowTitle(),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning, this);
    // Yes closes only if the save succeeds, No drops the changes, and Cancel keeps the editor
    // open.
    if (respuesta == QMessageBox::Yes)
        return btnSalvarClick();
    return respuesta == QMessageBox::No;
}

// Accepting, rejecting and the window's close button all end up in this method in Qt, so one check
// here covers every way out. Returning early leaves the dialog open.
void TfrmDecValor::done(int r) {
    if (!FormCloseQuery(r))
        return;
    QDialog::done(r);
}

void TfrmDecValor::btnAceptarClick() {
    // Has to be set before done, which reads it through FormCloseQuery to save without asking.
    FCloseConfirmed = true;
    done(QDialog::Accepted);
}

void TfrmDecValor::keyPressEvent(QKeyEvent* event) {
    // QDialog would treat Escape as a rejection. Here it counts as "Aceptar", so pending changes
    // are saved instead of prompting the clerk, except when the declaration has an id.
    if (event->key() == Qt::Key_Escape) {
        // An open drop-down takes its own Escape before the form sees it.
        if (!cbPais->view()->isVisible() && !cbNivelComercial->view()->isVisible())
            btnAceptarClick();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* foco = QApplication::focusWidget();
        // Enter moves to the next control like Tab. The address box is left out because it holds
        // several lines, and so is the provider list.
        if (foco != edDireccion && foco != lvProvedores) {
            focusNextChild();
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

bool TfrmDecValor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // isAncestorOf stops at window borders, so keys typed in a dialog opened from this one,
        // such as the importer search, do not replace FLastKey.
        if (widget && (widget == this || isAncestorOf(widget)))
            FLastKey = static_cast<QKeyEvent*>(event)->key();
    }
    // The filter just observes: the base class result lets the key go on to its control.
    return QDialog::eventFilter(watched, event);
}

// The constructor asks for a minimize button, and the resulting state change arrives here; the
// helper sees the event before the base class does.
void TfrmDecValor::changeEvent(QEvent* event) {
    qbx::dialogos::MinimizaProgramaDesde(*this, event);
    QDialog::changeEvent(event);
}
