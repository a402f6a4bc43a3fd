/*
 * Checks the stored form and the image list against bytes laid out by hand or by the writers, in
 * both directions. formFixture builds the bytes of a form together with the record they should
 * give, so one fixture serves the reading tests, the writing test and, with its header cut off,
 * the error rows. The form has a wide and a compact variant, told apart by the container tag, and
 * the reading tests cover both for each version. Image tests run the list reader and the counter
 * on one stream, because the two differ in what they check. Damaged input is judged by the exact
 * error text, and a good read also by where it leaves the stream.
 */
#include "container_bytes.h"

#include "qbx_binstream.h"
#include "qbx_error.h"
#include "qbx_imagenes_stream.h"
#include "qbx_poliza_stream.h"

#include <QtTest/QtTest>

using namespace qbx;
using qbxtest::Bytes;
using qbxtest::errorOf;
using qbxtest::FieldWriter;
using qbxtest::Stream;
using qbxtest::tryRead;

namespace {

// A stored form and the record it describes. Both are filled by the same calls, so a change to the
// layout has to be made in one place only.
struct FormFixture {
    QByteArray bytes;
    TPoliza expected;
};

// Form-header texts are 8-bit texts in the compact variant, except RTNAgente.
FormFixture formFixture(int version, bool ansi, int lines = 2) {
    // The order of the calls below is the order of the bytes, so a field moved here moves in the
    // expected container too. Each call also fills the matching member of the expected record.
    FieldWriter f(version);
    // Picks the text layout by variant while passing the from number through, so that the two
    // variants share one list of fields. Texts that do not follow the variant call f.S directly.
    auto H = [&](int from, QString& field) {
        if (ansi)
            f.A(from, field);
        else
            f.S(from, field);
    };
    TPoliza p;
    f.I(2, p.AnioId);
    H(2, p.TipoImpExp);
    H(0, p.CodRegimen);
    H(0, p.NomRegimen);
    f.D(0, p.FechaAceptacion);
    for (QString* s : {&p.CodAduana, &p.CodAduanaEntrada, &p.CodAduanaSalida, &p.NomAduana, &p.NomAduanaEntrada,
                       &p.NomAduanaSalida, &p.NroPreImpreso})
        H(0, *s);
    f.I(2, p.CodAgente);
    // A fixed text instead of a generated one: it brings accented letters and the euro sign
    // through both layouts. All of them must exist in the 8-bit code page, or the compact variant
    // would not give the same text back.
    if (ansi)
        f.A(0, p.NomAgente, QStringLiteral("José Peña €"));
    else
        f.S(0, p.NomAgente, QStringLiteral("José Peña €"));
    f.S(3, p.RTNAgente);
    for (QString* s : {&p.CodImportador, &p.RtnImportador, &p.NomImportador, &p.CodProveedor, &p.NomProveedor,
                       &p.DirImportador, &p.PaisProcedencia, &p.PaisOrigen, &p.PaisDestino})
        H(0, *s);
    f.D(0, p.FechaEmbarque);
    H(0, p.ConEmbarque);
    H(0, p.Facturas);
    f.I(0, p.CantFacturas);
    H(0, p.NroManifiesto);
    H(0, p.DecExportacion);
    f.D(0, p.Cancelacion);
    for (QString* s :
         {&p.Ubicacion, &p.Marcas, &p.MedioTrans, &p.PaisMedioTrans, &p.NomTransportista, &p.PlacaTrans, &p.PaisTrans,
          &p.NroFurgon, &p.PaisFurgon, &p.MarchamoOrigen, &p.MarchamoAduana, &p.TipoGarantia, &p.NroGarantia})
        H(0, *s);
    f.D(0, p.FechaGarantia);
    f.D(0, p.ValorGarantia);
    H(0, p.Observaciones);
    f.D(2, p.CotDivisa);
    for (double* x : {&p.TotFob, &p.TotFlete, &p.TotSeguro, &p.TotOGastos, &p.TotCif})
        f.D(0, *x);
    // Row by row, each cell its own value.
    for (int row = 0; row < 2; ++row) {
        // The value encodes the cell: row 0, column 3 holds 3.5 and row 1, column 12 holds 112.5.
        // With 13 columns and a step of 100 no two cells are equal, so swapped rows or columns
        // show up in the comparison.
        for (int col = 0; col < 13; ++col)
            f.D(0, p.ArrayLiquidacion[row][col], row * 100 + col + 0.5);
    }
    // The count goes before the lines and nothing follows them, which formWithoutLines relies on
    // when it looks at the last four bytes.
    f.count(lines);
    for (int i = 0; i < lines; ++i) {
        // The reference is used only until the next emplace_back, since a growing list may move
        // its elements.
        TItemPoliza& l = p.Items.emplace_back();
        f.I(0, l.NroLinea);
        f.I(0, l.NroLinea2);
        f.I(0, l.Pda);
        f.S(0, l.Descripcion);
        f.S(0, l.Grav);
        for (double* x : {&l.ValorFob, &l.Flete, &l.Seguro, &l.OGastos, &l.ValorCif})
            f.D(0, *x);
        f.S(0, l.PosArancel);
        f.S(0, l.CodUnidad);
        f.D(0, l.Cantidad);
        f.D(5, l.CantCom);
        f.D(0, l.Kilos);
        f.D(0, l.TotalDerechos);
        for (QString* s : {&l.Marca, &l.Modelo, &l.Tipo, &l.Anio, &l.Color, &l.Cilindraje, &l.Combustible, &l.Motor,
                           &l.Vin, &l.Chasis, &l.Hp})
            f.S(4, *s);
    }
    // The tag is what tells a reader which text layout the body has, so it must agree with the
    // ansi choice made for the fields above.
    return {qbxtest::container(ansi ? QStringLiteral("TPOLIZAA") : QStringLiteral("TPOLIZA"), version, true, f.b.data),
            p};
}

// Used for comparing because a mismatch prints readable members. It does not cover the liquidation
// table, so an equal text alone does not prove equal records.
QString formJson(const TPoliza& p) {
    return recordToJson(TPoliza::RecordInfo(), &p);
}

// Uses the real image writer, unlike formFixture. Tests that take bytes from here therefore check
// reading against writing, and newImageListBytes pins the writer itself to fixed bytes.
QByteArray imagesContainer(const QList<QByteArray>& images) {
    Stream s;
    EscribeImagenesDoctoStream(s, images);
    return s.device().data();
}

} // namespace

// QtTest runs the private slots in declaration order and calls a slot's _data companion first to
// fill its rows. No state is kept in the object, so each test builds its own streams.
class TestContainerPoliza : public QObject {
    Q_OBJECT

private slots:
    void readsEveryLayout_data();
    void readsEveryLayout();
    void writesTheCurrentLayout_data();
    void writesTheCurrentLayout();
    void compactVariantKeepsWhatTheCodePageHolds();
    void formWithoutLines();
    void formErrors_data();
    void formErrors();
    void truncatedFormIsTheEndOfData();

    void newImageListBytes();
    void emptyImagesAreSkipped();
    void imageErrors_data();
    void imageErrors();
    void hostileImageCount();
};

void TestContainerPoliza::readsEveryLayout_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("ansi");
    // Starts at 1 because version 0 is refused, and ends at the current version. Raising
    // kVersionPoliza adds the rows for the new version by itself, but formFixture must know its
    // fields first.
    for (int v = 1; v <= kVersionPoliza; ++v) {
        QTest::addRow("TPOLIZA v%d", v) << v << false;
        QTest::addRow("TPOLIZAA v%d", v) << v << true;
    }
}

void TestContainerPoliza::readsEveryLayout() {
    QFETCH(int, version);
    QFETCH(bool, ansi);
    const FormFixture fx = formFixture(version, ansi);
    Stream s(fx.bytes);
    QString error;
    const std::optional<TPoliza> p = tryRead([&] { return LeePolizaStream(s); }, error);
    // The error is compared before the result is touched, so a throwing read reports its message
    // and the dereferences below only run on a filled optional.
    QCOMPARE(error, QString());
    QVERIFY(p);
    QCOMPARE(formJson(*p), formJson(fx.expected));
    QVERIFY(*p == fx.expected); // the liquidation table too
    // The reader must stop exactly at the end. A field that it forgets at the tail would leave
    // bytes over without changing the members before it.
    QCOMPARE(s.device().pos(), qint64(fx.bytes.size()));
}

void TestContainerPoliza::writesTheCurrentLayout_data() {
    QTest::addColumn<bool>("ansi");
    QTest::newRow("TPOLIZA") << false;
    QTest::newRow("TPOLIZAA") << true;
}

void TestContainerPoliza::writesTheCurrentLayout() {
    QFETCH(bool, ansi);
    const FormFixture fx = formFixture(kVersionPoliza, ansi);
    Stream s;
    EscribePolizaStream(s, fx.expected, ansi);
    QCOMPARE(s.device().data().toHex(), fx.bytes.toHex());
    // After writing, the position stands at the start of the body, neither at 0 nor at the end.
    // The image writer differs: newImageListBytes expects 0.
    QCOMPARE(s.device().pos(), qbxtest::bodyStart(fx.bytes));
}

void TestContainerPoliza::compactVariantKeepsWhatTheCodePageHolds() {
    TPoliza p;
    // The last character is outside the 8-bit code page while ñ and € are inside it, so one text
    // shows both what is kept and what becomes a question mark.
    const QString text = QStringLiteral("Añil € 中");
    p.NomImportador = text;
    p.RTNAgente = text;
    TItemPoliza& l = p.Items.emplace_back();
    l.Descripcion = text;
    l.Marca = text; // vehicle texts are written as they are

    Stream s;
    EscribePolizaStream(s, p, true);
    // No seek is needed between writing and reading, although the writer leaves the position at
    // the body: the reader has to find the start of the container itself.
    const TPoliza back = LeePolizaStream(s).value();
    QCOMPARE(back.NomImportador, QStringLiteral("Añil € ?"));
    // This text loses the character too, even though formFixture lays it out like the wide ones in
    // both variants. Replacing characters and choosing the layout are separate matters; the same
    // holds for Descripcion.
    QCOMPARE(back.RTNAgente, QStringLiteral("Añil € ?"));
    QCOMPARE(back.Items[0].Descripcion, QStringLiteral("Añil € ?"));
    QCOMPARE(back.Items[0].Marca, text);

    Stream full;
    EscribePolizaStream(full, p, false);
    QCOMPARE(LeePolizaStream(full)->NomImportador, text);
}

void TestContainerPoliza::formWithoutLines() {
    const FormFixture fx = formFixture(kVersionPoliza, false, 0);
    // With no lines the body ends in the count itself, a 32-bit zero. This would fail if anything
    // were stored after the lines.
    QCOMPARE(fx.bytes.right(4), Bytes().i32(0).data);
    Stream s(fx.bytes);
    const std::optional<TPoliza> p = LeePolizaStream(s);
    QVERIFY(p);
    QVERIFY(p->Items.isEmpty());
    QVERIFY(*p == fx.expected);
}

void TestContainerPoliza::formErrors_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    // 26 is the header length for this tag: 4 bytes of text length, 14 for the seven characters of
    // TPOLIZA, 4 for the version and 4 for the CRC. Another tag length would need another number.
    const QByteArray body = formFixture(kVersionPoliza, false).bytes.mid(26);
    QTest::newRow("version 0") << qbxtest::container(u"TPOLIZA"_qs, 0, true, body) << QString::fromUtf16(kErrorVersion);
    // 0 and 6 lie just outside the accepted versions 1 to 5. When a version 6 is introduced, this
    // row and the body must move with it.
    QTest::newRow("version 6") << qbxtest::container(u"TPOLIZA"_qs, 6, true, body) << QString::fromUtf16(kErrorVersion);
    // Flipping one bit of the right CRC leaves the tag, version and body valid, so only the CRC
    // check can refuse the container.
    QTest::newRow("CRC") << qbxtest::container(u"TPOLIZA"_qs, 5, true, body, qbxtest::crcOf(body) ^ 1)
                         << QString::fromUtf16(kErrorCRC);
    // A foreign tag is not an error for the form reader: it returns an empty optional. The image
    // reader throws in the same situation.
    QTest::newRow("other tag") << qbxtest::container(u"TPOLIZAB"_qs, 5, true, body) << QStringLiteral("(no error)");
}

void TestContainerPoliza::formErrors() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    Stream s(bytes);
    std::optional<TPoliza> p;
    QCOMPARE(errorOf([&] { p = LeePolizaStream(s); }), error);
    // Holds for both kinds of row: a throw skips the assignment, and a foreign tag assigns an
    // empty optional.
    QVERIFY(!p);
}

void TestContainerPoliza::truncatedFormIsTheEndOfData() {
    for (bool ansi : {false, true}) {
        const QByteArray bytes = formFixture(kVersionPoliza, ansi).bytes;
        // Cuts the body at each possible length, from no body at all to one byte short. The CRC
        // has to match the shortened body, otherwise the reader would stop at the CRC check and
        // never reach the missing field.
        for (qsizetype keep = qbxtest::bodyStart(bytes); keep < bytes.size(); ++keep) {
            Stream s(qbxtest::truncatedWithCrc(bytes, keep));
            const QString error = errorOf([&] { LeePolizaStream(s); });
            // Compared by hand instead of with QCOMPARE so that the message names the cut and thus
            // the field where reading went on wrongly.
            if (error != QString::fromUtf16(kErrorFinArchivo))
                QFAIL(qPrintable(QStringLiteral("cut at %1: %2").arg(keep).arg(error)));
        }
    }
}

void TestContainerPoliza::newImageListBytes() {
    // 0x2144DF1C is the CRC-32 of four zero bytes, the count of an empty list.
    const QByteArray expected =
        Bytes().text(u"TIMAGENESDOCTO"_qs).i32(1).raw(QByteArray::fromHex("1cdf4421")).i32(0).data;
    Stream s;
    EscribeImagenesDoctoStream(s, {});
    QCOMPARE(s.device().data().toHex(), expected.toHex());
    QCOMPARE(s.device().pos(), 0);
}

void TestContainerPoliza::emptyImagesAreSkipped() {
    const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const QByteArray jpeg("\xff\xd8\xff\xe0", 4);
    const QByteArray bytes = imagesContainer({png, QByteArray(), jpeg});
    // The writer keeps the empty image as a bare zero length and includes it in the count, so the
    // skipping happens on reading.
    QCOMPARE(bytes.mid(qbxtest::bodyStart(bytes)).toHex(),
             Bytes().i32(3).counted(png).i32(0).counted(jpeg).data.toHex());

    Stream s(bytes);
    // The count is the stored one, 3, while the list read next has 2 entries. Code that sizes or
    // indexes the list by this count would go past its end.
    QCOMPARE(ObtieneCantImagenesDoctoStream(s), 3);
    QCOMPARE(LeeImagenesDoctoStream(s), (QList<QByteArray>{png, jpeg}));
    QCOMPARE(s.device().pos(), qint64(bytes.size()));
}

void TestContainerPoliza::imageErrors_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("readError");
    QTest::addColumn<QString>("countError");

    const QByteArray one = imagesContainer({"img"});
    // A valid body with one image, so each row below breaks a single thing: the tag, the version,
    // the CRC or the length.
    const QByteArray body = one.mid(qbxtest::bodyStart(one));
    const QString none = QStringLiteral("(no error)");
    // The counter accepts a tag that the reader refuses, so it cannot be used to find out whether
    // a stream holds images.
    QTest::newRow("other tag") << qbxtest::container(u"TPOLIZA"_qs, 1, true, body)
                               << QString::fromUtf16(kErrorTipoImagenes) << none;
    QTest::newRow("version 2") << qbxtest::container(u"TIMAGENESDOCTO"_qs, 2, true, body)
                               << QString::fromUtf16(kErrorVersion) << QString::fromUtf16(kErrorVersion);
    // Both functions verify the CRC but report it with different texts, hence the two error
    // columns.
    QTest::newRow("CRC") << qbxtest::container(u"TIMAGENESDOCTO"_qs, 1, true, body, 12345)
                         << QString::fromUtf16(kErrorCRCImagenes) << QString::fromUtf16(kErrorCRC);
    // The body is 11 bytes: count 1, length 3 and the bytes of "img". Without the last byte the
    // image has 2 of its 3 bytes, which stops the reader, while the counter needs only the count.
    QTest::newRow("image cut") << qbxtest::container(u"TIMAGENESDOCTO"_qs, 1, true, body.chopped(1))
                               << QString::fromUtf16(kErrorFinArchivo) << none;
}

void TestContainerPoliza::imageErrors() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readError);
    QFETCH(QString, countError);
    Stream s(bytes);
    QCOMPARE(errorOf([&] { LeeImagenesDoctoStream(s); }), readError);
    // Runs on the stream that the failed read has just left, so the counter must work from any
    // position.
    QCOMPARE(errorOf([&] { ObtieneCantImagenesDoctoStream(s); }), countError);
}

void TestContainerPoliza::hostileImageCount() {
    // The count claims 2147483647 images but the body holds a single one, of length 0. The reader
    // must end with the end-of-data error, whereas the counter hands the number back unchecked.
    Stream s(qbxtest::container(u"TIMAGENESDOCTO"_qs, 1, true, Bytes().i32(0x7fffffff).i32(0).data));
    QCOMPARE(errorOf([&] { LeeImagenesDoctoStream(s); }), QString::fromUtf16(kErrorFinArchivo));
    QCOMPARE(ObtieneCantImagenesDoctoStream(s), 0x7fffffff);
}

// No application object is created, so tests here must not need an event loop. The moc file is
// included because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestContainerPoliza)
#include "test_containers_poliza.moc"
