/*
 * Pins down the byte layout of the basic values that the containers are made of, and how their
 * readers behave at the edges. Writers are compared with fixed hex bytes; readers get bytes built
 * by the Bytes helper and must give the value and end right behind it. Reading and CRC tests run
 * on a memory buffer and on a real file, since the reader takes a different path for each, and
 * deviceWith hides the difference. Readers of different types are wrapped as functions returning a
 * QVariant, so one test body can drive them all from a table. The remaining tests cover counts
 * that are negative or too large, optional amounts and peeking at the tag of a container.
 */
#include "container_bytes.h"

#include "qbx_binio.h"
#include "qbx_binstream.h"
#include "qbx_error.h"

#include <QtCore/QTemporaryFile>
#include <QtTest/QtTest>

#include <functional>
#include <memory>

using namespace qbx;
using qbxtest::Bytes;
using qbxtest::errorOf;
using qbxtest::Stream;
using qbxtest::tryRead;

namespace {

// The bytes on a device of the given kind: "buffer" is read in place, "file" through
// QIODevice::read, which are the reader's two paths.
std::unique_ptr<QIODevice> deviceWith(const QString& kind, const QByteArray& bytes) {
    // The temporary file is deleted together with the returned object, so the caller must hold the
    // pointer while it reads. A null result means that the file could not be opened, which callers
    // check first.
    if (kind == QLatin1String("file")) {
        auto file = std::make_unique<QTemporaryFile>();
        if (!file->open())
            return nullptr;
        file->write(bytes);
        // Writing leaves the position at the end; without going back the reader would find no
        // data.
        file->seek(0);
        return file;
    }
    auto buffer = std::make_unique<QBuffer>();
    // The data must be set before the buffer is opened, because QBuffer ignores setData on an open
    // device. Any kind other than "file" ends up here.
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadWrite);
    return buffer;
}

using Reading = std::function<QVariant(QIODevice&)>;

} // namespace

// Lets a reading function be stored as a test column. The macro specialises a Qt template, so it
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Reading)

class TestContainerPrimitives : public QObject {
    Q_OBJECT

private slots:
    void writesTheStoredLayout_data();
    void writesTheStoredLayout();
    void readsOnEveryDevice_data();
    void readsOnEveryDevice();
    void refusesToReadPastTheEnd_data();
    void refusesToReadPastTheEnd();
    void negativeCountsGiveEmptyValues();
    void amountsKeepZeroAndDropNegatives_data();
    void amountsKeepZeroAndDropNegatives();
    void hostileArrayCountIsTheEndOfData();
    void crcIsZlibsFromStartToEnd_data();
    void crcIsZlibsFromStartToEnd();
    void tagOfTheContainer_data();
    void tagOfTheContainer();
};

void TestContainerPrimitives::writesTheStoredLayout_data() {
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("expected");

    // Gives each writer a fresh stream and returns what it left there. The writers therefore run
    // while the table is being built, and the test itself only compares bytes.
    auto write = [](const std::function<void(QIODevice&)>& f) {
        Stream s;
        f(s);
        return s.device().data();
    };
    // Integers take 4 bytes, lowest first, in two's complement: -2 is 0xFFFFFFFE and is stored as
    // fe ff ff ff.
    QTest::newRow("integer") << write([](QIODevice& d) { EscribeEnteroStream(d, -2); })
                             << QByteArray::fromHex("feffffff");
    // 1.5 is 0x3FF8000000000000 as an IEEE double; with the lowest byte first the two significant
    // bytes come last.
    QTest::newRow("double") << write([](QIODevice& d) { EscribeDoubleStream(d, 1.5); })
                            << QByteArray::fromHex("000000000000f83f");
    // The length counts UTF-16 units, not bytes: 3 units take 6 bytes after it. Each unit has its
    // low byte first, so the euro sign, U+20AC, becomes ac 20.
    QTest::newRow("text") << write([](QIODevice& d) { EscribeTextoStream(d, u"ñA€"); })
                          << QByteArray::fromHex("03000000"
                                                 "f100"
                                                 "4100"
                                                 "ac20");
    QTest::newRow("empty text") << write([](QIODevice& d) { EscribeTextoStream(d, u""); })
                                << QByteArray::fromHex("00000000");
    QTest::newRow("bytes") << write([](QIODevice& d) { EscribeBytesStream(d, QByteArray("ab")); })
                           << QByteArray::fromHex("020000006162");
    QTest::newRow("no bytes") << write([](QIODevice& d) { EscribeBytesStream(d, QByteArray()); })
                              << QByteArray::fromHex("00000000");
    // An embedded stream has the same layout as plain bytes, a 4-byte length and the content. The
    // difference shows only on reading, where an empty one counts as absent.
    QTest::newRow("embedded stream") << write([](QIODevice& d) { EscribeMemStream(d, QByteArray("xyz")); })
                                     << QByteArray::fromHex("0300000078797a");
    // Values follow each other without padding or separators: 4 bytes for the integer, 4 for the
    // text length and 2 for the letter, 10 in all.
    QTest::newRow("one after the other") << write([](QIODevice& d) {
        EscribeEnteroStream(d, 7);
        EscribeTextoStream(d, u"a");
    })
                                         << QByteArray::fromHex("07000000"
                                                                "01000000"
                                                                "6100");
}

void TestContainerPrimitives::writesTheStoredLayout() {
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, expected);
    QCOMPARE(written.toHex(), expected.toHex());
}

void TestContainerPrimitives::readsOnEveryDevice_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Reading>("read");
    QTest::addColumn<QVariant>("expected");

    const Reading entero = [](QIODevice& d) { return QVariant(LeeEnteroStream(d)); };
    const Reading doble = [](QIODevice& d) { return QVariant(LeeDoubleStream(d)); };
    const Reading texto = [](QIODevice& d) { return QVariant(LeeTextoStream(d)); };
    const Reading ansi = [](QIODevice& d) { return QVariant(LeeTextoAnsiStream(d)); };
    const Reading bytes = [](QIODevice& d) { return QVariant(LeeBytesStream(d)); };
    // The marker text makes an absent stream visible in the table; an empty QByteArray could not
    // be told from a present but empty one.
    const Reading memoria = [](QIODevice& d) { return QVariant(LeeMemStream(d).value_or("(none)")); };

    for (const QString& device : {QStringLiteral("buffer"), QStringLiteral("file")}) {
        // Returns the row so that the columns can be streamed into it, and puts the device in its
        // name because each row exists once per device.
        auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s %s", qPrintable(device), name); };
        row("integer") << device << Bytes().i32(-123456).data << entero << QVariant(-123456);
        row("double") << device << Bytes().f64(45300.75).data << doble << QVariant(45300.75);
        row("text") << device << Bytes().text(u"Tegucigalpa ñ €"_qs).data << texto << QVariant(u"Tegucigalpa ñ €"_qs);
        // In 8-bit texts the length counts bytes, one per character: 80 is the euro sign, f1 is ñ
        // and 41 is A.
        row("8-bit text") << device << Bytes().counted(QByteArray::fromHex("80f141")).data << ansi
                          << QVariant(u"€ñA"_qs);
        // Contains a zero byte on purpose: the length alone decides where the value ends, not a
        // terminator.
        row("bytes") << device << Bytes().counted("\x00\x01\xff"_qba).data << bytes << QVariant("\x00\x01\xff"_qba);
        row("embedded stream") << device << Bytes().counted("img"_qba).data << memoria << QVariant("img"_qba);
        row("empty embedded stream") << device << Bytes().i32(0).data << memoria << QVariant("(none)"_qba);
    }
}

void TestContainerPrimitives::readsOnEveryDevice() {
    QFETCH(QString, device);
    QFETCH(QByteArray, bytes);
    QFETCH(Reading, read);
    QFETCH(QVariant, expected);

    const std::unique_ptr<QIODevice> d = deviceWith(device, bytes);
    QVERIFY(d);
    QCOMPARE(read(*d), expected);
    // Matters above all for the buffer, which is read in place: the reader must still move the
    // position, or the next value would be read from the same bytes.
    QCOMPARE(d->pos(), qint64(bytes.size()));
}

void TestContainerPrimitives::refusesToReadPastTheEnd_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Reading>("read");

    const Reading entero = [](QIODevice& d) { return QVariant(LeeEnteroStream(d)); };
    const Reading doble = [](QIODevice& d) { return QVariant(LeeDoubleStream(d)); };
    const Reading texto = [](QIODevice& d) { return QVariant(LeeTextoStream(d)); };
    const Reading ansi = [](QIODevice& d) { return QVariant(LeeTextoAnsiStream(d)); };
    const Reading bytes = [](QIODevice& d) { return QVariant(LeeBytesStream(d)); };
    const Reading memoria = [](QIODevice& d) { return QVariant(LeeMemStream(d).value_or("(none)")); };

    for (const QString& device : {QStringLiteral("buffer"), QStringLiteral("file")}) {
        auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s %s", qPrintable(device), name); };
        // One byte less than the value needs, so a reader that returned a partly filled integer
        // would be noticed.
        row("integer of 3 bytes") << device << "\x01\x02\x03"_qba << entero;
        row("double of 7 bytes") << device << "1234567"_qba << doble;
        row("empty stream") << device << QByteArray() << entero;
        // The text claims 3 units, 6 bytes, and only 4 are there.
        row("text one unit short") << device << Bytes().i32(3).raw("a\0b\0"_qba).data << texto;
        row("text with odd byte") << device << Bytes().i32(1).raw("a"_qba).data << texto;
        // 0x7fffffff units would need 4294967294 bytes, which does not fit in a signed 32-bit
        // number. The size must be worked out in a wider type, or the check against the remaining
        // data could be passed by a wrapped value.
        row("text of 2^31-1 units") << device << Bytes().i32(0x7fffffff).raw("a\0"_qba).data << texto;
        row("8-bit text short") << device << Bytes().i32(5).raw("abcd"_qba).data << ansi;
        row("bytes short") << device << Bytes().i32(10).raw("ab"_qba).data << bytes;
        row("embedded stream short") << device << Bytes().i32(4).raw("abc"_qba).data << memoria;
    }
}

void TestContainerPrimitives::refusesToReadPastTheEnd() {
    QFETCH(QString, device);
    QFETCH(QByteArray, bytes);
    QFETCH(Reading, read);

    const std::unique_ptr<QIODevice> d = deviceWith(device, bytes);
    QVERIFY(d);
    // The value read is of no interest; each row must end in the same end-of-data error on both
    // devices, whichever type is being read.
    QCOMPARE(errorOf([&] { read(*d); }), QString::fromUtf16(kErrorFinArchivo));
}

void TestContainerPrimitives::negativeCountsGiveEmptyValues() {
    // A negative count is not checked against the data and consumes only its own 4 bytes.
    Stream s(Bytes().i32(-3).i32(-1).i32(0).i32(-7).i32(42).data);
    QCOMPARE(LeeTextoStream(s), QString());
    QCOMPARE(s.device().pos(), 4);
    QCOMPARE(LeeBytesStream(s), QByteArray());
    // The count here is 0, not negative. Both give an absent embedded stream, never an empty one.
    QCOMPARE(LeeMemStream(s), std::nullopt);
    QCOMPARE(LeeTextoAnsiStream(s), QString());
    // The 42 lies at offset 16, so reading it proves that each of the four values before it
    // consumed just its own count.
    QCOMPARE(LeeEnteroStream(s), 42);
}

void TestContainerPrimitives::amountsKeepZeroAndDropNegatives_data() {
    QTest::addColumn<std::optional<TDouble>>("amount");
    QTest::addColumn<double>("stored");
    QTest::addColumn<std::optional<TDouble>>("readBack");

    // An absent amount is stored as -1, since the layout has no separate flag for it.
    QTest::newRow("absent") << std::optional<TDouble>() << -1.0 << std::optional<TDouble>();
    QTest::newRow("zero") << std::optional<TDouble>(TDouble{0}) << 0.0 << std::optional<TDouble>(TDouble{0});
    QTest::newRow("value") << std::optional<TDouble>(TDouble{12.5}) << 12.5 << std::optional<TDouble>(TDouble{12.5});
    // A negative amount is written as it is but comes back as absent, because reading takes any of
    // the negatives tried here, -1 and -5, as no amount. The round trip is therefore not exact for
    // them, while zero stays a real amount.
    QTest::newRow("negative") << std::optional<TDouble>(TDouble{-5}) << -5.0 << std::optional<TDouble>();
}

void TestContainerPrimitives::amountsKeepZeroAndDropNegatives() {
    QFETCH(std::optional<TDouble>, amount);
    QFETCH(double, stored);
    QFETCH(std::optional<TDouble>, readBack);

    StreamWriter w;
    w.monto(amount);
    // Checks the bytes before reading them back, so that a writer and a reader wrong in the same
    // way cannot hide each other.
    QCOMPARE(w.data().toHex(), Bytes().f64(stored).data.toHex());
    Stream s(w.data());
    StreamReader r(s);
    QCOMPARE(r.monto(), readBack);
}

void TestContainerPrimitives::hostileArrayCountIsTheEndOfData() {
    // Three elements of at least 8 bytes cannot fit in 20 bytes: refused before any is read.
    Stream s(Bytes().i32(3).raw(QByteArray(20, 'x')).data);
    StreamReader r(s);
    QCOMPARE(errorOf([&] { r.cuenta(8); }), QString::fromUtf16(kErrorFinArchivo));

    // 3 elements of 8 bytes take exactly the 24 that follow, so the limit itself is accepted. Only
    // the count is read; the contents do not matter.
    Stream fits(Bytes().i32(3).raw(QByteArray(24, 'x')).data);
    StreamReader r2(fits);
    QCOMPARE(r2.cuenta(8), 3);
}

void TestContainerPrimitives::crcIsZlibsFromStartToEnd_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<quint32>("crc");

    for (const QString& device : {QStringLiteral("buffer"), QStringLiteral("file")}) {
        // 0xCBF43926 is the published check value of CRC-32 for "123456789".
        QTest::addRow("%s whole", qPrintable(device)) << device << qint64(0) << quint32(0xCBF43926);
        // Starting at 3 must give the CRC of the rest alone, as if "456789" were the whole data.
        QTest::addRow("%s from 3", qPrintable(device)) << device << qint64(3) << qbxtest::crcOf("456789");
        // With nothing left to read the CRC-32 is 0, so a start at the end is valid input and not
        // an error.
        QTest::addRow("%s at the end", qPrintable(device)) << device << qint64(9) << quint32(0);
    }
}

void TestContainerPrimitives::crcIsZlibsFromStartToEnd() {
    QFETCH(QString, device);
    QFETCH(qint64, start);
    QFETCH(quint32, crc);

    const std::unique_ptr<QIODevice> d = deviceWith(device, "123456789");
    QVERIFY(d);
    // The device stands at 0 here even when start is 3 or 9, so the function has to seek to start
    // by itself.
    QCOMPARE(CalculaCRCStream(*d, start), crc);
    // The position ends behind the last byte for every start. A caller that wants to read the data
    // afterwards has to seek back.
    QCOMPARE(d->pos(), 9);
}

void TestContainerPrimitives::tagOfTheContainer_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("startAt");
    QTest::addColumn<QString>("tag");

    const QByteArray container = qbxtest::container(u"TDECVAL"_qs, 9, true, Bytes().i32(0).data);
    QTest::newRow("container") << container << qint64(0) << u"TDECVAL"_qs;
    // Position 12 is in the middle of the tag text, which takes bytes 4 to 17. The tag must still
    // come out whole, because it is read from the start of the stream.
    QTest::newRow("read from the start") << container << qint64(12) << u"TDECVAL"_qs;
    QTest::newRow("empty stream") << QByteArray() << qint64(0) << QString();
    // A length that the data cannot satisfy gives an empty tag instead of the end-of-data error
    // that LeeTextoStream raises, so arbitrary data can be probed.
    QTest::newRow("count beyond the data") << Bytes().i32(1000).data << qint64(0) << QString();
}

void TestContainerPrimitives::tagOfTheContainer() {
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, startAt);
    QFETCH(QString, tag);

    Stream s(bytes);
    s.device().seek(startAt);
    QCOMPARE(LeeTipoArchivoStream(s), tag);
    // The stream is rewound after the look at the tag, also when there was none, so it can be
    // handed on to the reader that the tag calls for.
    QCOMPARE(s.device().pos(), 0);
}

// Runs without an application object, which files and buffers do not need.
QTEST_APPLESS_MAIN(TestContainerPrimitives)
#include "test_containers_primitives.moc"
