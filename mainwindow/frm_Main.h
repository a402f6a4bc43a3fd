#pragma once
// The program's main window. It lives from start-up to shutdown; every other window is a modal
// dialog opened from it. It shows the document lists, loads them on the shared thread pool, and
// answers the global module's layout calls.

#include "Comunes.h"
#include "dm_Globales_vinculos.h"
#include "dm_PluvexMan.h"
#include "qbx_cargadatos.h"
#include "qbx_comandosman.h"
#include "qbx_dialogosventana.h"
#include "qbx_disponibilidad.h"
#include "qbx_editores.h"
#include "qbx_enlacesservicio.h"
#include "qbx_lectortransitos.h"
#include "qbx_listas.h"
#include "qbx_rec_declaracion.h"
#include "qbx_rec_decval.h"
#include "qbx_rec_manifiesto.h"

#include <QtCore/QDate>
#include <QtWidgets/QMainWindow>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class IAlmacenClientes;
class IReplicaTablas;
class QAction;
class QBoxLayout;
class QItemSelection;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeView;
class QTreeWidget;
class TdmGlobales;
class TdmPluvexDat;
class TdmPluvexDec;
class TdmPluvexMan;
class TdmReferencias;
class TfrmBuscaDeclaracion;
class TfrmBuscaManifiesto;

namespace qbx::mainwindow {
struct TFila;
}
namespace qbx::vistarapida {
class TArbolVistaRapida;
class TListaCampos;
struct TExpansion;
} // namespace qbx::vistarapida
namespace qbx::ventana {
class IServiciosVentana;
class IVentanaComandosLista;
class TComandosLista;
struct TEntornoComandosLista;
class TComandosAsociacion;
class TComandosDec;
} // namespace qbx::ventana

// ---- print menus ----
namespace qbx::ventana {
class TMenusImpresion;
} // namespace qbx::ventana
// ---- customs queries ----
namespace qbx::ventana {
class ICatalogoPrograma;
class IDialogosConsultas;
class IVentanaConsultas;
class TConsultas;
struct TEntornoConsultas;
} // namespace qbx::ventana
namespace qbx::aranceles {
class IServicioArancel;
}

namespace qbx::ventana {
class TCentroNotificacionesDBus;
class TPaginasWeb;
class TPresentadorNotificaciones;
} // namespace qbx::ventana

// What the window opens and asks beyond the data modules; each must outlive the window.
struct TEntornoVentana {
    TdmGlobales* Globales = nullptr;
    // The editor families; a family not given opens the window's own stand-ins.
    qbx::ventana::TEditores Editores;
    qbx::ventana::IServiciosVentana* Servicios = nullptr;
    // The table download window of the local search's client search; none: it cannot download.
    IReplicaTablas* Replica = nullptr;
    // The maintenance dialogs; none: the window's own.
    qbx::ventana::IDialogosVentana* Dialogos = nullptr;
};

class TfrmMain : public QMainWindow,
                 public TVentanaPrincipal,
                 public IListaManifiestos,
                 public qbx::mainwindow::IVentanaListas,
                 public qbx::servicio::IReceptorNotificaciones,
                 public qbx::ventana::IVentanaMantenimiento {
    Q_OBJECT
public:
    explicit TfrmMain(const TEntornoVentana& entorno, QWidget* parent = nullptr);
    ~TfrmMain() override;

    void EstableceModulos(const TModulosVentana& modulos);
    // The list readers of the first load and the refresh; none reads nothing.
    void EstableceLectorListas(qbx::ventana::ILectorListas* lector);

    // ---- commands ----
    void CargaDatos() override;
    void btnActualizarClick();
    void ReiniciaPrograma() override;
    void Localmente1Click();
    // The single-instance message of a second copy: restore, bring to the front.
    void ProcesaMensajeInstancia();
    // Waits, serving the UI thread's hand-overs, until the load or refresh task has ended, and then
    // for the lists' background counts.
    void EsperaTareas();
    // The list commands: "Duplicar", "Eliminar" and "Histórico" of both tabs (the sender is the
    // pressed button) and the double-click on a list (the sender is the list).
    void btnDupManClick(QObject* Sender);
    void btnDelManClick(QObject* Sender);
    void btnHisManClick(QObject* Sender);
    void lvManifiestosDblClick(QObject* Sender);

    // ---- document files: "Exportar" (btnExpDec, btnExpMan) and "Importar" (btnImpDec, btnImpMan) ----
    void btnExpManClick(QObject* Sender);
    void btnImpManClick(QObject* Sender);

    // ---- program update ----
    // Looks for a newer version; in the background it says nothing when there is none. An update
    // put in place restarts the program.
    void CheckNewFileVersion(bool enSegundoPlano) override;

    // ---- state ----
    bool IndicadorActivo() const { return FIndicadorActivo; }
    // The declarations page showing (DUCA, value declarations or none).
    qbx::disponibilidad::TPaginaDec PaginaDec() const;
    bool Bloqueada() const { return FBloqueada; }
    bool CerrandoApp() const { return FCerrandoApp; }
    // Closing for a restart after an update: the closing keeps no layout and offers no backup.
    bool FromUpdate() const { return FFromUpdate; }
    // The next close comes from a termination signal (a logout, a shutdown, kill): nobody is there to
    // answer a box, so it offers no backup and the backup stays due for the next ordinary close.
    void CierreSinUsuario() { FCierreSinUsuario = true; }
    // Where each list's date window starts; a refresh widens it by a week.
    const qbx::ventana::TFechasListas& FechasListas() const { return FFechas; }
    // "Filtrar usuario local" of the declaration search, as the last accepted search left it.
    bool BusquedaFiltarUsr() const { return FBusquedaFiltarUsr; }

    // The document lists; null until the modules are handed over.
    qbx::mainwindow::TListasPrincipales* Listas() const { return FListas.get(); }

    // ---- the lists' calls: command availability and quick view ----
    bool PaginaDatDecActiva() const override;
    void HabilitaBotonesDeclaraciones(TItemListaDec* ItemDec) override;
    void HabilitaBotonesDeclaracionesVal(TItemListaDecVal* ItemDecVal) override;
    void HabilitaBotonesManifiestos(TItemListaMan* ItemMan) override;
    void CargaVistaRapidaDec(TItemListaDec* ItemDec, bool Force) override;
    void CargaVistaRapidaDecVal(TItemListaDecVal* ItemDecVal, bool Force) override;
    void CargaVistaRapidaMan(TItemListaMan* ItemMan, bool Force) override;
    void CargaVistaRapidaDti(TItemListaDti* ItemDti, bool Force) override;
    void LimpiaVistaRapida() override;

    // A notice of the maker's service as a desktop notification (the session refresh hands each
    // one over on the UI thread). The notification service is reached at the first notice.
    void ProcesaNotificacionesQORVA(const TNotificacion& ANotificacion) override;
    // The web page: its browser tabs, toolbar and menus.
    qbx::ventana::TPaginasWeb* PaginasWeb() const { return FPaginasWeb; }

    // The manifest list as the manifest store reaches it.
    IListaManifiestos* ListaManifiestos() { return this; }
    void UpdateEstatusItemMan(int AnioId, int NroId, int Estatus) override;

    // ---- TVentanaPrincipal ----
    bool VistaRapidaColapsada() const override;
    void SetVistaRapidaColapsada(bool colapsada) override;
    int VistaRapidaAltura() const override;
    void SetVistaRapidaAltura(int altura) override;
    bool ExpandirFull() const override;
    void SetExpandirFull(bool expandir) override;
    int PaginaActivaHerramientas() const override;
    int PaginaActivaDeclaraciones() const override;
    void SetPaginaActivaDeclaraciones(int pagina) override;
    void SetItemMenuVisible(int item, bool visible) override;
    void SetBotonesModulosVisibles(bool visibles) override;
    void AppPagerItems0Click() override;
    void AppPagerItems1Click() override;
    void PagerDeclaracionesChange() override;
    void MainToolBarPagerChange() override;
    void SetUpForma() override;

    void AppPagerItems2Click();
    void AppPagerItems4Click();
    void AppPagerItems5Click();
    void AppPagerItems6Click();
    void AppPagerItems7Click();
    void btnMenuClick();
    void AplicaAdvStyler() override;

    // ---- quick view ----
    // The transit reader of the transit quick view; none leaves it empty.
    void EstableceLectorTransitos(qbx::ventana::ILectorTransitos* lector) { FLectorTransitos = lector; }
    void tvVistaRapidaChange();
    void chbExpandirFullClick();
    void panelVistaRapidaEndCollapsExpand();
    void edBuscarChange();
    // The field edit of the selected row (on only while an unsubmitted transit is shown).
    void lvVistaRapidaDblClick();
    // The notes edit; Sender is the memo or caption panel that was double-clicked.
    void memoDecDblClick(QObject* Sender);
    // The panel collapsed or expanded as the clerk does it with its header.
    void ColapsaVistaRapida(bool colapsada);
    bool EdicionCamposActiva() const { return FEdicionCampos; }
    qbx::vistarapida::TArbolVistaRapida* ArbolVistaRapida() const { return FArbolVista; }
    qbx::vistarapida::TListaCampos* CamposVistaRapida() const { return FCamposVista; }
    const std::optional<TDatDec>& DatDecMostrada() const { return FDatDec; }

    // ---- local search ----
    // "Localmente" of the "Buscar" buttons: the criteria dialog of the active page, then the
    // search that refills its list.
    void BuscarLocalmente1Click();

    // ---- options, backup and restore ----
    // What the options dialog and the restore's reload work on.
    const TModulosVentana& Modulos() const override { return FModulos; }
    // The editor families the window opens (its own stand-ins where none was handed over).
    const qbx::ventana::TEditores& Editores() const { return FEditores; }
    TdmGlobales& Globales() const override { return g; }
    // The client table and the table download the client searches of the window's dialogs use;
    // none before the modules are handed over. The client table is made at its first use.
    IAlmacenClientes* AlmacenClientes() override;
    IReplicaTablas* ReplicaTablas() const override { return FReplica; }

    // ---- rectification and association ----
    // The commands of the rectification and association menus, the free-zone declaration, the
    // manual registration, options and modules, and the FAUCA designer and two print entries.
    // Each runs on the modules handed over (nothing before them).
    void btnAsoDocDecClick();
    void RectificaDeclaracion1Click(QObject* Sender);
    void RectificacindeMediosdeTransporte1Click();
    void MuestraMenuAsociar();
    void AsociarDVAs1Click();
    void AsociarDeclaracinconTtulodeTransporte1Click();
    void AsociarDocumentos1Click();
    void AsociarImagenes1Click();
    void MenuItem46Click();
    void CrearDUAZive1Click();
    void MenuItem2Click();
    void btnOpcionesDecClick(QObject* Sender);
    void btnInfoDecClick();
    void btnModulosDecClick();
    void popModulosDec2Popup();
    void Importaciones1Click();
    void Exportaciones1Click();
    void FAUCA1Click();
    void MenuItem40Click();
    void MenuItem42Click();

    // ---- customs queries ----
    // The catalog module as the program holds it (made again in place after a code download) and
    // the data service's tariff search; none: the code download and the tariff search do nothing.
    void EstableceConsultas(qbx::ventana::ICatalogoPrograma* catalogo, qbx::aranceles::IServicioArancel* arancel);
    qbx::ventana::ICatalogoPrograma* CatalogoPrograma() const { return FCatalogoPrograma; }
    // Runs one customs-query command on what the window holds.
    void EjecutaConsulta(void (qbx::ventana::TConsultas::*comando)());
    void btnActRefDecClick();

    // ---- manifest commands ----
    // The manifests tab's buttons and menus; each runs one command of TComandosMan or
    // TCorreccionesMan. The two "Buscar" buttons are bound by the local search.
    void btnNewManClick();
    void btnModManClick();
    // Sender: btnRegMan, or the "Actualizar" entry of its menu.
    void btnRegManClick(QObject* Sender);
    void btnCorManClick();
    void btnPreManClick();
    void btnModManDEIClick();
    void btnModulosManClick();
    void ImportarArchivoManifiestodeArchivoExcel1Click();
    void mnItmModificaDatosTituloClick();
    // Sender: mnItmModificatitulo or mnItmEliminarTitulo.
    void mnItmModificatituloClick(QObject* Sender);
    void mnItmAgregarTituloClick();

    // ---- declaration commands ----
    // "Nueva", "Editar", "Registrar"/"Validar" and "Canal" (the sender is the pressed button), "Eventos".
    void btnNewDecClick(QObject* Sender);
    void btnModDecClick(QObject* Sender);
    void btnValDecClick(QObject* Sender);
    void btnEventosClick();
    // Stores the declarations of a file that the clerk checks.
    void ConfirmarDeclaraciones(const QList<TDatDec>& ADatDecs) override;
    // A click on a document list, a header click on the value-declaration list, an importer picked
    // in a side list (lista: the document list beside it).
    void lvDecValorClick(qbx::mainwindow::TipoLista lista);
    void lvDecValorColumnClick(int column);
    void lvImportadoresDecSelectItem(qbx::mainwindow::TipoLista lista, const QString& ACaption);

    // ---- print menus ----
    // The "Imprimir" buttons open their menus at the mouse position, unless a load runs; each
    // menu sets its items' availability as it opens.
    void btnImprDecClick();
    void btnImprManClick();
    void popmenuImprimirDecPopup();
    void popmenuImprimirManPopup();

signals:
    // The first load or a refresh has ended (indicator off).
    void cargaTerminada();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TSumidero;
    friend class TSumidero;
    // What each command family asks of the window.
    class TVentanaComandosLista;
    class TVentanaArchivos;
    class TVentanaAsociacion;
    class TVentanaConsultas;
    class TVentanaComandosMan;
    class TVentanaDec;
    class TVentanaMenusImpresion;

    void FormCreate();
    // The controls, page by page; CreaControles lays the pages out.
    void CreaControles();
    struct TBarra;
    void CreaCabecera(QWidget* central, QBoxLayout* raiz);
    QWidget* CreaPaginaBarras(const QString& nombre, std::initializer_list<TBarra> barras);
    void CreaTira(QWidget* central);
    void CreaMenuLateral(QWidget* central);
    void CreaPaginaDeclaraciones();
    void CreaPaginaManifiestos();
    void CreaPaginaTransitos();
    void CreaNotas(QWidget* parent);
    void ConectaControles();
    // The commands' controls, as the availability rules reach them.
    qbx::disponibilidad::TTablaComandos TablaComandos() const;
    void PrimeraVez();
    void AplicaImagenes();
    void PonIndicador(bool activo);
    void PonBloqueada();
    void MuestraHintActualizar(const QDate& desde);
    void AppPagerClick(int fila);
    void IniciaTarea(std::function<void()> trabajo);
    // Binds the import and export buttons of both pages, with their hints.
    void ConectaArchivos();
    // The key of the document each list shows in the quick view; 0/0 for none.
    struct TClave {
        int AnioId = 0, NroId = 0;
        bool Vacia() const { return AnioId == 0 && NroId == 0; }
    };
    TClave FItemDec, FItemDecVal, FItemMan, FItemDti;

    class TLectorVentana;
    void ConectaListas();
    qbx::ventana::ILectorListas* LectorActual();
    // The selection handler of a list; detached (does nothing) while the window is locked.
    void SeleccionCambia(qbx::mainwindow::TipoLista lista, const QItemSelection& seleccionados);
    QList<qbx::mainwindow::TFila*> FilasSeleccionadas(qbx::mainwindow::TipoLista lista) const;
    QList<qbx::disponibilidad::TFilaSel> Seleccion(qbx::mainwindow::TipoLista lista) const;
    qbx::disponibilidad::TSituacionPagina SituacionPagina() const;
    void Reacciona(qbx::mainwindow::TipoLista lista, const qbx::disponibilidad::TReaccion& reaccion,
                   const QList<qbx::mainwindow::TFila*>& filas);
    void AplicaComandos(const qbx::disponibilidad::TEstadoComandos& estado);
    void SeleccionaLateral(const QString& texto);
    void Reselecciona(qbx::TipoLista lista);
    // The notes memo under a list (the declarations' for both declaration lists).
    QPlainTextEdit* MemoDe(qbx::mainwindow::TipoLista lista) const;
    // The manifest row selected in lvManifiestos, and its row put back after a change of status.
    std::optional<TItemListaMan> ManifiestoSeleccionado() const;
    void ReinsertaManifiesto(const TItemListaMan& item, const TDatMan& manifiesto);
    // The list commands: their buttons and lists bound, and what they run on.
    void ConectaComandosLista();
    qbx::ventana::TEntornoComandosLista EntornoComandosLista(qbx::ventana::IVentanaComandosLista& ventana);
    void EjecutaComandoLista(void (qbx::ventana::TComandosLista::*comando)(QObject*), QObject* Sender);

    TdmGlobales& g;
    qbx::ventana::TEditores FEditores;
    qbx::ventana::IServiciosVentana* FServicios;
    // The stand-ins of the families not handed over, and the window's own maintenance dialogs.
    std::unique_ptr<qbx::ventana::IEditoresDeclaracion> FDeclaracionesPropias;
    std::unique_ptr<qbx::ventana::IEditoresDecValor> FDecValorPropios;
    std::unique_ptr<qbx::ventana::IEditoresManifiesto> FManifiestosPropios;
    qbx::ventana::IDialogosVentana* FDialogos;
    std::unique_ptr<qbx::ventana::IDialogosVentana> FDialogosPropios;
    TModulosVentana FModulos;
    qbx::ventana::ILectorListas* FLector = nullptr;
    std::unique_ptr<TSumidero> FSumidero;
    std::unique_ptr<qbx::mainwindow::TListasPrincipales> FListas;
    std::unique_ptr<TLectorVentana> FLectorVentana;
    qbx::ventana::TPaginasWeb* FPaginasWeb = nullptr; // a child of the window
    std::unique_ptr<qbx::ventana::TCentroNotificacionesDBus> FCentroNotificaciones;
    std::unique_ptr<qbx::ventana::TPresentadorNotificaciones> FNotificaciones;
    qbx::disponibilidad::TTablaComandos FComandos;

    bool FFirstShow = true;
    bool FCerrandoApp = false;
    bool FCierreSinUsuario = false;
    bool FBloqueada = false;
    bool FIndicadorActivo = false;
    bool FDestruyendo = false;
    bool FErrorCreacionMostrado = false;
    bool FAparienciaPreguntada = false;
    bool FFromUpdate = false;
    bool FBusquedaFiltarUsr = false;
    QString FLastRTNSelected;
    qbx::ventana::TFechasListas FFechas;
    std::atomic<int> FTareas{0};

    // ---- the frame: menu button, toolbar pages, strip, side menu, pages ----
    QToolButton* btnMenu = nullptr;
    QStackedWidget* MainToolBarPager = nullptr;
    QWidget* tbpDeclaraciones = nullptr;
    QWidget* tbpManifiestos = nullptr;
    QWidget* tbpDUXEL = nullptr;
    QFrame* pnlMainPager = nullptr;
    QProgressBar* scActivityIndicator1 = nullptr;
    QLabel* lblMainPager = nullptr;
    QToolButton* btnActualizar = nullptr;
    QFrame* scSplitView = nullptr;
    QListWidget* AppPager = nullptr;
    QStackedWidget* MainPageControl = nullptr;
    QWidget* tabMainDecManTra = nullptr;
    QWidget* tabMainDUXEL = nullptr;
    QStackedWidget* subPageControl = nullptr;
    QWidget* tabsubDec = nullptr;
    QWidget* tabSubMan = nullptr;
    QWidget* tabSubTra = nullptr;

    // ---- the declarations tab ----
    QToolButton* btnNewDec = nullptr;
    QToolButton* btnDupDec = nullptr;
    QToolButton* btnModDec = nullptr;
    QToolButton* btnHisDec = nullptr;
    QToolButton* btnDelDec = nullptr;
    QToolButton* btnImpDec = nullptr;
    QToolButton* btnExpDec = nullptr;
    QToolButton* btnBusDec = nullptr;
    QToolButton* btnImprDec = nullptr;
    QToolButton* btnModulosDec = nullptr;
    QToolButton* btnRegDec = nullptr;
    QToolButton* btnSolCanal = nullptr;
    QToolButton* btnEventos = nullptr;
    QToolButton* btnRecDec = nullptr;
    QTabWidget* PagerDeclaraciones = nullptr;
    QWidget* PageDecVal = nullptr;
    QWidget* PageDatDec = nullptr;
    QTreeView* lvDecValor = nullptr;
    QTreeView* lvDeclaraciones = nullptr;
    QTreeView* lvImportadoresDecVal = nullptr;
    QTreeView* lvImportadoresDec = nullptr;
    QFrame* panelNavegadorDecVal = nullptr;
    QFrame* panelNavegadorDec = nullptr;
    QLabel* lblTituloDecVal = nullptr;
    QLabel* lblTituloDec = nullptr;
    QLabel* lblNavegadorDec = nullptr;
    QSplitter* SplitterDecVal = nullptr;
    QSplitter* SplitterDec = nullptr;

    // ---- the manifests and transits tabs ----
    QToolButton* btnNewMan = nullptr;
    QToolButton* btnDupMan = nullptr;
    QToolButton* btnModMan = nullptr;
    QToolButton* btnHisMan = nullptr;
    QToolButton* btnDelMan = nullptr;
    QToolButton* btnRegMan = nullptr;
    QToolButton* btnPreMan = nullptr;
    QToolButton* btnModManDEI = nullptr;
    QToolButton* btnCorMan = nullptr;
    QToolButton* btnImpMan = nullptr;
    QToolButton* btnExpMan = nullptr;
    QToolButton* btnBusMan = nullptr;
    QToolButton* btnImprMan = nullptr;
    QToolButton* btnModulosMan = nullptr;
    QTreeView* lvManifiestos = nullptr;
    QTreeView* lvTransitos = nullptr;

    // ---- the notes ----
    QStackedWidget* pagerMemos = nullptr;
    QPlainTextEdit* memoDec = nullptr;
    QPlainTextEdit* memoMan = nullptr;
    QPlainTextEdit* memoDTI = nullptr;
    QLabel* pnlNotasDec = nullptr;
    QLabel* pnlNotasMan = nullptr;
    QLabel* pnlNotasDTI = nullptr;

    // ---- menus of both tabs ----
    QMenu* popModulos = nullptr;
    QAction* Importaciones1 = nullptr;
    QAction* Exportaciones1 = nullptr;
    QMenu* popupPresentar = nullptr;
    QAction* Localmente1 = nullptr;
    QAction* DUXEL2 = nullptr;

    // ---- quick view ----
    void CreaVistaRapida(QWidget* parent);
    bool VistaRapidaAbierta() const;
    qbx::TipoLista PaginaVistaRapida() const;
    void MuestraArbol(const std::function<qbx::vistarapida::TExpansion()>& llena);
    QFrame* panelVistaRapida = nullptr;
    QToolButton* btnVistaRapida = nullptr; // the panel's header: collapses and expands it
    QWidget* pnlVistaRapidaCuerpo = nullptr;
    QTreeView* tvVistaRapida = nullptr;
    QTreeView* lvVistaRapida = nullptr;
    QCheckBox* chbExpandirFull = nullptr;
    QLineEdit* edBuscar = nullptr;
    qbx::vistarapida::TArbolVistaRapida* FArbolVista = nullptr; // children of the window
    qbx::vistarapida::TListaCampos* FCamposVista = nullptr;
    qbx::ventana::ILectorTransitos* FLectorTransitos = nullptr;
    // The documents shown; the tree and the field list point into them.
    std::optional<TDatDec> FDatDec;
    std::optional<TDefDatDec> FDefDatDec;
    std::optional<TDecVal> FDecVal;
    std::optional<TDatMan> FDatMan;
    std::optional<TDatDtiDB> FDatDti;
    bool FVistaColapsada = false;
    bool FEdicionCampos = false;

    // ---- local search ----
    void CreaBusquedaLocal();
    // Runs one search's load in a transaction; a failure shows "ERROR" and the list keeps its rows.
    void EjecutaBusquedaLocal(const std::function<bool(QString&)>& carga);
    QMenu* popConsDUXEL = nullptr;
    QAction* BuscarLocalmente1 = nullptr;
    // Kept between searches (children of the window); null before the first one.
    TfrmBuscaManifiesto* FfrmBuscaManifiesto = nullptr;
    TfrmBuscaDeclaracion* FfrmBuscaDeclaracion = nullptr;
    IReplicaTablas* FReplica = nullptr;
    std::unique_ptr<IAlmacenClientes> FAlmacenClientes;

    // ---- rectification and association ----
    // The two menus and the buttons of the declarations page.
    void CreaAsociacion();
    // The entries of menus other families make (print menus, manifest updates, customs queries).
    void ConectaAsociacion();
    void EjecutaAsociacion(const std::function<void(qbx::ventana::TComandosAsociacion&)>& comando);
    void EjecutaAsociacionDoc(void (qbx::ventana::TComandosAsociacion::*comando)());
    QMenu* popmenuRectificar = nullptr;
    QAction* RectificaDeclaracion1 = nullptr;
    QAction* AsociaDocumentos1 = nullptr;
    QAction* RectificacindeMediosdeTransporte1 = nullptr;
    QMenu* popAsociar = nullptr;
    QAction* AsociarDVAs1 = nullptr;
    QAction* AsociarDeclaracinconTtulodeTransporte1 = nullptr;
    QAction* AsociarDocumentos1 = nullptr;
    QAction* AsociarImagenes1 = nullptr;
    // Opened by no control; its command stands all the same.
    QMenu* popRegManual = nullptr;
    QAction* MenuItem2 = nullptr;
    QAction* CrearDUAZive1 = nullptr;

    // ---- customs queries ----
    // The "Buscar" menu's customs entries, the manifest presentation, the official printouts of
    // the print menu, the reference-table menus.
    void CreaConsultas();
    void popConsDUXELPopup();
    qbx::ventana::TEntornoConsultas EntornoConsultas(qbx::ventana::IVentanaConsultas& ventana,
                                                     qbx::ventana::IDialogosConsultas& dialogos);
    qbx::ventana::ICatalogoPrograma* FCatalogoPrograma = nullptr;
    qbx::aranceles::IServicioArancel* FServicioArancel = nullptr;
    QAction* BuscarenDUXEL1 = nullptr;
    QAction* ConsultarNomenclador1 = nullptr;
    QAction* Clientes1 = nullptr;
    QMenu* popReplicar = nullptr;

    // ---- manifest commands ----
    void CreaComandosMan();
    // Runs one command over the window's lists and modules; conDocumentos: nothing before they are
    // handed over.
    void EjecutaComandoMan(const std::function<void(const qbx::ventana::TEntornoComandosMan&)>& comando,
                           bool conDocumentos = true);
    QMenu* popActualizarMan = nullptr;
    QAction* MenuItem41 = nullptr; // "Actualizar"
    QAction* MenuItem46 = nullptr; // "Carga de Imágenes de Documentos"
    QMenu* popRectificaMan = nullptr;
    QAction* mnItmModificaDatosTitulo = nullptr;
    QAction* mnItmModificatitulo = nullptr;
    QAction* mnItmAgregarTitulo = nullptr;
    QAction* mnItmEliminarTitulo = nullptr;
    QMenu* popModulosMan = nullptr;
    QAction* ImportarArchivoManifiestodeArchivoExcel1 = nullptr;

    // ---- declaration commands ----
    // Binds the tab's buttons and the clicks on the lists; the side lists once their models exist.
    void ConectaComandosDec();
    void ConectaListasDec();
    void EjecutaComandosDec(const std::function<void(qbx::ventana::TComandosDec&)>& comando);

    // ---- print menus ----
    void CreaMenusImpresion();
    // Runs one print item (a callable given the menus) on the window's lists and modules.
    template <typename F> void EjecutaMenuImpresion(F&& comando);
    QMenu* popmenuImprimirDec = nullptr;
    QMenu* popmenuImprimirMan = nullptr;
    // The declarations' items whose availability follows the selection, and the entries other
    // families bind.
    QAction* itemImprimeDeclaracion = nullptr;
    QAction* DeclaracinDUXEL1 = nullptr;
    QAction* AsociacnDEVAS1 = nullptr;
    QAction* BoletndepagoDUXEL1 = nullptr;
    QAction* AutorizacinLevante1 = nullptr;
    QAction* Resumidaparainspeccinsanitaria1 = nullptr;
    QAction* Declaracinresumidaparaentregadedocumentos1 = nullptr;
    QAction* SolicituddeMovilizacindeCarga1 = nullptr;
    QAction* DTNADUXEL1 = nullptr;
    QAction* DUCADQORVA1 = nullptr;
    QAction* DeclaracionLocal1 = nullptr;
    QAction* ImprimirDecValorResumida1 = nullptr;
    QAction* itemImprimeBoletin = nullptr;
    QAction* ListadodeOperaciones1 = nullptr;
    QAction* ReportedeImportaciones1 = nullptr;
    QAction* FAUCA1 = nullptr;
    QAction* MenuItem1 = nullptr; // the "Manifiesto" submenu
    QAction* MenuItem42 = nullptr;
};
