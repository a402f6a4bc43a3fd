// The transit XML reader.

#include "fuzz_lectores.h"
#include "qbx_xml_transito.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qbx::MessageScript guion;
    (void)qbx::LeeTransitoXML(qbxfuzz::bytes(data, size));
    // Zero whatever the reader answered, so libFuzzer may keep the input in its corpus.
    return 0;
}
