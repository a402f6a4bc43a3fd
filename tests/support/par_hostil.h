#pragma once
// A hostile HTTP peer on the loopback, for the limits of the program's HTTP clients: it answers
// every request with one scripted reply that may point elsewhere, never end, trickle, or stop
// short, and it records what it was sent and how much of its body it got out before the client
// went away. One request per connection; it runs on the event loop of the thread that made it,
// which the clients' own waits keep turning.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <utility>

class QTcpSocket;

namespace qbxtest {

class ParHostil : public QObject {
public:
    struct Guion {
        int estado = 200;
        QByteArray razon = "OK";
        // Headers besides Content-Length and Connection (Location, Content-Encoding, ...).
        QList<std::pair<QByteArray, QByteArray>> cabeceras;
        // Sent at once after the headers.
        QByteArray cuerpo;
        // Bytes of `patron`, repeated, sent after `cuerpo`.
        qint64 relleno = 0;
        QByteArray patron = "x";
        // 0: the filler goes as fast as the client takes it; otherwise one byte every this many ms.
        int intervaloMs = 0;
        // The Content-Length sent: -2 the real length, -1 none (the body ends when the connection
        // closes), any other the number given (a body shorter than it is cut short by a close).
        qint64 largoDeclarado = -2;
        // The body goes in chunks (after any Content-Length, which a chunked body overrides).
        bool troceado = false;
    };
    struct Peticion {
        QByteArray metodo;
        QByteArray destino;
        QList<std::pair<QByteArray, QByteArray>> cabeceras; // names in lower case
        QByteArray cuerpo;
    };

    explicit ParHostil(const QHostAddress& direccion = QHostAddress::LocalHost);
    ~ParHostil() override;

    // "http://<address>:<port>".
    QString base() const;
    // The reply to every request, or to those of one path (without its query).
    void responde(const Guion& guion) { m_guion = guion; }
    void responde(const QByteArray& ruta, const Guion& guion) { m_porRuta.insert(ruta, guion); }

    QList<Peticion> peticiones;
    // Body bytes the connection took (written to the system), over all requests.
    qint64 enviados = 0;
    // A client closed its connection before the whole scripted body had gone.
    bool clienteSeFue = false;
    // Every scripted body went whole.
    bool completo = false;

private:
    struct Conexion;
    void lee(Conexion& c);
    void empieza(Conexion& c);
    void continua(Conexion& c);
    void escribe(Conexion& c, const QByteArray& datos);

    QTcpServer m_servidor;
    Guion m_guion;
    QHash<QByteArray, Guion> m_porRuta;
};

} // namespace qbxtest
