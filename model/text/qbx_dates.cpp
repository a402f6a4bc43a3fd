/*
 * Turns TDateTime values into fixed text forms and typed or received text back into TDateTime. The
 * writers split the value with toQDate and toQTime and give an empty text when it names no date.
 * The readers trim the text, take it apart with the Scanner or a regular expression, let QDate and
 * QTime judge the ranges, and join the parts with fromDateAndTime. Their failure value 0.0 is also
 * 30 December 1899 at 00:00, so a caller can't tell the two apart.
 */
#include "qbx_dates.h"

#include "qbx_formatsettings.h"
#include "qbx_trim.h"

#include <QtCore/QRegularExpression>

namespace qbx {
namespace {

// The width is a minimum: 5 gives "05", and a longer number is not cut.
QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
QString fourDigits(int value) {
    return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
}

// The dates that users type are read with a fixed format: day, month and year separated by "/".
constexpr char16_t kInputDateSeparator = u'/';
// Two-digit years fall within the 50 years before and the 49 years after the current year.
constexpr int kTwoDigitYearWindow = 50;

// A small left-to-right reader of typed date-times.
class Scanner {
public:
    // The scanner keeps only a view, so the string behind it must outlive it and stay unchanged.
    explicit Scanner(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }

    void skipBlanks() {
        while (!atEnd() && m_text[m_pos] == u' ')
            ++m_pos;
    }

    // Moves on only when the character matches, so a failed call can also serve as the test for an
    // optional part.
    bool scanChar(QChar c) {
        if (atEnd() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }

    // Up to maxDigits decimal digits; digitCount tells how many were read.
    bool scanNumber(int maxDigits, int& value, int& digitCount) {
        value = 0;
        digitCount = 0;
        // isDigit() also accepts the digits of other scripts, for which subtracting '0' would give
        // a wrong number; the 0x80 limit keeps to ASCII.
        while (!atEnd() && m_text[m_pos].isDigit() && m_text[m_pos].unicode() < 0x80) {
            // One digit too many fails the whole number instead of being left for the next step,
            // so "123/01/2024" is no date. The limit also keeps value from overflowing.
            if (digitCount == maxDigits)
                return false;
            value = value * 10 + (m_text[m_pos].unicode() - u'0');
            ++digitCount;
            ++m_pos;
        }
        return digitCount > 0;
    }

    // Matches a prefix only: "amx" passes here and leaves "x", which the caller's atEnd() test
    // then refuses.
    bool scanWord(QStringView word) {
        if (m_text.mid(m_pos).startsWith(word, Qt::CaseInsensitive)) {
            m_pos += word.size();
            return true;
        }
        return false;
    }

    bool scanDate(QDate& date) {
        int day = 0, month = 0, year = 0, digits = 0;
        skipBlanks();
        // Each scanNumber call overwrites digits, so after this chain it holds the length of the
        // year.
        if (!scanNumber(2, day, digits) || !scanChar(kInputDateSeparator) || !scanNumber(2, month, digits) ||
            !scanChar(kInputDateSeparator) || !scanNumber(4, year, digits))
            return false;
        if (digits <= 2) {
            // With 2025 as the current year the base is 1975 and its century 1900: "75" stays
            // 1975, while "74" gives 1974, lies before the base and becomes 2074.
            const int centuryBase = QDate::currentDate().year() - kTwoDigitYearWindow;
            year += centuryBase / 100 * 100;
            if (year < centuryBase)
                year += 100;
        }
        date = QDate(year, month, day);
        // Refuses days that the calendar lacks, such as 31/02.
        return date.isValid();
    }

    bool scanTime(QTime& time) {
        int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
        skipBlanks();
        if (!scanNumber(2, hour, digits) || !scanChar(u':') || !scanNumber(2, minute, digits))
            return false;
        // Seconds are optional, and milliseconds are looked for only after them.
        if (scanChar(u':')) {
            if (!scanNumber(2, second, digits))
                return false;
            if (scanChar(u'.') && !scanNumber(3, msec, digits))
                return false;
        }
        skipBlanks();
        int amPm = 0;
        if (scanWord(u"am"))
            amPm = 1;
        else if (scanWord(u"pm"))
            amPm = 2;
        // With a mark the hour must be 1 to 12. Setting 12 to 0 first makes 12 am hour 0 and 12 pm
        // hour 12; 3 pm becomes 15.
        if (amPm != 0) {
            if (hour == 0 || hour > 12)
                return false;
            if (hour == 12)
                hour = 0;
            if (amPm == 2)
                hour += 12;
        }
        skipBlanks();
        time = QTime(hour, minute, second, msec);
        return time.isValid();
    }

private:
    QStringView m_text;
    // Only moves forward and is not put back when a scan fails, so a second attempt needs a new
    // Scanner.
    qsizetype m_pos = 0;
};

} // namespace

// The "/" is fixed here and does not follow formatSettings(), unlike in FormateaFechaHora. A value
// of 0 is a date too and gives "30/12/1899".
QString FormateaFecha(bool FormatoUS, TDateTime Valor) {
    const QDate date = toQDate(Valor);
    if (!date.isValid())
        return QString();
    const QString day = twoDigits(date.day());
    const QString month = twoDigits(date.month());
    const QString year = fourDigits(date.year());
    return FormatoUS ? month + u'/' + day + u'/' + year : day + u'/' + month + u'/' + year;
}

QString FormateaFechaDUXEL(bool FormatoUS, TDateTime Valor) {
    const QDate date = toQDate(Valor);
    if (!date.isValid())
        return QString();
    const QString day = twoDigits(date.day());
    const QString month = twoDigits(date.month());
    const QString year = fourDigits(date.year());
    return FormatoUS ? year + u'-' + month + u'-' + day : day + u'-' + month + u'-' + year;
}

TDateTime GetDateTimeFromFechaDUXEL(const QString& AFechaDUXEL) {
    QString text = trimBlanks(AFechaDUXEL);
    // The blank form and the "T" form become one, and the appended "Z" is the end mark that the
    // pattern demands.
    text.replace(u' ', u'T');
    text.append(u'Z');
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:T(\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d+))?)?)?Z$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return 0.0;
    // Groups that took no part in the match are empty and toInt() turns them into 0, so a date
    // alone means midnight.
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QString fraction = match.captured(7);
    // The fraction is cut or filled to three digits: "5" becomes 500 ms and "123456" becomes 123
    // ms.
    const int msec = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, u'0').toInt();
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), msec);
    // The pattern checks only the number of digits; month 13 or hour 25 is refused here.
    if (!date.isValid() || !time.isValid())
        return 0.0;
    return fromDateAndTime(date, time);
}

QString FormateaFechaHora(TDateTime Valor) {
    const QDate date = toQDate(Valor);
    if (!date.isValid())
        return QString();
    const QChar separator = formatSettings().dateSeparator;
    QString text = twoDigits(date.day()) + separator + twoDigits(date.month()) + separator + fourDigits(date.year());
    // Midnight is shown as a date alone. toQDate and toQTime round through the same split, so a
    // time that rounds up to midnight comes with the next day's date.
    if (Valor != std::trunc(Valor)) {
        const QTime time = toQTime(Valor);
        // Hours 0 and 12 both show as 12: 00:05 is "12:05 am" and 13:05 is "01:05 pm".
        const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
        text += u' ' + twoDigits(hour12) + u':' + twoDigits(time.minute()) +
                (time.hour() < 12 ? QStringLiteral(" am") : QStringLiteral(" pm"));
    }
    return text;
}

// The month names are fixed and do not follow the locale. A month outside 1 to 12 leaves its place
// empty, as in "05--2024".
QString FechaOracle(quint16 Anio, quint16 Mes, quint16 Dia) {
    static const char* const months[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                           "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString month = Mes >= 1 && Mes <= 12 ? QString::fromLatin1(months[Mes - 1]) : QString();
    return twoDigits(Dia) + u'-' + month + u'-' + fourDigits(Anio);
}

TDateTime StringToFecha(const QString& Valor) {
    QString text = trimBlanks(Valor);
    if (text.isEmpty())
        return 0.0;
    const qsizetype blank = text.indexOf(u' ');
    if (blank >= 0)
        text.truncate(blank);
    Scanner scanner(text);
    QDate date;
    // atEnd() refuses text stuck to the date, such as "05/03/2024x".
    if (!scanner.scanDate(date) || !scanner.atEnd())
        return 0.0;
    return fromQDate(date);
}

TDateTime StringToFechaHora(const QString& Valor) {
    const QString text = trimBlanks(Valor);
    if (text.isEmpty())
        return 0.0;
    QDate date;
    QTime time(0, 0);
    Scanner withDate(text);
    // The text must be used up by the date alone or by the date and time together; otherwise the
    // whole text is tried again as a time. "14:30" fails at the first "/" and then gives about
    // 0.604.
    if (withDate.scanDate(date) && (withDate.atEnd() || (withDate.scanTime(time) && withDate.atEnd())))
        return fromDateAndTime(date, time);
    // A time alone is a time of day on day 0.
    Scanner timeOnly(text);
    if (timeOnly.scanTime(time) && timeOnly.atEnd())
        return fromDateAndTime(tdatetimeEpoch(), time);
    return 0.0;
}

QString SegundosAHora(int ASegundos) {
    // Widened before the sign is changed, because the smallest int has no positive counterpart in
    // 32 bits. -3661 gives "-01:01:01" and 90000 gives "25:00:00".
    qint64 seconds = ASegundos;
    const bool negative = seconds < 0;
    if (negative)
        seconds = -seconds;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds % 3600 / 60;
    const qint64 rest = seconds % 60;
    auto pad = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return (negative ? QStringLiteral("-") : QString()) + pad(hours) + u':' + pad(minutes) + u':' + pad(rest);
}

} // namespace qbx
