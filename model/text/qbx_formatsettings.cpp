#include "qbx_formatsettings.h"

#include <atomic>

namespace qbx {
namespace {

// The three separators packed in one word, so that readers on any thread see a consistent set
// without a lock.
quint64 pack(const FormatSettings& s) {
    return quint64(s.thousandSeparator.unicode()) | (quint64(s.decimalSeparator.unicode()) << 16) |
           (quint64(s.dateSeparator.unicode()) << 32);
}

FormatSettings unpack(quint64 word) {
    FormatSettings s;
    s.thousandSeparator = QChar(char16_t(word & 0xFFFF));
    s.decimalSeparator = QChar(char16_t((word >> 16) & 0xFFFF));
    s.dateSeparator = QChar(char16_t((word >> 32) & 0xFFFF));
    return s;
}

std::atomic<quint64>& storedSettings() {
    static std::atomic<quint64> word(pack(FormatSettings()));
    return word;
}

// The first character of the short date format that is not part of a field or a quote.
QChar dateSeparatorOf(const QLocale& locale) {
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetter() && c != u'\'' && !c.isSpace())
            return c;
    }
    return QChar();
}

} // namespace

FormatSettings formatSettings() {
    return unpack(storedSettings().load(std::memory_order_acquire));
}

void setFormatSettings(const FormatSettings& settings) {
    storedSettings().store(pack(settings), std::memory_order_release);
}

void setFormatLocale(const QLocale& locale) {
    FormatSettings s = formatSettings();
    const QString group = locale.groupSeparator();
    if (group.size() == 1)
        s.thousandSeparator = group.front();
    const QString point = locale.decimalPoint();
    if (point.size() == 1)
        s.decimalSeparator = point.front();
    const QChar dateSeparator = dateSeparatorOf(locale);
    if (!dateSeparator.isNull())
        s.dateSeparator = dateSeparator;
    setFormatSettings(s);
}

} // namespace qbx
