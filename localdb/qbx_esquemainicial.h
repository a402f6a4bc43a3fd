#pragma once
// The document database as the installation delivers it: the small tables with their indexes and
// generators (IMPORTADORES, PROVEEDORES and GEN_NROPROVEEDOR, IMPRESORAS, IMPRESORAS_POS and
// GEN_NROPRINTER, REPORTES, GLOBALES). The stores add their own tables through their upgrades.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qbx::localdb {

// The statements that make the delivered tables, in order.
const QStringList& sentenciasEsquemaInicial();

} // namespace qbx::localdb

// Creates the database (a local path, or host[/port]:path on a Firebird server) owned by "SYSDBA"
// with the password, and its delivered tables. A local file left half made is removed. Throws
// qbx::Error.
void CreaBaseDatosDocumentos(const QString& baseDatos, const QString& claveAdmin);
