// Fuzz target of the image container: any bytes must give a list of images or one of the
// container errors, never a crash or an allocation that the input does not pay for. A buffer and
// any other device must agree; the list read must survive the writer and the reader again.

#include "qbx_imagenes_stream.h"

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
    QList<QByteArray> images;
    QString error;
    qint32 count = 0;
    QString countError;
    bool operator==(const Outcome&) const = default;
};

Outcome read(QIODevice& device) {
    Outcome o;
    try {
        o.images = qbx::LeeImagenesDoctoStream(device);
    } catch (const qbx::Error& e) {
        o.error = e.message();
    }
    try {
        o.count = qbx::ObtieneCantImagenesDoctoStream(device);
    } catch (const qbx::Error& e) {
        o.countError = e.message();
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
    if (a.error.isEmpty()) {
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        qbx::EscribeImagenesDoctoStream(out, a.images);
        if (qbx::LeeImagenesDoctoStream(out) != a.images || qbx::ObtieneCantImagenesDoctoStream(out) != a.images.size())
            std::abort();
    }
    return 0;
}
