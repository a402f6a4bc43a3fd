// The workbook reader: what libxlsxwriter writes (shared and inline strings) reads back cell for
// cell; hand-made parts show rich text, phonetic runs and the refusals of damaged or oversized
// sheets.

#include "qbx_lectorxlsx.h"
#include "testsupport.h"

#include <QtCore/QMap>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <xlsxwriter.h>
#include <zip.h>

// Qt Test pairs a slot ending in _data with the test of the same name: the first fills a table,
// the second runs once per row of it and takes that row's values with QFETCH.
class TestLectorXlsx : public QObject {
    Q_OBJECT
private slots:
    void leeLoQueEscribeLaBiblioteca_data();
    void leeLoQueEscribeLaBiblioteca();
    void textoEnriquecidoYFonetico();
    void leeElFormatoAntiguo();
    void rechazaLibrosDanados_data();
    void rechazaLibrosDanados();
    void entidadesDeclaradasSeRechazan_data();
    void entidadesDeclaradasSeRechazan();
};

namespace {

// An archive with the given parts, built in memory.
QByteArray archivo(const QMap<QString, QByteArray>& partes) {
    // The folder is deleted when the function returns, so the archive is handed back as bytes and
    // not as a path.
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("a.zip"));
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (auto it = partes.begin(); it != partes.end(); ++it) {
        // The final 0 leaves the buffer with the map: libzip neither copies nor frees it and reads
        // it at zip_close, so `partes` must stay alive and unchanged until then.
        zip_source_t* s = zip_source_buffer(z, it.value().constData(), zip_uint64_t(it.value().size()), 0);
        zip_file_add(z, it.key().toUtf8().constData(), s, ZIP_FL_OVERWRITE);
    }
    // libzip writes the archive to disk here; before this call there is nothing to read back.
    zip_close(z);
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The sheet's r:id is looked up in kRels, whose target is relative to xl/ and so leads to
// xl/worksheets/hoja.xml. The id in both texts and the part name in libroHecho must change
// together.
const QByteArray kLibro = R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Datos" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const QByteArray kRels = R"(<Relationships><Relationship Id="rId1" Target="worksheets/hoja.xml"/></Relationships>)";

// The rows go in as they are, unchecked, so a test can leave an element open and get a malformed
// part.
QByteArray hoja(const QByteArray& filas) {
    return "<worksheet><sheetData>" + filas + "</sheetData></worksheet>";
}

// Builds a workbook with a single sheet, "Datos", at index 0.
QByteArray libroHecho(const QByteArray& filas, const QByteArray& cadenas = {}) {
    QMap<QString, QByteArray> partes{{QStringLiteral("xl/workbook.xml"), kLibro},
                                     {QStringLiteral("xl/_rels/workbook.xml.rels"), kRels},
                                     {QStringLiteral("xl/worksheets/hoja.xml"), hoja(filas)}};
    // Without texts the shared strings part is left out of the archive, not written empty.
    if (!cadenas.isEmpty())
        partes.insert(QStringLiteral("xl/sharedStrings.xml"), "<sst>" + cadenas + "</sst>");
    return archivo(partes);
}

} // namespace

void TestLectorXlsx::leeLoQueEscribeLaBiblioteca_data() {
    // In constant memory mode libxlsxwriter stores a text inside its cell instead of in the shared
    // table, so the same content is read through both kinds of string.
    QTest::addColumn<bool>("memoriaConstante");
    QTest::newRow("cadenas compartidas") << false;
    QTest::newRow("cadenas en la celda") << true;
}

void TestLectorXlsx::leeLoQueEscribeLaBiblioteca() {
    QFETCH(bool, memoriaConstante);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("libro.xlsx"));
    lxw_workbook_options opciones{};
    opciones.constant_memory = memoriaConstante ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* libro = workbook_new_opt(QFile::encodeName(ruta).constData(), &opciones);
    lxw_worksheet* primera = workbook_add_worksheet(libro, "Primera");
    // Cells are written in row order because constant memory mode flushes a row once a later one
    // begins; going back to an earlier row would lose the cell.
    worksheet_write_string(primera, 0, 0, "Año", nullptr);
    worksheet_write_number(primera, 0, 2, 12.5, nullptr);
    worksheet_write_string(primera, 3, 1, "Designación & <marca>", nullptr);
    lxw_worksheet* segunda = workbook_add_worksheet(libro, "Segunda");
    worksheet_write_string(segunda, 1, 1, "otra", nullptr);
    QCOMPARE(workbook_close(libro), LXW_NO_ERROR);

    QString error;
    const auto primeraLeida = qbx::xlsx::LeeHojaArchivo(ruta, 0, &error);
    QVERIFY2(primeraLeida, qPrintable(error));
    QCOMPARE(primeraLeida->Nombre, QStringLiteral("Primera"));
    // The rectangle starts at A1 and reaches the last used row and column: the writer counts from
    // 0, so row 3 gives 4 rows and column 2 gives 3 columns. Rows without cells are filled with
    // empty texts to the same width.
    QCOMPARE(primeraLeida->Filas.size(), 4);
    QCOMPARE(primeraLeida->columnas(), 3);
    QCOMPARE(primeraLeida->Filas[0], (QStringList{QStringLiteral("Año"), QString(), QStringLiteral("12.5")}));
    QCOMPARE(primeraLeida->Filas[1], (QStringList{QString(), QString(), QString()}));
    QCOMPARE(primeraLeida->Filas[3][1], QStringLiteral("Designación & <marca>"));

    const auto segundaLeida = qbx::xlsx::LeeHojaArchivo(ruta, 1, &error);
    QVERIFY2(segundaLeida, qPrintable(error));
    QCOMPARE(segundaLeida->Nombre, QStringLiteral("Segunda"));
    // The lone cell at B2 still yields a 2 by 2 grid, with the blanks before it kept so that
    // positions match the sheet.
    QCOMPARE(segundaLeida->Filas, (QList<QStringList>{{QString(), QString()}, {QString(), QStringLiteral("otra")}}));

    // The index counts from 0 and the message from 1: index 2 is reported as sheet 3.
    QVERIFY(!qbx::xlsx::LeeHojaArchivo(ruta, 2, &error));
    QCOMPARE(error, QStringLiteral("El libro no tiene la hoja 3."));
}

void TestLectorXlsx::textoEnriquecidoYFonetico() {
    // Runs of a rich text join; a phonetic guide is not part of the cell's text. Cells without a
    // reference follow the previous one; a formula gives its stored result.
    const QByteArray cadenas = "<si><r><t>Prorrateo </t></r><r><t>de flete</t></r><rPh><t>x</t></rPh></si>";
    // The first row element says r="2", so the grid gets an empty row before it and the cells land
    // in Filas[1], in columns A, B and C.
    const QByteArray filas = R"(<row r="2"><c t="s"><v>0</v></c><c t="inlineStr"><is><t>en línea</t></is></c>)"
                             R"(<c><f>1+1</f><v>2</v></c></row>)";
    QString error;
    const auto h = qbx::xlsx::LeeHoja(libroHecho(filas, cadenas), 0, &error);
    QVERIFY2(h, qPrintable(error));
    QCOMPARE(h->Nombre, QStringLiteral("Datos"));
    QCOMPARE(h->Filas.size(), 2);
    QCOMPARE(h->Filas[1],
             (QStringList{QStringLiteral("Prorrateo de flete"), QStringLiteral("en línea"), QStringLiteral("2")}));
}

// A workbook of the older binary format (tests/platform/data/hace_libro_xls.py writes it): the same
// rectangle of texts, sheet by sheet.
void TestLectorXlsx::leeElFormatoAntiguo() {
    const QString ruta = QStringLiteral(QBX_TEST_DATA "/libro.xls");
    QString error;
    const auto primera = qbx::xlsx::LeeHojaArchivo(ruta, 0, &error);
    QVERIFY2(primera, qPrintable(error));
    QCOMPARE(primera->Nombre, QStringLiteral("Primera"));
    QCOMPARE(primera->Filas.size(), 4);
    QCOMPARE(primera->columnas(), 3);
    QCOMPARE(primera->Filas[0], (QStringList{QStringLiteral("CANTIDAD"), QString(), QStringLiteral("12.5")}));
    QCOMPARE(primera->Filas[3][1], QStringLiteral("Designación"));
    const auto segunda = qbx::xlsx::LeeHojaArchivo(ruta, 1, &error);
    QVERIFY2(segunda, qPrintable(error));
    QCOMPARE(segunda->Filas, (QList<QStringList>{{QString(), QString()}, {QString(), QStringLiteral("otra")}}));
    QVERIFY(!qbx::xlsx::LeeHojaArchivo(ruta, 2, &error));
    QCOMPARE(error, QStringLiteral("El libro no tiene la hoja 3."));

    // A compound document cut short is refused, not read.
    QTemporaryDir dir;
    QFile entero(ruta);
    QVERIFY(entero.open(QIODevice::ReadOnly));
    QFile cortado(dir.filePath(QStringLiteral("cortado.xls")));
    QVERIFY(cortado.open(QIODevice::WriteOnly));
    // The first bytes, which mark the format, are kept and the rest of the contents is lost.
    cortado.write(entero.read(1500));
    cortado.close();
    QVERIFY(!qbx::xlsx::LeeHojaArchivo(cortado.fileName(), 0, &error));
    QVERIFY(!error.isEmpty());
}

void TestLectorXlsx::rechazaLibrosDanados_data() {
    QTest::addColumn<QByteArray>("libro");
    // This is the beginning of the expected message, compared with startsWith, so a row may leave
    // out details that follow it.
    QTest::addColumn<QString>("motivo");
    // It opens with a zip entry's signature, so looking at the first bytes is not enough to refuse
    // it.
    QTest::newRow("no es un zip") << QByteArray("PK\x03\x04 cortado")
                                  << QStringLiteral("El archivo no es un libro de Excel.");
    // A valid zip without a workbook part is reported as a missing sheet, numbered from 1.
    QTest::newRow("sin hoja") << archivo({{QStringLiteral("otro.txt"), "x"}})
                              << QStringLiteral("El libro no tiene la hoja 1.");
    // The table holds one text, index 0, and the cell asks for index 3.
    QTest::newRow("cadena inexistente") << libroHecho(R"(<row r="1"><c r="A1" t="s"><v>3</v></c></row>)",
                                                      "<si><t>a</t></si>")
                                        << QStringLiteral(
                                               "La hoja hace referencia a una cadena que el libro no tiene.");
    // XFD, column 16,384, is the last one of a sheet; XFE is the first beyond it.
    QTest::newRow("columna fuera de la hoja") << libroHecho(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)")
                                              << QStringLiteral("La hoja tiene una celda no válida.");
    // A sheet ends at row 1,048,576, so this number is one too many.
    QTest::newRow("fila fuera de la hoja") << libroHecho(R"(<row r="1048577"><c><v>1</v></c></row>)")
                                           << QStringLiteral("La hoja tiene una fila no válida.");
    // One cell in the far corner would otherwise ask for a grid of 17 billion texts.
    QTest::newRow("esquina lejana") << libroHecho(R"(<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)")
                                    << QStringLiteral("La hoja es demasiado grande.");
    // The cell and the row stay open, so the closing tags that hoja adds do not match and the XML
    // is malformed.
    QTest::newRow("xml cortado") << libroHecho(R"(<row r="1"><c r="A1"><v>1</v>)")
                                 << QStringLiteral("La hoja está dañada: ");
}

void TestLectorXlsx::rechazaLibrosDanados() {
    QFETCH(QByteArray, libro);
    QFETCH(QString, motivo);
    QString error;
    QVERIFY(!qbx::xlsx::LeeHoja(libro, 0, &error));
    QVERIFY2(error.startsWith(motivo), qPrintable(error));
}

void TestLectorXlsx::entidadesDeclaradasSeRechazan_data() {
    // The value is a path inside the archive and chooses the part the test replaces. The test's
    // last branch takes whatever the first three do not match, so a new row needs a branch of its
    // own.
    QTest::addColumn<QString>("parte");
    QTest::newRow("cadenas compartidas") << "xl/sharedStrings.xml";
    QTest::newRow("hoja") << "xl/worksheets/hoja.xml";
    QTest::newRow("índice del libro") << "xl/workbook.xml";
    QTest::newRow("relaciones") << "xl/_rels/workbook.xml.rels";
}

// A 4,000-character entity used 100,000 times packs into a few kilobytes and once read into
// gigabytes of text, in any part of the workbook.
void TestLectorXlsx::entidadesDeclaradasSeRechazan() {
    QFETCH(QString, parte);
    const QByteArray dtd = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"" + QByteArray(4000, 'A') + "\">]>";
    // 100,000 references to 4,000 characters make 400 million characters, past the 256 MB limit
    // below even at one byte each, from 300,000 bytes of XML.
    const QByteArray usos = QByteArray("&e;").repeated(100000);
    // The workbook starts out complete and one part is then replaced, which ties the refusal to
    // that part.
    QMap<QString, QByteArray> partes{
        {QStringLiteral("xl/workbook.xml"), kLibro},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), kRels},
        {QStringLiteral("xl/worksheets/hoja.xml"), hoja(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)")},
        {QStringLiteral("xl/sharedStrings.xml"), "<sst><si><t>a</t></si></sst>"}};
    if (parte == u"xl/sharedStrings.xml")
        partes[parte] = dtd + "<sst><si><t>" + usos + "</t></si></sst>";
    else if (parte == u"xl/worksheets/hoja.xml")
        partes[parte] = dtd + hoja(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + usos + "</t></is></c></row>");
    else if (parte == u"xl/workbook.xml")
        partes[parte] = dtd +
                        R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                        R"(<sheets><sheet name=")" +
                        usos + R"(" r:id="rId1"/></sheets></workbook>)";
    else
        partes[parte] = dtd + R"(<Relationships><Relationship Id="rId1" Target=")" + usos + R"("/></Relationships>)";
    const QByteArray libro = archivo(partes);
    // The repeated references must deflate to under 64 KB, showing that the size of the archive
    // says nothing about the size of its text.
    QVERIFY(libro.size() < 64 * 1024);
    // Read in a process that may not take more than 256 MB more: the refusal must come first.
    const int resultado = qbxtest::enMemoriaLimitada(256LL * 1024 * 1024, [&] {
        QString error;
        if (qbx::xlsx::LeeHoja(libro, 0, &error))
            return 2;
        // The result is a code: 0 when the refusal names the DTD, 3 when the workbook was refused
        // for another reason, 2 when it was read.
        return error.contains(QStringLiteral("DTD")) ? 0 : 3;
    });
    QCOMPARE(resultado, 0);
}

QTEST_MAIN(TestLectorXlsx)
#include "test_lectorxlsx.moc"
