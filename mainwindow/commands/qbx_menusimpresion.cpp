/*
 * Decides which print items are available and runs them: local reports, listings, layout designers
 * and official customs printouts. TMenusImpresion takes the selected row from Listas, copies the
 * keys it needs and hands them to an IImpresionMenus; TImpresionPrograma implements that interface
 * with report modules and dialogs that live on the stack of the call. An official printout is
 * first gathered into a TImpresoOficial, once the password step has succeeded, and then opened in
 * one of two viewers. The report, designer and viewer calls run inside Protegido, which turns a
 * std::exception into an error box.
 */
#include "qbx_menusimpresion.h"

#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "dm_ReportesDec.h"
#include "dm_ReportesMan.h"
#include "frm_DesignDecValH.h"
#include "frm_DesignPoliza.h"
#include "frm_EzInput.h"
#include "frm_Navegador.h"
#include "frm_PDFViewer2.h"
#include "frm_ProcesaWS.h"
#include "frm_UsrPass.h"
#include "qbx_dialogos.h"
#include "qbx_dialogosventana.h"
#include "qbx_listas.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_plantillasreporte.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <exception>

namespace qbx::ventana {

using qbx::disponibilidad::TEstadoComandos;
using qbx::disponibilidad::TPaginaDec;

namespace {

// Passed as the version argument both when an official printout reads the declaration and when the
// local reports load theirs, so the two paths address the same stored version.
const QString kVersionActualMenus = QStringLiteral("0");

using C = qbx::disponibilidad::TComando;

// The official printouts that a registered declaration offers, and those that need the channel.
const C kOficialesRegistrada[] = {C::itemImprimeDeclaracion, C::AutorizacinLevante1, C::DeclaracinDUXEL1,
                                  C::AsociacnDEVAS1,         C::itemImprimeBoletin,  C::BoletndepagoDUXEL1};
// These need status 5, while the group above is also offered at status 1. A row with status 1
// therefore gets the six printouts above and none of these four.
const C kOficialesCanal[] = {C::Resumidaparainspeccinsanitaria1, C::Declaracinresumidaparaentregadedocumentos1,
                             C::SolicituddeMovilizacindeCarga1, C::DTNADUXEL1};
const C kLocales[] = {C::DeclaracionLocal1, C::DUCADQORVA1};
const C kListados[] = {C::ListadodeOperaciones1, C::ReportedeImportaciones1};
const C kDecValResumida = C::ImprimirDecValorResumida1;
// itemImprimeDeclaracionClick compares this with the sender's object name. The menu entry has to
// be created under exactly this name, otherwise its click prints viewPrDec like "DUCA-D".
const QString kEntregaDocumentos = qbx::disponibilidad::NombreComando(C::Declaracinresumidaparaentregadedocumentos1);

// The array is taken by reference so that its length is deduced; a command added to one of the
// groups above is covered without touching the callers.
template <std::size_t N> void ponTodos(TEstadoComandos& estado, const C (&comandos)[N], bool habilitado) {
    for (const C comando : comandos)
        estado.Habilita(comando, habilitado);
}

} // namespace

// ---- availability -------------------------------------------------------------------------------

TEstadoComandos DisponibilidadImprimirDec(TPaginaDec APagina, const TItemListaDec* ADec,
                                          const TItemListaDecVal* ADecVal) {
    TEstadoComandos estado;
    if (APagina == TPaginaDec::DecVal) {
        // Nothing of a declaration prints from the value-declaration page.
        ponTodos(estado, kOficialesRegistrada, false);
        ponTodos(estado, kOficialesCanal, false);
        ponTodos(estado, kLocales, false);
        ponTodos(estado, kListados, false);
        estado.Habilita(kDecValResumida, ADecVal && ADecVal->Estatus == 1);
        return estado;
    }
    if (APagina != TPaginaDec::DatDec)
        return estado;
    ponTodos(estado, kListados, true);
    // The value summary belongs to the other page and is switched off here even when no row is
    // selected. The listings were enabled just before because they print a query and need no row.
    estado.Deshabilita(kDecValResumida);
    if (!ADec)
        return estado;
    ponTodos(estado, kLocales, true);
    // Status 1 gives registrada true and conCanal false, status 5 gives both true, and a status
    // such as 0 gives both false, which leaves the local printouts and the listings.
    const bool registrada = ADec->Estatus == 1 || ADec->Estatus == 5;
    const bool conCanal = ADec->Estatus == 5;
    ponTodos(estado, kOficialesRegistrada, registrada);
    ponTodos(estado, kOficialesCanal, conCanal);
    return estado;
}

TEstadoComandos DisponibilidadImprimirMan(const TItemListaMan* AMan) {
    TEstadoComandos estado;
    estado.Habilita(C::MenuItem1, AMan != nullptr);
    return estado;
}

// ---- the menus ----------------------------------------------------------------------------------

TMenusImpresion::TMenusImpresion(const TEntornoMenusImpresion& entorno) : e(entorno) {}

// Runs the step at once, so the lambdas may capture locals by reference. Only types derived from
// std::exception are caught here; the box gets e.Owner as its parent.
template <typename F> void TMenusImpresion::Protegido(F&& paso) {
    try {
        paso();
    } catch (const std::exception& ex) {
        qbx::MuestraError(QString::fromUtf8(ex.what()), qbx::kTituloError.toString(), e.Owner);
    }
}

// Uses no member of the environment but Ventana. The main window relies on that: it calls this
// with the other pointers null when its modules are not set.
void TMenusImpresion::btnImprDecClick() {
    if (e.Ventana && !e.Ventana->IndicadorActivo())
        e.Ventana->MuestraMenu(TMenuImpresion::Declaraciones);
}

void TMenusImpresion::btnImprManClick() {
    if (e.Ventana && !e.Ventana->IndicadorActivo())
        e.Ventana->MuestraMenu(TMenuImpresion::Manifiestos);
}

void TMenusImpresion::popmenuImprimirDecPopup() {
    // Both selected rows are passed whatever page shows. DisponibilidadImprimirDec looks at the
    // value declaration on the DecVal page and at the declaration on the DatDec page, so a
    // leftover selection on the hidden tab has no influence.
    const TPaginaDec pagina = e.Ventana ? e.Ventana->PaginaDeclaraciones() : TPaginaDec::DatDec;
    if (e.Ventana)
        e.Ventana->AplicaComandos(
            DisponibilidadImprimirDec(pagina, e.Listas->DeclaracionSeleccionada(), e.Listas->DecValSeleccionada()));
}

void TMenusImpresion::popmenuImprimirManPopup() {
    if (e.Ventana)
        e.Ventana->AplicaComandos(DisponibilidadImprimirMan(e.Listas->ManifiestoSeleccionado()));
}

// ---- local reports ----

void TMenusImpresion::ReporteDeclaracion(TReporteLocal AReporte) {
    const TItemListaDec* fila = e.Listas->DeclaracionSeleccionada();
    if (!fila)
        return;
    // Only the two keys are captured by the step. The report opens a modal window, and nothing
    // reads the list's row through the pointer while that window is up.
    const int anio = fila->AnioId;
    const int nro = fila->NroId;
    Protegido([&] { e.Impresion->MuestraReporte(AReporte, anio, nro); });
}

void TMenusImpresion::ReporteManifiesto(TReporteLocal AReporte) {
    const TItemListaMan* fila = e.Listas->ManifiestoSeleccionado();
    if (!fila)
        return;
    const int anio = fila->AnioId;
    const int nro = fila->NroId;
    Protegido([&] { e.Impresion->MuestraReporte(AReporte, anio, nro); });
}

void TMenusImpresion::DUCADQORVA1Click() {
    ReporteDeclaracion(TReporteLocal::Duca);
}

void TMenusImpresion::DeclaracionLocal1Click() {
    ReporteDeclaracion(TReporteLocal::Declaracion);
}

void TMenusImpresion::itemImprimeBoletinClick() {
    ReporteDeclaracion(TReporteLocal::Boletin);
}

void TMenusImpresion::Normal1Click() {
    ReporteManifiesto(TReporteLocal::ManifiestoContinuo);
}

void TMenusImpresion::Untituloporpagina1Click() {
    ReporteManifiesto(TReporteLocal::ManifiestoTituloPorPagina);
}

void TMenusImpresion::ListadodeOperaciones1Click() {
    if (e.Ventana && e.Ventana->PaginaDeclaraciones() != TPaginaDec::DatDec)
        return;
    // Before the list's first load there is no selection to print.
    const std::optional<qbx::localdb::ConsultaEstructurada> consulta = e.Listas->FLastSQLDec();
    if (!consulta)
        return;
    Protegido([&] { e.Impresion->MuestraListadoDec(*consulta); });
}

void TMenusImpresion::ReportedeImportaciones1Click() {
    const TItemListaDec* fila = e.Listas->DeclaracionSeleccionada();
    // Without a selected declaration the report still opens, with an empty importer; the row
    // merely preselects one.
    e.Dialogos->AbreReporteImportaciones(e.Owner, fila ? fila->rucImpoExpo : QString());
}

// ---- designers ----

void TMenusImpresion::InternoClick(QObject* Sender) {
    // Any sender other than Basico3, a null one included, leads to the ordinary declaration form.
    const bool zonaLibre = Sender && Sender->objectName() == QLatin1String("Basico3");
    Protegido([&] {
        e.Impresion->DisenaFormulario(zonaLibre ? TFormularioDiseno::PolizaZonaLibre : TFormularioDiseno::Poliza);
    });
}

void TMenusImpresion::Basico2Click() {
    Protegido([&] { e.Impresion->DisenaFormulario(TFormularioDiseno::DecValor); });
}

void TMenusImpresion::DUA2Click() {
    Protegido([&] { e.Impresion->DisenaReporte(TReporteDiseno::Poliza); });
}

void TMenusImpresion::Lineas1Click() {
    Protegido([&] { e.Impresion->DisenaReporte(TReporteDiseno::PolizaLineas); });
}

void TMenusImpresion::AdicionalDatos1Click() {
    Protegido([&] { e.Impresion->DisenaReporte(TReporteDiseno::PolizaLineasSimple); });
}

void TMenusImpresion::Avanzado3Click() {
    Protegido([&] { e.Impresion->DisenaReporte(TReporteDiseno::PolizaZonaLibre); });
}

void TMenusImpresion::Caratula1Click() {
    Protegido([&] { e.Impresion->DisenaReporte(TReporteDiseno::DecValorCaratula); });
}

void TMenusImpresion::Lineas2Click() {
    Protegido([&] { e.Impresion->DisenaReporte(TReporteDiseno::DecValorLineas); });
}

void TMenusImpresion::Listadodedeclaraciones1Click() {
    Protegido([&] { e.Impresion->DisenaReporte(TReporteDiseno::ListadoDec); });
}

void TMenusImpresion::Listadodemanifiestos1Click() {
    Protegido([&] { e.Impresion->DisenaReporte(TReporteDiseno::ListadoMan); });
}

// ---- official printouts ----

void TMenusImpresion::MuestraImpreso(const TImpresoOficial& AImpreso) {
    // Chooses between the two windows of MuestraImpresoOficial: the PDF viewer when PDFium is
    // available, the document browser otherwise.
    const bool visorPDF = e.Globales->PdfiumAvailable(false);
    Protegido([&] { e.Impresion->MuestraImpresoOficial(AImpreso, visorPDF); });
}

void TMenusImpresion::itemImprimeDeclaracionClick(QObject* Sender) {
    const bool entrega = Sender && Sender->objectName() == kEntregaDocumentos;
    ImpresoOficialDeclaracion(entrega ? QStringLiteral("viewPrDred") : QStringLiteral("viewPrDec"), false);
}

void TMenusImpresion::Resumidaparainspeccinsanitaria1Click() {
    ImpresoOficialDeclaracion(QStringLiteral("viewPrDris"), true);
}

// ARtnImportador decides whose RTN identifies the request. True takes the importer's and adds the
// settlement id; false takes the company's and leaves the settlement id empty. The steps run in
// the order credentials, read, viewer, and the first one that gives nothing ends the printout
// without a message from here.
void TMenusImpresion::ImpresoOficialDeclaracion(const QString& ATipoReporte, bool ARtnImportador) {
    const TItemListaDec* fila = e.Listas->DeclaracionSeleccionada();
    if (!fila)
        return;
    const int anio = fila->AnioId;
    const int nro = fila->NroId;
    // The credentials dialog offers the declarant as the customs user.
    e.Globales->TempIdDuxel = QString::number(fila->IdDeclarante);
    // Asked before the declaration is read, so a cancelled dialog costs no database access.
    // TempIdDuxel must already hold the declarant, because the dialog picks it up from there.
    if (!e.Impresion->PideCredenciales())
        return;
    const std::optional<TDatDec> dec = e.Dec->LeeDeclaracion(anio, nro, true, kVersionActualMenus, false);
    if (!dec)
        return;
    TImpresoOficial impreso;
    impreso.TipoReporte = ATipoReporte;
    // A declaration without a Caratula still goes on, with RTN and Regimen empty; the registration
    // number comes from the declaration itself.
    if (dec->Caratula) {
        impreso.RTN = ARtnImportador ? dec->Caratula->rucImpoExpo : dec->Caratula->rucEmpresa;
        impreso.Regimen = dec->Caratula->regimen;
    }
    impreso.NroRegistro = dec->IdRegistro;
    if (ARtnImportador)
        impreso.IdLiquidacion = dec->IdLiquidacion;
    MuestraImpreso(impreso);
}

void TMenusImpresion::ImprimirDecValorResumida1Click() {
    const TItemListaDecVal* fila = e.Listas->DecValSeleccionada();
    if (!fila)
        return;
    // The row's values are copied before the two modal steps that follow, the registration number
    // and then the web password. Cancelling the first or failing the second leaves without opening
    // a viewer.
    const QString rtnImportador = fila->rtnImportador;
    const QString idDva = fila->IdDva;
    const std::optional<QString> registro = e.Impresion->PideTexto(
        QStringLiteral("El estatus de la DVA en DUXEL debe ser ASOCIADO"), QStringLiteral("Id. Registro DUA"), 13);
    if (!registro)
        return;
    if (!e.Impresion->ObtieneClaveWeb())
        return;
    // TipoReporte is left unset on purpose: an empty one marks the DVA summary, which is
    // identified by IdDva and by the number just typed, stripped of surrounding blanks.
    TImpresoOficial impreso;
    impreso.RTN = rtnImportador;
    impreso.IdDva = idDva;
    impreso.NroRegistro = registro->trimmed();
    MuestraImpreso(impreso);
}

// ---- the program's own printing --------------------------------------------------------------

TImpresionPrograma::TImpresionPrograma(QWidget* AOwner, TdmGlobales& AGlobales, TdmPluvexDat& ADat, TdmPluvexDec& ADec,
                                       TdmPluvexMan* AMan, TdmReferencias& ARefs)
    : FOwner(AOwner), FGlobales(AGlobales), FDat(ADat), FDec(ADec), FMan(AMan), FRefs(ARefs) {}

// The manifest module is the one optional dependency, hence a pointer. Throwing here lets
// TMenusImpresion show the text through Protegido, and declaration reports keep working without
// manifests because they do not call this.
TdmPluvexMan& TImpresionPrograma::Man() const {
    if (!FMan)
        throw qbx::Error(QStringLiteral("La base de datos de manifiestos no está abierta."));
    return *FMan;
}

void TImpresionPrograma::MuestraReporte(TReporteLocal AReporte, int AnioId, int NroId) {
    // The manifest layouts are handled first since they need a different report module. Building
    // that module calls Man(), which throws before any report is touched when the manifest
    // database is not open.
    if (AReporte == TReporteLocal::ManifiestoContinuo || AReporte == TReporteLocal::ManifiestoTituloPorPagina) {
        TdmReportesMan dm(FOwner, FDat, Man(), FRefs, FGlobales);
        dm.ShowReporteManifiesto(AnioId, NroId,
                                 AReporte == TReporteLocal::ManifiestoContinuo ? *dm.frxReportMan2 : *dm.frxReportMan);
        return;
    }
    TdmReportesDec dm(FOwner, FDat, FDec, FRefs, FGlobales);
    switch (AReporte) {
    case TReporteLocal::Duca:
        dm.ShowReporteDuca(AnioId, NroId, kVersionActualMenus);
        break;
    case TReporteLocal::Declaracion:
        dm.ShowReporteDeclaracion(AnioId, NroId, kVersionActualMenus);
        break;
    case TReporteLocal::Boletin:
        dm.ShowReporteBoletin(AnioId, NroId, kVersionActualMenus);
        break;
    default:
        break;
    }
}

void TImpresionPrograma::MuestraListadoDec(const qbx::localdb::ConsultaEstructurada& AConsulta) {
    TdmReportesDec dm(FOwner, FDat, FDec, FRefs, FGlobales);
    dm.ShowReporteListado(AConsulta);
}

void TImpresionPrograma::DisenaReporte(TReporteDiseno AReporte) {
    if (AReporte == TReporteDiseno::ListadoMan) {
        TdmReportesMan dm(FOwner, FDat, Man(), FRefs, FGlobales);
        qbx::impresion::DisenaReporte(FOwner, *dm.frxListadoMan);
        return;
    }
    TdmReportesDec dm(FOwner, FDat, FDec, FRefs, FGlobales);
    switch (AReporte) {
    case TReporteDiseno::Poliza:
        dm.DesignReportePoliza(false, false);
        break;
    case TReporteDiseno::PolizaLineas:
        // The variable is set on the report before the designer opens, so that the lines layout is
        // designed with EsTransito false.
        dm.frxReportPolizaL->AsignaVariable(QStringLiteral("EsTransito"), false);
        dm.DesignReportePoliza(false, true);
        break;
    case TReporteDiseno::PolizaLineasSimple:
        qbx::impresion::DisenaReporte(FOwner, *dm.frxReportPolizaLSimp);
        break;
    case TReporteDiseno::PolizaZonaLibre:
        dm.DesignReportePoliza(true, false);
        break;
    case TReporteDiseno::DecValorCaratula:
        dm.DesignDecValor(false);
        break;
    case TReporteDiseno::DecValorLineas:
        dm.DesignDecValor(true);
        break;
    case TReporteDiseno::ListadoDec:
        qbx::impresion::DisenaReporte(FOwner, *dm.frxListadoDec);
        break;
    // Already answered above with the manifest module; the case is here so that the switch names
    // each value of the enum.
    case TReporteDiseno::ListadoMan:
        break;
    }
}

void TImpresionPrograma::DisenaFormulario(TFormularioDiseno AFormulario) {
    const TModulosReporte modulos{FDat, FDec, FRefs, FGlobales};
    if (AFormulario == TFormularioDiseno::DecValor) {
        TfrmDesignDecValH diseno(FOwner, 0, 0, 0, 0, nullptr, nullptr, nullptr, modulos);
        diseno.exec();
        return;
    }
    TfrmDesignPoliza diseno(FOwner, AFormulario == TFormularioDiseno::PolizaZonaLibre ? 1 : 0, modulos);
    diseno.exec();
}

bool TImpresionPrograma::PideCredenciales() {
    TfrmUsrPass dialogo(FOwner, nullptr);
    return dialogo.exec() == QDialog::Accepted;
}

std::optional<QString> TImpresionPrograma::PideTexto(const QString& ACaption, const QString& ALabel, int AMaxLen) {
    TfrmEzInputStr dialogo(FOwner);
    dialogo.setWindowTitle(ACaption);
    dialogo.lblValueName->setText(ALabel);
    dialogo.edStr->setMaxLength(AMaxLen);
    // The validator is created with the edit as its parent, and the text is upper-cased once more
    // on return, so the caller gets capitals in either case.
    dialogo.edStr->setValidator(qbx::dialogos::CreaValidadorMayusculas(dialogo.edStr));
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogo.Valor().toUpper();
}

bool TImpresionPrograma::ObtieneClaveWeb() {
    TfrmProcesaWS espera(FOwner, TSolicitudWS::ClaveWebDuxel(2000, 1));
    espera.exec();
    return !espera.Error() && !espera.Cancelado();
}

void TImpresionPrograma::MuestraImpresoOficial(const TImpresoOficial& AImpreso, bool AVisorPDF) {
    // A generic lambda, because the two windows have the same field names but are different types.
    // It has to run before LoadFromURL and before exec, which work from these fields.
    const auto asigna = [&AImpreso](auto& ventana) {
        ventana.FTipoReporte = AImpreso.TipoReporte;
        ventana.FRTN = AImpreso.RTN;
        ventana.FNroRegistro = AImpreso.NroRegistro;
        ventana.FRegimen = AImpreso.Regimen;
        ventana.FIdLiquidacion = AImpreso.IdLiquidacion;
        ventana.FIdDva = AImpreso.IdDva;
    };
    if (AVisorPDF) {
        TfrmPDFViewer2 visor(FOwner, kCaptionImpresoOficial);
        asigna(visor);
        visor.LoadFromURL();
        visor.exec();
        return;
    }
    TfrmNavegador navegador(FOwner);
    asigna(navegador);
    navegador.exec();
}

} // namespace qbx::ventana
