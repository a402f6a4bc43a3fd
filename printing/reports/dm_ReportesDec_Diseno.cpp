#include "dm_ReportesDec.h"

#include "qbx_disenoreportes.h"

// The layout operations the designers use, and the stored póliza layout the print flow applies.
// The rules are in qbx_disenoreportes; here each report is told apart by which member it is, so a
// template that replaced a definition keeps its report's rules.

using namespace qbx::impresion;

QPoint TdmReportesDec::GetPosicionCamposReporte(TInforme& Reporte, const QString& CampoReport, QPoint Inicial) const {
    return PosicionCampo(Reporte.Definicion(), CampoReport, Inicial);
}

qbx::informes::TObjetoInforme* TdmReportesDec::SetPosicionCamposReporte(TInforme& Reporte, const QString& CampoReport,
                                                                        int X, int Y) {
    return AsignaPosicionCampo(Reporte.Definicion(), CampoReport, X, Y);
}

void TdmReportesDec::SetBandHeight(TInforme& Reporte, const QString& NombreBanda, int NewHeight) {
    AsignaAltoBanda(Reporte.Definicion(), NombreBanda, NewHeight, &Reporte == frxReportPolizaL.get());
}

int TdmReportesDec::GetBandHeight(TInforme& Reporte, const QString& NombreBanda) const {
    return AltoBanda(Reporte.Definicion(), NombreBanda);
}

void TdmReportesDec::SetReportPageFont(TInforme& Reporte, const QString& FontName, int FontSize, int FontBold) {
    const bool conSubreporte = &Reporte == frxReportPolizaC.get() || &Reporte == frxReportPolizaT.get() ||
                               &Reporte == frxReportPolizaTAnt.get();
    AsignaFuentePagina(Reporte.Definicion(), FontName, FontSize, FontBold, conSubreporte);
}

std::optional<qbx::informes::TFuente> TdmReportesDec::GetReportPageFont(TInforme& Reporte) const {
    return FuentePagina(Reporte.Definicion());
}

void TdmReportesDec::AplicaDisenoPoliza(TInforme& Reporte, const QString& ArchivoIni) {
    const bool transito = &Reporte == frxReportPolizaT.get() || &Reporte == frxReportPolizaTAnt.get();
    TTipoPoliza tipo;
    tipo.Lineas = &Reporte == frxReportPolizaL.get();
    tipo.FuenteEnSubreporte = &Reporte == frxReportPolizaC.get() || transito;
    qbx::impresion::AplicaDisenoPoliza(
        Reporte.Definicion(), TValoresDiseno::Lee(transito ? kDisenoPolizaT : kDisenoPoliza, ArchivoIni), tipo);
}
