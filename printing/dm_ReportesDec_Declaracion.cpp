/*
 * Creates the declaration's data sets and the listing's, each empty and carrying its own member's
 * name. The loading, copying and display methods have empty bodies, so the data sets gain no rows
 * or fields from them.
 */
#include "dm_ReportesDec.h"

// Placeholder bodies until the declaration data and sheets land.

namespace {
// The caller owns the result. fromLatin1 reads each byte as one character, so names passed here
// must stay within Latin-1.
std::unique_ptr<qbx::informes::TDataSetInforme> vacio(const char* nombre) {
    return std::make_unique<qbx::informes::TDataSetInforme>(QString::fromLatin1(nombre));
}
} // namespace

// A second call puts new objects in all these members, so don't keep raw pointers to the earlier
// ones.
void TdmReportesDec::CreaDatosDeclaracion() {
    cdsDatDec = vacio("cdsDatDec");
    cdsDatDecL = vacio("cdsDatDecL");
    cdsDatDecLiq = vacio("cdsDatDecLiq");
    cdsDatDecT = vacio("cdsDatDecT");
    cdsDoctosDec = vacio("cdsDoctosDec");
    cdsDoctosDecItem = vacio("cdsDoctosDecItem");
    cdsTributosDec = vacio("cdsTributosDec");
    cdsVentajasItm = vacio("cdsVentajasItm");
    cdsBultosDec = vacio("cdsBultosDec");
    cdsMediosTrans = vacio("cdsMediosTrans");
    cdsInfoCompItem = vacio("cdsInfoCompItem");
    cdsInfoCompDec = vacio("cdsInfoCompDec");
}

void TdmReportesDec::CreaDatosListado() {
    cdsListadoDec = vacio("cdsListadoDec");
}

void TdmReportesDec::CargaDatosDeclaracion(int, int, const QString&) {}
void TdmReportesDec::CopiaCampos(TQBXQuery&, TDataSetInforme&) {}
void TdmReportesDec::AsignaVariablesEncabezado(TInforme&) {}
void TdmReportesDec::ShowReporteDeclaracion(int, int, const QString&) {}
void TdmReportesDec::ShowReporteCanal(int, int) {}
void TdmReportesDec::ShowReporteListado(const qbx::localdb::ConsultaEstructurada&) {}
