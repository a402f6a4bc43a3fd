// Declarations built from value declarations and manifests, prorating, items of other
// documents and the cleaners of attached files.

#include "Globales_Derivados.h"
#include "qbx_datetime.h"

#include <QRegularExpression>
#include <QtTest>

#include <cmath>

using namespace qbx;

namespace {

// Keeps an absent amount apart from an amount of zero: no value gives "-", while a stored 0 gives
// "0". Fifteen significant digits hide the last-bit noise of a double, so 33.33 compares as
// exactly "33.33".
QString show(const std::optional<TDouble>& v) {
    return v ? QString::number(v->Valor, 'g', 15) : QStringLiteral("-");
}

std::optional<TDouble> parse(const QString& text) {
    if (text == u"-")
        return std::nullopt;
    return TDouble{text.toDouble()};
}

// Settings shared by the tests. The texts for VIN, MOTOR and the rest are only the line prefixes;
// tests that want those lines switch on the Incluir flags in their own copy.
DerivedDocSettings ajustes() {
    DerivedDocSettings a;
    a.UserId = 4321;
    a.Rtn = QStringLiteral("08019999123456");
    a.TxtVIN = QStringLiteral("VIN:");
    a.TxtCHASIS = QStringLiteral("CHASIS:");
    a.TxtMOTOR = QStringLiteral("MOTOR:");
    a.TxtCILIN = QStringLiteral("CIL:");
    a.TxtCOMB = QStringLiteral("COMB:");
    // Stands in for the lookup of the statistical unit by tariff code. Its result depends on the
    // code, so a test can see which code was passed: "8703.23.10" gives "U87".
    a.ObtieneUnidadEstadistica = [](const QString& codigo) { return QStringLiteral("U") + codigo.left(2); };
    return a;
}

TItemDecValor itemValor(const QString& pos, double cantidad, double totalFob) {
    TItemDecValor i;
    i.posArancelaria = pos;
    i.cantComercial = cantidad;
    i.totalFOBUnitario = totalFob;
    i.uniComercial = QStringLiteral("06");
    return i;
}

// An invoice that counts in a declaration needs both InfoFact and DetValorAdu, so both are filled
// here, the second with defaults. A test that wants the invoice skipped resets one of them.
// Without items it still supplies header data and its document.
TFactura factura(const QString& numero, QList<TItemDecValor> items = {}) {
    TFactura f;
    TInfoFact info;
    info.nroFactura = numero;
    info.formaPago = QStringLiteral("02");
    info.fecha = fromQDate(QDate(2024, 3, 5));
    f.InfoFact = info;
    f.DetValorAdu = TDetValorAdu{};
    f.IncoTerms = QStringLiteral("FOB");
    f.NroDVA = QStringLiteral("DVA-") + numero;
    f.Items = std::move(items);
    return f;
}

// The address is derived from the name, so a long name also gives a long address and one supplier
// can test the cutting of both header fields.
TProveedor proveedor(const QString& nombre, QList<TFactura> facturas) {
    TProveedor p;
    p.nombre = nombre;
    p.domicilio = QStringLiteral("DOMICILIO DE ") + nombre;
    p.Facturas = std::move(facturas);
    return p;
}

TDecVal decVal(QList<TProveedor> proveedores) {
    TDecVal d;
    d.rtnImportador = QStringLiteral("RTN-IMP");
    d.declaracion = QStringLiteral("DVA-2024-1");
    d.DatosAdicionales = QStringLiteral("X=1\r\n");
    d.Provedores = std::move(proveedores);
    return d;
}

// The flags f, s and o ask for freight, insurance and other costs to be taken from the invoice
// totals and spread over the items. docDva adds the value declaration as a document, and concatena
// appends the characteristics to the item description.
TDatDec crea(const TDecVal& d, bool docDva = false, bool f = false, bool s = false, bool o = false,
             bool concatena = false) {
    std::optional<TDatDec> dec = CreaDecdeDecVal(&d, QStringLiteral("4000"), docDva, f, s, o, concatena, ajustes());
    // The QtTest check macros leave the function with a plain return, which does not compile in a
    // function that returns a value. A missing declaration therefore ends the whole run through
    // qFatal.
    if (!dec)
        qFatal("no declaration");
    return *dec;
}

// Writes each document as code:reference:presence in list order, so a comparison also checks the
// order. An empty reference shows up as two colons together, as in "001::S".
QStringList documentos(const QList<TDocumento>& docs) {
    QStringList out;
    for (const TDocumento& d : docs)
        out.append(d.codDocumento + u':' + d.referencia + u':' + d.presencia);
    return out;
}

QStringList infoComp(const QList<TInfoComp>& list) {
    QStringList out;
    for (const TInfoComp& i : list)
        out.append(i.codDatoComp + u'=' + i.valor);
    return out;
}

TItemDec itemFob(const QString& fob) {
    TItemDec i;
    i.importeFOB = parse(fob);
    return i;
}

// Containers are given by number only. A number ending in V is marked as empty, so "C1V" gets the
// indicator S and "C2" gets N.
TTitulo titulo(const QString& numero, std::optional<TDouble> fob, QStringList contenedores = {}) {
    TTitulo t;
    t.nroTitulo = numero;
    t.valorFOB = fob;
    for (const QString& c : contenedores) {
        TContenedor x;
        x.nroContenedor = c;
        x.indicadorVacio = c.endsWith(u'V') ? QStringLiteral("S") : QStringLiteral("N");
        t.Contenedores.append(x);
    }
    return t;
}

// The weight may be absent, which differs from a weight of 0. Each line gets number 1, so tests
// with several lines tell them apart by their quantity, weight or package class.
TLinea linea(qint32 cantidad, std::optional<TDouble> peso) {
    TLinea l;
    l.nroLinea = 1;
    l.cantidad = cantidad;
    l.pesoBruto = peso;
    l.claseBulto = QStringLiteral("PK");
    l.estadoMercancia = QStringLiteral("NU");
    l.descripcion = QStringLiteral("REPUESTOS");
    return l;
}

TDatMan manifiesto(QList<TTitulo> titulos) {
    TDatMan m;
    m.aduana = QStringLiteral("0101");
    m.paisProcedenciaTrn = QStringLiteral("US");
    m.paisDestinoTrn = QStringLiteral("HN");
    m.Titulos = std::move(titulos);
    return m;
}

TInfoComp dato(const QString& codigo, const QString& valor) {
    TInfoComp i;
    i.codDatoComp = codigo;
    i.valor = valor;
    return i;
}

} // namespace

// QtTest runs each private slot as a test, apart from init and the _data functions. The class has
// no fields: each test builds its own input, so the tests can run alone or in another order.
class TestRulesDerivados : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and each data row. The pattern matches any text,
    // so a single warning logged during a test makes it fail. The setting lasts only for the
    // running test, which is why it is made here and not once for the whole class.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void decValHeaderAndSuppliers() {
        // A null declaration gives no result even with each option switched on, so the pointer has
        // to be checked before any option is handled.
        QCOMPARE(CreaDecdeDecVal(nullptr, QStringLiteral("4000"), true, true, true, true, true, ajustes()).has_value(),
                 false);
        const QString largo = QStringLiteral("PROVEEDOR CON UN NOMBRE DE MAS DE TREINTA Y CINCO LETRAS");
        // CIF sits between two FOB invoices, so the header check below rules out that this middle
        // invoice decides. The first and last share the same term here; decValItems tells those
        // two apart.
        TFactura otraDelPrimero = factura(QStringLiteral("F-2"));
        otraDelPrimero.IncoTerms = QStringLiteral("CIF");
        const TDatDec d = crea(decVal({proveedor(largo, {factura(QStringLiteral("F-1")), otraDelPrimero}),
                                       proveedor(QStringLiteral("SEGUNDO"), {factura(QStringLiteral("F-3"))})}));
        const TCaratulaDec& c = *d.Caratula;
        QCOMPARE(c.regimen, QStringLiteral("4000"));
        QCOMPARE(c.idDeclarante, 4321);
        QCOMPARE(c.rucImpoExpo, QStringLiteral("RTN-IMP"));
        QCOMPARE(c.rucEmpresa, QStringLiteral("08019999123456"));
        QCOMPARE(c.nroPreimpreso, QStringLiteral("DVA-2024-1"));
        QCOMPARE(d.DatosAdicionales, QStringLiteral("X=1\r\n"));
        QCOMPARE(c.divisaFactura, QStringLiteral("USD"));
        QCOMPARE(c.divisaFlete, QStringLiteral("USD"));
        QCOMPARE(c.divisaSeguro, QStringLiteral("USD"));
        // Name and address of the first supplier are cut to 35 characters for the header, while
        // the comment further down keeps the name in full.
        QCOMPARE(c.nomDestProv, largo.left(35));
        QCOMPARE(c.domDestProv, (QStringLiteral("DOMICILIO DE ") + largo).left(35));
        // A second invoice of the first supplier names that supplier too.
        QCOMPARE(c.comentario, QStringLiteral("OTROS PROVEEDORES:\r\n") + largo + QStringLiteral(",SEGUNDO"));
        QCOMPARE(c.condicionEntrega, QStringLiteral("FOB")); // the last invoice decides
        QCOMPARE(c.FormaPago, QStringLiteral("02"));
    }

    // An invoice lacking either its value detail or its invoice data is passed over completely.
    // Both skipped invoices carry an item and belong to the first supplier, so a leak would show
    // as an item, a document or the wrong header name. UNO becomes the main supplier and no others
    // are listed in the comment.
    void decValSkipsInvoicesWithoutValueDetail() {
        TFactura sinDetalle = factura(QStringLiteral("F-9"), {itemValor(QStringLiteral("8703"), 1, 10)});
        sinDetalle.DetValorAdu.reset();
        TFactura sinInfo = factura(QStringLiteral("F-8"), {itemValor(QStringLiteral("8703"), 1, 10)});
        sinInfo.InfoFact.reset();
        const TDatDec d = crea(decVal({proveedor(QStringLiteral("NADIE"), {sinDetalle, sinInfo}),
                                       proveedor(QStringLiteral("UNO"), {factura(QStringLiteral("F-1"))})}),
                               true);
        QVERIFY(d.Items.isEmpty());
        // With docDva set, the document of the value declaration comes before that of the invoice.
        QCOMPARE(documentos(d.Documentos), QStringList({"002:DVA-F-1:S", "001:F-1:S"}));
        QCOMPARE(d.Caratula->nomDestProv, QStringLiteral("UNO"));
        QVERIFY(d.Caratula->comentario.isEmpty());
    }

    // Two invoices with the number F-1 share one document, and a number made of spaces gets none.
    void decValOneInvoiceDocumentPerNumber() {
        const TDatDec d = crea(
            decVal({proveedor(QStringLiteral("UNO"), {factura(QStringLiteral("F-1")), factura(QStringLiteral("F-1")),
                                                      factura(QStringLiteral("  "))})}));
        QCOMPARE(documentos(d.Documentos), QStringList({"001:F-1:S"}));
    }

    void decValItems() {
        // The half cent separates two rules: the item stores its FOB rounded to 100.01, while the
        // header adds the unrounded amounts, 100.005 + 20 = 120.005.
        TItemDecValor a = itemValor(QStringLiteral("8703.23.10"), 2, 100.005);
        a.paisOriMercancias = QStringLiteral("JP");
        a.estadoMercancias = QStringLiteral("USADO");
        a.modeloMercancias = QStringLiteral("COROLLA");
        a.marcaMercancias = QStringLiteral("TOYOTA");
        // Line breaks and runs of spaces shrink to single spaces before the characteristics are
        // appended, and the result ends in one space: "AUTOMOVIL SEDAN 4 PUERTAS ".
        a.designacionComercial = QStringLiteral("AUTOMOVIL\r\n  SEDAN  \r\n");
        a.caracteristicasMercancias = QStringLiteral("4 PUERTAS");
        // Zero amounts become absent fields in the declaration item. The net weight and other
        // costs set to 0 here, and the insurance that is not set at all, are all expected as "-".
        a.PesoNeto = 0;
        a.PesoBruto = 1200;
        a.Flete = 50;
        a.OtrosGastos = 0;
        a.Embarque = QStringLiteral("E1");
        a.Stock = QStringLiteral("S1");
        a.DatosAdicionales = QStringLiteral("MARCA=TOYOTA\r\nAÑO=2020\r\nVIN=JT123\r\n");
        TItemDecValor b = itemValor(QStringLiteral("8708"), 3, 20);
        // AÑO alone fills both C295 and C355, as the first item shows with 2020 twice. When AÑOMOD
        // is present it supplies C355, here 2021, and AÑO fills only C295.
        b.DatosAdicionales = QStringLiteral("AÑOMOD=2021\r\nAÑO=2020\r\n");
        TFactura f = factura(QStringLiteral("F-1"), {a});
        f.LugarEntrega = QStringLiteral("MIAMI");
        f.IncoTerms = QStringLiteral("CFR");
        TFactura g = factura(QStringLiteral("F-2"), {b});
        g.IncoTerms = QStringLiteral(" ");
        TProveedor p = proveedor(QStringLiteral("UNO"), {f, g});
        const TDatDec d = crea(decVal({p}), false, false, false, false, true);
        QCOMPARE(d.Items.size(), 2);
        const TItemDec& i = d.Items.at(0);
        QCOMPARE(i.NroFactura, QStringLiteral("F-1"));
        QCOMPARE(i.nroItem, 1);
        QCOMPARE(i.tipoItem, QStringLiteral("N"));
        QCOMPARE(i.posArancelaria, QStringLiteral("8703.23.10"));
        QCOMPARE(show(i.cantBultos), QStringLiteral("1"));
        QCOMPARE(show(i.cantComercial), QStringLiteral("2"));
        QCOMPARE(show(i.cantEstadistica), QStringLiteral("2"));
        QCOMPARE(i.uniComercial, QStringLiteral("06"));
        QCOMPARE(i.uniEstadistica, QStringLiteral("U87"));
        QCOMPARE(i.paisOrigen, QStringLiteral("JP"));
        QCOMPARE(i.estadoMercancia, QStringLiteral("US"));
        QCOMPARE(i.Modelo, QStringLiteral("COROLLA"));
        QCOMPARE(show(i.pesoNeto), QStringLiteral("-"));
        QCOMPARE(show(i.pesoBruto), QStringLiteral("1200"));
        QCOMPARE(show(i.importeFOB), QStringLiteral("100.01"));
        QCOMPARE(show(i.importeFlete), QStringLiteral("50"));
        QCOMPARE(show(i.importeSeguro), QStringLiteral("-"));
        QCOMPARE(show(i.importeOGastos), QStringLiteral("-"));
        QCOMPARE(i.Embarque, QStringLiteral("E1"));
        QCOMPARE(i.Stock, QStringLiteral("S1"));
        QCOMPARE(i.descripcion, QStringLiteral("AUTOMOVIL SEDAN 4 PUERTAS "));
        QCOMPARE(infoComp(i.InfoComp), QStringList({"C335=TOYOTA", "C295=2020", "C355=2020", "C140=JT123"}));
        QCOMPARE(i.ObtieneValorCampo(QStringLiteral("DVA_MARCA")), QStringLiteral("TOYOTA"));
        QCOMPARE(i.ObtieneValorCampo(QStringLiteral("DVA_MODELO")), QStringLiteral("COROLLA"));
        QCOMPARE(i.ObtieneValorCampo(QStringLiteral("DVA_FACTURA")), QStringLiteral("F-1"));
        QCOMPARE(i.ObtieneValorCampo(QStringLiteral("DVA_FFACTURA")), QStringLiteral("2024/03/05"));
        QCOMPARE(i.ObtieneValorCampo(QStringLiteral("DVA_INCOTERM")), QStringLiteral("CFR"));
        QCOMPARE(i.ObtieneValorCampo(QStringLiteral("DVA_LUGARENT")), QStringLiteral("MIAMI"));
        QCOMPARE(i.ObtieneValorCampo(QStringLiteral("DVA_NOMPROV")), QStringLiteral("UNO"));
        QCOMPARE(i.ObtieneValorCampo(QStringLiteral("VIN")), QStringLiteral("JT123"));

        const TItemDec& j = d.Items.at(1);
        // Item numbers run on across invoices; they do not start again at 1 for the second one.
        QCOMPARE(j.nroItem, 2);
        QCOMPARE(infoComp(j.InfoComp), QStringList({"C355=2021", "C295=2020"}));
        // A blank incoterm of a later invoice leaves the remembered one for its items,
        // while the header takes it as it stands.
        QCOMPARE(j.ObtieneValorCampo(QStringLiteral("DVA_INCOTERM")), QStringLiteral("CFR"));
        QCOMPARE(d.Caratula->condicionEntrega, QStringLiteral(" "));
        QCOMPARE(d.Caratula->totalFactura, 120.005);
        // The header adds the commercial quantities, 2 + 3, although the first item's own package
        // count is 1.
        QCOMPARE(d.Caratula->cantidadBultos, 5.0);
    }

    // The description holds at most 500 characters. The 498 letters and the closing space make
    // 499, which leaves room for just the first letter of the characteristics. Without
    // concatenation the characteristics are left out, but the closing space stays.
    void decValDescriptionIsCut() {
        TItemDecValor a = itemValor(QStringLiteral("1"), 1, 1);
        a.designacionComercial = QString(498, u'D');
        a.caracteristicasMercancias = QStringLiteral("CARACTERISTICAS");
        const TDatDec sin = crea(decVal({proveedor(QStringLiteral("P"), {factura(QStringLiteral("1"), {a})})}));
        QCOMPARE(sin.Items.at(0).descripcion, QString(498, u'D') + u' ');
        const TDatDec con = crea(decVal({proveedor(QStringLiteral("P"), {factura(QStringLiteral("1"), {a})})}), false,
                                 false, false, false, true);
        QCOMPARE(con.Items.at(0).descripcion, QString(498, u'D') + QStringLiteral(" C"));
    }

    // Compares the two sources of the header totals. Without the flags they are sums of the item
    // amounts, such as 7 + 8 = 15 of freight; with them they come from the invoice's value detail,
    // such as 30. The two sources differ on purpose in each total.
    void decValTotalsAndProrating() {
        TItemDecValor a = itemValor(QStringLiteral("1"), 1, 100);
        a.Flete = 7;
        a.Seguro = 3;
        a.OtrosGastos = 1;
        TItemDecValor b = itemValor(QStringLiteral("2"), 1, 200);
        b.Flete = 8;
        TFactura f = factura(QStringLiteral("F-1"), {a, b});
        f.DetValorAdu->importeTransporte = TDouble{30};
        f.DetValorAdu->importeSeguro = TDouble{6};
        f.DetValorAdu->importeManipuleo = TDouble{0};
        const TDecVal dv = decVal({proveedor(QStringLiteral("P"), {f})});

        const TDatDec porItem = crea(dv);
        QCOMPARE(porItem.Caratula->totalFlete, 15.0);
        QCOMPARE(porItem.Caratula->totalSeguro, 3.0);
        QCOMPARE(porItem.Caratula->totalOGastos, 1.0);
        QCOMPARE(show(porItem.Items.at(0).importeFlete), QStringLiteral("7"));

        // Spread by FOB value (100 and 200 of 300); nothing to spread of other costs.
        const TDatDec prorrateado = crea(dv, false, true, true, true);
        QCOMPARE(prorrateado.Caratula->totalFlete, 30.0);
        QCOMPARE(prorrateado.Caratula->totalSeguro, 6.0);
        QCOMPARE(prorrateado.Caratula->totalOGastos, 0.0);
        QCOMPARE(show(prorrateado.Items.at(0).importeFlete), QStringLiteral("10"));
        QCOMPARE(show(prorrateado.Items.at(1).importeFlete), QStringLiteral("20"));
        QCOMPARE(show(prorrateado.Items.at(0).importeSeguro), QStringLiteral("2"));
        QCOMPARE(show(prorrateado.Items.at(1).importeSeguro), QStringLiteral("4"));
        // The invoice states 0 for other costs, so the header shows 0 and no spreading takes
        // place: the item keeps its own 1 and does not lose the field.
        QCOMPARE(show(prorrateado.Items.at(0).importeOGastos), QStringLiteral("1"));
    }

    // Each row gives the field letter, the FOB values of the items, the base to divide by, the
    // amount to spread and the expected shares. The base is passed on its own and need not equal
    // the sum of the FOB values; some rows rely on that.
    void prorrateaItemsDec_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("fobs");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("monto");
        QTest::addColumn<QString>("resultado");
        // Each share but the last is rounded to cents, 100 * 1 / 3 = 33.33. The last item gets
        // what is left, 100 - 66.66 = 33.34, so the shares add up to the amount.
        QTest::newRow("100 over three equal items") << "F"
                                                    << "1,1,1" << 3.0 << 100.0 << "33.33,33.33,33.34";
        // The first share is about 0.00001 and would round to 0. An item with a FOB value is
        // raised to 0.01, and the last item pays for that cent.
        QTest::newRow("a tiny FOB still gets a cent") << "S"
                                                      << "0.0001,100" << 100.0001 << 10.0 << "0.01,9.99";
        QTest::newRow("no FOB, no share") << "O"
                                          << "1,-,1" << 2.0 << 10.0 << "5,-,5";
        // The first two get 10 * 1 / 4 = 2.5 each. The last item receives the remaining 5 although
        // it has no FOB value, because its share is not worked out from its FOB.
        QTest::newRow("the last takes the remainder") << "F"
                                                      << "1,1,-" << 4.0 << 10.0 << "2.5,2.5,5";
        // A zero base must not lead to an infinite share. The first item gets the minimum cent and
        // the last the other 9.99.
        QTest::newRow("base of zero") << "F"
                                      << "1,1" << 0.0 << 10.0 << "0.01,9.99";
        // 0.1 * 1 / 4 = 0.025 becomes 0.03; rounding half to even would give 0.02. The last item
        // then gets 0.07.
        QTest::newRow("rounded half away from zero") << "B"
                                                     << "1,1" << 4.0 << 0.1 << "0.03,0.07";
        // The first item takes 10 * 1 / 1, the whole amount. The remainder of 0 clears the last
        // item's field; it is not stored as 0.
        QTest::newRow("nothing left removes the field") << "S"
                                                        << "1,1" << 1.0 << 10.0 << "10,-";
        // A lone item is also the last one, so it takes the whole amount, which is still rounded
        // to cents: 12.345 becomes 12.35.
        QTest::newRow("single item") << "F"
                                     << "5" << 5.0 << 12.345 << "12.35";
    }
    void prorrateaItemsDec() {
        QFETCH(QString, campo);
        QFETCH(QString, fobs);
        QFETCH(double, base);
        QFETCH(double, monto);
        QFETCH(QString, resultado);
        TDatDec d;
        for (const QString& fob : fobs.split(u',')) {
            TItemDec i = itemFob(fob);
            i.importeFlete = TDouble{99}; // replaced, or removed by a share of 0
            i.importeSeguro = TDouble{99};
            i.importeOGastos = TDouble{99};
            i.cantBultos = TDouble{99};
            d.Items.append(i);
        }
        QVERIFY(ProrrateaItemsDec(campo.at(0), d, base, monto));
        QStringList got;
        for (const TItemDec& i : d.Items) {
            // Reads back only the field the row's letter stands for; any letter other than F, S or
            // O falls through to the package count. A new letter in the table needs its own branch
            // here.
            const std::optional<TDouble>& v = campo == u"F"   ? i.importeFlete
                                              : campo == u"S" ? i.importeSeguro
                                              : campo == u"O" ? i.importeOGastos
                                                              : i.cantBultos;
            got.append(show(v));
        }
        QCOMPARE(got.join(u','), resultado);
    }

    // The letter P writes the same share to gross and net weight: 10 * 1 / 4 = 2.5 for the first
    // item and the remaining 7.5 for the second. It has its own test because the table reads back
    // one field per item.
    void prorrateaWeightSetsBoth() {
        TDatDec d;
        d.Items = {itemFob(QStringLiteral("1")), itemFob(QStringLiteral("3"))};
        ProrrateaItemsDec(u'P', d, 4, 10);
        QCOMPARE(show(d.Items.at(0).pesoBruto), QStringLiteral("2.5"));
        QCOMPARE(show(d.Items.at(0).pesoNeto), QStringLiteral("2.5"));
        QCOMPARE(show(d.Items.at(1).pesoNeto), QStringLiteral("7.5"));
    }

    // Under 5300 the declaration gets one item per container, and the amounts of a title are
    // divided evenly among its containers. Each share is rounded by itself and no remainder is
    // handed to the last: three times 33.33 makes 99.99 of 100.
    void manifestByContainers() {
        TTitulo t = titulo(QStringLiteral("T1"), TDouble{100},
                           {QStringLiteral("C1V"), QStringLiteral("C2"), QStringLiteral("C3")});
        t.importeFlete = TDouble{10};
        t.Lineas = {linea(5, TDouble{1000})};
        // A title without containers yields no items (and divides nothing by zero).
        const TTitulo vacio = titulo(QStringLiteral("T0"), TDouble{50});
        const TTitulo otro = titulo(QStringLiteral("T2"), std::nullopt, {QStringLiteral("C4")});
        // The title without containers comes first, so the numbering below also proves that it
        // uses up no item number.
        const TDatMan m = manifiesto({vacio, t, otro});
        const std::optional<TDatDec> d = CreaDecdeMan(&m, QStringLiteral("5300"), ajustes());
        QVERIFY(d);
        QCOMPARE(d->Items.size(), 4);
        for (int n = 0; n < 3; ++n) {
            const TItemDec& i = d->Items.at(n);
            QCOMPARE(i.nroItem, n + 1);
            QCOMPARE(show(i.importeFOB), QStringLiteral("33.33"));
            QCOMPARE(show(i.importeFlete), QStringLiteral("3.33"));
            QCOMPARE(show(i.pesoBruto), QStringLiteral("333.33"));
            QCOMPARE(show(i.pesoNeto), QStringLiteral("333.33"));
            // Each container counts as one package; the 5 packages of the title's line are not
            // used.
            QCOMPARE(show(i.cantBultos), QStringLiteral("1"));
            QCOMPARE(i.uniComercial, QStringLiteral("15"));
            QCOMPARE(i.uniEstadistica, QStringLiteral("15"));
            QCOMPARE(i.posArancelaria, QStringLiteral("8609.00.00.00"));
            QCOMPARE(i.paisOrigen, QStringLiteral("US"));
            QCOMPARE(i.paisProcDestino, QStringLiteral("HN"));
            QCOMPARE(i.Ventajas.size(), 1);
            QCOMPARE(i.Ventajas.at(0).codVentaja, QStringLiteral("025"));
        }
        QCOMPARE(d->Items.at(0).descripcion, QStringLiteral("CONTENEDOR VACIO C1V"));
        QCOMPARE(d->Items.at(1).descripcion, QStringLiteral("CONTENEDOR LLENO C2"));
        QCOMPARE(infoComp(d->Items.at(1).InfoComp), QStringList({"C175=C2"}));
        const TItemDec& sinMontos = d->Items.at(3);
        // Numbering continues across titles: three containers of T1, then the one of T2. That
        // title has neither amounts nor lines, so its item has absent fields and not zeros.
        QCOMPARE(sinMontos.nroItem, 4);
        QCOMPARE(show(sinMontos.importeFOB), QStringLiteral("-"));
        QCOMPARE(show(sinMontos.pesoBruto), QStringLiteral("-"));
        const TCaratulaDec& c = *d->Caratula;
        // In this mode the header totals stay at 0 although the items carry amounts, and canItems
        // agrees with the three titles, not with the four items.
        QCOMPARE(c.totalFactura, 0.0);
        QCOMPARE(c.pesoBruto, 0.0);
        QCOMPARE(c.canItems, 3);
        QCOMPARE(c.aduana, QStringLiteral("0101"));
        QCOMPARE(c.aduanaIngSal, QStringLiteral("0101"));
        QCOMPARE(c.rucImpoExpo, QStringLiteral("08019999123456"));
        QCOMPARE(c.condicionEntrega, QStringLiteral("FOB"));
    }

    // Under 4000 each title becomes one item, even a title without lines, whose quantity, weight
    // and description stay empty. The destination country of the items is then US, where the
    // container items show HN.
    void manifestByTitles() {
        QVERIFY(!CreaDecdeMan(nullptr, QStringLiteral("4000"), ajustes()));
        TTitulo a = titulo(QStringLiteral("T1"), TDouble{100.1});
        a.importeFlete = TDouble{10};
        a.MontoSeguroCou = TDouble{1.5};
        // Only the first line of a title feeds its item. The second has clearly different figures,
        // so adding the lines would show as 13 packages or a weight of 9.2.
        a.Lineas = {linea(4, TDouble{0.2}), linea(9, TDouble{9})};
        const TTitulo sinLineas = titulo(QStringLiteral("T2"), TDouble{0.2});
        TTitulo c = titulo(QStringLiteral("T3"), std::nullopt);
        c.Lineas = {linea(2, std::nullopt)};
        c.Lineas[0].claseBulto = QStringLiteral("BX");
        const TDatMan m = manifiesto({a, sinLineas, c});
        const std::optional<TDatDec> d = CreaDecdeMan(&m, QStringLiteral("4000"), ajustes());
        QVERIFY(d);
        QCOMPARE(d->Items.size(), 3);
        const TItemDec& i = d->Items.at(0);
        QCOMPARE(i.paisOrigen, QStringLiteral("US"));
        QCOMPARE(i.paisProcDestino, QStringLiteral("US"));
        QCOMPARE(i.paisAdquisicion, QStringLiteral("US"));
        QCOMPARE(documentos(i.Documentos), QStringList({"001::S", "004::S"}));
        QCOMPARE(i.Ventajas.at(0).codVentaja, QStringLiteral("000"));
        QCOMPARE(show(i.importeFOB), QStringLiteral("100.1"));
        QCOMPARE(show(i.importeFlete), QStringLiteral("10"));
        QCOMPARE(show(i.importeSeguro), QStringLiteral("1.5"));
        QCOMPARE(show(i.importeOGastos), QStringLiteral("-"));
        QCOMPARE(show(i.cantBultos), QStringLiteral("4"));
        QCOMPARE(show(i.cantEstadistica), QStringLiteral("4"));
        QCOMPARE(i.uniComercial, QStringLiteral("PK"));
        QCOMPARE(show(i.pesoNeto), QStringLiteral("0.2"));
        QCOMPARE(i.descripcion, QStringLiteral("REPUESTOS"));
        QCOMPARE(i.estadoMercancia, QStringLiteral("NU"));
        const TItemDec& j = d->Items.at(1);
        QCOMPARE(show(j.cantBultos), QStringLiteral("-"));
        QCOMPARE(show(j.pesoBruto), QStringLiteral("-"));
        QVERIFY(j.descripcion.isEmpty());
        const TCaratulaDec& h = *d->Caratula;
        // Here the header does add up the titles: 100.1 + 0.2 of FOB and 4 + 2 packages, with
        // absent amounts counting as nothing. QCOMPARE compares doubles with a small tolerance, so
        // binary noise in such sums does not matter.
        QCOMPARE(h.totalFactura, 100.3);
        QCOMPARE(h.totalFlete, 10.0);
        QCOMPARE(h.totalSeguro, 1.5);
        QCOMPARE(h.cantidadBultos, 6.0);
        QCOMPARE(h.pesoBruto, 0.2);
        QCOMPARE(h.claseBultos, QStringLiteral("PK")); // from the first title only
        QCOMPARE(h.canItems, 3);
    }

    void itemForValueDeclaration() {
        TItemDec i;
        i.uniComercial = QStringLiteral("06");
        i.descripcion = QStringLiteral("AUTOMOVIL");
        i.estadoMercancia = QStringLiteral("US");
        i.paisProcDestino = QStringLiteral("JP");
        i.posArancelaria = QStringLiteral("8703");
        i.importeFOB = TDouble{3.333};
        i.DatosAdicionales = QStringLiteral("A=1\r\n");
        // The order matters: the expected text follows this list, with the motor before the VIN.
        // C335 lies between them and must not produce a line.
        i.InfoComp = {dato(QStringLiteral("C145"), QStringLiteral("M1")),
                      dato(QStringLiteral("C335"), QStringLiteral("X")),
                      dato(QStringLiteral("C140"), QStringLiteral("V1"))};

        DerivedDocSettings sinNada = ajustes();
        // The package count becomes the commercial quantity, and it is still absent here. Quantity
        // and total are therefore 0 in spite of the FOB value already set.
        TItemDecValor sinBultos = CreaItemValdeItemDec(i, sinNada);
        QCOMPARE(sinBultos.cantComercial, 0.0);
        QCOMPARE(sinBultos.totalFOBUnitario, 0.0);
        QVERIFY(sinBultos.caracteristicasMercancias.isEmpty());

        i.cantBultos = TDouble{3};
        DerivedDocSettings lineas = ajustes();
        lineas.IncluirVIN = true;
        lineas.IncluirMOTOR = true;
        const TItemDecValor v = CreaItemValdeItemDec(i, lineas);
        QCOMPARE(v.cantComercial, 3.0);
        // The item's FOB value is taken as the unit price and stays unrounded; only the total, 3 *
        // 3.333, is rounded.
        QCOMPARE(v.precioUnitario, 3.333);
        QCOMPARE(v.totalFOBUnitario, 10.0); // 9.999 rounded to cents
        QCOMPARE(v.designacionComercial, QStringLiteral("AUTOMOVIL"));
        QCOMPARE(v.estadoMercancias, QStringLiteral("US"));
        QCOMPARE(v.paisOriMercancias, QStringLiteral("JP"));
        QCOMPARE(v.posArancelaria, QStringLiteral("8703"));
        QCOMPARE(v.caracteristicasMercancias, QStringLiteral("MOTOR:M1\r\nVIN:V1"));
        QCOMPARE(v.DatosAdicionales, QStringLiteral("A=1\r\n"));

        // Copied from lineas, so the VIN and MOTOR flags are still on. IncluirDADVA changes where
        // they go: they are added as KEY=value entries after the existing additional data, and the
        // characteristics stay empty.
        DerivedDocSettings dva = lineas;
        dva.IncluirDADVA = true;
        const TItemDecValor w = CreaItemValdeItemDec(i, dva);
        QVERIFY(w.caracteristicasMercancias.isEmpty());
        QVERIFY(w.DatosAdicionales.contains(QStringLiteral("MOTOR=M1")));
        QVERIFY(w.DatosAdicionales.contains(QStringLiteral("VIN=V1")));
        QVERIFY(w.DatosAdicionales.startsWith(QStringLiteral("A=1")));
    }

    void itemForTransit() {
        TItemDec i;
        // The transit item holds a whole number of packages, and the fraction is dropped, not
        // rounded: 3.9 becomes 3.
        i.cantBultos = TDouble{3.9};
        i.descripcion = QStringLiteral("AUTOMOVIL");
        i.posArancelaria = QStringLiteral("8703");
        i.pesoBruto = TDouble{1200.5};
        i.importeFOB = TDouble{0.1};
        i.importeSeguro = TDouble{0.2};
        i.InfoComp = {dato(QStringLiteral("C140"), QStringLiteral("V1")),
                      dato(QStringLiteral("C335"), QStringLiteral("X")),
                      dato(QStringLiteral("C145"), QStringLiteral("M1"))};
        const TItemDtiDB t = CreaItemDTIdeItemDec(i);
        QCOMPARE(t.cantBultos, 3);
        QCOMPARE(t.descripcion, QStringLiteral("AUTOMOVIL"));
        QCOMPARE(t.partidaAraSAC, QStringLiteral("8703"));
        QCOMPARE(t.pesoBrutoKg, 1200.5);
        // The declared value adds FOB and insurance, 0.1 + 0.2; the freight is absent and counts
        // as 0.
        QCOMPARE(t.valorDeclarado, 0.3);
        // No settings are passed to this conversion, so its prefixes do not come from ajustes.
        // Each line ends in a line break, the last one too, unlike the characteristics of the
        // value declaration item.
        QCOMPARE(t.Comentario, QStringLiteral("VIN:V1\r\nMTR:M1\r\n"));

        const TItemDtiDB vacio = CreaItemDTIdeItemDec(TItemDec{});
        QCOMPARE(vacio.cantBultos, 0);
        QCOMPARE(vacio.valorDeclarado, 0.0);
        QVERIFY(vacio.Comentario.isEmpty());
    }

    // The two cleaners differ in reach. LimpiaImagenesDatDec empties the image of each document
    // but keeps the records, both in the declaration and in its items. LimpiaDocumentos removes
    // the document records themselves from the manifest and its titles.
    void cleaners() {
        TDatDec d;
        TDocumento doc;
        doc.codDocumento = QStringLiteral("001");
        doc.Imagen = QByteArray("%PDF");
        d.Documentos = {doc};
        TItemDec i;
        // Two documents in one item show that the cleaner goes past the first; the second is the
        // one checked.
        i.Documentos = {doc, doc};
        d.Items = {i};
        LimpiaImagenesDatDec(d);
        QCOMPARE(d.Documentos.size(), 1);
        QCOMPARE(d.Documentos.at(0).codDocumento, QStringLiteral("001"));
        QVERIFY(d.Documentos.at(0).Imagen.isEmpty());
        QCOMPARE(d.Items.at(0).Documentos.size(), 2);
        QVERIFY(d.Items.at(0).Documentos.at(1).Imagen.isEmpty());

        TDatMan m = manifiesto({titulo(QStringLiteral("T1"), std::nullopt)});
        m.Documentos = {doc};
        m.Titulos[0].Documentos = {doc};
        LimpiaDocumentos(m);
        QVERIFY(m.Documentos.isEmpty());
        QVERIFY(m.Titulos.at(0).Documentos.isEmpty());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The include after it brings in
// the moc output, which a Q_OBJECT class defined in a .cpp file needs in order to link.
QTEST_GUILESS_MAIN(TestRulesDerivados)
#include "test_rules_derivados.moc"
