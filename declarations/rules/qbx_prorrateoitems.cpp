/*
 * Spreads one amount over a list of items by their share of the FOB total, sums single item
 * fields, and assigns one amount or percentage to chosen rows. camposDe and AsignaImporteItems
 * pick the target as a pair of member pointers, value and given flag, which ponValor then writes,
 * so the loops need no code per field. ProrrateaItems takes its shares from CuotaProrrateo and
 * keeps the unspent remainder for the last row, so list order decides which item absorbs the
 * rounding. No state outlives a call; results go into the caller's list.
 */
#include "qbx_prorrateoitems.h"

#include "qbx_calculositem.h"
#include "qbx_numbers.h"
#include "qbx_totalesitems.h"

#include <cmath>

namespace qbx::declaraciones {

namespace {

using valoresitem::RedondeaDos;

using CampoItem = std::optional<TDouble> TItemDec::*;
using FlagItem = bool TItemDec::*;

// Value and flag must belong to the same member of TItemDec, since ponValor raises whatever flag
// it is handed.
struct TCampoProrrateo {
    CampoItem Campo;
    FlagItem Flag;
};

// The fields a prorate kind writes; none for an unknown kind.
QList<TCampoProrrateo> camposDe(QChar tipo) {
    // Codes are matched in upper case, so 'b' falls to the default and ProrrateaItems then writes
    // nothing.
    switch (tipo.unicode()) {
    case u'B':
        return {{&TItemDec::cantBultos, &TItemDec::FcantBultos_Specified}};
    case u'C':
        return {{&TItemDec::cantComercial, &TItemDec::FcantComercial_Specified},
                {&TItemDec::cantEstadistica, &TItemDec::FcantEstadistica_Specified}};
    case u'F':
        return {{&TItemDec::importeFlete, &TItemDec::FimporteFlete_Specified}};
    case u'M':
        return {{&TItemDec::pesoBruto, &TItemDec::FpesoBruto_Specified}};
    case u'N':
        return {{&TItemDec::pesoNeto, &TItemDec::FpesoNeto_Specified}};
    case u'O':
        return {{&TItemDec::importeOGastos, &TItemDec::FimporteOGastos_Specified}};
    case u'P':
        return {{&TItemDec::pesoBruto, &TItemDec::FpesoBruto_Specified},
                {&TItemDec::pesoNeto, &TItemDec::FpesoNeto_Specified}};
    case u'S':
        return {{&TItemDec::importeSeguro, &TItemDec::FimporteSeguro_Specified}};
    default:
        return {};
    }
}

// A value created here counts as given (its flag set, as its setter does); one that exists only
// takes the new value.
void ponValor(TItemDec& item, CampoItem campo, FlagItem flag, double valor) {
    std::optional<TDouble>& destino = item.*campo;
    if (destino) {
        destino->Valor = valor;
    } else {
        destino = TDouble{valor};
        item.*flag = true;
    }
}

double sumaCampo(const QList<TItemDec>& items, CampoItem campo) {
    // The running total is an integer, so binary fractions do not pile up: 0.1 and 0.2 count as
    // 1000 + 2000 and come back as 0.3.
    qint64 total = 0;
    for (const TItemDec& item : items)
        if (const auto& v = item.*campo)
            total = SumaDiezmilesimas(total, v->Valor);
    return DiezmilesimasADouble(total);
}

} // namespace

double CuotaProrrateo(const std::optional<TDouble>& fob, qint64 totalFob, double monto, bool sinDecimales) {
    if (!fob)
        return 0;
    // totalFob is in ten-thousandths while the FOB amount is in units, hence the closing factor
    // 10000. FOB 250 of 1000 is 250 * 100 / 10000000 / 100 * 10000 = 0.25, and an amount of 80
    // gives 20.00. Without a positive total the proportion stays 0 and no division takes place.
    long double proporcion = 0;
    if (totalFob > 0)
        proporcion =
            static_cast<long double>(fob->Valor) * 100.0L / static_cast<long double>(totalFob) / 100.0L * 10000.0L;
    double cuota = RedondeaDos(static_cast<double>(proporcion * static_cast<long double>(monto)));
    // Truncation works on the share already rounded to two decimals, so 3.999 becomes 4.00 and
    // then 4, not 3.
    if (sinDecimales)
        cuota = std::trunc(cuota);
    else if (totalFob > 0 && cuota == 0)
        cuota = 0.01;
    return cuota;
}

TResultadoProrrateo ProrrateaItems(QList<TItemDec>& items, QChar tipo, bool sinDecimales, double monto, qint64 totalFob,
                                   TRespuestaCero respuestaCero) {
    TResultadoProrrateo resultado;
    bool modoCero = false;
    bool modoVacio = false;
    if (monto == 0) {
        if (respuestaCero == TRespuestaCero::Cancelar)
            return resultado;
        modoCero = respuestaCero == TRespuestaCero::Cero;
        modoVacio = respuestaCero == TRespuestaCero::Vacio;
    }
    const QList<TCampoProrrateo> campos = camposDe(tipo);
    // What is still unassigned. With 10 in whole units over three equal rows, the first two take 3
    // each and the last takes 4.
    double resta = monto;
    for (qsizetype fila = 0; fila < items.size(); ++fila) {
        TItemDec& item = items[fila];
        const bool ultima = fila == items.size() - 1;
        double cuota = 0;
        if (!modoCero && !modoVacio) {
            if (!ultima) {
                cuota = CuotaProrrateo(item.importeFOB, totalFob, monto, sinDecimales);
            } else {
                // Raised or rounded-up shares can use up the amount early: 0.02 over three equal
                // rows gives 0.01 and 0.01, and the last finds 0, which is what Inexacto reports.
                cuota = resta;
                if (resta == 0)
                    resultado.Inexacto = true;
            }
            // Held at 0 so that an overspent amount cannot turn into a negative last share.
            resta = resta - cuota > 0 ? resta - cuota : 0;
            // Rounding after the subtraction clears the binary residue the last row's remainder
            // may carry.
            cuota = RedondeaDos(cuota);
        }
        // Zero is written just for the answer Cero; otherwise a share of 0 removes the field's
        // value.
        const bool escribe = !modoVacio && (cuota > 0 || modoCero);
        for (const TCampoProrrateo& c : campos) {
            if (escribe)
                ponValor(item, c.Campo, c.Flag, cuota);
            else
                (item.*c.Campo).reset();
        }
    }
    resultado.Hecho = true;
    return resultado;
}

double SumaCantComercial(const QList<TItemDec>& items) {
    return sumaCampo(items, &TItemDec::cantComercial);
}

double SumaPesoBruto(const QList<TItemDec>& items) {
    return sumaCampo(items, &TItemDec::pesoBruto);
}

double SumaPesoNeto(const QList<TItemDec>& items) {
    return sumaCampo(items, &TItemDec::pesoNeto);
}

TTextosAsignacion TextosAsignacion(TImporteAsignado tipo) {
    switch (tipo) {
    case TImporteAsignado::FOB:
        return {QStringLiteral("Digite valor FOB a asignar"), QStringLiteral("Valor FOB")};
    case TImporteAsignado::FleteValor:
        return {QStringLiteral("Digite monto flete a asignar"), QStringLiteral("Monto flete")};
    case TImporteAsignado::FletePorcentaje:
        return {QStringLiteral("Digite porcentaje flete a asignar"), QStringLiteral("Porcentaje flete")};
    case TImporteAsignado::SeguroValor:
        return {QStringLiteral("Digite monto seguro a asignar"), QStringLiteral("Monto seguro")};
    case TImporteAsignado::SeguroPorcentaje:
        return {QStringLiteral("Digite porcentaje seguro a asignar"), QStringLiteral("Porcentaje seguro")};
    case TImporteAsignado::OGastosValor:
        return {QStringLiteral("Digite monto otros gastos a asignar"), QStringLiteral("Monto otros gastos")};
    case TImporteAsignado::OGastosPorcentaje:
        return {QStringLiteral("Digite porcentaje otros gastos a asignar"), QStringLiteral("Porcentaje otros gastos")};
    }
    return {};
}

// AsignaImporteItems relies on this test: a percentage kind left out here would have its
// percentage written as if it were an amount.
bool EsPorcentaje(TImporteAsignado tipo) {
    return tipo == TImporteAsignado::FletePorcentaje || tipo == TImporteAsignado::SeguroPorcentaje ||
           tipo == TImporteAsignado::OGastosPorcentaje;
}

QString PreguntaAsignacionImporte(double valor, const QString& etiqueta) {
    return QStringLiteral("¿Está seguro(a) de asignar '") + qbx::formatFloat(u"##########0.00##", valor) +
           QStringLiteral("' a ") + etiqueta + QStringLiteral(" de los ítems seleccionados?");
}

QList<int> AsignaImporteItems(QList<TItemDec>& items, const QList<int>& filas, TImporteAsignado tipo, double valor) {
    TCampoProrrateo campo{&TItemDec::importeFOB, &TItemDec::FimporteFOB_Specified};
    switch (tipo) {
    case TImporteAsignado::FOB:
        break;
    case TImporteAsignado::FleteValor:
    case TImporteAsignado::FletePorcentaje:
        campo = {&TItemDec::importeFlete, &TItemDec::FimporteFlete_Specified};
        break;
    case TImporteAsignado::SeguroValor:
    case TImporteAsignado::SeguroPorcentaje:
        campo = {&TItemDec::importeSeguro, &TItemDec::FimporteSeguro_Specified};
        break;
    case TImporteAsignado::OGastosValor:
    case TImporteAsignado::OGastosPorcentaje:
        campo = {&TItemDec::importeOGastos, &TItemDec::FimporteOGastos_Specified};
        break;
    }
    const bool porcentaje = EsPorcentaje(tipo);
    QList<int> cambiadas;
    for (int fila : filas) {
        if (fila < 0 || fila >= items.size())
            continue;
        TItemDec& item = items[fila];
        if (porcentaje) {
            if (!item.importeFOB)
                continue;
            // 5 percent on a FOB of 1200 writes 60.00. The percentage kinds target freight,
            // insurance or other expenses, so the FOB read here is not changed by the write.
            ponValor(item, campo.Campo, campo.Flag, valoresitem::ImportePorcentaje(item.importeFOB->Valor, valor));
        } else {
            ponValor(item, campo.Campo, campo.Flag, valor);
        }
        // A row repeated in filas is written again with the same value and listed twice.
        cambiadas.append(fila);
    }
    return cambiadas;
}

} // namespace qbx::declaraciones
