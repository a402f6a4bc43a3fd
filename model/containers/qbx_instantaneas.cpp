/*
 * Turns documents into snapshot bytes and holds the zip and zlib routines behind them. The Save
 * functions for the document types share two steps: contenedor lets a stream writer fill a memory
 * buffer, then empaqueta packs the bytes in the form that forma chooses. A qbx::Error raised while
 * writing, like a failed compression, ends as an empty array. Reading a stored form back unpacks
 * the archive first and then parses the container, and there the container's errors do go through
 * to the caller.
 */
#include "qbx_instantaneas.h"

#include "qbx_datdec_stream.h"
#include "qbx_datdti_stream.h"
#include "qbx_datman_stream.h"
#include "qbx_error.h"
#include "qbx_poliza_stream.h"
#include "qbx_zip.h"

#include <QtCore/QBuffer>

#include <zlib.h>

namespace qbx {

namespace {

constexpr char kEntrada[] = "ARCHIVO.XML";
// The step by which zlib output grows, and the largest input block given to deflate at once.
constexpr qsizetype kPaso = 1024 * 1024;

enum class Forma { Plana, Zip, ZLib };

// The container that escribe puts on a memory stream; empty when it failed.
template <typename F> QByteArray contenedor(F&& escribe) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    try {
        escribe(buffer);
    } catch (const Error&) {
        // Whatever was written before the failure is dropped, so no partial container gets out.
        return {};
    }
    buffer.close();
    return bytes;
}

QByteArray empaqueta(const QByteArray& bytes, Forma forma) {
    // Empty bytes pass through as they are: a container that failed must stay empty and not turn
    // into a packed form of nothing.
    if (bytes.isEmpty() || forma == Forma::Plana)
        return bytes;
    const std::optional<QByteArray> r = forma == Forma::Zip ? ComprimeStream(bytes) : ComprimeStream2(bytes);
    return r.value_or(QByteArray());
}

Forma forma(bool ZipData, bool NewZipFormat) {
    if (!ZipData)
        return Forma::Plana;
    return NewZipFormat ? Forma::ZLib : Forma::Zip;
}

} // namespace

QByteArray SaveDatDecToDynArray(const TDatDec& DatDec, bool ZipData, bool NewZipFormat) {
    return empaqueta(contenedor([&](QIODevice& s) { EscribeDatDecStream(s, DatDec, true); }),
                     forma(ZipData, NewZipFormat));
}

QByteArray SaveDatManToDynArray(const TDatMan& DatMan, bool ZipData, bool NewZipFormat) {
    return empaqueta(contenedor([&](QIODevice& s) { EscribeDatManStream(s, DatMan); }), forma(ZipData, NewZipFormat));
}

QByteArray SaveDatDtiToDynArray(const TDatDti& DatDti, bool ZipData, bool NewZipFormat) {
    return empaqueta(contenedor([&](QIODevice& s) { EscribeDatDtiStream(s, DatDti); }), forma(ZipData, NewZipFormat));
}

QByteArray SaveDatDtiDBToDynArray(const TDatDtiDB& DatDti, bool ZipData) {
    return empaqueta(contenedor([&](QIODevice& s) { EscribeDatDtiDBStream(s, DatDti); }), forma(ZipData, false));
}

QByteArray SaveInvContToDynArray(const TDatMan& DatMan, bool ZipData) {
    // The same container as in SaveDatManToDynArray; only the packed form is fixed, to zlib.
    return empaqueta(contenedor([&](QIODevice& s) { EscribeDatManStream(s, DatMan); }), forma(ZipData, true));
}

QByteArray SavePolizaToDynArray(const TPoliza& Poliza, bool ZipData, bool UseAnsiString) {
    return empaqueta(contenedor([&](QIODevice& s) { EscribePolizaStream(s, Poliza, UseAnsiString); }),
                     forma(ZipData, false));
}

QByteArray SavePolizaToStream(const TPoliza& Poliza) {
    return SavePolizaToDynArray(Poliza, true, false);
}

std::optional<TPoliza> LeePolizaFromStream(const QByteArray& AMemStream) {
    std::optional<QByteArray> contenido = UnzipEntradas(AMemStream, kMaxDescomprimido);
    if (!contenido)
        return std::nullopt;
    // The buffer works directly on contenido, which therefore has to outlive it.
    QBuffer buffer(&*contenido);
    buffer.open(QIODevice::ReadOnly);
    return LeePolizaStream(buffer);
}

std::optional<QByteArray> ComprimeStream(const QByteArray& AMemStream) {
    if (AMemStream.isEmpty())
        return std::nullopt;
    QByteArray zip = ZipUnaEntrada(kEntrada, AMemStream);
    if (zip.isEmpty())
        return std::nullopt;
    return zip;
}

std::optional<QByteArray> ComprimeStream2(const QByteArray& AMemStream) {
    if (AMemStream.isEmpty())
        return std::nullopt;
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::nullopt;
    QByteArray salida;
    qsizetype leido = 0;
    int estado = Z_OK;
    // Fed and drained in blocks of 1 MiB.
    do {
        // An input of 2.5 MiB goes in as blocks of 1, 1 and 0.5 MiB. Each block fits avail_in,
        // whose type is narrower than qsizetype on 64-bit platforms.
        const qsizetype bloque = std::min(kPaso, AMemStream.size() - leido);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AMemStream.constData() + leido));
        z.avail_in = uInt(bloque);
        leido += bloque;
        // Z_FINISH goes only with the last block; given sooner, it would end the stream with input
        // still to come.
        const int flush = leido == AMemStream.size() ? Z_FINISH : Z_NO_FLUSH;
        do {
            const qsizetype antes = salida.size();
            salida.resize(antes + kPaso);
            z.next_out = reinterpret_cast<Bytef*>(salida.data() + antes);
            z.avail_out = uInt(kPaso);
            estado = deflate(&z, flush);
            // avail_out is what deflate left unused: with 1000000 left of 1048576, it produced
            // 48576 bytes, and the array is cut back to those.
            salida.resize(antes + (kPaso - qsizetype(z.avail_out)));
            // Z_BUF_ERROR does not stop the loop: it only says that a call could make no progress,
            // which can happen when the call before filled its block exactly.
            if (estado == Z_STREAM_ERROR) {
                deflateEnd(&z);
                return std::nullopt;
            }
        } while (z.avail_out == 0);
    } while (leido < AMemStream.size());
    deflateEnd(&z);
    if (estado != Z_STREAM_END)
        return std::nullopt;
    return salida;
}

std::optional<QByteArray> DescomprimeStream(const QByteArray& AMemStream) {
    if (AMemStream.isEmpty())
        return QByteArray();
    // The last argument limits unpacking to the first entry, whereas LeePolizaFromStream leaves it
    // out and takes the entries joined.
    return UnzipEntradas(AMemStream, kMaxDescomprimido, 1);
}

std::optional<QByteArray> DescomprimeStream2(const QByteArray& AStream) {
    if (AStream.isEmpty())
        return QByteArray();
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AStream.constData()));
    z.avail_in = uInt(AStream.size());
    QByteArray salida;
    int estado = Z_OK;
    do {
        const qsizetype antes = salida.size();
        salida.resize(antes + kPaso);
        z.next_out = reinterpret_cast<Bytef*>(salida.data() + antes);
        z.avail_out = uInt(kPaso);
        estado = inflate(&z, Z_NO_FLUSH);
        // The size is trimmed before the cap is tested, so the test counts real output. Each turn
        // adds at most 1 MiB, so the output passes the cap by one step at most.
        salida.resize(antes + (kPaso - qsizetype(z.avail_out)));
        // Z_BUF_ERROR with room left for output: the input ended before the stream did.
        if (salida.size() > kMaxDescomprimido || (estado != Z_OK && estado != Z_STREAM_END)) {
            inflateEnd(&z);
            return std::nullopt;
        }
    } while (estado != Z_STREAM_END);
    inflateEnd(&z);
    return salida;
}

} // namespace qbx
