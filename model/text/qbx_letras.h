#pragma once
// Amounts in Spanish words, as printed on cheques and forms: "Veinte y Un Lempiras Exactos.",
// "Quince Lempiras con 25/100.".

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qbx {

struct TablasLetras {
    QStringList unidades; // 1 to 9
    QStringList decenas;  // 10, 20, ... 90
    QStringList centenas; // 100, 200, ... 900
    QStringList diez;     // 11 to 19
};

// Fills the number-word tables the first time and hands them out; safe from any thread.
const TablasLetras& InicializaTablasLetras();

// The amount in words. It is rounded to whole cents first; the magnitude is written (a sign is not),
// an integer part of 0 reads "Cero", and amounts of a million millions or more (or not a number)
// give an empty text.
QString NumeroALetras(double Numero);

} // namespace qbx
