/*
 * Runs SQL on another workstation's database by posting JSON requests to its sharing server. A
 * request goes through pide(), which adds the instance id and deals with an instance the server
 * has dropped, then envia(), which turns HTTP states and reported errors into exceptions, then
 * Red, which does the network work on its own thread while the caller waits. The first request
 * opens an instance if there is none, and the transaction flag always refers to that instance.
 * Results arrive in batches that the cursor requests as it advances.
 */
#include "RemoteDBDatabase.h"

#include "qbx_error.h"
#include "qbx_logger.h"

#include <QtCore/QJsonArray>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <future>

using namespace qbx::localdb;
namespace rdb = qbx::localdb::remotedb;

namespace {

// Dropping an instance is a courtesy to the server, which drops idle ones by itself: it must not
// hold a closing program for the whole request time-out when the server is gone.
constexpr int kTiempoCierreMs = 5000;

// An estado of 0 means that no HTTP status was received; only then is errorRed filled.
struct RespuestaRed {
    int estado = 0;
    QByteArray cuerpo;
    QString errorRed;
};

// Holds one batch of rows in memory and the server's cursor number, where 0 means there is nothing
// more to fetch or close. It keeps a reference to the client, which must outlive it.
class CursorRemoto : public CursorSql {
public:
    CursorRemoto(TRemoteDBDatabase& cliente, const QJsonObject& respuesta) : m_cliente(cliente) {
        const QJsonArray columnas = respuesta.value(QLatin1String("columns")).toArray();
        for (const QJsonValue& c : columnas) {
            const QJsonArray par = c.toArray();
            m_nombres << par.at(0).toString();
            m_tipos << rdb::tipoDeEtiqueta(par.at(1).toString());
        }
        m_afectadas = respuesta.value(QLatin1String("affected")).toInt(-1);
        // Has to come after the names and types are filled, because tomaLote() checks and decodes
        // each row against them.
        tomaLote(respuesta);
    }

    ~CursorRemoto() override {
        if (m_cursor == 0)
            return;
        // An exception must not leave a destructor, so a failed close is dropped here.
        try {
            m_cliente.pide(QStringLiteral("closecursor"), QJsonObject{{QLatin1String("cursor"), m_cursor}});
        } catch (const qbx::Error&) {
            // The server drops a cursor with its transaction or its instance anyway.
        }
    }

    bool eof() const override { return m_pos >= m_filas.size(); }

    void siguiente() override {
        // With 100 rows held, stepping from position 99 to 100 fetches the next batch and restarts
        // at 0; if the server cursor is 0, the position stays at 100 and eof() becomes true.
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
    // Valid only while eof() is false, since the position is then inside the batch.
    QVariant valor(int i) const override { return m_filas.at(m_pos).at(i); }
    int filasAfectadas() const override { return m_afectadas; }

private:
    void tomaLote(const QJsonObject& respuesta) {
        m_filas.clear();
        m_pos = 0;
        m_cursor = respuesta.value(QLatin1String("cursor")).toInteger(0);
        const QJsonArray filas = respuesta.value(QLatin1String("rows")).toArray();
        m_filas.reserve(filas.size());
        for (const QJsonValue& f : filas) {
            const QJsonArray valores = f.toArray();
            // Types and values are indexed by column, so a row of another width would be read out
            // of range.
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

// Owns a thread with an event loop where the network manager lives. Replies are processed there,
// so a caller can block in post() without needing an event loop of its own.
struct TRemoteDBDatabase::Red {
    QThread hilo;
    QObject* contexto = nullptr;
    QNetworkAccessManager* nam = nullptr;

    Red() {
        hilo.setObjectName(QStringLiteral("qbx-remotedb-client"));
        hilo.start();
        contexto = new QObject;
        contexto->moveToThread(&hilo);
        // The manager must be created on the thread that uses it, and the blocking call ensures
        // nam is set before the constructor returns.
        QMetaObject::invokeMethod(
            contexto,
            [this] {
                nam = new QNetworkAccessManager(contexto);
                // The sharing server is on the workstations' own network, never behind a proxy.
                nam->setProxy(QNetworkProxy::NoProxy);
            },
            Qt::BlockingQueuedConnection);
    }

    ~Red() {
        // The context is deleted on its own thread as that thread finishes, taking the manager
        // with it as its child. The wait is needed because a QThread must not be destroyed while
        // running.
        contexto->deleteLater();
        hilo.quit();
        hilo.wait();
    }

    RespuestaRed post(const QUrl& url, const QByteArray& autorizacion, const QByteArray& cuerpo, int tiempoMs) {
        std::promise<RespuestaRed> promesa;
        std::future<RespuestaRed> futuro = promesa.get_future();
        // The lambda can refer to this function's locals because futuro.get() keeps them alive
        // until the finished handler sets the promise. Calling post() from the network thread
        // itself would wait forever.
        QMetaObject::invokeMethod(
            contexto,
            [&] {
                QNetworkRequest request(url);
                request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
                request.setRawHeader(QByteArrayLiteral("Authorization"), autorizacion);
                // Counts time without data moving, not total time, so a long reply that keeps
                // arriving is not cut off.
                request.setTransferTimeout(tiempoMs);
                // A redirect is not followed, so the credentials go only to the configured
                // address; envia() reports the 3xx status as unexpected.
                request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
                QNetworkReply* reply = nam->post(request, cuerpo);
                QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 recibidos, qint64) {
                    // Limits how much a reply can accumulate. Aborting still emits finished, which
                    // wakes the waiting caller.
                    if (recibidos > 2 * rdb::kMaxCuerpo)
                        reply->abort();
                });
                QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &promesa] {
                    RespuestaRed r;
                    r.estado = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                    r.cuerpo = reply->readAll();
                    if (r.estado == 0)
                        r.errorRed = reply->errorString();
                    reply->deleteLater();
                    promesa.set_value(std::move(r));
                });
            },
            Qt::QueuedConnection);
        return futuro.get();
    }
};

TRemoteDBDatabase::TRemoteDBDatabase(TRemoteDBOpciones opciones)
    : m_opciones(std::move(opciones)), m_red(std::make_unique<Red>()) {}

TRemoteDBDatabase::~TRemoteDBDatabase() {
    // The close request needs m_red, which still exists here because members are destroyed after
    // this body.
    Desconecta();
}

QJsonObject TRemoteDBDatabase::envia(const QString& operacion, const QJsonObject& cuerpo, int tiempoMs, int& estado) {
    const QByteArray texto = rdb::aTexto(cuerpo);
    if (texto.size() > rdb::kMaxCuerpo)
        throw qbx::Error(QStringLiteral("La petición excede el tamaño que acepta el servidor de datos."));
    const QUrl url(m_opciones.Direccion + operacion);
    const QByteArray autorizacion =
        QByteArrayLiteral("Basic ") + (m_opciones.Usuario.toUtf8() + ':' + m_opciones.Clave.toUtf8()).toBase64();
    const RespuestaRed r = m_red->post(url, autorizacion, texto, tiempoMs);
    estado = r.estado;
    switch (r.estado) {
    case 0:
        throw qbx::Error(QStringLiteral("No se pudo comunicar con el servidor de datos %1: %2")
                             .arg(url.toString(QUrl::RemoveUserInfo), r.errorRed));
    case int(rdb::Estado::Ok):
        break;
    case int(rdb::Estado::NoAutorizado):
        throw qbx::Error(QStringLiteral("El servidor de datos rechazó el usuario o la contraseña."));
    case int(rdb::Estado::NoEncontrado):
        throw qbx::Error(QStringLiteral("El servidor de datos %1 no comparte la base de datos de esta cuenta.")
                             .arg(m_opciones.Direccion));
    // Not thrown here: pide() reads estado and decides whether the request can be repeated on a
    // new instance.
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
    const QJsonValue error = respuesta.value(QLatin1String("error"));
    // An error can also come inside a reply with the Ok status, and its text becomes the
    // exception's message.
    if (error.isString())
        throw qbx::Error(error.toString());
    return respuesta;
}

void TRemoteDBDatabase::Conecta() {
    // Closes any instance still held, so that reconnecting does not leave it open on the server.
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
    const QString instancia = m_instancia;
    // Forgotten before the request is sent, so this side ends up disconnected even if the close
    // fails. It calls envia() directly because pide() would open a new instance just to close the
    // old one.
    m_instancia.clear();
    m_enTransaccion = false;
    try {
        int estado = 0;
        envia(QStringLiteral("close"), QJsonObject{{QLatin1String("instance"), instancia}}, kTiempoCierreMs, estado);
    } catch (const qbx::Error& e) {
        qbx::platform::logError("TRemoteDBDatabase", "Desconecta", e.message());
    }
}

// Sends a request on the current instance and repeats it at most once. An execute outside a
// transaction that finds its instance gone reconnects and is sent again as attempt 1; a second
// loss throws. Inside a transaction the first loss throws, since repeating one statement would not
// restore the earlier ones.
QJsonObject TRemoteDBDatabase::pide(const QString& operacion, QJsonObject cuerpo) {
    if (m_instancia.isEmpty())
        Conecta();
    for (int intento = 0;; ++intento) {
        // Set on every pass because the id changes after a reconnection.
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
        // These four operations refer to a cursor or transaction of the lost instance, which a new
        // one does not have.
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
    // Set only after the server has answered, so an instance lost during begin can still be
    // replaced and the request repeated.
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

// Failure is handled as in Confirma(): the instance is dropped. Desconecta() catches its own
// qbx::Error, so the caller receives the original exception.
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
    // The reply already carries the first batch, so a result that comes with cursor 0 needs no
    // further request.
    return std::make_unique<CursorRemoto>(*this, respuesta);
}
