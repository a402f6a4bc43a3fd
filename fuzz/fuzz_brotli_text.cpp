// Fuzz target of the JSON document text reader: any file must decompress to some text or to the
// empty text, within the size limit, without crashing; and whatever text comes out must survive
// the writer and the reader again.

#include "qbx_brotli.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// The writer runs at quality 11, which is slow on long texts; the round trip is checked on short
// ones only.
constexpr qsizetype kRoundTripLimit = 4096;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray stream =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString text;
    qbx::DescomprimeTextoBrotli(stream, text);
    if (text.size() * 2 > qbx::kMaxTextoBrotliBytes)
        std::abort();
    if (!text.isEmpty() && text.size() <= kRoundTripLimit) {
        QString again;
        qbx::DescomprimeTextoBrotli(qbx::ComprimeTextoBrotli(text), again);
        if (again != text)
            std::abort();
    }
    return 0;
}
