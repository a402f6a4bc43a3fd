/*
 * Turns a selection built up call by call into one SELECT text and the list of values it binds.
 * The builder methods check names as they arrive and only record the parts; texto writes the
 * statement on demand, and escribeCondicion recurses into nested conditions. Both work on one
 * value list whose length gives each parameter its number, so a text and its values belong
 * together only when the walk that produced them is the same. CreaQuery takes both from a single
 * walk, and AsignaValores binds them by that numbering.
 */
#include "qbx_consultaestructurada.h"

#include "QBXQuery.h"
#include "dm_PluvexDat.h"
#include "qbx_error.h"

#include <QtCore/QRegularExpression>

namespace qbx::localdb {

// One node of a condition tree; tipo decides which of the other fields count. Compara and Contiene
// use columna and valor (for Contiene, the LIKE pattern already escaped), Alguna uses only hijas,
// and Existe uses columna, hijas and comunes. Nodes are held as shared const objects, so copies of
// a Condicion can share one.
struct Condicion::Parte {
    enum class Tipo { Compara, Contiene, EsNula, NoEsNula, Alguna, Existe } tipo;
    QString columna; // Existe: the table
    Operador op = Operador::Igual;
    ValorSql valor;
    QList<Condicion> hijas;
    QStringList comunes; // Existe: the columns it shares with the main table
};

namespace {

// A name of the program's own: a table or a column, optionally qualified by its table; "T.*" and
// "*" only where a select list allows them.
enum class Nombre { Tabla, Columna, ColumnaOTodas };

// Names are pasted into the statement text, unlike values, so they pass through here before they
// are recorded. The Tabla pattern admits no dot: "DATDEC" passes, "DATDEC.FMODIFICA" needs Columna
// or ColumnaOTodas, and "DATDEC.*" needs ColumnaOTodas. An empty name fails all three.
void verifica(const QString& nombre, Nombre tipo) {
    static const QRegularExpression simple(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    static const QRegularExpression columna(QStringLiteral("^([A-Za-z][A-Za-z0-9_$]*\\.)?[A-Za-z][A-Za-z0-9_$]*$"));
    static const QRegularExpression todas(
        QStringLiteral("^(\\*|[A-Za-z][A-Za-z0-9_$]*\\.\\*|([A-Za-z][A-Za-z0-9_$]*\\.)?[A-Za-z][A-Za-z0-9_$]*)$"));
    const QRegularExpression& patron = tipo == Nombre::Tabla ? simple : tipo == Nombre::Columna ? columna : todas;
    if (!patron.match(nombre).hasMatch())
        throw qbx::Error(QStringLiteral("Nombre no válido en una consulta: \"%1\"").arg(nombre));
}

QLatin1StringView textoOperador(Operador op) {
    switch (op) {
    case Operador::Igual:
        return QLatin1StringView("=");
    case Operador::Distinto:
        return QLatin1StringView("<>");
    case Operador::Menor:
        return QLatin1StringView("<");
    case Operador::MenorOIgual:
        return QLatin1StringView("<=");
    case Operador::Mayor:
        return QLatin1StringView(">");
    case Operador::MayorOIgual:
        return QLatin1StringView(">=");
    }
    return QLatin1StringView("=");
}

// The pattern of LIKE that finds the text as it is: the escape character, '%' and '_' are escaped.
QString patronContiene(const QString& texto) {
    // The text "5%_A" becomes "%5\%\_A%"; an empty text gives "%%", which matches whatever is not
    // null. The escape character must stay the one named in the ESCAPE clause that
    // escribeCondicion writes.
    QString patron = QStringLiteral("%");
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            patron += QLatin1Char('\\');
        patron += c;
    }
    return patron + QLatin1Char('%');
}

} // namespace

Condicion Condicion::Compara(const QString& columna, Operador op, const ValorSql& valor) {
    verifica(columna, Nombre::Columna);
    Condicion c;
    c.m_parte = std::make_shared<const Parte>(Parte{Parte::Tipo::Compara, columna, op, valor, {}, {}});
    return c;
}

Condicion Condicion::Contiene(const QString& columna, const QString& texto) {
    verifica(columna, Nombre::Columna);
    Condicion c;
    c.m_parte = std::make_shared<const Parte>(
        Parte{Parte::Tipo::Contiene, columna, Operador::Igual, patronContiene(texto), {}, {}});
    return c;
}

Condicion Condicion::EsNula(const QString& columna) {
    verifica(columna, Nombre::Columna);
    Condicion c;
    c.m_parte = std::make_shared<const Parte>(Parte{Parte::Tipo::EsNula, columna, Operador::Igual, {}, {}, {}});
    return c;
}

Condicion Condicion::NoEsNula(const QString& columna) {
    verifica(columna, Nombre::Columna);
    Condicion c;
    c.m_parte = std::make_shared<const Parte>(Parte{Parte::Tipo::NoEsNula, columna, Operador::Igual, {}, {}, {}});
    return c;
}

Condicion Condicion::Alguna(const QList<Condicion>& condiciones) {
    // An empty list would be written as "()", which is not valid SQL, so it is refused here,
    // before a statement exists.
    if (condiciones.isEmpty())
        throw qbx::Error(QStringLiteral("Una alternativa de condiciones vacía en una consulta"));
    Condicion c;
    c.m_parte = std::make_shared<const Parte>(Parte{Parte::Tipo::Alguna, {}, Operador::Igual, {}, condiciones, {}});
    return c;
}

Condicion Condicion::Existe(const QString& tabla, const QStringList& columnasComunes,
                            const QList<Condicion>& condiciones) {
    verifica(tabla, Nombre::Tabla);
    // The shared columns tie the subquery to the current row of the main table; with none of them
    // and no conditions either, its WHERE would be empty.
    if (columnasComunes.isEmpty())
        throw qbx::Error(QStringLiteral("Una subconsulta sin columnas comunes en una consulta"));
    // Checked as table names because escribeCondicion puts a table in front of each one; an
    // already qualified "T.C" would come out with two qualifiers.
    for (const QString& c : columnasComunes)
        verifica(c, Nombre::Tabla);
    auto p = std::make_shared<Parte>();
    p->tipo = Parte::Tipo::Existe;
    p->columna = tabla;
    p->hijas = condiciones;
    p->comunes = columnasComunes;
    Condicion c;
    c.m_parte = std::move(p);
    return c;
}

ConsultaEstructurada::ConsultaEstructurada(const QString& tabla, const QStringList& columnas)
    : m_tabla(tabla), m_columnas(columnas) {
    verifica(tabla, Nombre::Tabla);
    if (columnas.isEmpty())
        throw qbx::Error(QStringLiteral("Una consulta sin columnas"));
    for (const QString& c : columnas)
        verifica(c, Nombre::ColumnaOTodas);
}

ConsultaEstructurada& ConsultaEstructurada::Distinta(bool distinta) {
    m_distinta = distinta;
    return *this;
}

ConsultaEstructurada& ConsultaEstructurada::Une(const QString& tabla, const QStringList& columnasComunes) {
    verifica(tabla, Nombre::Tabla);
    if (columnasComunes.isEmpty())
        throw qbx::Error(QStringLiteral("Una unión sin columnas en una consulta"));
    for (const QString& c : columnasComunes)
        verifica(c, Nombre::Tabla);
    // Joins are written in the order they were added, and each is matched against the main table,
    // not against a table joined before it.
    m_uniones.append({tabla, columnasComunes});
    return *this;
}

ConsultaEstructurada& ConsultaEstructurada::Donde(const Condicion& condicion) {
    m_condiciones.append(condicion);
    return *this;
}

ConsultaEstructurada& ConsultaEstructurada::Ordena(const QString& columna, bool descendente) {
    verifica(columna, Nombre::Columna);
    // The order of the calls is the sort priority: the first column added sorts first and later
    // ones break its ties.
    m_orden.append({columna, descendente});
    return *this;
}

ConsultaEstructurada ConsultaEstructurada::ConColumnas(const QStringList& columnas) const {
    // Going through the constructor checks the new select list like the first one, and refuses an
    // empty one. The other members have to be copied one by one, so a member added to the class
    // needs its line here too.
    ConsultaEstructurada otra(m_tabla, columnas);
    otra.m_distinta = m_distinta;
    otra.m_uniones = m_uniones;
    otra.m_condiciones = m_condiciones;
    otra.m_orden = m_orden;
    return otra;
}

QString ConsultaEstructurada::Sentencia() const {
    // The values are collected only because the walk numbers the parameters by them; here they are
    // dropped.
    QList<ValorSql> valores;
    return texto(valores);
}

QList<ValorSql> ConsultaEstructurada::Valores() const {
    QList<ValorSql> valores;
    texto(valores);
    return valores;
}

QString ConsultaEstructurada::texto(QList<ValorSql>& valores) const {
    QString sql = m_distinta ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    sql += m_columnas.join(QStringLiteral(", "));
    sql += QStringLiteral(" FROM ") + m_tabla;
    for (const Union& u : m_uniones) {
        // For a main table A, Une("B", {"K1", "K2"}) gives "INNER JOIN B ON A.K1 = B.K1 AND A.K2 =
        // B.K2".
        QStringList igualdades;
        for (const QString& c : u.columnas)
            igualdades << QStringLiteral("%1.%3 = %2.%3").arg(m_tabla, u.tabla, c);
        sql += QStringLiteral(" INNER JOIN %1 ON %2").arg(u.tabla, igualdades.join(QStringLiteral(" AND ")));
    }
    if (!m_condiciones.isEmpty()) {
        QStringList partes;
        for (const Condicion& c : m_condiciones)
            partes << escribeCondicion(c, m_tabla, valores);
        sql += QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
    }
    if (!m_orden.isEmpty()) {
        QStringList partes;
        for (const Orden& o : m_orden)
            partes << (o.descendente ? o.columna + QStringLiteral(" DESC") : o.columna);
        sql += QStringLiteral(" ORDER BY ") + partes.join(QStringLiteral(", "));
    }
    return sql;
}

// The text of a condition; its values are appended in the order of their parameters.
QString ConsultaEstructurada::escribeCondicion(const Condicion& c, const QString& tablaPrincipal,
                                               QList<ValorSql>& valores) {
    const Condicion::Parte& p = *c.m_parte;
    using Tipo = Condicion::Parte::Tipo;
    // Appending before numbering makes the first value :P1. The list is shared with nested
    // conditions, so a comparison followed by an Alguna of two comparisons takes :P1, then :P2 and
    // :P3.
    const auto parametro = [&](const ValorSql& v) {
        valores.append(v);
        return QStringLiteral(":P%1").arg(valores.size());
    };
    switch (p.tipo) {
    case Tipo::Compara:
        return QStringLiteral("%1 %2 %3").arg(p.columna, textoOperador(p.op), parametro(p.valor));
    case Tipo::Contiene:
        return QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(p.columna, parametro(p.valor));
    case Tipo::EsNula:
        return p.columna + QStringLiteral(" IS NULL");
    case Tipo::NoEsNula:
        return p.columna + QStringLiteral(" IS NOT NULL");
    case Tipo::Alguna: {
        QStringList partes;
        for (const Condicion& h : p.hijas)
            partes << escribeCondicion(h, tablaPrincipal, valores);
        // AND binds tighter than OR, so without the parentheses a neighbouring condition would
        // join only the first or last alternative.
        return QLatin1Char('(') + partes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    case Tipo::Existe: {
        // tablaPrincipal is passed down unchanged, so an Existe nested in another is tied to the
        // main table of the whole statement, not to the table of the enclosing subquery.
        QStringList partes;
        for (const QString& k : p.comunes)
            partes << QStringLiteral("%1.%3 = %2.%3").arg(p.columna, tablaPrincipal, k);
        for (const Condicion& h : p.hijas)
            partes << escribeCondicion(h, tablaPrincipal, valores);
        return QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)")
            .arg(p.columna, partes.join(QStringLiteral(" AND ")));
    }
    }
    return {};
}

std::unique_ptr<TQBXQuery> ConsultaEstructurada::CreaQuery(TdmPluvexDat& dat) const {
    QList<ValorSql> valores;
    auto query = dat.CreateQuery(texto(valores));
    AsignaValores(*query, valores);
    return query;
}

void ConsultaEstructurada::AsignaValores(TQBXQuery& query, const QList<ValorSql>& valores) {
    for (qsizetype i = 0; i < valores.size(); ++i) {
        // The value at index 0 goes to P1. A statement that embeds Sentencia() must not use these
        // names for parameters of its own, or this loop would bind over them.
        TQBXParam& p = query.ParamByName(QStringLiteral("P%1").arg(i + 1));
        const QVariant& v = valores[i].Valor();
        // ValorSql widens int to qint64, so the LongLong case serves both integer constructors. A
        // null QString still has the type QString and goes through setAsString; a default ValorSql
        // has no type and ends in Clear.
        switch (v.typeId()) {
        case QMetaType::QString:
            p.setAsString(v.toString());
            break;
        case QMetaType::LongLong:
            p.setAsInteger(v.toLongLong());
            break;
        case QMetaType::Double:
            p.setAsFloat(v.toDouble());
            break;
        case QMetaType::QDate:
            p.setAsDate(v.toDate());
            break;
        case QMetaType::QDateTime:
            p.setAsDateTime(v.toDateTime());
            break;
        default:
            p.Clear();
            break;
        }
    }
}

} // namespace qbx::localdb
