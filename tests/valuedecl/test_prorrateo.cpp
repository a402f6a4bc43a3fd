// Prorating over invoice items: the shares (remainder, 0.01 minimum, zero bases, halves), which
// amount each kind fills in dollars and in a foreign currency, the discount taken off the FOB
// totals so that it adds up, and the supplier editor's prorating over several invoices of mixed
// currencies with their invoice amounts re-summed.

#include "qbx_numbers.h"
#include "qbx_prorrateo.h"
#include "qbx_valoresfactura.h"

#include <QtTest>

#include <cmath>

using namespace qbx::decvalor;

namespace {

TItemDecValor item(double cantidad, double totalFob, double totalFobEx = 0) {
    TItemDecValor i;
    i.cantComercial = cantidad;
    i.totalFOBUnitario = totalFob;
    i.precioUnitario = cantidad > 0 ? totalFob / cantidad : 0;
    i.TotalFOBUnitarioEx = totalFobEx;
    i.PrecioUnitarioEx = cantidad > 0 ? totalFobEx / cantidad : 0;
    return i;
}

// Sum of an amount over items in ten-thousandths, so that a test can ask for an exact cent.
qint64 suma(const QList<TItemDecValor>& items, double TItemDecValor::*monto) {
    qint64 s = 0;
    for (const TItemDecValor& i : items)
        s += std::llround(i.*monto * 10000);
    return s;
}

std::optional<double> v(const std::optional<TDouble>& d) {
    return d ? std::optional<double>(d->Valor) : std::nullopt;
}

} // namespace

class TestProrrateo : public QObject {
    Q_OBJECT
private slots:
    void cuotas_data();
    void cuotas();
    void montos_data();
    void montos();
    void descuento_data();
    void descuento();
    void descuentoSumaElMonto();
    void descuentoEnMonedaExtranjera();
    void facturas_data();
    void facturas();
    void facturasDescuento();
};

void TestProrrateo::cuotas_data() {
    QTest::addColumn<QList<double>>("bases");
    QTest::addColumn<double>("monto");
    QTest::addColumn<bool>("redondeaUltimo");
    QTest::addColumn<QList<double>>("esperado");

    QTest::newRow("bases iguales") << QList<double>{1, 1, 1} << 100.0 << false << QList<double>{33.33, 33.33, 33.34};
    QTest::newRow("bases desiguales") << QList<double>{1, 2, 3} << 100.0 << false << QList<double>{16.67, 33.33, 50.0};
    QTest::newRow("un centavo: el mínimo reparte de más")
        << QList<double>{1, 1, 1} << 0.01 << false << QList<double>{0.01, 0.01, 0.0};
    QTest::newRow("base 0 antes de la última")
        << QList<double>{0, 5, 5} << 100.0 << false << QList<double>{0.0, 50.0, 50.0};
    QTest::newRow("última con base 0 toma el resto")
        << QList<double>{5, 5, 0} << 100.0 << false << QList<double>{50.0, 50.0, 0.0};
    QTest::newRow("todas las bases 0") << QList<double>{0, 0, 0} << 100.0 << false << QList<double>{0.0, 0.0, 100.0};
    QTest::newRow("base negativa") << QList<double>{-5, 10, 10} << 30.0 << false << QList<double>{0.0, 20.0, 10.0};
    QTest::newRow("cuota mínima y resto en 0")
        << QList<double>{1, 100000, 1} << 1.0 << false << QList<double>{0.01, 1.0, 0.0};
    // 2.69 / 2 is 1.345, a half that rounds away from zero.
    QTest::newRow("mitad de centavo") << QList<double>{1, 1} << 2.69 << false << QList<double>{1.35, 1.34};
    QTest::newRow("una sola") << QList<double>{7} << 12.34 << false << QList<double>{12.34};
    QTest::newRow("ninguna") << QList<double>{} << 12.34 << false << QList<double>{};
    QTest::newRow("última sin redondear") << QList<double>{1, 1} << 100.005 << false << QList<double>{50.0, 50.005};
    QTest::newRow("última redondeada") << QList<double>{1, 1} << 100.005 << true << QList<double>{50.0, 50.01};
}

void TestProrrateo::cuotas() {
    QFETCH(QList<double>, bases);
    QFETCH(double, monto);
    QFETCH(bool, redondeaUltimo);
    QTEST(CuotasProrrateo(bases, monto, redondeaUltimo), "esperado");
}

// Freight, insurance and other costs: which of the pair takes the share. Two items whose dollar
// totals stand 1:3 and whose currency totals stand 3:1, so the base used shows in the shares.
void TestProrrateo::montos_data() {
    QTest::addColumn<char>("tipo");
    QTest::addColumn<QString>("divisa");
    QTest::addColumn<bool>("enDolares");
    QTest::addColumn<QList<double>>("dolares");
    QTest::addColumn<QList<double>>("moneda");

    const QList<double> previos{-1, -1};
    for (char tipo : {'F', 'S', 'O'}) {
        const QByteArray k(1, tipo);
        QTest::newRow(k + " dólares") << tipo << QStringLiteral("USD") << false << QList<double>{10, 30} << previos;
        QTest::newRow(k + " sin divisa") << tipo << QString() << false << QList<double>{10, 30} << previos;
        QTest::newRow(k + " euros en dólares")
            << tipo << QStringLiteral("EUR") << true << QList<double>{10, 30} << QList<double>{0, 0};
        // 30 x 1.2345 = 37.035 and 10 x 1.2345 = 12.345: halves that round up.
        QTest::newRow(k + " euros en euros")
            << tipo << QStringLiteral("EUR") << false << QList<double>{37.04, 12.35} << QList<double>{30, 10};
    }
}

void TestProrrateo::montos() {
    QFETCH(char, tipo);
    QFETCH(QString, divisa);
    QFETCH(bool, enDolares);
    QFETCH(QList<double>, dolares);
    QFETCH(QList<double>, moneda);

    QList<TItemDecValor> items{item(1, 100, 300), item(1, 300, 100)};
    double TItemDecValor::*d = &TItemDecValor::Flete;
    double TItemDecValor::*m = &TItemDecValor::FleteEx;
    if (tipo == 'S') {
        d = &TItemDecValor::Seguro;
        m = &TItemDecValor::SeguroEx;
    } else if (tipo == 'O') {
        d = &TItemDecValor::OtrosGastos;
        m = &TItemDecValor::OtrosGastosEx;
    }
    for (TItemDecValor& i : items)
        i.*m = -1;
    const QList<TItemDecValor> antes = items;
    Prorratea(items, TTipoProrrateo(tipo), enDolares, 40, divisa, 1.2345);
    for (qsizetype k = 0; k < items.size(); ++k) {
        QCOMPARE(items[k].*d, dolares[k]);
        QCOMPARE(items[k].*m, moneda[k]);
        // Nothing but the pair changes.
        TItemDecValor resto = items[k];
        resto.*d = antes[k].*d;
        resto.*m = antes[k].*m;
        QCOMPARE(resto, antes[k]);
    }
}

// A dollar invoice: the share comes off the FOB total, the unit price follows.
void TestProrrateo::descuento_data() {
    QTest::addColumn<QList<TItemDecValor>>("items");
    QTest::addColumn<double>("monto");
    QTest::addColumn<QList<double>>("totales");
    QTest::addColumn<QList<double>>("precios");

    QTest::newRow("parejo") << QList<TItemDecValor>{item(2, 100), item(3, 300)} << 40.0 << QList<double>{90, 270}
                            << QList<double>{45, 90};
    // 10.015 - 0.01 is 10.005 in decimals, a half that rounds up (the double lies below it).
    QTest::newRow("resta en la mitad") << QList<TItemDecValor>{item(1, 10.015)} << 0.01 << QList<double>{10.01}
                                       << QList<double>{10.01};
    QTest::newRow("tercios") << QList<TItemDecValor>{item(3, 10.01)} << 0.01 << QList<double>{10}
                             << QList<double>{3.3333};
    // All the amount falls on the last item, above its total: the total stops at 0.
    QTest::newRow("cuota mayor que el total")
        << QList<TItemDecValor>{item(1, 0), item(2, 5)} << 20.0 << QList<double>{0, 0} << QList<double>{0, 0};
    QTest::newRow("cantidad 0") << QList<TItemDecValor>{item(0, 50), item(1, 50)} << 10.0 << QList<double>{45, 45}
                                << QList<double>{0, 45};
}

void TestProrrateo::descuento() {
    QFETCH(QList<TItemDecValor>, items);
    QFETCH(double, monto);
    QFETCH(QList<double>, totales);
    QFETCH(QList<double>, precios);
    Prorratea(items, TTipoProrrateo::Descuento, true, monto, QStringLiteral("USD"), 7);
    for (qsizetype k = 0; k < items.size(); ++k) {
        QCOMPARE(items[k].totalFOBUnitario, totales[k]);
        QCOMPARE(items[k].precioUnitario, precios[k]);
        QVERIFY(std::isfinite(items[k].precioUnitario));
    }
}

// Uneven totals and quantities: off the unit price, an item of quantity n would lose n times its
// share and the discounts would not add up to the amount.
void TestProrrateo::descuentoSumaElMonto() {
    QList<TItemDecValor> items{item(7, 123.45), item(13, 987.65), item(1, 0.99), item(4, 55.55)};
    const qint64 antes = suma(items, &TItemDecValor::totalFOBUnitario);
    Prorratea(items, TTipoProrrateo::Descuento, true, 100, QString(), 1);
    QCOMPARE(antes - suma(items, &TItemDecValor::totalFOBUnitario), qint64(100 * 10000));
    for (const TItemDecValor& i : items)
        QCOMPARE(i.precioUnitario, qbx::TruncaDoble2(4, i.totalFOBUnitario / i.cantComercial));
}

// A euro invoice: the bases are the dollar totals (the invoice editor's discount is typed in
// dollars), the share comes off the euro total, the dollar amounts follow at the rate.
void TestProrrateo::descuentoEnMonedaExtranjera() {
    QList<TItemDecValor> items{item(2, 120, 100), item(4, 360, 300)};
    Prorratea(items, TTipoProrrateo::Descuento, true, 40, QStringLiteral("EUR"), 1.2345);
    QCOMPARE(items[0].TotalFOBUnitarioEx, 90.0);
    QCOMPARE(items[0].PrecioUnitarioEx, 45.0);
    QCOMPARE(items[0].precioUnitario, 55.55);    // 45 x 1.2345 = 55.5525
    QCOMPARE(items[0].totalFOBUnitario, 111.11); // 90 x 1.2345 = 111.105, a half
    QCOMPARE(items[1].TotalFOBUnitarioEx, 270.0);
    QCOMPARE(items[1].PrecioUnitarioEx, 67.5);
    QCOMPARE(items[1].precioUnitario, 83.33);    // 83.32875
    QCOMPARE(items[1].totalFOBUnitario, 333.32); // 333.315, a half

    // Without the in-dollars flag the euro totals are the bases.
    QList<TItemDecValor> enEuros{item(1, 300, 100), item(1, 100, 300)};
    Prorratea(enEuros, TTipoProrrateo::Descuento, false, 40, QStringLiteral("EUR"), 1);
    QCOMPARE(enEuros[0].TotalFOBUnitarioEx, 90.0);
    QCOMPARE(enEuros[1].TotalFOBUnitarioEx, 270.0);
}

// Invoice A in dollars (items 100 and 100, invoice amount 200), invoice B in euros (one item of
// 100 euros = 120 dollars), rate 1.2; 34 of freight or insurance over both.
void TestProrrateo::facturas_data() {
    QTest::addColumn<bool>("seguro");
    QTest::addColumn<bool>("enDolares");
    QTest::addColumn<QList<double>>("dolares");
    QTest::addColumn<double>("monedaB");
    QTest::addColumn<double>("importeA");
    QTest::addColumn<double>("importeB");

    for (bool seguro : {false, true}) {
        const QByteArray k = seguro ? "seguro" : "flete";
        // Bases 100, 100, 120 of 320: 10.625 rounds up; the last takes 12.74.
        QTest::newRow(k + " en dólares") << seguro << true << QList<double>{10.63, 10.63, 12.74} << 0.0 << 21.26
                                         << 12.74;
        // Bases 100, 100 and 100 euros: 11.33, 11.33, 11.34 euros = 13.608 dollars.
        QTest::newRow(k + " en euros") << seguro << false << QList<double>{11.33, 11.33, 13.61} << 11.34 << 22.66
                                       << 13.61;
    }
}

void TestProrrateo::facturas() {
    QFETCH(bool, seguro);
    QFETCH(bool, enDolares);
    QFETCH(QList<double>, dolares);
    QFETCH(double, monedaB);
    QFETCH(double, importeA);
    QFETCH(double, importeB);

    TFactura a;
    a.Divisa = QStringLiteral("USD");
    a.Items = {item(1, 100), item(1, 100)};
    a.SetDetValorAdu(TDetValorAdu{});
    a.DetValorAdu->importeFactura = TDouble{200};
    TFactura b;
    b.Divisa = QStringLiteral("EUR");
    b.Items = {item(1, 120, 100)};
    b.Items[0].FleteEx = b.Items[0].SeguroEx = -1;
    TFactura noSeleccionada = a;
    const TFactura intacta = noSeleccionada;

    ProrrateaFacturas({&a, &b}, seguro ? TTipoProrrateo::Seguro : TTipoProrrateo::Flete, enDolares, 34, 1.2);
    const auto dolar = [&](const TItemDecValor& i) { return seguro ? i.Seguro : i.Flete; };
    QCOMPARE(dolar(a.Items[0]), dolares[0]);
    QCOMPARE(dolar(a.Items[1]), dolares[1]);
    QCOMPARE(dolar(b.Items[0]), dolares[2]);
    QCOMPARE(seguro ? b.Items[0].SeguroEx : b.Items[0].FleteEx, monedaB);

    const auto importe = [&](const TFactura& f) {
        return v(seguro ? f.DetValorAdu->importeSeguro : f.DetValorAdu->importeTransporte);
    };
    QCOMPARE(importe(a), std::optional(importeA));
    QCOMPARE(importe(b), std::optional(importeB)); // created on an invoice without a detail
    // The customs value follows the new freight or insurance.
    QCOMPARE(a.DetValorAdu->valorAduana->Valor, 200 + importeA);
    QCOMPARE(v(b.DetValorAdu->valorAduana), std::optional(importeB));
    QCOMPARE(noSeleccionada, intacta);
}

// The discount over two invoices adds up; afterwards each invoice's amount is re-summed from its
// items in its own currency.
void TestProrrateo::facturasDescuento() {
    TFactura a;
    a.Divisa = QStringLiteral("USD");
    a.Items = {item(3, 100), item(7, 100)};
    TFactura b;
    b.Divisa = QStringLiteral("EUR");
    b.Items = {item(2, 120, 100)};
    ProrrateaFacturas({&a, &b}, TTipoProrrateo::Descuento, true, 32, 1.2);
    // Dollar bases 100, 100, 120: 10, 10 and the last 12 off the euro total.
    QCOMPARE(a.Items[0].totalFOBUnitario, 90.0);
    QCOMPARE(a.Items[0].precioUnitario, 30.0);
    QCOMPARE(a.Items[1].totalFOBUnitario, 90.0);
    QCOMPARE(a.Items[1].precioUnitario, 12.8571);
    QCOMPARE(b.Items[0].TotalFOBUnitarioEx, 88.0);
    QCOMPARE(b.Items[0].PrecioUnitarioEx, 44.0);
    QCOMPARE(b.Items[0].totalFOBUnitario, 105.6);
    QCOMPARE(b.Items[0].precioUnitario, 52.8);
    QVERIFY(!a.DetValorAdu); // a discount leaves the invoice amounts to the caller

    ResumaImporteFactura(a);
    ResumaImporteFactura(b);
    QCOMPARE(v(a.DetValorAdu->importeFactura), std::optional(180.0));
    QCOMPARE(v(b.DetValorAdu->importeFactura), std::optional(88.0));
}

QTEST_MAIN(TestProrrateo)
#include "test_prorrateo.moc"
