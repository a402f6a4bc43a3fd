/*
 * Accepts connections on a port the system picks and feeds what arrives on each to atiende, which
 * parses the request head, records it and writes one answer before closing. Each socket has its
 * own buffer, so a head split over several reads is pieced together. Answers are looked up when
 * the request comes in, so responde or respondeATodo must run before the client asks.
 */
#include "servidor_http.h"

#include <QtNetwork/QTcpSocket>

#include <memory>

namespace qbxtest {

ServidorHttp::ServidorHttp(const QHostAddress& direccion) {
    connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_servidor.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                buffer->append(s->readAll());
                atiende(s, *buffer);
            });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    m_servidor.listen(direccion, 0);
}

ServidorHttp::~ServidorHttp() {
    m_servidor.close();
}

QString ServidorHttp::base() const {
    return QStringLiteral("http://%1:%2").arg(m_servidor.serverAddress().toString()).arg(m_servidor.serverPort());
}

void ServidorHttp::responde(const QByteArray& ruta, const QByteArray& tipo, const QByteArray& cuerpo, int estado) {
    // Setting an answer ends the silence of callaSiempre, but requests that came in meanwhile stay
    // unanswered.
    m_calla = false;
    m_respuestas[ruta] = {estado, tipo, cuerpo};
}

void ServidorHttp::respondeATodo(int estado, const QByteArray& cuerpo, const QByteArray& tipo) {
    m_calla = false;
    m_paraTodo = Respuesta{estado, tipo, cuerpo};
}

QStringList ServidorHttp::rutas() const {
    QStringList r;
    for (const Peticion& p : peticiones)
        r << QString::fromLatin1(p.metodo + ' ' + p.destino);
    return r;
}

void ServidorHttp::atiende(QTcpSocket* s, QByteArray& buffer) {
    const qsizetype fin = buffer.indexOf("\r\n\r\n");
    if (fin < 0)
        return;
    const QList<QByteArray> lineas = buffer.left(fin).split('\n');
    buffer.remove(0, fin + 4);
    Peticion p;
    const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
    p.metodo = primera.value(0);
    p.destino = primera.value(1);
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const QByteArray linea = lineas[i].trimmed();
        const qsizetype dp = linea.indexOf(':');
        // A repeated header keeps its last value, because insert replaces the earlier one.
        if (dp > 0)
            p.cabeceras.insert(linea.left(dp).trimmed().toLower(), linea.mid(dp + 1).trimmed());
    }
    // Recorded before the silence check, so rutas also lists requests that get no answer. Their
    // connection is not closed from this side.
    peticiones << p;
    if (m_calla)
        return;
    const qsizetype consulta = p.destino.indexOf('?');
    const QByteArray ruta = consulta < 0 ? p.destino : p.destino.left(consulta);
    Respuesta r{404, "text/plain", {}};
    if (const auto it = m_respuestas.constFind(ruta); it != m_respuestas.cend())
        r = *it;
    else if (m_paraTodo)
        r = *m_paraTodo;
    s->write("HTTP/1.1 " + QByteArray::number(r.estado) + (r.estado == 200 ? " OK" : " X") +
             "\r\nContent-Type: " + r.tipo + "\r\nContent-Length: " + QByteArray::number(r.cuerpo.size()) +
             "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + r.cuerpo);
    // The socket closes only after its pending bytes are written, so the answer just queued is not
    // cut off.
    s->disconnectFromHost();
}

} // namespace qbxtest
