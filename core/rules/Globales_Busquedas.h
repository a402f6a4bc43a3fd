#pragma once

// Small look-ups over the records that the editors use before adding a row.

#include "IDuxelWS.h"

namespace qbx {

// The first complementary datum of that code, or none.
const TInfoComp* ExisteInfoComp(const QList<TInfoComp>& InfoComps, const QString& codDatoComp);

// Packages and gross weight of every line of every title; a line without weight adds none.
void ObtieneTotalesTitulos(const QList<TTitulo>& Titulos, qint32& TotalBultos, double& TotalPeso);

} // namespace qbx
