#pragma once
// The reference-data package: a zip archive on the maker's web site holding one whole catalog
// file. It replaces the catalog in use only once it has been unpacked beside it and has opened
// as a catalog with the tables the program reads; until then the old file stays untouched.

#include <QtCore/QString>
#include <QtCore/QUrl>

namespace qbx::referencias {

// The package's address: the web site's base address and the package's path on it.
QUrl DireccionPaqueteReferencia(const QString& sitioWeb);

// Unpacks the archive's one file into `destino`. False, with the reason in `detalle`, when the
// archive cannot be read, holds no file, or its file is empty.
bool DescomprimeCatalogo(const QString& archivoZip, const QString& destino, QString& detalle);

// Whether the file opens as a catalog (user SYSDBA, `clave`) that holds every table of
// TablasEsperadasCatalogo(). Runs on any thread; the connection is its own and is gone on return.
bool VerificaCatalogo(const QString& archivo, const QString& clave, QString& detalle);

// Puts `nuevo` in the place of `destino` in one step, with the rights of the databases (mode
// 0660, the group of its folder): a reader sees either the old file or the new one. False with the system's text in
// `error`; `destino` is then as it was.
bool ReemplazaArchivo(const QString& nuevo, const QString& destino, QString& error);

} // namespace qbx::referencias
