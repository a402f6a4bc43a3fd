/*
 * Rewrites declarations in place by two separate sets of rules. Delivery terms are first sorted
 * into a group that says which costs the price must carry; a declaration then moves those costs
 * from its items' own fields into their FOB values, while a value declaration moves them into unit
 * prices. Totals are rebuilt from the changed items, so items come before sums, and a supplier's
 * invoices are gathered before its customs value is recomputed. The regime rules walk fixed lists
 * of field names, look up the rule for each and empty the matching field of the document.
 */
#include "Globales_Reglas.h"

#include "qbx_amounts.h"
#include "qbx_montosdetalle.h"
#include "qbx_numbers.h"
#include "qbx_recordfields.h"

#include <cmath>
#include <iterator>

namespace qbx {

namespace {

enum class Grupo { Ninguno, FleteYSeguro, Flete };

// An unknown, empty or lower-case code falls through to Ninguno, so no cost is folded. The two
// code lists share no entry, so the order of the tests does not matter.
Grupo grupoDe(const QString& condicion) {
    if (EsCondEntregaConFleteYSeguro(condicion))
        return Grupo::FleteYSeguro;
    if (EsCondEntregaConFlete(condicion))
        return Grupo::Flete;
    return Grupo::Ninguno;
}

bool mayorQueCero(const std::optional<TDouble>& value) {
    return value && value->Valor > 0;
}

// An absent amount stays absent rather than turning into a 0 that the document did not hold.
void ceroSiPresente(std::optional<TDouble>& value) {
    if (value)
        value->Valor = 0;
}

// Folds the item's freight (and insurance) into its unit price. An item without
// quantity has no unit to carry them, so it keeps its price, freight and insurance
// rather than dividing by zero.
void aplicaCondEntregaItem(TItemDecValor& item, Grupo grupo) {
    const double x = grupo == Grupo::FleteYSeguro ? sumaMontos(item.Flete, item.Seguro) : item.Flete;
    if (x > 0) {
        // An infinite or NaN quantity is refused too, since it would spoil the price and the
        // total. Leaving here skips the zeroing below, which would otherwise discard costs that
        // never reached the price.
        if (item.cantComercial == 0 || !std::isfinite(item.cantComercial))
            return;
        // x belongs to the whole line, hence the division by quantity. With quantity 4, price 10
        // and freight 2 under "CFR", the price becomes 10.5 and the total 42; the price is then
        // derived again from that total so that the two agree.
        item.precioUnitario += x / item.cantComercial;
        item.totalFOBUnitario = TruncaDoble(2, item.cantComercial * item.precioUnitario);
        item.precioUnitario = TruncaDoble(4, item.totalFOBUnitario / item.cantComercial);
    }
    // Also reached when x is 0 or less: the price is then untouched, but the amounts are still set
    // to 0.
    item.Flete = 0;
    if (grupo == Grupo::FleteYSeguro)
        item.Seguro = 0;
}

void aplicaCondEntregaFactura(TFactura& factura, Grupo grupo) {
    if (!factura.DetValorAdu)
        return;
    TDetValorAdu& detalle = *factura.DetValorAdu;
    // With neither amount above 0 the invoice is left alone: its items keep their prices, Flete
    // and Seguro, and importeFactura keeps its stored value.
    if (!mayorQueCero(detalle.importeTransporte) && !mayorQueCero(detalle.importeSeguro))
        return;
    if (grupo != Grupo::Ninguno) {
        // The items are to carry these costs from here on; left in the detail, they would be
        // counted again among the adjustments in RecalculaDetValorAdu. Under Flete the insurance
        // stays and still counts there.
        ceroSiPresente(detalle.importeTransporte);
        if (grupo == Grupo::FleteYSeguro)
            ceroSiPresente(detalle.importeSeguro);
    }
    // The sum is also taken for Ninguno, so importeFactura then follows the items' stored totals
    // even though no price changed.
    Suma4 importeFactura;
    for (TItemDecValor& item : factura.Items) {
        if (grupo != Grupo::Ninguno)
            aplicaCondEntregaItem(item, grupo);
        importeFactura.add(item.totalFOBUnitario);
    }
    detalle.importeFactura = TDouble{importeFactura.value()};
}

// The value details of all the supplier's invoices end up in its first invoice; the
// others keep their amount objects, at 0.
void juntaDetallesValor(QList<TFactura>& facturas) {
    // One sum per entry of kMontosDetalleValor, matched by index. They alone hold the amounts
    // between the clearing pass, which includes the first invoice, and the write-back. The list
    // must not be empty, because first() is called on it; the caller checks that.
    Suma4 sumas[std::size(kMontosDetalleValor)];
    for (TFactura& factura : facturas) {
        if (!factura.DetValorAdu)
            continue;
        for (size_t i = 0; i < std::size(kMontosDetalleValor); ++i) {
            std::optional<TDouble>& monto = (*factura.DetValorAdu).*kMontosDetalleValor[i];
            sumas[i].add(monto);
            ceroSiPresente(monto);
        }
    }
    TFactura& primera = facturas.first();
    // A later invoice may have a detail when the first has none, so the first is given one to
    // receive the sums.
    if (!primera.DetValorAdu)
        primera.SetDetValorAdu(TDetValorAdu{});
    for (size_t i = 0; i < std::size(kMontosDetalleValor); ++i) {
        const double suma = sumas[i].value();
        (*primera.DetValorAdu).*kMontosDetalleValor[i] =
            TDouble{kMontosDetalleValor[i] == &TDetValorAdu::importeFactura ? TruncaDoble(2, suma) : suma};
    }
}

} // namespace

bool EsCondEntregaConFleteYSeguro(const QString& ACondicion) {
    return ACondicion == u"CIF" || ACondicion == u"DAF" || ACondicion == u"DAP" || ACondicion == u"CIP";
}

bool EsCondEntregaConFlete(const QString& ACondicion) {
    return ACondicion == u"CFR" || ACondicion == u"CPT";
}

// Under "CFR" an item with FOB 100, freight 8 and insurance 2 ends with FOB 108 and keeps its
// insurance; under "CIF" it ends with FOB 110 and neither cost. A second run adds nothing more,
// because the folded amounts are gone from the items.
void AplicaCondEntrega(TDatDec& DatDec) {
    if (!DatDec.Caratula)
        return;
    TCaratulaDec& caratula = *DatDec.Caratula;
    const Grupo grupo = grupoDe(caratula.condicionEntrega);
    if (grupo == Grupo::Ninguno)
        return;
    // The header freight is dropped, not spread: only what the items themselves hold reaches their
    // FOB values.
    caratula.totalFlete = 0;
    if (grupo == Grupo::FleteYSeguro)
        caratula.totalSeguro = 0;
    Suma4 totalFactura;
    for (TItemDec& item : DatDec.Items) {
        // Skipped before both steps, so these items keep their freight and insurance and add
        // nothing to the invoice total.
        if (item.tipoItem == u"D")
            continue;
        Suma4 fob;
        fob.add(item.importeFOB).add(item.importeFlete);
        item.importeFlete.reset();
        if (grupo == Grupo::FleteYSeguro) {
            fob.add(item.importeSeguro);
            item.importeSeguro.reset();
        }
        item.SetimporteFOB(TDouble{fob.value()});
        totalFactura.add(item.importeFOB);
    }
    caratula.totalFactura = totalFactura.value();
}

void AplicaCondEntrega(TDecVal& ADecVal) {
    for (TProveedor& proveedor : ADecVal.Provedores) {
        if (proveedor.Facturas.isEmpty())
            continue; // "FOB" changes nothing, and there is no invoice to gather into
        // The first invoice's terms decide for all the supplier's invoices. Ninguno does not end
        // the work: the details are still gathered and the first invoice recomputed.
        const Grupo grupo = grupoDe(proveedor.Facturas.first().IncoTerms);
        for (TFactura& factura : proveedor.Facturas)
            aplicaCondEntregaFactura(factura, grupo);
        juntaDetallesValor(proveedor.Facturas);
        // Must follow the gathering, since it reads the summed amounts from the first invoice.
        RecalculaDetValorAdu(proveedor.Facturas.first());
    }
}

// Customs value is amount paid plus adjustments less deductions. With importeFactura 1000,
// montoPagosInd 50, importeTransporte 30 and importeIntereses 20, the paid amount is 1050,
// adjustments 30, deductions 20 and valorAduana 1060. Earlier totals are overwritten without being
// read.
void RecalculaDetValorAdu(TFactura& AFactura) {
    if (!AFactura.DetValorAdu)
        return;
    TDetValorAdu& d = *AFactura.DetValorAdu;
    const double realPagado = Suma4().add(d.importeFactura).add(d.montoPagosInd).value();
    const double ajustes = Suma4()
                               .add(d.importeContraprestacion)
                               .add(d.importeReversion)
                               .add(d.gastosComisiones)
                               .add(d.gastosEmbalajes)
                               .add(d.valorMaterialesIncorporados)
                               .add(d.valorHerramientasProd)
                               .add(d.valorMaterialesConsumidos)
                               .add(d.valorIngenieriaExt)
                               .add(d.valorDerLicencia)
                               .add(d.importeTransporte)
                               .add(d.importeManipuleo)
                               .add(d.importeSeguro)
                               .value();
    const double deducciones = Suma4()
                                   .add(d.importeAsistenciaTecnica)
                                   .add(d.importeTransportePuerto)
                                   .add(d.importeImpuestos)
                                   .add(d.importeIntereses)
                                   .add(d.importeOtrasDeducciones)
                                   .value();
    d.importeRealPagado = TDouble{realPagado};
    d.importeAjustes = TDouble{ajustes};
    d.totalDeducciones = TDouble{deducciones};
    d.valorAduana = TDouble{Suma4(ajustes).add(realPagado).subtract(deducciones).value()};
}

void AplicaRegimenTDatDec(const QString& /*regimen*/, TDatDec* DatDec, const TDefDatDec* DefDatDec) {
    if (!DatDec || !DatDec->Caratula || !DefDatDec || !DefDatDec->Caratula)
        return;
    // regimen, modalidad, domDestProv, canItems and cotDivFactura are never emptied here.
    static const char* const kCampos[] = {"aduana",
                                          "rucImpoExpo",
                                          "rucEmpresa",
                                          "manifiestoCourrier",
                                          "docDestProv",
                                          "nomDestProv",
                                          "nroPreimpreso",
                                          "aduanaIngSal",
                                          "paisOrigen",
                                          "paisProcDestino",
                                          "pesoBruto",
                                          "cantidadBultos",
                                          "claseBultos",
                                          "comentario",
                                          "entFinancieraMed",
                                          "condicionEntrega",
                                          "divisaFactura",
                                          "totalFactura",
                                          "divisaFlete",
                                          "totalFlete",
                                          "divisaSeguro",
                                          "totalSeguro",
                                          "totalOGastos",
                                          "totalAlmacenaje",
                                          "formaPagoFac",
                                          "porcInteresFac",
                                          "motivoSusp",
                                          "plazo",
                                          "depAlmacenamiento",
                                          "aduanaTransitoDest",
                                          "depositoTransitoDest",
                                          "rutaTransito"};
    // Each name is looked up in the rules record and again in the header record, so a name added
    // to the list must exist in both.
    const TCaratulaDecDef& reglas = *DefDatDec->Caratula;
    TCaratulaDec& caratula = *DatDec->Caratula;
    for (const char* campo : kCampos)
        if (textField(TCaratulaDecDef::RecordInfo(), &reglas, campo) == u"P")
            emptyField(TCaratulaDec::RecordInfo(), &caratula, campo);
    // Missing item rules become a null pointer, on which AplicaRegimenTItemDec returns at once;
    // the header rules have been applied by then.
    const TDefItemDec* reglasItem = DefDatDec->Item ? &*DefDatDec->Item : nullptr;
    for (TItemDec& item : DatDec->Items)
        AplicaRegimenTItemDec(&item, reglasItem);
}

void AplicaRegimenTItemDec(TItemDec* ItemDec, const TDefItemDec* DefItemDec) {
    if (!ItemDec || !DefItemDec)
        return;
    // nroItem, descripcion, comentario and precioUnitario are never emptied here.
    static const char* const kCampos[] = {
        "tipoItem",         "posArancelaria",     "tituloCourrier",    "idMatrizInsumos", "nroItemAsoc",
        "decACancelar",     "nroItemACancelar",   "pesoNeto",          "pesoBruto",       "cantBultos",
        "paisOrigen",       "paisProcDestino",    "paisAdquisicion",   "estadoMercancia", "uniComercial",
        "cantComercial",    "uniEstadistica",     "cantEstadistica",   "importeFOB",      "importeFlete",
        "importeSeguro",    "importeOGastos",     "importeAlmacenaje", "ajusteAIncluir",  "ajusteADeducir",
        "cuotaArancelaria", "convenioPerfActivo", "nroExoneracionAdu", "nroResolucion"};
    // Only the exact text "P" empties a field; with any other rule value the item keeps what it
    // holds.
    for (const char* campo : kCampos)
        if (textField(TDefItemDec::RecordInfo(), DefItemDec, campo) == u"P")
            emptyField(TItemDec::RecordInfo(), ItemDec, campo);
}

} // namespace qbx
