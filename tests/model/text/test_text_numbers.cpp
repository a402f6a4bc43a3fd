/*
 * Pins down how numbers are formatted, rounded, read from text and spelled out in words, mostly
 * through tables of exact results. The separators are a setting shared by the whole program: two
 * tests change it, and init() restores the defaults before each test. Where one table feeds two
 * functions, as with TruncaDoble and TruncaDoble2 or NumeroDecimales and CountDecimals, both must
 * give the same result for each row.
 */
#include "qbx_formatsettings.h"
#include "qbx_letras.h"
#include "qbx_numbers.h"

#include <QtTest/QtTest>

#include <limits>

using namespace qbx;

namespace {
// Rounding must give exactly the double of the decimal result, not merely something close.
void compareExactly(double actual, double expected) {
    // QCOMPARE treats doubles that are very close as equal, so == is used. Seventeen digits are
    // enough to show two different doubles as different text. A failure returns only from this
    // helper, so the calling test goes on to its next line.
    QVERIFY2(actual == expected,
             qPrintable(QStringLiteral("actual %1, expected %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}
} // namespace

class TestNumbers : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and each data row. Without it, the separators
    // left by usesTheUsersSeparators or localeSetsTheSeparators would carry over into the tests
    // after them.
    void init() { setFormatSettings(FormatSettings()); }

    void formatFloatPatterns_data();
    void formatFloatPatterns();
    void formatHelpers();
    void usesTheUsersSeparators();
    void localeSetsTheSeparators();

    void truncaDoble_data();
    void truncaDoble();
    void roundDown_data();
    void roundDown();

    void numeroDecimales_data();
    void numeroDecimales();
    void displayFormats_data();
    void displayFormats();

    void stringToInteger_data();
    void stringToInteger();
    void stringToDouble_data();
    void stringToDouble();

    void numeroALetras_data();
    void numeroALetras();
};

// In a pattern, 0 is a digit that is always written, # one written only when needed, and a comma
// turns on grouping by thousands.
void TestNumbers::formatFloatPatterns_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("grouped") << "##,###,###,##0.00" << 1234.5 << "1,234.50";
    QTest::newRow("grouped negative") << "##,###,###,##0.00" << -1234.5 << "-1,234.50";
    // The pattern has 11 whole places and the number 13 digits; the extra digits are written and
    // still grouped.
    QTest::newRow("more digits than the pattern") << "##,###,###,##0.00" << 1234567890123.5 << "1,234,567,890,123.50";
    // Thirteen whole digits leave two of the 15 significant ones, so the value is already
    // 1234567890123.12 when the places are applied. Rounding the full value half up would give
    // .13.
    QTest::newRow("15 significant digits") << "0.00" << 1234567890123.125 << "1234567890123.12";
    QTest::newRow("zero") << "##,###,###,##0.00" << 0.0 << "0.00";
    // The sign is decided after rounding: what is left is zero, so no minus is written.
    QTest::newRow("no negative zero") << "##,###,###,##0.00" << -0.001 << "0.00";
    // Two fixed places and four optional ones allow six, and the seventh digit rounds the sixth up
    // from 6 to 7.
    QTest::newRow("optional places shown") << "##,###,###,##0.00####" << 0.1234567 << "0.123457";
    QTest::newRow("optional places hidden") << "##,###,###,##0.00####" << 1.5 << "1.50";
    QTest::newRow("no grouping") << "##########0.00##" << 1234.5678 << "1234.5678";
    QTest::newRow("integer rounds half up") << "##,###,###,##0" << 999.5 << "1,000";
    // A point with no places after it is not written, and the number rounds to units.
    QTest::newRow("point without places") << "##,###,###,##0." << 2.5 << "3";
    QTest::newRow("leading zeros") << "00" << 5.0 << "05";
    QTest::newRow("half away from zero") << "0.00" << 2.345 << "2.35";
    QTest::newRow("half away from zero, negative") << "0.00" << -2.345 << "-2.35";
    // The double nearest to 1.005 lies slightly below it, at about 1.00499999999999989, so
    // rounding the binary value would give 1.00. The rounding has to work on the decimal digits.
    QTest::newRow("1.005") << "0.00" << 1.005 << "1.01";
    QTest::newRow("just below half") << "0.0" << 0.04999 << "0.0";
    QTest::newRow("carry into a new digit") << "0.00" << 9.995 << "10.00";
    QTest::newRow("large") << "##,###,###,##0.00" << 1e15 << "1,000,000,000,000,000.00";
    // Values that are not finite give fixed words, whatever the pattern.
    QTest::newRow("not a number") << "0.00" << std::numeric_limits<double>::quiet_NaN() << "NAN";
    QTest::newRow("infinite") << "0.00" << -std::numeric_limits<double>::infinity() << "-INF";
}

void TestNumbers::formatFloatPatterns() {
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(formatFloat(pattern, value), expected);
}

void TestNumbers::formatHelpers() {
    // The first argument is the number of places always written, the second how many more may
    // appear if needed: with 2 and 2, 1.23456 gives four places but 1.2 only two.
    QCOMPARE(FormateaDouble(2, 0, 1234.5), QStringLiteral("1,234.50"));
    QCOMPARE(FormateaDouble(0, 0, 1234.5), QStringLiteral("1,235"));
    QCOMPARE(FormateaDouble(2, 2, 1.23456), QStringLiteral("1.2346"));
    QCOMPARE(FormateaDouble(2, 2, 1.2), QStringLiteral("1.20"));

    // No grouping here. With true the result has two to four places and the 0 passed does not
    // count; with false the number is the exact count of places.
    QCOMPARE(FormateaDouble2(true, 0, 1234.56789), QStringLiteral("1234.5679"));
    QCOMPARE(FormateaDouble2(true, 0, 1234.5), QStringLiteral("1234.50"));
    QCOMPARE(FormateaDouble2(false, 2, 1234.567), QStringLiteral("1234.57"));
    QCOMPARE(FormateaDouble2(false, 0, 2.5), QStringLiteral("3"));
    QCOMPARE(FormateaDouble2(false, 3, 1234), QStringLiteral("1234.000"));

    // Grouped in both cases; true lets up to six places appear, false stops at two.
    QCOMPARE(FormateaDouble22(false, 1234.5), QStringLiteral("1,234.50"));
    QCOMPARE(FormateaDouble22(true, 1234.5), QStringLiteral("1,234.50"));
    QCOMPARE(FormateaDouble22(true, 0.1234567), QStringLiteral("0.123457"));
    QCOMPARE(FormateaDouble22(false, 0.005), QStringLiteral("0.01"));

    // The same two to four places in both, grouped in the first and not in the second.
    QCOMPARE(FormateaDouble4(1234.56789), QStringLiteral("1,234.5679"));
    QCOMPARE(FormateaDouble42(1234.56789), QStringLiteral("1234.5679"));
    QCOMPARE(FormateaInteger(-1234567), QStringLiteral("-1,234,567"));
    QCOMPARE(FormateaInteger(0), QStringLiteral("0"));
}

void TestNumbers::usesTheUsersSeparators() {
    FormatSettings settings;
    settings.thousandSeparator = u'.';
    settings.decimalSeparator = u',';
    setFormatSettings(settings);
    QCOMPARE(FormateaDouble(2, 0, 1234567.891), QStringLiteral("1.234.567,89"));
    QCOMPARE(FormateaDouble2(false, 2, 1234.5), QStringLiteral("1234,50"));
    // Rounding gives the same double whatever the separators are.
    compareExactly(TruncaDoble2(2, 2.345), 2.35);
    compareExactly(StringToDouble(QStringLiteral("2,5")), 25); // commas go before reading
    // The point is not the decimal separator under these settings, so the text is refused and -1
    // comes back.
    compareExactly(StringToDouble(QStringLiteral("2.5")), -1);
}

void TestNumbers::localeSetsTheSeparators() {
    setFormatLocale(QLocale(QLocale::German, QLocale::Germany));
    FormatSettings expected;
    expected.thousandSeparator = u'.';
    expected.decimalSeparator = u',';
    expected.dateSeparator = u'.';
    QCOMPARE(formatSettings(), expected);

    setFormatLocale(QLocale(QLocale::Spanish, QLocale::Honduras));
    // These separators equal the defaults, so comparing the whole structure also shows that
    // nothing from the German locale is left, the date separator included.
    QCOMPARE(formatSettings(), FormatSettings());
}

void TestNumbers::truncaDoble_data() {
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("2.345") << 2 << 2.345 << 2.35;
    QTest::newRow("-2.345") << 2 << -2.345 << -2.35;
    QTest::newRow("1.005") << 2 << 1.005 << 1.01;
    QTest::newRow("below half") << 2 << 2.344999 << 2.34;
    QTest::newRow("0.5 to units") << 0 << 0.5 << 1.0;
    QTest::newRow("-0.5 to units") << 0 << -0.5 << -1.0;
    QTest::newRow("2.5 to units") << 0 << 2.5 << 3.0;
    QTest::newRow("-0.004 to zero") << 2 << -0.004 << 0.0;
    QTest::newRow("four places") << 4 << 0.12345 << 0.1235;
    QTest::newRow("carry") << 2 << 0.999 << 1.0;
    QTest::newRow("already short") << 6 << 10.5 << 10.5;
    // 1e20 does not fit a 64-bit integer, whose limit is about 9.2e18, so rounding by way of such
    // an integer would spoil it.
    QTest::newRow("large") << 2 << 1e20 << 1e20;
    QTest::newRow("zero") << 2 << 0.0 << 0.0;
}

void TestNumbers::truncaDoble() {
    QFETCH(int, digits);
    QFETCH(double, value);
    QFETCH(double, expected);
    // The cast would turn -1 into 255, so this table keeps digits at zero or above.
    compareExactly(TruncaDoble(static_cast<quint8>(digits), value), expected);
    compareExactly(TruncaDoble2(digits, value), expected);
}

// RoundDown drops digits towards zero, so -2.999 gives -2.99 and not -3.00.
void TestNumbers::roundDown_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("expected");
    QTest::newRow("2.999") << 2.999 << 2 << 2.99;
    QTest::newRow("-2.999") << -2.999 << 2 << -2.99;
    // In doubles 0.29 * 100 is 28.999999999999996, so simply cutting the product would lose a cent
    // and give 0.28.
    QTest::newRow("0.29 keeps its cent") << 0.29 << 2 << 0.29;
    QTest::newRow("1.1 keeps its tenth") << 1.1 << 4 << 1.1;
    QTest::newRow("to zero") << 0.009 << 2 << 0.0;
    // A negative count works to the left of the point: -1 clears the units.
    QTest::newRow("tens") << 123.456 << -1 << 120.0;
    QTest::newRow("four places") << 12.34567 << 4 << 12.3456;
}

void TestNumbers::roundDown() {
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(double, expected);
    compareExactly(RoundDown(value, digits), expected);
}

void TestNumbers::numeroDecimales_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("whole") << 2.0 << 0;
    QTest::newRow("one") << 1.5 << 1;
    QTest::newRow("negative") << -0.25 << 2;
    // The sum is 0.30000000000000004 as a double; the noise in the last digits must not count as
    // decimals.
    QTest::newRow("binary noise hidden") << 0.1 + 0.2 << 1;
    QTest::newRow("five") << 1.23456 << 5;
    // Written out it is 0.00000015, which has eight places; the digits of the exponent form do not
    // tell the count.
    QTest::newRow("small") << 1.5e-7 << 8;
    QTest::newRow("large") << 1.5e16 << 0;
}

void TestNumbers::numeroDecimales() {
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(NumeroDecimales(value), expected);
    QCOMPARE(CountDecimals(value), expected);
}

// GetFloatFormat puts the count of decimals after a width of 8. A count out of range falls back to
// 2: eight decimals are accepted and nine are not, and the 11 whole places of the long pattern
// give 2.
void TestNumbers::displayFormats_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("integers");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("floatFormat");
    // With no point in the format, both counts are 2, although it shows one whole digit.
    QTest::newRow("no point") << "0" << 2 << 2 << "%8.2n";
    QTest::newRow("three places") << "##0.000" << 3 << 3 << "%8.3n";
    QTest::newRow("commas removed") << "#,##0.0" << 4 << 1 << "%8.1n";
    QTest::newRow("too many integers") << "##,###,###,##0.00" << 2 << 2 << "%8.2n";
    QTest::newRow("too many decimals") << "0.123456789" << 1 << 2 << "%8.2n";
    QTest::newRow("eight decimals") << "0.12345678" << 1 << 8 << "%8.8n";
}

void TestNumbers::displayFormats() {
    QFETCH(QString, format);
    QFETCH(int, integers);
    QFETCH(int, decimals);
    QFETCH(QString, floatFormat);
    QCOMPARE(GetNumEnterosFormat(format), integers);
    QCOMPARE(GetNumDecimalesFormat(format), decimals);
    QCOMPARE(GetFloatFormat(format), floatFormat);
}

// -1 marks text that does not read as a 32-bit whole number. Commas are removed wherever they
// stand, but blanks only at the ends.
void TestNumbers::stringToInteger_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("thousands") << "1,234" << 1234;
    QTest::newRow("blanks") << " 42 " << 42;
    QTest::newRow("negative") << "-7" << -7;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("letters") << "12a" << -1;
    QTest::newRow("decimals") << "1.5" << -1;
    QTest::newRow("too large") << "99999999999" << -1;
    QTest::newRow("inner blank") << "1 234" << -1;
}

void TestNumbers::stringToInteger() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(StringToInteger(text), expected);
}

void TestNumbers::stringToDouble_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("thousands") << "1,234.5" << 1234.5;
    QTest::newRow("negative") << "-2.5" << -2.5;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("blanks") << "\t3.25 " << 3.25;
    QTest::newRow("empty") << "" << -1.0;
    QTest::newRow("letters") << "abc" << -1.0;
    QTest::newRow("two points") << "1.2.3" << -1.0;
    // Words for values that are not finite, and numbers too big for a double, count as unreadable,
    // so the result is always finite in these rows.
    QTest::newRow("not a number") << "nan" << -1.0;
    QTest::newRow("infinite") << "inf" << -1.0;
    QTest::newRow("overflow") << "1e999" << -1.0;
    QTest::newRow("sign alone") << "-" << -1.0;
}

void TestNumbers::stringToDouble() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    compareExactly(StringToDouble(text), expected);
}

void TestNumbers::numeroALetras_data() {
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    // The currency name stays in the plural even for one.
    QTest::newRow("1") << 1.0 << "Un Lempiras Exactos.";
    QTest::newRow("10") << 10.0 << "Diez Lempiras Exactos.";
    QTest::newRow("21") << 21.0 << "Veinte y Un Lempiras Exactos.";
    QTest::newRow("30") << 30.0 << "Treinta Lempiras Exactos.";
    QTest::newRow("100") << 100.0 << "Cien Lempiras Exactos.";
    QTest::newRow("101") << 101.0 << "Ciento Un Lempiras Exactos.";
    QTest::newRow("116") << 116.0 << "Ciento Diez y Seis Lempiras Exactos.";
    // The two blanks are part of the expected text: "Mil" brings its own, and it stays when no
    // hundreds follow. Millions behave the same.
    QTest::newRow("2000 keeps the blank after Mil") << 2000.0 << "Dos Mil  Lempiras Exactos.";
    QTest::newRow("1,000,000") << 1000000.0 << "Un Millon  Lempiras Exactos.";
    QTest::newRow("2,500,000") << 2500000.0 << "Dos Millones Quinientos Mil  Lempiras Exactos.";
    QTest::newRow("15.25") << 15.25 << "Quince Lempiras con 25/100.";
    QTest::newRow("1500.5") << 1500.5 << "Un Mil Quinientos Lempiras con 50/100.";
    // 10.29 - 10 is about 0.28999999999999915 in doubles, so cutting the cents would give 28.
    QTest::newRow("cents from binary noise") << 10.29 << "Diez Lempiras con 29/100.";
    QTest::newRow("all levels") << 123456789.99
                                << "Ciento Veinte y Tres Millones Cuatrocientos Cincuenta y Seis Mil "
                                   "Setecientos Ochenta y Nueve Lempiras con 99/100.";
    // Rounding gives 6.00 before the amount is split, so the whole part becomes six; splitting
    // first would leave five and 100 cents.
    QTest::newRow("rounded to cents first") << 5.999 << "Seis Lempiras Exactos.";
    QTest::newRow("below one") << 0.5 << "Cero Lempiras con 50/100.";
    QTest::newRow("sign not written") << -21.0 << "Veinte y Un Lempiras Exactos.";
    // An amount too large to be spelled gives an empty string, not an exception or a partial text.
    QTest::newRow("beyond the words") << 1e12 << "";
}

void TestNumbers::numeroALetras() {
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(NumeroALetras(amount), words);
}

// Runs with a QCoreApplication and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestNumbers)
#include "test_text_numbers.moc"
