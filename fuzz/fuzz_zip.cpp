// Zip archives held in memory, unpacked with the output cap.

#include "fuzz_lectores.h"
#include "qbx_compresion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)qbx::DescomprimeDynArray(qbxfuzz::bytes(data, size), false);
    return 0;
}
