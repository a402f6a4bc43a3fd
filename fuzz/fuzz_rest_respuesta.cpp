// The customs REST service's answers must never crash or hang the printout client: any bytes read
// to one text, the answer's "response" or "faultString", or the text of an answer that is not JSON.

#include "qbx_respuestarest.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray cuerpo(reinterpret_cast<const char*>(data), qsizetype(size));
    const qbx::servicio::TRespuestaRest respuesta = qbx::servicio::LeeRespuestaRest(cuerpo);
    (void)respuesta.Texto.size();
    return 0;
}
