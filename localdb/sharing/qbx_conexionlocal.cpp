/*
 * Runs parameterised SQL on a Firebird connection through Qt's SQL driver and hands each result
 * back as a cursor that reads row by row. A request has its parameters put in order, takes a
 * prepared statement from the connection's cache or prepares one, and executes it; the cursor
 * returns the statement when destroyed. A generation number ties cached statements to one
 * transaction, so starting, committing, rolling back or closing empties the cache. In data-only
 * mode a new statement passes a text check and then the engine's own classification. The engine
 * handle is shared under a mutex with a cancellation object.
 */
#include "qbx_conexionlocal.h"

#include "qbx_error.h"

#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>
#include <QtSql/QSqlField>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <QtSql/QSqlResult>

#include <ibase.h>

namespace qbx::localdb {

// Prefers the engine's text, then the driver's, then the caller's fallback. Texts are trimmed
// first, so one made of blanks counts as missing.
QString mensajeError(const QSqlError& error, const QString& alternativo) {
    const QString db = error.databaseText().trimmed();
    if (!db.isEmpty())
        return db;
    const QString drv = error.driverText().trimmed();
    return drv.isEmpty() ? alternativo : drv;
}

// Gives one value per placeholder, in placeholder order, so a repeated name repeats its value:
// names A, B, A with A=1 and B=2 yield 1, 2, 1.
QList<QVariant> valoresPosicionales(const PeticionSql& peticion) {
    QList<QVariant> valores;
    valores.reserve(peticion.sentencia.nombres.size());
    for (const QString& nombre : peticion.sentencia.nombres) {
        const auto it = peticion.valores.constFind(nombre);
        // A parameter that is absent is an error, while one present with a null value passes
        // through as null.
        if (it == peticion.valores.constEnd())
            throw qbx::Error(QStringLiteral("Parámetro '%1' sin valor.").arg(nombre));
        valores << *it;
    }
    return valores;
}

namespace {

[[noreturn]] void sentenciaNoPermitida() {
    throw qbx::Error(QStringLiteral("El servidor de datos solo ejecuta consultas, inserciones, actualizaciones "
                                    "y eliminaciones."));
}

} // namespace

namespace {

// Compares in upper case, so rdb$relations is caught as well. The one permitted table is exempt by
// its whole name, not by prefix.
bool nombreDelSistema(const QString& nombre) {
    const QString mayusculas = nombre.toUpper();
    if (mayusculas == kTablaSistemaPermitida)
        return false;
    return mayusculas.startsWith(QLatin1String("RDB$")) || mayusculas.startsWith(QLatin1String("MON$")) ||
           mayusculas.startsWith(QLatin1String("SEC$"));
}

// The first name of a system object in the statement, outside comments and string literals; empty
// when there is none. Quoted names count as well ("MON$ATTACHMENTS").
QString nombraTablaDelSistema(const QString& texto) {
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && texto.at(i + 1) == QLatin1Char('-')) {
            while (i < n && texto.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && texto.at(i + 1) == QLatin1Char('*')) {
            const qsizetype fin = texto.indexOf(QLatin1String("*/"), i + 2);
            i = fin < 0 ? n : fin + 1;
        } else if (c == QLatin1Char('\'')) {
            // A doubled quote inside reads as the end and the start of two literals.
            const qsizetype fin = texto.indexOf(c, i + 1);
            i = fin < 0 ? n : fin;
        } else if (c == QLatin1Char('"')) {
            QString nombre;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (texto.at(j) == QLatin1Char('"')) {
                    // Two double quotes in a row stand for one inside the name, so the name goes
                    // on; a single one closes it.
                    if (j + 1 < n && texto.at(j + 1) == QLatin1Char('"')) {
                        nombre += QLatin1Char('"');
                        ++j;
                        continue;
                    }
                    break;
                }
                nombre += texto.at(j);
            }
            if (nombreDelSistema(nombre))
                return nombre;
            i = j;
        } else if (c.isLetter()) {
            qsizetype j = i;
            // The dollar sign has to count as part of the word, or RDB$ would be split and its
            // prefix never matched. A dot ends the word, so each part of a qualified name is
            // tested by itself.
            while (j < n && (texto.at(j).isLetterOrNumber() || texto.at(j) == QLatin1Char('_') ||
                             texto.at(j) == QLatin1Char('$')))
                ++j;
            const QString nombre = texto.mid(i, j - i);
            if (nombreDelSistema(nombre))
                return nombre;
            // Steps back to the word's last character because the loop adds one; otherwise the
            // character after the word, perhaps an opening quote, would be skipped.
            i = j - 1;
        } else if (c.isDigit()) {
            // A number (1E5, 0x1F) is not a name.
            while (i + 1 < n && texto.at(i + 1).isLetterOrNumber())
                ++i;
        }
    }
    return {};
}

} // namespace

// Returns the first word in upper case, which tomaPreparada later compares with the engine's
// classification. Throws when the statement is too long, too deeply nested, of another kind, or
// names a system object.
QString revisaSentenciaDeDatos(const QString& texto) {
    // The limit holds for characters and for UTF-8 bytes, since an accented letter takes two
    // bytes. The character count comes first and spares converting an oversized text.
    if (texto.size() > kMaxTextoSentencia || texto.toUtf8().size() > kMaxTextoSentencia)
        throw qbx::Error(QStringLiteral("La sentencia excede el tamaño que acepta el servidor de datos."));
    QString palabra; // the first word outside comments
    bool primeraLeida = false;
    int profundidad = 0;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        const bool letra = c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$');
        if (letra && !primeraLeida) {
            palabra += c.toUpper();
            continue;
        }
        if (!palabra.isEmpty())
            primeraLeida = true;
        if (c == QLatin1Char('-') && i + 1 < n && texto.at(i + 1) == QLatin1Char('-')) {
            while (i < n && texto.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && texto.at(i + 1) == QLatin1Char('*')) {
            const qsizetype fin = texto.indexOf(QLatin1String("*/"), i + 2);
            i = fin < 0 ? n : fin + 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside reads as the end and the start of two literals: same depth.
            const qsizetype fin = texto.indexOf(c, i + 1);
            i = fin < 0 ? n : fin;
        } else if (c == QLatin1Char('(')) {
            // Counts depth, not the number of parentheses: ((a)+(b)) reaches 2. Parentheses within
            // comments and literals were already skipped above.
            if (++profundidad > kMaxProfundidadSentencia)
                throw qbx::Error(QStringLiteral("La sentencia anida demasiados paréntesis para el servidor de datos."));
        } else if (c == QLatin1Char(')')) {
            --profundidad;
        } else if (palabra.isEmpty() && !c.isSpace()) {
            sentenciaNoPermitida();
        }
    }
    static const QStringList permitidas{QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                        QStringLiteral("DELETE")};
    if (!permitidas.contains(palabra))
        sentenciaNoPermitida();
    if (const QString sistema = nombraTablaDelSistema(texto); !sistema.isEmpty())
        throw qbx::Error(
            QStringLiteral("El servidor de datos no da acceso a las tablas del sistema (%1).").arg(sistema));
    return palabra;
}

namespace {

// The kind of a prepared statement as the engine states it; 0 when it cannot be asked.
int tipoSentencia(const QSqlQuery& query) {
    const QSqlResult* resultado = query.result();
    if (!resultado)
        return 0;
    const QVariant h = resultado->handle();
    // The size test comes before the cast below, so a variant holding something else is not read
    // as a statement handle.
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_stmt_handle)) || !h.constData())
        return 0;
    isc_stmt_handle sentencia = *static_cast<const isc_stmt_handle*>(h.constData());
    if (!sentencia)
        return 0;
    const char pedido[] = {isc_info_sql_stmt_type};
    char respuesta[16] = {};
    ISC_STATUS_ARRAY status;
    if (isc_dsql_sql_info(status, &sentencia, sizeof pedido, pedido, sizeof respuesta, respuesta) ||
        respuesta[0] != isc_info_sql_stmt_type)
        return 0;
    // The reply is the item code, a two-byte length with the low byte first, and the value: length
    // bytes 4 0 read as 4, and value bytes 1 0 0 0 as 1.
    const short largo = short(isc_vax_integer(respuesta + 1, 2));
    if (largo <= 0 || largo > 4)
        return 0;
    return int(isc_vax_integer(respuesta + 3, largo));
}

// Whether the engine's kind of the statement is what its first word says: a query for SELECT;
// the change itself, or a procedure-like call when it returns values (RETURNING), for INSERT,
// UPDATE and DELETE.
bool tipoPermitido(const QString& primera, int tipo) {
    if (primera == QLatin1String("SELECT"))
        return tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd;
    return tipo == isc_info_sql_stmt_insert || tipo == isc_info_sql_stmt_update || tipo == isc_info_sql_stmt_delete ||
           tipo == isc_info_sql_stmt_exec_procedure;
}

// Only these statements count rows; the driver complains when asked about any other kind.
bool cambiaFilas(const QString& sql) {
    const QString inicio = sql.trimmed().left(7).toUpper();
    return inicio.startsWith(QLatin1String("INSERT")) || inicio.startsWith(QLatin1String("UPDATE")) ||
           inicio.startsWith(QLatin1String("DELETE")) || inicio.startsWith(QLatin1String("MERGE"));
}

// Holds a reference to its connection and uses it on destruction, so the connection must outlive
// the cursor. When reading rows it stands on the first one right after construction, and eof() is
// already true for an empty result.
class CursorLocal : public CursorSql {
public:
    CursorLocal(ConexionLocal& conexion, quint64 generacion, QString texto, QSqlQuery&& query, bool filas)
        : m_conexion(conexion), m_generacion(generacion), m_texto(std::move(texto)), m_query(std::move(query)) {
        // Copied while the statement is open, so column names and types can still be asked after
        // the rows run out.
        m_record = m_query.record();
        if (filas && m_query.isSelect()) {
            avanza();
        } else {
            // The count must be read before finish() releases the statement. Where it is not
            // taken, filasAfectadas() stays at -1.
            if (cambiaFilas(m_query.lastQuery()))
                m_afectadas = m_query.numRowsAffected();
            // Releasing the statement at once also ends an automatic transaction, which otherwise
            // would keep an INSERT ... RETURNING uncommitted until the query goes away.
            m_query.finish();
        }
    }

    ~CursorLocal() override {
        // The statement is closed before it goes back, so a cached one holds no open result. If
        // the connection declines it, it is destroyed with this cursor.
        m_query.finish();
        m_conexion.devuelve(m_generacion, m_texto, std::move(m_query));
    }

    bool eof() const override { return !m_hayFila; }
    void siguiente() override { avanza(); }
    int numColumnas() const override { return m_record.count(); }
    QString nombreColumna(int i) const override { return m_record.fieldName(i); }
    QMetaType tipoColumna(int i) const override { return m_record.field(i).metaType(); }
    // Reads straight from the live query, so a value must be taken before siguiente() moves on.
    QVariant valor(int i) const override { return m_query.value(i); }
    int filasAfectadas() const override { return m_afectadas; }

private:
    void avanza() {
        m_hayFila = m_query.next();
        // next() returns false both at the end and on a failure; the last error tells them apart,
        // so a broken read is not mistaken for a complete result.
        if (!m_hayFila) {
            const QSqlError error = m_query.lastError();
            if (error.isValid())
                throw qbx::Error(mensajeError(error, QStringLiteral("Error al leer los datos.")));
            m_query.finish();
        }
    }

    ConexionLocal& m_conexion;
    quint64 m_generacion;
    QString m_texto;
    QSqlQuery m_query;
    QSqlRecord m_record;
    bool m_hayFila = false;
    int m_afectadas = -1;
};

} // namespace

// Meant to be called while another thread is inside the statement. The mutex is held throughout
// the engine call, so cierra() cannot go on to close the connection meanwhile. False means there
// is no open handle or the engine declined.
bool CancelacionSql::cancela() {
    QMutexLocker lock(&m_mutex);
    if (!m_base)
        return false;
    isc_db_handle base = isc_db_handle(m_base);
    ISC_STATUS_ARRAY status{};
    return fb_cancel_operation(status, &base, fb_cancel_raise) == 0;
}

// Clears a cancellation that arrived when nothing was running, which would otherwise strike the
// next statement.
void CancelacionSql::restablece() {
    QMutexLocker lock(&m_mutex);
    if (!m_base)
        return;
    isc_db_handle base = isc_db_handle(m_base);
    ISC_STATUS_ARRAY status{};
    // Disabling drops a pending request; the connection takes new ones again at once.
    fb_cancel_operation(status, &base, fb_cancel_disable);
    fb_cancel_operation(status, &base, fb_cancel_enable);
}

ConexionLocal::ConexionLocal(const QString& nombre, const QString& baseDatos, const QString& usuario,
                             const QString& clave)
    : m_nombre(nombre) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nombre);
    m_db.setDatabaseName(baseDatos);
    m_db.setUserName(usuario);
    m_db.setPassword(clave);
    m_db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!m_db.open()) {
        // The message is taken before the connection object is replaced, since its last error goes
        // with it. The cleanup is done here because a constructor that throws does not run its
        // destructor.
        const QString mensaje =
            mensajeError(m_db.lastError(), QStringLiteral("No se pudo abrir la base de datos %1.").arg(baseDatos));
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nombre);
        throw qbx::Error(mensaje);
    }
    const QVariant h = m_db.driver()->handle();
    if (h.isValid() && h.metaType().sizeOf() == int(sizeof(isc_db_handle)) && h.constData()) {
        QMutexLocker lock(&m_cancelacion->m_mutex);
        m_cancelacion->m_base = quintptr(*static_cast<const isc_db_handle*>(h.constData()));
    }
}

ConexionLocal::~ConexionLocal() {
    cierra();
}

// May be called more than once: the emptied name marks the connection as closed, so the destructor
// does nothing further after an explicit close.
void ConexionLocal::cierra() {
    {
        // A cancellation under way ends before the handle goes.
        QMutexLocker lock(&m_cancelacion->m_mutex);
        m_cancelacion->m_base = 0;
    }
    if (m_nombre.isEmpty())
        return;
    // Qt wants no query or QSqlDatabase copy left when a connection is removed, hence the order:
    // cached statements, close, own copy, then the registration.
    olvidaPreparadas();
    if (m_db.isValid())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_nombre);
    m_nombre.clear();
    m_enTransaccion = false;
}

bool ConexionLocal::conectada() const {
    return m_db.isValid() && m_db.isOpen();
}

std::unique_ptr<CursorSql> ConexionLocal::ejecuta(const PeticionSql& peticion) {
    if (!conectada())
        throw qbx::Error(QStringLiteral("La base de datos no está abierta."));
    if (peticion.sentencia.textoPosicional.trimmed().isEmpty())
        throw qbx::Error(QStringLiteral("La sentencia SQL está vacía."));
    // Done before a statement is taken, so a missing parameter leaves the cache untouched.
    const QList<QVariant> valores = valoresPosicionales(peticion);
    const QString& texto = peticion.sentencia.textoPosicional;
    QSqlQuery query = tomaPreparada(texto);
    for (int i = 0; i < valores.size(); ++i)
        query.bindValue(i, valores.at(i));
    // A statement that fails here is dropped instead of returned, because only a cursor gives
    // statements back.
    if (!query.exec())
        throw qbx::Error(mensajeError(query.lastError(), QStringLiteral("No se pudo ejecutar la sentencia.")));
    return std::make_unique<CursorLocal>(*this, m_generacion, texto, std::move(query), peticion.filas);
}

// Takes the statement out of the cache, so two cursors open on the same text each have their own.
// A hit needs the identical text and skips the checks below.
QSqlQuery ConexionLocal::tomaPreparada(const QString& texto) {
    for (auto it = m_preparadas.begin(); it != m_preparadas.end(); ++it) {
        if (it->texto == texto) {
            QSqlQuery query = std::move(it->query);
            m_preparadas.erase(it);
            return query;
        }
    }
    const QString primera = m_soloDatos ? revisaSentenciaDeDatos(texto) : QString();
    QSqlQuery query(m_db);
    // Set before preparing, so the driver need not keep rows already read; the cursor only moves
    // forward.
    query.setForwardOnly(true);
    if (!query.prepare(texto))
        throw qbx::Error(mensajeError(query.lastError(), QStringLiteral("No se pudo preparar la sentencia.")));
    // The text check ran before the engine saw the statement; this one can only follow prepare(),
    // when the engine knows its kind. Both must agree.
    if (m_soloDatos && !tipoPermitido(primera, tipoSentencia(query)))
        sentenciaNoPermitida();
    return query;
}

void ConexionLocal::devuelve(quint64 generacion, const QString& texto, QSqlQuery&& query) {
    constexpr std::size_t kMaximo = 32;
    // A cursor opened in generation 5 and destroyed after a commit made it 6 is turned away, so
    // its statement does not reach a later transaction.
    if (!m_enTransaccion || generacion != m_generacion || m_nombre.isEmpty())
        return;
    // The front is the one returned longest ago, as a reused statement rejoins at the back. With
    // 32 held, the next return pushes it out.
    if (m_preparadas.size() >= kMaximo)
        m_preparadas.erase(m_preparadas.begin());
    m_preparadas.push_back({texto, std::move(query)});
}

void ConexionLocal::olvidaPreparadas() {
    m_preparadas.clear();
    ++m_generacion;
}

void ConexionLocal::inicia() {
    if (!conectada())
        throw qbx::Error(QStringLiteral("La base de datos no está abierta."));
    // Raises the generation too, so cursors opened before the transaction cannot return their
    // statements into it.
    olvidaPreparadas();
    if (!m_db.transaction())
        throw qbx::Error(mensajeError(m_db.lastError(), QStringLiteral("No se pudo iniciar la transacción.")));
    m_enTransaccion = true;
}

void ConexionLocal::confirma() {
    olvidaPreparadas();
    if (!m_db.commit()) {
        // Read before the rollback, which may replace the connection's last error.
        const QString mensaje = mensajeError(m_db.lastError(), QStringLiteral("No se pudo confirmar la transacción."));
        // A commit that failed leaves nothing to keep: end the transaction so the connection is usable.
        m_db.rollback();
        m_enTransaccion = false;
        throw qbx::Error(mensaje);
    }
    m_enTransaccion = false;
}

void ConexionLocal::revierte() {
    olvidaPreparadas();
    // Cleared before the attempt, so the connection no longer counts as in a transaction even when
    // the rollback throws.
    m_enTransaccion = false;
    if (!m_db.rollback())
        throw qbx::Error(mensajeError(m_db.lastError(), QStringLiteral("No se pudo revertir la transacción.")));
}

} // namespace qbx::localdb
