// The data service's answers must never crash, hang or over-allocate the client: an answer either
// inflates within its cap, unwraps and reads into its class, or throws qbx::Error. The first byte
// picks the Content-Encoding (bits 0-1: none, gzip, deflate, an unknown one) and the answer's form
// (bits 2-4); the rest is the body as it came over the wire.

#include "IDuxelWS.h"
#include "qbx_codecservicio.h"
#include "qbx_contratoservicio.h"
#include "qbx_error.h"

#include <cstddef>
#include <cstdint>

namespace {

// The client's cap is 256 MiB; the same code with a smaller one keeps each run short.
constexpr qint64 kLimite = 4 * 1024 * 1024;

void leeFamilia(unsigned forma, const QByteArray& datos) {
    using namespace qbx::servicio;
    switch (forma) {
    case 0:
        (void)TRespuestaDec::FromJSON(LeeTexto(datos));
        break;
    case 1:
        (void)TRespuestaMan::FromJSON(LeeTexto(datos));
        break;
    case 2:
        (void)TRespuestaVarias::FromJSON(LeeTexto(datos));
        break;
    case 3:
        (void)TRespuestaDti::FromJSON(LeeTexto(datos));
        break;
    case 4:
        (void)LeeObjeto<TXValidaResponse>(datos);
        (void)LeeObjeto<TXRegistroBackUp>(datos);
        break;
    case 5:
        (void)TXInventarioCont::FromJSON(LeeTexto(datos));
        (void)TNotificaciones::FromJSON(LeeTexto(datos));
        break;
    case 6:
        (void)LeeLista<TXVideoItem>(datos);
        break;
    default:
        (void)LeeEntero(datos);
        (void)LeeLogico(datos);
        (void)LeeFecha(datos);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const char* const codificaciones[] = {"", "gzip", "deflate", "br"};
    const unsigned selector = data[0];
    const QByteArray cuerpo(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        const QByteArray datos = qbx::servicio::InflaRespuesta(cuerpo, codificaciones[selector & 3], kLimite);
        leeFamilia((selector >> 2) & 7, datos);
    } catch (const qbx::Error&) {
    }
    return 0;
}
