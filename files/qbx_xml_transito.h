#pragma once
// The transit XML file (root "DAT-DTI") read into the transit record as the program keeps it.

#include "Comunes.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace qbx {

// Any failure shows "Error en archivo XML" and returns what was built: none when the bytes are not
// a transit document; a number leaf that is absent, empty or not a number stops the read.
std::optional<TDatDtiDB> LeeTransitoXML(const QByteArray& bytes);
std::optional<TDatDtiDB> LoadDtiFromXML(const QString& FileName);

} // namespace qbx
