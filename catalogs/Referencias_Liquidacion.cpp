/*
 * Computes the taxes of a declaration item by item and then totals them into an answer. For each
 * item it takes the tax lines from the source, computes their amounts in sequence, adds the
 * vehicle charges and, for imports, marks the exempt lines. The order matters: later bases add
 * amounts already computed, and the exemptions must find the vehicle charges in place. Exemption
 * changes a line's obligation to "E" and not its amount, and the totals read that mark to decide
 * what is payable. Nothing is kept between calls; the date and the fixed charge's exchange rate
 * come in as arguments.
 */
#include "Referencias_Liquidacion.h"

#include "Globales_Clonas.h"
#include "qbx_checks.h"
#include "qbx_error.h"
#include "qbx_numbers.h"
#include "qbx_trim.h"

namespace qbx::referencias {

namespace {

// Reported when an advantage is valid for the regime but its treaty has no rate for the position;
// the next text is for an advantage the regime does not allow.
const QString kArancelInvalido = QStringLiteral("INFORMO VENTAJAS NO VALIDAS PARA EL ARANCEL");
const QString kRegimenInvalido = QStringLiteral("INFORMO VENTAJAS NO VALIDAS PARA EL REGIMEN");

// The import duty by advantage, tried in this order; a null treaty means a rate of 0.
struct VentajaDAI {
    const char* ventaja;
    const char* tratado;
};
// The order decides the result: the search stops at the first advantage that the item carries and
// the regime allows.
const VentajaDAI kVentajasDAI[] = {
    {"036", nullptr}, {"027", nullptr}, {"022", "CAF"}, {"024", "MEX"}, {"028", "CHI"},
    {"033", "PAN"},   {"031", "TAI"},   {"026", "PRD"}, {"034", "COL"}, {"061", "CAN"},
};

double valor(const std::optional<TDouble>& importe) {
    return importe ? importe->Valor : 0.0;
}

// Whether the regime is exempt of duties and taxes: its number, or 9999 when it does not
// begin with a digit or is not a whole number.
bool esExonerado(const QString& regimen) {
    int numero = 9999;
    // The first character is tested before trimming, so a regime with a leading blank stays at
    // 9999, as do an empty one and "40A".
    if (!regimen.isEmpty() && regimen.at(0) >= u'0' && regimen.at(0) <= u'9') {
        bool ok = false;
        const int leido = qbx::trimBlanks(regimen).toInt(&ok);
        if (ok)
            numero = leido;
    }
    // The closing 9999 is what makes an unreadable regime exempt; "4000" is read as a number, is
    // not in the list and pays.
    static const int kExonerados[] = {5000, 5070, 5100, 5121, 5170, 5200, 5270, 5300, 5370, 5400, 5470, 5500,
                                      5600, 5653, 5670, 5700, 5900, 5970, 7000, 7054, 7070, 7100, 7200, 7270,
                                      7300, 8000, 8070, 8072, 8100, 8170, 8200, 8300, 8400, 8970, 9999};
    for (int n : kExonerados)
        if (n == numero)
            return true;
    return false;
}

double sumaImportes(const QList<TItemTribDec>& lineas, std::initializer_list<const char*> conceptos) {
    // Lines not yet computed contribute whatever amount they hold, so callers need the named
    // concepts to come earlier in the list. Repeated concepts are all added.
    double suma = 0;
    for (const TItemTribDec& l : lineas)
        for (const char* c : conceptos)
            if (l.concepto == QLatin1String(c))
                suma += l.importe;
    return suma;
}

void marcaPrimera(QList<TItemTribDec>& lineas, const char* concepto) {
    // Stops at the first match; a concept that is not in the list changes nothing.
    for (TItemTribDec& l : lineas) {
        if (l.concepto == QLatin1String(concepto)) {
            l.SettipoObligacion(QStringLiteral("E"));
            return;
        }
    }
}

// An advantage valid for the regime marks exempt the lines its number names; amounts stay.
void aplicaExoneracion(const QString& codVentaja, QList<TItemTribDec>& lineas) {
    bool ok = false;
    const int numero = qbx::trimBlanks(codVentaja).toInt(&ok);
    if (!ok)
        throw qbx::Error(QStringLiteral("'%1' no es un valor entero válido").arg(codVentaja));
    // Leading zeros do not count: "020" is read as 20 and exempts the ISV line.
    switch (numero) {
    case 5:
    case 20:
        marcaPrimera(lineas, "ISV");
        break;
    case 6:
    case 7:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 17:
    case 18:
    case 19:
    case 25:
    case 29:
    case 30:
    case 32:
    case 38:
    case 39:
    case 44:
    case 45:
    case 47:
        for (TItemTribDec& l : lineas)
            l.SettipoObligacion(QStringLiteral("E"));
        break;
    case 48:
        marcaPrimera(lineas, "DAI");
        marcaPrimera(lineas, "SEL");
        marcaPrimera(lineas, "ISV");
        break;
    // These two concepts are added for vehicles after the tax loop, so this case depends on
    // running later than that step.
    case 49:
    case 51:
        marcaPrimera(lineas, "VIA");
        marcaPrimera(lineas, "ECO");
        break;
    // Codes such as 22 or 36, which act on the rates instead, end here without marking a line.
    default:
        break;
    }
}

// The amount is passed in and not derived from base and rate, because the vehicle charges follow
// their own scales.
TItemTribDec nuevaLinea(const QString& concepto, double base, double tasa, double importe) {
    TItemTribDec l;
    l.Setconcepto(concepto);
    l.baseImponible = base;
    l.tasa = tasa;
    l.SettipoObligacion(QStringLiteral("P"));
    l.importe = importe;
    return l;
}

TMensajeDec mensaje(int nroItem, const QString& texto) {
    TMensajeDec m;
    m.nroItem = nroItem;
    m.Setdescripcion(texto);
    return m;
}

// The totals per (concept, obligation) in order of first appearance, and the amount to pay.
double totaliza(const QList<TItemDec>& items, QList<TTribDec>& totales) {
    double aPagar = 0;
    for (const TItemDec& item : items) {
        // Items without a liquidation add nothing.
        if (!item.Liquidacion)
            continue;
        for (const TItemTribDec& l : item.Liquidacion->Tributos) {
            // Looked up again for each line, since appending to `totales` may move its elements
            // and invalidate an earlier pointer.
            TTribDec* total = nullptr;
            for (TTribDec& t : totales)
                if (t.concepto == l.concepto && t.tipoObligacion == l.tipoObligacion)
                    total = &t;
            if (!total) {
                TTribDec nuevo;
                nuevo.Setconcepto(l.concepto);
                nuevo.SettipoObligacion(l.tipoObligacion);
                totales.append(nuevo);
                total = &totales.last();
            }
            total->importe += l.importe;
            // Exempt amounts appear in their own total but are left out of the sum to pay: a DAI
            // of 100 "P" and one of 40 "E" give two totals and 100 payable.
            if (l.tipoObligacion != QLatin1String("E"))
                aPagar += l.importe;
        }
    }
    return aPagar;
}

} // namespace

int PrioridadConcepto(const QString& concepto) {
    if (concepto == QLatin1String("DAI"))
        return 4;
    if (concepto == QLatin1String("SEL"))
        return 3;
    if (concepto == QLatin1String("PYC"))
        return 2;
    if (concepto == QLatin1String("ISV"))
        return 1;
    return 0;
}

void OrdenaTributos(QList<TItemTribDec>& tributos) {
    // Swaps on strictly higher priority, so ISV, SEL, DAI becomes DAI, SEL, ISV. Lines of equal
    // priority may still change places: VIA, ECO, DAI ends as DAI, ECO, VIA.
    for (qsizetype i = 0; i < tributos.size(); ++i)
        for (qsizetype j = i + 1; j < tributos.size(); ++j)
            if (PrioridadConcepto(tributos[j].concepto) > PrioridadConcepto(tributos[i].concepto))
                tributos.swapItemsAt(i, j);
}

double TasaSelectivoVehiculo(double F, const QString& estadoMercancia) {
    // The limits are inclusive and the rate covers the whole value, not just the part above a
    // limit: new at 45000 gives 10, at 45000.01 gives 20.
    if (estadoMercancia == QLatin1String("NU")) {
        if (F <= 45000)
            return 10;
        if (F <= 60000)
            return 20;
        if (F <= 100000)
            return 40;
        return 60;
    }
    // Any state other than "NU", an empty one included, uses this scale: 50000 gives 30 here and
    // 20 when new.
    if (F <= 7000)
        return 10;
    if (F <= 10000)
        return 15;
    if (F <= 20000)
        return 20;
    if (F <= 50000)
        return 30;
    if (F <= 100000)
        return 45;
    return 60;
}

double CargoVial(double monto, const QDate& hoy) {
    // The yearly charge is 2 % with a floor of 3000, then taken per day. For 200000 on 1 July it
    // is 4000 / 365 * 184, about 2016.44.
    double anual = 0.02 * monto;
    if (anual < 3000)
        anual = 3000;
    // The added 1 counts today, so 31 December still pays one day.
    const qint64 dias = hoy.daysTo(QDate(hoy.year(), 12, 31)) + 1;
    return anual / 365 * double(dias);
}

double CargoAmbiental(double F) {
    // The upper limits are inclusive: 15000 pays 5000 and 15000.01 pays 7000. The result is used
    // as the line's amount without applying the exchange rate.
    if (F < 1)
        return 0;
    if (F <= 15000)
        return 5000;
    if (F <= 25000)
        return 7000;
    return 10000;
}

TRespuestaDec LiquidaDeclaracion(const TDatDec& DatDec, IFuenteLiquidacion& fuente, double cotDivisa,
                                 const QDate& hoy) {
    // Without a cover the regime is empty, which counts as exempt, and the exchange rate is 0,
    // which makes the bases 0.
    const QString regimen = DatDec.Caratula ? DatDec.Caratula->regimen : QString();
    const double cotizacion = DatDec.Caratula ? DatDec.Caratula->cotDivFactura : 0.0;
    const QString clase = fuente.ObtieneImpExpDeclaracion(regimen);
    const bool exportacion = clase == QLatin1String("E");
    const bool importacion = clase == QLatin1String("I");
    const bool exonerado = esExonerado(regimen);

    QList<TItemDec> items;
    items.reserve(DatDec.Items.size());
    QList<TMensajeDec> mensajes;
    int posicion = 0;
    for (const TItemDec& item : DatDec.Items) {
        // Messages carry this position, counted from 1, and not the item's own nroItem.
        ++posicion;
        TItemDec copia = qbx::ClonaTItemDec(item, true);
        copia.Liquidacion.reset();

        // The loop below relies on the order of these lines; DAI must precede SEL, PYC and ISV for
        // their bases to include it.
        QList<TItemTribDec> lineas = fuente.ObtieneTributosArancel(item.posArancelaria);
        // For an exempt import the amounts are still computed below, so they show in the totals as
        // "E"; for an export they become 0.
        if (exportacion || exonerado)
            for (TItemTribDec& l : lineas)
                l.SettipoObligacion(QStringLiteral("E"));

        // F stays in the foreign currency and selects the vehicle scales; B is the converted base
        // of the taxes. 1000 + 100 + 20 at a rate of 25 gives F 1120 and B 28000.
        const double F =
            valor(item.importeFOB) + valor(item.importeFlete) + valor(item.importeSeguro) + valor(item.importeOGastos);
        const double B = F * cotizacion;
        const bool vehiculo = qbx::ArancelEsVehiculo(item.posArancelaria);

        // The source is asked only when the item carries the code.
        auto llevaValida = [&](const char* codigo) {
            for (const TVentaja& v : item.Ventajas)
                if (v.codVentaja == QLatin1String(codigo))
                    return fuente.EsVentajaValida(regimen, v.codVentaja);
            return false;
        };

        TLiqItemDec liq;
        // With B 1000, DAI at 15 gives 150, SEL at 10 on 1150 gives 115, and ISV at 15 on 1265
        // gives 189.75.
        for (TItemTribDec& linea : lineas) {
            linea.baseImponible = B;
            double R = linea.tasa;
            if (linea.concepto == QLatin1String("SEL")) {
                // Comes before the vehicle scale, so this advantage wins for vehicles too. R drops
                // to 0 while the line keeps showing the catalog rate.
                if (llevaValida("036")) {
                    R = 0;
                } else if (vehiculo) {
                    R = TasaSelectivoVehiculo(F, item.estadoMercancia);
                    linea.tasa = R;
                }
                linea.baseImponible += sumaImportes(lineas, {"DAI"});
            } else if (linea.concepto == QLatin1String("PYC")) {
                linea.baseImponible += sumaImportes(lineas, {"DAI", "SEL"});
            } else if (linea.concepto == QLatin1String("ISV")) {
                linea.baseImponible += sumaImportes(lineas, {"DAI", "SEL", "PYC"});
            } else if (linea.concepto == QLatin1String("DAI")) {
                for (const VentajaDAI& fila : kVentajasDAI) {
                    if (!llevaValida(fila.ventaja))
                        continue;
                    if (!fila.tratado) {
                        R = 0;
                    } else {
                        const double T =
                            fuente.ObtieneTasaTratado(item.posArancelaria, QString::fromLatin1(fila.tratado));
                        // A treaty rate of 0 is a real rate and is applied; a negative answer
                        // keeps the normal rate and leaves a message.
                        if (T >= 0) {
                            R = T;
                            linea.tasa = T;
                        } else {
                            mensajes.append(mensaje(posicion, kArancelInvalido));
                        }
                    }
                    // Ends the search even when the treaty had no rate, so later advantages are
                    // not tried.
                    break;
                }
            }
            if (!exportacion) {
                linea.importe = R / 100 * linea.baseImponible;
                // Zero means not yet set, so the first line with a nonzero base fixes the customs
                // value.
                if (liq.valorAduana == 0) {
                    liq.valorAduana = linea.baseImponible;
                    liq.valorAduanaAjus = linea.baseImponible;
                }
                liq.valorAduanaAjusImp += linea.importe;
            } else {
                linea.importe = 0;
                if (liq.valorAduana == 0) {
                    liq.valorAduana = linea.baseImponible;
                    liq.valorAduanaAjus = linea.baseImponible;
                }
                liq.valorAduanaAjusImp = 0;
            }
        }
        if (!lineas.isEmpty())
            liq.valorAduanaAjusImp += liq.valorAduana;

        // Runs after the tax loop, so the vehicle charges enter no tax base, while the road charge
        // is computed on the value plus the taxes.
        if (!exportacion && vehiculo && !exonerado) {
            double S = 0;
            for (const TItemTribDec& l : lineas)
                S += l.importe;
            const double vial = CargoVial(B + S, hoy);
            lineas.append(nuevaLinea(QStringLiteral("VIA"), B, 2, vial));
            liq.valorAduana += vial;
            if (item.estadoMercancia != QLatin1String("NU")) {
                const double ambiental = CargoAmbiental(F);
                lineas.append(nuevaLinea(QStringLiteral("ECO"), B, 100, ambiental));
                liq.valorAduana += ambiental;
            }
        }

        // Tax lines are attached for imports alone; other classes keep the values in `liq` without
        // them.
        if (importacion) {
            for (const TVentaja& v : item.Ventajas) {
                if (fuente.EsVentajaValida(regimen, v.codVentaja))
                    aplicaExoneracion(v.codVentaja, lineas);
                else
                    mensajes.append(mensaje(posicion, kRegimenInvalido));
            }
            liq.SetTributos(lineas);
        }
        copia.SetLiquidacion(liq);
        items.append(std::move(copia));
    }

    TLiqDec liquidacion;
    liquidacion.totalAPagarLiq = 0;
    liquidacion.totalAGarantizarLiq = 0;
    if (importacion) {
        QList<TTribDec> totales;
        double aPagar = totaliza(items, totales);
        // The fixed charge is added only when something is payable, so a fully exempt import has
        // no "STD" total.
        if (aPagar > 0) {
            TTribDec fijo;
            fijo.Setconcepto(QStringLiteral("STD"));
            fijo.SettipoObligacion(QStringLiteral("P"));
            // Five units at `cotDivisa`, not at the invoice rate of the cover: 24.5 gives 122.5
            // before TruncaDoble2.
            fijo.importe = qbx::TruncaDoble2(4, 5 * cotDivisa);
            aPagar += fijo.importe;
            totales.append(fijo);
        }
        liquidacion.SetTributos(totales);
        // Applied once to the final sum; the line amounts and the concept totals stay as computed.
        liquidacion.totalAPagarLiq = qbx::TruncaDoble2(2, aPagar);
    }

    TDatDecResp datos;
    datos.cotDivFactura = cotizacion;
    datos.SetLiquidacion(liquidacion);
    datos.SetItems(items);
    datos.SetMensajes(mensajes);
    TRespuestaDec respuesta;
    respuesta.SetDatDecResp(datos);
    return respuesta;
}

// Gives callers the same test the liquidation applies, so both agree on a regime.
bool EsRegimenExonerado(const QString& ARegimen) {
    return esExonerado(ARegimen);
}

} // namespace qbx::referencias
