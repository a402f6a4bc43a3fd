#pragma once
// What the Firebird client library does for the document database that Qt's driver cannot: run
// the backup and restore services and test that a database opens (creating one and the shared
// lock folder are in qbx_firebird.h). A database is named as the driver names it: a local path
// (the embedded engine), or host[/port]:path on a Firebird server. Failures throw qbx::Error with
// the engine's message.

#include <QtCore/QString>

namespace qbx::localdb {

// The server part ("host" or "host/port", empty for a local path) and the path on that machine.
struct NombreBaseDatos {
    QString servidor;
    QString ruta;
};
NombreBaseDatos separaNombreBaseDatos(const QString& baseDatos);

// A new empty database (page size 8192, character set UTF8) owned by usuario.
void creaBaseDatos(const QString& baseDatos, const QString& usuario, const QString& clave);

// Opens the database and closes it again.
void verificaBaseDatos(const QString& baseDatos, const QString& usuario, const QString& clave);

// The backup service: writes the database into archivo (a path on the database's machine).
void respaldaBaseDatos(const QString& baseDatos, const QString& archivo, const QString& usuario, const QString& clave);

// The restore service: rebuilds the database from archivo; with reemplaza an existing database
// file is overwritten, otherwise it must not exist.
void restauraBaseDatos(const QString& archivo, const QString& baseDatos, bool reemplaza, const QString& usuario,
                       const QString& clave);

} // namespace qbx::localdb
