#pragma once
// The ".decdat" declaration file (JSON) read into a declaration.

#include "IDuxelWS.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace qbx {

// None and no message for text that is not JSON. Any other failure (a required member missing or
// of another kind, the file unreadable) shows "Error en archivo DECDAT." and returns the
// declaration as far as it was read, none when it failed before the declaration existed.
std::optional<TDatDec> LeeDECDAT(const QByteArray& bytes);
std::optional<TDatDec> LoadDecFromDECDAT(const QString& AFileName);

} // namespace qbx
