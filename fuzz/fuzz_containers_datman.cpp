// Fuzz target of the manifest container: any bytes must give a manifest with its remark and
// records, nothing or one of the container errors, never a crash or an allocation that the input
// does not pay for. A buffer and any other device must agree, and what was read must survive the
// writer and the reader again.

#include "qbx_datman_stream.h"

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
    std::optional<qbx::TDatManLeido> value;
    QString error;
};

bool same(const qbx::TDatManLeido& a, const qbx::TDatManLeido& b) {
    return a.Manifiesto == b.Manifiesto && a.Observacion == b.Observacion && a.Registro == b.Registro &&
           a.Presentacion == b.Presentacion;
}

bool same(const Outcome& a, const Outcome& b) {
    if (a.error != b.error || a.value.has_value() != b.value.has_value())
        return false;
    return !a.value || same(*a.value, *b.value);
}

Outcome read(QIODevice& device) {
    Outcome o;
    try {
        o.value = qbx::LeeDatManStream(device);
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
    if (!same(a, read(plain)))
        std::abort();
    if (a.value) {
        const qbx::TDatManLeido& m = *a.value;
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        qbx::EscribeDatManRegStream(out, m.Manifiesto, m.Observacion, m.Registro, m.Presentacion);
        const std::optional<qbx::TDatManLeido> again = qbx::LeeDatManStream(out);
        if (!again || !same(*again, m))
            std::abort();
    }
    return 0;
}
