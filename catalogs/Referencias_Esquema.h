#pragma once
// The catalog's own schema: the statements that create an empty catalog, and the readers of
// the database's metadata (RDB$ tables) that the upgrade and the replication test against.

#include <QtCore/QString>
#include <QtCore/QStringList>

class QSqlDatabase;

namespace qbx::referencias {

// Every table and index of the catalog, in creation order; DDL statements without the ";".
QStringList EstructuraCatalogo();

// The statements of the two tables the upgrade creates when a catalog lacks them.
QStringList EstructuraRDV();
QStringList EstructuraPA01();

// The declared type of a column as its definition states it ("VARCHAR(50)", "NUMERIC(18, 6)",
// "INTEGER"); empty when the table or the column does not exist. Throws qbx::Error when the
// metadata cannot be read.
QString TipoColumna(QSqlDatabase& db, const QString& tabla, const QString& columna);

// Whether the table exists. Throws qbx::Error when the metadata cannot be read.
bool ExisteTabla(QSqlDatabase& db, const QString& tabla);

// The columns of an index in key order; empty when there is no such index. Throws qbx::Error
// when the metadata cannot be read.
QStringList ColumnasIndice(QSqlDatabase& db, const QString& indice);

// The length of a "VARCHAR(n)" type, 0 when its length is not a number; -1 for any type that
// is not VARCHAR.
int LongitudVarchar(const QString& tipo);

} // namespace qbx::referencias
