#pragma once
// What the file readers share: the value rules of their texts and numbers, the reading of a file
// named by the user, and the box in which a reader shows why it stopped.

#include "qbx_error.h"
#include "qbx_record.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace qbx::lectura {

// Trimmed of blanks and control characters, then cut to its first n characters.
QString textoN(const QString& valor, qsizetype n);
// The first five characters of the trimmed text read as a whole number (an optional sign and
// digits only); 0 when that fails.
qint32 enteroDeclarante(const QString& valor);
// A decimal by the program's number rules; a value of 0 or more becomes an amount, anything else
// none.
std::optional<TDouble> montoOpcional(double valor);

// A decimal written with the program's decimal separator and no group separators, blanks around
// it allowed; none when the text is empty or not such a number.
std::optional<double> decimalDelPrograma(const QString& valor);

// The whole file; none when it cannot be opened or read.
std::optional<QByteArray> leeArchivo(const QString& nombre);

// The reader's box: the failure's own text under the reader's title, with the error icon.
void muestraFallo(const QString& titulo, const QString& texto);

} // namespace qbx::lectura
