// Barcode texts read back into the printable form data; the input is taken as Latin-1 text, as a
// scanner types it.

#include "fuzz_lectores.h"
#include "qbx_compresion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)qbx::LeeCodigoBarra(QString::fromLatin1(qbxfuzz::bytes(data, size)));
    return 0;
}
