#pragma once
// Where a TQBXQuery runs: one connection of one thread, on the local file or on another
// workstation's sharing server. The stores never see these classes; they use TQBXQuery.

#include "qbx_sqlparams.h"

#include <QtCore/QHash>
#include <QtCore/QMetaType>
#include <QtCore/QVariant>

#include <memory>

class QSqlError;

namespace qbx::localdb {

// A statement ready to run: its text, its parameters found in the text, and the values bound to
// them by upper-cased name.
struct PeticionSql {
    QString sql;
    SentenciaSql sentencia;
    QHash<QString, QVariant> valores;
    bool filas = false; // the caller reads rows (Open) rather than only running it (ExecSQL)
};

// The values in the order of the "?" of the statement; throws qbx::Error for a parameter without
// a value.
QList<QVariant> valoresPosicionales(const PeticionSql& peticion);

// A statement that ran. Rows are read one at a time; with no rows (or after ExecSQL) it is at end.
class CursorSql {
public:
    virtual ~CursorSql() = default;
    virtual bool eof() const = 0;
    virtual void siguiente() = 0; // throws qbx::Error
    virtual int numColumnas() const = 0;
    virtual QString nombreColumna(int i) const = 0;
    virtual QMetaType tipoColumna(int i) const = 0;
    virtual QVariant valor(int i) const = 0;
    virtual int filasAfectadas() const = 0;
};

class ConexionSql {
public:
    virtual ~ConexionSql() = default;
    // Throws qbx::Error with the database's message when the statement fails.
    virtual std::unique_ptr<CursorSql> ejecuta(const PeticionSql& peticion) = 0;
};

// The limits of a statement from another workstation: its text in UTF-8 bytes (well above the
// longest statement the program builds, the insert of a value declaration's invoice row, about
// 2.4 KB) and the depth of parentheses (the engine's parser needs memory that grows with the
// square of the depth).
inline constexpr qsizetype kMaxTextoSentencia = 64 * 1024;
inline constexpr int kMaxProfundidadSentencia = 256;

// The one system table the program's own client names: the single row from which it reads a
// generator's next value (SELECT GEN_ID(...) FROM RDB$DATABASE).
inline constexpr QLatin1StringView kTablaSistemaPermitida{"RDB$DATABASE"};

// Throws qbx::Error when the text is over those limits, does not start with SELECT, INSERT, UPDATE
// or DELETE (comments aside), or names a system table, view or routine (a name beginning with
// RDB$, MON$ or SEC$, quoted or not, outside literals and comments) other than
// kTablaSistemaPermitida: the monitoring tables would let a client end the other clients' work or
// read their statements, the security tables hold the accounts. The first word, upper-cased,
// otherwise.
QString revisaSentenciaDeDatos(const QString& texto);

// The text of a driver error as the user sees it.
QString mensajeError(const QSqlError& error, const QString& alternativo);

} // namespace qbx::localdb
