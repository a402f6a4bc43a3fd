// The stored form of a declaration: its container packed in a zip archive.

#include "dm_PluvexDec_Poliza.h"

#include "qbx_error.h"
#include "qbx_poliza_stream.h"
#include "qbx_zip.h"

#include <QtCore/QBuffer>

namespace qbx {

namespace {

constexpr char kEntrada[] = "ARCHIVO.XML";
// A form with a thousand lines takes a few hundred kilobytes; an archive that unpacks to more
// than this is not a form, and reading it would only exhaust memory.
constexpr qint64 kMaxDescomprimido = 64 * 1024 * 1024;

} // namespace

QByteArray SavePolizaToStream(const TPoliza& Poliza) {
    QByteArray contenedor;
    {
        QBuffer buffer(&contenedor);
        buffer.open(QIODevice::ReadWrite);
        try {
            EscribePolizaStream(buffer, Poliza, false);
        } catch (const Error&) {
            return {};
        }
    }
    if (contenedor.isEmpty())
        return {};
    return ZipUnaEntrada(kEntrada, contenedor);
}

std::optional<TPoliza> LeePolizaFromStream(const QByteArray& AMemStream) {
    std::optional<QByteArray> contenido = UnzipEntradas(AMemStream, kMaxDescomprimido);
    if (!contenido)
        return std::nullopt;

    QBuffer buffer(&*contenido);
    buffer.open(QIODevice::ReadOnly);
    return LeePolizaStream(buffer);
}

} // namespace qbx
