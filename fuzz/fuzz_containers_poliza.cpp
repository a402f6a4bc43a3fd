// Fuzz target of the printable-form container, in both variants: any bytes must give a form,
// nothing or one of the container errors, never a crash or an allocation that the input does not
// pay for. A buffer and any other device must agree, and a form read from the full variant must
// survive the writer and the reader again (the compact one keeps only what the code page holds).

#include "qbx_poliza_stream.h"

#include "fuzz_plaindevice.h"
#include "qbx_error.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Outcome {
    std::optional<TPoliza> value;
    QString error;
    bool operator==(const Outcome&) const = default;
};

Outcome read(QIODevice& device) {
    Outcome o;
    try {
        o.value = qbx::LeePolizaStream(device);
    } catch (const qbx::Error& e) {
        o.error = e.message();
    }
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    PlainDevice plain(bytes);

    const Outcome a = read(buffer);
    if (!(a == read(plain)))
        std::abort();
    if (a.value) {
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        qbx::EscribePolizaStream(out, *a.value, false);
        if (qbx::LeePolizaStream(out) != a.value)
            std::abort();
        // The compact variant must at least read back without an error.
        QBuffer compact;
        compact.open(QIODevice::ReadWrite);
        qbx::EscribePolizaStream(compact, *a.value, true);
        if (!qbx::LeePolizaStream(compact))
            std::abort();
    }
    return 0;
}
