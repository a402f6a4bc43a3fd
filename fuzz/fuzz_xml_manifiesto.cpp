// The manifest XML reader: titles joined to their rows by number on any input.

#include "fuzz_lectores.h"
#include "qbx_xml_manifiesto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qbx::MessageScript guion;
    (void)qbx::LeeManifiestoXML(qbxfuzz::bytes(data, size));
    return 0;
}
