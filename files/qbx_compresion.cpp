/*
 * Turns text into compressed bytes and back, and a form into barcode text and back.
 * ObtieneCodigoBarra trims a copy of the form, writes it to memory, zips it, encodes it and puts
 * the length in front; LeeCodigoBarra undoes those steps in reverse order and stops at the first
 * that fails. Failure comes back as an empty or absent result, and an Error thrown by the stream
 * routines is caught here.
 */
#include "qbx_compresion.h"

#include "qbx_error.h"
#include "qbx_instantaneas.h"
#include "qbx_poliza_stream.h"
#include "qbx_zip.h"

#include <QtCore/QBuffer>

#include <zlib.h>

namespace qbx {

namespace {

constexpr char kEntrada[] = "ARCHIVO.XML";

} // namespace

QByteArray ComprimeZLib(const QString& ATexto) {
    QByteArray entrada;
    entrada.reserve(ATexto.size() * 2);
    // The low byte goes first whatever the byte order of the machine, as DesComprimeZLib expects:
    // "A" (U+0041) becomes 41 00.
    for (QChar c : ATexto) {
        entrada.append(char(c.unicode() & 0xFF));
        entrada.append(char(c.unicode() >> 8));
    }
    // compressBound gives the worst-case size, so the buffer fits any input. compress2 then
    // overwrites largo with the real length, which the truncate below depends on.
    uLongf largo = compressBound(uLong(entrada.size()));
    QByteArray salida(qsizetype(largo), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(salida.data()), &largo, reinterpret_cast<const Bytef*>(entrada.constData()),
                  uLong(entrada.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    salida.truncate(qsizetype(largo));
    return salida;
}

QString DesComprimeZLib(const QByteArray& AMemStream) {
    const std::optional<QByteArray> bytes = DescomprimeStream2(AMemStream);
    if (!bytes)
        return {};
    QString texto(bytes->size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i)
        texto[i] = QChar(uchar(bytes->at(2 * i)) | (uchar(bytes->at(2 * i + 1)) << 8));
    return texto;
}

std::optional<QByteArray> DescomprimeDynArray(const QByteArray& DynArray, bool NuevoZip) {
    if (NuevoZip)
        return DescomprimeStream2(DynArray);
    return UnzipEntradas(DynArray, kMaxDescomprimido);
}

QString ObtieneCodigoBarra(const TPoliza* Poliza) {
    if (!Poliza)
        return {};
    TPoliza compacta = *Poliza;
    compacta.Items.clear();
    compacta.Observaciones.truncate(200);
    QByteArray contenedor;
    {
        // The buffer lives only in this block, so it is closed and destroyed before contenedor is
        // read.
        QBuffer buffer(&contenedor);
        buffer.open(QIODevice::ReadWrite);
        try {
            EscribePolizaStream(buffer, compacta, true);
        } catch (const Error&) {
            return {};
        }
    }
    const QByteArray archivo = contenedor.isEmpty() ? QByteArray() : ZipUnaEntrada(kEntrada, contenedor);
    if (archivo.isEmpty())
        return {};
    const QString cuerpo = QString::fromLatin1(archivo.toBase64());
    // An archive of 300 bytes gives 400 Base64 characters, so the text starts with 00400 and is
    // 405 characters long.
    return QStringLiteral("%1").arg(cuerpo.size(), 5, 10, QLatin1Char('0')) + cuerpo;
}

std::optional<TPoliza> LeeCodigoBarra(const QString& Value) {
    if (Value.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int largo = Value.left(5).toInt(&ok);
    if (!ok || largo <= 0 || Value.size() - 5 != largo)
        return std::nullopt;
    QString cuerpo = Value.mid(5);
    // Each replacement swaps one character for one, so the length checked above still holds.
    cuerpo.replace(u'¡', u'+').replace(u'-', u'/').replace(u'¿', u'=').replace(u'?', u'=');
    for (QChar c : std::as_const(cuerpo)) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
    }
    // Without the abort option Qt would skip invalid characters and return bytes from a damaged
    // text.
    const QByteArray::FromBase64Result datos =
        QByteArray::fromBase64Encoding(cuerpo.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!datos || datos.decoded.isEmpty())
        return std::nullopt;
    std::optional<QByteArray> contenedor = DescomprimeDynArray(datos.decoded, false);
    if (!contenedor)
        return std::nullopt;
    QBuffer buffer(&*contenedor);
    buffer.open(QIODevice::ReadOnly);
    try {
        return LeePolizaStream(buffer);
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace qbx
