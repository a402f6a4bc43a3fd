#pragma once
// ConsultaEstructurada: a SELECT over the document database kept as its parts (select list, main
// table, joins, conditions, order) rather than as text, so that the same selection can be run
// again with another select list: a document list is read with its own columns, and the listing
// of that list runs the very same FROM, conditions and order for all the columns of the main
// table. Cutting and pasting statement text breaks as soon as a search joins another table.
//
// Every value is a bound parameter (":P1", ":P2" ... in the text); no value ever becomes SQL text.
// Table and column names come from the program's code only and must be plain identifiers
// ("DATDEC", "DATDEC.FMODIFICA", "DATDEC.*"); anything else throws qbx::Error before a statement
// is written.

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>

class TdmPluvexDat;
class TQBXQuery;

namespace qbx::localdb {

// A value to bind: text, integer, floating point, date or date-time, or null.
class ValorSql {
public:
    ValorSql() = default; // null
    ValorSql(const QString& v) : m_valor(v) {}
    ValorSql(const char* v) : m_valor(QString::fromUtf8(v)) {}
    ValorSql(int v) : m_valor(qint64(v)) {}
    ValorSql(qint64 v) : m_valor(v) {}
    ValorSql(double v) : m_valor(v) {}
    ValorSql(const QDate& v) : m_valor(v) {}
    ValorSql(const QDateTime& v) : m_valor(v) {}

    const QVariant& Valor() const { return m_valor; }

private:
    QVariant m_valor;
};

enum class Operador { Igual, Distinto, Menor, MenorOIgual, Mayor, MayorOIgual };

// One condition of a WHERE clause.
class Condicion {
public:
    // columna <operador> valor
    static Condicion Compara(const QString& columna, Operador op, const ValorSql& valor);
    static Condicion Igual(const QString& columna, const ValorSql& valor) {
        return Compara(columna, Operador::Igual, valor);
    }
    // The column's text contains the text; '%' and '_' in it are taken as themselves.
    static Condicion Contiene(const QString& columna, const QString& texto);
    static Condicion EsNula(const QString& columna);
    static Condicion NoEsNula(const QString& columna);
    // At least one of the conditions holds (they are joined with OR, in parentheses).
    static Condicion Alguna(const QList<Condicion>& condiciones);
    // Some row of tabla has the main table's values in columnasComunes and meets the conditions,
    // which name tabla's columns qualified ("DATMANT.NROTITULO"). Unlike a join, a row of the main
    // table is selected once however many rows of tabla match, and the main table's columns stay
    // the only ones of the selection, so a list can add its own conditions without qualifying them.
    static Condicion Existe(const QString& tabla, const QStringList& columnasComunes,
                            const QList<Condicion>& condiciones);

    struct Parte;

private:
    Condicion() = default;
    std::shared_ptr<const Parte> m_parte;
    friend class ConsultaEstructurada;
};

class ConsultaEstructurada {
public:
    // SELECT columnas FROM tabla.
    ConsultaEstructurada(const QString& tabla, const QStringList& columnas);

    // SELECT DISTINCT.
    ConsultaEstructurada& Distinta(bool distinta = true);
    // INNER JOIN tabla ON <main table>.c = tabla.c for every c of columnasComunes.
    ConsultaEstructurada& Une(const QString& tabla, const QStringList& columnasComunes);
    // One more condition, joined to the others with AND.
    ConsultaEstructurada& Donde(const Condicion& condicion);
    ConsultaEstructurada& Ordena(const QString& columna, bool descendente = false);

    // The same selection with another select list (the order and the conditions stay).
    ConsultaEstructurada ConColumnas(const QStringList& columnas) const;

    QString Tabla() const { return m_tabla; }
    QStringList Columnas() const { return m_columnas; }
    bool TieneCondiciones() const { return !m_condiciones.isEmpty(); }

    // The statement, with the parameters ":P1", ":P2" ... in the order of the values.
    QString Sentencia() const;
    QList<ValorSql> Valores() const;

    // A query on the document database with the statement and every value bound, ready to open.
    std::unique_ptr<TQBXQuery> CreaQuery(TdmPluvexDat& dat) const;
    // Binds the values to ":P1", ":P2" ... of a query whose statement embeds Sentencia().
    static void AsignaValores(TQBXQuery& query, const QList<ValorSql>& valores);

private:
    struct Union {
        QString tabla;
        QStringList columnas;
    };
    struct Orden {
        QString columna;
        bool descendente;
    };

    QString texto(QList<ValorSql>& valores) const;
    static QString escribeCondicion(const Condicion& c, const QString& tablaPrincipal, QList<ValorSql>& valores);

    QString m_tabla;
    QStringList m_columnas;
    bool m_distinta = false;
    QList<Union> m_uniones;
    QList<Condicion> m_condiciones;
    QList<Orden> m_orden;
};

} // namespace qbx::localdb
