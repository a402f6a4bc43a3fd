/*
 * Checks the conversion between Windows-1252 bytes and Unicode text in both directions. Chosen
 * bytes are compared with known code points, all 256 go there and back, and texts outside the code
 * page show what replaces them. Where Qt has its own converter, each byte is compared with that as
 * well.
 */
#include "qbx_windows1252.h"

#include <QtCore/QStringDecoder>
#include <QtTest/QtTest>

using namespace qbx;

class TestWindows1252 : public QObject {
    Q_OBJECT

private slots:
    void decodesTheHighControlRange_data();
    void decodesTheHighControlRange();
    void everyByteRoundTrips();
    void encodes_data();
    void encodes();
    void agreesWithTheSystemConverterWhenThereIsOne();
};

// From 0x80 to 0x9F the code page differs from Latin-1, so most rows lie there; the last three
// check bytes whose code point is the same number.
void TestWindows1252::decodesTheHighControlRange_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("codePoint");
    QTest::newRow("euro") << 0x80 << 0x20AC;
    QTest::newRow("low quote") << 0x82 << 0x201A;
    QTest::newRow("S caron") << 0x8A << 0x0160;
    QTest::newRow("left double quote") << 0x93 << 0x201C;
    QTest::newRow("em dash") << 0x97 << 0x2014;
    QTest::newRow("trade mark") << 0x99 << 0x2122;
    QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
    // The five unassigned bytes map to the control character of the same number, which is what
    // lets every byte survive the round trip.
    QTest::newRow("unassigned 0x81") << 0x81 << 0x0081;
    QTest::newRow("unassigned 0x8D") << 0x8D << 0x008D;
    QTest::newRow("unassigned 0x8F") << 0x8F << 0x008F;
    QTest::newRow("unassigned 0x90") << 0x90 << 0x0090;
    QTest::newRow("unassigned 0x9D") << 0x9D << 0x009D;
    QTest::newRow("no-break space") << 0xA0 << 0x00A0;
    QTest::newRow("n tilde") << 0xF1 << 0x00F1;
    QTest::newRow("ASCII") << 0x41 << 0x41;
}

void TestWindows1252::decodesTheHighControlRange() {
    QFETCH(int, byte);
    QFETCH(int, codePoint);
    const QByteArray bytes(1, static_cast<char>(byte));
    QCOMPARE(fromWindows1252(bytes), QString(QChar(char16_t(codePoint))));
    QCOMPARE(unicodeToWindows1252(char32_t(codePoint)), byte);
}

void TestWindows1252::everyByteRoundTrips() {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = fromWindows1252(all);
    // One character per byte: a count other than 256 would mean a byte was lost or became a
    // surrogate pair.
    QCOMPARE(text.size(), 256);
    QCOMPARE(toWindows1252(text), all);
}

void TestWindows1252::encodes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("Spanish") << QStringLiteral("Año Ñandú")
                             << QByteArray("A\xF1o \xD1"
                                           "and\xFA");
    QTest::newRow("euro and quotes") << QStringLiteral("€ “x”") << QByteArray("\x80 \x93x\x94");
    QTest::newRow("outside the code page") << QStringLiteral("a中b") << QByteArray("a?b");
    // The pair is two UTF-16 units but one character, so it must give one question mark, not two.
    QTest::newRow("surrogate pair is one character") << QStringLiteral("a😀b") << QByteArray("a?b");
    QTest::newRow("lone surrogate") << QString(QChar(char16_t(0xD800))) << QByteArray("?");
    // There is no fallback to a similar letter: the a with a macron does not become a plain a.
    QTest::newRow("Latin Extended-A outside") << QStringLiteral("ā") << QByteArray("?");
}

void TestWindows1252::encodes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(toWindows1252(text), bytes);
}

void TestWindows1252::agreesWithTheSystemConverterWhenThereIsOne() {
    QStringDecoder system("windows-1252");
    if (!system.isValid())
        QSKIP("Qt was built without a Windows-1252 converter");
    for (int b = 0; b < 256; ++b) {
        const QByteArray bytes(1, static_cast<char>(b));
        // decode() returns a lazy result, so it is turned into a QString to give QCOMPARE two
        // values of the same type.
        QCOMPARE(fromWindows1252(bytes), QString(system.decode(bytes)));
    }
}

QTEST_GUILESS_MAIN(TestWindows1252)
#include "test_text_windows1252.moc"
