// The ".decdat" reader, with every decoding it may choose.

#include "fuzz_lectores.h"
#include "qbx_decdat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qbx::MessageScript guion;
    (void)qbx::LeeDECDAT(qbxfuzz::bytes(data, size));
    return 0;
}
