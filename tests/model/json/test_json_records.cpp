/*
 * Checks that the record classes turn into JSON text and back without loss, and that the reader
 * refuses text it should not take. Records are built in code by the static helpers or inside a
 * test, written with ToJSON, read again with FromJSON and compared both as text and as values.
 * Because the expected texts are compared exactly, member order, spacing and number format are
 * part of what is tested. Other tests cover the presence flags, the name=value text of additional
 * fields, applying an answer to a declaration, and the limits on what a text may make the reader
 * allocate. The tests share no state beyond the helpers and the fixture files, so they can run in
 * any order.
 */
#include "Comunes.h"
#include "IDuxelWS.h"
#include "qbx_error.h"
#include "qbx_json.h"

#include <QFile>
#include <QTest>

#include <cmath>
#include <limits>

// A declaration with every kind of value filled, used by the round-trip tests.
static TDatDec filledDeclaration(int items) {
    // The round trip compares with ==, so the values here must survive the text form. Doubles are
    // written with 15 significant digits; a value such as 0.1 + 0.2 would come back as 0.3 and the
    // comparison would fail.
    TDatDec d;
    d.DatosAdicionales = QStringLiteral("A=1\r\nB=dos\r\n");
    d.IdRegistro = QStringLiteral("2024-REG-1");
    d.IdSolicitud = QStringLiteral("0");
    d.AnioId = 2024;
    d.NroId = 17;
    d.Estatus = 1;
    // Dates are day counts whose fraction is the time of day, so .5 is noon. They are written as
    // whole milliseconds; half a day is exactly 43200000 ms and comes back unchanged.
    d.FechaAlta = 45000.5;
    // Accents, quotes, a backslash and a tab in one value, so that the writer's escaping and the
    // reader's unescaping are both exercised.
    d.NombreUsuario = QStringLiteral("José Ñúñez \"el\" \\ tab\t");
    // The explicit length is needed because the first byte is zero: without it the literal would
    // be taken as an empty C string. The four bytes travel as the base64 text AAEC/w==.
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
    // The Agrega methods return a reference to the element just added, and it is filled in place.
    // Taking it by value would fill a copy and leave the record in the list empty.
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
        // An amount that is present and zero, unlike importeSeguro, which is left unset.
        // roundTripDeclaration uses the pair to show that the two cases stay apart.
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
    // Large enough to be written in exponent form, as the payment of 0.00001 below is at the small
    // end, so the reader has to take back both kinds of exponent.
    liq.totalAPagarLiq = 1e20;
    liq.externalAppLiqId = QStringLiteral("LIQ-9");
    liq.AgregaTributo().Setconcepto(QStringLiteral("ISV"));
    d.SetLiquidacion(liq);
    d.AgregaPago().importe = 0.00001;
    return d;
}

// Qt Test finds the tests through the meta-object, so a test must stay among the private slots to
// be run. A slot whose name ends in _data is not a test itself: it fills the rows for the slot of
// the same name without the suffix, and the two names must be changed together.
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
    void handWrittenTexts_data();
    void handWrittenTexts();
    void warehouseAnswerKeepsItsCommonPart();
    void readerBudget_data();
    void readerBudget();
    void readerBudgetKeepsWrittenDocuments();
};

// Each row pairs a value with the exact text the writer must give. The rows sit on both sides of
// the points where the format changes from fixed to exponent notation.
void TestJsonRecords::doubles_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("fraction") << 1234.5 << QByteArray("1234.5");
    // A whole number keeps one decimal, so a double stays recognisable as such in the text.
    QTest::newRow("whole") << 100.0 << QByteArray("100.0");
    QTest::newRow("zero") << 0.0 << QByteArray("0.0");
    QTest::newRow("small exponent") << 0.00001 << QByteArray("1E-5");
    // The lower border: 0.0001 is still written in fixed form, while the row above, ten times
    // smaller, becomes 1E-5.
    QTest::newRow("smallest fixed") << 0.0001 << QByteArray("0.0001");
    QTest::newRow("large exponent") << 1.5e20 << QByteArray("1.5E20");
    // The upper border: 15 digits before the point still fit in fixed form, whereas 1e15 in the
    // next row needs 16 and goes to exponent form.
    QTest::newRow("15 digits fixed") << 123456789012345.0 << QByteArray("123456789012345.0");
    QTest::newRow("1E15") << 1e15 << QByteArray("1E15");
    QTest::newRow("negative") << -2.75 << QByteArray("-2.75");
    // The sum is really 0.30000000000000004 in binary floating point; cutting it to 15 significant
    // digits gives 0.3. Two doubles that differ only beyond that precision therefore share one
    // text.
    QTest::newRow("rounded to 15 digits") << 0.1 + 0.2 << QByteArray("0.3");
    QTest::newRow("third") << 1.0 / 3 << QByteArray("0.333333333333333");
    // JSON has no notation for these three values; the writer puts them as bare words.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QByteArray("NaN");
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << QByteArray("Infinity");
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << QByteArray("-Infinity");
}

void TestJsonRecords::doubles() {
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QByteArray out;
    // The function appends to the array it is given, so the array has to start empty for the whole
    // content to be compared.
    qbx::appendJsonDouble(out, value);
    QCOMPARE(out, text);
}

// The records are built and written while the rows are made, so the test function only compares
// two strings. Every expected text spells out the whole object, which also fixes the order of the
// members.
void TestJsonRecords::newRecordsWriteEveryMember_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("expected");
    QTest::newRow("message") << TMensajeError().ToJSON()
                             << QStringLiteral(R"({ "codError" : "", "descripcion" : "", "refAdicional" : "" })");
    // A class with no members still gives the space between its braces.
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

// Covers first the members of a new declaration, then values that need a special text form:
// optional amounts, escapes, bytes and dates.
void TestJsonRecords::filledValues() {
    TDatDec d;
    const QString empty = d.ToJSON();
    QVERIFY(empty.startsWith(QStringLiteral(R"({ "DatosAdicionales" : "", "IdRegistro" : "")")));
    // A new record has date 0, which is 30 December 1899. That lies 25569 days before 1970, and
    // 25569 times 86400000 ms gives the negative number here.
    QVERIFY(empty.contains(QStringLiteral(R"("FechaAlta" : { "$date" : -2209161600000 })")));
    QVERIFY(empty.contains(QStringLiteral(R"("Poliza" : { "$binary" : "", "$type" : "00" })")));
    // An unset record member is written as null, but an empty list as a pair of brackets; neither
    // is left out.
    QVERIFY(empty.contains(QStringLiteral(R"("Operacion" : null, "Caratula" : null, "Documentos" : [])")));
    QVERIFY(empty.endsWith(QStringLiteral(R"("Liquidacion" : null, "PagoDec" : [] })")));

    TItemDec item;
    // An amount set to zero is an object with Valor 0.0, while importeFOB, never set, is null.
    item.importeFlete = TDouble{0};
    item.Setdescripcion(QStringLiteral("ñ\r\nx\"\\\x01"));
    item.Liquidacion.emplace();
    const QString j = item.ToJSON();
    QVERIFY(j.contains(QStringLiteral(R"("importeFlete" : { "Valor" : 0.0 })")));
    QVERIFY(j.contains(QStringLiteral(R"("importeFOB" : null)")));
    QVERIFY(j.contains(QStringLiteral(R"("descripcion" : "\u00f1\r\nx\"\\\u0001")")));

    d.Poliza = QByteArray("abc");
    // Day 25569 is the start of 1970, so only the half day is left: 0.5 times 86400000 gives
    // 43200000.
    d.FechaAlta = 25569.5; // 1970-01-01 12:00 UTC
    const QString filled = d.ToJSON();
    QVERIFY(filled.contains(QStringLiteral(R"("Poliza" : { "$binary" : "YWJj", "$type" : "00" })")));
    QVERIFY(filled.contains(QStringLiteral(R"("FechaAlta" : { "$date" : 43200000 })")));
}

// The members are compared at the start or end of the text because their place, and not just their
// presence, is what is being checked.
void TestJsonRecords::publicDataFieldsComeFirst() {
    TEvtDua e;
    e.idDeclarante = 5;
    // Set after idDeclarante here, but the output order comes from the class and not from the
    // order of the assignments.
    e.Setdeclaracion(QStringLiteral("D1"));
    QCOMPARE(e.ToJSON(), QStringLiteral(R"({ "idDeclarante" : 5, "declaracion" : "D1" })"));
    TAsocDoc a;
    QVERIFY(a.ToJSON().startsWith(QStringLiteral(R"({ "CantDocs" : 0, "IdMensaje" : "")")));
    QVERIFY(a.ToJSON().endsWith(QStringLiteral(R"("DocumentosItem" : [] })")));
    TRespuestaDec r;
    QVERIFY(
        r.ToJSON().startsWith(QStringLiteral(R"({ "FechaHoraTrans" : { "$date" : -2209161600000 }, "NroTrans" : 0)")));
}

void TestJsonRecords::roundTripDeclaration() {
    const TDatDec d = filledDeclaration(5);
    const QString json = d.ToJSON();
    const TDatDec back = TDatDec::FromJSON(json);
    // The items were added with AgregaItem, which leaves Items_Specified unset, while reading a
    // text that names Items sets it. The records still have to be equal, so the comparison cannot
    // depend on that flag.
    QVERIFY(back == d);
    // Writing the copy again also catches differences that show in the text, such as order or
    // number format.
    QCOMPARE(back.ToJSON(), json);
    // This check must come before the dereference on the next line: a failing QVERIFY leaves the
    // function.
    QVERIFY(back.Items[0].importeFlete.has_value());
    QCOMPARE(back.Items[0].importeFlete->Valor, 0.0);
    QVERIFY(!back.Items[0].importeSeguro.has_value());
    QCOMPARE(back.Poliza, d.Poliza);
    QCOMPARE(back.NombreUsuario, d.NombreUsuario);
}

// Goes through deeper nesting than the declaration: importer, suppliers, invoices and items, then
// a manifest with titles that hold lines and containers.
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
    // The same item twice, so equal neighbours have to stay two elements. The braced list takes
    // copies, which is why iv is completed before this call, and f before it is put into p.
    f.SetItems({iv, iv});
    p.SetFacturas({f});
    v.SetProvedores({p});
    const QString vj = v.ToJSON();
    QVERIFY(vj.contains(QStringLiteral(R"("Provedores" : [)")));
    QVERIFY(TDecVal::FromJSON(vj) == v);

    TDatMan m;
    m.Setidentificador(QStringLiteral("MAN-1"));
    // Three quarters of a day is 64800000 ms exactly, so the fraction survives the trip through
    // whole milliseconds.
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
    // Copied before the change of Tipo, so the two corrections differ in that member alone and a
    // swap of the elements would show.
    TItemCorr c2 = c1;
    c2.Tipo = 6;
    m.Correciones = {c1, c2};
    TRegistroMan reg;
    reg.NroTrans = QStringLiteral("T1");
    m.Registro = reg;
    const QString mj = m.ToJSON();
    // The fragment runs past the first closing brace to fix the separator between elements, a
    // comma and one space, and to show that members left empty are written too.
    QVERIFY(mj.contains(QStringLiteral(
        R"("Correciones" : [{ "Tipo" : 3, "NroTrans" : "", "FechaHoraTrans" : "", "IdSolicitud" : "", "Aceptada" : "P" }, )")));
    const TDatMan back = TDatMan::FromJSON(mj);
    QVERIFY(back == m);
    QCOMPARE(back.Correciones.size(), 2);
}

// Texts that are not in the form the writer produces but that the reader must still take.
// TDocumento serves as the sample record, and the result is seen by writing it back.
void TestJsonRecords::readerAcceptsValueForms_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("expected"); // the record written back, member of interest only
    QTest::addColumn<QString>("member");
    // A null for a string reads as the empty string and is written as such, not as null again.
    QTest::newRow("string null") << R"({ "codDocumento" : null })"
                                 << R"("")"
                                 << "codDocumento";
    QTest::newRow("int fraction") << R"({ "Registrada" : 7.9 })"
                                  << "7"
                                  << "Registrada";
    // Together with the row above this shows that the fraction is dropped towards zero: -7.9 gives
    // -7, where rounding down would give -8.
    QTest::newRow("int negative fraction") << R"({ "Registrada" : -7.9 })"
                                           << "-7"
                                           << "Registrada";
    QTest::newRow("int text") << R"({ "Registrada" : "42" })"
                              << "42"
                              << "Registrada";
    QTest::newRow("int exponent") << R"({ "Registrada" : 1e3 })"
                                  << "1000"
                                  << "Registrada";
    // An unknown member is skipped with its whole value, however nested, and the reading must go
    // on correctly at the member after it.
    QTest::newRow("unknown skipped") << R"({ "x" : [1, {"a" : [null]}], "_t" : "T", "Registrada" : 1 })"
                                     << "1"
                                     << "Registrada";
    // Member names are matched with their case, so registrada is one more unknown name and
    // Registrada keeps its initial 0.
    QTest::newRow("case differs: unset") << R"({ "registrada" : 5 })"
                                         << "0"
                                         << "Registrada";
}

void TestJsonRecords::readerAcceptsValueForms() {
    QFETCH(QString, json);
    QFETCH(QString, expected);
    QFETCH(QString, member);
    const TDocumento d = TDocumento::FromJSON(json);
    const QString out = d.ToJSON();
    // The two-argument form of arg replaces both places in one pass, so a percent sign inside the
    // member name would not be taken for a placeholder.
    QVERIFY2(out.contains(QStringLiteral("\"%1\" : %2").arg(member, expected)), qPrintable(out));
}

// Each row gives a member a value its type cannot take. The message names the type the member
// expects, not the kind of value found.
void TestJsonRecords::readerErrors_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("error");
    QTest::newRow("string from number") << R"({ "codDocumento" : 5 })"
                                        << "Unsupported String deserialization type";
    QTest::newRow("int from bool") << R"({ "Registrada" : true })"
                                   << "Unsupported Int32 deserialization type";
    // 3000000000 is above the largest 32-bit integer, 2147483647. It must raise an error and not
    // wrap around to a negative number.
    QTest::newRow("int overflow") << R"({ "Registrada" : 3000000000 })"
                                  << "Unsupported Int32 deserialization type";
    QTest::newRow("int64 from array") << R"({ "Id" : [] })"
                                      << "Unsupported Int64 deserialization type";
    QTest::newRow("double from text") << R"({ "importe" : "abc" })"
                                      << "Unsupported Double deserialization type";
    QTest::newRow("bool from object") << R"({ "Leido" : {} })"
                                      << "Unsupported Boolean deserialization type";
    QTest::newRow("date from small int") << R"({ "Fecha" : 5 })"
                                         << "Unsupported TDateTime deserialization type";
    QTest::newRow("bytes from number") << R"({ "Imagen" : 5 })"
                                       << "Unsupported TBytes deserialization type";
    QTest::newRow("object from string") << R"({ "Operacion" : "x" })"
                                        << "Unsupported Object deserialization type";
    // A list given an object fails with the same message as a record given a string; there is no
    // separate one for arrays.
    QTest::newRow("array from object") << R"({ "Documentos" : {} })"
                                       << "Unsupported Object deserialization type";
}

void TestJsonRecords::readerErrors() {
    QFETCH(QString, json);
    QFETCH(QString, error);
    // Each row names a member of one of these classes; the others skip it.
    auto tryAll = [&] {
        // The class is picked by searching the text for the member name. The closing quote in some
        // of the patterns keeps longer names out: Fecha followed by a quote does not match
        // FechaAlta. A new row whose member is not listed here goes to TDocumento, and if that
        // class lacks the member it is skipped and the row ends in "no error".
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
        // Compared as a whole: these conversion errors carry no position in front, unlike the
        // budget errors checked in readerBudget.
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

// The flag says that the text named the member, whatever its value: an empty string, a null and an
// empty list all count as present.
void TestJsonRecords::flagsFollowPresentMembers() {
    const TDatDec d = TDatDec::FromJSON(QStringLiteral(R"({ "IdMensaje" : "", "Caratula" : null, "Items" : [] })"));
    QVERIFY(d.IdMensaje_Specified());
    QVERIFY(d.Caratula_Specified());
    QVERIFY(d.Items_Specified());
    QVERIFY(!d.Documentos_Specified());
    QVERIFY(!d.Operacion_Specified());

    TDatDec e = TDatDec::FromJSON(QStringLiteral("{ }"));
    // Adding an element in code fills the list but does not raise the flag, so the flag cannot be
    // used to tell whether the list has content.
    e.AgregaItem();
    QCOMPARE(e.Items.size(), 1);
    QVERIFY(!e.Items_Specified());
}

// The additional fields live in one string, a line per field in the form name=value, ended by CR
// LF. This walks through adding, replacing, finding and removing fields.
void TestJsonRecords::camposAdicionales() {
    TBaseCamposAdic c;
    // The line break inside the value becomes a single space; kept as it is, it would end the
    // field early and turn "dos" into a line of its own.
    c.SetValorCampo(QStringLiteral("Nota"), QStringLiteral("uno\r\ndos"));
    QCOMPARE(c.DatosAdicionales, QStringLiteral("Nota=uno dos\r\n"));
    QCOMPARE(c.ObtieneValorCampo(QStringLiteral("NOTA")), QStringLiteral("uno dos"));
    // Names are matched without regard to case, so this replaces the field instead of adding a
    // second one, and the new spelling of the name is what is stored.
    c.SetValorCampo(QStringLiteral("nota"), QStringLiteral("tres"));
    QCOMPARE(c.DatosAdicionales, QStringLiteral("nota=tres\r\n"));
    // Only the first equals sign separates name from value, so the value may contain more of them.
    c.SetValorCampo(QStringLiteral("Otro"), QStringLiteral("x=y"));
    QCOMPARE(c.ObtieneValorCampo(QStringLiteral("otro")), QStringLiteral("x=y"));
    // Setting an empty value removes the line altogether; no "NOTA=" is left behind.
    c.SetValorCampo(QStringLiteral("NOTA"), QString());
    QCOMPARE(c.DatosAdicionales, QStringLiteral("Otro=x=y\r\n"));
    QVERIFY(!c.ExisteValorCampo(QStringLiteral("Nota")));

    TBaseCamposAdic s;
    // A text not produced by SetValorCampo: spaces around a name, a line without an equals sign,
    // and lone LF and CR as line ends.
    s.DatosAdicionales = QStringLiteral("  Clave = 1\nsin igual\rOtra=2");
    // Finding a field ignores case but does not trim the stored name, so the padded name is not
    // found. Deleting works the other way round: the calls below trim the name but mind its case.
    QVERIFY(!s.ExisteValorCampo(QStringLiteral("Clave")));
    QVERIFY(!s.ExisteValorCampo(QStringLiteral("sin igual")));
    s.EliminaValorCampo(QStringLiteral("clave")); // case counts: nothing deleted, text rewritten
    QCOMPARE(s.DatosAdicionales, QStringLiteral("  Clave = 1\r\nsin igual\r\nOtra=2\r\n"));
    // Removes the padded line that ExisteValorCampo did not find above. The line without an equals
    // sign stays, since no deletion names it.
    s.EliminaValorCampo(QStringLiteral("Clave"));
    QCOMPARE(s.DatosAdicionales, QStringLiteral("sin igual\r\nOtra=2\r\n"));
    QCOMPARE(s.ObtieneValorCampo(QStringLiteral("otra")), QStringLiteral("2"));

    // A text of nothing but blanks, and one never set, must behave as having no fields.
    TBaseCamposAdic blank;
    blank.DatosAdicionales = QStringLiteral("  \r\n");
    QCOMPARE(blank.ObtieneValorCampo(QStringLiteral("x")), QString());
    QVERIFY(!TBaseCamposAdic().ExisteValorCampo(QStringLiteral("x")));
}

// Applies one answer twice, first without and then with a liquidation, each time to a fresh copy
// of the same declaration so that the first run cannot influence the second.
void TestJsonRecords::aplicaRespuesta() {
    TDatDec d = filledDeclaration(2);
    d.IdLiquidacion = QStringLiteral("OLD");
    TDatDecResp r;
    r.SetidDeclaracionRegistrada(QStringLiteral("REG-5"));
    TItemDec ri;
    ri.nroItem = 2; // its answer item has no liquidation: item 2 loses its own
    // The declaration has items 1 and 2, so this answer item matches neither of them; applying the
    // answer has to get past it.
    TItemDec unknown;
    unknown.nroItem = 99;
    unknown.Liquidacion.emplace();
    r.SetItems({ri, unknown});

    TDatDec noLiq = d;
    noLiq.AplicaRespuesta(r);
    QCOMPARE(noLiq.IdRegistro, QStringLiteral("REG-5"));
    // Without a liquidation in the answer the declaration loses its own, but the old identifier
    // stays.
    QCOMPARE(noLiq.IdLiquidacion, QStringLiteral("OLD"));
    QVERIFY(!noLiq.Liquidacion);
    QVERIFY(noLiq.Items[0].Liquidacion); // not named by the answer
    QVERIFY(!noLiq.Items[1].Liquidacion);

    TLiqDec liq;
    // This identifier is what ends up in IdLiquidacion of the declaration, replacing OLD.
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
    // The text was assigned directly to t.concepto, without its setter, yet the flag is set in the
    // result: it is applying the answer that raises it. The flag of the liquidation itself,
    // checked below, has to stay as it was.
    QVERIFY(withLiq.Liquidacion->Tributos[0].concepto_Specified());
    QCOMPARE(withLiq.Liquidacion->Tributos[0].importe, 3.5);
    QCOMPARE(withLiq.Liquidacion_Specified(), flagBefore);
}

// The five titles cover the cases of AsignadeclaracionExpo: an asterisk is cleared, an ordinary
// value is kept, the marker titulo-anticipado and a blank are replaced by the value from the other
// manifest, and the marker with a leading space counts as an ordinary value.
void TestJsonRecords::manifestTitles() {
    TDatMan m;
    // A title that is not found gives a result that tests as false, so callers have to check it
    // before using it.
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
    // The search ignores case: T1 finds the title stored as t1, whose own spelling is left alone.
    QCOMPARE(m.BuscaTitulo(QStringLiteral("T1"))->nroTitulo, QStringLiteral("t1"));

    TDatMan other;
    for (const char* n : {"T1", "T2", "T3", "T4", "T5"}) {
        TTitulo t;
        t.nroTitulo = QString::fromLatin1(n);
        // Every title gets a value of its own, so a kept, a cleared and a replaced value can be
        // told apart, as can one taken from the wrong title.
        t.declaracionExpo = QStringLiteral("EXP-") + t.nroTitulo;
        other.Titulos.append(t);
    }
    m.AsignadeclaracionExpo(other);
    // Cleared even though the other manifest offers EXP-T1 for this title.
    QCOMPARE(m.Titulos[0].declaracionExpo, QString());
    QCOMPARE(m.Titulos[1].declaracionExpo, QStringLiteral("keep"));
    QCOMPARE(m.Titulos[2].declaracionExpo, QStringLiteral("EXP-T3"));
    QCOMPARE(m.Titulos[3].declaracionExpo, QStringLiteral(" TITULO-ANTICIPADO"));
    QCOMPARE(m.Titulos[4].declaracionExpo, QStringLiteral("EXP-T5"));
}

void TestJsonRecords::respuestaVariasConstructor() {
    // The braces matter: with round brackets the line would declare a function named r instead of
    // building an object.
    const TRespuestaVarias r{QString()};
    QVERIFY(r.DatErr_Specified());
    QCOMPARE(r.DatErr->Mensages.size(), 1);
    QVERIFY(r.DatErr->Mensages_Specified());
    // Even an empty text produces one message, with the code 000, so the error block is never
    // without an entry here.
    QCOMPARE(r.DatErr->Mensages[0].ToJSON(),
             QStringLiteral(R"({ "codError" : "000", "descripcion" : "", "refAdicional" : "" })"));

    const TRespuestaDec only = TRespuestaDec::FromJSON(
        QStringLiteral(R"({ "DatErr" : { "Mensages" : [{ "codError" : "1", "descripcion" : "x" }] } })"));
    // The blocks the text does not name must stay unset, since a caller tells the kind of answer
    // by which of them is filled.
    QVERIFY(!only.DatDecResp && !only.RetDecResp && !only.SolCanResp);
    QCOMPARE(only.DatErr->Mensages.size(), 1);
}

// ---- Texts written by hand from the record tables ----
// The round trip above compares the writer with the reader, which walk the same field
// lists; these texts do not come from those lists, so a property that is misnamed,
// missing, of the wrong kind or out of order fails here.

static QString fixtureText(const QString& name) {
    // QBX_TEST_DATA must be a string literal supplied by the build, because it is joined to the
    // slash at compile time.
    QFile f(QStringLiteral(QBX_TEST_DATA "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // A file that cannot be opened gives an empty string, which checkText reports as a missing
    // fixture.
    return QString::fromUtf8(f.readAll());
}

static TDatDti builtTransit() {
    TDatDti t;
    t.SetidentificadorTransito(QStringLiteral("TRN-1"));
    t.idDeclarante = 1234;
    t.SettipoTransito(QStringLiteral("DTIE"));
    t.SetidentificadorDTI(QStringLiteral("DTI-77"));
    t.SetaduanaPar(QStringLiteral("0101"));
    t.SetaduanaDst(QStringLiteral("0202"));
    t.SetpaisProc(QStringLiteral("GT"));
    t.SetpaisDst(QStringLiteral("HN"));
    t.SetidExportador(QStringLiteral("08019999123456"));
    t.Setexportador(QStringLiteral("Exportadora España"));
    t.SetdireccionExp(QStringLiteral("Calle 1\r\nZona 4"));
    t.SettelFaxExp(QStringLiteral("2222-0000"));
    t.Setconsignatario(QStringLiteral("Consignataria \"La Ceiba\""));
    t.SetdireccionCgt(QStringLiteral("Col. Centro"));
    t.SettelFaxCgt(QStringLiteral("2233-1111"));
    t.Settransportista(QStringLiteral("Transportes del Norte"));
    t.SetdireccionTrn(QStringLiteral("Km 5"));
    t.SettelFaxTrn(QStringLiteral("2244-2222"));
    t.fechaAduPar = 45366; // 15 March 2024
    t.paginasDTI = 2;
    // Half a day after fechaAduPar: the date above is 1710460800000 ms in the text, and noon adds
    // 43200000.
    t.fechaSalidaTransito = 45366.5; // the same day at noon
    t.SethoraSalidaTransito(QStringLiteral("12:00"));
    t.plazoTransito = 72;
    t.SetreferenciaExt(QStringLiteral("EXT-9"));
    t.SetnroContenedor(QStringLiteral("MSCU1234565"));
    t.SetmatriculaTransporte(QStringLiteral("C123ABC"));
    t.SetpaisRegistroTransporte(QStringLiteral("GT"));
    t.SetmatriculaRemolque(QStringLiteral("TC-456"));
    t.SetpaisRegistroRemolque(QStringLiteral("SV"));
    t.nroEjesTransporte = 3;
    t.SetnroPrecinto(QStringLiteral("P-0001"));
    t.pesoTransporteKg = 8500.5;
    t.SetmarcaTransporte(QStringLiteral("Volvo"));
    t.SetmotorTransporte(QStringLiteral("M-1"));
    t.SetchasisTransporte(QStringLiteral("CH-1"));
    t.nroEjesRemolque = 2;
    t.pesoRemolqueKg = 4000;
    t.SetregistroTransportista(QStringLiteral("RT-55"));
    t.SetnombreConductor(QStringLiteral("Juan Pérez"));
    t.SetdocConductor(QStringLiteral("0801-1980-00001"));
    t.SetpaisConductor(QStringLiteral("HN"));
    t.SetlicenciaConductor(QStringLiteral("L-12"));
    t.SetpaisLicConductor(QStringLiteral("NI"));
    t.SetmarcasBultos(QStringLiteral("S/M"));
    t.SetidManifiesto(QStringLiteral("MAN-3"));
    TItemDti cancels;
    cancels.nroItem = 1;
    cancels.cantBultos = 10;
    cancels.SetclaseBultos(QStringLiteral("CJ"));
    cancels.Setdescripcion(QStringLiteral("Café en grano"));
    cancels.SetpartidaAraSAC(QStringLiteral("0901.11.00"));
    cancels.pesoBrutoKg = 690.25;
    cancels.valorDeclarado = 15000;
    cancels.SetdecACancelar(QStringLiteral("DEC-1"));
    cancels.nroItemACancelar = 3;
    cancels.SetuniCancelar(QStringLiteral("KG"));
    cancels.SetcantCancelar(TDouble{690});
    TItemDti plain; // no cancellation data: no amount is written for it
    plain.nroItem = 2;
    // Below the limit for fixed notation, so the fixture holds it as 1E-5.
    plain.valorDeclarado = 0.00001;
    t.SetItems({cancels, plain});
    TBultoDti b;
    b.Setmanifiesto(QStringLiteral("MAN-3"));
    b.SettituloTransporte(QStringLiteral("BL-1"));
    b.SetcancelaGlobal(QStringLiteral("N"));
    TLineaBultoDti l;
    l.nroLinea = 1;
    l.cantAfectada = 10;
    l.pesoAfectado = 690.25;
    b.SetLineas({l});
    t.SetBultos(b);
    return t;
}

static TRespuestaDti builtTransitAnswer() {
    TRespuestaDti r;
    // 0.4375 of a day is 37800000 ms, or ten and a half hours, and is exact in binary, so it comes
    // back as the same double.
    r.FechaHoraTrans = 45366.4375; // 10:30
    r.NroTrans = 7;
    r.SetfechaHoraTrn(QStringLiteral("2024-03-15 10:30:00"));
    r.SetnroTransaccion(QStringLiteral("TX-42"));
    r.Settexto(QStringLiteral("Consulta exitosa"));
    r.SetXMLSol(QStringLiteral("<sol/>"));
    r.SetXMLResp(QStringLiteral("<resp/>"));
    TTrnPend p;
    p.SetnroTransaccion(QStringLiteral("TX-41"));
    r.SetTrnPend(p);
    TDatDtiResp d;
    d.SetidentificadorDTI(QStringLiteral("DTI-77"));
    d.SetidentificadorTransito(QStringLiteral("TRN-1"));
    r.SetDatDtiResp(d);
    TSolTrasResp s;
    s.SetidTrasbordoRegistrado(QStringLiteral("TB-5"));
    s.SetidManifiesto(QStringLiteral("MAN-3"));
    r.SetSolTrasResp(s);
    TRcieDtiResp rc;
    rc.SetNO_DTI(QStringLiteral("D1"));
    rc.SetNO_DUT(QStringLiteral("U1"));
    rc.SetINDICADOR(QStringLiteral("S"));
    r.SetRcieDtiResp(rc);
    // A means of transport with many neighbouring members of the same type. It is filled
    // completely before it goes into the list below, because the braced list takes a copy.
    TItemMedioTransporteDTI m;
    m.AnioId = 2024;
    m.NroId = 17;
    m.MedioId = 1;
    m.IdSolicitud = QStringLiteral("0");
    m.nomtransportista = QStringLiteral("Transportes del Norte");
    m.SetmatriculaTransporte(QStringLiteral("C123ABC"));
    m.Settransportista(QStringLiteral("08019999123456"));
    m.SetnroContenedor(QStringLiteral("MSCU1234565"));
    m.SetmatriculaRemolque(QStringLiteral("TC-456"));
    m.nroEjesTransporte = 3;
    m.SetnroPrecinto(QStringLiteral("P-0001"));
    m.pesoTransporteKg = 8500.5;
    m.SetmarcaTransporte(QStringLiteral("Volvo"));
    m.SetmotorTransporte(QStringLiteral("M-1"));
    m.SetchasisTransporte(QStringLiteral("CH-1"));
    m.nroEjesRemolque = 2;
    m.pesoRemolqueKg = 4000;
    m.SetnombreConductor(QStringLiteral("Juan"));
    m.SetdocConductor(QStringLiteral("0801"));
    m.SetpaisConductor(QStringLiteral("HN"));
    m.SetlicenciaConductor(QStringLiteral("L-12"));
    m.cantidadBultos = 10;
    m.pesoBultos = 690.25;
    m.SetidTransito(QStringLiteral("TRN-1"));
    TRetMTraResp mt;
    mt.idDeclarante = 1234;
    mt.Setdeclaracion(QStringLiteral("DEC-1"));
    mt.SetMediosTransporte({m});
    r.SetRetMTraResp(mt);
    TCorMTraResp c;
    c.Setdeclaracion(QStringLiteral("DEC-1"));
    c.Settexto(QStringLiteral("Corregido"));
    r.SetCorMTraResp(c);
    TRetMTDtiResp v;
    v.idDeclarante = 1234;
    v.SetregistroTransportista(QStringLiteral("RT-55"));
    v.SetmatriculaTransporte(QStringLiteral("C123ABC"));
    v.nroEjesTransporte = 3;
    v.SetmarcaTransporte(QStringLiteral("Volvo"));
    v.SetmotorTransporte(QStringLiteral("M-1"));
    v.SetchasisTransporte(QStringLiteral("CH-1"));
    r.SetRetMTDtiResp(v);
    TRetNTraResp n;
    n.SetidentificadorTransito(QStringLiteral("TRN-1"));
    r.SetRetNTraResp(n);
    TGenSttResp g;
    g.Setdeclaracion(QStringLiteral("DEC-1"));
    g.SetnroRecibo(QStringLiteral("R-9"));
    g.SetidLiqExterno(QStringLiteral("LIQ-3"));
    g.importeAPagar = 1234.5;
    r.SetGenSttResp(g);
    return r;
}

static TSolTras builtTranshipment() {
    TSolTras s;
    s.idDeclarante = 1234;
    s.Setaduana(QStringLiteral("0101"));
    s.Settransportista(QStringLiteral("TR-1"));
    s.SetmedioTrn(QStringLiteral("4"));
    s.SetpaisDestinoTrn(QStringLiteral("SV"));
    s.SetnomMedioTrn(QStringLiteral("Camión"));
    s.SetmanifiestoImpo(QStringLiteral("MAN-3"));
    s.fechaPartida = 45366;
    TItemTras first;
    first.nroLinea = 1;
    first.Setmarcas(QStringLiteral("S/M"));
    first.cantidad = 5;
    first.pesoBruto = 100.5;
    // Nothing but the line number is set; the remaining members still appear in the fixture with
    // their initial values.
    TItemTras second;
    second.nroLinea = 2;
    TTituloTras t;
    t.SettituloTransporte(QStringLiteral("BL-1"));
    t.SetLineas({first, second});
    s.SetTitulo(t);
    return s;
}

static TSalDep builtWarehouseExit() {
    TSalDep s;
    s.idDeclarante = 1234;
    s.Setaduana(QStringLiteral("0101"));
    s.SetcodDeposito(QStringLiteral("DEP-7"));
    s.fechaDeSalida = 45366.5;
    s.SetTipoSalida(QStringLiteral("T"));
    TLineaSalDep l;
    l.nroLinea = 1;
    l.cantSalida = 4;
    l.pesoBruto = 80.125;
    l.Setcomentario(QStringLiteral("parcial"));
    TDocumentoSalDep d;
    d.SetdocSalida(QStringLiteral("DS-1"));
    d.SettituloTransporte(QStringLiteral("BL-1"));
    d.SetLineas({l});
    s.SetDocumento(d);
    TTransportista t;
    t.SettipoTransporte(QStringLiteral("C"));
    t.SetmatriculaTransporte(QStringLiteral("C123ABC"));
    t.SetindicadorTransporte(QStringLiteral("1"));
    t.SetnombreConductor(QStringLiteral("Juan"));
    t.SetidentidadConductor(QStringLiteral("0801"));
    t.SetnacionalidadConductor(QStringLiteral("HN"));
    // A null string is written as an empty one and read back as empty. Qt compares the two as
    // equal, so the check by value still holds.
    t.Setobservaciones(QString());
    s.SetTransportista(t);
    return s;
}

static TRespuestaDep builtWarehouseAnswer() {
    TRespuestaDep r;
    r.SetfechaHoraTrn(QStringLiteral("2024-03-15 10:30:00"));
    r.SetnroTransaccion(QStringLiteral("TX-43"));
    TMensajeError e1;
    e1.SetcodError(QStringLiteral("E101"));
    e1.Setdescripcion(QStringLiteral("Depósito no autorizado"));
    e1.SetrefAdicional(QStringLiteral("DEP-7"));
    // The additional reference is left out on purpose of the values set here, and so stands in the
    // text as an empty string.
    TMensajeError e2;
    e2.SetcodError(QStringLiteral("E102"));
    e2.Setdescripcion(QStringLiteral("Línea 2 sin saldo"));
    TDatErr err;
    err.SetMensages({e1, e2});
    r.SetDatErr(err);
    TTrnPend p;
    p.SetnroTransaccion(QStringLiteral("TX-40"));
    r.SetTrnPend(p);
    TLineaIngDepResp il;
    il.nroLinea = 1;
    il.SetclaseBulto(QStringLiteral("CJ"));
    il.cantManifestada = 10;
    il.cantIngresada = 9;
    // The difference is signed: 9 received against 10 announced gives -1, and likewise 621 against
    // 690.25 gives -69.25 for the weight. This puts negative values into the fixture for both
    // members.
    il.cantSobFal = -1;
    il.pesoManifestado = 690.25;
    il.pesoIngresado = 621;
    il.pesoSobFal = -69.25;
    TIngDepResp in;
    in.Setmanifiesto(QStringLiteral("MAN-3"));
    in.SettituloTransporte(QStringLiteral("BL-1"));
    in.SetidIrregularidad(QStringLiteral("IRR-1"));
    in.SetLineas({il});
    r.SetIngDepResp(in);
    TSalDepResp out;
    out.SetnroSalida(QStringLiteral("S-1"));
    out.SetdocSalida(QStringLiteral("DS-1"));
    r.SetSalDepResp(out);
    TLineaAvFalDepResp al;
    al.nroLinea = 2;
    al.cantDeposito = 5;
    al.cantSobFal = 1;
    al.cantAveriada = 2;
    al.pesoDeposito = 50;
    al.pesoSobFal = 10;
    TAvFalDepResp av;
    av.Setmanifiesto(QStringLiteral("MAN-3"));
    av.SettituloTransporte(QStringLiteral("BL-1"));
    av.SetidIrregularidad(QStringLiteral("IRR-2"));
    av.SetLineas({al});
    r.SetAvFalDepResp(av);
    TSalDeaResp dea;
    dea.SetdocSalida(QStringLiteral("DS-2"));
    r.SetSalDeaResp(dea);
    TSolTDepResp tr;
    tr.SetidSolicitudTraslado(QStringLiteral("ST-1"));
    tr.SetidManifiesto(QStringLiteral("MAN-3"));
    r.SetSolTDepResp(tr);
    TLineaRetLbs ll;
    ll.nroLinea = 1;
    ll.cantSalida = 4;
    ll.pesoBruto = 80.125;
    TTituloRetLbs lt;
    lt.SettituloTransporte(QStringLiteral("BL-1"));
    lt.SetLineas({ll});
    TRetLbsResp lbs;
    lbs.SetdocSalida(QStringLiteral("DS-1"));
    lbs.SetTitulos({lt});
    r.SetRetLbsResp(lbs);
    // SolReenvResp and IngDeaResp are never set above; warehouseAnswerKeepsItsCommonPart checks
    // that they are still unset after reading.
    return r;
}

// Both directions for one class: the record built in code writes the text, and the text
// read and written again gives itself back.
template <class T> static void checkText(const T& built, const QString& text) {
    // A failing check leaves this helper but not its caller, which is why the calls in
    // handWrittenTexts are followed by nothing else.
    QVERIFY2(!text.isEmpty(), "fixture missing");
    // Writing is compared first, so a failure here points to the writer or the fixture before the
    // reader is involved.
    QCOMPARE(built.ToJSON(), text);
    const T read = T::FromJSON(text);
    QCOMPARE(read.ToJSON(), text);
    // Needed besides the text comparison: two records can give the same text and still differ, for
    // example in digits beyond the fifteenth.
    QVERIFY(read == built);
}

void TestJsonRecords::handWrittenTexts_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("transit") << "transito.json";
    QTest::newRow("transit answer") << "respuesta_transito.json";
    QTest::newRow("transhipment request") << "trasbordo.json";
    QTest::newRow("warehouse exit request") << "salida_deposito.json";
    QTest::newRow("warehouse answer with errors") << "respuesta_deposito.json";
}

void TestJsonRecords::handWrittenTexts() {
    QFETCH(QString, file);
    const QString text = fixtureText(file);
    // Each file needs its own record type, so the choice is made by name. A new row must get a
    // branch here, or it falls into the last one and is compared with the warehouse answer.
    if (file == QLatin1String("transito.json"))
        checkText(builtTransit(), text);
    else if (file == QLatin1String("respuesta_transito.json"))
        checkText(builtTransitAnswer(), text);
    else if (file == QLatin1String("trasbordo.json"))
        checkText(builtTranshipment(), text);
    else if (file == QLatin1String("salida_deposito.json"))
        checkText(builtWarehouseExit(), text);
    else
        checkText(builtWarehouseAnswer(), text);
}

void TestJsonRecords::warehouseAnswerKeepsItsCommonPart() {
    // The error block and the transaction of a warehouse answer are what tells a failure.
    const TRespuestaDep r = TRespuestaDep::FromJSON(fixtureText(QStringLiteral("respuesta_deposito.json")));
    QVERIFY(r.DatErr_Specified());
    // Guards the dereferences below, since a failing check leaves the function.
    QVERIFY(r.DatErr);
    QCOMPARE(r.DatErr->Mensages.size(), 2);
    QCOMPARE(r.DatErr->Mensages[0].codError, QStringLiteral("E101"));
    QCOMPARE(r.DatErr->Mensages[0].descripcion, QStringLiteral("Depósito no autorizado"));
    // The answer's own transaction and the pending one have different numbers, TX-43 and TX-40, so
    // mixing up the two members of the same name would show.
    QCOMPARE(r.nroTransaccion, QStringLiteral("TX-43"));
    QCOMPARE(r.TrnPend->nroTransaccion, QStringLiteral("TX-40"));
    QVERIFY(!r.SolReenvResp && !r.IngDeaResp);
    QCOMPARE(r.SalDepResp->nroSalida, QStringLiteral("S-1"));
}

// ---- What a text may make the reader allocate ----

// { "<padding member>" : "xxx…", "<list>" : [e, e, …] }: the padding, a member that no
// class has, only lengthens the text.
static QString listText(const QString& list, const QString& element, int count, int padding) {
    QString text;
    // Reserves the full length at once, as some rows build texts of several million characters;
    // the 64 covers the names, brackets and separators.
    text.reserve(padding + count * (element.size() + 1) + 64);
    text += QStringLiteral("{ ");
    if (padding > 0)
        text += QStringLiteral("\"relleno\" : \"") + QString(padding, u'x') + QStringLiteral("\", ");
    text += QLatin1Char('"') + list + QStringLiteral("\" : [");
    for (int i = 0; i < count; ++i) {
        if (i)
            text += QLatin1Char(',');
        text += element;
    }
    text += QStringLiteral("] }");
    return text;
}

void TestJsonRecords::readerBudget_data() {
    QTest::addColumn<QString>("record"); // the class read
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("padding");
    QTest::addColumn<QString>("error"); // empty: the text is read
    // Two separate limits are tested: the memory taken by the records, and the number of elements
    // in one list. Each row names the one that must stop it.
    const QString records = QStringLiteral("demasiados registros para el tamaño del texto");
    const QString elements = QStringLiteral("demasiados elementos en una lista para el tamaño del texto");
    // Lists of "{}" or "null" once took hundreds of times their text's size (6 MB of "{}"
    // items, 4 GB); 1 MB shows the same, since the budget grows with the text.
    QTest::newRow("empty items") << "TDatDec"
                                 << "Items"
                                 << "{}" << 350000 << 0 << records;
    // A null element costs as much as an empty object, because it too becomes a record in the
    // list; 200000 of them make a text of about 1 MB.
    QTest::newRow("null items") << "TDatDec"
                                << "Items"
                                << "null" << 200000 << 0 << records;
    QTest::newRow("null documents") << "TDatDec"
                                    << "Documentos"
                                    << "null" << 200000 << 0 << records;
    // A short text of small records is held by the number of elements instead.
    QTest::newRow("small records, many") << "TDVAAsoDUA"
                                         << "DVAS"
                                         << "{}" << 100000 << 0 << elements;
    // These 4096 elements take a text of only about 12 KB and must be read, while the 100000 of
    // the row above, in about 300 KB, must not.
    QTest::newRow("small records within the floor") << "TDVAAsoDUA"
                                                    << "DVAS"
                                                    << "{}" << 4096 << 0 << QString();
    // A long text allows many elements, up to the absolute cap and no further.
    const int cap = int(qbx::jsonlimits::kArrayElementsCap);
    QTest::newRow("at the element cap") << "TDVAAsoDUA"
                                        << "DVAS"
                                        << "{}" << cap << 6000000 << QString();
    // One element more than the row above, with the same padding, so the cap alone makes the
    // difference.
    QTest::newRow("over the element cap") << "TDVAAsoDUA"
                                          << "DVAS"
                                          << "{}" << cap + 1 << 6000000 << elements;
}

void TestJsonRecords::readerBudget() {
    QFETCH(QString, record);
    QFETCH(QString, list);
    QFETCH(QString, element);
    QFETCH(int, count);
    QFETCH(int, padding);
    QFETCH(QString, error);
    const QString text = listText(list, element, count, padding);
    try {
        // The record names in the rows are plain labels resolved here; a name other than TDatDec
        // is read as TDVAAsoDUA.
        if (record == QLatin1String("TDatDec")) {
            const TDatDec d = TDatDec::FromJSON(text);
            // A row fills either Items or Documentos and the other stays empty, so the sum is the
            // size of whichever list was used.
            QCOMPARE(d.Items.size() + d.Documentos.size(), count);
        } else {
            const TDVAAsoDUA d = TDVAAsoDUA::FromJSON(text);
            QCOMPARE(d.DVAS.size(), count);
        }
        // Reached only when the text was read; a row that expects an error has to fail at this
        // point. The first check in the handler covers the opposite case, an error where none was
        // expected.
        QVERIFY2(error.isEmpty(), "read a text over the budget");
    } catch (const qbx::Error& e) {
        QVERIFY2(!error.isEmpty(), qPrintable(e.message()));
        QVERIFY2(e.message().startsWith(QStringLiteral("JSON no válido en la posición ")), qPrintable(e.message()));
        // Only the beginning and the end are compared, since the position in between depends on
        // the size of the records.
        QVERIFY2(e.message().endsWith(error), qPrintable(e.message()));
        // The reading stopped where the budget ran out, not at the end of the text: what
        // it had allocated by then is bounded by the budget.
        const qint64 at = e.message().section(QLatin1Char(' '), 5, 5).chopped(1).toLongLong();
        if (error.contains(QLatin1String("registros")))
            QVERIFY2(at < text.size() / 4, qPrintable(e.message()));
    }
}

void TestJsonRecords::readerBudgetKeepsWrittenDocuments() {
    // A declaration of 3,000 items with every member written is well inside the budget,
    // and its text alone (without the floor) would pay for its items.
    const TDatDec d = filledDeclaration(3000);
    const QString text = d.ToJSON();
    // The casts keep the product in signed 64-bit arithmetic; sizeof alone is unsigned and would
    // mix signs in the comparison. It counts the item records themselves, not the lists and
    // strings they hold elsewhere.
    QVERIFY(qint64(d.Items.size()) * qint64(sizeof(TItemDec)) < qbx::jsonlimits::kRecordBytesPerChar * text.size());
    // Reading over the budget would throw, so reaching the comparison already shows that the
    // document was accepted.
    QVERIFY(TDatDec::FromJSON(text) == d);
}

// Runs the tests without a GUI application, so no display is needed. The include below brings in
// the generated meta-object code, which is needed there because the test class is declared in a
// .cpp and not in a header.
QTEST_GUILESS_MAIN(TestJsonRecords)
#include "test_json_records.moc"
