/*
 * Checks the reader LeeDecValStream and the writer EscribeDecValStream against value declarations
 * whose bytes are put together here field by field. decValFixture fills a TDecVal and its bytes in
 * step, going down through supplier, writeFactura and writeItem, then wraps the body in a
 * container with tag, version and CRC. One test reads that pair and another writes it; the others
 * take small values or damaged bytes and check what comes back or which error is raised. The
 * writer calls run in stream order, so moving one changes the expected layout.
 */
#include "container_bytes.h"

#include "qbx_binstream.h"
#include "qbx_decval_stream.h"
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

void writeItem(FieldWriter& f, TItemDecValor& it) {
    // The number is the first layout version that carries the field, the same rule as the version
    // >= 8 test in decValFixture, so 0 means all layouts. NroItem starts at 9 yet comes first:
    // later layouts put fields in the middle of a record, not at its end.
    f.I(9, it.NroItem);
    f.S(0, it.uniComercial);
    f.D(0, it.cantComercial);
    f.I(0, it.nroItemVinculadoDec);
    for (QString* t : {&it.designacionComercial, &it.caracteristicasMercancias, &it.marcaMercancias,
                       &it.modeloMercancias, &it.estadoMercancias, &it.paisOriMercancias, &it.posArancelaria})
        f.S(0, *t);
    f.D(0, it.precioUnitario);
    f.D(0, it.totalFOBUnitario);
    for (double* x : {&it.Flete, &it.Seguro, &it.OtrosGastos, &it.PrecioUnitarioEx, &it.TotalFOBUnitarioEx, &it.FleteEx,
                      &it.SeguroEx, &it.OtrosGastosEx})
        f.D(3, *x);
    f.D(4, it.PesoBruto);
    f.D(4, it.PesoNeto);
    f.S(5, it.DatosAdicionales);
}

void writeFactura(FieldWriter& f, TFactura& fa) {
    f.S(3, fa.NroDVA);
    for (QString* t : {&fa.PaisTrans, &fa.IncoTerms, &fa.IncoTermsExtra, &fa.LugarEntrega, &fa.PaisEmbarque,
                       &fa.LugarEmbarque, &fa.Divisa})
        f.S(0, *t);
    f.D(0, fa.CotDivisa);

    // The optional part is created before its fields are written, so the expected value holds it
    // in all layouts, as the reader must return it.
    TInfoFact& i = fa.InfoFact.emplace();
    f.S(0, i.nroFactura);
    f.D(0, i.fecha);
    for (QString* t :
         {&i.nomIntermediario, &i.domIntermediario, &i.ciuIntermediario, &i.paisIntermediario, &i.telIntermediario,
          &i.faxIntermediario, &i.emailIntermediario, &i.tipoIntermediario, &i.otroIntermediario, &i.numeroContrato})
        f.S(0, *t);
    f.D(0, i.fechaContrato);
    for (QString* t :
         {&i.formaEnvio, &i.otraFormaEnvio, &i.pagoEfectuado, &i.formaPago, &i.otraFormaPago, &i.paisExportacion})
        f.S(0, *t);
    f.D(0, i.fechaExportacion);
    for (QString* t : {&i.restricciones, &i.descRestricciones, &i.contraprestacion, &i.descContraprestacion,
                       &i.ventaCondicionada, &i.vinculacionCompVend, &i.tipoVinculacion, &i.vincInfluenciaPrecio,
                       &i.pagoDescuentos, &i.conceptoPorPagosDesc, &i.existenCanones, &i.razonPago})
        f.S(0, *t);

    TDetValorAdu& d = fa.DetValorAdu.emplace();
    for (std::optional<TDouble>* m : {&d.importeFactura,
                                      &d.montoPagosInd,
                                      &d.importeRealPagado,
                                      &d.importeContraprestacion,
                                      &d.importeReversion,
                                      &d.gastosComisiones,
                                      &d.gastosEmbalajes,
                                      &d.valorMaterialesIncorporados,
                                      &d.valorHerramientasProd,
                                      &d.valorMaterialesConsumidos,
                                      &d.valorIngenieriaExt,
                                      &d.valorDerLicencia,
                                      &d.importeTransporte,
                                      &d.importeManipuleo,
                                      &d.importeSeguro,
                                      &d.importeAjustes,
                                      &d.importeAsistenciaTecnica,
                                      &d.importeTransportePuerto,
                                      &d.importeImpuestos,
                                      &d.importeIntereses,
                                      &d.importeOtrasDeducciones,
                                      &d.totalDeducciones,
                                      &d.valorAduana}) {
        // Compares addresses, not amounts, to pick one field. It is written as absent while its
        // neighbours have values, so a reader that mishandles an absent amount shifts or fills the
        // wrong one.
        if (m == &d.montoPagosInd)
            f.O(0, *m, std::nullopt);
        else
            f.O(0, *m);
    }
    f.S(0, d.nroResolucionAdm);
    f.D(0, d.fechaResolucionAdm);

    // The count goes before the items and must match the number of writeItem calls below. Each new
    // item is passed on at once, so no reference to it is still in use when the list grows again.
    f.count(2);
    writeItem(f, fa.Items.emplace_back());
    writeItem(f, fa.Items.emplace_back());
}

struct Fixture {
    QByteArray bytes;
    TDecVal expected;
};

// Returns the container for one layout and the value it must read as. Fields the layout does not
// carry keep their defaults in the expected value, so the reader must leave them alone too.
Fixture decValFixture(int version) {
    FieldWriter f(version);
    TDecVal d;
    f.I(0, d.idDeclarante);
    f.S(0, d.PreImpreso);
    f.S(0, d.idAduanaIngreso);
    f.S(0, d.idAduanaDespacho);
    f.D(0, d.fechaAceptDecla);
    f.S(0, d.rtnImportador);
    f.S(6, d.numRegImportador);
    for (QString* t :
         {&d.dirImportador, &d.ciuImportador, &d.paisImportador, &d.telImportador, &d.faxImportador, &d.emailImportador,
          &d.nivComImportador, &d.otrNivComImportador, &d.declaracion, &d.observaciones})
        f.S(0, *t);
    f.S(2, d.LugarDeclaracion);
    f.S(2, d.Declarante);
    f.S(7, d.DatosAdicionales);

    f.count(2);
    for (int i = 0; i < 2; ++i) {
        TProveedor& p = d.Provedores.emplace_back();
        f.S(8, p.idAduanaIngreso);
        f.S(8, p.idAduanaDespacho);
        // Written by hand because the stream holds a 4-byte whole day while the member can hold a
        // fraction. The suppliers get 45001 and 45002, so swapped suppliers would show; below
        // version 8 the member keeps its default.
        if (version >= 8) {
            f.b.i32(45001 + i);
            p.FechaAceptacion = 45001 + i;
        }
        for (QString* t : {&p.Ciudad, &p.Pais, &p.Telefono, &p.Fax, &p.Email, &p.nombre, &p.domicilio,
                           &p.condicionComercial, &p.otraCondicion})
            f.S(0, *t);
        // The first supplier has one invoice and the second has none, which covers an empty list
        // and leaves that zero count as the last field of the body.
        f.count(i == 0 ? 1 : 0);
        if (i == 0)
            writeFactura(f, p.Facturas.emplace_back());
    }
    return {qbxtest::container(QStringLiteral("TDECVAL"), version, true, f.b.data), d};
}

QByteArray written(const TDecVal& d) {
    Stream s;
    EscribeDecValStream(s, d);
    return s.device().data();
}

} // namespace

class TestContainerDecVal : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data first and then calls the slot of the same name once per
    // row, so the two names must stay paired.
    void readsEveryLayout_data();
    void readsEveryLayout();
    void writesTheCurrentLayout();
    void newValueDeclaration();
    void customsValueAmountsKeepOnlyPositives_data();
    void customsValueAmountsKeepOnlyPositives();
    void acceptanceDateIsAWholeDay();
    void invoiceWithoutItsPartsReadsBackEmptyParts();
    void everyChangedByteIsACrcError();
    void refusesNewerVersions();
    void otherTagGivesNothing();
    void truncatedAnywhereIsTheEndOfData();
};

void TestContainerDecVal::readsEveryLayout_data() {
    QTest::addColumn<int>("version");
    // No field above starts at version 1, so this row has the same fields as v1 and differs in the
    // version number of the header.
    QTest::newRow("v0, read as the first") << 0;
    for (int v = 1; v <= kVersionDecVal; ++v)
        QTest::addRow("v%d", v) << v;
}

void TestContainerDecVal::readsEveryLayout() {
    QFETCH(int, version);
    const Fixture fx = decValFixture(version);
    Stream s(fx.bytes);
    QString error;
    const std::optional<TDecVal> d = tryRead([&] { return LeeDecValStream(s); }, error);
    // The error is compared first so that a failed read shows its reason instead of just an empty
    // result.
    QCOMPARE(error, QString());
    QVERIFY(d);
    // The JSON comparison prints the differing text when it fails; the plain equality after it can
    // only say that something differs.
    QCOMPARE(d->ToJSON(), fx.expected.ToJSON());
    QVERIFY(*d == fx.expected);
    // The reader must stop exactly at the end: bytes left over mean that it skipped a field of
    // this layout.
    QCOMPARE(s.device().pos(), qint64(fx.bytes.size()));
}

void TestContainerDecVal::writesTheCurrentLayout() {
    const Fixture fx = decValFixture(kVersionDecVal);
    Stream s;
    EscribeDecValStream(s, fx.expected);
    QCOMPARE(s.device().data().toHex(), fx.bytes.toHex());
    // After writing, the device stands at the start of the body, just past the CRC, and not at the
    // end of the data.
    QCOMPARE(s.device().pos(), qbxtest::bodyStart(fx.bytes));
}

void TestContainerDecVal::newValueDeclaration() {
    const QByteArray bytes = written(TDecVal());
    const qsizetype body = qbxtest::bodyStart(bytes);
    // The header is the tag, the version and a CRC taken over the body alone. The literal 9 pins
    // the current version, so a new layout has to change it here on purpose.
    QCOMPARE(bytes.left(body).toHex(),
             Bytes().text(u"TDECVAL"_qs).i32(9).i32(qint32(qbxtest::crcOf(bytes.mid(body)))).data.toHex());
    QCOMPARE(bytes.right(4), Bytes().i32(0).data); // no suppliers
    Stream s(bytes);
    QVERIFY(LeeDecValStream(s) == TDecVal());
}

void TestContainerDecVal::customsValueAmountsKeepOnlyPositives_data() {
    QTest::addColumn<std::optional<TDouble>>("amount");
    QTest::addColumn<std::optional<TDouble>>("readBack");
    QTest::newRow("zero reads as absent") << std::optional<TDouble>(TDouble{0}) << std::optional<TDouble>();
    QTest::newRow("absent") << std::optional<TDouble>() << std::optional<TDouble>();
    QTest::newRow("value") << std::optional<TDouble>(TDouble{0.01}) << std::optional<TDouble>(TDouble{0.01});
}

void TestContainerDecVal::customsValueAmountsKeepOnlyPositives() {
    QFETCH(std::optional<TDouble>, amount);
    QFETCH(std::optional<TDouble>, readBack);
    TDecVal d;
    TFactura& f = d.Provedores.emplace_back().Facturas.emplace_back();
    f.InfoFact.emplace();
    f.DetValorAdu.emplace().importeFactura = amount;
    // These are the first and last amounts of the list in writeFactura, so the rule is checked at
    // both ends.
    f.DetValorAdu->valorAduana = amount;
    f.Items.emplace_back().Flete = 0; // other amounts of the value declaration keep their 0
    Stream s(written(d));
    // Copied, not bound by reference: the optional returned by the reader is gone at the end of
    // this statement.
    const TFactura back = LeeDecValStream(s)->Provedores[0].Facturas[0];
    QCOMPARE(back.DetValorAdu->importeFactura, readBack);
    QCOMPARE(back.DetValorAdu->valorAduana, readBack);
    QCOMPARE(back.Items[0].Flete, 0.0);
}

void TestContainerDecVal::acceptanceDateIsAWholeDay() {
    TDecVal d;
    d.Provedores.emplace_back().FechaAceptacion = 45001.75;
    d.Provedores.emplace_back().FechaAceptacion = 1e300; // not a date: nothing sensible to keep
    Stream s(written(d));
    const TDecVal back = LeeDecValStream(s).value();
    // The fraction is dropped, not rounded: 45001.75 would round to 45002. 1e300 does not fit the
    // 4-byte day and comes back as 0.
    QCOMPARE(back.Provedores[0].FechaAceptacion, 45001.0);
    QCOMPARE(back.Provedores[1].FechaAceptacion, 0.0);
}

void TestContainerDecVal::invoiceWithoutItsPartsReadsBackEmptyParts() {
    TDecVal d;
    d.Provedores.emplace_back().Facturas.emplace_back().Divisa = QStringLiteral("USD");
    Stream s(written(d));
    const TFactura back = LeeDecValStream(s)->Provedores[0].Facturas[0];
    QCOMPARE(back.Divisa, QStringLiteral("USD"));
    // Comparing an optional with a plain value also fails when the optional is empty, so this
    // requires the part to be present with its defaults, although it was absent when written.
    QVERIFY(back.InfoFact == TInfoFact());
    QVERIFY(back.DetValorAdu == TDetValorAdu());
}

void TestContainerDecVal::everyChangedByteIsACrcError() {
    const QByteArray bytes = written(decValFixture(kVersionDecVal).expected);
    // Starts at the body because a changed tag or version is not a CRC matter. Flipping the single
    // bit 0x20 always gives a different byte, and a CRC detects any one-bit change.
    for (qsizetype i = qbxtest::bodyStart(bytes); i < bytes.size(); ++i) {
        QByteArray changed = bytes;
        changed[i] = char(changed[i] ^ 0x20);
        Stream s(changed);
        const QString error = errorOf([&] { LeeDecValStream(s); });
        if (error != QString::fromUtf16(kErrorCRC))
            QFAIL(qPrintable(QStringLiteral("byte %1: %2").arg(i).arg(error)));
    }
}

void TestContainerDecVal::refusesNewerVersions() {
    // 10 is one above the current version and has to move up with it. The 26 skips the TDECVAL
    // header: 18 bytes of tag plus 4 of version and 4 of CRC.
    Stream s(qbxtest::container(u"TDECVAL"_qs, 10, true, written(TDecVal()).mid(26)));
    QCOMPARE(errorOf([&] { LeeDecValStream(s); }), QString::fromUtf16(kErrorVersion));
}

void TestContainerDecVal::otherTagGivesNothing() {
    // The tag only adds a letter to the right one, so a reader that compared just the beginning
    // would accept it. Another tag is an empty result, not an error.
    Stream s(qbxtest::container(u"TDECVALX"_qs, 9, true, written(TDecVal()).mid(26)));
    QCOMPARE(LeeDecValStream(s), std::nullopt);
}

void TestContainerDecVal::truncatedAnywhereIsTheEndOfData() {
    const QByteArray bytes = decValFixture(kVersionDecVal).bytes;
    // Cuts go from an empty body to one byte short. The CRC has to match the shortened body, or
    // the read would end in kErrorCRC before reaching the missing field.
    for (qsizetype keep = qbxtest::bodyStart(bytes); keep < bytes.size(); ++keep) {
        Stream s(qbxtest::truncatedWithCrc(bytes, keep));
        const QString error = errorOf([&] { LeeDecValStream(s); });
        if (error != QString::fromUtf16(kErrorFinArchivo))
            QFAIL(qPrintable(QStringLiteral("cut at %1: %2").arg(keep).arg(error)));
    }
}

QTEST_APPLESS_MAIN(TestContainerDecVal)
#include "test_containers_decval.moc"
