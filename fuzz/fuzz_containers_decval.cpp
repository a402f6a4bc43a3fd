// Fuzz target of the value-declaration container: any bytes must give a value declaration,
// nothing or one of the container errors, never a crash or an allocation that the input does not
// pay for. A buffer and any other device must agree, and what was read must survive the writer and
// the reader again.

#include "qbx_decval_stream.h"

#include "fuzz_plaindevice.h"
#include "qbx_error.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

template <class T> struct Outcome {
    std::optional<T> value;
    QString error;
    bool operator==(const Outcome&) const = default;
};

Outcome<TDecVal> read(QIODevice& device) {
    Outcome<TDecVal> o;
    try {
        o.value = qbx::LeeDecValStream(device);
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

    const Outcome<TDecVal> a = read(buffer);
    if (!(a == read(plain)))
        std::abort();
    if (a.value) {
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        qbx::EscribeDecValStream(out, *a.value);
        if (qbx::LeeDecValStream(out) != a.value)
            std::abort();
    }
    return 0;
}
