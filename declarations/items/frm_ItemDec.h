#pragma once
// TfrmItemDec: the modal editor of one item of a declaration or a FAUCA. The caller creates it with
// one of the two typed constructors, runs it, and when it ends with OK takes a new item from
// ObtieneItemDec. The dialog never touches the declaration or a database: it works on its own
// copies, and its three lists own their rows' records by value.
//
// The form is split over several files sharing this name as prefix: construction, fill and
// result, closing (frm_ItemDec.cpp, frm_ItemDec_forma.cpp); the heading, amounts and currency
// (frm_ItemDec_valores.cpp); the three lists, additional data and validation (frm_ItemDec_listas.cpp).

#include "Comunes.h"
#include "qbx_listasdeclaracion.h"
#include "qbx_rec_declaracion.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <optional>

class IReplicaTablas;
class QEvent;
class QKeyEvent;
class QShowEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QPushButton;
class QTreeView;
class QTreeWidget;
class QWidget;
class TComboCodigos;
class TdmGlobales;
class TdmPluvexDat;
class TdmReferencias;
class TfrmErrores;
class TFloatEdit;
class TIntEdit;

namespace qbx::aranceles {
class IServicioArancel;
} // namespace qbx::aranceles

namespace qbx::declaraciones {

// What the item editor works with; all must outlive it. Without the tariff search service or the
// table download the search button does nothing.
struct TModulosItemDec {
    TdmGlobales& G;
    TdmReferencias& Ref;
    TdmPluvexDat& Dat;
    qbx::aranceles::IServicioArancel* Arancel = nullptr;
    IReplicaTablas* Replica = nullptr;
};

// lvVentajas: the advantages with the description each row was given when it was added.
class TModeloVentajas : public TModeloRegistros<TVentaja> {
    Q_OBJECT
public:
    explicit TModeloVentajas(QObject* parent = nullptr);
    QString Texto(int fila, int columna) const override;
    // Appends a row with its description; its number.
    int AgregaVentaja(TVentaja ventaja, const QString& descripcion);
    QString Descripcion(int fila) const { return m_descripciones.value(fila); }

protected:
    void alLlenar() override;
    void alQuitar(const QList<int>& quedan) override;

private:
    QStringList m_descripciones;
};

} // namespace qbx::declaraciones

class TfrmItemDec : public QDialog {
    Q_OBJECT
public:
    using TModulos = qbx::declaraciones::TModulosItemDec;

    // A new item (mode 1) of a declaration of regime ARegimen and import/export kind ATipoImpExp.
    // ADefDec (the regime's field rules) stays the caller's and may be null; AAnioId/ANroId is the
    // declaration's key, 0/0 when it is not stored.
    TfrmItemDec(QWidget* AOwner, const TModulos& AModulos, const QString& ATipoImpExp, const QString& ARegimen,
                const TDefDatDec* ADefDec, int AAnioId, int ANroId);
    // AItemDec in mode ATipo (2 modify, 3 consult). The item stays the caller's: the dialog copies
    // what it shows, its liquidation included.
    TfrmItemDec(QWidget* AOwner, const TModulos& AModulos, const QString& ATipoImpExp, const QString& ARegimen,
                const TItemDec& AItemDec, int ATipo, const TDefDatDec* ADefDec, int AAnioId, int ANroId);
    ~TfrmItemDec() override;

    // ---- what callers set and read ----
    void SetNroItem(int Value);
    // A new item from the screen. The caller numbers it (nroItem is never written). Call it once,
    // after the dialog ended with OK: the lists' records and the liquidation move into the item.
    TItemDec ObtieneItemDec();
    int Tipo() const { return FTipo; }
    QString Regimen() const { return FRegimen; }
    QString TipoImpExp() const { return FTipoImpExp; }
    bool Modificado() const { return FModified; }
    // Screen height used by the compact-layout rule; a test sets it (0: the real screen).
    static void SetAlturaPantallaPrueba(int AAltura);

    // ---- construction, fill and result ----
    void InicializaForma();
    void AplicaDefDatDec();
    // A ruled field's control, its caption label, and for a code list its consult-mode edit and
    // description label; all null for a name that has no rule.
    struct TCampoRegla {
        QWidget* Control = nullptr;
        QLabel* Etiqueta = nullptr;
        QWidget* Edit = nullptr;
        QLabel* Descripcion = nullptr;
    };
    TCampoRegla CampoRegla(const QString& ACampo) const;
    void LlenaCombos();
    void LlenaForma(const TItemDec& AItemDec);
    void SetFormaConsulta();
    void btnAceptarClick();
    void btnHistoricoClick();
    // Every way of closing goes through the closing protocol (and may keep the dialog open).
    void done(int r) override;

    // ---- heading, amounts and currency ----
    // Foreign-currency entry: the five foreign edits shown, the local amounts follow them.
    void SetFactorMonedaExt(const QString& AMoneda, double AFactor);
    // The shared change handler of the item controls on tabDetalle.
    void cbPosArancelChange(QObject* Sender);
    // The focus left an item control.
    void cbExoneracionExit(QWidget* Sender);
    // The offer of the treaty advantages of the heading and the origin country.
    void VerificaTratados();
    void btnVerificarTratadosClick();
    // The completion of edPosArancel: the typed text, the part the completion adds and the index of
    // the matched heading in the completion list.
    void edPosArancelAutoComplete(const QString& ATexto, const QString& AAgregado, int AIndice);
    void btnBuscarArancelClick();
    // A foreign amount changed: its local amount follows.
    void edValorFOBExtChange(QObject* Sender);
    void edValorFleteDblClick();
    void edValorSeguroDblClick();

    // ---- documents, complementary data, advantages and validation ----
    // Sender: one of the three lists, its buttons or its menu items.
    void btnAgregarDocClick(QObject* Sender);
    void btnEliminarDocClick(QObject* Sender);
    void lvDocumentosDblClick(QObject* Sender);
    void lvDocumentosSelectItem(QObject* Sender);
    void lvDocumentosMouseEnter(QObject* Sender);
    void popDocumentosPopup();
    void popInfoCompPopup();
    void popVentajasPopup();
    void AgregaDocumentoLista(TDocumento ADocumento);
    void ActualizaDocumentoLista(int AFila, TDocumento ADocumento);
    void AgregaInfoCompLista(TInfoComp AInfoComp);
    void ActualizaInfoCompLista(int AFila, TInfoComp AInfoComp);
    // The first row whose datum has the code; -1 for none.
    int BuscaInfoCompLista(const QString& AcodDatoComp) const;
    void AgregaVentajaLista(TVentaja AVentaja, const QString& ADescripcion);
    void ActualizaTituloDocumentos();
    // Selects a row after a removal at AQuitada (the one before, or the first); none when empty.
    void SeleccionaItemLista(QTreeView* ALista, int AQuitada);
    void btnDatosAdicionalesClick();
    void btnValidarClick();
    // The checks of the regime's mandatory fields; true when errors were listed.
    bool ValidaItem();
    // Whether a failed validation left the error view, and leaving it (highlights reset, controls
    // enabled, field rules applied again).
    bool EnVistaErrores() const;
    void SalVistaErrores();

    // ---- the lists' records ----
    qbx::declaraciones::TModeloDocumentos& ModeloDocumentos() const { return *FModeloDocumentos; }
    qbx::declaraciones::TModeloInfoComp& ModeloInfoComp() const { return *FModeloInfoComp; }
    qbx::declaraciones::TModeloVentajas& ModeloVentajas() const { return *FModeloVentajas; }

    // ---- controls ----
    QToolButton* btnAceptar = nullptr;
    QToolButton* btnValidar = nullptr;
    QToolButton* btnDatosAdicionales = nullptr;
    QToolButton* btnHistorico = nullptr;

    QTabWidget* pagerItemDec = nullptr;
    QWidget* tabDetalle = nullptr;
    QWidget* tabDocumentos = nullptr;
    QWidget* tabLiquidacion = nullptr;

    QLabel* lblNroItem = nullptr;
    QLineEdit* edNroItem = nullptr;
    QLineEdit* edGrupo = nullptr;
    QLabel* lblPosArancel = nullptr;
    QLineEdit* edPosArancel = nullptr;
    QToolButton* btnBuscarArancel = nullptr;
    QToolButton* btnVerificarTratados = nullptr;
    QPlainTextEdit* memDescDescripcionArancel = nullptr;
    QLabel* lblIdMatriz = nullptr;
    QLineEdit* edIdMatriz = nullptr;
    QLabel* lblItemAsoc = nullptr;
    TIntEdit* edItemAsoc = nullptr;
    QLabel* lblIdDecCancelar = nullptr;
    QLineEdit* edIdDecCancelar = nullptr;
    QLabel* lblNroitemCancelar = nullptr;
    TIntEdit* edNroitemCancelar = nullptr;
    QLabel* lblPesoBruto = nullptr;
    TFloatEdit* edPesoBruto = nullptr;
    QLabel* lblPaisOrigen = nullptr;
    TComboCodigos* cbPaisOrigen = nullptr;
    QLabel* lblDescPaisOrigen = nullptr;
    QLineEdit* edPaisOrigen = nullptr;
    QLabel* lblPaisDestino = nullptr;
    TComboCodigos* cbPaisDestino = nullptr;
    QLabel* lblDescPaisDestino = nullptr;
    QLineEdit* edPaisDestino = nullptr;
    QLabel* lblCantBultos = nullptr;
    TFloatEdit* edCantBultos = nullptr;
    QLabel* lblPaisAdq = nullptr;
    TComboCodigos* cbPaisAdq = nullptr;
    QLabel* lblDescPaisAdq = nullptr;
    QLineEdit* edPaisAdq = nullptr;
    QLabel* lblTitManCourier = nullptr;
    QLineEdit* edTitManCourier = nullptr;
    QLabel* lblEdoMercancia = nullptr;
    TComboCodigos* cbEdoMercancia = nullptr;
    QLabel* lblDescEdoMercancia = nullptr;
    QLineEdit* edEdoMercancia = nullptr;
    QLabel* lblTipoItem = nullptr;
    TComboCodigos* cbTipoItem = nullptr;
    QLabel* lblDescTipoItem = nullptr;
    QLineEdit* edTipoItem = nullptr;
    QComboBox* cbTipoTransferencia = nullptr;
    QLabel* lblPesoNeto = nullptr;
    TFloatEdit* edPesoNeto = nullptr;
    QLabel* lblNroResolucion = nullptr;
    QLineEdit* edNroResolucion = nullptr;
    QLabel* lblUnidadComercial = nullptr;
    TComboCodigos* cbUnidadComercial = nullptr;
    QLabel* lblDescUnidadComercial = nullptr;
    QLineEdit* edUnidadComercial = nullptr;
    QLabel* lblCantComercial = nullptr;
    TFloatEdit* edCantComercial = nullptr;
    QLabel* lblUnidadEstad = nullptr;
    TComboCodigos* cbUnidadEstad = nullptr;
    QLabel* lblDescUnidadEstad = nullptr;
    QLineEdit* edUnidadEstad = nullptr;
    QLabel* lblCantEstad = nullptr;
    TFloatEdit* edCantEstad = nullptr;
    QLabel* lblCuotaArancel = nullptr;
    TComboCodigos* cbCuotaArancel = nullptr;
    QLabel* lblDescCuotaArancel = nullptr;
    QLineEdit* edCuotaArancel = nullptr;
    QLabel* lblValorFOB = nullptr;
    TFloatEdit* edValorFOB = nullptr;
    TFloatEdit* edValorFOBExt = nullptr;
    QLabel* lblExtFactura = nullptr;
    QLabel* lblValorAjusteInc = nullptr;
    TFloatEdit* edValorAjusteInc = nullptr;
    QLabel* lblValorFlete = nullptr;
    TFloatEdit* edValorFlete = nullptr;
    TFloatEdit* edValorFleteExt = nullptr;
    QLabel* lblExtFlete = nullptr;
    QLabel* lblValorAjusteDed = nullptr;
    TFloatEdit* edValorAjusteDed = nullptr;
    QLabel* lblValorSeguro = nullptr;
    TFloatEdit* edValorSeguro = nullptr;
    TFloatEdit* edValorSeguroExt = nullptr;
    QLabel* lblExtSeguro = nullptr;
    QLabel* lblConvenio = nullptr;
    QLineEdit* edConvenio = nullptr;
    QLabel* lblValorAlmacenaje = nullptr;
    TFloatEdit* edValorAlmacenaje = nullptr;
    TFloatEdit* edValorAlmacenajeExt = nullptr;
    QLabel* lblExtAlmacenaje = nullptr;
    QLabel* lblExoneracion = nullptr;
    QLineEdit* edExoneracion = nullptr;
    QLabel* lblValorOGastos = nullptr;
    TFloatEdit* edValorOGastos = nullptr;
    TFloatEdit* edValorOGastosExt = nullptr;
    QLabel* lblExtOgastos = nullptr;
    QLabel* lblDMercancia = nullptr;
    QPlainTextEdit* memoDescMercancia = nullptr;
    QLabel* lblComentario = nullptr;
    QPlainTextEdit* memoComentario = nullptr;

    // tabDocumentos: three sections, each a panel with its caption, list, buttons and menu.
    QWidget* pnlDocumentos = nullptr;
    QLabel* lblDocumentos = nullptr;
    QTreeView* lvDocumentos = nullptr;
    QPushButton* btnAgregarDoc = nullptr;
    QPushButton* btnEliminarDoc = nullptr;
    QMenu* popDocumentos = nullptr;
    QAction* mnuAgregarDoc = nullptr;
    QAction* mnuEliminarDoc = nullptr;
    QWidget* pnlInfoComp = nullptr;
    QLabel* lblInfoComp = nullptr;
    QTreeView* lvInfoComp = nullptr;
    QPushButton* btnAgregarInfo = nullptr;
    QPushButton* btnEliminarInfo = nullptr;
    QMenu* popInfoComp = nullptr;
    QAction* mnuAgregarInfo = nullptr;
    QAction* mnuEliminarInfo = nullptr;
    QWidget* pnlVentajas = nullptr;
    QLabel* lblVentajas = nullptr;
    QTreeView* lvVentajas = nullptr;
    QPushButton* btnAgregarVentaja = nullptr;
    QPushButton* btnEliminarVentaja = nullptr;
    QMenu* popVentajas = nullptr;
    QAction* mnuAgregarVentaja = nullptr;
    QAction* mnuEliminarVentaja = nullptr;

    // tabLiquidacion.
    QLabel* lblDescValorAduana = nullptr;
    QLabel* lblValorAduana = nullptr;
    QLabel* lblDescValorAjuste = nullptr;
    QLabel* lblValorAjuste = nullptr;
    QLabel* lblDescValorAjusteImp = nullptr;
    QLabel* lblValorAjusteImp = nullptr;
    QTreeWidget* lvTributosItem = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void construye();
    void conecta();
    void FormCreate();
    void FormShow();
    // Whether one of the code lists is dropped down (Escape then closes the list, not the dialog).
    bool ListaDesplegada() const;

    TdmGlobales& G;
    TdmReferencias& Ref;
    TdmPluvexDat& Dat;
    qbx::aranceles::IServicioArancel* FArancel = nullptr;
    IReplicaTablas* FReplica = nullptr;

    int FTipo = 1;
    QString FTipoImpExp;
    QString FRegimen;
    const TDefDatDec* FDefDec = nullptr;
    TfrmErrores* FFormaErrores = nullptr;
    QWidget* FLastControl = nullptr;
    bool FModified = false;
    bool FCloseConfirmed = false;
    int FAnioId = 0;
    int FNroId = 0;
    QString FLastDoc;
    QString FStock;
    QString FEmbarque;
    bool FLlenaForma = false;
    double FFactorExt = 0.0;
    QStringList FDatosAdicionales;
    int FLastIdxPartida = -1;
    double FPrecioUnitario = 0.0;
    std::optional<TLiqItemDec> FLiqItemDec;
    bool FMostrada = false;
    QSet<QWidget*> FSalidas;                  // the controls whose exit the exit handler hears
    QHash<QObject*, QTreeView*> FListasMouse; // each list's viewport, for the mouse entering it

    qbx::declaraciones::TModeloDocumentos* FModeloDocumentos = nullptr;
    qbx::declaraciones::TModeloInfoComp* FModeloInfoComp = nullptr;
    qbx::declaraciones::TModeloVentajas* FModeloVentajas = nullptr;

    // values and lists
    enum class TListaItem { Ninguna, Documentos, InfoComp, Ventajas };
    // The list a list, its buttons, its menu or its menu items stand for.
    TListaItem ListaDe(QObject* Sender) const;
    QTreeView* VistaDe(TListaItem ALista) const;
    QList<int> FilasSeleccionadas(QTreeView* ALista) const;
    void AgregaDocumentos();
    void AgregaInfoComp();
    void AgregaVentaja();
    void EditaDocumento(int AFila);
    void EditaInfoComp(int AFila);
    void QuitaFilasLista(TListaItem ALista, const QList<int>& AFilas);
    // Enables or locks the data controls of tabDetalle; the amounts and the heading keep their state.
    void HabilitaControles(bool AHabilitados);
    void CalculaPorcentaje(TFloatEdit* AImporte, const QString& ACaption, double APorcentaje);
    void DescripcionLista(TComboCodigos* ALista, QLabel* ADescripcion, bool ASoloHabilitada);
    // The complementary datum "C310" takes the transfer kind, or is added with it.
    void AnotaTipoTransferencia(const QString& ATexto);

    QDialog* FFormaTratados = nullptr; // the treaty dialog while it is open
};

namespace qbx::declaraciones {

// The item shown read-only (mode 3) under no declaration key, modally: how the item picker shows
// an item.
void ConsultaItemDec(QWidget* AOwner, const TModulosItemDec& AModulos, const TItemDec& AItemDec,
                     const TDefDatDec* ADefDec, const QString& ARegimen, const QString& ATipoImpExp);

} // namespace qbx::declaraciones
