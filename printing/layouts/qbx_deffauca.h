#pragma once
// The FAUCA form (the Central American single customs form for goods of regional origin): a
// built-in layout over the declaration's header and items. The FAUCA editor prints a stored FAUCA
// with it, and the template designer opens it so a broker can start his own template from it.

#include "qbx_informe_definicion.h"

namespace qbx::impresion {

// Reads SelDatDec (header) and SelDatDecL (items).
qbx::informes::TDefinicionInforme DefinicionFAUCA();

} // namespace qbx::impresion
