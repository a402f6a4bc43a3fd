// The local liquidation of a declaration on a small real catalog, as tables of cases, and the
// small services beside it (exempt regimes, vehicle charges, form boxes).

#include "catalog_fixture.h"
#include "qbx_error.h"

#include <QtTest/QtTest>

using namespace qbxtest;

namespace {

// The last day of the year: the road charge is then one day's worth.
const QDate kDiciembre31(2024, 12, 31);

// Four fixed decimals let computed amounts be compared as text, so differences in the last binary
// digits do not matter. 12.35068 becomes "12.3507", which is the form the tables below expect.
QString fmt(double v) {
    return QString::number(v, 'f', 4);
}

// An item as "position;FOB;goods state;advantages separated by commas".
TItemDec item(const QString& params) {
    // Fields may be left off the end, because value() gives an empty string past the last part.
    // "0101.21.00.00.00;130;" has no goods state and no advantages, while
    // "0101.21.00.00.00;130;;024,022" has an empty goods state and two advantages. Dropping either
    // semicolon would move the codes into the state field.
    const QStringList parts = params.split(QLatin1Char(';'));
    TItemDec it;
    it.SetposArancelaria(parts.value(0));
    it.SetimporteFOB(TDouble{parts.value(1).toDouble()});
    it.SetestadoMercancia(parts.value(2));
    // Splitting an empty field would otherwise yield one empty string, and the item would then
    // carry an advantage with an empty code.
    for (const QString& code : parts.value(3).split(QLatin1Char(','), Qt::SkipEmptyParts))
        it.AgregaVentaja().SetcodVentaja(code);
    return it;
}

// Builds the smallest declaration the liquidation is tested with: a header holding the regime and
// the invoice exchange rate, plus one item per string in the order given. That order matters,
// since messages refer to items by their place in the list.
TDatDec declaration(const QString& regime, double rate, const QStringList& items) {
    TDatDec dec;
    TCaratulaDec& header = dec.Caratula.emplace();
    header.Setregimen(regime);
    header.cotDivFactura = rate;
    for (const QString& params : items)
        dec.Items.append(item(params));
    return dec;
}

// Writes each tax line as "concept|obligation type|base|rate|amount". An item without a
// liquidation gives the same empty list as one whose liquidation has no lines, so an expected
// empty list does not tell the two apart.
QStringList lines(const TItemDec& it) {
    QStringList out;
    if (it.Liquidacion)
        for (const TItemTribDec& l : it.Liquidacion->Tributos)
            out << QStringList{l.concepto, l.tipoObligacion, fmt(l.baseImponible), fmt(l.tasa), fmt(l.importe)}.join(
                '|');
    return out;
}

// Joins the three customs values in the order plain, adjusted, adjusted with taxes. Unlike
// lines(), it does not test for a liquidation, so the item must have one.
QString values(const TItemDec& it) {
    return QStringList{fmt(it.Liquidacion->valorAduana), fmt(it.Liquidacion->valorAduanaAjus),
                       fmt(it.Liquidacion->valorAduanaAjusImp)}
        .join('|');
}

// The catalog read one call at a time, each call in a transaction of its own: what a
// liquidation that reads its positions ahead must agree with.
class CallByCall : public IFuenteLiquidacion {
public:
    // Keeps only a reference, so the catalog object must outlive this source.
    explicit CallByCall(TdmReferencias& ref) : m_ref(ref) {}
    QString ObtieneImpExpDeclaracion(const QString& regime) override { return m_ref.ObtieneImpExpDeclaracion(regime); }
    QList<TItemTribDec> ObtieneTributosArancel(const QString& position) override {
        return m_ref.ObtieneTributosArancel(position);
    }
    double ObtieneTasaTratado(const QString& position, const QString& treaty) override {
        return m_ref.ObtieneTasaTratado(position, treaty);
    }
    // Each override forwards its arguments untouched and keeps no answers. Adding a cache here
    // would weaken the comparison, because this source is the reference the reading ahead is held
    // to.
    bool EsVentajaValida(const QString& regime, const QString& code) override {
        return m_ref.EsVentajaValida(regime, code);
    }

private:
    TdmReferencias& m_ref;
};

// The answer, or the error that ended the liquidation.
struct Outcome {
    std::optional<TRespuestaDec> answer;
    QString error;
};

// Turns a thrown qbx::Error into a value, so that two runs can be compared even when both fail.
// The answer is set only if the call returns, and the error text stays empty in that case.
// Exceptions of other types pass through and fail the test.
template <class F> Outcome outcome(F&& liquidate) {
    Outcome o;
    try {
        o.answer = liquidate();
    } catch (const qbx::Error& e) {
        o.error = e.message();
    }
    return o;
}

} // namespace

// Qt Test runs the private slots in the order declared, on one object, and pairs each test with
// the slot of the same name plus "_data". The catalog opened in initTestCase() is shared by the
// tests, so a test that alters tables works on a copy of the file.
class TestCatalogLiquidation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void liquidation_data();
    void liquidation();
    void twoItemsTotals();
    void inputIsNotChanged();
    void failingCatalogEndsLiquidation();
    void exemptRegimes_data();
    void exemptRegimes();
    void vehicleCharges();
    void taxLineOrder();
    void formBoxes_data();
    void formBoxes();
    void readAheadMatchesCallByCall_data();
    void readAheadMatchesCallByCall();
    void nextLiquidationSeesCatalogChange();

private:
    // Members are destroyed in reverse order of declaration, so m_ref goes before the fixture that
    // opened it. Keep the fixture first.
    std::unique_ptr<CatalogFixture> m_fx;
    QString m_catalog;
    // Path of the enlarged catalog, empty until the first row of readAheadMatchesCallByCall() has
    // built it. Later rows reuse the file.
    QString m_readAheadCatalog;
    std::unique_ptr<TdmReferencias> m_ref;
};

void TestCatalogLiquidation::initTestCase() {
    m_fx = std::make_unique<CatalogFixture>();
    m_catalog = m_fx->createCatalog(QStringLiteral("catalogo.fdb"), {QStringLiteral("catalogo.sql")});
    m_ref = m_fx->open(m_catalog);
    // The expected totals below have 122.5 for STD written in, so another setting would break
    // them. A failure here stops the run before the tables are tried.
    QCOMPARE(m_fx->settings.CotDivisa(), 24.5); // the fixed charge is 5 x 24.5
}

// Each row gives one item and everything expected of its liquidation. Qt Test checks the type of
// each value against its column, so numbers must be written as doubles: 1.0, not 1. In these rows
// STD appears in the totals only where some tax line has type P.
void TestCatalogLiquidation::liquidation_data() {
    QTest::addColumn<QString>("regime");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("itemLines");
    QTest::addColumn<QString>("itemValues");
    QTest::addColumn<QStringList>("totals");
    QTest::addColumn<double>("toPay");
    QTest::addColumn<QStringList>("messages");

    const QString horses = QStringLiteral("0101.21.00.00.00;130;");
    // 130 x 24.5 = 3185, and DAI at 10 percent is 318.5. ISV is charged on value plus duty: 15
    // percent of 3503.5 is 525.525. The value with taxes is therefore 4029.025, and the sum to
    // pay, 318.5 + 525.525 + 122.5 = 966.525, is rounded to 966.53.
    const QStringList horseLines{"DAI|P|3185.0000|10.0000|318.5000", "ISV|P|3503.5000|15.0000|525.5250"};
    const QString horseValues = "3185.0000|3185.0000|4029.0250";
    const QStringList horseTotals{"DAI|P|318.5000", "ISV|P|525.5250", "STD|P|122.5000"};

    QTest::newRow("import pays DAI and ISV at an exchange rate")
        << "4000" << 24.5 << horses << horseLines << horseValues << horseTotals << 966.53 << QStringList();
    // An export still gets its customs value, but no taxes are added to it, so all three values
    // are equal.
    QTest::newRow("export: no lines, no totals")
        << "1000" << 24.5 << horses << QStringList() << "3185.0000|3185.0000|3185.0000" << QStringList() << 0.0
        << QStringList();
    QTest::newRow("exempt regime: amounts kept, nothing to pay")
        << "5100" << 24.5 << horses
        << QStringList{"DAI|E|3185.0000|10.0000|318.5000", "ISV|E|3503.5000|15.0000|525.5250"} << horseValues
        << QStringList{"DAI|E|318.5000", "ISV|E|525.5250"} << 0.0 << QStringList();
    // With the duty at rate 0 the base of ISV falls back to 3185, which gives 477.75. The DAI line
    // remains with amount 0 and type P, and 477.75 + 122.5 = 600.25.
    QTest::newRow("CAFTA treaty rate wins over Mexico's")
        << "4000" << 24.5 << horses + ";024,022"
        << QStringList{"DAI|P|3185.0000|0.0000|0.0000", "ISV|P|3185.0000|15.0000|477.7500"}
        << "3185.0000|3185.0000|3662.7500" << QStringList{"DAI|P|0.0000", "ISV|P|477.7500", "STD|P|122.5000"} << 600.25
        << QStringList();
    // An advantage that cannot be applied does not stop the liquidation. The item is taxed as if
    // it had none, and a message carries its place in the list, counted from 1.
    QTest::newRow("treaty without a rate for the position")
        << "4000" << 24.5 << horses + ";028" << horseLines << horseValues << horseTotals << 966.53
        << QStringList{"1|INFORMO VENTAJAS NO VALIDAS PARA EL ARANCEL"};
    QTest::newRow("advantage not allowed on the regime")
        << "4000" << 24.5 << horses + ";099" << horseLines << horseValues << horseTotals << 966.53
        << QStringList{"1|INFORMO VENTAJAS NO VALIDAS PARA EL REGIMEN"};
    QTest::newRow("advantage 48 exempts duty and sales tax")
        << "4000" << 24.5 << horses + ";048"
        << QStringList{"DAI|E|3185.0000|10.0000|318.5000", "ISV|E|3503.5000|15.0000|525.5250"} << horseValues
        << QStringList{"DAI|E|318.5000", "ISV|E|525.5250"} << 0.0 << QStringList();
    // Only ISV changes to type E. Its amount is still computed and listed under its own total, but
    // the sum to pay is 318.5 + 122.5 = 441.
    QTest::newRow("advantage 5 exempts the sales tax only")
        << "4000" << 24.5 << horses + ";005"
        << QStringList{"DAI|P|3185.0000|10.0000|318.5000", "ISV|E|3503.5000|15.0000|525.5250"} << horseValues
        << QStringList{"DAI|P|318.5000", "ISV|E|525.5250", "STD|P|122.5000"} << 441.0 << QStringList();
    // The rates stay on the DAI and SEL lines but their amounts are 0, so ISV is 15 percent of
    // 196000. VIA is 2 percent of the value with taxes for one day: 225400 x 0.02 / 365 = 12.3507.
    // ECO follows the FOB of 8000, not the converted 196000, which would fall in the highest band.
    // Both charges are added to the first value only: 196000 + 12.3507 + 5000.
    QTest::newRow("advantage 36 on a used car: no duty, no selective tax")
        << "4000" << 24.5 << "8703.23.90.00.00;8000;US;036"
        << QStringList{"DAI|P|196000.0000|15.0000|0.0000", "SEL|P|196000.0000|10.0000|0.0000",
                       "ISV|P|196000.0000|15.0000|29400.0000", "VIA|P|196000.0000|2.0000|12.3507",
                       "ECO|P|196000.0000|100.0000|5000.0000"}
        << "201012.3507|196000.0000|225400.0000" << QStringList{"DAI|P|0.0000",  "SEL|P|0.0000",    "ISV|P|29400.0000",
                                                                "VIA|P|12.3507", "ECO|P|5000.0000", "STD|P|122.5000"}
        << 34534.85 << QStringList();
    // Each tax enters the base of the next: 7000 gives DAI 1050, 8050 gives SEL 805, and 8855
    // gives ISV 1328.25. Two percent of 10183.25 is under the yearly minimum of 3000, so VIA is
    // 3000 / 365 = 8.2192.
    QTest::newRow("used car at the top of the first band")
        << "4000" << 1.0 << "8703.23.90.00.00;7000;US;"
        << QStringList{"DAI|P|7000.0000|15.0000|1050.0000", "SEL|P|8050.0000|10.0000|805.0000",
                       "ISV|P|8855.0000|15.0000|1328.2500", "VIA|P|7000.0000|2.0000|8.2192",
                       "ECO|P|7000.0000|100.0000|5000.0000"}
        << "12008.2192|7000.0000|10183.2500" << QStringList{"DAI|P|1050.0000", "SEL|P|805.0000",  "ISV|P|1328.2500",
                                                            "VIA|P|8.2192",    "ECO|P|5000.0000", "STD|P|122.5000"}
        << 8313.97 << QStringList();
    // At 45000 a car in state NU still pays SEL at 10 percent, where a used one would be in a
    // higher band. Without ECO the first value grows by the road charge alone.
    QTest::newRow("new car: road charge, no environmental charge")
        << "4000" << 1.0 << "8703.23.90.00.00;45000;NU;"
        << QStringList{"DAI|P|45000.0000|15.0000|6750.0000", "SEL|P|51750.0000|10.0000|5175.0000",
                       "ISV|P|56925.0000|15.0000|8538.7500", "VIA|P|45000.0000|2.0000|8.2192"}
        << "45008.2192|45000.0000|65463.7500"
        << QStringList{"DAI|P|6750.0000", "SEL|P|5175.0000", "ISV|P|8538.7500", "VIA|P|8.2192", "STD|P|122.5000"}
        << 20594.47 << QStringList();
    // SEL is 15 percent because 8000 is above the 7000 limit of the first band. The taxes are
    // computed with type E, and the first value stays at 8000 because neither VIA nor ECO is
    // added.
    QTest::newRow("car on an exempt regime: no vehicle charges")
        << "5100" << 1.0 << "8703.23.90.00.00;8000;US;"
        << QStringList{"DAI|E|8000.0000|15.0000|1200.0000", "SEL|E|9200.0000|15.0000|1380.0000",
                       "ISV|E|10580.0000|15.0000|1587.0000"}
        << "8000.0000|8000.0000|12167.0000" << QStringList{"DAI|E|1200.0000", "SEL|E|1380.0000", "ISV|E|1587.0000"}
        << 0.0 << QStringList();
    // The values show the work was done: 8000 + 8.2192 + 5000 = 13008.2192, and 12167 includes the
    // taxes. Yet the item has no lines and the declaration no totals.
    QTest::newRow("free zone: charges computed, nothing carried")
        << "6021" << 1.0 << "8703.23.90.00.00;8000;US;" << QStringList() << "13008.2192|8000.0000|12167.0000"
        << QStringList() << 0.0 << QStringList();
    // With no tax lines to work from, even the customs values stay at 0 despite an FOB of 500.
    QTest::newRow("position without taxes") << "4000" << 24.5 << "9999.99.99.99.99;500;" << QStringList()
                                            << "0.0000|0.0000|0.0000" << QStringList() << 0.0 << QStringList();
}

void TestCatalogLiquidation::liquidation() {
    QFETCH(QString, regime);
    QFETCH(double, rate);
    // This local hides the helper item() for the rest of the function. The braces in the call
    // below turn it into a list of one.
    QFETCH(QString, item);
    QFETCH(QStringList, itemLines);
    QFETCH(QString, itemValues);
    QFETCH(QStringList, totals);
    QFETCH(double, toPay);
    QFETCH(QStringList, messages);

    const TRespuestaDec answer = m_ref->LiquidaDeclaracion(declaration(regime, rate, {item}), kDiciembre31);
    // QVERIFY leaves the function on failure, so the response is dereferenced below only when
    // there is one.
    QVERIFY(answer.DatDecResp);
    const TDatDecResp& data = *answer.DatDecResp;
    QCOMPARE(data.cotDivFactura, rate);
    QCOMPARE(data.Items.size(), 1);
    QCOMPARE(lines(data.Items[0]), itemLines);
    QCOMPARE(values(data.Items[0]), itemValues);
    QStringList gotTotals;
    for (const TTribDec& t : data.Liquidacion->Tributos)
        gotTotals << QStringList{t.concepto, t.tipoObligacion, fmt(t.importe)}.join('|');
    QCOMPARE(gotTotals, totals);
    QCOMPARE(data.Liquidacion->totalAPagarLiq, toPay);
    QCOMPARE(data.Liquidacion->totalAGarantizarLiq, 0.0);
    QStringList gotMessages;
    for (const TMensajeDec& m : data.Mensajes)
        gotMessages << QString::number(m.nroItem) + QLatin1Char('|') + m.descripcion;
    QCOMPARE(gotMessages, messages);
    // The rows share m_ref, so a transaction left open by one would still be there for the next.
    QVERIFY(!m_ref->ActiveTransaction());
}

void TestCatalogLiquidation::twoItemsTotals() {
    // One taxed item, one exempt and one whose advantage is refused and which is therefore taxed
    // too. Amounts are summed by concept and obligation type: DAI P is 2 x 318.5 = 637, while the
    // exempt 318.5 has its own total. STD is charged once per declaration, so 637 + 1051.05 +
    // 122.5 = 1810.55.
    TDatDec dec = declaration(QStringLiteral("4000"), 24.5,
                              {QStringLiteral("0101.21.00.00.00;130;"), QStringLiteral("0101.21.00.00.00;130;;048"),
                               QStringLiteral("0101.21.00.00.00;130;;099")});
    dec.Items[0].nroItem = 7; // messages name the position in the list, not the item's number
    const TRespuestaDec answer = m_ref->LiquidaDeclaracion(dec, kDiciembre31);
    QStringList totals;
    for (const TTribDec& t : answer.DatDecResp->Liquidacion->Tributos)
        totals << QStringList{t.concepto, t.tipoObligacion, fmt(t.importe)}.join('|');
    QCOMPARE(totals,
             QStringList({"DAI|P|637.0000", "ISV|P|1051.0500", "DAI|E|318.5000", "ISV|E|525.5250", "STD|P|122.5000"}));
    QCOMPARE(answer.DatDecResp->Liquidacion->totalAPagarLiq, 1810.55);
    QCOMPARE(answer.DatDecResp->Mensajes.size(), 1);
    QCOMPARE(answer.DatDecResp->Mensajes[0].nroItem, 3);
    QCOMPARE(answer.DatDecResp->Items[0].nroItem, 7);

    // "X1" is allowed on the regime but is not a number: the liquidation cannot go on.
    dec.Items[2].Ventajas[0].codVentaja = QStringLiteral("X1");
    QVERIFY_THROWS_EXCEPTION(qbx::Error, m_ref->LiquidaDeclaracion(dec, kDiciembre31));
    // The transaction must also be ended when the liquidation leaves by an exception.
    QVERIFY(!m_ref->ActiveTransaction());
}

void TestCatalogLiquidation::inputIsNotChanged() {
    TDatDec dec = declaration(QStringLiteral("4000"), 24.5, {QStringLiteral("0101.21.00.00.00;130;;022")});
    // The item arrives with an old liquidation, to show that the caller's values survive in the
    // input even though the answer carries a new one.
    dec.Items[0].SetLiquidacion(TLiqItemDec{});
    dec.Items[0].Liquidacion->valorAduana = 1;
    dec.Items[0].Setdescripcion(QStringLiteral("CABALLOS"));
    const TDatDec before = dec;
    const TRespuestaDec answer = m_ref->LiquidaDeclaracion(dec, kDiciembre31);
    QCOMPARE(dec, before);
    QCOMPARE(answer.DatDecResp->Items[0].descripcion, QStringLiteral("CABALLOS"));
    QCOMPARE(answer.DatDecResp->Items[0].Ventajas.size(), 1);
}

void TestCatalogLiquidation::failingCatalogEndsLiquidation() {
    // The table is dropped in a copy, since the other tests still need the rates in the shared
    // catalog.
    const QString file = m_fx->copyCatalog(m_catalog, QStringLiteral("sin_tasas.fdb"));
    m_fx->runSql(file, QStringLiteral("DROP TABLE NTAX;"));
    auto ref = m_fx->open(file);
    const TDatDec dec = declaration(QStringLiteral("4000"), 1, {QStringLiteral("0101.21.00.00.00;130;")});
    QVERIFY_THROWS_EXCEPTION(qbx::Error, ref->LiquidaDeclaracion(dec, kDiciembre31));
    QVERIFY(!ref->ActiveTransaction());
    QVERIFY_THROWS_EXCEPTION(qbx::Error, ref->ObtieneTributosArancel(QStringLiteral("0101.21.00.00.00")));
}

// Besides the listed codes, a code that is empty or has something other than a digit before its
// trailing blanks counts as exempt. Trailing blanks alone do not matter, but a leading one does: "
// 4000" is exempt and "4000" is not.
void TestCatalogLiquidation::exemptRegimes_data() {
    QTest::addColumn<QString>("regime");
    QTest::addColumn<bool>("exempt");
    QTest::newRow("listed") << "5100" << true;
    QTest::newRow("listed, trailing blanks") << "8970  " << true;
    QTest::newRow("not listed") << "4000" << false;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("begins with a blank") << " 4000" << true;
    QTest::newRow("begins with a letter") << "TMZL" << true;
    QTest::newRow("digits and letters") << "40A0" << true;
}

void TestCatalogLiquidation::exemptRegimes() {
    QFETCH(QString, regime);
    QFETCH(bool, exempt);
    QCOMPARE(TdmReferencias::EsRegimenExonerado(regime), exempt);
}

void TestCatalogLiquidation::vehicleCharges() {
    using namespace qbx::referencias;
    // The upper limit belongs to its band: 7000 pays 10 and 7000.01 pays 15. State NU has wider
    // bands, with 10 percent up to 45000.
    QCOMPARE(TasaSelectivoVehiculo(7000, QStringLiteral("US")), 10.0);
    QCOMPARE(TasaSelectivoVehiculo(7000.01, QStringLiteral("US")), 15.0);
    QCOMPARE(TasaSelectivoVehiculo(100000.01, QStringLiteral("")), 60.0);
    QCOMPARE(TasaSelectivoVehiculo(45000, QStringLiteral("NU")), 10.0);
    QCOMPARE(TasaSelectivoVehiculo(45000.01, QStringLiteral("NU")), 20.0);
    QCOMPARE(CargoAmbiental(0.5), 0.0);
    QCOMPARE(CargoAmbiental(15000), 5000.0);
    QCOMPARE(CargoAmbiental(15000.01), 7000.0);
    QCOMPARE(CargoAmbiental(25000.01), 10000.0);
    // Days left in the year, both ends counted; a small amount still pays 3,000 a year.
    QCOMPARE(CargoVial(100, kDiciembre31), 3000.0 / 365);
    QCOMPARE(CargoVial(100, QDate(2023, 1, 1)), 3000.0);
    // Two percent of 365000 is 7300 a year, above the minimum, and December 30 and 31 make two
    // days: 7300 / 365 x 2 = 40. The divisor is 365 even though 2024 is a leap year.
    QCOMPARE(CargoVial(365000, QDate(2024, 12, 30)), 7300.0 / 365 * 2);
}

void TestCatalogLiquidation::taxLineOrder() {
    // Read in code order (DAI, ISV, PYC, SEL); the priorities put DAI, SEL, PYC, ISV first.
    QStringList order;
    for (const TItemTribDec& l : m_ref->ObtieneTributosArancel(QStringLiteral("2203.00.00.00.00")))
        order << l.concepto + QLatin1Char(' ') + l.tipoObligacion;
    QCOMPARE(order, QStringList({"DAI P", "SEL P", "PYC P", "ISV P"}));
    // A position with no taxes gives an empty list, not an error.
    QVERIFY(m_ref->ObtieneTributosArancel(QStringLiteral("0000.00.00.00.00")).isEmpty());
}

// The box depends on the concept first, then on the tariff, the rate or the transport mode,
// according to the concept. Tariffs are given with dots, without them, or as a heading only, such
// as "8703".
void TestCatalogLiquidation::formBoxes_data() {
    QTest::addColumn<QString>("taxConcept");
    QTest::addColumn<QString>("tariff");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("PYC on any position, with its digit") << "PYC"
                                                         << "" << 0 << "T"
                                                         << "1107";
    QTest::newRow("PYC on beer") << "PYC"
                                 << "2203.00.00.00.00" << 0 << "T"
                                 << "1070";
    QTest::newRow("ISV at rate 0") << "ISV"
                                   << "" << 0 << "T"
                                   << "1113";
    // At rate 15 the beginning of the tariff chooses among three boxes: 220410 gives 1480, 2207
    // gives 1470 and 0101 gives 1120.
    QTest::newRow("ISV at 15 on wine") << "ISV"
                                       << "220410" << 15 << "T"
                                       << "1480";
    QTest::newRow("ISV at 15 on spirits") << "ISV"
                                          << "2207" << 15 << "T"
                                          << "1470";
    QTest::newRow("ISV at 15") << "ISV"
                               << "0101" << 15 << "T"
                               << "1120";
    QTest::newRow("DAI by sea") << "DAI"
                                << "" << 0 << "M"
                                << "1030";
    // An unknown mode falls back to box 1020, whereas an unknown concept gives an empty string.
    QTest::newRow("DAI by an unknown mode") << "DAI"
                                            << "" << 0 << "X"
                                            << "1020";
    QTest::newRow("SEL on cars") << "SEL"
                                 << "8703" << 0 << "T"
                                 << "1150";
    QTest::newRow("fixed charge") << "STD"
                                  << "" << 0 << "T"
                                  << "1450";
    QTest::newRow("unknown concept") << "ZZZ"
                                     << "" << 0 << "T"
                                     << "";
}

void TestCatalogLiquidation::formBoxes() {
    QFETCH(QString, taxConcept);
    QFETCH(QString, tariff);
    QFETCH(int, rate);
    QFETCH(QString, mode);
    QFETCH(QString, expected);
    QCOMPARE(m_ref->BuscaCasillaConceptoTax(taxConcept, tariff, rate, mode), expected);
}

void TestCatalogLiquidation::readAheadMatchesCallByCall_data() {
    QTest::addColumn<QStringList>("items");
    QTest::newRow("repeated, unknown and heading positions") << QStringList{"0101.21.00.00.00;130;;022",
                                                                            "8703.23.90.00.00;8000;US;",
                                                                            "0101.21.00.00.00;50;;024",
                                                                            "1234.56.78.90.12;10;;",
                                                                            "0101.21;10;;",
                                                                            "9999.99.99.99.99;500;;"};
    QTest::newRow("trailing blanks in the item or in the catalog")
        << QStringList{"0101.21.00.00.00  ;130;;022", "0101.22.00.00.00;100;;", "0101.22.00.00.00 ;100;;"};
    QStringList many;
    // The code pattern must stay the same as in the SQL of the test below, or the positions would
    // not be found. Two digits is a minimum width, so from i = 100 the group has three.
    for (int i = 0; i < 130; ++i)
        many << QStringLiteral("5000.00.00.%1.00;%2;;%3")
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(100 + i)
                    .arg(i % 7 == 0 ? QStringLiteral("028") : QStringLiteral("022"));
    QTest::newRow("more positions than one statement reads, treaty rates") << many;
    // The second code is longer than the column allows, so this row also checks how both ways of
    // reading end when a position cannot be looked up normally.
    QTest::newRow("a code too long for the column")
        << QStringList{"0101.21.00.00.00;130;;", "0101.21.00.00.00.000000000;1;;"};
}

// The catalog holds what a downloaded one may: a concept listed twice in TAX, a rate row without
// a code, codes stored with trailing blanks, and more positions than one statement reads ahead.
void TestCatalogLiquidation::readAheadMatchesCallByCall() {
    QFETCH(QStringList, items);
    // The rows run on the same object, so the catalog is built once. The path is stored only after
    // the SQL has run, so a failed build is not taken for a finished one.
    if (m_readAheadCatalog.isEmpty()) {
        const QString f = m_fx->copyCatalog(m_catalog, QStringLiteral("lectura_adelantada.fdb"));
        QString sql = QStringLiteral("INSERT INTO TAX (CTAX, LTAXABR) VALUES ('ISV', 'OTRA VEZ');\n"
                                     "INSERT INTO NTAX (NTAXSEQ, NTAXCOD, NTAXVAL) VALUES (4, NULL, 3);\n"
                                     "INSERT INTO NTAX (NTAXSEQ, NTAXCOD, NTAXVAL) VALUES (4, 'SEL ', 5);\n"
                                     "INSERT INTO KESP (KESPNCE, KESPLIB, KESPSEQ) VALUES "
                                     "('0101.22.00.00.00 ', 'YEGUAS', 8);\n"
                                     "INSERT INTO NTAX (NTAXSEQ, NTAXCOD, NTAXVAL) VALUES (8, 'DAI', 7);\n"
                                     "INSERT INTO NTAX (NTAXSEQ, NTAXCOD, NTAXVAL) VALUES (8, 'ISV', 15);\n");
        for (int i = 0; i < 130; ++i) {
            // Sequence numbers run from 100 to 229, clear of the 4 and 8 used above. They tie each
            // position in KESP to its rates in NTAX.
            const int seq = 100 + i;
            sql +=
                QStringLiteral("INSERT INTO KESP (KESPNCE, KESPLIB, KESPSEQ) VALUES ('5000.00.00.%1.00', 'P', %2);\n")
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(seq);
            sql += QStringLiteral("INSERT INTO NTAX (NTAXSEQ, NTAXCOD, NTAXVAL) VALUES (%1, 'DAI', %2);\n")
                       .arg(seq)
                       .arg(i % 20);
            sql += QStringLiteral("INSERT INTO NTAX (NTAXSEQ, NTAXCOD, NTAXVAL) VALUES (%1, 'ISV', 15);\n").arg(seq);
            // Every third position gets no CAF row, so the comparison covers positions with and
            // without that rate.
            if (i % 3)
                sql += QStringLiteral("INSERT INTO NTAX (NTAXSEQ, NTAXCOD, NTAXVAL) VALUES (%1, 'CAF', %2);\n")
                           .arg(seq)
                           .arg(i % 3);
        }
        m_fx->runSql(f, sql);
        m_readAheadCatalog = f;
    }
    auto ref = m_fx->open(m_readAheadCatalog);
    const TDatDec dec = declaration(QStringLiteral("4000"), 24.5, items);

    const Outcome readAhead = outcome([&] { return ref->LiquidaDeclaracion(dec, kDiciembre31); });
    QVERIFY(!ref->ActiveTransaction());
    CallByCall source(*ref);
    // The same calculation is run over the one-call source, with the fixed charge and date passed
    // in by hand. They must equal what the member function uses, or the answers would differ for
    // reasons unrelated to reading ahead.
    const Outcome oneByOne = outcome(
        [&] { return qbx::referencias::LiquidaDeclaracion(dec, source, m_fx->settings.CotDivisa(), kDiciembre31); });
    // When both runs fail, equal messages are the whole result and the comparison of answers is
    // skipped.
    QCOMPARE(readAhead.error, oneByOne.error);
    QCOMPARE(readAhead.answer.has_value(), oneByOne.answer.has_value());
    if (readAhead.answer) {
        // The lines of the first item are compared first because a mismatch there prints readable
        // text. The full comparison after it only says true or false.
        QCOMPARE(lines(readAhead.answer->DatDecResp->Items.first()), lines(oneByOne.answer->DatDecResp->Items.first()));
        QVERIFY(*readAhead.answer == *oneByOne.answer);
    }
}

// The answers a liquidation keeps die with it: a rate changed by a table download in between is
// what the next liquidation uses.
void TestCatalogLiquidation::nextLiquidationSeesCatalogChange() {
    const QString file = m_fx->copyCatalog(m_catalog, QStringLiteral("tasa_cambiada.fdb"));
    auto ref = m_fx->open(file);
    const TDatDec dec = declaration(QStringLiteral("4000"), 24.5, {QStringLiteral("0101.21.00.00.00;130;")});
    QCOMPARE(lines(ref->LiquidaDeclaracion(dec, kDiciembre31).DatDecResp->Items[0]).value(0),
             QStringLiteral("DAI|P|3185.0000|10.0000|318.5000"));
    // The rate changes while ref stays open, so an answer kept in the object, or a transaction
    // still reading the old state, would show up as 10 percent again. At 20 percent the duty on
    // 3185 is 637.
    m_fx->runSql(file, QStringLiteral("UPDATE NTAX SET NTAXVAL = 20 WHERE NTAXSEQ = 4 AND NTAXCOD = 'DAI';"));
    QCOMPARE(lines(ref->LiquidaDeclaracion(dec, kDiciembre31).DatDecResp->Items[0]).value(0),
             QStringLiteral("DAI|P|3185.0000|20.0000|637.0000"));
}

QTEST_MAIN(TestCatalogLiquidation)
#include "test_catalogs_liquidation.moc"
