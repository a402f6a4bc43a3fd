#include "qbx_servidorhttp.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace qbx::localdb {

namespace {

constexpr qsizetype kMinimoComprimir = 1024;
constexpr int kIntervaloRevisionMs = 250;
// What a socket keeps unread while its request is being answered; the rest waits in the system.
constexpr qint64 kBufferLectura = 256 * 1024;
// After refusing a request whose body was not read, what is still read and thrown away, so that the
// client reads the answer before the connection ends.
constexpr int kTiempoDescarteMs = 2000;
constexpr qint64 kMaxDescarte = 16LL * 1024 * 1024;

QByteArray comprimeGzip(const QByteArray& datos) {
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

const char* frase(int estado) {
    switch (estado) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 410:
        return "Gone";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

qint64 ahoraServidorHttp() {
    static QElapsedTimer reloj = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return reloj.elapsed();
}

// Accepts the connections itself, to look at them before a socket object exists for them.
class Escucha : public QTcpServer {
public:
    std::function<void(qintptr)> alAceptar;

protected:
    void incomingConnection(qintptr descriptor) override { alAceptar(descriptor); }
};

// The way out of an admitted connection for the thread that makes an answer: a descriptor of the
// connection's own socket, so that the answer leaves without waiting for the server's thread. The
// server's thread closes it, under the lock, before it lets the socket go; the socket's own
// descriptor may be closed by Qt at any moment, but this one stays valid until then.
class SalidaDirecta {
public:
    explicit SalidaDirecta(int descriptor) : m_fd(descriptor) {}
    ~SalidaDirecta() { cierra(); }
    SalidaDirecta(const SalidaDirecta&) = delete;
    SalidaDirecta& operator=(const SalidaDirecta&) = delete;

    // Writes what the socket takes now without waiting; how much that was (nothing once closed).
    qsizetype escribe(const QByteArray& datos) {
        std::lock_guard<std::mutex> lock(m_mutex);
        qsizetype escritos = 0;
        while (m_fd >= 0 && escritos < datos.size()) {
            const ssize_t n = ::send(m_fd, datos.constData() + escritos, size_t(datos.size() - escritos),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                escritos += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break; // full for now, or failed: the server's thread writes the rest or sees the error
        }
        return escritos;
    }

    void cierra() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    std::mutex m_mutex;
    int m_fd;
};

// How an answer goes out on its connection.
struct FormaRespuesta {
    bool gzip = false;
    bool mantener = true;
};

// The bytes of an answer: status line, headers and the body, compressed when the client accepts it.
QByteArray formatea(const RespuestaHttp& respuesta, FormaRespuesta forma) {
    const QByteArray* cuerpo = &respuesta.cuerpo;
    QByteArray comprimido;
    if (forma.gzip && respuesta.cuerpo.size() >= kMinimoComprimir) {
        comprimido = comprimeGzip(respuesta.cuerpo);
        if (!comprimido.isEmpty())
            cuerpo = &comprimido;
    }
    QByteArray salida;
    salida.reserve(cuerpo->size() + 160);
    salida.append("HTTP/1.1 ").append(QByteArray::number(respuesta.estado)).append(' ').append(frase(respuesta.estado));
    salida.append("\r\nContent-Type: application/json\r\nContent-Length: ").append(QByteArray::number(cuerpo->size()));
    if (cuerpo == &comprimido)
        salida.append("\r\nContent-Encoding: gzip");
    if (!forma.mantener)
        salida.append("\r\nConnection: close");
    salida.append("\r\n\r\n").append(*cuerpo);
    return salida;
}

enum class Fase {
    Esperando,   // between requests: nothing of the next one has arrived
    Cabeceras,   // reading the request line and headers
    Cuerpo,      // reading an admitted request's body
    Atendiendo,  // the owner is working on the request
    Descartando, // the answer went out; reading and dropping what still comes, then closing
};

struct Conexion {
    quint64 id = 0;
    QTcpSocket* socket = nullptr;
    QHostAddress par;
    Fase fase = Fase::Esperando;
    bool admitida = false; // one of its requests passed the owner's check
    qint64 limite = 0;     // when the current phase times out (on ahoraServidorHttp())
    qint64 aceptada = 0;
    QByteArray entrada; // read and not yet used
    PeticionHttp peticion;
    qint64 largoCuerpo = 0;
    bool aceptaGzip = false;
    bool mantener = true; // keep the connection after the answer
    qint64 descartados = 0;
    bool continuar = false;                // the client waits for "100 Continue" before its body
    std::shared_ptr<SalidaDirecta> salida; // made for the first request the owner works on
};

} // namespace

struct ServidorHttp::Impl {
    Admite admite;
    Manejador manejador;
    LimitesHttp limites;
    QObject contexto;
    Escucha* escucha = nullptr;
    QTimer revision;
    std::map<quint64, Conexion> conexiones;
    QHash<QHostAddress, int> porPar;
    quint64 siguienteId = 1;

    Impl(Admite a, Manejador m, LimitesHttp l) : admite(std::move(a)), manejador(std::move(m)), limites(l) {
        escucha = new Escucha;
        escucha->setParent(&contexto);
        escucha->alAceptar = [this](qintptr descriptor) { acepta(descriptor); };
        // Out of descriptors: Qt stops accepting; wait a moment for some to free up and try again,
        // rather than give up listening or retry at once.
        QObject::connect(escucha, &QTcpServer::acceptError, &contexto, [this](QAbstractSocket::SocketError) {
            escucha->pauseAccepting();
            QTimer::singleShot(limites.pausaSinDescriptoresMs, &contexto, [this] {
                if (escucha->isListening())
                    escucha->resumeAccepting();
            });
        });
        revision.setInterval(kIntervaloRevisionMs);
        QObject::connect(&revision, &QTimer::timeout, &contexto, [this] { revisa(); });
    }

    ~Impl() { cierraTodas(); }

    void cierraTodas() {
        std::vector<quint64> ids;
        for (const auto& [id, c] : conexiones)
            ids.push_back(id);
        for (quint64 id : ids)
            cierra(id);
    }

    void acepta(qintptr descriptor) {
        auto* socket = new QTcpSocket;
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        const QHostAddress par = socket->peerAddress();
        if (!haySitio(par)) {
            socket->abort();
            delete socket;
            return;
        }
        socket->setParent(&contexto);
        socket->setReadBufferSize(kBufferLectura);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        const quint64 id = siguienteId++;
        Conexion& c = conexiones[id];
        c.id = id;
        c.socket = socket;
        c.par = par;
        c.aceptada = ahoraServidorHttp();
        c.fase = Fase::Cabeceras; // a new connection must send its headers soon
        c.limite = c.aceptada + limites.tiempoCabecerasMs;
        ++porPar[par];
        QObject::connect(socket, &QTcpSocket::readyRead, &contexto, [this, id] { lee(id); });
        QObject::connect(socket, &QTcpSocket::disconnected, &contexto, [this, id] { cierra(id); });
        QObject::connect(socket, &QTcpSocket::errorOccurred, &contexto, [this, id](QAbstractSocket::SocketError e) {
            if (e != QAbstractSocket::RemoteHostClosedError)
                cierra(id);
        });
        QObject::connect(socket, &QTcpSocket::bytesWritten, &contexto, [this, id] { escrito(id); });
        if (!revision.isActive())
            revision.start();
        if (socket->bytesAvailable() > 0)
            lee(id);
    }

    // Room for a new connection of par: within the caps, or by displacing the oldest connection
    // (of par when par is at its cap) that was never admitted. Such a connection holds nothing of a
    // client's work, and the time-out would end it soon anyway.
    bool haySitio(const QHostAddress& par) {
        const bool parLleno = porPar.value(par) >= limites.maxConexionesPorPar;
        const bool todoLleno = int(conexiones.size()) >= limites.maxConexiones;
        if (!parLleno && !todoLleno)
            return true;
        for (auto& [id, c] : conexiones) { // in id order: oldest first
            if (c.admitida || c.fase != Fase::Cabeceras || (parLleno && c.par != par))
                continue;
            cierra(id);
            return true;
        }
        return false;
    }

    void cierra(quint64 id) {
        const auto it = conexiones.find(id);
        if (it == conexiones.end())
            return;
        QTcpSocket* socket = it->second.socket;
        if (it->second.salida)
            it->second.salida->cierra();
        if (--porPar[it->second.par] <= 0)
            porPar.remove(it->second.par);
        conexiones.erase(it);
        socket->disconnect(&contexto);
        socket->abort();
        socket->deleteLater();
        if (conexiones.empty())
            revision.stop();
    }

    void revisa() {
        const qint64 t = ahoraServidorHttp();
        std::vector<quint64> vencidas;
        for (const auto& [id, c] : conexiones)
            if (c.fase != Fase::Atendiendo && c.limite > 0 && t > c.limite)
                vencidas.push_back(id);
        for (quint64 id : vencidas)
            cierra(id);
    }

    void lee(quint64 id) {
        const auto it = conexiones.find(id);
        if (it == conexiones.end())
            return;
        Conexion& c = it->second;
        if (c.fase == Fase::Descartando) {
            c.descartados += c.socket->skip(c.socket->bytesAvailable());
            if (c.descartados > kMaxDescarte)
                cierra(id);
            return;
        }
        if (c.fase == Fase::Atendiendo)
            return; // read once the answer is out
        procesa(c);
    }

    // Moves the connection's request on with what has arrived.
    void procesa(Conexion& c) {
        if (c.fase == Fase::Esperando || c.fase == Fase::Cabeceras) {
            const qint64 espacio = limites.maxCabeceras + 4 - c.entrada.size();
            if (espacio > 0 && c.socket->bytesAvailable() > 0)
                c.entrada += c.socket->read(espacio);
            if (c.entrada.isEmpty())
                return;
            if (c.fase == Fase::Esperando) {
                c.fase = Fase::Cabeceras;
                c.limite = ahoraServidorHttp() + limites.tiempoCabecerasMs;
            }
            const qsizetype fin = c.entrada.indexOf("\r\n\r\n");
            if (fin < 0) {
                if (c.entrada.size() > limites.maxCabeceras)
                    rechaza(c, 431);
                return;
            }
            const QByteArray cabeceras = c.entrada.left(fin);
            c.entrada.remove(0, fin + 4);
            if (!leeCabeceras(c, cabeceras))
                return;
            if (const std::optional<RespuestaHttp> negativa = admite(c.peticion)) {
                c.mantener = false;
                return responde(c, *negativa);
            }
            c.admitida = true;
            if (c.largoCuerpo > limites.maxCuerpo)
                return rechaza(c, 413);
            c.fase = Fase::Cuerpo;
            c.limite = ahoraServidorHttp() + limites.tiempoCuerpoMs;
            c.peticion.cuerpo = std::move(c.entrada);
            c.entrada.clear();
            if (c.peticion.cuerpo.size() > c.largoCuerpo) {
                // Pipelined: what follows the body is the next request.
                c.entrada = c.peticion.cuerpo.mid(c.largoCuerpo);
                c.peticion.cuerpo.truncate(c.largoCuerpo);
            }
            if (c.peticion.cuerpo.size() < c.largoCuerpo && c.peticion.cuerpo.capacity() < c.largoCuerpo)
                c.peticion.cuerpo.reserve(c.largoCuerpo);
            if (c.continuar && c.peticion.cuerpo.size() < c.largoCuerpo)
                c.socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        if (c.fase == Fase::Cuerpo) {
            const qint64 falta = c.largoCuerpo - c.peticion.cuerpo.size();
            if (falta > 0 && c.socket->bytesAvailable() > 0) {
                c.peticion.cuerpo += c.socket->read(falta);
                c.limite = ahoraServidorHttp() + limites.tiempoCuerpoMs;
            }
            if (c.peticion.cuerpo.size() < c.largoCuerpo)
                return;
            c.fase = Fase::Atendiendo;
            c.limite = 0;
            entrega(c);
        }
    }

    // Reads the request line and the headers into the connection; false when it answered them.
    bool leeCabeceras(Conexion& c, const QByteArray& texto) {
        const QList<QByteArray> lineas = texto.split('\n');
        const QList<QByteArray> inicio = lineas.first().trimmed().split(' ');
        if (inicio.size() != 3 || !inicio.at(2).startsWith("HTTP/1.")) {
            rechaza(c, 400);
            return false;
        }
        const bool http10 = inicio.at(2) == "HTTP/1.0";
        c.peticion = PeticionHttp{};
        c.peticion.conexion = c.id;
        c.peticion.metodo = inicio.at(0);
        QByteArray destino = inicio.at(1);
        if (const qsizetype q = destino.indexOf('?'); q >= 0)
            destino.truncate(q);
        c.peticion.ruta = QUrl::fromPercentEncoding(destino);
        c.largoCuerpo = 0;
        c.aceptaGzip = false;
        c.mantener = !http10;
        bool hayLargo = false;
        bool continuar = false;
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            const QByteArray& linea = lineas.at(i);
            const qsizetype dosPuntos = linea.indexOf(':');
            if (dosPuntos <= 0) {
                rechaza(c, 400);
                return false;
            }
            const QByteArray nombre = linea.left(dosPuntos).trimmed().toLower();
            const QByteArray valor = linea.mid(dosPuntos + 1).trimmed();
            if (nombre == "content-length") {
                bool ok = false;
                const qint64 largo = valor.toLongLong(&ok);
                if (!ok || largo < 0 || (hayLargo && largo != c.largoCuerpo)) {
                    rechaza(c, 400);
                    return false;
                }
                c.largoCuerpo = largo;
                hayLargo = true;
            } else if (nombre == "transfer-encoding") {
                // The program's client always sends the length; a body of unknown length is not taken.
                rechaza(c, 411);
                return false;
            } else if (nombre == "authorization") {
                c.peticion.autorizacion = valor;
            } else if (nombre == "accept-encoding") {
                c.aceptaGzip = valor.toLower().contains("gzip");
            } else if (nombre == "connection") {
                const QByteArray v = valor.toLower();
                if (v.contains("close"))
                    c.mantener = false;
                else if (v.contains("keep-alive"))
                    c.mantener = true;
            } else if (nombre == "expect") {
                continuar = valor.toLower() == "100-continue";
            }
        }
        c.continuar = continuar && c.largoCuerpo > 0;
        return true;
    }

    void rechaza(Conexion& c, int estado) {
        c.mantener = false;
        responde(c, RespuestaHttp{estado, QByteArrayLiteral("{}")});
    }

    // Hands the request to the owner. Its answer is made and, when the connection stays open and
    // nothing of it waits to be written, written on the thread that makes it; this thread then
    // writes what the socket did not take at once and moves the connection on.
    void entrega(Conexion& c) {
        const quint64 id = c.id;
        QObject* ctx = &contexto;
        const FormaRespuesta forma{c.aceptaGzip, c.mantener};
        std::shared_ptr<SalidaDirecta> salida;
        if (c.mantener && c.socket->bytesToWrite() == 0)
            salida = salidaDe(c);
        manejador(std::move(c.peticion), [this, ctx, id, forma, salida](RespuestaHttp respuesta) {
            QByteArray bytes = formatea(respuesta, forma);
            if (salida)
                bytes.remove(0, salida->escribe(bytes));
            QMetaObject::invokeMethod(
                ctx,
                [this, id, resto = std::move(bytes)] {
                    const auto it = conexiones.find(id);
                    if (it == conexiones.end() || it->second.fase != Fase::Atendiendo)
                        return;
                    if (!resto.isEmpty())
                        it->second.socket->write(resto);
                    respondida(it->second);
                },
                Qt::QueuedConnection);
        });
        c.peticion = PeticionHttp{};
    }

    // The connection's way out for the owner's threads; none when no descriptor is left.
    std::shared_ptr<SalidaDirecta> salidaDe(Conexion& c) {
        if (!c.salida) {
            const int copia = ::fcntl(int(c.socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
            if (copia < 0)
                return nullptr;
            c.salida = std::make_shared<SalidaDirecta>(copia);
        }
        return c.salida;
    }

    void responde(Conexion& c, const RespuestaHttp& respuesta) {
        c.socket->write(formatea(respuesta, FormaRespuesta{c.aceptaGzip, c.mantener}));
        respondida(c);
    }

    // The answer is out (or queued on the socket): on to the next request, or to the close.
    void respondida(Conexion& c) {
        c.peticion = PeticionHttp{};
        if (c.mantener) {
            c.fase = Fase::Esperando;
            c.limite = ahoraServidorHttp() + limites.tiempoInactivoMs;
            if (!c.entrada.isEmpty() || c.socket->bytesAvailable() > 0) {
                const quint64 id = c.id;
                QTimer::singleShot(0, &contexto, [this, id] {
                    const auto it = conexiones.find(id);
                    if (it != conexiones.end() && it->second.fase == Fase::Esperando)
                        procesa(it->second);
                });
            }
        } else {
            c.fase = Fase::Descartando;
            c.limite = ahoraServidorHttp() + kTiempoDescarteMs;
            c.entrada.clear();
            escrito(c.id);
        }
    }

    // Once a closing answer is out, the sending side is shut: the client sees the end of the
    // answer, and what it still sends is read and dropped until it closes or the time is up.
    void escrito(quint64 id) {
        const auto it = conexiones.find(id);
        if (it == conexiones.end() || it->second.fase != Fase::Descartando || it->second.socket->bytesToWrite() > 0)
            return;
        ::shutdown(int(it->second.socket->socketDescriptor()), SHUT_WR);
        lee(id);
    }
};

ServidorHttp::ServidorHttp(Admite admite, Manejador manejador, LimitesHttp limites)
    : d(std::make_unique<Impl>(std::move(admite), std::move(manejador), limites)) {}

ServidorHttp::~ServidorHttp() {
    detiene();
}

bool ServidorHttp::escucha(quint16 puerto, QString* error) {
    if (d->escucha->isListening())
        return true;
    if (!d->escucha->listen(QHostAddress::Any, puerto)) {
        if (error)
            *error = d->escucha->errorString();
        return false;
    }
    return true;
}

void ServidorHttp::detiene() {
    d->escucha->close();
    d->cierraTodas();
}

bool ServidorHttp::escuchando() const {
    return d->escucha->isListening();
}

quint16 ServidorHttp::puerto() const {
    return d->escucha->serverPort();
}

bool ServidorHttp::conexionAbierta(quint64 conexion) const {
    return d->conexiones.count(conexion) > 0;
}

int ServidorHttp::numConexiones() const {
    return int(d->conexiones.size());
}

} // namespace qbx::localdb
