#pragma once
// Prorating an amount of freight, insurance, other costs or a discount over invoice items, in
// proportion to their FOB totals. Shares are rounded to 2 decimals with halves away from zero; an
// item with a positive base never gets less than 0.01 and the last item takes what remains, never
// less than 0. A discount comes off each item's FOB total (the unit price follows from it), so the
// discounts add up to the amount typed unless a total reaches 0.

#include "qbx_rec_decval.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace qbx::decvalor {

enum class TTipoProrrateo : char {
    Flete = 'F',       // Flete / FleteEx
    Seguro = 'S',      // Seguro / SeguroEx
    OtrosGastos = 'O', // OtrosGastos / OtrosGastosEx
    Descuento = 'D',   // off totalFOBUnitario, or TotalFOBUnitarioEx in a foreign currency
};

// The shares of monto over the bases, in order: ratio base x 100 / total / 100, share rounded to 2
// decimals (halves away from zero), 0 for a base of 0 or less, at least 0.01 for a positive base
// while the total is positive; the last takes the remainder, which never goes below 0. With
// redondeaUltimo the last share is rounded to 2 decimals too.
QList<double> CuotasProrrateo(const QList<double>& bases, double monto, bool redondeaUltimo = false);

// The invoice editor's prorating over its items. The base is the dollar FOB total unless the
// invoice (divisa) is in a foreign currency and enDolares is not set; tipoCambio turns currency
// amounts into dollars (TdmGlobales::TipoCambio).
// Freight, insurance, other costs: in dollars the dollar amount takes the share (its currency twin
// := 0 on a foreign-currency invoice); in the currency the twin takes it and the dollar amount is
// share x rate rounded to 2 decimals.
// Discount: see the header's comment; on a foreign-currency invoice (whatever enDolares) the share
// comes off TotalFOBUnitarioEx, the unit price is the new total / quantity (4 decimals through
// text, 0 for no quantity), and the dollar price and total are the currency ones x rate rounded to
// 2 decimals.
void Prorratea(QList<TItemDecValor>& items, TTipoProrrateo tipo, bool enDolares, double monto, const QString& divisa,
               double tipoCambio);

// The supplier editor's prorating over the items of several invoices (the selected ones, in list
// order) taken as one sequence; the currency of each item is that of its own invoice. Every share is
// rounded to 2 decimals. Freight and insurance then set each invoice's importeTransporte or
// importeSeguro (created when absent) to the sum of its items' dollar amounts and recompute its
// customs value; other costs touch only the items.
void ProrrateaFacturas(const QList<TFactura*>& facturas, TTipoProrrateo tipo, bool enDolares, double monto,
                       double tipoCambio);

} // namespace qbx::decvalor
