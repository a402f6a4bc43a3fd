/*
 * Reads a whole catalog table into memory, offers it to a Qt grid for editing and writes the
 * changes back row by row. Each row holds two records: `actual` is what the grid shows and edits,
 * `leida` the values read or last posted. Their difference tells whether a row is pending and
 * which columns an UPDATE names, and `leida` also finds the row again in the database, as no key
 * is used. A table is opened with Abre; edits made through setData then stay in memory until
 * Aplica posts them or Cancela drops them.
 */
#include "qbx_modelotablaref.h"

#include "dm_Referencias.h"
#include "qbx_logger.h"
#include "qbx_transaccioncatalogo.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlField>

using namespace qbx::referencias;

namespace {

constexpr const char* kClaseModelo = "TModeloTablaRef";

// Serves the right alignment of cells and, in valorDe, marks the types read as whole numbers,
// since the floating ones are handled there first.
bool esNumero(QMetaType tipo) {
    switch (tipo.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The text a cell shows and edits.
QString texto(const QVariant& v) {
    if (v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // A double holds 15 significant digits reliably, so 0.1 shows as 0.1 and without the noise
        // of its binary form.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return v.toString();
    }
}

// What the clerk typed, as a value of the column's type; an invalid value when it is none. The
// driver would store text that is not a number as 0 without a word, so it is refused here.
QVariant valorDe(const QString& entrada, const QSqlField& campo) {
    const QMetaType tipo = campo.metaType();
    const QString t = entrada.trimmed();
    // An empty entry becomes a null of the column's type. That is still a valid QVariant, so
    // setData does not take it for a refusal.
    if (t.isEmpty() && tipo.id() != QMetaType::QString)
        return QVariant(tipo);
    switch (tipo.id()) {
    case QMetaType::QString:
        // Text keeps its blanks as typed; only the other types use the trimmed copy.
        return entrada;
    case QMetaType::Double:
    case QMetaType::Float: {
        bool ok = false;
        // The C notation goes first, so "1.234" is a little over one even where the point groups
        // thousands. The program's locale is tried only when that fails.
        double d = QLocale::c().toDouble(t, &ok);
        if (!ok)
            d = QLocale().toDouble(t, &ok);
        return ok ? QVariant(d) : QVariant();
    }
    case QMetaType::QDate: {
        // The ISO form is the one texto shows, so it is tried first; day/month/year is a second
        // way to type a date.
        QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case QMetaType::QDateTime: {
        QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!d.isValid())
            d = QDateTime::fromString(t, Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    default:
        if (esNumero(tipo)) {
            bool ok = false;
            // Whole-number columns take no decimals: "1.5" fails here and is refused, not rounded.
            const qlonglong n = t.toLongLong(&ok);
            if (!ok)
                return {};
            QVariant v(n);
            return v.convert(tipo) ? v : QVariant();
        }
        return {};
    }
}

// The null flags are compared before the values, so two nulls are equal while typing 0 over a null
// counts as a change.
bool mismoValor(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

TModeloTablaRef::TModeloTablaRef(TdmReferencias& referencias, QObject* parent)
    : QAbstractTableModel(parent), m_ref(referencias) {}

bool TModeloTablaRef::Abre(const TOrigenTabla& origen, const QVariant& valorFiltro) {
    // Closing first means that a failed open leaves an empty model and not the rows of the table
    // before.
    Cierra();
    // A table name cannot be bound as a parameter and goes into the SQL text, so only known names
    // get that far.
    if (!EsTablaConocida(origen.Tabla)) {
        m_error = QStringLiteral("Tabla desconocida: %1").arg(origen.Tabla);
        return false;
    }
    beginResetModel();
    m_origen = origen;
    m_valorFiltro = valorFiltro;
    const bool ok = lee();
    // Without a structure the model has no columns either; m_error keeps the reason.
    if (!ok) {
        m_origen = TOrigenTabla();
        m_estructura = QSqlRecord();
        m_filas.clear();
    }
    endResetModel();
    return ok;
}

void TModeloTablaRef::Cierra() {
    beginResetModel();
    m_origen = TOrigenTabla();
    m_valorFiltro = QVariant();
    m_estructura = QSqlRecord();
    m_filas.clear();
    endResetModel();
}

// Reads again with the same origin and filter value. Edits not yet posted are lost, since lee
// clears the rows first; after a failed read the columns stay, without rows.
bool TModeloTablaRef::Actualiza() {
    if (!Abierta())
        return false;
    beginResetModel();
    const bool ok = lee();
    endResetModel();
    return ok;
}

QString TModeloTablaRef::identificador(const QString& nombre) const {
    CatalogQuery q = m_ref.CreateQuery();
    // The driver's own quoting lets a name that is a reserved word work; without a driver the bare
    // name is used.
    return q.driver() ? q.driver()->escapeIdentifier(nombre, QSqlDriver::FieldName) : nombre;
}

// Must run inside a model reset, as both callers do, because it replaces m_filas without any row
// signals.
bool TModeloTablaRef::lee() {
    m_filas.clear();
    m_error.clear();
    QString sql = QStringLiteral("SELECT * FROM %1").arg(identificador(m_origen.Tabla));
    const bool filtrada = !m_origen.ColumnaFiltro.isEmpty();
    if (filtrada)
        sql += QStringLiteral(" WHERE %1 = ?").arg(identificador(m_origen.ColumnaFiltro));
    if (!m_origen.Orden.isEmpty()) {
        QStringList columnas;
        for (const QString& c : m_origen.Orden)
            columnas << identificador(c);
        sql += QStringLiteral(" ORDER BY ") + columnas.join(QStringLiteral(", "));
    }
    bool ok = true;
    {
        CatalogTransaction t(m_ref);
        CatalogQuery q = m_ref.CreateQuery(sql);
        if (filtrada)
            q.addBindValue(m_valorFiltro);
        if (!q.exec()) {
            m_error = q.lastError().text();
            ok = false;
        } else {
            m_estructura = q.record();
            while (q.next()) {
                Fila f;
                f.leida = q.record();
                // Both records start out equal, which is what makes a row just read not pending.
                f.actual = f.leida;
                m_filas.append(f);
            }
            if (q.lastError().isValid()) {
                m_error = q.lastError().text();
                ok = false;
            }
        }
        // Drops the finished query, so that its result set is gone before the transaction is
        // committed.
        q = CatalogQuery();
        if (ok)
            t.Confirma();
    }
    if (!ok) {
        // Rows read before a failed fetch are dropped, so that a table read in part is not shown
        // as if it were whole.
        m_filas.clear();
        qbx::platform::logError(kClaseModelo, "Abre", m_error);
    }
    return ok;
}

int TModeloTablaRef::Columna(const QString& nombre) const {
    return m_estructura.indexOf(nombre);
}

QVariant TModeloTablaRef::Valor(int fila, const QString& columna) const {
    if (fila < 0 || fila >= m_filas.size())
        return {};
    return m_filas[fila].actual.value(columna);
}

int TModeloTablaRef::InsertaFila(int fila) {
    if (!Abierta())
        return -1;
    // A position outside the table means the end: with 5 rows, both -1 and 9 give 5.
    if (fila < 0 || fila > m_filas.size())
        fila = int(m_filas.size());
    Fila nueva;
    nueva.nueva = true;
    nueva.actual = m_estructura;
    // Keeps the fields and their types and sets every value to null.
    nueva.actual.clearValues();
    // The clerk cannot edit the filter column (see flags), so the value that ties the row to the
    // open filter is filled in here.
    if (!m_origen.ColumnaFiltro.isEmpty())
        nueva.actual.setValue(m_origen.ColumnaFiltro, m_valorFiltro);
    nueva.leida = nueva.actual;
    beginInsertRows(QModelIndex(), fila, fila);
    m_filas.insert(fila, nueva);
    endInsertRows();
    return fila;
}

bool TModeloTablaRef::Pendiente(int fila) const {
    if (fila < 0 || fila >= m_filas.size())
        return false;
    const Fila& f = m_filas[fila];
    // A new row is pending even before anything is typed, as it does not exist in the database
    // yet.
    if (f.nueva)
        return true;
    for (int c = 0; c < f.actual.count(); ++c)
        if (!mismoValor(f.actual.value(c), f.leida.value(c)))
            return true;
    return false;
}

bool TModeloTablaRef::HayPendientes() const {
    for (int i = 0; i < m_filas.size(); ++i)
        if (Pendiente(i))
            return true;
    return false;
}

bool TModeloTablaRef::ejecutaEnTransaccion(const std::function<bool()>& trabajo) {
    m_error.clear();
    // Only a transaction of our own may hold the post: one begun by somebody else would keep
    // the edit uncommitted for as long as they like.
    CatalogTransaction t(m_ref);
    if (!t.EsPropia()) {
        m_error = QStringLiteral("No se pudo iniciar la transacción");
        return false;
    }
    bool ok = false;
    try {
        // The queries are local to the work, so they are gone before the commit or the rollback.
        // An exception leaves `ok` false and ends in the rollback like any other failure.
        ok = trabajo();
    } catch (const std::exception& e) {
        m_error = QString::fromUtf8(e.what());
    }
    if (ok && !t.Confirma()) {
        m_error = QStringLiteral("No se pudo confirmar la transacción");
        ok = false;
    } else if (!ok) {
        t.Revierte();
    }
    if (!ok)
        qbx::platform::logError(kClaseModelo, "Aplica", m_error);
    return ok;
}

// Builds the WHERE text from the values as read and appends the bound ones to `valores` in the
// order of their marks. With A = 5 and B null it gives A = ? AND B IS NULL and appends 5; a
// comparison B = NULL would match no row.
QString TModeloTablaRef::condicion(const QSqlRecord& leida, QVariantList& valores) const {
    QStringList partes;
    for (int c = 0; c < leida.count(); ++c) {
        const QSqlField campo = leida.field(c);
        // Blobs cannot be compared; the other columns find the row.
        if (campo.metaType().id() == QMetaType::QByteArray)
            continue;
        if (campo.isNull()) {
            partes << identificador(campo.name()) + QStringLiteral(" IS NULL");
        } else {
            partes << identificador(campo.name()) + QStringLiteral(" = ?");
            valores << campo.value();
        }
    }
    return partes.join(QStringLiteral(" AND "));
}

bool TModeloTablaRef::inserta(Fila& fila) {
    QStringList columnas, marcas;
    QVariantList valores;
    for (int c = 0; c < fila.actual.count(); ++c) {
        // A column left empty takes the table's default (an identity column its next number).
        if (fila.actual.isNull(c))
            continue;
        columnas << identificador(fila.actual.fieldName(c));
        marcas << QStringLiteral("?");
        valores << fila.actual.value(c);
    }
    // An INSERT needs at least one column here, so a row with nothing but nulls is refused before
    // it reaches the database.
    if (columnas.isEmpty()) {
        m_error = QStringLiteral("El registro está vacío");
        return false;
    }
    CatalogQuery q = m_ref.CreateQuery(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(identificador(m_origen.Tabla), columnas.join(QStringLiteral(", ")),
                                                marcas.join(QStringLiteral(", "))));
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

bool TModeloTablaRef::modifica(Fila& fila) {
    QStringList cambios;
    QVariantList valores;
    for (int c = 0; c < fila.actual.count(); ++c) {
        if (mismoValor(fila.actual.value(c), fila.leida.value(c)))
            continue;
        cambios << identificador(fila.actual.fieldName(c)) + QStringLiteral(" = ?");
        valores << fila.actual.value(c);
    }
    if (cambios.isEmpty())
        return true;
    // The new values are already in the list and those of the condition follow, as the marks do in
    // the statement. Changing B from 2 to 3 where A is 1 gives SET B = ? WHERE A = ? AND B = ?
    // with 3, 1, 2.
    const QString donde = condicion(fila.leida, valores);
    // With no key in the condition, identical rows would all match; ROWS 1 changes just one of
    // them.
    CatalogQuery q =
        m_ref.CreateQuery(QStringLiteral("UPDATE %1 SET %2 WHERE %3 ROWS 1")
                              .arg(identificador(m_origen.Tabla), cambios.join(QStringLiteral(", ")), donde));
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    // No row matches when its stored values have changed or it was deleted since it was read. The
    // post then fails and does not overwrite the other change.
    if (q.numRowsAffected() == 0) {
        m_error = QStringLiteral("El registro ya no existe en la tabla %1").arg(m_origen.Tabla);
        return false;
    }
    return true;
}

bool TModeloTablaRef::borra(const Fila& fila) {
    QVariantList valores;
    // The condition uses the values as read, so edits not yet posted do not keep the row from
    // being found.
    const QString donde = condicion(fila.leida, valores);
    CatalogQuery q =
        m_ref.CreateQuery(QStringLiteral("DELETE FROM %1 WHERE %2 ROWS 1").arg(identificador(m_origen.Tabla), donde));
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    if (q.numRowsAffected() == 0) {
        m_error = QStringLiteral("El registro ya no existe en la tabla %1").arg(m_origen.Tabla);
        return false;
    }
    return true;
}

bool TModeloTablaRef::Aplica(int fila) {
    // A row without changes, or an index outside the table, counts as success and costs no
    // transaction.
    if (!Pendiente(fila))
        return true;
    Fila& f = m_filas[fila];
    const bool ok = ejecutaEnTransaccion([this, &f] { return f.nueva ? inserta(f) : modifica(f); });
    if (!ok)
        return false;
    // Reached only after the commit. A failed post leaves both records as they were, so the edit
    // stays pending and can be corrected or cancelled.
    f.nueva = false;
    f.leida = f.actual;
    emit dataChanged(index(fila, 0), index(fila, columnCount() - 1));
    // The row header carries the pending mark, so it has to be redrawn too.
    emit headerDataChanged(Qt::Vertical, fila, fila);
    return true;
}

// Stops at the first row that fails. The rows before it stay committed, since each has a
// transaction of its own.
bool TModeloTablaRef::AplicaTodo() {
    for (int i = 0; i < m_filas.size(); ++i)
        if (!Aplica(i))
            return false;
    return true;
}

void TModeloTablaRef::Cancela(int fila) {
    if (fila < 0 || fila >= m_filas.size())
        return;
    // A new row has no stored values to go back to, so cancelling removes it.
    if (m_filas[fila].nueva) {
        quitaFila(fila);
        return;
    }
    m_filas[fila].actual = m_filas[fila].leida;
    emit dataChanged(index(fila, 0), index(fila, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, fila, fila);
}

void TModeloTablaRef::CancelaTodo() {
    // Runs from the last row to the first, because Cancela removes new rows and would shift those
    // still to be visited.
    for (int i = int(m_filas.size()) - 1; i >= 0; --i)
        if (Pendiente(i))
            Cancela(i);
}

bool TModeloTablaRef::Elimina(int fila) {
    if (fila < 0 || fila >= m_filas.size())
        return false;
    // A stored row leaves the grid only after its deletion is committed; a new one was never
    // stored and is just removed.
    if (!m_filas[fila].nueva) {
        const Fila f = m_filas[fila];
        if (!ejecutaEnTransaccion([this, &f] { return borra(f); }))
            return false;
    }
    quitaFila(fila);
    return true;
}

void TModeloTablaRef::quitaFila(int fila) {
    // A view moves its current row off the row that goes; that move must not post the row.
    m_quitando = true;
    beginRemoveRows(QModelIndex(), fila, fila);
    m_filas.removeAt(fila);
    endRemoveRows();
    m_quitando = false;
}

int TModeloTablaRef::BuscaTexto(const QString& buscado, int desde) const {
    if (buscado.isEmpty() || m_filas.isEmpty())
        return -1;
    const int n = int(m_filas.size());
    for (int paso = 1; paso <= n; ++paso) {
        // Starts after `desde`, wraps around and tests `desde` itself last. With 5 rows and
        // `desde` 3 the order is 4, 0, 1, 2, 3; with -1 it is 0 to 4.
        const int fila = (qMax(desde, -1) + paso) % n;
        const QSqlRecord& r = m_filas[fila].actual;
        for (int c = 0; c < r.count(); ++c)
            if (texto(r.value(c)).contains(buscado, Qt::CaseInsensitive))
                return fila;
    }
    return -1;
}

int TModeloTablaRef::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_filas.size());
}

int TModeloTablaRef::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_estructura.count();
}

QVariant TModeloTablaRef::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_filas.size())
        return {};
    // Display and edit give the same text; setData compares against it to notice an editor closed
    // without a change.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return texto(m_filas[index.row()].actual.value(index.column()));
    if (role == Qt::TextAlignmentRole && esNumero(m_estructura.field(index.column()).metaType()))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool TModeloTablaRef::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_filas.size())
        return false;
    QSqlRecord& actual = m_filas[index.row()].actual;
    // An editor closed without a change gives back the text it showed: an empty column stays null.
    if (value.toString() == texto(actual.value(index.column())))
        return true;
    const QVariant nuevo = valorDe(value.toString(), m_estructura.field(index.column()));
    // A refused entry leaves the old value in the row.
    if (!nuevo.isValid())
        return false;
    actual.setValue(index.column(), nuevo);
    emit dataChanged(index, index);
    emit headerDataChanged(Qt::Vertical, index.row(), index.row());
    return true;
}

Qt::ItemFlags TModeloTablaRef::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Binary columns stay read-only, since valorDe cannot turn text into their value. Without a
    // filter ColumnaFiltro is empty and no named column is held back by it.
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The shared value of a filtered table belongs to the filter, not to the clerk.
    if (m_estructura.fieldName(index.column()) != m_origen.ColumnaFiltro &&
        m_estructura.field(index.column()).metaType().id() != QMetaType::QByteArray)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TModeloTablaRef::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_estructura.fieldName(section);
    // A row with an edit not yet posted is marked, as a data grid does.
    return Pendiente(section) ? QStringLiteral("*") : QString();
}
