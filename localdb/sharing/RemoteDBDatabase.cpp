/*
 * Runs SQL on a remote data server by sending each operation as an HTTP POST with a JSON body. An
 * operation goes through pide, which adds the instance id and replaces a lost instance when that
 * is possible, then envia, which turns statuses and error texts into exceptions, and then
 * Red::post, which owns the socket. Executing a statement gives a cursor that holds the first
 * batch of rows and comes back through pide for the later ones, so a cursor must not outlive its
 * client. The instance id and the transaction flag decide what may be repeated after the server
 * has dropped the instance.
 */
#include "RemoteDBDatabase.h"

#include "qbx_error.h"
#include "qbx_logger.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUrl>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>

using namespace qbx::localdb;
namespace rdb = qbx::localdb::remotedb;

namespace {

// Dropping an instance is a courtesy to the server, which drops idle ones by itself: it must not
// hold a closing program for the whole request time-out when the server is gone.
constexpr int kTiempoCierreMs = 5000;
// What an answer may bring: the server's own answers are far smaller.
constexpr qint64 kMaxRespuesta = 2 * rdb::kMaxCuerpo;
// Bounds what is buffered while the blank line that ends the headers has not come. It is tested
// before each read, so the buffer can pass it by one block of at most 16 KB.
constexpr qsizetype kMaxCabecerasRespuesta = 64 * 1024;

// An estado of 0 means that no complete answer was obtained, and errorRed then says why; envia
// depends on that to tell a network failure from an HTTP status.
struct RespuestaRed {
    int estado = 0;
    QByteArray cuerpo;
    QString errorRed;
};

// Keeps one batch of decoded rows in memory. A non-zero m_cursor means the server still holds more
// rows under that id; 0 means the batch held is the last one.
class CursorRemoto : public CursorSql {
public:
    CursorRemoto(TRemoteDBDatabase& cliente, const QJsonObject& respuesta) : m_cliente(cliente) {
        // Each column comes as a pair of name and type label. Both lists must be complete before
        // tomaLote runs, because it checks the width of each row against the names and decodes
        // each value by its type.
        const QJsonArray columnas = respuesta.value(QLatin1String("columns")).toArray();
        for (const QJsonValue& c : columnas) {
            const QJsonArray par = c.toArray();
            m_nombres << par.at(0).toString();
            m_tipos << rdb::tipoDeEtiqueta(par.at(1).toString());
        }
        m_afectadas = respuesta.value(QLatin1String("affected")).toInt(-1);
        tomaLote(respuesta);
    }

    ~CursorRemoto() override {
        // A result that was read to its end, or that fitted in one batch, has nothing left on the
        // server, so no request is spent on it.
        if (m_cursor == 0)
            return;
        try {
            m_cliente.pide(QStringLiteral("closecursor"), QJsonObject{{QLatin1String("cursor"), m_cursor}});
        } catch (const qbx::Error&) {
            // The server drops a cursor with its transaction or its instance anyway.
        }
    }

    // Looks only at the batch held. That is enough because siguiente asks for the next batch as
    // soon as the last row is left behind.
    bool eof() const override { return m_pos >= m_filas.size(); }

    // With three rows held and more on the server, the step from row 2 to row 3 fetches a batch
    // and puts m_pos back to 0. With m_cursor at 0 the same step leaves m_pos at 3, which is the
    // end.
    void siguiente() override {
        ++m_pos;
        if (m_pos < m_filas.size() || m_cursor == 0)
            return;
        const QJsonObject respuesta =
            m_cliente.pide(QStringLiteral("fetch"), QJsonObject{{QLatin1String("cursor"), m_cursor}});
        tomaLote(respuesta);
    }

    int numColumnas() const override { return m_nombres.size(); }
    QString nombreColumna(int i) const override { return m_nombres.at(i); }
    QMetaType tipoColumna(int i) const override { return m_tipos.at(i); }
    // Valid only while eof() is false: there is no row at m_pos once the batch is used up.
    QVariant valor(int i) const override { return m_filas.at(m_pos).at(i); }
    int filasAfectadas() const override { return m_afectadas; }

private:
    // Replaces the whole batch, so the previous rows are gone. The answer repeats the cursor id
    // while rows remain; when it is absent m_cursor becomes 0 and no further fetch is made.
    void tomaLote(const QJsonObject& respuesta) {
        m_filas.clear();
        m_pos = 0;
        m_cursor = respuesta.value(QLatin1String("cursor")).toInteger(0);
        const QJsonArray filas = respuesta.value(QLatin1String("rows")).toArray();
        m_filas.reserve(filas.size());
        for (const QJsonValue& f : filas) {
            const QJsonArray valores = f.toArray();
            // A row of another width would read past m_tipos or leave columns without a value.
            if (valores.size() != m_nombres.size())
                throw qbx::Error(QStringLiteral("Respuesta o petición con formato inválido."));
            QList<QVariant> fila;
            fila.reserve(valores.size());
            for (int i = 0; i < valores.size(); ++i)
                fila << rdb::decodificaValor(valores.at(i), m_tipos.at(i));
            m_filas << std::move(fila);
        }
    }

    TRemoteDBDatabase& m_cliente;
    QStringList m_nombres;
    QList<QMetaType> m_tipos;
    QList<QList<QVariant>> m_filas;
    qsizetype m_pos = 0;
    qint64 m_cursor = 0;
    int m_afectadas = -1;
};

} // namespace

// The HTTP/1.1 side of the client, on the calling thread: one kept-alive connection to the server,
// each request written and its answer read with the socket waited on directly. A request costs a
// round trip on the network and no hand-over between threads. The connection is made anew when
// the server has closed it (it closes idle ones); a request that found its kept connection already
// closed, before any answer came, is sent once more on a new one: the server never received it.
struct TRemoteDBDatabase::Red {
    // Set once by the constructor, which does not throw; post then reports it on every call
    // without touching the network.
    QString errorDireccion; // the address cannot be used, and why
    QByteArray host;
    QByteArray servicio;
    QByteArray cabeceraHost;
    QByteArray ruta; // of the module, encoded; the operation's name follows
    // -1 while there is no connection; the rest of the struct tests it with fd >= 0.
    int fd = -1;
    QByteArray entrada; // read from the connection and not yet used

    explicit Red(const QString& direccion) {
        const QUrl url(direccion);
        if (!url.isValid() || url.host().isEmpty()) {
            errorDireccion = QStringLiteral("dirección inválida");
            return;
        }
        if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) {
            // The sharing server speaks plain HTTP only.
            errorDireccion = QStringLiteral("protocolo \"%1\" no admitido").arg(url.scheme());
            return;
        }
        host = url.host(QUrl::FullyEncoded).toLatin1();
        // An address without a port means 80, the HTTP default.
        const int puerto = url.port(80);
        servicio = QByteArray::number(puerto);
        // An IPv6 host needs brackets so that its colons are not taken for the port separator:
        // "::1" with port 8080 becomes "[::1]:8080".
        cabeceraHost = (host.contains(':') ? '[' + host + ']' : host) + ':' + servicio;
        // The operation's name is appended to this with nothing in between, so the configured
        // address has to end in "/".
        ruta = url.path(QUrl::FullyEncoded).toLatin1();
        if (ruta.isEmpty())
            ruta = "/";
    }

    ~Red() { cierra(); }

    // Can be called with no connection open. The unread bytes are discarded with the socket, or
    // they would be taken for the start of the next connection's answer.
    void cierra() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        entrada.clear();
    }

    // Reports failures in errorRed instead of throwing. The request is built whole before the
    // loop, so a second attempt sends exactly the same bytes.
    RespuestaRed post(const QString& operacion, const QByteArray& autorizacion, const QByteArray& cuerpo,
                      int tiempoMs) {
        RespuestaRed r;
        if (!errorDireccion.isEmpty()) {
            r.errorRed = errorDireccion;
            return r;
        }
        QByteArray peticion;
        peticion.reserve(cuerpo.size() + ruta.size() + autorizacion.size() + 200);
        peticion.append("POST ")
            .append(ruta)
            .append(QUrl::toPercentEncoding(operacion))
            .append(" HTTP/1.1\r\nHost: ")
            .append(cabeceraHost)
            .append("\r\nAuthorization: ")
            .append(autorizacion)
            .append("\r\nContent-Type: application/json\r\nAccept-Encoding: gzip\r\nContent-Length: ")
            .append(QByteArray::number(cuerpo.size()))
            .append("\r\n\r\n")
            .append(cuerpo);
        for (int intento = 0;; ++intento) {
            if (fd >= 0 && !sigueAbierta())
                cierra();
            // Has to be read after a stale connection was closed and before conecta sets fd; later
            // it could not tell a kept connection from a new one.
            const bool reutilizada = fd >= 0;
            if (!reutilizada && !conecta(tiempoMs, r.errorRed))
                return r;
            Fallo fallo;
            if (escribe(peticion, tiempoMs, fallo)) {
                if (lee(r, tiempoMs, fallo))
                    return r;
            } else if (!fallo.tiempo) {
                // The server may have refused the request and closed before taking all of it:
                // its answer says why.
                Fallo temprana;
                if (lee(r, tiempoMs, temprana))
                    return r;
                fallo.recibido = temprana.recibido;
            }
            // A failed exchange leaves the stream at an unknown point, where the rest of this
            // answer could be read as the next one, so the connection is not kept.
            cierra();
            r = RespuestaRed{};
            // After a time-out or a partial answer the server may already have run the statement,
            // and sending it again could run it twice. The test on intento limits the loop to two
            // passes.
            if (reutilizada && !fallo.recibido && !fallo.tiempo && intento == 0)
                continue;
            r.errorRed = fallo.texto;
            return r;
        }
    }

private:
    // Why an exchange failed. The text is for the message, while the flags decide whether post may
    // send again and whether a close was the normal end of a body.
    struct Fallo {
        QString texto;
        bool recibido = false; // some of the answer had arrived
        bool tiempo = false;   // nothing moved within the time allowed
        bool fin = false;      // the server closed the connection
    };

    // Waits until the connection is ready for events or tiempoMs pass; false on time-out.
    bool espera(short eventos, int tiempoMs, Fallo& fallo) const {
        pollfd p{fd, eventos, 0};
        for (;;) {
            const int n = ::poll(&p, 1, tiempoMs);
            // Errors and hang-ups also count as ready; the send, recv or SO_ERROR query that
            // follows tells what really happened.
            if (n > 0)
                return true;
            if (n == 0) {
                fallo.tiempo = true;
                fallo.texto = qt_error_string(ETIMEDOUT);
                return false;
            }
            // A signal only interrupts the wait, so EINTR goes round the loop again; any other
            // error ends it.
            if (errno != EINTR) {
                fallo.texto = qt_error_string(errno);
                return false;
            }
        }
    }

    // Whether a kept connection is still usable: the server has neither closed it nor sent
    // anything unasked.
    bool sigueAbierta() const {
        pollfd p{fd, POLLIN, 0};
        // With a zero time-out poll answers at once. A close by the server makes the socket
        // readable just as data does, so only a result of 0 means quiet and open.
        return ::poll(&p, 1, 0) == 0;
    }

    // Tries the resolved addresses in order until one connects. The sockets are non-blocking so
    // that tiempoMs can bound the connection, and the limit applies to each address separately.
    // When all fail, error keeps the text of the last failure.
    bool conecta(int tiempoMs, QString& error) {
        addrinfo pista{};
        pista.ai_family = AF_UNSPEC;
        pista.ai_socktype = SOCK_STREAM;
        addrinfo* direcciones = nullptr;
        if (const int rc = ::getaddrinfo(host.constData(), servicio.constData(), &pista, &direcciones); rc != 0) {
            error = QStringLiteral("no se encontró el equipo %1 (%2)")
                        .arg(QString::fromLatin1(host), QString::fromLocal8Bit(::gai_strerror(rc)));
            return false;
        }
        error = qt_error_string(ECONNREFUSED);
        for (addrinfo* a = direcciones; a && fd < 0; a = a->ai_next) {
            const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (s < 0) {
                error = qt_error_string(errno);
                continue;
            }
            int rc = ::connect(s, a->ai_addr, a->ai_addrlen);
            if (rc < 0 && errno == EINPROGRESS) {
                // espera polls the member fd, so the socket is lent to it for the wait. It goes
                // back to -1 afterwards because the loop condition takes fd >= 0 as connected.
                fd = s;
                Fallo fallo;
                const bool lista = espera(POLLOUT, tiempoMs, fallo);
                fd = -1;
                int e = 0;
                socklen_t largo = sizeof e;
                // Writable only means that the attempt has finished, not that it succeeded;
                // SO_ERROR holds its outcome, with 0 for a connection made.
                if (lista)
                    ::getsockopt(s, SOL_SOCKET, SO_ERROR, &e, &largo);
                rc = lista && e == 0 ? 0 : -1;
                if (rc < 0)
                    error = lista ? qt_error_string(e) : fallo.texto;
            } else if (rc < 0) {
                error = qt_error_string(errno);
            }
            if (rc < 0) {
                ::close(s);
                continue;
            }
            // Sends the last small segment of a request at once instead of holding it until
            // earlier data is acknowledged, which would add delay to every short exchange.
            const int uno = 1;
            ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
            fd = s;
        }
        ::freeaddrinfo(direcciones);
        entrada.clear();
        return fd >= 0;
    }

    // send may take only part of the data, so the loop goes on from enviados. The time limit
    // applies to each wait for room, not to the whole request.
    bool escribe(const QByteArray& datos, int tiempoMs, Fallo& fallo) {
        qsizetype enviados = 0;
        while (enviados < datos.size()) {
            // MSG_NOSIGNAL turns a write to a connection closed by the other side into an EPIPE
            // error; without it SIGPIPE would by default end the process.
            const ssize_t n = ::send(fd, datos.constData() + enviados, size_t(datos.size() - enviados), MSG_NOSIGNAL);
            if (n >= 0) {
                enviados += n;
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!espera(POLLOUT, tiempoMs, fallo))
                    return false;
            } else if (errno != EINTR) {
                fallo.texto = qt_error_string(errno);
                return false;
            }
        }
        return true;
    }

    // Reads more of the answer into entrada; false when the connection ended or failed.
    bool recibe(int tiempoMs, Fallo& fallo) {
        char bloque[16384];
        for (;;) {
            // Reads first and waits only when nothing is there, so data that has already arrived
            // costs no poll.
            const ssize_t n = ::recv(fd, bloque, sizeof bloque, 0);
            if (n > 0) {
                entrada.append(bloque, n);
                fallo.recibido = true;
                return true;
            }
            if (n == 0) {
                // Kept apart from the other failures because lee accepts a close as the normal end
                // of a body that has no stated length.
                fallo.fin = true;
                fallo.texto = qt_error_string(ECONNRESET);
                return false;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!espera(POLLIN, tiempoMs, fallo))
                    return false;
            } else if (errno != EINTR) {
                fallo.texto = qt_error_string(errno);
                return false;
            }
        }
    }

    // Reads one complete answer: headers up to the blank line, then the body. r is filled only on
    // success. On failure the buffer may be left half used, which is why post closes the
    // connection.
    bool lee(RespuestaRed& r, int tiempoMs, Fallo& fallo) {
        for (;;) {
            qsizetype fin = entrada.indexOf("\r\n\r\n");
            while (fin < 0) {
                if (entrada.size() > kMaxCabecerasRespuesta) {
                    fallo.texto = QStringLiteral("cabeceras de respuesta demasiado grandes");
                    return false;
                }
                if (!recibe(tiempoMs, fallo))
                    return false;
                fin = entrada.indexOf("\r\n\r\n");
            }
            // Splitting at '\n' leaves a '\r' at the end of the lines; the trimmed() calls below
            // remove it.
            const QList<QByteArray> lineas = entrada.left(fin).split('\n');
            entrada.remove(0, fin + 4);
            const QList<QByteArray> inicio = lineas.first().trimmed().split(' ');
            bool ok = false;
            // value(1) gives an empty array when the status line has no second word, so the
            // conversion fails and ok stays false instead of the index going out of range.
            const int estado = inicio.value(1).toInt(&ok);
            if (inicio.size() < 2 || !inicio.first().startsWith("HTTP/1.") || !ok) {
                fallo.texto = QStringLiteral("respuesta HTTP inválida");
                return false;
            }
            qint64 largo = -1;
            bool gzip = false;
            // HTTP/1.0 closes after each answer unless a Connection header says otherwise, while
            // 1.1 stays open unless told to close. The header loop below can change this either
            // way.
            bool cerrar = inicio.first() == "HTTP/1.0";
            for (qsizetype i = 1; i < lineas.size(); ++i) {
                const QByteArray& linea = lineas.at(i);
                const qsizetype dosPuntos = linea.indexOf(':');
                if (dosPuntos <= 0)
                    continue;
                const QByteArray nombre = linea.left(dosPuntos).trimmed().toLower();
                const QByteArray valor = linea.mid(dosPuntos + 1).trimmed().toLower();
                if (nombre == "content-length") {
                    largo = valor.toLongLong(&ok);
                    if (!ok || largo < 0) {
                        fallo.texto = QStringLiteral("respuesta HTTP inválida");
                        return false;
                    }
                } else if (nombre == "content-encoding") {
                    gzip = valor == "gzip";
                    if (!gzip && valor != "identity") {
                        fallo.texto = QStringLiteral("codificación de respuesta no admitida");
                        return false;
                    }
                } else if (nombre == "transfer-encoding" && valor != "identity") {
                    // The server always states the length.
                    fallo.texto = QStringLiteral("codificación de respuesta no admitida");
                    return false;
                } else if (nombre == "connection") {
                    if (valor.contains("close"))
                        cerrar = true;
                    else if (valor.contains("keep-alive"))
                        cerrar = false;
                }
            }
            if (estado >= 100 && estado < 200)
                continue; // an interim answer; the real one follows
            // A stated length over the limit is refused before any more of the body is read; a
            // body without a length is checked as it grows.
            if (largo > kMaxRespuesta) {
                fallo.texto = QStringLiteral("respuesta demasiado grande");
                return false;
            }
            // Without a length the answer ends when the server closes.
            const bool hastaCierre = largo < 0;
            // The read that completed the headers may have brought part or all of the body, so
            // entrada is measured before reading more.
            while (hastaCierre || entrada.size() < largo) {
                if (entrada.size() > kMaxRespuesta) {
                    fallo.texto = QStringLiteral("respuesta demasiado grande");
                    return false;
                }
                // A separate Fallo lets a close end a body without length and leave no error
                // behind. For a real failure the text and the time-out flag are copied;
                // fallo.recibido is already true from reading the headers.
                Fallo cortada;
                if (!recibe(tiempoMs, cortada)) {
                    if (hastaCierre && cortada.fin)
                        break;
                    fallo.texto = cortada.texto;
                    fallo.tiempo = cortada.tiempo;
                    return false;
                }
            }
            // With a length of 10 and 12 bytes buffered, 10 are taken and the 2 left over make the
            // connection close below.
            QByteArray cuerpo = hastaCierre ? std::move(entrada) : entrada.left(largo);
            entrada.remove(0, cuerpo.size());
            if (gzip && !descomprime(cuerpo)) {
                fallo.texto = QStringLiteral("respuesta comprimida inválida");
                return false;
            }
            // Nothing may follow an answer: requests go one at a time.
            if (cerrar || hastaCierre || !entrada.isEmpty())
                cierra();
            r.estado = estado;
            r.cuerpo = std::move(cuerpo);
            return true;
        }
    }

    // Replaces datos with its decompressed content, and leaves it as it was when the result is
    // false.
    static bool descomprime(QByteArray& datos) {
        z_stream zs{};
        // 15 is the largest window zlib supports, and adding 16 makes it expect a gzip header and
        // trailer instead of zlib's own.
        if (inflateInit2(&zs, 15 + 16) != Z_OK)
            return false;
        QByteArray salida;
        char bloque[65536];
        zs.next_in = reinterpret_cast<Bytef*>(datos.data());
        zs.avail_in = uInt(datos.size());
        int rc = Z_OK;
        while (rc == Z_OK) {
            zs.next_out = reinterpret_cast<Bytef*>(bloque);
            zs.avail_out = sizeof bloque;
            rc = inflate(&zs, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END)
                break;
            salida.append(bloque, qsizetype(sizeof bloque - zs.avail_out));
            // The size is checked after each block, so a small compressed body cannot expand far
            // past the limit. The error code serves only to leave the loop and fail the test after
            // it.
            if (salida.size() > kMaxRespuesta)
                rc = Z_MEM_ERROR;
            else if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)
                rc = Z_DATA_ERROR; // the data ended before the stream did
        }
        inflateEnd(&zs);
        if (rc != Z_STREAM_END)
            return false;
        datos = std::move(salida);
        return true;
    }
};

// Opens nothing on the network. m_opciones is declared before the other two members, so it is
// already filled when they read it; the parameter has been moved from by then.
TRemoteDBDatabase::TRemoteDBDatabase(TRemoteDBOpciones opciones)
    : m_opciones(std::move(opciones)), m_red(std::make_unique<Red>(m_opciones.Direccion)),
      m_autorizacion(QByteArrayLiteral("Basic ") +
                     (m_opciones.Usuario.toUtf8() + ':' + m_opciones.Clave.toUtf8()).toBase64()) {}

TRemoteDBDatabase::~TRemoteDBDatabase() {
    Desconecta();
}

// Makes one request without repeating it. A lost instance is the only status other than Ok that
// returns instead of throwing, with an empty object and the status in estado, so that pide can
// decide what to do.
QJsonObject TRemoteDBDatabase::envia(const QString& operacion, const QJsonObject& cuerpo, int tiempoMs, int& estado) {
    const QByteArray texto = rdb::aTexto(cuerpo);
    if (texto.size() > rdb::kMaxCuerpo)
        throw qbx::Error(QStringLiteral("La petición excede el tamaño que acepta el servidor de datos."));
    const RespuestaRed r = m_red->post(operacion, m_autorizacion, texto, tiempoMs);
    estado = r.estado;
    switch (r.estado) {
    // User information is removed from the address so that credentials written in it do not appear
    // in the message.
    case 0:
        throw qbx::Error(QStringLiteral("No se pudo comunicar con el servidor de datos %1: %2")
                             .arg(QUrl(m_opciones.Direccion + operacion).toString(QUrl::RemoveUserInfo), r.errorRed));
    case int(rdb::Estado::Ok):
        break;
    case int(rdb::Estado::NoAutorizado):
        throw qbx::Error(QStringLiteral("El servidor de datos rechazó el usuario o la contraseña."));
    case int(rdb::Estado::NoEncontrado):
        throw qbx::Error(QStringLiteral("El servidor de datos %1 no comparte la base de datos de esta cuenta.")
                             .arg(m_opciones.Direccion));
    case int(rdb::Estado::InstanciaPerdida):
        return {};
    case int(rdb::Estado::DemasiadoGrande):
        throw qbx::Error(QStringLiteral("La petición excede el tamaño que acepta el servidor de datos."));
    case int(rdb::Estado::Ocupado):
        throw qbx::Error(QStringLiteral("El servidor de datos está ocupado; intente de nuevo."));
    default:
        throw qbx::Error(QStringLiteral("Respuesta inesperada del servidor de datos (HTTP %1).").arg(r.estado));
    }
    const QJsonObject respuesta = rdb::deTexto(r.cuerpo);
    // A statement that fails on the server comes with status Ok and an "error" text, so the status
    // alone does not tell success.
    const QJsonValue error = respuesta.value(QLatin1String("error"));
    if (error.isString())
        throw qbx::Error(error.toString());
    return respuesta;
}

// Drops the instance held before asking for another. m_instancia is set only when an id has come
// back, so a failure leaves the client disconnected.
void TRemoteDBDatabase::Conecta() {
    Desconecta();
    int estado = 0;
    const QJsonObject respuesta =
        envia(QStringLiteral("open"), QJsonObject{{QLatin1String("timeout"), m_opciones.TiempoInstanciaMs}},
              m_opciones.TiempoPeticionMs, estado);
    const QString instancia = respuesta.value(QLatin1String("instance")).toString();
    if (instancia.isEmpty())
        throw qbx::Error(QStringLiteral("El servidor de datos no abrió la base de datos."));
    m_instancia = instancia;
    m_enTransaccion = false;
}

void TRemoteDBDatabase::Desconecta() {
    if (m_instancia.isEmpty())
        return;
    // The id is copied and the state cleared first, so this side counts as disconnected even when
    // the request fails.
    const QString instancia = m_instancia;
    m_instancia.clear();
    m_enTransaccion = false;
    try {
        int estado = 0;
        // Sent through envia because pide, finding m_instancia empty, would open a new instance
        // just to close it.
        envia(QStringLiteral("close"), QJsonObject{{QLatin1String("instance"), instancia}}, kTiempoCierreMs, estado);
    } catch (const qbx::Error& e) {
        qbx::platform::logError("TRemoteDBDatabase", "Desconecta", e.message());
    }
}

// Connects on first use, so callers need not call Conecta before. A call goes round the loop at
// most twice: once on the instance held and once on its replacement.
QJsonObject TRemoteDBDatabase::pide(const QString& operacion, QJsonObject cuerpo) {
    if (m_instancia.isEmpty())
        Conecta();
    for (int intento = 0;; ++intento) {
        // Inserted on each pass because Conecta changes the id; the insertion replaces the old
        // value.
        cuerpo.insert(QLatin1String("instance"), m_instancia);
        int estado = 0;
        QJsonObject respuesta = envia(operacion, cuerpo, m_opciones.TiempoPeticionMs, estado);
        if (estado != int(rdb::Estado::InstanciaPerdida))
            return respuesta;
        // The server dropped an instance left idle too long. Without a transaction nothing was
        // lost and a new instance serves the request; with one, its work was rolled back there.
        m_instancia.clear();
        const bool teniaTransaccion = m_enTransaccion;
        m_enTransaccion = false;
        // Cursors and transactions live in the instance that was lost, so these operations have
        // nothing to act on in a new one. An execute outside a transaction, for example, connects
        // again and is sent once more.
        if (teniaTransaccion || intento > 0 || operacion == QLatin1String("fetch") ||
            operacion == QLatin1String("closecursor") || operacion == QLatin1String("commit") ||
            operacion == QLatin1String("rollback"))
            throw qbx::Error(QStringLiteral("El servidor de datos cerró la conexión por inactividad; "
                                            "la transacción en curso se revirtió."));
        Conecta();
    }
}

void TRemoteDBDatabase::IniciaTransaccion() {
    pide(QStringLiteral("begin"), {});
    // Set only after the server has accepted; a begin that fails throws before this and leaves the
    // flag false.
    m_enTransaccion = true;
}

void TRemoteDBDatabase::Confirma() {
    try {
        pide(QStringLiteral("commit"), {});
    } catch (...) {
        // Whatever reached the server, the instance must not keep a transaction this side no
        // longer knows about: drop it, which rolls back what was not committed.
        m_enTransaccion = false;
        Desconecta();
        throw;
    }
    m_enTransaccion = false;
}

// A failed rollback also drops the instance, so that both sides agree that no transaction is open,
// and the failure still reaches the caller.
void TRemoteDBDatabase::Revierte() {
    try {
        pide(QStringLiteral("rollback"), {});
    } catch (...) {
        m_enTransaccion = false;
        Desconecta();
        throw;
    }
    m_enTransaccion = false;
}

std::unique_ptr<CursorSql> TRemoteDBDatabase::ejecuta(const PeticionSql& peticion) {
    // The same check the server makes, before anything travels.
    valoresPosicionales(peticion);
    QJsonObject cuerpo{{QLatin1String("sql"), peticion.sql},
                       {QLatin1String("params"), rdb::codificaParametros(peticion.valores)},
                       {QLatin1String("rows"), peticion.filas}};
    const QJsonObject respuesta = pide(QStringLiteral("execute"), std::move(cuerpo));
    // The cursor keeps a reference to this client and uses its connection for later batches, so
    // the client has to live longer than the cursor.
    return std::make_unique<CursorRemoto>(*this, respuesta);
}
