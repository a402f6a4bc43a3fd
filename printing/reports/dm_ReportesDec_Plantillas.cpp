#include "dm_ReportesDec.h"

#include "dm_Globales.h"
#include "frm_CorrigeLineaAdic.h"
#include "qbx_deffauca.h"
#include "qbx_disenoreportes.h"
#include "qbx_plantillasreporte.h"

#include "MathCtrl.h"

// The design entry points: the report opens in the template designer as it would print, with
// sample data and the clerk's stored layout, so a template saved from it starts where his forms
// already print. The designer keeps nothing locked.

void TdmReportesDec::CreaReportesDiseno() {
    frxReportFAUCA = std::make_unique<TInforme>(qbx::impresion::DefinicionFAUCA());
    frxReportFAUCA->RegistraDatos(cdsDatDec.get(), QStringLiteral("SelDatDec"));
    frxReportFAUCA->RegistraDatos(cdsDatDecL.get(), QStringLiteral("SelDatDecL"));
}

void TdmReportesDec::DisenaReporte(TInforme& Reporte) {
    qbx::impresion::DisenaReporte(FOwner, Reporte);
}

void TdmReportesDec::DesignReportePoliza(bool Transito, bool Lineas) {
    TInforme* reporte = nullptr;
    if (Lineas) {
        reporte = frxReportPolizaL.get();
        // The lines sheet is designed as it is calibrated: the correction is asked for and kept.
        TfrmCorrigeLineasAdic dialogo(FOwner);
        dialogo.edValue->setValue(FGlobales.CantCorrImpLineaAdic);
        dialogo.edInteger->setValue(FGlobales.LineaInitCorrImpLineaAdic);
        if (dialogo.exec() == QDialog::Accepted) {
            FGlobales.CantCorrImpLineaAdic = dialogo.ValorCorrectivo();
            FGlobales.LineaInitCorrImpLineaAdic = dialogo.LineaInicial(FGlobales.LineaInitCorrImpLineaAdic);
        }
        reporte->AsignaVariable(QStringLiteral("ValorCorrectivo"), FGlobales.CantCorrImpLineaAdic);
        reporte->AsignaVariable(QStringLiteral("LineaInicio"), FGlobales.LineaInitCorrImpLineaAdic);
    } else {
        reporte = Transito ? frxReportPolizaT.get() : frxReportPolizaC.get();
    }
    LlenaPolizaMuestra(Transito, Lineas);
    AplicaDisenoPoliza(*reporte);
    DisenaReporte(*reporte);
}

void TdmReportesDec::DesignDecValor(bool Lineas) {
    TInforme* reporte = Lineas ? frxReportDecVall.get() : frxReportDecValH.get();
    if (!reporte)
        throw qbx::informes::ErrorInforme(QStringLiteral("El reporte de la declaración de valor no existe."));
    if (Lineas) {
        LlenaLineasDVAMuestra();
        qbx::impresion::AplicaDisenoLineasDVA(reporte->Definicion());
    } else {
        LlenaCaratulaDVAMuestra();
        qbx::impresion::AplicaDisenoCaratulaDVA(reporte->Definicion());
    }
    DisenaReporte(*reporte);
}

void TdmReportesDec::DesignFAUCA() {
    DisenaReporte(*frxReportFAUCA);
}
