/*
 * Answers the main window's requests to open, edit and confirm things. Many methods ignore their
 * arguments and hand back an empty result, so a caller sees the same outcome as a cancelled or
 * unsaved editor. The ones that do open a window build the dialog on the stack, fill it, run
 * exec() and read what they need before it is destroyed. Options, imports and the imports report
 * take their data from the owner, which must be the main window itself; the type chooser asks the
 * stored callback, and the about box uses the global dmGlobales. That callback is the only state
 * kept between calls.
 */
#include "qbx_fabricaeditores.h"

#include "dm_Globales.h"
#include "frm_About.h"
#include "frm_ImpExcelDecVal.h"
#include "frm_Main.h"
#include "frm_MainPlgTolmeraExp.h"
#include "frm_MainPlgTolmeraImp.h"
#include "frm_Opciones.h"
#include "frm_ReporteDUASItemsDVA.h"
#include "frm_TipoDeclaracion.h"
#include "frm_WebUpdate.h"
#include "qbx_mensajes.h"
#include "qbx_opciones.h"
#include "qbx_respaldo.h"
#include "qbx_sesionservicio.h"
#include "qbx_systemhelpers.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

namespace qbx::ventana {

// Only the callable is stored. EligeTipo calls it at each opening, so the catalog module may be
// created or replaced after the factory, and an empty callable is accepted.
TFabricaEditores::TFabricaEditores(std::function<TdmReferencias*()> referencias)
    : FReferencias(std::move(referencias)) {}

// Shares the whole path of AbreOpcionesResultado and drops its result, so both ways of opening the
// options behave alike.
void TFabricaEditores::AbreOpciones(QWidget* owner, QObject* sender, bool autoRespaldo) {
    AbreOpcionesResultado(owner, sender, autoRespaldo);
}

void TFabricaEditores::MuestraDeclaracion(QWidget*, const TDatDec&, int, int, int) {}
void TFabricaEditores::MuestraFAUCA(QWidget*, const TDatDec&, int, int, int) {}
void TFabricaEditores::MuestraManifiesto(QWidget*, const qbx::TDatManLeido&, int, int, int) {}
void TFabricaEditores::ApartaPestanaDuxel() {}
void TFabricaEditores::RestauraPestanaDuxel() {}

// ---- the list commands ----

TItemListaDec* TFabricaEditores::AbreDeclaracion(QWidget*, const TDatDec&, int, int, int) {
    return nullptr;
}
void TFabricaEditores::AbreFAUCA(QWidget*, const TDatDec&, int, int, int) {}
void TFabricaEditores::AbreManifiesto(QWidget*, const TDatMan&, int, int, int, const QString&) {}
void TFabricaEditores::AbreDecValor(QWidget*, const TDecVal&, int) {}
// True lets the deletion command go on, as do the two confirmations below; ConfirmaManifiesto and
// ConfirmaTitulo answer false instead and stop theirs.
bool TFabricaEditores::ConfirmaEliminarManifiesto(QWidget*, const TDatMan&, const QString&, const QString&) {
    return true;
}
bool TFabricaEditores::ConfirmaEliminarDeclaracion(QWidget*, const TDatDec&, const QString&, const QString&) {
    return true;
}
bool TFabricaEditores::ConfirmaEliminarDecValor(QWidget*, const TDecVal&, const QString&, const QString&) {
    return true;
}

// ---- document files ----

IFabricaEditores::TManifiestoGuardado TFabricaEditores::AbreManifiestoImportado(QWidget*, const TDatMan&,
                                                                                const QString&,
                                                                                const std::optional<TRegistroMan>&,
                                                                                const std::optional<TRegistroMan>&) {
    // An empty result has Guardado false and the key 0/0, so the key means nothing unless Guardado
    // is tested first.
    return {};
}
std::optional<QString> TFabricaEditores::EligeTipoDeclaracion(QWidget* owner) {
    // Type 0 asks for a declaration regime. The direction that EligeTipo also returns is dropped
    // here. An accepted choice with an empty code still comes back as a value, which differs from
    // the nullopt of a cancel.
    const std::optional<TTipoElegido> elegido = EligeTipo(owner, 0);
    if (!elegido)
        return std::nullopt;
    return elegido->Codigo;
}
std::optional<IFabricaEditores::TTipoElegido> TFabricaEditores::EligeTipo(QWidget* owner, int ATipo) {
    // The callable is tested before the call because invoking an empty std::function throws. A
    // callable that returns null ends the same way, as a cancelled choice.
    TdmReferencias* refs = FReferencias ? FReferencias() : nullptr;
    if (!refs)
        return std::nullopt;
    TfrmTipoDeclaracion dlg(ATipo, *refs, owner);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return TTipoElegido{dlg.ObtieneCodigoSeleccionado(), dlg.FTipo()};
}
std::optional<TDatMan> TFabricaEditores::EligeTitulos(QWidget*, const TDatMan&, const TDefDatMan&, const QString&,
                                                      bool) {
    return std::nullopt;
}
std::optional<TDatMan> TFabricaEditores::ImportaManifiestoExcel(QWidget*, const QString&) {
    return std::nullopt;
}

// ---- options, backup and restore ----

IFabricaEditores::TResultadoOpciones TFabricaEditores::AbreOpcionesResultado(QWidget* owner, QObject*,
                                                                             bool autoRespaldo) {
    // The cast accepts only the main window itself and does not climb to its parents, as
    // ventanaPrincipal does. Dat is required because it is dereferenced below, while Dec and Man
    // are passed on as pointers, null or not.
    auto* ventana = qobject_cast<TfrmMain*>(owner);
    if (!ventana || !ventana->Modulos().Dat)
        return {};
    const TModulosVentana& m = ventana->Modulos();
    TdmGlobales& g = ventana->Globales();
    // The dialog's environment holds the addresses of base and servicio. They are declared before
    // the dialog so that they are destroyed after it; keep that order.
    qbx::respaldo::TBaseRespaldoPrograma base(g, *m.Dat, m.Dec, m.Man, ventana);
    // The cast gives null when the session service is of another class, and the backup service is
    // then built with that null.
    qbx::respaldo::TServicioRespaldoPrograma servicio(
        dynamic_cast<qbx::servicio::TSesionServicioQORVA*>(g.SesionServicio()));
    TEntornoOpciones entorno;
    entorno.Globales = &g;
    entorno.Dat = m.Dat;
    entorno.Base = &base;
    entorno.Servicio = &servicio;
    entorno.Ventana = ventana;
    entorno.EsAdministrador = qbx::platform::IsAdministrator();
    TfrmOpciones opciones(entorno, owner);
    // Must be set before exec(), which returns only once the dialog has closed.
    opciones.FDoAutoBackUp = autoRespaldo;
    TResultadoOpciones r;
    // Aceptado depends on how the dialog ended, but the two values below are read after a cancel
    // too, so a caller can get DisenoCambiado true with Aceptado false.
    r.Aceptado = opciones.exec() == QDialog::Accepted;
    r.DisenoCambiado = opciones.FMainFormLayoutChanged;
    r.LimpiarConf = opciones.Casilla(QLatin1String(qbx::opciones::kLimpiarConf))->isChecked();
    return r;
}

// ---- rectification and association ----

void TFabricaEditores::AbreRectificaciones(QWidget*, int, int, int, int) {}
void TFabricaEditores::AbreAsociarDEVAS(QWidget*, int, int, const TDatDec&) {}
bool TFabricaEditores::AbreLiquidacionRegistro(QWidget*, const TDatDecResp&, const TDatDec&, const QString&,
                                               const QString&) {
    return false;
}
void TFabricaEditores::AbrePlgImportaciones(QWidget* owner, const QString& AUsuario, const QString& AClave) {
    auto* ventana = qobject_cast<TfrmMain*>(owner);
    if (!ventana)
        return;
    // The callback passes the dialog's declarations to the window's ConfirmarDeclaraciones. It
    // captures a plain pointer, so the window must outlive the dialog.
    qbx::archivos::TfrmMainPlgTolmeraImp plg(
        owner, ventana->Globales(), [ventana](const QList<TDatDec>& decs) { ventana->ConfirmarDeclaraciones(decs); });
    plg.edUsuarioQORVA->setText(AUsuario);
    plg.edClaveQORVA->setText(AClave);
    plg.exec();
}
void TFabricaEditores::AbrePlgExportaciones(QWidget* owner) {
    // This dialog takes nothing but its owner, so the owner is not checked to be the main window.
    qbx::archivos::TfrmMainPlgTolmeraExp plg(owner);
    plg.exec();
}

// ---- customs queries ----

void TFabricaEditores::AbreDeclaracionDuxel(QWidget*, const TDatDec&, int, const QString&) {}

bool TFabricaEditores::ConfirmaPresentarManifiesto(QWidget* owner, const TDatMan&, int, int, const QString& AMensaje) {
    return qbx::Confirma(AMensaje, qbx::kTituloConfirmar.toString(), owner);
}

// ---- manifest commands ----

IFabricaEditores::TManifiestoEditado TFabricaEditores::NuevoManifiesto(QWidget*, const QString&) {
    return {};
}
IFabricaEditores::TManifiestoEditado TFabricaEditores::EditaManifiesto(QWidget*, const TDatMan&, int, int, int,
                                                                       const QString&, bool) {
    return {};
}
bool TFabricaEditores::ConfirmaManifiesto(QWidget*, const TDatMan&, const QString&, const QString&) {
    return false;
}
std::optional<IFabricaEditores::TTituloEditado>
TFabricaEditores::EditaTitulo(QWidget*, int, int, const TTitulo*, const TDefDatMan&, const TOpcionesTitulo&) {
    return std::nullopt;
}
// The answer is an index into the list, where 0 is a valid title, so "none chosen" has to be -1.
int TFabricaEditores::EligeTituloManifiesto(QWidget*, const QList<TTitulo>&, const QString&) {
    return -1;
}
bool TFabricaEditores::ConfirmaTitulo(QWidget*, const TTitulo&) {
    return false;
}
void TFabricaEditores::AbreManifiestoExcel(QWidget*) {}

// ---- declaration commands ----

IFabricaEditores::TDeclaracionEditada TFabricaEditores::NuevaDeclaracion(QWidget*, const QString&, const QString&,
                                                                         const QString&) {
    return {};
}
IFabricaEditores::TDeclaracionEditada TFabricaEditores::NuevaFAUCA(QWidget*) {
    return {};
}
IFabricaEditores::TDeclaracionEditada TFabricaEditores::ModificaDeclaracion(QWidget*, const TDatDec&, int, int) {
    return {};
}
IFabricaEditores::TDeclaracionEditada TFabricaEditores::ModificaFAUCA(QWidget*, const TDatDec&, int, int) {
    return {};
}
IFabricaEditores::TDecValEditada TFabricaEditores::NuevaDecValor(QWidget*, const QString&) {
    return {};
}
IFabricaEditores::TDecValEditada TFabricaEditores::ModificaDecValor(QWidget*, const TDecVal&) {
    return {};
}

bool TFabricaEditores::ConfirmaEnvioDeclaracion(QWidget* owner, const TDatDec& ADatDec) {
    // A declaration without Operacion gets an empty indicator, which matches no case below and
    // keeps the liquidation question.
    const QString indicador = ADatDec.Operacion ? ADatDec.Operacion->indicador : QString();
    QString pregunta = QStringLiteral("¿Esta seguro de Liquidar esta Declaración?");
    // The whole indicator is compared, case included: "SV" asks about remote validation and only
    // "S" alone asks about the channel, while "v" or an unlisted code falls back to liquidation.
    if (indicador == QLatin1String("V") || indicador == QLatin1String("MV") || indicador == QLatin1String("DV") ||
        indicador == QLatin1String("SV"))
        pregunta = QStringLiteral("¿Está seguro(a) de validar remotamente?");
    else if (indicador == QLatin1String("R"))
        pregunta = QStringLiteral("¿Está seguro(a) de registrar esta declaración?");
    else if (indicador == QLatin1String("S"))
        pregunta = QStringLiteral("¿Está seguro(a) de solicitar canal para esta declaración?");
    else if (indicador == QLatin1String("I"))
        pregunta = QStringLiteral("¿Está seguro(a) de asociar imagenes de la declaración?");
    return qbx::Confirma(pregunta, QStringLiteral("Confirmar declaración"), owner);
}

void TFabricaEditores::MuestraLiquidacionDec(QWidget*, const QString&, int, int, const TDatDecResp&, const QString&,
                                             const QString&) {}

// ---- print menus ----

void TFabricaEditores::AbreReporteImportaciones(QWidget* owner, const QString& AImportador) {
    auto* ventana = qobject_cast<TfrmMain*>(owner);
    // Only Dat is required here; Refs, the client store and the replica are handed over as the
    // window gives them.
    if (!ventana || !ventana->Modulos().Dat)
        return;
    qbx::archivos::TEntornoReporteImportaciones entorno;
    entorno.Dat = ventana->Modulos().Dat;
    entorno.Refs = ventana->Modulos().Refs;
    entorno.Clientes = ventana->AlmacenClientes();
    entorno.Replica = ventana->ReplicaTablas();
    // The report previews its file in the Excel import window, modal over the report. The lambda
    // captures nothing, so it depends on no local of this method.
    entorno.Previsualiza = [](QWidget* padre, const QString& archivo) {
        TfrmImpExcelDecVal vista(padre, archivo);
        vista.exec();
    };
    qbx::archivos::TfrmReporteImportaciones reporte(owner, entorno);
    reporte.edImportador->setText(AImportador);
    reporte.exec();
}

// ---- about box and program update ----

namespace {

// The main window that owns `owner` (or is it): the one that restarts the program.
TfrmMain* ventanaPrincipal(QWidget* owner) {
    // The walk starts at the owner itself: for a dialog opened over the main window it tests the
    // dialog, then its parent, and stops there. A null owner skips the loop and gives null.
    for (QWidget* w = owner; w; w = w->parentWidget())
        if (auto* v = qobject_cast<TfrmMain*>(w))
            return v;
    return nullptr;
}

} // namespace

void TFabricaEditores::AbreAcercaDe(QWidget* owner) {
    // The global is used rather than the window's own Globales, so the about box can open under an
    // owner that has no main window above it.
    if (!dmGlobales)
        return;
    TfrmAbout acerca(owner, *dmGlobales, ConfigActualizacion(*dmGlobales));
    acerca.exec();
    // Checked after exec() returns, so the restart begins once the modal run is over. Without a
    // main window above the owner, the update stays installed but nothing restarts.
    if (acerca.ActualizacionInstalada())
        if (TfrmMain* v = ventanaPrincipal(owner))
            v->ReiniciaPrograma();
}

// Without a main window the request is dropped silently, even when it was not made in the
// background.
void TFabricaEditores::BuscaActualizacion(QWidget* owner, bool enSegundoPlano) {
    if (TfrmMain* v = ventanaPrincipal(owner))
        v->CheckNewFileVersion(enSegundoPlano);
}

} // namespace qbx::ventana
