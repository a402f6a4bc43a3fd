/*
 * Stores a list of images as one tagged container and reads back either the images or just their
 * count. Both readers start with the same header check, which accepts a single version, but they
 * treat another tag differently: the full read throws, the count gives 0.
 */
#include "qbx_imagenes_stream.h"

#include "qbx_binio.h"
#include "qbx_binstream.h"
#include "qbx_error.h"

#include <QtCore/QIODevice>

namespace qbx {

namespace {

constexpr char16_t kTag[] = u"TIMAGENESDOCTO";
constexpr qint64 kMinImagen = 4;

// Reads the header and returns the stored count, or none for another tag. The two readers
// report a CRC mismatch in their own words.
std::optional<qint32> readHeader(StreamReader& r, const char16_t* crcError) {
    r.seek(0);
    if (r.texto() != QStringView(kTag))
        return std::nullopt;
    if (r.entero() != kVersionImagenesDocto)
        throw Error(QString::fromUtf16(kErrorVersion));
    if (!r.crcCoincide())
        throw Error(QString::fromUtf16(crcError));
    return r.entero();
}

} // namespace

void EscribeImagenesDoctoStream(QIODevice& stream, const QList<QByteArray>& imagenes) {
    StreamWriter w;
    const qsizetype crcAt = w.cabecera(kTag, kVersionImagenesDocto);
    w.cuenta(imagenes.size());
    for (const QByteArray& imagen : imagenes)
        w.bytes(imagen);
    escribeContenedor(stream, w.take(), crcAt);
    // escribeContenedor leaves the stream right after the CRC field, so it is rewound here for a
    // caller that passes it on from the start.
    stream.seek(0);
}

QList<QByteArray> LeeImagenesDoctoStream(QIODevice& stream) {
    StreamReader r(stream);
    const std::optional<qint32> count = readHeader(r, kErrorCRCImagenes);
    if (!count)
        throw Error(QString::fromUtf16(kErrorTipoImagenes));
    // Dividing the bytes left avoids an overflow in count * 4. With 10 bytes left, 10 / 4 = 2, so
    // a count of 3 is refused. A negative count passes and gives an empty list.
    if (*count > r.remaining() / kMinImagen)
        throwFinArchivo();
    QList<QByteArray> imagenes;
    for (qint32 i = 0; i < *count; ++i) {
        if (std::optional<QByteArray> imagen = r.memoria())
            imagenes.append(std::move(*imagen));
    }
    return imagenes;
}

qint32 ObtieneCantImagenesDoctoStream(QIODevice& stream) {
    StreamReader r(stream);
    const std::optional<qint32> count = readHeader(r, kErrorCRC);
    return count ? qMax(*count, 0) : 0;
}

} // namespace qbx
