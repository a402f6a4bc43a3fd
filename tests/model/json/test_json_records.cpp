#include "Comunes.h"
#include "IDuxelWS.h"
#include "qbx_error.h"
#include "qbx_json.h"

#include <QTest>

#include <cmath>
#include <limits>

// A declaration with every kind of value filled, used by the round-trip tests.
static TDatDec filledDeclaration(int items) {
    TDatDec d;
    d.DatosAdicionales = QStringLiteral("A=1\r\nB=dos\r\n");
    d.IdRegistro = QStringLiteral("2024-REG-1");
    d.IdSolicitud = QStringLiteral("0");
    d.AnioId = 2024;
    d.NroId = 17;
    d.Estatus = 1;
    d.FechaAlta = 45000.5;
    d.NombreUsuario = QStringLiteral("José Ñúñez \"el\" \\ tab\t");
    d.Poliza = QByteArray("\x00\x01\x02\xff", 4);
    TOperacionDec op;
    op.Setindicador(QStringLiteral("R"));
    op.idResponsable = 77;
    d.SetOperacion(op);
    TCaratulaDec c;
    c.Setregimen(QStringLiteral("4000"));
    c.pesoBruto = 1234.5;
    c.cotDivItems = 24.6543;
    c.FechaEmbarque = 45001.25;
    d.SetCaratula(c);
    TDocumento& doc = d.AgregaDocumento();
    doc.SetcodDocumento(QStringLiteral("FAC"));
    doc.Setreferencia(QStringLiteral("F-1"));
    doc.Imagen = QByteArray(100, 'x');
    for (int i = 1; i <= items; ++i) {
        TItemDec& it = d.AgregaItem();
        it.nroItem = i;
        it.SetposArancelaria(QStringLiteral("8471.30.00"));
        it.Setdescripcion(QStringLiteral("Computadora portátil modelo %1").arg(i));
        it.importeFOB = TDouble{1000.0 + i};
        it.importeFlete = TDouble{0.0};
        it.cantComercial = TDouble{3};
        it.AgregaDocumento().SetcodDocumento(QStringLiteral("CO"));
        TInfoComp& ic = it.AgregaInfoComp();
        ic.SetcodDatoComp(QStringLiteral("X1"));
        ic.Setvalor(QStringLiteral("valor"));
        it.AgregaVentaja().SetcodVentaja(QStringLiteral("V1"));
        TLiqItemDec liq;
        liq.valorAduana = 1500.25;
        TItemTribDec t;
        t.Setconcepto(QStringLiteral("DAI"));
        t.tasa = 15;
        t.importe = 225.04;
        liq.SetTributos({t});
        it.SetLiquidacion(liq);
    }
    TLiqDec liq;
    liq.totalAPagarLiq = 1e20;
    liq.externalAppLiqId = QStringLiteral("LIQ-9");
    liq.AgregaTributo().Setconcepto(QStringLiteral("ISV"));
    d.SetLiquidacion(liq);
    d.AgregaPago().importe = 0.00001;
    return d;
}

class TestJsonRecords : public QObject {
    Q_OBJECT
private slots:
    void doubles_data();
    void doubles();
    void newRecordsWriteEveryMember_data();
    void newRecordsWriteEveryMember();
    void filledValues();
    void publicDataFieldsComeFirst();
    void roundTripDeclaration();
    void roundTripValueDeclarationAndManifest();
    void readerAcceptsValueForms_data();
    void readerAcceptsValueForms();
    void readerErrors_data();
    void readerErrors();
    void flagsFollowPresentMembers();
    void camposAdicionales();
    void aplicaRespuesta();
    void manifestTitles();
    void respuestaVariasConstructor();
};

void TestJsonRecords::doubles_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("fraction") << 1234.5 << QByteArray("1234.5");
    QTest::newRow("whole") << 100.0 << QByteArray("100.0");
    QTest::newRow("zero") << 0.0 << QByteArray("0.0");
    QTest::newRow("small exponent") << 0.00001 << QByteArray("1E-5");
    QTest::newRow("smallest fixed") << 0.0001 << QByteArray("0.0001");
    QTest::newRow("large exponent") << 1.5e20 << QByteArray("1.5E20");
    QTest::newRow("15 digits fixed") << 123456789012345.0 << QByteArray("123456789012345.0");
    QTest::newRow("1E15") << 1e15 << QByteArray("1E15");
    QTest::newRow("negative") << -2.75 << QByteArray("-2.75");
    QTest::newRow("rounded to 15 digits") << 0.1 + 0.2 << QByteArray("0.3");
    QTest::newRow("third") << 1.0 / 3 << QByteArray("0.333333333333333");
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QByteArray("NaN");
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << QByteArray("Infinity");
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << QByteArray("-Infinity");
}

void TestJsonRecords::doubles() {
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QByteArray out;
    qbx::appendJsonDouble(out, value);
    QCOMPARE(out, text);
}

void TestJsonRecords::newRecordsWriteEveryMember_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("expected");
    QTest::newRow("message") << TMensajeError().ToJSON()
                             << QStringLiteral(R"({ "codError" : "", "descripcion" : "", "refAdicional" : "" })");
    QTest::newRow("empty class") << TBaseJSON().ToJSON() << QStringLiteral("{ }");
    QTest::newRow("operation")
        << TOperacionDec().ToJSON()
        << QStringLiteral(R"({ "indicador" : "", "declaracion" : "", "idResponsable" : 0, "comentario" : "" })");
    QTest::newRow("payment line")
        << TPagoDec().ToJSON()
        << QStringLiteral(R"({ "AnioId" : 0, "NroId" : 0, "NroLinea" : 0, "IdSolicitud" : "", )"
                          R"("tipoObligacion" : "", "medioDePago" : "", "referencia" : "", "importe" : 0.0 })");
}

void TestJsonRecords::newRecordsWriteEveryMember() {
    QFETCH(QString, json);
    QFETCH(QString, expected);
    QCOMPARE(json, expected);
}

void TestJsonRecords::filledValues() {
    TDatDec d;
    const QString empty = d.ToJSON();
    QVERIFY(empty.startsWith(QStringLiteral(R"({ "DatosAdicionales" : "", "IdRegistro" : "")")));
    QVERIFY(empty.contains(QStringLiteral(R"("FechaAlta" : { "$date" : -2209161600000 })")));
    QVERIFY(empty.contains(QStringLiteral(R"("Poliza" : { "$binary" : "", "$type" : "00" })")));
    QVERIFY(empty.contains(QStringLiteral(R"("Operacion" : null, "Caratula" : null, "Documentos" : [])")));
    QVERIFY(empty.endsWith(QStringLiteral(R"("Liquidacion" : null, "PagoDec" : [] })")));

    TItemDec item;
    item.importeFlete = TDouble{0};
    item.Setdescripcion(QStringLiteral("ñ\r\nx\"\\\x01"));
    item.Liquidacion.emplace();
    const QString j = item.ToJSON();
    QVERIFY(j.contains(QStringLiteral(R"("importeFlete" : { "Valor" : 0.0 })")));
    QVERIFY(j.contains(QStringLiteral(R"("importeFOB" : null)")));
    QVERIFY(j.contains(QStringLiteral(R"("descripcion" : "\u00f1\r\nx\"\\\u0001")")));

    d.Poliza = QByteArray("abc");
    d.FechaAlta = 25569.5; // 1970-01-01 12:00 UTC
    const QString filled = d.ToJSON();
    QVERIFY(filled.contains(QStringLiteral(R"("Poliza" : { "$binary" : "YWJj", "$type" : "00" })")));
    QVERIFY(filled.contains(QStringLiteral(R"("FechaAlta" : { "$date" : 43200000 })")));
}

void TestJsonRecords::publicDataFieldsComeFirst() {
    TEvtDua e;
    e.idDeclarante = 5;
    e.Setdeclaracion(QStringLiteral("D1"));
    QCOMPARE(e.ToJSON(), QStringLiteral(R"({ "idDeclarante" : 5, "declaracion" : "D1" })"));
    TAsocDoc a;
    QVERIFY(a.ToJSON().startsWith(QStringLiteral(R"({ "CantDocs" : 0, "IdMensaje" : "")")));
    QVERIFY(a.ToJSON().endsWith(QStringLiteral(R"("DocumentosItem" : [] })")));
    TRespuestaDec r;
    QVERIFY(r.ToJSON().startsWith(QStringLiteral(R"({ "FechaHoraTrans" : { "$date" : -2209161600000 }, "NroTrans" : 0)")));
}

void TestJsonRecords::roundTripDeclaration() {
    const TDatDec d = filledDeclaration(5);
    const QString json = d.ToJSON();
    const TDatDec back = TDatDec::FromJSON(json);
    QVERIFY(back == d);
    QCOMPARE(back.ToJSON(), json);
    QVERIFY(back.Items[0].importeFlete.has_value());
    QCOMPARE(back.Items[0].importeFlete->Valor, 0.0);
    QVERIFY(!back.Items[0].importeSeguro.has_value());
    QCOMPARE(back.Poliza, d.Poliza);
    QCOMPARE(back.NombreUsuario, d.NombreUsuario);
}

void TestJsonRecords::roundTripValueDeclarationAndManifest() {
    TDecVal v;
    v.SetnomImportador(QStringLiteral("Importadora Ñandú"));
    TProveedor p;
    p.Setnombre(QStringLiteral("Proveedor 1"));
    TFactura f;
    TInfoFact inf;
    inf.SetnroFactura(QStringLiteral("F-100"));
    f.SetInfoFact(inf);
    TDetValorAdu det;
    det.importeFactura = TDouble{1500};
    det.valorAduana = TDouble{1700.5};
    f.SetDetValorAdu(det);
    TItemDecValor iv;
    iv.SetdesignacionComercial(QStringLiteral("Tornillos"));
    iv.precioUnitario = 0.35;
    f.SetItems({iv, iv});
    p.SetFacturas({f});
    v.SetProvedores({p});
    const QString vj = v.ToJSON();
    QVERIFY(vj.contains(QStringLiteral(R"("Provedores" : [)")));
    QVERIFY(TDecVal::FromJSON(vj) == v);

    TDatMan m;
    m.Setidentificador(QStringLiteral("MAN-1"));
    m.fechaArvSalTrn = 45100.75;
    TTitulo t;
    t.SetnroTitulo(QStringLiteral("abc1"));
    t.valorFOB = TDouble{99.99};
    TLinea l;
    l.nroLinea = 1;
    l.pesoBruto = TDouble{12.5};
    t.SetLineas({l});
    TContenedor c;
    c.SetnroContenedor(QStringLiteral("MSCU1234565"));
    t.SetContenedores({c});
    m.SetTitulos({t});
    TItemCorr c1;
    c1.Tipo = 3;
    c1.Aceptada = QStringLiteral("P");
    TItemCorr c2 = c1;
    c2.Tipo = 6;
    m.Correciones = {c1, c2};
    TRegistroMan reg;
    reg.NroTrans = QStringLiteral("T1");
    m.Registro = reg;
    const QString mj = m.ToJSON();
    QVERIFY(mj.contains(QStringLiteral(
        R"("Correciones" : [{ "Tipo" : 3, "NroTrans" : "", "FechaHoraTrans" : "", "IdSolicitud" : "", "Aceptada" : "P" }, )")));
    const TDatMan back = TDatMan::FromJSON(mj);
    QVERIFY(back == m);
    QCOMPARE(back.Correciones.size(), 2);
}

void TestJsonRecords::readerAcceptsValueForms_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("expected"); // the record written back, member of interest only
    QTest::addColumn<QString>("member");
    QTest::newRow("string null") << R"({ "codDocumento" : null })" << R"("")" << "codDocumento";
    QTest::newRow("int fraction") << R"({ "Registrada" : 7.9 })" << "7" << "Registrada";
    QTest::newRow("int negative fraction") << R"({ "Registrada" : -7.9 })" << "-7" << "Registrada";
    QTest::newRow("int text") << R"({ "Registrada" : "42" })" << "42" << "Registrada";
    QTest::newRow("int exponent") << R"({ "Registrada" : 1e3 })" << "1000" << "Registrada";
    QTest::newRow("unknown skipped") << R"({ "x" : [1, {"a" : [null]}], "_t" : "T", "Registrada" : 1 })" << "1"
                                     << "Registrada";
    QTest::newRow("case differs: unset") << R"({ "registrada" : 5 })" << "0" << "Registrada";
}

void TestJsonRecords::readerAcceptsValueForms() {
    QFETCH(QString, json);
    QFETCH(QString, expected);
    QFETCH(QString, member);
    const TDocumento d = TDocumento::FromJSON(json);
    const QString out = d.ToJSON();
    QVERIFY2(out.contains(QStringLiteral("\"%1\" : %2").arg(member, expected)), qPrintable(out));
}

void TestJsonRecords::readerErrors_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("error");
    QTest::newRow("string from number") << R"({ "codDocumento" : 5 })" << "Unsupported String deserialization type";
    QTest::newRow("int from bool") << R"({ "Registrada" : true })" << "Unsupported Int32 deserialization type";
    QTest::newRow("int overflow") << R"({ "Registrada" : 3000000000 })" << "Unsupported Int32 deserialization type";
    QTest::newRow("int64 from array") << R"({ "Id" : [] })" << "Unsupported Int64 deserialization type";
    QTest::newRow("double from text") << R"({ "importe" : "abc" })" << "Unsupported Double deserialization type";
    QTest::newRow("bool from object") << R"({ "Leido" : {} })" << "Unsupported Boolean deserialization type";
    QTest::newRow("date from small int") << R"({ "Fecha" : 5 })" << "Unsupported TDateTime deserialization type";
    QTest::newRow("bytes from number") << R"({ "Imagen" : 5 })" << "Unsupported TBytes deserialization type";
    QTest::newRow("object from string") << R"({ "Operacion" : "x" })" << "Unsupported Object deserialization type";
    QTest::newRow("array from object") << R"({ "Documentos" : {} })" << "Unsupported Object deserialization type";
}

void TestJsonRecords::readerErrors() {
    QFETCH(QString, json);
    QFETCH(QString, error);
    // Each row names a member of one of these classes; the others skip it.
    auto tryAll = [&] {
        if (json.contains(QLatin1String("Leido")) || json.contains(QLatin1String("\"Id\"")) ||
            json.contains(QLatin1String("Fecha\"")))
            TNotificacion::FromJSON(json);
        else if (json.contains(QLatin1String("importe\"")))
            TPagoDec::FromJSON(json);
        else if (json.contains(QLatin1String("Operacion")) || json.contains(QLatin1String("Documentos")))
            TDatDec::FromJSON(json);
        else
            TDocumento::FromJSON(json);
    };
    try {
        tryAll();
        QFAIL("no error");
    } catch (const qbx::Error& e) {
        QCOMPARE(e.message(), error);
    }
    // Malformed texts fail with the reader's own message.
    for (const char* bad : {"", "{", "{ \"a\" : }", "[1]", "{ } x", "{ \"codDocumento\" : \"abc }"}) {
        try {
            TDocumento::FromJSON(QString::fromLatin1(bad));
            QFAIL(bad);
        } catch (const qbx::Error&) {
        }
    }
}

void TestJsonRecords::flagsFollowPresentMembers() {
    const TDatDec d = TDatDec::FromJSON(QStringLiteral(R"({ "IdMensaje" : "", "Caratula" : null, "Items" : [] })"));
    QVERIFY(d.IdMensaje_Specified());
    QVERIFY(d.Caratula_Specified());
    QVERIFY(d.Items_Specified());
    QVERIFY(!d.Documentos_Specified());
    QVERIFY(!d.Operacion_Specified());

    TDatDec e = TDatDec::FromJSON(QStringLiteral("{ }"));
    e.AgregaItem();
    QCOMPARE(e.Items.size(), 1);
    QVERIFY(!e.Items_Specified());
}

void TestJsonRecords::camposAdicionales() {
    TBaseCamposAdic c;
    c.SetValorCampo(QStringLiteral("Nota"), QStringLiteral("uno\r\ndos"));
    QCOMPARE(c.DatosAdicionales, QStringLiteral("Nota=uno dos\r\n"));
    QCOMPARE(c.ObtieneValorCampo(QStringLiteral("NOTA")), QStringLiteral("uno dos"));
    c.SetValorCampo(QStringLiteral("nota"), QStringLiteral("tres"));
    QCOMPARE(c.DatosAdicionales, QStringLiteral("nota=tres\r\n"));
    c.SetValorCampo(QStringLiteral("Otro"), QStringLiteral("x=y"));
    QCOMPARE(c.ObtieneValorCampo(QStringLiteral("otro")), QStringLiteral("x=y"));
    c.SetValorCampo(QStringLiteral("NOTA"), QString());
    QCOMPARE(c.DatosAdicionales, QStringLiteral("Otro=x=y\r\n"));
    QVERIFY(!c.ExisteValorCampo(QStringLiteral("Nota")));

    TBaseCamposAdic s;
    s.DatosAdicionales = QStringLiteral("  Clave = 1\nsin igual\rOtra=2");
    QVERIFY(!s.ExisteValorCampo(QStringLiteral("Clave")));
    QVERIFY(!s.ExisteValorCampo(QStringLiteral("sin igual")));
    s.EliminaValorCampo(QStringLiteral("clave")); // case counts: nothing deleted, text rewritten
    QCOMPARE(s.DatosAdicionales, QStringLiteral("  Clave = 1\r\nsin igual\r\nOtra=2\r\n"));
    s.EliminaValorCampo(QStringLiteral("Clave"));
    QCOMPARE(s.DatosAdicionales, QStringLiteral("sin igual\r\nOtra=2\r\n"));
    QCOMPARE(s.ObtieneValorCampo(QStringLiteral("otra")), QStringLiteral("2"));

    TBaseCamposAdic blank;
    blank.DatosAdicionales = QStringLiteral("  \r\n");
    QCOMPARE(blank.ObtieneValorCampo(QStringLiteral("x")), QString());
    QVERIFY(!TBaseCamposAdic().ExisteValorCampo(QStringLiteral("x")));
}

void TestJsonRecords::aplicaRespuesta() {
    TDatDec d = filledDeclaration(2);
    d.IdLiquidacion = QStringLiteral("OLD");
    TDatDecResp r;
    r.SetidDeclaracionRegistrada(QStringLiteral("REG-5"));
    TItemDec ri;
    ri.nroItem = 2; // its answer item has no liquidation: item 2 loses its own
    TItemDec unknown;
    unknown.nroItem = 99;
    unknown.Liquidacion.emplace();
    r.SetItems({ri, unknown});

    TDatDec noLiq = d;
    noLiq.AplicaRespuesta(r);
    QCOMPARE(noLiq.IdRegistro, QStringLiteral("REG-5"));
    QCOMPARE(noLiq.IdLiquidacion, QStringLiteral("OLD"));
    QVERIFY(!noLiq.Liquidacion);
    QVERIFY(noLiq.Items[0].Liquidacion); // not named by the answer
    QVERIFY(!noLiq.Items[1].Liquidacion);

    TLiqDec liq;
    liq.externalAppLiqId = QStringLiteral("LIQ-1");
    liq.totalAPagarLiq = 10;
    TTribDec t;
    t.concepto = QStringLiteral("DAI");
    t.importe = 3.5;
    liq.Tributos = {t};
    r.SetLiquidacion(liq);
    TDatDec withLiq = d;
    const bool flagBefore = withLiq.Liquidacion_Specified();
    withLiq.AplicaRespuesta(r);
    QCOMPARE(withLiq.IdLiquidacion, QStringLiteral("LIQ-1"));
    QVERIFY(withLiq.Liquidacion);
    QCOMPARE(withLiq.Liquidacion->Tributos.size(), 1);
    QVERIFY(withLiq.Liquidacion->Tributos[0].concepto_Specified());
    QCOMPARE(withLiq.Liquidacion->Tributos[0].importe, 3.5);
    QCOMPARE(withLiq.Liquidacion_Specified(), flagBefore);
}

void TestJsonRecords::manifestTitles() {
    TDatMan m;
    QVERIFY(!m.BuscaTitulo(QStringLiteral("X")));
    TTitulo a, b, c, d, e;
    a.nroTitulo = QStringLiteral("t1");
    a.declaracionExpo = QStringLiteral("*");
    b.nroTitulo = QStringLiteral("T2");
    b.declaracionExpo = QStringLiteral("keep");
    c.nroTitulo = QStringLiteral("T3");
    c.declaracionExpo = QStringLiteral("titulo-anticipado");
    d.nroTitulo = QStringLiteral("T4");
    d.declaracionExpo = QStringLiteral(" TITULO-ANTICIPADO");
    e.nroTitulo = QStringLiteral("T5");
    e.declaracionExpo = QStringLiteral("  ");
    m.Titulos = {a, b, c, d, e};
    QCOMPARE(m.BuscaTitulo(QStringLiteral("T1"))->nroTitulo, QStringLiteral("t1"));

    TDatMan other;
    for (const char* n : {"T1", "T2", "T3", "T4", "T5"}) {
        TTitulo t;
        t.nroTitulo = QString::fromLatin1(n);
        t.declaracionExpo = QStringLiteral("EXP-") + t.nroTitulo;
        other.Titulos.append(t);
    }
    m.AsignadeclaracionExpo(other);
    QCOMPARE(m.Titulos[0].declaracionExpo, QString());
    QCOMPARE(m.Titulos[1].declaracionExpo, QStringLiteral("keep"));
    QCOMPARE(m.Titulos[2].declaracionExpo, QStringLiteral("EXP-T3"));
    QCOMPARE(m.Titulos[3].declaracionExpo, QStringLiteral(" TITULO-ANTICIPADO"));
    QCOMPARE(m.Titulos[4].declaracionExpo, QStringLiteral("EXP-T5"));
}

void TestJsonRecords::respuestaVariasConstructor() {
    const TRespuestaVarias r{QString()};
    QVERIFY(r.DatErr_Specified());
    QCOMPARE(r.DatErr->Mensages.size(), 1);
    QVERIFY(r.DatErr->Mensages_Specified());
    QCOMPARE(r.DatErr->Mensages[0].ToJSON(),
             QStringLiteral(R"({ "codError" : "000", "descripcion" : "", "refAdicional" : "" })"));

    const TRespuestaDec only = TRespuestaDec::FromJSON(
        QStringLiteral(R"({ "DatErr" : { "Mensages" : [{ "codError" : "1", "descripcion" : "x" }] } })"));
    QVERIFY(!only.DatDecResp && !only.RetDecResp && !only.SolCanResp);
    QCOMPARE(only.DatErr->Mensages.size(), 1);
}

QTEST_GUILESS_MAIN(TestJsonRecords)
#include "test_json_records.moc"
