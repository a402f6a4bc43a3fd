// The JSON reader must never crash, hang or over-allocate on any text: it either fills a record or
// throws qbx::Error. The input bytes are read as UTF-8 and fed to the two largest records.

#include "IDuxelWS.h"
#include "qbx_error.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const TDatDec d = TDatDec::FromJSON(text);
        (void)d.ToJSON();
    } catch (const qbx::Error&) {
    }
    try {
        const TRespuestaDec r = TRespuestaDec::FromJSON(text);
        (void)r.ToJSON();
    } catch (const qbx::Error&) {
    }
    return 0;
}
