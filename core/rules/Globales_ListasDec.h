#pragma once

// Duplicate tests the editors make over a list's rows before they add or change one. The row
// being edited (its position, -1 for none) never counts as a duplicate of itself. Comparisons
// are exact: case and blanks count.

#include "qbx_rec_declaracion.h"

namespace qbx {

// A package line with that number.
bool ExisteLineaBulto(const QList<TLineaBultoDec>& lineas, int filaEditada, qint32 NroLinea);
// A document with that code and reference.
bool ExisteDocumento(const QList<TDocumento>& documentos, int filaEditada, const QString& CodDocto,
                     const QString& Referencia);
// A complementary datum with that code and value.
bool ExisteInfoComp(const QList<TInfoComp>& infoComps, int filaEditada, const QString& codDatoComp,
                    const QString& Valor);
// An advantage with that code.
bool ExisteVentaja(const QList<TVentaja>& ventajas, const QString& CodVentaja);

} // namespace qbx
