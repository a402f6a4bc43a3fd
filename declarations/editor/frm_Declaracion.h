#pragma once
// TfrmDeclaracion: the modal editor of one customs declaration. Its caller creates it with one of
// the two constructors, runs it, then reads Guardada and, when set, takes the declaration as it
// stands with ObtieneDatDec (also after Cancel: a clerk may save, then close).
//
// The editor never edits the record in place: the header lives in the controls, the repeated
// children in the five lists' models (which own them by value), and a fresh record is built on
// demand. The form is split over several files sharing this name as prefix.

#include "Comunes.h"
#include "qbx_listasdeclaracion.h"
#include "qbx_modulosdeclaracion.h"
#include "qbx_pestanasdocumentosdec.h"
#include "qbx_rec_declaracion.h"
#include "qbx_totalesitems.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <memory>
#include <optional>

class QAbstractItemModel;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QWidget;
class TComboCodigos;
class TFloatEdit;
class TIntEdit;

namespace qbx::declaraciones {
struct TCambiosGuardado;
} // namespace qbx::declaraciones

namespace qbx::servicio {
class IEjecutorSolicitudes;
} // namespace qbx::servicio

class TfrmDeclaracion : public QDialog {
    Q_OBJECT
public:
    using TModulos = qbx::declaraciones::TModulosDeclaracion;

    // A new declaration (mode 1) of regime ARegimen, import/export type ATipoImpExp.
    TfrmDeclaracion(QWidget* AOwner, const TModulos& AModulos, const QString& ATipoImpExp, const QString& ARegimen);
    // ADatDec in mode ATipo under its stored key AnioId/NroId (0/0: not stored) and version
    // IdSolicitud. The editor keeps its own copy of what it shows; a record from outside that
    // carries a liquidation is cloned and opened in mode 3.
    TfrmDeclaracion(QWidget* AOwner, const TModulos& AModulos, TDatDec ADatDec, int ATipo, int AnioId, int NroId,
                    const QString& IdSolicitud);
    ~TfrmDeclaracion() override;

    // ---- what callers read and set ----
    bool Guardada() const { return FGuardada; }
    void SetGuardada(bool AValue) { FGuardada = AValue; }
    bool Saved() const { return FSaved; }
    bool SavedPoliza() const { return FSavedPoliza; }
    bool SavedDatosExtra() const { return FSavedDatosExtra; }
    // The saved-flag setters: the save button is enabled exactly while one flag is false.
    void SetSaved(bool AValue);
    void SetSavedPoliza(bool AValue);
    void SetSavedDatosExtra(bool AValue);
    TDateTime FModifica() const { return FFModifica; }
    const QByteArray& OldDatDec() const { return FOldDatDec; }
    void SetOldDatDec(const QByteArray& AValue) { FOldDatDec = AValue; }
    // The main window's row built by a save that stored a new declaration; owned by the main
    // window's list.
    TItemListaDec* ItemDec() const { return FItemDec; }
    QObject* frmAsocsDocs() const { return FfrmAsocsDocs; }
    void SetfrmAsocsDocs(QObject* AValue) { FfrmAsocsDocs = AValue; }
    QString IdSolicitud() const { return FIdSolicitud; }
    void SetIdSolicitud(const QString& AValue) { FIdSolicitud = AValue; }
    int AnioId() const { return FAnioId; }
    int NroId() const { return FNroId; }
    QString IdRegistro() const { return FIdRegistro; }
    void SetIdRegistro(const QString& AValue) { FIdRegistro = AValue; }
    bool GuardarParaRect() const { return FGuardarParaRect; }
    void SetGuardarParaRect(bool AValue) { FGuardarParaRect = AValue; }
    int Tipo() const { return FTipo; }
    QString Regimen() const { return FRegimenDec; }
    // The importer/exporter's tax id box, filled before showing (runs the client lookup).
    void SetRTNExpImp(const QString& ARTN);
    QString RefExterno() const;
    // What a caller showing a snapshot or a customs answer turns on or off before showing; a
    // button turned off by a caller may also lose its hint.
    void SetHistoricoHabilitado(bool AHabilitado, bool AConHint = true);
    void SetImprimirHabilitado(bool AHabilitado, bool AConHint = true);
    void SetImprimirCanalHabilitado(bool AHabilitado);
    void SetValidarDEIHabilitado(bool AHabilitado);
    void SetOpcionesExcelHabilitado(bool AHabilitado);
    void SetImpLiquidacionHabilitado(bool AHabilitado);
    void SetSalvarHabilitado(bool AHabilitado);
    void SetLiquidacionVisible(bool AVisible);

    // ---- record to form and back ----
    // Takes the record's children into the lists (pass a moved record to spare the copy).
    void LlenaForma(TDatDec ADatDec);
    // A new record of what the screen holds; shares nothing with the editor.
    TDatDec ObtieneDatDec();

    // ---- mode set-up ----
    void InicializaForma();
    void SetFormaConsulta();
    // Screen height used by the compact-layout rule; a test sets it (0: the real screen).
    static void SetAlturaPantallaPrueba(int AAltura);

    // ---- regime rules and reference lists ----
    void AplicaDefDec();
    void LlenaCombosReferencia();
    void btnCambiarRegimenClick();
    // The regime change after the chooser: a failure shows "ERROR" and puts back the previous
    // regime, rules and declaration.
    void CambiaRegimen(const QString& ACodigo);
    // The type chooser's height when the regime change opens it.
    static int kAlturaTipoDeclaracion;
    void edNombreRegimenChange(QObject* Sender);

    // ---- liquidation tab ----
    void LlenaItemsLiquidacion(const QList<TItemDec>& AItems);
    void LlenaTributosGlobales(const QList<TTribDec>& ATributos);
    void LlenaTributosItem(const QList<TItemTribDec>& ATributos);
    void LlenaMensajesLiquidacion(const QList<TMensajeDec>& AMensajes);
    void lvItemsLiqSelectItem();
    void LimpiaListasYCaratula(bool ALimpiaCaratula);

    // ---- lists ----
    qbx::declaraciones::TModeloItems& ModeloItems() const { return *FModeloItems; }
    qbx::declaraciones::TModeloBultos& ModeloBultos() const { return *FModeloBultos; }
    qbx::declaraciones::TModeloDocumentos& ModeloDocumentos() const { return *FModeloDocumentos; }
    qbx::declaraciones::TModeloInfoComp& ModeloInfoComp() const { return *FModeloInfoComp; }
    qbx::declaraciones::TModeloMediosTrans& ModeloMediosTrans() const { return *FModeloMediosTrans; }
    // Rebuilds the item list (one reset), recomputes the totals and selects the first row.
    void LlenaItems(QList<TItemDec> AItems);
    // The new row: appended for APosicion -1, else inserted before that row. Totals not recomputed.
    int AgregaItemDec(TItemDec AItem, int APosicion);
    void ActualizaFilaItem(int AFila, TItemDec AItem);
    void ActualizaFilasItems();
    int AgregaLineaBulto(TLineaBultoDec ALinea);
    int AgregaItemDocumento(TDocumento ADocumento);
    int AgregaItemInfoComp(TInfoComp AInfo);
    int AgregaItemMedioTrans(TItemMedioTransporte AMedio);
    void ModificaLineaBulto(int AFila, TLineaBultoDec ALinea);
    void ModificaItemDocumento(int AFila, TDocumento ADocumento);
    void ModificaItemInfoComp(int AFila, TInfoComp AInfo);
    void ModificaItemMedioTrans(int AFila, TItemMedioTransporte AMedio);
    void ActualizaTitulosTabs();
    void RenumeraBultos();
    void ReseleccionaItem(QTreeView* ALista, int AQuitada);
    void LimpiaLista(QTreeView* ALista);
    int BuscaEnLista(QTreeView* ALista, int AColumna, int AInicio, const QString& ATexto, bool AInclusivo,
                     bool ACiclico) const;
    // Removes the rows of a list; item rows take their liquidation rows with them.
    void EliminaFilas(QTreeView* ALista, const QList<int>& AFilas);
    void EliminaItemLiquidacion(int ANroItem);
    // The selected rows of a list, in list order.
    QList<int> FilasSeleccionadas(QTreeView* ALista) const;
    void SeleccionaFila(QTreeView* ALista, int AFila);
    void lvItemsColumnClick(int AColumna);
    void lvDocumentosColumnClick(int AColumna);
    void lvItemsDragDrop(int ADestino);
    void Seleccionartodoslostems1Click();
    // Item totals and numbering (header labels included).
    void ActualizaDatosItems();
    void btnActualizaItemsCambClick();

    // ---- tabs ----
    bool TabVisible(QWidget* ATab) const;
    void SetTabVisible(QWidget* ATab, bool AVisible);

    // ---- close and keys ----
    // Every way of closing asks first while something is unsaved (and may keep the editor open).
    void done(int r) override;
    void btnAceptarClick();
    // The rows that the lists hold.
    int CantidadItems() const;

    // ---- header events and lookups (header events) ----
    void cbDivisaFacturaChange(QObject* Sender);
    void cbAduanaRegistroExit(QWidget* Sender);
    void edManifiestoChange();
    void edNroFacturaChange();
    void edPolizaGChange();
    void edMedioTransporteSelect();
    void btnBuscaRtnClick(QObject* Sender);
    void btnBuscaProvClick();
    void btnReplicarRTNClick();
    void btnDatosAdicionalesClick();
    void btnPegarCorreoClick();
    // Every key pressed anywhere on the form, before the control handles it.
    void RegistraTecla(int AKey);

    // ---- saving and local validation (saving) ----
    void btnSalvarClick();
    bool ValidaForma(bool AMuestraCursor, int ATipo);
    void popmenuValidarPopup();
    void itmValidarCaratulaClick();
    void btnHistoricoClick();

    // ---- transport documents on the broker's base workbook (frm_Declaracion_documentos.cpp) ----
    // The declaration as the screen holds it, filled into a copy of the base saved under the
    // target name; its boxes are shown here. The print command calls it after both file dialogs.
    bool GeneraDocumentosTransporte(const QString& AArchivoBase, const QString& AArchivoDestino);

    // ---- controls ----
    QScrollArea* sbCaratula = nullptr;
    QTabWidget* PagerDeclaracion = nullptr;
    QWidget* tabCaratula = nullptr;
    QWidget* tabBultos = nullptr;
    QWidget* tabItems = nullptr;
    QWidget* tabMedios = nullptr;
    QWidget* tabLiquidacion = nullptr;
    QWidget* tabPoliza = nullptr;
    QWidget* tabFactura = nullptr;
    QWidget* tabGuiaRemision = nullptr;
    QWidget* tabCartaPorte = nullptr;
    QTabWidget* PagerPoliza = nullptr;
    QWidget* tabPolizaCaratula = nullptr;
    QWidget* tabPolizaItems = nullptr;
    QWidget* tabDucaD = nullptr;
    QTabWidget* PagerGuia = nullptr;
    QWidget* tabGuiaDatosGenerales = nullptr;

    // toolbar
    QToolButton* btnAceptar = nullptr;
    QToolButton* btnSalvar = nullptr;
    QToolButton* btnValidar = nullptr;
    QToolButton* btnValidarDEI = nullptr;
    QToolButton* btnRegistrar = nullptr;
    QToolButton* btnDatosAdicionales = nullptr;
    QToolButton* btnHistorico = nullptr;
    QToolButton* btnOpcionesExcel = nullptr;
    QToolButton* btnImprimir = nullptr;
    QMenu* popmenuValidar = nullptr;
    QAction* itmValidarCaratula = nullptr;
    QMenu* mnuValidarLiquidar = nullptr;
    QAction* Localmente1 = nullptr;
    QAction* QORVA1 = nullptr;
    QMenu* mnuGenerarLiquidacion = nullptr;
    QAction* localmente2 = nullptr;
    QAction* QORVA2 = nullptr;
    QMenu* mnuGuiaRemision = nullptr;
    QAction* itmGenerarGuia = nullptr;
    QMenu* mnuFactura = nullptr;
    QAction* itmGenerarFactura = nullptr;
    QMenu* mnuPoliza = nullptr;
    QAction* itmGenerarPoliza = nullptr;

    // header: regime
    QLabel* lblCodRegAduanero = nullptr;
    QLabel* lblDescRegAduanero = nullptr;
    QToolButton* btnCambiarRegimen = nullptr;

    // header: plain inputs with their captions
    QLabel* lblUsuario = nullptr;
    TIntEdit* edUsuario = nullptr;
    QLabel* lblRefExterno = nullptr;
    QLineEdit* edRefExterno = nullptr;
    QLabel* lblRTNExpImp = nullptr;
    QLineEdit* edRTNExpImp = nullptr;
    QLabel* lblDescNombreExpImp = nullptr;
    QToolButton* btnBuscaRtn = nullptr;
    QLabel* lblCorreoImpExp = nullptr;
    QLineEdit* edCorreoImpExp = nullptr;
    QToolButton* btnPegarCorreo = nullptr;
    QLabel* lblRTNAgencia = nullptr;
    QLineEdit* edRTNAgencia = nullptr;
    QLabel* lblDescNombreAgencia = nullptr;
    QToolButton* btnBuscaRtn2 = nullptr;
    QToolButton* btnReplicarAgente = nullptr;
    QLabel* lblNombreProvDest = nullptr;
    QLineEdit* edNombreProvDest = nullptr;
    QToolButton* btnBuscaProv = nullptr;
    QLabel* lblDocumento = nullptr;
    QLineEdit* edDocumento = nullptr;
    QLabel* lblDirProvDest = nullptr;
    QLineEdit* edDirProvDest = nullptr;
    QLabel* lblManEntregaRapida = nullptr;
    QLineEdit* edManEntregaRapida = nullptr;
    QLabel* lblEntidadMediacion = nullptr;
    QLineEdit* edEntidadMediacion = nullptr;
    QLabel* lblCotDivisa = nullptr;
    TFloatEdit* edCotDivisa = nullptr;
    QLabel* lblPlazoDias = nullptr;
    TIntEdit* edPlazoDias = nullptr;
    QLabel* lblNroProyecto = nullptr;
    TIntEdit* edNroProyecto = nullptr;
    QLabel* lblComentarios = nullptr;
    QPlainTextEdit* memoComentarios = nullptr;
    QLabel* lblMotivoCorr = nullptr;
    QPlainTextEdit* memMotivoCorr = nullptr;
    QCheckBox* chkVerificarTratados = nullptr;

    // header: code fields (combo, read-only twin, description, caption)
    TComboCodigos* cbModalidad = nullptr;
    QLineEdit* edModalidad = nullptr;
    QLabel* lblDescModalidadEspecial = nullptr;
    QLabel* lblMdoEntrega = nullptr;
    TComboCodigos* cbAduanaRegistro = nullptr;
    QLineEdit* edAduanaRegistro = nullptr;
    QLabel* lblDescAduanaRegistro = nullptr;
    QLabel* lblAduanaRegistro = nullptr;
    TComboCodigos* cbAduanaSalida = nullptr;
    QLineEdit* edAduanaSalida = nullptr;
    QLabel* lblDescAduanaSalida = nullptr;
    QLabel* lblAduanaSalida = nullptr;
    TComboCodigos* cbClaseBultos = nullptr;
    QLineEdit* edClaseBultos = nullptr;
    QLabel* lblDescClaseBultos = nullptr;
    QLabel* lblClaseBultos = nullptr;
    TComboCodigos* cbPaisOrigen = nullptr;
    QLineEdit* edPaisOrigen = nullptr;
    QLabel* lblDescPaisOrigen = nullptr;
    QLabel* lblPaisOrigen = nullptr;
    TComboCodigos* cbPaisDestino = nullptr;
    QLineEdit* edPaisDestino = nullptr;
    QLabel* lblDescPaisDestino = nullptr;
    QLabel* lblPaisDestino = nullptr;
    TComboCodigos* cbMotivoSuspensiva = nullptr;
    QLineEdit* edMotivoSuspensiva = nullptr;
    QLabel* lblDescMotivoSuspensiva = nullptr;
    QLabel* lblMotivoSuspensiva = nullptr;
    TComboCodigos* cbCondEntrega = nullptr;
    QLineEdit* edCondEntrega = nullptr;
    QLabel* lblDescCondEntrega = nullptr;
    QLabel* lblCondEntrega = nullptr;
    TComboCodigos* cbDivisaFactura = nullptr;
    QLineEdit* edDivisaFactura = nullptr;
    QLabel* lblDescDivisaFactura = nullptr;
    QLabel* lblDivisaFactura = nullptr;
    TComboCodigos* cbDivisaFlete = nullptr;
    QLineEdit* edDivisaFlete = nullptr;
    QLabel* lblDescDivisaFlete = nullptr;
    QLabel* lblDivisaFlete = nullptr;
    TComboCodigos* cbDivisaSeguro = nullptr;
    QLineEdit* edDivisaSeguro = nullptr;
    QLabel* lblDescDivisaSeguro = nullptr;
    QLabel* lblDivisaSeguro = nullptr;
    TComboCodigos* cbFormaPago = nullptr;
    QLineEdit* edFormaPago = nullptr;
    QLabel* lblDescFormaPago = nullptr;
    QLabel* lblFormaPago = nullptr;
    TComboCodigos* cbDepAlmacenamiento = nullptr;
    QLineEdit* edDepAlmacenamiento = nullptr;
    QLabel* lblDescDepAlmacenamiento = nullptr;
    QLabel* lblDepAlmacenamiento = nullptr;
    TComboCodigos* cbAduanaTransDestino = nullptr;
    QLineEdit* edAduanaTransDestino = nullptr;
    QLabel* lblDescAduanaTransDestino = nullptr;
    QLabel* lblAduanaTransDestino = nullptr;
    TComboCodigos* cbDepAduanaTransito = nullptr;
    QLineEdit* edDepAduanaTransito = nullptr;
    QLabel* lblDescDepAduanaTransito = nullptr;
    QLabel* lblDepAduanaTransito = nullptr;
    TComboCodigos* cbRutaTransito = nullptr;
    QLineEdit* edRutaTransito = nullptr;
    QLabel* lblDescRutaTransito = nullptr;
    QLabel* lblRutaTransito = nullptr;

    // header: item totals
    QLabel* lblTotalFob = nullptr;
    QLabel* lblDescTotalFob = nullptr;
    QLabel* lblTotalFlete = nullptr;
    QLabel* lblDescTotalFlete = nullptr;
    QLabel* lblTotalSeguro = nullptr;
    QLabel* lblDescTotalSeguro = nullptr;
    QLabel* lblTotalOtrosGastos = nullptr;
    QLabel* lblDescTotalOtrosGastos = nullptr;
    QLabel* lblPesoBultos = nullptr;
    QLabel* lblDescPesoBultos = nullptr;
    QLabel* lblCantBultos = nullptr;
    QLabel* lblDescCantBultos = nullptr;
    QToolButton* btnProrateaflete = nullptr;
    QToolButton* btnProrateaseguro = nullptr;
    QToolButton* btnProrateaOGastos = nullptr;
    QToolButton* btnProrateaPesoBultos = nullptr;
    QToolButton* btnProrateaCantBultos = nullptr;

    // items tab
    QLabel* lblDivisaItems = nullptr;
    TComboCodigos* cbDivisaItems = nullptr;
    QLineEdit* edDivisaItems = nullptr;
    QLabel* lblTipoCambioExt = nullptr;
    TFloatEdit* edTipoCambioExt = nullptr;
    QToolButton* btnActualizaItemsCamb = nullptr;
    QTreeView* lvItems = nullptr;
    QToolButton* btnAgregar = nullptr;
    QToolButton* btnEliminar = nullptr;
    QToolButton* btnDupItem = nullptr;
    QToolButton* btnBuscarItem = nullptr;
    QToolButton* btnGrid = nullptr;
    QToolButton* btnOpciones = nullptr;
    QToolButton* btnCargarItems = nullptr;
    QFrame* pnlBotonesItems = nullptr;

    // transport-means tab
    QTreeView* lvMediosTrans = nullptr;
    QToolButton* btnAgregarMedio = nullptr;
    QToolButton* btnEliminarMedio = nullptr;
    QToolButton* btnDupMedioTrans = nullptr;
    QToolButton* btnBuscarMedio = nullptr;
    QToolButton* btnGridMedios = nullptr;
    QFrame* pnlBotonesMedios = nullptr;

    // packages / documents / complementary data tab
    QLabel* GradientLabelBultos = nullptr;
    QFrame* pnlBultos = nullptr;
    QLineEdit* edManifiesto = nullptr;
    QLineEdit* EdTituloTrans = nullptr;
    QComboBox* cbIndCancelacionGlobal = nullptr;
    QTreeView* lvBultos = nullptr;
    QToolButton* btnAgregarBulto = nullptr;
    QToolButton* btnEliminarBulto = nullptr;
    QLabel* GradientLabelDocumentos = nullptr;
    QFrame* pnlDocumentos = nullptr;
    QTreeView* lvDocumentos = nullptr;
    QToolButton* btnAgregarDoc = nullptr;
    QToolButton* btnEliminarDoc = nullptr;
    QToolButton* btnBuscarDoc = nullptr;
    QLabel* GradientLabelInfoComp = nullptr;
    QFrame* pnlInfoComp = nullptr;
    QTreeView* lvInfoComp = nullptr;
    QToolButton* btnAgregarInfo = nullptr;
    QToolButton* btnEliminarInfo = nullptr;

    // liquidation and payment tab
    QLineEdit* edTotalPagar = nullptr;
    QLineEdit* edTotalGarantizar = nullptr;
    QLineEdit* edIdRegistro = nullptr;
    QToolButton* btnNotificar = nullptr;
    QLineEdit* edIdLiquidacion = nullptr;
    QToolButton* btnImpLiquidacion = nullptr;
    QLineEdit* edFechaRegistro = nullptr;
    QFrame* shpCanal = nullptr;
    QLabel* lblDescCanal = nullptr;
    QToolButton* btnImprimirCanal = nullptr;
    QLineEdit* edAforador = nullptr;
    QLineEdit* edFechaVencimento = nullptr;
    QComboBox* cbTipoObligacion = nullptr;
    TFloatEdit* edImporte = nullptr;
    TComboCodigos* cbMedioPago = nullptr;
    QLineEdit* edMedioPago = nullptr;
    QLabel* lblDescMedioPago = nullptr;
    QLineEdit* edReferencia = nullptr;
    QComboBox* cbTipoObligacion2 = nullptr;
    TFloatEdit* edImporte2 = nullptr;
    TComboCodigos* cbMedioPago2 = nullptr;
    QLineEdit* edMedioPago2 = nullptr;
    QLabel* lblDescMedioPago2 = nullptr;
    QLineEdit* edReferencia2 = nullptr;
    QTreeWidget* lvItemsLiq = nullptr;
    QTreeWidget* lvTributosItem = nullptr;
    QTreeWidget* lvTributos = nullptr;
    QTreeWidget* lvMensajes = nullptr;

    // waybill tab
    QLineEdit* edNumeroCP = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // ---- construction (frm_Declaracion.cpp) ----
    void CreaControles();
    // Binds the controls to the form's handlers.
    void Conecta();
    void ConstruyeDesdeRegistro(TDatDec ADatDec);
    void MuestraCanal(const QString& ACanal, const QString& AAforador);
    void ActualizaBotonSalvar();
    void CreaListas();
    QAbstractItemModel* ModeloDe(QTreeView* ALista) const;
    void AsignaCaption();
    void AplicaEstadoTab(QWidget* ATab);
    void FormCreate();
    void FormShow();
    void PagerDeclaracionChange();
    bool EscapeCierra() const;
    bool FormCloseQuery();
    void LayoutCompacto();

    // ---- regime (frm_Declaracion_regimen.cpp) ----
    void LlenaModalidades();

protected:
    // The regime change's refill: the editor emptied, the rules applied, the lists filled and the
    // record loaded.
    virtual void RellenaEditor(TDatDec ADatDec);

private:
    // ---- record to form (frm_Declaracion_forma.cpp) ----
    void LlenaPagos(const TDatDec& ADatDec);
    void LlenaCaratula(const TCaratulaDec& ACaratula);
    QString CodigoCombo(const TComboCodigos* ACombo) const;
    void SeleccionaCodigo(TComboCodigos* ACombo, const QString& ACodigo);

    // Tests reach the private state through an accessor of their own by this name.
    friend struct TfrmDeclaracionAcceso;

    // ---- state ----
    TModulos M;
    qbx::declaraciones::TModeloItems* FModeloItems = nullptr;
    qbx::declaraciones::TModeloBultos* FModeloBultos = nullptr;
    qbx::declaraciones::TModeloDocumentos* FModeloDocumentos = nullptr;
    qbx::declaraciones::TModeloInfoComp* FModeloInfoComp = nullptr;
    qbx::declaraciones::TModeloMediosTrans* FModeloMediosTrans = nullptr;
    std::unique_ptr<qbx::declaraciones::IPestanasDocumentosDec> FPestanas;

    int FTipo = 1;
    int FAnioId = 0;
    int FNroId = 0;
    QString FIdSolicitud = QStringLiteral("0");
    QString FIdRegistro;
    QString FIdLiquidacion;
    int FIdDeclarante = 0;
    QString FRegimenDec;
    QString FTipoImpExp;
    std::optional<TDefDatDec> FDefDec;
    std::optional<TDatDec> FDatDec;
    TItemListaDec* FItemDec = nullptr;
    bool FSaved = false;
    bool FSavedPoliza = true;
    bool FSavedDatosExtra = true;
    bool FGuardada = false;
    bool FCloseConfirmed = false;
    bool FDecModificada = false;
    TDateTime FFModifica = 0;
    TDateTime FFechaAlta = 0;
    bool FAutoSave = false;
    bool FGuardarParaRect = false;
    QByteArray FOldDatDec;
    TSaveOptionsSet FSaveOptions;
    bool FLiquidacionLocal = false;
    QStringList FDatosAdicionales;
    QString FDatosExtra;
    QString FNroGuia;
    QString FNroFactura;
    QString FDecTransito;
    QWidget* FLastControl = nullptr;
    // The header inputs whose focus loss runs the exit handler.
    QList<QWidget*> FControlesSalida;
    bool FMostrada = false;
    int FLastKey = 0;
    QDialog* FFormaErrores = nullptr;
    QObject* FfrmAsocsDocs = nullptr;
    bool FItemsExportar = false;
    int FColumnToSort = -1;
    bool FSortOrder = true;
    int FColumnToSortDoc = -1;
    bool FSortOrderDoc = true;
    QString FLastItemBusca;
    QString FLastMedioBusca;
    QString FLastDoc;
    QString FLastPartida;
    // The items' totals, in ten-thousandths, as the last refresh left them.
    qbx::declaraciones::TTotalesItems FTotales;
    QString FItemsInfoGuia;
    QString FItemsInfoFactura;
    QString FItemsInfoCP;
    int FidNroFactura = 0;

    // Blocks added by the other jobs go below, each under a comment naming the job.

    // saving
public:
    // The save of btnSalvarClick: true when nothing is left unstored (the three saved flags set).
    // Callers that need the declaration stored before going on check it.
    bool SalvaDeclaracion();

private:
    void AplicaCambiosGuardado(const qbx::declaraciones::TCambiosGuardado& c);

    // header events
    // The agency's name from the catalog for a complete tax id, and with it whether its download
    // is offered.
    void BuscaNombreAgencia();

    // ==== list commands ====
    // The context menus and their entries. CreaMenusListas builds the five menus and the common
    // entries, then lets each family of commands add its own entries to the item menu, in the
    // order of the menu; an entry a family has not built stays null.
public:
    QMenu* popuplvItems = nullptr;
    QAction* Agregar1 = nullptr;
    QAction* Duplicar1 = nullptr;
    QAction* Eliminar3 = nullptr;
    QAction* Buscar1 = nullptr;
    QAction* Importar2 = nullptr;
    QAction* Cuadricula1 = nullptr;
    QAction* Seleccionartodoslostems1 = nullptr;
    QMenu* mnuOpciones = nullptr; // "Opciones" inside the item menu
    // mass operations (frm_Declaracion_operaciones.cpp)
    QMenu* mnuAgregarOpc = nullptr;  // "Agregar"
    QMenu* mnuEliminarOpc = nullptr; // "Eliminar"
    QMenu* mnuAsignar = nullptr;     // "Asignar"
    QAction* CopiarItemMedios1 = nullptr;
    QAction* ActualizarArancelLocal1 = nullptr;
    QAction* VerificarTratados1 = nullptr;
    // grouping (frm_Declaracion_agrupar.cpp)
    QAction* AgruparItems1 = nullptr;
    // containers (frm_Declaracion_contenedores.cpp)
    QAction* GenerarItemsContenedor1 = nullptr;
    QAction* InventarioContenedor1 = nullptr;
    QAction* GenerarDatoCompContenedor1 = nullptr;
    // prorating (frm_Declaracion_prorrateo.cpp)
    QAction* ProrratearCantidad1 = nullptr;
    QAction* ProrratearPesoBruto1 = nullptr;
    QAction* ProrratearPesoNeto1 = nullptr;
    QMenu* PopupMedios = nullptr;
    QAction* Agregar6 = nullptr;
    QAction* Duplicar2 = nullptr;
    QAction* Eliminar7 = nullptr;
    QAction* Buscar3 = nullptr;
    QAction* Cuadricula2 = nullptr;
    QAction* ActualizarMotorChasisMarca1 = nullptr; // its handler is a mass operation
    QMenu* PopupBultos = nullptr;
    QAction* Agregar2 = nullptr;
    QAction* Eliminar4 = nullptr;
    QMenu* PopupDocumentos = nullptr;
    QAction* Agregar4 = nullptr;
    QAction* Eliminar5 = nullptr;
    QAction* Buscar2 = nullptr;
    QMenu* PopupInfoComp = nullptr;
    QAction* Agregar5 = nullptr;
    QAction* Eliminar6 = nullptr;

    // The quick-view panels (frm_Declaracion_vistas.cpp fills them): below the item list and
    // beside the transport-means list.
    QWidget* panelVistaRapidaItem = nullptr;
    QWidget* panelVistaRapidaMedio = nullptr;

    // ---- row commands (frm_Declaracion_filas.cpp) ----
    // The selection handler of the five lists: ASeleccion when a row became selected.
    void lvItemsSelectItem(QTreeView* ALista, bool ASeleccion);
    // Marks a list changed: tab captions, Saved false, the list's table added to the save options.
    void MarcaListaModificada(QTreeView* ALista);
    void AsignaUnidadesEstadisticas();

private:
    void CreaMenusListas();
    // row commands: members added by that job go here
public:
    // The commands of the five lists. ASender is the button, the menu entry or the list used; it
    // chooses the list.
    void btnAgregarClick(QObject* ASender);
    void btnEliminarClick(QObject* ASender);
    void btnDupItemClick();
    void btnDupMedioTransClick();
    void btnBuscarItemClick(QObject* ASender);
    void btnBuscarDocClick();
    void btnCargarItemsClick();
    // The items grid: after OK outside consultation the item list is rebuilt from its rows.
    void btnGridClick();
    void btnOpcionesClick();
    // The edit of a list's one selected row (its double click).
    void lvItemsDblClick(QTreeView* ALista);
    // The context menus' entries as they open.
    void popuplvItemsPopup();
    void PopupMediosPopup();
    void PopupBultosPopup();
    void PopupDocumentosPopup();
    void PopupInfoCompPopup();

private:
    QTreeView* ListaDe(QObject* ASender) const;
    void ConectaListas();
    void AgregaItemLista();
    void AgregaMedioTransLista();
    void AgregaBultosLista();
    void AgregaInfoCompLista();
    void AgregaDocumentosLista();
    void EditaItemLista(int AFila);
    void EditaMedioTransLista(int AFila);
    void EditaBultoLista(int AFila);
    void EditaInfoCompLista(int AFila);
    void EditaDocumentoLista(int AFila);

    // ---- quick views (frm_Declaracion_vistas.cpp) ----
public:
    // The quick-view half of lvItemsSelectItem.
    void CargaVistasSeleccion(QTreeView* ALista, bool ASeleccion);
    // Reloads an expanded quick view from its list's selected row (after an edit replaced it).
    void RecargaVistaRapidaItem();
    void RecargaVistaRapidaMedio();
    void VaciaVistasRapidas();

private:
    void CreaVistasRapidas();
    // quick views: members added by that job go here
public:
    // Each panel's caption button "Vista Rapida" (checked: expanded) and its field list.
    QToolButton* btnVistaRapidaItem = nullptr;
    QToolButton* btnVistaRapidaMedio = nullptr;
    QTreeView* lvVistaRapida = nullptr;
    QTreeView* lvVistaRapidaMedio = nullptr;
    bool VistaRapidaExpandida(QWidget* APanel) const;
    // Expands or collapses a panel as its caption button does.
    void SetVistaRapidaExpandida(QWidget* APanel, bool AExpandida);
    // Runs when a panel has finished collapsing or expanding.
    void panelVistaRapidaItemEndCollapsExpand(QWidget* APanel);
    // The in-place edit of the quick view's selected row.
    void lvVistaRapidaDblClick();
    void lvVistaRapidaMedioDblClick();

private:
    // The panels' rows, the records they show and which list rows those are (frm_Declaracion_vistas.cpp).
    struct TVistasRapidas;
    struct TBorraVistas {
        void operator()(TVistasRapidas* AVistas) const;
    };
    std::unique_ptr<TVistasRapidas, TBorraVistas> FVistas;
    void CargaVistaItem(int AFila);
    void CargaVistaMedio(int AFila);
    void VaciaVistaItem();
    void VaciaVistaMedio();
    // Empties a quick view before its list's model drops, resets, moves or reorders rows, and
    // reloads it afterwards.
    void VigilaModeloVista(QAbstractItemModel* AModelo, bool AItems);

    // ---- mass operations (frm_Declaracion_operaciones.cpp) ----
public:
    // "Actualizar arancel local"; the local liquidation commands run it without its question.
    void ActualizaArancelLocal(bool ADesdeLiquidacion);
    void ActualizarMotorChasisMarca1Click();

private:
    void CreaMenuOperaciones(QMenu* AOpciones);
    // mass operations: members added by that job go here
public:
    // The entries of "Agregar", "Eliminar" and "Asignar" (with its sub-menu "Peso").
    QAction* AgregarVentaja1 = nullptr;
    QAction* AgregarDocumento1 = nullptr;
    QAction* AgregarDatoComplementario1 = nullptr;
    QAction* AgregarDatoAdicional1 = nullptr;
    QAction* AgregarEtiqueta1 = nullptr;
    QAction* EliminarVentaja1 = nullptr;
    QAction* EliminarDocumento1 = nullptr;
    QAction* EliminarDatoComplementario1 = nullptr;
    QAction* EliminarDatoAdicional1 = nullptr;
    QAction* EliminarEtiqueta1 = nullptr;
    QAction* PaisOrigen1 = nullptr;
    QAction* PaisProcDestino1 = nullptr;
    QAction* PaisAdquisicion1 = nullptr;
    QAction* EstadoMercancia1 = nullptr;
    QAction* DecACancelar1 = nullptr;
    QAction* UnidadComercial1 = nullptr;
    QAction* Grupo1 = nullptr;
    QAction* PaisOrigenAProcDestino1 = nullptr;
    QAction* PaisOrigenAAdquisicion1 = nullptr;
    QAction* Comentario1 = nullptr;
    QAction* Descripcion1 = nullptr;
    QMenu* mnuPeso = nullptr;
    QAction* PesoBruto1 = nullptr;
    QAction* PesoNeto1 = nullptr;
    QAction* CantidadComercial1 = nullptr;
    QAction* CantidadEstadistica1 = nullptr;
    QAction* CantidadBultos1 = nullptr;
    QAction* PesoBrutoACantComercial1 = nullptr;
    QAction* PesoBrutoACantEstadistica1 = nullptr;
    QAction* UnidadEstadisticaArancel1 = nullptr;
    QAction* AgregarTextoDescripcion1 = nullptr;
    QAction* CaracterizarVehiculos1 = nullptr;
    QAction* CuotaArancelaria1 = nullptr;

    void CopiarItemMedios1Click();
    void VerificarTratados1Click();
    void chkVerificarTratadosClick();

private:
    // Runs ACambio over the selected items (with their rows, renumbered from 0) and writes them back
    // into their rows with the list's painting suspended; marks the items changed.
    template <typename F> void CambiaItemsSeleccionados(F ACambio);
    // A Yes/No box with the information icon; true on Yes.
    bool ConfirmaOperacion(const QString& ATexto, const QString& ATitulo);
    void AgregaVentajaMenu();
    void AgregaDocumentoMenu();
    void AgregaDatoCompMenu();
    void AgregaDatoAdicionalMenu();
    void AgregaEtiquetaMenu();
    void EliminaVentajaMenu();
    void EliminaDocumentoMenu();
    void EliminaDatoCompMenu();
    void EliminaDatoAdicionalMenu();
    void EliminaEtiquetaMenu();
    // The seven one-line entries of "Asignar": ACampo is a qbx::declaraciones::TCampoTextoItem.
    void AsignaTextoMenu(int ACampo, const QString& ACaption, const QString& AEtiqueta, int ALongitud,
                         const QString& APropuesto);
    void AsignaMemoMenu(int ACampo, const QString& ACaption, const QString& AEtiqueta);
    // The number entries: ACampo is a qbx::declaraciones::TCampoNumeroItem.
    void AsignaNumeroMenu(int ACampo, const QString& ACaption, const QString& AEtiqueta);
    void AgregaTextoDescripcionMenu();
    void CuotaArancelariaMenu();

    // ---- grouping (frm_Declaracion_agrupar.cpp) ----
private:
    void CreaMenuAgrupar(QMenu* AOpciones);
    // grouping: members added by that job go here
public:
    // "Agrupar Ítems": the options dialog, then the grouping of the item list with its choices.
    void AgruparItems1Click();
    // Regroups the item list in place (asks whether the texts join), renumbers, recomputes the
    // totals and marks the items unsaved; a failure shows "ERROR".
    void AgrupaItems(bool AVentaja, bool APaisOrigen, bool AUnidad, bool AGrupo, bool ADescripcion);

    // ---- containers (frm_Declaracion_contenedores.cpp) ----
private:
    void CreaMenuContenedores(QMenu* AOpciones);
    // containers: members added by that job go here
public:
    // "Generar ítems contenedor/chasis": one new item per number of the list dialog.
    void GenerarItemsdecontenedores1Click();
    // "Inventario Contenedor/Chasis": one new item per line ticked in the inventory dialog.
    void InventarioContenedorChasis1Click();
    // "Generar Dato Complementario Nro. Contenedor".
    void GenerarInfoAdicionalNroContenedor1Click();
    // Appends one item per inventory line, then totals, tab captions and the unsaved state.
    void AgregaItemsInventario(const QList<struct TXItemInvCont>& AItems);
    // Every item with a description gets its container datum; true when any did.
    bool GeneraDatoCompContenedor();

    // ---- prorating (frm_Declaracion_prorrateo.cpp) ----
private:
    // The prorate entries of the item menu and the "Asignar" amounts; also wires the header's
    // prorate buttons.
    void CreaMenuProrrateo(QMenu* AAsignar, QMenu* AItems);
    // prorating: members added by that job go here
public:
    // The header buttons' pop-up menus.
    QMenu* popupProratearPesoBultos = nullptr;
    QAction* ProrratearConDecimales1 = nullptr;
    QAction* ProrratearSinDecimales1 = nullptr;
    QMenu* popupProratearCantidadBultos = nullptr;
    QAction* ProrratearConDecimales2 = nullptr;
    QAction* ProrratearSinDecimales2 = nullptr;
    // The amounts of "Asignar" (null while there is no "Asignar" menu).
    QAction* FOB1 = nullptr;
    QMenu* mnuImporteFlete = nullptr;
    QAction* ValorFlete1 = nullptr;
    QAction* PorcentajeFlete1 = nullptr;
    QMenu* mnuImporteSeguro = nullptr;
    QAction* ValorSeguro1 = nullptr;
    QAction* PorcentajeSeguro1 = nullptr;
    QMenu* mnuImporteOGastos = nullptr;
    QAction* ValorOGastos1 = nullptr;
    QAction* PorcentajeOGastos1 = nullptr;

    // Spreads AMonto over every item in proportion to its FOB amount (see the plain function of the
    // same name). An amount of exactly 0 first asks whether to write 0.00 or leave the fields empty;
    // false when the clerk cancelled there. Marks the items changed and warns when inexact.
    bool ProrrateaItems(QChar AKind, bool ASinDecimales, double AMonto);
    void btnProrateafleteClick();
    void btnProrateaseguroClick();
    void btnProrateaOGastosClick();
    // Open their pop-up menus at the mouse position.
    void btnProrateaPesoBultosClick();
    void btnProrateaCantBultosClick();
    void ProrratearPesoBultosClick(bool ASinDecimales);
    void ProrratearCantidadBultosClick(bool ASinDecimales);
    void ProrratearCantidad1Click();
    void ProrratearPesoBruto1Click();
    void ProrratearPesoNeto1Click();
    // The amounts of "Asignar": Sender is the entry used.
    void FOB1Click(QObject* Sender);

private:
    // One of the three header money prorates: the dialog, the prorate, the total and its label.
    void ProrrateaImporteCabecera(QChar AKind, const QString& ACaption, const QString& AEtiqueta, qint64& ATotal,
                                  QLabel* ALabel);
    // The weight and package-count prorates with and without decimals.
    void ProrrateaBultos(QChar AKind, bool ASinDecimales, const QString& ACaption, const QString& AEtiqueta,
                         qint64 ATotal);
    // The item menu's prorates.
    void ProrrateaCampoItems(QChar AKind, const QString& ACaption, const QString& AEtiqueta, double APropuesto);

    // ---- transport-means grid (frm_Declaracion_gridmedios.cpp) ----
public:
    // "Cuadricula" of the transport means: the grid over the list and, after OK outside a
    // consultation, the list rebuilt from its rows.
    void btnGridMediosClick();

    // ---- liquidation and submission (frm_Declaracion_liquidar.cpp, frm_Declaracion_envio.cpp) ----
public:
    // The validation menu's liquidation entries: "Validar y liquidar" shows a liquidation of what
    // the screen holds; "Generar liquidación" also stores it with the declaration.
    void Localmente1Click();
    void QORVA1Click();
    void localmente2Click();
    void QORVA2Click();
    // Liquidates the screen's declaration locally (kinds 1, 2) or at the maker's service (10, 20);
    // with ASave the declaration is saved first and the answer stored with it.
    void GeneraLiquidacion(bool ASave, int AKind);
    // Each editor item named by the answer takes the answer's liquidation for its number; AItems
    // ends sorted by item number.
    void AsignaLiquidacionItems(QList<TItemDec>& AItems);
    void btnImpLiquidacionClick();
    void btnImprimirCanalClick();
    // "Informar cliente": the client told by e-mail of the registration shown on the tab.
    void btnNotificarClick();
    void NotificaCliente();
    // "Validar en DUXEL": the declaration, or its rectification, validated and liquidated by the
    // customs system.
    void btnValidarDEIClick();
    // "Registrar rectificación": the stored rectification request presented to the customs system.
    void btnRegistrarClick();

private:
    void ConectaLiquidacion();
    qbx::servicio::IEjecutorSolicitudes& Ejecutor() const;
    // The save a submission makes first while something is unsaved; false when the declaration is
    // not stored afterwards (nothing may be sent for it).
    bool GuardadaAntesDeEnviar();
    // The customs validation's answer on the liquidation tab: payment defaults, totals and lists,
    // the automatic save and the validated status.
    void LlenaPestanaValidacion(const TDatDecResp& AResp, const QString& AIdSolicitud);
    // A registered rectification: the editor becomes a consultation without submission or save.
    void CierraRectificacion();
};
