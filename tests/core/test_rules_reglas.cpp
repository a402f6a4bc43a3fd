// Delivery terms folded into declarations and value declarations, the value-detail
// totals, and the fields a regime empties.

#include "Globales_Reglas.h"
#include "recordkit.h"

#include <QRegularExpression>
#include <QtTest>

#include <cmath>

using namespace qbx;

namespace {

// The result always holds a value, so amount(0) is a present zero and differs from std::nullopt.
std::optional<TDouble> amount(double v) {
    return TDouble{v};
}

// An amount as a row of a table writes it: "-" when absent.
QString show(const std::optional<TDouble>& v) {
    // Fifteen significant digits drop the binary noise of a double, so 0.30000000000000004 prints
    // as 0.3. A present zero prints "0", which keeps it apart from an absent amount.
    return v ? QString::number(v->Valor, 'g', 15) : QStringLiteral("-");
}

TItemDec item(const QString& tipo, std::optional<TDouble> fob, std::optional<TDouble> flete,
              std::optional<TDouble> seguro) {
    TItemDec i;
    i.tipoItem = tipo;
    i.importeFOB = fob;
    i.importeFlete = flete;
    i.importeSeguro = seguro;
    return i;
}

// Header totals 999 / 50 / 20; an ordinary item, one of type "D" and one without FOB.
TDatDec declaracion(const QString& condicion) {
    // The header total of 999 is not the sum of the items, so a total that was recomputed cannot
    // be taken for one that was left alone.
    TDatDec d;
    TCaratulaDec c;
    c.condicionEntrega = condicion;
    c.totalFactura = 999;
    c.totalFlete = 50;
    c.totalSeguro = 20;
    d.Caratula = c;
    // The tests reach these items by position: 0 is the ordinary one, 1 the one of type "D", 2 the
    // one without FOB.
    d.Items = {item(QStringLiteral("N"), amount(100), amount(10), amount(5)),
               item(QStringLiteral("D"), amount(7), amount(3), amount(1)),
               item(QStringLiteral("N"), std::nullopt, amount(10), std::nullopt)};
    return d;
}

TItemDecValor itemValor(double cantidad, double precio, double flete, double seguro) {
    TItemDecValor i;
    i.cantComercial = cantidad;
    i.precioUnitario = precio;
    // The total starts out consistent with quantity and price, and is 0 when the quantity is 0.
    i.totalFOBUnitario = cantidad * precio;
    i.Flete = flete;
    i.Seguro = seguro;
    return i;
}

// The value detail is always present, even when both amounts passed are absent. Its other amounts
// are not set here, so a test that needs them sets them afterwards.
TFactura factura(const QString& incoterm, std::optional<TDouble> transporte, std::optional<TDouble> seguro,
                 QList<TItemDecValor> items = {}) {
    TFactura f;
    f.IncoTerms = incoterm;
    TDetValorAdu d;
    d.importeTransporte = transporte;
    d.importeSeguro = seguro;
    f.DetValorAdu = d;
    f.Items = std::move(items);
    return f;
}

// The outer list holds suppliers and each inner list the invoices of one supplier. The argument is
// taken by value, so its invoices can be moved out without touching the caller's data.
TDecVal decVal(QList<QList<TFactura>> proveedores) {
    TDecVal d;
    for (QList<TFactura>& facturas : proveedores) {
        TProveedor p;
        p.Facturas = std::move(facturas);
        d.Provedores.append(p);
    }
    return d;
}

} // namespace

// The expected amounts are mostly compared as text through show(), because that tells an absent
// amount from a zero, and several rules differ in just that.
class TestRulesReglas : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test, and the pattern matches every message, so any warning
    // logged by the rules fails the test that caused it. The pattern has to be set again each time
    // because Qt Test drops it when a test function ends.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void condEntregaDeclaracion_data() {
        QTest::addColumn<QString>("condicion");
        QTest::addColumn<QString>("fob"); // the ordinary item after the call
        QTest::addColumn<QString>("flete");
        QTest::addColumn<QString>("seguro");
        QTest::addColumn<QString>("fobSinFob"); // the item that had no FOB
        QTest::addColumn<double>("totalFactura");
        QTest::addColumn<double>("totalFlete");
        QTest::addColumn<double>("totalSeguro");
        // Freight goes into FOB and insurance stays: 100 + 10 = 110. The item without FOB counts
        // as 0 + 10 = 10. The invoice total becomes 110 + 10 = 120, without the "D" item, and only
        // the freight total drops to 0.
        for (const char* t : {"CFR", "CPT"})
            QTest::newRow(t) << t << "110"
                             << "-"
                             << "5"
                             << "10" << 120.0 << 0.0 << 20.0;
        // Freight and insurance both go into FOB: 100 + 10 + 5 = 115, and 10 for the item that had
        // only freight, which gives 125. Folded item amounts become absent, while the header
        // totals become 0.
        for (const char* t : {"CIF", "DAF", "DAP", "CIP"})
            QTest::newRow(t) << t << "115"
                             << "-"
                             << "-"
                             << "10" << 125.0 << 0.0 << 0.0;
        // With a condition outside both groups the header is not recomputed either: it stays at
        // 999 although the items add up to something else.
        QTest::newRow("FOB changes nothing") << "FOB"
                                             << "100"
                                             << "10"
                                             << "5"
                                             << "-" << 999.0 << 50.0 << 20.0;
        // A lower-case "cif" is not recognised as CIF, so it behaves like a condition that folds
        // nothing.
        QTest::newRow("codes are exact") << "cif"
                                         << "100"
                                         << "10"
                                         << "5"
                                         << "-" << 999.0 << 50.0 << 20.0;
    }
    void condEntregaDeclaracion() {
        QFETCH(QString, condicion);
        QFETCH(QString, fob);
        QFETCH(QString, flete);
        QFETCH(QString, seguro);
        QFETCH(QString, fobSinFob);
        QFETCH(double, totalFactura);
        QFETCH(double, totalFlete);
        QFETCH(double, totalSeguro);
        // Each row starts from a fresh declaration, because the call changes it in place.
        TDatDec d = declaracion(condicion);
        AplicaCondEntrega(d);
        QCOMPARE(show(d.Items[0].importeFOB), fob);
        QCOMPARE(show(d.Items[0].importeFlete), flete);
        QCOMPARE(show(d.Items[0].importeSeguro), seguro);
        // The third item shows how an absent FOB is handled: it is created from the freight when
        // something is folded in, and stays absent otherwise.
        QCOMPARE(show(d.Items[2].importeFOB), fobSinFob);
        // Items of type "D" keep their amounts and do not count in the invoice total.
        QCOMPARE(d.Items[1], declaracion(condicion).Items[1]);
        QCOMPARE(d.Caratula->totalFactura, totalFactura);
        QCOMPARE(d.Caratula->totalFlete, totalFlete);
        QCOMPARE(d.Caratula->totalSeguro, totalSeguro);
    }

    void condEntregaDeclaracionSumsInDecimals() {
        // These items carry no freight or insurance, so nothing is folded into them; the header
        // total is simply 0.1 + 0.2, in place of the 999 set by the helper.
        TDatDec d = declaracion(QStringLiteral("CFR"));
        d.Items = {item(QStringLiteral("N"), amount(0.1), std::nullopt, std::nullopt),
                   item(QStringLiteral("N"), amount(0.2), std::nullopt, std::nullopt)};
        AplicaCondEntrega(d);
        QCOMPARE(d.Caratula->totalFactura, 0.3);
    }

    void condEntregaDecValFoldsIntoUnitPrices_data() {
        QTest::addColumn<QString>("incoterm");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<double>("precio");
        QTest::addColumn<double>("flete");
        QTest::addColumn<double>("seguro");
        QTest::addColumn<double>("precioFinal");
        QTest::addColumn<double>("totalFinal");
        QTest::addColumn<double>("fleteFinal");
        QTest::addColumn<double>("seguroFinal");
        // 3 x 10 = 30, plus 1.5 freight and 1.5 insurance, gives a total of 33; divided by 3 units
        // the price is 11. What was folded in is then set to 0, so it is not counted twice.
        QTest::newRow("CIF") << "CIF" << 3.0 << 10.0 << 1.5 << 1.5 << 11.0 << 33.0 << 0.0 << 0.0;
        // 4 x 2.5 = 10, plus 2 freight, gives 12, or 3 per unit. The insurance of 1 is neither
        // added nor cleared.
        QTest::newRow("CFR keeps insurance") << "CFR" << 4.0 << 2.5 << 2.0 << 1.0 << 3.0 << 12.0 << 0.0 << 1.0;
        // 1 + 1/3 per unit: the total is rounded to cents, the price to four decimals.
        QTest::newRow("rounding") << "CIP" << 3.0 << 1.0 << 1.0 << 0.0 << 1.3333 << 4.0 << 0.0 << 0.0;
        // 2 + 0.005 = 2.005 goes up to 2.01. The price is expected to be 2.01 as well, not 2.005,
        // so the rounding to cents has to happen before the unit price is taken.
        QTest::newRow("half away from zero") << "CIF" << 1.0 << 2.0 << 0.005 << 0.0 << 2.01 << 2.01 << 0.0 << 0.0;
        // The invoice has transport and insurance amounts here too, so it is the term alone that
        // keeps the item as it was.
        QTest::newRow("FOB keeps the item") << "FOB" << 3.0 << 10.0 << 1.5 << 1.5 << 10.0 << 30.0 << 1.5 << 1.5;
        // No quantity: nothing to spread the freight over; the item keeps its values.
        QTest::newRow("zero quantity") << "CIF" << 0.0 << 10.0 << 5.0 << 1.0 << 10.0 << 0.0 << 5.0 << 1.0;
    }
    void condEntregaDecValFoldsIntoUnitPrices() {
        QFETCH(QString, incoterm);
        QFETCH(double, cantidad);
        QFETCH(double, precio);
        QFETCH(double, flete);
        QFETCH(double, seguro);
        QFETCH(double, precioFinal);
        QFETCH(double, totalFinal);
        QFETCH(double, fleteFinal);
        QFETCH(double, seguroFinal);
        // One supplier with one invoice and one item. The 8 and 2 on the invoice are needed: when
        // it has neither transport nor insurance, a CIF item is left alone and there would be
        // nothing to observe.
        TDecVal d = decVal({{factura(incoterm, amount(8), amount(2), {itemValor(cantidad, precio, flete, seguro)})}});
        AplicaCondEntrega(d);
        const TItemDecValor& i = d.Provedores[0].Facturas[0].Items[0];
        // Dividing by a zero quantity would give infinity or NaN; this check reports that directly
        // before the values are compared.
        QVERIFY(std::isfinite(i.precioUnitario));
        QCOMPARE(i.precioUnitario, precioFinal);
        QCOMPARE(i.totalFOBUnitario, totalFinal);
        QCOMPARE(i.Flete, fleteFinal);
        QCOMPARE(i.Seguro, seguroFinal);
        // The invoice starts without an amount. With a single item its amount must end up equal to
        // that item's total, also for FOB and for the zero quantity, where it is "0".
        QCOMPARE(show(d.Provedores[0].Facturas[0].DetValorAdu->importeFactura), QString::number(i.totalFOBUnitario));
    }

    void condEntregaDecValInvoiceAmounts() {
        // Group A zeroes the invoice's transport and insurance, group B its transport only.
        TDecVal a = decVal({{factura(QStringLiteral("CIF"), amount(8), amount(2), {itemValor(1, 10, 1, 1)})}});
        AplicaCondEntrega(a);
        // The expected text is "0" and not "-": the amount is set to zero but stays present. Item
        // amounts in a declaration, by contrast, become absent.
        QCOMPARE(show(a.Provedores[0].Facturas[0].DetValorAdu->importeTransporte), QStringLiteral("0"));
        QCOMPARE(show(a.Provedores[0].Facturas[0].DetValorAdu->importeSeguro), QStringLiteral("0"));
        TDecVal b = decVal({{factura(QStringLiteral("CFR"), amount(8), amount(2), {itemValor(1, 10, 1, 1)})}});
        AplicaCondEntrega(b);
        QCOMPARE(show(b.Provedores[0].Facturas[0].DetValorAdu->importeTransporte), QStringLiteral("0"));
        // The insurance was not folded into the price under CFR, so the invoice must keep its 2.
        QCOMPARE(show(b.Provedores[0].Facturas[0].DetValorAdu->importeSeguro), QStringLiteral("2"));
    }

    void condEntregaDecValGathersIntoFirstInvoice() {
        // No transport and no insurance: items stay, but the details are still gathered.
        TFactura f1 = factura(QStringLiteral("CIF"), std::nullopt, std::nullopt, {itemValor(2, 5, 1, 1)});
        TFactura f2 = factura(QStringLiteral("FOB"), std::nullopt, amount(0));
        TFactura f3 = factura(QString(), std::nullopt, std::nullopt);
        // Present on all three invoices: 1 + 2 + 3 = 6 is expected on the first.
        f1.DetValorAdu->importeIntereses = amount(1);
        f2.DetValorAdu->importeIntereses = amount(2);
        f3.DetValorAdu->importeIntereses = amount(3);
        // The third invoice has no such amount and adds nothing: 10.004 + 1.003 = 11.007, which
        // becomes 11.01 in cents.
        f1.DetValorAdu->importeFactura = amount(10.004);
        f2.DetValorAdu->importeFactura = amount(1.003);
        // 0.005 + 0.001 = 0.006; rounding this amount to cents as well would turn it into 0.01.
        f1.DetValorAdu->montoPagosInd = amount(0.005);
        f3.DetValorAdu->montoPagosInd = amount(0.001);
        // Only the second invoice has this amount, so gathering has to create it on the first one
        // instead of just adding to what is there.
        f2.DetValorAdu->gastosEmbalajes = amount(4);
        TDecVal d = decVal({{f1, f2, f3}});
        // The copy must be taken before the call, which changes the invoices in place.
        const TItemDecValor before = d.Provedores[0].Facturas[0].Items[0];
        AplicaCondEntrega(d);
        const QList<TFactura>& fs = d.Provedores[0].Facturas;
        QCOMPARE(fs[0].Items[0], before);
        const TDetValorAdu& first = *fs[0].DetValorAdu;
        QCOMPARE(show(first.importeIntereses), QStringLiteral("6"));
        QCOMPARE(show(first.importeFactura), QStringLiteral("11.01")); // rounded to cents
        QCOMPARE(show(first.montoPagosInd), QStringLiteral("0.006"));  // the others are not
        QCOMPARE(show(first.gastosEmbalajes), QStringLiteral("4"));
        // No invoice had this amount. The first invoice still ends with a present 0, while the
        // others are not given amounts they lacked.
        QCOMPARE(show(first.valorMaterialesIncorporados), QStringLiteral("0")); // created
        // Recomputed after gathering.
        QCOMPARE(show(first.importeRealPagado), QStringLiteral("11.016"));
        // The only adjustment left is the 4 gathered from the second invoice, and the only
        // deduction is the 6 of interest. The customs value is then 11.016 + 4 - 6 = 9.016.
        QCOMPARE(show(first.importeAjustes), QStringLiteral("4"));
        QCOMPARE(show(first.totalDeducciones), QStringLiteral("6"));
        QCOMPARE(show(first.valorAduana), QStringLiteral("9.016"));
        // The other invoices keep their amount objects, at 0; absent ones stay absent.
        QCOMPARE(show(fs[1].DetValorAdu->importeIntereses), QStringLiteral("0"));
        QCOMPARE(show(fs[2].DetValorAdu->importeIntereses), QStringLiteral("0"));
        // The second invoice had 4 and is set to 0 once that amount has moved to the first, so
        // adding up the invoices does not count it twice. The third never had it and stays "-".
        QCOMPARE(show(fs[1].DetValorAdu->gastosEmbalajes), QStringLiteral("0"));
        QCOMPARE(show(fs[2].DetValorAdu->gastosEmbalajes), QStringLiteral("-"));
    }

    void condEntregaDecValEachSupplierOnItsOwn() {
        TFactura a1 = factura(QStringLiteral("FOB"), std::nullopt, std::nullopt);
        TFactura a2 = factura(QStringLiteral("FOB"), std::nullopt, std::nullopt);
        TFactura b1 = factura(QStringLiteral("FOB"), std::nullopt, std::nullopt);
        a1.DetValorAdu->importeManipuleo = amount(1);
        a2.DetValorAdu->importeManipuleo = amount(2);
        b1.DetValorAdu->importeManipuleo = amount(7);
        // Two suppliers, the first with two invoices. Gathering stops at the supplier: 1 + 2 = 3
        // for the first, and the 7 of the second stays where it is. Mixing them would give 10.
        TDecVal d = decVal({{a1, a2}, {b1}});
        AplicaCondEntrega(d);
        QCOMPARE(show(d.Provedores[0].Facturas[0].DetValorAdu->importeManipuleo), QStringLiteral("3"));
        QCOMPARE(show(d.Provedores[1].Facturas[0].DetValorAdu->importeManipuleo), QStringLiteral("7"));
    }

    void recalculaDetValorAdu() {
        TFactura f;
        TDetValorAdu d;
        // Amounts that are not set here count as zero in the sums below, so just the seven that
        // are present contribute.
        d.importeFactura = amount(100);
        d.montoPagosInd = amount(5);
        d.gastosComisiones = amount(2);
        d.importeTransporte = amount(10);
        d.importeSeguro = amount(1.25);
        d.importeImpuestos = amount(3);
        d.importeIntereses = amount(0.5);
        f.DetValorAdu = d;
        RecalculaDetValorAdu(f);
        // Paid is 100 + 5 = 105. Adjustments are 2 + 10 + 1.25 = 13.25 and deductions 3 + 0.5 =
        // 3.5. The customs value is paid plus adjustments minus deductions: 105 + 13.25 - 3.5 =
        // 114.75.
        QCOMPARE(show(f.DetValorAdu->importeRealPagado), QStringLiteral("105"));
        QCOMPARE(show(f.DetValorAdu->importeAjustes), QStringLiteral("13.25"));
        QCOMPARE(show(f.DetValorAdu->totalDeducciones), QStringLiteral("3.5"));
        QCOMPARE(show(f.DetValorAdu->valorAduana), QStringLiteral("114.75"));

        // An invoice without a value detail is left without one; recomputing must neither fail on
        // it nor create an empty detail.
        TFactura sinDetalle;
        RecalculaDetValorAdu(sinDetalle);
        QVERIFY(!sinDetalle.DetValorAdu);
    }

    void regimenEmptiesTheFieldsItDoesNotAllow() {
        // The declaration starts out filled, so that a field found empty at the end was emptied by
        // the call. The copy holds the values that must survive.
        TDatDec d = recordkit::filled<TDatDec>();
        const TDatDec before = d;
        TDefDatDec reglas;
        // Both rule parts are optional and have to be created before their texts can be set
        // through a pointer.
        reglas.Caratula.emplace();
        reglas.Item.emplace();
        // Every rule in both parts is set to "P", the value that means not allowed in the item
        // rule rows further down. A field that survives this is therefore one the code does not
        // empty at all.
        recordkit::setAllTexts(TCaratulaDecDef::RecordInfo(), &*reglas.Caratula, QStringLiteral("P"));
        recordkit::setAllTexts(TDefItemDec::RecordInfo(), &*reglas.Item, QStringLiteral("P"));
        AplicaRegimenTDatDec(QStringLiteral("4000"), &d, &reglas);

        const TCaratulaDec& c = *d.Caratula;
        // Fields are looked up by their names as text, so a new header text that a regime may
        // empty has to be added to this list by hand. The name is also the failure message, which
        // shows which field was missed.
        for (const char* n : {"aduana",
                              "rucImpoExpo",
                              "rucEmpresa",
                              "manifiestoCourrier",
                              "docDestProv",
                              "nomDestProv",
                              "nroPreimpreso",
                              "aduanaIngSal",
                              "paisOrigen",
                              "paisProcDestino",
                              "claseBultos",
                              "comentario",
                              "entFinancieraMed",
                              "condicionEntrega",
                              "divisaFactura",
                              "divisaFlete",
                              "divisaSeguro",
                              "formaPagoFac",
                              "motivoSusp",
                              "depAlmacenamiento",
                              "aduanaTransitoDest",
                              "depositoTransitoDest",
                              "rutaTransito"}) {
            // Emptied through the setter: the text is empty and its flag is set.
            QVERIFY2(recordkit::flagOf(c, n), n);
            QVERIFY2(recordkit::textOf(c, n).isEmpty(), n);
        }
        // Header numbers have no absent state and are emptied to 0, unlike the optional amounts of
        // the items below.
        QCOMPARE(c.pesoBruto, 0.0);
        QCOMPARE(c.cantidadBultos, 0.0);
        QCOMPARE(c.totalFactura, 0.0);
        QCOMPARE(c.totalFlete, 0.0);
        QCOMPARE(c.totalSeguro, 0.0);
        QCOMPARE(c.totalOGastos, 0.0);
        QCOMPARE(c.totalAlmacenaje, 0.0);
        QCOMPARE(c.porcInteresFac, 0.0);
        QCOMPARE(c.plazo, 0);
        // Never emptied here, whatever their rule.
        QCOMPARE(c.regimen, before.Caratula->regimen);
        QCOMPARE(c.domDestProv, before.Caratula->domDestProv);
        QCOMPARE(c.canItems, before.Caratula->canItems);
        QCOMPARE(c.cotDivFactura, before.Caratula->cotDivFactura);
        // The means of transport are compared as a whole list, since rules for the header and the
        // items must not reach it.
        QCOMPARE(d.MediosTransporte, before.MediosTransporte);

        // The item rules apply to each item of the declaration, not just to the first one.
        for (const TItemDec& i : d.Items) {
            for (const char* n :
                 {"tipoItem", "posArancelaria", "tituloCourrier", "idMatrizInsumos", "decACancelar", "paisOrigen",
                  "paisProcDestino", "paisAdquisicion", "estadoMercancia", "uniComercial", "uniEstadistica",
                  "cuotaArancelaria", "convenioPerfActivo", "nroExoneracionAdu", "nroResolucion"})
                QVERIFY2(recordkit::textOf(i, n).isEmpty(), n);
            QCOMPARE(i.nroItemAsoc, 0);
            QCOMPARE(i.nroItemACancelar, 0);
            // The list holds pointers to the members, so one loop can check them all on the item
            // itself. They must be absent; a present 0 would fail.
            for (const std::optional<TDouble>* m :
                 {&i.pesoNeto, &i.pesoBruto, &i.cantBultos, &i.cantComercial, &i.cantEstadistica, &i.importeFOB,
                  &i.importeFlete, &i.importeSeguro, &i.importeOGastos, &i.importeAlmacenaje, &i.ajusteAIncluir,
                  &i.ajusteADeducir})
                QVERIFY(!m->has_value());
            // These four keep their contents although their rules are "P" as well: item number,
            // description, comment and unit price.
            QVERIFY(i.nroItem != 0);
            QVERIFY(!i.descripcion.isEmpty());
            QVERIFY(!i.comentario.isEmpty());
            QVERIFY(i.precioUnitario.has_value());
        }
    }

    // The field name serves twice: it selects the rule to change and it is the item field expected
    // to differ. Both records must therefore use the same name for it.
    void regimenItemRules_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("regla");
        QTest::addColumn<bool>("cambia");
        QTest::newRow("net weight not allowed") << "pesoNeto"
                                                << "P" << true;
        QTest::newRow("associated item not allowed") << "nroItemAsoc"
                                                     << "P" << true;
        // The rule says not allowed, but the description is exempt, so the item must come out
        // unchanged.
        QTest::newRow("description is never emptied") << "descripcion"
                                                      << "P" << false;
        // "O" and "F" both leave the value alone; of the rules tried here only "P" empties a
        // field.
        QTest::newRow("mandatory") << "pesoNeto"
                                   << "O" << false;
        QTest::newRow("optional") << "pesoNeto"
                                  << "F" << false;
    }
    void regimenItemRules() {
        QFETCH(QString, campo);
        QFETCH(QString, regla);
        QFETCH(bool, cambia);
        TItemDec i = recordkit::filled<TItemDec>();
        const TItemDec before = i;
        TDefItemDec reglas;
        // All rules start as "O", which empties nothing, and then one is replaced, so any change
        // in the item comes from the rule under test.
        recordkit::setAllTexts(TDefItemDec::RecordInfo(), &reglas, QStringLiteral("O"));
        recordkit::setText(TDefItemDec::RecordInfo(), &reglas, campo.toLatin1().constData(), regla);
        AplicaRegimenTItemDec(&i, &reglas);
        // When the rule applies, the difference found must carry the name of that field; otherwise
        // the result must be empty, meaning that the item equals its copy.
        QCOMPARE(recordkit::firstDifference(i, before), cambia ? campo : QString());
    }

    void regimenWithoutPartsDoesNothing() {
        TDatDec d = recordkit::filled<TDatDec>();
        const TDatDec before = d;
        // Only the item rules exist, and all of them are "P". Without header rules nothing is
        // applied, so even the items must stay as they were.
        TDefDatDec sinCaratula;
        sinCaratula.Item.emplace();
        recordkit::setAllTexts(TDefItemDec::RecordInfo(), &*sinCaratula.Item, QStringLiteral("P"));
        AplicaRegimenTDatDec(QString(), &d, &sinCaratula);
        // A null rule set or a null declaration makes the call return without doing anything.
        AplicaRegimenTDatDec(QString(), &d, nullptr);
        AplicaRegimenTDatDec(QString(), nullptr, &sinCaratula);
        QCOMPARE(d, before);
        // Here the header is missing on the declaration's side instead. The call just has to
        // return without reaching into the absent header.
        TDatDec sinCaratulaDec;
        TDefDatDec reglas;
        reglas.Caratula.emplace();
        AplicaRegimenTDatDec(QString(), &sinCaratulaDec, &reglas);
        // The item function is called directly, so it has to check both of its pointers itself and
        // cannot rely on the checks made for the whole declaration.
        AplicaRegimenTItemDec(nullptr, &*sinCaratula.Item);
        AplicaRegimenTItemDec(&d.Items[0], nullptr);
        // The comparison is repeated because the call just above was given an item of this
        // declaration.
        QCOMPARE(d, before);
    }
};

QTEST_GUILESS_MAIN(TestRulesReglas)
#include "test_rules_reglas.moc"
