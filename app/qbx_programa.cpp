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

#include <memory>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

namespace qbx::app {

namespace {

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

} // namespace

void CierraPorSenal(TfrmMain* ventana) {
    // Nobody is there to answer: the close asks nothing and leaves a due backup for the next
    // ordinary close.
    ventana->CierreSinUsuario();
    // Code that was waiting on a closed dialog may open another before control is back in the main
    // loop (the next step of the first show, the next error of a start-up that fails): keep closing
    // them. A signal that comes during the first show (a dialog of it open) ends only the loops
    // running then, before the main loop has begun: keep asking the main loop to end as well. The
    // watch runs before the first attempt, so a dialog that the close itself opens is closed too.
    auto cerrada = std::make_shared<bool>(false);
    const auto intenta = [ventana, cerrada] {
        cierraModales(ventana);
        if (!*cerrada && !ventana->close())
            return;
        *cerrada = true;
        QCoreApplication::quit();
    };
    auto* vigia = new QTimer(ventana);
    QObject::connect(vigia, &QTimer::timeout, ventana, intenta);
    vigia->start(100);
    intenta();
}

QList<TArranque::Modulo> ModulosDelPrograma() {
    return {
        {QStringLiteral("frmMain"),
         [] {
             // The global module exists now; every layer gets what it asks of the layers above
             // before any window or data module can ask.
             EnlazaCapas();
             auto ventana = std::make_unique<TfrmMain>(
                 TEntornoVentana{dmGlobales, EditoresVentana(), ServiciosVentana(), ReplicaTablas()});
             EstableceVentana(ventana.get());
             return ventana;
         }},
        {QStringLiteral("dmPluvexDat"), CreaModuloPluvexDat},
        {QStringLiteral("dmReferencias"), CreaModuloReferencias},
        {QStringLiteral("dmPluvexDec"), CreaModuloPluvexDec},
        {QStringLiteral("dmPluvexMan"),
         [] {
             auto modulo = CreaModuloPluvexMan();
             // Every data module exists: the window gets them, and the stores get the window.
             EnlazaVentana();
             return modulo;
         }},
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

    auto* ventana = qobject_cast<TfrmMain*>(arranque.Objeto(QStringLiteral("frmMain")));
    // The data modules exist now; the window's first load opens the database when it is shown.
    QObject::connect(&instancia, &platform::SingleInstance::appMessageReceived, ventana,
                     &TfrmMain::ProcesaMensajeInstancia);
    QObject::connect(&senales, &platform::TerminationSignals::terminationRequested, ventana,
                     [ventana] { CierraPorSenal(ventana); });
    auto registrado = std::make_shared<bool>(false);
    QObject::connect(ventana, &TfrmMain::cargaTerminada, ventana, [registrado] {
        if (*registrado)
            return;
        *registrado = true;
        qCInfo(lcQbx) << "Inicio terminado";
    });
    ventana->show();
    QTimer::singleShot(0, ventana, [ventana, &opciones] {
        if (opciones.alMostrarVentanaPrincipal)
            opciones.alMostrarVentanaPrincipal(*ventana);
    });

    app.exec();

    // The first load may still run on the pool: the modules it reads end below.
    ventana->EsperaTareas();
    instancia.release();
    arranque.Destruye();
    return 0;
}

} // namespace qbx::app
