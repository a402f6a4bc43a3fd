/*
 * Adds up the amounts of a declaration's items as whole counts of ten-thousandths, turns the sums
 * into header texts, and rewrites local amounts from foreign ones at a given rate.
 * ActualizaDatosItems passes each present amount through SumaDiezmilesimas, and TextosTotales goes
 * back to doubles only to format. ActualizaTipoCambioItem changes one item and no totals, so sums
 * taken before it are stale afterwards.
 */
#include "qbx_totalesitems.h"

#include "qbx_listasdeclaracion.h"
#include "qbx_numbers.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace qbx::declaraciones {

double DiezmilesimasADouble(qint64 total) {
    return static_cast<double>(total) / 10000.0;
}

qint64 SumaDiezmilesimas(qint64 total, double monto) {
    if (std::isnan(monto))
        return total;
    // The long double keeps the sum exact enough that only a true half is a tie.
    const long double suma = static_cast<long double>(total) + static_cast<long double>(monto) * 10000.0L;
    // Where long double is no wider than double, the upper limit converts to 2^63, one more than a
    // qint64 holds. Testing with >= and <= keeps such a sum, or an infinite one, away from the
    // cast at the end.
    constexpr long double kMaximo = static_cast<long double>(std::numeric_limits<qint64>::max());
    constexpr long double kMinimo = static_cast<long double>(std::numeric_limits<qint64>::min());
    if (suma >= kMaximo)
        return std::numeric_limits<qint64>::max();
    if (suma <= kMinimo)
        return std::numeric_limits<qint64>::min();
    // nearbyintl obeys the thread's rounding mode, so the mode is set for this one call and then
    // put back. From a total of 0, 0.03125 makes 312.5 and gives 312, while 0.09375 makes 937.5
    // and gives 938.
    const int modo = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double redondeada = std::nearbyintl(suma);
    std::fesetround(modo);
    return static_cast<qint64>(redondeada);
}

namespace {

void suma(qint64& total, const std::optional<TDouble>& monto) {
    if (monto)
        total = SumaDiezmilesimas(total, monto->Valor);
}

QString textoMonto(qint64 total, double cotDivisa) {
    // The rate multiplies the unrounded total: 12345 counts at 7.5 is 1.2345 × 7.5 = 9.25875, not
    // 1.23 × 7.5 = 9.225.
    const double valor = DiezmilesimasADouble(total);
    return TextoDosDecimales(valor) + QStringLiteral(" (") + TextoDosDecimales(valor * cotDivisa) + QLatin1Char(')');
}

// A local amount made here counts as given (its flag set, as its setter does); one that exists only
// takes the new value.
void convierte(const std::optional<TDouble>& extranjero, std::optional<TDouble>& local, bool& especificado,
               double tipoCambio) {
    // Only absence skips the conversion; a foreign 0 is present and sets the local amount to 0.
    if (!extranjero)
        return;
    const double valor = TruncaDoble2(2, tipoCambio * extranjero->Valor);
    if (local) {
        local->Valor = valor;
    } else {
        local = TDouble{valor};
        especificado = true;
    }
}

} // namespace

TTotalesItems ActualizaDatosItems(QList<TItemDec>& items) {
    TTotalesItems t;
    t.FCantidadItems = static_cast<qint32>(items.size());
    for (int p = 0; p < items.size(); ++p) {
        TItemDec& item = items[p];
        // The number is given before the raw-material test, so a "D" item still takes its place in
        // 1..n and in FCantidadItems.
        item.nroItem = p + 1;
        if (item.tipoItem == QLatin1String("D"))
            continue;
        suma(t.FTotalFob, item.importeFOB);
        suma(t.FTotalFlete, item.importeFlete);
        suma(t.FTotalSeguro, item.importeSeguro);
        suma(t.FTotalOGastos, item.importeOGastos);
        suma(t.FTotalAlmacenaje, item.importeAlmacenaje);
        suma(t.FTotalPesoBruto, item.pesoBruto);
        suma(t.FCantBultos, item.cantBultos);
    }
    return t;
}

TTextosTotales TextosTotales(const TTotalesItems& totales, double cotDivisa) {
    TTextosTotales textos;
    textos.lblDescTotalFob = textoMonto(totales.FTotalFob, cotDivisa);
    textos.lblDescTotalFlete = textoMonto(totales.FTotalFlete, cotDivisa);
    textos.lblDescTotalSeguro = textoMonto(totales.FTotalSeguro, cotDivisa);
    textos.lblDescTotalOtrosGastos = textoMonto(totales.FTotalOGastos, cotDivisa);
    textos.lblDescPesoBultos = TextoDosDecimales(DiezmilesimasADouble(totales.FTotalPesoBruto));
    textos.lblDescCantBultos = TextoDosDecimales(DiezmilesimasADouble(totales.FCantBultos));
    return textos;
}

void ActualizaTipoCambioItem(TItemDec& item, double tipoCambio) {
    convierte(item.importeFOBExt, item.importeFOB, item.FimporteFOB_Specified, tipoCambio);
    convierte(item.importeFleteExt, item.importeFlete, item.FimporteFlete_Specified, tipoCambio);
    convierte(item.importeSeguroExt, item.importeSeguro, item.FimporteSeguro_Specified, tipoCambio);
    convierte(item.importeOGastosExt, item.importeOGastos, item.FimporteOGastos_Specified, tipoCambio);
    convierte(item.importeAlmacenajeExt, item.importeAlmacenaje, item.FimporteAlmacenaje_Specified, tipoCambio);
}

} // namespace qbx::declaraciones
