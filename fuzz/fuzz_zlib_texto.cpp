// zlib streams inflated into text and into bytes, with the output cap.

#include "fuzz_lectores.h"
#include "qbx_compresion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = qbxfuzz::bytes(data, size);
    (void)qbx::DesComprimeZLib(bytes);
    (void)qbx::DescomprimeDynArray(bytes, true);
    return 0;
}
