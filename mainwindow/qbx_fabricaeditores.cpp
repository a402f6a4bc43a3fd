#include "qbx_fabricaeditores.h"

#include "dm_Globales.h"
#include "frm_Main.h"
#include "frm_Opciones.h"
#include "qbx_mensajes.h"
#include "qbx_opciones.h"
#include "qbx_respaldo.h"
#include "qbx_sesionservicio.h"
#include "qbx_systemhelpers.h"

#include <QtWidgets/QCheckBox>

namespace qbx::ventana {

void TFabricaEditores::AbreOpciones(QWidget* owner, QObject* sender, bool autoRespaldo) {
    AbreOpcionesResultado(owner, sender, autoRespaldo);
}
void TFabricaEditores::AbreAcercaDe(QWidget*) {}
void TFabricaEditores::BuscaActualizacion(QWidget*, bool) {}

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
    return {};
}
std::optional<QString> TFabricaEditores::EligeTipoDeclaracion(QWidget*) {
    return std::nullopt;
}
std::optional<IFabricaEditores::TTipoElegido> TFabricaEditores::EligeTipo(QWidget*, int) {
    return std::nullopt;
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
    auto* ventana = qobject_cast<TfrmMain*>(owner);
    if (!ventana || !ventana->Modulos().Dat)
        return {};
    const TModulosVentana& m = ventana->Modulos();
    TdmGlobales& g = ventana->Globales();
    qbx::respaldo::TBaseRespaldoPrograma base(g, *m.Dat, m.Dec, m.Man, ventana);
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
    opciones.FDoAutoBackUp = autoRespaldo;
    TResultadoOpciones r;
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
void TFabricaEditores::AbrePlgImportaciones(QWidget*, const QString&, const QString&) {}
void TFabricaEditores::AbrePlgExportaciones(QWidget*) {}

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
int TFabricaEditores::EligeTituloManifiesto(QWidget*, const QList<TTitulo>&, const QString&) {
    return -1;
}
bool TFabricaEditores::ConfirmaTitulo(QWidget*, const TTitulo&) {
    return false;
}
void TFabricaEditores::AbreManifiestoExcel(QWidget*) {}

} // namespace qbx::ventana
