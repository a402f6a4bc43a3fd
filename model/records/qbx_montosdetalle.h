#pragma once
// The amounts of a value detail (TDetValorAdu), listed once. The order is the record's own field
// order, and stored data depends on it: the binary value-declaration container writes and reads the
// amounts in exactly this order, so an amount is only ever appended at the end.

#include "IDuxelWS.h"

#include <array>
#include <optional>

namespace qbx {

using MontoDetalleValor = std::optional<TDouble> TDetValorAdu::*;

inline constexpr std::array<MontoDetalleValor, 23> kMontosDetalleValor = {
    &TDetValorAdu::importeFactura,
    &TDetValorAdu::montoPagosInd,
    &TDetValorAdu::importeRealPagado,
    &TDetValorAdu::importeContraprestacion,
    &TDetValorAdu::importeReversion,
    &TDetValorAdu::gastosComisiones,
    &TDetValorAdu::gastosEmbalajes,
    &TDetValorAdu::valorMaterialesIncorporados,
    &TDetValorAdu::valorHerramientasProd,
    &TDetValorAdu::valorMaterialesConsumidos,
    &TDetValorAdu::valorIngenieriaExt,
    &TDetValorAdu::valorDerLicencia,
    &TDetValorAdu::importeTransporte,
    &TDetValorAdu::importeManipuleo,
    &TDetValorAdu::importeSeguro,
    &TDetValorAdu::importeAjustes,
    &TDetValorAdu::importeAsistenciaTecnica,
    &TDetValorAdu::importeTransportePuerto,
    &TDetValorAdu::importeImpuestos,
    &TDetValorAdu::importeIntereses,
    &TDetValorAdu::importeOtrasDeducciones,
    &TDetValorAdu::totalDeducciones,
    &TDetValorAdu::valorAduana,
};

} // namespace qbx
