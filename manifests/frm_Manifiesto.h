#pragma once
// TfrmManifiesto: the modal editor of one cargo manifest: its header ("Caratula") under the
// field-presence rules of its type, its transport titles, its complementary data, its registration,
// presentation and requests, and its attached documents. It stores the manifest itself (a new one,
// a modification with its history row, or a header-correction request) and keeps the main window's
// manifest list in step. The opener reads Guardada, ItemMan, FModifica and ObtieneDatMan whenever
// Guardada is set, even after Cancel.
//
// Modes: 1 new, 2 modify, 3 consult, 4 correction of a header that already has a pending
// correction, 5 new header correction of a presented manifest.
//
// The form is one class split over three files: this unit holds the header page, loading, saving,
// closing and the complementary-data and documents pages; frm_Manifiesto_titulos.cpp the titles
// page and frm_Manifiesto_operaciones.cpp the operations page and the recovery from the customs
// system.

#include "Comunes.h"
#include "IDuxelWS.h"
#include "qbx_modulosmanifiesto.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <QtWidgets/QTreeWidgetItem>

#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPlainTextEdit;
class QComboBox;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QToolButton;
class QPushButton;
class QTableView;
class QTreeWidget;
class QWidget;
class TComboCodigos;
class TdmPluvexDat;
class TdmPluvexMan;
class TdmReferencias;
class TfrmErrores;

namespace qbx::vistarapida {
class TListaCampos;
}

// A row of the titles list; it owns its title.
class TItemTitulo : public QTreeWidgetItem {
public:
    explicit TItemTitulo(TTitulo ATitulo) : Titulo(std::move(ATitulo)) {}
    TTitulo Titulo;
};

// A row of the complementary-data list; it owns its entry.
class TItemDatoComp : public QTreeWidgetItem {
public:
    explicit TItemDatoComp(TInfoComp AInfoComp) : InfoComp(std::move(AInfoComp)) {}
    TInfoComp InfoComp;
};

// A row of the documents list; it owns its copy of the document.
class TItemDocumentoMan : public QTreeWidgetItem {
public:
    explicit TItemDocumentoMan(TDocumento ADocumento) : Documento(std::move(ADocumento)) {}
    TDocumento Documento;
};

// What a row of the requests list carries besides its texts.
struct TlvOperacionesItem {
    int Tipo = 0;
    int TitId = 0;
};
class TItemOperacion : public QTreeWidgetItem {
public:
    explicit TItemOperacion(TlvOperacionesItem AItem) : Item(AItem) {}
    TlvOperacionesItem Item;
};

class TfrmManifiesto : public QDialog {
    Q_OBJECT
public:
    // A new, empty manifest of type ACodigoMan (mode 1, key 0/0).
    TfrmManifiesto(QWidget* AOwner, const TModulosManifiesto& AModulos, const QString& ACodigoMan);
    // ADatMan in mode ATipo under the key AAnioId/ANroId. Its titles and complementary data move
    // into the editor's lists (their slots in ADatMan are left empty); its documents are copied.
    TfrmManifiesto(QWidget* AOwner, const TModulosManifiesto& AModulos, TDatMan& ADatMan, int ATipo, int AAnioId,
                   int ANroId, const QString& ACodigoMan);
    // As above, with the registration and presentation records kept (none: absent). With a
    // presentation record the manifest is loaded locked as in consult mode.
    TfrmManifiesto(QWidget* AOwner, const TModulosManifiesto& AModulos, TDatMan& ADatMan, int ATipo, int AAnioId,
                   int ANroId, const QString& ACodigoMan, const TRegistroMan* ARegMan, const TRegistroMan* APreMan);
    ~TfrmManifiesto() override;

    // ---- results ----
    bool Saved() const { return FSaved; }
    bool Guardada() const { return FGuardada; }
    // The main list's row of a manifest this editor stored new; none otherwise.
    TItemListaMan* ItemMan() const { return FItemMan; }
    TDateTime FModifica() const { return FFModifica; }
    const QByteArray& OldDatMan() const { return FOldDatMan; }
    int Tipo() const { return FTipo; }
    int AnioId() const { return FAnioId; }
    int NroId() const { return FNroId; }
    // The manifest as the screen holds it, a new record owned by the caller; none after the box
    // "ERROR AL OBTENER DATMAN".
    std::optional<TDatMan> ObtieneDatMan();

    // ---- what the other pages and the openers use (frm_Manifiesto.cpp) ----
    void SetSaved(bool ASaved);
    // "Total títulos/bultos/peso" recomputed from the titles list.
    void CalculaTotales();
    // The captions of "Títulos", "Datos Complementarios" and "Documentos" with their counts.
    void ActualizaCaptions();
    // Loads a manifest into the screen (titles and complementary data move into the lists).
    void CargaDatMan(TDatMan& ADatMan);
    // The header check of a header correction; true without errors.
    bool VerificaCaratula();
    // Saves as the mode says; true when the manifest was stored. ADesdeBoton: "Guardar" was
    // clicked (the hourglass shows).
    bool Salvar(bool ADesdeBoton);
    // The text of the totals label for titles (their lines' packages and present gross weights).
    static QString TextoTotales(const QList<const TTitulo*>& ATitulos);
    // The title held by a row of the titles list; null for another row.
    static TTitulo* TituloDeFila(QTreeWidgetItem* AFila);
    // The titles of the list in list order.
    QList<const TTitulo*> TitulosLista() const;
    // Writes a title's cells into its row.
    void EscribeFilaTitulo(QTreeWidgetItem* AFila);
    // Fills the titles list from ATitulos (moved in; the array is left empty); the last title's
    // prefix becomes LastPrefijoTit and the first row is selected.
    void LlenaTitulos(QList<TTitulo>& ATitulos);
    // One title as a new row at the end; the new row.
    TItemTitulo* AgregaFilaTitulo(TTitulo ATitulo);
    // The "Imagenes" cell of a document: size in K and image count, empty without image bytes.
    static QString TextoImagenes(const TDocumento& ADocumento);

    // ---- header ----
    QScrollArea* sbCaratula = nullptr;
    QTabWidget* pcManifiesto = nullptr;
    QWidget* tsCaratula = nullptr;
    QWidget* tsTitulos = nullptr;
    QWidget* tsDatosComp = nullptr;
    QWidget* tsOperaciones = nullptr;
    QWidget* tsDocumentos = nullptr;

    QToolButton* btnAceptar = nullptr;
    QToolButton* btnSalvar = nullptr;
    QToolButton* btnRecuperar = nullptr;
    QToolButton* btnHistorico = nullptr;

    QLabel* lblRTNExpImp = nullptr;
    QLineEdit* edRTNExpImp = nullptr;
    QToolButton* btnBuscaRtn = nullptr;
    QLabel* lblNombreExpImp = nullptr;
    QLabel* lblDescNombreExpImp = nullptr;
    QLabel* lblTipoManifiesto = nullptr;
    QLabel* lblCodManifiesto = nullptr;
    QLabel* lblDescTipoManifiesto = nullptr;
    QLabel* lblUsuario = nullptr;
    QLineEdit* edUsuario = nullptr;
    QLabel* lblAduana = nullptr;
    TComboCodigos* cbAduana = nullptr;
    QLineEdit* edAduana = nullptr;
    QLabel* lblDescAduana = nullptr;
    QLabel* lblRefExterno = nullptr;
    QLineEdit* edRefExterno = nullptr;
    QLabel* lblFecha = nullptr;
    QDateEdit* dtFecha = nullptr;
    QLineEdit* edFechaPartida = nullptr;
    QLabel* lblTransportista = nullptr;
    QLineEdit* edTransportista = nullptr;
    QLabel* lblMatTransporte = nullptr;
    QLineEdit* edMatTransporte = nullptr;
    QLabel* lblNacTransporte = nullptr;
    TComboCodigos* cbNacTransporte = nullptr;
    QLineEdit* edNacTransporte = nullptr;
    QLabel* lblDescNacTransporte = nullptr;
    QLabel* lblNomTransporte = nullptr;
    QLineEdit* edNomTransporte = nullptr;
    QLabel* lblNroVuelo = nullptr;
    QLineEdit* edNroVuelo = nullptr;
    QLabel* lblPaisProcedencia = nullptr;
    TComboCodigos* cbPaisProcedencia = nullptr;
    QLineEdit* edPaisProcedencia = nullptr;
    QLabel* lblDescPaisProcedencia = nullptr;
    QLabel* lblPaisPartida = nullptr;
    TComboCodigos* cbPaisPartida = nullptr;
    QLineEdit* edPaisPartida = nullptr;
    QLabel* lblDescPaisPartida = nullptr;
    QLabel* lblpaisDestinoTrn = nullptr;
    TComboCodigos* cbpaisDestinoTrn = nullptr;
    QLineEdit* edpaisDestinoTrn = nullptr;
    QLabel* lblDescpaisDestinoTrn = nullptr;
    QLabel* lblAgenteNavega = nullptr;
    QLineEdit* edAgenteNavega = nullptr;
    QLabel* lblLugarExpedicion = nullptr;
    QLineEdit* edLugarExpedicion = nullptr;
    QLabel* lblFechaExpedicion = nullptr;
    QCheckBox* chkFechaExpedicion = nullptr; // the date's check box: unchecked means no date
    QDateEdit* dpFechaExpedicion = nullptr;
    QLineEdit* edFechaExpedicion = nullptr;
    QLabel* lblIndDesconsolida = nullptr;
    QComboBox* cbIndDesconsolida = nullptr;
    QLineEdit* edIndDesconsolida = nullptr;
    QLabel* lblManifiestoConsolidado = nullptr;
    QLineEdit* edManifiestoConsolidado = nullptr;
    QLabel* lblTituloConsolidado = nullptr;
    QLineEdit* edTituloConsolidado = nullptr;
    QLabel* lblFechaDesconsolidacion = nullptr;
    QCheckBox* chkFechaDesconsolidacion = nullptr;
    QDateEdit* dpFechaDesconsolidacion = nullptr;
    QLineEdit* edFechaDesconsolidacion = nullptr;
    QLabel* lblTipoTransporte = nullptr;
    TComboCodigos* cbTipoTransporte = nullptr;
    QLineEdit* edTipoTransporte = nullptr;
    QLabel* lblDescTipoTransporte = nullptr;
    QLabel* lblMarcaTransporte = nullptr;
    QLineEdit* edMarcaTransporte = nullptr;
    QLabel* lblModeloTransporte = nullptr;
    QLineEdit* edModeloTransporte = nullptr;
    QLabel* lblMatriculaRem = nullptr;
    QLineEdit* edMatriculaRem = nullptr;
    QLabel* lblIdentDTI = nullptr;
    QLineEdit* edIdentDTI = nullptr;
    QLabel* lblCantTitulos = nullptr;
    QLabel* lblADescCantTitulos = nullptr;
    QLabel* lblComentarios = nullptr;
    QPlainTextEdit* memComentarios = nullptr;
    QLabel* lblMotivoCorr = nullptr;
    QPlainTextEdit* memMotivoCorr = nullptr;

    // ---- titles page ----
    QTreeWidget* lvTitulos = nullptr;
    QWidget* pnlBotonesTitulos = nullptr;
    QPushButton* btnCuadricula = nullptr;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnOpciones = nullptr;
    QPushButton* btnBuscarTit = nullptr;
    QPushButton* btnDuplicarTit = nullptr;
    QPushButton* btnAgregarTit = nullptr;
    QPushButton* btnEliminarTit = nullptr;
    QMenu* popuplvItems = nullptr;
    QAction* mnItmAgregarTit = nullptr;
    QAction* mnItmDuplicarTit = nullptr;
    QAction* mnItmEliminarTit = nullptr;
    QAction* mnItmBuscar = nullptr;
    QAction* mnItmBuscarSiguiente = nullptr;
    QAction* mnItmImportar = nullptr;
    QAction* mnItmExportarExcel = nullptr;
    QAction* mnItmCuadricula = nullptr;
    QMenu* mnItmOpciones = nullptr;
    QAction* mnItmAsignar = nullptr;
    QAction* mnItmAgregarOpc = nullptr;
    QAction* mnItmEliminarOpc = nullptr;
    QAction* mnItmCreaTituloCont = nullptr;
    QSplitter* splTitulos = nullptr;
    QWidget* pnlVistaRapida = nullptr;
    QToolButton* btnExpandeVistaRapida = nullptr;
    QTableView* lvVistaRapida = nullptr;
    qbx::vistarapida::TListaCampos* FVistaRapida = nullptr;

    // ---- complementary data page ----
    QTreeWidget* lvDatosComp = nullptr;
    QWidget* pnlBotonesDatosComp = nullptr;
    QPushButton* btnAgregarDatoComp = nullptr;
    QPushButton* btnEliminarDatoComp = nullptr;
    QMenu* popupDatosComp = nullptr;
    QAction* mnItmAgregarDatoComp = nullptr;
    QAction* mnItmEliminarDatoComp = nullptr;

    // ---- operations page ----
    QLabel* lblDescFechaTransR = nullptr;
    QLineEdit* edManRegistrado = nullptr;
    QLineEdit* edRefExternaR = nullptr;
    QLabel* lblDescNroTransR = nullptr;
    QPlainTextEdit* memoTextoR = nullptr;
    QLabel* lblDescFechaTransP = nullptr;
    QLineEdit* edManPresentado = nullptr;
    QLineEdit* edRefExternaP = nullptr;
    QLabel* lblDescNroTransP = nullptr;
    QPlainTextEdit* memoTextoP = nullptr;
    QToolButton* btnReversaPres = nullptr;
    QTreeWidget* lvOperaciones = nullptr;
    QPushButton* btnProcesarMov = nullptr;
    QPushButton* btnCancelarMov = nullptr;
    QMenu* popupRecuperar = nullptr;
    QAction* mnItmManCompleto = nullptr;
    QAction* mnItmTitDecTraExp = nullptr;

    // ---- documents page ----
    QTreeWidget* lvDocumentos = nullptr;

public slots:
    // ---- header, saving and closing ----
    void btnAceptarClick();
    void btnSalvarClick();
    void btnHistoricoClick();
    void btnBuscaRtnClick();
    void edRTNExpImpChange();
    void pcManifiestoChange(int AIndex);

    // ---- complementary data and documents ----
    void btnAgregarDatoCompClick();
    void btnEliminarDatoCompClick();
    void lvDatosCompDblClick(QTreeWidgetItem* AFila);
    void lvDatosCompSelectItem();
    void popupDatosCompPopup();
    void lvDocumentosDblClick(QTreeWidgetItem* AFila);

    // ---- titles page (frm_Manifiesto_titulos.cpp) ----
    void lvTitulosColumnClick(int AColumna);
    void lvTitulosSelectItem();
    void lvTitulosDblClick(QTreeWidgetItem* AFila);
    void btnAgregarTitClick();
    void btnDuplicarTitClick();
    void btnEliminarTitClick();
    void mnItmBuscarClick();
    void btnBuscarTitClick();
    void mnItmBuscarSiguienteClick();
    void btnCuadriculaClick();
    void mnItmExportarExcelClick();
    void btnImportarClick();
    void btnOpcionesClick();
    void mnItmCreaTituloContClick();
    void popuplvItemsPopup();
    void lvVistaRapidaDblClick(const QModelIndex& AIndice);
    void btnExpandeVistaRapidaClick();

    // ---- operations page (frm_Manifiesto_operaciones.cpp) ----
    void lvOperacionesSelectItem();
    void lvOperacionesDblClick(QTreeWidgetItem* AFila);
    void btnProcesarMovClick();
    void btnCancelarMovClick();
    void btnReversaPresClick();
    void btnRecuperarClick();
    void mnItmManCompletoClick();
    void mnItmTitDecTraExpClick();

public:
    // ---- titles page (frm_Manifiesto_titulos.cpp) ----
    // Re-sorts the rows by FColumnToSortTit and FSortOrderTit.
    void OrdenaTitulos();
    // Looks for the next row whose number contains AText (see "Buscar").
    void BuscaTitulo(const QString& AText);
    // The quick view loaded with the title of the one selected row; emptied otherwise.
    void CargaVistaRapidaTitulo();

    // ---- operations page (frm_Manifiesto_operaciones.cpp) ----
    // The registration and presentation panels (none: left empty).
    void CargaPanelRegistro(const TRegistroMan* ARegistro);
    void CargaPanelPresentacion(const TRegistroMan* APresentacion);
    // The requests list from the store.
    void CargaOperaciones();
    // "Recuperar de DUXEL": AManCompleto the whole manifest, else the titles' TRA/EXP numbers.
    void RecuperaDeDuxel(bool AManCompleto);

    // Runs the closing protocol first: a refused close keeps the editor open.
    void done(int AResultado) override;

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    bool eventFilter(QObject* AObjeto, QEvent* AEvento) override;
    void showEvent(QShowEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    void CreaControles();
    QWidget* CreaPaginaCaratula();
    QWidget* CreaPaginaTitulos();
    QWidget* CreaPaginaDatosComp();
    QWidget* CreaPaginaOperaciones();
    QWidget* CreaPaginaDocumentos();
    void ConectaCambios();
    void Inicia(TDatMan* ADatMan, int ATipo, const TRegistroMan* ARegMan, const TRegistroMan* APreMan);
    void Configura();
    void AplicaReglas();
    void BloqueaConsulta();
    void LlenaCombos();
    void ControlCambio(QWidget* AControl);
    void RefrescaDescripcion(TComboCodigos* ACombo, QLabel* ALabel, bool AAduana);
    void AgregaDatoComp(TInfoComp AInfoComp);
    void CargaDocumentos(const QList<TDocumento>& ADocumentos);
    bool GuardaModificacion(const TDatMan& ADatMan);
    bool GuardaCorreccion(const TDatMan& ADatMan);
    bool GuardaNuevo(const TDatMan& ADatMan);
    bool DropDownAbierto() const;
    // The closing protocol: true when the editor may close (saving first where it must).
    bool PuedeCerrar();

public:
    // ---- state ----
    TModulosManifiesto FModulos;
    int FTipo = 1;
    int FAnioId = 0;
    int FNroId = 0;
    QString FCodigoMan;
    TDefDatMan FDefMan;
    QString FTipoMan;
    QString FTipoImpExp;
    std::optional<TRegistroMan> FRegMan;
    std::optional<TRegistroMan> FPreMan;
    bool FSaved = true;
    bool FGuardada = false;
    bool FCloseConfirmed = false;
    TItemListaMan* FItemMan = nullptr;
    QByteArray FOldDatMan;
    TDateTime FFModifica = 0;
    TDateTime FFechaAlta = 0;
    QPointer<QWidget> FLastControl;
    int FLastKey = 0;
    TfrmErrores* FFormaErrores = nullptr;
    bool FCargando = false; // loading: picker refreshes only, no other side effects

    // titles page state
    int FColumnToSortTit = 0;
    int FSortOrderTit = 0;
    QString FLastTitBusca;
    int FLastIndex = -1;
    bool FVistaRapidaEditable = true; // cleared by the consult locking

private:
    // The row of a manifest stored new while no main list takes it (tests, a detached opener).
    std::unique_ptr<TItemListaMan> FItemManPropio;
};
