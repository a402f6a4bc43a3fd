/*
 * Copies a sheet's texts cell by cell into a table widget, which then owns the items; the grid is
 * sized first because items need existing cells.
 */
#include "qbx_tablahoja.h"

#include <QtWidgets/QTableWidget>

namespace qbx::archivos {

void LlenaTablaHoja(QTableWidget* AGrid, const qbx::xlsx::THoja& AHoja) {
    AGrid->clear();
    AGrid->setRowCount(int(AHoja.Filas.size()));
    AGrid->setColumnCount(AHoja.columnas());
    for (int f = 0; f < AHoja.Filas.size(); ++f)
        for (int c = 0; c < AHoja.columnas(); ++c)
            if (!AHoja.Filas[f][c].isEmpty())
                AGrid->setItem(f, c, new QTableWidgetItem(AHoja.Filas[f][c]));
}

} // namespace qbx::archivos
