#pragma once
// The built-in report definitions, drawn in code. Their text objects carry the names that stored
// positions address (data-set prefix of seven letters + field name): renaming one silently loses
// the clerk's stored position for it.

#include "qbx_informe_definicion.h"

namespace qbx::impresion {

// The póliza on the pre-printed form, its transit and additional-lines variants, and the three
// that draw the blank form as well. They read the data sets "PolizaC" and "PolizaL".
qbx::informes::TDefinicionInforme DefinicionPolizaC();
qbx::informes::TDefinicionInforme DefinicionPolizaT();
qbx::informes::TDefinicionInforme DefinicionPolizaTAnt();
qbx::informes::TDefinicionInforme DefinicionPolizaL();
qbx::informes::TDefinicionInforme DefinicionPolizaLSimp();
qbx::informes::TDefinicionInforme DefinicionPolizaCImg();
qbx::informes::TDefinicionInforme DefinicionPolizaTImg();
qbx::informes::TDefinicionInforme DefinicionPolizaLImg();

// The declaration sheet and the channel sheet (the twelve declaration data sets) and the list of
// declarations (data set "Declaraciones").
qbx::informes::TDefinicionInforme DefinicionReportDec();
qbx::informes::TDefinicionInforme DefinicionReportCanal();
qbx::informes::TDefinicionInforme DefinicionListadoDec();

} // namespace qbx::impresion
