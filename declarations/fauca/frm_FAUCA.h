#pragma once
// TfrmFAUCA: the modal editor of a FAUCA, a declaration of regime "1100" whose header uses a
// handful of export fields that other regimes leave empty. One header page with the computed
// totals, one items page with the item list and its quick view; it stores the FAUCA itself and
// tells the main window's list after the first save. Its caller reads Guardada afterwards and,
// when set, takes the FAUCA as it stands with ObtieneDatDec.
//
// The list rows own their items; the header lives in the controls; ObtieneDatDec builds a new
// record each time.

#include "Comunes.h"
#include "qbx_modulosdeclaracion.h"
#include "qbx_rec_declaracion.h"
#include "qbx_totalesfauca.h"

#include <QtWidgets/QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TComboCodigos;
class TfrmErrores;

namespace qbx::vistarapida {
class TListaCampos;
}
namespace qbx::aranceles {
class IServicioArancel;
}

class TfrmFAUCA : public QDialog {
    Q_OBJECT
public:
    using TModulos = qbx::declaraciones::TModulosDeclaracion;

    // An empty new FAUCA (mode 1).
    TfrmFAUCA(QWidget* AOwner, const TModulos& AModulos);
    // Mode ATipo (1 new, 2 modify, 3 consult) under the stored key AAnioId/ANroId (a new FAUCA
    // starts at 0/0), filled from ADatDec when given; its items move to the list.
    TfrmFAUCA(QWidget* AOwner, const TModulos& AModulos, int AAnioId, int ANroId, int ATipo,
              std::optional<TDatDec> ADatDec);
    ~TfrmFAUCA() override;

    // ---- what callers read ----
    bool Saved() const { return FSaved; }
    // Outside consult mode the save button is enabled exactly while something is unsaved.
    void SetSaved(bool AValue);
    // The FAUCA was stored at least once while the editor was open.
    bool Guardada() const { return FGuardada; }
    // The main window's row added by the first store of a new FAUCA; owned by that list.
    TItemListaDec* ItemDec() const { return FItemDec; }
    int Tipo() const { return FTipo; }
    int AnioId() const { return FAnioId; }
    int NroId() const { return FNroId; }
    // A new record of what the editor holds: the header, the fixed and computed fields and deep
    // copies of the items.
    TDatDec ObtieneDatDec() const;
    // The tariff search the item editor offers; without one its search button does nothing.
    void SetServicioArancel(qbx::aranceles::IServicioArancel* AArancel) { FArancel = AArancel; }
    // What a caller showing a snapshot turns off before showing.
    void SetHistoricoHabilitado(bool AHabilitado);
    void SetImprimirHabilitado(bool AHabilitado);

    // ---- the items ----
    int CantidadItems() const;
    // The item of a row; none outside the list.
    TItemDec* ItemDeFila(int AFila) const;
    const qbx::declaraciones::fauca::TTotalesFAUCA& Totales() const { return FTotales; }
    qbx::vistarapida::TListaCampos& VistaRapida() const { return *FVistaRapida; }
    bool VistaRapidaExpandida() const;
    void SetVistaRapidaExpandida(bool AExpandida);

    // ---- commands ----
    void btnAgregarClick();
    void lvItemsDblClick(QTreeWidgetItem* AFila);
    void btnDupItemClick();
    void btnEliminarClick();
    void btnBuscarItemClick();
    void btnSalvarClick();
    void btnValidarClick();
    void btnHistoricoClick();
    void btnImprimirClick();
    void btnAceptarClick();
    void done(int r) override;

    // ---- controls ----
    QTabWidget* PagerFAUCA = nullptr;
    QWidget* tabCaratula = nullptr;
    QWidget* tabItems = nullptr;
    QLabel* lblMainPager = nullptr;

    QToolButton* btnAceptar = nullptr;
    QToolButton* btnSalvar = nullptr;
    QToolButton* btnValidar = nullptr;
    QToolButton* btnHistorico = nullptr;
    QToolButton* btnImprimir = nullptr;

    QLineEdit* edNroSerie = nullptr;
    QLineEdit* edRTNExportador = nullptr;
    QToolButton* btnBuscaExportador = nullptr;
    QLabel* lblDescNombreExportador = nullptr;
    QLabel* lblDescDirExportador = nullptr;
    QLineEdit* edCodExportador = nullptr;
    QLineEdit* edNroFactura = nullptr;
    QLineEdit* edLicenciaNro = nullptr;
    QLineEdit* edRegistroNro = nullptr;
    QLineEdit* edRTNConsignatario = nullptr;
    QLineEdit* edNombreConsignatario = nullptr;
    QLineEdit* edDirConsignatario = nullptr;
    QLineEdit* edRTNAgencia = nullptr;
    QToolButton* btnBuscaAgencia = nullptr;
    QLabel* lblNombreAgencia = nullptr;
    QLineEdit* edTipoExportacion = nullptr;
    QLineEdit* edModalidadPago = nullptr;
    QLineEdit* edFormaPago = nullptr;
    QLineEdit* edMedioTransporte = nullptr;
    QLineEdit* edRedestino = nullptr;
    QLineEdit* edNombreDeclara = nullptr;

    // code lists, their description labels and their read-only twins of consult mode
    TComboCodigos* cbPaisConsignatario = nullptr;
    TComboCodigos* cbPaisOrigen = nullptr;
    TComboCodigos* cbPaisProcedencia = nullptr;
    TComboCodigos* cbPaisDestino = nullptr;
    TComboCodigos* cbAduanaDestino = nullptr;
    TComboCodigos* cbAduanaPartida = nullptr;
    TComboCodigos* cbPuertoEmbarque = nullptr;
    QLabel* lblDescPaisConsignatario = nullptr;
    QLabel* lblDescPaisOrigen = nullptr;
    QLabel* lblDescPaisProcedencia = nullptr;
    QLabel* lblDescPaisDestino = nullptr;
    QLabel* lblDescAduanaDestino = nullptr;
    QLabel* lblDescAduanaPartida = nullptr;
    QLabel* lblDescPuertoEmbarque = nullptr;
    QLineEdit* edPaisConsignatario = nullptr;
    QLineEdit* edPaisOrigen = nullptr;
    QLineEdit* edPaisProcedencia = nullptr;
    QLineEdit* edPaisDestino = nullptr;
    QLineEdit* edAduanaDestino = nullptr;
    QLineEdit* edAduanaPartida = nullptr;
    QLineEdit* edPuertoEmbarque = nullptr;
    // the shipment date: a picker whose box says whether there is one
    QCheckBox* chkFechaEmbarque = nullptr;
    QDateEdit* eddFechaEmbarque = nullptr;
    QLineEdit* edFechaEmbarque = nullptr;

    // computed totals
    QLabel* lblDescPesoBultos = nullptr;
    QLabel* lblDescCantBultos = nullptr;
    QLabel* lblDescTotalFactura = nullptr;
    QLabel* lblDescTotalFlete = nullptr;
    QLabel* lblDescTotalSeguro = nullptr;
    QLabel* lblDescTotalOtrosGastos = nullptr;
    QLabel* lblDescTotalCA = nullptr;

    // items page
    QTreeWidget* lvItems = nullptr;
    QToolButton* btnAgregar = nullptr;
    QToolButton* btnDupItem = nullptr;
    QToolButton* btnEliminar = nullptr;
    QToolButton* btnBuscarItem = nullptr;
    QWidget* panelVistaRapidaItem = nullptr;
    QToolButton* btnExpandeVistaRapida = nullptr;
    QTableView* lvVistaRapida = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // ---- construction (frm_FAUCA.cpp) ----
    void CreaControles();
    QWidget* CreaCaratula();
    QWidget* CreaItems();
    void Conecta();
    void InicializaForma();
    void SetFormaConsulta();
    void LlenaListas();
    void LlenaForma(TDatDec ADatDec);
    void ControlChange(QObject* Sender);
    void CambioExportador();
    void CambioAgencia();
    void btnBuscaRtnClick(QObject* Sender);
    void ActualizaBanner();
    // The code list's description label after its row changed.
    void ActualizaDescripcion(TComboCodigos* ACombo);
    QLabel* DescripcionDe(const TComboCodigos* ACombo) const;

    // ---- items (frm_FAUCA_items.cpp) ----
    // Appends a row that takes the item; returns it.
    QTreeWidgetItem* AgregaFila(TItemDec AItem);
    void EscribeFila(QTreeWidgetItem* AFila, bool AEditada);
    void ActualizaTotales();
    void ActualizaTituloItems();
    void SeleccionaSolo(QTreeWidgetItem* AFila);
    QList<QTreeWidgetItem*> FilasSeleccionadas() const;
    void lvItemsSelectionChange();
    void btnExpandeVistaRapidaClick();
    void LimpiaVistaRapida();
    // The item editor on a new item (none) or on AItem in mode ATipo; the item it returns on OK.
    std::optional<TItemDec> EditaItem(const TItemDec* AItem, int ATipo);

    // ---- saving and closing (frm_FAUCA_salvar.cpp) ----
    void Salva(bool AConVentana);
    bool FormCloseQuery();
    // Escape over a dropped-down list closes the window, except over those that keep it.
    bool EscapeCierraLista(const QComboBox* ALista) const;

    // ---- state ----
    TModulos M;
    qbx::aranceles::IServicioArancel* FArancel = nullptr;
    int FTipo = 1;
    int FAnioId = 0;
    int FNroId = 0;
    bool FSaved = false;
    bool FGuardada = false;
    TItemListaDec* FItemDec = nullptr;
    QString FLastItemBusca;
    TfrmErrores* FFormaErrores = nullptr;
    QWidget* FLastControl = nullptr;
    int FLastKey = 0;
    // The shipment date of a consulted FAUCA, whose picker is not shown.
    TDateTime FFechaConsulta = 0;
    qbx::declaraciones::fauca::TTotalesFAUCA FTotales;
    qbx::vistarapida::TListaCampos* FVistaRapida = nullptr;
    QList<QWidget*> FControlesCaratula;
    QList<TComboCodigos*> FListas;
};
