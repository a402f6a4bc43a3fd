/*
 * Tells whether a candidate row would repeat one already in a declaration's list. Each public test
 * hands its list and a key comparison to one shared linear scan, which stops at the first match
 * and changes nothing.
 */
#include "Globales_ListasDec.h"

namespace qbx {

namespace {

// The first row other than the edited one that matches.
template <typename T, typename Coincide> bool existeFila(const QList<T>& filas, int filaEditada, Coincide coincide) {
    // Rows are skipped by position, not by content, so an equal row elsewhere still counts. With
    // -1 no index is skipped, and an empty list gives false.
    for (int f = 0; f < filas.size(); ++f)
        if (f != filaEditada && coincide(filas.at(f)))
            return true;
    return false;
}

} // namespace

bool ExisteLineaBulto(const QList<TLineaBultoDec>& lineas, int filaEditada, qint32 NroLinea) {
    return existeFila(lineas, filaEditada, [&](const TLineaBultoDec& l) { return l.nroLinea == NroLinea; });
}

bool ExisteDocumento(const QList<TDocumento>& documentos, int filaEditada, const QString& CodDocto,
                     const QString& Referencia) {
    // Both parts must match: the same code under another reference is a different document.
    return existeFila(documentos, filaEditada,
                      [&](const TDocumento& d) { return d.codDocumento == CodDocto && d.referencia == Referencia; });
}

bool ExisteInfoComp(const QList<TInfoComp>& infoComps, int filaEditada, const QString& codDatoComp,
                    const QString& Valor) {
    return existeFila(infoComps, filaEditada,
                      [&](const TInfoComp& i) { return i.codDatoComp == codDatoComp && i.valor == Valor; });
}

bool ExisteVentaja(const QList<TVentaja>& ventajas, const QString& CodVentaja) {
    return existeFila(ventajas, -1, [&](const TVentaja& v) { return v.codVentaja == CodVentaja; });
}

} // namespace qbx
