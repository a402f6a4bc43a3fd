// Fuzz target of the declaration containers: any bytes must give a declaration, nothing or one of
// the container errors, never a crash or an allocation that the input does not pay for. The same
// bytes read in place (a buffer) and through QIODevice::read (any other device) must agree, and a
// declaration that was read must survive the writer and the reader again.

#include "fuzz_plaindevice.h"
#include "qbx_datdec_stream.h"
#include "qbx_error.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Outcome {
    std::optional<TDatDec> standalone;
    QString standaloneError;
    std::optional<TDatDec> embedded;
    QString embeddedError;
    qbx::TDatDecsLeidas list;
};

Outcome readAll(QIODevice& device) {
    Outcome o;
    try {
        o.standalone = qbx::LeeDatDecStream(device, true);
    } catch (const qbx::Error& e) {
        o.standaloneError = e.message();
    }
    device.seek(0);
    try {
        o.embedded = qbx::LeeDatDecStream(device, false);
    } catch (const qbx::Error& e) {
        o.embeddedError = e.message();
    }
    o.list = qbx::LeeDatDecsStream(device);
    return o;
}

bool sameList(const qbx::TDatDecsLeidas& a, const qbx::TDatDecsLeidas& b) {
    return a.Error == b.Error && a.Declaraciones == b.Declaraciones;
}

void checkRoundTrip(const TDatDec& read) {
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    qbx::EscribeDatDecStream(out, read, true);
    TDatDec expected = read;
    expected.NroProyecto = 0; // the writer does not carry it
    if (qbx::LeeDatDecStream(out, true) != expected)
        std::abort();

    QBuffer list;
    list.open(QIODevice::ReadWrite);
    qbx::EscribeDatDecsStream(list, {expected, expected});
    const qbx::TDatDecsLeidas back = qbx::LeeDatDecsStream(list);
    if (!back.Error.isEmpty() || back.Declaraciones != QList<TDatDec>{expected, expected})
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    PlainDevice plain(bytes);

    const Outcome a = readAll(buffer);
    const Outcome b = readAll(plain);
    if (a.standalone != b.standalone || a.standaloneError != b.standaloneError || a.embedded != b.embedded ||
        a.embeddedError != b.embeddedError || !sameList(a.list, b.list))
        std::abort();

    if (a.standalone)
        checkRoundTrip(*a.standalone);
    return 0;
}
