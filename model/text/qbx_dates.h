#pragma once
// Dates and times as the screens, the customs service and the printed forms write them, and the
// readers of the texts that users type. Readers never raise: an unreadable text gives 0.

#include "qbx_datetime.h"

#include <QtCore/QString>

namespace qbx {

// "dd/mm/yyyy", or "mm/dd/yyyy" with FormatoUS.
QString FormateaFecha(bool FormatoUS, TDateTime Valor);
// The customs service's form: "dd-mm-yyyy", or "yyyy-mm-dd" with FormatoUS.
QString FormateaFechaDUXEL(bool FormatoUS, TDateTime Valor);
// Reads the customs service's date-time ("yyyy-mm-dd hh:mm:ss" or ISO 8601 with "T") keeping its
// clock reading as it is; 0 when unreadable.
TDateTime GetDateTimeFromFechaDUXEL(const QString& AFechaDUXEL);
// "dd/mm/yyyy hh:mm am" (12-hour clock) when the value has a time of day, else "dd/mm/yyyy"; the
// date separator is the one of formatSettings().
QString FormateaFechaHora(TDateTime Valor);
// "05-mar-2024".
QString FechaOracle(quint16 Anio, quint16 Mes, quint16 Dia);
// Reads "dd/mm/yyyy" (anything after the first blank is ignored); 0 when empty or unreadable.
TDateTime StringToFecha(const QString& Valor);
// Reads "dd/mm/yyyy", optionally followed by "hh:mm[:ss]" and "am" or "pm"; 0 when empty or
// unreadable.
TDateTime StringToFechaHora(const QString& Valor);
// "hh:mm:ss" with at least two digits each; hours are not wrapped at 24.
QString SegundosAHora(int ASegundos);

} // namespace qbx
