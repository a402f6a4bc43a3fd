// A stand-in of the maker's data service on 127.0.0.1, for the tests and for trying the program by
// hand. It speaks just enough HTTP/1.1 (keep-alive, Content-Length bodies); what it records is what
// went over the wire. Of the program it knows only the code tables that the download asks for and
// the records of the tariff answer, to serve made-up tables (tablas_ficticias.h).
//
// Each test opens a scenario of its own and points the client at the scenario's prefix, so tests
// running in parallel never share answers:
//   POST /_control/escenarios                 -> {"prefijo": "/e/<n>"}
//   POST /_control/escenarios/<n>/guion       {"operacion": "X", "respuestas": [answer, ...]}
//   GET  /_control/escenarios/<n>/registro    -> every request of the scenario, in order
// An answer: {"estado": 200, "valor": <JSON value, sent as {"value": ...}> or "cuerpo": "<raw text>",
// "codificacion": "gzip" | "deflate" | "deflate-crudo" | "", "declaraCodificacion": "<header only>",
// "retrasoMs": n}. Scripted answers of an operation are
// used in order; the last one stays for every later call. An operation without script gets the
// canned answer (probes "OK", a token, an accepted session, made-up code tables and tariff
// positions, an answer without errors), and so do requests outside any scenario: that is how the
// program is tried by hand.
//
// Usage: qbx_servicio_simulado [--puerto N] [--archivo-puerto FILE]
//   port 0 (the default) takes a free one; FILE receives the port once the server listens.

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include "tablas_ficticias.h"

#include <zlib.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// Upper limit for the Content-Length a request may declare, 512 MiB or 536870912 bytes. It is
// checked as soon as the headers are complete, so a request over the limit loses its connection
// before its body is collected.
constexpr qsizetype kMaxCuerpo = 512 * 1024 * 1024;

// Compresses in one call. bitsVentana picks the wrapper as zlib defines it: MAX_WBITS gives the
// zlib format, 16 more gives gzip, and a negative value gives raw deflate without header or
// checksum. The result is empty if zlib cannot start.
QByteArray comprime(const QByteArray& datos, int bitsVentana) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, bitsVentana, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the worst-case size for this stream, so a single deflate with Z_FINISH
    // has room to end. The bound must be asked after deflateInit2, because it depends on the
    // wrapper chosen there. The surplus is cut off afterwards with total_out.
    QByteArray salida(qsizetype(deflateBound(&z, uLong(datos.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
    z.avail_in = uInt(datos.size());
    z.next_out = reinterpret_cast<Bytef*>(salida.data());
    z.avail_out = uInt(salida.size());
    deflate(&z, Z_FINISH);
    salida.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return salida;
}

// Inflates a zlib request body; the raw bytes when they are not one.
QByteArray infla(const QByteArray& datos) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return datos;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
    z.avail_in = uInt(datos.size());
    QByteArray salida;
    char bloque[65536];
    int estado = Z_OK;
    // Each round fills at most one 64 KiB block and appends what was produced. The loop ends on
    // Z_STREAM_END, on corrupt data, or on Z_BUF_ERROR when the input runs out early. Only the
    // first counts as success; otherwise the partial output is dropped and the input returned as
    // it came.
    while (estado == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(bloque);
        z.avail_out = sizeof(bloque);
        estado = inflate(&z, Z_NO_FLUSH);
        salida.append(bloque, qsizetype(sizeof(bloque) - z.avail_out));
    }
    inflateEnd(&z);
    return estado == Z_STREAM_END ? salida : datos;
}

// One parsed request. ruta and consulta are the two sides of the first "?", which belongs to
// neither, and cuerpo holds the bytes as received, still compressed if the client compressed them.
struct Peticion {
    QByteArray metodo;
    QByteArray ruta;
    QByteArray consulta;
    QList<QPair<QByteArray, QByteArray>> cabeceras; // names in lower case
    QByteArray cuerpo;

    // The comparison is exact, so callers must pass the name in lower case. With repeated headers
    // the first one wins, and a missing header looks the same as an empty one.
    QByteArray cabecera(const QByteArray& nombre) const {
        for (const auto& c : cabeceras)
            if (c.first == nombre)
                return c.second;
        return {};
    }
};

// State of one scenario: the queue of scripted answers for each operation, and the requests seen
// so far in order of arrival.
struct Escenario {
    QHash<QString, QList<QJsonObject>> guion;
    QJsonArray registro;
};

// Gives a canned value the same shape as a scripted answer, so responde handles both along one
// path.
QJsonObject respuestaValor(const QJsonValue& valor) {
    return QJsonObject{{QStringLiteral("valor"), valor}};
}

// Chooses the answer of an operation that has no script. cuerpo must already be inflated; if it is
// not a JSON object, the parameters read from it are simply empty strings.
QJsonObject respuestaEnlatada(const QString& operacion, const QByteArray& cuerpo) {
    const QJsonObject parametros = QJsonDocument::fromJson(cuerpo).object();
    if (operacion == QLatin1String("ConsultaTablaReferencia"))
        return respuestaValor(qbx::simulado::TablaReferencia(parametros.value(QStringLiteral("Tabla")).toString(),
                                                             parametros.value(QStringLiteral("Filtro")).toString()));
    if (operacion == QLatin1String("ConsultaNomenclador"))
        return respuestaValor(qbx::simulado::Nomenclador(parametros.value(QStringLiteral("AJSon")).toString()));
    // Matched by prefix, unlike the other operations, so names that continue after it also get the
    // "OK".
    if (operacion.startsWith(QLatin1String("VerificarServidorActivo")))
        return respuestaValor(QStringLiteral("OK"));
    if (operacion == QLatin1String("IniciaSession"))
        return respuestaValor(QStringLiteral("TOKEN-SIMULADO"));
    // These answers go out as raw text under "cuerpo", so the client receives the object itself
    // and not one wrapped in {"value": ...}.
    if (operacion == QLatin1String("AgregaSession") || operacion == QLatin1String("ValidaUsuario"))
        return QJsonObject{
            {QStringLiteral("cuerpo"), QStringLiteral("{\"Respuesta\":\"OK\",\"Tipousuario\":\"\",\"URLUpdate\":\"\","
                                                      "\"UrlPassword\":\"\",\"UrlUser\":\"\",\"UsuarioDec\":true,"
                                                      "\"UsuarioMan\":true}")}};
    if (operacion == QLatin1String("CierraSession") || operacion == QLatin1String("CancelaNotificacionesQORVA"))
        return QJsonObject{{QStringLiteral("estado"), 204}};
    if (operacion == QLatin1String("ObtieneNotificacionesQORVA"))
        return respuestaValor(QString());
    if (operacion == QLatin1String("RecuperaFechaRespaldo"))
        return respuestaValor(QStringLiteral("2026-01-05T10:30:00"));
    if (operacion == QLatin1String("GuardaHeaderRespaldo"))
        return respuestaValor(1);
    if (operacion == QLatin1String("VerificarDuxelActivo"))
        return respuestaValor(true);
    // The fallback is a string that contains "{ }", not an object: on the wire it reads
    // {"value":"{ }"}.
    return respuestaValor(QStringLiteral("{ }"));
}

// Owns the listening socket and the scenarios. Everything runs from Qt signals and timers on the
// event loop, so the state needs no locks, but nothing is served until that loop runs.
class Servidor : public QObject {
public:
    bool escucha(quint16 puerto) {
        connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // drained until it returns null.
            while (QTcpSocket* s = m_servidor.nextPendingConnection())
                atiende(s);
        });
        return m_servidor.listen(QHostAddress::LocalHost, puerto);
    }
    // Meaningful only after escucha has succeeded; with port 0 this is how the port chosen by the
    // system becomes known.
    quint16 puerto() const { return m_servidor.serverPort(); }

private:
    void atiende(QTcpSocket* socket) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // TCP may split a request over several reads or join several in one, so each connection
        // keeps its unread bytes here. The lambda shares ownership, and the buffer goes away with
        // the socket's connection.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            procesa(socket, *buffer);
        });
    }

    // Answers every complete request in the buffer, one after another.
    void procesa(QTcpSocket* socket, QByteArray& buffer) {
        while (true) {
            const qsizetype finCabeceras = buffer.indexOf("\r\n\r\n");
            // Headers are still incomplete. The bytes stay in the buffer, and the next readyRead
            // parses again from the start.
            if (finCabeceras < 0)
                return;
            Peticion p;
            const QList<QByteArray> lineas = buffer.left(finCabeceras).split('\n');
            const QList<QByteArray> inicio = lineas.value(0).trimmed().split(' ');
            // A request line needs at least a method and a target. Without them there is no
            // telling where the next request begins, so the connection is dropped instead of
            // answered.
            if (inicio.size() < 2) {
                socket->abort();
                return;
            }
            p.metodo = inicio[0];
            const QByteArray destino = inicio[1];
            const qsizetype q = destino.indexOf('?');
            p.ruta = q < 0 ? destino : destino.left(q);
            p.consulta = q < 0 ? QByteArray() : destino.mid(q + 1);
            for (qsizetype i = 1; i < lineas.size(); ++i) {
                // Values keep their trailing blanks ("Bearer " with an empty token), as they came.
                QByteArray linea = lineas[i];
                if (linea.endsWith('\r'))
                    linea.chop(1);
                const qsizetype dp = linea.indexOf(':');
                // Skips lines without a colon or without a name before it.
                if (dp <= 0)
                    continue;
                QByteArray valor = linea.mid(dp + 1);
                while (valor.startsWith(' ') || valor.startsWith('\t'))
                    valor.remove(0, 1);
                p.cabeceras.append({linea.left(dp).trimmed().toLower(), valor});
            }
            bool ok = true;
            // A missing or empty Content-Length counts as a body of 0 bytes and leaves ok true. A
            // value that is not a number sets ok to false and ends the connection below.
            const qsizetype largo =
                p.cabecera("content-length").isEmpty() ? 0 : p.cabecera("content-length").toLongLong(&ok);
            if (!ok || largo < 0 || largo > kMaxCuerpo) {
                socket->abort();
                return;
            }
            // The 4 is the blank line that ends the headers. With headers of 120 bytes and a body
            // of 30, the request is complete at 154 bytes; with fewer, parsing waits for more
            // data.
            if (buffer.size() < finCabeceras + 4 + largo)
                return;
            p.cuerpo = buffer.mid(finCabeceras + 4, largo);
            // Removes exactly this request before answering, so that a following one in the same
            // buffer starts at position 0 in the next round.
            buffer.remove(0, finCabeceras + 4 + largo);
            responde(socket, p);
        }
    }

    // Writes a whole answer and leaves the connection open. cuerpo must already be encoded:
    // codificacion only fills the header, which lets responde announce an encoding that differs
    // from the body. Content-Length counts the encoded bytes, since the client uses it to find the
    // end of the answer.
    void envia(QTcpSocket* socket, int estado, const QByteArray& cuerpo, const QByteArray& codificacion = {},
               const QByteArray& tipo = "application/json; charset=utf-8") {
        QByteArray r = "HTTP/1.1 " + QByteArray::number(estado) + (estado < 300 ? " OK" : " Error") + "\r\n";
        r += "Content-Type: " + tipo + "\r\n";
        if (!codificacion.isEmpty())
            r += "Content-Encoding: " + codificacion + "\r\n";
        r += "Content-Length: " + QByteArray::number(cuerpo.size()) + "\r\n\r\n";
        r += cuerpo;
        socket->write(r);
    }

    // Serializes arrays and objects only. Other values would come out as {}, so callers wrap them
    // in an object first.
    static QByteArray json(const QJsonValue& v) {
        if (v.isArray())
            return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
        return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    }

    // Handles one request: control paths go to control, and the rest are recorded in their
    // scenario and then answered from its script or with the canned answer.
    void responde(QTcpSocket* socket, const Peticion& p) {
        const QString ruta = QString::fromUtf8(p.ruta);
        // The prefix has 10 characters, so "/_control/escenarios/3/guion" reaches control as
        // "escenarios", "3", "guion". Control requests leave here and therefore do not appear in a
        // record.
        if (ruta.startsWith(QLatin1String("/_control/")))
            return control(socket, p, ruta.mid(10).split(QLatin1Char('/')));

        // /e/<n>/... belongs to scenario n; anything else to scenario 0, which has no script.
        int id = 0;
        const QStringList partes = ruta.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (partes.size() >= 2 && partes[0] == QLatin1String("e"))
            id = partes[1].toInt();
        // The operation is the path segment after QBXService, wherever that stands:
        // "/e/3/QBXService/IniciaSession" gives scenario 3 and IniciaSession. Without that segment
        // the operation is empty.
        const qsizetype servicio = partes.indexOf(QStringLiteral("QBXService"));
        const QString operacion = servicio >= 0 ? partes.value(servicio + 1) : QString();
        // A scenario seen for the first time is created here. That is how number 0 comes into
        // being, since control hands out numbers from 1.
        auto it = m_escenarios.find(id);
        if (it == m_escenarios.end())
            it = m_escenarios.emplace(id, Escenario{}).first;
        Escenario& e = it->second;

        QByteArray cuerpo = p.cuerpo;
        if (p.cabecera("content-encoding").toLower() == "deflate")
            cuerpo = infla(cuerpo);
        // As a JSON object holds one value per name, the last of several repeated headers is the
        // one recorded.
        QJsonObject cabeceras;
        for (const auto& c : p.cabeceras)
            cabeceras.insert(QString::fromLatin1(c.first), QString::fromLatin1(c.second));
        // Recorded before the answer is chosen, so the request counts even if its answer is
        // delayed or never delivered. "cuerpo" is the inflated text while "bytesRecibidos" is the
        // size on the wire: 2000 characters sent as 300 bytes are recorded with 300.
        e.registro.append(QJsonObject{{QStringLiteral("metodo"), QString::fromLatin1(p.metodo)},
                                      {QStringLiteral("ruta"), ruta},
                                      {QStringLiteral("consulta"), QString::fromLatin1(p.consulta)},
                                      {QStringLiteral("operacion"), operacion},
                                      {QStringLiteral("cabeceras"), cabeceras},
                                      {QStringLiteral("cuerpo"), QString::fromUtf8(cuerpo)},
                                      {QStringLiteral("bytesRecibidos"), p.cuerpo.size()}});

        QJsonObject respuesta;
        // With a script of A and B, the first call takes A out of the list, and later calls find
        // only B, which is read without removing it.
        QList<QJsonObject>& guion = e.guion[operacion];
        if (guion.isEmpty())
            respuesta = respuestaEnlatada(operacion, cuerpo);
        else if (guion.size() == 1)
            respuesta = guion.first();
        else
            respuesta = guion.takeFirst();

        // Raw "cuerpo" takes precedence over "valor". With neither, the body is empty, as in the
        // canned 204 answers.
        const int estado = respuesta.value(QStringLiteral("estado")).toInt(200);
        QByteArray datos;
        if (respuesta.contains(QStringLiteral("cuerpo")))
            datos = respuesta.value(QStringLiteral("cuerpo")).toString().toUtf8();
        else if (respuesta.contains(QStringLiteral("valor")))
            datos = json(QJsonObject{{QStringLiteral("value"), respuesta.value(QStringLiteral("valor"))}});
        QByteArray codificacion = respuesta.value(QStringLiteral("codificacion")).toString().toLatin1();
        if (codificacion == "gzip")
            datos = comprime(datos, 16 + MAX_WBITS);
        else if (codificacion == "deflate")
            datos = comprime(datos, MAX_WBITS);
        else if (codificacion == "deflate-crudo") {
            // HTTP has no separate name for raw deflate, so the header says "deflate" although the
            // body lacks the zlib wrapper. This exercises clients that must cope with both forms.
            datos = comprime(datos, -MAX_WBITS);
            codificacion = "deflate";
        }
        // A header that claims an encoding the body does not have: an answer that does not inflate.
        if (respuesta.contains(QStringLiteral("declaraCodificacion")))
            codificacion = respuesta.value(QStringLiteral("declaraCodificacion")).toString().toLatin1();
        const int retraso = respuesta.value(QStringLiteral("retrasoMs")).toInt();
        if (retraso <= 0)
            return envia(socket, estado, datos, codificacion);
        // The client may hang up during the delay, and the socket is then deleted. QPointer turns
        // null in that case, so the timer does not write to a destroyed object.
        QPointer<QTcpSocket> vivo(socket);
        QTimer::singleShot(retraso, this, [this, vivo, estado, datos, codificacion] {
            if (vivo)
                envia(vivo, estado, datos, codificacion);
        });
    }

    void control(QTcpSocket* socket, const Peticion& p, const QStringList& partes) {
        if (partes.value(0) != QLatin1String("escenarios"))
            return envia(socket, 404, "{}");
        if (partes.size() == 1 && p.metodo == "POST") {
            // Incremented before use, so the first scenario is 1 and 0 stays for requests outside
            // any scenario.
            const int id = ++m_ultimo;
            m_escenarios.emplace(id, Escenario{});
            return envia(socket, 200, json(QJsonObject{{QStringLiteral("prefijo"), QStringLiteral("/e/%1").arg(id)}}));
        }
        // A part that is not a number converts to 0, the scenario of requests made without a
        // prefix. Its record can be read too, once such a request has come in.
        const auto it = m_escenarios.find(partes.value(1).toInt());
        if (it == m_escenarios.end())
            return envia(socket, 404, "{}");
        Escenario& e = it->second;
        if (partes.value(2) == QLatin1String("guion") && p.metodo == "POST") {
            const QJsonObject orden = QJsonDocument::fromJson(p.cuerpo).object();
            // New answers go behind those still queued. If a script has run down to its last
            // answer B and C is added, the next call still gets B and the ones after it C.
            QList<QJsonObject>& guion = e.guion[orden.value(QStringLiteral("operacion")).toString()];
            for (const QJsonValue& r : orden.value(QStringLiteral("respuestas")).toArray())
                guion.append(r.toObject());
            return envia(socket, 200, "{}");
        }
        // Reading does not empty the record, so it can be fetched repeatedly and grows with each
        // request.
        if (partes.value(2) == QLatin1String("registro"))
            return envia(socket, 200, json(e.registro));
        envia(socket, 404, "{}");
    }

    QTcpServer m_servidor;
    // Scenarios are not removed while the server runs, and std::map keeps references to its
    // elements valid when others are added.
    std::map<int, Escenario> m_escenarios;
    int m_ultimo = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser opciones;
    opciones.addHelpOption();
    const QCommandLineOption puerto(QStringLiteral("puerto"), QStringLiteral("Puerto (0: uno libre)."),
                                    QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption archivo(QStringLiteral("archivo-puerto"), QStringLiteral("Archivo que recibe el puerto."),
                                     QStringLiteral("ARCHIVO"));
    opciones.addOption(puerto);
    opciones.addOption(archivo);
    opciones.process(app);

    Servidor servidor;
    // Text that is not a number converts to 0 and so takes a free port.
    if (!servidor.escucha(quint16(opciones.value(puerto).toUInt()))) {
        std::fprintf(stderr, "qbx_servicio_simulado: no se pudo escuchar en 127.0.0.1\n");
        return 1;
    }
    // Written only after listening has begun, so a reader that finds the port can connect at once.
    // QSaveFile puts the file in place on commit, so a process waiting for it does not see a
    // half-written number.
    if (opciones.isSet(archivo)) {
        QSaveFile f(opciones.value(archivo));
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray::number(servidor.puerto()) + "\n") < 0 || !f.commit()) {
            std::fprintf(stderr, "qbx_servicio_simulado: no se pudo escribir el puerto\n");
            return 1;
        }
    }
    std::printf("qbx_servicio_simulado: http://127.0.0.1:%u\n", unsigned(servidor.puerto()));
    // When stdout is a pipe it is usually buffered in blocks. Without the flush, the line could
    // stay unseen while the event loop runs.
    std::fflush(stdout);
    return app.exec();
}
