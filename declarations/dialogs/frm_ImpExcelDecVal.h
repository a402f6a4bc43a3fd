#pragma once
// The Excel grid dialog of the item grids. This build opens it as a read-only viewer of one
// workbook: its first sheet in the grid, without the open and add buttons.

#include <QtWidgets/QDialog>

class QPushButton;
class QTableWidget;

class TfrmImpExcelDecVal : public QDialog {
    Q_OBJECT
public:
    // The viewer of AFileName, captioned with the file's name.
    TfrmImpExcelDecVal(QWidget* AOwner, const QString& AFileName);

    QTableWidget* GridItems = nullptr;
    QPushButton* btnOpenFile = nullptr;
    QPushButton* btnExportar = nullptr;
    QPushButton* btnAgregarItems = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    void CreaControles();
    // Loads the workbook's first sheet into the grid, replacing its content; false when it cannot
    // be read.
    bool CargaLibro(const QString& AFileName);
};
