/*
 * Turns an amount of money into Spanish words. NumeroALetras rounds to cents, splits off the whole
 * part and hands it to a chain of helpers, from millions down to tens. Each helper divides by its
 * own unit, words the quotient and the remainder with lower levels, and passes a value too small
 * for it straight down. The word tables are built once and passed by reference, and entry 0 stands
 * for the first number of its series, hence the "- 1" in the lookups.
 */
#include "qbx_letras.h"

#include "qbx_numbers.h"

#include <cmath>

namespace qbx {
namespace {

// Takes 0 to 99. For 21, tens is 2 and units 1, giving "Veinte" + " y " + "Un"; 11 to 19 come from
// the separate table diez.
QString decenasEnLetras(const TablasLetras& t, qint64 value) {
    const qint64 tens = value / 10;
    const qint64 units = value - 10 * tens;
    // value() gives an empty string for index -1, so 0 yields no word; at() requires a valid
    // index.
    if (tens == 0)
        return t.unidades.value(static_cast<qsizetype>(units - 1));
    if (tens == 1)
        return units == 0 ? t.decenas.at(0) : t.diez.at(static_cast<qsizetype>(units - 1));
    QString words = t.decenas.at(static_cast<qsizetype>(tens - 1));
    if (units >= 1)
        words += QStringLiteral(" y ") + t.unidades.at(static_cast<qsizetype>(units - 1));
    return words;
}

QString centenasEnLetras(const TablasLetras& t, qint64 value) {
    const qint64 hundreds = value / 100;
    if (hundreds == 0)
        return decenasEnLetras(t, value);
    const qint64 rest = value - hundreds * 100;
    // 100 alone is "Cien" from the table, but 115 reads "Ciento Quince"; the other hundreds have
    // one form.
    QString words =
        hundreds == 1 && rest >= 1 ? QStringLiteral("Ciento") : t.centenas.at(static_cast<qsizetype>(hundreds - 1));
    if (rest >= 1)
        words += u' ' + decenasEnLetras(t, rest);
    return words;
}

QString milesEnLetras(const TablasLetras& t, qint64 value) {
    const qint64 thousands = value / 1000;
    if (thousands == 0)
        return centenasEnLetras(t, value);
    const qint64 rest = value - thousands * 1000;
    // The blank after "Mil" separates the remainder: 1121 becomes "Un Mil " + "Ciento Veinte y
    // Un".
    QString words = centenasEnLetras(t, thousands) + QStringLiteral(" Mil ");
    if (rest >= 1)
        words += centenasEnLetras(t, rest);
    return words;
}

QString millonesEnLetras(const TablasLetras& t, qint64 value) {
    const qint64 millions = value / 1000000;
    if (millions == 0)
        return milesEnLetras(t, value);
    const qint64 rest = value - millions * 1000000;
    // The count of millions may itself reach the thousands, so it goes through milesEnLetras; only
    // a count of 1 takes the singular.
    QString words =
        milesEnLetras(t, millions) + (millions == 1 ? QStringLiteral(" Millon ") : QStringLiteral(" Millones "));
    if (rest >= 1)
        words += milesEnLetras(t, rest);
    return words;
}

// The levels above write up to 999,999 millions.
constexpr double kLimiteLetras = 1e12;

} // namespace

const TablasLetras& InicializaTablasLetras() {
    // The braces fill the fields in declaration order, so diez (11 to 19) must stay last.
    static const TablasLetras tables{
        {QStringLiteral("Un"), QStringLiteral("Dos"), QStringLiteral("Tres"), QStringLiteral("Cuatro"),
         QStringLiteral("Cinco"), QStringLiteral("Seis"), QStringLiteral("Siete"), QStringLiteral("Ocho"),
         QStringLiteral("Nueve")},
        {QStringLiteral("Diez"), QStringLiteral("Veinte"), QStringLiteral("Treinta"), QStringLiteral("Cuarenta"),
         QStringLiteral("Cincuenta"), QStringLiteral("Sesenta"), QStringLiteral("Setenta"), QStringLiteral("Ochenta"),
         QStringLiteral("Noventa")},
        {QStringLiteral("Cien"), QStringLiteral("Doscientos"), QStringLiteral("Trescientos"),
         QStringLiteral("Cuatrocientos"), QStringLiteral("Quinientos"), QStringLiteral("Seiscientos"),
         QStringLiteral("Setecientos"), QStringLiteral("Ochocientos"), QStringLiteral("Novecientos")},
        {QStringLiteral("Once"), QStringLiteral("Doce"), QStringLiteral("Trece"), QStringLiteral("Catorce"),
         QStringLiteral("Quince"), QStringLiteral("Diez y Seis"), QStringLiteral("Diez y Siete"),
         QStringLiteral("Diez y Ocho"), QStringLiteral("Diez y Nueve")},
    };
    return tables;
}

QString NumeroALetras(double Numero) {
    // Rounding to cents first keeps 5.999 from reading "Cinco Lempiras con 100/100.".
    const double amount = TruncaDoble(2, std::fabs(Numero));
    // The limit is tested after rounding, since 999999999999.995 rounds up to it, and before the
    // cast to qint64, which is undefined for values out of range.
    if (!std::isfinite(amount) || amount >= kLimiteLetras)
        return QString();
    const TablasLetras& tables = InicializaTablasLetras();
    const double whole = std::trunc(amount);
    const qint64 integerPart = static_cast<qint64>(whole);
    const QString words = integerPart == 0 ? QStringLiteral("Cero") : millonesEnLetras(tables, integerPart);
    const double fraction = amount - whole;
    // The subtraction leaves binary noise, as in 98.9999995 for 99 cents; the pattern "00" rounds
    // it and pads 5 to "05".
    if (fraction > 0)
        return words + QStringLiteral(" Lempiras con ") + formatFloat(u"00", fraction * 100) + QStringLiteral("/100.");
    return words + QStringLiteral(" Lempiras Exactos.");
}

} // namespace qbx
