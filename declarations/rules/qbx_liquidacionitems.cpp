/*
 * Pairs a liquidation answer's items with editor rows by item number; the row list follows the
 * answer's order at the call, so sorting the answer afterwards breaks the pairing.
 */
#include "qbx_liquidacionitems.h"

#include <QtCore/QHash>

#include <algorithm>

namespace qbx::declaraciones {

void OrdenaItemsPorNumero(QList<TItemDec>& AItems) {
    std::stable_sort(AItems.begin(), AItems.end(),
                     [](const TItemDec& a, const TItemDec& b) { return a.nroItem < b.nroItem; });
}

QList<int> FilasDeLiquidacion(const QList<TItemDec>& AFilas, const QList<TItemDec>& ARespuesta) {
    QHash<int, int> filaDe;
    filaDe.reserve(AFilas.size());
    for (int i = static_cast<int>(AFilas.size()) - 1; i >= 0; --i)
        filaDe.insert(AFilas.at(i).nroItem, i); // from the end: the first row of a number wins
    QList<int> filas;
    filas.reserve(ARespuesta.size());
    // Answer numbers 3, 9 against rows numbered 1, 3 give 1, -1.
    for (const TItemDec& item : ARespuesta)
        filas.append(filaDe.value(item.nroItem, -1));
    return filas;
}

} // namespace qbx::declaraciones
