/*
 * Opens the Firebird catalog, brings its structure up to date and serves queries and transactions
 * on it. Each thread gets its own connection, held in m_conexiones under m_mutex together with the
 * state of its transaction. Lookups share prepared statements and answers through a
 * LecturaCatalogo, which lives no longer than the transaction it was read in: an explicit one, or
 * the kept one of the module's own thread. A successful write through CatalogQuery clears those
 * answers and raises m_escrituras, by which a kept transaction knows that its snapshot is old.
 * Statements are released before their transaction ends, and handles before their connection is
 * removed.
 */
#include "dm_Referencias.h"

#include "Referencias_Ajustes.h"
#include "Referencias_Esquema.h"
#include "qbx_combocodigos.h"
#include "qbx_error.h"
#include "qbx_firebird.h"
#include "qbx_logger.h"
#include "qbx_machinefolder.h"
#include "qbx_transaccioncatalogo.h"
#include "qbx_trim.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtSql/QSqlError>

#include <atomic>

using namespace qbx::referencias;

namespace {

// Qt's connection names are shared by the whole process, so each module puts its own number in its
// names; two modules on one thread would otherwise replace each other's connection.
std::atomic<int> g_siguienteModulo{1};

constexpr const char* kClaseReferencias = "TdmReferencias";

// Only registers the connection; the caller opens it. Whoever calls this must later drop every
// copy of the handle and then call removeDatabase with the same name.
QSqlDatabase nuevaConexion(const QString& nombre, const QString& archivo, const QString& clave) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nombre);
    db.setDatabaseName(archivo);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(clave);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    return db;
}

// Turns a failed statement into an exception, so that an upgrade step jumps to its catch block and
// is rolled back as a whole.
void ejecuta(CatalogQuery& q, const QString& sql) {
    if (!q.exec(sql))
        throw qbx::Error(q.lastError().text());
}

} // namespace

TdmReferencias::TdmReferencias(IAjustesReferencias& ajustes, QObject* parent)
    : QObject(parent), m_ajustes(ajustes), m_id(g_siguienteModulo++) {
    DataModuleCreate();
}

TdmReferencias::~TdmReferencias() {
    DataModuleDestroy();
}

// The steps depend on each other: a path must be set before the file is opened, and the structure
// is upgraded before data is loaded. A failure skips the remaining steps but does not leave this
// method. Its text stays in m_errorCreacion, because a slot connected after construction would
// miss the signal sent from the constructor.
void TdmReferencias::DataModuleCreate() {
    QBX_TRACE(kClaseReferencias, "DataModuleCreate");
    m_ajustes.MuestraPasoInicio(QStringLiteral("Creando modulo datos referencia"));
    try {
        PreparaArchivoInicial();
        AbrirBaseDatos();
        ActualizaBaseDatos();
        CargaLUPartidas();
    } catch (const std::exception& e) {
        m_ajustes.OcultaInicio();
        m_errorCreacion = QString::fromUtf8(e.what());
        reportaError(m_errorCreacion);
    }
}

void TdmReferencias::Recrea() {
    QBX_TRACE(kClaseReferencias, "Recrea");
    DataModuleDestroy();
    // The destruction leaves these two as they are (a module that ends needs them no more); the
    // tariff positions would otherwise be loaded twice.
    for (TListaCodigos* lista : {&m_listaCuotasArancel, &m_luPartidas}) {
        LimpiaObjetosLista(*lista);
        lista->clear();
    }
    // Without this, the error of an earlier attempt would remain after a successful one.
    m_errorCreacion.clear();
    DataModuleCreate();
}

void TdmReferencias::DataModuleDestroy() {
    QBX_TRACE(kClaseReferencias, "DataModuleDestroy");
    cierraTodas();
    LimpiaListasReferenciaMan();
    LimpiaListasReferenciaDec();
}

QString TdmReferencias::ArchivoCatalogoPredeterminado() {
    return QDir(qbx::platform::machineFolder()).filePath(QStringLiteral("QBXREF.DAT"));
}

// The installation is the program's first start: with no catalog path set, the catalog is the
// file in the data folder, created empty when it is not there yet. A path the user set is
// never replaced; a missing file there fails to open.
void TdmReferencias::PreparaArchivoInicial() {
    if (!qbx::trimBlanks(m_ajustes.RefDatabase()).isEmpty())
        return;
    const QString archivo = ArchivoCatalogoPredeterminado();
    if (!QFileInfo::exists(archivo)) {
        // The folder must exist before a database file can be created in it.
        qbx::platform::ensureFolder(QFileInfo(archivo).absolutePath());
        CreaCatalogoVacio(archivo, m_ajustes.ClaveAdminDB());
        qCInfo(lcQbx) << "Catálogo vacío creado en" << archivo;
    }
    // Stored only once the file exists. If the creation throws, the setting stays blank and the
    // next start comes through here again.
    m_ajustes.SetRefDatabase(archivo);
}

// Creates the database file and then runs the EstructuraCatalogo statements over a temporary
// connection in one transaction. The first failure stops the loop, and its text is thrown after
// the connection has been removed.
void TdmReferencias::CreaCatalogoVacio(const QString& archivo, const QString& claveAdminDB) {
    qbx::platform::FirebirdDatabaseParams params;
    params.database = archivo;
    params.password = claveAdminDB;
    try {
        qbx::platform::createFirebirdDatabase(params);
    } catch (const qbx::platform::PlatformError& e) {
        // Converted so that callers have a single error type to handle.
        throw qbx::Error(e.message());
    }

    // Gives each call its own connection name, also when two run at once.
    static std::atomic<int> contador{0};
    const QString nombre = QStringLiteral("QBXREF_NUEVO_%1").arg(++contador);
    QString error;
    {
        // The handle and the query live in this inner block so that both are gone when
        // removeDatabase runs; Qt complains about a connection still in use otherwise.
        QSqlDatabase db = nuevaConexion(nombre, archivo, claveAdminDB);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            db.transaction();
            QSqlQuery q(db);
            for (const QString& sql : EstructuraCatalogo()) {
                if (!q.exec(sql)) {
                    error = q.lastError().text();
                    break;
                }
            }
            if (error.isEmpty() && !db.commit())
                error = db.lastError().text();
            // Also reached when the commit itself failed.
            if (!error.isEmpty())
                db.rollback();
            // Releases the last statement while its connection is still open.
            q = QSqlQuery();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nombre);
    if (!error.isEmpty()) {
        // A half-built catalog would open as an honest but broken one: remove it, so that the
        // next start tries again.
        QFile::remove(archivo);
        throw qbx::Error(error);
    }
}

// ---- connections ----

bool TdmReferencias::abreConexion(Conexion& c, QString& error) {
    c.db = nuevaConexion(c.nombre, m_archivo, m_ajustes.ClaveAdminDB());
    if (c.db.open())
        return true;
    error = c.db.lastError().text();
    // The handle is emptied before the name is unregistered, because removeDatabase expects no
    // copy to be left. A failed attempt thus leaves nothing behind, and the same name can be used
    // again.
    c.db = QSqlDatabase();
    QSqlDatabase::removeDatabase(c.nombre);
    return false;
}

// Gives the calling thread its own connection, opened on first use, since Qt allows a connection
// to be used only by the thread that created it. The result is an invalid handle when the catalog
// is closed or cannot be opened, so callers check isOpen or let their statement fail.
QSqlDatabase TdmReferencias::conexionActual() {
    QThread* hilo = QThread::currentThread();
    QMutexLocker lock(&m_mutex);
    auto it = m_conexiones.constFind(hilo);
    if (it != m_conexiones.constEnd())
        return it->db;
    // Once cierraTodas has cleared the flag, no thread can open a new connection until
    // AbrirBaseDatos succeeds.
    if (!m_abierta)
        return QSqlDatabase();
    Conexion c;
    // Module 1 on the thread at address 0x7f10, for example, uses the name QBXREF_1_7f10.
    c.nombre = QStringLiteral("QBXREF_%1_%2").arg(m_id).arg(quintptr(hilo), 0, 16);
    QString error;
    if (!abreConexion(c, error)) {
        qbx::platform::logError(kClaseReferencias, "conexionActual", error);
        return QSqlDatabase();
    }
    // The direct connection runs the closing inside the finishing thread; a queued one would run
    // it on the module's thread, perhaps too late. The module's own thread needs no such hook
    // because cierraTodas closes its connection.
    if (hilo != thread()) {
        // The connection must be closed on its own thread, before the thread goes away.
        connect(
            hilo, &QThread::finished, this, [this, hilo] { cierraConexion(hilo); }, Qt::DirectConnection);
    }
    m_conexiones.insert(hilo, c);
    return c.db;
}

// A thread without an entry is ignored, so the finished signal may arrive after cierraTodas or
// CierraConexionHilo has already done the work.
void TdmReferencias::cierraConexion(QThread* hilo) {
    QMutexLocker lock(&m_mutex);
    auto it = m_conexiones.find(hilo);
    if (it == m_conexiones.end())
        return;
    Conexion c = *it;
    m_conexiones.erase(it);
    // The session's statements go before their connection.
    c.lectura.reset();
    // Work that was not committed is given up, not saved, when a connection closes.
    if (c.transaccion)
        c.db.rollback();
    c.db.close();
    // This was the last handle, the map entry being erased already; removeDatabase needs it gone.
    c.db = QSqlDatabase();
    QSqlDatabase::removeDatabase(c.nombre);
}

// Lowers m_abierta before anything is closed, so that no thread reopens meanwhile. The threads are
// collected under the lock and closed after it is released, because cierraConexion takes the lock
// itself and erases from the same map.
void TdmReferencias::cierraTodas() {
    cuentaEscritura();
    QList<QThread*> hilos;
    {
        QMutexLocker lock(&m_mutex);
        m_abierta = false;
        hilos = m_conexiones.keys();
    }
    for (QThread* hilo : hilos)
        cierraConexion(hilo);
}

// A later query on this thread opens a new connection as long as the catalog is still open.
void TdmReferencias::CierraConexionHilo() {
    cierraConexion(QThread::currentThread());
}

void TdmReferencias::reportaError(const QString& texto) {
    qbx::platform::logError(kClaseReferencias, "MensajeError", texto);
    emit MensajeError(texto);
}

// Closes all connections first, as the path in the settings may have changed, and opens one for
// the calling thread. Other threads open theirs on first use.
void TdmReferencias::AbrirBaseDatos() {
    QBX_TRACE(kClaseReferencias, "AbrirBaseDatos");
    cierraTodas();
    qbx::platform::prepareFirebirdEnvironment();
    QMutexLocker lock(&m_mutex);
    // Copied once, so that every thread's connection goes to the same file even if the setting
    // changes while the catalog is open.
    m_archivo = m_ajustes.RefDatabase();
    Conexion c;
    c.nombre = QStringLiteral("QBXREF_%1_%2").arg(m_id).arg(quintptr(QThread::currentThread()), 0, 16);
    QString error;
    // Thrown while m_abierta is still false: after a failure the module stays closed for all
    // threads.
    if (!abreConexion(c, error))
        throw qbx::Error(error);
    m_conexiones.insert(QThread::currentThread(), c);
    m_abierta = true;
}

void TdmReferencias::CerrarBaseDatos() {
    QBX_TRACE(kClaseReferencias, "CerrarBaseDatos");
    cierraTodas();
}

// Tells whether the catalog was opened, not whether the calling thread already has a connection.
bool TdmReferencias::Conectada() const {
    return m_abierta;
}

// ---- transactions of the calling thread's connection ----

bool TdmReferencias::enTransaccion() {
    // A kept transaction does not count as one. Callers then see none running, and
    // BeginTransaction can end it and start a real one.
    QMutexLocker lock(&m_mutex);
    auto it = m_conexiones.constFind(QThread::currentThread());
    return it != m_conexiones.constEnd() && it->transaccion && !it->guardada;
}

// Both flags start clean for each transaction, and the number grows at each start. A session
// opened in transaction 3 thereby recognises that transaction 4 is not its own.
void TdmReferencias::marcaTransaccion(bool activa) {
    QMutexLocker lock(&m_mutex);
    auto it = m_conexiones.find(QThread::currentThread());
    if (it != m_conexiones.end()) {
        it->transaccion = activa;
        it->guardada = false;
        it->escribio = false;
        if (activa)
            ++it->numeroTransaccion;
    }
}

void TdmReferencias::cuentaEscritura() {
    ++m_escrituras;
}

// False also means that a transaction is already running: the caller has joined it and must leave
// its end to whoever began it.
bool TdmReferencias::BeginTransaction() {
    QSqlDatabase db = conexionActual();
    if (!db.isOpen() || enTransaccion())
        return false;
    // A connection carries one transaction at a time, so the kept one has to make way.
    terminaGuardada();
    if (!db.transaction()) {
        qbx::platform::logError(kClaseReferencias, "BeginTransaction", db.lastError().text());
        return false;
    }
    marcaTransaccion(true);
    return true;
}

// With no transaction running there is nothing to do, and the answer is true. After a failed
// commit the work is rolled back and the answer is false.
bool TdmReferencias::EndTransaction() {
    if (!enTransaccion())
        return true;
    QSqlDatabase db = conexionActual();
    // A session's statements belong to this transaction: they go before it ends.
    quitaLectura(QThread::currentThread()).reset();
    // Read before marcaTransaccion, which clears the flag.
    const bool escribio = transaccionEscribio();
    marcaTransaccion(false);
    const bool ok = db.commit();
    // Counted once committed: a kept transaction begun before now cannot see the rows.
    if (escribio)
        cuentaEscritura();
    if (ok)
        return true;
    qbx::platform::logError(kClaseReferencias, "EndTransaction", db.lastError().text());
    db.rollback();
    return false;
}

void TdmReferencias::BackoutTransaction() {
    if (!enTransaccion())
        return;
    QSqlDatabase db = conexionActual();
    quitaLectura(QThread::currentThread()).reset();
    const bool escribio = transaccionEscribio();
    marcaTransaccion(false);
    const bool ok = db.rollback();
    // Counted after a rollback as well: the cost is at most that a kept transaction is begun
    // again.
    if (escribio)
        cuentaEscritura();
    if (!ok)
        qbx::platform::logError(kClaseReferencias, "BackoutTransaction", db.lastError().text());
}

bool TdmReferencias::ActiveTransaction() {
    return enTransaccion();
}

// ---- read sessions ----

CatalogReadSession::CatalogReadSession(TdmReferencias& ref) : m_ref(ref) {
    // True only for the session that began the transaction. One opened inside a running
    // transaction joins it and leaves it open at the end.
    m_propia = m_ref.BeginTransaction();
    m_transaccion = m_ref.abreLectura();
}

CatalogReadSession::~CatalogReadSession() {
    // The shared state is let go first, so that its statements are gone before the transaction is
    // committed.
    m_ref.cierraLectura(m_transaccion);
    if (m_propia)
        m_ref.EndTransaction();
}

// The number of the transaction the session joined; 0 when there is none.
quint64 TdmReferencias::abreLectura() {
    QMutexLocker lock(&m_mutex);
    auto it = m_conexiones.find(QThread::currentThread());
    if (it == m_conexiones.end() || !it->transaccion)
        return 0;
    if (!it->lectura)
        it->lectura = std::make_shared<LecturaCatalogo>();
    // Nested sessions share one state and are only counted: two open sessions make 2, and the
    // state goes when the count is back at 0.
    ++it->lectura->sesiones;
    return it->numeroTransaccion;
}

void TdmReferencias::cierraLectura(quint64 numeroTransaccion) {
    if (numeroTransaccion == 0)
        return;
    // Takes the state out of the locked block, so that its statements are destroyed after the
    // mutex is released and do not hold up other threads.
    std::shared_ptr<LecturaCatalogo> suelta;
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_conexiones.find(QThread::currentThread());
        // A transaction that ended inside the session took its state with it.
        if (it == m_conexiones.end() || !it->transaccion || it->numeroTransaccion != numeroTransaccion || !it->lectura)
            return;
        if (--it->lectura->sesiones == 0)
            suelta = std::move(it->lectura);
    }
}

// Leaves the entry without a state. The caller drops the returned pointer, so the statements are
// destroyed outside the lock.
std::shared_ptr<TdmReferencias::LecturaCatalogo> TdmReferencias::quitaLectura(QThread* hilo) {
    QMutexLocker lock(&m_mutex);
    auto it = m_conexiones.find(hilo);
    if (it == m_conexiones.end())
        return {};
    return std::move(it->lectura);
}

// Serves explicit and kept transactions alike. The pointer is owned by the connection's entry and
// is valid only until the transaction or its last session ends.
TdmReferencias::LecturaCatalogo* TdmReferencias::lecturaActiva() {
    QMutexLocker lock(&m_mutex);
    auto it = m_conexiones.constFind(QThread::currentThread());
    if (it == m_conexiones.constEnd() || !it->transaccion)
        return nullptr;
    return it->lectura.get();
}

bool TdmReferencias::transaccionEscribio() {
    QMutexLocker lock(&m_mutex);
    auto it = m_conexiones.constFind(QThread::currentThread());
    return it != m_conexiones.constEnd() && it->escribio;
}

// A lookup made alone would otherwise begin, prepare and commit for every code: the commit alone
// costs a write to the file. The kept transaction joins such lookups, so that a clerk's action
// (a field validated, a form loaded, a declaration checked field by field) reads as one
// session. It reads a snapshot, so it never outlives what could change under it: a write
// through the module ends it, and so does the return to the event loop, where anything written
// to the file by someone else is then seen by the next lookup.
TdmReferencias::LecturaCatalogo* TdmReferencias::lecturaGuardada() {
    // The queued call below runs on the module's thread and ends that thread's transaction, so no
    // other thread could have its own ended this way.
    if (QThread::currentThread() != thread())
        return nullptr;
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_conexiones.constFind(QThread::currentThread());
        if (it != m_conexiones.constEnd() && it->transaccion) {
            // An explicit transaction is running; lecturaDeLlamada then takes its state through
            // lecturaActiva.
            if (!it->guardada)
                return nullptr;
            // Reused only while no write has been counted since it began. If it began at count 7
            // and another thread's commit raises the count to 8, the next lookup starts a new
            // snapshot.
            if (it->escriturasGuardada == m_escrituras.load() && it->lectura)
                return it->lectura.get();
        }
    }
    terminaGuardada();
    // Read before the transaction begins: a write counted later ends it.
    const quint64 escrituras = m_escrituras.load();
    if (!BeginTransaction())
        return nullptr;
    // The number returned is not needed: no session closes this state, terminaGuardada takes it
    // away.
    abreLectura();
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_conexiones.find(QThread::currentThread());
        if (it == m_conexiones.end() || !it->lectura)
            return nullptr;
        it->guardada = true;
        it->escriturasGuardada = escrituras;
    }
    // Runs when control returns to the event loop. If the transaction has been replaced by then,
    // the call ends the newer one, which only means that the next lookup begins another.
    QMetaObject::invokeMethod(
        this, [this] { terminaGuardada(); }, Qt::QueuedConnection);
    return lecturaActiva();
}

// Leaves explicit transactions alone, so it can be called at any point. The entry is reset under
// the lock, while the commit, which may take time, runs on a copy of the handle after the lock is
// released.
void TdmReferencias::terminaGuardada() {
    QSqlDatabase db;
    std::shared_ptr<LecturaCatalogo> lectura;
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_conexiones.find(QThread::currentThread());
        if (it == m_conexiones.end() || !it->transaccion || !it->guardada)
            return;
        lectura = std::move(it->lectura);
        it->transaccion = false;
        it->guardada = false;
        db = it->db;
    }
    // Its statements go before the transaction they were prepared in.
    lectura.reset();
    if (!db.commit()) {
        qbx::platform::logError(kClaseReferencias, "terminaGuardada", db.lastError().text());
        db.rollback();
    }
}

// Looks for a state in order of cost: the kept one, then that of a running explicit transaction,
// then a session of its own. That session lives in the caller's optional, so the reference holds
// only as long as the caller keeps it. If no transaction can be begun, the caller's own empty
// state is used and nothing is shared between calls.
TdmReferencias::LecturaCatalogo& TdmReferencias::lecturaDeLlamada(std::optional<CatalogReadSession>& propia,
                                                                  LecturaCatalogo& suelta) {
    if (LecturaCatalogo* lectura = lecturaGuardada())
        return *lectura;
    if (LecturaCatalogo* lectura = lecturaActiva())
        return *lectura;
    propia.emplace(*this);
    if (LecturaCatalogo* lectura = lecturaActiva())
        return *lectura;
    return suelta;
}

// Statements are found by their exact SQL text, so callers must pass values as parameters; a value
// written into the text would make a new statement each time.
TdmReferencias::LecturaCatalogo::Sentencia& TdmReferencias::sentencia(LecturaCatalogo& lectura, const QString& sql) {
    std::shared_ptr<LecturaCatalogo::Sentencia>& s = lectura.sentencias[sql];
    if (!s) {
        s = std::make_shared<LecturaCatalogo::Sentencia>();
        // Uses creaConsulta because CreateQuery would end the kept transaction, and with it the
        // very state passed in here.
        s->consulta = creaConsulta(sql);
    }
    return *s;
}

// The prepared statements stay; only what they answered is dropped, along with the values computed
// from it.
void TdmReferencias::LecturaCatalogo::olvidaRespuestas() {
    for (const std::shared_ptr<Sentencia>& s : std::as_const(sentencias))
        s->respuestas.clear();
    tributos.clear();
    tasasArancel.clear();
    tasasTratado.clear();
    ventajas.clear();
}

// Called after each successful write. Inside an explicit transaction the write is counted now and
// again at the end, since a kept transaction begun between the two would still not see the rows.
void TdmReferencias::olvidaRespuestas() {
    bool guardada = false;
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_conexiones.find(QThread::currentThread());
        if (it != m_conexiones.end() && it->transaccion) {
            it->escribio = true;
            guardada = it->guardada;
        }
    }
    // A statement made before the kept transaction began joined it when it ran: what it wrote is
    // committed now, as it would have been on its own.
    if (guardada)
        terminaGuardada();
    // A write outside any transaction of the module commits at once.
    cuentaEscritura();
    if (LecturaCatalogo* lectura = lecturaActiva())
        lectura->olvidaRespuestas();
}

// Qt's result is remembered because exec() refuses to run an unprepared statement, and lastError()
// must still tell why the preparation failed.
bool CatalogQuery::prepare(const QString& sql) {
    m_preparada = QSqlQuery::prepare(sql);
    m_errorPreparacion = m_preparada ? QSqlError() : QSqlQuery::lastError();
    return m_preparada;
}

bool CatalogQuery::exec() {
    if (!m_preparada)
        return false;
    const bool ok = QSqlQuery::exec();
    trasEjecutar(ok);
    return ok;
}

bool CatalogQuery::exec(const QString& sql) {
    // Direct execution needs no preparation. Setting both members makes lastError() report the
    // result of this call and not an earlier failed preparation.
    m_preparada = true;
    m_errorPreparacion = QSqlError();
    const bool ok = QSqlQuery::exec(sql);
    trasEjecutar(ok);
    return ok;
}

// Kept answers would hide what this transaction has just written.
void CatalogQuery::trasEjecutar(bool ok) {
    // Everything that is not a SELECT counts as a write, changes to the structure included. A
    // query made without a module has nobody to tell.
    if (ok && m_modulo && !isSelect())
        m_modulo->olvidaRespuestas();
}

// The preparation error comes first, as exec() never reached the driver in that case.
QSqlError CatalogQuery::lastError() const {
    if (m_errorPreparacion.isValid())
        return m_errorPreparacion;
    if (!m_preparada)
        return QSqlError(QString(), QStringLiteral("Sentencia sin preparar"), QSqlError::StatementError);
    return QSqlQuery::lastError();
}

CatalogQuery TdmReferencias::CreateQuery(const QString& ASQL) {
    // A caller's statement outside a transaction commits on its own: it must not join the kept one.
    terminaGuardada();
    return creaConsulta(ASQL);
}

// A failed preparation is not reported here: exec() then returns false and lastError() has the
// text. Rows can be read only forwards, with next(). With an empty ASQL the caller runs its own
// text through exec(sql).
CatalogQuery TdmReferencias::creaConsulta(const QString& ASQL) {
    CatalogQuery q(conexionActual(), this);
    q.setForwardOnly(true);
    if (!ASQL.isEmpty())
        q.prepare(ASQL);
    return q;
}

// ---- upgrade ----

void TdmReferencias::ActualizaBaseDatos() {
    // Each step has its own transaction and logs its own failure; the results are not used, so a
    // failed step stops neither the next one nor the opening of the catalog.
    QBX_TRACE(kClaseReferencias, "ActualizaBaseDatos");
    ActualizaTablasImpuestos();
    ActualizaIndiceSociedades();
}

// Step 1: the tax column of TAX, the tables RDV and PA01, and the precision of the rates.
bool TdmReferencias::ActualizaTablasImpuestos() {
    CatalogTransaction t(*this);
    bool reconstruir = false;
    try {
        QSqlDatabase db = conexionActual();
        CatalogQuery q = CreateQuery();
        // The SELECT is a probe: when it fails, the column is taken as missing and added.
        if (!q.exec(QStringLiteral("SELECT CTAXITAX FROM TAX")))
            ejecuta(q, QStringLiteral("ALTER TABLE TAX ADD CTAXITAX VARCHAR(4)"));
        // A new query lets go of the probe's statement before the structure is changed further.
        q = CreateQuery();
        if (!ExisteTabla(db, QStringLiteral("RDV")))
            for (const QString& sql : EstructuraRDV())
                ejecuta(q, sql);
        if (!ExisteTabla(db, QStringLiteral("PA01")))
            for (const QString& sql : EstructuraPA01())
                ejecuta(q, sql);
        const QString tipo = TipoColumna(db, QStringLiteral("NTAX"), QStringLiteral("NTAXVAL"));
        // An empty type means that the column was not found. NUMERIC(18, 6) holds 12 digits before
        // the point and NUMERIC(15, 2) holds 13, which is why that change is refused.
        if (!tipo.isEmpty() && tipo != QLatin1String("NUMERIC(18, 6)")) {
            // Firebird refuses a type change that has fewer digits before the point (from
            // NUMERIC(15, 2), say); the column is then rebuilt once this step is committed.
            if (!q.exec(QStringLiteral("ALTER TABLE NTAX ALTER NTAXVAL TYPE NUMERIC(18, 6)")))
                reconstruir = true;
        }
        if (!t.Confirma())
            return false;
    } catch (const std::exception& e) {
        t.Revierte();
        qbx::platform::logError(kClaseReferencias, "ActualizaBaseDatos", QString::fromUtf8(e.what()));
        return false;
    }
    // Inside an outer transaction nothing is committed yet, and the rebuild needs commits of its
    // own.
    if (reconstruir && t.EsPropia())
        ReconstruyeNtaxval();
    return true;
}

// Copies the rates into a new column of the target type and puts it in the old one's place.
// Each piece commits on its own, because Firebird applies a new column only at commit; a
// piece left over by an interrupted run is removed first.
void TdmReferencias::ReconstruyeNtaxval() {
    // Runs its statements in one transaction and answers whether they were committed. Joined to an
    // outer transaction it refuses, because its changes would not take effect between the pieces.
    auto paso = [this](const QStringList& sentencias) {
        CatalogTransaction t(*this);
        if (!t.EsPropia())
            return false;
        {
            // Destroyed at the end of this block, before the commit.
            CatalogQuery q = CreateQuery();
            for (const QString& sql : sentencias) {
                if (!q.exec(sql)) {
                    qbx::platform::logError(kClaseReferencias, "ReconstruyeNtaxval", q.lastError().text());
                    return false;
                }
            }
        }
        return t.Confirma();
    };
    try {
        QSqlDatabase db = conexionActual();
        if (!TipoColumna(db, QStringLiteral("NTAX"), QStringLiteral("NTAXVAL_NUEVO")).isEmpty() &&
            !paso({QStringLiteral("ALTER TABLE NTAX DROP NTAXVAL_NUEVO")}))
            return;
        // The system table counts positions from 0 and ALTER ... POSITION from 1, so a stored 4
        // becomes 5. A value of 0 means that the place was not found, and the column then stays
        // where it is.
        int posicion = 0;
        {
            QSqlQuery q(db);
            if (q.prepare(QStringLiteral("SELECT RDB$FIELD_POSITION FROM RDB$RELATION_FIELDS "
                                         "WHERE RDB$RELATION_NAME = 'NTAX' AND RDB$FIELD_NAME = 'NTAXVAL'")) &&
                q.exec() && q.next())
                posicion = q.value(0).toInt() + 1;
        }
        if (!paso({QStringLiteral("ALTER TABLE NTAX ADD NTAXVAL_NUEVO NUMERIC(18, 6)")}))
            return;
        if (!paso({QStringLiteral("UPDATE NTAX SET NTAXVAL_NUEVO = NTAXVAL")})) {
            // Takes the new column away again; NTAXVAL has not been touched up to here.
            paso({QStringLiteral("ALTER TABLE NTAX DROP NTAXVAL_NUEVO")});
            return;
        }
        // Dropping and renaming share one transaction, so the table is never left committed
        // without a NTAXVAL column.
        QStringList cambio{QStringLiteral("ALTER TABLE NTAX DROP NTAXVAL"),
                           QStringLiteral("ALTER TABLE NTAX ALTER NTAXVAL_NUEVO TO NTAXVAL")};
        if (posicion > 0)
            cambio << QStringLiteral("ALTER TABLE NTAX ALTER NTAXVAL POSITION %1").arg(posicion);
        paso(cambio);
    } catch (const std::exception& e) {
        qbx::platform::logError(kClaseReferencias, "ReconstruyeNtaxval", QString::fromUtf8(e.what()));
    }
}

// Step 2: the company index must be unique per tax id and class.
bool TdmReferencias::ActualizaIndiceSociedades() {
    // Creates the index when it is missing and replaces it when it lacks ISOCEXPORG. If existing
    // rows break the uniqueness, the creation fails and the rollback also brings back the dropped
    // index.
    const QString crea = QStringLiteral("CREATE UNIQUE INDEX SOC_UQ ON SOC(NSOCIMM, ISOCEXPORG)");
    CatalogTransaction t(*this);
    try {
        QSqlDatabase db = conexionActual();
        const QStringList columnas = ColumnasIndice(db, QStringLiteral("SOC_UQ"));
        CatalogQuery q = CreateQuery();
        if (columnas.isEmpty()) {
            ejecuta(q, crea);
        } else if (!columnas.contains(QLatin1String("ISOCEXPORG"))) {
            ejecuta(q, QStringLiteral("DROP INDEX SOC_UQ"));
            ejecuta(q, crea);
        }
        // Releases the statement before the commit.
        q = CatalogQuery();
        return t.Confirma();
    } catch (const std::exception& e) {
        t.Revierte();
        qbx::platform::logError(kClaseReferencias, "ActualizaBaseDatos", QString::fromUtf8(e.what()));
        return false;
    }
}

// True only if all three tables hold at least one row. The first one that is empty or cannot be
// read ends the check with false.
bool TdmReferencias::ExistenDatos() {
    QBX_TRACE(kClaseReferencias, "ExistenDatos");
    CatalogReadTransaction t(*this);
    bool hay = true;
    try {
        for (const char* tabla : {"KESP", "BUR", "STA"}) {
            CatalogQuery q = CreateQuery();
            if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla))) || !q.next() ||
                q.value(0).toLongLong() <= 0) {
                hay = false;
                break;
            }
        }
    } catch (...) {
        hay = false;
    }
    return hay;
}

// ---- vehicle memory ----

void TdmReferencias::ActualizaMTT(const TItemMedioTransporte& AMedio) {
    QBX_TRACE(kClaseReferencias, "ActualizaMTT");
    const QString placa = qbx::trimBlanks(AMedio.matriculaTransporte);
    const QString motor = qbx::trimBlanks(AMedio.motorTransporte);
    const QString chasis = qbx::trimBlanks(AMedio.chasisTransporte);
    const QString marca = qbx::trimBlanks(AMedio.marcaTransporte);
    // Incomplete vehicles are passed over without a message. A plate of 5 characters after
    // trimming is too short, one of 6 is enough.
    if (placa.size() < 6 || motor.isEmpty() || chasis.isEmpty() || marca.isEmpty())
        return;
    CatalogTransaction t(*this);
    // Does nothing within a transaction that someone else began, so neither its commit nor its
    // rollback can touch the caller's work.
    if (!t.EsPropia())
        return;
    try {
        // Delete and insert together replace the row of this plate. Being in one transaction, a
        // failed insert keeps the old row. Failures are logged and not passed on to the caller.
        CatalogQuery borra =
            CreateQuery(QStringLiteral("DELETE FROM MTT WHERE CMTTSIECA = 'QORVA' AND CMTTPLC = :CMTTPLC"));
        borra.addBindValue(placa);
        if (!borra.exec())
            throw qbx::Error(borra.lastError().text());
        CatalogQuery inserta =
            CreateQuery(QStringLiteral("INSERT INTO MTT (CMTTSIECA,CMTTPLC,CMTTNMO,CMTTNCH,CMTTMRC,NMTTEJS) "
                                       "VALUES ('QORVA',:CMTTPLC,:CMTTNMO,:CMTTNCH,:CMTTMRC,:NMTTEJS)"));
        // Values are bound by position, so these calls must keep the order of the placeholders in
        // VALUES.
        inserta.addBindValue(placa);
        inserta.addBindValue(motor);
        inserta.addBindValue(chasis);
        inserta.addBindValue(marca);
        inserta.addBindValue(AMedio.nroEjesTransporte);
        if (!inserta.exec())
            throw qbx::Error(inserta.lastError().text());
        if (!t.Confirma())
            throw qbx::Error(QStringLiteral("No se pudo confirmar la transacción"));
    } catch (const std::exception& e) {
        t.Revierte();
        qbx::platform::logError(kClaseReferencias, "ActualizaMTT", QString::fromUtf8(e.what()));
    }
}

QString TdmReferencias::ObtienePaisPuerto(const QString& APuerto) {
    return qbx::trimBlanks(
        ObtieneValorConsulta(QStringLiteral("SELECT CPORPAY FROM POR WHERE CPOR = :CPOR"), {APuerto}));
}

// ---- combo helpers ----

int TdmReferencias::ObtieneIndice(const TComboCodigos* ColumnComboBox, const QString& Texto, bool IgnoreEnabled) {
    // Gives the first row whose code equals Texto exactly, case included, or -1. A disabled combo
    // counts as having no match unless IgnoreEnabled is set.
    if (!ColumnComboBox || qbx::trimBlanks(Texto).isEmpty())
        return -1;
    if (!IgnoreEnabled && !ColumnComboBox->isEnabled())
        return -1;
    for (int i = 0; i < ColumnComboBox->count(); ++i)
        if (ColumnComboBox->Codigo(i) == Texto)
            return i;
    return -1;
}

// Compares only the beginning of each item, so "HN" finds "HN - Honduras". The first match wins,
// and an empty Texto matches the first item of a combo that has any.
int TdmReferencias::ObtieneIndice(const QComboBox* AComboBox, const QString& Texto) {
    if (!AComboBox)
        return -1;
    for (int i = 0; i < AComboBox->count(); ++i)
        if (AComboBox->itemText(i).left(Texto.size()) == Texto)
            return i;
    return -1;
}

// No selection, or a disabled combo without IgnoreEnabled, reads as an empty code.
QString TdmReferencias::ObtieneTexto(const TComboCodigos* ColumnComboBox, bool IgnoreEnabled) {
    if (!ColumnComboBox || ColumnComboBox->currentIndex() < 0)
        return {};
    if (!IgnoreEnabled && !ColumnComboBox->isEnabled())
        return {};
    return qbx::trimBlanks(ColumnComboBox->Codigo(ColumnComboBox->currentIndex()));
}

// Follows the same rules as ObtieneTexto but returns the description of the selected row.
QString TdmReferencias::ObtieneTexto2(const TComboCodigos* ColumnComboBox, bool IgnoreEnabled) {
    if (!ColumnComboBox || ColumnComboBox->currentIndex() < 0)
        return {};
    if (!IgnoreEnabled && !ColumnComboBox->isEnabled())
        return {};
    return qbx::trimBlanks(ColumnComboBox->Descripcion(ColumnComboBox->currentIndex()));
}
