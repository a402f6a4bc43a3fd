// TfrmFAUCA: construction, modes, record to form and back, and the header's change rule.

#include "frm_FAUCA.h"

#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_Referencias.h"
#include "frm_BuscaImpoExpo.h"
#include "qbx_almacenclientes_dat.h"
#include "qbx_combocodigos.h"
#include "qbx_consultascaratula.h"
#include "qbx_dates.h"
#include "qbx_datetime.h"
#include "qbx_dialogos.h"
#include "qbx_eventoscaratula.h"
#include "qbx_listacampos.h"
#include "qbx_logger.h"
#include "qbx_minimizaprograma.h"
#include "qbx_numbers.h"
#include "qbx_replicatablas.h"

#include <QtCore/QDate>
#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

using namespace qbx::declaraciones::fauca;

namespace {

const char* const kClaseFAUCA = "TfrmFAUCA";

// The parent given here owns the control, so the form keeps plain pointers and deletes none of
// them.
template <class T> T* creaControl(QWidget* padre, const char* nombre) {
    auto* w = new T(padre);
    w->setObjectName(QLatin1String(nombre));
    return w;
}

QLineEdit* creaEdit(QWidget* padre, const char* nombre, int maximo, bool mayusculas = false) {
    auto* e = creaControl<QLineEdit>(padre, nombre);
    e->setMaxLength(maximo);
    // textEdited comes from the user's typing and not from setText, so the setText below does not
    // call this handler again, and a text loaded by LlenaForma keeps the case it was stored in.
    if (mayusculas)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& texto) {
            const QString upper = texto.toUpper();
            if (upper == texto)
                return;
            // setText sends the cursor to the end; without putting it back, a letter typed in the
            // middle of a serial number would make the next one land after the last character.
            const int cursor = e->cursorPosition();
            e->setText(upper);
            e->setCursorPosition(cursor);
        });
    return e;
}

QLabel* creaDescripcion(QWidget* padre, const char* nombre, const QString& texto = {}) {
    auto* l = creaControl<QLabel>(padre, nombre);
    l->setText(texto);
    l->setMinimumWidth(180);
    return l;
}

QToolButton* creaBoton(QWidget* padre, const char* nombre, const QString& texto, const QString& hint = {}) {
    auto* b = creaControl<QToolButton>(padre, nombre);
    b->setText(texto);
    b->setToolTip(hint);
    return b;
}

// The row of a code and its position: none for an empty or unlisted code.
int filaDeCodigo(const TComboCodigos* combo, const QString& codigo) {
    if (codigo.trimmed().isEmpty())
        return -1;
    // The comparison is exact, case and blanks included, as only the emptiness test above trims.
    // Row 0 is not among the rows searched. LlenaForma hands the -1 straight to setCurrentIndex,
    // which leaves the list without a selection.
    for (int i = 1; i < combo->count(); ++i)
        if (combo->Codigo(i) == codigo)
            return i;
    return -1;
}

} // namespace

// ---- construction ----

TfrmFAUCA::TfrmFAUCA(QWidget* AOwner, const TModulos& AModulos) : QDialog(AOwner), M(AModulos) {
    QBX_TRACE(kClaseFAUCA, "Create");
    // The mode has to stand before the three calls below, because SetSaved, ControlChange and
    // InicializaForma branch on it. Their order matters too: Conecta walks FControlesCaratula,
    // which CreaControles fills, and InicializaForma counts on the change rule being connected.
    FTipo = 1;
    CreaControles();
    Conecta();
    InicializaForma();
    SetSaved(false);
}

TfrmFAUCA::TfrmFAUCA(QWidget* AOwner, const TModulos& AModulos, int AAnioId, int ANroId, int ATipo,
                     std::optional<TDatDec> ADatDec)
    : QDialog(AOwner), M(AModulos) {
    QBX_TRACE(kClaseFAUCA, "Create");
    FTipo = ATipo;
    FAnioId = AAnioId;
    FNroId = ANroId;
    CreaControles();
    Conecta();
    InicializaForma();
    if (ADatDec)
        LlenaForma(std::move(*ADatDec));
    // LlenaForma ends in ControlChange calls that mark an editable form as changed, so the final
    // state is set after it. A new FAUCA starts unsaved even when filled from a record;
    // modification and consultation start as saved.
    SetSaved(FTipo != 1);
}

TfrmFAUCA::~TfrmFAUCA() {
    // The filter sits on the whole application and reads lvItems, FListas and other members, so it
    // is taken off before the form starts to come apart.
    qApp->removeEventFilter(this);
    // The quick view's rows point into the items: they go first.
    if (FVistaRapida)
        qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
}

// Builds the button bar and the two pages without connecting anything. Texts and rows set during
// this stage therefore run no change rule and do not mark the form as unsaved.
void TfrmFAUCA::CreaControles() {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    auto* capa = new QVBoxLayout(this);

    auto* barra = new QHBoxLayout;
    btnAceptar = creaBoton(this, "btnAceptar", QStringLiteral("Cerrar"));
    btnSalvar = creaBoton(this, "btnSalvar", QStringLiteral("Guardar"), QStringLiteral("Guardar declaración"));
    btnSalvar->setEnabled(false);
    btnValidar = creaBoton(this, "btnValidar", QStringLiteral("Validar"), QStringLiteral("Validación local"));
    btnHistorico =
        creaBoton(this, "btnHistorico", QStringLiteral("Histórico"), QStringLiteral("Histórico del transito"));
    btnImprimir = creaBoton(this, "btnImprimir", QStringLiteral("Imprimir"));
    btnImprimir->setEnabled(false);
    for (QToolButton* b : {btnAceptar, btnSalvar, btnValidar, btnHistorico, btnImprimir})
        barra->addWidget(b);
    barra->addStretch(1);
    capa->addLayout(barra);

    PagerFAUCA = creaControl<QTabWidget>(this, "PagerFAUCA");
    tabCaratula = CreaCaratula();
    tabItems = CreaItems();
    PagerFAUCA->addTab(tabCaratula, QStringLiteral("&Caratula"));
    PagerFAUCA->addTab(tabItems, TituloItems(0));
    lblMainPager = creaControl<QLabel>(PagerFAUCA, "lblMainPager");
    PagerFAUCA->setCornerWidget(lblMainPager, Qt::TopRightCorner);
    capa->addWidget(PagerFAUCA, 1);
    // The window follows the layout's size hint and the user cannot resize it. Showing or hiding a
    // control, such as the quick view's table, makes the whole window grow or shrink.
    capa->setSizeConstraint(QLayout::SetFixedSize);
}

// Fills the header page from top to bottom: each call of agrega takes the next grid row, so the
// order of the calls is the order on screen. The page's lists and entry controls are also
// collected in FListas and FControlesCaratula, which the rest of the form loops over instead of
// naming them one by one.
QWidget* TfrmFAUCA::CreaCaratula() {
    auto* pagina = creaControl<QWidget>(this, "tabCaratula");
    auto* rejilla = new QGridLayout(pagina);
    int fila = 0;
    auto agrega = [&](const QString& titulo, QWidget* control, QWidget* extra = nullptr) {
        rejilla->addWidget(new QLabel(titulo, pagina), fila, 0);
        rejilla->addWidget(control, fila, 1);
        if (extra)
            rejilla->addWidget(extra, fila, 2);
        ++fila;
    };
    // A code list and its read-only twin share one place; the description label stands beside.
    auto lista = [&](const QString& titulo, TComboCodigos*& combo, const char* nombreCombo, QLineEdit*& twin,
                     const char* nombreTwin, int maximo, QLabel*& desc, const char* nombreDesc) {
        // Both controls go into one small layout and one of them is hidden at any time. A hidden
        // widget takes no room in a layout, so SetFormaConsulta can swap them without moving the
        // rest of the page.
        auto* lugar = new QWidget(pagina);
        auto* h = new QHBoxLayout(lugar);
        h->setContentsMargins(0, 0, 0, 0);
        combo = creaControl<TComboCodigos>(lugar, nombreCombo);
        twin = creaEdit(lugar, nombreTwin, maximo);
        twin->setReadOnly(true);
        twin->hide();
        h->addWidget(combo);
        h->addWidget(twin);
        desc = creaDescripcion(pagina, nombreDesc, qbx::dialogos::kNoDefinido.toString());
        agrega(titulo, lugar, desc);
        // Being in FListas is what gives a list its hiding in consultation, its description
        // refresh in LlenaListas, its popup key handling in eventFilter and, through
        // FControlesCaratula, its change rule.
        FListas << combo;
    };

    edNroSerie = creaEdit(pagina, "edNroSerie", 17, true);
    agrega(QStringLiteral("Serie No."), edNroSerie);

    auto* rtn = new QWidget(pagina);
    auto* hRtn = new QHBoxLayout(rtn);
    hRtn->setContentsMargins(0, 0, 0, 0);
    edRTNExportador = creaEdit(rtn, "edRTNExportador", 14);
    btnBuscaExportador = creaBoton(rtn, "btnBuscaExportador", QStringLiteral("..."));
    hRtn->addWidget(edRTNExportador);
    hRtn->addWidget(btnBuscaExportador);
    agrega(QStringLiteral("RTN del Exportador"), rtn);
    lblDescNombreExportador = creaDescripcion(pagina, "lblDescNombreExportador");
    agrega(QStringLiteral("Nombre del Exportador"), lblDescNombreExportador);
    lblDescDirExportador = creaDescripcion(pagina, "lblDescDirExportador");
    agrega(QStringLiteral("Dirección del Exportador"), lblDescDirExportador);
    edCodExportador = creaEdit(pagina, "edCodExportador", 7, true);
    agrega(QStringLiteral("Código del Exportador"), edCodExportador);
    edNroFactura = creaEdit(pagina, "edNroFactura", 20);
    agrega(QStringLiteral("No. de Factura"), edNroFactura);
    edLicenciaNro = creaEdit(pagina, "edLicenciaNro", 20);
    agrega(QStringLiteral("Licencia No."), edLicenciaNro);
    edRegistroNro = creaEdit(pagina, "edRegistroNro", 20);
    agrega(QStringLiteral("Registro No."), edRegistroNro);
    edRTNConsignatario = creaEdit(pagina, "edRTNConsignatario", 14);
    agrega(QStringLiteral("RTN del Consignatario"), edRTNConsignatario);
    edNombreConsignatario = creaEdit(pagina, "edNombreConsignatario", 35);
    agrega(QStringLiteral("Nombre del Consignatario"), edNombreConsignatario);
    edDirConsignatario = creaEdit(pagina, "edDirConsignatario", 50);
    agrega(QStringLiteral("Dirección Consignatario"), edDirConsignatario);
    lista(QStringLiteral("País Consignatario"), cbPaisConsignatario, "cbPaisConsignatario", edPaisConsignatario,
          "edPaisConsignatario", 20, lblDescPaisConsignatario, "lblDescPaisConsignatario");

    auto* agencia = new QWidget(pagina);
    auto* hAgencia = new QHBoxLayout(agencia);
    hAgencia->setContentsMargins(0, 0, 0, 0);
    edRTNAgencia = creaEdit(agencia, "edRTNAgencia", 14);
    btnBuscaAgencia = creaBoton(agencia, "btnBuscaAgencia", QStringLiteral("..."));
    hAgencia->addWidget(edRTNAgencia);
    hAgencia->addWidget(btnBuscaAgencia);
    agrega(QStringLiteral("RTN Agente Aduanero"), agencia);
    lblNombreAgencia = creaDescripcion(pagina, "lblNombreAgencia");
    agrega(QStringLiteral("Nombre Agente Aduanero"), lblNombreAgencia);

    edTipoExportacion = creaEdit(pagina, "edTipoExportacion", 30);
    // A starting value for a new FAUCA, like TERRESTRE below. LlenaForma replaces both with the
    // record's texts, even when those are empty.
    edTipoExportacion->setText(QStringLiteral("DEFINITIVA"));
    agrega(QStringLiteral("Tipo de Exportación"), edTipoExportacion);
    edModalidadPago = creaEdit(pagina, "edModalidadPago", 30);
    agrega(QStringLiteral("Modalidad/Medio de Pago"), edModalidadPago);
    edFormaPago = creaEdit(pagina, "edFormaPago", 30);
    agrega(QStringLiteral("Forma de Pago"), edFormaPago);
    edMedioTransporte = creaEdit(pagina, "edMedioTransporte", 30);
    edMedioTransporte->setText(QStringLiteral("TERRESTRE"));
    agrega(QStringLiteral("Medio de Transporte"), edMedioTransporte);

    lista(QStringLiteral("País Origen"), cbPaisOrigen, "cbPaisOrigen", edPaisOrigen, "edPaisOrigen", 20,
          lblDescPaisOrigen, "lblDescPaisOrigen");
    lista(QStringLiteral("País Procedencia"), cbPaisProcedencia, "cbPaisProcedencia", edPaisProcedencia,
          "edPaisProcedencia", 20, lblDescPaisProcedencia, "lblDescPaisProcedencia");
    lista(QStringLiteral("País Destino"), cbPaisDestino, "cbPaisDestino", edPaisDestino, "edPaisDestino", 20,
          lblDescPaisDestino, "lblDescPaisDestino");
    lista(QStringLiteral("Aduana Destino"), cbAduanaDestino, "cbAduanaDestino", edAduanaDestino, "edAduanaDestino", 35,
          lblDescAduanaDestino, "lblDescAduanaDestino");
    lista(QStringLiteral("Aduana de Salida"), cbAduanaPartida, "cbAduanaPartida", edAduanaPartida, "edAduanaPartida",
          35, lblDescAduanaPartida, "lblDescAduanaPartida");
    lista(QStringLiteral("Puerto de Embarque"), cbPuertoEmbarque, "cbPuertoEmbarque", edPuertoEmbarque,
          "edPuertoEmbarque", 35, lblDescPuertoEmbarque, "lblDescPuertoEmbarque");

    auto* fecha = new QWidget(pagina);
    auto* hFecha = new QHBoxLayout(fecha);
    hFecha->setContentsMargins(0, 0, 0, 0);
    chkFechaEmbarque = creaControl<QCheckBox>(fecha, "chkFechaEmbarque");
    eddFechaEmbarque = creaControl<QDateEdit>(fecha, "eddFechaEmbarque");
    eddFechaEmbarque->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    eddFechaEmbarque->setCalendarPopup(true);
    // The date's read-only twin: in consultation it replaces both the tick box and the date
    // editor, and it holds formatted text rather than a date.
    edFechaEmbarque = creaEdit(fecha, "edFechaEmbarque", 20);
    edFechaEmbarque->setReadOnly(true);
    edFechaEmbarque->hide();
    hFecha->addWidget(chkFechaEmbarque);
    hFecha->addWidget(eddFechaEmbarque);
    hFecha->addWidget(edFechaEmbarque);
    agrega(QStringLiteral("Fecha de Embarque"), fecha);

    edRedestino = creaEdit(pagina, "edRedestino", 60);
    agrega(QStringLiteral("Redestino"), edRedestino);
    edNombreDeclara = creaEdit(pagina, "edNombreDeclara", 35);
    agrega(QStringLiteral("Nombre"), edNombreDeclara);

    const QString cero = qbx::FormateaDouble(2, 0, 0);
    lblDescPesoBultos = creaDescripcion(pagina, "lblDescPesoBultos", cero);
    agrega(QStringLiteral("Peso bruto"), lblDescPesoBultos);
    lblDescCantBultos = creaDescripcion(pagina, "lblDescCantBultos", cero);
    agrega(QStringLiteral("Cantidad total"), lblDescCantBultos);
    lblDescTotalFactura = creaDescripcion(pagina, "lblDescTotalFactura", cero);
    agrega(QStringLiteral("Valor FOB Total $CA"), lblDescTotalFactura);
    lblDescTotalFlete = creaDescripcion(pagina, "lblDescTotalFlete", cero);
    agrega(QStringLiteral("Fletes $CA"), lblDescTotalFlete);
    lblDescTotalSeguro = creaDescripcion(pagina, "lblDescTotalSeguro", cero);
    agrega(QStringLiteral("Seguros $CA"), lblDescTotalSeguro);
    lblDescTotalOtrosGastos = creaDescripcion(pagina, "lblDescTotalOtrosGastos", cero);
    agrega(QStringLiteral("Otros $CA"), lblDescTotalOtrosGastos);
    lblDescTotalCA = creaDescripcion(pagina, "lblDescTotalCA", cero);
    agrega(QStringLiteral("Valor TOTAL $CA"), lblDescTotalCA);

    // The controls that Conecta ties to the change rule, that SetFormaConsulta makes read-only and
    // whose loss of focus eventFilter records. An entry control left out could be edited without
    // the form becoming unsaved. The read-only twins are left out, so filling them in a
    // consultation does not run ControlChange.
    FControlesCaratula = {edNroSerie,         edRTNExportador,   edCodExportador,    edNroFactura,
                          edLicenciaNro,      edRegistroNro,     edRTNConsignatario, edNombreConsignatario,
                          edDirConsignatario, edRTNAgencia,      edTipoExportacion,  edModalidadPago,
                          edFormaPago,        edMedioTransporte, edRedestino,        edNombreDeclara,
                          chkFechaEmbarque,   eddFechaEmbarque};
    // Comes last because FListas is complete only after every call of lista above.
    for (TComboCodigos* c : FListas)
        FControlesCaratula << c;
    return pagina;
}

// Builds the items page: the list with the quick view folded below it, and the column of buttons
// on the right. The rows themselves come later, from LlenaForma through AgregaFila or from the
// buttons.
QWidget* TfrmFAUCA::CreaItems() {
    auto* pagina = creaControl<QWidget>(this, "tabItems");
    auto* capa = new QHBoxLayout(pagina);
    auto* izquierda = new QVBoxLayout;
    lvItems = creaControl<QTreeWidget>(pagina, "lvItems");
    lvItems->setRootIsDecorated(false);
    lvItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvItems->setHeaderLabels({QStringLiteral("Nro."), QStringLiteral("Posición arancelaria"),
                              QStringLiteral("Cantidad"), QStringLiteral("Monto Total"), QStringLiteral("Peso Bruto")});
    lvItems->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    lvItems->headerItem()->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    lvItems->setMinimumSize(560, 220);
    izquierda->addWidget(lvItems, 1);

    panelVistaRapidaItem = creaControl<QWidget>(pagina, "panelVistaRapidaItem");
    auto* capaVista = new QVBoxLayout(panelVistaRapidaItem);
    capaVista->setContentsMargins(0, 0, 0, 0);
    btnExpandeVistaRapida = creaBoton(panelVistaRapidaItem, "btnExpandeVistaRapida", QStringLiteral("Vista Rapida"));
    btnExpandeVistaRapida->setCheckable(true);
    capaVista->addWidget(btnExpandeVistaRapida);
    // The model belongs to the form and not to the table that shows it. Its rows point into the
    // items' records, so it must be emptied before those records go, as the destructor does.
    FVistaRapida = new qbx::vistarapida::TListaCampos(this);
    lvVistaRapida = creaControl<QTableView>(panelVistaRapidaItem, "lvVistaRapida");
    lvVistaRapida->setModel(FVistaRapida);
    lvVistaRapida->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvVistaRapida->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvVistaRapida->setColumnWidth(0, 180);
    lvVistaRapida->setColumnWidth(1, 360);
    lvVistaRapida->hide();
    capaVista->addWidget(lvVistaRapida);
    izquierda->addWidget(panelVistaRapidaItem);
    capa->addLayout(izquierda, 1);

    auto* botones = new QVBoxLayout;
    btnAgregar = creaBoton(pagina, "btnAgregar", QStringLiteral("&Agregar"), QStringLiteral("Agregar nuevo ítem"));
    btnDupItem = creaBoton(pagina, "btnDupItem", QStringLiteral("&Duplicar"),
                           QStringLiteral("Copiar y agregar el ítem seleccionado"));
    btnEliminar =
        creaBoton(pagina, "btnEliminar", QStringLiteral("&Eliminar"), QStringLiteral("Eliminar ítem seleccionado"));
    btnBuscarItem = creaBoton(pagina, "btnBuscarItem", QStringLiteral("&Buscar"), QStringLiteral("Buscar item"));
    // The list starts empty, so there is no selected item to copy or remove yet.
    btnDupItem->setEnabled(false);
    btnEliminar->setEnabled(false);
    for (QToolButton* b : {btnAgregar, btnDupItem, btnEliminar, btnBuscarItem})
        botones->addWidget(b);
    botones->addStretch(1);
    capa->addLayout(botones);
    return pagina;
}

void TfrmFAUCA::Conecta() {
    // Installed on the application and not on the form, because the popup of a dropped-down list
    // is a separate window whose keys would not pass through a filter on the form's own controls.
    // The price is that eventFilter sees every widget's events and must pick out its own.
    qApp->installEventFilter(this);
    connect(btnAceptar, &QToolButton::clicked, this, &TfrmFAUCA::btnAceptarClick);
    connect(btnSalvar, &QToolButton::clicked, this, &TfrmFAUCA::btnSalvarClick);
    connect(btnValidar, &QToolButton::clicked, this, &TfrmFAUCA::btnValidarClick);
    connect(btnHistorico, &QToolButton::clicked, this, &TfrmFAUCA::btnHistoricoClick);
    connect(btnImprimir, &QToolButton::clicked, this, &TfrmFAUCA::btnImprimirClick);
    connect(btnAgregar, &QToolButton::clicked, this, &TfrmFAUCA::btnAgregarClick);
    connect(btnDupItem, &QToolButton::clicked, this, &TfrmFAUCA::btnDupItemClick);
    connect(btnEliminar, &QToolButton::clicked, this, &TfrmFAUCA::btnEliminarClick);
    connect(btnBuscarItem, &QToolButton::clicked, this, &TfrmFAUCA::btnBuscarItemClick);
    // The slot tells the two searches apart by the button it receives, so each connection passes
    // its own.
    connect(btnBuscaExportador, &QToolButton::clicked, this, [this] { btnBuscaRtnClick(btnBuscaExportador); });
    connect(btnBuscaAgencia, &QToolButton::clicked, this, [this] { btnBuscaRtnClick(btnBuscaAgencia); });
    connect(btnExpandeVistaRapida, &QToolButton::toggled, this, &TfrmFAUCA::btnExpandeVistaRapidaClick);
    connect(lvItems, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* fila) { lvItemsDblClick(fila); });
    connect(lvItems, &QTreeWidget::itemSelectionChanged, this, &TfrmFAUCA::lvItemsSelectionChange);
    // textChanged and currentIndexChanged also fire when code sets a value, not just when the user
    // does. That is why the filling methods put a QSignalBlocker on a control whose new value must
    // not count as an edit.
    for (QWidget* w : FControlesCaratula) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textChanged, this, [this, e] { ControlChange(e); });
        else if (auto* c = qobject_cast<QComboBox*>(w))
            connect(c, &QComboBox::currentIndexChanged, this, [this, c] { ControlChange(c); });
    }
    // The date editor and the tick box are neither a QLineEdit nor a QComboBox, so both casts in
    // the loop above fail for them and they are connected here by hand.
    connect(eddFechaEmbarque, &QDateEdit::dateChanged, this, [this] { ControlChange(eddFechaEmbarque); });
    connect(chkFechaEmbarque, &QCheckBox::toggled, this, [this] { ControlChange(chkFechaEmbarque); });
}

// ---- modes ----

void TfrmFAUCA::InicializaForma() {
    QBX_TRACE(kClaseFAUCA, "InicializaForma");
    PagerFAUCA->setCurrentWidget(tabCaratula);
    if (FTipo == 3) {
        SetFormaConsulta();
    } else {
        // Proposing today's date is not an edit, so the date editor's signal is held back until
        // the end of this branch.
        const QSignalBlocker sinCambio(eddFechaEmbarque);
        eddFechaEmbarque->setDate(QDate::currentDate());
        chkFechaEmbarque->setChecked(false);
        LlenaListas();
    }
    // LlenaListas selects the initial countries with signals on, which can run ControlChange and
    // mark the form unsaved. Each case therefore sets the saved state itself, after the lists are
    // filled.
    switch (FTipo) {
    case 1:
        setWindowTitle(QStringLiteral("Nuevo FAUCA"));
        btnAceptar->setToolTip(QStringLiteral("Cerrar nuevo FAUCA"));
        // Mode 1 has no stored record behind it, so a year and number given to the second
        // constructor are dropped here.
        FAnioId = 0;
        FNroId = 0;
        btnHistorico->setEnabled(false);
        btnHistorico->setToolTip(QString());
        btnSalvar->setEnabled(true);
        if (!M.G.Rtn.isEmpty() && edRTNAgencia->text().isEmpty())
            edRTNAgencia->setText(M.G.Rtn); // its change rule runs
        SetSaved(false);
        break;
    case 2:
        setWindowTitle(QStringLiteral("Modifica"));
        btnAceptar->setToolTip(QStringLiteral("Cerrar modificación de FAUCA"));
        SetSaved(true);
        if (edNroSerie->isEnabled())
            edNroSerie->setFocus();
        btnImprimir->setEnabled(true);
        break;
    default:
        setWindowTitle(QStringLiteral("Consulta"));
        btnAceptar->setToolTip(QStringLiteral("Cerrar consulta"));
        btnImprimir->setEnabled(true);
        SetSaved(true);
        break;
    }
}

// Switches the header to reading. The line edits become read-only instead of disabled, so their
// text can still be selected and copied, while the lists and the date controls give way to their
// twins.
void TfrmFAUCA::SetFormaConsulta() {
    for (TComboCodigos* c : FListas)
        c->hide();
    for (QLineEdit* e : {edPaisConsignatario, edPaisOrigen, edPaisProcedencia, edPaisDestino, edAduanaDestino,
                         edAduanaPartida, edPuertoEmbarque, edFechaEmbarque})
        e->show();
    chkFechaEmbarque->hide();
    eddFechaEmbarque->hide();
    for (QToolButton* b : {btnBuscaExportador, btnBuscaAgencia, btnAgregar, btnDupItem, btnEliminar})
        b->hide();
    btnValidar->setEnabled(false);
    btnValidar->setToolTip(QString());
    for (QWidget* w : FControlesCaratula)
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(true);
    // The boxes may still be empty at this point; LlenaForma runs both rules again once the
    // record's RTNs are in place. In this mode ControlChange refreshes the labels without touching
    // the saved state.
    ControlChange(edRTNExportador);
    ControlChange(edRTNAgencia);
}

// Fills the seven code lists for the editable modes. The three customs lists come from the catalog
// and the four country lists from PaisesFAUCA.
void TfrmFAUCA::LlenaListas() {
    for (TComboCodigos* c : {cbAduanaPartida, cbPuertoEmbarque, cbAduanaDestino})
        if (c->isEnabled() && c->count() == 0) {
            TdmReferencias::LlenaColumnCombo(M.Ref.ListaAduanas(), c, false);
            const QSignalBlocker sinCambio(c);
            c->setCurrentIndex(-1);
        }
    TListaCodigoDesc paises;
    for (const auto& [codigo, nombre] : PaisesFAUCA())
        paises << TCodigoDesc{codigo, nombre};
    for (TComboCodigos* c : {cbPaisProcedencia, cbPaisOrigen, cbPaisDestino, cbPaisConsignatario})
        c->Llena(paises); // no row selected
    // Origin and provenance start on a preset country, while destination and consignee stay
    // unselected for the user to choose. LlenaForma later replaces all four with the record's
    // codes.
    cbPaisProcedencia->setCurrentIndex(kFilaPaisInicial);
    cbPaisOrigen->setCurrentIndex(kFilaPaisInicial);
    // The customs lists were cleared with their signals blocked, so their labels have not
    // followed; every label is brought in line here in one pass.
    for (TComboCodigos* c : FListas)
        ActualizaDescripcion(c);
}

void TfrmFAUCA::SetSaved(bool AValue) {
    FSaved = AValue;
    // In consultation the save button is left as CreaControles made it, disabled, whatever the
    // saved state.
    if (FTipo != 3)
        btnSalvar->setEnabled(!FSaved);
}

void TfrmFAUCA::SetHistoricoHabilitado(bool AHabilitado) {
    btnHistorico->setEnabled(AHabilitado);
    if (!AHabilitado)
        btnHistorico->setToolTip(QString());
}

void TfrmFAUCA::SetImprimirHabilitado(bool AHabilitado) {
    btnImprimir->setEnabled(AHabilitado);
    if (!AHabilitado)
        btnImprimir->setToolTip(QString());
}

// ---- record to form ----

void TfrmFAUCA::LlenaForma(TDatDec ADatDec) {
    QBX_TRACE(kClaseFAUCA, "LlenaForma");
    // A record without a header is shown as an empty header, so any earlier texts are blanked
    // instead of staying behind.
    const TCaratulaDec c = ADatDec.Caratula.value_or(TCaratulaDec());
    if (FTipo == 2)
        setWindowTitle(QStringLiteral("Modifica FAUCA - ") + c.nroPreimpreso);
    else if (FTipo == 3)
        setWindowTitle(QStringLiteral("Consulta FAUCA - ") + c.nroPreimpreso);

    // Several codes live in header fields whose names say something else: the consignee's country
    // in divisaFactura, the port of shipment in aduanaTransitoDest, the destination customs in
    // aduanaIngSal. ObtieneDatDec writes back through the same pairs, so a change to one method
    // must be made in the other.
    const QList<std::pair<TComboCodigos*, QString>> codigos = {
        {cbPaisProcedencia, c.paisProcDestino},  {cbPaisOrigen, c.paisOrigen}, {cbPaisDestino, c.PaisDestino},
        {cbPaisConsignatario, c.divisaFactura},  {cbAduanaPartida, c.aduana},  {cbAduanaDestino, c.aduanaIngSal},
        {cbPuertoEmbarque, c.aduanaTransitoDest}};
    if (FTipo == 3) {
        // The lists hold no rows in a consultation, so the descriptions are asked of the catalog.
        // The last value of each entry picks the look-up: true for countries, false for customs
        // offices.
        const QList<std::tuple<QLineEdit*, QLabel*, QString, bool>> gemelos = {
            {edPaisProcedencia, lblDescPaisProcedencia, c.paisProcDestino, true},
            {edPaisOrigen, lblDescPaisOrigen, c.paisOrigen, true},
            {edPaisDestino, lblDescPaisDestino, c.PaisDestino, true},
            {edPaisConsignatario, lblDescPaisConsignatario, c.divisaFactura, true},
            {edAduanaPartida, lblDescAduanaPartida, c.aduana, false},
            {edAduanaDestino, lblDescAduanaDestino, c.aduanaIngSal, false},
            {edPuertoEmbarque, lblDescPuertoEmbarque, c.aduanaTransitoDest, false}};
        for (const auto& [edit, etiqueta, codigo, pais] : gemelos) {
            edit->setText(codigo);
            etiqueta->setText(pais ? M.Ref.BuscaDescPais(codigo) : M.Ref.BuscaDescAduana(codigo));
        }
        // The twin box holds only formatted text, so the stored value is kept aside and
        // ObtieneDatDec returns it unchanged.
        FFechaConsulta = c.FechaEmbarque;
        if (c.FechaEmbarque > 0)
            edFechaEmbarque->setText(qbx::FormateaFecha(false, c.FechaEmbarque));
    } else {
        for (const auto& [combo, codigo] : codigos) {
            {
                // Loading a code is not an edit, so the signal is blocked and the label, which
                // normally follows it, is refreshed by hand below. A code missing from the list
                // leaves no row selected.
                const QSignalBlocker sinCambio(combo);
                combo->setCurrentIndex(filaDeCodigo(combo, codigo));
            }
            ActualizaDescripcion(combo);
        }
        // Without a stored date the box stays unticked beside today's date, and ObtieneDatDec then
        // gives 0 back.
        if (c.FechaEmbarque > 0) {
            const QSignalBlocker sinCambio(eddFechaEmbarque);
            const QSignalBlocker sinMarca(chkFechaEmbarque);
            eddFechaEmbarque->setDate(qbx::toQDate(c.FechaEmbarque));
            // A stored date stays stored: the save keeps the date only while the box is ticked.
            chkFechaEmbarque->setChecked(true);
        }
    }

    const QList<std::pair<QLineEdit*, QString>> textos = {
        {edNroSerie, c.nroPreimpreso},       {edCodExportador, c.CodExportador},
        {edRTNExportador, c.rucImpoExpo},    {edNroFactura, c.NroFactura},
        {edLicenciaNro, c.NroLicencia},      {edRegistroNro, c.NroRegistro},
        {edRTNConsignatario, c.docDestProv}, {edNombreConsignatario, c.nomDestProv},
        {edDirConsignatario, c.domDestProv}, {edRTNAgencia, c.rucEmpresa},
        {edTipoExportacion, c.TipoExp},      {edModalidadPago, c.ModPago},
        {edFormaPago, c.FormaPago},          {edMedioTransporte, c.MedioTrans},
        {edRedestino, c.Redestino},          {edNombreDeclara, c.NombreDeclara}};
    for (const auto& [edit, texto] : textos) {
        const QSignalBlocker sinCambio(edit);
        edit->setText(texto);
    }
    // The texts went in with signals blocked, so the exporter's and the agent's look-ups have not
    // run yet. Outside consultation these calls also mark the form unsaved, which the constructor
    // corrects at its end.
    ControlChange(edRTNExportador);
    ControlChange(edRTNAgencia);
    ActualizaBanner();

    // Each record is moved into its row, which leaves hollow items in the list; it is cleared so
    // that nothing reads them. The tab title and the totals come after the last row because they
    // depend on all of them.
    for (TItemDec& item : ADatDec.Items)
        AgregaFila(std::move(item));
    ADatDec.Items.clear();
    ActualizaTituloItems();
    ActualizaTotales();
}

// ---- form to record ----

TDatDec TfrmFAUCA::ObtieneDatDec() const {
    // In consult mode the lists are not filled: the codes stand in their read-only twins.
    auto codigo = [this](const TComboCodigos* combo, const QLineEdit* twin) {
        return FTipo == 3 ? twin->text() : combo->CodigoSeleccionado();
    };
    TCaratulaDec c;
    c.Setregimen(kRegimenFAUCA.toString());
    c.SetnroPreimpreso(edNroSerie->text());
    c.SetrucImpoExpo(edRTNExportador->text());
    c.CodExportador = edCodExportador->text();
    c.NroFactura = edNroFactura->text();
    c.NroLicencia = edLicenciaNro->text();
    c.NroRegistro = edRegistroNro->text();
    c.SetdocDestProv(edRTNConsignatario->text());
    c.SetnomDestProv(edNombreConsignatario->text());
    c.SetdomDestProv(edDirConsignatario->text());
    c.SetdivisaFactura(codigo(cbPaisConsignatario, edPaisConsignatario));
    c.SetrucEmpresa(edRTNAgencia->text());
    c.TipoExp = edTipoExportacion->text();
    c.ModPago = edModalidadPago->text();
    c.FormaPago = edFormaPago->text();
    c.MedioTrans = edMedioTransporte->text();
    c.SetpaisOrigen(codigo(cbPaisOrigen, edPaisOrigen));
    c.SetpaisProcDestino(codigo(cbPaisProcedencia, edPaisProcedencia));
    c.PaisDestino = codigo(cbPaisDestino, edPaisDestino);
    c.SetaduanaIngSal(codigo(cbAduanaDestino, edAduanaDestino));
    c.Setaduana(codigo(cbAduanaPartida, edAduanaPartida));
    c.SetaduanaTransitoDest(codigo(cbPuertoEmbarque, edPuertoEmbarque));
    // LlenaForma does not set the tick box in consultation, so reading it here would turn a stored
    // date into 0.
    if (FTipo == 3)
        c.FechaEmbarque = FFechaConsulta;
    else
        c.FechaEmbarque = chkFechaEmbarque->isChecked() ? qbx::fromQDate(eddFechaEmbarque->date()) : 0;
    c.Redestino = edRedestino->text();
    c.NombreDeclara = edNombreDeclara->text();
    // The totals come from FTotales and not from the labels' rounded texts. They are right only if
    // ActualizaTotales has run since the last change to the items.
    c.pesoBruto = FTotales.PesoBruto;
    c.cantidadBultos = FTotales.CantBultos;
    c.totalFactura = FTotales.Factura;
    c.totalFlete = FTotales.Flete;
    c.totalSeguro = FTotales.Seguro;
    c.totalOGastos = FTotales.OGastos;
    c.canItems = CantidadItems();

    TDatDec d;
    d.SetCaratula(c);
    QList<TItemDec> items;
    // The items are copied, so the record returned can be changed without touching the rows. Every
    // row must have an item, as the result of ItemDeFila is used without a test.
    for (int i = 0; i < CantidadItems(); ++i)
        items << *ItemDeFila(i);
    // With no rows SetItems is not called, so the record's item list stays in its initial state.
    if (!items.isEmpty())
        d.SetItems(items);
    return d;
}

// ---- the header's change rule ----

void TfrmFAUCA::ControlChange(QObject* Sender) {
    auto* control = qobject_cast<QWidget*>(Sender);
    // A disabled control cannot be edited by the user, so a change in one comes from code and
    // leaves the saved state alone. The refreshes below run all the same.
    if (FTipo != 3 && control && control->isEnabled())
        SetSaved(false);
    if (auto* combo = qobject_cast<TComboCodigos*>(Sender))
        ActualizaDescripcion(combo);
    if (Sender == edRTNExportador)
        CambioExportador();
    else if (Sender == edRTNAgencia)
        CambioAgencia();
    else if (Sender == edNroSerie)
        ActualizaBanner();
}

// Runs at each change of the exporter's RTN. CompletaRTNExpImp decides from the text and the last
// key whether to look the client up and how to complete the text; this method supplies the look-up
// and shows the outcome.
void TfrmFAUCA::CambioExportador() {
    std::optional<TDatosCliente> cliente;
    const qbx::declaraciones::TCompletaRTN r =
        qbx::declaraciones::CompletaRTNExpImp(edRTNExportador->text(), FLastKey, [&](const QString& rtn) {
            // The client is also kept in the outer variable, because the result carries the name
            // and the completed text while the address is read from the client further down.
            cliente = M.Dat.BuscaDatosCliente(rtn);
            return cliente;
        });
    // Cleared before the outcome is known, so an RTN that is not looked up or not found does not
    // keep the previous exporter's name and address.
    lblDescDirExportador->clear();
    lblDescNombreExportador->clear();
    lblDescNombreExportador->setToolTip(QString());
    if (!r.Busca)
        return;
    if (!r.Encontrado) {
        lblDescNombreExportador->setText(r.Nombre); // the message of a complete, unknown RTN
        return;
    }
    {
        // This method is itself reached through the box's textChanged, so writing the completed
        // text with signals on would start it again. The selection set below makes the next key
        // typed replace the selected part.
        const QSignalBlocker sinCambio(edRTNExportador);
        edRTNExportador->setText(r.Texto);
        edRTNExportador->setSelection(r.InicioSeleccion, r.LongitudSeleccion);
    }
    // Read without a test, so this line relies on Encontrado being true only when the look-up
    // above returned a client.
    lblDescDirExportador->setText(cliente->Direccion.left(50));
    lblDescNombreExportador->setText(r.Nombre);
    lblDescNombreExportador->setToolTip(r.Nombre);
}

// The clients' search, as the declaration editor's: the exporter from every client, the agent from
// the tax ids alone. The RTN picked goes into the box, whose change rule then completes it.
void TfrmFAUCA::btnBuscaRtnClick(QObject* Sender) {
    QBX_TRACE(kClaseFAUCA, "btnBuscaRtnClick");
    // The RTN will come from the dialog and not from a key, so the last key is forgotten before
    // CompletaRTNExpImp gets to see it. Keys typed in the dialog do not bring it back, as
    // eventFilter ignores other windows.
    FLastKey = 0;
    IReplicaTablas* replica = qbx::declaraciones::ReplicaTablas();
    if (!replica)
        return;
    const bool exportador = Sender == btnBuscaExportador;
    QLineEdit* caja = exportador ? edRTNExportador : edRTNAgencia;
    // Declared before the dialog that uses it, so it is destroyed after it.
    TAlmacenClientesDat clientes(M.Dat);
    TfrmBuscaImpoExpo busqueda(this, clientes, M.Ref, *replica);
    busqueda.edRUC->setText(caja->text());
    if (!exportador)
        busqueda.SetListaSoloRTN();
    if (busqueda.exec() != QDialog::Accepted)
        return;
    const QString rtn = busqueda.RUCSeleccionado();
    if (caja->text() == rtn)
        ControlChange(caja); // the same text changes nothing, yet the lookup runs again
    else
        caja->setText(rtn);
    if (caja->isEnabled())
        caja->setFocus();
}

void TfrmFAUCA::CambioAgencia() {
    // The look-up waits for a full-length RTN, 14 characters, so a partly typed one does not query
    // the catalog at each key.
    if (edRTNAgencia->text().length() == edRTNAgencia->maxLength())
        lblNombreAgencia->setText(M.Ref.BuscaDescExportador(edRTNAgencia->text(), QStringLiteral("AGAD")));
}

void TfrmFAUCA::ActualizaBanner() {
    lblMainPager->setText(TextoBanner(FTipo, edNroSerie->text()));
}

// Pairs each code list with its label. A list added to CreaCaratula needs an entry here as well,
// or its label keeps its starting text, since ActualizaDescripcion does nothing on a null label.
QLabel* TfrmFAUCA::DescripcionDe(const TComboCodigos* ACombo) const {
    const QList<std::pair<const TComboCodigos*, QLabel*>> pares = {
        {cbPaisConsignatario, lblDescPaisConsignatario}, {cbPaisOrigen, lblDescPaisOrigen},
        {cbPaisProcedencia, lblDescPaisProcedencia},     {cbPaisDestino, lblDescPaisDestino},
        {cbAduanaDestino, lblDescAduanaDestino},         {cbAduanaPartida, lblDescAduanaPartida},
        {cbPuertoEmbarque, lblDescPuertoEmbarque}};
    for (const auto& [combo, etiqueta] : pares)
        if (combo == ACombo)
            return etiqueta;
    return nullptr;
}

void TfrmFAUCA::ActualizaDescripcion(TComboCodigos* ACombo) {
    QLabel* etiqueta = DescripcionDe(ACombo);
    if (!etiqueta)
        return;
    // The row is -1 when nothing is selected and is passed on as it is, so Codigo, Descripcion and
    // DescripcionCodigo all have to accept it.
    const int fila = ACombo->currentIndex();
    etiqueta->setText(qbx::declaraciones::DescripcionCodigo(qbx::declaraciones::TipoDescripcion::Codigo, fila,
                                                            ACombo->Codigo(fila), ACombo->Descripcion(fila)));
}

// ---- show, keys, minimise ----

void TfrmFAUCA::showEvent(QShowEvent* event) {
    // A new FAUCA opened without a record has had no change of serial number, so nothing has
    // written the banner until now.
    ActualizaBanner();
    QDialog::showEvent(event);
}

void TfrmFAUCA::keyPressEvent(QKeyEvent* event) {
    // QDialog would reject the dialog at once on Escape. Going through btnAceptarClick makes the
    // key follow the same path as the close button.
    if (event->key() == Qt::Key_Escape) {
        btnAceptarClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Says whether Escape in a dropped-down list also closes the form. It does for the consignee's
// country, the country of origin and the port of shipment; for the other four lists the key is
// left to the popup.
bool TfrmFAUCA::EscapeCierraLista(const QComboBox* ALista) const {
    return ALista != cbPaisProcedencia && ALista != cbAduanaPartida && ALista != cbPaisDestino &&
           ALista != cbAduanaDestino;
}

// Sees the events of every widget in the program. Keys in the popup of one of the form's lists are
// handled first, then other windows are let through, and what remains are the form's own controls.
// Everything except an Escape that closes the form goes on to its normal handling.
bool TfrmFAUCA::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        // A dropped-down list's popup is a window of its own: find its list.
        for (TComboCodigos* lista : FListas) {
            QWidget* popup = lista->view() ? lista->view()->window() : nullptr;
            // If a list's view still sat inside the form, its window would be the form itself, and
            // without the comparison with window() every key typed in the form would be taken for
            // that list's.
            const bool enLista = popup && popup != window() && (widget == popup || popup->isAncestorOf(widget));
            if (!enLista)
                continue;
            auto* tecla = static_cast<QKeyEvent*>(event);
            // Recorded here as well because a popup is outside the form's window, so the
            // isAncestorOf test further down would skip it.
            FLastKey = tecla->key();
            if (tecla->key() == Qt::Key_Escape && EscapeCierraLista(lista)) {
                // The popup is closed before the form's closing starts, so it does not stay open
                // over it. Returning true then uses up the key, so the list does not handle the
                // same Escape again.
                lista->hidePopup();
                btnAceptarClick();
                return true;
            }
            return QDialog::eventFilter(watched, event);
        }
    }
    // isAncestorOf stops at window borders, so dialogs opened from this form do not count as its
    // own even though the form is their parent.
    const bool propio = widget == this || isAncestorOf(widget);
    if (!propio)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        // The filter runs before the control receives the key, so by the time the text changes and
        // CambioExportador asks, this already holds the key that caused it.
        FLastKey = static_cast<QKeyEvent*>(event)->key();
        break;
    case QEvent::FocusOut:
        // Buttons and the items page are not in the set, so FLastControl keeps pointing at the
        // last header control that lost the focus.
        if (FControlesCaratula.contains(widget))
            FLastControl = widget;
        break;
    case QEvent::Enter:
        // The wheel scrolls the list under the mouse when it has something to scroll.
        if ((widget == lvItems->viewport() || widget == lvVistaRapida->viewport())) {
            // The mouse enters the viewport, the inner widget that shows the rows, so the
            // comparison is made there while the focus goes to the view that owns it.
            auto* vista = widget == lvItems->viewport() ? static_cast<QAbstractItemView*>(lvItems)
                                                        : static_cast<QAbstractItemView*>(lvVistaRapida);
            if (vista->verticalScrollBar()->isVisible() || vista->horizontalScrollBar()->isVisible())
                vista->setFocus();
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmFAUCA::changeEvent(QEvent* event) {
    qbx::dialogos::MinimizaProgramaDesde(*this, event);
    QDialog::changeEvent(event);
}
