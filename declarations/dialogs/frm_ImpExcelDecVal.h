#pragma once
// The Excel exchange dialog of the item-like grids. With a layout kind it loads the first sheet of
// a workbook into its grid, checks the sheet's headers against the kind and, once the user
// confirms with "Agregar", leaves the grid to its caller, which reads it with ObtieneValorCelda.
// It also writes the empty vehicles template, and with a file name it is a read-only viewer.
//
// Kinds: 0 value-declaration items, 1 declaration items, 2 vehicles, 3 póliza lines, 4 transport
// means.

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QPushButton;
class QTableWidget;

class TfrmImpExcelDecVal : public QDialog {
    Q_OBJECT
public:
    enum TipoArchivo {
        kItemsDecVal = 0,
        kItemsDeclaracion = 1,
        kVehiculos = 2,
        kLineasPoliza = 3,
        kMediosTransporte = 4,
    };

    // The import dialog of one layout kind.
    TfrmImpExcelDecVal(QWidget* AOwner, int ATipoArchivo);
    // The viewer of AFileName, captioned with the file's name; a file that cannot be read shows the
    // reader's message in an "ERROR" box and leaves the dialog as it opens.
    TfrmImpExcelDecVal(QWidget* AOwner, const QString& AFileName);

    // The trimmed text of field AColumna in grid row ARow (1 the first data row), found by the
    // field's header; empty when the sheet has no column of that header or the field number is
    // not one of the kind's.
    QString ObtieneValorCelda(int AColumna, int ARow) const;
    // The field number of grid column ACol by its header, -1 for a header of no field.
    int GetGridColumnIndex(int ACol) const;

    // Loads AFileName as the open button does after the file dialog: the sheet replaces the grid,
    // the header check of the kind runs and any failure is shown. True when "Agregar" is enabled.
    bool AbreArchivo(const QString& AFileName);

    int TipoArchivo() const { return FTipoArchivo; }
    bool ItemsOk() const { return FItemsOk; }

    // The headers a kind prepares the grid with (kind 2 with the template's padding).
    static QStringList TitulosTipo(int ATipoArchivo);
    // The names of the fields read by number: the transport-means list for kind 4, the items
    // reading list (34 names, "TIPO" ... "001") for every other kind.
    static const QStringList& CamposLectura(int ATipoArchivo);

    QTableWidget* GridItems = nullptr;
    QPushButton* btnOpenFile = nullptr;
    QPushButton* btnExportar = nullptr;
    QPushButton* btnAgregarItems = nullptr;
    QPushButton* btnCancelar = nullptr;

    // True after the user confirmed with "Agregar".
    bool Agregar = false;

public slots:
    void btnOpenFileClick();
    void btnAgregarItemsClick();
    void btnExportarClick();

protected:
    void changeEvent(QEvent* event) override;

private:
    void CreaControles();
    void PreparaGrid(const QStringList& ATitulos);
    // Loads the workbook's first sheet into the grid, replacing its content; false with the
    // reader's message when it cannot be read.
    bool CargaLibro(const QString& AFileName, QString* AError);
    bool VerificaTitulos() const;
    void IndexaTitulos();

    int FTipoArchivo = kItemsDecVal;
    bool FItemsOk = false;
    // The first column of each header text of the loaded sheet, built once per workbook.
    QHash<QString, int> FColumnasTitulo;
};
