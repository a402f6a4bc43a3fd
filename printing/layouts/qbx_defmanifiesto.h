#pragma once
// The built-in manifest reports, drawn in code. The manifest reports read the data sets
// "frxReportMan" (header), "frxReportManT" (titles), "frxReportManL" (lines of each title) and
// "frxReportManC" (containers of each title), the variables "TITULOREPORTE" and "NROREGISTRO", the
// variable "DESCONSOLIDACION" (true when the manifest is a de-consolidation) and the formats
// "Fecha", "Importe" and "Peso"; the listing reads "Manifiestos" and the format "Fecha".

#include "qbx_informe_definicion.h"

namespace qbx::impresion {

// One transport title per page.
qbx::informes::TDefinicionInforme DefinicionReportMan();
// The titles one after another; the de-consolidation date is never shown.
qbx::informes::TDefinicionInforme DefinicionReportMan2();
qbx::informes::TDefinicionInforme DefinicionListadoMan();

} // namespace qbx::impresion
