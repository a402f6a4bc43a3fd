// The declaration exchange XML reader, through the import dispatch: any bytes give a declaration,
// a partial one with a box, or none, and never a crash or a runaway allocation.

#include "fuzz_lectores.h"
#include "qbx_importaxml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qbx::MessageScript guion;
    (void)qbx::ImportaDecXML(qbxfuzz::bytes(data, size), nullptr);
    return 0;
}
