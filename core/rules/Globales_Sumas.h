#pragma once

// Item sums, the cent rounding of tax totals and the order of declaration lists.
// Cutting a value to a number of decimals (RoundDown) is the text helpers' one
// (qbx_numbers.h).

#include "IDuxelWS.h"
#include "qbx_numbers.h"

#include <functional>

namespace qbx {

// Adds Fuente into Destino (items of the same tariff position grouped into one):
// amounts, weights and quantities are added, the texts joined (AAcumularDesc) or taken
// over when Destino has none, and advantages, documents and complementary data merged
// without duplicates. Fuente is not changed.
void SumaTItemDec(TItemDec& Destino, const TItemDec& Fuente, bool AAcumularDesc);

// Where the form box of a tax concept comes from: the catalog's lookup (its arguments
// are the concept, the tariff position, the rate in whole percent and the transport
// mode) and the declaration's transport mode ("M", "T" or "A"). The box is the number
// made of the first three characters of the answer; a concept without one has no box.
struct CasillasTributo {
    QString TipoMan;
    std::function<QString(const QString& Value, const QString& CodArancel, int tazaImpuesto,
                          const QString& medioTransporte)>
        BuscaCasillaConceptoTax;
};

// Orders the tax totals by form box and turns the amounts to pay into whole cents; the
// cents lost by cutting go one by one to the lines that lost the most, so that the lines
// add up to TotPagar when the lost cents allow it. "STD" is rounded, exempt lines and
// lines of 0 or less keep their amounts.
void RodendeaValoresTributos(QList<TTribDec>& Tributos, double TotPagar, const CasillasTributo& ACasillas);

// Orders the declarations by creation time (FechaAlta), earliest first, with the exchange
// sort the lists have always used; declarations created at the same time may change
// places.
void SorteaDatDecs(QList<TDatDec>& ADatDecs);

} // namespace qbx
