#include "dm_ReportesDec.h"

// Placeholder: guide, invoice and waybill.

void TdmReportesDec::CreaReportesGuia() {}

void TdmReportesDec::ShowReporteGuiaFactura(const TDatDecExtraInfo&) {}
