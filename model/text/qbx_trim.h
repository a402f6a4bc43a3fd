#pragma once
// The program's trimming: leading and trailing characters at or below the blank (the blank and
// the control characters, line breaks and tabs among them) are removed; other white space such
// as the no-break space stays. Every "trim" of the text helpers means this.

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace qbx {

inline bool isTrimmedAway(QChar c) {
    return c.unicode() <= 0x20;
}

inline QString trimBlanks(QStringView text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isTrimmedAway(text[begin]))
        ++begin;
    while (end > begin && isTrimmedAway(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

} // namespace qbx
