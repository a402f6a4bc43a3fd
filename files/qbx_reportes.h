#pragma once
// What a database backup would otherwise miss, kept in the document database's table REPORTES:
// a snapshot of the main settings ("GLOBALES"), the field positions of three printed layouts and
// the external report templates; and their restore after a database restore.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TdmGlobales;
class TdmPluvexDat;

namespace qbx {

// The layouts and templates, in the order they are stored and restored.
QStringList ReportesDiseno();
QStringList ReportesPlantilla();

// The settings snapshot: the format version 1 and 42 values (Int32, Double, UTF-16 String).
QByteArray SnapshotGlobales(const TdmGlobales& g);
// Reads the snapshot into the settings in order; values read so far stay. True only when every
// value was read (a snapshot that ends early is not to be saved).
bool LeeSnapshotGlobales(const QByteArray& datos, TdmGlobales& g);

// Stores every row that has data, each in its own transaction; a failing row keeps the row it
// would have replaced and the others are still stored. Nothing is shown.
void GuardaReportes(TdmGlobales& g, TdmPluvexDat& dat);
// Applies every stored row: the snapshot to the settings (saved without the user ids), the
// layouts to the user's settings, the templates into CarpetaDocumentos (the user's documents
// folder when empty) under their bare file names, named in the machine's printer options.
void RestauraReportes(TdmGlobales& g, TdmPluvexDat& dat, const QString& CarpetaDocumentos = {});

} // namespace qbx
