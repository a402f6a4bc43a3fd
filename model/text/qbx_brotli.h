#pragma once
// The JSON document files (".decjson", ".manjson", ".decvaljson"): one raw brotli stream of the
// text's UTF-16LE code units, with no header, length or checksum of its own.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace qbx {

// Brotli at quality 11 with a 24-bit window. Never fails loudly: an encoder error leaves what was
// produced (possibly nothing).
QByteArray ComprimeTextoBrotli(const QString& text);

// Decompresses the whole stream; an odd last byte is dropped. A stream that is not brotli, is
// damaged, or would grow beyond kMaxTextoBrotliBytes gives the empty text, without an error.
void DescomprimeTextoBrotli(const QByteArray& source, QString& text);

// The most bytes a document text may decompress to (well above any real document), so that a
// hostile file cannot exhaust memory.
inline constexpr qsizetype kMaxTextoBrotliBytes = qsizetype(256) * 1024 * 1024;

} // namespace qbx
