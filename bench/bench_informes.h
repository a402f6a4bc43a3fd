#pragma once
// What the report benchmarks share: the plain PDF loop they compare the report layer with.

#include "qbx_informe.h"

#include <QtCore/QList>

namespace qbxbench {

// Milliseconds to draw the text primitives of the pages straight on a QPdfWriter (Letter, 96 units
// per inch), with no layer in between: the baseline of a report's own cost.
qint64 pdfPlano(const QList<qbx::informes::TPaginaPreparada>& paginas);

} // namespace qbxbench
