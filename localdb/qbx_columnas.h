#pragma once
// One list per table of the declaration store: each column's name, its SQL type, the record member
// that holds it and the rule by which it is written and read back. The table's CREATE TABLE, its
// INSERT text, the binding of every row and the reader all walk that one list, so a column is
// named once.

#include "QBXQuery.h"

#include "qbx_datetime.h"
#include "qbx_error.h"
#include "qbx_record.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <cmath>
#include <optional>
#include <span>
#include <type_traits>
#include <variant>

namespace qbx::localdb::mapa {

// How a member's value is written and read back.
enum class Regla : unsigned char {
    Texto,          // QString, as it is
    TextoNoNulo,    // QString; an empty text is written as an empty text, never as NULL
    TextoRecortado, // the same, written without blanks at its ends
    Entero,         // qint32; NULL reads 0
    Doble,          // double; NULL reads 0
    Importe,        // optional amount: absent is stored as -1; negative reads absent, NULL a present 0
    ImporteONulo,   // the same, but NULL reads absent too
    Fecha,          // TDateTime written as its calendar day
    FechaHora,      // TDateTime written as date and time
};

// Which of the table's statements use the column.
enum class Uso : unsigned char {
    Ambos,     // the insert writes it from the member and the reader reads it back
    Escritura, // the insert writes it; its reading is the caller's
    Aparte,    // the caller binds and reads it (keys given as arguments, blobs); only in the DDL and the insert
    SoloTabla, // only in the table's definition: no statement of this list uses it
};

template <class R>
using Miembro = std::variant<std::monostate, QString R::*, qint32 R::*, double R::*, std::optional<TDouble> R::*>;

template <class R> struct Columna {
    const char* nombre;
    const char* tipo; // its type in the table's definition; none where the store defines the table itself
    Regla regla = Regla::TextoNoNulo;
    Miembro<R> miembro = {};
    Uso uso = Uso::Ambos;
    int decimales = -1;      // a NUMERIC column is read back rounded to its scale
    bool R::*dado = nullptr; // the record's "given" flag that reading sets
};

template <class R> struct Tabla {
    const char* nombre;
    std::span<const Columna<R>> columnas;
    const char* clavePrimaria = nullptr; // the columns of the primary key constraint, or none
};

// ---- statement text ----

// "CREATE TABLE T (C1 TYPE1, ..., CONSTRAINT PK_T PRIMARY KEY (...))".
template <class R> QString creacion(const Tabla<R>& t) {
    QStringList partes;
    for (const Columna<R>& c : t.columnas)
        partes << QStringLiteral("%1 %2").arg(QLatin1StringView(c.nombre), QLatin1StringView(c.tipo));
    if (t.clavePrimaria)
        partes << QStringLiteral("CONSTRAINT PK_%1 PRIMARY KEY (%2)")
                      .arg(QLatin1StringView(t.nombre), QLatin1StringView(t.clavePrimaria));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1StringView(t.nombre), partes.join(QStringLiteral(", ")));
}

// The columns of the primary key, in its order.
template <class R> QStringList columnasClave(const Tabla<R>& t) {
    return t.clavePrimaria ? QString::fromLatin1(t.clavePrimaria).split(QStringLiteral(", ")) : QStringList();
}

// The column that holds member m; none when no column of the list does.
template <class R> const char* columnaDe(const Tabla<R>& t, const std::type_identity_t<Miembro<R>>& m) {
    if (std::holds_alternative<std::monostate>(m))
        return nullptr;
    for (const Columna<R>& c : t.columnas)
        if (c.miembro == m)
            return c.nombre;
    return nullptr;
}

// The columns an insert writes, in list order, but those named in sin.
template <class R> QStringList columnasInsert(const Tabla<R>& t, std::initializer_list<const char*> sin = {}) {
    QStringList nombres;
    for (const Columna<R>& c : t.columnas) {
        if (c.uso == Uso::SoloTabla)
            continue;
        bool fuera = false;
        for (const char* s : sin)
            fuera = fuera || qstrcmp(s, c.nombre) == 0;
        if (!fuera)
            nombres << QLatin1StringView(c.nombre);
    }
    return nombres;
}

// "INSERT INTO T (C1, ...) VALUES (:C1, ...)": every column takes the parameter of its own name.
inline QString insercion(const char* tabla, const QStringList& columnas) {
    QStringList valores;
    for (const QString& c : columnas)
        valores << QLatin1Char(':') + c;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1StringView(tabla), columnas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

template <class R> QString insercion(const Tabla<R>& t, std::initializer_list<const char*> sin = {}) {
    return insercion(t.nombre, columnasInsert(t, sin));
}

// ---- values ----

// A NUMERIC column comes back through a binary scaling that can miss the stored decimal by the
// last bit; rounding to the column's scale gives back exactly the value that was written.
inline double redondea(double valor, int decimales) {
    if (decimales < 0)
        return valor;
    const double factor = std::pow(10.0, decimales);
    return std::round(valor * factor) / factor;
}

// Binds one value of a record by its column's rule.
template <class R> void liga(TQBXParam& p, const Columna<R>& c, const R& r) {
    switch (c.regla) {
    case Regla::Texto:
        p.setAsString(r.*std::get<QString R::*>(c.miembro));
        return;
    case Regla::TextoNoNulo: {
        const QString& v = r.*std::get<QString R::*>(c.miembro);
        p.setAsString(v.isNull() ? QStringLiteral("") : v);
        return;
    }
    case Regla::TextoRecortado: {
        const QString v = (r.*std::get<QString R::*>(c.miembro)).trimmed();
        p.setAsString(v.isNull() ? QStringLiteral("") : v);
        return;
    }
    case Regla::Entero:
        p.setAsInteger(r.*std::get<qint32 R::*>(c.miembro));
        return;
    case Regla::Doble:
        p.setAsFloat(r.*std::get<double R::*>(c.miembro));
        return;
    case Regla::Importe:
    case Regla::ImporteONulo: {
        const std::optional<TDouble>& v = r.*std::get<std::optional<TDouble> R::*>(c.miembro);
        p.setAsFloat(v ? v->Valor : -1.0);
        return;
    }
    case Regla::Fecha:
        p.setAsDate(qbx::toQDate(r.*std::get<double R::*>(c.miembro)));
        return;
    case Regla::FechaHora:
        p.setAsDateTime(qbx::toQDateTime(r.*std::get<double R::*>(c.miembro)));
        return;
    }
}

// The parameters of a statement (an insert or an update) that take a record's columns, but those
// named in sin. They are found by name once, so a statement run row after row binds each row by
// position.
template <class R> class Parametros {
public:
    Parametros(const Tabla<R>& t, TQBXQuery& q, std::initializer_list<const char*> sin = {}) : m_q(q) {
        for (const Columna<R>& c : t.columnas) {
            if (c.uso != Uso::Ambos && c.uso != Uso::Escritura)
                continue;
            bool fuera = false;
            for (const char* s : sin)
                fuera = fuera || qstrcmp(s, c.nombre) == 0;
            if (!fuera)
                m_ligadas.append({&c, q.IndiceParam(QLatin1StringView(c.nombre))});
        }
    }
    // Binds every column the record gives; the caller binds the rest by name.
    void liga(const R& r) const {
        for (const auto& [c, indice] : m_ligadas)
            mapa::liga(m_q.Param(indice), *c, r);
    }
    TQBXQuery& q() const { return m_q; }
    TQBXParam& param(const char* nombre) const { return m_q.ParamByName(QLatin1StringView(nombre)); }

private:
    struct Ligada {
        const Columna<R>* columna;
        qsizetype indice;
    };
    TQBXQuery& m_q;
    QList<Ligada> m_ligadas;
};

// ---- reading: the columns of a result found once by name ----

class Fila {
public:
    explicit Fila(const TQBXQuery& q) : m_q(q) {
        for (int i = 0; i < q.FieldCount(); ++i)
            m_indices.insert(q.Fields(i).FieldName().toUpper(), i);
    }

    int indice(const char* columna) const {
        const auto it = m_indices.constFind(QLatin1StringView(columna));
        if (it == m_indices.constEnd())
            throw qbx::Error(QStringLiteral("Campo '%1' no encontrado.").arg(QLatin1StringView(columna)));
        return *it;
    }
    TQBXField campo(const char* columna) const { return m_q.Fields(indice(columna)); }
    TQBXField campo(int indice) const { return m_q.Fields(indice); }
    QString texto(const char* columna) const { return campo(columna).AsString(); }
    qint32 entero(const char* columna) const { return campo(columna).AsInteger(); }
    double doble(const char* columna) const { return campo(columna).AsFloat(); }
    TDateTime fecha(const char* columna) const { return qbx::fromQDateTime(campo(columna).AsDateTime()); }
    const TQBXQuery& q() const { return m_q; }

private:
    const TQBXQuery& m_q;
    QHash<QString, int> m_indices;
};

// Reads into a record every column of the list that the reader reads, each by its rule.
template <class R> class Lector {
public:
    // A column the result lacks fails here, once.
    Lector(const Tabla<R>& t, const Fila& f) : m_fila(f) {
        for (const Columna<R>& c : t.columnas)
            if (c.uso == Uso::Ambos)
                m_columnas.append({&c, f.indice(c.nombre)});
    }
    void lee(R& r) const {
        for (const auto& [c, indice] : m_columnas)
            leeColumna(*c, m_fila.campo(indice), r);
    }

private:
    static void leeColumna(const Columna<R>& c, const TQBXField& f, R& r) {
        switch (c.regla) {
        case Regla::Texto:
        case Regla::TextoNoNulo:
        case Regla::TextoRecortado:
            r.*std::get<QString R::*>(c.miembro) = f.AsString();
            break;
        case Regla::Entero:
            r.*std::get<qint32 R::*>(c.miembro) = f.AsInteger();
            break;
        case Regla::Doble:
            r.*std::get<double R::*>(c.miembro) = redondea(f.AsFloat(), c.decimales);
            break;
        case Regla::Importe:
        case Regla::ImporteONulo: {
            std::optional<TDouble>& v = r.*std::get<std::optional<TDouble> R::*>(c.miembro);
            const double valor = f.AsFloat();
            if (valor < 0 || (c.regla == Regla::ImporteONulo && f.IsNull()))
                v = std::nullopt;
            else
                v = TDouble{redondea(valor, c.decimales)};
            break;
        }
        case Regla::Fecha:
        case Regla::FechaHora:
            r.*std::get<double R::*>(c.miembro) = qbx::fromQDateTime(f.AsDateTime());
            break;
        }
        if (c.dado)
            r.*(c.dado) = true;
    }

    struct Leida {
        const Columna<R>* columna;
        int indice;
    };
    const Fila& m_fila;
    QList<Leida> m_columnas;
};

// Reads every row of an open query with the table's list and hands each record, with its row, to
// alLeer, which completes what the list leaves to the caller.
template <class R, class F> void recorre(TQBXQuery& q, const Tabla<R>& tabla, F&& alLeer) {
    if (q.Eof())
        return;
    const Fila f(q);
    const Lector<R> lector(tabla, f);
    for (; !q.Eof(); q.Next()) {
        R r;
        lector.lee(r);
        alLeer(std::move(r), f);
    }
}

} // namespace qbx::localdb::mapa
