#pragma once
// How database values read as text: numbers with the process's decimal separator and without
// group separators, dates as the program shows them ("dd/MM/yyyy", with the time when it is not
// midnight), text blobs decoded from UTF-8.

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace qbx::localdb {

QString textoDeValor(const QVariant& valor);
QString textoDeNumero(double valor);

} // namespace qbx::localdb
