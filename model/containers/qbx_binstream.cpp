/*
 * Reads and writes single typed values on an open device and keeps no state between calls. The
 * write functions fill a temporary StreamWriter and then hand over its bytes, while the read
 * functions build a StreamReader for one call. The device's own position is therefore what carries
 * a sequence from one value to the next.
 */
#include "qbx_binstream.h"

#include "qbx_binio.h"
#include "qbx_error.h"

#include <QtCore/QIODevice>

namespace qbx {

namespace {

// The value is built in memory first, so a count and its content reach the device together.
template <class Fill> void writeValue(QIODevice& stream, Fill fill) {
    StreamWriter writer;
    fill(writer);
    escribeBytesEnPosicion(stream, writer.data());
}

} // namespace

void EscribeEnteroStream(QIODevice& stream, qint32 value) {
    writeValue(stream, [&](StreamWriter& w) { w.entero(value); });
}

void EscribeDoubleStream(QIODevice& stream, double value) {
    writeValue(stream, [&](StreamWriter& w) { w.doble(value); });
}

void EscribeTextoStream(QIODevice& stream, QStringView text) {
    writeValue(stream, [&](StreamWriter& w) { w.texto(text); });
}

void EscribeBytesStream(QIODevice& stream, const QByteArray& bytes) {
    writeValue(stream, [&](StreamWriter& w) { w.bytes(bytes); });
}

// Stores the same bytes as EscribeBytesStream. An empty array gives a size of 0, which
// LeeMemStream returns as none.
void EscribeMemStream(QIODevice& stream, const QByteArray& memory) {
    writeValue(stream, [&](StreamWriter& w) { w.bytes(memory); });
}

qint32 LeeEnteroStream(QIODevice& stream) {
    return StreamReader(stream).entero();
}

double LeeDoubleStream(QIODevice& stream) {
    return StreamReader(stream).doble();
}

QString LeeTextoStream(QIODevice& stream) {
    return StreamReader(stream).texto();
}

QString LeeTextoAnsiStream(QIODevice& stream) {
    return StreamReader(stream).textoAnsi();
}

QByteArray LeeBytesStream(QIODevice& stream) {
    return StreamReader(stream).bytes();
}

std::optional<QByteArray> LeeMemStream(QIODevice& stream) {
    return StreamReader(stream).memoria();
}

quint32 CalculaCRCStream(QIODevice& stream, qint64 start) {
    return StreamReader(stream).crc(start);
}

QString LeeTipoArchivoStream(QIODevice& stream) {
    QString tag;
    try {
        StreamReader reader(stream);
        reader.seek(0);
        tag = reader.texto();
    } catch (const Error&) {
        tag.clear();
    }
    // Outside the try, so it also runs after a failed read.
    stream.seek(0);
    return tag;
}

} // namespace qbx
