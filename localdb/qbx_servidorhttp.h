#pragma once
// A thin layer over Qt's HTTP server, so that the sharing server does not depend on its API (which
// changes in Qt 6.8). It listens on every local address and hands each request to one handler,
// which answers later, from any thread, through the callback it is given: the work runs elsewhere
// and the server thread stays free. An answer for a client that has gone meanwhile is dropped.
// It enforces what Qt's server does not: a cap on request bodies (a connection that sends far more
// is cut before the body is kept) and gzip answers for clients that accept them.
// Create, use and destroy it on one thread with an event loop, after every answer was given.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <memory>

namespace qbx::localdb {

struct PeticionHttp {
    QByteArray metodo;        // "POST", "GET", ...
    QString ruta;             // the path of the address, decoded
    QByteArray autorizacion;  // the "Authorization" header
    QByteArray cuerpo;
};

struct RespuestaHttp {
    int estado = 200;
    QByteArray cuerpo;        // JSON
};

class ServidorHttp {
public:
    // Called at most once per request, from any thread.
    using Responde = std::function<void(RespuestaHttp)>;
    using Manejador = std::function<void(PeticionHttp, Responde)>;

    ServidorHttp(Manejador manejador, qint64 maxCuerpo);
    ~ServidorHttp();
    ServidorHttp(const ServidorHttp&) = delete;
    ServidorHttp& operator=(const ServidorHttp&) = delete;

    // Listens on port of every local address (0: a free port). False with the reason in error.
    bool escucha(quint16 puerto, QString* error);
    // Stops listening and cuts the open connections; escucha() may start it again.
    void detiene();
    bool escuchando() const;
    quint16 puerto() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qbx::localdb
