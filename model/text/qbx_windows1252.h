#pragma once
// The program's one 8-bit code page. Texts kept as single bytes (8-bit container texts, the compact
// bar-code form data, database blobs of extra data, the URL texts) are Windows-1252 on every
// platform, so files and blobs written anywhere read back the same. The table is our own: the
// converters of QtCore depend on how Qt was built and do not promise this code page.
//
// Decoding maps every byte: 0x00-0x7F and 0xA0-0xFF to the same code point, 0x80-0x9F to the
// Windows-1252 characters (the euro sign, typographic quotes, ...); the five bytes that
// Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+0081, U+008D, U+008F,
// U+0090 and U+009D, as Windows itself does, so any byte string survives a round trip.
// Encoding maps each code point back; one that the code page cannot hold (including a surrogate
// pair, which is one code point, and a lone surrogate) becomes a single '?'.

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace qbx {

// The character of one Windows-1252 byte.
char16_t windows1252ToUnicode(uchar byte);

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int unicodeToWindows1252(char32_t codePoint);

QString fromWindows1252(QByteArrayView bytes);
QByteArray toWindows1252(QStringView text);

} // namespace qbx
