/*
 * Sets up the report module and holds the steps its printouts share. The constructor creates data
 * sets first, then reports, and registers the data sets with the reports by raw pointer under the
 * names the layouts use. A printout asks for the printer options, applies them to its report, and
 * then previews it or exports it to PDF. The options travel in a small struct, so asking changes
 * no report.
 */
#include "dm_ReportesDec.h"

#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexDec.h"
#include "frm_TipoPrinter.h"
#include "qbx_definicionesreportes.h"
#include "qbx_informe_vista.h"

#include <QtWidgets/QWidget>

using qbx::informes::TInforme;

namespace {

// Takes the definition by value and moves it on, so a temporary from a Definicion function is
// handed over without a deep copy.
std::unique_ptr<TInforme> nuevo(qbx::informes::TDefinicionInforme definicion) {
    return std::make_unique<TInforme>(std::move(definicion));
}

} // namespace

TdmReportesDec::TdmReportesDec(QWidget* AOwner, TdmPluvexDat& ADat, TdmPluvexDec& ADec, TdmReferencias& ARefs,
                               TdmGlobales& AGlobales)
    : QObject(AOwner), FOwner(AOwner), FDat(ADat), FDec(ADec), FRefs(ARefs), FGlobales(AGlobales) {
    using namespace qbx::impresion;
    // Lines per value declaration sheet: 22 with the setting on, otherwise 21. The setting is read
    // here at construction, not at each print.
    MaxLineasDVA = FGlobales.Imprimir22LineasDVA ? 22 : 21;

    // The data sets must exist before the registrations below, which pass get(): run later, these
    // calls would leave the reports registered with null pointers.
    CreaDatosPoliza();
    CreaDatosDeclaracion();
    CreaDatosListado();

    frxReportPolizaC = nuevo(DefinicionPolizaC());
    frxReportPolizaT = nuevo(DefinicionPolizaT());
    frxReportPolizaTAnt = nuevo(DefinicionPolizaTAnt());
    frxReportPolizaL = nuevo(DefinicionPolizaL());
    frxReportPolizaLSimp = nuevo(DefinicionPolizaLSimp());
    frxReportPolizaCImg = nuevo(DefinicionPolizaCImg());
    frxReportPolizaTImg = nuevo(DefinicionPolizaTImg());
    frxReportPolizaLImg = nuevo(DefinicionPolizaLImg());
    for (TInforme* r : {frxReportPolizaC.get(), frxReportPolizaT.get(), frxReportPolizaTAnt.get(),
                        frxReportPolizaL.get(), frxReportPolizaLSimp.get(), frxReportPolizaCImg.get(),
                        frxReportPolizaTImg.get(), frxReportPolizaLImg.get()}) {
        // Each póliza report gets both data sets, header and lines, whichever of them its layout
        // prints. The pointers are not owning, so a data set replaced later has to be registered
        // again.
        r->RegistraDatos(cdsPolizaC.get(), QStringLiteral("PolizaC"));
        r->RegistraDatos(cdsPolizaL.get(), QStringLiteral("PolizaL"));
    }

    frxReportDec = nuevo(DefinicionReportDec());
    frxReportCanal = nuevo(DefinicionReportCanal());
    // The declaration and channel sheets share the same twelve data sets, so one load of a
    // declaration version serves either.
    for (TInforme* r : {frxReportDec.get(), frxReportCanal.get()}) {
        r->RegistraDatos(cdsDatDec.get(), QStringLiteral("SelDatDec"));
        r->RegistraDatos(cdsDatDecL.get(), QStringLiteral("SelDatDecL"));
        r->RegistraDatos(cdsDatDecLiq.get(), QStringLiteral("SelDatDecLiq"));
        r->RegistraDatos(cdsDatDecT.get(), QStringLiteral("SelDatDecT"));
        r->RegistraDatos(cdsDoctosDec.get(), QStringLiteral("SelDoctosDec"));
        r->RegistraDatos(cdsDoctosDecItem.get(), QStringLiteral("TblDoctosDecItem"));
        r->RegistraDatos(cdsTributosDec.get(), QStringLiteral("SelTributosDec"));
        r->RegistraDatos(cdsVentajasItm.get(), QStringLiteral("SelVentajasItm"));
        r->RegistraDatos(cdsBultosDec.get(), QStringLiteral("SelBultosDec"));
        r->RegistraDatos(cdsMediosTrans.get(), QStringLiteral("SelMediosTrans"));
        r->RegistraDatos(cdsInfoCompItem.get(), QStringLiteral("SelInfoCompItem"));
        r->RegistraDatos(cdsInfoCompDec.get(), QStringLiteral("SelInfoCompDec"));
    }

    frxListadoDec = nuevo(DefinicionListadoDec());
    frxListadoDec->RegistraDatos(cdsListadoDec.get(), QStringLiteral("Declaraciones"));

    CreaReportesDecVal();
    CreaReportesDuca();
    CreaReportesGuia();
    CreaReportesDiseno();
}

TdmReportesDec::~TdmReportesDec() = default;

// When the dialog is not accepted, Opciones keeps what it held, so the caller must stop on false
// rather than read it.
bool TdmReportesDec::PideOpcionesImpresora(bool ShowFileName, const QString& NombreReporte,
                                           TOpcionesElegidas& Opciones) {
    TfrmTipoPrinter dialogo(FOwner, ShowFileName, NombreReporte);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    Opciones.Matricial = dialogo.EsMatricial();
    // A template counts only when the dialog was asked to offer one; with ShowFileName false this
    // is false whatever the dialog reports.
    Opciones.Plantilla = ShowFileName && dialogo.UsaPlantilla();
    // Copied even when no template is to be used, so Plantilla, not a filled Archivo, decides.
    Opciones.Archivo = dialogo.ArchivoPlantilla();
    return true;
}

// The dot-matrix choice is assigned both ways, so false also clears an earlier true. Without a
// template the report keeps the definition it already has.
void TdmReportesDec::AplicaOpcionesImpresora(TInforme& Reporte, const TOpcionesElegidas& Opciones) {
    Reporte.AsignaMatrizPuntos(Opciones.Matricial);
    if (Opciones.Plantilla)
        Reporte.UsaPlantilla(Opciones.Archivo);
}

void TdmReportesDec::MuestraReporte(TInforme& Reporte, const QString& ArchivoPropuesto) {
    qbx::informes::MuestraVistaPrevia(Reporte, ArchivoPropuesto, FOwner);
}

// The order matters: the document can be opened only once the PDF is written, and an exception
// from the export skips the opening.
void TdmReportesDec::ExportaReporte(TInforme& Reporte, const QString& FileName) {
    Reporte.ExportaPdf(FileName);
    qbx::informes::AbreDocumento(FileName);
}

void TdmReportesDec::ExportaPDFReporteDeclaracion(int, int, const QString&) {
    // The declaration sheet has no PDF export of its own: the transaction is opened and ended so
    // the call behaves as it always did, and no file is written.
    TdmPluvexDat::Lectura lectura(FDat);
}
