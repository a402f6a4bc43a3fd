#pragma once
// The value-declaration container "TDECVAL" (the ".ivf" files). The writer writes the current
// layout; the reader reads it and every older one. Failures throw qbx::Error with the system's
// texts.

#include "IDuxelWS.h"

#include <optional>

class QIODevice;

namespace qbx {

inline constexpr qint32 kVersionDecVal = 9;

// From position 0; the stream is left right after the CRC field.
void EscribeDecValStream(QIODevice& stream, const TDecVal& decVal);

// From position 0. None when the tag is not "TDECVAL"; otherwise the stream is left after the
// record.
std::optional<TDecVal> LeeDecValStream(QIODevice& stream);

} // namespace qbx
