#pragma once
// The sharing server's HTTP/1.1 layer: a small server of our own over QTcpServer. It reads the
// request line and headers, asks the owner whether the request may go on before a byte of its
// body is read (credentials, path, method), reads a body of the declared length up to a cap,
// keeps connections alive between requests and answers, gzip-compressed for clients that accept
// it. Qt's HTTP server hands a request over only when its body has been read whole and offers no
// time-outs nor connection limits, which a server open to the network needs; so this layer owns
// the sockets.
//
// What it protects against without any credential: headers that never end (time-out, size cap),
// bodies beyond the cap (refused from their declared length), idle connections (time-out), too
// many connections from one address or in all (a new one displaces the oldest connection that has
// not yet been admitted, or is refused), and running out of descriptors (accepting pauses for a
// moment). A refused request closes its connection.
// An answer given on another thread is written on that thread when the connection stays open and
// the socket takes it at once, so it does not wait for the server's thread to pass it on.
// Create, use and destroy it on one thread with an event loop, after every answer was given.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace qbx::localdb {

struct PeticionHttp {
    QByteArray metodo;       // "POST", "GET", ...
    QString ruta;            // the path of the address, decoded
    QByteArray autorizacion; // the "Authorization" header
    QByteArray cuerpo;       // empty while the request is being admitted
    quint64 conexion = 0;    // the connection it came on (see ServidorHttp::conexionAbierta)
};

struct RespuestaHttp {
    int estado = 200;
    QByteArray cuerpo; // JSON
};

struct LimitesHttp {
    qint64 maxCuerpo = 64LL * 1024 * 1024;
    int maxCabeceras = 16 * 1024; // request line and headers
    int maxConexiones = 256;
    int maxConexionesPorPar = 32; // per peer address
    int tiempoCabecerasMs = 5000; // from the first byte of a request (or the connection) to its last header
    int tiempoInactivoMs = 15000; // a kept-alive connection between requests
    int tiempoCuerpoMs = 30000;   // a body that stops arriving
    int pausaSinDescriptoresMs = 200;
};

class ServidorHttp {
public:
    // Called at most once per request, from any thread.
    using Responde = std::function<void(RespuestaHttp)>;
    // Called on the server's thread once the headers are in: an answer refuses the request (its
    // body is never read), nothing lets it go on.
    using Admite = std::function<std::optional<RespuestaHttp>(const PeticionHttp&)>;
    using Manejador = std::function<void(PeticionHttp, Responde)>;

    ServidorHttp(Admite admite, Manejador manejador, LimitesHttp limites);
    ~ServidorHttp();
    ServidorHttp(const ServidorHttp&) = delete;
    ServidorHttp& operator=(const ServidorHttp&) = delete;

    // Listens on port of every local address (0: a free port). False with the reason in error.
    bool escucha(quint16 puerto, QString* error);
    // Stops listening and cuts the open connections; escucha() may start it again.
    void detiene();
    bool escuchando() const;
    quint16 puerto() const;

    // Whether the connection is still open (its client may still be there).
    bool conexionAbierta(quint64 conexion) const;
    int numConexiones() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qbx::localdb
