/*
 * Creates the two empty póliza data sets; the filling, display and export methods do nothing, and
 * the line totals come back value-initialised.
 */
#include "dm_ReportesDec.h"

// Placeholder bodies until the póliza data and flow land.

void TdmReportesDec::CreaDatosPoliza() {
    // Calling this again replaces both data sets, so pointers to the earlier ones must not be
    // kept.
    cdsPolizaC = std::make_unique<TDataSetInforme>(QStringLiteral("cdsPolizaC"));
    cdsPolizaL = std::make_unique<TDataSetInforme>(QStringLiteral("cdsPolizaL"));
}

void TdmReportesDec::LlenaPolizaReporte(int, int, const TInforme&, bool, bool, const TPoliza*) {}
void TdmReportesDec::LlenaPolizaMuestra(bool, bool) {}
TdmReportesDec::TTotalesPoliza TdmReportesDec::TotalesLineasPoliza(const TPoliza&) {
    return {};
}
void TdmReportesDec::ShowReportePoliza(int, int, const TPoliza*, TInforme&, const QString&, bool, bool, bool) {}
void TdmReportesDec::ExportaPDFReportePoliza(int, int, const TPoliza*, TInforme&, const QString&) {}
