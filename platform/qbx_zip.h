#pragma once
// Zip archives in memory, the one libzip module of the program. The printable form and the history
// snapshots keep their container as the one entry "ARCHIVO.XML" of an archive.

#include <QtCore/QByteArray>

#include <QtCore/QString>

#include <optional>

struct zip;

namespace qbx {

// An archive holding Datos as its single entry Nombre (deflated). Empty when it could not be
// built.
QByteArray ZipUnaEntrada(const char* Nombre, const QByteArray& Datos);

// The entries of an archive (the first MaxEntradas of them, when that is not negative), one after
// the other, as one block of bytes. None when the archive cannot be read, or when it unpacks to
// more than MaxBytes (a damaged or hostile archive would otherwise exhaust memory).
std::optional<QByteArray> UnzipEntradas(const QByteArray& Archivo, qint64 MaxBytes, qint64 MaxEntradas = -1);

// One entry of an archive, looked up by name. Missing: the archive has no such entry. Error: the
// archive or the entry cannot be read, or the entry unpacks to more than MaxBytes.
struct TEntradaZip {
    enum Estado { Leida, Falta, Error } estado = Error;
    QByteArray datos;
};
// The archive held in Archivo, opened once for several look-ups; Archivo must outlive it.
class TZipLectura {
public:
    explicit TZipLectura(const QByteArray& Archivo);
    ~TZipLectura();
    TZipLectura(const TZipLectura&) = delete;
    TZipLectura& operator=(const TZipLectura&) = delete;
    bool abierto() const { return FZip != nullptr; }
    TEntradaZip entrada(const QString& Nombre, qint64 MaxBytes) const;

private:
    ::zip* FZip = nullptr;
};

} // namespace qbx
