/*
 * Tests the containers of a manifest and of a transit in both directions. Each fixture passes the
 * fields of an object to a FieldWriter, which gathers the stored bytes and fills the object with
 * the same values, so the order of those calls is the order of the layout. Reading the bytes must
 * then give the object, and writing the object must give the bytes. The manifest fixture takes a
 * layout version and can leave out its tail of remark and records; the transit has a single
 * version. Other tests cut, change or pack the data and check which error results, if any.
 */
#include "container_bytes.h"

#include "qbx_binstream.h"
#include "qbx_datdti_stream.h"
#include "qbx_datman_stream.h"
#include "qbx_error.h"

#include <QtTest/QtTest>

#include <functional>

using namespace qbx;
using qbxtest::Bytes;
using qbxtest::errorOf;
using qbxtest::FieldWriter;
using qbxtest::Stream;
using qbxtest::tryRead;

namespace {

// ---- manifest ----

struct ManifestOptions {
    int version = kVersionDatMan;
    bool tail = true;        // snapshots of earlier installations may lack it
    qint32 registroFlag = 1; // presence field of the registration record
};

// tailAt counts from the start of the container, header included, so it can be compared directly
// with the length kept by a cut.
struct ManifestFixture {
    QByteArray bytes;
    TDatManLeido expected;
    qsizetype tailAt = 0; // where the tail starts
};

// Stores one title and fills t through references, so a new field needs one call at its exact
// place in the layout. The first argument of each call is a layout version: 0 for a field without
// such a limit, and 5, 7 or 3 for indTransito, RTN and declaracionExpo, which came with later
// layouts.
void writeTitulo(FieldWriter& f, TTitulo& t, bool full) {
    f.S(0, t.prefijo);
    f.S(0, t.nroTitulo);
    f.D(0, t.fechaEmbarque);
    f.S(0, t.indConsolidado);
    f.S(5, t.indTransito);
    for (QString* s : {&t.nomExpedidor, &t.nomConsignatario, &t.aNotificar, &t.indTrasbordo})
        f.S(0, *s);
    f.S(7, t.RTN);
    f.O(0, t.importeFlete);
    // valorFOB is absent while importeOGastos after it is present with the value 0. The reader has
    // to keep the two apart.
    f.O(0, t.valorFOB, std::nullopt);
    f.O(0, t.importeOGastos, TDouble{0});
    for (QString* s : {&t.indFraccionado, &t.manFracionado, &t.rucExportador})
        f.S(0, *s);
    f.S(3, t.declaracionExpo);
    for (QString* s : {&t.comentario, &t.indTitMasterCou, &t.CategoriaEnvioCou})
        f.S(0, *s);
    f.O(0, t.MontoSeguroCou);
    // A title that is not full still stores three counts of 0, for lines, containers and
    // complementary data in that order; leaving one out would shift everything after it.
    if (!full) {
        f.count(0);
        f.count(0);
        f.count(0);
        return;
    }
    f.count(2);
    for (int i = 0; i < 2; ++i) {
        TLinea& l = t.Lineas.emplace_back();
        f.I(0, l.nroLinea);
        f.S(0, l.marcas);
        f.S(0, l.claseBulto);
        f.I(0, l.cantidad);
        f.I(0, l.cantidadParcial);
        for (QString* s : {&l.descripcion, &l.estadoMercancia, &l.manipuleoEsp})
            f.S(0, *s);
        f.O(0, l.pesoBruto);
        f.S(0, l.unidadPeso);
        // The first line has no volume and the second has a volume of 0, so the difference between
        // absent and zero is checked inside a list too.
        f.O(0, l.volumen, i == 0 ? std::optional<TDouble>() : std::optional<TDouble>(TDouble{0}));
        f.S(0, l.comentario);
    }
    f.count(1);
    TContenedor& c = t.Contenedores.emplace_back();
    for (QString* s : {&c.nroContenedor, &c.indicadorVacio, &c.dimensiones, &c.tipoCarga, &c.nroPrecinto})
        f.S(0, *s);
    f.count(1);
    TInfoComp& ic = t.InfoComp.emplace_back();
    f.S(0, ic.codDatoComp);
    f.S(0, ic.valor);
}

ManifestFixture manifestFixture(const ManifestOptions& o = {}) {
    FieldWriter f(o.version);
    ManifestFixture fx;
    TDatMan& m = fx.expected.Manifiesto;
    f.S(6, m.RTN);
    f.S(0, m.identificador);
    f.S(0, m.tipoManifiesto);
    f.I(0, m.idDeclarante);
    f.S(0, m.aduana);
    f.S(0, m.refExterna);
    f.S(0, m.transportista);
    f.D(0, m.fechaArvSalTrn);
    for (QString* s : {&m.paisTrn, &m.matriculaTrn, &m.nroVueloTrn, &m.nomMedioTrn, &m.paisPartidaTrn,
                       &m.paisProcedenciaTrn, &m.paisDestinoTrn, &m.agenteNavegacion, &m.lugarExpedicion})
        f.S(0, *s);
    f.D(0, m.fechaExpedicion);
    for (QString* s : {&m.indDesgloseCourier, &m.indDesconsolidacion, &m.manConsolidado, &m.tituloConsolidado})
        f.S(0, *s);
    f.D(0, m.fechaDesconsolidacion);
    for (QString* s : {&m.tipoUnidadTrn, &m.modeloTrn, &m.marcaTrn, &m.matriculaRem, &m.comentario})
        f.S(0, *s);
    f.count(2);
    // A full title is followed by a bare one, so lists carried over from the first by mistake
    // would show up in the second.
    writeTitulo(f, m.Titulos.emplace_back(), true);
    writeTitulo(f, m.Titulos.emplace_back(), false);
    f.count(1);
    TInfoComp& ic = m.InfoComp.emplace_back();
    f.S(0, ic.codDatoComp);
    f.S(0, ic.valor);

    fx.tailAt = f.b.data.size();
    // Layouts before 4 have no tail, so the option has no effect on them. Without a tail the
    // expected remark stays empty and both records stay absent.
    if (o.tail && o.version >= 4) {
        f.S(0, fx.expected.Observacion, QStringLiteral("Revisado en rampa ñ"));
        // Written directly as a number because the flag has no field of its own in the expected
        // object; only the presence of Registro reflects it.
        f.b.i32(o.registroFlag);
        TRegistroMan& r = fx.expected.Registro.emplace();
        for (QString* s : {&r.NroTrans, &r.FechaHoraTrans, &r.IdManifiesto, &r.RefExterna, &r.Texto})
            f.S(0, *s);
        // The presentation record has a presence field as well. It is 0 here, so
        // expected.Presentacion stays absent.
        f.b.i32(0);
    }
    const bool crc = o.version >= 2;
    fx.bytes = qbxtest::container(QStringLiteral("TDATMAN"), o.version, crc, f.b.data);
    // Until here tailAt was an offset in the body. The difference in size is the header: 4 + 14 +
    // 4 = 22 bytes in version 1, and 26 from version 2 on, where the CRC field is added.
    fx.tailAt += fx.bytes.size() - f.b.data.size();
    return fx;
}

// A QCOMPARE that fails returns from this function only. The test is marked as failed, but its
// caller goes on with the next line, so nothing there should rely on the comparison having passed.
void compareManifest(const TDatManLeido& got, const TDatManLeido& expected) {
    QCOMPARE(got.Manifiesto.ToJSON(), expected.Manifiesto.ToJSON());
    QCOMPARE(got.Observacion, expected.Observacion);
    QCOMPARE(got.Registro.has_value(), expected.Registro.has_value());
    // The presence of both was compared just before, so a record in got means that expected has
    // one too and can be dereferenced.
    if (got.Registro)
        QCOMPARE(got.Registro->ToJSON(), expected.Registro->ToJSON());
    QCOMPARE(got.Presentacion.has_value(), expected.Presentacion.has_value());
    if (got.Presentacion)
        QCOMPARE(got.Presentacion->ToJSON(), expected.Presentacion->ToJSON());
}

// ---- transit ----

struct TransitFixture {
    QByteArray bytes;
    TDatDtiDB expected;
};

// Builds the only transit layout there is, version 1, with all its lists filled. The absent
// packages record is left to transitPackages().
TransitFixture transitFixture() {
    FieldWriter f(1);
    TDatDtiDB t;
    f.S(0, t.identificadorTransito);
    f.I(0, t.idDeclarante);
    for (QString* s : {&t.tipoTransito, &t.identificadorDTI, &t.aduanaPar, &t.aduanaDst, &t.aduanaDstTIM, &t.paisProc,
                       &t.paisDst, &t.idExportador, &t.exportador, &t.direccionExp, &t.telFaxExp, &t.consignatario,
                       &t.direccionCgt, &t.telFaxCgt, &t.transportista, &t.direccionTrn, &t.telFaxTrn})
        f.S(0, *s);
    f.D(0, t.fechaAduPar);
    f.I(0, t.paginasDTI);
    f.D(0, t.fechaSalidaTransito);
    f.S(0, t.horaSalidaTransito);
    f.I(0, t.plazoTransito);
    for (QString* s : {&t.referenciaExt, &t.nroContenedor, &t.matriculaTransporte, &t.paisRegistroTransporte,
                       &t.matriculaRemolque, &t.paisRegistroRemolque})
        f.S(0, *s);
    f.I(0, t.nroEjesTransporte);
    f.I(0, t.TaraTrans);
    f.S(0, t.nroPrecinto);
    f.D(0, t.pesoTransporteKg);
    for (QString* s : {&t.marcaTransporte, &t.motorTransporte, &t.chasisTransporte})
        f.S(0, *s);
    f.I(0, t.nroEjesRemolque);
    f.I(0, t.TaraRem);
    f.D(0, t.pesoRemolqueKg);
    for (QString* s : {&t.registroTransportista, &t.nombreConductor, &t.docConductor, &t.paisConductor,
                       &t.licenciaConductor, &t.paisLicConductor, &t.marcasBultos, &t.idManifiesto})
        f.S(0, *s);
    TBultoDtiDB& b = t.Bultos.emplace();
    // The number of package lines is stored ahead of the three texts of the record, and the lines
    // themselves only after them. It serves as the presence marker too: -1 stands for no record at
    // all, 0 for a record without lines.
    f.count(2);
    for (QString* s : {&b.manifiesto, &b.tituloTransporte, &b.cancelaGlobal})
        f.S(0, *s);
    for (int i = 0; i < 2; ++i) {
        TLineaBultoDtiDB& l = b.Lineas.emplace_back();
        f.I(0, l.nroLinea);
        f.I(0, l.cantAfectada);
        f.D(0, l.pesoAfectado);
    }
    f.count(2);
    for (int i = 0; i < 2; ++i) {
        TItemDtiDB& it = t.Items.emplace_back();
        f.I(0, it.nroItem);
        f.I(0, it.cantBultos);
        for (QString* s : {&it.claseBultos, &it.descripcion, &it.partidaAraSAC})
            f.S(0, *s);
        f.D(0, it.pesoBrutoKg);
        f.D(0, it.valorDeclarado);
        f.S(0, it.decACancelar);
        f.I(0, it.nroItemACancelar);
        for (QString* s : {&it.uniCancelar, &it.Comentario, &it.Marcas})
            f.S(0, *s);
        // Present with 4 in the first item and absent in the second, which also makes the last
        // field of the whole container an absent one.
        f.O(0, it.cantCancelar, i == 0 ? std::optional<TDouble>(TDouble{4}) : std::nullopt);
    }
    return {qbxtest::container(QStringLiteral("TDATDTI"), 1, true, f.b.data), t};
}

} // namespace

// Qt Test calls each slot ending in _data to fill the table of the slot with the same beginning,
// so the two names must change together.
class TestContainerDatMan : public QObject {
    Q_OBJECT

private slots:
    void readsEveryLayout_data();
    void readsEveryLayout();
    void writesTheCurrentLayout();
    void snapshotHasNoRemarkNorRecords();
    void olderSnapshotWithoutTail_data();
    void olderSnapshotWithoutTail();
    void crcMismatchIsReported();
    void otherTagGivesNothing();
    void manyBareLinesAndContainers();
    void truncatedManifest_data();
    void truncatedManifest();

    void transitReadsAndWrites();
    void transitPackages_data();
    void transitPackages();
    void transitVersionAndCrc();
    void transitWithManyBareItems();
    void truncatedTransitIsTheEndOfData();
};

void TestContainerDatMan::readsEveryLayout_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("registroFlag");
    for (int v = 1; v <= kVersionDatMan; ++v)
        QTest::addRow("v%d", v) << v << 1;
    // Presence is not a comparison with 1: a flag of 2 must give the registration record as well.
    QTest::newRow("registration flag 2 is present") << 8 << 2;
    // The manifest reader has to accept this number and read the fields as usual, whereas the
    // transit reader refuses a version 2. Do not bring the two into line without changing these
    // tests.
    QTest::newRow("v9, no version is refused") << 9 << 1;
}

void TestContainerDatMan::readsEveryLayout() {
    QFETCH(int, version);
    QFETCH(int, registroFlag);
    ManifestOptions o;
    o.version = version;
    o.registroFlag = registroFlag;
    const ManifestFixture fx = manifestFixture(o);
    Stream s(fx.bytes);
    QString error;
    const std::optional<TDatManLeido> got = tryRead([&] { return LeeDatManStream(s); }, error);
    QCOMPARE(error, QString());
    QVERIFY(got);
    // Compared field group by field group first, for a readable message; operator== on the
    // manifest follows as the full check.
    compareManifest(*got, fx.expected);
    QVERIFY(got->Manifiesto == fx.expected.Manifiesto);
    QCOMPARE(s.device().pos(), qint64(fx.bytes.size()));
}

void TestContainerDatMan::writesTheCurrentLayout() {
    const ManifestFixture fx = manifestFixture();
    Stream s;
    EscribeDatManRegStream(s, fx.expected.Manifiesto, fx.expected.Observacion, fx.expected.Registro,
                           fx.expected.Presentacion);
    QCOMPARE(s.device().data().toHex(), fx.bytes.toHex());
    // The writer goes back to fill in the CRC once the body is known and leaves the device right
    // after that field, not at the end of the data.
    QCOMPARE(s.device().pos(), qbxtest::bodyStart(fx.bytes));
}

void TestContainerDatMan::snapshotHasNoRemarkNorRecords() {
    TDatMan m = manifestFixture().expected.Manifiesto;
    // A manifest can carry a registration record of its own. The snapshot must leave it out, so it
    // is set here to prove that it does not reach the stream.
    m.Registro.emplace().NroTrans = QStringLiteral("kept in the database, not here");
    Stream s;
    EscribeDatManStream(s, m);
    // The tail is still written, only empty: 4 bytes for the length of an empty remark and two
    // presence fields of 0, which makes 12.
    QCOMPARE(s.device().data().right(12), Bytes().text({}).i32(0).i32(0).data);
    QString error;
    const std::optional<TDatManLeido> got = tryRead([&] { return LeeDatManStream(s); }, error);
    QCOMPARE(error, QString());
    QVERIFY(got);
    QCOMPARE(got->Observacion, QString());
    QVERIFY(!got->Registro);
    QVERIFY(!got->Presentacion);
    QVERIFY(!got->Manifiesto.Registro);
}

void TestContainerDatMan::olderSnapshotWithoutTail_data() {
    QTest::addColumn<int>("version");
    // 4 is the first layout with a tail, so it is the oldest one where its absence has to be
    // tolerated.
    QTest::newRow("v4") << 4;
    QTest::newRow("current") << kVersionDatMan;
}

void TestContainerDatMan::olderSnapshotWithoutTail() {
    QFETCH(int, version);
    ManifestOptions o;
    o.version = version;
    o.tail = false;
    // The body ends right after the complementary data of the manifest, with a CRC that matches,
    // so the missing tail must read as no remark and no records and not as the end of data.
    const ManifestFixture fx = manifestFixture(o);
    Stream s(fx.bytes);
    QString error;
    const std::optional<TDatManLeido> got = tryRead([&] { return LeeDatManStream(s); }, error);
    QCOMPARE(error, QString());
    QVERIFY(got);
    compareManifest(*got, fx.expected);
}

void TestContainerDatMan::crcMismatchIsReported() {
    QByteArray bytes = manifestFixture().bytes;
    // The last byte belongs to the presence field of the presentation record, so a reader that
    // skipped the CRC would go looking for that record.
    bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x01);
    Stream s(bytes);
    QCOMPARE(errorOf([&] { LeeDatManStream(s); }), QString::fromUtf16(kErrorCRC));

    ManifestOptions v1;
    v1.version = 1;
    QByteArray old = manifestFixture(v1).bytes;
    // Version 1 ends with the text of the complementary data, so this changes a character and not
    // a length. The record can still be read, which shows that no CRC is looked for.
    old[old.size() - 1] = char(old[old.size() - 1] ^ 0x01);
    Stream s1(old);
    QVERIFY(LeeDatManStream(s1)); // the first layout has no CRC
}

void TestContainerDatMan::otherTagGivesNothing() {
    // The body is that of a valid manifest, taken from behind its 26 bytes of header, so the tag
    // alone makes the reader give nothing.
    Stream s(qbxtest::container(u"TDATDEC"_qs, 8, true, manifestFixture().bytes.mid(26)));
    QCOMPARE(LeeDatManStream(s), std::nullopt);
}

void TestContainerDatMan::manyBareLinesAndContainers() {
    // Elements of the smallest stored size, back to back up to the end: the count checks must
    // accept them.
    TDatMan m;
    m.Titulos.emplace_back().Contenedores.resize(60);
    // The lines go in the last title so that little follows them. A minimum size set too high in
    // the reader would then ask for more bytes than remain and refuse a valid manifest.
    m.Titulos.emplace_back().Lineas.resize(60);
    Stream s;
    EscribeDatManStream(s, m);
    QString error;
    const std::optional<TDatManLeido> got = tryRead([&] { return LeeDatManStream(s); }, error);
    QCOMPARE(error, QString());
    QVERIFY(got->Manifiesto == m);
}

void TestContainerDatMan::truncatedManifest_data() {
    QTest::addColumn<int>("version");
    QTest::newRow("current") << kVersionDatMan;
    QTest::newRow("v1 without CRC") << 1;
}

void TestContainerDatMan::truncatedManifest() {
    QFETCH(int, version);
    ManifestOptions o;
    o.version = version;
    const ManifestFixture fx = manifestFixture(o);
    // Version 1 has no CRC field, so its body starts at 22. The cuts begin there and leave the
    // header whole.
    const qsizetype body = version >= 2 ? qbxtest::bodyStart(fx.bytes) : 4 + 14 + 4;
    for (qsizetype keep = body; keep < fx.bytes.size(); ++keep) {
        // The CRC is renewed for what is kept; otherwise each cut would end in the CRC error and
        // never reach the missing field.
        Stream s(version >= 2 ? qbxtest::truncatedWithCrc(fx.bytes, keep) : fx.bytes.left(keep));
        const QString error = errorOf([&] { LeeDatManStream(s); });
        // Only a cut exactly where the tail begins is a whole manifest: a snapshot without tail.
        const QString expected =
            keep == fx.tailAt && version >= 4 ? QStringLiteral("(no error)") : QString::fromUtf16(kErrorFinArchivo);
        // In version 1 the tail offset equals the full size, which the loop never reaches, so
        // there each cut must give the end of data.
        if (error != expected)
            QFAIL(qPrintable(QStringLiteral("cut at %1: %2").arg(keep).arg(error)));
    }
}

void TestContainerDatMan::transitReadsAndWrites() {
    const TransitFixture fx = transitFixture();
    Stream s(fx.bytes);
    QString error;
    const std::optional<TDatDtiDB> got = tryRead([&] { return LeeDatDtiStream(s); }, error);
    QCOMPARE(error, QString());
    QVERIFY(got);
    QCOMPARE(got->ToJSON(), fx.expected.ToJSON());
    QVERIFY(*got == fx.expected);
    QCOMPARE(got->TaraTrans, fx.expected.TaraTrans);
    QCOMPARE(got->Items[1].cantCancelar, std::nullopt);

    Stream w;
    EscribeDatDtiDBStream(w, fx.expected);
    // The whole container is compared, header and CRC included, so a field written out of order
    // shows even if the reader made the same mistake.
    QCOMPARE(w.device().data().toHex(), fx.bytes.toHex());
    QCOMPARE(w.device().pos(), qbxtest::bodyStart(fx.bytes));
}

void TestContainerDatMan::transitPackages_data() {
    QTest::addColumn<bool>("hasPackages");
    QTest::addColumn<qint32>("marker");
    // Without the record the tail is the marker -1 and an item count of 0. With it, the marker is
    // 0 and three texts stand between the two.
    QTest::newRow("no packages record") << false << -1;
    QTest::newRow("packages without lines") << true << 0;
}

void TestContainerDatMan::transitPackages() {
    QFETCH(bool, hasPackages);
    QFETCH(qint32, marker);
    TDatDtiDB t;
    if (hasPackages)
        t.Bultos.emplace().manifiesto = QStringLiteral("MANI-1");
    Stream s;
    EscribeDatDtiDBStream(s, t);
    // A new transit ends with the packages marker, its texts when present, and no items.
    const QByteArray tail = hasPackages ? Bytes().i32(marker).text(u"MANI-1"_qs).text({}).text({}).i32(0).data
                                        : Bytes().i32(marker).i32(0).data;
    // Only the end of the stream is compared, because the fields before it are the same defaults
    // in both rows.
    QCOMPARE(s.device().data().right(tail.size()).toHex(), tail.toHex());
    QString error;
    const std::optional<TDatDtiDB> got = tryRead([&] { return LeeDatDtiStream(s); }, error);
    QCOMPARE(error, QString());
    QVERIFY(got);
    QVERIFY(*got == t);
}

void TestContainerDatMan::transitVersionAndCrc() {
    const QByteArray bytes = transitFixture().bytes;
    QByteArray v2 = bytes;
    // The version lies behind the 4 + 14 bytes of the tag, at offset 18. It is outside the CRC, so
    // the version is the only thing wrong with these bytes.
    qToLittleEndian<qint32>(2, v2.data() + 4 + 14);
    Stream s2(v2);
    QCOMPARE(errorOf([&] { LeeDatDtiStream(s2); }), QString::fromUtf16(kErrorVersion));

    // Each byte of the body is changed in turn, those of lengths and counts included. The answer
    // must be the CRC error for all of them, which requires checking the CRC before the fields are
    // decoded.
    for (qsizetype i = qbxtest::bodyStart(bytes); i < bytes.size(); ++i) {
        QByteArray changed = bytes;
        changed[i] = char(changed[i] ^ 0x80);
        Stream s(changed);
        const QString error = errorOf([&] { LeeDatDtiStream(s); });
        if (error != QString::fromUtf16(kErrorCRC))
            QFAIL(qPrintable(QStringLiteral("byte %1: %2").arg(i).arg(error)));
    }

    // The tag has one letter more than the right one, so a comparison of the beginning alone would
    // let it pass.
    Stream other(qbxtest::container(u"TDATDTIX"_qs, 1, true, bytes.mid(26)));
    QCOMPARE(LeeDatDtiStream(other), std::nullopt);
}

void TestContainerDatMan::transitWithManyBareItems() {
    TDatDtiDB t;
    // Bare lines and bare items each have their own count check, and 60 of both at their smallest
    // size must get through. The items close the container, so nothing after them can make up for
    // a minimum that is too large.
    t.Bultos.emplace().Lineas.resize(60);
    t.Items.resize(60);
    Stream s;
    EscribeDatDtiDBStream(s, t);
    QString error;
    const std::optional<TDatDtiDB> got = tryRead([&] { return LeeDatDtiStream(s); }, error);
    QCOMPARE(error, QString());
    QVERIFY(*got == t);
}

void TestContainerDatMan::truncatedTransitIsTheEndOfData() {
    const QByteArray bytes = transitFixture().bytes;
    // A transit has no optional tail, so unlike the manifest there is no cut that leaves a whole
    // one: even the last missing byte is the end of data.
    for (qsizetype keep = qbxtest::bodyStart(bytes); keep < bytes.size(); ++keep) {
        Stream s(qbxtest::truncatedWithCrc(bytes, keep));
        const QString error = errorOf([&] { LeeDatDtiStream(s); });
        if (error != QString::fromUtf16(kErrorFinArchivo))
            QFAIL(qPrintable(QStringLiteral("cut at %1: %2").arg(keep).arg(error)));
    }
}

// Runs without an application object, which suits tests that work on memory streams. The moc file
// has to be included after the class because that class is defined in this .cpp file.
QTEST_APPLESS_MAIN(TestContainerDatMan)
#include "test_containers_datman.moc"
