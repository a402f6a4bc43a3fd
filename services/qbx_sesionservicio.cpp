#include "qbx_sesionservicio.h"

#include "IDuxelWS.h"
#include "dm_Globales.h"
#include "qbx_clienteservicio.h"
#include "qbx_enlacesservicio.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>

#include <memory>

namespace qbx::servicio {

namespace {

constexpr int kTimeOutSesion = 60000;
constexpr int kPausaNotificaciones = 5000;

QString textoDe(const std::exception& e) {
    if (const auto* error = dynamic_cast<const qbx::Error*>(&e))
        return error->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

TSesionServicioQORVA::TSesionServicioQORVA(TdmGlobales& globales, IPausa* pausa) : g(globales), FPausa(pausa) {}

TSesionServicioQORVA::~TSesionServicioQORVA() {
    TerminaPausas();
    EsperaTareas(-1);
}

bool TSesionServicioQORVA::EsperaTareas(int ms) {
    const QDeadlineTimer limite(ms < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(ms));
    while (!FPool.waitForDone(10)) {
        // A task may be handing a notification to this thread.
        if (QThread::currentThread() == thread())
            QCoreApplication::processEvents();
        if (limite.hasExpired())
            return false;
    }
    return true;
}

void TSesionServicioQORVA::AgregaSession() {
    ++FRenovaciones;
    g.TaskActive = true;
    FPool.start([this] { Renueva(); });
}

void TSesionServicioQORVA::Renueva() {
    g.setLastError(QString());
    try {
        const TXControlReg control = GetControlReg(g);
        const std::unique_ptr<TXDataClient> cliente = ObtieneDataClient(g, kTimeOutSesion);
        Pausa();
        // Once the session is being closed, renewing it would open it again on the service after
        // the program has gone: the renewal ends without asking anything.
        if (!FCerrando && cliente->VerificarServidorActivo() == QLatin1String("OK")) {
            const std::optional<TXValidaResponse> respuesta = cliente->AgregaSession(control);
            if (!respuesta || respuesta->Respuesta != QLatin1String("OK")) {
                g.SessionOK = false;
            } else {
                g.SessionOK = true;
                const QString texto = cliente->ObtieneNotificacionesQORVA(control);
                if (!texto.isEmpty()) {
                    const TNotificaciones notificaciones = TNotificaciones::FromJSON(texto);
                    for (qsizetype i = 0; i < notificaciones.Notificaciones.size() && !FCerrando; ++i) {
                        if (i > 0)
                            Pausa();
                        if (FCerrando)
                            break;
                        const TNotificacion& n = notificaciones.Notificaciones[i];
                        // One at a time, on the UI thread; the task waits for each.
                        QMetaObject::invokeMethod(
                            this,
                            [this, &n] {
                                IReceptorNotificaciones* receptor = ReceptorNotificaciones();
                                if (receptor && !FCerrando)
                                    receptor->ProcesaNotificacionesQORVA(n);
                            },
                            Qt::BlockingQueuedConnection);
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        // A renewal that fails changes nothing and shows nothing.
        platform::logError("TSesionServicio", "AgregaSession", textoDe(e));
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (--FRenovaciones == 0)
                g.TaskActive = false;
        },
        Qt::QueuedConnection);
}

void TSesionServicioQORVA::Pausa() {
    if (FPausa) {
        FPausa->Duerme(kPausaNotificaciones);
        return;
    }
    // A real pause, cut short when the session closes: the program's end waits for this task.
    const QDeadlineTimer limite(kPausaNotificaciones);
    QMutexLocker bloqueo(&FMutexPausa);
    while (!FCerrando && !limite.hasExpired())
        FFinPausa.wait(&FMutexPausa, limite);
}

void TSesionServicioQORVA::TerminaPausas() {
    QMutexLocker bloqueo(&FMutexPausa);
    FCerrando = true;
    FFinPausa.wakeAll();
}

void TSesionServicioQORVA::CierraSession() {
    // Closing happens once, at the program's end: a renewal still in its pause gives up.
    TerminaPausas();
    auto pendiente = std::make_shared<std::atomic<bool>>(true);
    TdmGlobales* globales = &g;
    FPool.start([globales, pendiente] {
        globales->setLastError(QString());
        try {
            const TXControlReg control = GetControlReg(*globales);
            const std::unique_ptr<TXDataClient> cliente = ObtieneDataClient(*globales, kTimeOutSesion);
            if (cliente->VerificarServidorActivo() == QLatin1String("OK"))
                cliente->CierraSession(control);
        } catch (const std::exception& e) {
            globales->setLastError(textoDe(e));
        }
        *pendiente = false;
    });
    if (!g.EsperaProcesandoMensajes([pendiente] { return pendiente->load(); }))
        platform::logError(
            "TSesionServicio", "CierraSession",
            QStringLiteral("El cierre de la sesión no terminó a tiempo; el programa sigue sin esperarlo."));
}

TDateTime TSesionServicioQORVA::ObtieneFechaRespaldo(bool AShowError) {
    try {
        const std::unique_ptr<TXDataClient> cliente = ObtieneDataClient(g, kTimeOutSesion);
        // Built by hand: the passwords, the session and the address stay out of this one.
        TXControlReg control;
        control.IdInstalacion = g.IdInstalacion;
        control.Usuario = g.UserIdQorvix;
        control.UsuarioDuxel = g.UserId;
        control.NombreUsuario = g.NombreUsuario;
        control.CorreoUsuario = g.CorreoUsuario;
        control.AppVersion = g.AppVersion;
        return cliente->RecuperaFechaRespaldo(control);
    } catch (const std::exception& e) {
        if (AShowError)
            MuestraError(textoDe(e));
        return -4.0;
    }
}

} // namespace qbx::servicio
