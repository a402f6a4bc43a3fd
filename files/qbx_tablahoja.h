#pragma once
// A sheet read from a workbook shown in a grid: cell A1 at the grid's first row and column.

#include "qbx_lectorxlsx.h"

class QTableWidget;

namespace qbx::archivos {

// Replaces the grid's content with the sheet's texts (empty cells get no item).
void LlenaTablaHoja(QTableWidget* AGrid, const qbx::xlsx::THoja& AHoja);

} // namespace qbx::archivos
