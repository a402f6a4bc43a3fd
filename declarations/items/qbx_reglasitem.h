#pragma once
// The presence rules of an item's fields: which code ("O" mandatory, "F" optional, "P" not allowed)
// each ruled field of the item editor gets under a regime and its field rules.

#include "Comunes.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qbx::declaraciones {

// The ruled fields, by the item property each one carries, in the order the rules are applied.
const QStringList& CamposReglaItem();

// The code a field gets: with rules, the rule's own code, except the three cancellation fields of
// the cancelling regimes ("3051", "6021"), which are mandatory (declaration and item to cancel) or
// optional (associated item) whatever the rules say. Without rules, the FAUCA ("1100") has fixed
// codes; any other regime gets none (empty: nothing is applied).
QString CodigoPresenciaItem(const QString& campo, const QString& regimen, const TDefDatDec* def);

// The code of the item rule of that name in the rules; empty for none (or no rules).
QString ReglaItem(const TDefDatDec* def, const QString& campo);

// Regimes that cancel an earlier declaration's items.
bool EsRegimenCancelacion(const QString& regimen);
// Free-zone transfers: the item carries the transfer kind as the complementary datum "C310".
bool EsRegimenTransferencia(const QString& regimen);
inline bool EsRegimenFAUCA(const QString& regimen) {
    return regimen == QLatin1String("1100");
}

} // namespace qbx::declaraciones
