// The Excel workbooks, read back from their sheet XML: values, formulas, number formats, fills,
// borders, merges and column widths.

#include "catalog_fixture.h"
#include "qbx_dates.h"
#include "qbx_datetime.h"
#include "qbx_hojasexcel.h"
#include "qbx_zip.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <zip.h>

namespace {

// Reads one entry of a zip archive into memory with libzip. An archive that won't open and an
// entry that isn't there both give an empty array, so a missing part shows up later as empty cells
// and styles in the comparisons, not as an error here.
QByteArray entrada(const QString& archivo, const char* nombre) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    QByteArray datos;
    if (zip_file_t* f = zip_fopen(z, nombre, 0)) {
        char bloque[8192];
        zip_int64_t n;
        // zip_fread returns 0 at the end of the entry and -1 on failure, so the count has to be
        // signed. Either one ends the loop, and what was read up to then is kept.
        while ((n = zip_fread(f, bloque, sizeof bloque)) > 0)
            datos.append(bloque, qsizetype(n));
        zip_fclose(f);
    }
    // Closes the archive without writing anything back, which is all a read-only handle needs.
    zip_discard(z);
    return datos;
}

// One cell as the sheet XML holds it. Numbers stay text, so a comparison sees the digits that were
// written: "500.01" is not the same as "500.010".
struct Celda {
    QString valor; // the text, or the number as written
    QString formula;
    // Position in Libro::estilos. A cell without the "s" attribute gets 0, the first style.
    int estilo = 0;
};

// A cell format with its font, fill and border ids already resolved, so a test can compare the
// values themselves and needn't know how the writer numbered them.
struct Estilo {
    QString formatoNumero;
    double tamFuente = 0;
    QString colorFuente;
    QString relleno;
    // In the order of the XML elements, which matters where a test compares the whole list.
    QStringList bordes; // sides with a thin border
};

// The one sheet of a workbook as the test reads it.
struct Libro {
    QHash<QString, Celda> celdas;
    QList<Estilo> estilos;
    QStringList combinadas;
    // Keyed by the "min" of each col element. An element that spans several columns is therefore
    // found under its first column only.
    QHash<int, double> anchos; // column from 1
    bool sinCuadricula = false;

    // Reads the three parts in turn. The shared strings must come before the sheet, because a cell
    // of type "s" holds just an index into them and is turned into its text as soon as it is read.
    explicit Libro(const QString& archivo) {
        QStringList compartidos;
        QXmlStreamReader s(entrada(archivo, "xl/sharedStrings.xml"));
        while (!s.atEnd()) {
            // Each "t" element takes the next index. This matches the indexes in the cells as long
            // as a shared string is a single run of text.
            if (s.readNext() == QXmlStreamReader::StartElement && s.name() == u"t")
                compartidos << s.readElementText();
        }
        leeEstilos(entrada(archivo, "xl/styles.xml"));
        QXmlStreamReader h(entrada(archivo, "xl/worksheets/sheet1.xml"));
        // The reference and type of the last "c" element seen. They live outside the loop because
        // "v" and "f" arrive as later elements and belong to that cell.
        QString ref;
        QString tipo;
        while (!h.atEnd()) {
            h.readNext();
            if (!h.isStartElement())
                continue;
            const auto a = h.attributes();
            if (h.name() == u"c") {
                ref = a.value("r").toString();
                tipo = a.value("t").toString();
                // The subscript creates the entry, so a cell that has only a style and no value is
                // in the hash too.
                celdas[ref].estilo = a.value("s").toInt();
            } else if (h.name() == u"v") {
                const QString v = h.readElementText();
                // An index outside the list gives an empty string.
                celdas[ref].valor = tipo == u"s" ? compartidos.value(v.toInt()) : v;
            } else if (h.name() == u"f") {
                celdas[ref].formula = h.readElementText();
            } else if (h.name() == u"mergeCell") {
                combinadas << a.value("ref").toString();
            } else if (h.name() == u"col") {
                anchos[a.value("min").toInt()] = a.value("width").toDouble();
            } else if (h.name() == u"sheetView") {
                // Without the attribute the result is false, since grid lines are shown by
                // default.
                sinCuadricula = a.value("showGridLines") == u"0";
            }
        }
    }

    // Builds the list of cell formats in one pass. It relies on the order of a style sheet, where
    // number formats, fonts, fills and borders come before cellXfs, so every id an xf names can be
    // looked up on the spot.
    void leeEstilos(const QByteArray& xml) {
        // Built-in formats have no numFmt element of their own, so the ones the tests need are
        // given here. Elements in the XML add to them, and an id found in neither place gives an
        // empty format.
        QHash<int, QString> formatos{{0, "General"}, {2, "0.00"}, {9, "0%"}};
        QList<std::pair<double, QString>> fuentes;
        QStringList rellenos;
        QList<QStringList> bordes;
        QXmlStreamReader x(xml);
        // The last container entered. The same element names occur in several of them: "color"
        // also belongs to borders and "xf" also to cellStyleXfs. Without this check those would
        // change the last font or shift the positions that the cells' "s" attribute counts on.
        QString seccion;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            const auto a = x.attributes();
            const QStringView n = x.name();
            if (n == u"numFmt")
                formatos[a.value("numFmtId").toInt()] = a.value("formatCode").toString();
            else if (n == u"fonts" || n == u"fills" || n == u"borders" || n == u"cellXfs" || n == u"cellStyleXfs")
                seccion = n.toString();
            else if (n == u"font" && seccion == u"fonts")
                fuentes.append(std::pair<double, QString>(0, QString()));
            else if (n == u"sz" && seccion == u"fonts")
                fuentes.last().first = a.value("val").toDouble();
            else if (n == u"color" && seccion == u"fonts")
                fuentes.last().second = a.value("rgb").toString();
            else if (n == u"fill")
                rellenos.append(QString());
            else if (n == u"fgColor" && seccion == u"fills")
                rellenos.last() = a.value("rgb").toString();
            else if (n == u"border")
                bordes.append(QStringList());
            else if ((n == u"left" || n == u"right" || n == u"top" || n == u"bottom") && a.value("style") == u"thin")
                bordes.last() << n.toString();
            else if (n == u"xf" && seccion == u"cellXfs") {
                // An xf with numFmtId 9, for example, gets "0%". An id past the end of its list
                // gives default values.
                Estilo e;
                e.formatoNumero = formatos.value(a.value("numFmtId").toInt());
                const auto fuente = fuentes.value(a.value("fontId").toInt());
                e.tamFuente = fuente.first;
                e.colorFuente = fuente.second;
                e.relleno = rellenos.value(a.value("fillId").toInt());
                e.bordes = bordes.value(a.value("borderId").toInt());
                estilos.append(e);
            }
        }
    }

    Celda celda(const QString& ref) const { return celdas.value(ref); }
    // An unknown reference yields an empty Celda, whose style is 0, so this returns the first
    // format of the book and not an empty one.
    Estilo estilo(const QString& ref) const { return estilos.value(celdas.value(ref).estilo); }
};

// The part before the semicolon formats positive amounts, the part after it negative ones, in red
// and with a minus sign.
const QString kLempiras = QStringLiteral(R"("L." #,##0.00;[Red]"L." -#,##0.00)");

// One tax line. The rate is in percent: 15 here is expected as 0.15 in the sheet.
TItemTribDec tributo(const char* concepto, double tasa, double importe) {
    TItemTribDec t;
    t.Setconcepto(QString::fromLatin1(concepto));
    t.tasa = tasa;
    t.importe = importe;
    return t;
}

} // namespace

// initTestCase runs once before the other slots and opens the reference data that the two content
// tests pass to the writers. Each slot writes under its own file name in the shared temporary
// folder.
class TestExcel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void traduccionFactura();
    void hojaClasificacion();
    void noDejaArchivoAMedias();

private:
    std::unique_ptr<qbxtest::CatalogFixture> m_fx;
    // Declared after the fixture that opens it, so it is destroyed first.
    std::unique_ptr<TdmReferencias> m_ref;
    QTemporaryDir m_dir;
};

void TestExcel::initTestCase() {
    m_fx = std::make_unique<qbxtest::CatalogFixture>();
    m_ref = m_fx->open(m_fx->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")}));
    // If this fails, Qt Test skips the remaining slots, so they never run on a catalogue that
    // didn't open.
    QCOMPARE(m_ref->ErrorCreacion(), QString());
}

// Two suppliers with one invoice of two items each, to check the block layout and where the second
// block begins. The first takes rows 4 to 9 (supplier, invoice, date, headings, two items), row 10
// separates them, and the second starts at row 11.
void TestExcel::traduccionFactura() {
    TDecVal dv;
    QList<TProveedor> proveedores(2);
    for (int p = 0; p < 2; ++p) {
        proveedores[p].Setnombre(QStringLiteral("PROV %1").arg(p));
        TFactura f;
        TInfoFact info;
        info.SetnroFactura(QStringLiteral("F%1").arg(p));
        // Day and month differ, so the expected "05/03/2024" would expose a swapped order.
        info.fecha = qbx::fromQDate(QDate(2024, 3, 5));
        f.SetInfoFact(info);
        // The second item keeps its defaults; only its running number is checked, in B9.
        QList<TItemDecValor> items(2);
        items[0].cantComercial = 1234.5;
        items[0].SetdesignacionComercial(QStringLiteral("TORNILLOS"));
        items[0].SetpaisOriMercancias(QStringLiteral("US"));
        items[0].SetmarcaMercancias(QStringLiteral("ACME"));
        f.SetItems(items);
        proveedores[p].SetFacturas({f});
    }
    dv.SetProvedores(proveedores);
    const QString archivo = m_dir.filePath("traduccion.xlsx");
    QVERIFY(qbx::CreaTraduccionFactura(dv, archivo, m_ref.get()));

    const Libro l(archivo);
    QCOMPARE(l.celda("B2").valor,
             QStringLiteral("FECHA:") + qbx::FormateaFecha(false, qbx::fromQDate(QDate::currentDate())));
    QCOMPARE(l.celda("B3").valor, u"TRADUCCION DE FACTURA");
    QCOMPARE(l.celda("B4").valor, u"PROVEDOR:");
    QCOMPARE(l.celda("C4").valor, u"PROV 0");
    QCOMPARE(l.celda("C5").valor, u"F0");
    QCOMPARE(l.celda("C6").valor, u"05/03/2024");
    QCOMPARE(l.celda("G7").valor, u"MODELO");
    QCOMPARE(l.celda("B8").valor, u"1");
    QCOMPARE(l.celda("C8").valor, u"1,234.50");
    QCOMPARE(l.celda("E8").valor, u"ESTADOS UNIDOS");
    QCOMPARE(l.celda("B9").valor, u"2");
    QCOMPARE(l.celda("B11").valor, u"PROVEDOR:");
    QCOMPARE(l.celda("C11").valor, u"PROV 1");
}

// Checks how a declaration and its answer are merged into one sheet. Item 1 is in both and fills
// row 11: its own data come from the declaration, its taxes from the answer. Item 7 is only in the
// answer and fills row 12.
void TestExcel::hojaClasificacion() {
    TDatDec dec;
    TCaratulaDec c;
    c.totalFactura = 1000;
    c.totalFlete = 100;
    c.totalSeguro = 10;
    c.totalOGastos = 5;
    c.pesoBruto = 1250.5;
    dec.SetCaratula(c);
    TItemDec propio;
    propio.nroItem = 1;
    propio.Modelo = QStringLiteral("MOD-1");
    propio.SetpaisOrigen(QStringLiteral("US"));
    propio.SetuniComercial(QStringLiteral("KGM"));
    // This amount and the net weight below have more decimals than the sheet keeps, to show the
    // rounding: 500.005 becomes 500.01 in J11 and 1.23456 becomes 1.2346 in X11.
    propio.SetimporteFOB(TDouble{500.005});
    propio.SetcantComercial(TDouble{3});
    propio.SetpesoNeto(TDouble{1.23456});
    // Lines of the form key=value. The supplier is expected in V11 and the bill number in AD11.
    propio.DatosAdicionales = QStringLiteral("PROVEEDOR=ACME\r\nNROBL=BL-7");
    dec.SetItems({propio});

    TDatDecResp resp;
    TItemDec r1;
    r1.nroItem = 1;
    r1.Setdescripcion(QStringLiteral("SOLO EN LA RESPUESTA"));
    TLiqItemDec liq;
    // Traced to row 11: the DAI rate 15 gives 0.15 in E11, the SEL amount 10.005 gives 10.01 in
    // Q11, and the ISV rate 15.12345 gives the factor 0.1512 in the formula of S11. ECO and TSA
    // are added together in T11, 1.5 + 2.25 = 3.75.
    liq.SetTributos({tributo("DAI", 15, 75), tributo("SEL", 0, 10.005), tributo("ISV", 15.12345, 90),
                     tributo("ECO", 0, 1.5), tributo("TSA", 0, 2.25)});
    r1.SetLiquidacion(liq);
    // An answer item without its counterpart is written from its own fields, without DAI or ISV.
    TItemDec r2;
    r2.nroItem = 7;
    r2.Setdescripcion(QStringLiteral("SOLO RESPUESTA"));
    resp.SetItems({r1, r2});

    const QString archivo = m_dir.filePath("clasificacion.xlsx");
    // The 24.5 lands in D5, and the formula in O11 multiplies the row's sum by it.
    QVERIFY(qbx::CreaHojaClasificacion(dec, resp, TDecVal{}, archivo, 24.5, m_ref.get()));
    const Libro l(archivo);

    QCOMPARE(l.celda("D3").valor, u"HOJA DE CLASIFICACION");
    QCOMPARE(l.estilo("D3").tamFuente, 24.0);
    QVERIFY(l.combinadas.contains("D3:U3"));
    QCOMPARE(l.celda("D5").valor, u"24.5");
    QCOMPARE(l.celda("H4").valor, u"1000");
    QCOMPARE(l.celda("H8").formula, u"SUM(H4:H7)");
    QCOMPARE(l.celda("D6").valor, u"Peso Neto:1,250.50");
    QCOMPARE(l.celda("D7").valor, u"Peso Bruto:1,250.50");
    QCOMPARE(l.estilo("C2").bordes, QStringList{"bottom"});

    QCOMPARE(l.celda("AD10").valor, u"NRO BL");
    // Colours are written as alpha, red, green, blue: an opaque dark blue fill under white text.
    QCOMPARE(l.estilo("A10").relleno, u"FF000080");
    QCOMPARE(l.estilo("A10").colorFuente, u"FFFFFFFF");
    QCOMPARE(l.estilo("A10").bordes.size(), 4);

    // Items start right below the headings of row 10.
    QCOMPARE(l.celda("A11").valor, u"1");
    QCOMPARE(l.celda("B11").valor, u"MOD-1");
    QCOMPARE(l.celda("C11").valor, u"ESTADOS UNIDOS");
    QCOMPARE(l.celda("G11").valor, QString()); // the declaration's own item has no description
    QCOMPARE(l.celda("I11").valor, u"KILOGRAMO");
    QCOMPARE(l.celda("E11").valor, u"0.15");
    QCOMPARE(l.estilo("E11").formatoNumero, u"0%");
    QCOMPARE(l.celda("J11").valor, u"500.01");
    QCOMPARE(l.estilo("J11").formatoNumero, u"0.00");
    QCOMPARE(l.celda("K11").formula, u"(H5/H4)*J11");
    QCOMPARE(l.celda("N11").formula, u"SUM(J11:M11)");
    QCOMPARE(l.celda("O11").formula, u"N11*D5");
    QCOMPARE(l.estilo("O11").formatoNumero, kLempiras);
    QCOMPARE(l.celda("Q11").valor, u"10.01");
    QCOMPARE(l.celda("S11").formula, u"(O11+P11+Q11)*0.1512");
    QCOMPARE(l.celda("T11").valor, u"3.75");
    QCOMPARE(l.celda("V11").valor, u"ACME");
    QCOMPARE(l.celda("X11").valor, u"1.2346");
    // Either form counts as blank, because a cell can be written for its borders alone.
    QVERIFY(!l.celdas.contains("Y11") || l.celda("Y11").valor.isEmpty());
    QCOMPARE(l.celda("AD11").valor, u"BL-7");
    QCOMPARE(l.estilo("X11").bordes.size(), 4);

    QCOMPARE(l.celda("A12").valor, u"7");
    QCOMPARE(l.celda("G12").valor, u"SOLO RESPUESTA");
    // Without DAI the rate is a written zero, and without ISV the formula in S12 stays in place
    // with the factor 0.
    QCOMPARE(l.celda("E12").valor, u"0");
    QCOMPARE(l.celda("S12").formula, u"(O12+P12+Q12)*0");
    QCOMPARE(l.celda("T12").valor, u"0");

    // Signatures below the items (m = 13): silver boxes, lines and the two outlined areas.
    QCOMPARE(l.estilo("A15").relleno, u"FFC0C0C0");
    QCOMPARE(l.estilo("I16").tamFuente, 18.0);
    QCOMPARE(l.estilo("B16").bordes, QStringList{"bottom"});
    QCOMPARE(l.celda("J17").valor, u"Administrador de Aduanas");
    QCOMPARE(l.celda("J22").valor, u"Coordinador de Aduanas");
    QCOMPARE(l.celda("J23").valor, u"(Nombre y Firma Responsables)");
    QVERIFY(l.estilo("A14").bordes.contains("top") && l.estilo("A14").bordes.contains("left"));
    QVERIFY(l.estilo("H26").bordes.contains("bottom") && l.estilo("H26").bordes.contains("right"));
    QVERIFY(l.estilo("U20").bordes.contains("right"));

    // Fitted columns: C holds "ESTADOS UNIDOS" (14 characters); E keeps the default width.
    QVERIFY(l.anchos.value(3) > 14 * 1.1);
    // Columns count from 1, so 15 is O, which holds formulas, and 5 is E. A missing key means that
    // no col element begins at that column.
    QVERIFY(l.anchos.value(15) > 0);
    QVERIFY(!l.anchos.contains(5));
    QVERIFY(l.sinCuadricula);
}

void TestExcel::noDejaArchivoAMedias() {
    // The folder doesn't exist, so the file can't be created: the call must return false and leave
    // nothing behind.
    QVERIFY(!qbx::CreaTraduccionFactura(TDecVal{}, m_dir.filePath("no-existe/x.xlsx"), nullptr));
    QVERIFY(!QFile::exists(m_dir.filePath("no-existe/x.xlsx")));

    // An existing file is replaced.
    const QString archivo = m_dir.filePath("reemplazo.xlsx");
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Not a zip archive, so the title found in B3 can only come from a newly written workbook. An
    // empty TDecVal still gets its title, and needs no reference data.
    f.write("viejo");
    f.close();
    QVERIFY(qbx::CreaTraduccionFactura(TDecVal{}, archivo, nullptr));
    QCOMPARE(Libro(archivo).celda("B3").valor, u"TRADUCCION DE FACTURA");
}

// Supplies main() with an application object. The moc file is included after it because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestExcel)
#include "test_files_excel.moc"
