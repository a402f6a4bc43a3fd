// Declarations and value declarations imported from XML: the program's own exchange file, the
// outside broker's file, and the dispatch that tells them apart.

#include "qbx_datetime.h"
#include "qbx_importaxml.h"
#include "qbx_mensajes.h"
#include "qbx_xml_broker.h"
#include "qbx_xml_datdec.h"
#include "qbx_xmldoc.h"
#include "testsupport.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace {

// QBX_TEST_DATA has to be a plain string literal, because it is joined to "/" at compile time.
QString dato(const QString& nombre) {
    return QStringLiteral(QBX_TEST_DATA "/") + nombre;
}

// The prologue declares ISO-8859-1, so the body must be ASCII or Latin-1 bytes. A UTF-8 "ñ" (C3
// B1) would be read as two characters; tests of other encodings write their own prologue.
QByteArray datdec(const QByteArray& cuerpo) {
    return "<?xml version='1.0' encoding='ISO-8859-1'?><DAT-DEC>" + cuerpo + "</DAT-DEC>";
}

// Goes straight to the DAT-DEC reader, past the file access and the dispatch. It returns a
// declaration even when reading fails, so a failure shows only in the message boxes and in the
// parts left empty.
TDatDec leeDatDec(const QByteArray& bytes) {
    return qbx::LoadDecFromXML(qbx::LoadDATDEC(bytes));
}

// Titles in the order the boxes were shown. Comparing with a list of one title therefore also
// checks that there was just one box.
QStringList titulos(const qbx::MessageScript& guion) {
    QStringList t;
    for (const qbx::MensajeMostrado& m : guion.shown())
        t << m.titulo;
    return t;
}

} // namespace

// Feeds XML to the two readers and to the dispatch in front of them, and checks both the
// structures filled and the message boxes shown. The datDec tests cover the exchange format,
// despacho() the choice between formats, and the broker tests the declaration and the value
// declaration taken from the same kind of file. A MessageScript created before the import collects
// its boxes, which is how an import that fails halfway is told from one that reads everything. The
// last tests limit how far XML entities may expand.
class TestXmlDeclaraciones : public QObject {
    Q_OBJECT

private slots:
    void datDecCompleto();
    void datDecCaratula_data();
    void datDecCaratula();
    void datDecBultos_data();
    void datDecBultos();
    void datDecMismoNumeroDeItem();
    void datDecHojaConHijosCortaLaLectura();
    void datDecElementoVacioYRaizVacia();
    void datDecCodificacion_data();
    void datDecCodificacion();

    void datDecTextoEnTrozos_data();
    void datDecTextoEnTrozos();
    void despacho_data();
    void despacho();

    void brokerDeclaracion();
    void brokerSinGuiaYSinFacturas();
    void brokerFalloSinLinea();
    void brokerNumerosMalEscritos_data();
    void brokerNumerosMalEscritos();
    void partidaDeHTS_data();
    void partidaDeHTS();

    void brokerDecVal();
    void brokerDecValSinGuia();
    void brokerDecValFalloSeMuestra();

    void entidadesQueSeExpanden_data();
    void entidadesQueSeExpanden();
    void entidadPequenaSeLee();
};

// The expected values mirror datdec_completo.xml, which despacho() reads too, so a change to that
// file has to be followed in both tests. The import must show no box.
void TestXmlDeclaraciones::datDecCompleto() {
    qbx::MessageScript guion;
    const std::optional<TDatDec> r = qbx::LoadDecFromXML(dato("datdec_completo.xml"), nullptr);
    QVERIFY(r);
    QVERIFY(guion.shown().isEmpty());
    const TCaratulaDec& c = *r->Caratula;
    QCOMPARE(c.regimen, u"4000");
    QCOMPARE(c.idDeclarante, 12345);
    QCOMPARE(c.nomDestProv, u"Café & <Cía>");
    // Blanks around a value are part of it and are not trimmed.
    QCOMPARE(c.claseBultos, u"  CJ ");
    QCOMPARE(c.comentario, u"Señal");
    QCOMPARE(c.pesoBruto, 1250.5);
    QCOMPARE(c.canItems, 2);
    QCOMPARE(c.totalFactura, 1000.0);
    QCOMPARE(c.totalFlete, 0.0);
    QCOMPARE(c.totalSeguro, 0.0);
    QCOMPARE(c.totalOGastos, 12.5);
    QCOMPARE(c.plazo, 0);

    QVERIFY(r->Bultos);
    QCOMPARE(r->Bultos->manifiesto, u"MAN-1");
    QCOMPARE(r->Bultos->cancelaGlobal, u"S");
    QCOMPARE(r->Bultos->Lineas.size(), 2);
    QCOMPARE(r->Bultos->Lineas[0].cantAfectada, 3);
    QCOMPARE(r->Bultos->Lineas[0].pesoAfectado, 10.25);
    QCOMPARE(r->Bultos->Lineas[1].nroLinea, -1);
    QCOMPARE(r->Bultos->Lineas[1].cantAfectada, 0);
    QCOMPARE(r->Bultos->Lineas[1].pesoAfectado, 0.0);

    QCOMPARE(r->Documentos.size(), 1);
    QCOMPARE(r->Documentos[0].referencia, u"F-1");
    QCOMPARE(r->InfoComp.size(), 1);
    QCOMPARE(r->MediosTransporte.size(), 1);
    QCOMPARE(r->MediosTransporte[0].nroEjesTransporte, 3);
    QCOMPARE(r->MediosTransporte[0].cantidadBultos, 12.0);
    QCOMPARE(r->MediosTransporte[0].nroEjesRemolque, 0);

    QCOMPARE(r->Items.size(), 2);
    const TItemDec& i1 = r->Items[0];
    QCOMPARE(i1.posArancelaria, u"8703.23.90.00.00");
    QCOMPARE(i1.paisAdquisicion, u"US");
    // Optional amounts have two states: pesoNeto is present with the value 0, pesoBruto is absent.
    // Code that tests only the value would mix them up or read an empty optional.
    QVERIFY(i1.pesoNeto && i1.pesoNeto->Valor == 0);
    QVERIFY(!i1.pesoBruto);
    QCOMPARE(i1.importeFOB->Valor, 500.0);
    QCOMPARE(i1.nroItemAsoc, 0);
    QCOMPARE(i1.nroItemACancelar, -1);
    // Per-item elements standing after all items are found by number, in document order; a
    // number that matches no item is dropped.
    QCOMPARE(i1.Documentos.size(), 2);
    QCOMPARE(i1.Documentos[0].codDocumento, u"004");
    QCOMPARE(i1.Documentos[1].referencia, u"R1b");
    QCOMPARE(i1.Ventajas.size(), 1);
    QCOMPARE(i1.Ventajas[0].codVentaja, u"ABC");
    QCOMPARE(r->Items[1].Documentos.size(), 1);
    QCOMPARE(r->Items[1].Documentos[0].codDocumento, u"005");
    QCOMPARE(r->Items[1].Ventajas.size(), 0);
    // An empty list can still count as specified: Ventajas has no entries here but is marked,
    // while InfoComp is not. The size alone does not tell the two apart.
    QVERIFY(r->Items[1].Ventajas_Specified());
    QVERIFY(!r->Items[1].InfoComp_Specified());
}

// Elements a row does not mention are expected at their defaults: empty regime, declarant 0, total
// 0.0.
void TestXmlDeclaraciones::datDecCaratula_data() {
    QTest::addColumn<QByteArray>("caratula");
    QTest::addColumn<QString>("regimen");
    QTest::addColumn<int>("declarante");
    QTest::addColumn<double>("totalFactura");

    // Only the first four characters of the regime are kept, so "400012" becomes "4000".
    QTest::newRow("regimen recortado") << QByteArray("<regimen>400012</regimen>") << "4000" << 0 << 0.0;
    // A declarant must be digits throughout. "12a45" gives 0 and not 12, and the comma in "1,234"
    // also gives 0, although totals accept commas.
    QTest::newRow("declarante con letra") << QByteArray("<idDeclarante>12a45</idDeclarante>") << "" << 0 << 0.0;
    QTest::newRow("declarante con coma") << QByteArray("<idDeclarante>1,234</idDeclarante>") << "" << 0 << 0.0;
    // Commas are removed from a total before it is converted: "1,234.50" becomes 1234.5, and
    // "12,5" becomes 125 because the comma is not taken as a decimal mark.
    QTest::newRow("comas de millares") << QByteArray("<totalFactura>1,234.50</totalFactura>") << "" << 0 << 1234.5;
    QTest::newRow("coma decimal se pega") << QByteArray("<totalFactura>12,5</totalFactura>") << "" << 0 << 125.0;
    // A negative total is replaced by 0.
    QTest::newRow("negativo") << QByteArray("<totalFactura>-1</totalFactura>") << "" << 0 << 0.0;
    // The order of elements does not matter, and leading zeros are accepted: "00042" is 42.
    QTest::newRow("orden distinto")
        << QByteArray("<totalFactura>7</totalFactura><idDeclarante>00042</idDeclarante><regimen>1100</regimen>")
        << "1100" << 42 << 7.0;
}

// Unreadable numbers in this format turn into 0 without a box. The broker reader differs: there an
// amount such as "200,5" ends the reading with a message.
void TestXmlDeclaraciones::datDecCaratula() {
    QFETCH(QByteArray, caratula);
    qbx::MessageScript guion;
    const TDatDec d = leeDatDec(datdec("<CARATULA>" + caratula + "</CARATULA>"));
    QVERIFY(guion.shown().isEmpty());
    QFETCH(QString, regimen);
    QFETCH(int, declarante);
    QFETCH(double, totalFactura);
    QCOMPARE(d.Caratula->regimen, regimen);
    QCOMPARE(d.Caratula->idDeclarante, declarante);
    QCOMPARE(d.Caratula->totalFactura, totalFactura);
}

// A block of packages exists when its title or manifest has any text, even one blank, or when
// there are lines. cancelaGlobal alone does not create it, and LINEAS do so even without a BULTOS
// element.
void TestXmlDeclaraciones::datDecBultos_data() {
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<bool>("hayBloque");
    QTest::addColumn<int>("lineas");

    QTest::newRow("solo titulo") << QByteArray("<BULTOS><tituloTransporte>T</tituloTransporte></BULTOS>") << true << 0;
    QTest::newRow("solo cancelaGlobal") << QByteArray("<BULTOS><cancelaGlobal>S</cancelaGlobal></BULTOS>") << false
                                        << 0;
    QTest::newRow("titulo en blanco cuenta") << QByteArray("<BULTOS><manifiesto> </manifiesto></BULTOS>") << true << 0;
    QTest::newRow("lineas sin BULTOS") << QByteArray("<LINEAS><nroLinea>1</nroLinea></LINEAS>") << true << 1;
}

void TestXmlDeclaraciones::datDecBultos() {
    QFETCH(QByteArray, cuerpo);
    QFETCH(bool, hayBloque);
    QFETCH(int, lineas);
    const TDatDec d = leeDatDec(datdec(cuerpo));
    // QCOMPARE leaves the function when it fails, so Bultos is not dereferenced below unless it is
    // there.
    QCOMPARE(d.Bultos.has_value(), hayBloque);
    if (hayBloque)
        QCOMPARE(d.Bultos->Lineas.size(), lineas);
}

// Per-item elements go to every item with the same number. Both items numbered 3 receive "A", and
// the unnumbered item, held as -1, receives "SIN", whose missing number is -1 as well.
void TestXmlDeclaraciones::datDecMismoNumeroDeItem() {
    const TDatDec d = leeDatDec(datdec("<ITEMS><nroItem>3</nroItem></ITEMS><ITEMS><nroItem>3</nroItem></ITEMS>"
                                       "<ITEMS></ITEMS>"
                                       "<INFOITEMS><nroItem>3</nroItem><codDatoComp>A</codDatoComp></INFOITEMS>"
                                       "<INFOITEMS><codDatoComp>SIN</codDatoComp></INFOITEMS>"));
    QCOMPARE(d.Items.size(), 3);
    QCOMPARE(d.Items[0].InfoComp.size(), 1);
    QCOMPARE(d.Items[1].InfoComp.size(), 1);
    // An item without a number collects the elements without one.
    QCOMPARE(d.Items[2].nroItem, -1);
    QCOMPARE(d.Items[2].InfoComp.size(), 1);
    QCOMPARE(d.Items[2].InfoComp[0].codDatoComp, u"SIN");
}

// A leaf may not have child elements, so <b/> inside the third item's Descripcion stops the
// reading with one box. Sections read before it stay. Items 1 and 2 were well formed but are lost
// too, because the item list is not kept in part, and the transport after them is not reached.
void TestXmlDeclaraciones::datDecHojaConHijosCortaLaLectura() {
    qbx::MessageScript guion;
    const TDatDec d = leeDatDec(datdec("<CARATULA><regimen>4000</regimen></CARATULA>"
                                       "<DOCUMENTOS><codDocumento>001</codDocumento></DOCUMENTOS>"
                                       "<BULTOS><manifiesto>M</manifiesto></BULTOS>"
                                       "<ITEMS><nroItem>1</nroItem></ITEMS><ITEMS><nroItem>2</nroItem></ITEMS>"
                                       "<ITEMS><nroItem>3</nroItem><Descripcion>a<b/></Descripcion></ITEMS>"
                                       "<MEDIO_TRANSPORTE><matriculaTransporte>X</matriculaTransporte>"
                                       "</MEDIO_TRANSPORTE>"));
    QCOMPARE(titulos(guion), QStringList{"Error en archivo XML."});
    QCOMPARE(d.Caratula->regimen, u"4000");
    QCOMPARE(d.Documentos.size(), 1);
    QVERIFY(d.Bultos);
    QVERIFY(!d.Items_Specified());
    QVERIFY(d.Items.isEmpty());
    QVERIFY(d.MediosTransporte.isEmpty());
}

void TestXmlDeclaraciones::datDecElementoVacioYRaizVacia() {
    qbx::MessageScript guion;
    const TDatDec d = leeDatDec(datdec("<!-- nada -->"));
    QVERIFY(guion.shown().isEmpty());
    // The heading exists even for an empty root, with empty and zero fields, so callers can
    // dereference Caratula. Bultos and the lists stay unset.
    QVERIFY(d.Caratula);
    QCOMPARE(d.Caratula->regimen, QString());
    QCOMPARE(d.Caratula->pesoBruto, 0.0);
    QVERIFY(!d.Bultos);
    QVERIFY(!d.Documentos_Specified() && !d.Items_Specified() && !d.MediosTransporte_Specified());

    // A comment next to the text makes two nodes: the leaf cannot be read.
    const TDatDec e = leeDatDec(datdec("<CARATULA><regimen>40<!-- c -->00</regimen></CARATULA>"));
    // The same guion serves both readings. It was empty after the first, so this one box belongs
    // to the second.
    QCOMPARE(titulos(guion), QStringList{"Error en archivo XML."});
    QCOMPARE(e.Caratula->regimen, QString());
}

void TestXmlDeclaraciones::datDecCodificacion_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The literal is split after \xF1 because a hex escape takes in all the hex digits that
    // follow, and the "a" of "al" is one. "ñ" is the single byte F1 in Latin-1 and windows-1252,
    // and C3 B1 in UTF-8.
    QTest::newRow("latin-1") << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?>"
                                           "<DAT-DEC><CARATULA><comentario>Se\xF1"
                                           "al</comentario></CARATULA></DAT-DEC>");
    QTest::newRow("utf-8") << QByteArray("<?xml version='1.0' encoding='UTF-8'?>"
                                         "<DAT-DEC><CARATULA><comentario>Se\xC3\xB1"
                                         "al</comentario></CARATULA></DAT-DEC>");
    QTest::newRow("windows-1252") << QByteArray("<?xml version='1.0' encoding='windows-1252'?>"
                                                "<DAT-DEC><CARATULA><comentario>Se\xF1"
                                                "al</comentario></CARATULA></DAT-DEC>");
}

void TestXmlDeclaraciones::datDecCodificacion() {
    QFETCH(QByteArray, bytes);
    QCOMPARE(leeDatDec(bytes).Caratula->comentario, u"Señal");
}

void TestXmlDeclaraciones::datDecTextoEnTrozos_data() {
    QTest::addColumn<QByteArray>("comentario");
    QTest::addColumn<QString>("esperado");
    // How the program's own writer puts a character outside the code page or a "]]>" in CDATA.
    QTest::newRow("referencia entre trozos")
        << QByteArray("<![CDATA[1]]>&#8364;<![CDATA[ m]]>") << QStringLiteral("1€ m");
    // The first section holds "a]]" and the second ">b". Joined they give "a]]>b", a text that a
    // single CDATA section cannot contain.
    QTest::newRow("fin de CDATA partido") << QByteArray("<![CDATA[a]]]]><![CDATA[>b]]>") << QStringLiteral("a]]>b");
    // The line breaks and blanks outside the CDATA are dropped, while the reference beside it (321
    // is hex 141) is kept.
    QTest::newRow("blancos de formato alrededor")
        << QByteArray("\n  <![CDATA[x]]>&#321;\n") << QStringLiteral("x\u0141");
    QTest::newRow("texto y CDATA") << QByteArray("a<![CDATA[<b>]]>") << QStringLiteral("a<b>");
}

// Text, references and CDATA sections side by side are joined into one value without a box. A
// comment between two pieces of text is different and fails, as datDecElementoVacioYRaizVacia()
// shows.
void TestXmlDeclaraciones::datDecTextoEnTrozos() {
    QFETCH(QByteArray, comentario);
    QFETCH(QString, esperado);
    qbx::MessageScript guion;
    const TDatDec d = leeDatDec(datdec("<CARATULA><comentario>" + comentario + "</comentario></CARATULA>"));
    QVERIFY(guion.shown().isEmpty());
    QCOMPARE(d.Caratula->comentario, esperado);
}

// "declaracion" tells whether ImportaDecXML() returns a value, "decVal" the same for
// ImportaDecValXML(). Only the broker's file gives both.
void TestXmlDeclaraciones::despacho_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("declaracion");
    QTest::addColumn<QString>("regimen");
    QTest::addColumn<bool>("decVal");

    QTest::newRow("DAT-DEC") << qbxtest::readFile(dato("datdec_completo.xml")) << true << "4000" << false;
    QTest::newRow("broker") << qbxtest::readFile(dato("broker_dos_facturas.xml")) << true << "4000" << true;
    // The root element decides: an empty CARATULA still makes a declaration, with an empty regime.
    QTest::newRow("DAT-DEC sin regimen") << datdec("<CARATULA/>") << true << "" << false;
    QTest::newRow("vacio") << QByteArray() << false << "" << false;
    QTest::newRow("no es XML") << QByteArray("{\"declaracion\":{}}") << false << "" << false;
    QTest::newRow("otra raiz") << QByteArray("<NewDataSet><General/></NewDataSet>") << false << "" << false;
    // The first 300 bytes end before the document is closed, so it is not well formed and no part
    // of it is returned.
    QTest::newRow("cortado") << qbxtest::readFile(dato("datdec_completo.xml")).left(300) << false << "" << false;
}

// Takes the same bytes through memory and through a file and expects the same decision. Input that
// belongs to neither format gives an empty result without a box, so it is up to the caller to tell
// the user.
void TestXmlDeclaraciones::despacho() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, declaracion);
    QFETCH(QString, regimen);
    QFETCH(bool, decVal);
    qbx::MessageScript guion;
    const std::optional<TDatDec> d = qbx::ImportaDecXML(bytes, nullptr);
    QCOMPARE(d.has_value(), declaracion);
    if (d)
        QCOMPARE(d->Caratula->regimen, regimen);
    QCOMPARE(qbx::ImportaDecValXML(bytes).has_value(), decVal);
    QVERIFY(guion.shown().isEmpty());

    QTemporaryDir dir;
    const QString archivo = dir.filePath("x.xml");
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing writes out what QFile still holds in its buffer. Without it the import below could
    // find a shorter file.
    f.close();
    QCOMPARE(qbx::LoadDecFromXML(archivo, nullptr).has_value(), declaracion);
    // A file that cannot be found is treated like an unknown format: no value and no message.
    QVERIFY(!qbx::LoadDecFromXML(dir.filePath("no-existe.xml"), nullptr));
    QVERIFY(!qbx::LoadDecValFromXML(dir.filePath("no-existe.xml")));
    QVERIFY(guion.shown().isEmpty());
}

void TestXmlDeclaraciones::brokerDeclaracion() {
    qbx::MessageScript guion;
    const std::optional<TDatDec> r = qbx::ImportaDecXML(qbxtest::readFile(dato("broker_dos_facturas.xml")), nullptr);
    QVERIFY(r);
    QVERIFY(guion.shown().isEmpty());
    const TCaratulaDec& c = *r->Caratula;
    QCOMPARE(c.regimen, u"4000");
    QCOMPARE(c.indModalidadEspecial, u"NO");
    // Invoice totals are added up: 100.5 from the first and 200 from the second make 300.5.
    QCOMPARE(c.totalFactura, 300.5);
    // Freight and insurance come from the last invoice; currencies from the last expense that set them.
    QCOMPARE(c.totalFlete, 7.0);
    QCOMPARE(c.totalSeguro, 0.0);
    QCOMPARE(c.divisaFlete, u"HNL");
    QCOMPARE(c.divisaSeguro, u"EUR");
    QCOMPARE(c.condicionEntrega, u"CIF");
    QCOMPARE(c.divisaFactura, u"eur");
    // The name comes from the last invoice read. After the first one alone it is "Acme Inc", as
    // brokerFalloSinLinea() shows.
    QCOMPARE(c.nomDestProv, u"Beta");
    QCOMPARE(c.rucImpoExpo, u" 0801 ");

    QVERIFY(r->Bultos);
    QCOMPARE(r->Bultos->Lineas.size(), 1);
    QCOMPARE(r->Bultos->Lineas[0].cantAfectada, 4);
    QCOMPARE(r->Bultos->Lineas[0].pesoAfectado, 0.0); // "12,5" is no invariant decimal

    // The waybill gives the first document, code 004, and each invoice adds one more in file
    // order.
    QCOMPARE(r->Documentos.size(), 3);
    QCOMPARE(r->Documentos[0].codDocumento, u"004");
    QCOMPARE(r->Documentos[0].referencia, u" GUIA 77 ");
    QCOMPARE(r->Documentos[1].referencia, u"F-1");
    QCOMPARE(r->Documentos[2].referencia, u"F-2");

    // Compared whole because order, line ends and empty keys all count. Each entity writes its ten
    // keys with its index at the end, and a key without data is still written, as in
    // "WbE_entityCity0=".
    QCOMPARE(r->DatosAdicionales,
             QStringLiteral("WaybillReferenceCode=WB-1\r\nWaybillBrokerReference=BR-9\r\nWaybillEntityCount=2\r\n"
                            "WbE_entityType0=Importer\r\nWbE_entityTaxId0=0801\r\nWbE_entityReferenceCode0=\r\n"
                            "WbE_entityName0=Imp SA\r\nWbE_entityCountry0=\r\nWbE_entityAddress0=\r\n"
                            "WbE_entityCity0=\r\nWbE_entityState0=\r\nWbE_entityPostalCode0=\r\nWbE_entityPhone0=\r\n"
                            "WbE_entityType1=Notify\r\nWbE_entityTaxId1=\r\nWbE_entityReferenceCode1=\r\n"
                            "WbE_entityName1=Otro\r\nWbE_entityCountry1=\r\nWbE_entityAddress1=\r\n"
                            "WbE_entityCity1=\r\nWbE_entityState1=\r\nWbE_entityPostalCode1=\r\nWbE_entityPhone1=\r\n"
                            "InEnCount=2\r\nIEIN0=F-1\r\nIEIN1=F-2\r\n"));

    QCOMPARE(r->Items.size(), 5);
    QList<int> numeros;
    for (const TItemDec& it : r->Items)
        numeros << it.nroItem;
    // Numbers start again with each invoice: 1 and 2 for F-1, then 1 to 3 for F-2. nroItem is
    // therefore not unique in the list; ItemB2TOrder runs on and reaches 5 at the last item.
    QCOMPARE(numeros, (QList<int>{1, 2, 1, 2, 3}));
    QCOMPARE(r->Items[4].ObtieneValorCampo("ItemB2TOrder"), u"5");

    const TItemDec& i = r->Items[0];
    // The broker's own line number, 10, is kept here, while nroItem is 1. Unlike the heading's
    // text, this one ends without a line break after its last key.
    QCOMPARE(i.DatosAdicionales,
             QStringLiteral("ItemB2TOrder=1\r\niIECount=1\r\niIE_Type0=Maker\r\niIE_ReferenceCode0=\r\niIE_Name0=M1\r\n"
                            "iIE_Country0=\r\niIE_Address0=\r\niIE_City0=\r\niIE_State0=\r\niIE_PostalCode0=\r\n"
                            "iIE_Phone0=\r\niIFFCount=1\r\niIFF_Name0=CANTIDAD DE CAJAS\r\niIFF_Value0=12\r\n"
                            "invoiceItemReferenceCode=RC1\r\ninvoiceItemReferenceKit=\r\nInvoiceItemLine=10\r\n"
                            "invoiceItemPartNumber="));
    QCOMPARE(i.descripcion, u"Tornillos");
    QCOMPARE(i.posArancelaria, u"0101.21.00.00.00");
    QCOMPARE(i.uniEstadistica, QString());
    QCOMPARE(i.cantComercial->Valor, 5.0);
    QCOMPARE(i.cantEstadistica->Valor, 5.0);
    QCOMPARE(i.precioUnitario->Valor, 2.5);
    QCOMPARE(i.importeFOB->Valor, 12.5);
    QCOMPARE(i.pesoNeto->Valor, 1.5);
    QCOMPARE(i.pesoBruto->Valor, 2.0);
    QCOMPARE(i.importeOGastos->Valor, 0.0);
    QCOMPARE(i.paisOrigen, u"US");
    QCOMPARE(i.paisAdquisicion, u"US");
    QCOMPARE(i.tipoItem, u"N");
    // The 12 packages are the value of the item's free field "CANTIDAD DE CAJAS". Two items
    // further on there are other outcomes: a quantity present as 0, and no quantity at all.
    QCOMPARE(i.cantBultos->Valor, 12.0);
    QCOMPARE(i.Ventajas.size(), 1);
    QCOMPARE(i.Ventajas[0].codVentaja, u"000");
    QCOMPARE(r->Items[1].cantBultos->Valor, 0.0);
    QVERIFY(!r->Items[2].cantBultos);
    // A ten-digit code fills four groups and leaves the fifth empty, so the text ends in a dot.
    QCOMPARE(r->Items[1].posArancelaria, u"8703.23.90.00.");
}

// Waybill and invoices can each be missing without a box. Without a waybill its keys, the packages
// and the special mode stay out, and the one document is the invoice. Without invoices the counts
// are written as 0, and document 004 is added although the waybill has no number.
void TestXmlDeclaraciones::brokerSinGuiaYSinFacturas() {
    qbx::MessageScript guion;
    const TDatDec sinGuia = qbx::LoadDecFromXML(
        qbx::LoadTessarn2Broker("<Tessarn2Broker><importProcess><processInvoice><invoiceNumber>F</invoiceNumber>"
                                "<invoiceItem><invoiceItemLine>1</invoiceItemLine></invoiceItem></processInvoice>"
                                "</importProcess></Tessarn2Broker>"),
        nullptr);
    QCOMPARE(sinGuia.DatosAdicionales, QStringLiteral("InEnCount=1\r\nIEIN0=F\r\n"));
    QVERIFY(!sinGuia.Bultos);
    QCOMPARE(sinGuia.Caratula->indModalidadEspecial, QString());
    QCOMPARE(sinGuia.Documentos.size(), 1);
    QCOMPARE(sinGuia.Items.size(), 1);

    const TDatDec sinFacturas = qbx::LoadDecFromXML(
        qbx::LoadTessarn2Broker("<Tessarn2Broker><importProcess><processWaybill><waybillNumOfPackages>1"
                                "</waybillNumOfPackages></processWaybill></importProcess></Tessarn2Broker>"),
        nullptr);
    QVERIFY(sinFacturas.DatosAdicionales.endsWith("WaybillEntityCount=0\r\nInEnCount=0\r\n"));
    QCOMPARE(sinFacturas.Documentos.size(), 1);
    QCOMPARE(sinFacturas.Documentos[0].codDocumento, u"004");
    QVERIFY(sinFacturas.Items.isEmpty());
    QVERIFY(guion.shown().isEmpty());
}

void TestXmlDeclaraciones::brokerFalloSinLinea() {
    qbx::MessageScript guion;
    QByteArray bytes = qbxtest::readFile(dato("broker_dos_facturas.xml"));
    // Takes the line number from one item of the first invoice. If the fixture no longer had this
    // text, replace() would change nothing and the check for the box would fail.
    bytes.replace("<invoiceItemLine>20</invoiceItemLine>", "");
    const TDatDec d = qbx::LoadDecFromXML(qbx::LoadTessarn2Broker(bytes), nullptr);
    QCOMPARE(titulos(guion), QStringList{"Error en archivo XML."});
    // Header values and keys set before the failure stay; items and documents are attached at the end.
    QVERIFY(d.Bultos);
    QVERIFY(d.DatosAdicionales.contains("InEnCount=2"));
    // Only the first invoice had been added when the reading stopped: 100.5 of the 300.5 that
    // brokerDeclaracion() expects. The invoice count is already 2 because it is written before the
    // items are read.
    QCOMPARE(d.Caratula->totalFactura, 100.5);
    QCOMPARE(d.Caratula->nomDestProv, u"Acme Inc");
    QVERIFY(d.Items.isEmpty());
    QVERIFY(d.Documentos.isEmpty());
}

// Each row swaps one well-written number of the fixture for a bad one: a decimal comma, an empty
// integer and an integer with a letter.
void TestXmlDeclaraciones::brokerNumerosMalEscritos_data() {
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QByteArray>("despues");
    QTest::newRow("decimal con coma") << QByteArray("<invoiceAmount>200</invoiceAmount>")
                                      << QByteArray("<invoiceAmount>200,5</invoiceAmount>");
    QTest::newRow("paquetes vacios") << QByteArray("<waybillNumOfPackages>4</waybillNumOfPackages>")
                                     << QByteArray("<waybillNumOfPackages></waybillNumOfPackages>");
    QTest::newRow("entero con letras") << QByteArray("<invoiceItemLine>3</invoiceItemLine>")
                                       << QByteArray("<invoiceItemLine>3a</invoiceItemLine>");
}

void TestXmlDeclaraciones::brokerNumerosMalEscritos() {
    QFETCH(QByteArray, antes);
    QFETCH(QByteArray, despues);
    QByteArray bytes = qbxtest::readFile(dato("broker_dos_facturas.xml"));
    // Checked first because replace() does nothing when the text is not found, and the test would
    // then read an intact file.
    QVERIFY(bytes.contains(antes));
    bytes.replace(antes, despues);
    qbx::MessageScript guion;
    const std::optional<TDatDec> d = qbx::ImportaDecXML(bytes, nullptr);
    // A failed reading still returns a declaration. The caller has to go by the box and the
    // missing items, not by has_value().
    QVERIFY(d);
    QCOMPARE(titulos(guion), QStringList{"Error en archivo XML."});
    QVERIFY(d->Items.isEmpty());
}

// Digits are cut into groups of 4, 2, 2, 2 and 2, joined by four dots that are there even when
// groups are empty: "870323900011" gives 8703, 23, 90, 00 and 11. Blanks around the code are
// removed first, and digits after the twelfth are dropped, here the final 99.
void TestXmlDeclaraciones::partidaDeHTS_data() {
    QTest::addColumn<QString>("hts");
    QTest::addColumn<QString>("partida");
    QTest::newRow("doce") << "870323900011"
                          << "8703.23.90.00.11";
    QTest::newRow("diez") << "8703239000"
                          << "8703.23.90.00.";
    QTest::newRow("vacio") << ""
                           << "....";
    QTest::newRow("largo y con blancos") << " 87032390001199 "
                                         << "8703.23.90.00.11";
}

void TestXmlDeclaraciones::partidaDeHTS() {
    QFETCH(QString, hts);
    QFETCH(QString, partida);
    QCOMPARE(qbx::PartidaDeHTS(hts), partida);
}

void TestXmlDeclaraciones::brokerDecVal() {
    qbx::MessageScript guion;
    const std::optional<TDecVal> r = qbx::LoadDecValFromXML(dato("broker_decval.xml"));
    QVERIFY(r);
    QVERIFY(guion.shown().isEmpty());
    QCOMPARE(r->rtnImportador, u" 0801 ");
    // Both importer numbers come out the same, with their blanks kept.
    QCOMPARE(r->numRegImportador, u" 0801 ");
    QCOMPARE(r->nomImportador, u"Imp");
    QCOMPARE(r->paisImportador, u"HN");
    // Four invoices are counted and listed, but only three reach a supplier below: two for "Acme"
    // and one for "ACME". The one without an exporter appears only in this text.
    QVERIFY(r->DatosAdicionales.endsWith("InEnCount=4\r\nIEIN0=A1\r\nIEIN1=SIN-EXPORTADOR\r\nIEIN2=A2\r\nIEIN3=A3"));

    // "Acme" (with blanks around) twice makes one supplier; "ACME" another.
    QCOMPARE(r->Provedores.size(), 2);
    const TProveedor& acme = r->Provedores[0];
    QCOMPARE(acme.nombre, u"Acme");
    QCOMPARE(acme.Pais, u"US");
    QCOMPARE(acme.Ciudad, u"Miami");
    QCOMPARE(acme.Facturas.size(), 2);
    QCOMPARE(r->Provedores[1].nombre, u"ACME");
    QCOMPARE(r->Provedores[1].Facturas.size(), 1);

    const TFactura& f1 = acme.Facturas[0];
    QCOMPARE(f1.InfoFact->nroFactura, u"A1");
    QCOMPARE(f1.InfoFact->fecha, qbx::fromQDate(QDate(2024, 3, 5)));
    QCOMPARE(f1.InfoFact->restricciones, u"N");
    QCOMPARE(f1.InfoFact->existenCanones, u"N");
    QCOMPARE(f1.Divisa, u"usd");
    QCOMPARE(f1.IncoTerms, u"FOB");
    QCOMPARE(f1.DetValorAdu->importeFactura->Valor, 10.0);
    // An amount the file does not give stays absent and is not set to 0.
    QVERIFY(!f1.DetValorAdu->valorAduana);
    // A date written day first leaves today's date.
    QCOMPARE(acme.Facturas[1].InfoFact->fecha, qbx::fromQDate(QDate::currentDate()));

    const TItemDecValor& it = f1.Items[0];
    QCOMPARE(it.NroItem, 1);
    // One description fills both the commercial name and the characteristics.
    QCOMPARE(it.designacionComercial, u"Pernos");
    QCOMPARE(it.caracteristicasMercancias, u"Pernos");
    QCOMPARE(it.PesoBruto, 0.5);
    QCOMPARE(it.PesoNeto, 4.0);
    QCOMPARE(it.marcaMercancias.size(), 60);
    QCOMPARE(it.modeloMercancias, u"V1");
    QVERIFY(it.DatosAdicionales.startsWith("ItemB2TOrder=1\r\ninvoiceItemReferenceCode=\r\n"));
    // The skipped invoice's items do not count: the next read item is the second.
    QCOMPARE(acme.Facturas[1].Items[0].DatosAdicionales.section("\r\n", 0, 0), u"ItemB2TOrder=2");
}

// The value declaration needs a waybill. Without one this complete invoice with its exporter is
// passed over in silence, while the declaration reader takes invoices from such a file, as
// brokerSinGuiaYSinFacturas() shows.
void TestXmlDeclaraciones::brokerDecValSinGuia() {
    qbx::MessageScript guion;
    const TDecVal d = qbx::LoadDecValFromXML(qbx::LoadTessarn2Broker(
        "<Tessarn2Broker><importProcess><processInvoice><invoiceNumber>X</invoiceNumber><invoiceEntity>"
        "<entityType>Exporter</entityType><entityName>E</entityName></invoiceEntity></processInvoice>"
        "</importProcess></Tessarn2Broker>"));
    QVERIFY(d.Provedores.isEmpty());
    QVERIFY(d.DatosAdicionales.isEmpty());
    QVERIFY(d.rtnImportador.isEmpty());
    QVERIFY(guion.shown().isEmpty());
}

void TestXmlDeclaraciones::brokerDecValFalloSeMuestra() {
    QByteArray bytes = qbxtest::readFile(dato("broker_decval.xml"));
    // The pattern includes the start of the description, so only a line number 1 directly followed
    // by one is removed.
    bytes.replace("<invoiceItemLine>1</invoiceItemLine><invoiceItemDescription>", "<invoiceItemDescription>");
    qbx::MessageScript guion;
    const std::optional<TDecVal> d = qbx::ImportaDecValXML(bytes);
    QVERIFY(d);
    QCOMPARE(titulos(guion), QStringList{"Error en archivo XML."});
    // The importer is set before the invoices are read and stays. Suppliers and extra data are
    // missing after the failure; the declaration reader, in contrast, keeps the extra data it had
    // gathered.
    QCOMPARE(d->nomImportador, u"Imp");
    QVERIFY(d->Provedores.isEmpty());
    QVERIFY(d->DatosAdicionales.isEmpty());
}

void TestXmlDeclaraciones::entidadesQueSeExpanden_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray grande = "<!DOCTYPE DAT-DEC [<!ENTITY e \"" + QByteArray(4000, 'A') + "\">]>";
    // 100,000 references of three bytes make 300,000 bytes of input. Each stands for 4,000
    // letters, so together they mean 400 million characters.
    const QByteArray usos = QByteArray("&e;").repeated(100000);
    // Some 300 KB that would read into gigabytes.
    QTest::newRow("en el texto") << grande + "<DAT-DEC><CARATULA><regimen>" + usos + "</regimen></CARATULA></DAT-DEC>";
    QTest::newRow("en un atributo") << grande + "<DAT-DEC><CARATULA a=\"" + usos + "\"/></DAT-DEC>";
    QTest::newRow("del corredor") << "<!DOCTYPE Tessarn2Broker [<!ENTITY e \"" + QByteArray(4000, 'A') +
                                         "\">]><Tessarn2Broker><x>" + usos + "</x></Tessarn2Broker>";
    // Entities of entities: a kilobyte that would expand a billion times.
    QByteArray anidadas = "<!DOCTYPE DAT-DEC [<!ENTITY l0 \"lol\">";
    // Each level names the one before it ten times: l1 is ten "lol", and l9 is a thousand million
    // of them, three thousand million characters from a single &l9;.
    for (int i = 1; i < 10; ++i)
        anidadas += QStringLiteral("<!ENTITY l%1 \"%2\">")
                        .arg(i)
                        .arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10))
                        .toLatin1();
    QTest::newRow("anidadas") << anidadas + "]><DAT-DEC><CARATULA><regimen>&l9;</regimen></CARATULA></DAT-DEC>";
}

// Refused before they expand, in a process that may take no more than 256 MB more, and the import
// tells the clerk why.
void TestXmlDeclaraciones::entidadesQueSeExpanden() {
    QFETCH(QByteArray, bytes);
    // The lambda reports by number because it runs in the limited process, away from the QCOMPARE
    // below: 2 means an import returned something, 3 a wrong number of boxes, 4 a wrong title or
    // text, 0 success. The script is created inside so that it catches the boxes shown there.
    const int resultado = qbxtest::enMemoriaLimitada(256LL * 1024 * 1024, [&] {
        qbx::MessageScript guion;
        if (qbx::ImportaDecXML(bytes, nullptr) || qbx::ImportaDecValXML(bytes))
            return 2;
        // The second import runs only if the first returned nothing, so two boxes mean that both
        // refused the document, each with its own message.
        if (guion.shown().size() != 2)
            return 3;
        for (const qbx::MensajeMostrado& m : guion.shown())
            if (m.titulo != u"Error en archivo XML." || !m.texto.contains(QStringLiteral("entidades")))
                return 4;
        return 0;
    });
    QCOMPARE(resultado, 0);
}

// A document type with a short entity, as a hand-written file may carry, still reads.
void TestXmlDeclaraciones::entidadPequenaSeLee() {
    // Guards the other side of the limit: a document type or an entity alone is no reason to
    // refuse a file. &r; expands to four characters and must arrive as the regime "4000", without
    // a box.
    qbx::MessageScript guion;
    const std::optional<TDatDec> d = qbx::ImportaDecXML(
        "<!DOCTYPE DAT-DEC [<!ENTITY r \"4000\">]><DAT-DEC><CARATULA><regimen>&r;</regimen></CARATULA></DAT-DEC>",
        nullptr);
    QVERIFY(d);
    QCOMPARE(d->Caratula->regimen, QStringLiteral("4000"));
    QVERIFY(guion.shown().isEmpty());
}

QTEST_MAIN(TestXmlDeclaraciones)
#include "test_files_xml_declaraciones.moc"
