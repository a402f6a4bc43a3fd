/*
 * Turns plain values (letters, row numbers, amounts, container numbers) into the row, text or
 * decision an editor needs. The functions stand alone except for the category ones, where a code
 * becomes a row and a row becomes a text through one table. Unknown letters, codes and rows give a
 * neutral value instead of an error. State between calls exists only in TBusquedaContenedor, whose
 * result depends on the text and the match of earlier calls.
 */
#include "qbx_reglastitulo.h"

#include "qbx_checks.h"
#include "qbx_numbers.h"
#include "qbx_rec_comun.h"
#include "qbx_trim.h"

#include <QtCore/QHash>

#include <cmath>

namespace qbx::titulo {

namespace {

const QString kNoDefinidoReglas = QStringLiteral("NO DEFINIDO");

struct TCategoria {
    const char16_t* Codigo;
    const char16_t* Descripcion;
};
// Row 0 only keeps the positions aligned: the lookups below treat it apart and give their own
// values for it, so its blank code is never returned.
constexpr TCategoria kCategorias[kFilasCategoria] = {
    {u" ", u"NO DEFINIDO"},
    {u"A", u"CORRESPONDENCIA Y DOCUMENTOS"},
    {u"B", u"ENVIOS SUJETOS AL PAGO DE TRIBUTOS"},
    {u"C", u"ENVIOS NO SUJETOS AL TRAMITE SIMPLIFICADO"},
};

// Amounts are summed as integers scaled by 10,000 so that the total does not drift.
qint64 escalado(double v) {
    // llround takes halves away from zero. 0.1 and 0.2 become 1000 and 2000, which add up to
    // exactly 3000.
    return std::llround(v * 10000.0);
}

} // namespace

TListaPrefijo ListaPrefijo(const QString& ATipoMan) {
    if (ATipoMan == QLatin1String("A"))
        return TListaPrefijo::Aerolineas;
    if (ATipoMan == QLatin1String("T"))
        return TListaPrefijo::Aduanas;
    if (ATipoMan == QLatin1String("M"))
        return TListaPrefijo::Paises;
    return TListaPrefijo::Ninguna;
}

QString CodigoCategoria(int fila) {
    if (fila < 1 || fila >= kFilasCategoria)
        return {};
    return QString::fromUtf16(kCategorias[fila].Codigo);
}

int FilaCategoria(const QString& ACodigo) {
    for (int i = 1; i < kFilasCategoria; ++i) {
        if (ACodigo == QString::fromUtf16(kCategorias[i].Codigo))
            return i;
    }
    return 0;
}

QString DescCategoria(int fila) {
    if (fila < 1 || fila >= kFilasCategoria)
        return kNoDefinidoReglas;
    return QString::fromUtf16(kCategorias[fila].Descripcion);
}

QString DescCategoriaCodigo(const QString& ACodigo) {
    return DescCategoria(FilaCategoria(ACodigo));
}

QString IndicadorMostrado(const QString& AValor) {
    if (AValor == QLatin1String("S") || AValor == QLatin1String("N"))
        return AValor;
    return {};
}

QString TextoTotal(double AFob, double AFlete, double AGastos, double ASeguro) {
    // Each amount is rounded to four decimals before adding, so four amounts of 0.00004 total 0
    // and not 0.00016.
    const qint64 suma = escalado(AFob) + escalado(AFlete) + escalado(AGastos) + escalado(ASeguro);
    return qbx::formatFloat(u"###,###,##0.00", double(suma) / 10000.0);
}

TCierre DecideCierre(int ATipo, bool AModificado, bool AGuardar, bool AVerifica) {
    // Mode 3 is tested before AGuardar, so in that mode even a requested save of a modified
    // document ends in Cancela.
    if (ATipo == 3 || !AModificado)
        return TCierre::Cancela;
    if (AGuardar)
        return AVerifica ? TCierre::Verifica : TCierre::Acepta;
    return TCierre::Pregunta;
}

QString CaptionLista(const QString& ANombre, qsizetype ACantidad) {
    if (ACantidad <= 0)
        return ANombre;
    return ANombre + QLatin1Char('(') + QString::number(ACantidad) + QLatin1Char(')');
}

QString TextoImagenes(const TDocumento& ADoc) {
    // A list read without the image bytes still knows their size.
    const qint64 bytes = ADoc.Imagen.isEmpty() ? ADoc.TamanoImagen : ADoc.Imagen.size();
    if (bytes <= 0)
        return {};
    // Integer division drops the rest: 2047 bytes with 3 images give "1K(3)", and fewer than 1024
    // bytes show as "0K".
    return QString::number(bytes / 1024) + QStringLiteral("K(") + QString::number(ADoc.CantImagenes) + QLatin1Char(')');
}

// Traced with A, B, B, A: row 2 pairs with row 1 and takes the focus; row 3 then pairs with row 0,
// which is earlier, so the focus moves to 3. Filas holds 2 and 3, Cantidad is 2.
TDuplicados BuscaDuplicados(const QStringList& ANumeros) {
    TDuplicados r;
    struct TVisto {
        int Primera = -1;
        qint64 Veces = 0;
    };
    QHash<QString, TVisto> vistos;
    vistos.reserve(ANumeros.size());
    int primeraDelPar = -1; // the earlier row of the first pair found so far
    for (int j = 0; j < ANumeros.size(); ++j) {
        TVisto& v = vistos[ANumeros.at(j)];
        if (v.Veces == 0) {
            v.Primera = j;
        } else {
            // row j pairs with every earlier row of its number
            r.Cantidad += v.Veces;
            r.Filas.append(j);
            // Only the second occurrence of a number can improve the focus: later ones share its
            // Primera and would form a later pair.
            if (v.Veces == 1 && (primeraDelPar < 0 || v.Primera < primeraDelPar)) {
                primeraDelPar = v.Primera;
                r.Enfoca = j;
            }
        }
        ++v.Veces;
    }
    return r;
}

QString MensajeDuplicados(qint64 ACantidad) {
    if (ACantidad <= 0)
        return QStringLiteral("No se encontrarón contenedores duplicados");
    return QString::number(ACantidad) + QStringLiteral(" contenedor(es) duplicado(s)");
}

int TBusquedaContenedor::Busca(const QStringList& ANumeros, const QString& ATexto) {
    if (!FHayTexto || FTexto != ATexto)
        FIndice = -1;
    FTexto = ATexto;
    FHayTexto = true;
    if (ATexto.isEmpty())
        return -1;
    const int inicio = FIndice + 1;
    auto buscaEntre = [&](int desde, int hasta) {
        for (int i = desde; i < hasta; ++i) {
            if (ANumeros.at(i).contains(ATexto, Qt::CaseSensitive))
                return i;
        }
        return -1;
    };
    // With five rows and the last match on row 3, this looks at row 4 and the wrap covers rows 0
    // to 3, so a sole match is found again. If the list has shrunk below inicio, this pass is
    // empty and std::min keeps the wrap inside the list.
    int hallado = buscaEntre(inicio, int(ANumeros.size()));
    // After a match on the first row the search does not wrap back to it.
    if (hallado < 0 && inicio != 1)
        hallado = buscaEntre(0, std::min(inicio, int(ANumeros.size())));
    if (hallado >= 0)
        FIndice = hallado;
    return hallado;
}

void TBusquedaContenedor::Olvida() {
    FTexto.clear();
    FHayTexto = false;
    FIndice = -1;
}

} // namespace qbx::titulo

namespace qbx::lineaman {

qint32 Cantidad(double AValor) {
    return qint32(std::trunc(AValor));
}

std::optional<TDouble> PesoBruto(bool AHabilitado, double AValor) {
    if (!AHabilitado)
        return std::nullopt;
    return TDouble{AValor};
}

std::optional<TDouble> Volumen(double AValor) {
    if (AValor > 0)
        return TDouble{AValor};
    return std::nullopt;
}

bool BloqueaParcial(const QString& AFraccionado, bool AHabilitado) {
    return AFraccionado == QLatin1String("N") && AHabilitado;
}

} // namespace qbx::lineaman

namespace qbx::contenedorman {

bool NumeroValido(const QString& ANumero) {
    // The length is tested before the check digit, so ValidaNroContenedor receives only trimmed
    // texts of 11 characters.
    const QString numero = qbx::trimBlanks(ANumero);
    return numero.size() == 11 && qbx::ValidaNroContenedor(numero);
}

} // namespace qbx::contenedorman
