#include "qbx_programa.h"

#include "dm_Globales.h"
#include "frm_Intro.h"
#include "frm_Main.h"
#include "qbx_mensajes.h"
#include "qbx_modulos.h"
#include "qbx_vinculos.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexDec.h"
#include "qbx_singleinstance.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

namespace qbx::app {

namespace {

// Stands for a data module that is not built yet: what the start-up sees of it is its step on
// the splash window.
class TModuloPendiente : public QObject {
public:
    TModuloPendiente(const QString& nombre, const QString& paso) {
        setObjectName(nombre);
        ReportaPasoInicio(paso);
    }
};

TArranque::Modulo pendiente(const QString& nombre, const QString& paso) {
    return {nombre, [nombre, paso] { return std::make_unique<TModuloPendiente>(nombre, paso); }};
}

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
        // The store brings its tables up to date; it does nothing through a sharing server.
        if (dmPluvexDec) {
            dmPluvexDec->ActualizaBaseDatos();
            if (fallo())
                return;
        }
    }
    ReportaPasoInicio(QStringLiteral("Cargando datos..."));
    if (fallo())
        return;
    ReportaPasoInicio(QStringLiteral("Cargando datos..."), 100);
    frmIntro = nullptr;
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
        pendiente(QStringLiteral("dmPluvexMan"), QStringLiteral("Creando modulo datos manifiestos")),
    };
}

int EjecutaPrograma(QApplication& app, const OpcionesPrograma& opciones) {
    CargaTraduccionesQt();

    platform::SingleInstance instancia(opciones.carpetaInstancia);
    if (ObtieneInstanciaUnica(instancia, app.arguments(), opciones.instancia) == ResultadoInstancia::Entregada)
        return 0;

    TArranque arranque(ModulosDelPrograma());
    arranque.PasoEsperaMs = opciones.pasoEsperaMs;
    arranque.Crea();

    auto* ventana = qobject_cast<QWidget*>(arranque.Objeto(QStringLiteral("frmMain")));
    QObject::connect(&instancia, &platform::SingleInstance::appMessageReceived, ventana,
                     [ventana] { traeAlFrente(ventana); });
    ventana->show();
    QTimer::singleShot(0, ventana, [ventana, &opciones] {
        if (opciones.alMostrarVentanaPrincipal)
            opciones.alMostrarVentanaPrincipal(ventana);
        CargaDatos(ventana);
    });

    app.exec();

    instancia.release();
    arranque.Destruye();
    return 0;
}

} // namespace qbx::app
