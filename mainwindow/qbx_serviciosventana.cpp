/*
 * Answers the backup date from a session object it only borrows, and restarts by launching a
 * detached copy before leaving the main loop.
 */
#include "qbx_serviciosventana.h"

#include "qbx_logger.h"
#include "qbx_sesionservicio.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>

namespace qbx::ventana {

double TServiciosPrograma::ObtieneFechaRespaldo() {
    return FSesion ? FSesion->ObtieneFechaRespaldo(false) : -4.0;
}

void TServiciosPrograma::ReiniciaPrograma() {
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), {QStringLiteral("docloseapp")}))
        platform::logError("TfrmMain", "ReiniciaPrograma", QStringLiteral("No se pudo iniciar el programa de nuevo."));
    // Reached even when the launch failed and was logged.
    QCoreApplication::quit();
}

} // namespace qbx::ventana
