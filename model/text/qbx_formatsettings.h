#pragma once
// The separators with which the program shows and reads numbers and date-times: one setting for
// the whole program, read by every thread. The start-up code sets it from the user's settings;
// tests pin it. Until then it holds the Honduran Spanish form: thousands ",", decimals ".",
// dates "/".

#include <QtCore/QChar>
#include <QtCore/QLocale>

namespace qbx {

struct FormatSettings {
    QChar thousandSeparator = u',';
    QChar decimalSeparator = u'.';
    QChar dateSeparator = u'/';

    friend bool operator==(const FormatSettings&, const FormatSettings&) = default;
};

FormatSettings formatSettings();
void setFormatSettings(const FormatSettings& settings);

// Takes the group separator, the decimal point and the separator of the short date format of the
// locale; a part the locale does not give keeps its current value.
void setFormatLocale(const QLocale& locale);

} // namespace qbx
