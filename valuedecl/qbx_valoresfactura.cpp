/*
 * Computes the customs value and item totals of an invoice and recalculates item amounts in place.
 * Amounts are added as whole ten-thousandths and become doubles again only at the end, which keeps
 * binary error out of long sums. The totals of the value detail all come from one classification
 * of the typed amounts by index. Functions that change a typed box from the items must do so
 * before calling CalculaValorAduana, which derives the computed boxes from whatever the detail
 * then holds.
 */
#include "qbx_valoresfactura.h"

#include "qbx_numbers.h"
#include "qbx_totalesitems.h"

#include <cmath>

namespace qbx::decvalor {

using declaraciones::DiezmilesimasADouble;
using declaraciones::SumaDiezmilesimas;

namespace {

// Sums of the typed amounts, in ten-thousandths: the fields carry 4 decimals, so these are exact.
struct SumasTecleadas {
    qint64 realPagado = 0;
    qint64 ajustes = 0;
    qint64 deducciones = 0;
};

// The index alone decides the group: 0 and 1 count as paid, 2 to 13 as additions, 14 to 18 as
// deductions. Reordering kMontosTecleados without adjusting its constants would move amounts into
// the wrong total.
SumasTecleadas sumaTecleados(const MontosTecleados& montos) {
    SumasTecleadas s;
    for (size_t i = 0; i < montos.size(); ++i) {
        if (!montos[i])
            continue;
        qint64& total = i < kPrimeraAdicion ? s.realPagado : i < kPrimeraDeduccion ? s.ajustes : s.deducciones;
        total = SumaDiezmilesimas(total, *montos[i]);
    }
    return s;
}

// Absent amounts stay absent instead of becoming 0, so a caller can still tell an empty field from
// a typed zero.
MontosTecleados tecleados(const TDetValorAdu& detalle) {
    MontosTecleados montos;
    for (size_t i = 0; i < kMontosTecleados.size(); ++i) {
        const std::optional<TDouble>& monto = detalle.*kMontosTecleados[i];
        if (monto)
            montos[i] = monto->Valor;
    }
    return montos;
}

double deDiezmilesimas(qint64 diezmilesimas) {
    return DiezmilesimasADouble(diezmilesimas);
}

// quotient of a division by a quantity, as the unit price takes it: 4 decimals through text, 0 for
// no quantity (a unit price of infinity or NaN would reach the store and the forms).
double precioPorCantidad(double total, double cantidad) {
    return cantidad > 0 ? TruncaDoble2(4, total / cantidad) : 0.0;
}

} // namespace

TTotalesValor TotalesValor(const MontosTecleados& montos) {
    const SumasTecleadas s = sumaTecleados(montos);
    TTotalesValor t;
    t.RealPagado = deDiezmilesimas(s.realPagado);
    t.Ajustes = deDiezmilesimas(s.ajustes);
    t.Deducciones = deDiezmilesimas(s.deducciones);
    // Combined from the integer sums, not from the doubles above. With box 39 at 1000, 42.10 at
    // 50.25 and 44.1 at 20.10 the result is 1030.15.
    t.ValorAduana = deDiezmilesimas(s.ajustes + s.realPagado - s.deducciones);
    return t;
}

MontosTecleados MontosDeDetalle(const std::optional<TDetValorAdu>& detalle) {
    return detalle ? tecleados(*detalle) : MontosTecleados{};
}

TDetValorAdu DetalleValor(const MontosTecleados& montos) {
    TDetValorAdu detalle;
    for (size_t i = 0; i < kMontosTecleados.size(); ++i) {
        if (montos[i])
            detalle.*kMontosTecleados[i] = TDouble{*montos[i]};
    }
    const TTotalesValor t = TotalesValor(montos);
    // Starting from a new detail, a total of 0 leaves its box absent; CalculaValorAduana, by
    // contrast, writes all four computed boxes even when they are 0.
    if (t.RealPagado > 0)
        detalle.SetimporteRealPagado(TDouble{t.RealPagado});
    if (t.Ajustes > 0)
        detalle.SetimporteAjustes(TDouble{t.Ajustes});
    if (t.Deducciones > 0)
        detalle.SettotalDeducciones(TDouble{t.Deducciones});
    detalle.SetvalorAduana(TDouble{t.ValorAduana});
    return detalle;
}

void CalculaValorAduana(TDetValorAdu& detalle) {
    // The computed boxes are not among the typed ones, so they never feed back into the sums and
    // repeating the call gives the same result.
    const TTotalesValor t = TotalesValor(tecleados(detalle));
    detalle.SetimporteRealPagado(TDouble{t.RealPagado});
    detalle.SetimporteAjustes(TDouble{t.Ajustes});
    detalle.SettotalDeducciones(TDouble{t.Deducciones});
    detalle.SetvalorAduana(TDouble{t.ValorAduana});
}

void CalculaValorAduana(TFactura& factura) {
    if (!factura.DetValorAdu)
        factura.SetDetValorAdu(TDetValorAdu{});
    CalculaValorAduana(*factura.DetValorAdu);
}

// Turns the stored count back into units: 12500 becomes 1.25.
double TTotalesItemsValor::CantidadValor() const {
    return deDiezmilesimas(Cantidad);
}

double TTotalesItemsValor::TotalFOBValor() const {
    return deDiezmilesimas(TotalFOB);
}

double TTotalesItemsValor::TotalFOBExValor() const {
    return deDiezmilesimas(TotalFOBEx);
}

TTotalesItemsValor TotalesItems(const QList<TItemDecValor>& items) {
    TTotalesItemsValor t;
    t.CantidadItems = items.size();
    for (const TItemDecValor& item : items) {
        t.Cantidad = SumaDiezmilesimas(t.Cantidad, item.cantComercial);
        t.TotalFOB = SumaDiezmilesimas(t.TotalFOB, item.totalFOBUnitario);
        t.TotalFOBEx = SumaDiezmilesimas(t.TotalFOBEx, item.TotalFOBUnitarioEx);
    }
    return t;
}

double SumaItems(const QList<TItemDecValor>& items, TSumaItems que) {
    qint64 suma = 0;
    for (const TItemDecValor& item : items) {
        const double monto = que == TSumaItems::FOB     ? item.totalFOBUnitario
                             : que == TSumaItems::Flete ? item.Flete
                                                        : item.Seguro;
        suma = SumaDiezmilesimas(suma, monto);
    }
    // Rounded once, on the finished sum: three amounts of 0.004 give 0.01, while rounding each one
    // first would give 0.
    return TruncaDoble2(2, deDiezmilesimas(suma));
}

// Overwrites whatever box 39 held, typed or computed; an invoice without items gets 0.
void ResumaImporteFactura(TFactura& factura) {
    const bool extranjera = EsMonedaExtranjera(factura.Divisa);
    qint64 suma = 0;
    for (const TItemDecValor& item : factura.Items)
        suma = SumaDiezmilesimas(suma, extranjera ? item.TotalFOBUnitarioEx : item.totalFOBUnitario);
    if (!factura.DetValorAdu)
        factura.SetDetValorAdu(TDetValorAdu{});
    factura.DetValorAdu->SetimporteFactura(TDouble{deDiezmilesimas(suma)});
    // Box 46 and its parts would otherwise keep the old invoice amount in the stored detail.
    CalculaValorAduana(*factura.DetValorAdu);
}

// The comparison is exact and case-sensitive. An empty code counts as dollars, so an invoice whose
// currency is not chosen yet works on its dollar amounts.
bool EsMonedaExtranjera(const QString& divisa) {
    return !divisa.isEmpty() && divisa != u"USD";
}

// Not an exact inverse of CalculaTotalFOB, as both round to 4 decimals: a total of 100 over 3
// pieces gives 33.3333, and multiplying back gives 99.9999.
void CalculaFOBUnitario(QList<TItemDecValor>& items) {
    for (TItemDecValor& item : items)
        item.precioUnitario = precioPorCantidad(item.totalFOBUnitario, item.cantComercial);
}

void CalculaTotalFOB(QList<TItemDecValor>& items) {
    for (TItemDecValor& item : items)
        item.totalFOBUnitario = TruncaDoble2(4, item.precioUnitario * item.cantComercial);
}

// Works from the currency twins each time, so repeating it does not add freight or insurance
// twice. With currency amounts of 100 FOB, 10 freight and 5 insurance at rate 2, the dollar total
// is 200 + 20 + 10 = 230, and 10 pieces give a unit price of 23. Dollar amounts entered by hand
// are replaced.
void ActualizaTipoCambio(QList<TItemDecValor>& items, double tipoCambio) {
    for (TItemDecValor& item : items) {
        const double fob = TruncaDoble2(4, item.TotalFOBUnitarioEx * tipoCambio);
        item.Flete = TruncaDoble2(4, item.FleteEx * tipoCambio);
        item.Seguro = TruncaDoble2(4, item.SeguroEx * tipoCambio);
        item.OtrosGastos = TruncaDoble2(4, item.OtrosGastosEx * tipoCambio);
        qint64 total = SumaDiezmilesimas(0, fob);
        total = SumaDiezmilesimas(total, item.Flete);
        total = SumaDiezmilesimas(total, item.Seguro);
        total = SumaDiezmilesimas(total, item.OtrosGastos);
        item.totalFOBUnitario = deDiezmilesimas(total);
        item.precioUnitario = precioPorCantidad(item.totalFOBUnitario, item.cantComercial);
    }
}

bool CambiaDolaresAMoneda(QList<TItemDecValor>& items, double tipoCambio, bool conDecimales) {
    // Checked before the loop, so a refusal leaves every item untouched; an infinite or NaN rate
    // is refused as well as 0.
    if (tipoCambio == 0 || !std::isfinite(tipoCambio))
        return false;
    const auto aMoneda = [&](double dolares) {
        const double cociente = dolares / tipoCambio;
        // 10 dollars at rate 4 become 2.5 with decimals and 2 without.
        return TruncaDoble2(2, conDecimales ? cociente : RoundDown(cociente, 0));
    };
    for (TItemDecValor& item : items) {
        item.PrecioUnitarioEx = aMoneda(item.precioUnitario);
        item.FleteEx = aMoneda(item.Flete);
        item.SeguroEx = aMoneda(item.Seguro);
        item.OtrosGastosEx = aMoneda(item.OtrosGastos);
        // The converted amounts are added first and their sum is multiplied by the quantity: 5 + 1
        // + 0.5 + 0 for 10 pieces gives 65.
        qint64 unitario = SumaDiezmilesimas(0, item.PrecioUnitarioEx);
        unitario = SumaDiezmilesimas(unitario, item.FleteEx);
        unitario = SumaDiezmilesimas(unitario, item.SeguroEx);
        unitario = SumaDiezmilesimas(unitario, item.OtrosGastosEx);
        item.TotalFOBUnitarioEx = TruncaDoble2(4, deDiezmilesimas(unitario) * item.cantComercial);
    }
    return true;
}

QString ErrorTipoCambioCero() {
    return QStringLiteral("Debe digitar el Tipo cambio moneda ext.(23) de la factura, distinto de cero.");
}

// The value is given to each item whole, not shared out: 12.5 on three items puts 37.5 in the
// invoice's box. Without items the box becomes 0.
void AsignaMontoUnitario(TFactura& factura, bool seguro, double valor) {
    qint64 suma = 0;
    for (TItemDecValor& item : factura.Items) {
        (seguro ? item.Seguro : item.Flete) = valor;
        suma = SumaDiezmilesimas(suma, valor);
    }
    if (!factura.DetValorAdu)
        factura.SetDetValorAdu(TDetValorAdu{});
    if (seguro)
        factura.DetValorAdu->SetimporteSeguro(TDouble{deDiezmilesimas(suma)});
    else
        factura.DetValorAdu->SetimporteTransporte(TDouble{deDiezmilesimas(suma)});
    CalculaValorAduana(*factura.DetValorAdu);
}

void LimpiaFacturaDuplicada(TFactura& factura, TDateTime hoy) {
    factura.PaisTrans.clear();
    factura.IncoTerms.clear();
    factura.IncoTermsExtra.clear();
    factura.LugarEntrega.clear();
    factura.PaisEmbarque.clear();
    factura.LugarEmbarque.clear();
    factura.Divisa.clear();
    factura.NroDVA.clear();
    factura.CotDivisa = 0;
    // A copy is a new invoice: it belongs to no declaration until one is associated with it.
    factura.AnioIdDec = 0;
    factura.NroIdDec = 0;
    // Starting from an empty record means that a field not copied here is dropped, including any
    // added to the type later.
    TInfoFact info;
    if (factura.InfoFact) {
        info.fecha = factura.InfoFact->fecha;
        // The cut keeps the new number within 56 characters, suffix included.
        info.SetnroFactura(factura.InfoFact->nroFactura.left(50) + QStringLiteral("_copia"));
    } else {
        info.SetnroFactura(QStringLiteral("_copia"));
    }
    info.fechaContrato = hoy;
    info.fechaExportacion = hoy;
    // Replaced last, because the date and number above are still read from the old record.
    factura.SetInfoFact(std::move(info));
}

} // namespace qbx::decvalor
