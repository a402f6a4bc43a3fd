#pragma once
// Small customs tests and texts that need no document: the container-number check digit, the VIN
// test, vehicle tariff positions and the texts of document statuses.

#include <QtCore/QString>

namespace qbx {

// ISO 6346: four capital letters, six digits and the check digit. The value, trimmed, must have 11
// characters; they are read from the value as given, so leading blanks fail.
bool ValidaNroContenedor(const QString& NroContenedor);
// Accepts every value.
bool ValidaVerificadorVIN(const QString& ANroVin);
// Whether the tariff position is one of vehicles (headings 8701 to 8705, 8711, 8427 and 8716).
bool ArancelEsVehiculo(const QString& Arancel);
// The text of a document status as the lists show it; empty for an unknown code.
QString ObtieneDescripcionEstatus(int Estatus);

} // namespace qbx
