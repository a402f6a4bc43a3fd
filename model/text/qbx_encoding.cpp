/*
 * Converts text to and from bytes for Base64, CRC-32 and web addresses. The Base64 text functions
 * and the hash first pass through ascii7Bytes, so characters beyond 7 bits are lost there. The
 * address functions go through Windows-1252 and a key taken from the current date, which both
 * directions must share.
 */
#include "qbx_encoding.h"

#include "qbx_datetime.h"
#include "qbx_urlscrambler.h"
#include "qbx_windows1252.h"

#include <zlib.h>

#include <algorithm>

namespace qbx {

QByteArray ascii7Bytes(const QString& text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        bytes[i] = c > 127 ? '?' : static_cast<char>(c);
    }
    return bytes;
}

QString Base64Encode(const QString& Input) {
    return QString::fromLatin1(ascii7Bytes(Input).toBase64());
}

QString Base64Decode(const QString& Input) {
    QByteArray bytes = QByteArray::fromBase64(ascii7Bytes(Input));
    for (char& b : bytes) {
        if (static_cast<uchar>(b) > 127)
            b = '?';
    }
    return QString::fromLatin1(bytes);
}

void Base64DecodeStream(QByteArray& InputStream) {
    InputStream = QByteArray::fromBase64(InputStream);
}

quint32 ObtieneHash32(const QString& AString) {
    const QByteArray bytes = ascii7Bytes(AString);
    // The starting value of zlib, which is also the result for an empty text.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB per call; texts are far smaller, but feed it in slices anyway.
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const uInt slice = static_cast<uInt>(std::min<qsizetype>(left, 1 << 30));
        // Passing the running crc back in makes the slices count as one text.
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), slice);
        data += slice;
        left -= slice;
    }
    return static_cast<quint32>(crc);
}

QString BytesATexto(const QByteArray& Data) {
    return QString::fromLatin1(Data);
}

namespace detail {

int claveTextoURL(QDate dia) {
    return static_cast<int>(tdatetimeEpoch().daysTo(dia));
}

QString encodeTextoURL(const QString& texto, int clave) {
    QByteArray printable = CifraTextoURL(toWindows1252(texto), clave);
    printable.replace('+', '(').replace('/', ')');
    return QString::fromLatin1(printable);
}

QString decodeTextoURL(const QString& texto, int clave) {
    QByteArray printable = toWindows1252(texto);
    // Undoes the address-friendly signs before descrambling, the reverse of the order in
    // encodeTextoURL.
    printable.replace('(', '+').replace(')', '/');
    return fromWindows1252(DescifraTextoURL(printable, clave));
}

} // namespace detail

QString EncodeTextoURL(const QString& Texto) {
    // The key follows the local date at the moment of the call, so a text encoded before midnight
    // meets another key after it.
    return detail::encodeTextoURL(Texto, detail::claveTextoURL(QDate::currentDate()));
}

QString DecodeTextoURL(const QString& Texto) {
    return detail::decodeTextoURL(Texto, detail::claveTextoURL(QDate::currentDate()));
}

} // namespace qbx
