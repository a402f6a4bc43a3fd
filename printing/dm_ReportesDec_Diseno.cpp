/*
 * The setters leave the report untouched and the getters give neutral answers: an Inicial of (10,
 * 20) comes back as (10, 20), a height is 0, and the object and font come back as nullptr and
 * nullopt.
 */
#include "dm_ReportesDec.h"

// Placeholder bodies until the stored layouts land.

QPoint TdmReportesDec::GetPosicionCamposReporte(TInforme&, const QString&, QPoint Inicial) const {
    return Inicial;
}
qbx::informes::TObjetoInforme* TdmReportesDec::SetPosicionCamposReporte(TInforme&, const QString&, int, int) {
    return nullptr;
}
void TdmReportesDec::SetBandHeight(TInforme&, const QString&, int) {}
int TdmReportesDec::GetBandHeight(TInforme&, const QString&) const {
    return 0;
}
void TdmReportesDec::SetReportPageFont(TInforme&, const QString&, int, int) {}
std::optional<qbx::informes::TFuente> TdmReportesDec::GetReportPageFont(TInforme&) const {
    return std::nullopt;
}
void TdmReportesDec::AplicaDisenoPoliza(TInforme&, const QString&) {}
