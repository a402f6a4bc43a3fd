/*
 * Splits one amount over invoice items by their FOB totals and writes each share into the item.
 * Both entry points work in the same three steps: gather one base per item, let CuotasProrrateo
 * turn the bases into shares, then apply the shares in the same order through aplicaCuota. Bases
 * and shares are matched by position alone, so both loops must visit the items identically. For
 * several invoices, freight and insurance are then carried on to each invoice's value detail.
 */
#include "qbx_prorrateo.h"

#include "qbx_numbers.h"
#include "qbx_totalesitems.h"
#include "qbx_valoresfactura.h"

#include <algorithm>

namespace qbx::decvalor {

using declaraciones::DiezmilesimasADouble;
using declaraciones::SumaDiezmilesimas;

namespace {

double redondea2(double valor) {
    return TruncaDoble(2, valor);
}

// The dollar amount and its currency twin that a kind other than the discount fills.
struct ParMontos {
    double TItemDecValor::*dolares;
    double TItemDecValor::*moneda;
};

// Freight doubles as the fallback. A discount has no pair of its own and does not get here,
// because aplicaCuota sends it to aplicaDescuento first.
ParMontos parMontosDe(TTipoProrrateo tipo) {
    switch (tipo) {
    case TTipoProrrateo::Seguro:
        return {&TItemDecValor::Seguro, &TItemDecValor::SeguroEx};
    case TTipoProrrateo::OtrosGastos:
        return {&TItemDecValor::OtrosGastos, &TItemDecValor::OtrosGastosEx};
    case TTipoProrrateo::Flete:
    case TTipoProrrateo::Descuento:
        break;
    }
    return {&TItemDecValor::Flete, &TItemDecValor::FleteEx};
}

// The currency total serves only when the invoice is foreign and the amount was typed in its
// currency; in the other cases the dollar total is the base.
double baseProrrateo(const TItemDecValor& item, bool extranjera, bool enDolares) {
    return extranjera && !enDolares ? item.TotalFOBUnitarioEx : item.totalFOBUnitario;
}

// The discount share comes off the FOB total, so the shares of all items add up to the amount;
// the total never goes below 0 and the unit price follows from it.
void aplicaDescuento(TItemDecValor& item, double cuota, bool extranjera, double tipoCambio) {
    const auto rebaja = [&](double total) { return std::max(0.0, redondea2(total - cuota)); };
    const auto unitario = [&](double total) {
        return item.cantComercial > 0 ? TruncaDoble2(4, total / item.cantComercial) : 0.0;
    };
    if (!extranjera) {
        item.totalFOBUnitario = rebaja(item.totalFOBUnitario);
        item.precioUnitario = unitario(item.totalFOBUnitario);
        return;
    }
    item.TotalFOBUnitarioEx = rebaja(item.TotalFOBUnitarioEx);
    item.PrecioUnitarioEx = unitario(item.TotalFOBUnitarioEx);
    // Price and total are converted separately, each from its currency value, so the dollar total
    // need not equal price x quantity. With a new total of 90, quantity 7 and rate 1.1, the
    // currency price is 12.8571, the dollar price 14.14 and the dollar total 99.00, while 14.14 x
    // 7 is 98.98.
    item.precioUnitario = redondea2(item.PrecioUnitarioEx * tipoCambio);
    item.totalFOBUnitario = redondea2(item.TotalFOBUnitarioEx * tipoCambio);
}

void aplicaCuota(TItemDecValor& item, TTipoProrrateo tipo, double cuota, bool extranjera, bool enDolares,
                 double tipoCambio) {
    if (tipo == TTipoProrrateo::Descuento) {
        aplicaDescuento(item, cuota, extranjera, tipoCambio);
        return;
    }
    const ParMontos m = parMontosDe(tipo);
    if (!extranjera) {
        item.*m.dolares = cuota;
    } else if (enDolares) {
        item.*m.dolares = cuota;
        // The amount was typed in dollars, so a currency twin left from before would no longer
        // correspond to it.
        item.*m.moneda = 0;
    } else {
        item.*m.moneda = cuota;
        item.*m.dolares = redondea2(cuota * tipoCambio);
    }
}

} // namespace

// Three equal bases and an amount of 100 give 33.33, 33.33 and 33.34: the last share absorbs what
// rounding left over. An empty list gives no shares.
QList<double> CuotasProrrateo(const QList<double>& bases, double monto, bool redondeaUltimo) {
    QList<double> cuotas;
    cuotas.reserve(bases.size());
    qint64 sumaBases = 0;
    for (double b : bases)
        sumaBases = SumaDiezmilesimas(sumaBases, b);
    const double total = DiezmilesimasADouble(sumaBases);
    // What remains is kept in ten-thousandths, so the last share is the decimal remainder and not
    // the amount less a run of binary approximations.
    qint64 restante = SumaDiezmilesimas(0, monto);
    for (qsizetype i = 0; i < bases.size(); ++i) {
        double cuota = 0;
        if (i + 1 < bases.size()) {
            if (bases[i] > 0) {
                const double razon = total > 0 ? bases[i] * 100 / total / 100 : 0.0;
                cuota = redondea2(monto * razon);
                // A tiny base would otherwise round to nothing. Bases 1 and 99999 with an amount
                // of 5 give 0.01 and 4.99.
                if (total > 0 && cuota == 0)
                    cuota = 0.01;
            }
        } else {
            // The remainder goes to the last item whatever its base, so when all bases are 0 it
            // receives the whole amount.
            cuota = DiezmilesimasADouble(restante);
            if (redondeaUltimo)
                cuota = redondea2(cuota);
        }
        restante = SumaDiezmilesimas(restante, -cuota);
        // Shares rounded up or raised to 0.01 can hand out more than the amount; without this cut
        // the last share would turn negative. Three equal bases and 0.01 give 0.01, 0.01 and 0.
        if (restante < 0)
            restante = 0;
        cuotas.append(cuota);
    }
    return cuotas;
}

void Prorratea(QList<TItemDecValor>& items, TTipoProrrateo tipo, bool enDolares, double monto, const QString& divisa,
               double tipoCambio) {
    const bool extranjera = EsMonedaExtranjera(divisa);
    // All bases are read before any item changes, since a discount rewrites the very totals they
    // come from.
    QList<double> bases;
    bases.reserve(items.size());
    for (const TItemDecValor& item : items)
        bases.append(baseProrrateo(item, extranjera, enDolares));
    const QList<double> cuotas = CuotasProrrateo(bases, monto);
    for (qsizetype i = 0; i < items.size(); ++i)
        aplicaCuota(items[i], tipo, cuotas[i], extranjera, enDolares, tipoCambio);
}

void ProrrateaFacturas(const QList<TFactura*>& facturas, TTipoProrrateo tipo, bool enDolares, double monto,
                       double tipoCambio) {
    QList<double> bases;
    for (const TFactura* factura : facturas) {
        const bool extranjera = EsMonedaExtranjera(factura->Divisa);
        for (const TItemDecValor& item : factura->Items)
            bases.append(baseProrrateo(item, extranjera, enDolares));
    }
    const QList<double> cuotas = CuotasProrrateo(bases, monto, true);
    // Runs on across invoices without restarting, because the shares form one sequence over all
    // their items.
    qsizetype n = 0;
    for (TFactura* factura : facturas) {
        const bool extranjera = EsMonedaExtranjera(factura->Divisa);
        for (TItemDecValor& item : factura->Items)
            aplicaCuota(item, tipo, cuotas[n++], extranjera, enDolares, tipoCambio);
    }
    // The value detail is rewritten for freight and insurance only; the other kinds end with the
    // items.
    if (tipo != TTipoProrrateo::Flete && tipo != TTipoProrrateo::Seguro)
        return;
    const bool seguro = tipo == TTipoProrrateo::Seguro;
    for (TFactura* factura : facturas) {
        qint64 suma = 0;
        for (const TItemDecValor& item : factura->Items)
            suma = SumaDiezmilesimas(suma, seguro ? item.Seguro : item.Flete);
        if (!factura->DetValorAdu)
            factura->SetDetValorAdu(TDetValorAdu{});
        const TDouble importe{DiezmilesimasADouble(suma)};
        if (seguro)
            factura->DetValorAdu->SetimporteSeguro(importe);
        else
            factura->DetValorAdu->SetimporteTransporte(importe);
        // Box 46 and its parts would otherwise keep the old freight or insurance.
        CalculaValorAduana(*factura->DetValorAdu);
    }
}

} // namespace qbx::decvalor
