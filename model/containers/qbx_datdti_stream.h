#pragma once
// The transit container "TDATDTI" (the ".itf" files and the history snapshots of a transit): the
// store's transit record with its own packages and items. Failures throw qbx::Error with the
// system's texts.

#include "Comunes.h"

#include <optional>

class QIODevice;

namespace qbx {

inline constexpr qint32 kVersionDatDti = 1;

// From position 0, taking the packages and items from the store record's own lists; the stream
// is left right after the CRC field.
void EscribeDatDtiDBStream(QIODevice& stream, const TDatDtiDB& transito);

// The service's transit record in the same container: the values that only the store keeps (the
// tares, the items' remarks and marks) are written as 0 and empty.
void EscribeDatDtiStream(QIODevice& stream, const TDatDti& transito);
// From position 0. None when the tag is not "TDATDTI"; otherwise the stream is left after the
// record.
std::optional<TDatDtiDB> LeeDatDtiStream(QIODevice& stream);

} // namespace qbx
