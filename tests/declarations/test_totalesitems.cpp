// The header's item totals: sums held in ten-thousandths with ties to even, raw-material items
// numbered but left out, the label texts, and the exchange-rate update of the items' amounts.

#include "qbx_listasdeclaracion.h"
#include "qbx_totalesitems.h"

#include <QtTest>

#include <limits>

using namespace qbx::declaraciones;

namespace {

// Gives a present amount; an absent one is written as an empty optional, a distinction the
// conversion and the totals both depend on.
std::optional<TDouble> m(double v) {
    return TDouble{v};
}

} // namespace

// Qt Test runs each _data slot before the slot of the same name and then calls that slot once per
// row, with QFETCH reading the columns by name. Column names and types must therefore match in
// both. Each test builds its own items, so no state passes from one to another.
class TestTotalesItems : public QObject {
    Q_OBJECT
private slots:
    void suma_data();
    void suma();
    void decimosSumanExacto();
    void totalesYNumeracion();
    void listaVaciaYSoloMateriaPrima();
    void textos_data();
    void textos();
    void tipoCambio_data();
    void tipoCambio();
    void tipoCambioReescribeFilas();
};

void TestTotalesItems::suma_data() {
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("monto");
    QTest::addColumn<qint64>("esperado");

    QTest::newRow("cuatro decimales") << qint64(0) << 1.2345 << qint64(12345);
    // 1.23456 is 12345.6 ten-thousandths, so the nearest count is 12346.
    QTest::newRow("quinto decimal redondea arriba") << qint64(0) << 1.23456 << qint64(12346);
    // 1/32 and 3/32 are exact halves of a ten-thousandth: ties go to the even count.
    QTest::newRow("empate a par, abajo") << qint64(0) << 0.03125 << qint64(312);
    // 0.09375 is 937.5 counts. The tie goes up to 938 here because 937 is odd.
    QTest::newRow("empate a par, arriba") << qint64(0) << 0.09375 << qint64(938);
    // -312.5 goes to -312, the even neighbour, so the sign doesn't change the tie rule.
    QTest::newRow("empate negativo") << qint64(0) << -0.03125 << qint64(-312);
    // The total is already a count: 10000 stands for 1.0000, and 312.5 more gives 10312.
    QTest::newRow("sobre un total") << qint64(10000) << 0.03125 << qint64(10312);
    // An amount that is not a number leaves the running total as it was.
    QTest::newRow("no es número") << qint64(7) << std::numeric_limits<double>::quiet_NaN() << qint64(7);
    // Sums beyond qint64 stop at its limits instead of wrapping around.
    QTest::newRow("fuera de rango") << qint64(0) << 1e300 << std::numeric_limits<qint64>::max();
    QTest::newRow("fuera de rango negativo") << qint64(0) << -1e300 << std::numeric_limits<qint64>::min();
}

void TestTotalesItems::suma() {
    QFETCH(qint64, total);
    QFETCH(double, monto);
    QFETCH(qint64, esperado);
    QCOMPARE(SumaDiezmilesimas(total, monto), esperado);
}

// Each 0.1 becomes exactly 1000 counts before it is added, so ten of them make 10000 with no error
// carried along.
void TestTotalesItems::decimosSumanExacto() {
    QList<TItemDec> items(10);
    for (TItemDec& i : items)
        i.importeFOB = m(0.1);
    const TTotalesItems t = ActualizaDatosItems(items);
    QCOMPARE(t.FTotalFob, qint64(10000));
    // A double running sum would show the drift the counts avoid.
    double d = 0;
    for (int k = 0; k < 10; ++k)
        d += 0.1;
    QVERIFY(d != 1.0);
}

void TestTotalesItems::totalesYNumeracion() {
    QList<TItemDec> items(3);
    // The starting numbers are duplicated and out of order, so the 1, 2, 3 checked at the end can
    // only come from list position.
    items[0].nroItem = 7;
    items[0].importeFOB = m(100.5);
    items[0].importeFlete = m(10);
    items[0].importeSeguro = m(1.25);
    items[0].importeOGastos = m(2);
    items[0].importeAlmacenaje = m(3);
    items[0].pesoBruto = m(50.125);
    items[0].cantBultos = m(4);
    items[1].nroItem = 7;
    items[1].tipoItem = QStringLiteral("D"); // raw material: numbered, not summed
    items[1].importeFOB = m(1000);
    items[1].pesoBruto = m(1000);
    items[2].nroItem = 1;
    items[2].importeFOB = m(0.5); // every other amount absent
    const TTotalesItems t = ActualizaDatosItems(items);
    TTotalesItems esperado;
    // The count takes in the raw-material item, although its amounts stay out of the sums.
    esperado.FCantidadItems = 3;
    // 100.5 + 0.5 = 101, held as 1010000. The raw-material item's 1000 would have added another
    // 10000000.
    esperado.FTotalFob = 1010000;
    esperado.FTotalFlete = 100000;
    esperado.FTotalSeguro = 12500;
    esperado.FTotalOGastos = 20000;
    esperado.FTotalAlmacenaje = 30000;
    esperado.FTotalPesoBruto = 501250;
    // Packages use the same scale as money and weight: 4 is held as 40000.
    esperado.FCantBultos = 40000;
    QCOMPARE(t, esperado);
    QCOMPARE(items[0].nroItem, 1);
    QCOMPARE(items[1].nroItem, 2);
    QCOMPARE(items[2].nroItem, 3);
}

void TestTotalesItems::listaVaciaYSoloMateriaPrima() {
    QList<TItemDec> vacia;
    QCOMPARE(ActualizaDatosItems(vacia), TTotalesItems());

    QList<TItemDec> soloD(1);
    soloD[0].tipoItem = QStringLiteral("D");
    soloD[0].importeFOB = m(5);
    soloD[0].nroItem = 9;
    const TTotalesItems t = ActualizaDatosItems(soloD);
    QCOMPARE(t.FCantidadItems, 1);
    QCOMPARE(t.FTotalFob, qint64(0));
    QCOMPARE(soloD[0].nroItem, 1);

    // The model's totals also renumber the captions.
    TModeloItems modelo;
    // The item enters the model already numbered 1 by the call above. Inserting another at row 0
    // moves it to row 1 with its old caption, which stays until the totals are recomputed.
    modelo.LlenaItems(soloD);
    modelo.AgregaItemDec(TItemDec(), 0);
    QCOMPARE(modelo.Texto(1, 0), QStringLiteral("1"));
    modelo.ActualizaDatosItems();
    QCOMPARE(modelo.Texto(1, 0), QStringLiteral("2"));
    QCOMPARE(modelo.Registro(1).nroItem, 2);
}

void TestTotalesItems::textos_data() {
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("cotizacion");
    QTest::addColumn<QString>("monto");
    QTest::addColumn<QString>("solo");

    QTest::newRow("vacío") << qint64(0) << 7.5 << "0.00 (0.00)"
                           << "0.00";
    QTest::newRow("cotización cero") << qint64(12345000) << 0.0 << "1,234.50 (0.00)"
                                     << "1,234.50";
    // 12345000 counts are 1,234.50, and 1,234.50 × 7.5 = 9,258.75 goes in the parentheses.
    QTest::newRow("con cotización") << qint64(12345000) << 7.5 << "1,234.50 (9,258.75)"
                                    << "1,234.50";
    QTest::newRow("redondeo a dos") << qint64(12345) << 1.0 << "1.23 (1.23)"
                                    << "1.23";
}

void TestTotalesItems::textos() {
    QFETCH(qint64, total);
    QFETCH(double, cotizacion);
    QFETCH(QString, monto);
    QFETCH(QString, solo);
    TTotalesItems t;
    t.FTotalFob = t.FTotalFlete = t.FTotalSeguro = t.FTotalOGastos = t.FTotalPesoBruto = t.FCantBultos = total;
    const TTextosTotales x = TextosTotales(t, cotizacion);
    QCOMPARE(x.lblDescTotalFob, monto);
    QCOMPARE(x.lblDescTotalFlete, monto);
    QCOMPARE(x.lblDescTotalSeguro, monto);
    QCOMPARE(x.lblDescTotalOtrosGastos, monto);
    // Weight and packages are not money, so their labels carry no converted figure.
    QCOMPARE(x.lblDescPesoBultos, solo);
    QCOMPARE(x.lblDescCantBultos, solo);
}

void TestTotalesItems::tipoCambio_data() {
    QTest::addColumn<std::optional<TDouble>>("extranjero");
    QTest::addColumn<std::optional<TDouble>>("local");
    QTest::addColumn<double>("tasa");
    QTest::addColumn<std::optional<TDouble>>("esperado");

    QTest::newRow("crea el local") << m(100) << std::optional<TDouble>() << 7.5 << m(750);
    QTest::newRow("reemplaza el local") << m(100) << m(1) << 7.5 << m(750);
    // With no foreign amount the local one is kept untouched, not even rounded: 3.333 keeps its
    // third decimal.
    QTest::newRow("sin extranjero queda") << std::optional<TDouble>() << m(3.333) << 7.5 << m(3.333);
    QTest::newRow("sin ninguno queda ausente")
        << std::optional<TDouble>() << std::optional<TDouble>() << 7.5 << std::optional<TDouble>();
    // Half away from zero on the product's decimal form, not on the double below it.
    QTest::newRow("mitad hacia afuera") << m(2.345) << std::optional<TDouble>() << 1.0 << m(2.35);
    QTest::newRow("mitad negativa") << m(-2.345) << std::optional<TDouble>() << 1.0 << m(-2.35);
}

void TestTotalesItems::tipoCambio() {
    QFETCH(std::optional<TDouble>, extranjero);
    QFETCH(std::optional<TDouble>, local);
    QFETCH(double, tasa);
    QFETCH(std::optional<TDouble>, esperado);

    // Every pair converts alike; the freight pair also checks that a created amount counts as given.
    TItemDec item;
    item.importeFOBExt = item.importeFleteExt = item.importeSeguroExt = item.importeOGastosExt =
        item.importeAlmacenajeExt = extranjero;
    item.importeFOB = item.importeFlete = item.importeSeguro = item.importeOGastos = item.importeAlmacenaje = local;
    ActualizaTipoCambioItem(item, tasa);
    for (const auto& monto :
         {item.importeFOB, item.importeFlete, item.importeSeguro, item.importeOGastos, item.importeAlmacenaje})
        QCOMPARE(monto, esperado);
    // The flag goes up only when the conversion creates the amount. With foreign 100 and local 1,
    // the value becomes 750 but the flag stays down.
    QCOMPARE(item.importeFlete_Specified(), extranjero.has_value() && !local.has_value());
}

void TestTotalesItems::tipoCambioReescribeFilas() {
    TItemDec conExt, sinExt;
    conExt.importeFleteExt = m(100);
    conExt.importeFOB = m(10);
    sinExt.importeFOB = m(5);
    sinExt.nroItem = 2;
    TModeloItems modelo;
    modelo.LlenaItems({conExt, sinExt});
    // Attached after the list is filled, so the spy records just the signals of the rate update.
    QSignalSpy cambios(&modelo, &QAbstractItemModel::dataChanged);
    modelo.ActualizaTipoCambioItems(7.5);
    QCOMPARE(modelo.Texto(0, 5), QStringLiteral("750.00")); // Flete
    // The new freight of 750 plus the FOB of 10, which has no foreign amount and so stays as
    // given.
    QCOMPARE(modelo.Texto(0, 8), QStringLiteral("760.00")); // Total CIF
    QCOMPARE(modelo.Registro(1), sinExt);
    QVERIFY(!cambios.isEmpty());
    // Argument 1 of dataChanged is the bottom-right index: the first signal reaches the last row,
    // even though that row's record did not change.
    QCOMPARE(cambios.first().at(1).toModelIndex().row(), 1);
}

QTEST_MAIN(TestTotalesItems)
#include "test_totalesitems.moc"
