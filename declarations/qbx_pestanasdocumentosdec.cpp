/*
 * Keeps copies of the record's extra-documents text and waybill number, which the header's getters
 * later return as they came.
 */
#include "qbx_pestanasdocumentosdec.h"

namespace qbx::declaraciones {

void TPestanasDocumentosOcultas::LlenaDatosExtra(const TDatDec& ADatDec) {
    FDatosExtra = ADatDec.DatosExtra;
    FNroCartaPorte = ADatDec.NroCartaPorte;
}

bool TPestanasDocumentosOcultas::LlenaPoliza(const TDatDec&) {
    return false;
}

} // namespace qbx::declaraciones
