/*
 * Checks the conversions between TDateTime doubles, Qt dates and texts, where a double counts days
 * from 30 December 1899 and its fraction is the time of day. Qt Test runs a data slot first, then
 * the test slot of the same name once per row, which fetches the columns and compares the result
 * with the expected one. The format settings are state shared by the tests, so they go back to
 * their defaults before each run.
 */
#include "qbx_dates.h"
#include "qbx_datetime.h"
#include "qbx_formatsettings.h"

#include <QtTest/QtTest>

#include <limits>

using namespace qbx;

namespace {
// 5 March 2024 as a TDateTime.
constexpr double k5Mar2024 = 45356.0;
// One hour as a fraction of a day: 13.5 * kHour is 0.5625, or 13:30.
constexpr double kHour = 1.0 / 24.0;
} // namespace

class TestDates : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. Without it the hyphen set by
    // formatsWithTheUsersDateSeparator would leak into the tests that run after it.
    void init() { setFormatSettings(FormatSettings()); }

    void tdatetimeToQDateTime_data();
    void tdatetimeToQDateTime();
    void tdatetimeFromQDateTimeKeepsTheClockReading();
    void tdatetimeOutOfRange();

    void formatsDates_data();
    void formatsDates();
    void formatsDateTimes_data();
    void formatsDateTimes();
    void formatsWithTheUsersDateSeparator();
    void fechaOracle();
    void segundosAHora_data();
    void segundosAHora();

    void stringToFecha_data();
    void stringToFecha();
    void stringToFechaHora_data();
    void stringToFechaHora();
    void fechaDuxel_data();
    void fechaDuxel();
};

void TestDates::tdatetimeToQDateTime_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QDateTime>("expected");
    // Expected values are built in UTC, so a result made in local time would fail on a machine in
    // another zone.
    const auto utc = [](int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), QTimeZone::utc());
    };
    QTest::newRow("epoch") << 0.0 << utc(1899, 12, 30);
    QTest::newRow("noon") << k5Mar2024 + 0.5 << utc(2024, 3, 5, 12);
    // The whole part gives the day and the size of the fraction gives the time: -1.25 is day -1,
    // 29 December, at 0.25 of a day, 06:00. Plain subtraction would give 18:00 on 28 December.
    QTest::newRow("before the epoch keeps a positive time") << -1.25 << utc(1899, 12, 29, 6);
    // The extra 0.4 ms is under half a millisecond, so it rounds down to 12:00 exactly.
    QTest::newRow("rounds to the millisecond") << k5Mar2024 + 0.5 + 0.0004 / 86400.0 << utc(2024, 3, 5, 12, 0, 0, 0);
    // The value is about 9 microseconds short of midnight. Rounding must carry into the date, and
    // toQDate has to give 6 March too.
    QTest::newRow("rounding reaches the next day") << k5Mar2024 + 0.9999999999 << utc(2024, 3, 6);
}

void TestDates::tdatetimeToQDateTime() {
    QFETCH(double, value);
    QFETCH(QDateTime, expected);
    QCOMPARE(toQDateTime(value), expected);
    QCOMPARE(toQDate(value), expected.date());
}

void TestDates::tdatetimeFromQDateTimeKeepsTheClockReading() {
    // 18:00 at UTC+5 must give .75, the reading of the clock. Going through UTC would give 13:00,
    // about .54.
    const QDateTime offset(QDate(2024, 3, 5), QTime(18, 0), QTimeZone(5 * 3600));
    QCOMPARE(fromQDateTime(offset), k5Mar2024 + 0.75);
    QCOMPARE(fromQDate(QDate(1899, 12, 29)), -1.0);
    // Before the epoch the time is subtracted from the day number: -1 - 0.25.
    QCOMPARE(fromDateAndTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25);
    QCOMPARE(fromQDateTime(toQDateTime(-1.25)), -1.25);
    // An invalid QDateTime gives 0.0, the same number as the epoch, so the result alone can't tell
    // the two apart.
    QCOMPARE(fromQDateTime(QDateTime()), 0.0);
}

void TestDates::tdatetimeOutOfRange() {
    QVERIFY(!toQDate(std::numeric_limits<double>::quiet_NaN()).isValid());
    // A QDate can hold days this far away, here and in the next check, so the limits are the
    // converters' own.
    QVERIFY(!toQDate(1e10).isValid());
    QVERIFY(!toQDateTime(-1e7).isValid());
    QCOMPARE(FormateaFecha(false, 1e10), QString());
}

void TestDates::formatsDates_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("fechaUS");
    QTest::addColumn<QString>("duxel");
    QTest::addColumn<QString>("duxelUS");
    QTest::newRow("5 March 2024") << k5Mar2024 << "05/03/2024"
                                  << "03/05/2024"
                                  << "05-03-2024"
                                  << "2024-03-05";
    // The day is cut off, not rounded: .75 must not turn into 6 March.
    QTest::newRow("time ignored") << k5Mar2024 + 0.75 << "05/03/2024"
                                  << "03/05/2024"
                                  << "05-03-2024"
                                  << "2024-03-05";
    // Zero prints as the epoch day; it is not taken for a missing date.
    QTest::newRow("zero") << 0.0 << "30/12/1899"
                          << "12/30/1899"
                          << "30-12-1899"
                          << "1899-12-30";
}

void TestDates::formatsDates() {
    QFETCH(double, value);
    QFETCH(QString, fecha);
    QFETCH(QString, fechaUS);
    QFETCH(QString, duxel);
    QFETCH(QString, duxelUS);
    QCOMPARE(FormateaFecha(false, value), fecha);
    QCOMPARE(FormateaFecha(true, value), fechaUS);
    QCOMPARE(FormateaFechaDUXEL(false, value), duxel);
    QCOMPARE(FormateaFechaDUXEL(true, value), duxelUS);
}

void TestDates::formatsDateTimes_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // Without a fraction no time is written, so midnight prints like a plain date.
    QTest::newRow("no time") << k5Mar2024 << "05/03/2024";
    QTest::newRow("afternoon") << k5Mar2024 + 13 * kHour + 5.0 / 1440 << "05/03/2024 01:05 pm";
    // 0.5 / 24 is half an hour, and hour 0 is written as 12 am.
    QTest::newRow("after midnight") << k5Mar2024 + 0.5 / 24 << "05/03/2024 12:30 am";
    QTest::newRow("noon") << k5Mar2024 + 0.5 << "05/03/2024 12:00 pm";
    QTest::newRow("morning") << k5Mar2024 + 9.75 * kHour << "05/03/2024 09:45 am";
}

void TestDates::formatsDateTimes() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormateaFechaHora(value), expected);
}

void TestDates::formatsWithTheUsersDateSeparator() {
    FormatSettings settings;
    settings.dateSeparator = u'-';
    setFormatSettings(settings);
    QCOMPARE(FormateaFechaHora(k5Mar2024 + 0.5), QStringLiteral("05-03-2024 12:00 pm"));
    // The plain date forms keep their fixed separators.
    QCOMPARE(FormateaFecha(false, k5Mar2024), QStringLiteral("05/03/2024"));
}

// Months are lower-case English, dec and jan rather than the Spanish dic and ene, and the year is
// padded to four digits.
void TestDates::fechaOracle() {
    QCOMPARE(FechaOracle(2024, 3, 5), QStringLiteral("05-mar-2024"));
    QCOMPARE(FechaOracle(2024, 12, 31), QStringLiteral("31-dec-2024"));
    QCOMPARE(FechaOracle(999, 1, 1), QStringLiteral("01-jan-0999"));
}

void TestDates::segundosAHora_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0 << "00:00:00";
    QTest::newRow("a minute") << 60 << "00:01:00";
    // 176709 = 49 * 3600 + 5 * 60 + 9; the hours don't restart at 24.
    QTest::newRow("hours not wrapped") << 176709 << "49:05:09";
    QTest::newRow("three-digit hours") << 360000 << "100:00:00";
    // The sign is written once, in front, and the parts come from the absolute value.
    QTest::newRow("negative") << -61 << "-00:01:01";
}

void TestDates::segundosAHora() {
    QFETCH(int, seconds);
    QFETCH(QString, expected);
    QCOMPARE(SegundosAHora(seconds), expected);
}

// Text that can't be read gives 0.0, as does empty text. The number is also that of 30 December
// 1899.
void TestDates::stringToFecha_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("date") << "05/03/2024" << k5Mar2024;
    QTest::newRow("date and time gives the date") << "05/03/2024 10:30 am" << k5Mar2024;
    QTest::newRow("surrounding blanks") << "  05/03/2024\t" << k5Mar2024;
    QTest::newRow("one-digit parts") << "5/3/2024" << k5Mar2024;
    QTest::newRow("two-digit year") << "05/03/24" << k5Mar2024;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blank") << "   " << 0.0;
    QTest::newRow("letters") << "hoy" << 0.0;
    // An impossible day is refused, not rolled over into March.
    QTest::newRow("no such day") << "31/02/2024" << 0.0;
    QTest::newRow("other separator") << "05-03-2024" << 0.0;
    QTest::newRow("trailing junk") << "05/03/2024x" << 0.0;
}

void TestDates::stringToFecha() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(StringToFecha(text), expected);
}

// A bad time spoils the whole result: the rows with 13 pm or minute 75 expect 0.0, not the date
// alone.
void TestDates::stringToFechaHora_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("pm") << "05/03/2024 01:30 pm" << k5Mar2024 + 13.5 * kHour;
    QTest::newRow("PM upper case, no blank") << "05/03/2024 01:30PM" << k5Mar2024 + 13.5 * kHour;
    QTest::newRow("12 am is midnight") << "05/03/2024 12:00 am" << k5Mar2024;
    QTest::newRow("12 pm is noon") << "05/03/2024 12:15 pm" << k5Mar2024 + 12.25 * kHour;
    QTest::newRow("24-hour clock") << "05/03/2024 14:30" << k5Mar2024 + 14.5 * kHour;
    // 30 minutes are 0.5 of an hour and 36 seconds are 0.01, hence 14.51.
    QTest::newRow("seconds") << "05/03/2024 14:30:36" << k5Mar2024 + 14.51 * kHour;
    QTest::newRow("date alone") << "05/03/2024" << k5Mar2024;
    // With no date the day part stays 0, leaving just the fraction, 0.4375.
    QTest::newRow("time alone") << "10:30 am" << 10.5 * kHour;
    QTest::newRow("13 pm") << "05/03/2024 13:00 pm" << 0.0;
    QTest::newRow("minutes out of range") << "05/03/2024 10:75" << 0.0;
    QTest::newRow("junk after the time") << "05/03/2024 10:30 xx" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestDates::stringToFechaHora() {
    // The tolerance is absolute, 1e-9 of a day or about 0.09 ms, so it also works for the rows
    // that expect zero.
    QFETCH(QString, text);
    QFETCH(double, expected);
    QVERIFY2(qAbs(StringToFechaHora(text) - expected) < 1e-9,
             qPrintable(QString::number(StringToFechaHora(text), 'f', 12)));
}

void TestDates::fechaDuxel_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("blank between") << "2024-03-05 14:30:00" << k5Mar2024 + 14.5 * kHour;
    QTest::newRow("ISO T") << "2024-03-05T14:30:00" << k5Mar2024 + 14.5 * kHour;
    QTest::newRow("trimmed") << "  2024-03-05 14:30:00 " << k5Mar2024 + 14.5 * kHour;
    QTest::newRow("milliseconds") << "2024-03-05 00:00:00.250" << k5Mar2024 + 0.25 / 86400;
    QTest::newRow("date only") << "2024-03-05" << k5Mar2024;
    QTest::newRow("no such month") << "2024-13-05 10:00:00" << 0.0;
    QTest::newRow("day first") << "05/03/2024" << 0.0;
    // Exactly one blank or a T may stand between date and time, while blanks around the text are
    // trimmed.
    QTest::newRow("two blanks") << "2024-03-05  14:30:00" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestDates::fechaDuxel() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    QVERIFY2(qAbs(GetDateTimeFromFechaDUXEL(text) - expected) < 1e-9,
             qPrintable(QString::number(GetDateTimeFromFechaDUXEL(text), 'f', 12)));
}

// Runs without a GUI application. The moc output is included after it because the Q_OBJECT class
// is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDates)
#include "test_text_dates.moc"
