#pragma once
// The ".datman" manifest file (JSON) read into a manifest.

#include "IDuxelWS.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace qbx {

// None and no message for text that is not JSON. Any other failure shows "Error en archivo
// DATMAN." and returns the manifest as far as it was read (its titles only when all were read),
// none when it failed before the manifest existed.
std::optional<TDatMan> LeeDATMAN(const QByteArray& bytes);
std::optional<TDatMan> LoadManFromDATMAN(const QString& AFileName);

} // namespace qbx
