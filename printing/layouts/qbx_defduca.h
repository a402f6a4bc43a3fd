#pragma once
// The DUCA in the program's own layout, the payment bulletin and the liquidation report, drawn in
// code.
//
// The DUCA reads the one-record data set "frxDBcdsDuca" (boxes CAS1 to CAS60), the declaration
// data sets "SelDatDec" and "SelDatDecL" (the list of every item), the header variables and
// "HojaAmpliacion". The information-extension sheet is the band over the data set "Ampliacion":
// a one-row table linked to the DUCA record's HOJAAMPLIACION, so the sheet prints only when that
// field, which follows the variable, reads "1".
//
// The bulletin and the liquidation report read "Boletin" (header) and "ImptosBoletin" (tax
// lines); the bulletin also the variables DESCADUANA and DESCESTADO.

#include "qbx_informe_definicion.h"

namespace qbx::impresion {

qbx::informes::TDefinicionInforme DefinicionReportDuca();
qbx::informes::TDefinicionInforme DefinicionReportBoletin();
qbx::informes::TDefinicionInforme DefinicionReporteLiq();

} // namespace qbx::impresion
