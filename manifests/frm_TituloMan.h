#pragma once
// TfrmTituloMan: one transport title of a cargo manifest, with its lines, containers,
// complementary data and documents. It stores nothing: it works on its own copies and hands a new
// title back through ObtieneTTitulo; the caller decides what becomes of it.

#include "Comunes.h"
#include "qbx_rec_manifiesto.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class IAlmacenClientes;
class IReplicaTablas;
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTableView;
class QTreeWidgetItem;
class QWidget;
class TComboCodigos;
class TdmPluvexDat;
class TdmPluvexDec;
class TdmReferencias;
class TfrmErrores;
class TFloatEdit;

// What the title editor and its line and container editors reach: the catalogs (lists, lookups,
// rules), the document database (the manifest's history), the client store (the RTN completion and
// searches) and the table download behind the RTN search (none: the search opens without it).
// All must outlive the dialog.
struct TModulosTitulo {
    TdmReferencias& Referencias;
    TdmPluvexDat& Dat;
    IAlmacenClientes& Clientes;
    IReplicaTablas* Replica = nullptr;
    TdmPluvexDec* Dec = nullptr; // reads a document's stored image when the list carries none
};

class TfrmTituloMan : public QDialog {
    Q_OBJECT
public:
    // A new, empty title (mode 1). ATipoMan is the transport letter of the manifest type ("A" air,
    // "M" maritime, "T" land), ATipoImpExp its import/export class; ADefMan stays the caller's and
    // must outlive the dialog.
    TfrmTituloMan(QWidget* AOwner, const TModulosTitulo& AModulos, int AnioId, int NroId, const QString& ATipoMan,
                  const QString& ATipoImpExp, const TDefDatMan& ADefMan, const QString& APaisPrefijo);
    // ATitulo shown in mode ATipo (1 new, 2 modify, 3 consult, 6 a modification request); the dialog
    // copies it and never changes it.
    TfrmTituloMan(QWidget* AOwner, const TModulosTitulo& AModulos, int AnioId, int NroId, const TTitulo& ATitulo,
                  int ATipo, const QString& ATipoMan, const QString& ATipoImpExp, const TDefDatMan& ADefMan,
                  const QString& APaisPrefijo);
    // ATitulo in consult (mode 3). ACodigoMan is the manifest type's code, turned into its transport
    // letter through the catalog.
    TfrmTituloMan(QWidget* AOwner, const TModulosTitulo& AModulos, int AnioId, int NroId, const TTitulo& ATitulo,
                  const TDefDatMan& ADefMan, const QString& ACodigoMan, const QString& APaisPrefijo);
    ~TfrmTituloMan() override;

    struct Privado; // the lists' records and the search state

    // A new title built from the screen. With FreeData the lines, containers, complementary data and
    // documents move into it and the lists lose them (the dialog may then only be closed); without,
    // the title gets copies. AnioId, NroId, TitId, Estatus and itemsDeclaracion stay empty: the
    // caller keeps the keys.
    TTitulo ObtieneTTitulo(bool FreeData);

    QString PaisPrefijo() const { return FPaisPrefijo; }
    void setPaisPrefijo(const QString& value) { FPaisPrefijo = value; }

    int Tipo() const { return FTipo; }
    QString TipoMan() const { return FTipoMan; }
    bool Modificado() const { return FModified; }
    bool CloseConfirmed() const { return FCloseConfirmed; }

    // ---- the "Detalle" tab; the caller may set the date bounds, the reason (memo and label shown),
    // and disable the prefix list and the title number between creation and exec() ----
    QTabWidget* pcTitulo = nullptr;
    QWidget* tsDetalle = nullptr;
    QToolButton* btnAceptar = nullptr;
    QToolButton* btnHistorico = nullptr;

    QLabel* lblPrefijoTransp = nullptr;
    TComboCodigos* cbPrefijoTransp = nullptr;
    TComboCodigos* cbPaisPrefijo = nullptr;
    QComboBox* cbPrefijoTransp2 = nullptr; // the port box of a maritime title
    QLabel* lblDescPrefijoTransp = nullptr;
    QLabel* lblNroTitulo = nullptr;
    QLineEdit* edNroTitulo = nullptr;
    QLabel* lblFechaEmbarque = nullptr;
    QDateEdit* dpFechaEmbarque = nullptr;
    QLabel* lblIndicadorCons = nullptr;
    QComboBox* cbIndicadorCons = nullptr;
    QLabel* lblNombreExpedidor = nullptr;
    QLineEdit* edNombreExpedidor = nullptr;
    QLabel* lblNombreConsignatario = nullptr;
    QLineEdit* edNombreConsignatario = nullptr;
    QToolButton* btnBuscarConsignatario = nullptr;
    QLabel* lblDescRTNConsignatario = nullptr;
    QLabel* lblPersonaNotif = nullptr;
    QLineEdit* edPersonaNotif = nullptr;
    QLabel* lblIndicadorTrans = nullptr;
    QComboBox* cbIndicadorTrans = nullptr;
    QLabel* lblFOB = nullptr;
    TFloatEdit* edFOB = nullptr;
    QLabel* lblGastos = nullptr;
    TFloatEdit* edGastos = nullptr;
    QLabel* lblMontoSeguroCou = nullptr;
    TFloatEdit* edMontoSeguroCou = nullptr;
    QLabel* lblDescTotal = nullptr;
    QLabel* lblIndTransito = nullptr;
    QComboBox* cbIndTransito = nullptr;
    QLabel* lblRucExportador = nullptr;
    QLineEdit* edRucExportador = nullptr;
    QToolButton* btnBuscaRtn = nullptr;
    QLabel* lblDescRucExportador = nullptr;
    QLabel* lblDescDirExportador = nullptr;
    QLabel* lblDeclaracionExpo = nullptr;
    QLineEdit* edDeclaracionExpo = nullptr;
    QLabel* lblIndicadorMasterCou = nullptr;
    QComboBox* cbIndicadorMasterCou = nullptr;
    QLabel* lblFlete = nullptr;
    TFloatEdit* edFlete = nullptr;
    QLabel* lblCategoriaEnvioCou = nullptr;
    QComboBox* cbCategoriaEnvioCou = nullptr;
    QLabel* lblDescCategoriaEnvioCou = nullptr;
    QLabel* lblIndicadorFracc = nullptr;
    QComboBox* cbIndicadorFracc = nullptr;
    QLabel* lblNroManFracc = nullptr;
    QLineEdit* edNroManFracc = nullptr;
    QLabel* lblindUltimaFraccion = nullptr;
    QComboBox* cbindUltimaFraccion = nullptr;
    QLabel* lblComentarios = nullptr;
    QPlainTextEdit* memoComentarios = nullptr;
    QLabel* lblMotivoCorr = nullptr;
    QPlainTextEdit* memMotivoCorr = nullptr;
    QLabel* lblRTNInformar = nullptr;
    QLineEdit* edRTNInformar = nullptr;
    QToolButton* btnBuscaRtn2 = nullptr;
    QLabel* lblDescNombreInformar = nullptr;

    // the read-only boxes of the consult layout
    QLineEdit* edPrefijoTransp = nullptr;
    QLineEdit* edFechaEmbarque = nullptr;
    QLineEdit* edIndicadorCons = nullptr;
    QLineEdit* edIndicadorTrans = nullptr;
    QLineEdit* edIndicadorMasterCou = nullptr;
    QLineEdit* edIndicadorFracc = nullptr;
    QLineEdit* edIndUltimaFraccion = nullptr;
    QLineEdit* edCategoriaEnvioCou = nullptr;
    QLineEdit* edIndTransito = nullptr;

    // ---- the list tabs ----
    QWidget* tsLineas = nullptr;
    QWidget* tsContenedores = nullptr;
    QWidget* tsDatosComp = nullptr;
    QWidget* tsDocumentos = nullptr;
    QTreeWidget* lvItems = nullptr;
    QTreeWidget* lvContenedores = nullptr;
    QTreeWidget* lvDatosComp = nullptr;
    QTreeWidget* lvDocumentos = nullptr;
    QWidget* panelVistaRapida = nullptr;
    QWidget* panelVistaRapidaC = nullptr;
    QToolButton* btnVistaRapida = nullptr; // checked: the panel is expanded
    QToolButton* btnVistaRapidaC = nullptr;
    QTableView* lvVistaRapida = nullptr;
    QTableView* lvVistaRapidaC = nullptr;
    QWidget* pnlBotonesLineas = nullptr;
    QWidget* pnlBotonesContenedores = nullptr;
    QWidget* pnlBotonesDatosComp = nullptr;
    QToolButton* btnAgregarLinea = nullptr;
    QToolButton* btnDuplicarLinea = nullptr;
    QToolButton* btnEliminarLinea = nullptr;
    QToolButton* btnAgregarContenedor = nullptr;
    QToolButton* btnDuplicarContenedor = nullptr;
    QToolButton* btnEliminarContenedor = nullptr;
    QToolButton* btnAgregarDatoComp = nullptr;
    QToolButton* btnEliminarDatoComp = nullptr;
    QAction* itmAgregarLinea = nullptr;
    QAction* itmDuplicarLinea = nullptr;
    QAction* itmEliminarLinea = nullptr;
    QAction* itmAgregarContenedor = nullptr;
    QAction* itmDuplicarContenedor = nullptr;
    QAction* itmEliminarContenedor = nullptr;
    QAction* itmRevisarDuplicados = nullptr;
    QAction* itmBuscarContenedor = nullptr;
    QAction* itmBuscarSiguiente = nullptr;
    QAction* itmAgregarDatoComp = nullptr;
    QAction* itmEliminarDatoComp = nullptr;

    // ---- commands, reachable for the tests as the menus and buttons run them ----
    // The header check; true when the title passed.
    bool itmValidarCaratulaClick();
    void AgregaLinea();
    void EditaLinea();
    void DuplicaLinea();
    void EliminaLinea();
    void AgregaContenedor();
    void EditaContenedor();
    void DuplicaContenedor();
    void EliminaContenedor();
    void RevisarDuplicados();
    void BuscarContenedor();
    void BuscarSiguiente();
    void AgregaDatoComp();
    void EditaDatoComp();
    void EliminaDatoComp();
    void VerDocumento();

protected:
    void done(int r) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Privado* d;

    void construye();
    void construyeDetalle();
    void construyeListas();
    void inicia(const TTitulo* ATitulo);
    void aplicaReglas();
    void llenaPrefijos();
    void preseleccionaPrefijo(const QString& APrefijo);
    void cargaTitulo(const TTitulo& ATitulo);
    void aplicaConsulta();
    void conectaCambios();
    void marcaCambio(QWidget* control);
    QString descPrefijo(const QString& APrefijo) const;

    void cambioPaisPrefijo();
    void cambioPrefijo();
    void cambioPrefijoPuerto();
    void cambioRucExportador();
    void cambioConsignatario();
    void cambioRTNInformar();
    void cambioTotal();
    void cambioCategoria();
    void buscaRtn(int cual);
    void muestraHistorico();
    void guarda();

    void llenaListas(const TTitulo& ATitulo);
    void numeraLineas();
    void cuentaListas();
    void refrescaFilaLinea(int fila);
    void refrescaFilaContenedor(int fila);
    void refrescaFilaDatoComp(int fila);
    void limpiaVistas();
    void seleccionCambio(QTreeWidget* lista);
    void muestraVistaRapida(QTreeWidget* lista);
    void sincronizaMenu(QTreeWidget* lista);
    void buscaContenedor(const QString& texto);
    void seleccionaSolo(QTreeWidget* lista, int fila);
    void tabCambio(int indice);

    int FTipo = 1;
    int FAnioId = 0, FNroId = 0;
    QString FTipoMan, FTipoImpExp, FPaisPrefijo;
    const TDefDatMan& FDefMan;
    TModulosTitulo FModulos;
    bool FModified = false;
    bool FCloseConfirmed = false;
    bool FCargando = false;
    bool FCerrando = false;
    QWidget* FLastControl = nullptr;
    int FLastKey = 0;
    TfrmErrores* FFormaErrores = nullptr;
};
