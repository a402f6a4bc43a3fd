/*
 * Builds the main window in code and routes its buttons, menus and lists to the command classes
 * that do the document work. Nested adapter classes show the window to those commands through
 * small interfaces, and an environment struct is filled from FModulos, FListas and the other
 * members when a command runs. The lists are read on the thread pool, and progress and errors
 * return to the UI thread through TSumidero. A selection goes through SeleccionCambia and
 * Reacciona, which set commands, notes and quick view together. EstableceModulos must supply the
 * modules before the document commands have any effect.
 */
#include "frm_Main.h"

#include "dm_Globales.h"
#include "dm_Globales_VistaRapida.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexDec.h"
#include "dm_Referencias.h"
#include "frm_BuscaDecValor.h"
#include "frm_BuscaDeclaracion.h"
#include "frm_BuscaManifiesto.h"
#include "frm_Intro.h"
#include "frm_WebUpdate.h"
#include "qbx_almacenclientes_dat.h"
#include "qbx_asociacion.h"
#include "qbx_busquedas.h"
#include "qbx_comandosarchivo.h"
#include "qbx_comandosdec.h"
#include "qbx_comandoslista.h"
#include "qbx_consultas.h"
#include "qbx_correccionesman.h"
#include "qbx_datetime.h"
#include "qbx_dialogos.h"
#include "qbx_edicioncampos.h"
#include "qbx_editoresdeclaracion.h"
#include "qbx_editoresdecvalor.h"
#include "qbx_editoresmanifiesto.h"
#include "qbx_fechamarcable.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_menusimpresion.h"
#include "qbx_modelolista.h"
#include "qbx_notificaciones.h"
#include "qbx_paginasweb.h"
#include "qbx_respaldocierre.h"
#include "qbx_serviciosventana.h"
#include "qbx_systemhelpers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <exception>

namespace {

// The toolbar pages, the declaration pages and the side-menu rows by their index.
constexpr int kPaginaDeclaraciones = 0;
// These numbers are the order in which CreaCabecera adds the pages to MainToolBarPager:
// declarations, manifests, browser. Moving one of those calls without changing the constants would
// make SituacionPagina and MainToolBarPagerChange act on the wrong page.
constexpr int kPaginaManifiestos = 1;
constexpr int kPaginaDUXEL = 2;
// The value declarations tab is added first in CreaPaginaDeclaraciones, so it has index 0.
// SetPaginaActivaDeclaraciones also falls back to it when a saved index is out of range.
constexpr int kPaginaDecVal = 0;
constexpr int kPaginaDatDec = 1;

using qbx::disponibilidad::TComando;

// The commands that need the document database: off for good when it cannot open.
constexpr TComando kBotonesBloqueados[] = {
    TComando::btnBusDec,  TComando::btnNewDec, TComando::btnDupDec, TComando::btnModDec,  TComando::btnImpDec,
    TComando::btnImprDec, TComando::btnNewMan, TComando::btnImpMan, TComando::btnImprMan, TComando::btnDupMan,
    TComando::btnModMan,  TComando::btnRecDec, TComando::btnBusMan};

// The views are read-only and select whole rows. Uniform row heights let Qt measure one row
// instead of all of them, which matters for long lists and requires that no delegate or item asks
// for a taller row.
QTreeView* creaLista(const QString& nombre, QWidget* parent) {
    auto* lista = new QTreeView(parent);
    lista->setObjectName(nombre);
    lista->setRootIsDecorated(false);
    lista->setUniformRowHeights(true);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setSortingEnabled(false);
    return lista;
}

QPlainTextEdit* creaMemo(const QString& nombre, QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(nombre);
    memo->setReadOnly(true);
    return memo;
}

QVBoxLayout* columnaSinMargen(QWidget* pagina) {
    auto* v = new QVBoxLayout(pagina);
    v->setContentsMargins(0, 0, 0, 0);
    return v;
}

} // namespace

// A bar of a toolbar page: its buttons, each kept in its member.
struct TfrmMain::TBarra {
    // The member pointer lets one loop in CreaPaginaBarras create a button and store it in the
    // right field of the window, so a button is described in a single entry: command, field and
    // caption.
    struct TBoton {
        TComando comando;
        QToolButton* TfrmMain::*miembro;
        const char* texto;
    };
    const char* titulo;
    std::initializer_list<TBoton> botones;
};

// The load task's reports, handed to the UI thread; once the window is being destroyed they do
// nothing.
class TfrmMain::TSumidero : public qbx::ventana::ISumideroCarga {
public:
    // Called from the worker that loads the lists. It holds a plain reference to the window, which
    // is valid because the destructor waits for the running tasks before the members go away.
    explicit TSumidero(TfrmMain& ventana) : v(ventana) {}

    void Indicador(bool activo) override {
        enUI([this, activo] { v.PonIndicador(activo); });
    }
    void PasoInicio(const QString& texto, int valor) override {
        enUI([this, texto, valor] {
            // FOlvidado is tested on the UI thread, inside the step, and not when the worker posts
            // it. A progress step still in flight when the splash screen is dropped therefore does
            // nothing.
            if (!FOlvidado)
                ReportaPasoInicio(texto, valor);
        });
    }
    void OcultaInicio() override {
        enUI([this] {
            if (!FOlvidado && frmIntro)
                frmIntro->hide();
        });
    }
    void OlvidaInicio() override {
        enUI([this] {
            // Both are needed: clearing frmIntro stops this window from touching the splash
            // screen, and the flag stops later progress reports. CargaDatos resets the flag at the
            // start of a load.
            FOlvidado = true;
            frmIntro = nullptr;
        });
    }
    void Bloquea() override {
        enUI([this] { v.PonBloqueada(); });
    }
    void MuestraError(const QString& texto, const QString& titulo) override {
        enUI([this, texto, titulo] { qbx::MuestraError(texto, titulo, &v); });
    }

    bool FOlvidado = false;

private:
    // Every report of the sink passes through here, and FDestruyendo is checked on the UI thread,
    // where the destructor sets it. The step is captured by reference, so this relies on
    // EnHiloPrincipal not returning before the step has run or been dropped.
    void enUI(const std::function<void()>& paso) {
        qbx::EnHiloPrincipal([this, &paso] {
            if (!v.FDestruyendo)
                paso();
        });
    }
    TfrmMain& v;
};

TfrmMain::TfrmMain(const TEntornoVentana& entorno, QWidget* parent)
    : QMainWindow(parent), g(entorno.Globales ? *entorno.Globales : *dmGlobales), FEditores(entorno.Editores),
      FServicios(entorno.Servicios), FDialogos(entorno.Dialogos), FReplica(entorno.Replica) {
    // An editor set missing from the environment is replaced by one of the window's own. The
    // unique_ptr owns it while FEditores carries the raw pointer, so the commands see no
    // difference and objects passed in by the caller stay the caller's.
    if (!FEditores.Declaraciones) {
        FDeclaracionesPropias = std::make_unique<qbx::declaraciones::TEditoresDeclaracion>();
        FEditores.Declaraciones = FDeclaracionesPropias.get();
    }
    if (!FEditores.DecValor) {
        FDecValorPropios = std::make_unique<qbx::decvalor::TEditoresDecValor>();
        FEditores.DecValor = FDecValorPropios.get();
    }
    if (!FEditores.Manifiestos) {
        FManifiestosPropios = std::make_unique<qbx::manifiestos::TEditoresManifiesto>();
        FEditores.Manifiestos = FManifiestosPropios.get();
    }
    if (!FDialogos) {
        FDialogosPropios = std::make_unique<qbx::ventana::TDialogosVentana>(*this);
        FDialogos = FDialogosPropios.get();
    }
    // The sink, the editors and the dialogs exist before FormCreate runs, because the handlers
    // connected there use them without testing for null.
    FSumidero = std::make_unique<TSumidero>(*this);
    FormCreate();
}

TfrmMain::~TfrmMain() {
    // The flag goes up first, so steps that tasks still deliver during the wait become no-ops.
    // Only after the wait are the global pointers cleared, and only if they still point here,
    // since another window may have registered itself in the meantime.
    FDestruyendo = true;
    EsperaTareas();
    if (g.VentanaPrincipal() == this)
        g.setVentanaPrincipal(nullptr);
    if (FListas && g.ActualizadorListas() == FListas.get())
        g.setActualizadorListas(nullptr);
}

// Replaces the module pointers and rebuilds the lists on them. Commands read FModulos at the
// moment they run, so nothing else has to be connected again.
void TfrmMain::EstableceModulos(const TModulosVentana& modulos) {
    FModulos = modulos;
    ConectaListas();
}

// Takes precedence over the window's own lists in LectorActual; passing null returns to them. The
// pointer is not owned and must outlive a load that uses it.
void TfrmMain::EstableceLectorListas(qbx::ventana::ILectorListas* lector) {
    FLector = lector;
}

// ---- creation ----------------------------------------------------------------------------------

void TfrmMain::FormCreate() {
    QBX_TRACE("TfrmMain", "FormCreate");
    setObjectName(QStringLiteral("frmMain"));
    FCerrandoApp = false;
    FLastRTNSelected.clear();
    FFirstShow = true;
    FBusquedaFiltarUsr = false;
    // ReportaPasoInicio is called directly here, not through the sink, because creation already
    // runs on the UI thread.
    ReportaPasoInicio(QStringLiteral("Creando pantalla principal"), 0);

    // The order matters. CreaControles makes the widgets, ConectaControles also creates most
    // menus, and CreaBusquedaLocal creates popConsDUXEL, to which CreaConsultas and
    // ConectaAsociacion add entries. ConectaAsociacion also binds MenuItem46, FAUCA1 and
    // MenuItem42, created under ConectaControles. TablaComandos copies the control pointers, so it
    // comes last.
    CreaControles();
    ConectaControles();
    ConectaArchivos();
    CreaBusquedaLocal();
    CreaConsultas();
    ConectaAsociacion();
    FComandos = TablaComandos();
    setWindowTitle(QStringLiteral("QBX - VELTRANO"));
    setWindowState(windowState() | Qt::WindowMaximized);
    MainToolBarPager->setCurrentWidget(tbpDeclaraciones);

    // Grouped lists of a local database show a month.
    if (g.AgruparDatos && g.RemoteDBUri.isEmpty())
        g.setRangoDias(30);
    // The three lists start from the same day and then move apart as each is refreshed. With a
    // range of 30 days, a window created on 31 March starts its lists at 1 March.
    const QDate desde = QDate::currentDate().addDays(-g.RangoDias());
    FFechas = {desde, desde, desde};
    FFromUpdate = false;

    // The client firms' import items: only for an account the installation names.
    try {
        // Both conditions must hold: the modules button is enabled for the installation and the
        // current account is in its list. One result is used for both entries, so they appear or
        // disappear together.
        const bool visibles = g.btnModulosVisible && g.CuentasClienteFirma.contains(g.ObtieneUsuarioQORVA());
        Importaciones1->setVisible(visibles);
        Exportaciones1->setVisible(visibles);
    } catch (const std::exception&) {
    }
}

void TfrmMain::CreaControles() {
    auto* central = new QWidget(this);
    auto* raiz = new QVBoxLayout(central);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // The header has to come first: it creates FPaginasWeb, whose WebPageControl is placed in
    // tabMainDUXEL further down. The strip and the side menu only need the central widget.
    CreaCabecera(central, raiz);
    CreaTira(central);
    raiz->addWidget(pnlMainPager);

    auto* cuerpo = new QHBoxLayout;
    cuerpo->setSpacing(0);
    CreaMenuLateral(central);
    cuerpo->addWidget(scSplitView);

    MainPageControl = new QStackedWidget(central);
    MainPageControl->setObjectName(QStringLiteral("MainPageControl"));
    tabMainDecManTra = new QWidget(MainPageControl);
    tabMainDecManTra->setObjectName(QStringLiteral("tabMainDecManTra"));
    tabMainDUXEL = new QWidget(MainPageControl);
    tabMainDUXEL->setObjectName(QStringLiteral("tabMainDUXEL"));
    MainPageControl->addWidget(tabMainDecManTra);
    MainPageControl->addWidget(tabMainDUXEL);
    columnaSinMargen(tabMainDUXEL)->addWidget(FPaginasWeb->WebPageControl);
    cuerpo->addWidget(MainPageControl, 1);
    raiz->addLayout(cuerpo, 1);

    // The lists above, the notes and the quick view below.
    auto* divisor = new QSplitter(Qt::Vertical, tabMainDecManTra);
    divisor->setObjectName(QStringLiteral("SplitterVistaRapida"));
    columnaSinMargen(tabMainDecManTra)->addWidget(divisor);

    subPageControl = new QStackedWidget(divisor);
    subPageControl->setObjectName(QStringLiteral("subPageControl"));
    tabsubDec = new QWidget(subPageControl);
    tabsubDec->setObjectName(QStringLiteral("tabsubDec"));
    tabSubMan = new QWidget(subPageControl);
    tabSubMan->setObjectName(QStringLiteral("tabSubMan"));
    tabSubTra = new QWidget(subPageControl);
    tabSubTra->setObjectName(QStringLiteral("tabSubTra"));
    subPageControl->addWidget(tabsubDec);
    subPageControl->addWidget(tabSubMan);
    subPageControl->addWidget(tabSubTra);
    divisor->addWidget(subPageControl);
    CreaPaginaDeclaraciones();
    CreaPaginaManifiestos();
    CreaPaginaTransitos();

    auto* abajo = new QWidget(divisor);
    auto* abajoLayout = new QHBoxLayout(abajo);
    abajoLayout->setContentsMargins(0, 0, 0, 0);
    CreaNotas(abajo);
    abajoLayout->addWidget(pagerMemos, 1);
    CreaVistaRapida(abajo);
    abajoLayout->addWidget(panelVistaRapida, 2);
    divisor->addWidget(abajo);
    // Extra height is shared three to one between the lists and the lower panel; the user can
    // still drag the divider.
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 1);

    setCentralWidget(central);
}

// The menu button, the toolbar pages of both tabs and the browser's bar, and the menus their
// buttons share.
void TfrmMain::CreaCabecera(QWidget* central, QBoxLayout* raiz) {
    auto* cabecera = new QHBoxLayout;
    btnMenu = new QToolButton(central);
    btnMenu->setObjectName(QStringLiteral("btnMenu"));
    btnMenu->setText(QStringLiteral("QBX"));
    cabecera->addWidget(btnMenu, 0, Qt::AlignTop);
    MainToolBarPager = new QStackedWidget(central);
    MainToolBarPager->setObjectName(QStringLiteral("MainToolBarPager"));
    MainToolBarPager->setFixedHeight(85);
    using C = TComando;
    using M = TfrmMain;
    // The three toolbar pages are created in the order the kPagina constants expect. In each entry
    // the command also supplies the button's object name, so the caption can change freely while
    // the name must stay tied to the command.
    tbpDeclaraciones =
        CreaPaginaBarras(QStringLiteral("tbpDeclaraciones"), {{"Documentos",
                                                               {{C::btnNewDec, &M::btnNewDec, "Nueva"},
                                                                {C::btnDupDec, &M::btnDupDec, "Duplicar"},
                                                                {C::btnModDec, &M::btnModDec, "Editar"},
                                                                {C::btnHisDec, &M::btnHisDec, "Histórico"},
                                                                {C::btnDelDec, &M::btnDelDec, "Eliminar"}}},
                                                              {"Utilidades",
                                                               {{C::btnImpDec, &M::btnImpDec, "Importar"},
                                                                {C::btnExpDec, &M::btnExpDec, "Exportar"},
                                                                {C::btnBusDec, &M::btnBusDec, "Buscar"},
                                                                {C::btnImprDec, &M::btnImprDec, "Imprimir"},
                                                                {C::btnModulosDec, &M::btnModulosDec, "Modulos"}}},
                                                              {"Operaciónes DUXEL",
                                                               {{C::btnRegDec, &M::btnRegDec, "Registrar"},
                                                                {C::btnSolCanal, &M::btnSolCanal, "Canal"},
                                                                {C::btnEventos, &M::btnEventos, "Eventos"},
                                                                {C::btnRecDec, &M::btnRecDec, "Rectificar"}}}});
    tbpManifiestos =
        CreaPaginaBarras(QStringLiteral("tbpManifiestos"), {{"Documentos",
                                                             {{C::btnNewMan, &M::btnNewMan, "Nuevo"},
                                                              {C::btnDupMan, &M::btnDupMan, "Duplicar"},
                                                              {C::btnModMan, &M::btnModMan, "Editar"},
                                                              {C::btnHisMan, &M::btnHisMan, "Histórico"},
                                                              {C::btnDelMan, &M::btnDelMan, "Eliminar"}}},
                                                            {"Operaciónes DUXEL",
                                                             {{C::btnRegMan, &M::btnRegMan, "Registrar"},
                                                              {C::btnPreMan, &M::btnPreMan, "Presentar"},
                                                              {C::btnModManDEI, &M::btnModManDEI, "Modificar"},
                                                              {C::btnCorMan, &M::btnCorMan, "Corregir"}}},
                                                            {"Utilidades",
                                                             {{C::btnImpMan, &M::btnImpMan, "Importar"},
                                                              {C::btnExpMan, &M::btnExpMan, "Exportar"},
                                                              {C::btnBusMan, &M::btnBusMan, "Buscar"},
                                                              {C::btnImprMan, &M::btnImprMan, "Imprimir"},
                                                              {C::btnModulosMan, &M::btnModulosMan, "Modulos"}}}});
    tbpDUXEL = new QWidget(MainToolBarPager);
    tbpDUXEL->setObjectName(QStringLiteral("tbpDUXEL"));
    MainToolBarPager->addWidget(tbpDUXEL);
    // The web pages get the password prompt and the opener for external links as functions, which
    // keeps them free of any dependency on this window's dialogs. They are created here because
    // their navigation bar goes into this toolbar page.
    FPaginasWeb = new qbx::ventana::TPaginasWeb(
        this, g, {g.PaginaWebQORVA, g.ServidorDuxel}, qbx::ventana::PideClaveWebDuxel,
        [](const QUrl& direccion) { return qbx::dialogos::Soporte().AbreEnlace(direccion); });
    auto* barraWeb = new QHBoxLayout(tbpDUXEL);
    barraWeb->setContentsMargins(0, 0, 0, 0);
    barraWeb->addWidget(FPaginasWeb->BarraNavegador);
    barraWeb->addStretch();
    cabecera->addWidget(MainToolBarPager, 1);
    raiz->addLayout(cabecera);

    popModulos = new QMenu(this);
    popModulos->setObjectName(QStringLiteral("popModulos"));
    Importaciones1 = popModulos->addAction(QStringLiteral("Importaciones"));
    Importaciones1->setObjectName(QStringLiteral("Importaciones1"));
    Exportaciones1 = popModulos->addAction(QStringLiteral("Exportaciones"));
    Exportaciones1->setObjectName(QStringLiteral("Exportaciones1"));
    // This is only the starting arrangement. CreaAsociacion and CreaComandosMan later detach the
    // menu from both buttons and connect click handlers instead, the first to open this menu after
    // a check, the second to open the manifests' own menu.
    btnModulosDec->setMenu(popModulos);
    btnModulosDec->setPopupMode(QToolButton::InstantPopup);
    btnModulosMan->setMenu(popModulos);
    btnModulosMan->setPopupMode(QToolButton::InstantPopup);

    popupPresentar = new QMenu(this);
    popupPresentar->setObjectName(QStringLiteral("popupPresentar"));
    Localmente1 = popupPresentar->addAction(QStringLiteral("Localmente"));
    Localmente1->setObjectName(QStringLiteral("Localmente1"));
}

// Adds the page to MainToolBarPager, so the order of the calls fixes the page's index. The bars
// are laid out from left to right in the order of the list, with the free space at the end.
QWidget* TfrmMain::CreaPaginaBarras(const QString& nombre, std::initializer_list<TBarra> barras) {
    auto* pagina = new QWidget(MainToolBarPager);
    pagina->setObjectName(nombre);
    auto* fila = new QHBoxLayout(pagina);
    fila->setContentsMargins(2, 2, 2, 2);
    for (const TBarra& barra : barras) {
        auto* tb = new QToolBar(QString::fromUtf8(barra.titulo), pagina);
        tb->setObjectName(QString::fromUtf8(barra.titulo));
        tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        for (const TBarra::TBoton& b : barra.botones) {
            auto* boton = new QToolButton(tb);
            // The object name comes from the command and not from the caption, so a handler that
            // looks at its sender and the command table refer to the button by the same
            // identifier.
            boton->setObjectName(qbx::disponibilidad::NombreComando(b.comando));
            boton->setText(QString::fromUtf8(b.texto));
            boton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            tb->addWidget(boton);
            // Writes the new button into the field named by the entry. Until this has run the
            // field is not usable, which is why CreaCabecera attaches the menus after building the
            // pages.
            this->*b.miembro = boton;
        }
        fila->addWidget(tb);
    }
    fila->addStretch();
    MainToolBarPager->addWidget(pagina);
    return pagina;
}

// The strip: indicator, heading, refresh.
void TfrmMain::CreaTira(QWidget* central) {
    pnlMainPager = new QFrame(central);
    pnlMainPager->setObjectName(QStringLiteral("pnlMainPager"));
    auto* tira = new QHBoxLayout(pnlMainPager);
    tira->setContentsMargins(4, 2, 4, 2);
    scActivityIndicator1 = new QProgressBar(pnlMainPager);
    scActivityIndicator1->setObjectName(QStringLiteral("scActivityIndicator1"));
    scActivityIndicator1->setTextVisible(false);
    scActivityIndicator1->setFixedWidth(60);
    // A range of 0 to 1 is the resting state. PonIndicador switches to 0 to 0, which QProgressBar
    // draws as a moving bar without a percentage.
    scActivityIndicator1->setRange(0, 1);
    scActivityIndicator1->setVisible(false);
    lblMainPager = new QLabel(pnlMainPager);
    lblMainPager->setObjectName(QStringLiteral("lblMainPager"));
    btnActualizar = new QToolButton(pnlMainPager);
    btnActualizar->setObjectName(QStringLiteral("btnActualizar"));
    btnActualizar->setText(QStringLiteral("Actualizar"));
    btnActualizar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnActualizar->setToolTip(QStringLiteral("Actualiza lista de documentos.<F5>"));
    tira->addWidget(scActivityIndicator1);
    tira->addWidget(lblMainPager, 1);
    tira->addWidget(btnActualizar);
}

void TfrmMain::CreaMenuLateral(QWidget* central) {
    scSplitView = new QFrame(central);
    scSplitView->setObjectName(QStringLiteral("scSplitView"));
    scSplitView->setFixedWidth(200);
    AppPager = new QListWidget(scSplitView);
    AppPager->setObjectName(QStringLiteral("AppPager"));
    // AppPagerClick works with the row numbers of this list. Inserting, removing or reordering a
    // caption shifts the rows and has to be matched in its switch; the empty caption is the
    // divider and occupies row 4.
    for (const char* texto : {"  Declaraciones", "  Manifiestos", "  Navegador Web", "  Extras", "",
                              "  Descargar códigos", "  Configuración", "  Información", "  Salir"})
        AppPager->addItem(QString::fromUtf8(texto));
    // Hidden, not removed, so that the rows after it keep their numbers. SetItemMenuVisible can
    // bring a row back by the same index.
    AppPager->item(3)->setHidden(true);
    AppPager->item(4)->setFlags(Qt::NoItemFlags); // the divider
    columnaSinMargen(scSplitView)->addWidget(AppPager);
    scSplitView->setVisible(false);
}

// The two pages of declarations, each with its heading, its side list of importers and its list.
void TfrmMain::CreaPaginaDeclaraciones() {
    PagerDeclaraciones = new QTabWidget(tabsubDec);
    PagerDeclaraciones->setObjectName(QStringLiteral("PagerDeclaraciones"));
    columnaSinMargen(tabsubDec)->addWidget(PagerDeclaraciones);
    // One builder for the two tabs. It returns the page and fills the caller's fields through the
    // reference parameters; the suffix keeps the object names of the two sets apart. Heading and
    // side panel start hidden and are shown by SetUpForma when grouping asks for them.
    const auto creaPaginaDec = [this](const QString& nombre, const QString& sufijo, QTreeView*& lista,
                                      QTreeView*& lateral, QFrame*& panel, QLabel*& titulo, QSplitter*& splitter,
                                      const QString& nombreLista, const QString& nombreLateral) {
        auto* pagina = new QWidget(PagerDeclaraciones);
        pagina->setObjectName(nombre);
        auto* v = columnaSinMargen(pagina);
        titulo = new QLabel(QStringLiteral(" Declaraciones"), pagina);
        titulo->setObjectName(QStringLiteral("lblTitulo") + sufijo);
        titulo->setVisible(false);
        v->addWidget(titulo);
        splitter = new QSplitter(Qt::Horizontal, pagina);
        splitter->setObjectName(QStringLiteral("Splitter") + sufijo);
        panel = new QFrame(splitter);
        panel->setObjectName(QStringLiteral("panelNavegador") + sufijo);
        lateral = creaLista(nombreLateral, panel);
        columnaSinMargen(panel)->addWidget(lateral);
        splitter->addWidget(panel);
        lista = creaLista(nombreLista, splitter);
        // Only the two declaration lists allow several rows to be selected. The side lists,
        // manifests and transits keep the tree view's default of a single row, which is why the
        // selection code works with lists of rows.
        lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
        splitter->addWidget(lista);
        splitter->setStretchFactor(1, 1);
        panel->setVisible(false);
        v->addWidget(splitter, 1);
        return pagina;
    };
    // Created and added before the customs declarations, which gives it index 0 in the tab widget
    // as kPaginaDecVal expects.
    PageDecVal = creaPaginaDec(QStringLiteral("PageDecVal"), QStringLiteral("DecVal"), lvDecValor, lvImportadoresDecVal,
                               panelNavegadorDecVal, lblTituloDecVal, SplitterDecVal, QStringLiteral("lvDecValor"),
                               QStringLiteral("lvImportadoresDecVal"));
    PageDatDec = creaPaginaDec(QStringLiteral("PageDatDec"), QStringLiteral("Dec"), lvDeclaraciones, lvImportadoresDec,
                               panelNavegadorDec, lblTituloDec, SplitterDec, QStringLiteral("lvDeclaraciones"),
                               QStringLiteral("lvImportadoresDec"));
    PagerDeclaraciones->addTab(PageDecVal, QStringLiteral("Declaraciones del Valor"));
    PagerDeclaraciones->addTab(PageDatDec, QStringLiteral("Declaraciones Aduanera(DUCA)"));
    lblNavegadorDec = new QLabel(QStringLiteral(" Importadores"), panelNavegadorDec);
    lblNavegadorDec->setObjectName(QStringLiteral("lblNavegadorDec"));
    // The cast is valid because columnaSinMargen gave this panel a QVBoxLayout in the builder
    // above. Inserting at position 0 puts the label over the list that is already there.
    static_cast<QVBoxLayout*>(panelNavegadorDec->layout())->insertWidget(0, lblNavegadorDec);
}

void TfrmMain::CreaPaginaManifiestos() {
    lvManifiestos = creaLista(QStringLiteral("lvManifiestos"), tabSubMan);
    columnaSinMargen(tabSubMan)->addWidget(lvManifiestos);
}

void TfrmMain::CreaPaginaTransitos() {
    lvTransitos = creaLista(QStringLiteral("lvTransitos"), tabSubTra);
    columnaSinMargen(tabSubTra)->addWidget(lvTransitos);
}

// Each memo under its caption panel; both take the notes double-click.
void TfrmMain::CreaNotas(QWidget* parent) {
    pagerMemos = new QStackedWidget(parent);
    pagerMemos->setObjectName(QStringLiteral("pagerMemos"));
    // The memo is a child of the page it stands on. MainToolBarPagerChange relies on that: it
    // selects the page through the memo's parentWidget, so the memo must not be wrapped in a
    // further container.
    const auto creaPaginaMemo = [this](const QString& nombre, const QString& titulo, const QString& nombrePanel,
                                       QLabel*& panel) {
        auto* pagina = new QWidget(pagerMemos);
        auto* v = columnaSinMargen(pagina);
        v->setSpacing(0);
        panel = new QLabel(titulo, pagina);
        panel->setObjectName(nombrePanel);
        v->addWidget(panel);
        QPlainTextEdit* memo = creaMemo(nombre, pagina);
        v->addWidget(memo, 1);
        pagerMemos->addWidget(pagina);
        return memo;
    };
    const QString notas = QStringLiteral("NOTAS(Doble click para modificar)");
    memoDec = creaPaginaMemo(QStringLiteral("memoDec"), notas, QStringLiteral("pnlNotasDec"), pnlNotasDec);
    memoMan = creaPaginaMemo(QStringLiteral("memoMan"), notas, QStringLiteral("pnlNotasMan"), pnlNotasMan);
    memoDTI = creaPaginaMemo(QStringLiteral("memoDTI"), QStringLiteral("  Observaciones"),
                             QStringLiteral("pnlNotasDTI"), pnlNotasDTI);
    pnlNotasDec->setToolTip(QStringLiteral("Doble click para modificar"));
    pnlNotasMan->setToolTip(QStringLiteral("Doble click para modificar"));
    // Qt delivers mouse events of a text edit to its viewport, not to the edit itself, so the
    // filter has to be installed there. The labels have no viewport and are watched directly.
    for (QWidget* w : std::initializer_list<QWidget*>{memoDec->viewport(), memoMan->viewport(), memoDTI->viewport(),
                                                      pnlNotasDec, pnlNotasMan, pnlNotasDTI})
        w->installEventFilter(this);
}

// The frame's own controls, then each command family's buttons and menus.
void TfrmMain::ConectaControles() {
    connect(Localmente1, &QAction::triggered, this, [this] { Localmente1Click(); });
    connect(btnActualizar, &QToolButton::clicked, this, [this] { btnActualizarClick(); });
    connect(btnMenu, &QToolButton::clicked, this, [this] { btnMenuClick(); });
    connect(AppPager, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { AppPagerClick(AppPager->row(item)); });
    connect(PagerDeclaraciones, &QTabWidget::currentChanged, this, [this] { PagerDeclaracionesChange(); });
    // The calls below also create menus and actions, not just connections. CreaAsociacion and
    // CreaComandosMan take the shared modules menu off the buttons, and CreaMenusImpresion makes
    // the actions that CreaConsultas and ConectaAsociacion bind afterwards.
    ConectaComandosLista();
    CreaAsociacion();
    CreaComandosMan();
    ConectaComandosDec();
    CreaMenusImpresion();
}

// Maps commands to the buttons and actions that carry them, so that availability can be computed
// without knowing widgets. The pointers are copied at the moment of the call; a control created
// later would be entered as whatever its field held before.
qbx::disponibilidad::TTablaComandos TfrmMain::TablaComandos() const {
    using C = TComando;
    return {
        {C::btnNewDec, btnNewDec},
        {C::btnDupDec, btnDupDec},
        {C::btnModDec, btnModDec},
        {C::btnHisDec, btnHisDec},
        {C::btnDelDec, btnDelDec},
        {C::btnImpDec, btnImpDec},
        {C::btnExpDec, btnExpDec},
        {C::btnBusDec, btnBusDec},
        {C::btnImprDec, btnImprDec},
        {C::btnModulosDec, btnModulosDec},
        {C::btnRegDec, btnRegDec},
        {C::btnSolCanal, btnSolCanal},
        {C::btnEventos, btnEventos},
        {C::btnRecDec, btnRecDec},
        {C::btnNewMan, btnNewMan},
        {C::btnDupMan, btnDupMan},
        {C::btnModMan, btnModMan},
        {C::btnHisMan, btnHisMan},
        {C::btnDelMan, btnDelMan},
        {C::btnRegMan, btnRegMan},
        {C::btnPreMan, btnPreMan},
        {C::btnModManDEI, btnModManDEI},
        {C::btnCorMan, btnCorMan},
        {C::btnImpMan, btnImpMan},
        {C::btnExpMan, btnExpMan},
        {C::btnBusMan, btnBusMan},
        {C::btnImprMan, btnImprMan},
        {C::btnModulosMan, btnModulosMan},
        {C::RectificaDeclaracion1, RectificaDeclaracion1},
        {C::mnItmModificaDatosTitulo, mnItmModificaDatosTitulo},
        {C::mnItmModificatitulo, mnItmModificatitulo},
        {C::mnItmAgregarTitulo, mnItmAgregarTitulo},
        {C::mnItmEliminarTitulo, mnItmEliminarTitulo},
        {C::itemImprimeDeclaracion, itemImprimeDeclaracion},
        {C::DeclaracinDUXEL1, DeclaracinDUXEL1},
        {C::AsociacnDEVAS1, AsociacnDEVAS1},
        {C::BoletndepagoDUXEL1, BoletndepagoDUXEL1},
        {C::AutorizacinLevante1, AutorizacinLevante1},
        {C::Resumidaparainspeccinsanitaria1, Resumidaparainspeccinsanitaria1},
        {C::Declaracinresumidaparaentregadedocumentos1, Declaracinresumidaparaentregadedocumentos1},
        {C::SolicituddeMovilizacindeCarga1, SolicituddeMovilizacindeCarga1},
        {C::DTNADUXEL1, DTNADUXEL1},
        {C::DUCADQORVA1, DUCADQORVA1},
        {C::DeclaracionLocal1, DeclaracionLocal1},
        {C::ImprimirDecValorResumida1, ImprimirDecValorResumida1},
        {C::itemImprimeBoletin, itemImprimeBoletin},
        {C::ListadodeOperaciones1, ListadodeOperaciones1},
        {C::ReportedeImportaciones1, ReportedeImportaciones1},
        {C::MenuItem1, MenuItem1},
    };
}

// ---- shows ----------------------------------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A show event also arrives when a hidden window is shown again. The first load belongs to the
    // first one, while the images and the session entry below are done at each show.
    if (FFirstShow)
        PrimeraVez();
    AplicaImagenes();
    g.AgregaSession();
    // A style chosen at random for this run is offered once for keeping, after the window shows.
    if (g.AutoThemeChanged && !FAparienciaPreguntada) {
        FAparienciaPreguntada = true;
        QTimer::singleShot(0, this, [this] { qbx::ventana::ConfirmaNuevaApariencia(g, this); });
    }
}

void TfrmMain::PrimeraVez() {
    FFirstShow = false;
    {
        QBX_TRACE("TfrmMain", "FormShow");
        bool cambioEstilo = false;
        // The flag is consumed here: read once and cleared. When it was set, layout, first load
        // and account check are skipped in this call, and only the update check at the end
        // remains.
        if (g.FromUpdVclGui) {
            g.FromUpdVclGui = false;
            cambioEstilo = true;
        }
        if (!cambioEstilo) {
            try {
                AplicaAdvStyler();
                if (FListas) {
                    for (const auto lista :
                         {qbx::mainwindow::TipoLista::Declaraciones, qbx::mainwindow::TipoLista::DecValor,
                          qbx::mainwindow::TipoLista::Manifiestos, qbx::mainwindow::TipoLista::Transitos})
                        FListas->SetOrden(lista, 1);
                }
                MainPageControl->setCurrentWidget(tabMainDecManTra);
                // The saved layout is applied before the load is started, so the setters it uses
                // find no rows yet and cannot trigger the reading of a document.
                g.SetupMainForm(true);
                if (!g.RemoteDBUri.isEmpty())
                    panelVistaRapida->setVisible(false);
                // Returns at once, with the load still running on the pool. What follows,
                // including the options dialog for a missing account, therefore runs while the
                // lists are being read.
                CargaDatos();
                // Either id at zero means that the account setup is incomplete. The splash screen
                // is hidden first so that it does not cover the options and the about window,
                // which open one after the other.
                if (g.UserId == 0 || g.UserIdQorvix == 0) {
                    if (frmIntro)
                        frmIntro->hide();
                    btnOpcionesDecClick(nullptr);
                    AppPagerItems6Click();
                    g.FromUpdVclGui = false;
                }
            } catch (const std::exception& e) {
                qbx::platform::logError("TfrmMain", "FormShow", QString::fromLocal8Bit(e.what()));
            }
        }
    }
    // Outside the try block and the trace scope, so it is reached even when the first load could
    // not be started.
    FDialogos->BuscaActualizacion(this, true);
}

void TfrmMain::AplicaImagenes() {
    // The toolbars take the light icons on a dark theme and the grey ones otherwise; this build's
    // buttons carry their captions only.
    if (!g.UseVCLTheme && AppPager)
        AppPager->setStyleSheet(QString());
}

void TfrmMain::AplicaAdvStyler() {
    try {
        // The saved column widths (or their defaults); the stylers of the global module have no
        // counterpart in the Qt style beyond the images.
        if (FListas) {
            // Transits are not in this set. The widths are matched to columns by position, and a
            // width of zero or less leaves that column as it is: for the widths 0 and 120, column
            // 0 is untouched and column 1 becomes 120 pixels wide.
            for (const auto lista : {qbx::mainwindow::TipoLista::Declaraciones, qbx::mainwindow::TipoLista::DecValor,
                                     qbx::mainwindow::TipoLista::Manifiestos}) {
                QTreeView* vista = FListas->Vista(lista);
                const QList<int> anchos = FListas->AnchosColumnas(lista);
                for (int columna = 0; vista && columna < anchos.size(); ++columna) {
                    if (anchos.at(columna) > 0)
                        vista->setColumnWidth(columna, anchos.at(columna));
                }
            }
        }
    } catch (const std::exception&) {
    }
    AplicaImagenes();
}

// ---- first load and refresh -------------------------------------------------------------------------

namespace {

// Reads nothing: the window before its lists are connected.
class TLectorVacio : public qbx::ventana::ILectorListas {
public:
    QString LeeManifiestos(const QDate&) override { return {}; }
    QString LeeDeclaraciones(const QDate&) override { return {}; }
    QString LeeDeclaracionesValor(const QDate&) override { return {}; }
};

// One shared instance is enough because the reader has no state. It lets LectorActual return a
// usable pointer at any time, so the load task needs no null test.
TLectorVacio& lectorVacio() {
    static TLectorVacio lector;
    return lector;
}

} // namespace

void TfrmMain::IniciaTarea(std::function<void()> trabajo) {
    // Counted on the calling thread before the task is queued. If the task did this itself,
    // EsperaTareas could see zero while a task was waiting for a free thread, and the window would
    // be destroyed under it.
    ++FTareas;
    QThreadPool::globalInstance()->start([this, trabajo = std::move(trabajo)] {
        // An exception must not leave a pool task, as that would end the program. It is logged and
        // the counter still goes down afterwards, so EsperaTareas does not wait for a task that
        // failed.
        try {
            trabajo();
        } catch (const std::exception& e) {
            qbx::platform::logError("TfrmMain", "Tarea", QString::fromLocal8Bit(e.what()));
        }
        --FTareas;
    });
}

void TfrmMain::EsperaTareas() {
    // A plain blocking wait would not do: the tasks hand steps to this thread, and those are
    // delivered only while events are processed. Each round handles events for up to 20 ms and
    // then waits at most 5 ms for the pool, which other parts of the program may be using too.
    while (FTareas.load() > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThreadPool::globalInstance()->waitForDone(5);
    }
    // The counts a load left behind read the document database on a thread of the lists.
    if (FListas)
        FListas->EsperaConteos();
}

void TfrmMain::CargaDatos() {
    // A failure of the catalog's creation is shown once, before the load clears it.
    if (!FErrorCreacionMostrado) {
        // Set before the text is looked at, so the check is made in the first load only and later
        // errors are left to the load's own reporting.
        FErrorCreacionMostrado = true;
        const QString error = g.LastError();
        if (!error.isEmpty()) {
            if (frmIntro)
                frmIntro->hide();
            qbx::MuestraError(error, qbx::kTituloError.toString(), this);
        }
    }
    // A new load may report to the splash screen again, even if an earlier one had dropped it.
    FSumidero->FOlvidado = false;
    ReportaPasoInicio(QStringLiteral("Inciando base de datos"), 0);
    PonIndicador(true);
    // Dates, reader and modules are copied on the UI thread, and the task works with the copies.
    // It does not read FFechas or FModulos from the worker, though the objects behind the copied
    // pointers must stay alive until it ends.
    const qbx::ventana::TFechasListas fechas = FFechas;
    qbx::ventana::ILectorListas* lector = LectorActual();
    const TModulosVentana modulos = FModulos;
    IniciaTarea([this, fechas, lector, modulos] {
        qbx::ventana::TBaseDatosModulos base(g, modulos.Dat, modulos.Dec, modulos.Man);
        qbx::ventana::EjecutaCargaDatos(base, *lector, *FSumidero, fechas);
        // The signal is emitted on the UI thread once the load has returned, so its receivers may
        // touch widgets. During destruction it is left out.
        qbx::EnHiloPrincipal([this] {
            if (!FDestruyendo)
                emit cargaTerminada();
        });
    });
}

void TfrmMain::btnActualizarClick() {
    // A refresh while the lists load would read them twice at once.
    if (FIndicadorActivo)
        return;
    if (!FModulos.Dat || !FModulos.Dat->IsDBConnected()) {
        qbx::MuestraError(QStringLiteral("Base de datos no activa."), qbx::kTituloError.toString(), this);
        return;
    }
    // The toolbar page and the declarations tab together name the list to read. A page without a
    // list gives none, and the refresh ends before anything is switched.
    const std::optional<qbx::TipoLista> refresco = qbx::ventana::ListaDeRefresco(
        MainToolBarPager->currentIndex(), PagerDeclaraciones->currentWidget() == PageDecVal);
    if (!refresco)
        return;
    const qbx::TipoLista lista = *refresco;
    // Points into FFechas, so the earlier start stays in force for the next refresh of the same
    // list. Each refresh goes back seven more days: from 10 March it reads from 3 March, and the
    // next time from 24 February in a year that is not a leap year.
    QDate* desde = nullptr;
    switch (lista) {
    case qbx::TipoLista::DecValor:
        desde = &FFechas.DeclaracionesValor;
        break;
    case qbx::TipoLista::Declaraciones:
        desde = &FFechas.Declaraciones;
        break;
    case qbx::TipoLista::Manifiestos:
        desde = &FFechas.Manifiestos;
        break;
    // Leaves before the indicator and the button are changed, so there is nothing to undo on this
    // path.
    case qbx::TipoLista::Transitos:
        return;
    }
    PonIndicador(true);
    btnActualizar->setEnabled(false);
    *desde = desde->addDays(-7);
    MuestraHintActualizar(*desde);
    // A copy for the task: desde points to a member of the window that the UI thread may change.
    const QDate inicio = *desde;
    qbx::ventana::ILectorListas* lector = LectorActual();
    IniciaTarea([this, lista, inicio, lector] {
        qbx::ventana::EjecutaActualizacion(lista, inicio, *lector, *FSumidero);
        qbx::EnHiloPrincipal([this, lista] {
            if (FDestruyendo)
                return;
            // The indicator goes off before the row is selected again, since commands that test it
            // would otherwise still refuse to run. Reselecciona then brings back the document
            // shown before the rows were replaced.
            PonIndicador(false);
            btnActualizar->setEnabled(true);
            Reselecciona(lista);
            emit cargaTerminada();
        });
    });
}

// The flag is what the command adapters ask for through IndicadorActivo; the bar only shows it.
// Both are set here so that they cannot disagree. This must run on the UI thread, which the sink
// takes care of for the worker.
void TfrmMain::PonIndicador(bool activo) {
    FIndicadorActivo = activo;
    scActivityIndicator1->setVisible(activo);
    scActivityIndicator1->setRange(0, activo ? 0 : 1);
}

void TfrmMain::PonBloqueada() {
    // Set before the commands are disabled. The selection, click and button-enabling handlers test
    // the flag and return, so they cannot switch the same commands on again afterwards.
    FBloqueada = true;
    qbx::disponibilidad::TEstadoComandos estado;
    for (const TComando comando : kBotonesBloqueados)
        estado.Deshabilita(comando);
    AplicaComandos(estado);
}

void TfrmMain::MuestraHintActualizar(const QDate& desde) {
    btnActualizar->setToolTip(qbx::ventana::HintActualizar(desde, QDate::currentDate()));
}

// ---- the lists: loading, selection, availability, quick view ---------------------------------------

namespace {

// A row carries one of four document kinds, and the first pointer that is set decides. A row
// without any of them gives an empty selection entry instead of a null dereference.
qbx::disponibilidad::TFilaSel filaSel(const qbx::mainwindow::TFila& f) {
    if (f.dec)
        return qbx::disponibilidad::FilaDe(*f.dec);
    if (f.decVal)
        return qbx::disponibilidad::FilaDe(*f.decVal);
    if (f.man)
        return qbx::disponibilidad::FilaDe(*f.man);
    if (f.dti)
        return qbx::disponibilidad::FilaDe(*f.dti);
    return {};
}

QDateTime inicioDelDia(const QDate& fecha) {
    return QDateTime(fecha, QTime(0, 0));
}

} // namespace

// The lists' own date-window readers, as the load task runs them.
class TfrmMain::TLectorVentana : public qbx::ventana::ILectorListas {
public:
    // Runs on the worker thread. It refers to the lists without owning them, so ConectaListas
    // drops this reader before it drops the lists.
    TLectorVentana(qbx::mainwindow::TListasPrincipales& listas, TdmGlobales& globales) : l(listas), g(globales) {}
    // True and false say that the window has a start but no end: it reads from midnight of the
    // given day onwards. A search by date from the menu uses the same method with the dates the
    // user chose.
    QString LeeManifiestos(const QDate& desde) override {
        return error(l.BuscaManPorFechasdeAlta(true, false, inicioDelDia(desde), {}, QString(), false));
    }
    QString LeeDeclaraciones(const QDate& desde) override {
        return error(l.BuscaDecPorFechasdeAlta(true, false, inicioDelDia(desde), {}, QString(), false, true));
    }
    QString LeeDeclaracionesValor(const QDate& desde) override {
        return error(l.BuscaDecValPorFechasdeAlta(true, false, inicioDelDia(desde), {}, QString(), false));
    }

private:
    // A list that stopped always shows: an empty text would hide it.
    QString error(bool ok) const {
        if (ok)
            return {};
        const QString texto = g.LastError();
        return texto.isEmpty() ? QStringLiteral("La lista de documentos no se leyó completa.") : texto;
    }
    qbx::mainwindow::TListasPrincipales& l;
    TdmGlobales& g;
};

// A reader set from outside wins, then the window's own lists, then the empty reader. The result
// is never null, so the load tasks dereference it directly.
qbx::ventana::ILectorListas* TfrmMain::LectorActual() {
    if (FLector)
        return FLector;
    if (FLectorVentana)
        return FLectorVentana.get();
    return &lectorVacio();
}

void TfrmMain::ConectaListas() {
    using qbx::mainwindow::TipoLista;
    // The teardown follows the references. The global pointer to the lists is cleared first, then
    // the reader that refers to them, then the lists themselves. Without a database module the
    // method stops there, and the handlers that test FListas do nothing.
    if (FListas && g.ActualizadorListas() == FListas.get())
        g.setActualizadorListas(nullptr);
    FLectorVentana.reset();
    FListas.reset();
    if (!FModulos.Dat)
        return;
    qbx::mainwindow::EntornoListas entorno;
    entorno.globales = &g;
    entorno.dat = FModulos.Dat;
    entorno.referencias = FModulos.Refs;
    entorno.man = FModulos.Man;
    FListas = std::make_unique<qbx::mainwindow::TListasPrincipales>(entorno);
    FListas->setVentana(this);
    // Has to come before the selection connections below. A Qt view has no selection model until
    // it has a model, so connecting earlier would leave the handlers unattached.
    FListas->Conecta(lvDeclaraciones, lvDecValor, lvManifiestos, lvTransitos, lvImportadoresDec, lvImportadoresDecVal);
    FLectorVentana = std::make_unique<TLectorVentana>(*FListas, g);
    g.setActualizadorListas(FListas.get());
    connect(FListas.get(), &qbx::mainwindow::TListasPrincipales::errorLista, this,
            [this](const QString& texto) { qbx::MuestraError(texto, qbx::kTituloError.toString(), this); });
    const std::pair<QTreeView*, TipoLista> vistas[] = {{lvDeclaraciones, TipoLista::Declaraciones},
                                                       {lvDecValor, TipoLista::DecValor},
                                                       {lvManifiestos, TipoLista::Manifiestos},
                                                       {lvTransitos, TipoLista::Transitos}};
    // A view that received no model is skipped. The list type is captured by value because one
    // handler serves the four views.
    for (const auto& [vista, lista] : vistas) {
        if (!vista->selectionModel())
            continue;
        connect(vista->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, lista = lista](const QItemSelection& seleccionados) { SeleccionCambia(lista, seleccionados); });
    }
    // The side lists are connected here and not with the other controls, because their selection
    // models also exist only from Conecta on.
    ConectaListasDec();
}

QList<qbx::mainwindow::TFila*> TfrmMain::FilasSeleccionadas(qbx::mainwindow::TipoLista lista) const {
    QList<qbx::mainwindow::TFila*> filas;
    if (!FListas)
        return filas;
    QTreeView* vista = FListas->Vista(lista);
    auto* modelo = qobject_cast<qbx::mainwindow::TModeloLista*>(FListas->Modelo(lista));
    if (!vista || !modelo || !vista->selectionModel())
        return filas;
    QModelIndexList indices = vista->selectionModel()->selectedRows();
    // Orders the rows as they appear on screen, by group first and by position within it, since Qt
    // returns them in no particular order. Rows (1,0), (0,3) and (0,1) become (0,1), (0,3), (1,0);
    // rows of an ungrouped list share the parent row -1 and are ordered by position alone.
    std::sort(indices.begin(), indices.end(), [](const QModelIndex& a, const QModelIndex& b) {
        if (a.parent().row() != b.parent().row())
            return a.parent().row() < b.parent().row();
        return a.row() < b.row();
    });
    for (const QModelIndex& indice : indices) {
        // A group heading can be selected but has no document, so it is left out. The result may
        // be shorter than the selection in the view, and empty when only headings are selected.
        if (qbx::mainwindow::TFila* fila = modelo->Fila(indice))
            filas << fila;
    }
    return filas;
}

QList<qbx::disponibilidad::TFilaSel> TfrmMain::Seleccion(qbx::mainwindow::TipoLista lista) const {
    QList<qbx::disponibilidad::TFilaSel> seleccion;
    for (const qbx::mainwindow::TFila* fila : FilasSeleccionadas(lista))
        seleccion << filaSel(*fila);
    return seleccion;
}

qbx::disponibilidad::TPaginaDec TfrmMain::PaginaDec() const {
    QWidget* actual = PagerDeclaraciones->currentWidget();
    if (actual == PageDatDec)
        return qbx::disponibilidad::TPaginaDec::DatDec;
    if (actual == PageDecVal)
        return qbx::disponibilidad::TPaginaDec::DecVal;
    // Reached when neither tab is current; PagerDeclaracionesChange has a matching branch for it.
    return qbx::disponibilidad::TPaginaDec::Ninguna;
}

qbx::disponibilidad::TSituacionPagina TfrmMain::SituacionPagina() const {
    using qbx::mainwindow::TipoLista;
    qbx::disponibilidad::TSituacionPagina sit;
    const int pagina = MainToolBarPager->currentIndex();
    sit.Barra = pagina == kPaginaManifiestos ? qbx::disponibilidad::TPaginaBarra::Manifiestos
                : pagina == kPaginaDUXEL     ? qbx::disponibilidad::TPaginaBarra::Navegador
                                             : qbx::disponibilidad::TPaginaBarra::Declaraciones;
    sit.PaginaDec = PaginaDec();
    sit.Bloqueada = FBloqueada;
    // Manifests are used only on their own toolbar page; elsewhere the open declarations tab
    // decides. On the browser page this still describes the declarations, and Barra tells the
    // rules apart.
    const TipoLista lista = pagina == kPaginaManifiestos                               ? TipoLista::Manifiestos
                            : sit.PaginaDec == qbx::disponibilidad::TPaginaDec::DecVal ? TipoLista::DecValor
                                                                                       : TipoLista::Declaraciones;
    sit.Seleccionadas = Seleccion(lista);
    sit.AgruparDatos = g.AgruparDatos;
    sit.AgruparUsuarioWin = g.AgruparUsuarioWin;
    // isHidden reports whether the panel itself was hidden, whereas isVisible would also be false
    // while the window or the enclosing page is not on screen. The layout can therefore be
    // evaluated before the first show.
    sit.LateralVisible =
        lista == TipoLista::DecValor ? !panelNavegadorDecVal->isHidden() : !panelNavegadorDec->isHidden();
    return sit;
}

void TfrmMain::SeleccionCambia(qbx::mainwindow::TipoLista lista, const QItemSelection& seleccionados) {
    // A locked window has its selection handlers detached.
    if (FBloqueada || !FListas)
        return;
    auto* modelo = qobject_cast<qbx::mainwindow::TModeloLista*>(FListas->Modelo(lista));
    if (!modelo)
        return;
    // Two different sets are in play: seleccionados holds only what this change added, while filas
    // is the whole selection after it. The rules get both, the first as Seleccionada and Indice,
    // the second as Seleccionadas.
    const QList<qbx::mainwindow::TFila*> filas = FilasSeleccionadas(lista);
    qbx::disponibilidad::TSituacionSeleccion sit;
    sit.Lista = lista;
    sit.PaginaDec = PaginaDec();
    sit.Seleccionada = !seleccionados.isEmpty();
    const qbx::mainwindow::TFila* nueva =
        seleccionados.isEmpty() ? nullptr : modelo->Fila(seleccionados.indexes().value(0));
    // False only when the row just selected has no document, as with a group heading. A change
    // that merely removes rows counts as true.
    sit.ConRegistro = nueva != nullptr || !sit.Seleccionada;
    for (const qbx::mainwindow::TFila* fila : filas)
        sit.Seleccionadas << filaSel(*fila);
    // Position of the new row within the ordered selection. With rows A, B and C selected and B
    // added last, the index is 1. A row not found gives -1, which is raised to 0. The const_cast
    // serves the lookup only, because the list stores non-const pointers.
    sit.Indice = nueva ? std::max(0, int(filas.indexOf(const_cast<qbx::mainwindow::TFila*>(nueva)))) : 0;
    sit.AgruparDatos = g.AgruparDatos;
    sit.AgruparUsuarioWin = g.AgruparUsuarioWin;
    sit.LateralVisible = lista == qbx::mainwindow::TipoLista::DecValor ? !panelNavegadorDecVal->isHidden()
                                                                       : !panelNavegadorDec->isHidden();
    Reacciona(lista, qbx::disponibilidad::SeleccionCambia(sit), filas);
}

// Carries out what the availability rules decided: commands, notes, quick view, side list, in that
// order. Reaccion.Fila is an index into filas, so both must come from the same state of the
// selection.
void TfrmMain::Reacciona(qbx::mainwindow::TipoLista lista, const qbx::disponibilidad::TReaccion& reaccion,
                         const QList<qbx::mainwindow::TFila*>& filas) {
    using qbx::disponibilidad::TAccionMemo;
    using qbx::disponibilidad::TAccionVista;
    AplicaComandos(reaccion.Comandos);
    // An index outside the list, including a negative one, becomes a null row. The steps below
    // treat that as having nothing to show.
    const qbx::mainwindow::TFila* fila =
        reaccion.Fila >= 0 && reaccion.Fila < filas.size() ? filas.at(reaccion.Fila) : nullptr;
    QPlainTextEdit* memo = lista == qbx::mainwindow::TipoLista::Manifiestos ? memoMan
                           : lista == qbx::mainwindow::TipoLista::Transitos ? memoDTI
                                                                            : memoDec;
    // Asking to show the notes without a row clears them, so the memo cannot keep text belonging
    // to a document that is no longer selected.
    if (reaccion.Memo == TAccionMemo::Limpia || (reaccion.Memo == TAccionMemo::Muestra && !fila))
        memo->clear();
    else if (reaccion.Memo == TAccionMemo::Muestra)
        memo->setPlainText(filaSel(*fila).Observaciones);
    // Cleared before the load below. The loader may find that it has nothing to do, and the old
    // tree must not remain next to the new row in that case.
    if (reaccion.Vista == TAccionVista::Limpia || reaccion.Vista == TAccionVista::LimpiaYCarga)
        LimpiaVistaRapida();
    // A list left without a selected row lets go of the document it showed: selecting that row
    // again reads it anew.
    if (reaccion.Vista == TAccionVista::Limpia && filas.isEmpty()) {
        if (lista == qbx::mainwindow::TipoLista::Declaraciones)
            FItemDec = {};
        else if (lista == qbx::mainwindow::TipoLista::DecValor)
            FItemDecVal = {};
        else if (lista == qbx::mainwindow::TipoLista::Manifiestos)
            FItemMan = {};
        else
            FItemDti = {};
    }
    // The row's own pointer picks the loader, and the loaders check for themselves whether the
    // panel is open and the modules are present. A forced load rereads a document even if it is
    // the one being shown.
    if (fila && reaccion.Vista != TAccionVista::Ninguna && reaccion.Vista != TAccionVista::Limpia) {
        const bool forzada = reaccion.Vista == TAccionVista::CargaForzada;
        if (fila->dec)
            CargaVistaRapidaDec(fila->dec.get(), forzada);
        else if (fila->decVal)
            CargaVistaRapidaDecVal(fila->decVal.get(), forzada);
        else if (fila->man)
            CargaVistaRapidaMan(fila->man.get(), forzada);
        else if (fila->dti)
            CargaVistaRapidaDti(fila->dti.get(), forzada);
    }
    if (reaccion.FilaLateral)
        SeleccionaLateral(*reaccion.FilaLateral);
}

void TfrmMain::AplicaComandos(const qbx::disponibilidad::TEstadoComandos& estado) {
    qbx::disponibilidad::AplicaEstado(FComandos, estado);
}

void TfrmMain::SeleccionaLateral(const QString& texto) {
    QTreeView* lateral = PagerDeclaraciones->currentWidget() == PageDecVal ? lvImportadoresDecVal : lvImportadoresDec;
    QAbstractItemModel* modelo = lateral->model();
    if (!modelo)
        return;
    // Only the first row with exactly this text is selected. When none matches, the side list
    // keeps its current row.
    for (int fila = 0; fila < modelo->rowCount(); ++fila) {
        const QModelIndex indice = modelo->index(fila, 0);
        if (indice.data().toString() != texto)
            continue;
        // The side list's own handler (it filters the list) stays out of this.
        const QSignalBlocker bloqueo(lateral->selectionModel());
        lateral->setCurrentIndex(indice);
        lateral->scrollTo(indice);
        // With the signals of the selection model blocked, the view is not told about the change
        // either, so the repaint has to be requested by hand.
        lateral->viewport()->update();
        return;
    }
}

bool TfrmMain::PaginaDatDecActiva() const {
    return PagerDeclaraciones->currentWidget() == PageDatDec;
}

void TfrmMain::HabilitaBotonesDeclaraciones(TItemListaDec* ItemDec) {
    if (FBloqueada)
        return;
    // Without lists the count is zero, and the rules then see a window with nothing selected.
    const int seleccionadas = FListas ? FListas->CantidadSeleccionados(qbx::mainwindow::TipoLista::Declaraciones) : 0;
    AplicaComandos(qbx::disponibilidad::HabilitaBotonesDeclaraciones(ItemDec, seleccionadas));
}

void TfrmMain::HabilitaBotonesDeclaracionesVal(TItemListaDecVal* ItemDecVal) {
    if (FBloqueada)
        return;
    AplicaComandos(qbx::disponibilidad::HabilitaBotonesDeclaracionesVal(ItemDecVal));
}

void TfrmMain::HabilitaBotonesManifiestos(TItemListaMan* ItemMan) {
    if (FBloqueada)
        return;
    // A null item is a normal case here and switches the manifest commands off; the rules for an
    // existing item take a reference and cannot express it.
    AplicaComandos(ItemMan ? qbx::disponibilidad::HabilitaBotonesManifiestos(*ItemMan)
                           : qbx::disponibilidad::DeshabilitaBotonesManifiestos());
}

// ---- quick view: see the end of the file ----

void TfrmMain::Reselecciona(qbx::TipoLista lista) {
    if (!FListas)
        return;
    switch (lista) {
    case qbx::TipoLista::DecValor:
        // The remembered key is used to find the document among the new rows. If it is no longer
        // listed, the key is emptied, so that a later selection of the same document reads it
        // again instead of being taken for the one on display.
        if (!FItemDecVal.Vacia() && !FListas->ReseleccionaDecVal(FItemDecVal.AnioId, FItemDecVal.NroId))
            FItemDecVal = {};
        break;
    case qbx::TipoLista::Declaraciones:
        if (!FItemDec.Vacia() && !FListas->ReseleccionaDeclaracion(FItemDec.AnioId, FItemDec.NroId))
            FItemDec = {};
        break;
    case qbx::TipoLista::Manifiestos:
        if (!FItemMan.Vacia() && !FListas->ReseleccionaManifiesto(FItemMan.AnioId, FItemMan.NroId))
            FItemMan = {};
        break;
    case qbx::TipoLista::Transitos:
        break;
    }
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        // The button is disabled while its own refresh runs, so a second F5 is swallowed. The
        // event is accepted in both cases and does not reach the base class.
        if (btnActualizar->isEnabled())
            btnActualizarClick();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---- pages and side menu ----------------------------------------------------------------------------

void TfrmMain::MainToolBarPagerChange() {
    using qbx::mainwindow::TipoLista;
    // The AppPagerItems handlers call this after changing the toolbar page. Each branch brings the
    // strip, the main page, the list and the notes into line first, and only then asks the rules,
    // because SituacionPagina reads the state of those widgets.
    const int pagina = MainToolBarPager->currentIndex();
    if (pagina == kPaginaManifiestos) {
        MuestraHintActualizar(FFechas.Manifiestos);
        lblMainPager->setText(QStringLiteral("  Manifiestos"));
        pnlMainPager->setVisible(true);
        MainToolBarPager->setFixedHeight(85);
        btnActualizar->setVisible(true);
        MainPageControl->setCurrentWidget(tabMainDecManTra);
        subPageControl->setCurrentWidget(tabSubMan);
        pagerMemos->setCurrentWidget(memoMan->parentWidget());
        // The quick view shows one document at a time. Forgetting the keys of the other lists
        // makes their document be read again on return, since by then the tree holds something
        // else.
        FItemDec = FItemDecVal = FItemDti = {};
        const auto filas = FilasSeleccionadas(TipoLista::Manifiestos);
        Reacciona(TipoLista::Manifiestos, qbx::disponibilidad::CambiaPaginaBarra(SituacionPagina()), filas);
    } else if (pagina == kPaginaDeclaraciones) {
        const bool datDec = PagerDeclaraciones->currentWidget() == PageDatDec;
        if (datDec) {
            MuestraHintActualizar(FFechas.Declaraciones);
            lblMainPager->setText(QStringLiteral("  Declaraciones Aduaneras(DUCA)"));
        } else {
            MuestraHintActualizar(FFechas.DeclaracionesValor);
            lblMainPager->setText(QStringLiteral("  Declaraciones de Valor"));
        }
        pnlMainPager->setVisible(true);
        MainToolBarPager->setFixedHeight(85);
        btnActualizar->setVisible(true);
        MainPageControl->setCurrentWidget(tabMainDecManTra);
        subPageControl->setCurrentWidget(tabsubDec);
        pagerMemos->setCurrentWidget(memoDec->parentWidget());
        // The keys of both declaration tabs are kept here. Switching between those two is the
        // business of PagerDeclaracionesChange, which drops the key of the tab being left.
        FItemMan = FItemDti = {};
        const TipoLista lista = datDec ? TipoLista::Declaraciones : TipoLista::DecValor;
        Reacciona(lista, qbx::disponibilidad::CambiaPaginaBarra(SituacionPagina()), FilasSeleccionadas(lista));
    } else if (pagina == kPaginaDUXEL) {
        lblMainPager->setText(QStringLiteral("  Navegador Web"));
        pnlMainPager->setVisible(true);
        // The browser's bar is lower than the two pages with captioned buttons, which use 85. The
        // other branches restore that height when coming back from here.
        MainToolBarPager->setFixedHeight(40);
        btnActualizar->setVisible(false);
        MainPageControl->setCurrentWidget(tabMainDUXEL);
        FItemMan = FItemDec = FItemDecVal = FItemDti = {};
        // Lets the new page be painted before the browser loads for the first time. That load is
        // done once: a sheet that already exists is left alone, so returning to the page keeps
        // what was open.
        QCoreApplication::processEvents();
        if (!FPaginasWeb->FTabSheetExDUXEL())
            FPaginasWeb->CargaNavegador();
    }
}

void TfrmMain::ProcesaNotificacionesQORVA(const TNotificacion& ANotificacion) {
    if (FCerrandoApp)
        return;
    // Created with the first notification rather than at startup. The centre is made first because
    // the presenter keeps a reference to it, and the presenter asks for FCerrandoApp through a
    // function so that it sees the current value each time.
    if (!FNotificaciones) {
        FCentroNotificaciones = std::make_unique<qbx::ventana::TCentroNotificacionesDBus>();
        FNotificaciones = std::make_unique<qbx::ventana::TPresentadorNotificaciones>(
            *FCentroNotificaciones, [this] { return FCerrandoApp; },
            [globales = &g](qint64 id) { qbx::ventana::AcusaNotificacion(*globales, id); });
    }
    FNotificaciones->ProcesaNotificacionesQORVA(ANotificacion);
}

void TfrmMain::PagerDeclaracionesChange() {
    using qbx::mainwindow::TipoLista;
    // The importer filter belongs to the tab being left, so it does not carry over to the list of
    // the other tab.
    FLastRTNSelected.clear();
    QWidget* actual = PagerDeclaraciones->currentWidget();
    if (actual == PageDatDec) {
        FItemDecVal = {};
        lblMainPager->setText(QStringLiteral("  Declaraciones Aduaneras(DUCA)"));
        MuestraHintActualizar(FFechas.Declaraciones);
        lvDeclaraciones->setFocus();
        // A declaration another command asked for is selected first.
        if (!FBloqueada && !g.CurrDecPreimpreso.isEmpty() && FListas) {
            FListas->SeleccionaDecPorPreimpreso(g.CurrDecPreimpreso);
            // Cleared once it has been used: the request selects its declaration a single time and
            // does not override the user's selection at the next change of tab. The situation
            // passed to the rules below is taken afterwards and includes this row.
            g.CurrDecPreimpreso.clear();
        }
        Reacciona(TipoLista::Declaraciones, qbx::disponibilidad::CambiaPaginaDeclaraciones(SituacionPagina()),
                  FilasSeleccionadas(TipoLista::Declaraciones));
    } else if (actual == PageDecVal) {
        FItemDec = {};
        lvDecValor->setFocus();
        MuestraHintActualizar(FFechas.DeclaracionesValor);
        lblMainPager->setText(QStringLiteral("  Declaraciones del Valor"));
        Reacciona(TipoLista::DecValor, qbx::disponibilidad::CambiaPaginaDeclaraciones(SituacionPagina()),
                  FilasSeleccionadas(TipoLista::DecValor));
    } else {
        // Neither tab is current, so both keys are dropped and the rules get an empty selection,
        // which leaves no document to load.
        FItemDec = FItemDecVal = {};
        lblMainPager->setText(QStringLiteral("  Formulario Aduanero Único Centro Americano"));
        Reacciona(TipoLista::Declaraciones, qbx::disponibilidad::CambiaPaginaDeclaraciones(SituacionPagina()), {});
    }
}

void TfrmMain::btnMenuClick() {
    scSplitView->setVisible(!scSplitView->isVisible());
}

// Rows 3 and 4 are the hidden entry and the divider and fall through to the default. From row 5 on
// the handler's number is one lower than the row, so row 5 calls AppPagerItems4Click and row 8
// calls AppPagerItems7Click.
void TfrmMain::AppPagerClick(int fila) {
    switch (fila) {
    case 0:
        AppPagerItems0Click();
        break;
    case 1:
        AppPagerItems1Click();
        break;
    case 2:
        AppPagerItems2Click();
        break;
    case 5:
        AppPagerItems4Click();
        break;
    case 6:
        AppPagerItems5Click();
        break;
    case 7:
        AppPagerItems6Click();
        break;
    case 8:
        AppPagerItems7Click();
        break;
    default:
        break;
    }
}

void TfrmMain::AppPagerItems0Click() {
    // The page is changed first and MainToolBarPagerChange is then called by hand, as it works
    // from the pager's current index. The two handlers below follow the same pattern.
    MainToolBarPager->setCurrentWidget(tbpDeclaraciones);
    scSplitView->setVisible(false);
    MainToolBarPagerChange();
}

void TfrmMain::AppPagerItems1Click() {
    MainToolBarPager->setCurrentWidget(tbpManifiestos);
    scSplitView->setVisible(false);
    MainToolBarPagerChange();
}

void TfrmMain::AppPagerItems2Click() {
    MainToolBarPager->setCurrentWidget(tbpDUXEL);
    scSplitView->setVisible(false);
    MainToolBarPagerChange();
}

void TfrmMain::AppPagerItems4Click() {
    scSplitView->setVisible(false);
    btnActRefDecClick();
}

void TfrmMain::AppPagerItems5Click() {
    scSplitView->setVisible(false);
    btnOpcionesDecClick(AppPager);
}

void TfrmMain::AppPagerItems6Click() {
    scSplitView->setVisible(false);
    FDialogos->AbreAcercaDe(this);
}

void TfrmMain::AppPagerItems7Click() {
    // Only asks to close; layout and backup are dealt with in closeEvent, so closing from the
    // title bar takes the same path.
    if (qbx::Confirma(QStringLiteral("¿Está seguro(a) de cerrar?"), qbx::kTituloConfirmar.toString(), this))
        close();
}

void TfrmMain::SetUpForma() {
    if (!g.AgruparDatos)
        return;
    // "Usuario Windows" tells nothing on a database of one workstation, nor beside groups by user.
    if (g.RemoteDBUri.isEmpty() || g.AgruparUsuarioWin) {
        lvDeclaraciones->setColumnHidden(9, true);
        lvDecValor->setColumnHidden(4, true);
    }
    // With groups by user the side list names users instead of importers, so its second column has
    // no use. The 150 pixels go to the first column to fill the space; they are added to its
    // current width, so a repeated call would widen it again.
    if (g.AgruparUsuarioWin) {
        lblNavegadorDec->setText(QStringLiteral(" Usuarios"));
        lvImportadoresDec->setColumnHidden(1, true);
        lvImportadoresDec->setColumnWidth(0, lvImportadoresDec->columnWidth(0) + 150);
    }
    if (g.ShowVentanaImpExp) {
        lblTituloDec->setVisible(true);
        lblTituloDecVal->setVisible(true);
        panelNavegadorDec->setVisible(true);
        panelNavegadorDecVal->setVisible(true);
    }
}

// ---- the global module's layout --------------------------------------------------------------------

bool TfrmMain::VistaRapidaColapsada() const {
    return FVistaColapsada;
}

// The saved layout: the panel takes its state without loading anything (the lists are not read yet).
void TfrmMain::SetVistaRapidaColapsada(bool colapsada) {
    FVistaColapsada = colapsada;
    pnlVistaRapidaCuerpo->setHidden(colapsada);
    btnVistaRapida->setChecked(!colapsada);
}

int TfrmMain::VistaRapidaAltura() const {
    return panelVistaRapida->height();
}

void TfrmMain::SetVistaRapidaAltura(int altura) {
    // A height of zero or less, as when none was saved, leaves the panel as the layout made it.
    if (altura > 0)
        panelVistaRapida->resize(panelVistaRapida->width(), altura);
}

bool TfrmMain::ExpandirFull() const {
    return chbExpandirFull->isChecked();
}

void TfrmMain::SetExpandirFull(bool expandir) {
    chbExpandirFull->setChecked(expandir);
}

int TfrmMain::PaginaActivaHerramientas() const {
    return MainToolBarPager->currentIndex();
}

int TfrmMain::PaginaActivaDeclaraciones() const {
    return PagerDeclaraciones->currentIndex();
}

void TfrmMain::SetPaginaActivaDeclaraciones(int pagina) {
    // With the tab widget's signals blocked, PagerDeclaracionesChange does not run, so restoring
    // the layout loads nothing. The page itself still changes. With two tabs, an index of 5 or -1
    // ends on tab 0.
    const QSignalBlocker bloqueo(PagerDeclaraciones);
    PagerDeclaraciones->setCurrentIndex(pagina >= 0 && pagina < PagerDeclaraciones->count() ? pagina : kPaginaDecVal);
}

void TfrmMain::SetItemMenuVisible(int item, bool visible) {
    // QListWidget returns null for a row that does not exist, so an index out of range is ignored.
    if (QListWidgetItem* fila = AppPager->item(item))
        fila->setHidden(!visible);
}

void TfrmMain::SetBotonesModulosVisibles(bool visibles) {
    btnModulosDec->setVisible(visibles);
    btnModulosMan->setVisible(visibles);
}

// ---- restart, presentation, instance message, closing ---------------------------------------------------

void TfrmMain::ReiniciaPrograma() {
    // Must be set before close(): closeEvent tests it and then leaves without saving the layout or
    // proposing a backup. The restart is requested from the services first, when there are any.
    FFromUpdate = true;
    if (FServicios)
        FServicios->ReiniciaPrograma();
    close();
}

void TfrmMain::Localmente1Click() {
    // A copy of the row, because two modal questions and several writes follow, and the status is
    // changed on the copy before the list itself is updated.
    std::optional<TItemListaMan> item = ManifiestoSeleccionado();
    if (!item || !FModulos.Man)
        return;
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de cambiar manualmente el estatus del manifiesto seleccionado a "
                                      "PRESENTADO?"),
                       QStringLiteral("Confirme"), this))
        return;
    QBX_TRACE("TfrmMain", "Localmente1Click");
    if (qbx::Pregunta(QStringLiteral("Esta acción no puede ser reversada.¿Está seguro(a) de continuar?"),
                      QStringLiteral("Advertencia"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                      this) != QMessageBox::Yes)
        return;
    const QString version = QStringLiteral("0");
    // Read before the first write. A manifest that cannot be read, or that has no registration,
    // ends the command with nothing changed in the history or the status.
    const std::optional<TDatMan> manifiesto = FModulos.Man->LeeManifiesto(item->AnioId, item->NroId, false, version);
    if (!manifiesto || !manifiesto->Registro)
        return;
    const TRegistroMan& registro = *manifiesto->Registro;
    // The writes go in this order: the history entry, the presentation record, the status, and
    // finally the row on screen. The record keeps the transaction number, manifest id and external
    // reference of the existing registration, since a local presentation obtains no new ones.
    FModulos.Man->AgregaHistorico(item->AnioId, item->NroId, QStringLiteral("PRESENTA MANIFIESTO"),
                                  QStringLiteral("Presentación local de manifiesto realizada con éxito."), QString(),
                                  QString(), QString());
    item->Estatus = 2;
    FModulos.Man->GuardaRegPresMan(
        item->AnioId, item->NroId, g.FormateaFechaHora(qbx::fromQDateTime(QDateTime::currentDateTime())),
        registro.NroTrans, registro.IdManifiesto, registro.RefExterna,
        QStringLiteral("MANIFIESTO PRESENTADO LOCALMENTE."), QString(), QStringLiteral("P"), version);
    // Status 2 is the presented manifest, the one that corrections start from. The copy received
    // the same value above, so the row shown afterwards agrees with what is stored.
    FModulos.Man->ActualizaEstatusMan(item->AnioId, item->NroId, 2, version);
    ReinsertaManifiesto(*item, *manifiesto);
}

// Returns the row by value, so the caller can keep it across dialogs and list updates without
// holding a pointer into the lists.
std::optional<TItemListaMan> TfrmMain::ManifiestoSeleccionado() const {
    TItemListaMan* item = FListas ? FListas->ManifiestoSeleccionado() : nullptr;
    if (!item)
        return std::nullopt;
    return *item;
}

// The row shows its new status, and its commands follow it.
void TfrmMain::ReinsertaManifiesto(const TItemListaMan& item, const TDatMan&) {
    if (!FListas)
        return;
    FListas->UpdateEstatusItemMan(item.AnioId, item.NroId, item.Estatus);
    // The selection is asked for again after the update instead of using the item passed in, so
    // the buttons follow the row that is really selected at this moment.
    if (TItemListaMan* seleccionado = FListas->ManifiestoSeleccionado())
        HabilitaBotonesManifiestos(seleccionado);
}

void TfrmMain::UpdateEstatusItemMan(int AnioId, int NroId, int Estatus) {
    if (FListas)
        FListas->UpdateEstatusItemMan(AnioId, NroId, Estatus);
}

void TfrmMain::ProcesaMensajeInstancia() {
    if (FCerrandoApp)
        return;
    // Clears only the minimized bit, so a window that was maximized before comes back maximized.
    // Showing, raising and activating are separate steps in Qt, and each covers a different
    // starting state.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Raised before anything else. The dialogs further down process events, and a notification or
    // instance message that arrives meanwhile is dropped because of this flag.
    FCerrandoApp = true;
    event->accept();
    if (FFromUpdate)
        return;
    g.SaveMainFormLayOut();
    // Not even the backup date is asked: the session manager will not wait for the data service.
    if (FCierreSinUsuario)
        return;
    qbx::ventana::TEntradaRespaldoCierre entrada;
    entrada.FromUpdate = FFromUpdate;
    entrada.UserId = g.UserId;
    entrada.EsBaseDatosRemota = g.EsBaseDatosRemota();
    entrada.RemoteDBUri = g.RemoteDBUri;
    entrada.DiasRespaldo = g.DiasRespaldo;
    entrada.Hoy = QDate::currentDate();
    // The date of the last backup and the presence of documents are passed as functions, not as
    // values. The decision can thus be made without asking the data service or the database when
    // the plain inputs already settle it.
    const auto decision = qbx::ventana::DecideRespaldoCierre(
        entrada, [this] { return FServicios ? FServicios->ObtieneFechaRespaldo() : -4.0; },
        [this] {
            // A database failure while closing is logged and treated as having no documents, so it
            // neither stops the window from closing nor escapes from the event handler.
            try {
                return FModulos.Dat && !FBloqueada && FModulos.Dat->ExistenDatos();
            } catch (const std::exception& e) {
                qbx::platform::logError("TfrmMain", "FormClose", QString::fromLocal8Bit(e.what()));
                return false;
            }
        });
    if (decision.Tipo == qbx::ventana::TRespaldoCierre::Ninguno)
        return;
    // The event has already been accepted, so these two modal steps delay the closing but cannot
    // prevent it.
    qbx::MuestraInformacion(decision.Texto, qbx::ventana::kTituloRespaldo.toString(), this);
    FDialogos->AbreOpciones(this, nullptr, true);
}

// ---- list commands: duplicate, delete, history, open ------------------------------------------------

// What the list commands ask of the window.
class TfrmMain::TVentanaComandosLista : public qbx::ventana::IVentanaComandosLista {
public:
    // Created on the stack for one command in EjecutaComandoLista. As a nested class it reaches
    // the window's private members, so these do not have to be made public for the command
    // classes.
    explicit TVentanaComandosLista(TfrmMain& ventana) : v(ventana) {}
    bool IndicadorActivo() const override { return v.IndicadorActivo(); }
    qbx::disponibilidad::TPaginaDec PaginaDeclaraciones() const override { return v.PaginaDec(); }
    void LimpiaNotas(qbx::mainwindow::TipoLista lista) override {
        (lista == qbx::mainwindow::TipoLista::Manifiestos ? v.memoMan : v.memoDec)->clear();
    }
    void AplicaComandos(const qbx::disponibilidad::TEstadoComandos& estado) override { v.AplicaComandos(estado); }

private:
    TfrmMain& v;
};

void TfrmMain::ConectaComandosLista() {
    // The buttons of both pages share their handlers, and the button itself is passed as the
    // sender so that the command can tell which document kind is meant. The pointer type is
    // uniform, which lets the three commands be connected in one loop.
    const std::pair<QToolButton*, void (TfrmMain::*)(QObject*)> botones[] = {
        {btnDupMan, &TfrmMain::btnDupManClick}, {btnDupDec, &TfrmMain::btnDupManClick},
        {btnDelMan, &TfrmMain::btnDelManClick}, {btnDelDec, &TfrmMain::btnDelManClick},
        {btnHisMan, &TfrmMain::btnHisManClick}, {btnHisDec, &TfrmMain::btnHisManClick}};
    // The bindings are copied into the captures under their own names, since the lambda outlives
    // the loop and a reference would be left dangling.
    for (const auto& [boton, comando] : botones)
        connect(boton, &QToolButton::clicked, this,
                [this, boton = boton, comando = comando] { (this->*comando)(boton); });
    for (QTreeView* lista : {lvManifiestos, lvDeclaraciones, lvDecValor, lvTransitos})
        connect(lista, &QTreeView::doubleClicked, this, [this, lista] { lvManifiestosDblClick(lista); });
}

// Built again for each command, so it reflects the modules and lists of that moment. It contains
// raw pointers, one of them to the caller's adapter, and must not be kept after the call.
qbx::ventana::TEntornoComandosLista TfrmMain::EntornoComandosLista(qbx::ventana::IVentanaComandosLista& ventana) {
    qbx::ventana::TEntornoComandosLista entorno;
    entorno.Owner = this;
    entorno.Globales = &g;
    entorno.Dat = FModulos.Dat;
    entorno.Dec = FModulos.Dec;
    entorno.Man = FModulos.Man;
    entorno.Refs = FModulos.Refs;
    entorno.Listas = FListas.get();
    entorno.Editores = FEditores;
    entorno.Ventana = &ventana;
    return entorno;
}

void TfrmMain::EjecutaComandoLista(void (qbx::ventana::TComandosLista::*comando)(QObject*), QObject* Sender) {
    // Without lists or the declarations module a click has no effect. The manifest module is not
    // tested here, because the environment is shared by commands on either kind of document.
    if (!FListas || !FModulos.Dec)
        return;
    TVentanaComandosLista ventana(*this);
    qbx::ventana::TComandosLista comandos(EntornoComandosLista(ventana));
    (comandos.*comando)(Sender);
}

void TfrmMain::btnDupManClick(QObject* Sender) {
    EjecutaComandoLista(&qbx::ventana::TComandosLista::btnDupManClick, Sender);
}

void TfrmMain::btnDelManClick(QObject* Sender) {
    EjecutaComandoLista(&qbx::ventana::TComandosLista::btnDelManClick, Sender);
}

void TfrmMain::btnHisManClick(QObject* Sender) {
    EjecutaComandoLista(&qbx::ventana::TComandosLista::btnHisManClick, Sender);
}

void TfrmMain::lvManifiestosDblClick(QObject* Sender) {
    EjecutaComandoLista(&qbx::ventana::TComandosLista::lvManifiestosDblClick, Sender);
}

// ---- document files ----------------------------------------------------------------------------

// The window as the file commands see it. Several declarations read from a file are handed to the
// checklist that stores those the clerk keeps.
class TfrmMain::TVentanaArchivos : public qbx::ventana::IVentanaArchivos, public qbx::ventana::IConfirmaDeclaraciones {
public:
    // Implements two interfaces, which is why the same object appears twice in the environment of
    // the file commands: once as the window and once as the receiver of several imported
    // declarations.
    explicit TVentanaArchivos(TfrmMain& v) : w(v) {}
    bool IndicadorActivo() const override { return w.IndicadorActivo(); }
    QString TextoMemoMan() const override { return w.memoMan->toPlainText(); }
    void MuestraMemoMan(const QString& texto) override { w.memoMan->setPlainText(texto); }
    void ConfirmarDeclaraciones(const QList<TDatDec>& ADatDecs) override { w.ConfirmarDeclaraciones(ADatDecs); }

private:
    TfrmMain& w;
};

void TfrmMain::ConectaArchivos() {
    const struct {
        QToolButton* boton;
        const char* hint;
        bool exporta;
    } botones[] = {
        {btnExpDec, "Exporta la declaración seleccionada \r\npara que esta pueda ser importada \r\nen otro sistema.",
         true},
        {btnExpMan, "Exporta el manifiesto seleccionado \r\npara que este pueda ser importado \r\nen otro sistema.",
         true},
        {btnImpDec, "Realiza la importación de un documento \r\nde declaración previamente exportado.", false},
        {btnImpMan, "Realiza la importación de un documento \r\nde manifiesto previamente exportado.", false},
    };
    // The loop copies the button pointer because the lambdas outlive the table. The flag decides
    // between export and import, and the button travels as the sender so that the handler knows
    // which page it stands on.
    for (const auto& b : botones) {
        QToolButton* boton = b.boton;
        boton->setToolTip(QString::fromUtf8(b.hint));
        if (b.exporta)
            connect(boton, &QToolButton::clicked, this, [this, boton] { btnExpManClick(boton); });
        else
            connect(boton, &QToolButton::clicked, this, [this, boton] { btnImpManClick(boton); });
    }
}

namespace {

// The manifest button names its document by itself. Any other sender means a declaration, and then
// the open tab decides: the customs tab gives Declaraciones, the other one DecValor.
qbx::TipoLista origenArchivo(const TfrmMain& v, QObject* Sender, const QObject* botonMan) {
    if (Sender && Sender == botonMan)
        return qbx::TipoLista::Manifiestos;
    return v.PaginaDatDecActiva() ? qbx::TipoLista::Declaraciones : qbx::TipoLista::DecValor;
}

} // namespace

void TfrmMain::btnExpManClick(QObject* Sender) {
    if (!FListas)
        return;
    TVentanaArchivos ventana(*this);
    qbx::ventana::TComandosArchivo comandos(
        {&g, FModulos.Refs, FModulos.Dec, FModulos.Man, FListas.get(), FEditores, &ventana, &ventana, this});
    comandos.Exporta(origenArchivo(*this, Sender, btnExpMan));
}

void TfrmMain::btnImpManClick(QObject* Sender) {
    if (!FListas)
        return;
    TVentanaArchivos ventana(*this);
    qbx::ventana::TComandosArchivo comandos(
        {&g, FModulos.Refs, FModulos.Dec, FModulos.Man, FListas.get(), FEditores, &ventana, &ventana, this});
    comandos.Importa(origenArchivo(*this, Sender, btnImpMan));
}

// ---- quick view ---------------------------------------------------------------------------------------

void TfrmMain::CreaVistaRapida(QWidget* parent) {
    using qbx::vistarapida::TArbolVistaRapida;
    using qbx::vistarapida::TListaCampos;
    panelVistaRapida = new QFrame(parent);
    panelVistaRapida->setObjectName(QStringLiteral("panelVistaRapida"));
    auto* vr = new QVBoxLayout(panelVistaRapida);
    vr->setContentsMargins(0, 0, 0, 0);
    vr->setSpacing(0);
    btnVistaRapida = new QToolButton(panelVistaRapida);
    btnVistaRapida->setObjectName(QStringLiteral("btnVistaRapida"));
    btnVistaRapida->setText(QStringLiteral("Vista Rapida"));
    btnVistaRapida->setCheckable(true);
    btnVistaRapida->setChecked(true);
    btnVistaRapida->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnVistaRapida->setArrowType(Qt::DownArrow);
    btnVistaRapida->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    vr->addWidget(btnVistaRapida);

    pnlVistaRapidaCuerpo = new QWidget(panelVistaRapida);
    auto* cuerpo = new QHBoxLayout(pnlVistaRapidaCuerpo);
    cuerpo->setContentsMargins(0, 0, 0, 0);
    auto* izquierda = new QVBoxLayout;
    FArbolVista = new TArbolVistaRapida(this);
    tvVistaRapida = new QTreeView(pnlVistaRapidaCuerpo);
    tvVistaRapida->setObjectName(QStringLiteral("tvVistaRapida"));
    tvVistaRapida->setHeaderHidden(true);
    tvVistaRapida->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model has to be set before the selection model is connected further down, because
    // setModel creates the selection model. Setting another model later would leave the connection
    // on the old one.
    tvVistaRapida->setModel(FArbolVista);
    chbExpandirFull = new QCheckBox(QStringLiteral("Expandir todo el documento"), pnlVistaRapidaCuerpo);
    chbExpandirFull->setObjectName(QStringLiteral("chbExpandirFull"));
    edBuscar = new QLineEdit(pnlVistaRapidaCuerpo);
    edBuscar->setObjectName(QStringLiteral("edBuscar"));
    edBuscar->setPlaceholderText(QStringLiteral("buscar"));
    izquierda->addWidget(tvVistaRapida, 1);
    izquierda->addWidget(chbExpandirFull);
    izquierda->addWidget(edBuscar);
    cuerpo->addLayout(izquierda, 1);

    FCamposVista = new TListaCampos(this);
    lvVistaRapida = new QTreeView(pnlVistaRapidaCuerpo);
    lvVistaRapida->setObjectName(QStringLiteral("lvVistaRapida"));
    lvVistaRapida->setRootIsDecorated(false);
    lvVistaRapida->setUniformRowHeights(true);
    lvVistaRapida->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvVistaRapida->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvVistaRapida->setModel(FCamposVista);
    lvVistaRapida->setColumnWidth(0, 180);
    cuerpo->addWidget(lvVistaRapida, 2);
    vr->addWidget(pnlVistaRapidaCuerpo, 1);

    connect(tvVistaRapida->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { tvVistaRapidaChange(); });
    connect(chbExpandirFull, &QCheckBox::clicked, this, [this] { chbExpandirFullClick(); });
    // Typed text is upper-cased as it is typed.
    connect(edBuscar, &QLineEdit::textEdited, this, [this](const QString& texto) {
        const QString mayusculas = texto.toUpper();
        // Text that is already in capitals is left alone. Otherwise setText replaces it and moves
        // the cursor to the end, so the position is put back. setText does not emit textEdited, so
        // the handler does not call itself, but it does emit textChanged, which runs the search.
        if (mayusculas != texto) {
            const int cursor = edBuscar->cursorPosition();
            edBuscar->setText(mayusculas);
            edBuscar->setCursorPosition(cursor);
        }
    });
    connect(edBuscar, &QLineEdit::textChanged, this, [this] { edBuscarChange(); });
    connect(lvVistaRapida, &QTreeView::doubleClicked, this, [this] {
        // Fields can be edited only where the loader allowed it. The declaration and manifest
        // loaders clear this flag, and the transit loader sets it for status 0.
        if (FEdicionCampos)
            lvVistaRapidaDblClick();
    });
    // The button is checkable and its checked state means open, hence the negation. The clicked
    // signal comes from the user only, so setChecked in the layout code does not lead here.
    connect(btnVistaRapida, &QToolButton::clicked, this, [this](bool abierto) { ColapsaVistaRapida(!abierto); });
}

bool TfrmMain::VistaRapidaAbierta() const {
    // The two closed states are separate: hidden altogether, as with a remote database, or
    // collapsed to its button. Both have to be ruled out before a document is worth reading.
    return !panelVistaRapida->isHidden() && !FVistaColapsada;
}

// Decided by the page of the list stack and, for declarations, by the open tab.
// tvVistaRapidaChange passes it on, so the fields are built for the kind of document that the tree
// belongs to.
qbx::TipoLista TfrmMain::PaginaVistaRapida() const {
    using qbx::TipoLista;
    if (subPageControl->currentWidget() == tabSubMan)
        return TipoLista::Manifiestos;
    if (subPageControl->currentWidget() == tabSubTra)
        return TipoLista::Transitos;
    return PagerDeclaraciones->currentWidget() == PageDecVal ? TipoLista::DecValor : TipoLista::Declaraciones;
}

// Builds the tree of the document just read; the view takes its expansion also when reading the
// declaration's requests failed half-way.
void TfrmMain::MuestraArbol(const std::function<qbx::vistarapida::TExpansion()>& llena) {
    qbx::vistarapida::TExpansion expansion;
    try {
        expansion = llena();
    } catch (const std::exception& e) {
        // The nodes added before the failure stay in the tree, so the expansion is worked out from
        // what is there. The message comes last and appears over a tree that is already usable.
        expansion = qbx::vistarapida::ExpansionFinal(*FArbolVista, g.FullExpandDoc);
        qbx::vistarapida::AplicaExpansion(*tvVistaRapida, expansion);
        qbx::MuestraError(QString::fromLocal8Bit(e.what()), qbx::kTituloError.toString(), this);
        return;
    }
    qbx::vistarapida::AplicaExpansion(*tvVistaRapida, expansion);
}

void TfrmMain::CargaVistaRapidaDec(TItemListaDec* ItemDec, bool Force) {
    // A collapsed panel stops the load even when it is forced; panelVistaRapidaEndCollapsExpand
    // loads the selected row once the panel is opened again.
    if (!ItemDec || !VistaRapidaAbierta() || PagerDeclaraciones->currentWidget() != PageDatDec || !FModulos.Dec ||
        !FModulos.Refs)
        return;
    if (Force)
        FItemDec = {};
    // The selection rules may ask for the same document repeatedly, and this comparison saves the
    // reading. Force emptied the key just above, which is how a forced load gets past it.
    if (FItemDec.AnioId == ItemDec->AnioId && FItemDec.NroId == ItemDec->NroId)
        return;
    // The views point into the document shown: they go before it does.
    LimpiaVistaRapida();
    FDatDec.reset();
    FDefDatDec.reset();
    // The key is stored before the reading. A document that could not be read is therefore not
    // tried again each time its row is selected, until a forced load or an emptied key allows it.
    FItemDec = {ItemDec->AnioId, ItemDec->NroId};
    FEdicionCampos = false;
    // The view shows an image's size only: the bytes stay in the database; and only the items its
    // tree lists, with one more that tells it to show its "..." node. This copy is never stored back.
    FDatDec = FModulos.Dec->LeeDeclaracionVista(FItemDec.AnioId, FItemDec.NroId, QStringLiteral("0"),
                                                qbx::vistarapida::kMaxItemsArbol + 1);
    if (!FDatDec)
        return;
    // The defaults only support the display of the fields. If they cannot be obtained, the error
    // is shown and the tree is still built, with FDefDatDec left empty.
    try {
        FDefDatDec = FModulos.Refs->GetDefDatDec(FDatDec->Caratula ? FDatDec->Caratula->regimen : QString(), QString());
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromLocal8Bit(e.what()), qbx::kTituloError.toString(), this);
    }
    const qbx::vistarapida::TEntornoCampos e{g, *FModulos.Refs, FModulos.Dec, FModulos.Dat};
    MuestraArbol(
        [&] { return qbx::vistarapida::LlenaVistaRapida(*FArbolVista, *FDatDec, FItemDec.AnioId, FItemDec.NroId, e); });
}

void TfrmMain::CargaVistaRapidaDecVal(TItemListaDecVal* ItemDecVal, bool Force) {
    // Here a forced load goes through even with the panel collapsed, whereas a hidden panel or the
    // other tab still stops it.
    if (!ItemDecVal || panelVistaRapida->isHidden() || PagerDeclaraciones->currentWidget() != PageDecVal ||
        (FVistaColapsada && !Force) || !FModulos.Dec || !FModulos.Refs)
        return;
    if (Force)
        FItemDecVal = {};
    if (FItemDecVal.AnioId == ItemDecVal->AnioId && FItemDecVal.NroId == ItemDecVal->NroId)
        return;
    // The same order as for declarations: first the views are emptied, since their nodes refer to
    // the document, and then the document is released.
    LimpiaVistaRapida();
    FDecVal.reset();
    FItemDecVal = {ItemDecVal->AnioId, ItemDecVal->NroId};
    FEdicionCampos = false;
    FDecVal = FModulos.Dec->LeeDeclaracionValor(FItemDecVal.AnioId, FItemDecVal.NroId, true);
    if (!FDecVal)
        return;
    const qbx::vistarapida::TEntornoCampos e{g, *FModulos.Refs, FModulos.Dec, FModulos.Dat};
    MuestraArbol([&] {
        return qbx::vistarapida::LlenaVistaRapida(*FArbolVista, *FDecVal, FItemDecVal.AnioId, FItemDecVal.NroId, e);
    });
}

void TfrmMain::CargaVistaRapidaMan(TItemListaMan* ItemMan, bool Force) {
    // The page is not checked, unlike in the declaration loaders, because a manifest has a single
    // list and no tab to compare with.
    if (!ItemMan || !VistaRapidaAbierta() || !FModulos.Man || !FModulos.Refs)
        return;
    if (Force)
        FItemMan = {};
    if (FItemMan.AnioId == ItemMan->AnioId && FItemMan.NroId == ItemMan->NroId)
        return;
    LimpiaVistaRapida();
    FDatMan.reset();
    FItemMan = {ItemMan->AnioId, ItemMan->NroId};
    FEdicionCampos = false;
    FDatMan = FModulos.Man->LeeManifiesto(FItemMan.AnioId, FItemMan.NroId, true, QStringLiteral("0"));
    if (!FDatMan)
        return;
    const qbx::vistarapida::TEntornoCampos e{g, *FModulos.Refs, FModulos.Dec, FModulos.Dat};
    MuestraArbol(
        [&] { return qbx::vistarapida::LlenaVistaRapida(*FArbolVista, *FDatMan, FItemMan.AnioId, FItemMan.NroId, e); });
}

void TfrmMain::CargaVistaRapidaDti(TItemListaDti* ItemDti, bool Force) {
    // A forced load ignores both the hidden and the collapsed state of the panel.
    if (!ItemDti || !(VistaRapidaAbierta() || Force))
        return;
    if (Force)
        FItemDti = {};
    if (FItemDti.AnioId == ItemDti->AnioId && FItemDti.NroId == ItemDti->NroId)
        return;
    LimpiaVistaRapida();
    FDatDti.reset();
    FItemDti = {ItemDti->AnioId, ItemDti->NroId};
    // Only an unsubmitted transit is edited in place.
    FEdicionCampos = ItemDti->Estatus == 0;
    // The reader of transits is optional. Without it FDatDti stays empty and the tree remains
    // cleared, although the key already names the selected transit.
    if (FLectorTransitos)
        FDatDti = FLectorTransitos->LeeTransitoDB(FItemDti.AnioId, FItemDti.NroId, true);
    if (!FDatDti || !FModulos.Refs)
        return;
    const qbx::vistarapida::TEntornoCampos e{g, *FModulos.Refs, FModulos.Dec, FModulos.Dat};
    MuestraArbol(
        [&] { return qbx::vistarapida::LlenaVistaRapida(*FArbolVista, *FDatDti, FItemDti.AnioId, FItemDti.NroId, e); });
}

void TfrmMain::LimpiaVistaRapida() {
    FArbolVista->Vacia();
    qbx::vistarapida::LimpiaListaVistaRapida(*FCamposVista);
    // Clearing the search text would otherwise emit textChanged and start a search in the tree
    // that was just emptied.
    const QSignalBlocker bloqueo(edBuscar);
    edBuscar->clear();
}

void TfrmMain::tvVistaRapidaChange() {
    // Emptying the tree also changes its current index, and then there is no node and the fields
    // list stays as the clearing left it.
    const qbx::vistarapida::TNodoVistaRapida* nodo = FArbolVista->Nodo(tvVistaRapida->currentIndex());
    if (!nodo || !FModulos.Refs)
        return;
    qbx::vistarapida::TContextoNodo contexto;
    contexto.Pagina = PaginaVistaRapida();
    // The context holds plain pointers into the optional documents of the window and is used
    // during this call only; a null one tells that no declaration is loaded.
    contexto.DatDec = FDatDec ? &*FDatDec : nullptr;
    contexto.DefDatDec = FDefDatDec ? &*FDefDatDec : nullptr;
    contexto.AnioId = FItemDec.AnioId;
    contexto.NroId = FItemDec.NroId;
    const qbx::vistarapida::TEntornoCampos e{g, *FModulos.Refs, FModulos.Dec, FModulos.Dat};
    try {
        qbx::vistarapida::CargaCamposNodo(*FCamposVista, *nodo, contexto, e);
    } catch (const std::exception& ex) {
        qbx::MuestraError(QString::fromLocal8Bit(ex.what()), qbx::kTituloError.toString(), this);
    }
}

void TfrmMain::chbExpandirFullClick() {
    g.FullExpandDoc = chbExpandirFull->isChecked();
    if (FArbolVista->Vacio())
        return;
    qbx::vistarapida::TExpansion expansion = qbx::vistarapida::ExpansionFinal(*FArbolVista, g.FullExpandDoc);
    // Only the expansion changes: the selected node stays.
    expansion.ColapsaAntes = !g.FullExpandDoc;
    const QModelIndex actual = tvVistaRapida->currentIndex();
    // Painting is suspended so that the collapse and the new expansion appear as one change. The
    // node that was current is set again before painting resumes, which keeps the fields list on
    // the same node.
    tvVistaRapida->setUpdatesEnabled(false);
    qbx::vistarapida::AplicaExpansion(*tvVistaRapida, expansion);
    if (actual.isValid())
        tvVistaRapida->setCurrentIndex(actual);
    tvVistaRapida->setUpdatesEnabled(true);
}

void TfrmMain::ColapsaVistaRapida(bool colapsada) {
    // Stored before the last call, which reads it to decide whether there is something to load. In
    // contrast to SetVistaRapidaColapsada, this is the path of a user's click and may read a
    // document.
    FVistaColapsada = colapsada;
    pnlVistaRapidaCuerpo->setHidden(colapsada);
    btnVistaRapida->setChecked(!colapsada);
    btnVistaRapida->setArrowType(colapsada ? Qt::RightArrow : Qt::DownArrow);
    panelVistaRapidaEndCollapsExpand();
}

void TfrmMain::panelVistaRapidaEndCollapsExpand() {
    if (FVistaColapsada || !FListas)
        return;
    // On opening, the selected row is loaded by force: while the panel was collapsed the selection
    // may have moved on, or the document may have been changed. With no row selected, the view and
    // the commands of the page are cleared.
    const QWidget* pagina = MainToolBarPager->currentWidget();
    if (pagina == tbpDeclaraciones) {
        if (PagerDeclaraciones->currentWidget() == PageDatDec) {
            if (TItemListaDec* item = FListas->DeclaracionSeleccionada()) {
                CargaVistaRapidaDec(item, true);
                return;
            }
        } else if (TItemListaDecVal* item = FListas->DecValSeleccionada()) {
            CargaVistaRapidaDecVal(item, true);
            return;
        }
        LimpiaVistaRapida();
        AplicaComandos(qbx::disponibilidad::DeshabilitaBotonesDeclaraciones());
    } else if (pagina == tbpManifiestos) {
        if (TItemListaMan* item = FListas->ManifiestoSeleccionado()) {
            CargaVistaRapidaMan(item, true);
            return;
        }
        LimpiaVistaRapida();
        AplicaComandos(qbx::disponibilidad::DeshabilitaBotonesManifiestos());
    }
}

void TfrmMain::edBuscarChange() {
    // Runs at each change of the text. Making the found node current also fills the fields list
    // through tvVistaRapidaChange; a text that matches nothing leaves the tree where it is.
    qbx::vistarapida::TNodoVistaRapida* nodo = qbx::vistarapida::BuscaNodoVistaRapida(*FArbolVista, edBuscar->text());
    if (!nodo)
        return;
    const QModelIndex indice = FArbolVista->Indice(nodo);
    tvVistaRapida->setCurrentIndex(indice);
    tvVistaRapida->scrollTo(indice);
    tvVistaRapida->expand(indice);
}

void TfrmMain::lvVistaRapidaDblClick() {
    if (!FModulos.Dat)
        return;
    const QModelIndex fila = lvVistaRapida->currentIndex();
    if (!fila.isValid())
        return;
    const std::optional<qbx::vistarapida::TResultadoEdicion> resultado =
        qbx::vistarapida::EditaCampo(this, *FCamposVista, fila.row(), *FModulos.Dat);
    // Two reasons to stop: the dialog gave no result, or the edited field is not one that a node
    // takes its name from. In both cases the tree needs no change.
    if (!resultado || !qbx::vistarapida::RenombraNodo(*resultado))
        return;
    // Only a manifest's own nodes are named after these fields.
    const auto& raices = FArbolVista->Raices();
    // FDatMan alone is not proof, as it keeps the last manifest read even while the tree shows
    // another kind of document. The data of the root node tells what is on display; an empty tree
    // is excluded before front() is used.
    const bool muestraManifiesto = FDatMan && !raices.empty() && std::holds_alternative<TDatMan*>(raices.front()->Dato);
    qbx::vistarapida::TNodoVistaRapida* nodo = FArbolVista->Nodo(tvVistaRapida->currentIndex());
    if (muestraManifiesto && nodo)
        FArbolVista->Renombra(nodo, resultado->Texto);
}

void TfrmMain::memoDecDblClick(QObject* Sender) {
    qbx::vistarapida::TSituacionNotas s;
    s.Dec = FModulos.Dec;
    s.Man = FModulos.Man;
    QPlainTextEdit* memo = nullptr;
    // Page and tab pick the memo and the matching selected row. On the browser page, or without
    // lists, memo stays null and the double-click has no effect.
    if (MainToolBarPager->currentWidget() == tbpDeclaraciones && FListas) {
        memo = memoDec;
        if (PagerDeclaraciones->currentWidget() == PageDatDec) {
            s.Pagina = qbx::TipoLista::Declaraciones;
            s.Declaracion = FListas->DeclaracionSeleccionada();
        } else {
            s.Pagina = qbx::TipoLista::DecValor;
            s.DeclaracionValor = FListas->DecValSeleccionada();
        }
    } else if (MainToolBarPager->currentWidget() == tbpManifiestos && FListas) {
        memo = memoMan;
        s.Pagina = qbx::TipoLista::Manifiestos;
        s.Manifiesto = FListas->ManifiestoSeleccionado();
    }
    if (!memo)
        return;
    // The memos start the dialog with their notes; the caption panels (and the transit's memo) empty.
    if (Sender == memoDec || Sender == memoDec->viewport())
        s.TextoInicial = memoDec->toPlainText();
    else if (Sender == memoMan || Sender == memoMan->viewport())
        s.TextoInicial = memoMan->toPlainText();
    const std::optional<QString> texto = qbx::vistarapida::EditaNotas(this, s);
    // No value means that the notes were not changed, so the memo keeps its text. An empty but
    // present text is a valid result and clears it.
    if (texto)
        memo->setPlainText(*texto);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // memoDTI is the last of the three memos to be created. Testing it makes sure that memoDec and
    // memoMan exist before their viewports are asked for, should an event reach the filter while
    // the window is being built.
    if (event->type() == QEvent::MouseButtonDblClick && memoDTI &&
        (watched == memoDec->viewport() || watched == memoMan->viewport() || watched == memoDTI->viewport() ||
         watched == pnlNotasDec || watched == pnlNotasMan || watched == pnlNotasDTI)) {
        memoDecDblClick(watched);
        // The event stops here, so the memo does not also select the word under the mouse.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- local search ----------------------------------------------------------------------------------

void TfrmMain::CreaBusquedaLocal() {
    // Three methods fill this menu, and their order is the order of the entries: the local search
    // here, the customs queries from CreaConsultas, and "Crear DUA ZIVE" from ConectaAsociacion.
    // It serves both the declarations and the manifests page.
    popConsDUXEL = new QMenu(this);
    popConsDUXEL->setObjectName(QStringLiteral("popConsDUXEL"));
    BuscarLocalmente1 = popConsDUXEL->addAction(QStringLiteral("Localmente"));
    BuscarLocalmente1->setObjectName(QStringLiteral("BuscarLocalmente1"));
    connect(BuscarLocalmente1, &QAction::triggered, this, [this] { BuscarLocalmente1Click(); });
    // Both "Buscar" buttons open the menu where the mouse is, unless a load is running.
    for (QToolButton* boton : {btnBusDec, btnBusMan}) {
        connect(boton, &QToolButton::clicked, this, [this] {
            if (!FIndicadorActivo)
                popConsDUXEL->popup(QCursor::pos());
        });
    }
}

void TfrmMain::EjecutaBusquedaLocal(const std::function<bool(QString&)>& carga) {
    QString error;
    bool ok = false;
    try {
        // The reading scope covers only the load itself. It has ended, also after an exception,
        // before the quick view reads documents and before the message box waits for the user.
        TdmPluvexDat::Lectura lectura(*FModulos.Dat);
        ok = carga(error);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // The quick view follows the new rows, as after a refresh: it keeps a document still listed and
    // lets go of one that is not.
    if (const std::optional<qbx::TipoLista> lista = qbx::ventana::ListaDeRefresco(
            MainToolBarPager->currentIndex(), PagerDeclaraciones->currentWidget() == PageDecVal))
        Reselecciona(*lista);
    // Shown last, when the list and the quick view already agree. An exception leaves ok at false,
    // so it arrives here with its own text.
    if (!ok)
        qbx::MuestraError(error, qbx::kTituloError.toString(), this);
}

void TfrmMain::BuscarLocalmente1Click() {
    using namespace qbx::busquedas;
    if (!FListas || !FModulos.Dat || !FModulos.Refs)
        return;
    QBX_TRACE("TfrmMain", "BuscarLocalmente1Click");
    EntornoBusqueda entorno;
    entorno.DispTodosDocs = g.DispTodosDocs;
    entorno.loginName = qbx::platform::GetLoginName();
    const QDate hoy = QDate::currentDate();
    // Wraps the searches that are described by a TBusqueda. The creation-date search of manifests
    // does not pass through here, because it calls the list's own reader.
    const auto ejecuta = [&](const std::optional<TBusqueda>& b) {
        // Notes without a word of three characters search nothing.
        if (!b)
            return;
        EjecutaBusquedaLocal([&](QString& error) { return EjecutaBusqueda(*FListas, *FModulos.Dat, g, *b, &error); });
    };

    QWidget* pagina = MainToolBarPager->currentWidget();
    if (pagina == tbpManifiestos) {
        // Created at the first search and kept, so the criteria are still there the next time. The
        // dates are therefore preset only once; as a child of the window, the dialog is deleted
        // with it.
        if (!FfrmBuscaManifiesto) {
            FfrmBuscaManifiesto = new TfrmBuscaManifiesto(this, g);
            // Searches look further back than the lists do by 30 days. With a range of 30 the
            // start is proposed 60 days before today.
            const QDate desde = hoy.addDays(-(g.RangoDias() + 30));
            FfrmBuscaManifiesto->dpFAInicio->setDate(desde);
            FfrmBuscaManifiesto->dpFAFin->setDate(hoy);
            FfrmBuscaManifiesto->dpFSInicio->setDate(desde);
            FfrmBuscaManifiesto->dpFSFin->setDate(hoy);
        }
        if (FfrmBuscaManifiesto->exec() != QDialog::Accepted)
            return;
        const PlanBusquedaMan plan = BusquedaManifiestos(entorno, FfrmBuscaManifiesto->Datos());
        if (plan.porFechasdeAlta) {
            EjecutaBusquedaLocal([&](QString& error) {
                // The last error is global, so it is cleared before the reading. What is read back
                // below then belongs to this search and not to an earlier command.
                g.setLastError(QString());
                const bool ok =
                    FListas->BuscaManPorFechasdeAlta(plan.usaInicio, plan.usaFin, plan.inicio, plan.fin, {}, false);
                error = g.LastError();
                return ok;
            });
        } else {
            ejecuta(plan.busqueda);
        }
        return;
    }
    if (pagina != tbpDeclaraciones)
        return;
    if (PagerDeclaraciones->currentWidget() == PageDatDec) {
        if (!FfrmBuscaDeclaracion) {
            // AlmacenClientes can be dereferenced because FModulos.Dat was checked at the top of
            // the method, and the store exists whenever that module does.
            FfrmBuscaDeclaracion = new TfrmBuscaDeclaracion(this, g, *FModulos.Refs, *AlmacenClientes(), FReplica);
            const QDate desde = hoy.addDays(-(g.RangoDias() + 30));
            FfrmBuscaDeclaracion->dpFAInicio->setDate(desde);
            FfrmBuscaDeclaracion->dpFAFin->setDate(hoy);
            FfrmBuscaDeclaracion->dpFRInicio->setDate(desde);
            FfrmBuscaDeclaracion->dpFRFin->setDate(hoy);
        }
        FfrmBuscaDeclaracion->chkMisOperaciones->setChecked(FBusquedaFiltarUsr);
        if (FfrmBuscaDeclaracion->exec() != QDialog::Accepted)
            return;
        // Remembered only when the dialog was accepted. If the user ticks the box and cancels, the
        // next opening sets it back to the last accepted state.
        FBusquedaFiltarUsr = FfrmBuscaDeclaracion->chkMisOperaciones->isChecked();
        ejecuta(BusquedaDeclaraciones(entorno, FfrmBuscaDeclaracion->Datos()));
        return;
    }
    if (PagerDeclaraciones->currentWidget() == PageDecVal) {
        // Unlike the other two, this dialog is created for each search and keeps no criteria. Its
        // answers are copied one by one into the criteria, which have no other source.
        TfrmBuscaDecValor dialogo(this, g, *FModulos.Refs);
        if (dialogo.exec() != QDialog::Accepted)
            return;
        CriteriosDecVal k;
        k.usaInicio = dialogo.UsaInicio();
        k.usaFin = dialogo.UsaFin();
        k.inicio = dialogo.FechaInicio();
        k.fin = dialogo.FechaFin();
        k.notas = dialogo.Notas();
        k.aduanaSalida = dialogo.AduanaDespacho();
        k.aduanaIngreso = dialogo.AduanaIngreso();
        k.contrato = dialogo.NroContrato();
        k.factura = dialogo.NroFactura();
        ejecuta(BuscaDecValPorCriterios(entorno, k));
    }
}

// ---- rectification and association -------------------------------------------------------------

// The window as the rectification and association commands see it.
class TfrmMain::TVentanaAsociacion : public qbx::ventana::IVentanaAsociacion {
public:
    explicit TVentanaAsociacion(TfrmMain& v) : w(v) {}
    bool IndicadorActivo() const override { return w.IndicadorActivo(); }
    void AbreMenu(qbx::ventana::TMenuAsociacion menu) override {
        // Stays null for a value that the switch does not know, and then no menu opens. The menus
        // are members of the window, so the commands ask for them by purpose and not by widget.
        QMenu* m = nullptr;
        switch (menu) {
        case qbx::ventana::TMenuAsociacion::Rectificar:
            m = w.popmenuRectificar;
            break;
        case qbx::ventana::TMenuAsociacion::Asociar:
            m = w.popAsociar;
            break;
        case qbx::ventana::TMenuAsociacion::Modulos:
            m = w.popModulos;
            break;
        }
        if (m)
            m->popup(QCursor::pos());
    }
    void MuestraNotasDec(const QString& texto) override { w.memoDec->setPlainText(texto); }
    int PaginaHerramientas() const override { return w.MainToolBarPager->currentIndex(); }
    void ReiniciaPrograma() override { w.ReiniciaPrograma(); }

private:
    TfrmMain& w;
};

void TfrmMain::CreaAsociacion() {
    // Sets the object name together with the caption. Handlers with a shared method look at the
    // sender, so the name has to be right before the action can be triggered.
    const auto accion = [this](QMenu* menu, const char* nombre, const QString& texto) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        return a;
    };
    popmenuRectificar = new QMenu(this);
    popmenuRectificar->setObjectName(QStringLiteral("popmenuRectificar"));
    RectificaDeclaracion1 =
        accion(popmenuRectificar, "RectificaDeclaracion1", QStringLiteral("Rectificaciones a la &Declaración"));
    AsociaDocumentos1 = accion(popmenuRectificar, "AsociaDocumentos1", QStringLiteral("&Asociar Documentos"));
    RectificacindeMediosdeTransporte1 = accion(popmenuRectificar, "RectificacindeMediosdeTransporte1",
                                               QStringLiteral("&Rectificación de Medios de Transporte"));
    // "Asociar Documentos" shares the handler, which tells the two apart by the sender.
    for (QAction* a : {RectificaDeclaracion1, AsociaDocumentos1})
        connect(a, &QAction::triggered, this, [this, a] { RectificaDeclaracion1Click(a); });
    connect(RectificacindeMediosdeTransporte1, &QAction::triggered, this,
            [this] { RectificacindeMediosdeTransporte1Click(); });

    popAsociar = new QMenu(this);
    popAsociar->setObjectName(QStringLiteral("popAsociar"));
    AsociarDVAs1 = accion(popAsociar, "AsociarDVAs1", QStringLiteral("Asociación de DVA-DUA"));
    AsociarDeclaracinconTtulodeTransporte1 = accion(popAsociar, "AsociarDeclaracinconTtulodeTransporte1",
                                                    QStringLiteral("Asociar Declaración con Título de Transporte"));
    AsociarDocumentos1 = accion(popAsociar, "AsociarDocumentos1", QStringLiteral("Asociar/Modificar Documentos"));
    AsociarImagenes1 =
        accion(popAsociar, "AsociarImagenes1", QStringLiteral("Carga de Imágenes/Etiquetas de Documentos"));
    connect(AsociarDVAs1, &QAction::triggered, this, [this] { AsociarDVAs1Click(); });
    connect(AsociarDeclaracinconTtulodeTransporte1, &QAction::triggered, this,
            [this] { AsociarDeclaracinconTtulodeTransporte1Click(); });
    connect(AsociarDocumentos1, &QAction::triggered, this, [this] { AsociarDocumentos1Click(); });
    connect(AsociarImagenes1, &QAction::triggered, this, [this] { AsociarImagenes1Click(); });

    popRegManual = new QMenu(this);
    popRegManual->setObjectName(QStringLiteral("popRegManual"));
    MenuItem2 = accion(popRegManual, "MenuItem2", QStringLiteral("Actualizar estatus manualmente"));
    connect(MenuItem2, &QAction::triggered, this, [this] { MenuItem2Click(); });

    connect(btnRecDec, &QToolButton::clicked, this, [this] { btnAsoDocDecClick(); });
    // Under its "Asociar" face the register button opens the association menu; its other faces
    // belong to the register and validate command.
    connect(btnRegDec, &QToolButton::clicked, this, [this] {
        // The button has a second connection in ConectaComandosDec. Each of the two looks at the
        // current face and acts only on its own, so one click leads either to the menu or to the
        // registration.
        if (qbx::disponibilidad::CaraActual(btnRegDec) == qbx::disponibilidad::TCaraRegDec::Asociar)
            MuestraMenuAsociar();
    });
    // "Modulos" of the declarations opens its menu only with an open session, so the button no
    // longer drops it down by itself.
    btnModulosDec->setMenu(nullptr);
    btnModulosDec->setPopupMode(QToolButton::DelayedPopup);
    connect(btnModulosDec, &QToolButton::clicked, this, [this] { btnModulosDecClick(); });
    connect(popModulos, &QMenu::aboutToShow, this, [this] { popModulosDec2Popup(); });
    connect(Importaciones1, &QAction::triggered, this, [this] { Importaciones1Click(); });
    connect(Exportaciones1, &QAction::triggered, this, [this] { Exportaciones1Click(); });
}

void TfrmMain::ConectaAsociacion() {
    // "Crear DUA ZIVE", last of the customs-query menu.
    CrearDUAZive1 = popConsDUXEL->addAction(QStringLiteral("Crear DUA ZIVE"));
    CrearDUAZive1->setObjectName(QStringLiteral("CrearDUAZive1"));
    connect(CrearDUAZive1, &QAction::triggered, this, [this] { CrearDUAZive1Click(); });
    // These three actions were made elsewhere: MenuItem46 in CreaComandosMan, FAUCA1 and
    // MenuItem42 in CreaMenusImpresion. The table copies their pointers now, so this method must
    // run after both.
    const std::pair<QAction*, void (TfrmMain::*)()> entradas[] = {{MenuItem46, &TfrmMain::MenuItem46Click},
                                                                  {FAUCA1, &TfrmMain::FAUCA1Click},
                                                                  {MenuItem42, &TfrmMain::MenuItem42Click}};
    for (const auto& [a, comando] : entradas)
        connect(a, &QAction::triggered, this, [this, comando = comando] { (this->*comando)(); });
}

// Passes on whatever is present, null lists and modules included, since the options dialog has to
// open before a database is available. Commands that need documents are stopped earlier, in
// EjecutaAsociacionDoc or in RectificaDeclaracion1Click.
void TfrmMain::EjecutaAsociacion(const std::function<void(qbx::ventana::TComandosAsociacion&)>& comando) {
    TVentanaAsociacion ventana(*this);
    qbx::ventana::TEntornoAsociacion entorno;
    entorno.Owner = this;
    entorno.Globales = &g;
    entorno.Dat = FModulos.Dat;
    entorno.Dec = FModulos.Dec;
    entorno.Man = FModulos.Man;
    entorno.Refs = FModulos.Refs;
    entorno.Listas = FListas.get();
    entorno.Editores = FEditores;
    entorno.Dialogos = FDialogos;
    entorno.Ventana = &ventana;
    entorno.Clientes = AlmacenClientes();
    entorno.Replica = FReplica;
    qbx::ventana::TComandosAsociacion comandos(entorno);
    comando(comandos);
}

// The document commands need the modules; options, about and modules do not.
void TfrmMain::EjecutaAsociacionDoc(void (qbx::ventana::TComandosAsociacion::*comando)()) {
    // The guard that the general variant leaves out. The member pointer is then wrapped in a
    // lambda, so both kinds of command share the construction of the environment.
    if (!FListas || !FModulos.Dec)
        return;
    EjecutaAsociacion([comando](qbx::ventana::TComandosAsociacion& c) { (c.*comando)(); });
}

void TfrmMain::btnAsoDocDecClick() {
    EjecutaAsociacionDoc(&qbx::ventana::TComandosAsociacion::btnAsoDocDecClick);
}

void TfrmMain::RectificacindeMediosdeTransporte1Click() {
    EjecutaAsociacionDoc(&qbx::ventana::TComandosAsociacion::RectificacindeMediosdeTransporte1Click);
}

void TfrmMain::MuestraMenuAsociar() {
    EjecutaAsociacionDoc(&qbx::ventana::TComandosAsociacion::MuestraMenuAsociar);
}

void TfrmMain::AsociarDVAs1Click() {
    EjecutaAsociacionDoc(&qbx::ventana::TComandosAsociacion::AsociarDVAs1Click);
}

void TfrmMain::AsociarDeclaracinconTtulodeTransporte1Click() {
    EjecutaAsociacionDoc(&qbx::ventana::TComandosAsociacion::AsociarDeclaracinconTtulodeTransporte1Click);
}

void TfrmMain::AsociarDocumentos1Click() {
    EjecutaAsociacionDoc(&qbx::ventana::TComandosAsociacion::AsociarDocumentos1Click);
}

void TfrmMain::AsociarImagenes1Click() {
    EjecutaAsociacionDoc(&qbx::ventana::TComandosAsociacion::AsociarImagenes1Click);
}

void TfrmMain::MenuItem46Click() {
    EjecutaAsociacionDoc(&qbx::ventana::TComandosAsociacion::MenuItem46Click);
}

void TfrmMain::CrearDUAZive1Click() {
    EjecutaAsociacionDoc(&qbx::ventana::TComandosAsociacion::CrearDUAZive1Click);
}

void TfrmMain::MenuItem2Click() {
    EjecutaAsociacionDoc(&qbx::ventana::TComandosAsociacion::MenuItem2Click);
}

void TfrmMain::FAUCA1Click() {
    EjecutaAsociacionDoc(&qbx::ventana::TComandosAsociacion::FAUCA1Click);
}

void TfrmMain::MenuItem40Click() {
    EjecutaAsociacionDoc(&qbx::ventana::TComandosAsociacion::MenuItem40Click);
}

void TfrmMain::MenuItem42Click() {
    EjecutaAsociacionDoc(&qbx::ventana::TComandosAsociacion::MenuItem42Click);
}

void TfrmMain::RectificaDeclaracion1Click(QObject* Sender) {
    if (!FListas || !FModulos.Dec)
        return;
    EjecutaAsociacion([Sender](qbx::ventana::TComandosAsociacion& c) { c.RectificaDeclaracion1Click(Sender); });
}

void TfrmMain::btnOpcionesDecClick(QObject* Sender) {
    EjecutaAsociacion([Sender](qbx::ventana::TComandosAsociacion& c) { c.btnOpcionesDecClick(Sender); });
}

void TfrmMain::btnInfoDecClick() {
    EjecutaAsociacion([](qbx::ventana::TComandosAsociacion& c) { c.btnInfoDecClick(); });
}

void TfrmMain::btnModulosDecClick() {
    EjecutaAsociacion([](qbx::ventana::TComandosAsociacion& c) { c.btnModulosDecClick(); });
}

void TfrmMain::popModulosDec2Popup() {
    // The two actions are passed in because the command decides about the entries just before the
    // menu shows; the command class itself holds no widgets of the window.
    EjecutaAsociacion(
        [this](qbx::ventana::TComandosAsociacion& c) { c.popModulosDec2Popup(Importaciones1, Exportaciones1); });
}

void TfrmMain::Importaciones1Click() {
    EjecutaAsociacion([](qbx::ventana::TComandosAsociacion& c) { c.Importaciones1Click(); });
}

void TfrmMain::Exportaciones1Click() {
    EjecutaAsociacion([](qbx::ventana::TComandosAsociacion& c) { c.Exportaciones1Click(); });
}

// ---- customs queries ---------------------------------------------------------------------------

// What the customs queries ask of the window.
class TfrmMain::TVentanaConsultas : public qbx::ventana::IVentanaConsultas {
public:
    explicit TVentanaConsultas(TfrmMain& ventana) : v(ventana) {}
    bool IndicadorActivo() const override { return v.IndicadorActivo(); }
    qbx::ventana::TPaginaHerramientas PaginaHerramientas() const override {
        // Compares the widgets and not the index, so this adapter is independent of the kPagina
        // constants. The browser page, like any page added later, counts as Otra.
        const QWidget* pagina = v.MainToolBarPager->currentWidget();
        if (pagina == v.tbpDeclaraciones)
            return qbx::ventana::TPaginaHerramientas::Declaraciones;
        if (pagina == v.tbpManifiestos)
            return qbx::ventana::TPaginaHerramientas::Manifiestos;
        return qbx::ventana::TPaginaHerramientas::Otra;
    }
    qbx::disponibilidad::TPaginaDec PaginaDeclaraciones() const override { return v.PaginaDec(); }

private:
    TfrmMain& v;
};

void TfrmMain::EstableceConsultas(qbx::ventana::ICatalogoPrograma* catalogo,
                                  qbx::aranceles::IServicioArancel* arancel) {
    // Neither pointer is owned. They are read each time a query runs, so they may be set after the
    // window was created and must stay valid while queries can be started.
    FCatalogoPrograma = catalogo;
    FServicioArancel = arancel;
}

void TfrmMain::CreaConsultas() {
    using qbx::ventana::TConsultas;
    // A null command creates the entry without a connection. DUXEL2 uses that and is connected on
    // its own; its entry joins popupPresentar, the menu that already holds "Localmente".
    const auto agrega = [this](QMenu* menu, const char* nombre, const char* texto, void (TConsultas::*comando)()) {
        QAction* accion = menu->addAction(QString::fromUtf8(texto));
        accion->setObjectName(QString::fromLatin1(nombre));
        if (comando)
            connect(accion, &QAction::triggered, this, [this, comando] { EjecutaConsulta(comando); });
        return accion;
    };
    BuscarenDUXEL1 = agrega(popConsDUXEL, "BuscarenDUXEL1", "DUXEL", &TConsultas::BuscarenDUXEL1Click);
    ConsultarNomenclador1 =
        agrega(popConsDUXEL, "ConsultarNomenclador1", "Nomenclador", &TConsultas::ConsultarNomenclador1Click);
    Clientes1 = agrega(popConsDUXEL, "Clientes1", "Clientes", &TConsultas::Clientes1Click);
    connect(popConsDUXEL, &QMenu::aboutToShow, this, [this] { popConsDUXELPopup(); });

    // The manifest presentation beside the local one.
    DUXEL2 = agrega(popupPresentar, "DUXEL2", "DUXEL", nullptr);
    connect(DUXEL2, &QAction::triggered, this, [this] { EjecutaConsulta(&TConsultas::DUXEL2Click); });

    // Opened by no control of the window.
    popReplicar = new QMenu(this);
    popReplicar->setObjectName(QStringLiteral("popReplicar"));
    agrega(popReplicar, "ReplicarDUXEL1", "Replicar DUXEL", &TConsultas::ReplicarDUXEL1Click);
    agrega(popReplicar, "ReplicardeQORVA1", "Replicar de QORVA", &TConsultas::ReplicardeQORVA1Click);
    agrega(popReplicar, "MantenimientoManual1", "Mantenimiento Manual", &TConsultas::MantenimientoManual1Click);
    // The catalog menus, opened by no control either; their entries do nothing.
    for (const char* menuNombre : {"popConsMan", "AdvPopupMenu4", "popConsDec"}) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(menuNombre));
        for (const char* texto : {"Agentes", "Aduanas", "Tipos de Manifiesto", "Paises", "Puertos de Embarque",
                                  "Compañias Aereas", "Embalajes", "Estados de Mercancia", "Unidades de Medida",
                                  "Dimensiones de Contenedores", "Tipo de Carga de Contenedores",
                                  "Tipos de Unidades Transportadoras", "Datos Complentarios", "Exportadores"})
            menu->addAction(QString::fromUtf8(texto));
    }

    // The official printouts of the print menu.
    const std::pair<QAction*, void (TConsultas::*)()> impresos[] = {
        {DeclaracinDUXEL1, &TConsultas::DeclaracinDUXEL1Click},
        {AsociacnDEVAS1, &TConsultas::AsociacnDEVAS1Click},
        {BoletndepagoDUXEL1, &TConsultas::BoletndepagoDUXEL1Click},
        {AutorizacinLevante1, &TConsultas::AutorizacinLevante1Click},
        {SolicituddeMovilizacindeCarga1, &TConsultas::SolicituddeMovilizacindeCarga1Click},
        {DTNADUXEL1, &TConsultas::DTNADUXEL1Click}};
    for (const auto& [accion, comando] : impresos)
        connect(accion, &QAction::triggered, this, [this, comando = comando] { EjecutaConsulta(comando); });
}

qbx::ventana::TEntornoConsultas TfrmMain::EntornoConsultas(qbx::ventana::IVentanaConsultas& ventana,
                                                           qbx::ventana::IDialogosConsultas& dialogos) {
    qbx::ventana::TEntornoConsultas entorno;
    entorno.Owner = this;
    entorno.Globales = &g;
    entorno.Dat = FModulos.Dat;
    entorno.Dec = FModulos.Dec;
    entorno.Man = FModulos.Man;
    entorno.Refs = FModulos.Refs;
    entorno.Listas = FListas.get();
    entorno.Editores = FEditores;
    entorno.Ventana = &ventana;
    entorno.Dialogos = &dialogos;
    entorno.Catalogo = FCatalogoPrograma;
    entorno.Replica = FReplica;
    entorno.Arancel = FServicioArancel;
    entorno.Clientes = AlmacenClientes();
    return entorno;
}

// Adapter, dialogs and command object live for this one call. The member pointer carries the
// chosen query, so the test for lists and declarations module is written once for all of them.
void TfrmMain::EjecutaConsulta(void (qbx::ventana::TConsultas::*comando)()) {
    if (!FListas || !FModulos.Dec)
        return;
    TVentanaConsultas ventana(*this);
    qbx::ventana::TDialogosConsultas dialogos;
    qbx::ventana::TConsultas consultas(EntornoConsultas(ventana, dialogos));
    (consultas.*comando)();
}

void TfrmMain::btnActRefDecClick() {
    EjecutaConsulta(&qbx::ventana::TConsultas::btnActRefDecClick);
}

void TfrmMain::popConsDUXELPopup() {
    TVentanaConsultas ventana(*this);
    // Built by hand with only the window filled in. EjecutaConsulta would return without lists or
    // modules, and the two entries would then keep the state of the previous opening.
    qbx::ventana::TEntornoConsultas entorno;
    entorno.Ventana = &ventana;
    const qbx::ventana::TEstadoBuscar estado = qbx::ventana::TConsultas(entorno).popConsDUXELPopup();
    BuscarenDUXEL1->setEnabled(estado.BuscarenDUXEL);
    CrearDUAZive1->setEnabled(estado.CrearDUAZive);
}

// ---- manifest commands -----------------------------------------------------------------------------

// What the manifest commands ask of the window.
class TfrmMain::TVentanaComandosMan : public qbx::ventana::IVentanaComandosMan {
public:
    explicit TVentanaComandosMan(TfrmMain& ventana) : v(ventana) {}
    bool IndicadorActivo() const override { return v.IndicadorActivo(); }
    void MuestraMenu(qbx::ventana::TMenuMan menu) override {
        using qbx::ventana::TMenuMan;
        // Modules is the last branch of the chain, so a value added to the enumeration would open
        // that menu until it gets a branch of its own.
        QMenu* m = menu == TMenuMan::Actualizar   ? v.popActualizarMan
                   : menu == TMenuMan::Presentar  ? v.popupPresentar
                   : menu == TMenuMan::Rectificar ? v.popRectificaMan
                   : menu == TMenuMan::Buscar     ? v.popConsDUXEL
                                                  : v.popModulosMan;
        m->popup(QCursor::pos());
    }
    bool EntradaHabilitada(qbx::disponibilidad::TComando comando) const override {
        // A command may be carried by a button or by a menu action, which have no common base with
        // isEnabled. A command missing from the table gives a null control; both casts then give
        // null and the answer is false.
        const QObject* control = v.FComandos.Control(comando);
        if (const auto* accion = qobject_cast<const QAction*>(control))
            return accion->isEnabled();
        const auto* widget = qobject_cast<const QWidget*>(control);
        return widget && widget->isEnabled();
    }
    void AplicaComandos(const qbx::disponibilidad::TEstadoComandos& estado) override { v.AplicaComandos(estado); }
    void MuestraNotasMan(const QString& texto) override { v.memoMan->setPlainText(texto); }
    void CargaVistaRapidaMan(TItemListaMan* ItemMan, bool Force) override { v.CargaVistaRapidaMan(ItemMan, Force); }

private:
    TfrmMain& v;
};

void TfrmMain::CreaComandosMan() {
    const auto accion = [](QMenu* menu, const char* nombre, const QString& texto) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        return a;
    };
    popActualizarMan = new QMenu(this);
    popActualizarMan->setObjectName(QStringLiteral("popActualizarMan"));
    MenuItem41 = accion(popActualizarMan, "MenuItem41", QStringLiteral("Actualizar"));
    MenuItem46 = accion(popActualizarMan, "MenuItem46", QStringLiteral("Carga de Imágenes de Documentos"));
    // "Actualizar" shares the command of the register button. It passes the action as the sender,
    // while the button passes itself, so that the command can tell them apart.
    connect(MenuItem41, &QAction::triggered, this, [this] { btnRegManClick(MenuItem41); });

    popRectificaMan = new QMenu(this);
    popRectificaMan->setObjectName(QStringLiteral("popRectificaMan"));
    mnItmModificaDatosTitulo =
        accion(popRectificaMan, "mnItmModificaDatosTitulo", QStringLiteral("Modificar Datos Generales"));
    mnItmModificatitulo = accion(popRectificaMan, "mnItmModificatitulo", QStringLiteral("Modificar Titulo"));
    popRectificaMan->addSeparator();
    mnItmAgregarTitulo = accion(popRectificaMan, "mnItmAgregarTitulo", QStringLiteral("Agregar Titulo"));
    mnItmEliminarTitulo = accion(popRectificaMan, "mnItmEliminarTitulo", QStringLiteral("Eliminar Titulo"));
    connect(mnItmModificaDatosTitulo, &QAction::triggered, this, [this] { mnItmModificaDatosTituloClick(); });
    // Modifying and deleting a title are one command. It recognises the modification by the name
    // mnItmModificatitulo and treats any other sender as a deletion, so these two names and
    // senders must not be mixed up.
    connect(mnItmModificatitulo, &QAction::triggered, this, [this] { mnItmModificatituloClick(mnItmModificatitulo); });
    connect(mnItmEliminarTitulo, &QAction::triggered, this, [this] { mnItmModificatituloClick(mnItmEliminarTitulo); });
    connect(mnItmAgregarTitulo, &QAction::triggered, this, [this] { mnItmAgregarTituloClick(); });

    popModulosMan = new QMenu(this);
    popModulosMan->setObjectName(QStringLiteral("popModulosMan"));
    ImportarArchivoManifiestodeArchivoExcel1 = accion(popModulosMan, "ImportarArchivoManifiestodeArchivoExcel1",
                                                      QStringLiteral("Importar Archivo Manifiesto de Archivo Excel"));
    connect(ImportarArchivoManifiestodeArchivoExcel1, &QAction::triggered, this,
            [this] { ImportarArchivoManifiestodeArchivoExcel1Click(); });
    // The manifests tab's "Modulos" opens its own menu where the mouse is.
    btnModulosMan->setMenu(nullptr);
    btnModulosMan->setPopupMode(QToolButton::DelayedPopup);

    // std::function is used because the register button needs its sender bound while the others
    // take no argument. The table can be a local, as connect stores its own copy of each function.
    const std::pair<QToolButton*, std::function<void()>> botones[] = {
        {btnNewMan, [this] { btnNewManClick(); }},          {btnModMan, [this] { btnModManClick(); }},
        {btnRegMan, [this] { btnRegManClick(btnRegMan); }}, {btnCorMan, [this] { btnCorManClick(); }},
        {btnPreMan, [this] { btnPreManClick(); }},          {btnModManDEI, [this] { btnModManDEIClick(); }},
        {btnModulosMan, [this] { btnModulosManClick(); }},
    };
    for (const auto& [boton, comando] : botones)
        connect(boton, &QToolButton::clicked, this, comando);
}

void TfrmMain::EjecutaComandoMan(const std::function<void(const qbx::ventana::TEntornoComandosMan&)>& comando,
                                 bool conDocumentos) {
    // The document test can be switched off for commands that must work before the modules are
    // set. Those then receive null lists and a null manifest module in the environment.
    if (conDocumentos && (!FListas || !FModulos.Man))
        return;
    TVentanaComandosMan ventana(*this);
    qbx::ventana::TEntornoComandosMan entorno;
    entorno.Owner = this;
    entorno.Globales = &g;
    entorno.Dat = FModulos.Dat;
    entorno.Man = FModulos.Man;
    entorno.Refs = FModulos.Refs;
    entorno.Listas = FListas.get();
    entorno.Editores = FEditores;
    entorno.Ventana = &ventana;
    entorno.LoginName = qbx::platform::GetLoginName();
    // The environment refers to the adapter on this stack frame. The command has to finish inside
    // the call and must not store the environment for later.
    comando(entorno);
}

void TfrmMain::btnNewManClick() {
    EjecutaComandoMan([](const auto& e) { qbx::ventana::TComandosMan(e).btnNewManClick(); });
}

void TfrmMain::btnModManClick() {
    EjecutaComandoMan([](const auto& e) { qbx::ventana::TComandosMan(e).btnModManClick(); });
}

void TfrmMain::btnRegManClick(QObject* Sender) {
    EjecutaComandoMan([Sender](const auto& e) { qbx::ventana::TComandosMan(e).btnRegManClick(Sender); });
}

void TfrmMain::btnCorManClick() {
    EjecutaComandoMan([](const auto& e) { qbx::ventana::TComandosMan(e).btnCorManClick(); });
}

void TfrmMain::btnPreManClick() {
    EjecutaComandoMan([](const auto& e) { qbx::ventana::TComandosMan(e).btnPreManClick(); });
}

void TfrmMain::btnModManDEIClick() {
    EjecutaComandoMan([](const auto& e) { qbx::ventana::TComandosMan(e).btnModManDEIClick(); });
}

// The modules menu and the Excel window need no document: they open before the lists are handed
// over too.
void TfrmMain::btnModulosManClick() {
    EjecutaComandoMan([](const auto& e) { qbx::ventana::TComandosMan(e).btnModulosManClick(); }, false);
}

void TfrmMain::ImportarArchivoManifiestodeArchivoExcel1Click() {
    EjecutaComandoMan(
        [](const auto& e) { qbx::ventana::TComandosMan(e).ImportarArchivoManifiestodeArchivoExcel1Click(); }, false);
}

void TfrmMain::mnItmModificaDatosTituloClick() {
    EjecutaComandoMan([](const auto& e) { qbx::ventana::TCorreccionesMan(e).mnItmModificaDatosTituloClick(); });
}

void TfrmMain::mnItmModificatituloClick(QObject* Sender) {
    EjecutaComandoMan([Sender](const auto& e) { qbx::ventana::TCorreccionesMan(e).mnItmModificatituloClick(Sender); });
}

void TfrmMain::mnItmAgregarTituloClick() {
    EjecutaComandoMan([](const auto& e) { qbx::ventana::TCorreccionesMan(e).mnItmAgregarTituloClick(); });
}

// ---- declaration commands ----------------------------------------------------------------------

// What the declaration commands ask of the window.
class TfrmMain::TVentanaDec : public qbx::ventana::IVentanaComandosDec {
public:
    explicit TVentanaDec(TfrmMain& ventana) : v(ventana) {}
    bool IndicadorActivo() const override { return v.IndicadorActivo(); }
    qbx::disponibilidad::TPaginaDec PaginaDeclaraciones() const override { return v.PaginaDec(); }
    qbx::disponibilidad::TCaraRegDec CaraRegDec() const override {
        return qbx::disponibilidad::CaraActual(v.btnRegDec);
    }
    // This value lives in the window because the command object is created anew for each click. It
    // is how one command can see the importer filter that an earlier one applied.
    QString LastRTNSelected() const override { return v.FLastRTNSelected; }
    void SetLastRTNSelected(const QString& ARtn) override { v.FLastRTNSelected = ARtn; }
    void MuestraNotasDec(const QString& texto) override { v.memoDec->setPlainText(texto); }
    void LimpiaNotas(qbx::mainwindow::TipoLista lista) override {
        using qbx::mainwindow::TipoLista;
        (lista == TipoLista::Manifiestos ? v.memoMan : lista == TipoLista::Transitos ? v.memoDTI : v.memoDec)->clear();
    }
    // Empties the remembered key of that list. The next selection is then no longer taken for the
    // document already shown, even if it is the same one, and it is read again.
    void SueltaFila(qbx::mainwindow::TipoLista lista) override {
        using qbx::mainwindow::TipoLista;
        (lista == TipoLista::Declaraciones ? v.FItemDec
         : lista == TipoLista::DecValor    ? v.FItemDecVal
         : lista == TipoLista::Manifiestos ? v.FItemMan
                                           : v.FItemDti) = {};
    }
    void LimpiaVistaRapida() override { v.LimpiaVistaRapida(); }
    void AplicaComandos(const qbx::disponibilidad::TEstadoComandos& estado) override { v.AplicaComandos(estado); }

private:
    TfrmMain& v;
};

namespace {

// A release of the mouse on a list's viewport is a click on that list, on a row or not.
class TClicLista : public QObject {
public:
    // The view is given as the parent, so the filter is freed together with it. The function
    // refers to the window, which outlives its own child views.
    TClicLista(QObject* parent, std::function<void()> alClic) : QObject(parent), FAlClic(std::move(alClic)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease)
            FAlClic();
        // Returning false lets the view handle the release as usual. The filter only listens and
        // must not take the event away, otherwise selection and double-click would suffer.
        return false;
    }

private:
    std::function<void()> FAlClic;
};

} // namespace

void TfrmMain::ConectaComandosDec() {
    const std::pair<QToolButton*, void (TfrmMain::*)(QObject*)> botones[] = {{btnNewDec, &TfrmMain::btnNewDecClick},
                                                                             {btnModDec, &TfrmMain::btnModDecClick},
                                                                             {btnSolCanal, &TfrmMain::btnValDecClick}};
    for (const auto& [boton, comando] : botones)
        connect(boton, &QToolButton::clicked, this,
                [this, boton = boton, comando = comando] { (this->*comando)(boton); });
    // "Registrar" and "Validar" run the command; the "Asociar" face opens its own menu.
    connect(btnRegDec, &QToolButton::clicked, this, [this] {
        using qbx::disponibilidad::TAccionRegDec;
        // The face is translated into an action, so registering and validating are told apart
        // inside the command and not here. The face "Asociar" has another action and is served by
        // the connection made in CreaAsociacion.
        if (qbx::disponibilidad::DatosCara(qbx::disponibilidad::CaraActual(btnRegDec)).Accion ==
            TAccionRegDec::RegistraValida)
            btnValDecClick(btnRegDec);
    });
    connect(btnEventos, &QToolButton::clicked, this, [this] { btnEventosClick(); });
    using qbx::mainwindow::TipoLista;
    const std::pair<QTreeView*, TipoLista> listas[] = {{lvDecValor, TipoLista::DecValor},
                                                       {lvDeclaraciones, TipoLista::Declaraciones},
                                                       {lvManifiestos, TipoLista::Manifiestos},
                                                       {lvTransitos, TipoLista::Transitos}};
    // The mouse events arrive at the viewport, not at the view. The release comes after the press
    // that changes the selection, so the command already sees the new row.
    for (const auto& [vista, lista] : listas)
        vista->viewport()->installEventFilter(new TClicLista(vista, [this, lista = lista] { lvDecValorClick(lista); }));
    connect(lvDecValor->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lvDecValorColumnClick(column); });
}

void TfrmMain::ConectaListasDec() {
    using qbx::mainwindow::TipoLista;
    const std::pair<QTreeView*, TipoLista> laterales[] = {{lvImportadoresDec, TipoLista::Declaraciones},
                                                          {lvImportadoresDecVal, TipoLista::DecValor}};
    for (const auto& [lateral, lista] : laterales) {
        if (!lateral->selectionModel())
            continue;
        connect(lateral->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, lista = lista](const QItemSelection& seleccionados) {
                    // A change that only removes a selection, as when the side list is refilled,
                    // must not be taken for a new filter.
                    if (seleccionados.isEmpty())
                        return;
                    // The caption is read from column 0 whichever column the first index belongs
                    // to, because whole rows are selected and the filter compares the caption.
                    lvImportadoresDecSelectItem(
                        lista, seleccionados.indexes().constFirst().siblingAtColumn(0).data().toString());
                });
    }
}

// The common path of the declaration commands, including clicks on the lists and on the header.
// Without lists or the declarations module it returns silently, which makes the connected handlers
// harmless before EstableceModulos.
void TfrmMain::EjecutaComandosDec(const std::function<void(qbx::ventana::TComandosDec&)>& comando) {
    if (!FListas || !FModulos.Dec)
        return;
    TVentanaDec ventana(*this);
    qbx::ventana::TEntornoComandosDec entorno;
    entorno.Owner = this;
    entorno.Globales = &g;
    entorno.Dec = FModulos.Dec;
    entorno.Refs = FModulos.Refs;
    entorno.Listas = FListas.get();
    entorno.Editores = FEditores;
    entorno.Ventana = &ventana;
    qbx::ventana::TComandosDec comandos(entorno);
    comando(comandos);
}

void TfrmMain::btnNewDecClick(QObject* Sender) {
    EjecutaComandosDec([Sender](qbx::ventana::TComandosDec& c) { c.btnNewDecClick(Sender); });
}

void TfrmMain::btnModDecClick(QObject* Sender) {
    EjecutaComandosDec([Sender](qbx::ventana::TComandosDec& c) { c.btnModDecClick(Sender); });
}

void TfrmMain::btnValDecClick(QObject* Sender) {
    EjecutaComandosDec([Sender](qbx::ventana::TComandosDec& c) { c.btnValDecClick(Sender); });
}

void TfrmMain::btnEventosClick() {
    EjecutaComandosDec([](qbx::ventana::TComandosDec& c) { c.btnEventosClick(); });
}

void TfrmMain::ConfirmarDeclaraciones(const QList<TDatDec>& ADatDecs) {
    EjecutaComandosDec([&ADatDecs](qbx::ventana::TComandosDec& c) { c.ConfirmarDeclaraciones(ADatDecs); });
}

void TfrmMain::lvDecValorClick(qbx::mainwindow::TipoLista lista) {
    // Clicks come through an event filter and not through a command control, so disabling the
    // buttons does not stop them. The locked window has to be tested here.
    if (FBloqueada)
        return;
    EjecutaComandosDec([lista](qbx::ventana::TComandosDec& c) { c.lvDecValorClick(lista); });
}

void TfrmMain::lvDecValorColumnClick(int column) {
    EjecutaComandosDec([column](qbx::ventana::TComandosDec& c) { c.lvDecValorColumnClick(column); });
}

void TfrmMain::lvImportadoresDecSelectItem(qbx::mainwindow::TipoLista lista, const QString& ACaption) {
    EjecutaComandosDec(
        [lista, &ACaption](qbx::ventana::TComandosDec& c) { c.lvImportadoresDecSelectItem(lista, ACaption); });
}

// ---- print menus ---------------------------------------------------------------------------------

// What the print menus ask of the window.
class TfrmMain::TVentanaMenusImpresion : public qbx::ventana::IVentanaMenusImpresion {
public:
    explicit TVentanaMenusImpresion(TfrmMain& ventana) : v(ventana) {}
    bool IndicadorActivo() const override { return v.IndicadorActivo(); }
    qbx::disponibilidad::TPaginaDec PaginaDeclaraciones() const override { return v.PaginaDec(); }
    void MuestraMenu(qbx::ventana::TMenuImpresion menu) override {
        (menu == qbx::ventana::TMenuImpresion::Manifiestos ? v.popmenuImprimirMan : v.popmenuImprimirDec)
            ->popup(QCursor::pos());
    }
    void AplicaComandos(const qbx::disponibilidad::TEstadoComandos& estado) override { v.AplicaComandos(estado); }

private:
    TfrmMain& v;
};

namespace {

QMenu* submenu(QMenu* padre, const QString& texto, const QString& nombre = {}) {
    QMenu* menu = padre->addMenu(texto);
    // The name goes to the action that represents the submenu in its parent, not to the menu. It
    // is the action that gets enabled or disabled, as happens with MenuItem1.
    menu->menuAction()->setObjectName(nombre);
    return menu;
}

QAction* item(QMenu* menu, const QString& texto, const QString& nombre) {
    QAction* accion = menu->addAction(texto);
    accion->setObjectName(nombre);
    return accion;
}

} // namespace

template <typename F> void TfrmMain::EjecutaMenuImpresion(F&& comando) {
    // Needs three modules but not the manifest one, which TImpresionPrograma accepts as null. A
    // manifest report then fails with its own message, and the declaration printouts are not
    // affected.
    if (!FListas || !FModulos.Dat || !FModulos.Dec || !FModulos.Refs)
        return;
    TVentanaMenusImpresion ventana(*this);
    qbx::ventana::TImpresionPrograma impresion(this, g, *FModulos.Dat, *FModulos.Dec, FModulos.Man, *FModulos.Refs);
    qbx::ventana::TEntornoMenusImpresion entorno;
    entorno.Owner = this;
    entorno.Globales = &g;
    entorno.Dec = FModulos.Dec;
    entorno.Listas = FListas.get();
    entorno.Dialogos = FDialogos;
    entorno.Impresion = &impresion;
    entorno.Ventana = &ventana;
    qbx::ventana::TMenusImpresion menus(entorno);
    // Printing layer, adapter and menu object are all locals, so the item must be finished on
    // return. The windows they open are modal, which guarantees that.
    comando(menus);
}

void TfrmMain::CreaMenusImpresion() {
    using qbx::ventana::TMenusImpresion;
    using Comando = void (TMenusImpresion::*)();
    using ComandoSender = void (TMenusImpresion::*)(QObject*);
    // Two small binders, one for each signature of the print commands. The outer lambda keeps only
    // the member pointer; the TMenusImpresion it is applied to is made at the moment of the click.
    const auto conecta = [this](QAction* accion, Comando comando) {
        connect(accion, &QAction::triggered, this,
                [this, comando] { EjecutaMenuImpresion([comando](TMenusImpresion& menus) { (menus.*comando)(); }); });
    };
    const auto conectaSender = [this](QAction* accion, ComandoSender comando) {
        connect(accion, &QAction::triggered, this, [this, accion, comando] {
            // The action is handed on as the sender. "DUCA-D" and the summary for document
            // delivery share a method, as do the two "Interno" entries, and the object name given
            // here is what separates them.
            EjecutaMenuImpresion([accion, comando](TMenusImpresion& menus) { (menus.*comando)(accion); });
        });
    };

    // Items whose actions other command families bind are created here without a handler.
    popmenuImprimirDec = new QMenu(this);
    popmenuImprimirDec->setObjectName(QStringLiteral("popmenuImprimirDec"));
    QMenu* m = popmenuImprimirDec;
    itemImprimeDeclaracion = item(m, QStringLiteral("DUCA-D"), QStringLiteral("itemImprimeDeclaracion"));
    conectaSender(itemImprimeDeclaracion, &TMenusImpresion::itemImprimeDeclaracionClick);
    DeclaracinDUXEL1 = item(m, QStringLiteral("Declaración - DUXEL"), QStringLiteral("DeclaracinDUXEL1"));
    AsociacnDEVAS1 = item(m, QStringLiteral("Asociacón DEVAS"), QStringLiteral("AsociacnDEVAS1"));
    BoletndepagoDUXEL1 = item(m, QStringLiteral("Boletín de pago"), QStringLiteral("BoletndepagoDUXEL1"));
    AutorizacinLevante1 =
        item(m, QStringLiteral("Autorización levante de mercancías"), QStringLiteral("AutorizacinLevante1"));
    Resumidaparainspeccinsanitaria1 = item(m, QStringLiteral("Declaración resumida para inspección sanitaria"),
                                           QStringLiteral("Resumidaparainspeccinsanitaria1"));
    conecta(Resumidaparainspeccinsanitaria1, &TMenusImpresion::Resumidaparainspeccinsanitaria1Click);
    Declaracinresumidaparaentregadedocumentos1 =
        item(m, QStringLiteral("Declaración resumida para entrega de documentos"),
             QStringLiteral("Declaracinresumidaparaentregadedocumentos1"));
    conectaSender(Declaracinresumidaparaentregadedocumentos1, &TMenusImpresion::itemImprimeDeclaracionClick);
    SolicituddeMovilizacindeCarga1 =
        item(m, QStringLiteral("Solicitud de movilización de carga para inspección fisica"),
             QStringLiteral("SolicituddeMovilizacindeCarga1"));
    DTNADUXEL1 = item(m, QStringLiteral("DTNA"), QStringLiteral("DTNADUXEL1"));
    m->addSeparator();
    DUCADQORVA1 = item(m, QStringLiteral("DUCA-D - QORVA"), QStringLiteral("DUCADQORVA1"));
    conecta(DUCADQORVA1, &TMenusImpresion::DUCADQORVA1Click);
    DeclaracionLocal1 = item(m, QStringLiteral("Declaración - QORVA"), QStringLiteral("DeclaracionLocal1"));
    conecta(DeclaracionLocal1, &TMenusImpresion::DeclaracionLocal1Click);
    ImprimirDecValorResumida1 =
        item(m, QStringLiteral("Imprimir Dec. Valor(Resumida)"), QStringLiteral("ImprimirDecValorResumida1"));
    conecta(ImprimirDecValorResumida1, &TMenusImpresion::ImprimirDecValorResumida1Click);
    itemImprimeBoletin = item(m, QStringLiteral("Boletín de pago - Local"), QStringLiteral("itemImprimeBoletin"));
    conecta(itemImprimeBoletin, &TMenusImpresion::itemImprimeBoletinClick);
    m->addSeparator();
    ListadodeOperaciones1 =
        item(m, QStringLiteral("&Listado de declaraciones"), QStringLiteral("ListadodeOperaciones1"));
    conecta(ListadodeOperaciones1, &TMenusImpresion::ListadodeOperaciones1Click);
    ReportedeImportaciones1 =
        item(m, QStringLiteral("Reporte de Importaciones"), QStringLiteral("ReportedeImportaciones1"));
    conecta(ReportedeImportaciones1, &TMenusImpresion::ReportedeImportaciones1Click);
    m->addSeparator();
    QMenu* ajustar = submenu(m, QStringLiteral("&Ajustar impresión"));
    QMenu* dua = submenu(ajustar, QStringLiteral("&DUA"));
    conectaSender(item(dua, QStringLiteral("&Interno"), QStringLiteral("Interno")), &TMenusImpresion::InternoClick);
    QMenu* plantillaDua = submenu(dua, QStringLiteral("&Plantilla"));
    conecta(item(plantillaDua, QStringLiteral("&DUA"), QStringLiteral("DUA2")), &TMenusImpresion::DUA2Click);
    conecta(item(plantillaDua, QStringLiteral("&Adicional"), QStringLiteral("Lineas1")),
            &TMenusImpresion::Lineas1Click);
    conecta(item(plantillaDua, QStringLiteral("A&dicional(Datos)"), QStringLiteral("AdicionalDatos1")),
            &TMenusImpresion::AdicionalDatos1Click);
    QMenu* zonaLibre = submenu(ajustar, QStringLiteral("D&UA Zona Libre"));
    conectaSender(item(zonaLibre, QStringLiteral("&Interno"), QStringLiteral("Basico3")),
                  &TMenusImpresion::InternoClick);
    conecta(item(zonaLibre, QStringLiteral("&Plantilla"), QStringLiteral("Avanzado3")),
            &TMenusImpresion::Avanzado3Click);
    QMenu* dva = submenu(ajustar, QStringLiteral("D&VA"));
    conecta(item(dva, QStringLiteral("&Interno"), QStringLiteral("Basico2")), &TMenusImpresion::Basico2Click);
    QMenu* plantillaDva = submenu(dva, QStringLiteral("&Plantilla"));
    conecta(item(plantillaDva, QStringLiteral("&Caratula"), QStringLiteral("Caratula1")),
            &TMenusImpresion::Caratula1Click);
    conecta(item(plantillaDva, QStringLiteral("&Lineas"), QStringLiteral("Lineas2")), &TMenusImpresion::Lineas2Click);
    FAUCA1 = item(ajustar, QStringLiteral("&FAUCA"), QStringLiteral("FAUCA1"));
    conecta(item(ajustar, QStringLiteral("&Listado de declaraciones"), QStringLiteral("Listadodedeclaraciones1")),
            &TMenusImpresion::Listadodedeclaraciones1Click);
    m->addSeparator();
    conecta(item(m, QStringLiteral("Leer Codigo de Barra"), QStringLiteral("LeerCodigodeBarra1")),
            &TMenusImpresion::LeerCodigodeBarra1Click);
    // Availability is worked out each time the menu is about to show, so it follows the selection
    // of that moment and needs no update when the selection changes.
    connect(popmenuImprimirDec, &QMenu::aboutToShow, this, [this] { popmenuImprimirDecPopup(); });

    popmenuImprimirMan = new QMenu(this);
    popmenuImprimirMan->setObjectName(QStringLiteral("popmenuImprimirMan"));
    QMenu* manifiesto = submenu(popmenuImprimirMan, QStringLiteral("Manifiesto"), QStringLiteral("MenuItem1"));
    // The command table refers to this action. Disabling it closes the whole "Manifiesto" submenu
    // at once, so its two entries need no commands of their own.
    MenuItem1 = manifiesto->menuAction();
    conecta(item(manifiesto, QStringLiteral("Continuo"), QStringLiteral("Normal1")), &TMenusImpresion::Normal1Click);
    conecta(item(manifiesto, QStringLiteral("Título por página"), QStringLiteral("Untituloporpagina1")),
            &TMenusImpresion::Untituloporpagina1Click);
    MenuItem42 = item(popmenuImprimirMan, QStringLiteral("Listado de manifiestos"), QStringLiteral("MenuItem42"));
    QMenu* ajustarMan = submenu(popmenuImprimirMan, QStringLiteral("Ajustar impresión"));
    conecta(item(ajustarMan, QStringLiteral("Listado de manifiestos"), QStringLiteral("Listadodemanifiestos1")),
            &TMenusImpresion::Listadodemanifiestos1Click);
    connect(popmenuImprimirMan, &QMenu::aboutToShow, this, [this] { popmenuImprimirManPopup(); });

    connect(btnImprDec, &QToolButton::clicked, this, [this] { btnImprDecClick(); });
    connect(btnImprMan, &QToolButton::clicked, this, [this] { btnImprManClick(); });
}

void TfrmMain::btnImprDecClick() {
    // The button opens its menu without the document modules too (the locked window disables it).
    TVentanaMenusImpresion ventana(*this);
    qbx::ventana::TEntornoMenusImpresion entorno;
    // Only the window is filled in, which suffices because the button command touches nothing
    // else. The state of the entries is set later by the aboutToShow handler, and that one does
    // require the modules.
    entorno.Ventana = &ventana;
    qbx::ventana::TMenusImpresion(entorno).btnImprDecClick();
}

void TfrmMain::btnImprManClick() {
    TVentanaMenusImpresion ventana(*this);
    qbx::ventana::TEntornoMenusImpresion entorno;
    entorno.Ventana = &ventana;
    qbx::ventana::TMenusImpresion(entorno).btnImprManClick();
}

void TfrmMain::popmenuImprimirDecPopup() {
    EjecutaMenuImpresion([](qbx::ventana::TMenusImpresion& menus) { menus.popmenuImprimirDecPopup(); });
}

void TfrmMain::popmenuImprimirManPopup() {
    EjecutaMenuImpresion([](qbx::ventana::TMenusImpresion& menus) { menus.popmenuImprimirManPopup(); });
}

// ---- program update ----

void TfrmMain::CheckNewFileVersion(bool enSegundoPlano) {
    // The restart is passed as a function, so the update code need not know this class. It leads
    // to ReiniciaPrograma, which closes the window without the backup question.
    qbx::ventana::CheckNewFileVersion(this, g, qbx::ventana::ConfigActualizacion(g), enSegundoPlano,
                                      [this] { ReiniciaPrograma(); });
}

IAlmacenClientes* TfrmMain::AlmacenClientes() {
    // Created at the first use and kept for later calls. Without a database module the result is
    // null, so callers either pass it on as optional or check FModulos.Dat first, as the
    // declaration search does.
    if (!FAlmacenClientes && FModulos.Dat)
        FAlmacenClientes = std::make_unique<TAlmacenClientesDat>(*FModulos.Dat);
    return FAlmacenClientes.get();
}
