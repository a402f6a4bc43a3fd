// Writing and reading the declaration container of a 1,000-item declaration, beside a plain
// memcpy of the same bytes. Prints MB/s and how many times slower than memcpy each side is.

#include "qbx_brotli.h"
#include "sample_documents.h"

#include "qbx_datdec_stream.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

// Returns the shortest of the rounds in seconds. Whatever f allocates or frees is part of its
// time.
template <class F> static double bestSeconds(int rounds, F&& f) {
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

int main() {
    const TDatDec d = sampleDeclaration(1000);

    QBuffer stored;
    stored.open(QIODevice::ReadWrite);
    qbx::EscribeDatDecStream(stored, d, true);
    // The bytes are kept before the read-back below, and serve both as input for the read rounds
    // and as the block memcpy copies.
    const QByteArray bytes = stored.data();
    const double mb = bytes.size() / 1e6;
    // A failed read becomes an empty declaration, whose 0 items fail the check. The timed reads
    // further down use the result without testing it and rely on this check.
    if (qbx::LeeDatDecStream(stored, true).value_or(TDatDec()).Items.size() != 1000) {
        std::printf("the container did not read back\n");
        return 1;
    }

    // Being volatile, the sink forces each round's result to be used, so the compiler cannot drop
    // the work being timed.
    volatile qsizetype sink = 0;
    const double write = bestSeconds(9, [&] {
        // A new buffer in each round makes the write pay for growing its storage every time.
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        qbx::EscribeDatDecStream(out, d, true);
        sink = sink + out.size();
    });
    const double read = bestSeconds(9, [&] {
        QBuffer in;
        // The data goes in before the buffer is opened, because QBuffer ignores setData while it
        // is open.
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        sink = sink + qbx::LeeDatDecStream(in, true)->Items.size();
    });
    QByteArray copy(bytes.size(), Qt::Uninitialized);
    const double memcpyTime = bestSeconds(9, [&] {
        std::memcpy(copy.data(), bytes.constData(), size_t(bytes.size()));
        sink = sink + copy[copy.size() / 2];
    });

    std::printf("\"TDATDEC\" container of a 1,000-item declaration: %.2f MB\n", mb);
    // MB are millions of bytes: 2 MB written in 4 ms would print as 500 MB/s. All three sides
    // handle the same bytes, so dividing times gives the slowdown directly.
    std::printf("write:  %8.1f MB/s (%.2f ms), %.0f times memcpy's time\n", mb / write, write * 1e3,
                write / memcpyTime);
    std::printf("read:   %8.1f MB/s (%.2f ms), %.0f times memcpy's time\n", mb / read, read * 1e3, read / memcpyTime);
    std::printf("memcpy: %8.1f MB/s (%.3f ms)\n", mb / memcpyTime, memcpyTime * 1e3);

    // For information: the JSON document file of the same declaration, brotli at quality 11.
    const QString json = d.ToJSON();
    QByteArray packed;
    QElapsedTimer t;
    t.start();
    packed = qbx::ComprimeTextoBrotli(json);
    const double packSeconds = t.nsecsElapsed() / 1e9;
    t.restart();
    QString unpacked;
    qbx::DescomprimeTextoBrotli(packed, unpacked);
    const double unpackSeconds = t.nsecsElapsed() / 1e9;
    // QString keeps two bytes per UTF-16 unit, hence the doubled size. Packing and unpacking are
    // timed once each, and a mismatch shows in the text without changing the exit code.
    std::printf("brotli (quality 11) of its JSON: %.2f MB of UTF-16 text -> %.3f MB in %.0f ms; decoded in %.1f ms%s\n",
                json.size() * 2 / 1e6, packed.size() / 1e6, packSeconds * 1e3, unpackSeconds * 1e3,
                unpacked == json ? "" : " (MISMATCH)");
    return 0;
}
