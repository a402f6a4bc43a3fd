/*
 * Encodes and decodes the little-endian primitives of the containers: 32-bit integers, doubles,
 * and texts and byte blocks led by a count. Writing goes from cabecera through the field methods
 * into memory; escribeContenedor then fills the CRC at the offset cabecera gave and puts the bytes
 * on the device. Reading has to follow the order of the writing, since the fields carry no marks
 * of their own. StreamReader keeps its own position, checks lengths against the remaining bytes,
 * and brings the device to that position on destruction.
 */
#include "qbx_binio.h"

#include "IDuxelWS.h"
#include "qbx_binstream.h"
#include "qbx_error.h"
#include "qbx_windows1252.h"

#include <QtCore/QBuffer>
#include <QtCore/QIODevice>
#include <QtCore/QtEndian>

#include <bit>
#include <cstring>
#include <limits>

#include <zlib.h>

namespace qbx {

namespace {

// An empty range gives zlib's initial value, 0, without touching data, so a null pointer is
// allowed then.
quint32 crcOf(const char* data, qint64 size) {
    const uLong initial = crc32_z(0L, Z_NULL, 0);
    if (size <= 0)
        return quint32(initial);
    return quint32(crc32_z(initial, reinterpret_cast<const Bytef*>(data), z_size_t(size)));
}

void writeAll(QIODevice& device, const char* data, qint64 size) {
    if (size > 0 && device.write(data, size) != size)
        throw Error(device.errorString());
}

void seekOrThrow(QIODevice& device, qint64 pos) {
    if (!device.seek(pos))
        throw Error(device.errorString());
}

} // namespace

void throwFinArchivo() {
    throw Error(QString::fromUtf16(kErrorFinArchivo));
}

// ---- reader ----

StreamReader::StreamReader(QIODevice& device) : m_device(device), m_size(device.size()), m_pos(device.pos()) {
    // The pointer and the size are taken once, so the buffer must not be changed while the reader
    // lives.
    if (auto* buffer = qobject_cast<QBuffer*>(&device))
        m_memory = buffer->data().constData();
}

StreamReader::~StreamReader() {
    // Reading from memory does not move the device, so it has to be moved now; another device
    // needs it only if its position differs.
    if (m_memory || m_device.pos() != m_pos)
        m_device.seek(m_pos);
}

void StreamReader::seek(qint64 pos) {
    m_pos = pos;
    if (!m_memory)
        m_device.seek(pos);
}

void StreamReader::need(qint64 bytes) const {
    // Both sides as 64-bit numbers: a count read from the file can never wrap the check.
    if (bytes < 0 || bytes > m_size - m_pos)
        throwFinArchivo();
}

void StreamReader::readRaw(char* to, qint64 bytes) {
    need(bytes);
    if (m_memory) {
        std::memcpy(to, m_memory + m_pos, size_t(bytes));
    } else if (m_device.read(to, bytes) != bytes) {
        // m_pos has not advanced yet, so after a short read the device goes back to where this
        // read began.
        m_device.seek(m_pos);
        throwFinArchivo();
    }
    m_pos += bytes;
}

QByteArray StreamReader::readBytes(qint64 bytes) {
    // Checked before allocating, so a length beyond the end of the data throws instead of
    // reserving memory for it.
    need(bytes);
    QByteArray out(qsizetype(bytes), Qt::Uninitialized);
    readRaw(out.data(), bytes);
    return out;
}

qint32 StreamReader::entero() {
    char raw[4];
    readRaw(raw, 4);
    return qFromLittleEndian<qint32>(raw);
}

double StreamReader::doble() {
    char raw[8];
    readRaw(raw, 8);
    return std::bit_cast<double>(qFromLittleEndian<quint64>(raw));
}

QString StreamReader::texto() {
    const qint32 n = entero();
    if (n <= 0)
        return {};
    // n counts UTF-16 units: 5 units take 10 bytes after the count. Widening first keeps a count
    // of 2,000,000,000 from overflowing when doubled.
    const qint64 bytes = qint64(n) * 2;
    need(bytes);
    QString text(n, Qt::Uninitialized);
    if (m_memory) {
        qFromLittleEndian<char16_t>(m_memory + m_pos, n, text.data());
        m_pos += bytes;
    } else {
        readRaw(reinterpret_cast<char*>(text.data()), bytes);
        if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian)
            qFromLittleEndian<char16_t>(text.data(), n, text.data());
    }
    return text;
}

QString StreamReader::textoAnsi() {
    const qint32 n = entero();
    if (n <= 0)
        return {};
    need(n);
    if (m_memory) {
        const QString text = fromWindows1252(QByteArrayView(m_memory + m_pos, n));
        m_pos += n;
        return text;
    }
    return fromWindows1252(readBytes(n));
}

QByteArray StreamReader::bytes() {
    const qint32 n = entero();
    if (n <= 0)
        return {};
    return readBytes(n);
}

// Unlike bytes(), a count of 0 gives no value rather than an empty array.
std::optional<QByteArray> StreamReader::memoria() {
    const qint32 n = entero();
    if (n <= 0)
        return std::nullopt;
    return readBytes(n);
}

std::optional<TDouble> StreamReader::monto() {
    const double value = doble();
    // NaN fails this comparison too and gives none.
    if (value >= 0)
        return TDouble{value};
    return std::nullopt;
}

qint32 StreamReader::cuenta(qint64 minBytes) {
    const qint32 n = entero();
    // Dividing avoids a product that could overflow; minBytes must be above 0. With 100 bytes left
    // and 8 per element, a count of 12 passes and 13 throws.
    if (n > 0 && n > remaining() / minBytes)
        throwFinArchivo();
    return n;
}

quint32 StreamReader::crc(qint64 start) {
    quint32 result;
    if (start >= m_size) {
        result = crcOf(nullptr, 0);
    } else if (m_memory) {
        result = crcOf(m_memory + start, m_size - start);
    } else {
        uLong running = crc32_z(0L, Z_NULL, 0);
        if (m_device.seek(start)) {
            QByteArray chunk(64 * 1024, Qt::Uninitialized);
            qint64 got;
            while ((got = m_device.read(chunk.data(), chunk.size())) > 0)
                running = crc32_z(running, reinterpret_cast<const Bytef*>(chunk.constData()), z_size_t(got));
        }
        result = quint32(running);
    }
    // Reading in chunks moved the device without m_pos; this brings both to the end.
    seek(m_size);
    return result;
}

bool StreamReader::crcCoincide() {
    const quint32 stored = quint32(entero());
    const qint64 body = m_pos;
    const quint32 computed = crc(body);
    // crc leaves the reader at the end of the stream, so it has to return for the fields that
    // follow.
    seek(body);
    return stored == computed;
}

// ---- writer ----

void StreamWriter::entero(qint32 value) {
    char raw[4];
    qToLittleEndian<qint32>(value, raw);
    m_bytes.append(raw, 4);
}

void StreamWriter::doble(double value) {
    char raw[8];
    qToLittleEndian<quint64>(std::bit_cast<quint64>(value), raw);
    m_bytes.append(raw, 8);
}

void StreamWriter::texto(QStringView text) {
    cuenta(text.size());
    if (text.isEmpty())
        return;
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        m_bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    } else {
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + text.size() * 2);
        qToLittleEndian<char16_t>(text.utf16(), text.size(), m_bytes.data() + at);
    }
}

void StreamWriter::textoAnsi(QStringView text) {
    bytes(toWindows1252(text));
}

void StreamWriter::bytes(const QByteArray& bytes) {
    cuenta(bytes.size());
    m_bytes.append(bytes);
}

void StreamWriter::monto(const std::optional<TDouble>& amount) {
    doble(amount ? amount->Valor : -1.0);
}

void StreamWriter::cuenta(qsizetype count) {
    if (count > std::numeric_limits<qint32>::max())
        throw Error(QStringLiteral("Error en Archivo: tamaño fuera de rango"));
    entero(qint32(count));
}

// With a two-letter tag the text takes 8 bytes and the version 4, so the CRC field lies at offset
// 12 and the body starts at 16.
qsizetype StreamWriter::cabecera(QStringView tag, qint32 version, bool withCrc) {
    texto(tag);
    entero(version);
    if (!withCrc)
        return -1;
    const qsizetype crcAt = m_bytes.size();
    entero(0);
    return crcAt;
}

// ---- putting containers on a device ----

void escribeContenedor(QIODevice& device, QByteArray bytes, qsizetype crcAt) {
    // crcAt must be the offset of a real CRC field; the -1 that cabecera gives without one does
    // not fit here.
    const qint64 body = crcAt + 4;
    seekOrThrow(device, 0);
    // Bytes already in the stream beyond the new container stay there, and the CRC covers
    // them as the reader does; only then must the CRC be computed on the device.
    const bool keepsTail = device.size() > bytes.size();
    if (!keepsTail) {
        qToLittleEndian<quint32>(crcOf(bytes.constData() + body, bytes.size() - body), bytes.data() + crcAt);
        writeAll(device, bytes.constData(), bytes.size());
    } else {
        // The CRC starts behind its own field, so filling that field afterwards does not alter the
        // result. A 60-byte container on a 100-byte device with crcAt 12 gets the CRC of bytes 16
        // to 99.
        writeAll(device, bytes.constData(), bytes.size());
        char raw[4];
        qToLittleEndian<quint32>(CalculaCRCStream(device, body), raw);
        seekOrThrow(device, crcAt);
        writeAll(device, raw, 4);
    }
    seekOrThrow(device, body);
}

void escribeBytesEnPosicion(QIODevice& device, const QByteArray& bytes) {
    writeAll(device, bytes.constData(), bytes.size());
}

void writeInfoComp(StreamWriter& w, const QList<TInfoComp>& info) {
    w.cuenta(info.size());
    for (const TInfoComp& i : info) {
        w.texto(i.codDatoComp);
        w.texto(i.valor);
    }
}

QList<TInfoComp> readInfoComp(StreamReader& r) {
    // Each entry holds at least its two texts' lengths.
    QList<TInfoComp> info;
    // A negative count comes through unchanged and the loop then runs zero times, giving an empty
    // list.
    const qint32 n = r.cuenta(4 * 2);
    for (qint32 i = 0; i < n; ++i) {
        TInfoComp& c = info.emplace_back();
        c.codDatoComp = r.texto();
        c.valor = r.texto();
    }
    return info;
}

} // namespace qbx
