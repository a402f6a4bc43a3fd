/*
 * Converts between Windows-1252 bytes and Unicode with one 32-entry table, used by index for
 * decoding and searched for encoding. The two text functions apply the single-character functions
 * to each element, and toWindows1252 puts the replacement where no byte exists.
 */
#include "qbx_windows1252.h"

namespace qbx {
namespace {

// Code points of the bytes 0x80 to 0x9F.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

constexpr char kReplacement = '?';

} // namespace

char16_t windows1252ToUnicode(uchar byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    return byte;
}

int unicodeToWindows1252(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    // U+20AC is entry 0 and gives 0x80; U+0081 is entry 1 and gives 0x81. U+0080 is not in the
    // table, so it ends as -1.
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == codePoint)
            return 0x80 + i;
    }
    return -1;
}

QString fromWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(windows1252ToUnicode(static_cast<uchar>(bytes[i])));
    return text;
}

QByteArray toWindows1252(QStringView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // The length test keeps a high surrogate at the end of the text from reading past it; that
        // one falls through to the table search and also becomes the replacement.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i; // a supplementary code point: never in the code page
            bytes.append(kReplacement);
            continue;
        }
        const int byte = unicodeToWindows1252(unit);
        bytes.append(byte < 0 ? kReplacement : static_cast<char>(byte));
    }
    return bytes;
}

} // namespace qbx
