#pragma once
// The JSON document files (".decjson", ".manjson", ".decvaljson") as the import commands read
// them: the whole file, one brotli stream of the record's UTF-16LE JSON text.

#include "qbx_rec_declaracion.h"

#include <QtCore/QString>

namespace qbx {

// The file's JSON text. Throws qbx::Error when the file cannot be opened; a stream that does not
// decompress gives the empty text, which the record readers take as an empty record.
QString LeeTextoJson(const QString& archivo);

// A ".decjson" declaration as a copy to work on: nothing of its registration (id, request,
// registration date, status), of its liquidations (the header's and every item's) or of its extra
// transport documents comes along; the documents' images stay. Throws qbx::Error with the reason
// when the file cannot be opened, does not decompress or is not a declaration's JSON.
TDatDec LeeDecJson(const QString& archivo);

} // namespace qbx
