#pragma once
// The built-in definitions of the three commercial documents printed with a declaration: the
// remission guide (data set "frxDBDGuia"), the broker's invoice ("frxDBDFactura") and the waybill
// ("frxDBDCP"), each with its lines ("frxDBDLineas"). Data objects are named after their data set
// and field ("frxDBDGuiaSNUMERO"). Dates print through the format "Fecha", amounts through
// "Importe", quantities and weights through "Cantidad", the invoice's unit price through "PrecioU".

#include "qbx_informe_definicion.h"

#include <QtCore/QStringList>

namespace qbx::impresion {

qbx::informes::TDefinicionInforme DefinicionGuia();
qbx::informes::TDefinicionInforme DefinicionFactura();
qbx::informes::TDefinicionInforme DefinicionCartaPorte();

// The line columns the layouts read; the lines data set always has them, whatever the packet.
QStringList ColumnasLineasGuia();

} // namespace qbx::impresion
