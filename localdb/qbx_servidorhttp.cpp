#include "qbx_servidorhttp.h"

#include <QtCore/QPointer>
#include <QtHttpServer/QHttpServer>
#include <QtHttpServer/QHttpServerRequest>
#include <QtHttpServer/QHttpServerResponder>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <zlib.h>

namespace qbx::localdb {

namespace {

// Headers and framing of one request, besides its body.
constexpr qint64 kMargenCabeceras = 64 * 1024;
constexpr qsizetype kMinimoComprimir = 1024;

QByteArray comprimeGzip(const QByteArray& datos)
{
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray salida(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(datos.size()))) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
    zs.avail_in = static_cast<uInt>(datos.size());
    zs.next_out = reinterpret_cast<Bytef*>(salida.data());
    zs.avail_out = static_cast<uInt>(salida.size());
    const int rc = deflate(&zs, Z_FINISH);
    const qsizetype escritos = static_cast<qsizetype>(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return {};
    salida.truncate(escritos);
    return salida;
}

QByteArray cabecera(const QHttpServerRequest& request, const QByteArray& nombre)
{
    for (const auto& h : request.headers())
        if (h.first.compare(nombre, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

QByteArray nombreMetodo(QHttpServerRequest::Method metodo)
{
    switch (metodo) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}

void escribe(QHttpServerResponder& responder, const RespuestaHttp& respuesta, bool aceptaGzip)
{
    const auto estado = static_cast<QHttpServerResponder::StatusCode>(respuesta.estado);
    if (aceptaGzip && respuesta.cuerpo.size() >= kMinimoComprimir) {
        const QByteArray comprimido = comprimeGzip(respuesta.cuerpo);
        if (!comprimido.isEmpty()) {
            responder.write(comprimido,
                            {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                             {QByteArrayLiteral("Content-Encoding"), QByteArrayLiteral("gzip")}},
                            estado);
            return;
        }
    }
    responder.write(respuesta.cuerpo, {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}},
                    estado);
}

// Accepts the connections itself, for two things Qt's server does not offer. It counts what each
// connection sends for the request it is on and cuts a connection whose request passes the cap, so
// an oversized body is never kept whole in memory: Qt's server reads a request inside a socket
// transaction that it commits when the request is complete, and a response goes out after it;
// either marks the start of the next request. And it notes which connection is being read, since
// Qt's server handles a request while it reads it: the handler learns its client's socket, to
// answer later only if the client is still there.
class TcpConLimite : public QTcpServer {
public:
    explicit TcpConLimite(qint64 limite) : m_limite(limite) {}

    QPointer<QTcpSocket> socketActual;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        auto recibidos = std::make_shared<qint64>(0);
        connect(socket, &QTcpSocket::bytesWritten, socket, [recibidos] { *recibidos = 0; });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, recibidos] {
            socketActual = socket;
            if (!socket->isTransactionStarted())
                *recibidos = 0;
            *recibidos += socket->bytesAvailable();
            if (*recibidos > m_limite)
                socket->abort();
        });
        addPendingConnection(socket);
    }

private:
    qint64 m_limite;
};

} // namespace

struct ServidorHttp::Impl {
    Manejador manejador;
    qint64 maxCuerpo;
    QHttpServer http;
    TcpConLimite* tcp = nullptr;
    bool enlazado = false;

    Impl(Manejador m, qint64 max) : manejador(std::move(m)), maxCuerpo(max), tcp(new TcpConLimite(max + kMargenCabeceras))
    {
        tcp->setParent(&http);
        http.route(QStringLiteral("/<arg>"),
                   [this](const QUrl&, const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                       atiende(request, std::move(responder));
                   });
    }

    void atiende(const QHttpServerRequest& request, QHttpServerResponder&& responder)
    {
        const bool aceptaGzip = cabecera(request, "Accept-Encoding").contains("gzip");
        const QPointer<QTcpSocket> cliente = tcp->socketActual;
        if (!cliente) {
            escribe(responder, RespuestaHttp{500, QByteArrayLiteral("{}")}, false);
            return;
        }
        if (request.body().size() > maxCuerpo) {
            escribe(responder, RespuestaHttp{413, QByteArrayLiteral("{}")}, aceptaGzip);
            return;
        }
        // Everything the handler needs is copied out now: the request belongs to the connection.
        PeticionHttp peticion;
        peticion.metodo = nombreMetodo(request.method());
        peticion.ruta = request.url().path();
        peticion.autorizacion = cabecera(request, "Authorization");
        peticion.cuerpo = request.body();
        auto pendiente = std::make_shared<QHttpServerResponder>(std::move(responder));
        QObject* contexto = &http;
        manejador(std::move(peticion), [contexto, cliente, pendiente, aceptaGzip](RespuestaHttp respuesta) {
            QMetaObject::invokeMethod(
                contexto,
                [cliente, pendiente, aceptaGzip, respuesta = std::move(respuesta)] {
                    if (cliente && cliente->state() == QAbstractSocket::ConnectedState)
                        escribe(*pendiente, respuesta, aceptaGzip);
                },
                Qt::QueuedConnection);
        });
    }
};

ServidorHttp::ServidorHttp(Manejador manejador, qint64 maxCuerpo)
    : d(std::make_unique<Impl>(std::move(manejador), maxCuerpo))
{
}

ServidorHttp::~ServidorHttp() { detiene(); }

bool ServidorHttp::escucha(quint16 puerto, QString* error)
{
    if (d->tcp->isListening())
        return true;
    if (!d->tcp->listen(QHostAddress::Any, puerto)) {
        if (error)
            *error = d->tcp->errorString();
        return false;
    }
    if (!d->enlazado) {
        d->http.bind(d->tcp);
        d->enlazado = true;
    }
    return true;
}

void ServidorHttp::detiene()
{
    d->tcp->close();
    const auto sockets = d->tcp->findChildren<QTcpSocket*>();
    for (QTcpSocket* socket : sockets)
        socket->abort();
}

bool ServidorHttp::escuchando() const { return d->tcp->isListening(); }

quint16 ServidorHttp::puerto() const { return d->tcp->serverPort(); }

} // namespace qbx::localdb
