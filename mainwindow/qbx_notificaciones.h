#pragma once
// Notices of the maker's service shown as desktop notifications. The session refresh hands each
// notice to the main window; activating its notification removes it and acknowledges the notice
// at the service in the background, silently.

#include "qbx_enlacesservicio.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtDBus/QDBusConnection>

#include <functional>
#include <optional>

class TdmGlobales;

namespace qbx::ventana {

// The desktop's notification service, as the presenter uses it: show one, remove one, and hear
// which one the clerk activated. Its ids are the service's own.
class ICentroNotificaciones : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Whether a notification service answers now.
    virtual bool Disponible() = 0;
    // Shows one notification. `alMostrar` receives the service's id once it answered; it is not
    // called when the service refused or did not answer.
    virtual void Presenta(const QString& Nombre, const QString& Titulo, const QString& Texto,
                          std::function<void(quint32)> alMostrar) = 0;
    virtual void Retira(quint32 Id) = 0;

signals:
    void Activada(quint32 Id);
    void Cerrada(quint32 Id);
};

// org.freedesktop.Notifications on a D-Bus connection (the session bus by default).
class TCentroNotificacionesDBus : public ICentroNotificaciones {
    Q_OBJECT
public:
    explicit TCentroNotificacionesDBus(const QDBusConnection& Conexion = QDBusConnection::sessionBus(),
                                       QObject* parent = nullptr);

    bool Disponible() override;
    void Presenta(const QString& Nombre, const QString& Titulo, const QString& Texto,
                  std::function<void(quint32)> alMostrar) override;
    void Retira(quint32 Id) override;

private slots:
    void accionInvocada(uint Id, const QString& Accion);
    void notificacionCerrada(uint Id, uint Razon);

private:
    QDBusConnection FConexion;
    std::optional<QStringList> FCapacidades; // asked once, when a service first answers
};

// What the main window does with notices. It keeps, under each notification's own id, the notice's
// full 64-bit id: the desktop's ids are 32-bit, the service's are not.
class TPresentadorNotificaciones : public QObject, public qbx::servicio::IReceptorNotificaciones {
    Q_OBJECT
public:
    // The acknowledgement of one notice; it runs on a pool thread.
    using TAcuse = std::function<void(qint64)>;

    TPresentadorNotificaciones(ICentroNotificaciones& Centro, std::function<bool()> Cerrando, TAcuse Acuse,
                               QObject* parent = nullptr);

    // One notice as a notification: nothing without a notice service or while the window closes.
    void ProcesaNotificacionesQORVA(const TNotificacion& ANotificacion) override;

    // The clerk activated a notification: it is removed and its notice acknowledged in the
    // background. An id this presenter did not show is ignored.
    void NotificationCenter1ReceiveLocalNotification(quint32 Id);

    // The notification's name (sender and notice id, as shown) while it is on screen.
    std::optional<QString> Nombre(quint32 Id) const;
    qsizetype Mostradas() const { return FMostradas.size(); }

private:
    struct TMostrada {
        QString Nombre;
        qint64 IdAviso = 0;
    };
    ICentroNotificaciones& FCentro;
    std::function<bool()> FCerrando;
    TAcuse FAcuse;
    QHash<quint32, TMostrada> FMostradas;
};

// Acknowledges one notice at the maker's service with its own control record and client; every
// error is dropped (nothing is reported, nothing retried).
void AcusaNotificacion(TdmGlobales& g, qint64 IdAviso);

} // namespace qbx::ventana
