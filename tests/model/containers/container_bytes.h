#pragma once
// Builds container bytes by hand, value by value, so that tests check the readers and writers
// against the stored layout itself rather than against each other. The CRC comes straight from
// zlib.

#include "qbx_error.h"
#include "qbx_record.h"
#include "qbx_windows1252.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtEndian>

#include <bit>
#include <cstring>
#include <functional>
#include <optional>

#include <zlib.h>

namespace qbxtest {

class Bytes {
public:
    Bytes& i32(qint32 v) {
        char raw[4];
        qToLittleEndian<qint32>(v, raw);
        data.append(raw, 4);
        return *this;
    }
    Bytes& f64(double v) {
        char raw[8];
        qToLittleEndian<quint64>(std::bit_cast<quint64>(v), raw);
        data.append(raw, 8);
        return *this;
    }
    Bytes& text(const QString& t) {
        i32(qint32(t.size()));
        for (QChar c : t) {
            data.append(char(c.unicode() & 0xFF));
            data.append(char(c.unicode() >> 8));
        }
        return *this;
    }
    // Bytes with their count (also the 8-bit texts, given as their bytes).
    Bytes& counted(const QByteArray& b) {
        i32(qint32(b.size()));
        data.append(b);
        return *this;
    }
    Bytes& amount(std::optional<TDouble> a) { return f64(a ? a->Valor : -1.0); }
    Bytes& raw(const QByteArray& b) {
        data.append(b);
        return *this;
    }

    QByteArray data;
};

inline quint32 crcOf(const QByteArray& bytes) {
    return quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// Tag, version, CRC field (when withCrc; the CRC of the body unless crcValue says otherwise), body.
inline QByteArray container(const QString& tag, qint32 version, bool withCrc, const QByteArray& body,
                            std::optional<quint32> crcValue = std::nullopt) {
    Bytes b;
    b.text(tag).i32(version);
    if (withCrc)
        b.i32(qint32(crcValue.value_or(crcOf(body))));
    return b.data + body;
}

// Offset of the first body byte of a container with a CRC field.
inline qsizetype bodyStart(const QByteArray& bytes) {
    const qint32 tagUnits = qFromLittleEndian<qint32>(bytes.constData());
    return 4 + 2 * qsizetype(tagUnits) + 4 + 4;
}

// The container cut after `keep` bytes, its CRC field filled again so that only the missing data
// can be what the reader objects to.
inline QByteArray truncatedWithCrc(const QByteArray& bytes, qsizetype keep) {
    QByteArray out = bytes.left(keep);
    const qsizetype body = bodyStart(out);
    qToLittleEndian<quint32>(crcOf(out.mid(body)), out.data() + body - 4);
    return out;
}

// Writes fields in their stored order, skipping those that the layout version lacks, and fills
// the record that reading them must give. Fields without an explicit value get one of their own.
class FieldWriter {
public:
    explicit FieldWriter(int version) : v(version) {}

    void S(int from, QString& field) { S(from, field, QStringLiteral("t%1").arg(next++)); }
    void S(int from, QString& field, const QString& value) {
        if (v < from)
            return;
        b.text(value);
        field = value;
    }
    void I(int from, qint32& field) { I(from, field, 1000 + next++); }
    void I(int from, qint32& field, qint32 value) {
        if (v < from)
            return;
        b.i32(value);
        field = value;
    }
    void D(int from, double& field) { D(from, field, next++ + 0.25); }
    void D(int from, double& field, double value) {
        if (v < from)
            return;
        b.f64(value);
        field = value;
    }
    void O(int from, std::optional<TDouble>& field, std::optional<TDouble> value) {
        if (v < from)
            return;
        b.amount(value);
        field = value;
    }
    void O(int from, std::optional<TDouble>& field) { O(from, field, TDouble{next++ + 0.5}); }
    void Y(int from, QByteArray& field, const QByteArray& value) {
        if (v < from)
            return;
        b.counted(value);
        field = value;
    }
    // A text kept in the 8-bit code page.
    void A(int from, QString& field) { A(from, field, QStringLiteral("a%1").arg(next++)); }
    void A(int from, QString& field, const QString& value) {
        if (v < from)
            return;
        b.counted(qbx::toWindows1252(value));
        field = value;
    }
    void count(qint32 n) { b.i32(n); }

    const int v;
    Bytes b;
    int next = 1;
};

// The message of the error that the reading throws, or "(no error)".
inline QString errorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const qbx::Error& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// The reader's result, or none with the error's message in `error`; so that a failing read
// fails one test instead of ending the whole run.
template <class Read> auto tryRead(Read read, QString& error) -> decltype(read()) {
    try {
        return read();
    } catch (const qbx::Error& e) {
        error = e.message();
        return {};
    }
}

// A read-write buffer over its own copy of the bytes, at position 0.
class Stream {
public:
    explicit Stream(const QByteArray& bytes = {}) : m_bytes(bytes) {
        m_buffer.setBuffer(&m_bytes);
        m_buffer.open(QIODevice::ReadWrite);
    }
    QBuffer& device() { return m_buffer; }
    operator QIODevice&() { return m_buffer; }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
};

} // namespace qbxtest
