/*
 * Keeps one set of database connections per thread and runs queries, transactions and the sharing
 * server over them. AbrirBaseDatos chooses local or remote mode and opens the calling thread's
 * connections; other threads get theirs on first use, through lookups that open nothing until
 * abierta is true. Queries hold a callable that finds the connection of the thread running it, so
 * they follow whatever transaction that thread has open. The mutex guards the connection map, the
 * database name and the last error, and is released before connections are opened or closed. The
 * guards at the end build on the plain transaction calls.
 */
#include "dm_PluvexDat_p.h"

#include "qbx_error.h"
#include "qbx_esquemainicial.h"
#include "qbx_firebird.h"
#include "qbx_logger.h"
#include "qbx_systemhelpers.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

using namespace qbx::localdb;

namespace {

constexpr const char* kClaseDat = "TdmPluvexDat";
const QString kUsuarioAdmin = QStringLiteral("SYSDBA");
const QString kArchivoInicial = QStringLiteral("QBXDAT.FDB");

// Numbers the threads from 1 in the order of their first call. A number is never given out again,
// so a new thread cannot find the map entry of one that has ended.
quint64 idHilo() {
    static std::atomic<quint64> siguiente{0};
    thread_local const quint64 id = ++siguiente;
    return id;
}

void registra(const char* texto) {
    qCDebug(lcQbxTrace).noquote() << "TdmPluvexDat:" << texto;
}

} // namespace

// ---- connections of each thread ----

QString TdmPluvexDat::Impl::baseDatosAbierta() const {
    QMutexLocker lock(&mutex);
    return baseDatos;
}

std::shared_ptr<ConexionesHilo> TdmPluvexDat::Impl::conexionesHilo() {
    QMutexLocker lock(&mutex);
    // A thread's first call inserts an empty pointer here, filled just below. The lock covers the
    // map only; the entry's members are then used without it, since each thread works on its own
    // entry.
    auto& conexiones = hilos[idHilo()];
    if (!conexiones)
        conexiones = std::make_shared<ConexionesHilo>();
    return conexiones;
}

std::shared_ptr<ConexionLocal> TdmPluvexDat::Impl::abreLocal(const char* uso, const QString& base) {
    static std::atomic<quint64> secuencia{0};
    // The counter is shared by both uses and only grows, so no connection name repeats in a
    // process: a first AbrirBaseDatos gives "qbx-pluvexdat-directa-1" and then
    // "qbx-pluvexdat-principal-2". A repeated name would clash, because Qt keeps connections in
    // one table for the whole process.
    const QString nombre = QStringLiteral("qbx-pluvexdat-%1-%2").arg(QLatin1StringView(uso)).arg(++secuencia);
    return std::make_shared<ConexionLocal>(nombre, base, kUsuarioAdmin, ajustes().ClaveAdminDB);
}

std::shared_ptr<TRemoteDBDatabase> TdmPluvexDat::Impl::abreRemota() {
    const TPluvexDatAjustes a = ajustes();
    const QString cuenta = QString::number(qbx::platform::ObtieneUsuarioQORVA(a.UserIdQorvix));
    TRemoteDBOpciones opciones;
    // The address is the setting, the account and a slash, so account 0 ends it in "0/". Nothing
    // is put between the first two: RemoteDBUri has to bring its own separator.
    opciones.Direccion = a.RemoteDBUri + cuenta + QLatin1Char('/');
    opciones.Usuario = cuenta;
    opciones.Clave = a.ClaveRemoteDB;
    auto remota = std::make_shared<TRemoteDBDatabase>(std::move(opciones));
    remota->Conecta();
    return remota;
}

// With abrir false this only looks up what the thread already has, and may return null; the calls
// that end a transaction use it so. With true it opens the connection, but only while abierta
// holds, so a closed module also gives null.
std::shared_ptr<ConexionLocal> TdmPluvexDat::Impl::principal(bool abrir) {
    const auto conexiones = conexionesHilo();
    if (!conexiones->principal && abrir && abierta)
        conexiones->principal = abreLocal("principal", baseDatosAbierta());
    return conexiones->principal;
}

std::shared_ptr<ConexionLocal> TdmPluvexDat::Impl::directa(bool abrir) {
    const auto conexiones = conexionesHilo();
    // Remote mode has no direct connection: the result there is null, which CreateQuery2 and
    // BeginTransaction2 turn into an error.
    if (!conexiones->directa && abrir && abierta && !remoto())
        conexiones->directa = abreLocal("directa", baseDatosAbierta());
    return conexiones->directa;
}

std::shared_ptr<TRemoteDBDatabase> TdmPluvexDat::Impl::remota(bool abrir) {
    const auto conexiones = conexionesHilo();
    if (!conexiones->remota && abrir && abierta)
        conexiones->remota = abreRemota();
    return conexiones->remota;
}

void TdmPluvexDat::Impl::cierraConexiones() {
    std::unordered_map<quint64, std::shared_ptr<ConexionesHilo>> todas;
    {
        QMutexLocker lock(&mutex);
        // The map is emptied under the lock and the connections are closed outside it, so a slow
        // close does not hold up LastError or the lookups. A thread that asks afterwards starts
        // with a fresh entry.
        todas.swap(hilos);
    }
    for (auto& [id, conexiones] : todas) {
        if (conexiones->directa)
            conexiones->directa->cierra();
        if (conexiones->principal)
            conexiones->principal->cierra();
        if (conexiones->remota)
            conexiones->remota->Desconecta();
    }
}

// For callers that must not throw, such as the guard's destructor: a second exception while the
// first is unwinding would end the program.
void TdmPluvexDat::Impl::revierteSinError() {
    try {
        q.BackoutTransaction();
    } catch (const std::exception& e) {
        qbx::platform::logError(kClaseDat, "BackoutTransaction", QString::fromUtf8(e.what()));
    }
}

QString TdmPluvexDat::Impl::preparaBaseInicial(const TPluvexDatAjustes& a) {
    if (a.CarpetaDatos.isEmpty())
        throw qbx::Error(QStringLiteral("No se conoce la carpeta de datos de la instalación."));
    if (!QDir().mkpath(a.CarpetaDatos))
        throw qbx::Error(QStringLiteral("No se pudo crear la carpeta de datos %1.").arg(a.CarpetaDatos));
    const QString ruta = QDir(a.CarpetaDatos).absoluteFilePath(kArchivoInicial);
    // A file already in the folder is taken as it is, never written over. The errors thrown in
    // this method end up in LastError, through the catch of AbrirBaseDatos.
    if (!QFileInfo::exists(ruta))
        CreaBaseDatosDocumentos(ruta, a.ClaveAdminDB);
    // The setting names the file only once the file is there, so a failed first start is tried
    // again at the next one.
    entorno.GuardaDatDatabase(ruta);
    return ruta;
}

// ---- the module ----

TdmPluvexDat::TdmPluvexDat(IPluvexDatEntorno& entorno, quint16 puertoServidor)
    : d(std::make_unique<Impl>(*this, entorno, puertoServidor)) {
    QBX_TRACE(kClaseDat, "DataModuleCreate");
    entorno.MuestraProgreso(QStringLiteral("Creando modulo general de datos"));
    // Before any database opens: every process of the workstation shares one lock folder.
    qbx::platform::prepareFirebirdEnvironment();
}

TdmPluvexDat::~TdmPluvexDat() {
    QBX_TRACE(kClaseDat, "DataModuleDestroy");
    CerrarBaseDatos();
    // CerrarBaseDatos only stops the server and keeps the object for a later start; here it is
    // destroyed as well.
    d->servidor.reset();
}

QString TdmPluvexDat::LastError() const {
    QMutexLocker lock(&d->mutex);
    return d->lastError;
}

void TdmPluvexDat::SetLastError(const QString& texto) {
    QMutexLocker lock(&d->mutex);
    d->lastError = texto;
}

void TdmPluvexDat::AbrirBaseDatos() {
    QBX_TRACE(kClaseDat, "AbrirBaseDatos");
    SetLastError(QString());
    // Cleared before the connections go, so that no lookup opens a new one against the old
    // database meanwhile.
    d->abierta = false;
    d->cierraConexiones();
    try {
        const TPluvexDatAjustes a = d->ajustes();
        {
            QMutexLocker lock(&d->mutex);
            d->baseDatos.clear();
        }
        // Only the calling thread connects now. The return skips CreaRemoteServer, so a
        // workstation that uses another's database does not share it onwards, and baseDatos stays
        // empty.
        if (!a.RemoteDBUri.isEmpty()) {
            const auto conexiones = d->conexionesHilo();
            conexiones->remota = d->abreRemota();
            d->abierta = true;
            return;
        }
        const QString base = a.DatDatabase.isEmpty() ? d->preparaBaseInicial(a) : a.DatDatabase;
        {
            QMutexLocker lock(&d->mutex);
            d->baseDatos = base;
        }
        const auto conexiones = d->conexionesHilo();
        conexiones->directa = d->abreLocal("directa", base);
        conexiones->principal = d->abreLocal("principal", base);
        // Set last: from here on other threads may open their connections, and they need baseDatos
        // already stored.
        d->abierta = true;
    } catch (const std::exception& e) {
        SetLastError(QString::fromUtf8(e.what()));
        qbx::platform::logError(kClaseDat, "AbrirBaseDatos", LastError());
        // The direct connection may have opened before the main one failed; it is closed too, and
        // abierta is still false.
        d->cierraConexiones();
        return;
    }
    // Outside the try because a server that fails to start is handled over there: the database
    // stays open and LastError stays empty.
    CreaRemoteServer();
}

void TdmPluvexDat::CerrarBaseDatos() {
    QBX_TRACE(kClaseDat, "CerrarBaseDatos");
    // The server stops first, so that it serves nobody while the connections end.
    if (d->servidor)
        d->servidor->Detiene();
    d->abierta = false;
    try {
        d->cierraConexiones();
    } catch (const std::exception& e) {
        d->entorno.MuestraError(QString::fromUtf8(e.what()));
    }
}

void TdmPluvexDat::AbrirBasesDatos() {
    AbrirBaseDatos();
    // Runs even when the document database did not open, since AbrirBaseDatos reports that through
    // LastError and not by throwing.
    d->entorno.AbreCatalogo();
}

void TdmPluvexDat::CerrarBasesDatos() {
    CerrarBaseDatos();
    d->entorno.CierraCatalogo();
}

// Not a mere test: a thread without a connection gets one opened here if the module is open. A
// failure to open counts as not connected and is not logged.
bool TdmPluvexDat::IsDBConnected() {
    try {
        if (d->remoto()) {
            const auto r = d->remota(true);
            return r && r->Conectada();
        }
        const auto c = d->principal(true);
        return c && c->conectada();
    } catch (const std::exception&) {
        return false;
    }
}

std::unique_ptr<TQBXQuery> TdmPluvexDat::CreateQuery(const QString& ASQL) {
    qCDebug(lcQbxTrace).noquote() << "CreateQuery" << ASQL;
    // The mode is fixed when the query is made, the connection only when the callable runs. A
    // later change of RemoteDBUri does not move an existing query to the other mode.
    if (d->remoto())
        return std::make_unique<TQBXQuery>([this]() -> std::shared_ptr<ConexionSql> { return d->remota(true); }, ASQL);
    return std::make_unique<TQBXQuery>([this]() -> std::shared_ptr<ConexionSql> { return d->principal(true); }, ASQL);
}

std::unique_ptr<TQBXQuery> TdmPluvexDat::CreateQuery2(const QString& ASQL) {
    qCDebug(lcQbxTrace).noquote() << "CreateQuery2" << ASQL;
    return std::make_unique<TQBXQuery>(
        [this]() -> std::shared_ptr<ConexionSql> {
            // Checked when the query asks for its connection, so creating one on a closed module
            // does not fail yet.
            const auto c = d->directa(true);
            if (!c)
                throw qbx::Error(QStringLiteral("La conexión directa a la base de datos no está abierta."));
            return c;
        },
        ASQL);
}

bool TdmPluvexDat::BeginTransaction() {
    bool inicio = false;
    if (d->remoto()) {
        try {
            const auto r = d->remota(true);
            if (!r)
                throw qbx::Error(QStringLiteral("La base de datos no está abierta."));
            if (r->EnTransaccion()) {
                qbx::platform::logError(kClaseDat, "BeginTransaction", QStringLiteral("Ya existe transacción."));
                d->entorno.MuestraError(QStringLiteral("Ya existe transacción."));
            } else {
                r->IniciaTransaccion();
                inicio = true;
            }
        } catch (const qbx::Error& e) {
            qbx::platform::logError(kClaseDat, "BeginTransaction", e.message());
            d->entorno.MuestraError(QStringLiteral("Error al iniciar transacción."));
        }
    } else {
        // Unlike the remote branch, nothing is caught here: an error while opening the connection
        // or starting the transaction passes to the caller.
        const auto c = d->principal(true);
        if (c && c->conectada() && !c->enTransaccion()) {
            c->inicia();
            inicio = true;
        }
    }
    if (inicio) {
        d->entorno.CursorEspera(true);
        registra("INICIO DE TRANSACCION");
    } else {
        qbx::platform::logError(kClaseDat, "BeginTransaction", QStringLiteral("SIN INICIO DE TRANSACCION"));
    }
    return inicio;
}

void TdmPluvexDat::EndTransaction() {
    // Restored before any check, so the wait cursor does not stay on when there is nothing to
    // commit or the commit fails.
    d->entorno.CursorEspera(false);
    if (d->remoto()) {
        // Looked up without opening: a connection opened just now could have no transaction to
        // end.
        const auto r = d->remota(false);
        if (!r || !r->EnTransaccion()) {
            qbx::platform::logError(kClaseDat, "EndTransaction", QStringLiteral("SIN INICIO DE TRANSACCION"));
            return;
        }
        try {
            r->Confirma();
        } catch (const qbx::Error& e) {
            qbx::platform::logError(kClaseDat, "EndTransaction", e.message());
            throw qbx::Error(QStringLiteral("Error al finalizar transacción.\n%1").arg(e.message()));
        }
    } else {
        const auto c = d->principal(false);
        if (!c || !c->enTransaccion()) {
            qbx::platform::logError(kClaseDat, "EndTransaction", QStringLiteral("SIN INICIO DE TRANSACCION"));
            return;
        }
        c->confirma();
    }
    registra("FIN DE TRANSACCION");
}

void TdmPluvexDat::BackoutTransaction() {
    d->entorno.CursorEspera(false);
    if (d->remoto()) {
        const auto r = d->remota(false);
        if (!r || !r->EnTransaccion()) {
            qbx::platform::logError(kClaseDat, "BackoutTransaction", QStringLiteral("SIN ROLLBACK TRANSACCION"));
            return;
        }
        try {
            r->Revierte();
        } catch (const qbx::Error& e) {
            qbx::platform::logError(kClaseDat, "BackoutTransaction", e.message());
            throw qbx::Error(QStringLiteral("Error al revertir transacción.\n%1").arg(e.message()));
        }
    } else {
        const auto c = d->principal(false);
        if (!c || !c->enTransaccion()) {
            qbx::platform::logError(kClaseDat, "BackoutTransaction", QStringLiteral("SIN ROLLBACK TRANSACCION"));
            return;
        }
        c->revierte();
    }
    registra("ROLLBACK TRANSACCION");
}

bool TdmPluvexDat::InTransaction() {
    if (d->remoto()) {
        const auto r = d->remota(false);
        return r && r->EnTransaccion();
    }
    const auto c = d->principal(false);
    return c && c->enTransaccion();
}

bool TdmPluvexDat::BeginTransaction2() {
    const auto c = d->directa(true);
    if (!c)
        throw qbx::Error(QStringLiteral("La conexión directa a la base de datos no está abierta."));
    if (c->enTransaccion()) {
        qbx::platform::logError(kClaseDat, "BeginTransaction2", QStringLiteral("SIN INICIO DE TRANSACCION2"));
        return false;
    }
    // No wait cursor here, and a closed module throws where BeginTransaction would return false.
    // The two connections have separate transactions, so InTransaction does not see this one.
    c->inicia();
    registra("INICIO DE TRANSACCION2");
    return true;
}

void TdmPluvexDat::EndTransaction2() {
    const auto c = d->directa(false);
    if (!c || !c->enTransaccion()) {
        qbx::platform::logError(kClaseDat, "EndTransaction2", QStringLiteral("SIN FIN DE TRANSACCION2"));
        return;
    }
    c->confirma();
    registra("FIN DE TRANSACCION2");
}

void TdmPluvexDat::BackoutTransaction2() {
    const auto c = d->directa(false);
    if (!c || !c->enTransaccion()) {
        qbx::platform::logError(kClaseDat, "BackoutTransaction2", QStringLiteral("SIN ROLLBACK TRANSACCION2"));
        return;
    }
    c->revierte();
    registra("ROLLBACK TRANSACCION2");
}

// ---- the transaction of one operation ----

TdmPluvexDat::Transaccion::Transaccion(TdmPluvexDat& dat, Inicio inicio) : m_dat(dat) {
    // The owner is decided before the start: a start refused (closed database, remote error)
    // still leaves the ending to this operation, which then only logs.
    m_propia = inicio == Inicio::Propia || !m_dat.InTransaction();
    // If this throws, the object was never completed and its destructor does not run, so no
    // rollback is attempted.
    if (m_propia)
        m_dat.BeginTransaction();
    m_pendiente = m_propia;
}

TdmPluvexDat::Transaccion::~Transaccion() {
    if (m_pendiente)
        Revierte();
}

void TdmPluvexDat::Transaccion::Confirma() {
    if (!m_pendiente)
        return;
    m_dat.EndTransaction();
    // Cleared only after the commit has returned: when EndTransaction throws, the guard is still
    // pending and its destructor rolls back.
    m_pendiente = false;
}

void TdmPluvexDat::Transaccion::Revierte() {
    if (!m_pendiente)
        return;
    // Cleared before the rollback, the reverse of Confirma, so that it is tried just once.
    m_pendiente = false;
    m_dat.d->revierteSinError();
}

// Runs before the base destructor, which would roll back what is still pending. After the commit
// here nothing is pending, so the base does nothing.
TdmPluvexDat::Lectura::~Lectura() {
    if (!m_pendiente)
        return;
    try {
        Confirma();
    } catch (const std::exception& e) {
        qbx::platform::logError(kClaseDat, "EndTransaction", QString::fromUtf8(e.what()));
        Revierte();
    }
}

// ---- sharing server ----

void TdmPluvexDat::CreaRemoteServer() {
    QBX_TRACE(kClaseDat, "CreaRemoteServer");
    const TPluvexDatAjustes a = d->ajustes();
    if (!a.DoRemoteServer)
        return;
    QString error;
    if (d->servidor) {
        // A server stopped by CerrarBaseDatos serves again when the database opens again.
        if (!d->servidor->Activo() && !d->servidor->Inicia(&error)) {
            qbx::platform::logError(kClaseDat, "CreaRemoteServer", error);
            d->entorno.ApagaServidorRemoto();
        }
        return;
    }
    try {
        // The server gets a factory made from the database name and the administrator account, not
        // one of the module's connections, which belong to their threads.
        const TFireDacFirebirdConnection conexion(QString(), d->baseDatosAbierta(), kUsuarioAdmin, a.ClaveAdminDB, 0);
        TRemoteDBServerOpciones opciones;
        opciones.Puerto = d->puertoServidor;
        // The same rule as the clients', so accounts below 10001 (all "0") reach it too.
        opciones.Cuenta = QString::number(qbx::platform::ObtieneUsuarioQORVA(a.UserIdQorvix));
        opciones.Clave = a.ClaveServidorDB;
        d->servidor = std::make_unique<TRemoteDBServer>(conexion.CreateFactory(), std::move(opciones));
        // A refused start is thrown to share the handling below. The stopped object stays in
        // servidor, so a later call takes the restart branch above.
        if (!d->servidor->Inicia(&error))
            throw qbx::Error(error);
    } catch (const std::exception& e) {
        qbx::platform::logError(kClaseDat, "CreaRemoteServer", QString::fromUtf8(e.what()));
        d->entorno.ApagaServidorRemoto();
    }
}

TRemoteDBServer* TdmPluvexDat::ServidorRemoto() const {
    // The module keeps ownership. Once created, the object is not replaced, so the pointer holds
    // until the module is destroyed.
    return d->servidor.get();
}
