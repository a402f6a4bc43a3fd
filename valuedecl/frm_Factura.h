#pragma once
// TfrmFactura: the modal editor of one invoice of a supplier's value sheet. It edits copies and
// never stores anything: its general data (boxes 12 to 29, entered on the supplier's first invoice
// only), its value detail (the "Valores" tab, boxes 39 to 46) and its items (the "Ítems" tab). The
// caller reads the invoice it built through Factura() after OK.
//
// While one is open it is the invoice editor that an item editor looks for (Abierta()).

#include "IDuxelWS.h"
#include "qbx_modulosdeclaracion.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TComboCodigos;
class TFechaMarcable;
class TFloatEdit;

namespace qbx::factura {

// How the place of shipment is read back from the port combo's text: with the ports listed name
// first, the trimmed text after the first "-" (nothing without a "-"); otherwise its first 5
// characters.
QString LugarEmbarqueDeTexto(const QString& Texto, bool PuertosxNom);

// What an "N"/"S" box shows for a stored answer: "N" only for "N", "S" for anything else (an
// empty answer included).
QString RespuestaNS(const QString& Almacenada);

// How a close of the editor ends.
enum class TCierreFactura { Cancela, Acepta, Pregunta };
TCierreFactura DecideCierre(int Tipo, bool Modificado, bool CloseConfirmed);

} // namespace qbx::factura

class TfrmFactura : public QDialog {
    Q_OBJECT
public:
    using TModulos = qbx::declaraciones::TModulosDeclaracion;

    // ADecVal and AProvedor are the caller's (may be null; only handed on to the printouts);
    // AFactura the invoice to show (copied; null for a new invoice); ATipo 1 new, 2 modify, 3
    // consult; ANomProv the supplier's name for the caption; AIdxFactura the invoice's position in
    // its supplier's list (for a new one, the number of invoices already listed).
    TfrmFactura(QWidget* AOwner, const TModulos& AModulos, const TDecVal* ADecVal, const TProveedor* AProvedor,
                const TFactura* AFactura, int ATipo, const QString& ANomProv, int AIdxFactura);
    ~TfrmFactura() override;

    // The invoice editor that is open now, or null (UI thread only).
    static TfrmFactura* Abierta();

    // A new invoice built from the fields and the item list on every call.
    TFactura Factura() const;

    int Tipo() const { return FTipo; }
    int IdxFactura() const { return FIdxFactura; }
    bool Modificado() const { return FModified; }
    // The invoice currency that the amount operations use.
    QString TipoMoneda() const { return FTipoMoneda; }
    // Whether the invoice is in a currency other than US dollars (an empty code is not).
    bool EsMonedaExtranjera() const;

    // ---- the item list (the "Ítems" tab) ----
    // The items as they stand, in list order.
    QList<TItemDecValor> Items() const { return FItems; }
    // Appends an item as a new row (numbered by position) and returns its row.
    int AgregaItem(const TItemDecValor& AItem);
    // Puts an item into an existing row.
    void ReemplazaItem(int AFila, const TItemDecValor& AItem);
    // Refreshes the item totals (tab caption, footer, "Cantidad/Valor total") and then the value totals.
    void ActualizaTotalesItems();
    void MarcaModificado();

    // ---- widgets (named as the system names them) ----
    QToolButton* btnAceptar = nullptr;
    QToolButton* btnValidar = nullptr;
    QToolButton* btnDatosAdicionales = nullptr;
    QToolButton* btnImpFactura = nullptr;
    QTabWidget* PagerFactura = nullptr;

    // General tab.
    QLineEdit* edNombreIntermed = nullptr;
    QLineEdit* edDireccionIntermed = nullptr;
    QLineEdit* edCiudadIntermed = nullptr;
    TComboCodigos* cbPaisIntermed = nullptr;
    QLabel* lblDescPaisIntermed = nullptr;
    QLineEdit* edTelefono = nullptr;
    QLineEdit* edFAX = nullptr;
    QLineEdit* edEmail = nullptr;
    TComboCodigos* cbTipoIntermed = nullptr;
    QLineEdit* edTipoIntermed = nullptr;
    QLabel* lblDescTipoIntermed = nullptr;
    QLineEdit* edLugarEntrega = nullptr;
    TComboCodigos* cbPaisTrans = nullptr;
    QLabel* lblDescPaisTrans = nullptr;
    TComboCodigos* cbCondEntrega = nullptr;
    QLabel* lblDescCondEntrega = nullptr;
    QLineEdit* edIncoTermExtra = nullptr;
    QLineEdit* edNroFactura = nullptr;
    TFechaMarcable* dtFechaFactura = nullptr;
    QLineEdit* edNroContrato = nullptr;
    TFechaMarcable* dtFechaContrato = nullptr;
    TComboCodigos* cbFormaEnvio = nullptr;
    QLineEdit* edFormaEnvio = nullptr;
    TComboCodigos* cbFormaPago = nullptr;
    QLineEdit* edFormaPago = nullptr;
    QComboBox* cbPagoEfectuado = nullptr;
    QComboBox* cbLugarEmbarque = nullptr;
    TComboCodigos* cbPaisEmbarque = nullptr;
    QLabel* lblDescPaisEmbarque = nullptr;
    TComboCodigos* cbPaisExportacion = nullptr;
    QLabel* lblDescPaisExportacion = nullptr;
    TFechaMarcable* dtFechaExportacion = nullptr;
    TComboCodigos* cbDivisaFactura = nullptr;
    QLabel* lblDescDivisaFactura = nullptr;
    TFloatEdit* edCotDivisa = nullptr;
    QComboBox* cbRestricciones = nullptr;
    QLineEdit* edRestricciones = nullptr;
    QComboBox* cbContraPrestacion = nullptr;
    QLineEdit* edContraPrestacion = nullptr;
    QComboBox* cbVentaCond = nullptr;
    QComboBox* cbVinculacion = nullptr;
    QLineEdit* edVinculacion = nullptr;
    QComboBox* cbVinculacionInf = nullptr;
    QComboBox* cbPagoDescuentos = nullptr;
    QLineEdit* edPagoDescuentos = nullptr;
    QComboBox* cbExisteCanon = nullptr;
    QLineEdit* edExisteCanon = nullptr;
    QLabel* lblADescCantValTotal = nullptr;
    // Read-only boxes that stand in for the code lists and dates in consult mode.
    QLineEdit* edPaisIntermed = nullptr;
    QLineEdit* edPaisTrans = nullptr;
    QLineEdit* edCondEntrega = nullptr;
    QLineEdit* edPaisEmbarque = nullptr;
    QLineEdit* edPaisExportacion = nullptr;
    QLineEdit* edDivisaFactura = nullptr;
    QLineEdit* edFechaFactura = nullptr;
    QLineEdit* edFechaContrato = nullptr;
    QLineEdit* edFechaExportacion = nullptr;

    // "Valores" tab: the 19 amounts in their box order (39, 40, 42.1 to 42.12, 44.1 to 44.5).
    std::array<TFloatEdit*, 19> edMontos{};
    QLabel* lblADescImpRealPagado = nullptr;
    QLabel* lblADescImpAjustes = nullptr;
    QLabel* lblADescTotDeducc = nullptr;
    QLabel* lblADescValorAduana = nullptr;
    QToolButton* btnCalculaTotalFactura = nullptr;
    QToolButton* btnCalculaTotalFlete = nullptr;
    QToolButton* btnCalculaTotaSeguro = nullptr;
    QToolButton* btnProrateaFlete = nullptr;
    QToolButton* btnProrateaSeguro = nullptr;
    QToolButton* btnProrateaOGastos = nullptr;

    // "Ítems" tab.
    QTreeWidget* lvItems = nullptr;
    // The button panel under the list; "Opciones" shows the amount operations of the items menu.
    QWidget* pnlBotonesItems = nullptr;
    QToolButton* btnOpciones = nullptr;
    QLabel* lblCantidadTotal = nullptr;
    QLabel* lblValorTotal = nullptr;
    QLabel* lblValorTotalEx = nullptr;
    // The items menu (the list's and the tabs' context menu) and its "Opciones" part.
    QMenu* mnuItems = nullptr;
    QMenu* mnuOpciones = nullptr;
    QAction* acSeleccionarTodos = nullptr;
    QMenu* mnuAsignar = nullptr;
    QAction* acCalculaFOBUnitario = nullptr;
    QAction* acCalculaFOBTotal = nullptr;
    QAction* acDescuento = nullptr;
    QAction* acActualizaTipoCambio = nullptr;
    QMenu* mnuCambioMoneda = nullptr;
    QAction* acConDecimales = nullptr;
    QAction* acSinDecimales = nullptr;

    // ---- commands (the buttons and menu entries call these) ----
    void btnAceptarClick();
    void btnDatosAdicionalesClick();
    // The print menu's entries: 0 "Detalle Principal", 1 "(Imagen)", 2 "Detalle Adicional", 3
    // "Lineas", 4 "Lineas (Imagen)".
    void Imprime(int AEntrada);
    // Sum buttons: the dollar FOB totals into box 39, the freight into 42.10, the insurance into 42.12.
    void SumaTotalFactura();
    void SumaTotalFlete();
    void SumaTotalSeguro();
    // The prorating buttons, with their questions.
    void ProrrateaFlete();
    void ProrrateaSeguro();
    void ProrrateaOtrosGastos();
    // "Aplicar descuento (prorrateado)", asking for the amount.
    void AplicaDescuento();
    // "Calcular valor FOB unitario(38)" (true) and "Calcular valor total FOB" (false).
    void CalculaValorFOB(bool AUnitario);
    // "Actualizar tipo de cambio moneda Ext."; APreguntar false after the items grid.
    void ActualizaTipoCambio(bool APreguntar);
    // "Realizar cambio de dolares a moneda Ext.": "Con decimales" (true), "Sin decimales" (false).
    void CambiaDolaresAMoneda(bool AConDecimales);

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend struct TfrmFacturaAcceso;

    void creaGeneral(QWidget* pagina);
    void creaValores(QWidget* pagina);
    void creaItems(QWidget* pagina);
    void creaMenuItems();
    void conectaCambios();
    void llenaCombos();
    void bloqueaGeneral();
    void aplicaConsulta();
    void cargaFactura(const TFactura& AFactura);
    void cargaConsulta(const TFactura& AFactura);
    void cargaModifica(const TFactura& AFactura);
    void cargaPuerto(const QString& ACodigo);
    void llenaPuertos();
    void cambioDivisa();
    void cambioCotDivisa();
    void cambioCodigoOtro(TComboCodigos* ACombo, QLineEdit* AOtro);
    void cambioNS(QComboBox* ABox, QLineEdit* ATexto);
    void menuItemsAbre();
    bool listaAbierta() const;
    QList<QLineEdit*> pagGeneralTextos() const;
    QList<QComboBox*> cajasNS() const;

    // Value detail.
    void cargaDetalle(const std::optional<TDetValorAdu>& ADetalle);
    TDetValorAdu detalle() const;
    void actualizaTotalesValor();
    void ponMonto(int AIndice, double AValor);
    // The typed amounts of the "Valores" tab; an empty field gives none.
    std::array<std::optional<double>, 19> montos() const;
    // The three prorating buttons: the caption of the currency question, the amount's name in the
    // confirmation, the field of the amount and the kind letter.
    void prorratea(const QString& ACaptionMoneda, const QString& ANombre, int ACampo, char ATipo);
    void muestraFila(int AFila);
    void muestraFilas();
    // The footer's value labels.
    void muestraPie();
    TFactura construye(bool AConItems) const;

    TModulos M;
    const TDecVal* FDecVal = nullptr;
    const TProveedor* FProvedor = nullptr;
    int FTipo = 1;
    int FIdxFactura = 0;
    QString FNomProv;
    QString FTipoMoneda;
    int FAnioId = -1, FNroId = -1, FProvId = -1, FFactId = -1;
    int FAnioIdDec = 0, FNroIdDec = 0;
    QStringList FDatosAdicionales;
    QList<TItemDecValor> FItems;
    bool FModified = false;
    bool FCloseConfirmed = false;
    bool FCargando = false;
    bool FCerrando = false;
    QString FLastItemBusca;
    int FColumnToSort = -1;
    bool FSortAscendente = true;

    static TfrmFactura* s_abierta;
};
