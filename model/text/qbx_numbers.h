#pragma once
// Amounts and quantities as the screens, files and forms show and read them. Rounding is half away
// from zero on the value's shortest decimal form of 15 significant digits, so 2.345 rounds to 2.35
// although the nearest double lies just below it. Separators come from formatSettings().

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace qbx {

// Formats with a digit pattern: "0" a digit always shown, "#" a digit shown only when significant,
// "," anywhere before the point groups the integer part by three with the thousands separator,
// "." the decimal separator (left out when no decimal digit follows). The value is rounded to the
// number of digit places after the point; trailing "#" places show only non-zero digits. A value
// that is not a number gives "NAN", an infinite one "INF" or "-INF".
QString formatFloat(QStringView pattern, double value);

QString FormateaDouble(int ACantCeros, int AAdicionales, double Valor);
QString FormateaDouble2(bool Complete, int ACantCeros, double Valor);
QString FormateaDouble22(bool Complete, double Valor);
QString FormateaDouble4(double Valor);
QString FormateaDouble42(double Valor);
QString FormateaInteger(int Valor);

// Rounds half away from zero to digitos decimals (despite the name).
double TruncaDoble(quint8 digitos, double Valor);
// Rounds half away from zero through the value's text with digitos decimals.
double TruncaDoble2(int digitos, double Valor);
// Cuts toward zero to digitos decimals.
double RoundDown(double Valor, int digitos);

// Digits after the decimal point of the value's shortest text of 15 significant digits.
int NumeroDecimales(double AValue);
int CountDecimals(double value);

int GetNumEnterosFormat(const QString& ADisplayFormat);
int GetNumDecimalesFormat(const QString& ADisplayFormat);
QString GetFloatFormat(const QString& ADisplayFormat);

QString QuitaComas(const QString& Valor);
// -1 for an empty or unreadable text.
int StringToInteger(const QString& Valor);
// -1 for an empty or unreadable text.
double StringToDouble(const QString& Valor);

} // namespace qbx
