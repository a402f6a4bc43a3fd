/*
 * Turns a text into a brotli stream of its UTF-16LE bytes and back. Both directions hand the
 * library the whole input at once and loop just to collect output, piece by piece. The decoder
 * gathers its pieces in a list under a size limit, then joins them and fixes the byte order in the
 * text itself.
 */
#include "qbx_brotli.h"

#include <QtCore/QList>
#include <QtCore/QtEndian>

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace qbx {
namespace {

// 11 is brotli's highest quality, which trades speed for size.
constexpr int kQuality = 11;
constexpr int kWindowBits = 24;
// Output room offered to the decoder for each chunk.
constexpr size_t kChunk = 1024 * 1024;

// Two bytes for each code unit, low byte first on any machine; a character outside the basic plane
// takes four.
QByteArray utf16LeBytes(const QString& text) {
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

} // namespace

QByteArray ComprimeTextoBrotli(const QString& text) {
    const QByteArray input = utf16LeBytes(text);
    std::unique_ptr<BrotliEncoderState, decltype(&BrotliEncoderDestroyInstance)> encoder(
        BrotliEncoderCreateInstance(nullptr, nullptr, nullptr), &BrotliEncoderDestroyInstance);
    QByteArray output;
    if (!encoder)
        return output;
    BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_QUALITY, kQuality);
    BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_LGWIN, kWindowBits);
    // The parameter is 32 bits wide, so the hint is capped at 1 GiB; it guides the encoder and
    // does not limit the input.
    BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_SIZE_HINT,
                              static_cast<uint32_t>(std::min<qsizetype>(input.size(), 1 << 30)));

    size_t availableIn = static_cast<size_t>(input.size());
    const uint8_t* nextIn = reinterpret_cast<const uint8_t*>(input.constData());
    uint8_t buffer[64 * 1024];
    // FINISH is right from the first call because no more input will follow. It is repeated until
    // the encoder has emptied its buffers, so even an empty text gives a short valid stream.
    for (;;) {
        size_t availableOut = sizeof buffer;
        uint8_t* nextOut = buffer;
        if (!BrotliEncoderCompressStream(encoder.get(), BROTLI_OPERATION_FINISH, &availableIn, &nextIn, &availableOut,
                                         &nextOut, nullptr))
            return output;
        output.append(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(sizeof buffer - availableOut));
        if (BrotliEncoderIsFinished(encoder.get()))
            return output;
    }
}

void DescomprimeTextoBrotli(const QByteArray& source, QString& text) {
    // Cleared first, so each early return below leaves the empty text that signals failure.
    text.clear();
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!decoder)
        return;

    // The output is gathered in chunks and copied once into the text: growing one buffer would
    // copy a large document again and again.
    QList<QByteArray> chunks;
    qsizetype total = 0;
    size_t availableIn = static_cast<size_t>(source.size());
    const uint8_t* nextIn = reinterpret_cast<const uint8_t*>(source.constData());
    for (;;) {
        // The last chunk shrinks to what the limit still allows, so the total cannot pass it.
        const qsizetype room = std::min<qsizetype>(kChunk, kMaxTextoBrotliBytes - total);
        if (room <= 0)
            return; // the stream wants to grow beyond any real document
        QByteArray chunk(room, Qt::Uninitialized);
        size_t availableOut = static_cast<size_t>(room);
        uint8_t* nextOut = reinterpret_cast<uint8_t*>(chunk.data());
        const BrotliDecoderResult result =
            BrotliDecoderDecompressStream(decoder.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
        // availableOut is the room left unused, so just the bytes really written are kept and
        // counted.
        chunk.truncate(room - static_cast<qsizetype>(availableOut));
        total += chunk.size();
        if (!chunk.isEmpty())
            chunks.append(chunk);
        if (result == BROTLI_DECODER_RESULT_SUCCESS)
            break;
        // An error, or a stream that ends before it is complete, counts as not brotli.
        if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT)
            return;
    }

    // Seven bytes, for example, give 3 units, and 6 bytes are copied.
    const qsizetype units = total / 2;
    text.resize(units);
    char* out = reinterpret_cast<char*>(text.data());
    qsizetype left = units * 2; // an odd last byte is dropped
    for (const QByteArray& chunk : std::as_const(chunks)) {
        const qsizetype n = std::min(left, chunk.size());
        std::memcpy(out, chunk.constData(), static_cast<size_t>(n));
        out += n;
        left -= n;
    }
    // Converted after joining, because a code unit may be split between two chunks.
    qFromLittleEndian<char16_t>(text.constData(), units, text.data());
}

} // namespace qbx
