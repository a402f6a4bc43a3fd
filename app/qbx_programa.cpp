#include "qbx_programa.h"

#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexDec.h"
#include "dm_PluvexMan.h"
#include "frm_Intro.h"
#include "frm_Main.h"
#include "qbx_firebird.h"
#include "qbx_logger.h"
#include "qbx_machinefolder.h"
#include "qbx_mensajes.h"
#include "qbx_modulos.h"
#include "qbx_singleinstance.h"
#include "qbx_terminationsignals.h"
#include "qbx_vinculos.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

namespace qbx::app {

namespace {

// The main window's first load, as far as the start-up sees it: its steps on the splash window and
// the start-up error of the data modules.
void CargaDatos(QWidget* ventana) {
    dmGlobales->setLastError(QString());
    const auto fallo = [ventana] {
        const QString error = dmGlobales->LastError();
        if (error.isEmpty())
            return false;
        if (frmIntro)
            frmIntro->hide();
        MuestraError(error, kTituloError.toString(), ventana);
        return true;
    };
    ReportaPasoInicio(QStringLiteral("Inciando base de datos"));
    if (fallo())
        return;
    // The document database opens with the first load; its lists come with the main window.
    if (dmPluvexDat) {
        dmPluvexDat->AbrirBaseDatos();
        if (!dmPluvexDat->LastError().isEmpty())
            dmGlobales->setLastError(dmPluvexDat->LastError());
        if (fallo())
            return;
        // The stores bring their tables up to date; they do nothing through a sharing server. The
        // manifest store's upgrade reports nothing: it runs only while the start-up has no error.
        if (dmPluvexDec) {
            dmPluvexDec->ActualizaBaseDatos();
            if (fallo())
                return;
        }
        if (dmPluvexMan && dmGlobales->LastError().isEmpty())
            dmPluvexMan->ActualizaBaseDatos();
    }
    ReportaPasoInicio(QStringLiteral("Cargando datos..."));
    if (fallo())
        return;
    ReportaPasoInicio(QStringLiteral("Cargando datos..."), 100);
    frmIntro = nullptr;
}

// A logout, a shutdown or kill: the main window closes as if the user closed it, so the program
// ends in its usual order. A modal dialog would hold that back until somebody answered it, so open
// dialogs are closed first (as with their close button). The loop is ended explicitly: during the
// start-up the splash window is still open, and the main window is then not the last one.
void cierraModales(QWidget* ventana) {
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == ventana || !modal->close())
            break;
    }
}

void cierraPorSenal(QWidget* ventana) {
    cierraModales(ventana);
    if (!ventana->close())
        return;
    QCoreApplication::quit();
    // Code that was waiting on a closed dialog may open another before control is back in the
    // main loop (the next error of a start-up that fails): close those too.
    auto* vigia = new QTimer(ventana);
    QObject::connect(vigia, &QTimer::timeout, ventana, [ventana] { cierraModales(ventana); });
    vigia->start(100);
}

void traeAlFrente(QWidget* ventana) {
    ventana->setWindowState(ventana->windowState() & ~Qt::WindowMinimized);
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
}

} // namespace

QList<TArranque::Modulo> ModulosDelPrograma() {
    return {
        {QStringLiteral("frmMain"),
         [] {
             // The global module exists now; every layer gets what it asks of the layers above
             // before any window or data module can ask.
             EnlazaCapas();
             ReportaPasoInicio(QStringLiteral("Creando pantalla principal"));
             return std::make_unique<TfrmMain>();
         }},
        {QStringLiteral("dmPluvexDat"), CreaModuloPluvexDat},
        {QStringLiteral("dmReferencias"), CreaModuloReferencias},
        {QStringLiteral("dmPluvexDec"), CreaModuloPluvexDec},
        {QStringLiteral("dmPluvexMan"), CreaModuloPluvexMan},
    };
}

int EjecutaPrograma(QApplication& app, const OpcionesPrograma& opciones) {
    CargaTraduccionesQt();

    platform::SingleInstance instancia(opciones.carpetaInstancia);
    if (ObtieneInstanciaUnica(instancia, app.arguments(), opciones.instancia) == ResultadoInstancia::Entregada)
        return 0;

    // A user outside the workstation's group, or a machine folder open to every account, is told
    // why before anything reads the settings.
    if (const QString problema = platform::machineFolderProblem(); !problema.isEmpty()) {
        platform::logError("QBX", "EjecutaPrograma", problema);
        MuestraError(problema, kTituloError.toString());
        instancia.release();
        return 1;
    }

    // The engine takes SIGTERM and SIGINT over when it loads: load it now, then take them back.
    platform::TerminationSignals senales;
    senales.takeBackAfter([] { platform::loadFirebirdEngine(); });

    TArranque arranque(ModulosDelPrograma());
    arranque.PasoEsperaMs = opciones.pasoEsperaMs;
    arranque.Crea();

    auto* ventana = qobject_cast<QWidget*>(arranque.Objeto(QStringLiteral("frmMain")));
    QObject::connect(&instancia, &platform::SingleInstance::appMessageReceived, ventana,
                     [ventana] { traeAlFrente(ventana); });
    QObject::connect(&senales, &platform::TerminationSignals::terminationRequested, ventana,
                     [ventana] { cierraPorSenal(ventana); });
    ventana->show();
    QTimer::singleShot(0, ventana, [ventana, &opciones] {
        if (opciones.alMostrarVentanaPrincipal)
            opciones.alMostrarVentanaPrincipal(ventana);
        CargaDatos(ventana);
        qCInfo(lcQbx) << "Inicio terminado";
    });

    app.exec();

    instancia.release();
    arranque.Destruye();
    return 0;
}

} // namespace qbx::app
