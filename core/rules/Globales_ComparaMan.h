#pragma once

// The check of a registered manifest against the customs system's copy of it. Every
// difference becomes one error message of the answer, so that the verification shows
// them exactly like errors returned by the customs system.

#include "IDuxelWS.h"

namespace qbx {

// Compares the header, then the titles matched by number with their lines and
// containers. When something differs, the answer's error block is replaced by one
// holding a message (code "0000") per difference, in the order found; when nothing
// differs, or either manifest is null, the answer is left as it was. A comparison that
// cannot be completed keeps the differences found so far and ends with a message that
// says so. Both manifests are only read.
void ComparaManifiestos(const TDatMan* DatManLocal, const TDatMan* DatManDUXEL, TRespuestaMan& RespuestaMan);

// The text of the message that ends a comparison that could not be completed.
QString TextoComparacionIncompleta();

} // namespace qbx
