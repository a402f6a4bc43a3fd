/*
 * Checks the Base64, CRC-32 and byte-to-text helpers, and a keyed scrambler that turns bytes into
 * printable characters. The scrambler is tested in layers: first the raw byte functions with
 * explicit keys, then the detail functions that take text and a key derived from a date, and last
 * the public pair that uses the current day. Encoding and decoding need the same key, so the last
 * test has to watch for a change of day between its two calls.
 */
#include "qbx_encoding.h"
#include "qbx_urlscrambler.h"

#include <QtTest/QtTest>

using namespace qbx;

class TestEncoding : public QObject {
    Q_OBJECT

private slots:
    void base64_data();
    void base64();
    void base64DecodeKeeps7Bits();
    void base64DecodeStream();
    void hash32_data();
    void hash32();
    void bytesATexto();

    void scramblerLengths_data();
    void scramblerLengths();
    void scramblerRoundTrip_data();
    void scramblerRoundTrip();
    void scramblerKey();
    void urlTexts();
    void urlTextsOfToday();
};

void TestEncoding::base64_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("abc") << "abc"
                         << "YWJj";
    QTest::newRow("padding") << "Hola Mundo"
                             << "SG9sYSBNdW5kbw==";
    QTest::newRow("empty") << ""
                           << "";
    // 100 characters are 33 groups of three plus one left over, so 136 characters come out with no
    // line break inserted.
    QTest::newRow("long text stays on one line")
        << QString(100, u'x') << QStringLiteral("eHh4").repeated(33) + QStringLiteral("eA==");
}

void TestEncoding::base64() {
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(Base64Encode(text), encoded);
    QCOMPARE(Base64Decode(encoded), text);
}

void TestEncoding::base64DecodeKeeps7Bits() {
    // Characters and bytes above 127 both become question marks.
    QCOMPARE(Base64Encode(QStringLiteral("ñ")), QStringLiteral("Pw=="));
    // The input holds the bytes C3 B1, the UTF-8 form of ñ. Each byte turns into its own question
    // mark, so the letter isn't put back together.
    QCOMPARE(Base64Decode(QStringLiteral("w7E=")), QStringLiteral("??"));
}

// Unlike Base64Decode, this one replaces the buffer in place and keeps bytes such as 0x00 and
// 0xFF. The explicit length 4 is needed because the expected data starts with a zero byte.
void TestEncoding::base64DecodeStream() {
    QByteArray stream("AAEC/w==");
    Base64DecodeStream(stream);
    QCOMPARE(stream, QByteArray("\x00\x01\x02\xFF", 4));
}

// The expected numbers are the standard CRC-32 values of these texts; the CRC of no data is 0.
void TestEncoding::hash32_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("crc");
    QTest::newRow("abc") << "abc" << 0x352441C2u;
    QTest::newRow("empty") << "" << 0u;
    QTest::newRow("pangram") << "The quick brown fox jumps over the lazy dog" << 0x414FA339u;
}

void TestEncoding::hash32() {
    QFETCH(QString, text);
    QFETCH(quint32, crc);
    QCOMPARE(ObtieneHash32(text), crc);
}

// Each byte becomes the character with the same number, and a zero byte doesn't end the text.
void TestEncoding::bytesATexto() {
    const QString text = BytesATexto(QByteArray("\x00\x41\xE9\xFF", 4));
    QCOMPARE(text.size(), 4);
    QCOMPARE(text[0].unicode(), char16_t(0));
    QCOMPARE(text[1], QChar(u'A'));
    QCOMPARE(text[2].unicode(), char16_t(0xE9));
    QCOMPARE(text[3].unicode(), char16_t(0xFF));
}

// Six bits go into each character and no padding is added: 4 bytes are 32 bits, which need 6
// characters.
void TestEncoding::scramblerLengths_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("characters");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 2;
    QTest::newRow("2") << 2 << 3;
    QTest::newRow("3") << 3 << 4;
    QTest::newRow("4") << 4 << 6;
    QTest::newRow("30") << 30 << 40;
}

void TestEncoding::scramblerLengths() {
    QFETCH(int, bytes);
    QFETCH(int, characters);
    const QByteArray printable = CifraTextoURL(QByteArray(bytes, 'a'), 1234);
    QCOMPARE(printable.size(), characters);
    static const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9+/]*$"));
    QVERIFY(alphabet.match(QString::fromLatin1(printable)).hasMatch());
}

void TestEncoding::scramblerRoundTrip_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("key");
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // 256 bytes are 85 groups of three plus one, so a short last group is covered as well.
    QTest::newRow("every byte") << all << 45356;
    QTest::newRow("one byte") << QByteArray("x") << 0;
    // The low 16 bits of -1 are all set, and key + 1 in the test is then 0.
    QTest::newRow("two bytes, key with high bits") << QByteArray("\xFF\x00", 2) << -1;
    QTest::newRow("text") << QByteArray("usuario=juan&clave=123") << 65535;
}

void TestEncoding::scramblerRoundTrip() {
    QFETCH(QByteArray, text);
    QFETCH(int, key);
    const QByteArray printable = CifraTextoURL(text, key);
    QCOMPARE(DescifraTextoURL(printable, key), text);
    // One byte is left out because a wrong key could happen to give the same byte back.
    if (text.size() > 1)
        QVERIFY(DescifraTextoURL(printable, key + 1) != text);
}

void TestEncoding::scramblerKey() {
    const QByteArray text("mismo texto");
    // Only the low 16 bits of the key count.
    QCOMPARE(CifraTextoURL(text, 0x12345), CifraTextoURL(text, 0x2345));
    // One character carries six bits, too few for a byte, so the next check expects nothing.
    QVERIFY(CifraTextoURL(text, 1) != CifraTextoURL(text, 2));
    // A last group of one character is ignored; foreign characters count as 0.
    QCOMPARE(DescifraTextoURL(QByteArray("A"), 7), QByteArray());
    QCOMPARE(DescifraTextoURL(QByteArray("**"), 7).size(), 1);
}

void TestEncoding::urlTexts() {
    // The key is the day number of the date, the whole part of its TDateTime.
    QCOMPARE(detail::claveTextoURL(QDate(2024, 3, 5)), 45356);
    const QString text = QStringLiteral("Año 2024 – precio 5 € «ok» ?/+");
    const int key = detail::claveTextoURL(QDate(2024, 3, 5));
    const QString encoded = detail::encodeTextoURL(text, key);
    // The scrambler's own alphabet includes + and /, which have a meaning in URLs, so the text
    // layer must not let them through.
    QVERIFY(!encoded.contains(u'+'));
    QVERIFY(!encoded.contains(u'/'));
    QCOMPARE(detail::decodeTextoURL(encoded, key), text);
    QVERIFY(detail::decodeTextoURL(encoded, key + 1) != text);
    // Outside Windows-1252 a character travels as a question mark.
    QCOMPARE(detail::decodeTextoURL(detail::encodeTextoURL(QStringLiteral("a中"), key), key), QStringLiteral("a?"));
}

void TestEncoding::urlTextsOfToday() {
    const QString text = QStringLiteral("Declaración 123/2024+1");
    // The key is the day's: retry once should midnight fall between the two calls.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QDate before = QDate::currentDate();
        const QString decoded = DecodeTextoURL(EncodeTextoURL(text));
        // The same date before and after means both calls used one key, so only then can the
        // result be compared.
        if (QDate::currentDate() == before) {
            QCOMPARE(decoded, text);
            return;
        }
    }
    QFAIL("the day changed twice");
}

QTEST_GUILESS_MAIN(TestEncoding)
#include "test_text_encoding.moc"
