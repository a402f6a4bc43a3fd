/*
 * CifraTextoURL XORs the bytes with a running key and then spells them as text through
 * encodeSixBits; DescifraTextoURL undoes the two steps in reverse order. Both feed nextKey with
 * the scrambled byte, which is known on either side, so their key sequences stay in step.
 */
#include "qbx_urlscrambler.h"

#include <algorithm>

namespace qbx {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr quint16 kMultiplier = 40503;
constexpr quint16 kIncrement = 12345;

quint16 nextKey(quint16 key, uchar scrambled) {
    return static_cast<quint16>((key + scrambled) * kMultiplier + kIncrement);
}

int sixBitValue(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return 0;
}

QByteArray encodeSixBits(const QByteArray& bytes) {
    QByteArray text;
    text.reserve((bytes.size() * 4 + 2) / 3);
    // One byte 0x41 gives the group 65: its low six bits are 1 and the next are 1, so the text is
    // "BB". decodeSixBits rebuilds 1 + (1 << 6) = 65.
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        const qsizetype count = std::min<qsizetype>(3, bytes.size() - i);
        quint32 group = 0;
        for (qsizetype j = 0; j < count; ++j)
            group |= quint32(uchar(bytes[i + j])) << (8 * j);
        const int characters = static_cast<int>(count) + 1; // 1 byte: 2, 2 bytes: 3, 3 bytes: 4
        for (int k = 0; k < characters; ++k)
            text.append(kAlphabet[(group >> (6 * k)) & 0x3F]);
    }
    return text;
}

QByteArray decodeSixBits(const QByteArray& text) {
    QByteArray bytes;
    bytes.reserve(text.size() * 3 / 4);
    for (qsizetype i = 0; i < text.size(); i += 4) {
        const qsizetype count = std::min<qsizetype>(4, text.size() - i);
        if (count < 2)
            break;
        quint32 group = 0;
        for (qsizetype k = 0; k < count; ++k)
            group |= quint32(sixBitValue(text[i + k])) << (6 * k);
        // A group of count characters holds count - 1 whole bytes; the bits left over are dropped.
        for (qsizetype j = 0; j < count - 1; ++j)
            bytes.append(static_cast<char>((group >> (8 * j)) & 0xFF));
    }
    return bytes;
}

} // namespace

QByteArray CifraTextoURL(const QByteArray& Texto, int Clave) {
    // Only the low 16 bits of Clave count. With 0x0100, the byte 0x41 becomes 0x40, written as
    // "AB".
    quint16 key = static_cast<quint16>(Clave);
    QByteArray scrambled(Texto.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        const uchar c = uchar(Texto[i]) ^ uchar(key >> 8);
        scrambled[i] = static_cast<char>(c);
        key = nextKey(key, c);
    }
    return encodeSixBits(scrambled);
}

QByteArray DescifraTextoURL(const QByteArray& Texto, int Clave) {
    quint16 key = static_cast<quint16>(Clave);
    QByteArray bytes = decodeSixBits(Texto);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The scrambled byte is kept before it is overwritten, because nextKey needs it and not
        // the plain one.
        const uchar c = uchar(bytes[i]);
        bytes[i] = static_cast<char>(c ^ uchar(key >> 8));
        key = nextKey(key, c);
    }
    return bytes;
}

} // namespace qbx
