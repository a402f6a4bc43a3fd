/*
 * Runs one SQL text as often as needed and converts the cells of its result to the type the caller
 * asks for. Setting the text analyses it once and builds the parameter list; each run copies the
 * parameter values into the stored request, asks for a connection and executes. The cursor and its
 * connection are then held together until the query is closed, run again or given a new text.
 * Column reads need an open query and return fields that hold their own value, so a field stays
 * readable after the cursor moves on.
 */
#include "QBXQuery.h"

#include "qbx_conexionsql.h"
#include "qbx_error.h"
#include "qbx_valoressql.h"

#include <QtCore/QIODevice>
#include <QtCore/QLocale>

#include <cmath>
#include <limits>

using qbx::localdb::ConexionSql;
using qbx::localdb::CursorSql;

namespace {

QString textoSinBlancos(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray()).trimmed();
    return value.toString().trimmed();
}

[[noreturn]] void noConvertible(const QString& field, const QVariant& value, const char* kind) {
    throw qbx::Error(QStringLiteral("'%1' no es un valor %2 válido (campo %3).")
                         .arg(qbx::localdb::textoDeValor(value), QLatin1StringView(kind), field));
}

} // namespace

// ---- parameters and fields ----

void TQBXParam::LoadFromStream(QIODevice& stream) {
    setAsBlob(stream.readAll());
}

QString TQBXField::AsString() const {
    return qbx::localdb::textoDeValor(m_value);
}

// Null and blank text give 0, while text that is not a whole number throws. Reals are rounded to
// the nearest integer with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
qint64 TQBXField::AsLargeInt() const {
    if (m_value.isNull())
        return 0;
    switch (m_value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = m_value.toDouble();
        // The qint64 maximum is about 9.223e18, so this bound keeps llround within what it can
        // represent; NaN and the infinities are caught by isfinite.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            noConvertible(m_name, m_value, "entero");
        return std::llround(d);
    }
    case QMetaType::Bool:
        return m_value.toBool() ? 1 : 0;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = textoSinBlancos(m_value);
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        if (!ok)
            noConvertible(m_name, m_value, "entero");
        return v;
    }
    default: {
        bool ok = false;
        const qint64 v = m_value.toLongLong(&ok);
        if (!ok)
            noConvertible(m_name, m_value, "entero");
        return v;
    }
    }
}

qint32 TQBXField::AsInteger() const {
    const qint64 v = AsLargeInt();
    // Checked before narrowing: 3000000000 is valid for AsLargeInt but throws here instead of
    // wrapping to a negative number.
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        noConvertible(m_name, m_value, "entero");
    return static_cast<qint32>(v);
}

double TQBXField::AsFloat() const {
    if (m_value.isNull())
        return 0;
    if (m_value.metaType().id() == QMetaType::QString || m_value.metaType().id() == QMetaType::QByteArray) {
        const QString text = textoSinBlancos(m_value);
        if (text.isEmpty())
            return 0;
        bool ok = false;
        // The C locale gets only the text that the default locale rejects. Where the comma is the
        // decimal sign, "1,5" is read here as 1.5, and "1.500" is taken as 1500 with grouped
        // thousands.
        double v = QLocale().toDouble(text, &ok);
        if (!ok)
            v = QLocale::c().toDouble(text, &ok);
        if (!ok)
            noConvertible(m_name, m_value, "numérico");
        return v;
    }
    bool ok = false;
    const double v = m_value.toDouble(&ok);
    if (!ok)
        noConvertible(m_name, m_value, "numérico");
    return v;
}

QDateTime TQBXField::AsDateTime() const {
    if (m_value.isNull())
        return {};
    switch (m_value.metaType().id()) {
    case QMetaType::QDateTime:
        return m_value.toDateTime();
    case QMetaType::QDate:
        // A date without a time becomes the first moment of that day in local time.
        return m_value.toDate().startOfDay();
    default: {
        const QDateTime dt = m_value.toDateTime();
        if (!dt.isValid())
            noConvertible(m_name, m_value, "de fecha");
        return dt;
    }
    }
}

QByteArray TQBXField::AsBytes() const {
    if (m_value.isNull())
        return {};
    if (m_value.metaType().id() == QMetaType::QByteArray)
        return m_value.toByteArray();
    return AsString().toUtf8();
}

void TQBXField::SaveToStream(QIODevice& stream) const {
    const QByteArray bytes = AsBytes();
    // A short write counts as a failure too, not only the -1 of a device error.
    if (stream.write(bytes) != bytes.size())
        throw qbx::Error(QStringLiteral("No se pudo escribir el campo %1: %2").arg(m_name, stream.errorString()));
}

// ---- the query ----

TQBXQuery::TQBXQuery(Conexion conexion, const QString& ASQL) : m_conexion(std::move(conexion)) {
    setSQL(ASQL);
}

TQBXQuery::~TQBXQuery() = default;

// Positions from IndiceParam and references from ParamByName belong to the old text and must be
// looked up again after this call.
void TQBXQuery::setSQL(const QString& ASQL) {
    Close();
    m_sql = ASQL;
    m_peticion = {};
    m_peticion.sql = ASQL;
    m_peticion.sentencia = qbx::localdb::analizaSentencia(ASQL);
    m_params.clear();
    m_indiceParams.clear();
    // The names come upper-cased from the text.
    for (const QString& name : m_peticion.sentencia.nombresUnicos()) {
        m_indiceParams.insert(name, m_params.size());
        m_params.append(TQBXParam(name));
    }
}

TQBXParam& TQBXQuery::ParamByName(const QString& name) {
    return m_params[IndiceParam(name)];
}

qsizetype TQBXQuery::IndiceParam(const QString& name) const {
    const auto it = m_indiceParams.constFind(name.toUpper());
    if (it == m_indiceParams.constEnd())
        throw qbx::Error(QStringLiteral("Parámetro '%1' no encontrado.").arg(name));
    return *it;
}

// Closing comes first, so if getting the connection or executing throws, the query is left closed
// rather than showing the previous result.
void TQBXQuery::run(bool filas) {
    Close();
    m_peticion.filas = filas;
    // The same keys at every run: the values are replaced in place. A parameter not set (or no
    // longer set) travels without a value, which the connection reports by name.
    for (const TQBXParam& p : m_params) {
        if (p.IsAssigned())
            m_peticion.valores.insert(p.Name(), p.Value());
        else
            m_peticion.valores.remove(p.Name());
    }
    std::shared_ptr<ConexionSql> conexion = m_conexion();
    if (!conexion)
        throw qbx::Error(QStringLiteral("La base de datos no está abierta."));
    m_cursor = conexion->ejecuta(m_peticion);
    // Held so that the connection lives at least as long as the cursor reading from it.
    m_enUso = std::move(conexion);
    m_rowsAffected = m_cursor->filasAfectadas();
    const int columnas = m_cursor->numColumnas();
    m_columnas.reserve(columnas);
    for (int i = 0; i < columnas; ++i) {
        m_columnas << m_cursor->nombreColumna(i);
        const QString clave = m_columnas.last().toUpper();
        // With repeated names the first column wins: for columns ID, NAME, ID, FieldByName("ID")
        // reads index 0 and the last one is reachable only as Fields(2).
        if (!m_indices.contains(clave))
            m_indices.insert(clave, i);
    }
}

void TQBXQuery::Open() {
    run(true);
}

void TQBXQuery::ExecSQL() {
    run(false);
    // The affected-row count was already copied by run(), so RowsAffected() still answers after
    // the cursor is gone.
    Close();
}

void TQBXQuery::Close() {
    // The cursor goes before the connection, which may be released for good by the next line.
    m_cursor.reset();
    m_enUso.reset();
    m_columnas.clear();
    m_indices.clear();
}

bool TQBXQuery::Active() const {
    return m_cursor != nullptr;
}

const CursorSql& TQBXQuery::cursor() const {
    if (!m_cursor)
        throw qbx::Error(QStringLiteral("La consulta no está abierta."));
    return *m_cursor;
}

// A closed query counts as finished, so a loop on !Eof() ends instead of throwing.
bool TQBXQuery::Eof() const {
    return !m_cursor || m_cursor->eof();
}

void TQBXQuery::Next() {
    // Called only for its exception when the query is closed; at the end of the rows Next() does
    // nothing.
    cursor();
    if (!m_cursor->eof())
        m_cursor->siguiente();
}

int TQBXQuery::FieldCount() const {
    return m_cursor ? m_cursor->numColumnas() : 0;
}

TQBXField TQBXQuery::Fields(int index) const {
    const CursorSql& c = cursor();
    if (index < 0 || index >= c.numColumnas())
        throw qbx::Error(QStringLiteral("No existe el campo número %1.").arg(index));
    // Past the last row, or in an empty result, the field is a null of the column's type, so
    // AsInteger() gives 0 there.
    return TQBXField(m_columnas.at(index), c.eof() ? QVariant(c.tipoColumna(index)) : c.valor(index));
}

TQBXField TQBXQuery::FieldByName(const QString& name) const {
    cursor();
    const auto it = m_indices.constFind(name.toUpper());
    if (it == m_indices.constEnd())
        throw qbx::Error(QStringLiteral("Campo '%1' no encontrado.").arg(name));
    return Fields(*it);
}

int TQBXQuery::RowsAffected() const {
    return m_rowsAffected;
}
