// Fuzz target of the transit container: any bytes must give a transit, nothing or one of the
// container errors, never a crash or an allocation that the input does not pay for. A buffer and
// any other device must agree, and what was read must survive the writer and the reader again.

#include "qbx_datdti_stream.h"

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
    std::optional<TDatDtiDB> value;
    QString error;
    bool operator==(const Outcome&) const = default;
};

Outcome read(QIODevice& device) {
    Outcome o;
    try {
        o.value = qbx::LeeDatDtiStream(device);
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
        qbx::EscribeDatDtiDBStream(out, *a.value);
        if (qbx::LeeDatDtiStream(out) != a.value)
            std::abort();
    }
    return 0;
}
