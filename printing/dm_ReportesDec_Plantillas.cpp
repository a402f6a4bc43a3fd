/*
 * The design entry points return at once, whatever their flags say.
 */
#include "dm_ReportesDec.h"

// Placeholder: design entry points.

void TdmReportesDec::CreaReportesDiseno() {}

void TdmReportesDec::DesignReportePoliza(bool, bool) {}

void TdmReportesDec::DesignDecValor(bool) {}

void TdmReportesDec::DesignFAUCA() {}
