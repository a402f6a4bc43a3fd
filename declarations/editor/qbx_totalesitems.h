#pragma once
// The items' totals that the declaration's header shows, and the exchange-rate update of the
// items' amounts. Totals are counts of ten-thousandths, so adding a thousand items gives the
// decimal sum, not a drifting binary one.

#include "qbx_rec_declaracion.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace qbx::declaraciones {

// Signed counts of ten-thousandths (1.5 is 15000).
struct TTotalesItems {
    qint32 FCantidadItems = 0;
    qint64 FTotalFob = 0;
    qint64 FTotalFlete = 0;
    qint64 FTotalSeguro = 0;
    qint64 FTotalOGastos = 0;
    qint64 FTotalAlmacenaje = 0;
    qint64 FTotalPesoBruto = 0;
    qint64 FCantBultos = 0;

    bool operator==(const TTotalesItems&) const = default;
};

// A count of ten-thousandths as a number (15000 is 1.5).
double DiezmilesimasADouble(qint64 total);
// total + monto, the sum taken exactly and rounded to the nearest ten-thousandth, ties to even.
// A sum beyond the count's range stays at its limit; a monto that is not a number adds nothing.
qint64 SumaDiezmilesimas(qint64 total, double monto);

// Numbers the items 1..n in list order (nroItem) and sums the seven amounts of every item that is
// not a raw material ("D"); absent amounts add nothing.
TTotalesItems ActualizaDatosItems(QList<TItemDec>& items);

// The header's label texts.
struct TTextosTotales {
    QString lblDescTotalFob;
    QString lblDescTotalFlete;
    QString lblDescTotalSeguro;
    QString lblDescTotalOtrosGastos;
    QString lblDescPesoBultos;
    QString lblDescCantBultos;
};
// Each money total followed by its value at the invoice currency's rate in parentheses
// ("1,234.50 (9,258.75)"); weight and package count alone.
TTextosTotales TextosTotales(const TTotalesItems& totales, double cotDivisa);

// The exchange-rate update of one item: every local amount whose foreign amount is present
// becomes rate × foreign, rounded to two decimals half away from zero (created when absent);
// the others stay as they are.
void ActualizaTipoCambioItem(TItemDec& item, double tipoCambio);

} // namespace qbx::declaraciones
