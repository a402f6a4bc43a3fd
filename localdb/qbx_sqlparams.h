#pragma once
// Named parameters in SQL text. Statements are written with ":NAME" placeholders; the Firebird
// driver binds by position, so the text is rewritten with "?" and the names are kept in order.
// Quoted strings, quoted identifiers and comments are copied untouched, so a ':' inside them
// (a time literal, a comment) is never taken for a parameter.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qbx::localdb {

struct SentenciaSql {
    QString textoPosicional; // the statement with every parameter replaced by "?"
    QStringList nombres;     // the parameter of each "?", in order, upper-cased; a name may repeat
    QStringList nombresUnicos() const;
};

SentenciaSql analizaSentencia(const QString& sql);

} // namespace qbx::localdb
