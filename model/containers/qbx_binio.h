#pragma once
// The reader and writer that the container formats share. The writer builds a container in
// memory and puts it on the device in one write; the reader reads a QBuffer's bytes in place and
// any other device through QIODevice::read, with the stream size taken once.

#include "qbx_record.h"

struct TInfoComp;

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <utility>

class QIODevice;

namespace qbx {

[[noreturn]] void throwFinArchivo();

class StreamReader {
public:
    // Reads at the device's current position.
    explicit StreamReader(QIODevice& device);
    // Leaves the device where the reading stopped (also after an error).
    ~StreamReader();
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    qint64 pos() const { return m_pos; }
    qint64 size() const { return m_size; }
    qint64 remaining() const { return m_size - m_pos; }
    void seek(qint64 pos);

    qint32 entero();
    double doble();
    QString texto();
    QString textoAnsi();
    QByteArray bytes();
    std::optional<QByteArray> memoria();
    // An optional amount: a value of 0 or more gives the amount, a negative one none.
    std::optional<TDouble> monto();

    // An array count. A count that claims more elements than the remaining bytes can hold, at
    // minBytes each, is the end of the data, before anything is allocated for it. Negative counts
    // come back as they are: callers treat them as no elements.
    qint32 cuenta(qint64 minBytes);

    // The CRC-32 of the bytes from start to the end of the stream; the reader is left at the end.
    quint32 crc(qint64 start);

    // Reads the stored CRC and compares it with the CRC of everything after it; the reader is
    // left right after the CRC field.
    bool crcCoincide();

private:
    void need(qint64 bytes) const;
    void readRaw(char* to, qint64 bytes);
    QByteArray readBytes(qint64 bytes);

    QIODevice& m_device;
    const char* m_memory = nullptr; // a QBuffer's bytes, read in place
    qint64 m_size = 0;
    qint64 m_pos = 0;
};

class StreamWriter {
public:
    void entero(qint32 value);
    void doble(double value);
    void texto(QStringView text);
    // Windows-1252 bytes with their count.
    void textoAnsi(QStringView text);
    void bytes(const QByteArray& bytes);
    // An optional amount: its value, or -1.0 when absent.
    void monto(const std::optional<TDouble>& amount);
    // A count of elements or bytes, which must fit an Integer.
    void cuenta(qsizetype count);

    // Starts a container: tag, version and, when it has one, a CRC field of 0 whose offset is
    // returned (-1 without one).
    qsizetype cabecera(QStringView tag, qint32 version, bool withCrc = true);

    qsizetype size() const { return m_bytes.size(); }
    const QByteArray& data() const { return m_bytes; }
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

// Puts a whole container at position 0 of the device, fills its CRC field (offset crcAt within
// the bytes) with the CRC of everything after that field up to the end of the device, and leaves
// the device right after the CRC field.
void escribeContenedor(QIODevice& device, QByteArray bytes, qsizetype crcAt);

// Writes the bytes at the device's current position, as they are.
void escribeBytesEnPosicion(QIODevice& device, const QByteArray& bytes);

// Complementary data as the declaration and manifest containers hold them: a count, then
// code and value of each entry.
void writeInfoComp(StreamWriter& w, const QList<TInfoComp>& info);
QList<TInfoComp> readInfoComp(StreamReader& r);

} // namespace qbx
