#pragma once
// TfrmDecValor: the modal editor of one value declaration, an importer header and one value sheet
// per supplier. The supplier list owns its suppliers by value (one per row); every declaration the
// editor hands out is a new record of copies. The editor stores the declaration itself; its caller
// reads Guardada and, when set, ItemDec, FModifica and the declaration as it stands, also after
// Cancel (a clerk may save, then close). The form is split over several files sharing this name as
// prefix.

#include "Comunes.h"
#include "qbx_modulosdeclaracion.h"
#include "qbx_rec_decval.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TComboCodigos;

namespace qbx::vistarapida {
class TListaCampos;
} // namespace qbx::vistarapida

namespace qbx::decvalor {

// The modules the value-declaration editors work with; all must outlive them.
using TModulosDecValor = qbx::declaraciones::TModulosDeclaracion;

// Columns of the supplier list.
enum ColumnaProveedor {
    colIngreso,
    colDespacho,
    colAceptacion,
    colRegistro,
    colDUCA,
    colNombre,
    colFacturas,
    colDivisa,
    colIncoterm,
    colFactura,
    colFlete,
    colSeguro,
    colTotal,
    kColumnasProveedor
};

// A new declaration's suppliers numbered by position: supplier i (from 1) gets ProvId i and
// FechaAlta AAhora, its invoice j (from 1) ProvId i and FactId j, and the invoice's items ProvId
// i, FactId j and NroItem 1, 2, 3 ... in order.
void RenumeraProveedores(QList<TProveedor>& AProvedores, TDateTime AAhora);

// The copy "Duplicar" adds: every value but the name (followed by "_CP", at most 100 characters),
// the DEVA number, the association, the supplier number and the registration and association
// dates, cleared; FechaAlta AAhora. Its invoices keep no link to a customs declaration.
TProveedor DuplicaProveedor(const TProveedor& AOrigen, TDateTime AAhora);

// The supplier a row takes after the supplier editor ended with OK: the editor's, keeping the
// DEVA number and registration date of the one it replaces, with status 0 (it must be validated
// again).
TProveedor ProveedorEditado(const TProveedor& AAnterior, TProveedor ANuevo);

// The 13 texts of a supplier's row. NombreAduana gives the name of a customs office.
QStringList TextosFilaProveedor(const TProveedor& AProveedor,
                                const std::function<QString(const QString&)>& NombreAduana);

// The supplier commands for the selected row (none: nullptr) in editor mode ATipo.
struct TBotonesProveedor {
    bool Duplicar = false;
    bool Eliminar = false;
    bool Validar = false;
    bool Registrar = false;
    bool Exportar = false;
    bool Imprimir = false;
    bool Declaracion = false;                         // the pop-up's "Declaración"
    QString TextoEnvio = QStringLiteral("Registrar"); // "Registrar" or "Modificar"
};
TBotonesProveedor BotonesProveedor(const TProveedor* AProveedor, int ATipo);

// The rate ACotizacion on every supplier's first invoice held in "USD"; other invoices untouched.
void ActualizaCotizacionUSD(QList<TProveedor>& AProvedores, double ACotizacion);

// The next name after ASeleccionado (-1: from the first) that contains ATexto, going round; the
// selected row is compared last. -1 when none does.
int BuscaNombreProveedor(const QStringList& ANombres, int ASeleccionado, const QString& ATexto);

} // namespace qbx::decvalor

class TfrmDecValor : public QDialog {
    Q_OBJECT
public:
    using TModulos = qbx::decvalor::TModulosDecValor;

    // The editor in mode ATipo (1 new, 2 modify, 3 consult) on ADecVal (none: an empty new one).
    // A new declaration's suppliers are renumbered; outside mode 1 the key is ADecVal's.
    TfrmDecValor(QWidget* AOwner, const TModulos& AModulos, std::optional<TDecVal> ADecVal, int ATipo);
    ~TfrmDecValor() override;

    // ---- what callers read and set ----
    bool Guardada() const { return FGuardada; }
    bool Saved() const { return FSaved; }
    // True disables the save button, false enables it.
    void SetSaved(bool AValue);
    // The main window's row added by the first save of a new declaration; owned by that list.
    TItemListaDecVal* ItemDec() const { return FItemDec; }
    TDateTime FModifica() const { return FFModifica; }
    int Tipo() const { return FTipo; }
    int AnioId() const { return FAnioId; }
    int NroId() const { return FNroId; }
    QString idDva() const { return FidDva; }
    int ProvId() const { return FProvId; }
    QStringList DatosAdicionales() const { return FDatosAdicionales; }
    // Preset before showing a new editor; the header change handler runs as for typing.
    void SetRTNImportador(const QString& ARTN);
    void SetRegistroImportador(const QString& ARegistro);

    // ---- the declaration handed out ----
    // A new record of what the screen holds: the header alone, or with AFull copies of every row's
    // supplier (with ASelected only the selected row's).
    TDecVal ObtieneDecVal(bool AFull, bool ASelected) const;
    // The editor's key and the selected row's supplier alone (its DEVA number, dates and offices in
    // the header); sets idDva and ProvId. Only while a row is selected.
    TDecVal ObtieneDecVal2();
    // The rate on every supplier's first invoice in "USD", then a save as the save button does.
    void ActualizaCotizacionDivisa(double ACotizacionDivisa);

    // ---- supplier list ----
    int CantidadProveedores() const;
    const TProveedor& Proveedor(int AFila) const;
    int FilaSeleccionada() const { return FLastIndexProv; }
    void SeleccionaFila(int AFila);
    // A supplier that the supplier editor handed back: inserted as the first row and selected.
    void InsertaProveedor(TProveedor AProveedor);
    // The row's supplier replaced by the one the supplier editor handed back.
    void ReemplazaProveedor(int AFila, const TProveedor& ANuevo);

    // ---- commands ----
    void btnAgregarClick();
    void btnDupItemClick();
    void btnEliminarClick();
    void lvProvedoresDblClick();
    void VerDeclaracion1Click();
    void Caratula1Click();
    void Lineas1Click();
    void btnDatosAdicionalesClick();
    void btnBuscarItemClick();
    // Selects the next supplier whose name contains ATexto; false (and the "ERROR" box) when none.
    bool BuscaProveedor(const QString& ATexto);
    void btnBuscaRTNClick();
    // Stores the declaration; true when it was stored.
    bool btnSalvarClick();
    void btnAceptarClick();
    void done(int r) override;

    // ---- controls (tests read and drive them) ----
    QToolButton* btnAceptar = nullptr;
    QToolButton* btnSalvar = nullptr;
    QToolButton* btnDatosAdicionales = nullptr;
    QToolButton* btnHistorico = nullptr;
    QToolButton* btnExcel = nullptr;
    QToolButton* btnExportar = nullptr;
    QToolButton* btnValidar = nullptr;
    QToolButton* btnValidarDEI = nullptr;
    QToolButton* btnRegDec = nullptr;
    QToolButton* btnImprimirResumen = nullptr;
    QAction* Hojadeclasificacin1 = nullptr;
    QAction* DocumentosdeTransporte1 = nullptr;
    QAction* raduccindefactura1 = nullptr;

    QLineEdit* edRTNAgencia = nullptr;
    QToolButton* btnBuscaRTN = nullptr;
    QLineEdit* edRegistroImportador = nullptr;
    QLineEdit* edNombreAgencia = nullptr;
    QPlainTextEdit* edDireccion = nullptr;
    QLineEdit* edCiudad = nullptr;
    QLineEdit* edTelefono = nullptr;
    QLineEdit* edFAX = nullptr;
    TComboCodigos* cbPais = nullptr;
    QLineEdit* edPais = nullptr;
    QLabel* lblDescPais = nullptr;
    TComboCodigos* cbNivelComercial = nullptr;
    QLineEdit* edNivelComercial = nullptr;
    QLabel* lblDescNivelComercial = nullptr;
    QLineEdit* edEmail = nullptr;
    QLineEdit* edRefExterno = nullptr;

    QTreeWidget* lvProvedores = nullptr;
    QWidget* pnlBotonesDEVA = nullptr;
    QToolButton* btnAgregar = nullptr;
    QToolButton* btnDupItem = nullptr;
    QToolButton* btnEliminar = nullptr;
    QToolButton* btnValidar2 = nullptr;
    QToolButton* btnRegDec2 = nullptr;
    QToolButton* btnImprimirDVA = nullptr;
    QToolButton* btnExportarDEVA = nullptr;
    QToolButton* btnImportarDEVA = nullptr;
    QToolButton* btnBuscarItem = nullptr;
    QMenu* pmProveedores = nullptr;
    QAction* Agregar1 = nullptr;
    QAction* Duplicar1 = nullptr;
    QAction* Eliminar1 = nullptr;
    QAction* VerDeclaracion1 = nullptr;
    QAction* Validar1 = nullptr;
    QAction* Registrar1 = nullptr;
    QAction* Imprimir1 = nullptr;
    QAction* Exportar1 = nullptr;
    QAction* Importar1 = nullptr;
    // The quick view of the selected supplier, filled while the panel is expanded.
    QToolButton* btnVistaRapida = nullptr;
    QTableView* lvVistaRapida = nullptr;
    qbx::vistarapida::TListaCampos* VistaRapida = nullptr;
    QMenu* pmImprimir = nullptr;
    QAction* Caratula1 = nullptr;
    QAction* Lineas1 = nullptr;

    // Brings the pop-up's entries in step with the panel buttons (done as it opens).
    void ActualizaMenuProveedores();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreaControles();
    void Conecta();
    void ConfiguraForma();
    void ConfiguraConsulta();
    void CargaDecVal(TDecVal ADecVal);
    void AgregaItemProveedor(TProveedor AProveedor, bool AlInicio);
    void ModificaItemProveedor(int AFila);
    void SeleccionaItemAnterior(int AIndice);
    void lvProvedoresSelectItem();
    void CargaVistaRapida();
    void cbAduanaIngresoChange(QObject* Sender);
    void CompletaRTN();
    void LimpiaDatosImportador();
    void FormShow();
    void Imprime(bool ALineas);
    bool FormCloseQuery(int r);
    // The supplier editor on a copy of ADecVal's header and of AProveedor; its supplier after OK.
    std::optional<TProveedor> EditaProveedor(const std::optional<TDecVal>& AEncabezado, const TProveedor* AProveedor,
                                             int AModo);

    TModulos M;
    int FTipo = 1;
    int FAnioId = 0;
    int FNroId = 0;
    QString FidDva;
    int FProvId = 0;
    bool FSaved = false;
    bool FGuardada = false;
    TItemListaDecVal* FItemDec = nullptr;
    TDateTime FFModifica = 0;
    QStringList FDatosAdicionales;
    // The last service errors, kept for the DEVA sending commands.
    QStringList FErrores;
    int FLastIndexProv = -1;
    bool FCloseConfirmed = false;
    int FLastKey = 0;
    QString FLastBusca;
    bool FMostrada = false;
    // One supplier per row of lvProvedores, in row order.
    QList<TProveedor> FProvedores;
    // The quick view's own copy of the supplier it shows (its rows point into it).
    std::optional<TProveedor> FProveedorVista;
};
