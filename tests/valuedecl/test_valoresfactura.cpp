// An invoice's arithmetic without widgets: the value boxes 41, 43, 45, 46 and which amounts the
// handed-back detail carries, the customs value of a stored detail, item sums, the FOB unit value
// and total, the exchange-rate update, dollars to the invoice currency, per-item freight and the
// copy of an invoice.

#include "qbx_valoresfactura.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace qbx::decvalor;

namespace {

// Index of a typed amount in kMontosTecleados.
size_t indice(qbx::MontoDetalleValor monto) {
    // Compares pointers to members, so the position found is also the slot of that amount in
    // MontosTecleados.
    for (size_t i = 0; i < kMontosTecleados.size(); ++i) {
        if (kMontosTecleados[i] == monto)
            return i;
    }
    // Aborts the run, so a row that names a field outside kMontosTecleados cannot go on to index
    // the array with a bogus position.
    qFatal("not a typed amount");
}

using Tecleo = QList<QPair<qbx::MontoDetalleValor, double>>;

// Fields the row does not name stay empty, which is not the same as a typed 0. If a row named a
// field twice, the last value would win.
MontosTecleados montos(const Tecleo& tecleo) {
    MontosTecleados m;
    for (const auto& [campo, valor] : tecleo)
        m[indice(campo)] = valor;
    return m;
}

// Only quantity, dollar FOB total and unit price are set; the other amounts keep the defaults of
// TItemDecValor, and each test fills in those it needs.
TItemDecValor item(double cantidad, double totalFob, double precio = 0) {
    TItemDecValor i;
    i.cantComercial = cantidad;
    i.totalFOBUnitario = totalFob;
    i.precioUnitario = precio;
    return i;
}

// Covers the five dollar amounts and their five currency counterparts, where a division by a zero
// quantity or rate would leave infinity or NaN. The quantity itself is not checked.
bool finito(const TItemDecValor& i) {
    for (double v : {i.precioUnitario, i.totalFOBUnitario, i.Flete, i.Seguro, i.OtrosGastos, i.PrecioUnitarioEx,
                     i.TotalFOBUnitarioEx, i.FleteEx, i.SeguroEx, i.OtrosGastosEx}) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

// Absent: no TDouble; present: its value.
std::optional<double> v(const std::optional<TDouble>& d) {
    return d ? std::optional<double>(d->Valor) : std::nullopt;
}

} // namespace

// Test columns store their values through the meta-type system. The alias also keeps the comma
// inside QPair away from the macro, which would read it as a second argument.
Q_DECLARE_METATYPE(Tecleo)
Q_DECLARE_METATYPE(std::optional<double>)

class TestValoresFactura : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name: x_data() fills the table, then x() runs once per row.
    // Renaming one of a pair without the other breaks the link.
    void detalle_data();
    void detalle();
    void calculaValorAduana();
    void totalesItemsExactos();
    void sumaItems_data();
    void sumaItems();
    void fob_data();
    void fob();
    void tipoCambio_data();
    void tipoCambio();
    void dolaresAMoneda_data();
    void dolaresAMoneda();
    void dolaresAMonedaSinTipoCambio_data();
    void dolaresAMonedaSinTipoCambio();
    void montoUnitario_data();
    void montoUnitario();
    void resumaImporteFactura_data();
    void resumaImporteFactura();
    void facturaDuplicada();
};

// The totals shown and the detail built from the same typed amounts.
void TestValoresFactura::detalle_data() {
    // Rows stream their values in the order of these columns and with exactly these types. An
    // empty optional in the three sums means the detail must not carry that total.
    QTest::addColumn<Tecleo>("tecleo");
    QTest::addColumn<std::optional<double>>("realPagado");
    QTest::addColumn<std::optional<double>>("ajustes");
    QTest::addColumn<std::optional<double>>("deducciones");
    QTest::addColumn<double>("valorAduana");
    using D = TDetValorAdu;
    const std::optional<double> no;

    // With nothing typed the three sums are absent, yet the customs value is still there, at 0.
    QTest::newRow("nada tecleado") << Tecleo{} << no << no << no << 0.0;
    // Paid 1000 + 0, additions 50 + 10 = 60, deductions 20: customs value 1000 + 60 - 20 = 1040.
    QTest::newRow("factura, flete, seguro, impuestos")
        << Tecleo{{&D::importeFactura, 1000},
                  {&D::montoPagosInd, 0},
                  {&D::importeTransporte, 50},
                  {&D::importeSeguro, 10},
                  {&D::importeImpuestos, 20}}
        << std::optional(1000.0) << std::optional(60.0) << std::optional(20.0) << 1040.0;
    // Deductions 100 + 50.5 = 150.5 exceed the price, and 100 - 150.5 = -50.5 is kept as a
    // negative value, not cut off at 0.
    QTest::newRow("deducciones sobre el precio")
        << Tecleo{{&D::importeFactura, 100}, {&D::importeAsistenciaTecnica, 100}, {&D::importeOtrasDeducciones, 50.5}}
        << std::optional(100.0) << no << std::optional(150.5) << -50.5;
    // A typed 0 gives no total above 0, so the sums are absent as in the empty row, while the two
    // typed zeros themselves must reach the detail.
    QTest::newRow("ceros tecleados") << Tecleo{{&D::importeFactura, 0}, {&D::gastosEmbalajes, 0}} << no << no << no
                                     << 0.0;
    // The twelve additions 1 to 12 add up to 78 and the last three fields deduct 0.25 + 0.5 + 0.25
    // = 1, leaving 77. A field left out or put in the wrong group changes one of the sums.
    QTest::newRow("todas las adiciones") << Tecleo{{&D::importeContraprestacion, 1},
                                                   {&D::importeReversion, 2},
                                                   {&D::gastosComisiones, 3},
                                                   {&D::gastosEmbalajes, 4},
                                                   {&D::valorMaterialesIncorporados, 5},
                                                   {&D::valorHerramientasProd, 6},
                                                   {&D::valorMaterialesConsumidos, 7},
                                                   {&D::valorIngenieriaExt, 8},
                                                   {&D::valorDerLicencia, 9},
                                                   {&D::importeTransporte, 10},
                                                   {&D::importeManipuleo, 11},
                                                   {&D::importeSeguro, 12},
                                                   {&D::importeTransportePuerto, 0.25},
                                                   {&D::importeIntereses, 0.5},
                                                   {&D::importeImpuestos, 0.25}}
                                         << no << std::optional(78.0) << std::optional(1.0) << 77.0;
    // A running sum of doubles gives 0.30000000000000004 here.
    QTest::newRow("décimas exactas") << Tecleo{{&D::importeFactura, 0.1}, {&D::montoPagosInd, 0.2}}
                                     << std::optional(0.3) << no << no << 0.3;
    // 100 - 150 = -50 is not above 0, so the detail omits the amount paid, but the customs value
    // still counts it.
    QTest::newRow("pagos indirectos negativos")
        << Tecleo{{&D::importeFactura, 100}, {&D::montoPagosInd, -150}} << no << no << no << -50.0;
}

// Runs TotalesValor and DetalleValor on the same typed amounts, so what the boxes show and what is
// stored are held to the same expectations.
void TestValoresFactura::detalle() {
    QFETCH(Tecleo, tecleo);
    QFETCH(std::optional<double>, realPagado);
    QFETCH(std::optional<double>, ajustes);
    QFETCH(std::optional<double>, deducciones);
    QFETCH(double, valorAduana);

    const MontosTecleados m = montos(tecleo);
    const TTotalesValor t = TotalesValor(m);
    // The boxes show every sum; the detail carries only those above 0.
    const auto muestra = [](double total, std::optional<double> presente) {
        // For an absent total the box may hold 0 or less, since the rows do not give the exact
        // figure. For a present one the comparison is exact, without the tolerance QCOMPARE grants
        // plain doubles.
        return presente ? total == *presente : total <= 0;
    };
    QVERIFY(muestra(t.RealPagado, realPagado));
    QVERIFY(muestra(t.Ajustes, ajustes));
    QVERIFY(muestra(t.Deducciones, deducciones));
    QCOMPARE(t.ValorAduana, valorAduana);

    const TDetValorAdu d = DetalleValor(m);
    QCOMPARE(v(d.importeRealPagado), realPagado);
    QCOMPARE(v(d.importeAjustes), ajustes);
    QCOMPARE(v(d.totalDeducciones), deducciones);
    // Unlike the three sums, the customs value is expected in every row, including those where it
    // is 0 or negative.
    QCOMPARE(v(d.valorAduana), std::optional(valorAduana));
    QVERIFY(d.nroResolucionAdm.isEmpty());
    // Exactly the typed amounts, and back again as the editor loads them.
    for (size_t i = 0; i < kMontosTecleados.size(); ++i)
        QCOMPARE(v(d.*kMontosTecleados[i]), m[i]);
    // MontosDeDetalle must undo DetalleValor, keeping empty amounts empty and typed zeros at 0.
    QCOMPARE(MontosDeDetalle(d), m);
}

// Recalculation on a stored detail. It differs from DetalleValor in writing totals of 0 as present
// values, as the second half shows.
void TestValoresFactura::calculaValorAduana() {
    TDetValorAdu d;
    d.importeFactura = TDouble{1000};
    d.importeTransporte = TDouble{50};
    d.importeSeguro = TDouble{10};
    d.importeImpuestos = TDouble{20};
    // Stale totals are replaced; an absent amount counts 0.
    d.importeRealPagado = TDouble{5};
    d.valorAduana = TDouble{5};
    // 1000 paid, 50 + 10 added, 20 deducted: 1040. The 5s set above must not leak into the result.
    CalculaValorAduana(d);
    QCOMPARE(v(d.importeRealPagado), std::optional(1000.0));
    QCOMPARE(v(d.importeAjustes), std::optional(60.0));
    QCOMPARE(v(d.totalDeducciones), std::optional(20.0));
    QCOMPARE(v(d.valorAduana), std::optional(1040.0));
    // Counting an absent amount as 0 must not write that 0 back into the detail.
    QVERIFY(!d.montoPagosInd);

    // An invoice without a detail gets one, every total present at 0.
    TFactura f;
    CalculaValorAduana(f);
    // A failed QVERIFY leaves the test function, so the dereferences below are reached only when
    // the detail exists.
    QVERIFY(f.DetValorAdu);
    QCOMPARE(v(f.DetValorAdu->importeRealPagado), std::optional(0.0));
    QCOMPARE(v(f.DetValorAdu->importeAjustes), std::optional(0.0));
    QCOMPARE(v(f.DetValorAdu->totalDeducciones), std::optional(0.0));
    QCOMPARE(v(f.DetValorAdu->valorAduana), std::optional(0.0));
    // Only totals are filled in; the typed amounts of the new detail stay absent.
    QVERIFY(!f.DetValorAdu->importeFactura);
}

// A thousand items of 0.1 give 100 for both quantity and dollar FOB, and a thousand of 0.3 give
// 300 in the currency.
void TestValoresFactura::totalesItemsExactos() {
    QList<TItemDecValor> items(1000, item(0.1, 0.1));
    for (TItemDecValor& i : items)
        i.TotalFOBUnitarioEx = 0.3;
    const TTotalesItemsValor t = TotalesItems(items);
    QCOMPARE(t.CantidadItems, qsizetype(1000));
    QCOMPARE(t.CantidadValor(), 100.0);
    QCOMPARE(t.TotalFOBValor(), 100.0);
    QCOMPARE(t.TotalFOBExValor(), 300.0);
    // An empty list is valid input and yields the default totals.
    QCOMPARE(TotalesItems({}), TTotalesItemsValor{});
}

void TestValoresFactura::sumaItems_data() {
    // The TSumaItems value travels as an int and is cast back when the row runs.
    QTest::addColumn<int>("que");
    QTest::addColumn<double>("esperado");
    QTest::newRow("FOB") << int(TSumaItems::FOB) << 2.35;
    QTest::newRow("flete") << int(TSumaItems::Flete) << 0.3;
    // 5.0025 + 5.0025 = 10.005, which rounds to 10.01. Rounding each item to two decimals first
    // would give 10.00, so the sum has to be rounded once, at the end.
    QTest::newRow("seguro") << int(TSumaItems::Seguro) << 10.01;
}

void TestValoresFactura::sumaItems() {
    QFETCH(int, que);
    QFETCH(double, esperado);
    QList<TItemDecValor> items(2);
    // 1.2 + 1.145 is 2.345 in decimals, a half that rounds up (the double sum lies below it).
    items[0].totalFOBUnitario = 1.2;
    items[1].totalFOBUnitario = 1.145;
    items[0].Flete = 0.1;
    items[1].Flete = 0.2;
    items[0].Seguro = 5.0025;
    items[1].Seguro = 5.0025;
    // Currency amounts are never what these buttons add.
    items[0].FleteEx = items[0].SeguroEx = items[0].TotalFOBUnitarioEx = 999;
    // The 999s make it visible if a currency field is added by mistake: any of them would push the
    // sum far beyond the expected value.
    QCOMPARE(SumaItems(items, TSumaItems(que)), esperado);
}

void TestValoresFactura::fob_data() {
    QTest::addColumn<bool>("unitario");
    QTest::addColumn<double>("cantidad");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("precio");
    QTest::addColumn<double>("esperadoTotal");
    QTest::addColumn<double>("esperadoPrecio");

    // 10 / 3 is kept to four decimals, 3.3333.
    QTest::newRow("unitario") << true << 3.0 << 10.0 << 0.0 << 10.0 << 3.3333;
    // 1.0001 / 2 = 0.50005, a half in the fifth decimal that rounds up to 0.5001.
    QTest::newRow("unitario, mitad de cuatro decimales") << true << 2.0 << 1.0001 << 0.0 << 1.0001 << 0.5001;
    // There is nothing to divide by, so the old price 7 is replaced by 0 and not left standing.
    QTest::newRow("unitario, cantidad 0") << true << 0.0 << 10.0 << 7.0 << 10.0 << 0.0;
    // A negative quantity is treated like 0: the price becomes 0, not 10 / -2 = -5.
    QTest::newRow("unitario, cantidad negativa") << true << -2.0 << 10.0 << 7.0 << 10.0 << 0.0;
    // The other direction: 3 x 0.3333 = 0.9999, not the 1 that three thirds would suggest.
    QTest::newRow("total") << false << 3.0 << 0.0 << 0.3333 << 0.9999 << 0.3333;
    // Here a quantity of 0 is an ordinary factor, so the old total 5 becomes 0.
    QTest::newRow("total, cantidad 0") << false << 0.0 << 5.0 << 2.0 << 0.0 << 2.0;
    // 0.5 x 2.0001 = 1.00005 rounds up to 1.0001.
    QTest::newRow("total, mitad de cuatro decimales") << false << 0.5 << 0.0 << 2.0001 << 1.0001 << 2.0001;
}

// Each function writes one field and reads the other, so both are compared: the source amount has
// to come out unchanged.
void TestValoresFactura::fob() {
    QFETCH(bool, unitario);
    QFETCH(double, cantidad);
    QFETCH(double, total);
    QFETCH(double, precio);
    QFETCH(double, esperadoTotal);
    QFETCH(double, esperadoPrecio);
    QList<TItemDecValor> items{item(cantidad, total, precio)};
    if (unitario)
        CalculaFOBUnitario(items);
    else
        CalculaTotalFOB(items);
    QCOMPARE(items[0].totalFOBUnitario, esperadoTotal);
    QCOMPARE(items[0].precioUnitario, esperadoPrecio);
}

void TestValoresFactura::tipoCambio_data() {
    QTest::addColumn<double>("cantidad");
    QTest::addColumn<double>("tipoCambio");
    QTest::addColumn<double>("flete");
    QTest::addColumn<double>("seguro");
    QTest::addColumn<double>("otros");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("precio");

    // FOB 100, freight 10, insurance 1, other costs 0.5 in the currency.
    QTest::newRow("con cantidad") << 10.0 << 24.5 << 245.0 << 24.5 << 12.25 << 2731.75 << 273.175;
    // The total does not depend on the quantity; only the unit price, which divides by it, falls
    // to 0.
    QTest::newRow("cantidad 0") << 0.0 << 24.5 << 245.0 << 24.5 << 12.25 << 2731.75 << 0.0;
    // The total adds the already rounded parts: 123.456 + 12.3456 + 1.2346 + 0.6173 = 137.6535.
    // Adding first and rounding afterwards would give 137.6534. The price is then 137.6535 / 3 =
    // 45.8845.
    QTest::newRow("cuatro decimales") << 3.0 << 1.23456 << 12.3456 << 1.2346 << 0.6173 << 137.6535 << 45.8845;
    // Zero quantity and zero rate together must end in zeros, never in 0 / 0.
    QTest::newRow("tipo de cambio 0") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestValoresFactura::tipoCambio() {
    QFETCH(double, cantidad);
    QFETCH(double, tipoCambio);
    // The dollar total and price start at 1 so that a value left untouched would show up in every
    // row.
    TItemDecValor i = item(cantidad, 1, 1);
    i.TotalFOBUnitarioEx = 100;
    i.FleteEx = 10;
    i.SeguroEx = 1;
    i.OtrosGastosEx = 0.5;
    QList<TItemDecValor> items{i};
    ActualizaTipoCambio(items, tipoCambio);
    QTEST(items[0].Flete, "flete");
    QTEST(items[0].Seguro, "seguro");
    QTEST(items[0].OtrosGastos, "otros");
    // The dollar total includes the costs, not just the goods: 2450 + 245 + 24.5 + 12.25 = 2731.75
    // in the first row, and the unit price is that total divided by the quantity.
    QTEST(items[0].totalFOBUnitario, "total");
    QTEST(items[0].precioUnitario, "precio");
    QVERIFY(finito(items[0]));
    // The currency amounts are the source and stay.
    QCOMPARE(items[0].TotalFOBUnitarioEx, 100.0);
    QCOMPARE(items[0].FleteEx, 10.0);
}

void TestValoresFactura::dolaresAMoneda_data() {
    QTest::addColumn<bool>("conDecimales");
    QTest::addColumn<double>("tipoCambio");
    QTest::addColumn<double>("precioEx");
    QTest::addColumn<double>("fleteEx");
    QTest::addColumn<double>("seguroEx");
    QTest::addColumn<double>("otrosEx");
    QTest::addColumn<double>("totalEx");

    // Unit price 100, freight 10, insurance 1, other costs 0, quantity 2.
    QTest::newRow("con decimales") << true << 3.0 << 33.33 << 3.33 << 0.33 << 0.0 << 73.98;
    // The total is quantity x (price + freight + insurance + other), built from the converted
    // amounts: 2 x (33 + 3 + 0) = 72 here, and 2 x (33.33 + 3.33 + 0.33) = 73.98 with decimals.
    QTest::newRow("sin decimales") << false << 3.0 << 33.0 << 3.0 << 0.0 << 0.0 << 72.0;
    // 100 / 32 = 3.125 and 10 / 32 = 0.3125: halves that round up.
    QTest::newRow("mitades") << true << 32.0 << 3.13 << 0.31 << 0.03 << 0.0 << 6.94;
    // Freight and insurance come to 0 in whole units, so only the price is left: 2 x 3 = 6.
    QTest::newRow("sin decimales, mitades") << false << 32.0 << 3.0 << 0.0 << 0.0 << 0.0 << 6.0;
}

void TestValoresFactura::dolaresAMoneda() {
    QFETCH(bool, conDecimales);
    QFETCH(double, tipoCambio);
    TItemDecValor i = item(2, 200, 100);
    i.Flete = 10;
    i.Seguro = 1;
    // The second item has a price but no quantity, to cover a zero total in the same call.
    QList<TItemDecValor> items{i, item(0, 0, 5)};
    // The result says whether the rate was usable; true means the items were converted.
    QVERIFY(CambiaDolaresAMoneda(items, tipoCambio, conDecimales));
    QTEST(items[0].PrecioUnitarioEx, "precioEx");
    QTEST(items[0].FleteEx, "fleteEx");
    QTEST(items[0].SeguroEx, "seguroEx");
    QTEST(items[0].OtrosGastosEx, "otrosEx");
    QTEST(items[0].TotalFOBUnitarioEx, "totalEx");
    // Dollars stay; a quantity of 0 gives a total of 0.
    QCOMPARE(items[0].precioUnitario, 100.0);
    QCOMPARE(items[0].totalFOBUnitario, 200.0);
    QCOMPARE(items[0].Flete, 10.0);
    QCOMPARE(items[1].TotalFOBUnitarioEx, 0.0);
}

void TestValoresFactura::dolaresAMonedaSinTipoCambio_data() {
    QTest::addColumn<bool>("conDecimales");
    QTest::addColumn<double>("tipoCambio");
    QTest::newRow("con decimales, 0") << true << 0.0;
    QTest::newRow("sin decimales, 0") << false << 0.0;
    // Negative zero compares equal to 0 and must be refused as well.
    QTest::newRow("-0") << true << -0.0;
    // NaN is unequal to everything, itself included, so a plain comparison with 0 would let it
    // through.
    QTest::newRow("no es número") << true << std::numeric_limits<double>::quiet_NaN();
    // Dividing by infinity would quietly turn every amount into 0, so it is refused like a missing
    // rate.
    QTest::newRow("infinito") << false << std::numeric_limits<double>::infinity();
}

void TestValoresFactura::dolaresAMonedaSinTipoCambio() {
    QFETCH(bool, conDecimales);
    QFETCH(double, tipoCambio);
    TItemDecValor i = item(2, 200, 100);
    i.Flete = 10;
    // Currency amounts that differ from 0 reveal an item that was cleared or partly converted
    // before the refusal.
    i.PrecioUnitarioEx = 7;
    i.TotalFOBUnitarioEx = 14;
    const QList<TItemDecValor> antes{i};
    QList<TItemDecValor> items = antes;
    QVERIFY(!CambiaDolaresAMoneda(items, tipoCambio, conDecimales));
    // All or nothing: after a refusal the whole list equals the copy taken before the call.
    QCOMPARE(items, antes);
    QVERIFY(ErrorTipoCambioCero().contains(QStringLiteral("Tipo cambio moneda ext.(23)")));
}

void TestValoresFactura::montoUnitario_data() {
    QTest::addColumn<bool>("seguro");
    QTest::newRow("flete") << false;
    QTest::newRow("seguro") << true;
}

void TestValoresFactura::montoUnitario() {
    QFETCH(bool, seguro);
    TFactura f;
    // Four items at 10 each must give an invoice amount of 40.
    f.Items = QList<TItemDecValor>(4, item(1, 100));
    f.SetDetValorAdu(TDetValorAdu{});
    f.DetValorAdu->importeFactura = TDouble{1000};
    // Whatever the invoice held before is replaced by value x items.
    f.DetValorAdu->importeTransporte = TDouble{7};
    f.DetValorAdu->importeSeguro = TDouble{3};
    AsignaMontoUnitario(f, seguro, 10);
    for (const TItemDecValor& i : f.Items)
        QCOMPARE(seguro ? i.Seguro : i.Flete, 10.0);
    QCOMPARE(v(seguro ? f.DetValorAdu->importeSeguro : f.DetValorAdu->importeTransporte), std::optional(40.0));
    // The amount that was not assigned keeps its earlier value, 7 for freight or 3 for insurance.
    QCOMPARE(v(seguro ? f.DetValorAdu->importeTransporte : f.DetValorAdu->importeSeguro),
             std::optional(seguro ? 7.0 : 3.0));
    QCOMPARE(v(f.DetValorAdu->importeRealPagado), std::optional(1000.0));
    // Additions are recalculated with the new amount: 40 + 7 = 47 for insurance, 40 + 3 = 43 for
    // freight. On top of the invoice's 1000 that gives 1047 or 1043.
    QCOMPARE(v(f.DetValorAdu->importeAjustes), std::optional(seguro ? 47.0 : 43.0));
    QCOMPARE(v(f.DetValorAdu->totalDeducciones), std::optional(0.0));
    QCOMPARE(v(f.DetValorAdu->valorAduana), std::optional(seguro ? 1047.0 : 1043.0));

    // An invoice without a detail gets one.
    TFactura sinDetalle;
    sinDetalle.Items = {item(1, 1)};
    AsignaMontoUnitario(sinDetalle, seguro, 2.5);
    // One item at 2.5 and no invoice amount: the item's own FOB of 1 does not enter the customs
    // value.
    QCOMPARE(v(sinDetalle.DetValorAdu->valorAduana), std::optional(2.5));
}

void TestValoresFactura::resumaImporteFactura_data() {
    QTest::addColumn<QString>("divisa");
    QTest::addColumn<double>("importe");
    QTest::newRow("dólares") << QStringLiteral("USD") << 300.3;
    // An empty currency counts as dollars, so the dollar column is summed: 100.1 + 200.2 = 300.3.
    QTest::newRow("sin divisa") << QString() << 300.3;
    // Any other currency takes the currency column: 50.1 + 200.1 = 250.2.
    QTest::newRow("euros") << QStringLiteral("EUR") << 250.2;
}

void TestValoresFactura::resumaImporteFactura() {
    QFETCH(QString, divisa);
    QFETCH(double, importe);
    TFactura f;
    f.Divisa = divisa;
    f.Items = {item(1, 100.1), item(1, 200.2)};
    f.Items[0].TotalFOBUnitarioEx = 50.1;
    f.Items[1].TotalFOBUnitarioEx = 200.1;
    // The invoice has no detail at this point, so the call also has to create one before it can
    // store the amount.
    ResumaImporteFactura(f);
    QCOMPARE(v(f.DetValorAdu->importeFactura), std::optional(importe));
    // The customs value follows the new invoice amount.
    QCOMPARE(v(f.DetValorAdu->valorAduana), std::optional(importe));
}

// Every field that the copy must lose is filled first; an empty one would pass the checks below
// without proving anything.
void TestValoresFactura::facturaDuplicada() {
    TFactura f;
    f.AnioId = 2026;
    f.NroId = 4;
    f.AnioIdDec = 2026;
    f.NroIdDec = 77;
    f.PaisTrans = f.PaisEmbarque = QStringLiteral("US");
    f.IncoTerms = QStringLiteral("FOB");
    f.IncoTermsExtra = f.LugarEntrega = f.LugarEmbarque = QStringLiteral("MIAMI");
    f.Divisa = QStringLiteral("EUR");
    f.NroDVA = QStringLiteral("DVA-1");
    f.CotDivisa = 1.1;
    TInfoFact info;
    info.SetnroFactura(QStringLiteral("F-1"));
    info.fecha = 46000;
    info.fechaContrato = 45000;
    info.SetformaPago(QStringLiteral("01"));
    f.SetInfoFact(info);
    f.SetDetValorAdu(TDetValorAdu{});
    f.DetValorAdu->importeFactura = TDouble{10};
    f.Items = {item(1, 10)};

    // The cleaning works in place on a copy, which leaves f as the reference for what must
    // survive.
    TFactura copia = f;
    LimpiaFacturaDuplicada(copia, 46010);
    QCOMPARE(copia.InfoFact->nroFactura, QStringLiteral("F-1_copia"));
    QCOMPARE(copia.InfoFact->fecha, 46000.0);
    // The day passed in replaces the contract date and fills the export date, while the invoice
    // date keeps its 46000.
    QCOMPARE(copia.InfoFact->fechaContrato, 46010.0);
    QCOMPARE(copia.InfoFact->fechaExportacion, 46010.0);
    QVERIFY(copia.InfoFact->formaPago.isEmpty());
    for (const QString& s : {copia.PaisTrans, copia.IncoTerms, copia.IncoTermsExtra, copia.LugarEntrega,
                             copia.PaisEmbarque, copia.LugarEmbarque, copia.Divisa, copia.NroDVA})
        QVERIFY(s.isEmpty());
    QCOMPARE(copia.CotDivisa, 0.0);
    // The copy belongs to no declaration.
    QCOMPARE(copia.AnioIdDec, 0);
    QCOMPARE(copia.NroIdDec, 0);
    // Amounts and items are carried over whole; only the header data is cleared.
    QCOMPARE(copia.DetValorAdu, f.DetValorAdu);
    QCOMPARE(copia.Items, f.Items);

    TFactura larga = f;
    larga.InfoFact->SetnroFactura(QString(60, u'N'));
    LimpiaFacturaDuplicada(larga, 46010);
    // The number is cut to 50 characters before the suffix is added, so 60 become 50 + 6 = 56 and
    // the suffix is never the part cut off.
    QCOMPARE(larga.InfoFact->nroFactura, QString(50, u'N') + QStringLiteral("_copia"));
}

// Supplies main() and runs the slots. The moc include that follows is needed because a Q_OBJECT
// class is defined in a .cpp and not in a header.
QTEST_MAIN(TestValoresFactura)
#include "test_valoresfactura.moc"
