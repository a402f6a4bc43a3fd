#pragma once
// The typed values of the document containers, one after the other with no alignment and no
// padding, all little-endian: Integer (4 bytes), Double (8 bytes; date-times too), text (Integer
// count of UTF-16 code units, then UTF-16LE), 8-bit text (Integer count, then Windows-1252 bytes),
// bytes and embedded streams (Integer count, then the bytes).
//
// The stream is an open, seekable QIODevice (a QBuffer or a QFile). Readers check what remains
// before every read and throw qbx::Error with kErrorFinArchivo instead of reading past the end;
// a negative count reads as the empty value. Writers throw qbx::Error with the device's own
// message when it refuses a write.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

class QIODevice;

namespace qbx {

// The texts of the container errors, as the user sees them.
inline constexpr char16_t kErrorFinArchivo[] = u"Error en Archivo: Fin de Archivo";
inline constexpr char16_t kErrorVersion[] = u"Versión de archivo no soportada";
inline constexpr char16_t kErrorCRC[] = u"Archivo no valido: Error de CRC";
inline constexpr char16_t kErrorCRCDatDec[] = u"Archivo no valido: Error de CRC.";
inline constexpr char16_t kErrorCRCImagenes[] = u"Error al leer datos: Error de CRC";
inline constexpr char16_t kErrorTipoImagenes[] = u"Tipos datos invalido";

void EscribeEnteroStream(QIODevice& stream, qint32 value);
void EscribeDoubleStream(QIODevice& stream, double value);
void EscribeTextoStream(QIODevice& stream, QStringView text);
void EscribeBytesStream(QIODevice& stream, const QByteArray& bytes);
// An embedded stream: its size and its whole content.
void EscribeMemStream(QIODevice& stream, const QByteArray& memory);

qint32 LeeEnteroStream(QIODevice& stream);
double LeeDoubleStream(QIODevice& stream);
QString LeeTextoStream(QIODevice& stream);
QString LeeTextoAnsiStream(QIODevice& stream);
QByteArray LeeBytesStream(QIODevice& stream);
// The embedded stream's content, or none when its stored size is 0 or less.
std::optional<QByteArray> LeeMemStream(QIODevice& stream);

// The CRC-32 (zlib's) of the bytes from start to the end of the stream; leaves the stream at its end.
quint32 CalculaCRCStream(QIODevice& stream, qint64 start);

// The tag of the container in the stream (its first text), or the empty text when it cannot be
// read. The stream is at position 0 afterwards in every case.
QString LeeTipoArchivoStream(QIODevice& stream);

} // namespace qbx
