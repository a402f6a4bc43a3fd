// Declarations, manifests and value declarations written to their document files: the exact bytes
// of small documents, the number forms and escapes, and round trips through the readers.

#include "qbx_datetime.h"
#include "qbx_datman_json.h"
#include "qbx_decdat.h"
#include "qbx_escritor_dec.h"
#include "qbx_escritor_man.h"
#include "qbx_escritura.h"
#include "qbx_flujos.h"
#include "qbx_instantaneas.h"
#include "qbx_mensajes.h"
#include "qbx_xml_datdec.h"
#include "qbx_xml_manifiesto.h"
#include "qbx_xmldoc.h"
#include "testsupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <sys/stat.h>

namespace {

// The permission bits of a file.
int modo(const QString& archivo) {
    struct stat info {};
    ::stat(QFile::encodeName(archivo).constData(), &info);
    // st_mode also holds the file type; the mask removes it so that the octal text can be compared
    // with values such as 644.
    return int(info.st_mode & 07777);
}

// QBX_TEST_DATA has to be a string literal, because it is joined to the next one at compile time.
// An empty name gives the folder itself, which dorados uses to create it.
QString dato(const QString& nombre) {
    return QStringLiteral(QBX_TEST_DATA "/escritores/") + nombre;
}

// Wraps a plain number for the setters that take a TDouble. Such a field can also be absent, which
// differs from zero: idaYVueltaDeclaracion checks that an importeSeguro that was not set stays
// missing.
TDouble monto(double v) {
    TDouble d;
    d.Valor = v;
    return d;
}

// Builds the declaration that most of the declaration tests start from. It is returned by value,
// so a test can change its copy freely, but a change here alters the expected bytes of the four
// declaration files in dorados and many literals in the round trips.
TDatDec declaracion() {
    TDatDec d;
    d.IdRegistro = QStringLiteral("4000-2024-00012");
    d.AnioId = 2024;
    d.NroId = 7;
    d.Canal = QStringLiteral("V");
    // Local time, written with "Z" and no conversion.
    d.FechaRegistro = qbx::fromDateAndTime(QDate(2024, 3, 5), QTime(14, 30, 15, 250));
    // The count and the numbered name describe one entity for the B2T.XML form. b2tItems replaces
    // the count with an unreadable one and expects no declarationEntity element.
    d.SetValorCampo(QStringLiteral("WaybillEntityCount"), QStringLiteral("1"));
    d.SetValorCampo(QStringLiteral("WbE_entityName0"), QStringLiteral("Tienda & Cía"));
    TCaratulaDec c;
    c.Setregimen(QStringLiteral("4000"));
    c.Setaduana(QStringLiteral("0101"));
    c.idDeclarante = 1234;
    c.SetrucImpoExpo(QStringLiteral("08011999123456"));
    c.SetnomDestProv(QStringLiteral("Señor Proveedor"));
    c.SetdomDestProv(QStringLiteral("Calle 1"));
    // The leading zeros show that this stays text; the list round trip expects "000123" back.
    c.SetnroPreimpreso(QStringLiteral("000123"));
    c.SetpaisOrigen(QStringLiteral("US"));
    c.pesoBruto = 1250.5;
    c.cantidadBultos = 3;
    c.SetclaseBultos(QStringLiteral("CJ"));
    c.canItems = 2;
    c.Setcomentario(QStringLiteral("A/B & C"));
    c.SetcondicionEntrega(QStringLiteral("FOB"));
    c.SetdivisaFactura(QStringLiteral("USD"));
    // Has more decimals than DECDAT keeps: 1000.456 comes back as 1000.46. The exchange rate below
    // keeps four, so 24.56789 comes back as 24.5679.
    c.totalFactura = 1000.456;
    c.cotDivFactura = 24.56789;
    c.SetdivisaFlete(QStringLiteral("USD"));
    c.totalFlete = 50;
    c.SetdivisaSeguro(QStringLiteral("USD"));
    c.totalSeguro = 10.125;
    c.totalOGastos = 2.5;
    c.plazo = 30;
    d.SetCaratula(c);
    TDocumento doc;
    doc.SetcodDocumento(QStringLiteral("001"));
    doc.Setreferencia(QStringLiteral("F-1"));
    doc.Setpresencia(QStringLiteral("S"));
    d.SetDocumentos({doc});
    TInfoComp inf;
    inf.SetcodDatoComp(QStringLiteral("X1"));
    inf.Setvalor(QStringLiteral("valor"));
    d.SetInfoComp({inf});
    TBultoDec b;
    b.Setmanifiesto(QStringLiteral("M1"));
    b.SettituloTransporte(QStringLiteral("T1"));
    b.SetcancelaGlobal(QStringLiteral("N"));
    TLineaBultoDec lb;
    lb.nroLinea = 1;
    lb.cantAfectada = 2;
    lb.pesoAfectado = 3.5;
    b.SetLineas({lb});
    d.SetBultos(b);
    QList<TItemDec> items;
    for (int i = 1; i <= 2; ++i) {
        TItemDec it;
        it.nroItem = i;
        it.SettipoItem(QStringLiteral("N"));
        it.SetposArancelaria(QStringLiteral("8471.30.00"));
        it.Setdescripcion(QStringLiteral("Computadora %1").arg(i));
        it.SetpaisOrigen(QStringLiteral("US"));
        it.SetuniComercial(QStringLiteral("UN"));
        it.SetcantComercial(monto(10));
        it.SetuniEstadistica(QStringLiteral("UN"));
        it.SetcantEstadistica(monto(10));
        it.SetimporteFOB(monto(250));
        it.SetimporteFlete(monto(25));
        it.SetpesoNeto(monto(12.25));
        // The two items differ in gross weight, 13 and 0.5, so reading the second one back also
        // proves that the items were not mixed up.
        it.SetpesoBruto(monto(i == 1 ? 13 : 0.5));
        TVentaja v;
        v.SetcodVentaja(QStringLiteral("ABC"));
        it.SetVentajas({v});
        TLiqItemDec liq;
        liq.valorAduana = 275;
        TItemTribDec t;
        t.Setconcepto(QStringLiteral("DAI"));
        // The figures agree with each other: 250 FOB plus 25 freight gives 275, and 15 percent of
        // that is 41.25.
        t.baseImponible = 275;
        t.tasa = 15;
        t.importe = 41.25;
        liq.SetTributos({t});
        it.SetLiquidacion(liq);
        items.append(it);
    }
    d.SetItems(items);
    TItemMedioTransporte m;
    m.SetmatriculaTransporte(QStringLiteral("ABC123"));
    m.nroEjesTransporte = 3;
    m.pesoTransporteKg = 1500.5;
    m.SetnombreConductor(QStringLiteral("Juan"));
    d.SetMediosTransporte({m});
    return d;
}

// Builds the manifest shared by the manifest tests and the snapshots. Its two titles differ in
// their number of lines, so a line attached to the wrong title changes a count that the tests
// check.
TDatMan manifiesto() {
    TDatMan m;
    m.idDeclarante = 55;
    m.SettipoManifiesto(QStringLiteral("IMP"));
    m.Setaduana(QStringLiteral("0101"));
    m.SetrefExterna(QStringLiteral("REF/1"));
    // The angle brackets must survive the XML form as text; manifiestoXmlFilas reads the name back
    // unchanged.
    m.Settransportista(QStringLiteral("Naviera <Sur>"));
    m.fechaArvSalTrn = qbx::fromQDate(QDate(2024, 3, 5));
    // Joins a character outside Latin-1 with the sequence that closes a CDATA section, so the
    // expected files cover both cases in one value.
    m.Setcomentario(QStringLiteral("€ y ]]> juntos"));
    for (int t = 0; t < 2; ++t) {
        TTitulo tit;
        tit.Setprefijo(QStringLiteral("P%1").arg(t));
        tit.SetnroTitulo(QStringLiteral("BL-%1").arg(t));
        // The blanks on both sides are deliberate: the XML form writes this value once trimmed and
        // once as it stands, and manifiestoXmlFilas looks for both.
        tit.SetrucExportador(QStringLiteral(" 0801 "));
        tit.SetvalorFOB(monto(100.5));
        // Title 0 gets one line and title 1 gets three, four in all.
        for (int l = 1; l <= (t == 1 ? 3 : 1); ++l) {
            TLinea li;
            li.nroLinea = l;
            // The first line of each title has quantity 0, to show that a zero is written out and
            // not left empty. The others carry their own number.
            li.cantidad = l == 1 ? 0 : l;
            li.Setdescripcion(QStringLiteral("Línea %1").arg(l));
            li.SetpesoBruto(monto(10 * l));
            tit.Lineas.append(li);
        }
        TContenedor c;
        c.SetnroContenedor(QStringLiteral("CONT%1").arg(t));
        tit.SetContenedores({c});
        m.Titulos.append(tit);
    }
    m.SetTitulos(m.Titulos);
    return m;
}

// Builds the value declaration behind the IVF, DVA and XML outputs: one supplier with one invoice
// and one item.
TDecVal decval() {
    TDecVal d;
    d.declaracion = QStringLiteral("DV-1");
    d.idDeclarante = 9;
    d.SetnomImportador(QStringLiteral("Importadora"));
    // Fourteen digits is the length that the DVA form splits with hyphens; rtnDva replaces this
    // value with other lengths.
    d.SetrtnImportador(QStringLiteral("08011999123456"));
    // The DVA form writes this code as "MAY", as the ending expected in dvaSinProveedores shows.
    d.SetnivComImportador(QStringLiteral("MA"));
    d.fechaAceptDecla = qbx::fromQDate(QDate(2024, 1, 31));
    TProveedor p;
    p.Setnombre(QStringLiteral("Proveedor"));
    TFactura f;
    f.Divisa = QStringLiteral("USD");
    f.CotDivisa = 24.5;
    TInfoFact info;
    info.SetnroFactura(QStringLiteral("F-9"));
    info.fecha = qbx::fromQDate(QDate(2024, 1, 2));
    f.SetInfoFact(info);
    TDetValorAdu det;
    det.SetimporteFactura(monto(1234567.891));
    f.SetDetValorAdu(det);
    TItemDecValor it;
    it.NroItem = 1;
    it.cantComercial = 1500;
    it.precioUnitario = 2.5;
    f.SetItems({it});
    p.SetFacturas({f});
    d.SetProvedores({p});
    return d;
}

// Returns what GuardaDec wrote, or the word FALLO when it reports failure. That keeps a failure
// apart from a call that succeeds and writes nothing, which is what tipoDesconocido relies on.
QByteArray escribeDec(const TDatDec& d, const QString& tipo) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    if (!qbx::GuardaDec(&buffer, d, false, tipo))
        return QByteArray("FALLO");
    return bytes;
}

// Writes with a fixed observation and a fixed session user. User 77 differs from the manifest's
// declarant 55 on purpose, so the tests can tell which of the two a format prints.
QByteArray escribeMan(const TDatMan& m, const QString& formato) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    qbx::EntornoEscritura en;
    en.UserId = 77;
    en.UserName = QStringLiteral("Ana");
    qbx::GuardaMan(&buffer, m, QStringLiteral("obs"), formato, false, en);
    return bytes;
}

// The environment carries its own Rtn, different from the importer's in decval, so the two cannot
// be confused in the output.
QByteArray escribeDecVal(const TDecVal& d, const QString& tipo) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    qbx::EntornoEscritura en;
    en.Rtn = QStringLiteral("08019000000001");
    qbx::GuardaDecVal(&buffer, d, tipo, en);
    return bytes;
}

// A device that takes no byte.
class Lleno : public QIODevice {
public:
    // Opens itself, so a writer can use it at once and meets the failure at its first write, not
    // at an unopened device.
    Lleno() { open(QIODevice::WriteOnly); }
    // A sequential device has no position to return to, so Qt passes the writes straight on to
    // writeData.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // QIODevice::write hands the -1 to its caller, and the text is then available through
    // errorString().
    qint64 writeData(const char*, qint64) override {
        setErrorString(QStringLiteral("disco lleno"));
        return -1;
    }
};

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test: it
// fills the table for the slot of the same name, which then runs once per row.
class TestEscritores : public QObject {
    Q_OBJECT

private slots:
    void dorados_data();
    void dorados();
    void formasNumericas_data();
    void formasNumericas();
    void escapes_data();
    void escapes();
    void fueraDeCodePage_data();
    void fueraDeCodePage();
    void rtnDva_data();
    void rtnDva();

    void idaYVueltaDeclaracion();
    void idaYVueltaManifiesto();
    void manifiestoXmlFilas();
    void manifiestoSinTitulos();
    void dvaSinProveedores();

    void tipoDesconocido_data();
    void tipoDesconocido();
    void fallaEscrituraDec();
    void guardaArchivoConservaAnterior();
    void guardaArchivoDiscoLlenoConservaAnterior();
    void guardaDecsFalla();
    void comprimeArchivo();
    void tipoArchivoDeFlujo();

    void b2tItems();
    void instantaneas();
};

// Every writer format of a small document, to the byte. QBX_REGOLDEN=1 rewrites the files.
void TestEscritores::dorados_data() {
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QByteArray>("bytes");
    const TDatDec d = declaracion();
    QTest::newRow("idf") << "declaracion.idf" << escribeDec(d, QStringLiteral("IDF"));
    QTest::newRow("decdat") << "declaracion.decdat" << escribeDec(d, QStringLiteral("DECDAT"));
    QTest::newRow("dat-dec") << "declaracion.xml" << escribeDec(d, QStringLiteral("XML"));
    QTest::newRow("b2t") << "declaracion.B2T.xml" << escribeDec(d, QStringLiteral("B2T.XML"));
    const TDatMan m = manifiesto();
    QTest::newRow("imf") << "manifiesto.imf" << escribeMan(m, QStringLiteral("IMF"));
    QTest::newRow("datman") << "manifiesto.datman" << escribeMan(m, QStringLiteral("DATMAN"));
    QTest::newRow("newdataset") << "manifiesto.xml" << escribeMan(m, QStringLiteral("XML"));
    const TDecVal v = decval();
    QTest::newRow("ivf") << "decval.ivf" << escribeDecVal(v, QStringLiteral("IVF"));
    QTest::newRow("dva") << "decval.dva" << escribeDecVal(v, QStringLiteral("DVA"));
    QTest::newRow("decval xml") << "decval.xml" << escribeDecVal(v, QStringLiteral("XML"));
}

void TestEscritores::dorados() {
    QFETCH(QString, archivo);
    QFETCH(QByteArray, bytes);
    // A kind the writers do not know yields no bytes. Stopping here keeps such a row from
    // replacing an expected file with an empty one when the files are being rewritten.
    QVERIFY(!bytes.isEmpty());
    // In this mode the row writes its file and returns without comparing, so a passing run says
    // nothing about the output. Run again without the variable to check it.
    if (qEnvironmentVariableIsSet("QBX_REGOLDEN")) {
        QDir().mkpath(dato({}));
        QFile f(dato(archivo));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return;
    }
    QCOMPARE(bytes, qbxtest::readFile(dato(archivo)));
}

void TestEscritores::formasNumericas_data() {
    QTest::addColumn<QString>("forma");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("F4 two decimals at least") << "f4" << 3.0 << "3.00";
    // The fifth decimal decides: 1.23456 goes up to 1.2346.
    QTest::newRow("F4 four at most, half up") << "f4" << 1.23456 << "1.2346";
    // Zeros are dropped down to two decimals and no further, so 1.2300 gives 1.23 while 3.0 above
    // keeps both of its zeros.
    QTest::newRow("F4 trailing zeros dropped") << "f4" << 1.2300 << "1.23";
    QTest::newRow("F4 no grouping") << "f4" << 1234567.5 << "1234567.50";
    QTest::newRow("F2 half away from zero") << "f2" << 2.345 << "2.35";
    // Rounding goes by magnitude. Rounding towards plus infinity would pass the row above but give
    // -2.34 here.
    QTest::newRow("F2 negative") << "f2" << -2.345 << "-2.35";
    QTest::newRow("G integral") << "g" << 1500.0 << "1500";
    QTest::newRow("G fraction") << "g" << 0.1 << "0.1";
    // Fifteen significant digits, fewer than a double can hold, so this form does not restore each
    // value exactly.
    QTest::newRow("G fifteen digits") << "g" << 1.0 / 3.0 << "0.333333333333333";
    // The exponent has a capital E and no padding zero, unlike the 1e-05 of the C library.
    QTest::newRow("G tiny") << "g" << 0.00001 << "1E-5";
    // Groups the thousands with commas and rounds to two decimals, whereas F4 above leaves
    // 1234567.5 ungrouped.
    QTest::newRow("M grouped") << "m" << 1234567.891 << "1,234,567.89";
    QTest::newRow("M small") << "m" << 0.5 << "0.50";
}

void TestEscritores::formasNumericas() {
    QFETCH(QString, forma);
    QFETCH(double, valor);
    QFETCH(QString, texto);
    using namespace qbx::escritura;
    // A form other than f4, f2 or g falls through to m, so a misspelt name in the table would be
    // tested as m.
    const QString r = forma == u"f4" ? f4(valor) : forma == u"f2" ? f2(valor) : forma == u"g" ? g(valor) : m(valor);
    QCOMPARE(r, texto);
}

// The same comment in each text format.
void TestEscritores::escapes_data() {
    QTest::addColumn<QString>("comentario");
    QTest::addColumn<QByteArray>("decdat");
    QTest::addColumn<QByteArray>("datdec");
    // The JSON writer escapes the slash but not the ampersand. Inside CDATA neither needs
    // escaping.
    QTest::newRow("slash and ampersand") << "A/B & C" << QByteArray(R"("comentario":"A\/B & C")")
                                         << QByteArray("<comentario><![CDATA[A/B & C]]></comentario>");
    QTest::newRow("quote, backslash, controls")
        << "\"x\"\\\t\r\n\x01" << QByteArray(R"("comentario":"\"x\"\\\t\r\n\u0001")")
        << QByteArray("<comentario><![CDATA[\"x\"\\\t\r\n\x01]]></comentario>");
    // The closing sequence is split over two sections: the first holds a]] and the second starts
    // with the > sign. Neither contains the full terminator, and a parser joins them back to the
    // original text.
    QTest::newRow("CDATA end inside") << "a]]>b" << QByteArray(R"("comentario":"a]]>b")")
                                      << QByteArray("<comentario><![CDATA[a]]]]><![CDATA[>b]]></comentario>");
    // An empty comment still writes its key or element, so a reader finds it present and empty.
    QTest::newRow("empty") << "" << QByteArray(R"("comentario":"")")
                           << QByteArray("<comentario><![CDATA[]]></comentario>");
}

void TestEscritores::escapes() {
    QFETCH(QString, comentario);
    QFETCH(QByteArray, decdat);
    QFETCH(QByteArray, datdec);
    TDatDec d = declaracion();
    // Changes the header in place, so everything except the comment stays as declaracion built it.
    d.Caratula->Setcomentario(comentario);
    QVERIFY2(escribeDec(d, QStringLiteral("DECDAT")).contains(decdat), decdat.constData());
    const QByteArray xml = escribeDec(d, QStringLiteral("XML"));
    // Looks for the one element instead of comparing the whole document, and prints the XML when
    // it is not found.
    QVERIFY2(xml.contains(datdec), xml.constData());
}

void TestEscritores::fueraDeCodePage_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("decdat");
    QTest::addColumn<QByteArray>("datdec");
    QTest::addColumn<QByteArray>("datman");
    QTest::addColumn<QByteArray>("newdataset");
    // DECDAT is UTF-8 and takes three bytes. DATMAN uses the Windows code page, where the euro is
    // the single byte 0x80. The two XML forms are Latin-1, which lacks it, so the CDATA section
    // closes first: a numeric reference inside one would be read as plain text.
    QTest::newRow("euro") << "1€" << QByteArray("1\xE2\x82\xAC") << QByteArray("<![CDATA[1]]>&#8364;")
                          << QByteArray("1\x80") << QByteArray("<![CDATA[1]]>&#8364;");
    // Both single-byte encodings have this letter at 0xF1, so just DECDAT needs two bytes and the
    // section is not interrupted.
    QTest::newRow("Latin-1 letter") << "ñ" << QByteArray("\xC3\xB1") << QByteArray("<![CDATA[\xF1]]>")
                                    << QByteArray("\xF1") << QByteArray("<![CDATA[\xF1]]>");
    // U+0141 is missing from both single-byte sets. DATMAN falls back to a JSON escape in
    // hexadecimal, and XML to the decimal reference 321, the same number.
    QTest::newRow("beyond both") << "a\u0141" << QByteArray("a\xC5\x81") << QByteArray("<![CDATA[a]]>&#321;")
                                 << QByteArray("a\\u0141") << QByteArray("<![CDATA[a]]>&#321;");
    // JSON escapes work on UTF-16 units, so DATMAN needs the pair D83D and DE00. An XML reference
    // names the whole character, 0x1F600 or 128512 in decimal; two references to the halves would
    // not be valid XML.
    QTest::newRow("outside the basic plane")
        << QStringLiteral("x\U0001F600") << QByteArray("x\xF0\x9F\x98\x80") << QByteArray("<![CDATA[x]]>&#128512;")
        << QByteArray("x\\uD83D\\uDE00") << QByteArray("<![CDATA[x]]>&#128512;");
}

void TestEscritores::fueraDeCodePage() {
    QFETCH(QString, texto);
    QFETCH(QByteArray, decdat);
    QFETCH(QByteArray, datdec);
    QFETCH(QByteArray, datman);
    QFETCH(QByteArray, newdataset);
    TDatDec d = declaracion();
    d.Caratula->Setcomentario(texto);
    QVERIFY(escribeDec(d, QStringLiteral("DECDAT")).contains(decdat));
    // The search stops right after the expected part, leaving open how the rest of the element is
    // written.
    QVERIFY(escribeDec(d, QStringLiteral("XML")).contains("<comentario>" + datdec));
    TDatMan m = manifiesto();
    m.Setcomentario(texto);
    // Includes the closing quote, so anything extra after the value fails the check.
    QVERIFY(escribeMan(m, QStringLiteral("DATMAN")).contains("\"comentario\":\"" + datman + "\""));
    QVERIFY(escribeMan(m, QStringLiteral("XML")).contains("<comentario>" + newdataset));
}

void TestEscritores::rtnDva_data() {
    QTest::addColumn<QString>("rtn");
    QTest::addColumn<QString>("escrito");
    // Fourteen digits are split into groups of four, four and six.
    QTest::newRow("14 digits") << "08011999123456"
                               << "0801-1999-123456";
    // One digit fewer, or one more in the next row, leaves the number as it came, without a
    // partial split.
    QTest::newRow("13 digits") << "0801199912345"
                               << "0801199912345";
    QTest::newRow("15 digits") << "080119991234567"
                               << "080119991234567";
    QTest::newRow("empty") << ""
                           << "";
}

void TestEscritores::rtnDva() {
    QFETCH(QString, rtn);
    QFETCH(QString, escrito);
    TDecVal d = decval();
    d.SetrtnImportador(rtn);
    QVERIFY(escribeDecVal(d, QStringLiteral("DVA")).contains("\"rtnImportador\":\"" + escrito.toUtf8() + "\""));
}

// Writes the same declaration in each form and reads it back. The binary container keeps full
// precision, while the text forms return rounded amounts, so the expected values differ from form
// to form.
void TestEscritores::idaYVueltaDeclaracion() {
    // Collects the message boxes shown from here on. It has to exist before the readers run, since
    // a reader can report a problem through a box and still return a document.
    qbx::MessageScript guion;
    const TDatDec d = declaracion();

    QByteArray idf = escribeDec(d, QStringLiteral("IDF"));
    QBuffer b(&idf);
    b.open(QIODevice::ReadOnly);
    const std::optional<TDatDec> desdeIdf = qbx::LeeDecFromStream(&b);
    QVERIFY(desdeIdf);
    QCOMPARE(desdeIdf->Caratula->comentario, d.Caratula->comentario);
    QCOMPARE(desdeIdf->Items.size(), 2);
    QCOMPARE(desdeIdf->Items[1].pesoBruto->Valor, 0.5);

    QByteArray varias;
    QBuffer bv(&varias);
    bv.open(QIODevice::ReadWrite);
    qbx::GuardaDecs(&bv, {d, d});
    QCOMPARE(qbx::ObtieneTipoArchivoFromStream(&bv), u"TDATDECS");
    // Finding out the type must leave the buffer at its start, because the next call reads the
    // container from the current position.
    QCOMPARE(bv.pos(), 0);
    const QList<TDatDec> lista = qbx::LeeDecsFromStream(&bv);
    QCOMPARE(lista.size(), 2);
    QCOMPARE(lista[1].Caratula->nroPreimpreso, u"000123");

    // The value is checked before it is used: a refused document comes back as an empty optional.
    const std::optional<TDatDec> desdeJson = qbx::LeeDECDAT(escribeDec(d, QStringLiteral("DECDAT")));
    QVERIFY(desdeJson);
    const TCaratulaDec& c = *desdeJson->Caratula;
    QCOMPARE(c.comentario, u"A/B & C");
    QCOMPARE(c.nomDestProv, u"Señor Proveedor");
    // The source holds 1000.456, so this confirms the rounding to two decimals, not a lossless
    // copy.
    QCOMPARE(c.totalFactura, 1000.46);
    QCOMPARE(c.cotDivFactura, 24.5679);
    QCOMPARE(c.plazo, 30);
    QCOMPARE(desdeJson->Bultos->Lineas[0].pesoAfectado, 3.5);
    QCOMPARE(desdeJson->Items[0].pesoNeto->Valor, 12.25);
    QCOMPARE(desdeJson->Items[0].Ventajas[0].codVentaja, u"ABC");
    QCOMPARE(desdeJson->MediosTransporte[0].pesoTransporteKg, 1500.5);

    const qbx::XmlDocumento doc = qbx::LoadDATDEC(escribeDec(d, QStringLiteral("XML")));
    const TDatDec desdeXml = qbx::LoadDecFromXML(doc);
    // Covers all the reads above it, not just the XML one.
    QVERIFY(guion.shown().isEmpty());
    QCOMPARE(desdeXml.Caratula->comentario, u"A/B & C");
    QCOMPARE(desdeXml.Caratula->nomDestProv, u"Señor Proveedor");
    QCOMPARE(desdeXml.Caratula->pesoBruto, 1250.5);
    QCOMPARE(desdeXml.Items.size(), 2);
    QCOMPARE(desdeXml.Items[0].descripcion, u"Computadora 1");
    QCOMPARE(desdeXml.Items[0].importeFOB->Valor, 250.0);
    // The items had no insurance amount, and the reader must not turn that into a zero.
    QVERIFY(!desdeXml.Items[0].importeSeguro);
    QCOMPARE(desdeXml.MediosTransporte[0].nombreConductor, u"Juan");
}

void TestEscritores::idaYVueltaManifiesto() {
    qbx::MessageScript guion;
    TDatMan m = manifiesto();
    // Replaces the comment of the shared manifest, whose euro sign and CDATA terminator have their
    // own tests, with one that still has a slash and an accented letter.
    m.Setcomentario(QStringLiteral("Señal A/B"));

    QByteArray imf = escribeMan(m, QStringLiteral("IMF"));
    QBuffer b(&imf);
    b.open(QIODevice::ReadOnly);
    const std::optional<qbx::TDatManLeido> leido = qbx::LeeManFromStream(&b);
    QVERIFY(leido);
    // This is the text that escribeMan passes next to the manifest, not a field of it.
    QCOMPARE(leido->Observacion, u"obs");
    QVERIFY(!leido->Registro);
    QCOMPARE(leido->Manifiesto.Titulos[1].Lineas.size(), 3);

    const std::optional<TDatMan> json = qbx::LeeDATMAN(escribeMan(m, QStringLiteral("DATMAN")));
    QVERIFY(json);
    QCOMPARE(json->comentario, u"Señal A/B");
    QCOMPARE(json->fechaArvSalTrn, m.fechaArvSalTrn);
    QCOMPARE(json->Titulos.size(), 2);
    // The third line weighs 10 times its number, so 30 confirms that the order of the lines was
    // kept.
    QCOMPARE(json->Titulos[1].Lineas[2].pesoBruto->Valor, 30.0);

    QVERIFY(guion.shown().isEmpty());
}

// Lines and containers join their titles by "fila", the title's position from 0.
void TestEscritores::manifiestoXmlFilas() {
    qbx::MessageScript guion;
    TDatMan m = manifiesto();
    m.Setcomentario(QStringLiteral("Señal"));
    const QByteArray xml = escribeMan(m, QStringLiteral("XML"));
    // Title 1 owns three lines and title 0 one, so the two counts also show that the numbering
    // starts at 0. The searched text includes CR and LF, so the line ends are checked as well.
    QCOMPARE(xml.count("<Lineas>\r\n<fila>1</fila>"), 3);
    QCOMPARE(xml.count("<Lineas>\r\n<fila>0</fila>"), 1);
    QVERIFY(xml.contains("<cantidad>0</cantidad>"));
    // The element is named after the declarant, but it carries the session user's number and name,
    // not the manifest's 55.
    QVERIFY(xml.contains("<idDeclarante>77 - Ana</idDeclarante>"));
    // A date without a time is midnight, which the twelve-hour form writes as 12:00:00 a.m. after
    // the day and the month.
    QVERIFY(xml.contains("<fechaArvSalTrn>05/03/2024 12:00:00 a.m.</fechaArvSalTrn>"));
    // This date was not set in manifiesto; it gives an empty element and not the zero date of the
    // calendar.
    QVERIFY(xml.contains("<fechaExpedicion></fechaExpedicion>"));
    // Same source value, two places: one writes it trimmed and the other, checked next, keeps the
    // blanks.
    QVERIFY(xml.contains("<rucExportador>0801</rucExportador>"));
    QVERIFY(xml.contains("<rucExportador> 0801 </rucExportador>"));

    // Reading it back proves that fila is enough to return each line and container to its title.
    const std::optional<TDatMan> leido = qbx::LeeManifiestoXML(xml);
    QVERIFY(leido);
    QVERIFY(guion.shown().isEmpty());
    QCOMPARE(leido->Titulos.size(), 2);
    QCOMPARE(leido->Titulos[1].Lineas.size(), 3);
    QCOMPARE(leido->Titulos[1].Lineas[2].descripcion, u"Línea 3");
    QCOMPARE(leido->Titulos[1].Contenedores[0].nroContenedor, u"CONT1");
    QCOMPARE(leido->Titulos[0].valorFOB->Valor, 100.5);
    QCOMPARE(leido->transportista, u"Naviera <Sur>");
}

void TestEscritores::manifiestoSinTitulos() {
    TDatMan m = manifiesto();
    m.SetTitulos({});
    const QByteArray json = escribeMan(m, QStringLiteral("DATMAN"));
    // Accepts the count either directly before the list or at the end of an object that closes
    // before it. In both cases the count is text and the list is present but empty.
    QVERIFY(json.contains(R"("canTitulos":"0","titulos":[])") || json.contains(R"("canTitulos":"0"},"titulos":[])"));
    // The user number here is the manifest's idDeclarante, 55, whereas the XML form prints the
    // session user 77.
    QVERIFY(json.endsWith(R"("datos_complementarios":[]},"usuario_id":55})"));
    const QByteArray xml = escribeMan(m, QStringLiteral("XML"));
    QVERIFY(xml.contains("<cantTitulos>0</cantTitulos>"));
    // Without titles the repeated blocks disappear altogether instead of appearing once and empty.
    QVERIFY(!xml.contains("<Detalle>") && !xml.contains("<Lineas>") && !xml.contains("<Contenedor>"));
}

void TestEscritores::dvaSinProveedores() {
    TDecVal d = decval();
    d.SetProvedores({});
    const QByteArray dva = escribeDecVal(d, QStringLiteral("DVA"));
    // The document ends straight after the importer's data, with just the three closing braces and
    // no empty supplier list.
    QVERIFY(dva.endsWith(R"("nivComImportador":"MAY"}}})"));
    QVERIFY(!dva.contains("proveedor"));
}

void TestEscritores::tipoDesconocido_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("conCaratula");
    // The kinds are matched with case, so "xml" counts as unknown although "XML" is a valid one.
    QTest::newRow("lower-case xml") << "xml" << true;
    QTest::newRow("other kind") << "PDF" << true;
    QTest::newRow("empty kind") << "" << true;
    // Here the kind is known but the declaration has no header, and the outcome is the same: no
    // bytes and no message.
    QTest::newRow("XML without header") << "XML" << false;
}

void TestEscritores::tipoDesconocido() {
    QFETCH(QString, tipo);
    QFETCH(bool, conCaratula);
    qbx::MessageScript guion;
    TDatDec d = declaracion();
    if (!conCaratula)
        d.Caratula.reset();
    // Empty output and not FALLO means that GuardaDec returned true without writing. A caller
    // cannot tell from the result alone that nothing was produced.
    QCOMPARE(escribeDec(d, tipo), QByteArray());
    QVERIFY(guion.shown().isEmpty());
}

// A write that fails says so (box and result), so the export neither keeps the file nor reports
// success.
void TestEscritores::fallaEscrituraDec() {
    qbx::MessageScript guion;
    Lleno lleno;
    QVERIFY(!qbx::GuardaDec(&lleno, declaracion(), false, QStringLiteral("DECDAT")));
    // One box for the whole failure, not one for each refused write.
    QCOMPARE(guion.shown().size(), 1);
    QCOMPARE(guion.shown()[0].titulo, u"ERROR");

    // A unit value over 0 is a failure of the broker answer: nothing is written.
    TDatDec d = declaracion();
    d.Items[0].SetpesoNeto(monto(0));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    QVERIFY(!qbx::GuardaDec(&b, d, false, QStringLiteral("B2T.XML")));
    // The zero has to be noticed before the first byte goes out, since a buffer cannot take back
    // what it already received.
    QVERIFY(bytes.isEmpty());
}

void TestEscritores::guardaArchivoConservaAnterior() {
    qbx::MessageScript guion;
    QTemporaryDir dir;
    const QString nombre = dir.filePath(QStringLiteral("dec.decdat"));
    {
        // The inner block closes the file, so its content is on disk before GuardaArchivo replaces
        // it.
        QFile f(nombre);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    TDatDec d = declaracion();
    d.Items[0].SetpesoNeto(monto(0));
    // The callback's false makes GuardaArchivo give up the new content, so the earlier file must
    // stay as it was.
    QVERIFY(!qbx::GuardaArchivo(nombre,
                                [&](QIODevice& s) { return qbx::GuardaDec(&s, d, false, QStringLiteral("B2T.XML")); }));
    QCOMPARE(qbxtest::readFile(nombre), QByteArray("anterior"));
    const QString nuevo = dir.filePath(QStringLiteral("nuevo.decdat"));
    QVERIFY(!qbx::GuardaArchivo(nuevo,
                                [&](QIODevice& s) { return qbx::GuardaDec(&s, d, false, QStringLiteral("B2T.XML")); }));
    // With no earlier file, a failure leaves none behind, not even an empty one.
    QVERIFY(!QFile::exists(nuevo));
    // Just the first file remains, so no temporary file was left by either failure.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // The same path with a callback that succeeds shows that the failures above did not block a
    // later replacement.
    QVERIFY(qbx::GuardaArchivo(
        nombre, [&](QIODevice& s) { return qbx::GuardaDec(&s, declaracion(), false, QStringLiteral("DECDAT")); }));
    QVERIFY(qbxtest::readFile(nombre).startsWith("{\"declaracion\":"));
}

// A disk that fills up while the file is written keeps the old file: the write's buffer reaches the
// disk only when the file is committed, and that failure must not pass for success.
void TestEscritores::guardaArchivoDiscoLlenoConservaAnterior() {
    QTemporaryDir dir;
    const QString nombre = dir.filePath(QStringLiteral("dec.decdat"));
    // The callback reports success by comparing the bytes taken with the length of the word, 8.
    QVERIFY(qbx::GuardaArchivo(nombre, [](QIODevice& s) { return s.write("anterior") == 8; }));
    {
        // Kept in a block of its own so that the simulated full disk ends before the file is read
        // back and the folder is listed.
        qbxtest::DiscoLleno lleno(100);
        QVERIFY(!qbx::GuardaArchivo(
            nombre, [&](QIODevice& s) { return qbx::GuardaDec(&s, declaracion(), false, QStringLiteral("DECDAT")); }));
    }
    QCOMPARE(qbxtest::readFile(nombre), QByteArray("anterior"));
    // Compares the names and not just the number, so a temporary file left under another name
    // would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("dec.decdat")});
}

// The list container raises its failure instead of leaving a truncated file reported as written.
void TestEscritores::guardaDecsFalla() {
    Lleno lleno;
    // Unlike GuardaDec, which reports by its result and a box, this writer throws, so its callers
    // need to catch qbx::Error.
    QVERIFY_THROWS_EXCEPTION(qbx::Error, qbx::GuardaDecs(&lleno, {declaracion()}));
}

void TestEscritores::comprimeArchivo() {
    QTemporaryDir dir;
    const QString origen = dir.filePath(QStringLiteral("backup.bck"));
    {
        QFile f(origen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100000, 'x'));
    }
    const QString zip = dir.filePath(QStringLiteral("respaldo.zip"));
    // An empty string means success, and any other text is the error. The arguments are the
    // archive to write, the source folder and the file's name within it.
    QCOMPARE(qbx::ComprimeArchivo(zip, dir.path(), QStringLiteral("backup.bck")), QString());
    const QByteArray archivo = qbxtest::readFile(zip);
    // With value_or a failed unpacking becomes an empty array, so the comparison fails cleanly
    // instead of reading an empty optional.
    QCOMPARE(qbx::DescomprimeStream(archivo).value_or(QByteArray()), QByteArray(100000, 'x'));

    // A failed backup keeps the previous archive.
    QVERIFY(!qbx::ComprimeArchivo(zip, dir.path(), QStringLiteral("falta.bck")).isEmpty());
    QCOMPARE(qbxtest::readFile(zip), archivo);
    // Just the source file and the archive are left, so the failed attempt cleaned up after
    // itself.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // A new archive takes the umask's mode; one that replaces a private archive stays private
    // (it once came back readable by every account).
    const mode_t mascara = ::umask(022);
    const QString nuevo = dir.filePath(QStringLiteral("nuevo.zip"));
    QCOMPARE(qbx::ComprimeArchivo(nuevo, dir.path(), QStringLiteral("backup.bck")), QString());
    QCOMPARE(QString::number(modo(nuevo), 8), QStringLiteral("644"));
    // Makes the existing archive private before it is replaced. Under the mask 022 a newly created
    // file would get 644, so the 600 checked below has to come from the old archive.
    QCOMPARE(::chmod(QFile::encodeName(zip).constData(), 0600), 0);
    QCOMPARE(qbx::ComprimeArchivo(zip, dir.path(), QStringLiteral("backup.bck")), QString());
    ::umask(mascara);
    QCOMPARE(QString::number(modo(zip), 8), QStringLiteral("600"));
    // Keeping the mode must not cost the content, so the replaced archive is unpacked once more.
    QCOMPARE(qbx::DescomprimeStream(qbxtest::readFile(zip)).value_or(QByteArray()), QByteArray(100000, 'x'));
}

void TestEscritores::tipoArchivoDeFlujo() {
    // A null stream is accepted and treated as one without a known type; the reader likewise
    // returns no value.
    QCOMPARE(qbx::ObtieneTipoArchivoFromStream(nullptr), QString());
    QVERIFY(!qbx::LeeDecFromStream(nullptr));
    QByteArray basura("no es un contenedor");
    QBuffer b(&basura);
    b.open(QIODevice::ReadOnly);
    QCOMPARE(qbx::ObtieneTipoArchivoFromStream(&b), QString());
    // Unrecognised content also leaves the position at the start, so the caller can try another
    // reader on the same stream.
    QCOMPARE(b.pos(), 0);
    QByteArray imf = escribeMan(manifiesto(), QStringLiteral("IMF"));
    QBuffer bm(&imf);
    bm.open(QIODevice::ReadOnly);
    QCOMPARE(qbx::ObtieneTipoArchivoFromStream(&bm), u"TDATMAN");
    // A damaged container passes its error on.
    imf[imf.size() - 1] = char(imf.back() ^ 0x55);
    // The buffer reads imf itself, so it sees the altered byte without being rebuilt. XOR with a
    // value other than zero changes the byte whatever it was, which makes the damage certain.
    QVERIFY_THROWS_EXCEPTION(qbx::Error, qbx::LeeManFromStream(&bm));
}

// Items ordered and numbered by their broker order; a repeated or unreadable number drops one.
void TestEscritores::b2tItems() {
    TDatDec d = declaracion();
    d.Items[0].SetValorCampo(QStringLiteral("ItemB2TOrder"), QStringLiteral("7"));
    d.Items[1].SetValorCampo(QStringLiteral("ItemB2TOrder"), QStringLiteral("3"));
    // Copied after the order was set, so this item repeats the 3. The next one takes the same copy
    // and then gets an order that is not a number.
    TItemDec tercero = d.Items[1];
    TItemDec cuarto = d.Items[1];
    cuarto.SetValorCampo(QStringLiteral("ItemB2TOrder"), QStringLiteral("x"));
    d.Items << tercero << cuarto;
    d.Canal = QString();
    // Zero stands for a date that was not set; the output must then leave out the registration
    // date, just as it leaves out the empty channel.
    d.FechaRegistro = 0;
    // A count that cannot be read is taken as no entities, although the name for entity 0 is still
    // there.
    d.SetValorCampo(QStringLiteral("WaybillEntityCount"), QStringLiteral("z"));
    const QByteArray xml = escribeDec(d, QStringLiteral("B2T.XML"));
    // Four items go in with the orders 7, 3, 3 and x. The second 3 and the x are dropped, which
    // leaves two.
    QCOMPARE(xml.count("<declarationItem>\r\n"), 2);
    // The item numbered 7 comes first in the list, so finding 3 ahead of it proves the sorting.
    // The numbers written are the orders themselves, not a new count from 1.
    QVERIFY(xml.indexOf("<declarationItemSequenceNumber>3<") < xml.indexOf("<declarationItemSequenceNumber>7<"));
    QVERIFY(xml.contains("<productUnityFOBValue>0.04</productUnityFOBValue>"));
    QVERIFY(!xml.contains("declarationChannel"));
    QVERIFY(!xml.contains("Register Date"));
    QVERIFY(!xml.contains("<declarationEntity>"));
    QVERIFY(xml.contains("<productCustomsValue>41.25</productCustomsValue>"));
    QVERIFY(xml.contains("<declarationGrossWeigth>1250.5</declarationGrossWeigth>"));
}

// Snapshots in the three forms read back through the containers; the zip form holds one entry.
void TestEscritores::instantaneas() {
    const TDatDec d = declaracion();
    // The first flag asks for compression and the second picks zlib instead of zip. With both
    // false the bytes are those of the IDF file, and the other two forms must unpack to exactly
    // these.
    const QByteArray plano = qbx::SaveDatDecToDynArray(d, false, false);
    QCOMPARE(plano, escribeDec(d, QStringLiteral("IDF")));
    const QByteArray zip = qbx::SaveDatDecToDynArray(d, true, false);
    QVERIFY(zip.startsWith("PK"));
    // The entry name is stored uncompressed in a zip archive, so it can be found in the raw bytes.
    QVERIFY(zip.contains("ARCHIVO.XML"));
    QCOMPARE(qbx::DescomprimeStream(zip).value_or(QByteArray()), plano);
    QCOMPARE(qbx::DescomprimeStream2(qbx::SaveDatDecToDynArray(d, true, true)).value_or(QByteArray()), plano);

    const TDatMan m = manifiesto();
    QByteArray man = qbx::DescomprimeStream(qbx::SaveDatManToDynArray(m, true, false)).value_or(QByteArray());
    QBuffer bm(&man);
    bm.open(QIODevice::ReadOnly);
    const std::optional<qbx::TDatManLeido> leido = qbx::LeeManFromStream(&bm);
    QVERIFY(leido);
    QCOMPARE(leido->Manifiesto.Titulos[1].Lineas.size(), 3);
    // This snapshot is a zlib stream, yet it holds the same container as the zip one, so one
    // reader serves both.
    QCOMPARE(qbx::DescomprimeStream2(qbx::SaveInvContToDynArray(m, true)).value_or(QByteArray()), man);

    TDatDti dti;
    dti.identificadorTransito = QStringLiteral("DTI-1");
    TItemDti item;
    item.nroItem = 4;
    item.Setdescripcion(QStringLiteral("Carga"));
    dti.SetItems({item});
    TBultoDti bulto;
    TLineaBultoDti linea;
    linea.nroLinea = 2;
    bulto.SetLineas({linea});
    dti.SetBultos(bulto);
    QByteArray trn = qbx::SaveDatDtiToDynArray(dti, false, false);
    QBuffer bt(&trn);
    bt.open(QIODevice::ReadOnly);
    // What is written as a TDatDti comes back as a TDatDtiDB, so the checks go through the fields
    // that both types have.
    const std::optional<TDatDtiDB> t = qbx::LeeDtiFromStream(&bt);
    QVERIFY(t);
    QCOMPARE(t->identificadorTransito, u"DTI-1");
    QCOMPARE(t->Items.size(), 1);
    QCOMPARE(t->Items[0].descripcion, u"Carga");
    QCOMPARE(t->Bultos->Lineas[0].nroLinea, 2);

    // Packing nothing gives no value, in both formats.
    QVERIFY(!qbx::ComprimeStream({}));
    QVERIFY(!qbx::ComprimeStream2({}));
    // Unpacking nothing succeeds with an empty array, while bytes that are not an archive give no
    // value. Callers can therefore tell missing data from damaged data.
    QCOMPARE(qbx::DescomprimeStream({}), QByteArray());
    QVERIFY(!qbx::DescomprimeStream("no es un zip"));
    QVERIFY(!qbx::LeePolizaFromStream("no es un zip"));
}

// Provides a full application object instead of the guiless one, since this file works with
// message boxes as well as with files.
QTEST_MAIN(TestEscritores)
#include "test_files_escritores.moc"
