/*
 * Sends a registration notice through the data service and turns any failure into a text. The
 * launcher copies what the task needs, runs the blocking send on the pool, then logs a failure and
 * queues its box on the application's thread.
 */
#include "qbx_avisocliente.h"

#include "qbx_clienteservicio.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QThreadPool>

#include <exception>

namespace qbx::declaraciones {

namespace {

const QString kServidorNoDisponible = QStringLiteral("Servidor BD QORVA NO disponible");

} // namespace

std::optional<QString> EnviaAvisoCliente(TdmGlobales& g, const TXControlReg& AControlReg, const TAvisoCliente& AAviso) {
    try {
        // The client belongs to this call and is released on every way out, including a throw.
        const std::unique_ptr<qbx::servicio::TXDataClient> cliente = qbx::servicio::ObtieneDataClient(g, 0);
        if (!cliente || cliente->VerificarServidorActivo() != u"OK")
            return kServidorNoDisponible;
        cliente->NotificaClienteDatDec(AControlReg, AAviso.Correo, QString(), QString(), AAviso.Mensaje, AAviso.Rtn,
                                       AAviso.NroRegistro, kTipoClienteAviso.toString());
        return std::nullopt;
    } catch (const qbx::Error& e) {
        // This handler precedes the general one so that an Error gives its own message().
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return kServidorNoDisponible;
    }
}

void LanzaAvisoCliente(TdmGlobales& g, TAvisoCliente AAviso) {
    const TXControlReg control = qbx::servicio::GetControlReg(g);
    // Only the address goes into the task, so g must live until the send ends.
    TdmGlobales* globales = &g;
    QThreadPool::globalInstance()->start([globales, control, aviso = std::move(AAviso)] {
        const std::optional<QString> fallo = EnviaAvisoCliente(*globales, control, aviso);
        if (!fallo)
            return;
        // Logged before the application object is looked up, so the reason is kept even when no
        // box can be shown.
        qbx::platform::logError("TfrmNotificarCliente", "EnviarCorreo", *fallo);
        // The application outlives every dialog: the box shows even when the notice's dialog is gone.
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        // The lambda takes its own copy of the text, because fallo is gone by the time the queued
        // call runs.
        QMetaObject::invokeMethod(
            app, [texto = *fallo] { qbx::MuestraError(texto); }, Qt::QueuedConnection);
    });
}

} // namespace qbx::declaraciones
