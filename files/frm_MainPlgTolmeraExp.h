#pragma once
// The client firm's export sheet turned into one export declaration, written as a declaration
// file (".idf") that the clerk then imports as any other. The sheet holds the header in row 12,
// two documents and the totals to prorate in rows 16 and 17, and the items from row 21.

#include "IDuxelWS.h"
#include "qbx_lectorxlsx.h"

#include <QtWidgets/QDialog>

class QPushButton;
class QTableWidget;

namespace qbx::archivos {

// Items read from the sheet at most (rows 21 to 72).
inline constexpr int kMaxItemsTolmera = 52;

// The declaration the sheet describes. Throws qbx::Error when the declarant's cell is no whole
// number.
TDatDec ConstruyeDeclaracionTolmera(const qbx::xlsx::THoja& AHoja);
// Spreads ATotal over the items by their FOB amount (ATotalFOB the sheet's total) into the
// freight (AFlete true) or insurance amounts: two decimals, ties to even; every item but the last
// gets at least 0.01 when it has a FOB amount and the last what remains.
void ProrrateaTolmera(QList<TItemDec>& AItems, double ATotal, double ATotalFOB, bool AFlete);

class TfrmMainPlgTolmeraExp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMainPlgTolmeraExp(QWidget* AOwner = nullptr);

    QPushButton* btnGenerar = nullptr;
    QPushButton* btnAbrirExcel = nullptr;
    QTableWidget* gridExcel = nullptr;

    void btnAbrirExcelClick();
    void btnGenerarClick();

private:
    // The sheet loaded last; the declaration is built from it, as the grid shows it.
    qbx::xlsx::THoja FHoja;
};

} // namespace qbx::archivos
