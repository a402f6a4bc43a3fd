#include "qbx_dialogosventana.h"

#include "dm_Globales.h"
#include "frm_About.h"
#include "frm_ImpExcelDecVal.h"
#include "frm_MainPlgTolmeraExp.h"
#include "frm_MainPlgTolmeraImp.h"
#include "frm_Opciones.h"
#include "frm_ReporteDUASItemsDVA.h"
#include "frm_WebUpdate.h"
#include "qbx_opciones.h"
#include "qbx_respaldo.h"
#include "qbx_sesionservicio.h"
#include "qbx_systemhelpers.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

namespace qbx::ventana {

// ---- options ----

void TDialogosVentana::AbreOpciones(QWidget* owner, QObject* sender, bool autoRespaldo) {
    AbreOpcionesResultado(owner, sender, autoRespaldo);
}

IDialogosVentana::TResultadoOpciones TDialogosVentana::AbreOpcionesResultado(QWidget* owner, QObject*,
                                                                             bool autoRespaldo) {
    const TModulosVentana& m = FVentana.Modulos();
    if (!m.Dat)
        return {};
    TdmGlobales& g = FVentana.Globales();
    qbx::respaldo::TBaseRespaldoPrograma base(g, *m.Dat, m.Dec, m.Man, &FVentana);
    qbx::respaldo::TServicioRespaldoPrograma servicio(
        dynamic_cast<qbx::servicio::TSesionServicioQORVA*>(g.SesionServicio()));
    TEntornoOpciones entorno;
    entorno.Globales = &g;
    entorno.Dat = m.Dat;
    entorno.Base = &base;
    entorno.Servicio = &servicio;
    entorno.Ventana = &FVentana;
    entorno.EsAdministrador = qbx::platform::IsAdministrator();
    TfrmOpciones opciones(entorno, owner);
    opciones.FDoAutoBackUp = autoRespaldo;
    TResultadoOpciones r;
    r.Aceptado = opciones.exec() == QDialog::Accepted;
    r.DisenoCambiado = opciones.FMainFormLayoutChanged;
    r.LimpiarConf = opciones.Casilla(QLatin1String(qbx::opciones::kLimpiarConf))->isChecked();
    return r;
}

// ---- about box and program update ----

void TDialogosVentana::AbreAcercaDe(QWidget* owner) {
    TdmGlobales& g = FVentana.Globales();
    TfrmAbout acerca(owner, g, ConfigActualizacion(g));
    acerca.exec();
    if (acerca.ActualizacionInstalada())
        FVentana.ReiniciaPrograma();
}

void TDialogosVentana::BuscaActualizacion(QWidget*, bool enSegundoPlano) {
    FVentana.CheckNewFileVersion(enSegundoPlano);
}

// ---- the client firms' windows ----

void TDialogosVentana::AbrePlgImportaciones(QWidget* owner, const QString& AUsuario, const QString& AClave) {
    qbx::archivos::TfrmMainPlgTolmeraImp plg(owner, FVentana.Globales());
    // The declarations built go to the window, which confirms and stores them.
    IVentanaMantenimiento* ventana = &FVentana;
    QObject::connect(&plg, &qbx::archivos::TfrmMainPlgTolmeraImp::declaracionesGeneradas,
                     [ventana](const QList<TDatDec>& decs) { ventana->ConfirmarDeclaraciones(decs); });
    plg.edUsuarioQORVA->setText(AUsuario);
    plg.edClaveQORVA->setText(AClave);
    plg.exec();
}

void TDialogosVentana::AbrePlgExportaciones(QWidget* owner) {
    qbx::archivos::TfrmMainPlgTolmeraExp plg(owner);
    plg.exec();
}

// ---- print menus ----

void TDialogosVentana::AbreReporteImportaciones(QWidget* owner, const QString& AImportador) {
    const TModulosVentana& m = FVentana.Modulos();
    if (!m.Dat)
        return;
    qbx::archivos::TEntornoReporteImportaciones entorno;
    entorno.Dat = m.Dat;
    entorno.Refs = m.Refs;
    entorno.Clientes = FVentana.AlmacenClientes();
    entorno.Replica = FVentana.ReplicaTablas();
    qbx::archivos::TfrmReporteImportaciones reporte(owner, entorno);
    // The written workbook shows read-only under the report.
    QObject::connect(&reporte, &qbx::archivos::TfrmReporteImportaciones::libroEscrito,
                     [&reporte](const QString& archivo) {
                         TfrmImpExcelDecVal vista(&reporte, archivo);
                         vista.exec();
                     });
    reporte.edImportador->setText(AImportador);
    reporte.exec();
}

} // namespace qbx::ventana
