/*
 * The sheet building, sample filling, display and PDF export methods for the value declaration's
 * header (H) and lines (L) all have empty bodies here. A call returns at once: it reads none of
 * its arguments, builds no sheet, writes no PDF and reports no error to the caller.
 */
#include "dm_ReportesDec.h"

// Placeholder: value declaration: header and lines sheets.

void TdmReportesDec::CreaReportesDecVal() {}

void TdmReportesDec::LlenaCaratulaDVAMuestra() {}

void TdmReportesDec::LlenaLineasDVAMuestra() {}

void TdmReportesDec::ShowReporteDecValorH(int, int, int, int, bool, bool, const TDecVal*, const TProveedor*,
                                          const TFactura*, bool, bool) {}

void TdmReportesDec::ShowReporteDecValorH(const TDecVal&, bool) {}

void TdmReportesDec::ShowReporteDecValorL(int, int, int, int, bool, bool, const TProveedor*, const TFactura*, bool) {}

void TdmReportesDec::ShowReporteDecValorL(const TDecVal&, bool) {}

void TdmReportesDec::ExportaPDFReporteDecValorH(int, int, int, int, const QString&, const TDecVal*, const TProveedor*,
                                                const TFactura*) {}

void TdmReportesDec::ExportaPDFReporteDecValorL(int, int, int, int, const QString&, const TFactura*) {}
