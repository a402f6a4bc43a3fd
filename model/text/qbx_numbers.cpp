#include "qbx_numbers.h"

#include "qbx_formatsettings.h"
#include "qbx_trim.h"

#include <QtCore/QByteArray>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace qbx {
namespace {

// A finite double as its decimal form of at most 15 significant digits: the value is
// 0.digits x 10^pointPos. No leading or trailing zeros are kept; zero has no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    // Counted from the front of digits: 1234.5 is "12345" with 4, and 0.05 is "5" with -1.
    long pointPos = 0;

    bool isZero() const { return digits.empty(); }
};

// A decimal of up to 15 significant digits survives the trip through a double unchanged; with 17
// digits 0.1 would show as 0.10000000000000001.
constexpr int kSignificantDigits = 15;

// Restores the Decimal invariant after digits were read or dropped. pointPos counts from the
// front, so removing zeros at the end does not change the value. When no digit is left the sign
// goes too, which keeps a rounded -0.001 from printing as "-0.00".
void stripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) {
        d.negative = false;
        d.pointPos = 0;
    }
}

Decimal toDecimal(double value) {
    Decimal d;
    // NaN and infinity come back as zero here, so callers that must keep them apart test for them
    // first.
    if (value == 0.0 || !std::isfinite(value))
        return d;
    d.negative = value < 0;
    char buffer[64];
    // The precision counts digits after the point, hence one less than the 15 wanted. 2.345
    // becomes "2.34500000000000e+00", then digits "2345" with pointPos 1.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific,
                                      kSignificantDigits - 1);
    // The text is "d.dddddddddddddde[+-]xx".
    const char* end = result.ptr;
    const char* e = buffer;
    while (e < end && *e != 'e')
        ++e;
    d.digits.push_back(buffer[0]);
    for (const char* p = buffer + 2; p < e; ++p)
        d.digits.push_back(*p);
    int exponent = 0;
    const char* expBegin = e + 1;
    // from_chars does not accept a leading plus sign, and to_chars writes one for exponents of
    // zero and up.
    if (expBegin < end && *expBegin == '+')
        ++expBegin;
    std::from_chars(expBegin, end, exponent);
    // Scientific form has one digit before the point and Decimal has none, so the exponent grows
    // by one.
    d.pointPos = exponent + 1;
    stripTrailingZeros(d);
    return d;
}

// Rounds half away from zero (or cuts, when cut is set) to the given number of decimals, which may
// be negative (tens, hundreds, ...).
void roundDecimal(Decimal& d, long decimals, bool cut) {
    if (d.isZero())
        return;
    // keep is how many leading digits survive. 2.345 to 2 decimals has pointPos 1, so keep is 3;
    // digits[3] is '5' and "234" becomes "235", that is 2.35.
    const long keep = d.pointPos + decimals;
    if (keep >= static_cast<long>(d.digits.size()))
        return;
    // The first digit lies beyond the place after the last one kept, so the value is under half a
    // unit: 0.0009 to 2 decimals becomes zero. With keep equal to 0 the value can still round up,
    // as 0.006 does to 0.01.
    if (keep < 0) {
        d = Decimal();
        return;
    }
    // The digits are decimal, so the first dropped one alone decides whether the dropped part
    // reaches half a unit.
    const bool up = !cut && d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        long i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        // The carry ran past the front, or no digit was kept. 9.996 to 2 decimals goes from "999"
        // to "000", then "1000" with pointPos 2, which is 10.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    stripTrailingZeros(d);
}

// Goes back through text so that from_chars picks the double nearest to the decimal; scaling by
// powers of ten could add an error of its own.
double toDouble(const Decimal& d) {
    if (d.isZero())
        return 0.0;
    std::string text = "0." + d.digits + "e" + std::to_string(d.pointPos);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return d.negative ? -value : value;
}

// Digits before the point, filled with the zeros that Decimal does not store: "12" with pointPos 4
// gives "1200". A value below 1 gives an empty string, and the pattern decides whether a zero is
// shown.
std::string integerDigits(const Decimal& d) {
    if (d.pointPos <= 0)
        return std::string();
    const size_t count = static_cast<size_t>(d.pointPos);
    std::string text = d.digits.substr(0, std::min(count, d.digits.size()));
    if (count > d.digits.size())
        text.append(count - d.digits.size(), '0');
    return text;
}

// Digits after the point, with the zeros between the point and the first digit put back: "5" with
// pointPos -1 gives "05". Whole numbers give an empty string.
std::string fractionDigits(const Decimal& d) {
    if (d.pointPos >= static_cast<long>(d.digits.size()))
        return std::string();
    std::string text;
    if (d.pointPos < 0)
        text.append(static_cast<size_t>(-d.pointPos), '0');
    text.append(d.digits.substr(static_cast<size_t>(std::max(0L, d.pointPos))));
    return text;
}

// What a digit pattern asks for.
struct Pattern {
    bool grouping = false;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

bool isPlaceholder(QChar c) {
    return c == u'0' || c == u'#';
}

// Reduces a pattern to counts; characters other than placeholders, the comma and the first point
// have no effect. "##,###,###,##0.00####" gives grouping, 1 integer digit, and 2 to 6 decimals.
Pattern parsePattern(QStringView pattern) {
    Pattern p;
    const qsizetype dot = pattern.indexOf(u'.');
    const QStringView integerPart = dot < 0 ? pattern : pattern.left(dot);
    const QStringView decimalPart = dot < 0 ? QStringView() : pattern.mid(dot + 1);
    p.grouping = integerPart.contains(u',');
    const qsizetype firstZero = integerPart.indexOf(u'0');
    if (firstZero >= 0) {
        // Every placeholder from the first "0" on counts, so "0##" asks for three digits.
        for (const QChar c : integerPart.mid(firstZero))
            p.minIntegerDigits += isPlaceholder(c) ? 1 : 0;
    }
    for (const QChar c : decimalPart) {
        if (!isPlaceholder(c))
            continue;
        ++p.maxDecimals;
        // A "0" makes the places before it obligatory too, so ".#0" shows at least two decimals.
        if (c == u'0')
            p.minDecimals = p.maxDecimals;
    }
    return p;
}

QString groupThousands(const std::string& digits, QChar separator) {
    QString text;
    text.reserve(static_cast<qsizetype>(digits.size() + digits.size() / 3));
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // Counts the digits still to come, so groups are aligned at the right: with 7 digits
        // separators fall before indexes 1 and 4, as in 1,234,567.
        if (i > 0 && (n - i) % 3 == 0)
            text.append(separator);
        text.append(QLatin1Char(digits[i]));
    }
    return text;
}

// Reads an optionally signed number with the decimal separator given; the whole text must be the
// number. Nothing is read from a text that is not one.
bool parseNumber(QStringView text, QChar decimalSeparator, double& value) {
    // Copies the text in the form from_chars reads, with "." as separator. Only characters checked
    // as ASCII are copied, which makes the casts to char lossless and keeps words such as "inf"
    // out.
    std::string ascii;
    ascii.reserve(static_cast<size_t>(text.size()));
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ascii.push_back(static_cast<char>(text[i++].unicode()));
    int mantissaDigits = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        ascii.push_back(static_cast<char>(text[i++].unicode()));
        ++mantissaDigits;
    }
    if (i < n && text[i] == decimalSeparator) {
        ascii.push_back('.');
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            ascii.push_back(static_cast<char>(text[i++].unicode()));
            ++mantissaDigits;
        }
    }
    // One digit on either side of the separator is enough: "5." and ".5" pass, while a lone sign
    // or separator fails.
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ascii.push_back('e');
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ascii.push_back(static_cast<char>(text[i++].unicode()));
        int exponentDigits = 0;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            ascii.push_back(static_cast<char>(text[i++].unicode()));
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    const char* begin = ascii.data();
    if (*begin == '+')
        ++begin;
    double result = 0.0;
    const auto [end, error] = std::from_chars(begin, ascii.data() + ascii.size(), result);
    // An exponent out of range, as in "1e999", also fails here.
    if (error != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(result))
        return false;
    // The only write to value, so on failure the caller's preset stays.
    value = result;
    return true;
}

// Zero and negative counts give an empty string, so callers may pass their digit counts unchecked.
QString repeated(QChar c, int count) {
    return count > 0 ? QString(count, c) : QString();
}

} // namespace

QString formatFloat(QStringView pattern, double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const FormatSettings settings = formatSettings();
    const Pattern p = parsePattern(pattern);
    Decimal d = toDecimal(value);
    // Rounding comes before the split so that a carry reaches the integer part: 9.996 with "0.00"
    // gives "10.00".
    roundDecimal(d, p.maxDecimals, false);

    std::string integer = integerDigits(d);
    if (static_cast<int>(integer.size()) < p.minIntegerDigits)
        integer.insert(0, static_cast<size_t>(p.minIntegerDigits) - integer.size(), '0');
    std::string fraction = fractionDigits(d);
    // Only the obligatory places are padded: 2.5 has fraction "5", shown as "50" by ".00" and as
    // "5" by ".0#".
    if (static_cast<int>(fraction.size()) < p.minDecimals)
        fraction.append(static_cast<size_t>(p.minDecimals) - fraction.size(), '0');

    QString text;
    if (d.negative)
        text.append(u'-');
    // Padding zeros are already in place, so they are grouped like other digits.
    if (p.grouping)
        text.append(groupThousands(integer, settings.thousandSeparator));
    else
        text.append(QLatin1String(integer.data(), static_cast<qsizetype>(integer.size())));
    if (!fraction.empty()) {
        text.append(settings.decimalSeparator);
        text.append(QLatin1String(fraction.data(), static_cast<qsizetype>(fraction.size())));
    }
    return text;
}

// With 2 and 2 the pattern ends in "0.00##", so 1234.5 shows two decimals and 1234.567 three. The
// run of "#" before the point sets no maximum width.
QString FormateaDouble(int ACantCeros, int AAdicionales, double Valor) {
    return formatFloat(QStringLiteral("##,###,###,##0.") + repeated(u'0', ACantCeros) + repeated(u'#', AAdicionales),
                       Valor);
}

// Complete shows 2 to 4 decimals and ignores ACantCeros; otherwise exactly ACantCeros are shown.
// There is no grouping, unlike FormateaDouble22.
QString FormateaDouble2(bool Complete, int ACantCeros, double Valor) {
    if (Complete)
        return formatFloat(u"##########0.00##", TruncaDoble2(4, Valor));
    return formatFloat(QStringLiteral("##########0.") + repeated(u'0', ACantCeros), TruncaDoble2(ACantCeros, Valor));
}

QString FormateaDouble22(bool Complete, double Valor) {
    if (Complete)
        return formatFloat(u"##,###,###,##0.00####", TruncaDoble2(6, Valor));
    return formatFloat(u"##,###,###,##0.00", TruncaDoble2(2, Valor));
}

QString FormateaDouble4(double Valor) {
    return formatFloat(u"##,###,###,##0.0000", TruncaDoble2(4, Valor));
}

QString FormateaDouble42(double Valor) {
    return formatFloat(u"##########0.0000", TruncaDoble2(4, Valor));
}

// An int fits a double exactly and has at most 10 digits, so the 15-digit form loses nothing.
QString FormateaInteger(int Valor) {
    return formatFloat(u"##,###,###,##0", Valor);
}

double TruncaDoble(quint8 digitos, double Valor) {
    // toDecimal would turn NaN or infinity into zero, so they are returned as they are.
    if (!std::isfinite(Valor))
        return Valor;
    Decimal d = toDecimal(Valor);
    roundDecimal(d, digitos, false);
    return toDouble(d);
}

double TruncaDoble2(int digitos, double Valor) {
    if (!std::isfinite(Valor))
        return Valor;
    // The pattern has no comma because parseNumber does not accept thousands separators. A digitos
    // of zero or less gives "0.", which rounds to a whole number.
    const QString text = formatFloat(QStringLiteral("0.") + repeated(u'0', digitos), Valor);
    double value = 0.0;
    parseNumber(text, formatSettings().decimalSeparator, value);
    return value;
}

double RoundDown(double Valor, int digitos) {
    // Cut on the decimal form, not on Valor x 10^digitos: 0.29 x 100 is 28.999... in binary and
    // would lose a cent.
    if (!std::isfinite(Valor))
        return Valor;
    Decimal d = toDecimal(Valor);
    // A negative digitos cuts before the point: 1250 with -2 keeps "12" and gives 1200.
    roundDecimal(d, digitos, true);
    return toDouble(d);
}

// Trailing zeros are not stored, so 1.50 counts 1; whole numbers, NaN and infinity count 0.
int NumeroDecimales(double AValue) {
    return static_cast<int>(fractionDigits(toDecimal(AValue)).size());
}

int CountDecimals(double value) {
    return NumeroDecimales(value);
}

// Counts the characters after the first point, whatever they are. A format without a point, or
// with more than 8 characters there, falls back to 2.
int GetNumDecimalesFormat(const QString& ADisplayFormat) {
    const qsizetype dot = ADisplayFormat.indexOf(u'.');
    if (dot < 0)
        return 2;
    const qsizetype count = ADisplayFormat.size() - dot - 1;
    return count > 8 ? 2 : static_cast<int>(count);
}

// Commas do not count: "#,##0.00" gives 4. More than 8 places, or no point, gives 2.
int GetNumEnterosFormat(const QString& ADisplayFormat) {
    const qsizetype dot = ADisplayFormat.indexOf(u'.');
    if (dot < 0)
        return 2;
    QString integerPart = ADisplayFormat.left(dot);
    integerPart.remove(u',');
    return integerPart.size() > 8 ? 2 : static_cast<int>(integerPart.size());
}

// Only the decimals come from the display format, the width is fixed: "#,##0.00" gives "%8.2n".
QString GetFloatFormat(const QString& ADisplayFormat) {
    return QStringLiteral("%8.") + QString::number(GetNumDecimalesFormat(ADisplayFormat)) + u'n';
}

// Trims before removing commas, so a blank beside an outer comma stays: ", 5" becomes " 5", which
// both readers below refuse.
QString QuitaComas(const QString& Valor) {
    return trimBlanks(Valor).remove(u',');
}

int StringToInteger(const QString& Valor) {
    const QString text = QuitaComas(Valor);
    if (text.isEmpty())
        return -1;
    bool ok = false;
    // ok is also false for a fraction or a number beyond the int range, so these give -1 as well.
    const int value = text.toInt(&ok, 10);
    // toInt would also take surrounding white space; the text must be the number alone.
    if (!ok || text.front().isSpace() || text.back().isSpace())
        return -1;
    return value;
}

double StringToDouble(const QString& Valor) {
    const QString text = QuitaComas(Valor);
    double value = 0.0;
    if (text.isEmpty() || !parseNumber(text, formatSettings().decimalSeparator, value))
        return -1;
    return value;
}

} // namespace qbx
