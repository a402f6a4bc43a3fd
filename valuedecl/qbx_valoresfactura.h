#pragma once
// The arithmetic of an invoice of a value declaration, without widgets: the customs value and the
// totals of its value detail, the totals of its items, and the operations that recompute item
// amounts (FOB unit value and total, the exchange-rate update, dollars to the invoice currency,
// per-item freight and insurance). The proration is in qbx_prorrateo.h.
//
// Amounts are doubles. "Through text" rounding (TruncaDoble2) is what the screens show and read
// back; "halves away from zero" (TruncaDoble) is what the prorating uses. Item amounts are summed
// as counts of ten-thousandths, so a thousand items add up to their decimal sum.

#include "qbx_montosdetalle.h"
#include "qbx_rec_decval.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace qbx::decvalor {

// ---- the value detail --------------------------------------------------------------------------

// The amounts the clerk types on the "Valores" tab, in screen order: boxes 39 and 40, the twelve
// additions of box 42 (42.1 to 42.12) and the five deductions of box 44 (44.1 to 44.5).
inline constexpr std::array<MontoDetalleValor, 19> kMontosTecleados = {
    &TDetValorAdu::importeFactura,              // 39
    &TDetValorAdu::montoPagosInd,               // 40
    &TDetValorAdu::importeContraprestacion,     // 42.1
    &TDetValorAdu::importeReversion,            // 42.2
    &TDetValorAdu::gastosComisiones,            // 42.3
    &TDetValorAdu::gastosEmbalajes,             // 42.4
    &TDetValorAdu::valorMaterialesIncorporados, // 42.5
    &TDetValorAdu::valorHerramientasProd,       // 42.6
    &TDetValorAdu::valorMaterialesConsumidos,   // 42.7
    &TDetValorAdu::valorIngenieriaExt,          // 42.8
    &TDetValorAdu::valorDerLicencia,            // 42.9
    &TDetValorAdu::importeTransporte,           // 42.10
    &TDetValorAdu::importeManipuleo,            // 42.11
    &TDetValorAdu::importeSeguro,               // 42.12
    &TDetValorAdu::importeAsistenciaTecnica,    // 44.1
    &TDetValorAdu::importeTransportePuerto,     // 44.2
    &TDetValorAdu::importeImpuestos,            // 44.3
    &TDetValorAdu::importeIntereses,            // 44.4
    &TDetValorAdu::importeOtrasDeducciones,     // 44.5
};
// Where the additions and the deductions start in kMontosTecleados, and how many there are.
inline constexpr size_t kPrimeraAdicion = 2;
inline constexpr size_t kCantidadAdiciones = 12;
inline constexpr size_t kPrimeraDeduccion = kPrimeraAdicion + kCantidadAdiciones;
inline constexpr size_t kCantidadDeducciones = 5;

// The typed amounts, index by index with kMontosTecleados; no value for an empty field.
using MontosTecleados = std::array<std::optional<double>, kMontosTecleados.size()>;

// The computed boxes; an empty field counts 0.
struct TTotalesValor {
    double RealPagado = 0;  // 41 = 39 + 40
    double Ajustes = 0;     // 43 = sum of box 42
    double Deducciones = 0; // 45 = sum of box 44
    double ValorAduana = 0; // 46 = 43 + 41 - 45

    bool operator==(const TTotalesValor&) const = default;
};
TTotalesValor TotalesValor(const MontosTecleados& montos);

// The typed amounts of a stored detail (none at all without a detail); 41, 43, 45 and 46 are not
// typed and are left out.
MontosTecleados MontosDeDetalle(const std::optional<TDetValorAdu>& detalle);

// The detail the invoice editor hands back: a TDouble for each typed amount only; 41, 43 and 45
// only when above 0; 46 always (also when negative); no resolution number.
TDetValorAdu DetalleValor(const MontosTecleados& montos);

// Recomputes 41, 43, 45 and 46 of a detail from its other amounts (absent ones count 0), creating
// each when absent; nothing is rounded.
void CalculaValorAduana(TDetValorAdu& detalle);
// The same on an invoice's detail, created when the invoice has none.
void CalculaValorAduana(TFactura& factura);

// ---- the item list -----------------------------------------------------------------------------

// Sums over all items, in ten-thousandths (see qbx::declaraciones::DiezmilesimasADouble).
struct TTotalesItemsValor {
    qsizetype CantidadItems = 0;
    qint64 Cantidad = 0;   // cantComercial
    qint64 TotalFOB = 0;   // totalFOBUnitario
    qint64 TotalFOBEx = 0; // TotalFOBUnitarioEx

    double CantidadValor() const;
    double TotalFOBValor() const;
    double TotalFOBExValor() const;
    bool operator==(const TTotalesItemsValor&) const = default;
};
TTotalesItemsValor TotalesItems(const QList<TItemDecValor>& items);

// What the three sum buttons add up, always in dollars.
enum class TSumaItems { FOB, Flete, Seguro };
// The sum over all items of the chosen amount, rounded through text to 2 decimals.
double SumaItems(const QList<TItemDecValor>& items, TSumaItems que);

// The invoice amount (box 39) re-summed from the items: their TotalFOBUnitarioEx for an invoice in
// a foreign currency, their totalFOBUnitario otherwise (created when absent); then the customs value.
void ResumaImporteFactura(TFactura& factura);

// An invoice is in a foreign currency when its currency code is neither empty nor "USD".
bool EsMonedaExtranjera(const QString& divisa);

// ---- operations on the items -------------------------------------------------------------------

// "Calcular valor FOB unitario(38)": precioUnitario := totalFOBUnitario / quantity, 4 decimals
// through text; 0 for a quantity of 0 or less.
void CalculaFOBUnitario(QList<TItemDecValor>& items);
// "Calcular valor total FOB": totalFOBUnitario := precioUnitario x quantity, 4 decimals through text.
void CalculaTotalFOB(QList<TItemDecValor>& items);

// The exchange-rate update of an invoice in a foreign currency: the dollar amounts from the
// currency twins at tipoCambio, freight, insurance and other costs counted into the FOB total; the
// unit price is 0 for a quantity of 0 or less.
void ActualizaTipoCambio(QList<TItemDecValor>& items, double tipoCambio);

// Dollars to the invoice currency at tipoCambio (the invoice's own rate field): the unit price,
// freight, insurance and other costs divided by the rate, "Con decimales" rounded through text to
// 2 decimals, "Sin decimales" cut to the whole part; the currency FOB total then counts them all.
// The dollar amounts stay. A rate of 0 (or an empty field) is refused: false, nothing changed; the
// caller shows ErrorTipoCambioCero() in an "ERROR" box.
bool CambiaDolaresAMoneda(QList<TItemDecValor>& items, double tipoCambio, bool conDecimales);
QString ErrorTipoCambioCero();

// Per-item freight (or insurance, seguro set) of the supplier editor: every item's Flete (Seguro)
// := valor, the invoice's importeTransporte (importeSeguro) := valor x the number of items, then
// the customs value.
void AsignaMontoUnitario(TFactura& factura, bool seguro, double valor);

// ---- copies ------------------------------------------------------------------------------------

// Prepares a copy of an invoice as a new one: no place, delivery term, currency or DEVA number,
// rate 0, the general data emptied but for the date, the number followed by "_copia" (the old one
// cut to 50 characters), contract and export dates := hoy, and no link to a declaration. The value
// detail and the items stay.
void LimpiaFacturaDuplicada(TFactura& factura, TDateTime hoy);

} // namespace qbx::decvalor
