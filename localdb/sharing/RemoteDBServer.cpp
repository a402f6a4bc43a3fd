/*
 * Serves SQL over HTTP to remote clients, giving each one a database connection of its own on a
 * thread of its own. A request is checked from its headers, matched to its instance on the
 * server's thread, queued on that instance's pool and answered from there. A mutex guards the
 * table of instances and the bookkeeping that the threads share. An instance that is closed, idle
 * or failed moves from instancias to descartadas, releases its connection on its own thread and is
 * destroyed later. A timer cancels statements, drops idle instances and destroys released ones;
 * stopping does the same for all of them and waits.
 */
#include "RemoteDBServer.h"

#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_servidorhttp.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QMutex>
#include <QtCore/QRandomGenerator>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

#include <openssl/crypto.h>

#include <algorithm>
#include <unordered_map>

using namespace qbx::localdb;
namespace rdb = qbx::localdb::remotedb;

namespace {

// The shortest idle limit a client can obtain, whatever it asks for in "open".
constexpr int kTiempoMinimoInstanciaMs = 1000;
// The time limits are looked at only this often, so an instance or a statement can run about a
// second past its own.
constexpr int kIntervaloRevisionServidorMs = 1000;
// The stack of an instance's thread, where the engine prepares and runs the client's statements.
// Its parser and evaluator recurse once per operator: at the largest statement accepted the
// deepest form measured ('1||1||...') needs 26 MB, a chain of 'AND 1=1' 2.8 MB. Only the pages
// used are ever backed by memory.
constexpr uint kPilaInstancia = 64u * 1024 * 1024;

// One client's database instance. Its connection and cursors are used only on the one thread of
// its pool (a QSqlDatabase belongs to the thread that opened it); the server's mutex guards the
// rest. It is destroyed by the server, never on its own thread.
struct Instancia {
    QString id;
    // How long the instance may stay without requests before revisaInstancias drops it; abre sets
    // it from what the client asks.
    int tiempoMs = rdb::kTiempoInstanciaMs;
    QThreadPool pool;
    std::unique_ptr<ConexionLocal> conexion;
    // Holds only results with rows left to send; a result that fits in its first batch never
    // enters here.
    std::unordered_map<qint64, std::unique_ptr<CursorSql>> cursores;
    // Starts at 1 because the client reads a missing or 0 cursor id as "no more rows".
    qint64 siguienteCursor = 1;
    // A Reloj() time, renewed when a request arrives and again when it ends, so that a long
    // statement does not count as idleness.
    qint64 ultimoUso = 0;
    quint64 conexionHttp = 0; // the connection of its latest request
    // Requests queued or running. While it is not 0, neither the idle check nor haceSitio may drop
    // the instance.
    int ocupada = 0;
    // Atomic because libera sets it without the mutex while the server's timer reads it.
    std::atomic<bool> liberada{false};
    // Guarded by the server's mutex: how to stop the running operation, when it started (-1 none
    // runs) and why it was cancelled (empty when it was not).
    std::shared_ptr<CancelacionSql> cancelacion;
    qint64 inicioOperacion = -1;
    QString motivoCancelacion;

    Instancia() {
        // One thread makes the operations of an instance run one at a time, in the order they were
        // queued.
        pool.setMaxThreadCount(1);
        // A negative time-out keeps the idle thread alive. If it expired, the next request would
        // run on a new thread that did not open the connection.
        pool.setExpiryTimeout(-1);
        pool.setStackSize(kPilaInstancia);
    }

    // Rolls back what is open and closes the connection; runs on the instance's thread.
    void libera() {
        // The cursors go first because they read through the connection and inside the transaction
        // that are ended next.
        cursores.clear();
        if (conexion) {
            if (conexion->enTransaccion()) {
                try {
                    conexion->revierte();
                } catch (const qbx::Error& e) {
                    // A failed rollback is only logged, so that the connection is still closed and
                    // the instance can be destroyed.
                    qbx::platform::logError("TRemoteDBServer", "libera", e.message());
                }
            }
            conexion->cierra();
            conexion.reset();
        }
        // Set last: from here on the timer may pick the instance for destruction, and it still
        // waits for this task to return.
        liberada = true;
    }
};

RespuestaHttp respuesta(rdb::Estado estado, const QJsonObject& cuerpo = {}) {
    return RespuestaHttp{int(estado), rdb::aTexto(cuerpo)};
}

// Digests have one length whatever the text, so the credentials can be compared over a fixed
// number of bytes.
QByteArray resumen(const QByteArray& texto) {
    return QCryptographicHash::hash(texto, QCryptographicHash::Sha256);
}

// Estimates how much a value adds to the answer; it only decides when a batch is full, so it need
// not be exact. Binary data is counted a third larger: 3000 bytes count as 4004.
qint64 tamanoAproximado(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QByteArray:
        return v.toByteArray().size() * 4 / 3 + 4;
    case QMetaType::QString:
        return v.toString().size() + 4;
    default:
        return 24;
    }
}

// Reads the next rows of the cursor into the answer; true when the cursor has more.
bool leeLote(CursorSql& cursor, QJsonObject& salida) {
    QJsonArray filas;
    qint64 bytes = 0;
    // The limits are tested before a row is read, so the row that passes the byte limit is still
    // included. A row larger than the whole limit therefore travels as a batch of one instead of
    // blocking the cursor.
    while (!cursor.eof() && filas.size() < rdb::kFilasPorLote && bytes < rdb::kBytesPorLote) {
        QJsonArray fila;
        for (int i = 0; i < cursor.numColumnas(); ++i) {
            const QVariant v = cursor.valor(i);
            bytes += tamanoAproximado(v);
            fila.append(rdb::codificaValor(v));
        }
        filas.append(fila);
        // Moving on before eof() is asked again shows whether anything follows the last row sent,
        // so a result that ends exactly at the limit leaves no cursor open.
        cursor.siguiente();
    }
    salida.insert(QLatin1String("rows"), filas);
    return !cursor.eof();
}

} // namespace

// The state behind the server. http and the timer live on hilo, and contexto is the object through
// which other threads pass work to it.
struct TRemoteDBServer::Impl {
    TFireDacFirebirdConnection::Fabrica fabrica;
    TRemoteDBServerOpciones opciones;
    // The digests of the expected account and password are computed once here; each request only
    // has its own to compute.
    QByteArray resumenCuenta;
    QByteArray resumenClave;

    QThread hilo;
    QObject* contexto = nullptr;
    std::unique_ptr<ServidorHttp> http;

    mutable QMutex mutex;
    std::unordered_map<QString, std::unique_ptr<Instancia>> instancias;
    // Owns the instances that requests can no longer find but whose thread may still be working.
    // Pointers held by queued tasks stay valid because moving the unique_ptr does not move the
    // object.
    std::vector<std::unique_ptr<Instancia>> descartadas;

    Impl(TFireDacFirebirdConnection::Fabrica f, TRemoteDBServerOpciones o)
        : fabrica(std::move(f)), opciones(std::move(o)), resumenCuenta(resumen(opciones.Cuenta.toUtf8())),
          resumenClave(resumen(opciones.Clave.toUtf8())) {
        hilo.setObjectName(QStringLiteral("qbx-remotedb-server"));
        hilo.start();
        contexto = new QObject;
        contexto->moveToThread(&hilo);
        // The HTTP server and the timer are created on hilo because Qt objects of this kind must
        // be used on the thread they belong to. The call waits, so http exists when the
        // constructor returns.
        enHilo([this] {
            LimitesHttp limites = opciones.Red;
            // The body limit comes from its own option and replaces whatever opciones.Red carries.
            limites.maxCuerpo = opciones.MaxCuerpo;
            http = std::make_unique<ServidorHttp>(
                [this](const PeticionHttp& p) { return admite(p); },
                [this](PeticionHttp p, ServidorHttp::Responde r) { atiende(std::move(p), std::move(r)); }, limites);
            auto* revision = new QTimer(contexto);
            QObject::connect(revision, &QTimer::timeout, contexto, [this] {
                // Destruction comes last in each round, so an instance dropped a line earlier can
                // already go if its thread was quick; otherwise it waits for a later round.
                cancelaVencidas(Reloj(), false);
                revisaInstancias(Reloj());
                destruyeLiberadas(false);
            });
            revision->start(kIntervaloRevisionServidorMs);
        });
    }

    // Instances are finished first, while the server's thread still runs. Then http is destroyed
    // on that thread, and contexto takes the timer with it when the thread ends.
    ~Impl() {
        detiene();
        enHilo([this] { http.reset(); });
        contexto->deleteLater();
        hilo.quit();
        hilo.wait();
    }

    // Runs f on the server's thread and waits for it, so f may capture local variables by
    // reference. Calling it from that same thread would deadlock, and so would calling it with the
    // mutex held, because the timer's work takes the mutex.
    template <class F> void enHilo(F&& f) {
        QMetaObject::invokeMethod(contexto, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }

    // Accepts the scheme name in any letter case and refuses text that is not strict base64.
    bool credencialesValidas(const QByteArray& autorizacion) const {
        if (!autorizacion.left(6).toLower().startsWith("basic "))
            return false;
        const auto decoded =
            QByteArray::fromBase64Encoding(autorizacion.mid(6).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        // Only the first colon separates, so a password may contain others: "ana:a:b" is user
        // "ana" with password "a:b".
        const qsizetype separador = decoded.decoded.indexOf(':');
        if (separador < 0)
            return false;
        const QByteArray usuario = resumen(decoded.decoded.left(separador));
        const QByteArray clave = resumen(decoded.decoded.mid(separador + 1));
        // Both compared in full, in constant time, so neither the time nor the order tells which failed.
        const int distintaCuenta = CRYPTO_memcmp(usuario.constData(), resumenCuenta.constData(), usuario.size());
        const int distintaClave = CRYPTO_memcmp(clave.constData(), resumenClave.constData(), clave.size());
        return (distintaCuenta | distintaClave) == 0;
    }

    // On the server's thread, from the headers alone: wrong credentials whatever the path, then a
    // method or a path that is not the account's module.
    std::optional<RespuestaHttp> admite(const PeticionHttp& peticion) const {
        if (!credencialesValidas(peticion.autorizacion)) {
            qbx::platform::logError("TRemoteDBServer", "atiende",
                                    QStringLiteral("Petición rechazada: usuario o contraseña incorrectos."));
            return respuesta(rdb::Estado::NoAutorizado);
        }
        if (peticion.metodo != "POST")
            return respuesta(rdb::Estado::MetodoNoPermitido);
        if (operacionDe(peticion.ruta).isEmpty())
            return respuesta(rdb::Estado::NoEncontrado);
        // No answer at this point means the request is accepted, and atiende takes it from there.
        return std::nullopt;
    }

    // The operation a path names in this account's module; empty for any other path.
    QString operacionDe(const QString& ruta) const {
        static const QStringList operaciones{QStringLiteral("open"),     QStringLiteral("close"),
                                             QStringLiteral("begin"),    QStringLiteral("commit"),
                                             QStringLiteral("rollback"), QStringLiteral("execute"),
                                             QStringLiteral("fetch"),    QStringLiteral("closecursor")};
        if (!ruta.startsWith(rdb::kRutaBase))
            return {};
        // What follows the base path must be exactly the account and the operation.
        // "cuenta/execute" gives two parts, while "cuenta/execute/" gives three and is refused.
        // The account is compared with its letter case.
        const QStringList partes = ruta.mid(rdb::kRutaBase.size()).split(QLatin1Char('/'));
        if (partes.size() != 2 || partes.at(0) != opciones.Cuenta || !operaciones.contains(partes.at(1)))
            return {};
        return partes.at(1);
    }

    // Does no database work itself: it finds the instance, queues the operation on that instance's
    // thread and returns, so a slow statement does not hold up other clients.
    void atiende(PeticionHttp peticion, const ServidorHttp::Responde& responde) {
        const QString operacion = operacionDe(peticion.ruta);
        QJsonObject cuerpo;
        try {
            cuerpo = rdb::deTexto(peticion.cuerpo);
        } catch (const qbx::Error&) {
            return responde(respuesta(rdb::Estado::PeticionInvalida));
        }
        if (operacion == QLatin1String("open"))
            return abre(cuerpo, peticion.conexion, responde);

        const QString id = cuerpo.value(QLatin1String("instance")).toString();
        Instancia* instancia = nullptr;
        {
            // The lookup and the increase of ocupada share one lock. Between two separate locks
            // the idle check could drop the instance just found.
            QMutexLocker lock(&mutex);
            const auto it = instancias.find(id);
            if (it == instancias.end())
                return responde(respuesta(rdb::Estado::InstanciaPerdida));
            instancia = it->second.get();
            if (operacion == QLatin1String("close")) {
                // Out of the table at once, so no later request can find it, but still owned until
                // its thread has released the connection.
                descartadas.push_back(std::move(it->second));
                instancias.erase(it);
            } else {
                ++instancia->ocupada;
                instancia->ultimoUso = Reloj();
                instancia->conexionHttp = peticion.conexion;
            }
        }
        if (operacion == QLatin1String("close")) {
            // Queued behind the operations already waiting on this instance, which therefore
            // finish first. The answer does not wait for the rollback.
            instancia->pool.start([instancia] { instancia->libera(); });
            return responde(respuesta(rdb::Estado::Ok));
        }
        instancia->pool.start([this, instancia, operacion, cuerpo, responde] {
            {
                QMutexLocker lock(&mutex);
                // The time starts when the operation begins to run, so waiting in the queue does
                // not count towards the statement limit. A reason left by an earlier cancellation
                // is cleared with it.
                instancia->inicioOperacion = Reloj();
                instancia->motivoCancelacion.clear();
            }
            RespuestaHttp r = opera(*instancia, operacion, cuerpo);
            std::shared_ptr<CancelacionSql> cancelada;
            {
                QMutexLocker lock(&mutex);
                --instancia->ocupada;
                instancia->ultimoUso = Reloj();
                instancia->inicioOperacion = -1;
                // A reason means that cancelaVencidas picked this operation. The handle is copied
                // under the mutex and used after releasing it.
                if (!instancia->motivoCancelacion.isEmpty())
                    cancelada = instancia->cancelacion;
            }
            // A cancellation that came as the operation was ending must not stop the next one.
            if (cancelada)
                cancelada->restablece();
            // Answered after the counters are settled, so that the client's next request does not
            // find this operation still marked as running.
            responde(std::move(r));
        });
    }

    // Registers the instance first and opens its database connection afterwards on its own thread;
    // the client gets the id only once the connection is ready.
    void abre(const QJsonObject& cuerpo, quint64 conexionHttp, const ServidorHttp::Responde& responde) {
        auto nueva = std::make_unique<Instancia>();
        Instancia* instancia = nueva.get();
        // Sixteen bytes from the system's random source, written as 32 hexadecimal digits. Later
        // requests name the instance by this id alone, so it must not be predictable.
        const quint64 azar[2] = {QRandomGenerator::system()->generate64(), QRandomGenerator::system()->generate64()};
        instancia->id = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(azar), sizeof azar).toHex());
        const int pedido = cuerpo.value(QLatin1String("timeout")).toInt(opciones.MaxTiempoInstanciaMs);
        // A request for 200 ms gets 1000, and one above the configured maximum gets the maximum; a
        // missing value asks for the maximum. std::clamp requires MaxTiempoInstanciaMs to be at
        // least kTiempoMinimoInstanciaMs.
        instancia->tiempoMs = std::clamp(pedido, kTiempoMinimoInstanciaMs, opciones.MaxTiempoInstanciaMs);
        // Busy from the start, so the instance cannot be dropped as idle while its connection is
        // still being opened.
        instancia->ocupada = 1;
        instancia->ultimoUso = Reloj();
        instancia->conexionHttp = conexionHttp;
        {
            QMutexLocker lock(&mutex);
            // The count and the insertion share one lock, so the limit holds. A full table first
            // tries to give up the instance of a client that has gone.
            if (int(instancias.size()) >= opciones.MaxInstancias && !haceSitio())
                return responde(respuesta(rdb::Estado::Ocupado));
            instancias.emplace(instancia->id, std::move(nueva));
        }
        instancia->pool.start([this, instancia, responde] {
            try {
                // Opened here and not on the server's thread because the connection belongs to the
                // thread that opens it.
                instancia->conexion = fabrica();
                instancia->conexion->limitaADatos();
                // Published under the mutex because the timer reads it from another thread; until
                // then cancelaVencidas skips this instance.
                QMutexLocker lock(&mutex);
                instancia->cancelacion = instancia->conexion->cancelacion();
            } catch (const qbx::Error& e) {
                instancia->libera();
                {
                    QMutexLocker lock(&mutex);
                    // Looked up again because detiene may have moved the instance to descartadas
                    // in the meantime.
                    const auto it = instancias.find(instancia->id);
                    if (it != instancias.end()) {
                        descartadas.push_back(std::move(it->second));
                        instancias.erase(it);
                    }
                }
                // A database that cannot be opened is reported like a failed statement, with
                // status Ok and an "error" text, so that the client can show the message.
                return responde(respuesta(rdb::Estado::Ok, QJsonObject{{QLatin1String("error"), e.message()}}));
            }
            {
                QMutexLocker lock(&mutex);
                --instancia->ocupada;
                instancia->ultimoUso = Reloj();
            }
            responde(respuesta(rdb::Estado::Ok, QJsonObject{{QLatin1String("instance"), instancia->id}}));
        });
    }

    // With the mutex held, on the server's thread: rolls back and drops the instance idle longest
    // among those whose client's connection has closed. False when there is none.
    bool haceSitio() {
        auto elegida = instancias.end();
        for (auto it = instancias.begin(); it != instancias.end(); ++it) {
            const Instancia& i = *it->second;
            if (i.ocupada == 0 && !http->conexionAbierta(i.conexionHttp) &&
                (elegida == instancias.end() || i.ultimoUso < elegida->second->ultimoUso))
                elegida = it;
        }
        if (elegida == instancias.end())
            return false;
        Instancia* instancia = elegida->second.get();
        descartadas.push_back(std::move(elegida->second));
        instancias.erase(elegida);
        qbx::platform::logError("TRemoteDBServer", "abre",
                                QStringLiteral("Instancia de un cliente desconectado descartada; lo que no estaba "
                                               "confirmado se revirtió."));
        // The place is free at once, although the rollback and the closing still have to run on
        // the instance's own thread.
        instancia->pool.start([instancia] { instancia->libera(); });
        return true;
    }

    // Runs on the instance's thread.
    RespuestaHttp opera(Instancia& instancia, const QString& operacion, const QJsonObject& cuerpo) {
        try {
            if (!instancia.conexion)
                throw qbx::Error(QStringLiteral("La instancia no tiene conexión con la base de datos."));
            ConexionLocal& conexion = *instancia.conexion;
            QJsonObject salida;
            if (operacion == QLatin1String("begin")) {
                if (conexion.enTransaccion())
                    throw qbx::Error(QStringLiteral("Ya existe transacción."));
                conexion.inicia();
            } else if (operacion == QLatin1String("commit") || operacion == QLatin1String("rollback")) {
                // Open results do not outlive the transaction; a later fetch on one of them gets
                // the "no longer open" error.
                instancia.cursores.clear();
                if (!conexion.enTransaccion())
                    throw qbx::Error(QStringLiteral("No hay una transacción iniciada."));
                if (operacion == QLatin1String("commit"))
                    conexion.confirma();
                else
                    conexion.revierte();
            } else if (operacion == QLatin1String("execute")) {
                const bool filas = cuerpo.value(QLatin1String("rows")).toBool();
                // Counts only results left open on the server, and is tested before the statement
                // runs, so a refused query has no effect.
                if (filas && int(instancia.cursores.size()) >= rdb::kMaxCursoresPorInstancia)
                    throw qbx::Error(QStringLiteral("Demasiadas consultas abiertas en el servidor de datos."));
                PeticionSql peticion;
                peticion.sql = cuerpo.value(QLatin1String("sql")).toString();
                revisaSentenciaDeDatos(peticion.sql);
                peticion.sentencia = analizaSentencia(peticion.sql);
                peticion.valores = rdb::decodificaParametros(cuerpo.value(QLatin1String("params")).toObject());
                peticion.filas = filas;
                std::unique_ptr<CursorSql> cursor = conexion.ejecuta(peticion);
                QJsonArray columnas;
                // Each column is sent as a pair of name and type label, which the client needs to
                // decode the rows.
                for (int i = 0; i < cursor->numColumnas(); ++i)
                    columnas.append(QJsonArray{cursor->nombreColumna(i), rdb::etiquetaTipo(cursor->tipoColumna(i))});
                salida.insert(QLatin1String("columns"), columnas);
                salida.insert(QLatin1String("affected"), cursor->filasAfectadas());
                // The cursor is kept only when rows remain. Otherwise it is destroyed on leaving
                // this branch and the client gets no id, so a short result takes a single round
                // trip.
                if (leeLote(*cursor, salida)) {
                    const qint64 id = instancia.siguienteCursor++;
                    instancia.cursores.emplace(id, std::move(cursor));
                    salida.insert(QLatin1String("cursor"), id);
                }
            } else if (operacion == QLatin1String("fetch")) {
                const qint64 id = cuerpo.value(QLatin1String("cursor")).toInteger();
                const auto it = instancia.cursores.find(id);
                if (it == instancia.cursores.end())
                    throw qbx::Error(QStringLiteral("La consulta ya no está abierta en el servidor de datos."));
                // The id is sent back only while rows remain; its absence tells the client that
                // this batch was the last and that it has nothing to close.
                if (leeLote(*it->second, salida))
                    salida.insert(QLatin1String("cursor"), id);
                else
                    instancia.cursores.erase(it);
            } else if (operacion == QLatin1String("closecursor")) {
                // Erasing an id that is no longer there does nothing, so closing a result already
                // finished is not an error.
                instancia.cursores.erase(cuerpo.value(QLatin1String("cursor")).toInteger());
            }
            return respuesta(rdb::Estado::Ok, salida);
        } catch (const qbx::Error& e) {
            // The engine's "operation was cancelled" says nothing of why.
            QString motivo;
            {
                QMutexLocker lock(&mutex);
                motivo = instancia.motivoCancelacion;
            }
            return respuesta(rdb::Estado::Ok,
                             QJsonObject{{QLatin1String("error"), motivo.isEmpty() ? e.message() : motivo}});
        }
    }

    // On the server's thread: cancels the operations that ran past the statement time limit or
    // whose client's connection closed (todas: every running one). The number cancelled.
    int cancelaVencidas(qint64 ahoraMs, bool todas) {
        // The handles are gathered under the mutex and used after it is released, so cancelling
        // does not hold up the other threads. Shared ownership keeps each handle alive meanwhile.
        std::vector<std::shared_ptr<CancelacionSql>> porCancelar;
        {
            QMutexLocker lock(&mutex);
            const auto revisa = [&](Instancia& i) {
                // Skips an instance that is running nothing, has no connection yet or was already
                // told to stop, so one operation is not cancelled twice and its first reason
                // stays.
                if (i.inicioOperacion < 0 || !i.cancelacion || !i.motivoCancelacion.isEmpty())
                    return;
                if (todas)
                    i.motivoCancelacion = QStringLiteral("El servidor de datos se detuvo y canceló la sentencia.");
                else if (ahoraMs - i.inicioOperacion > opciones.MaxTiempoSentenciaMs)
                    i.motivoCancelacion =
                        QStringLiteral("La sentencia excedió el tiempo que permite el servidor de datos (%1 s) y "
                                       "se canceló.")
                            .arg(opciones.MaxTiempoSentenciaMs / 1000.0);
                else if (http && !http->conexionAbierta(i.conexionHttp))
                    i.motivoCancelacion = QStringLiteral("El cliente se desconectó y la sentencia se canceló.");
                else
                    return;
                porCancelar.push_back(i.cancelacion);
            };
            for (auto& [id, instancia] : instancias)
                revisa(*instancia);
            // A dropped instance may still be running an operation that was queued before its
            // close, so these are checked as well.
            for (auto& instancia : descartadas)
                revisa(*instancia);
        }
        for (const auto& c : porCancelar)
            c->cancela();
        return int(porCancelar.size());
    }

    int revisaInstancias(qint64 ahoraMs) {
        std::vector<Instancia*> vencidas;
        {
            QMutexLocker lock(&mutex);
            for (auto it = instancias.begin(); it != instancias.end();) {
                Instancia* instancia = it->second.get();
                // Strictly greater: with a limit of 1000 ms, an instance last used at 5000 is kept
                // at 6000 and dropped at 6001.
                if (instancia->ocupada == 0 && ahoraMs - instancia->ultimoUso > instancia->tiempoMs) {
                    vencidas.push_back(instancia);
                    descartadas.push_back(std::move(it->second));
                    it = instancias.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (Instancia* instancia : vencidas) {
            qbx::platform::logError(
                "TRemoteDBServer", "revisaInstancias",
                QStringLiteral("Instancia inactiva descartada; lo que no estaba confirmado se revirtió."));
            // The connection may only be closed on the instance's own thread; until that is done
            // descartadas keeps the object alive.
            instancia->pool.start([instancia] { instancia->libera(); });
        }
        return int(vencidas.size());
    }

    // Destroys the dropped instances whose connection is closed (all of them, waiting, with todas).
    void destruyeLiberadas(bool todas) {
        // Instances are taken out under the mutex but waited for and destroyed without it. Their
        // last tasks may need the mutex to finish, so waiting with it held would deadlock.
        std::vector<std::unique_ptr<Instancia>> listas;
        {
            QMutexLocker lock(&mutex);
            for (auto it = descartadas.begin(); it != descartadas.end();) {
                if (todas || (*it)->liberada) {
                    listas.push_back(std::move(*it));
                    it = descartadas.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& instancia : listas)
            instancia->pool.waitForDone();
    }

    // The order matters: HTTP stops first so that no new instance appears, running statements are
    // cancelled, each instance releases its connection, and the last step waits for all of them.
    // The destructor calls it too; after an earlier stop it finds no instances left.
    void detiene() {
        enHilo([this] { http->detiene(); });
        // A runaway statement would hold the stop for as long as it runs.
        enHilo([this] { cancelaVencidas(Reloj(), true); });
        std::vector<Instancia*> todas;
        {
            QMutexLocker lock(&mutex);
            for (auto& [id, instancia] : instancias) {
                todas.push_back(instancia.get());
                // The pointer is noted before ownership moves, because the map entry is empty
                // afterwards.
                descartadas.push_back(std::move(instancia));
            }
            instancias.clear();
        }
        for (Instancia* instancia : todas)
            instancia->pool.start([instancia] { instancia->libera(); });
        destruyeLiberadas(true);
    }
};

TRemoteDBServer::TRemoteDBServer(TFireDacFirebirdConnection::Fabrica fabrica, TRemoteDBServerOpciones opciones)
    : d(std::make_unique<Impl>(std::move(fabrica), std::move(opciones))) {}

TRemoteDBServer::~TRemoteDBServer() = default;

bool TRemoteDBServer::Inicia(QString* error) {
    if (d->opciones.Clave.isEmpty()) {
        // Without a password anyone on the network could open the documents.
        if (error)
            *error = QStringLiteral("Falta la contraseña del servidor de datos (ClaveServidorDB).");
        return false;
    }
    bool ok = false;
    QString motivo;
    // enHilo returns only after the lambda has run, so ok and motivo can be captured by reference
    // and read on the next line.
    d->enHilo([&] { ok = d->http->escucha(d->opciones.Puerto, &motivo); });
    if (!ok && error)
        *error = motivo;
    return ok;
}

void TRemoteDBServer::Detiene() {
    d->detiene();
}

bool TRemoteDBServer::Activo() const {
    bool activo = false;
    d->enHilo([&] { activo = d->http->escuchando(); });
    return activo;
}

quint16 TRemoteDBServer::Puerto() const {
    quint16 puerto = 0;
    d->enHilo([&] { puerto = d->http->puerto(); });
    return puerto;
}

QString TRemoteDBServer::Direccion() const {
    // The loopback address with the port in use. It ends in "/" because a client appends the
    // operation's name directly to it.
    return QStringLiteral("http://127.0.0.1:%1%2%3/").arg(Puerto()).arg(rdb::kRutaBase, d->opciones.Cuenta);
}

int TRemoteDBServer::NumInstancias() const {
    QMutexLocker lock(&d->mutex);
    return int(d->instancias.size());
}

int TRemoteDBServer::NumConexiones() const {
    int n = 0;
    d->enHilo([&] { n = d->http->numConexiones(); });
    return n;
}

// Takes the time from the caller, on the same scale as Reloj(), so a later instant makes instances
// expire without waiting for them.
int TRemoteDBServer::DescartaInactivas(qint64 ahoraMs) {
    return d->revisaInstancias(ahoraMs);
}

// Milliseconds since the first call, from a steady clock that changes to the system time do not
// affect. Values are never negative, which leaves -1 free to mean that no operation is running.
qint64 TRemoteDBServer::Reloj() {
    static QElapsedTimer reloj = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return reloj.elapsed();
}
