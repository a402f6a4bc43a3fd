#pragma once
// Scrambles an 8-bit text into printable characters under a 16-bit key, and back. The URL texts of
// qbx_encoding.h build on it; it keeps no state.
//
// Each byte is XORed with the high byte of a running 16-bit value, which then moves on from the
// scrambled byte; the scrambled bytes are written six bits to a character, three bytes to four
// characters (little-endian, lowest bits first), without padding: n bytes give ceil(4n/3)
// characters of the alphabet A-Z a-z 0-9 + /.

#include <QtCore/QByteArray>

namespace qbx {

QByteArray CifraTextoURL(const QByteArray& Texto, int Clave);
// A character outside the alphabet counts as 0; a last group of a single character (which
// scrambling never makes) is ignored.
QByteArray DescifraTextoURL(const QByteArray& Texto, int Clave);

} // namespace qbx
