#pragma once
// TfrmProveedor: the modal editor of one supplier of a value declaration (one value sheet): the
// supplier's boxes and its invoices. It stores nothing: it works on its own copies and hands back
// a new supplier through Provedor. The value-declaration editor opens it to add, modify or consult
// a supplier; the stored supplier list opens it reduced to the capture layout.
//
// While one is open it is the current supplier editor (Actual), whose boxes the capture layout
// opened from the stored supplier list can copy. UI thread only.

#include "qbx_combocodigos.h"
#include "qbx_modulosdeclaracion.h"
#include "qbx_rec_decval.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <QtWidgets/QTreeWidget>

#include <optional>

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class QTableView;
class QWidget;

namespace qbx::vistarapida {
class TListaCampos;
} // namespace qbx::vistarapida

namespace qbx::decvalor {

// The commands of the "Asignar" > "Ítems" menu that put one text into a field of every item.
enum class TCampoItemTexto {
    UnidadMedida,    // uniComercial, 2
    Caracteristicas, // caracteristicasMercancias, 50, trimmed
    Marca,           // marcaMercancias, 25, trimmed
    Modelo,          // modeloMercancias, 25, trimmed
    Estado,          // estadoMercancias, 2
    Origen,          // paisOriMercancias, 2
    Clasificacion,   // posArancelaria, 16, trimmed
};

namespace proveedor {

// One row of the invoice list; it owns its invoice.
class TFilaFactura : public QTreeWidgetItem {
public:
    explicit TFilaFactura(TFactura AFactura) : Factura(std::move(AFactura)) {}
    TFactura Factura;
};

// The commercial conditions of box 11, in their fixed order (the combo adds the blank row first).
const TListaCodigoDesc& CondicionesComerciales();
// Name, address or city left empty (blanks count as empty).
bool FaltanObligatorios(const QString& Nombre, const QString& Domicilio, const QString& Ciudad);

} // namespace proveedor

} // namespace qbx::decvalor

class TfrmProveedor : public QDialog {
    Q_OBJECT
public:
    using TModulos = qbx::declaraciones::TModulosDeclaracion;

    // ADecVal: the value declaration (read for a new supplier's defaults and handed to the invoice
    // editor; may be null; must outlive the dialog). AProvedor: the supplier shown, copied at once
    // (null for a new one). ATipo: 1 new, 2 modify, 3 consult.
    TfrmProveedor(QWidget* AOwner, const TModulos& AModulos, const TDecVal* ADecVal, const TProveedor* AProvedor,
                  int ATipo);
    ~TfrmProveedor() override;

    // A new supplier built from the boxes with a copy of every invoice, in list order. A supplier
    // without a number draws a new one on every read (nothing is stored).
    TProveedor Provedor() const;
    bool Modified() const { return FModified; }
    void SetModified(bool AValue) { FModified = AValue; }
    int Tipo() const { return FTipo; }

    // The reduced layout of the stored supplier list: boxes 9 to 11, the additional data and the
    // close button. Call before exec().
    void SetCapturaProveedor();
    // Shows "Copiar desde proveedor actual" in the place of "Buscar/Agregar proveedor"; the stored
    // supplier list does so when a supplier editor is open.
    void MuestraPegarProv();
    // The supplier editor open now (the innermost one), or null.
    static TfrmProveedor* Actual();

    // The invoices of the list, in order.
    QList<TFactura> Facturas() const;
    QStringList DatosAdicionales() const { return FDatosAdicionales; }

    // ---- commands (the buttons and menus call these) ----
    void btnAceptarClick();
    void btnDatosAdicionalesClick();
    void btnBuscaProvClick();
    void btnPegarProvClick();
    void AgregarFactura();
    // Double click on one selected row: modify (consult in mode 3).
    void ModificarFactura();
    void DuplicarFactura();
    void EliminarFactura();
    void BuscarFactura();
    // The rows whose invoice number begins with ATexto after the selected one, round to the top;
    // selects and shows it. False when none.
    bool BuscaFactura(const QString& ATexto);
    void SeleccionarTodas();
    void AsignaTextoItems(qbx::decvalor::TCampoItemTexto ACampo);
    // Per-item freight (AFlete) or insurance.
    void AsignaMontoItems(bool AFlete);
    // Prorates freight ('F'), insurance ('S') or a discount ('D') over the selected invoices.
    void Prorratear(char AClase);

    // ---- what the tests look at ----
    QTreeWidget* lvFacturas = nullptr;
    QDateEdit* dtFecha = nullptr;
    QLineEdit* edFecha = nullptr;
    TComboCodigos* cbAduanaIngreso = nullptr;
    TComboCodigos* cbAduanaDespacho = nullptr;
    QLabel* lblDescAduanaIngreso = nullptr;
    QLabel* lblDescAduanaDespacho = nullptr;
    QLineEdit* edAduanaIngreso = nullptr;
    QLineEdit* edAduanaDespacho = nullptr;
    QLineEdit* edNombre = nullptr;
    QPlainTextEdit* edDireccion = nullptr;
    QLineEdit* edCiudad = nullptr;
    TComboCodigos* cbPais = nullptr;
    QLabel* lblDescPais = nullptr;
    QLineEdit* edPais = nullptr;
    QLineEdit* edTelefono = nullptr;
    QLineEdit* edFAX = nullptr;
    QLineEdit* edEmail = nullptr;
    TComboCodigos* cbCondComercial = nullptr;
    QLineEdit* edCondComercial = nullptr;
    QLabel* lblRegistro = nullptr;
    QLineEdit* edNroRegistro = nullptr;
    QLineEdit* edFechaRegistro = nullptr;
    QToolButton* btnAceptar = nullptr;
    QToolButton* btnDatosAdicionales = nullptr;
    QToolButton* btnValidar = nullptr;
    QToolButton* btnHistorico = nullptr;
    QToolButton* btnBuscaProv = nullptr;
    QToolButton* btnPegarProv = nullptr;
    QToolButton* btnAgregar = nullptr;
    QToolButton* btnDuplicar = nullptr;
    QToolButton* btnBuscar = nullptr;
    QToolButton* btnEliminar = nullptr;
    QToolButton* btnOpciones = nullptr;
    QToolButton* btnVistaRapida = nullptr;
    QTableView* lvVistaRapida = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

public:
    // Closing runs the close protocol: it may end with OK, with Cancel, or not at all.
    void done(int r) override;

private:
    void creaControles();
    void configuraForma();
    void configuraConsulta();
    void llenaCombos();
    void cargaDatosDecVal();
    void cargaProveedor(const TProveedor& AProvedor);
    void conectaCambios();
    void conectaLista();
    void cambio(QObject* ASender);
    TProveedor obtieneDatosProveedor() const;
    void agregaItemFactura(const TFactura& AFactura);
    void modificaItemFactura(QTreeWidgetItem* AItem, const TFactura& AFactura);
    TFactura& facturaDe(QTreeWidgetItem* AItem);
    QList<QTreeWidgetItem*> seleccionadas() const;
    void seleccionCambio();
    void seleccionaItemAnterior(int AIndex);
    void cargaVistaRapida();
    void btnVistaRapidaClick();
    bool vistaRapidaExpandida() const;
    // The result the close protocol gives: Accepted, Rejected, or -1 to stay open.
    int resultadoCierre();
    void refrescaFilas();
    void escribeMonedaActual(const TFactura& AFactura);
    void preparaMenu(QMenu* AMenu, bool AContextual);
    QMenu* creaMenuOpciones(bool AContextual);
    bool prorrateoEnDolares();

    TModulos FModulos;
    int FTipo = 1;
    const TDecVal* FDecVal = nullptr;
    int FAnioId = 0;
    int FNroId = 0;
    int FProvId = 0;
    int FNumId = 0;
    TDateTime FFechaAlta = 0;
    QStringList FDatosAdicionales;
    bool FModified = false;
    bool FCloseConfirmed = false;
    bool FCargando = false;
    QString FLastBusca;
    QWidget* FPanelFacturas = nullptr;
    QWidget* FPanelBotones = nullptr;
    QLabel* FTituloFacturas = nullptr;
    class QGridLayout* FRejilla = nullptr;
    QList<QWidget*> FEncabezado; // date and offices with their labels
    TfrmProveedor* FAnterior = nullptr;
    qbx::vistarapida::TListaCampos* FVistaRapida = nullptr;
    bool FMostrado = false;
};
