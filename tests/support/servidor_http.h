#pragma once
// A loopback HTTP listener for tests: it answers each path with a fixed answer (or every path with
// one), or never answers, and records every request it gets. It speaks just enough HTTP/1.1 for a
// client or a browser that reads one answer per connection.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <optional>

namespace qbxtest {

class ServidorHttp : public QObject {
public:
    struct Peticion {
        QByteArray metodo;
        QByteArray destino;                      // path with its query
        QHash<QByteArray, QByteArray> cabeceras; // names in lower case
    };
    struct Respuesta {
        int estado = 200;
        QByteArray tipo = "text/plain";
        QByteArray cuerpo;
    };

    explicit ServidorHttp(const QHostAddress& direccion = QHostAddress::LocalHost);
    ~ServidorHttp() override;

    bool escuchando() const { return m_servidor.isListening(); }
    // "http://<address>:<port>", without a trailing slash.
    QString base() const;

    // The answer for a path (without its query); other paths get the answer for every path when one
    // is set, else 404.
    void responde(const QByteArray& ruta, const QByteArray& tipo, const QByteArray& cuerpo, int estado = 200);
    void respondeATodo(int estado, const QByteArray& cuerpo, const QByteArray& tipo = "application/octet-stream");
    // From now on requests are read and recorded but never answered.
    void callaSiempre() { m_calla = true; }

    QList<Peticion> peticiones;
    // "METHOD destino" of every request, in order.
    QStringList rutas() const;

private:
    void atiende(class QTcpSocket* s, QByteArray& buffer);

    QTcpServer m_servidor;
    QHash<QByteArray, Respuesta> m_respuestas;
    std::optional<Respuesta> m_paraTodo;
    bool m_calla = false;
};

} // namespace qbxtest
