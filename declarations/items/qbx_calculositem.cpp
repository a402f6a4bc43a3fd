/*
 * Works out the item editor's amounts, captions and verdicts from its arguments alone. Nothing is
 * kept between calls, so the caller stores what must survive, such as the last match index that
 * AutoCompletaPartida takes and hands back. The mandatory check starts at CamposConError, which
 * asks ReglaCampo for each field's rule and lets CampoFalla judge the value by the test that
 * pruebaDe assigns. Amounts have non-finite values replaced by 0 before they are rounded, and both
 * treaty lists go through one filter.
 */
#include "qbx_calculositem.h"

#include "Comunes.h"
#include "Globales_ListasDec.h"
#include "qbx_numbers.h"
#include "qbx_trim.h"

#include <cmath>

namespace qbx::valoresitem {

namespace {

// How a field's value is judged.
enum class TPrueba {
    Texto,             // the text as it stands is empty
    TextoRecortado,    // the trimmed text is empty
    TextoODescripcion, // the trimmed text is empty or its label reads "NO DEFINIDO"
    Lista,             // no row above the first, or its description reads "NO DEFINIDO"
};

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new field. Without its own case, a field would be judged by its trimmed text, and ReglaCampo
// would return an empty rule for it, so CamposConError would skip it.
TPrueba pruebaDe(TCampoItem campo) {
    switch (campo) {
    case TCampoItem::nroExoneracionAdu:
    case TCampoItem::posArancelaria:
        return TPrueba::TextoODescripcion;
    case TCampoItem::tipoItem:
    case TCampoItem::paisOrigen:
    case TCampoItem::paisProcDestino:
    case TCampoItem::paisAdquisicion:
    case TCampoItem::estadoMercancia:
    case TCampoItem::uniComercial:
    case TCampoItem::uniEstadistica:
        return TPrueba::Lista;
    case TCampoItem::nroItemAsoc:
    case TCampoItem::cantBultos:
    case TCampoItem::cantComercial:
    case TCampoItem::cantEstadistica:
    case TCampoItem::pesoNeto:
    case TCampoItem::pesoBruto:
    case TCampoItem::importeFOB:
    case TCampoItem::importeSeguro:
    case TCampoItem::importeFlete:
    case TCampoItem::importeOGastos:
    case TCampoItem::importeAlmacenaje:
    case TCampoItem::ajusteAIncluir:
    case TCampoItem::ajusteADeducir:
        return TPrueba::Texto;
    case TCampoItem::convenioPerfActivo:
    case TCampoItem::idMatrizInsumos:
    case TCampoItem::decACancelar:
    case TCampoItem::nroItemACancelar:
    case TCampoItem::tituloCourrier:
    case TCampoItem::nroResolucion:
    case TCampoItem::cuotaArancelaria:
    case TCampoItem::descripcion:
        return TPrueba::TextoRecortado;
    }
    return TPrueba::TextoRecortado;
}

// The comparison is exact: other letter case or a surrounding blank does not count as undefined.
bool noDefinido(const QString& texto) {
    return texto == QLatin1String(kNoDefinido);
}

// Infinities become 0 as well as NaN.
double numeroOCero(double v) {
    return std::isfinite(v) ? v : 0.0;
}

// A count of zero or less leaves the name bare; "Documentos" with 3 gives "Documentos(3)".
QString parte(const QString& nombre, int cantidad) {
    return cantidad > 0 ? nombre + u'(' + QString::number(cantidad) + u')' : nombre;
}

} // namespace

double RedondeaDos(double AValor) {
    return qbx::TruncaDoble(2, AValor);
}

QString TextoMonto(double AValor) {
    return qbx::formatFloat(u"##,###,###,##0.00", AValor);
}

double ConvierteMonedaExt(double AValorExt, double AFactor) {
    // The product is tested again because two finite factors can overflow: 1e200 * 1e200 is
    // infinite and ends as 0. Rounding comes last, so the factor is applied with its full
    // precision.
    return RedondeaDos(numeroOCero(numeroOCero(AValorExt) * numeroOCero(AFactor)));
}

double ImportePorcentaje(double AFactura, double APorcentaje) {
    // An invoice of 1250 at 1.5 percent gives 1875 / 100 = 18.75.
    return RedondeaDos(numeroOCero(numeroOCero(AFactura) * numeroOCero(APorcentaje) / 100.0));
}

bool VerificaTratadosAplica(const QString& APosArancel, const QString& ADescPosArancel, const QString& ATipoImpExp,
                            const QString& APaisOrigen) {
    // The length is taken untrimmed, so blanks count towards the 16 characters.
    return APosArancel.size() == 16 && !noDefinido(ADescPosArancel) && ATipoImpExp == QLatin1String("I") &&
           !APaisOrigen.isEmpty();
}

QStringList TratadosAOfrecer(const QStringList& ATratados, const QList<TVentaja>& AVentajas) {
    QStringList quedan;
    for (const QString& codigo : ATratados) {
        // The first test drops codes the item already holds, the second repeats within the input:
        // with A held, the input A, B, B, C gives B, C.
        if (!qbx::ExisteVentaja(AVentajas, codigo) && !quedan.contains(codigo))
            quedan.append(codigo);
    }
    return quedan;
}

QStringList TratadosAAgregar(const QStringList& AMarcados, const QList<TVentaja>& AVentajas) {
    // AVentajas is only read; removing "000" beforehand and adding the returned codes are the
    // caller's work.
    return TratadosAOfrecer(AMarcados, AVentajas);
}

int FilaVentaja(const QList<TVentaja>& AVentajas, const QString& ACodigo) {
    for (int i = 0; i < AVentajas.size(); ++i) {
        if (AVentajas.at(i).codVentaja == ACodigo)
            return i;
    }
    return -1;
}

TAutoCompletado AutoCompletaPartida(const QString& ATecleado, const QString& AAgregado, int AIndice,
                                    const QString& ATextoEdit, int AUltimoIdx) {
    TAutoCompletado r;
    r.UltimoIdx = AUltimoIdx;
    // An index of 0 or below means no match, so it must not end here even when it equals the last
    // one; the branches below decide whether to clear.
    if (AIndice > 0 && AIndice == AUltimoIdx)
        return r; // the same match again: what it showed still holds
    if (AIndice > 0) {
        r.Accion = TAutoCompletado::Describe;
        r.Partida = ATecleado + AAgregado;
        r.UltimoIdx = AIndice;
    } else if (ATecleado.isEmpty() && ATextoEdit.size() == 16) {
        // With no typed part, a complete heading already in the edit is described without a match
        // index. Storing 1 instead of -1 records that something is shown, so a later event without
        // a match clears it.
        r.Accion = TAutoCompletado::Describe;
        r.Partida = qbx::trimBlanks(ATextoEdit);
        r.UltimoIdx = 1;
    } else if (AUltimoIdx != -1) {
        // Clearing happens once. From -1, index 5 describes and stores 5, a second 5 does nothing,
        // index 0 with "99" typed clears and stores -1, and another such event does nothing.
        r.Accion = TAutoCompletado::Limpia;
        r.UltimoIdx = -1;
    }
    return r;
}

// A hidden section is left out whatever its count. Counts 2, 0 and 3 with both sections visible
// give "Documentos(2) / Info. Complementaria / Ventajas(3)".
QString TituloDocumentos(int ADocumentos, bool AVerInfoComp, int AInfoComp, bool AVerVentajas, int AVentajas) {
    QString titulo = parte(QStringLiteral("Documentos"), ADocumentos);
    if (AVerInfoComp)
        titulo += parte(QStringLiteral(" / Info. Complementaria"), AInfoComp);
    if (AVerVentajas)
        titulo += parte(QStringLiteral(" / Ventajas"), AVentajas);
    return titulo;
}

QString ReglaCampo(const TDefItemDec& ARegla, TCampoItem ACampo) {
    switch (ACampo) {
    case TCampoItem::nroExoneracionAdu:
        return ARegla.nroExoneracionAdu;
    case TCampoItem::tipoItem:
        return ARegla.tipoItem;
    case TCampoItem::nroItemAsoc:
        return ARegla.nroItemAsoc;
    case TCampoItem::posArancelaria:
        return ARegla.posArancelaria;
    case TCampoItem::paisOrigen:
        return ARegla.paisOrigen;
    case TCampoItem::paisProcDestino:
        return ARegla.paisProcDestino;
    case TCampoItem::paisAdquisicion:
        return ARegla.paisAdquisicion;
    case TCampoItem::estadoMercancia:
        return ARegla.estadoMercancia;
    case TCampoItem::uniComercial:
        return ARegla.uniComercial;
    case TCampoItem::uniEstadistica:
        return ARegla.uniEstadistica;
    case TCampoItem::cantBultos:
        return ARegla.cantBultos;
    case TCampoItem::cantComercial:
        return ARegla.cantComercial;
    case TCampoItem::cantEstadistica:
        return ARegla.cantEstadistica;
    case TCampoItem::pesoNeto:
        return ARegla.pesoNeto;
    case TCampoItem::pesoBruto:
        return ARegla.pesoBruto;
    case TCampoItem::importeFOB:
        return ARegla.importeFOB;
    case TCampoItem::importeSeguro:
        return ARegla.importeSeguro;
    case TCampoItem::importeFlete:
        return ARegla.importeFlete;
    case TCampoItem::importeOGastos:
        return ARegla.importeOGastos;
    case TCampoItem::importeAlmacenaje:
        return ARegla.importeAlmacenaje;
    case TCampoItem::ajusteAIncluir:
        return ARegla.ajusteAIncluir;
    case TCampoItem::ajusteADeducir:
        return ARegla.ajusteADeducir;
    case TCampoItem::convenioPerfActivo:
        return ARegla.convenioPerfActivo;
    case TCampoItem::idMatrizInsumos:
        return ARegla.idMatrizInsumos;
    case TCampoItem::decACancelar:
        return ARegla.decACancelar;
    case TCampoItem::nroItemACancelar:
        return ARegla.nroItemACancelar;
    case TCampoItem::tituloCourrier:
        return ARegla.tituloCourrier;
    case TCampoItem::nroResolucion:
        return ARegla.nroResolucion;
    case TCampoItem::cuotaArancelaria:
        return ARegla.cuotaArancelaria;
    case TCampoItem::descripcion:
        return ARegla.descripcion;
    }
    return {};
}

bool CampoFalla(const TValorCampo& AValor) {
    switch (pruebaDe(AValor.Campo)) {
    case TPrueba::Texto:
        return AValor.Texto.isEmpty();
    case TPrueba::TextoRecortado:
        return qbx::trimBlanks(AValor.Texto).isEmpty();
    case TPrueba::TextoODescripcion:
        return qbx::trimBlanks(AValor.Texto).isEmpty() || noDefinido(AValor.Descripcion);
    case TPrueba::Lista:
        // Row 0 fails like -1, so the first row of a list counts as no choice. A row above it
        // still fails when its label reads "NO DEFINIDO"; an empty description does not fail by
        // itself.
        return AValor.Fila <= 0 || noDefinido(AValor.Descripcion);
    }
    return false;
}

// The result is empty both when no field fails and when there are no rules, so it does not tell
// the caller which was the case.
QList<TCampoItem> CamposConError(const TDefDatDec* ADefDec, const QList<TValorCampo>& AValores) {
    QList<TCampoItem> errores;
    if (!ADefDec)
        return errores;
    // An unset Item yields a default-constructed rule set, which avoids reading an empty optional.
    const TDefItemDec regla = ADefDec->Item.value_or(TDefItemDec{});
    for (const TValorCampo& v : AValores) {
        // The rule is tested first, so a wrong value in a field that is not mandatory goes
        // unreported. A field listed twice in AValores can be reported twice.
        if (ReglaCampo(regla, v.Campo) == QLatin1String("O") && CampoFalla(v))
            errores.append(v.Campo);
    }
    return errores;
}

} // namespace qbx::valoresitem
