#pragma once
// TfrmMediosTransGrid: every transport means of one declaration in one spreadsheet-like grid, a
// row per means. The declaration editor creates it with its list's records and the regime's rules,
// runs it and, after OK, rebuilds its list from the rows with ObtieneItemMedioFromRow. The grid
// looks plates up in the vehicle catalog, offers the drivers' countries, checks carriers' tax ids,
// empties and locks what the regime does not allow, remembers its column layout per regime and
// exchanges its rows with Excel workbooks.

#include "Comunes.h"
#include "qbx_grid.h"
#include "qbx_modulosdeclaracion.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class TfrmImpExcelDecVal;

class TfrmMediosTransGrid : public QDialog, private qbx::IEventosGrid {
    Q_OBJECT
public:
    using TModulos = qbx::declaraciones::TModulosDeclaracion;

    // One row per record of AlvItems (the editor's list, left as it is), under the rules ADefDec,
    // which must outlive the dialog.
    TfrmMediosTransGrid(QWidget* AOwner, const TModulos& AModulos, const QList<TItemMedioTransporte>& AlvItems,
                        const TDefDatDec& ADefDec);
    // Writes the column layout under the regime's settings name.
    ~TfrmMediosTransGrid() override;

    // Read-only form; call after construction, before showing.
    void SetFormaConculta();
    // The means of a grid row (from 0), none for a row without plate and carrier.
    std::optional<TItemMedioTransporte> ObtieneItemMedioFromRow(int ARow);
    int RowCount() const;

    bool Saved() const { return FSaved; }
    bool Consulta() const { return FConsulta; }

    // The column of a field by its header (column 0 when none has it), and a column's field
    // (kCampoMedioDesconocido for any other header).
    int ObtieneColumnaDeCampo(int ACampo) const;
    int ObtieneCampoDeColumna(int ACol) const;

    // ---- handlers ----
    void btnAgregarItemsClick();
    void btnCerrarClick();
    void btnExportarClick();
    // Shows the Excel dialog of the transport-means layout and, when the user adds, takes its rows.
    void btnImpExcelClick();
    // The rows of an Excel dialog the user confirmed (the import's steps after the dialog).
    void ImportaFilasExcel(const TfrmImpExcelDecVal& ADialogo);
    // Every way of closing asks first while something is unsaved (and may keep the dialog open).
    void done(int r) override;

    // ---- controls ----
    qbx::TGridQbx* GridItems = nullptr;
    QLabel* lblTeclas = nullptr;
    QFrame* pnlAyudaEscritura = nullptr;
    QCheckBox* chkboxAyudaEscritura = nullptr;
    QPushButton* btnAgregarItems = nullptr;
    QPushButton* btnCerrar = nullptr;
    QPushButton* btnExportar = nullptr;
    QPushButton* btnImpExcel = nullptr;
    QComboBox* ComboBox = nullptr; // hidden: loads the plate list

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // ---- grid events ----
    QString TextoEdicion(int fila, int columna, const QString& guardado) const override;
    QString TextoMostrado(int fila, int columna, const QString& guardado) const override;
    bool ValidaCelda(int fila, int columna, const QString& texto, QString& error) override;
    void EdicionTerminada(int fila, int columna) override;
    bool PuedeEditar(int fila, int columna) const override;
    void BotonElipsis(int fila, int columna) override;
    void FilaNueva(int fila) override;
    bool ConfirmaEliminarFila(int fila) override;
    void FilaEliminada(int fila) override;
    void CeldaCambiada(int fila, int columna) override;

    void CreaControles();
    void LlenaFilas(const QList<TItemMedioTransporte>& AMedios);
    void FormCreate();
    void AplicaReglasCampos();
    void AplicaReglasFila(int ARow);
    // The row's eighteen stored texts by field, and back into the row.
    QStringList FilaDeGrid(int ARow) const;
    void EscribeFila(int ARow, const QStringList& AFila);
    bool GridSinDatos() const;
    QString NombreCliente(const QString& ARtn);

    TModulos M;
    const TDefDatDec& FDefDec;
    bool FSaved = true;
    bool FConsulta = false;
    bool FCerrando = false;
    QStringList FMatriculas;
    QList<int> FNoPermitidos; // fields the regime does not allow
    // The client's name of each carrier tax id asked while the grid is read: one lookup per id.
    QHash<QString, QString> FNombresClientes;
};
