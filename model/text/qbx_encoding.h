#pragma once
// Text encodings of the global module: Base64 of 7-bit texts, the CRC-32 of a text, bytes read as
// characters, and the scrambled texts that travel in web addresses.

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>

namespace qbx {

// The text's characters as bytes; a character above 127 becomes "?".
QByteArray ascii7Bytes(const QString& text);

// Base64 (standard alphabet, "=" padding, one line) of the text's 7-bit bytes.
QString Base64Encode(const QString& Input);
// The decoded bytes as characters; a byte above 127 becomes "?".
QString Base64Decode(const QString& Input);
// Replaces the Base64 text held in the stream by the bytes it stands for.
void Base64DecodeStream(QByteArray& InputStream);

// The CRC-32 of zlib (and PNG) of the text's 7-bit bytes.
quint32 ObtieneHash32(const QString& AString);

// One character per byte, with the byte's code.
QString BytesATexto(const QByteArray& Data);

// The text in Windows-1252, scrambled under a key of the current day, with "+" written "(" and "/"
// written ")" so that it can stand in a web address; DecodeTextoURL reverses it on the same day.
QString EncodeTextoURL(const QString& Texto);
QString DecodeTextoURL(const QString& Texto);

namespace detail {
// The key of a day: its day number (days since 30 December 1899).
int claveTextoURL(QDate dia);
QString encodeTextoURL(const QString& texto, int clave);
QString decodeTextoURL(const QString& texto, int clave);
} // namespace detail

} // namespace qbx
