#pragma once
// Packing and unpacking for the other file routines: a text as one zlib stream, the single entry
// of a zip archive held in memory, and the printable form data as the text of a two-dimensional
// barcode. Nothing here shows a message: failures are told by the result. Unpacked output is
// capped, so a damaged or hostile archive cannot exhaust memory.

#include "Comunes.h"
#include "qbx_instantaneas.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace qbx {

// The UTF-16LE bytes of the text (no byte-order mark) as one zlib stream at the default level.
QByteArray ComprimeZLib(const QString& ATexto);
// The zlib stream inflated and read as UTF-16LE (an odd last byte is dropped); empty on failure.
QString DesComprimeZLib(const QByteArray& AMemStream);

// The single entry of a zip archive (with NuevoZip, a zlib stream instead), or none.
std::optional<QByteArray> DescomprimeDynArray(const QByteArray& DynArray, bool NuevoZip = false);

// The barcode text: five digits with the length of the rest, then the Base64 of a zip archive
// holding the compact container of the form, without its lines and with the remarks cut to 200
// characters. Empty when there is no form or it cannot be packed.
QString ObtieneCodigoBarra(const TPoliza* Poliza);
// The form of a barcode text; none when the text is not one. "¡", "-" and "¿" or "?" stand for
// "+", "/" and "=", as scanners of some keyboards type them.
std::optional<TPoliza> LeeCodigoBarra(const QString& Value);

} // namespace qbx
