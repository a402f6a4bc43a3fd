#pragma once
// Print layouts and external report templates between the settings store, streams and files, so
// that the report set can be kept in the document database and restored from it.
//
// A layout is the user's key "...\Reportes\<name>" with one subkey per printed field holding the
// integers "Top" and "Left". Its stream holds one record per field, in the store's order of the
// subkeys, until the stream ends: the field's name (count and UTF-16LE text), Top and Left (-1 for
// a missing value). The template of a report R is switched on by the machine's value "Opc_" + R
// and named by "Ext_" + R. Nothing here shows a message.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace qbx {

// None when the layout does not exist, has no fields or cannot be read.
std::optional<QByteArray> SaveReportRegistryToStream(const QString& AReportName);
// Writes the stream's fields into the layout; an empty stream changes nothing. A stream cut short
// keeps the fields before the cut. A field whose name is empty or holds "\" is skipped, so that a
// stream from elsewhere cannot write outside its layout.
void CreateRegistryFromReportStream(const QString& AReportName, const QByteArray& AMemStream);

// The template file of the report when "Opc_" is 1 and the file exists; else empty.
QString ObtieneFileNamePlantilla(const QString& AReportName);
// The template's bytes, and ANombreArchivo its bare file name; none without a template. When the
// file cannot be read the bytes are empty and ANombreArchivo keeps the full path.
std::optional<QByteArray> ObtieneStreamReportePlantilla(QString& ANombreArchivo, const QString& AReportName);
// The same as bytes; empty without a template or on any error.
QByteArray ObtieneDynArrayReportePlantilla(QString& ANombreArchivo, const QString& AReportName);
// ATipo: 0 when "Opc_" is 0, 1 for any other value (left as it was when there is no "Opc_"); the
// template's bytes when it is switched on and the file exists.
QByteArray ObtieneArchivoReporte(int& ATipo, const QString& ANombreReporte);

} // namespace qbx
