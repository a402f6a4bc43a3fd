/*
 * Shows service notices as desktop notifications over D-Bus and acknowledges a notice once its
 * notification is clicked. The presenter asks the notification centre whether it is available,
 * hands it the notice and, when the server's reply brings an id, files the notice under that id in
 * FMostradas. A click returns as a D-Bus signal, is re-emitted as Activada and looks up that
 * entry, removes the notification and queues the acknowledgement on the thread pool. A closing
 * signal only drops the entry. Disponible has to succeed before Presenta, because Presenta decides
 * on escaping from the capabilities stored there.
 */
#include "qbx_notificaciones.h"

#include "qbx_clienteservicio.h"

#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusReply>

namespace qbx::ventana {

namespace {

const QString kServicio = QStringLiteral("org.freedesktop.Notifications");
const QString kRuta = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterfaz = QStringLiteral("org.freedesktop.Notifications");
// The action a notification server reports when the notification itself is clicked.
const QString kAccionPredeterminada = QStringLiteral("default");
constexpr int kEsperaCapacidadesMs = 2000;

QDBusMessage llamada(const QString& metodo) {
    return QDBusMessage::createMethodCall(kServicio, kRuta, kInterfaz, metodo);
}

} // namespace

// The SLOT signatures must match the D-Bus argument types of the signals; a mismatch compiles and
// shows only as a signal that never arrives.
TCentroNotificacionesDBus::TCentroNotificacionesDBus(const QDBusConnection& Conexion, QObject* parent)
    : ICentroNotificaciones(parent), FConexion(Conexion) {
    // Any sender: the service's unique name changes when the desktop restarts it.
    FConexion.connect(QString(), kRuta, kInterfaz, QStringLiteral("ActionInvoked"), this,
                      SLOT(accionInvocada(uint, QString)));
    FConexion.connect(QString(), kRuta, kInterfaz, QStringLiteral("NotificationClosed"), this,
                      SLOT(notificacionCerrada(uint, uint)));
}

bool TCentroNotificacionesDBus::Disponible() {
    if (!FConexion.isConnected() || !FConexion.interface())
        return false;
    // Asking the bus first avoids sending GetCapabilities to a name nobody owns, which could make
    // the bus start a service.
    const QDBusReply<bool> registrado = FConexion.interface()->isServiceRegistered(kServicio);
    if (!registrado.isValid() || !registrado.value())
        return false;
    // A failed query leaves FCapacidades unset, so the next call asks again; an empty list in a
    // valid reply counts as an answer.
    if (!FCapacidades) {
        const QDBusMessage respuesta =
            FConexion.call(llamada(QStringLiteral("GetCapabilities")), QDBus::Block, kEsperaCapacidadesMs);
        if (respuesta.type() != QDBusMessage::ReplyMessage || respuesta.arguments().isEmpty())
            return false;
        FCapacidades = respuesta.arguments().constFirst().toStringList();
    }
    return true;
}

void TCentroNotificacionesDBus::Presenta(const QString& Nombre, const QString& Titulo, const QString& Texto,
                                         std::function<void(quint32)> alMostrar) {
    // A server that reads markup in the body would take the notice's text for markup: the text is
    // shown as it came.
    const bool marcado = FCapacidades && FCapacidades->contains(QStringLiteral("body-markup"));
    QDBusMessage mensaje = llamada(QStringLiteral("Notify"));
    // The casts fix the D-Bus types, unsigned for 0 and signed for -1. Zero asks for a new
    // notification instead of replacing one, and -1 leaves the expiry to the server. With markup
    // support, "a < b" travels as "a &lt; b".
    mensaje << QStringLiteral("QBX") << quint32(0) << QString() << Titulo << (marcado ? Texto.toHtmlEscaped() : Texto)
            << QStringList{kAccionPredeterminada, QStringLiteral("Abrir")}
            << QVariantMap{{QStringLiteral("x-qbx-nombre"), Nombre}} << qint32(-1);
    // As a child of this object the watcher dies with it, so a late reply cannot reach a destroyed
    // centre.
    auto* espera = new QDBusPendingCallWatcher(FConexion.asyncCall(mensaje), this);
    connect(espera, &QDBusPendingCallWatcher::finished, this,
            [alMostrar = std::move(alMostrar)](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<quint32> respuesta = *w;
                w->deleteLater();
                if (!respuesta.isError() && alMostrar)
                    alMostrar(respuesta.value());
            });
}

void TCentroNotificacionesDBus::Retira(quint32 Id) {
    QDBusMessage mensaje = llamada(QStringLiteral("CloseNotification"));
    mensaje << Id;
    FConexion.asyncCall(mensaje);
}

void TCentroNotificacionesDBus::accionInvocada(uint Id, const QString& Accion) {
    if (Accion == kAccionPredeterminada)
        emit Activada(Id);
}

void TCentroNotificacionesDBus::notificacionCerrada(uint Id, uint) {
    emit Cerrada(Id);
}

TPresentadorNotificaciones::TPresentadorNotificaciones(ICentroNotificaciones& Centro, std::function<bool()> Cerrando,
                                                       TAcuse Acuse, QObject* parent)
    : QObject(parent), FCentro(Centro), FCerrando(std::move(Cerrando)), FAcuse(std::move(Acuse)) {
    connect(&FCentro, &ICentroNotificaciones::Activada, this,
            &TPresentadorNotificaciones::NotificationCenter1ReceiveLocalNotification);
    // Closed by the clerk or expired: nothing to acknowledge any more.
    connect(&FCentro, &ICentroNotificaciones::Cerrada, this, [this](quint32 Id) { FMostradas.remove(Id); });
}

void TPresentadorNotificaciones::ProcesaNotificacionesQORVA(const TNotificacion& ANotificacion) {
    if (FCerrando && FCerrando())
        return;
    try {
        if (!FCentro.Disponible())
            return;
        // Sender "ANA" with id 15 gives "ANA15".
        const QString nombre = ANotificacion.Remitente + QString::number(ANotificacion.Id);
        const qint64 idAviso = ANotificacion.Id;
        // The reply arrives later, when the presenter may already be gone; the QPointer is then
        // null and the id is dropped.
        QPointer<TPresentadorNotificaciones> presentador(this);
        FCentro.Presenta(nombre, ANotificacion.Asunto, ANotificacion.Texto, [presentador, nombre, idAviso](quint32 id) {
            if (presentador)
                presentador->FMostradas.insert(id, TMostrada{nombre, idAviso});
        });
    } catch (...) {
        // A notice that cannot be shown is simply not shown.
    }
}

void TPresentadorNotificaciones::NotificationCenter1ReceiveLocalNotification(quint32 Id) {
    const auto mostrada = FMostradas.constFind(Id);
    if (mostrada == FMostradas.cend())
        return;
    // The id is copied out before erase invalidates the iterator. Erasing before Retira means a
    // second activation of the same id finds nothing and acknowledges nothing.
    const qint64 idAviso = mostrada->IdAviso;
    FMostradas.erase(mostrada);
    try {
        FCentro.Retira(Id);
    } catch (...) {
    }
    if (!FAcuse)
        return;
    try {
        // The task carries its own copy of the callback and the id, so it never touches the
        // presenter. The inner catch keeps exceptions from escaping into the pool thread.
        QThreadPool::globalInstance()->start([acuse = FAcuse, idAviso] {
            try {
                acuse(idAviso);
            } catch (...) {
            }
        });
    } catch (...) {
    }
}

std::optional<QString> TPresentadorNotificaciones::Nombre(quint32 Id) const {
    const auto mostrada = FMostradas.constFind(Id);
    if (mostrada == FMostradas.cend())
        return std::nullopt;
    return mostrada->Nombre;
}

void AcusaNotificacion(TdmGlobales& g, qint64 IdAviso) {
    try {
        const TXControlReg control = qbx::servicio::GetControlReg(g);
        if (const auto cliente = qbx::servicio::ObtieneDataClient(g, 0))
            cliente->CancelaNotificacionesQORVA(control, IdAviso);
    } catch (...) {
        // The service forgets a notice it was never told about; the clerk is not bothered.
    }
}

} // namespace qbx::ventana
