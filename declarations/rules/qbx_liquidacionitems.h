#pragma once
// Which editor row takes which liquidation of an answer's items.

#include "qbx_rec_declaracion.h"

#include <QtCore/QList>

namespace qbx::declaraciones {

// Sorts the answer's items by ascending item number, in place; equal numbers keep their order.
void OrdenaItemsPorNumero(QList<TItemDec>& AItems);

// For each answer item, in its order, the editor row holding the same item number (the first
// such row), or -1 when no row does. Rows are matched by number, not by position, so a number the
// answer leaves out does not shift the later rows.
QList<int> FilasDeLiquidacion(const QList<TItemDec>& AFilas, const QList<TItemDec>& ARespuesta);

} // namespace qbx::declaraciones
