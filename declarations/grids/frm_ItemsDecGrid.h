#pragma once
// TfrmItemsDecGrid ("Ítems en cuadricula"): every item of a declaration in one spreadsheet-like
// grid, one row per item. 33 fixed columns, one per item field, and extra columns added as needed
// for the items' documents ("D" + code), complementary data ("I" + code), advantages ("V" + code)
// and, from a workbook, document labels ("E10-D", "E20-D", "E30-D" + code). Columns are found by
// header, so the user may reorder them; order and widths are remembered per regime.
//
// Rows are numbered as the clerk sees them: row 0 is the header, data rows are 1 to RowCount() - 1.
// A row loaded from an item carries a copy of it, so that reading the row back keeps whatever the
// grid shows no column for, and every cell the user did not change gives the item's own value.

#include "frm_ItemDec.h"

#include "Comunes.h"
#include "qbx_grid.h"

#include <QtCore/QHash>
#include <QtWidgets/QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace qbx::declaraciones {

// The field numbers of the fixed columns (also the column numbers of the workbook layout).
enum CampoItemGrid : int {
    kCampoTipo = 0,
    kCampoPosArancel = 1,
    kCampoDescripcion = 2,
    kCampoOrigen = 3,
    kCampoProcDestino = 4,
    kCampoAdquisicion = 5,
    kCampoEstado = 6,
    kCampoBultos = 7,
    kCampoUniComercial = 8,
    kCampoCantComercial = 9,
    kCampoUniEstadistica = 10,
    kCampoCantEstadistica = 11,
    kCampoPesoNeto = 12,
    kCampoPesoBruto = 13,
    kCampoPrecioUnitario = 14,
    kCampoFOB = 15,
    kCampoFlete = 16,
    kCampoSeguro = 17,
    kCampoOGastos = 18,
    kCampoAlmacenaje = 19,
    kCampoAjusteInc = 20,
    kCampoAjusteDed = 21,
    kCampoConvenio = 22,
    kCampoCuotaArancel = 23,
    kCampoIdMatriz = 24,
    kCampoDecCancelar = 25,
    kCampoItemCancelar = 26,
    kCampoTituloCourier = 27,
    kCampoCertifImp = 28,
    kCampoExoneracion = 29,
    kCampoGrupo = 30,
    kCampoComentario = 31,
    kCampoAdicionales = 32,
};

inline constexpr int kColumnasFijasItemsGrid = 33;
// The columns from this position on stay put and are left out of the remembered layout.
inline constexpr int kInicioColaItemsGrid = 32;

// Header of a fixed field; empty for any other number.
QString TituloCampoItemsGrid(int ACampo);

} // namespace qbx::declaraciones

class TfrmItemsDecGrid : public QDialog, private qbx::IEventosGrid {
    Q_OBJECT
public:
    using TModulos = qbx::declaraciones::TModulosItemDec;

    // One row per item (none: one empty row). ADefDec (the regime's field rules) stays the caller's
    // and may be null; ATipoCambio non-zero makes the amount columns the foreign-currency amounts.
    TfrmItemsDecGrid(QWidget* AOwner, const TModulos& AModulos, const QList<TItemDec>& AItems,
                     const TDefDatDec* ADefDec, double ATipoCambio);
    ~TfrmItemsDecGrid() override;

    // Read-only view: no editing, no rows added or removed; "Copiar" and "Exportar" stay.
    void SetFormaConsulta();
    bool Consulta() const { return FConsulta; }
    bool Saved() const { return FSaved; }

    // ---- rows ----
    // Header row included, as the rows are numbered.
    int RowCount() const;
    // Writes the item into row ARow (which must exist); nullptr writes nothing.
    void AgregaItem2Grid(const TItemDec* AItem, int ARow);
    // The item of row ARow; none for a row without heading and without source item.
    std::optional<TItemDec> ObtieneItemDecFromRow(int ARow);
    // Every data row's item, in row order.
    QList<TItemDec> ObtieneItems();
    // Whether the row carries the item it was loaded from.
    bool TieneItemFuente(int ARow) const;

    // ---- columns ----
    // The logical column of a field's header (0 when the header is missing, as the grid answers).
    int ObtieneColumnaDeCampo(int ACampo) const;
    int ObtieneCampoDeColumna(int AColumna) const;
    static int ObtieneCampoDeTitulo(const QString& ATitulo);
    // The cell of a field in row ARow (from 1).
    QString Celda(int ACampo, int ARow) const;
    // The cell under a header (extra columns); empty when the header is missing.
    QString CeldaTitulo(const QString& ATitulo, int ARow) const;
    // The column of a header, appended at the right end when missing.
    int ColumnaExtra(const QString& ATitulo);

    // ---- field rules ----
    void AplicaReglasCampos();
    void AplicaReglasFila(int ARow);

    // ---- commands ----
    void AgregarClick();
    void CopiarClick();
    void PegarClick();
    void btnGuardarClick();
    void btnCerrarClick();
    void btnImportarClick();
    void btnExportarClick();
    // The three imports behind "Importar" (the workbook kinds: 1 items, 2 vehicles).
    void ImportaExcel(int ATipoArchivo);
    void ImportaXML();
    // The copy buffer of "Copiar" and "Pegar".
    const std::optional<TItemDec>& ItemCopiado() const { return FItemDecCopy; }
    // Selects a row (from 1) as the current one, from its first column on screen.
    void SeleccionaFila(int ARow);
    int FilaActual() const; // from 1; 0 for none

    // Every close asks while there are unsaved changes.
    void done(int r) override;

    // ---- controls ----
    QLabel* lblTeclas = nullptr;
    qbx::TGridQbx* GridItems = nullptr;
    QWidget* pnlAyuda = nullptr;
    QCheckBox* chkAyudaEscritura = nullptr;
    QPushButton* btnGuardar = nullptr;
    QPushButton* btnCerrar = nullptr;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnExportar = nullptr;
    QMenu* PopupGrid = nullptr;
    QAction* Agregar1 = nullptr;
    QAction* Copiar1 = nullptr;
    QAction* Pegar1 = nullptr;
    QMenu* PopupImportar = nullptr;
    QAction* ArchivoExcel1 = nullptr;
    QAction* ArchivoXML1 = nullptr;
    QAction* ArchivoExcelVehiculos1 = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    // ---- IEventosGrid ----
    QString TextoEdicion(int fila, int columna, const QString& guardado) const override;
    QString TextoMostrado(int fila, int columna, const QString& guardado) const override;
    bool ValidaCelda(int fila, int columna, const QString& texto, QString& error) override;
    void EdicionTerminada(int fila, int columna) override;
    void BotonElipsis(int fila, int columna) override;
    void FilaNueva(int fila) override;
    bool ConfirmaEliminarFila(int fila) override;
    void FilaEliminada(int fila) override;
    void CeldaCambiada(int fila, int columna) override;

    void CreaControles();
    void CreaColumnas();
    void TeclaControl(int ATecla, bool AEditando);
    QString ReglaCampo(int ACampo) const;
    bool EsCampoP(int ACampo) const { return ReglaCampo(ACampo) == QLatin1String("P"); }
    // The text a field's cell gets from an item (the cell's full value).
    QString TextoCampo(const TItemDec& AItem, int ACampo) const;
    // Header → text of the extra columns an item fills.
    QList<QPair<QString, QString>> TextosExtra(const TItemDec& AItem) const;
    QString ObtieneEtiquetasDocumento(int AFila, const QString& ACodigo) const;
    bool EtiquetasEscritas(int AFila, const QString& ACodigo) const;
    QString DescPosArancel(const QString& ACodigo);
    QString UnidadEstadistica(const QString& ACodigo);
    bool CodigoDocumentoValido(const QString& ACodigo);
    bool CodigoVentajaValido(const QString& ACodigo);
    bool CodigoDatoValido(const QString& ACodigo);
    void PonUnidadEstadistica(int AFila, const QString& APartida, bool AUnBlanco);
    // Empties the grid before an import when the clerk agrees; false when rows are kept.
    void LimpiaParaImportar(int ACampoClave);
    // The row the next imported item goes to (from 1): the lone blank row, else a new last row.
    int FilaParaImportar(int ACampoClave);
    void QuitaFilaFinalVacia();
    qbx::TModeloGrid& Modelo() const { return *GridItems->Modelo(); }

    TModulos M;
    const TDefDatDec* FDefDec;
    double FTipoCambio;
    bool FSaved = true;
    bool FConsulta = false;
    int FmaxDesc = 300;
    int FItemCount = 0;
    std::optional<TItemDec> FItemDecCopy;
    QString FRegimen;
    // One catalog look-up per code while the grid is open.
    QHash<QString, QString> FDescPartidas;
    QHash<QString, QString> FUnidadesPartidas;
    QHash<QString, bool> FDocumentosValidos;
    QHash<QString, bool> FVentajasValidas;
    QHash<QString, bool> FDatosValidos;
};
