// The ".datman" reader.

#include "fuzz_lectores.h"
#include "qbx_datman_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Must outlive the read below: failure boxes are recorded here instead of shown.
    qbx::MessageScript guion;
    (void)qbx::LeeDATMAN(qbxfuzz::bytes(data, size));
    return 0;
}
