// Answers of the cloud storage must never crash, hang or over-allocate the backup transfer: any
// bytes read as an S3 answer give an upload id, an error code and message within their caps, and a
// status text built from them.

#include "qbx_s3respuesta.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray cuerpo(reinterpret_cast<const char*>(data), qsizetype(size));
    const qbx::platform::s3::RespuestaS3 r = qbx::platform::s3::LeeRespuestaS3(cuerpo);
    if (r.UploadId.size() > qbx::platform::s3::kMaxTexto || r.Codigo.size() > qbx::platform::s3::kMaxTexto ||
        r.Mensaje.size() > qbx::platform::s3::kMaxTexto)
        std::abort();
    (void)qbx::platform::s3::TextoEstado(403, QStringLiteral("Forbidden"), r);
    return 0;
}
