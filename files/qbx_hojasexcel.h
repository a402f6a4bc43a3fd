#pragma once
// The Excel workbooks written from documents: the invoice translation of a value declaration and
// the classification sheet of a declaration with its validation answer. Both return false after
// any failure without showing anything, and never leave a partly written file behind.

#include "IDuxelWS.h"

#include <QtCore/QString>

#include <functional>

struct lxw_workbook;
struct lxw_worksheet;

class TdmReferencias;

namespace qbx {

// Referencias gives the names of countries and units (none: the codes are written as they stand).
bool CreaTraduccionFactura(const TDecVal& ADecVal, const QString& AFileName, TdmReferencias* Referencias);
bool CreaHojaClasificacion(const TDatDec& ADatDec, const TDatDecResp& ADatDecResp, const TDecVal& ADecVal,
                           const QString& AFileName, double ACotDivisa, TdmReferencias* Referencias);

// Writes a workbook of one sheet (landscape, letter paper) filled by Llena into a temporary folder,
// then replaces Destino in one step, so a failure never leaves a partly written file. False when
// Llena or any step fails.
bool GuardaLibroExcel(const QString& Destino, const std::function<bool(lxw_workbook*, lxw_worksheet*)>& Llena);

} // namespace qbx
