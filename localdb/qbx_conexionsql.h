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

// Throws qbx::Error when the text is over those limits or does not start with SELECT, INSERT,
// UPDATE or DELETE (comments aside). The first word, upper-cased, otherwise.
QString revisaSentenciaDeDatos(const QString& texto);

// The text of a driver error as the user sees it.
QString mensajeError(const QSqlError& error, const QString& alternativo);

} // namespace qbx::localdb
