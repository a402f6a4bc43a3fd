#pragma once
// The FAUCA form (the Central American single customs form for goods of regional origin): a
// built-in layout over the declaration's header and items, offered only to the template designer
// so a broker can start his own template from it. It is never printed as it stands.

#include "qbx_informe_definicion.h"

namespace qbx::impresion {

// Reads SelDatDec (header) and SelDatDecL (items).
qbx::informes::TDefinicionInforme DefinicionFAUCA();

} // namespace qbx::impresion
