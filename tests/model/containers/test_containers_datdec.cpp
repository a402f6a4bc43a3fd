/*
 * Tests the reader and writer of the declaration container and of the list container that holds
 * several declarations. A fixture gives the bytes of a record together with the declaration they
 * stand for, so the two directions are checked against the same bytes. Round trips add cases
 * beyond the fixture, with asRead() turning the declaration written into the one expected back.
 * Other tests damage a record or a list and expect one particular error. The last argument of both
 * single-record functions tells a standalone record, whose CRC covers its body, from an embedded
 * one, whose CRC field holds 0.
 */
#include "container_bytes.h"
#include "declaration_fixture.h"

#include "qbx_binstream.h"
#include "qbx_datdec_stream.h"
#include "qbx_error.h"

#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTemporaryFile>
#include <QtTest/QtTest>

#include <functional>

using namespace qbx;
using qbxtest::Bytes;
using qbxtest::DeclarationOptions;
using qbxtest::errorOf;
using qbxtest::Stream;
using qbxtest::tryRead;

namespace {

// Returns the whole buffer and not what follows the position: a standalone write leaves the device
// just after the CRC field, so reading on from there would miss the header.
QByteArray written(const TDatDec& d) {
    Stream s;
    EscribeDatDecStream(s, d, true);
    return s.device().data();
}

// What reading gives for a record that went through the writer: a header record always, the
// header's item count taken from the items when there are any, and no project number.
TDatDec asRead(TDatDec d) {
    d.NroProyecto = 0;
    // Both branches give a reference to the header inside d, so the change of canItems below lands
    // in the declaration that is returned and not in a copy.
    TCaratulaDec& c = d.Caratula ? *d.Caratula : d.Caratula.emplace();
    if (!d.Items.isEmpty())
        c.canItems = qint32(d.Items.size());
    return d;
}

QByteArray withVersion(QByteArray bytes, qint32 version) {
    // The version follows the tag, which is 4 bytes of length and 7 characters of 2 bytes, so it
    // sits at offset 18 and the bytes must begin with the record's own tag. The CRC covers only
    // the body, so it still matches after this change and the version is what gets reported.
    qToLittleEndian<qint32>(version, bytes.data() + 4 + 2 * 7);
    return bytes;
}

} // namespace

// Qt Test finds these slots by name: one ending in _data fills the table for the slot without that
// ending, which then runs once for each row. Rename both together, or the rows are lost.
class TestContainerDatDec : public QObject {
    Q_OBJECT

private slots:
    void readsEveryLayout_data();
    void readsEveryLayout();
    void writesTheCurrentLayout_data();
    void writesTheCurrentLayout();
    void headerOfANewDeclaration();
    void roundTrips_data();
    void roundTrips();
    void itemCountFollowsTheItems_data();
    void itemCountFollowsTheItems();
    void readsThroughAFile();
    void writesStraightToASaveFile();
    void crcIsCheckedOnlyStandalone();
    void refusesVersions_data();
    void refusesVersions();
    void otherTagGivesNothing();
    void truncatedAnywhereIsTheEndOfData_data();
    void truncatedAnywhereIsTheEndOfData();
    void hostileItemCountIsRefused();
    void manyBareItemsOfTheOldestLayout();
    void embeddedRecordKeepsItsPlace();
    void listWritesEmbeddedRecordsWithoutCrc();
    void listRoundTrips();
    void damagedListKeepsTheDeclarationsBefore_data();
    void damagedListKeepsTheDeclarationsBefore();
    void listWithOtherTagIsEmpty();
};

void TestContainerDatDec::readsEveryLayout_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("regimen");
    // Two rows for each layout, because regimen 1100 brings the export block. A higher
    // kVersionDatDec adds its own rows here, and the fixture must then be able to build that
    // layout.
    for (int v = 1; v <= kVersionDatDec; ++v) {
        QTest::addRow("v%d", v) << v << QStringLiteral("4000");
        QTest::addRow("v%d export", v) << v << QStringLiteral("1100");
    }
}

void TestContainerDatDec::readsEveryLayout() {
    QFETCH(int, version);
    QFETCH(QString, regimen);
    DeclarationOptions o;
    o.version = version;
    o.regimen = regimen;
    const qbxtest::DeclarationFixture fx = qbxtest::declarationFixture(o);

    Stream s(fx.bytes);
    QString error;
    const std::optional<TDatDec> d = tryRead([&] { return LeeDatDecStream(s, true); }, error);
    // The error text is compared before the optional is tested, so that a refused record shows the
    // reader's message and not just a missing value.
    QCOMPARE(error, QString());
    QVERIFY(d);
    // The JSON is compared first because a mismatch then shows which field differs; operator==
    // afterwards compares the objects themselves.
    QCOMPARE(d->ToJSON(), fx.expected.ToJSON());
    QVERIFY(*d == fx.expected);
    // Equal values would not reveal bytes left unread at the end, so the position must be there
    // too.
    QCOMPARE(s.device().pos(), qint64(fx.bytes.size()));
}

void TestContainerDatDec::writesTheCurrentLayout_data() {
    QTest::addColumn<QString>("regimen");
    QTest::newRow("import") << QStringLiteral("4000");
    QTest::newRow("export carries its block") << QStringLiteral("1100");
}

void TestContainerDatDec::writesTheCurrentLayout() {
    QFETCH(QString, regimen);
    DeclarationOptions o;
    o.regimen = regimen;
    o.proyecto = 0; // the writer leaves the project slot at 0
    const qbxtest::DeclarationFixture fx = qbxtest::declarationFixture(o);

    Stream s;
    EscribeDatDecStream(s, fx.expected, true);
    // Compared as hex, so that a difference in binary data can be read in the failure message.
    QCOMPARE(s.device().data().toHex(), fx.bytes.toHex());
    // Left right after the CRC field.
    QCOMPARE(s.device().pos(), qbxtest::bodyStart(fx.bytes));
}

void TestContainerDatDec::headerOfANewDeclaration() {
    const QByteArray bytes = written(TDatDec());
    const qsizetype body = qbxtest::bodyStart(bytes);
    // The expected CRC is worked out from the body just written, so this pins the header only:
    // tag, version, and a CRC over everything after its own field. The content of the body is left
    // to the read below.
    const QByteArray header = Bytes().text(u"TDATDEC"_qs).i32(15).i32(qint32(qbxtest::crcOf(bytes.mid(body)))).data;
    QCOMPARE(bytes.left(body).toHex(), header.toHex());

    Stream s(bytes);
    QString error;
    const std::optional<TDatDec> d = tryRead([&] { return LeeDatDecStream(s, true); }, error);
    QCOMPARE(error, QString());
    QVERIFY(d);
    QVERIFY(*d == asRead(TDatDec()));
}

void TestContainerDatDec::roundTrips_data() {
    QTest::addColumn<TDatDec>("declaration");

    QTest::newRow("filled") << qbxtest::declarationFixture().expected;
    {
        TDatDec d = qbxtest::declarationFixture().expected;
        // Bultos and Liquidacion are optional records. Here they are absent and must come back
        // absent, which is a different case from the next row.
        d.Bultos.reset();
        d.Liquidacion.reset();
        d.Poliza.clear();
        QTest::newRow("no packages, liquidation or form") << d;
    }
    {
        TDatDec d = qbxtest::declarationFixture().expected;
        // The records stay and only their lists are emptied, so a count of zero must not be read
        // back as a missing record.
        d.Bultos->Lineas.clear();
        d.Liquidacion->Tributos.clear();
        d.Liquidacion->Mensajes.clear();
        d.Items[0].Liquidacion->Tributos.clear();
        QTest::newRow("packages and liquidations without lines") << d;
    }
    {
        TDatDec d;
        d.Caratula.emplace().regimen = QStringLiteral("1100");
        d.Caratula->NroFactura = QStringLiteral("F-1");
        // The half in 45000.5 would be lost if the date were stored as a whole number.
        d.Caratula->FechaEmbarque = 45000.5;
        d.Caratula->PaisCertif = QStringLiteral("HN");
        QTest::newRow("export block") << d;
    }
    {
        TDatDec d;
        // Items are added but no header, so the reader has to return a header whose canItems is 2.
        // The accented letter, the line break and the 0xAB bytes of the image would show a
        // conversion that loses data.
        d.Items.emplace_back().nroItem = 1;
        d.Items.emplace_back().Documentos.emplace_back().Imagen = QByteArray(3000, '\xAB');
        d.DatosAdicionales = QStringLiteral("ORIGEN=Añil\r\n");
        QTest::newRow("bare items") << d;
    }
}

void TestContainerDatDec::roundTrips() {
    QFETCH(TDatDec, declaration);
    Stream s(written(declaration));
    QString error;
    const std::optional<TDatDec> d = tryRead([&] { return LeeDatDecStream(s, true); }, error);
    QCOMPARE(error, QString());
    QVERIFY(d);
    const TDatDec expected = asRead(declaration);
    QCOMPARE(d->ToJSON(), expected.ToJSON());
    QVERIFY(*d == expected);
}

void TestContainerDatDec::itemCountFollowsTheItems_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("readBack");
    // Both rows store 9. With two items it is wrong and becomes 2; with none there is nothing to
    // correct it from, so it has to survive.
    QTest::newRow("items correct the count") << 2 << 9 << 2;
    QTest::newRow("no items keep it") << 0 << 9 << 9;
}

void TestContainerDatDec::itemCountFollowsTheItems() {
    QFETCH(int, items);
    QFETCH(int, stored);
    QFETCH(int, readBack);
    TDatDec d;
    d.Caratula.emplace().canItems = stored;
    for (int i = 0; i < items; ++i)
        d.Items.emplace_back();
    Stream s(written(d));
    QCOMPARE(LeeDatDecStream(s, true)->Caratula->canItems, readBack);
}

void TestContainerDatDec::readsThroughAFile() {
    // A file is read through QIODevice::read, and its CRC in chunks, unlike a buffer.
    const qbxtest::DeclarationFixture fx = qbxtest::declarationFixture();
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(fx.bytes);
    file.seek(0);
    const std::optional<TDatDec> d = LeeDatDecStream(file, true);
    QVERIFY(d);
    QVERIFY(*d == fx.expected);
    QCOMPARE(file.pos(), file.size());

    // Rewritten over a longer stream, the bytes after the new container stay and the CRC covers
    // them, as the reader expects.
    QVERIFY(file.resize(0));
    // These bytes leave the position at 20000. The size can stay at 20000 afterwards only because
    // a standalone write goes back to the start of the device, and the read that follows does the
    // same.
    file.write(QByteArray(20000, 'z'));
    EscribeDatDecStream(file, d.value(), true);
    QCOMPARE(file.size(), qint64(20000));
    QVERIFY(LeeDatDecStream(file, true) == asRead(fx.expected));
}

void TestContainerDatDec::writesStraightToASaveFile() {
    // A save file cannot be read back while it is written, so the CRC must come from memory.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("declaracion.idf"));
    const TDatDec d = qbxtest::declarationFixture().expected;
    QSaveFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    EscribeDatDecStream(out, d, true);
    // QSaveFile puts the file at its path only on commit(), so the reading below depends on it.
    QVERIFY(out.commit());

    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QString error;
    const std::optional<TDatDec> back = tryRead([&] { return LeeDatDecStream(in, true); }, error);
    QCOMPARE(error, QString());
    QVERIFY(*back == asRead(d));
}

void TestContainerDatDec::crcIsCheckedOnlyStandalone() {
    QByteArray bytes = qbxtest::declarationFixture().bytes;
    const qsizetype body = qbxtest::bodyStart(bytes);
    bytes[body + 1] = char(bytes[body + 1] ^ 0x01); // inside the project slot

    Stream s(bytes);
    QCOMPARE(errorOf([&] { LeeDatDecStream(s, true); }), QString::fromUtf16(kErrorCRCDatDec));

    s.device().seek(0);
    const std::optional<TDatDec> embedded = LeeDatDecStream(s, false);
    QVERIFY(embedded);
    // The changed byte is the second of a little-endian number, so its lowest bit is worth 256 and
    // the 77 of the fixture becomes 333. An embedded read returns it without complaint.
    QCOMPARE(embedded->NroProyecto, 77 ^ 0x100);

    DeclarationOptions v1;
    v1.version = 1;
    Stream old(qbxtest::declarationFixture(v1).bytes);
    QVERIFY(LeeDatDecStream(old, true)); // the first layout has no CRC to check
}

void TestContainerDatDec::refusesVersions_data() {
    QTest::addColumn<int>("version");
    QTest::newRow("0") << 0;
    QTest::newRow("negative") << -1;
    // One above the 15 that the writer stores. Raise it together with kVersionDatDec, as well as
    // the 15 in the other tests, or this row asks for the refusal of a layout that can be read.
    QTest::newRow("newer than the writer") << 16;
}

void TestContainerDatDec::refusesVersions() {
    QFETCH(int, version);
    Stream s(withVersion(qbxtest::declarationFixture().bytes, version));
    QCOMPARE(errorOf([&] { LeeDatDecStream(s, true); }), QString::fromUtf16(kErrorVersion));
}

void TestContainerDatDec::otherTagGivesNothing() {
    // A different tag is not an error but an empty optional, so a caller can tell another
    // container from a damaged declaration.
    Stream s(qbxtest::container(u"TDATMAN"_qs, 8, true, Bytes().i32(0).data));
    QCOMPARE(LeeDatDecStream(s, true), std::nullopt);
}

void TestContainerDatDec::truncatedAnywhereIsTheEndOfData_data() {
    QTest::addColumn<int>("version");
    QTest::newRow("current") << 15;
    QTest::newRow("v10") << 10;
    QTest::newRow("v1 without CRC") << 1;
}

void TestContainerDatDec::truncatedAnywhereIsTheEndOfData() {
    QFETCH(int, version);
    DeclarationOptions o;
    o.version = version;
    const QByteArray bytes = qbxtest::declarationFixture(o).bytes;
    // The cuts begin where the body does, so the header is always whole. Version 1 has no CRC
    // field, which makes its header 4 + 14 + 4 = 22 bytes against 26 later on.
    const qsizetype body = version >= 2 ? qbxtest::bodyStart(bytes) : 4 + 2 * 7 + 4;
    for (qsizetype keep = body; keep < bytes.size(); ++keep) {
        // A shortened record needs a CRC that matches what is left, or the CRC error would hide
        // the end of data. Version 1 is simply cut.
        Stream s(version >= 2 ? qbxtest::truncatedWithCrc(bytes, keep) : bytes.left(keep));
        const QString error = errorOf([&] { LeeDatDecStream(s, true); });
        if (error != QString::fromUtf16(kErrorFinArchivo))
            QFAIL(qPrintable(QStringLiteral("cut at %1 of %2: %3").arg(keep).arg(bytes.size()).arg(error)));
    }
}

void TestContainerDatDec::hostileItemCountIsRefused() {
    // A new declaration ends with: items 0, transport means 0, liquidation -1, payments 0, form 0.
    QByteArray bytes = written(TDatDec());
    // Those five numbers take 4 bytes each, so the item count lies 20 bytes from the end. It now
    // claims 2147483647 items with 16 bytes left after it, which the reader must answer with the
    // end of data.
    qToLittleEndian<qint32>(0x7fffffff, bytes.data() + bytes.size() - 20);
    // Nothing is cut here, since the length kept is the full one: the call only renews the CRC
    // after the change.
    Stream s(qbxtest::truncatedWithCrc(bytes, bytes.size()));
    QCOMPARE(errorOf([&] { LeeDatDecStream(s, true); }), QString::fromUtf16(kErrorFinArchivo));
}

void TestContainerDatDec::manyBareItemsOfTheOldestLayout() {
    // The smallest items there are, back to back: the count check must not ask more of them.
    Bytes header;
    header.text({}).text({}).i32(0);
    for (int i = 0; i < 10; ++i)
        header.text({});
    header.f64(0).f64(0).text({}).i32(0);
    for (int i = 0; i < 4; ++i)
        header.text({});
    header.f64(0).f64(0).text({}).f64(0).text({}).f64(0).f64(0).f64(0).text({}).f64(0).text({}).i32(0).text({});
    header.i32(0).i32(0).i32(-1); // documents, complementary data, no packages

    Bytes item;
    item.i32(0).text({}).text({}).text({}).i32(0).text({}).i32(0);
    for (int i = 0; i < 3; ++i)
        item.amount(std::nullopt);
    for (int i = 0; i < 5; ++i)
        item.text({});
    item.amount(std::nullopt).text({}).amount(std::nullopt);
    for (int i = 0; i < 7; ++i)
        item.amount(std::nullopt);
    for (int i = 0; i < 6; ++i)
        item.text({});
    item.i32(0).i32(0).i32(0).i32(-1);
    // Seven numbers and 16 empty texts of 4 bytes, plus 12 absent amounts of 8 bytes, give 28 + 64
    // + 96 = 188. If the reader took 189 as the least size of an item, 100 items would need 18900
    // bytes while only 18812 follow the count, and this valid record would be refused.
    QCOMPARE(item.data.size(), 188);

    Bytes body = header;
    body.i32(100);
    for (int i = 0; i < 100; ++i)
        body.raw(item.data);
    body.i32(0).i32(-1).i32(0); // transport means, no liquidation, payments

    Stream s(qbxtest::container(u"TDATDEC"_qs, 1, false, body.data));
    QString error;
    const std::optional<TDatDec> d = tryRead([&] { return LeeDatDecStream(s, true); }, error);
    QCOMPARE(error, QString());
    QCOMPARE(d->Items.size(), 100);
    QCOMPARE(s.device().pos(), s.device().size());
}

void TestContainerDatDec::embeddedRecordKeepsItsPlace() {
    const TDatDec d = qbxtest::declarationFixture().expected;
    Stream s("prefix"_qba);
    // An embedded write starts where the device stands, so the position has to be moved past the
    // six bytes of the prefix first.
    s.device().seek(6);
    EscribeDatDecStream(s, d, false);
    const qint64 end = s.device().pos();
    QCOMPARE(end, s.device().size());

    // Its CRC field holds 0 and nothing before it moved.
    const QByteArray bytes = s.device().data();
    QCOMPARE(bytes.left(6), "prefix"_qba);
    // Offset 28: 6 bytes of prefix, 4 + 14 of tag and 4 of version come before the CRC field.
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 6 + 4 + 14 + 4), 0);

    s.device().seek(6);
    const std::optional<TDatDec> back = LeeDatDecStream(s, false);
    QVERIFY(back);
    QVERIFY(*back == asRead(d));
    QCOMPARE(s.device().pos(), end);
}

void TestContainerDatDec::listWritesEmbeddedRecordsWithoutCrc() {
    DeclarationOptions o;
    o.proyecto = 0;
    QByteArray record = qbxtest::declarationFixture(o).bytes;
    const qsizetype body = qbxtest::bodyStart(record);
    // The CRC field is the last 4 bytes before the body. The fixture is a standalone record, so
    // its CRC is cleared to match what a list stores.
    record.replace(body - 4, 4, QByteArray(4, '\0'));

    Stream s;
    EscribeDatDecsStream(s, {qbxtest::declarationFixture(o).expected, qbxtest::declarationFixture(o).expected});
    // Records follow one another with no size between them, so the next one is found only by
    // reading the one before it exactly to its end.
    const QByteArray expected = Bytes().text(u"TDATDECS"_qs).i32(2).raw(record).raw(record).data;
    QCOMPARE(s.device().data().toHex(), expected.toHex());
}

void TestContainerDatDec::listRoundTrips() {
    TDatDec second;
    second.IdRegistro = QStringLiteral("R2");
    // Three records of different content: one read too short or too long would spoil those after
    // it.
    const QList<TDatDec> list{qbxtest::declarationFixture().expected, second, TDatDec()};
    Stream s;
    EscribeDatDecsStream(s, list);
    s.device().seek(5); // read from the start whatever the position
    const TDatDecsLeidas back = LeeDatDecsStream(s);
    QCOMPARE(back.Error, QString());
    QCOMPARE(back.Declaraciones.size(), 3);
    QCOMPARE(back.Declaraciones[0].Items.size(), 2);
    QCOMPARE(back.Declaraciones[1].IdRegistro, QStringLiteral("R2"));
    QVERIFY(back.Declaraciones[2] == asRead(TDatDec()));
}

void TestContainerDatDec::damagedListKeepsTheDeclarationsBefore_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("declarations");
    QTest::addColumn<QString>("error");

    Stream s;
    const TDatDec d = qbxtest::declarationFixture().expected;
    EscribeDatDecsStream(s, {d, d, d});
    const QByteArray full = s.device().data();
    // The list header takes 24 bytes: 4 + 16 of tag and 4 of count. The three records are equal,
    // so a third of the rest is the size of one.
    const qsizetype recordSize = (full.size() - (4 + 16 + 4)) / 3;
    const qsizetype second = 4 + 16 + 4 + recordSize;

    QTest::newRow("second record cut") << full.left(second + recordSize / 2) << 1
                                       << QString::fromUtf16(kErrorFinArchivo);
    QTest::newRow("second record of an unknown version")
        << withVersion(full.mid(second), 99).prepend(full.left(second)) << 1 << QString::fromUtf16(kErrorVersion);
    QTest::newRow("count larger than the records")
        << Bytes().text(u"TDATDECS"_qs).i32(5).data + full.mid(24) << 3 << QString::fromUtf16(kErrorFinArchivo);
    QTest::newRow("no count") << Bytes().text(u"TDATDECS"_qs).data << 0 << QString::fromUtf16(kErrorFinArchivo);
}

void TestContainerDatDec::damagedListKeepsTheDeclarationsBefore() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, declarations);
    QFETCH(QString, error);
    Stream s(bytes);
    // Unlike LeeDatDecStream(), the list reader hands its error back in the result, next to the
    // declarations it could read before the damage.
    const TDatDecsLeidas back = LeeDatDecsStream(s);
    QCOMPARE(back.Declaraciones.size(), declarations);
    QCOMPARE(back.Error, error);
}

void TestContainerDatDec::listWithOtherTagIsEmpty() {
    // The tag of a single declaration is the list's tag without its last letter, so comparing only
    // the beginning would confuse them. Another tag leaves both the list and Error empty.
    Stream s(written(TDatDec()));
    const TDatDecsLeidas back = LeeDatDecsStream(s);
    QVERIFY(back.Declaraciones.isEmpty());
    QCOMPARE(back.Error, QString());
}

// No application object is created, so a test that needs an event loop would not work here. The
// moc file is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestContainerDatDec)
#include "test_containers_datdec.moc"
