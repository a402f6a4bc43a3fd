#pragma once
// The printable-form container "TPOLIZA": the form data of a declaration with its lines and its
// liquidation table. Its compact variant "TPOLIZAA" (the bar-code payload) keeps the form-header
// texts as 8-bit Windows-1252 texts. Failures throw qbx::Error with the system's texts.

#include "Comunes.h"

#include <optional>

class QIODevice;

namespace qbx {

inline constexpr qint32 kVersionPoliza = 5;

// From position 0; with useAnsiString the compact variant. The stream is left right after the
// CRC field.
void EscribePolizaStream(QIODevice& stream, const TPoliza& poliza, bool useAnsiString);

// From position 0, either variant. None when the tag is neither "TPOLIZA" nor "TPOLIZAA";
// otherwise the stream is left after the record. The form's key (AnioId of old layouts, NroId)
// is not stored: the caller sets it.
std::optional<TPoliza> LeePolizaStream(QIODevice& stream);

} // namespace qbx
