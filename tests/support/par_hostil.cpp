/*
 * Plays scripted HTTP replies and counts how much of each body has left the socket. For each
 * connection, lee collects the request and picks the script, empieza sends the headers and the
 * fixed body, and then a timer or continua sends the filler, both through escribe. The
 * bytesWritten signal drives the rest: it updates the counts and calls continua, which tops up the
 * queue and closes once nothing is left. One exchange keeps its state in a Conexion, while
 * peticiones, enviados, clienteSeFue and completo are shared by all connections.
 */
#include "par_hostil.h"

#include <QtCore/QTimer>
#include <QtNetwork/QTcpSocket>

#include <memory>

namespace qbxtest {

namespace {

// What the peer keeps queued in its socket at most: it writes more only as the client takes it.
constexpr qint64 kEnCola = 256 * 1024;

} // namespace

struct ParHostil::Conexion {
    QTcpSocket* socket = nullptr;
    ParHostil::Guion guion;
    QByteArray entrada;
    bool respondiendo = false;
    qint64 quedan = 0;    // filler still to send
    qint64 cabeza = 0;    // header bytes handed to the socket and not yet written by it
    qint64 enCurso = 0;   // body bytes handed to the socket and not yet written by it
    qint64 esperados = 0; // the whole scripted body
    qint64 salidos = 0;   // body bytes the socket wrote
    bool cerrado = false; // the last chunk went
    std::unique_ptr<QTimer> goteo;
};

ParHostil::ParHostil(const QHostAddress& direccion) {
    connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_servidor.nextPendingConnection()) {
            // The lambdas connected to the socket hold the lasting references, so the Conexion
            // lives until the socket is deleted and its connections go.
            auto c = std::make_shared<Conexion>();
            c->socket = s;
            connect(s, &QTcpSocket::readyRead, this, [this, c] { lee(*c); });
            connect(s, &QTcpSocket::bytesWritten, this, [this, c](qint64 n) {
                // Headers go first and are not counted: only what leaves beyond them is body.
                const qint64 cabeza = std::min(n, c->cabeza);
                c->cabeza -= cabeza;
                n -= cabeza;
                // With 60 header bytes pending, a report of 90 counts 60 as header and 30 as body.
                // Chunk framing is part of n but not of enCurso, so this cap keeps salidos from
                // passing the data handed over.
                const qint64 cuerpo = std::min(n, c->enCurso);
                c->enCurso -= cuerpo;
                c->salidos += cuerpo;
                enviados += cuerpo;
                continua(*c);
            });
            connect(s, &QTcpSocket::disconnected, this, [this, c] {
                if (c->respondiendo && c->salidos < c->esperados)
                    clienteSeFue = true;
                // Stops the ticks, which write to this socket, before it is deleted.
                c->goteo.reset();
                c->socket->deleteLater();
            });
        }
    });
    m_servidor.listen(direccion, 0);
}

ParHostil::~ParHostil() {
    m_servidor.close();
}

QString ParHostil::base() const {
    return QStringLiteral("http://%1:%2").arg(m_servidor.serverAddress().toString()).arg(m_servidor.serverPort());
}

void ParHostil::lee(Conexion& c) {
    c.entrada.append(c.socket->readAll());
    if (c.respondiendo)
        return;
    const qsizetype fin = c.entrada.indexOf("\r\n\r\n");
    if (fin < 0)
        return;
    Peticion p;
    const QList<QByteArray> lineas = c.entrada.left(fin).split('\n');
    const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
    p.metodo = primera.value(0);
    p.destino = primera.value(1);
    qint64 largo = 0;
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const QByteArray linea = lineas[i].trimmed();
        const qsizetype dp = linea.indexOf(':');
        if (dp <= 0)
            continue;
        const QByteArray nombre = linea.left(dp).trimmed().toLower();
        const QByteArray valor = linea.mid(dp + 1).trimmed();
        p.cabeceras.append({nombre, valor});
        if (nombre == "content-length")
            largo = valor.toLongLong();
    }
    // With fin = 50 and a declared length of 10, the request is whole at 64 bytes.
    if (c.entrada.size() - fin - 4 < largo)
        return; // the body is still coming
    p.cuerpo = c.entrada.mid(fin + 4, largo);
    peticiones.append(p);
    const qsizetype consulta = p.destino.indexOf('?');
    // The script is copied, so a later responde call leaves a reply in progress unchanged. A
    // target of "/a?x=1" is looked up as "/a".
    c.guion = m_porRuta.value(consulta < 0 ? p.destino : p.destino.left(consulta), m_guion);
    c.respondiendo = true;
    empieza(c);
}

void ParHostil::empieza(Conexion& c) {
    const Guion& g = c.guion;
    c.esperados = g.cuerpo.size() + g.relleno;
    c.quedan = g.relleno;
    QByteArray cabeza = "HTTP/1.1 " + QByteArray::number(g.estado) + ' ' + g.razon + "\r\n";
    for (const auto& [nombre, valor] : g.cabeceras)
        cabeza += nombre + ": " + valor + "\r\n";
    if (g.largoDeclarado == -2)
        cabeza += "Content-Length: " + QByteArray::number(c.esperados) + "\r\n";
    else if (g.largoDeclarado >= 0)
        cabeza += "Content-Length: " + QByteArray::number(g.largoDeclarado) + "\r\n";
    if (g.troceado)
        cabeza += "Transfer-Encoding: chunked\r\n";
    cabeza += "Connection: close\r\n\r\n";
    c.cabeza = cabeza.size();
    c.socket->write(cabeza);
    escribe(c, g.cuerpo);
    if (g.intervaloMs > 0 && c.quedan > 0) {
        c.goteo = std::make_unique<QTimer>();
        QObject::connect(c.goteo.get(), &QTimer::timeout, c.socket, [this, &c] {
            if (c.quedan <= 0)
                return;
            // A relleno of 5 with the pattern "abc" sends a, b, c, a, b. The pattern must not be
            // empty when there is filler.
            const qint64 i = (c.guion.relleno - c.quedan) % c.guion.patron.size();
            --c.quedan;
            escribe(c, c.guion.patron.mid(i, 1));
        });
        c.goteo->start(g.intervaloMs);
        return;
    }
    continua(c);
}

void ParHostil::escribe(Conexion& c, const QByteArray& datos) {
    // In chunked form an empty block would have a size line of 0, which ends the body early.
    if (datos.isEmpty())
        return;
    c.enCurso += datos.size();
    if (c.guion.troceado)
        c.socket->write(QByteArray::number(datos.size(), 16) + "\r\n");
    c.socket->write(datos);
    if (c.guion.troceado)
        c.socket->write("\r\n");
}

void ParHostil::continua(Conexion& c) {
    if (!c.respondiendo || !c.socket || c.socket->state() != QAbstractSocket::ConnectedState)
        return;
    // The queue is tested before each block, so it may pass kEnCola by about one block of 64 KiB.
    // Each bytesWritten brings control back here for more.
    if (c.guion.intervaloMs == 0) {
        // Blocks of the pattern, each starting where the last one stopped.
        while (c.quedan > 0 && c.socket->bytesToWrite() < kEnCola) {
            const QByteArray& patron = c.guion.patron;
            const qint64 hecho = c.guion.relleno - c.quedan;
            QByteArray bloque;
            const qint64 largo = std::min<qint64>(c.quedan, 64 * 1024);
            bloque.reserve(largo + patron.size());
            // After 65536 bytes of "abc", 65536 % 3 = 1, so the next block starts at b.
            bloque.append(patron.mid(hecho % patron.size()));
            while (bloque.size() < largo)
                bloque.append(patron);
            bloque.truncate(largo);
            c.quedan -= largo;
            escribe(c, bloque);
        }
    }
    // The flag cerrado keeps the closing chunk to a single one, since continua runs again on later
    // bytesWritten signals.
    if (c.quedan == 0 && c.guion.troceado && !c.cerrado) {
        c.cerrado = true;
        c.socket->write("0\r\n\r\n");
    }
    // Closing waits until the socket has drained, headers included. When largoDeclarado is above
    // the body size, this close is what cuts the reply short.
    if (c.quedan == 0 && c.enCurso == 0 && c.socket->bytesToWrite() == 0) {
        completo = c.salidos == c.esperados;
        c.respondiendo = false;
        c.socket->disconnectFromHost();
    }
}

} // namespace qbxtest
