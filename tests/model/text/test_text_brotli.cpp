/*
 * Exercises ComprimeTextoBrotli and DescomprimeTextoBrotli in both directions. Text goes through
 * the pair and must come back unchanged, while two helpers call the brotli library directly, so
 * that one side can be tested without relying on the other. Damaged, odd-length or extended
 * streams then pin down what the reader hands back when its input is not a clean stream.
 */
#include "qbx_brotli.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

#include <brotli/decode.h>
#include <brotli/encode.h>

using namespace qbx;

namespace {

// Compresses raw bytes, for streams that the text helper would never write.
QByteArray brotliOf(const QByteArray& bytes) {
    QByteArray out(static_cast<qsizetype>(BrotliEncoderMaxCompressedSize(bytes.size()) + 16), Qt::Uninitialized);
    // Holds the buffer capacity going in and the number of bytes written coming out, so the resize
    // below must use it only after success.
    size_t size = static_cast<size_t>(out.size());
    if (!BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, static_cast<size_t>(bytes.size()),
                               reinterpret_cast<const uint8_t*>(bytes.constData()), &size,
                               reinterpret_cast<uint8_t*>(out.data())))
        return QByteArray();
    out.resize(static_cast<qsizetype>(size));
    return out;
}

// Decompresses with the library alone, to check the file layout independently of our reader.
QByteArray plainBrotliDecode(const QByteArray& stream, size_t expectedSize) {
    // The expected size is an upper limit, not an exact length: a shorter result is trimmed, a
    // longer one fails. Failure returns a marker word, which cannot be mistaken for an empty text.
    QByteArray out(static_cast<qsizetype>(expectedSize), Qt::Uninitialized);
    size_t size = expectedSize;
    if (BrotliDecoderDecompress(static_cast<size_t>(stream.size()),
                                reinterpret_cast<const uint8_t*>(stream.constData()), &size,
                                reinterpret_cast<uint8_t*>(out.data())) != BROTLI_DECODER_RESULT_SUCCESS)
        return QByteArray("failed");
    out.resize(static_cast<qsizetype>(size));
    return out;
}

QString decompress(const QByteArray& stream) {
    // Starts non-empty so that a reader which leaves its output untouched on bad input fails the
    // tests that expect empty text.
    QString text = QStringLiteral("left over");
    DescomprimeTextoBrotli(stream, text);
    return text;
}

} // namespace

class TestBrotliText : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void fileLayoutIsPlainUtf16LeBrotli();
    void usesTheLargestStandardWindow();
    void notBrotliGivesEmptyText_data();
    void notBrotliGivesEmptyText();
    void oddLengthKeepsTheEvenPrefix();
    void bytesAfterTheStreamAreIgnored();
};

void TestBrotliText::roundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ASCII") << QStringLiteral("{\"Caratula\":{\"regimen\":\"4000\"}}");
    QTest::newRow("outside the ANSI code page") << QStringLiteral("Año € 中文 Ωμέγα");
    QTest::newRow("surrogate pairs") << QStringLiteral("😀 𝄞 𠜎");
    // A low surrogate on its own has no valid UTF-8 form, so this row fails if the text is
    // converted through UTF-8 on the way.
    QTest::newRow("lone surrogate survives") << QString(QChar(char16_t(0xDC00)));
    // 34 characters repeated 20000 times make 680000 UTF-16 units, or 1360000 bytes to decompress.
    QTest::newRow("long") << QStringLiteral("{\"descripcion\":\"TELA DE ALGODÓN\"},").repeated(20000);
}

void TestBrotliText::roundTrip() {
    QFETCH(QString, text);
    const QByteArray stream = ComprimeTextoBrotli(text);
    // Holds for the empty row too: an empty text must still produce a stream.
    QVERIFY(!stream.isEmpty());
    QCOMPARE(decompress(stream), text);
}

void TestBrotliText::fileLayoutIsPlainUtf16LeBrotli() {
    const QString text = QStringLiteral("Aé€😀");
    // Low byte first and no byte order mark: the euro sign 20AC becomes AC 20, and the emoji is
    // the pair D83D DE00. The explicit length 10 is needed because the literal contains zero
    // bytes.
    const QByteArray expected("A\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE", 10);
    QCOMPARE(plainBrotliDecode(ComprimeTextoBrotli(text), 64), expected);
}

void TestBrotliText::usesTheLargestStandardWindow() {
    // The stream header starts with the window size: a 1 bit and three bits of 7 mean 17 + 7.
    const QByteArray stream = ComprimeTextoBrotli(QStringLiteral("texto ").repeated(1000));
    QVERIFY(!stream.isEmpty());
    // The marker bit plus 7 shifted left by one gives 15. The mask drops the upper four bits,
    // which belong to what follows.
    QCOMPARE(static_cast<uchar>(stream[0]) & 0x0F, 0x0F);
}

void TestBrotliText::notBrotliGivesEmptyText_data() {
    QTest::addColumn<QByteArray>("stream");
    for (quint32 seed = 1; seed <= 8; ++seed) {
        // Fixed seeds give the same bytes on every run, with sizes from 161 to 840.
        QRandomGenerator random(seed);
        QByteArray bytes(64 + 97 * seed, Qt::Uninitialized);
        for (char& b : bytes)
            b = static_cast<char>(random.bounded(256));
        QTest::addRow("random bytes %u", seed) << bytes;
    }
    const QByteArray good = ComprimeTextoBrotli(QStringLiteral("declaración ").repeated(50));
    // Part of the text may already be decoded when the input runs out, yet the expected result is
    // empty, not a prefix.
    QTest::newRow("truncated") << good.left(good.size() - 3);
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("JSON text") << QByteArray("{\"a\":1}");
}

void TestBrotliText::notBrotliGivesEmptyText() {
    QFETCH(QByteArray, stream);
    QCOMPARE(decompress(stream), QString());
}

void TestBrotliText::oddLengthKeepsTheEvenPrefix() {
    // Five bytes hold two whole UTF-16 units, and the fifth byte is dropped. A single byte holds
    // none, hence the empty text.
    QCOMPARE(decompress(brotliOf(QByteArray("A\0B\0C", 5))), QStringLiteral("AB"));
    QCOMPARE(decompress(brotliOf(QByteArray("A", 1))), QString());
}

void TestBrotliText::bytesAfterTheStreamAreIgnored() {
    const QString text = QStringLiteral("manifiesto");
    QCOMPARE(decompress(ComprimeTextoBrotli(text) + QByteArray("\x00junk", 5)), text);
}

QTEST_GUILESS_MAIN(TestBrotliText)
#include "test_text_brotli.moc"
