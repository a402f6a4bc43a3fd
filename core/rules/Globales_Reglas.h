#pragma once

// Rules that rewrite a document in memory before it is validated, printed, exported or
// sent: delivery terms folded into the FOB values or the unit prices, and the fields a
// regime does not allow emptied. They change the document they are given; a caller
// that must keep it works on a copy (Globales_Clonas.h).

#include "Comunes.h"
#include "IDuxelWS.h"

namespace qbx {

// Delivery terms with freight and insurance in the price ("CIF", "DAF", "DAP", "CIP"),
// and with freight alone ("CFR", "CPT"); codes are compared exactly.
bool EsCondEntregaConFleteYSeguro(const QString& ACondicion);
bool EsCondEntregaConFlete(const QString& ACondicion);

// Folds freight (and insurance) into the FOB value of every item but those of type "D"
// and makes the header's invoice total their sum.
void AplicaCondEntrega(TDatDec& DatDec);
// Per supplier: folds transport (and insurance) into the unit prices of its invoice
// items, gathers the value details of its invoices into its first invoice and
// recomputes that one's customs value.
void AplicaCondEntrega(TDecVal& ADecVal);
// Recomputes the totals of an invoice's value detail; absent amounts count as 0.
void RecalculaDetValorAdu(TFactura& AFactura);

// Empties every header field whose header rule is "P", then applies the item rules to
// every item. The regime argument is not used: the rules object decides. Does nothing
// when the declaration, its header, the rules or the header rules are missing.
void AplicaRegimenTDatDec(const QString& regimen, TDatDec* DatDec, const TDefDatDec* DefDatDec);
// Empties every item field whose rule is "P"; does nothing when either is missing.
void AplicaRegimenTItemDec(TItemDec* ItemDec, const TDefItemDec* DefItemDec);

} // namespace qbx
