#pragma once
// The one way the program cuts a free text into words (searches, text wrapping, the printable form,
// reports) and cleans a typed search word; and the hash of a word in the search-word index.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qbx {

// The words of Texto, in order, duplicates kept. Full keeps words of any length, otherwise only
// those of 3 or more characters. ALimpiaTexto turns the separators "#,-./:" into blanks; without
// it a separator stays with the word before it and a blank is put after it when another
// character follows.
QStringList GeneraPalabras(const QString& Texto, bool Full, bool ALimpiaTexto);

// The word with Spanish accents and "ñ" folded, every other sign but "." turned into a blank,
// trimmed.
QString LimpiaPalabra(const QString& Palabra);

// The CRC-32 (zlib's) of the text's 7-bit bytes, a character above 127 counting as "?", as a
// signed 32-bit number.
qint32 ObtieneHash(const QString& Texto);

} // namespace qbx
