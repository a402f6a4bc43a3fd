// The outside broker file read as a declaration and as a value declaration.

#include "fuzz_lectores.h"
#include "qbx_importaxml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qbx::MessageScript guion;
    const QByteArray bytes = qbxfuzz::bytes(data, size);
    (void)qbx::ImportaDecXML(bytes, nullptr);
    (void)qbx::ImportaDecValXML(bytes);
    return 0;
}
