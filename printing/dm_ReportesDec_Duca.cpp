/*
 * Building, showing and exporting these reports are empty operations here: each call returns at
 * once, ignores its arguments and writes no PDF.
 */
#include "dm_ReportesDec.h"

// Placeholder: DUCA, payment bulletin and liquidation.

void TdmReportesDec::CreaReportesDuca() {}

void TdmReportesDec::ShowReporteDuca(int, int, const QString&) {}

void TdmReportesDec::ShowReporteBoletin(int, int, const QString&) {}

void TdmReportesDec::ExportaPDFReporteBoletin(int, int, const QString&, const QString&) {}

void TdmReportesDec::ShowReporteLiquidacion(int, int, const QString&) {}
