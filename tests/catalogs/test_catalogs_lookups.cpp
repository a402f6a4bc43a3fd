// Code lookups, cached lists and fillers, and the word index, on a small real catalog.

#include "catalog_fixture.h"
#include "qbx_combocodigos.h"

#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>

#include <functional>

using namespace qbxtest;

namespace {

using Lookup = std::function<QString(TdmReferencias&, const QStringList&)>;

// Lets a data row name a lookup by text. Each entry adapts one method to the same shape: the
// catalog object plus a list of arguments. Entries that read a[1], such as BuscaDescExportador and
// ObtieneRutaTransito, need rows with two arguments, even if the second is empty. The static
// methods ignore the object they are handed.
const QHash<QString, Lookup>& lookups() {
    // Built on the first call and kept until the program ends, so returning a reference is sound.
    static const QHash<QString, Lookup> table{
        {"BuscaDescPais", [](TdmReferencias& r, const QStringList& a) { return r.BuscaDescPais(a[0]); }},
        {"BuscaDescAduana", [](TdmReferencias& r, const QStringList& a) { return r.BuscaDescAduana(a[0]); }},
        {"BuscaDescAduanaFrontera",
         [](TdmReferencias& r, const QStringList& a) { return r.BuscaDescAduanaFrontera(a[0]); }},
        {"BuscaDescPuerto", [](TdmReferencias& r, const QStringList& a) { return r.BuscaDescPuerto(a[0]); }},
        {"BuscaDescModoTransporte",
         [](TdmReferencias& r, const QStringList& a) { return r.BuscaDescModoTransporte(a[0]); }},
        {"BuscaDescEstadoMercancia",
         [](TdmReferencias& r, const QStringList& a) { return r.BuscaDescEstadoMercancia(a[0]); }},
        {"BuscaDescTipoManifiesto",
         [](TdmReferencias& r, const QStringList& a) { return r.BuscaDescTipoManifiesto(a[0]); }},
        {"BuscaDescPosArancel", [](TdmReferencias& r, const QStringList& a) { return r.BuscaDescPosArancel(a[0]); }},
        {"BuscaDescPosArancel3", [](TdmReferencias& r, const QStringList& a) { return r.BuscaDescPosArancel3(a[0]); }},
        {"BuscaDescCuotaArancelaria",
         [](TdmReferencias& r, const QStringList& a) { return r.BuscaDescCuotaArancelaria(a[0]); }},
        {"BuscaCodTransportista",
         [](TdmReferencias& r, const QStringList& a) { return r.BuscaCodTransportista(a[0]); }},
        {"BuscaCodxNombrePais", [](TdmReferencias& r, const QStringList& a) { return r.BuscaCodxNombrePais(a[0]); }},
        {"BuscaDescUnidadPeso",
         [](TdmReferencias& r, const QStringList& a) { return r.BuscaDescUnidadPeso(a[0], a[1] == "abreviado"); }},
        {"BuscaDescExportador",
         [](TdmReferencias& r, const QStringList& a) { return r.BuscaDescExportador(a[0], a[1]); }},
        {"BuscaDescConceptoTax", [](TdmReferencias& r, const QStringList& a) { return r.BuscaDescConceptoTax(a[0]); }},
        {"BuscaDescDatoSup", [](TdmReferencias& r, const QStringList& a) { return r.BuscaDescDatoSup(a[0], true); }},
        {"EsRegimenZonaFranca", [](TdmReferencias& r, const QStringList& a) { return r.EsRegimenZonaFranca(a[0]); }},
        {"ObtieneImpExpDeclaracion",
         [](TdmReferencias& r, const QStringList& a) { return r.ObtieneImpExpDeclaracion(a[0]); }},
        {"ObtieneTipoManifiesto",
         [](TdmReferencias& r, const QStringList& a) { return r.ObtieneTipoManifiesto(a[0]); }},
        {"ObtieneTipoAduana", [](TdmReferencias& r, const QStringList& a) { return r.ObtieneTipoAduana(a[0]); }},
        {"ObtieneRutaTransito",
         [](TdmReferencias& r, const QStringList& a) { return r.ObtieneRutaTransito(a[0], a[1]); }},
        {"ObtienePaisPuerto", [](TdmReferencias& r, const QStringList& a) { return r.ObtienePaisPuerto(a[0]); }},
        {"BuscaDescDivisa2",
         [](TdmReferencias&, const QStringList& a) { return TdmReferencias::BuscaDescDivisa2(a[0]); }},
        {"BuscaDescFormaEnvio",
         [](TdmReferencias&, const QStringList& a) { return TdmReferencias::BuscaDescFormaEnvio(a[0]); }},
        {"ObtieneTipoItem",
         [](TdmReferencias&, const QStringList& a) { return TdmReferencias::ObtieneTipoItem(a[0]); }},
        {"ObtieneCodigoStr",
         [](TdmReferencias&, const QStringList& a) { return TdmReferencias::ObtieneCodigoStr(a[0]); }},
    };
    return table;
}

// Keeps the codes in list order, so that one comparison checks both content and sorting.
// Descriptions are left out and have to be checked apart.
QStringList codes(const TListaCodigos& list) {
    QStringList out;
    for (const TEntradaLista& e : list)
        out << e.Texto;
    return out;
}

QStringList rows(const TComboCodigos& combo) {
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.Codigo(i) + QLatin1Char('|') + combo.Descripcion(i);
    return out;
}

// For plain combo boxes, where the visible text is all there is to compare.
QStringList items(const QComboBox& combo) {
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

} // namespace

// The tests share one catalog file and one TdmReferencias, and Qt Test runs the slots in the order
// they are declared. A test that changes data must therefore put it back, as cachedLists does with
// its extra country, or work on a copy, as wordIndex does.
class TestCatalogLookups : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test pairs a slot with the one of the same name ending in _data, and runs it once for
    // each row added there.
    void lookup_data();
    void lookup();
    void lookupInSession_data();
    void lookupInSession();
    void loneLookupsLeaveTransactionsToCallers();
    void tariffTextWithHeadings();
    void vehicleAndCarrier();
    void treatiesInDeclaration();
    void codeAndDescription();
    void cachedLists();
    void failingListReportsAndRetries();
    void rowThatCannotBeReadIsReported();
    void columnComboFill();
    void filteredFillers();
    void currencies();
    void wordIndex();

private:
    // Members are destroyed in reverse order, so m_ref goes before the fixture that opened it.
    std::unique_ptr<CatalogFixture> m_fx;
    QString m_catalog;
    std::unique_ptr<TdmReferencias> m_ref;
};

// Runs once before the other slots. If the check at its end fails, Qt Test runs none of the tests,
// so they can rely on m_ref being open.
void TestCatalogLookups::initTestCase() {
    m_fx = std::make_unique<CatalogFixture>();
    m_catalog = m_fx->createCatalog(QStringLiteral("catalogo.fdb"), {QStringLiteral("catalogo.sql")});
    m_ref = m_fx->open(m_catalog);
    QCOMPARE(m_ref->ErrorCreacion(), QString());
}

// The rows are used twice, by lookup without a session and by lookupInSession within one, so a new
// row must hold in both cases.
void TestCatalogLookups::lookup_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    // The text many lookups give on a miss. Others give an empty string instead, and callers can
    // tell the two apart, so the rows below pin down which one each lookup uses.
    const QString nd = QStringLiteral("NO DEFINIDO");
    // The arguments are passed as a list even when there is one, because the entries in lookups()
    // index into it.
    auto row = [](const char* name, const char* op, QStringList args, const QString& expected) {
        QTest::newRow(name) << QString::fromLatin1(op) << args << expected;
    };
    row("country hit", "BuscaDescPais", {"HN"}, "HONDURAS");
    // The stored name has a blank at each end, as cachedLists shows, so this row proves that the
    // lookup trims it.
    row("country trimmed", "BuscaDescPais", {"GT"}, "GUATEMALA");
    // XX gets a text of its own, while an unknown code such as ZZ below gets the text for a miss.
    row("country XX without a row", "BuscaDescPais", {"XX"}, "PAISES VARIOS");
    row("country empty", "BuscaDescPais", {""}, nd);
    row("country miss", "BuscaDescPais", {"ZZ"}, nd);
    // The lookup tells "hn" from "HN", unlike SeleccionaCodigo on a combo, which finds HN when
    // given "hn" in columnComboFill.
    row("country case counts", "BuscaDescPais", {"hn"}, nd);
    row("office", "BuscaDescAduana", {"0101"}, "ADUANA TONCONTIN");
    row("office renamed", "BuscaDescAduana", {"0202"}, "PTO HENECAN-SN LORENZO");
    row("frontier office", "BuscaDescAduanaFrontera", {"HN001"}, "EL AMATILLO HN");
    row("port", "BuscaDescPuerto", {"HNPCR"}, "PUERTO CORTES");
    row("transport mode", "BuscaDescModoTransporte", {"1"}, "MARITIMO");
    // NU is a valid goods state, listed by ListaEstadosMercancia, so finding it here would mean
    // that the two lists had been mixed up.
    row("transport mode of another list", "BuscaDescModoTransporte", {"NU"}, nd);
    row("goods state", "BuscaDescEstadoMercancia", {"US"}, "USADO");
    row("goods state empty is looked up", "BuscaDescEstadoMercancia", {""}, nd);
    row("manifest type", "BuscaDescTipoManifiesto", {"IMA"}, "IMPORTACION MARITIMA");
    row("full position", "BuscaDescPosArancel", {"0101.21.00.00.00"}, "CABALLOS REPRODUCTORES");
    // The catalog does hold a row for 0101, which tariffTextWithHeadings deletes from its copy.
    // The lookup still reports a miss, because a heading is not a full position.
    row("heading is not looked up", "BuscaDescPosArancel", {"0101"}, nd);
    row("position missing", "BuscaDescPosArancel", {"0101.29.00.00.00"}, nd);
    // This variant returns a code and not a description: 0101 leads to 0101.21.00.00.00. When
    // there is nothing under the heading the result is empty, not the usual text for a miss.
    row("first full position under a heading", "BuscaDescPosArancel3", {"0101"}, "0101.21.00.00.00");
    row("no full position under a heading", "BuscaDescPosArancel3", {"0102"}, "");
    row("quota", "BuscaDescCuotaArancelaria", {"Q01"}, "CUOTA DE ARROZ");
    row("quota missing is empty", "BuscaDescCuotaArancelaria", {"Q99"}, "");
    row("carrier by tax id", "BuscaCodTransportista", {"0501999"}, "T0001");
    row("carrier missing is empty", "BuscaCodTransportista", {"1"}, "");
    row("country code by name", "BuscaCodxNombrePais", {"HONDURAS"}, "HN");
    // An empty name gives an empty code, while an unknown name on the next row gives the text for
    // a miss. A caller that tests for an empty result alone would take that text for a code.
    row("country code of an empty name", "BuscaCodxNombrePais", {""}, "");
    row("country code of an unknown name", "BuscaCodxNombrePais", {"NARNIA"}, nd);
    row("unit upper-cased", "BuscaDescUnidadPeso", {"KGM", ""}, "KILOGRAMO");
    row("unit abbreviated", "BuscaDescUnidadPeso", {"KGM", "abreviado"}, "KG");
    row("unit missing", "BuscaDescUnidadPeso", {"LTR", "abreviado"}, nd);
    // The same number is registered under two classes. AGAD gives AGENCIA MAYA and, on the next
    // row, IMEX gives CAFE EL MAYA, so the class has to take part in the search.
    row("company of its class", "BuscaDescExportador", {"08011999000001", "AGAD"}, "AGENCIA MAYA");
    row("company trimmed", "BuscaDescExportador", {"08011999000001", "IMEX"}, "CAFE EL MAYA");
    // The class is a preference and not a strict filter: this number gives the same company
    // whether it is asked for as AGAD or with no class.
    row("company of another class", "BuscaDescExportador", {"08011999000002", "AGAD"}, "CAFE DEL VALLE");
    row("company without class", "BuscaDescExportador", {"08011999000002", ""}, "CAFE DEL VALLE");
    row("company missing", "BuscaDescExportador", {"1", "IMEX"}, nd);
    row("tax abbreviation", "BuscaDescConceptoTax", {"DAI"}, "D.A.I.");
    row("manifest data of an empty table", "BuscaDescDatoSup", {"CM001"}, nd);
    row("free zone flag", "EsRegimenZonaFranca", {"6021"}, "S");
    // A missing regime counts as outside the free zone and gives "N", whereas the class of a
    // missing regime, two rows below, is empty.
    row("free zone of a missing regime", "EsRegimenZonaFranca", {"9999"}, "N");
    row("regime class", "ObtieneImpExpDeclaracion", {"4000"}, "I");
    row("class of a missing regime", "ObtieneImpExpDeclaracion", {"ZZZZ"}, "");
    row("manifest transport mode", "ObtieneTipoManifiesto", {"ITE"}, "T");
    row("office types joined, nulls empty", "ObtieneTipoAduana", {"0101"}, "ABE");
    row("route between offices", "ObtieneRutaTransito", {"0101", "0303"}, "R01");
    row("route missing", "ObtieneRutaTransito", {"0303", "0404"}, "");
    row("country of a port", "ObtienePaisPuerto", {"GTSTC"}, "GT");
    row("country of a missing port", "ObtienePaisPuerto", {"XXXXX"}, nd);
    // The currency, shipment form and item type lookups are static, so their answers do not depend
    // on the catalog opened by this test.
    row("built-in currency", "BuscaDescDivisa2", {"USD"}, "DÓLAR NORTE AMERICANO");
    row("built-in currency, withdrawn", "BuscaDescDivisa2", {"MXP"}, "PESO MEXICANO (VIEJO)");
    row("built-in currency missing", "BuscaDescDivisa2", {"ZZZ"}, nd);
    row("shipment form", "BuscaDescFormaEnvio", {"TT"}, "TOTAL");
    row("shipment form missing", "BuscaDescFormaEnvio", {"ZZ"}, nd);
    row("item type", "ObtieneTipoItem", {"D"}, "MATERIA PRIMA");
    row("item type missing is empty", "ObtieneTipoItem", {"X"}, "");
    // The code is what stands before the first " - ", trimmed: " HN " becomes HN and the two later
    // parts are dropped.
    row("code of a list entry", "ObtieneCodigoStr", {" HN  - HONDURAS - CA"}, "HN");
    // A hyphen without blanks around it does not separate. The result is then empty and not the
    // whole text.
    row("code of a text without separator", "ObtieneCodigoStr", {"HN-HONDURAS"}, "");
}

void TestCatalogLookups::lookup() {
    QFETCH(QString, operation);
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    // value() on an unknown key returns an empty std::function, and calling that throws. Checking
    // first turns a mistyped operation name into an ordinary test failure.
    QVERIFY(lookups().contains(operation));
    QCOMPARE(lookups().value(operation)(*m_ref, args), expected);
}

// Takes the same rows, so an answer kept by the session is held to the same expectation as one
// read outside it.
void TestCatalogLookups::lookupInSession_data() {
    lookup_data();
}

// In a read session the first call reads the catalog and the second answers from what the
// session kept: both must be the lookup's own answer.
void TestCatalogLookups::lookupInSession() {
    QFETCH(QString, operation);
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    // The session lasts until the end of the function, so the calls below all run inside it.
    const CatalogReadSession session(*m_ref);
    // Neighbours that share statements or codes must not answer for each other.
    QCOMPARE(m_ref->BuscaDescPais(QStringLiteral("HN")), QStringLiteral("HONDURAS"));
    // Puts an answer for this number under AGAD into the session. The row "company trimmed" then
    // asks for the same number under IMEX and must get CAFE EL MAYA, which fails if answers are
    // kept by number alone.
    QCOMPARE(m_ref->BuscaDescExportador(QStringLiteral("08011999000001"), QStringLiteral("AGAD")),
             QStringLiteral("AGENCIA MAYA"));
    QCOMPARE(lookups().value(operation)(*m_ref, args), expected);
    QCOMPARE(lookups().value(operation)(*m_ref, args), expected);
    // The lookups must leave the session's transaction open; it ends with the session object.
    QVERIFY(m_ref->ActiveTransaction());
}

// The read transaction kept between lone lookups belongs to nobody: a caller still begins (and
// so owns) its own, and a write outside any transaction still commits at once.
void TestCatalogLookups::loneLookupsLeaveTransactionsToCallers() {
    QCOMPARE(m_ref->BuscaDescPais(QStringLiteral("HN")), QStringLiteral("HONDURAS"));
    // A lookup may keep a read transaction for itself, but ActiveTransaction must not report it,
    // or callers would believe that one of theirs was open.
    QVERIFY(!m_ref->ActiveTransaction());
    // Ending when no transaction is active is accepted and returns true.
    QVERIFY(m_ref->EndTransaction());
    // Must succeed although the lookup above has just read from the same connection object.
    QVERIFY(m_ref->BeginTransaction());
    QVERIFY(m_ref->ActiveTransaction());
    // This lookup runs inside the caller's transaction and must leave it open, so that the
    // EndTransaction below is the one that closes it.
    QCOMPARE(m_ref->BuscaDescPais(QStringLiteral("GT")), QStringLiteral("GUATEMALA"));
    QVERIFY(m_ref->EndTransaction());
    QVERIFY(!m_ref->ActiveTransaction());

    // Repeats a lookup so that the write below comes straight after a read made outside any
    // transaction.
    QCOMPARE(m_ref->BuscaDescPais(QStringLiteral("HN")), QStringLiteral("HONDURAS"));
    // No BeginTransaction surrounds the update, so it has to commit by itself. A failing QVERIFY
    // inside the lambda marks the test as failed but returns from the lambda alone, so the lines
    // after the call still run.
    auto rename = [&](const char* name) {
        CatalogQuery q = m_ref->CreateQuery(QStringLiteral("UPDATE PAY SET LPAY = '%1' WHERE CPAY = 'HN'").arg(name));
        QVERIFY(q.exec());
    };
    rename("HONDURAS C.A.");
    // Reads the value through the fixture and not through m_ref, so the check does not lean on the
    // object that made the change.
    QCOMPARE(m_fx->queryValue(m_catalog, QStringLiteral("SELECT LPAY FROM PAY WHERE CPAY = 'HN'")).toString(),
             QStringLiteral("HONDURAS C.A."));
    QCOMPARE(m_ref->BuscaDescPais(QStringLiteral("HN")), QStringLiteral("HONDURAS C.A."));
    // Restores the name, because later tests on the shared catalog expect HONDURAS.
    rename("HONDURAS");
    QCOMPARE(m_ref->BuscaDescPais(QStringLiteral("HN")), QStringLiteral("HONDURAS"));
}

// The long description is built from the tariff's levels, one line each and each ended by a
// carriage return and line feed. The levels above the position come first, marked with no hyphen,
// one or two by depth, and the position's own text closes it.
void TestCatalogLookups::tariffTextWithHeadings() {
    const QString code = QStringLiteral("0101.21.00.00.00");
    QCOMPARE(
        m_ref->BuscaDescPosArancel2(code),
        QStringLiteral("ANIMALES VIVOS\r\n- CABALLOS\r\n-- REPRODUCTORES DE RAZA PURA \r\nCABALLOS REPRODUCTORES\r\n"));
    // A position that is not in the catalog gives the text for a miss, even though its heading
    // 0101 exists and could have supplied a first line.
    QCOMPARE(m_ref->BuscaDescPosArancel2(QStringLiteral("0101.29.00.00.00")), QStringLiteral("NO DEFINIDO"));
    // A shortened code is refused too: the method wants a full position.
    QCOMPARE(m_ref->BuscaDescPosArancel2(QStringLiteral("0101.21")), QStringLiteral("NO DEFINIDO"));

    // Deleting a heading would upset the other tests, so it is done on a copy with its own
    // connection.
    const QString file = m_fx->copyCatalog(m_catalog, QStringLiteral("sin_partida.fdb"));
    m_fx->runSql(file, QStringLiteral("DELETE FROM KESP WHERE KESPNCE = '0101';"));
    auto ref = m_fx->open(file);
    // A missing level leaves out its own line and nothing else; the remaining lines keep their
    // order and hyphens.
    QCOMPARE(ref->BuscaDescPosArancel2(code),
             QStringLiteral("- CABALLOS\r\n-- REPRODUCTORES DE RAZA PURA \r\nCABALLOS REPRODUCTORES\r\n"));
}

void TestCatalogLookups::vehicleAndCarrier() {
    // The outputs start with values the catalog does not give, so a variable the method failed to
    // set would show up in the comparison.
    QString motor = "x", chassis = "x", brand = "x", country = "x";
    int axles = -1;
    m_ref->BuscaDatosMedioTransporte(QStringLiteral("PCA1234"), motor, chassis, brand, country, axles);
    QCOMPARE(QStringList({motor, chassis, brand, country}), QStringList({"MOT-9", "CHS-9", "VOLVO", "HN"}));
    QCOMPARE(axles, 3);
    // An unknown plate must clear the outputs. They still hold the data of PCA1234 from the call
    // above, which would otherwise pass for the answer.
    m_ref->BuscaDatosMedioTransporte(QStringLiteral(" PCA12 "), motor, chassis, brand, country, axles);
    QCOMPARE(QStringList({motor, chassis, brand, country}), QStringList({"", "", "", ""}));
    QCOMPARE(axles, 0);

    QString name, address;
    m_ref->BuscaDatosTransportista(QStringLiteral("T0001"), name, address);
    // The name comes back 100 characters long with the text at its front, so the test compares the
    // beginning. The address has no such padding and is compared whole.
    QCOMPARE(name.size(), 100);
    QVERIFY(name.startsWith(QLatin1String("TRANSPORTES DEL NORTE")));
    QCOMPARE(address, QStringLiteral("SAN PEDRO SULA"));
    // As with vehicles, a miss empties both outputs instead of leaving the previous carrier in
    // them.
    m_ref->BuscaDatosTransportista(QStringLiteral("NADA"), name, address);
    QCOMPARE(name, QString());
    QCOMPARE(address, QString());
}

void TestCatalogLookups::treatiesInDeclaration() {
    // The position is the same in this call and the next, and the origin decides: US gives treaty
    // 022 and MX gives 024.
    QCOMPARE(m_ref->LlenaTratadosArancel(QStringLiteral("0101.21.00.00.00"), QStringLiteral("US")),
             QStringList{QStringLiteral("022")});
    QCOMPARE(m_ref->LlenaTratadosArancel(QStringLiteral("0101.21.00.00.00"), QStringLiteral("MX")),
             QStringList{QStringLiteral("024")});
    // Only a "CAN" treaty row: no advantage is offered.
    QVERIFY(m_ref->LlenaTratadosArancel(QStringLiteral("2203.00.00.00.00"), QStringLiteral("CA")).isEmpty());

    TDatDec dec;
    TItemDec& beer = dec.AgregaItem();
    beer.posArancelaria = QStringLiteral("2203.00.00.00.00");
    beer.paisOrigen = QStringLiteral("US");
    TItemDec& horses = dec.AgregaItem();
    horses.posArancelaria = QStringLiteral("0101.21.00.00.00");
    // With beer from US and horses from GT no item has a treaty, so the whole declaration has
    // none.
    horses.paisOrigen = QStringLiteral("GT");
    QVERIFY(!m_ref->HayTratadosenDec(dec));
    // The reference points into the declaration, so this changes the item itself. One item with a
    // treaty, here 022 for horses from US, is enough for a true result.
    horses.paisOrigen = QStringLiteral("US");
    QVERIFY(m_ref->HayTratadosenDec(dec));
}

void TestCatalogLookups::codeAndDescription() {
    QString code = "antes", text = "antes";
    // The split is made at the first " - " and both parts are trimmed, so a later hyphen stays in
    // the description: "ADUANA - CENTRAL".
    TdmReferencias::GetCodigoDescripcion(code, text, QStringLiteral(" 0101 - ADUANA - CENTRAL "));
    QCOMPARE(code, QStringLiteral("0101"));
    QCOMPARE(text, QStringLiteral("ADUANA - CENTRAL"));
    // Without a separator the whole text becomes the code, blanks included. ObtieneCodigoStr
    // differs here, since it returns an empty string for such a text.
    TdmReferencias::GetCodigoDescripcion(code, text, QStringLiteral(" SOLO "));
    QCOMPARE(code, QStringLiteral(" SOLO "));
    QCOMPARE(text, QStringLiteral("ADUANA - CENTRAL")); // left as it was
}

void TestCatalogLookups::cachedLists() {
    // A reference to the list held by m_ref, not a copy.
    const TListaCodigos& countries = m_ref->ListaPaises();
    QCOMPARE(codes(countries), QStringList({"GT", "HN", "US"}));
    QCOMPARE(countries[0].Descripcion.value_or("none"), QStringLiteral(" GUATEMALA ")); // as stored
    QCOMPARE(codes(m_ref->ListaTiposManifiesto()), QStringList({"EMA", "IMA", "ITE"}));
    // This list carries codes alone. The description is absent, which is not the same as an empty
    // one, so code reading it must allow for no value.
    QVERIFY(!m_ref->ListaTiposManifiesto()[0].Descripcion.has_value());
    QCOMPARE(codes(m_ref->ListaEstadosMercancia()), QStringList({"NU", "US"}));
    // The two lists differ in the length of their codes: this one holds the 16-character
    // positions, and ListaPosArancel below the 13-character one.
    QCOMPARE(codes(m_ref->LUPartidas()),
             QStringList({"0101.21.00.00.00", "2203.00.00.00.00", "8703.23.90.00.00", "9999.99.99.99.99"}));
    QCOMPARE(codes(m_ref->ListaPosArancel()), QStringList({"0101.21.00.00"}));

    // With SCP empty the manifest complementary data are the two built-in codes.
    const TListaCodigos& data = m_ref->ListaDatosSupMan();
    QCOMPARE(codes(data), QStringList({"CM001", "CM002"}));
    QCOMPARE(data[1].Descripcion.value_or(QString()), QStringLiteral("NUMERO DE BOOKING"));

    // A cached list stays as first read, even after the table changes.
    m_fx->runSql(m_catalog, QStringLiteral("INSERT INTO PAY (CPAY, LPAY) VALUES ('SV', 'EL SALVADOR');"));
    // SV is in the table by now, yet the list still has three countries. A caller that needs new
    // rows cannot count on asking for the list again.
    QCOMPARE(codes(m_ref->ListaPaises()), QStringList({"GT", "HN", "US"}));
    // Takes the extra country out again, since the catalog is shared.
    m_fx->runSql(m_catalog, QStringLiteral("DELETE FROM PAY WHERE CPAY = 'SV';"));
}

// Uses an object of its own, because closing the database on m_ref would break the tests that
// follow.
void TestCatalogLookups::failingListReportsAndRetries() {
    auto ref = m_fx->open(m_catalog);
    QSignalSpy errors(ref.get(), &TdmReferencias::MensajeError);
    ref->CerrarBaseDatos();
    // A failed read does not throw: the caller gets an empty list and the reason travels in the
    // MensajeError signal.
    QVERIFY(ref->ListaAduanas().isEmpty());
    QCOMPARE(errors.count(), 1);
    QVERIFY(ref->ListaAduanas().isEmpty());
    QCOMPARE(errors.count(), 2); // an empty list is read again, and fails again
    ref->AbrirBaseDatos();
    // The earlier failures leave nothing behind: once the database is open again the same call
    // fills the list, and the error count stays at 2.
    QCOMPARE(codes(ref->ListaAduanas()), QStringList({"0101", "0202"}));
    QCOMPARE(errors.count(), 2);
}

void TestCatalogLookups::rowThatCannotBeReadIsReported() {
    // The statements run; a later row fails while it is read (a division by zero in a computed
    // column, read row by row through the key's index).
    const QString catalog = m_fx->copyCatalog(m_catalog, QStringLiteral("fila_mala.fdb"));
    // The description is computed as 10 / DIVISOR, so divisor 1 gives the text "10" and divisor 0
    // makes the row fail when its description is read.
    m_fx->runSql(catalog,
                 QStringLiteral("DROP TABLE MAG;\n"
                                "CREATE TABLE MAG (CMAGCODBUR VARCHAR(10), CMAG VARCHAR(20) NOT NULL PRIMARY KEY, "
                                "DIVISOR INTEGER, LMAG COMPUTED BY (CAST(10 / DIVISOR AS VARCHAR(200))));\n"
                                "DROP TABLE SSA;\n"
                                "CREATE TABLE SSA (ISSA VARCHAR(10) NOT NULL PRIMARY KEY, CSSAIMPEXP VARCHAR(5), "
                                "CSSAMOYTRA VARCHAR(5), DIVISOR INTEGER, "
                                "LSSA COMPUTED BY (CAST(10 / DIVISOR AS VARCHAR(200))));\n"));
    // The bad row stands between two good ones by key. A1 is read, B2 fails, and C3 must not
    // appear, which shows that reading stops at the failure.
    m_fx->runSql(catalog, QStringLiteral("INSERT INTO MAG (CMAG, DIVISOR) VALUES ('A1', 1);\n"
                                         "INSERT INTO MAG (CMAG, DIVISOR) VALUES ('B2', 0);\n"
                                         "INSERT INTO MAG (CMAG, DIVISOR) VALUES ('C3', 1);\n"
                                         "INSERT INTO SSA (ISSA, CSSAIMPEXP, DIVISOR) VALUES ('EMA', 'E', 1);\n"
                                         "INSERT INTO SSA (ISSA, CSSAIMPEXP, DIVISOR) VALUES ('EXP', 'E', 0);\n"));
    auto ref = m_fx->open(catalog);
    QSignalSpy errors(ref.get(), &TdmReferencias::MensajeError);

    TListaCodigos codigos;
    ref->LlenaListaDepositosTransitos(codigos);
    QCOMPARE(codes(codigos), QStringList({"A1"})); // the rows read before the failure stay
    QCOMPARE(errors.count(), 1);
    QVERIFY(!errors.at(0).at(0).toString().isEmpty());

    QStringList tipos;
    // EMA comes before EXP, so it is already in the list when EXP fails. Its computed description
    // is 10 / 1, hence "EMA - 10".
    ref->LlenaListaDescTiposManifiesto(QStringLiteral("E"), tipos);
    QCOMPARE(tipos, QStringList({"EMA - 10"}));
    QCOMPARE(errors.count(), 2);
}

void TestCatalogLookups::columnComboFill() {
    // The second entry has no description at all, to show that it becomes an empty cell and not a
    // skipped row.
    const TListaCodigos list{{"A", QStringLiteral("UNO")}, {"B", std::nullopt}};
    TComboCodigos withAll;
    TdmReferencias::LlenaColumnCombo(list, &withAll, true);
    QCOMPARE(rows(withAll), QStringList({"|TODOS", "A|UNO", "B|"}));

    TComboCodigos empty;
    TdmReferencias::LlenaColumnCombo(list, &empty, false);
    QCOMPARE(rows(empty), QStringList({"|", "A|UNO", "B|"}));
    // A second fill appends, without another blank row.
    TdmReferencias::LlenaColumnCombo(list, &empty, false);
    QCOMPARE(rows(empty), QStringList({"|", "A|UNO", "B|", "A|UNO", "B|"}));

    // The combo's own choice and the catalog's helpers read the same rows.
    TComboCodigos countries;
    TdmReferencias::LlenaColumnCombo(m_ref->ListaPaises(), &countries, false);
    // The combo ignores case when choosing by code, so "hn" selects the row HN.
    QVERIFY(countries.SeleccionaCodigo(QStringLiteral("hn")));
    // ObtieneTexto returns the code of the chosen row, and ObtieneTexto2 its description.
    QCOMPARE(TdmReferencias::ObtieneTexto(&countries, false), QStringLiteral("HN"));
    QCOMPARE(TdmReferencias::ObtieneTexto2(&countries, false), QStringLiteral("HONDURAS"));
    QCOMPARE(TdmReferencias::ObtieneIndice(&countries, QStringLiteral("HN"), false), countries.currentIndex());
    // Row 0 is the blank one, so choosing it means that no code is selected.
    countries.setCurrentIndex(0);
    QCOMPARE(countries.CodigoSeleccionado(), QString());
    QCOMPARE(TdmReferencias::ObtieneTexto(&countries, false), QString());

    // A copy, because the call below alters the list it is given and the original is const.
    TListaCodigos released = list;
    // The entries stay in place with their codes; what goes is their descriptions.
    TdmReferencias::LimpiaObjetosLista(released);
    QCOMPARE(codes(released), QStringList({"A", "B"}));
    QVERIFY(!released[0].Descripcion.has_value());
}

void TestCatalogLookups::filteredFillers() {
    TComboCodigos frontier;
    // XX stands for the foreign side here: the result has the offices of GT and SV and none of HN.
    // A real country code, as below, gives that country's own offices.
    m_ref->LlenaListaAduanasFrontera(QStringLiteral("XX"), &frontier);
    QCOMPARE(rows(frontier), QStringList({"|", "GT001|AGUA CALIENTE GT", "SV001|EL POY SV"}));
    TComboCodigos honduras;
    m_ref->LlenaListaAduanasFrontera(QStringLiteral("HN"), &honduras);
    QCOMPARE(rows(honduras), QStringList({"|", "HN001|EL AMATILLO HN", "HN002|LAS MANOS HN"}));

    QComboBox ports;
    ports.addItem(QStringLiteral("antes"));
    // The item added beforehand is gone afterwards, so this filler replaces the content, unlike
    // LlenaColumnCombo, which appends.
    m_ref->LlenaListaPuertosxPais(QStringLiteral("HN"), &ports, true, true);
    QCOMPARE(items(ports), QStringList({"PUERTO CORTES - HNPCR", "SAN LORENZO - HNSLO"}));
    m_ref->LlenaListaPuertosxPais(QStringLiteral("HN"), &ports, false, false);
    QCOMPARE(items(ports), QStringList({"HNPCR", "HNSLO"}));

    TComboCodigos vehicles;
    // The same method fills two kinds of combo: this one gets plate and brand after a blank row,
    // the plain one below gets plates alone.
    m_ref->LlenaListaMediosTransportista(QStringLiteral("T0001"), &vehicles);
    QCOMPARE(rows(vehicles), QStringList({"|", "PCA1234|VOLVO"}));
    QComboBox plates;
    // An empty carrier lifts the filter, so PCB5678 shows up as well.
    m_ref->LlenaListaMediosTransportista(QString(), &plates);
    QCOMPARE(items(plates), QStringList({"PCA1234", "PCB5678"}));

    QStringList regimes;
    m_ref->LlenaListaTiposDeclaracion(QStringLiteral("I"), regimes);
    QCOMPARE(regimes, QStringList({"4000", "5100"}));
    QStringList described;
    m_ref->LlenaListaDescTiposManifiesto(QStringLiteral("I"), described);
    QCOMPARE(described, QStringList({"IMA - IMPORTACION MARITIMA", "ITE - IMPORTACION TERRESTRE"}));

    TComboCodigos routes;
    // With both offices empty the text decides, and it may match anywhere in the route's name:
    // AMATILLO ends R01 and begins R02.
    m_ref->LlenaListaRutasTransitos(QString(), QString(), QStringLiteral("AMATILLO"), &routes);
    QCOMPARE(rows(routes), QStringList({"|", "R01|TONCONTIN - EL AMATILLO", "R02|EL AMATILLO - TONCONTIN"}));
    QComboBox both;
    // With a second argument, the routes between 0101 and 0303 are listed in both directions.
    m_ref->LlenaListaRutasTransitos2(QStringLiteral("0101"), QStringLiteral("X"), QStringLiteral("0303"), &both);
    QCOMPARE(items(both), QStringList({"R01 - TONCONTIN - EL AMATILLO", "R02 - EL AMATILLO - TONCONTIN"}));
    QComboBox departing;
    // With the second argument empty, the routes leaving 0101 are listed. The third argument does
    // not narrow them, since R03 goes to LAS MANOS.
    m_ref->LlenaListaRutasTransitos2(QStringLiteral("0101"), QString(), QStringLiteral("0303"), &departing);
    QCOMPARE(items(departing), QStringList({"R01 - TONCONTIN - EL AMATILLO", "R03 - TONCONTIN - LAS MANOS"}));

    TComboCodigos quotas;
    m_ref->LlenaListaCuotasArancel(QStringLiteral("I"), &quotas);
    QCOMPARE(rows(quotas), QStringList({"|", "Q01|CUOTA DE ARROZ"}));
}

void TestCatalogLookups::currencies() {
    TComboCodigos without;
    TdmReferencias::LlenaListaDivisas2(&without, false);
    QCOMPARE(without.count(), 185);
    // A code that is not in the combo gives -1, so the result must be tested before it is used as
    // a row number.
    QCOMPARE(TdmReferencias::ObtieneIndice(&without, QStringLiteral("USD"), true), -1);
    TComboCodigos with;
    TdmReferencias::LlenaListaDivisas2(&with, true);
    QCOMPARE(with.count(), 186);
    // USD has to sit in its alphabetical place, between UGS and UYP, and not be added at the end.
    const int usd = TdmReferencias::ObtieneIndice(&with, QStringLiteral("USD"), true);
    QCOMPARE(with.Codigo(usd - 1), QStringLiteral("UGS"));
    QCOMPARE(with.Codigo(usd + 1), QStringLiteral("UYP"));
    // The codes fill rows 1 to 185, from ADP to ZWD, with one more row ahead of them at 0, which
    // makes the 186 counted above.
    QCOMPARE(with.Codigo(1), QStringLiteral("ADP"));
    QCOMPARE(with.Codigo(185), QStringLiteral("ZWD"));
}

void TestCatalogLookups::wordIndex() {
    // Building the index writes to TERMINOS_ID, so it works on a copy.
    const QString file = m_fx->copyCatalog(m_catalog, QStringLiteral("palabras.fdb"));
    auto ref = m_fx->open(file);
    ref->GeneraIndicesBusqueda();
    // " CAFE EL MAYA ", "AGENCIA MAYA", "CAFE DEL VALLE": words of three letters or more.
    const QString count = QStringLiteral("SELECT COUNT(*) FROM TERMINOS_ID WHERE TABLA = 'SOC'");
    // CAFE and MAYA, then AGENCIA and MAYA, then CAFE, DEL and VALLE make 2 + 2 + 3 = 7. EL is too
    // short, and a word repeated in another company counts again.
    QCOMPARE(m_fx->queryValue(file, count).toInt(), 7);
    // Words are stored as hashes, so a search has to go through ObtieneHash too. CAFE leads to
    // companies 1 and 3.
    QCOMPARE(
        m_fx->queryRows(file, QStringLiteral("SELECT NRO_ID FROM TERMINOS_ID WHERE NRO_TERMINO = %1 ORDER BY NRO_ID")
                                  .arg(TdmReferencias::ObtieneHash(QStringLiteral("CAFE")))),
        (QList<QStringList>{{"1"}, {"3"}}));
    // A second run must replace the index; adding to it would give 14 rows.
    ref->GeneraIndicesBusqueda();
    QCOMPARE(m_fx->queryValue(file, count).toInt(), 7);
    // Characters outside ASCII are hashed as "?".
    QCOMPARE(TdmReferencias::ObtieneHash(QStringLiteral("PIÑA")), TdmReferencias::ObtieneHash(QStringLiteral("PI?A")));
}

// Provides main() with the application object that the combo boxes need. The include after it
// brings in the code moc generates for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TestCatalogLookups)
#include "test_catalogs_lookups.moc"
