/*
 * Adds items together, turns tax lines into whole cents and puts declarations in time order. Item
 * amounts go through sumaMontos, so repeated additions keep exact ten-thousandths, while tax lines
 * are counted in whole cents as integers and turned back into doubles at the end. The tax rounding
 * works on a sorted copy of the lines and writes it back over the caller's list once the cents are
 * shared out. No state is kept between calls; the results go into the first argument.
 */
#include "Globales_Sumas.h"

#include "Globales_Clonas.h"
#include "qbx_amounts.h"
#include "qbx_trim.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qbx {

namespace {

using MontoItem = std::optional<TDouble> TItemDec::*;

// The amounts SumaTItemDec adds, as member pointers so that one loop serves them all. An optional
// amount that is not listed here stays as Destino has it.
constexpr MontoItem kMontosSumados[] = {
    &TItemDec::importeFOB,        &TItemDec::importeFlete, &TItemDec::importeSeguro, &TItemDec::importeOGastos,
    &TItemDec::importeAlmacenaje, &TItemDec::pesoNeto,     &TItemDec::pesoBruto,     &TItemDec::cantComercial,
    &TItemDec::cantEstadistica,   &TItemDec::cantBultos,
};

// Joins two texts within a length limit; when the whole source does not fit, as much
// of it as the stored destination leaves room for.
QString acumulaTexto(const QString& destino, const QString& fuente, qsizetype limite) {
    const QString d = trimBlanks(destino);
    const QString f = trimBlanks(fuente);
    // The 1 is the joining blank. With a limit of 200, a destination of 195 characters and a
    // source of 10 need 206, so the join is cut below: left(4) gives 195 + 1 + 4 = 200.
    if (!f.isEmpty() && d.size() + 1 + f.size() <= limite)
        return d + u' ' + f;
    // The check keeps the count given to left() at 0 or more. A destination already at the limit
    // comes back untouched, blanks included.
    if (destino.size() < limite)
        return d + u' ' + f.left(limite - 1 - destino.size());
    return destino;
}

template <class T, class SameKey, class Clone>
void agregaFaltantes(QList<T>& destino, const QList<T>& fuente, SameKey sameKey, Clone clone) {
    for (const T& entry : fuente) {
        bool present = false;
        // The search runs over the growing destination, so an entry that occurs twice in the
        // source is also added once.
        for (const T& existing : destino)
            if (sameKey(existing, entry)) {
                present = true;
                break;
            }
        if (!present)
            destino.append(clone(entry));
    }
}

// Works with any comparison, also one under which a value is "equal" to values that
// differ from each other (a tax concept without a form box), where std::sort may not.
template <class T, class Less> void ordenaPorInsercion(QList<T>& list, Less less) {
    // Neighbours are swapped while the later one is less, so equal entries keep their order. A
    // value without a box stops the movement: boxes 5, none, 3 stay as they are, because 3 is not
    // less than "none".
    for (qsizetype i = 1; i < list.size(); ++i)
        for (qsizetype j = i; j > 0 && less(list.at(j), list.at(j - 1)); --j)
            list.swapItemsAt(j, j - 1);
}

// Whole cents of a value cut to two decimals. The cut works on the decimal form, and
// the count is rounded, not truncated: 0.29 x 100 is 28.999... in binary.
qint64 centavos(double value) {
    const double cut = RoundDown(value, 2);
    // Up to 1e15 the product with 100 is at most 1e17, which fits in 64 bits; anything larger or
    // not finite counts as 0 cents.
    if (!std::isfinite(cut) || std::fabs(cut) > 1e15)
        return 0;
    return std::llround(cut * 100.0);
}

std::optional<int> casillaDe(const QString& concepto, const CasillasTributo& casillas) {
    // Calling an empty std::function would throw, so without a lookup all lines are simply without
    // a box.
    if (!casillas.BuscaCasillaConceptoTax)
        return std::nullopt;
    bool ok = false;
    // An answer starting with "021" gives box 21; an empty or non-numeric start makes toInt fail
    // and leaves the concept without a box.
    const int box = casillas.BuscaCasillaConceptoTax(concepto, QString(), 0, casillas.TipoMan).left(3).toInt(&ok);
    return ok ? std::optional<int>(box) : std::nullopt;
}

// A concept without a box compares equal to every other one.
bool casillaMenor(const std::optional<int>& a, const std::optional<int>& b) {
    return a && b && *a < *b;
}

// Keeps a tax line next to its box, so the catalog is asked once per line and not at every
// comparison.
struct Linea {
    TTribDec tributo;
    std::optional<int> casilla;
};

struct Candidato {
    // Position in the sorted lines, not in the caller's list; it holds because the lines are not
    // moved after the candidates are collected.
    qsizetype indice;
    int tercerDecimal;
    std::optional<int> casilla;
};

} // namespace

void SumaTItemDec(TItemDec& Destino, const TItemDec& Fuente, bool AAcumularDesc) {
    for (MontoItem monto : kMontosSumados) {
        const std::optional<TDouble>& fuente = Fuente.*monto;
        // An amount absent in the source leaves the destination as it is, absent or not; an absent
        // destination counts as 0 once the source has a value.
        if (!fuente)
            continue;
        std::optional<TDouble>& destino = Destino.*monto;
        destino = TDouble{sumaMontos(destino ? destino->Valor : 0.0, fuente->Valor)};
    }

    if (AAcumularDesc) {
        const QString descripcion = acumulaTexto(Destino.descripcion, Fuente.descripcion, 200);
        // The setter runs only for a text that really changed.
        if (descripcion != Destino.descripcion)
            Destino.Setdescripcion(descripcion);
        const QString comentario = acumulaTexto(Destino.comentario, Fuente.comentario, 500);
        if (comentario != Destino.comentario)
            Destino.Setcomentario(comentario);
    } else if (trimBlanks(Destino.descripcion).isEmpty()) {
        // The description decides for both texts: when it is blank, the comment is taken over
        // along with it.
        Destino.Setdescripcion(trimBlanks(Fuente.descripcion));
        Destino.Setcomentario(trimBlanks(Fuente.comentario));
    }

    agregaFaltantes(
        Destino.Ventajas, Fuente.Ventajas,
        [](const TVentaja& a, const TVentaja& b) { return a.codVentaja == b.codVentaja; }, ClonaTVentaja);
    // The same document code with another reference is a different document, so both are kept.
    agregaFaltantes(
        Destino.Documentos, Fuente.Documentos,
        [](const TDocumento& a, const TDocumento& b) {
            return a.codDocumento == b.codDocumento && a.referencia == b.referencia;
        },
        ClonaTDocumento);
    agregaFaltantes(
        Destino.InfoComp, Fuente.InfoComp,
        [](const TInfoComp& a, const TInfoComp& b) { return a.codDatoComp == b.codDatoComp && a.valor == b.valor; },
        ClonaTInfoComp);
}

void RodendeaValoresTributos(QList<TTribDec>& Tributos, double TotPagar, const CasillasTributo& ACasillas) {
    if (Tributos.isEmpty())
        return;

    QList<Linea> lineas;
    lineas.reserve(Tributos.size());
    for (const TTribDec& t : Tributos)
        lineas.append({t, casillaDe(t.concepto, ACasillas)});
    ordenaPorInsercion(lineas, [](const Linea& a, const Linea& b) { return casillaMenor(a.casilla, b.casilla); });

    qint64 sumaCentavos = 0;
    QList<Candidato> candidatos;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        TTribDec& t = lineas[i].tributo;
        // Tested first, so an "STD" line is handled here whatever its sign or obligation type. Its
        // cents count towards the sum, but it never becomes a candidate for an extra cent.
        if (t.concepto == u"STD") {
            t.importe = TruncaDoble(2, t.importe);
            sumaCentavos += centavos(t.importe);
        } else if (t.importe > 0 && t.tipoObligacion != u"E") {
            // Three decimals are kept for now, because the third one decides who gets the missing
            // cents.
            t.importe = RoundDown(TruncaDoble(4, t.importe), 3);
            sumaCentavos += centavos(t.importe);
            const qint64 milesimas = t.importe < 1e15 ? std::llround(t.importe * 1000.0) : 0;
            candidatos.append({i, static_cast<int>(milesimas % 10), lineas[i].casilla});
        }
    }

    // Largest third decimal first, then the lower box; remaining ties keep the line order.
    ordenaPorInsercion(candidatos, [](const Candidato& a, const Candidato& b) {
        if (a.tercerDecimal != b.tercerDecimal)
            return a.tercerDecimal > b.tercerDecimal;
        return casillaMenor(a.casilla, b.casilla);
    });
    // Lines of 10.129 and 5.551 with a total of 15.68 count 1012 + 555 = 1567 cents, so one is
    // missing. It goes to the line with third decimal 9, giving 10.13 and 5.55. A total below the
    // sum takes no cents away.
    qint64 faltantes = std::max<qint64>(0, centavos(TotPagar) - sumaCentavos);
    // Runs through all candidates even when no cent is missing, since this is also where the third
    // decimal is dropped. A line gets at most one extra cent.
    for (const Candidato& c : candidatos) {
        qint64 cents = centavos(lineas[c.indice].tributo.importe);
        if (faltantes > 0) {
            ++cents;
            --faltantes;
        }
        lineas[c.indice].tributo.importe = static_cast<double>(cents) / 100.0;
    }

    for (qsizetype i = 0; i < lineas.size(); ++i)
        Tributos[i] = lineas[i].tributo;
}

void SorteaDatDecs(QList<TDatDec>& ADatDecs) {
    // After pass i, position i holds the earliest of the remaining declarations. Equal times can
    // swap: with times 2a, 2b, 1 the first pass exchanges 2a and 1, leaving 1, 2b, 2a.
    for (qsizetype i = 0; i < ADatDecs.size(); ++i)
        for (qsizetype j = i + 1; j < ADatDecs.size(); ++j)
            if (ADatDecs.at(i).FechaAlta > ADatDecs.at(j).FechaAlta)
                ADatDecs.swapItemsAt(i, j);
}

} // namespace qbx
