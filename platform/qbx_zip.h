#pragma once
// Zip archives in memory, the one libzip module of the program. The printable form and the history
// snapshots keep their container as the one entry "ARCHIVO.XML" of an archive.

#include <QtCore/QByteArray>

#include <optional>

namespace qbx {

// An archive holding Datos as its single entry Nombre (deflated). Empty when it could not be
// built.
QByteArray ZipUnaEntrada(const char* Nombre, const QByteArray& Datos);

// The entries of an archive (the first MaxEntradas of them, when that is not negative), one after
// the other, as one block of bytes. None when the archive cannot be read, or when it unpacks to
// more than MaxBytes (a damaged or hostile archive would otherwise exhaust memory).
std::optional<QByteArray> UnzipEntradas(const QByteArray& Archivo, qint64 MaxBytes, qint64 MaxEntradas = -1);

} // namespace qbx
