// The workbook editor on workbooks the test writes: row copies with their styles, merges, heights
// and moved references, the cell writes, the older format both ways, and the failures that must
// leave nothing behind. Each written workbook is read back by the program's reader and by openpyxl.

#include "qbx_lectorxlsx.h"
#include "qbx_libroedicion.h"
#include "volcado_libro.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <xlsxwriter.h>

using qbx::xlsx::TLibroEdicion;

namespace {

// A file that cannot be opened gives an empty array, which differs from the hash of an empty file.
// Two empty results compare equal, and fallas uses that for a base that has been deleted.
QByteArray huella(const QString& archivo) {
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// "Datos": a merged heading, a styled template row 5 (merge B5:C5, a relative and an absolute
// formula, height 30), a marker in row 6, a total over rows 5-6 in row 8, print area A1:F10.
// "Resumen" refers to the total and to the template rows; "Hoja Dos" holds one text.
void escribeBase(const QString& ruta) {
    // libxlsxwriter counts rows and columns from 0, while the editor and the A1 references count
    // from 1: row 4 here is row 5 in the tests.
    lxw_workbook* libro = workbook_new(QFile::encodeName(ruta).constData());
    lxw_format* titulo = workbook_add_format(libro);
    format_set_bold(titulo);
    lxw_format* plantilla = workbook_add_format(libro);
    format_set_bold(plantilla);
    format_set_bg_color(plantilla, 0xFFFF00);
    format_set_border(plantilla, LXW_BORDER_THIN);
    lxw_worksheet* datos = workbook_add_worksheet(libro, "Datos");
    worksheet_merge_range(datos, 0, 0, 0, 5, "Encabezado", titulo);
    worksheet_set_row(datos, 4, 30, nullptr);
    worksheet_write_string(datos, 4, 0, "plantilla", plantilla);
    worksheet_merge_range(datos, 4, 1, 4, 2, "", plantilla);
    // The number comes after the merge because the merge writes its own empty text into B5. With 2
    // in B5, D5 gives 4 and E5 gives 3.
    worksheet_write_number(datos, 4, 1, 2, plantilla);
    worksheet_write_formula(datos, 4, 3, "=B5*2", plantilla);
    worksheet_write_formula(datos, 4, 4, "=$B$5+1", plantilla);
    // F5 has a format and no value, so the copies can be checked for styles where there is no
    // content to carry them.
    worksheet_write_blank(datos, 4, 5, plantilla);
    worksheet_write_string(datos, 5, 0, "fin", nullptr);
    worksheet_write_string(datos, 7, 0, "TOTAL", nullptr);
    // The range includes the marker row 6, so rows inserted below the template fall between its
    // two ends and the range grows with them.
    worksheet_write_formula(datos, 7, 3, "=SUM(D5:D6)", nullptr);
    worksheet_print_area(datos, 0, 0, 9, 5);
    lxw_worksheet* resumen = workbook_add_worksheet(libro, "Resumen");
    worksheet_write_formula(resumen, 0, 0, "=Datos!D8", nullptr);
    worksheet_write_formula(resumen, 1, 0, "=SUM(Datos!D5:D6)", nullptr);
    lxw_worksheet* dos = workbook_add_worksheet(libro, "Hoja Dos");
    worksheet_write_string(dos, 0, 0, "x", nullptr);
    // Between the rows "formulasSalteadas" writes: texts, a number and formulas.
    worksheet_write_string(dos, 1, 1, "0101", nullptr);
    worksheet_write_string(dos, 1, 3, "=x", nullptr);
    worksheet_write_number(dos, 3, 1, 2.5, nullptr);
    worksheet_write_formula(dos, 5, 1, "=B4*2", nullptr);
    worksheet_write_number(dos, 1, 2, 1.5, nullptr);
    // C4 is 1.5 + 1 = 2.5. libxlsxwriter stores 0 as the result of a formula unless told
    // otherwise, so reading 2.5 later proves that the workbook was recalculated.
    worksheet_write_formula(dos, 3, 2, "=C2+1", nullptr);
    // On failure QCOMPARE returns from the function it stands in, which works here because the
    // helper returns void.
    QCOMPARE(workbook_close(libro), LXW_NO_ERROR);
}

// Numbers are turned into text so that one comparison serves for texts, numbers and formulas. A
// sheet or cell absent from the dump gives an empty text, not an error; where the type matters,
// the tests look at the JSON value itself.
QString celda(const QJsonObject& libro, const QString& hoja, const QString& ref) {
    const QJsonValue v = libro.value(hoja).toObject().value(u"cells").toObject().value(ref);
    return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
}

// A cell without a recorded style gives an empty object, which is how copiasDeFila checks that
// column G was left alone.
QJsonObject estilo(const QJsonObject& libro, const QString& hoja, const QString& ref) {
    return libro.value(hoja).toObject().value(u"styles").toObject().value(ref).toObject();
}

// Returns the merged ranges as texts such as "B5:C5", in the order of the dump.
QStringList combinadas(const QJsonObject& libro, const QString& hoja) {
    QStringList r;
    for (const QJsonValue& v : libro.value(hoja).toObject().value(u"merges").toArray())
        r.append(v.toString());
    return r;
}

// The sheet counts from 0, but row and column count from 1, as in the editor. A failed read or a
// position outside the rectangle returns the error between angle brackets, so the caller's
// comparison fails and shows the reason.
QString valorLeido(const QString& archivo, int hoja, int fila, int columna) {
    QString error;
    const std::optional<qbx::xlsx::THoja> h = qbx::xlsx::LeeHojaArchivo(archivo, hoja, &error);
    if (!h || fila > h->Filas.size() || columna > h->columnas())
        return QStringLiteral("<%1>").arg(error);
    return h->Filas[fila - 1][columna - 1];
}

} // namespace

// The tests share m_base, written once by initTestCase. They save under other names in m_dir, and
// fallas, which deletes its base in one case, works on a copy; a test that changed m_base would
// alter the input of those after it.
class TestLibroEdicion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void copiasDeFila_data();
    void copiasDeFila();
    void escrituras();
    void formulasSalteadas();
    void formatoAntiguo();
    void fallas_data();
    void fallas();

private:
    QTemporaryDir m_dir;
    QString m_base;
};

void TestLibroEdicion::initTestCase() {
    // A skip inside initTestCase skips the whole class, so a machine without the engine reports no
    // failures.
    if (!TLibroEdicion::MotorDisponible())
        QSKIP("LibreOffice Calc (libreoffice-calc-nogui, python3-uno) is not installed");
    // Unlike the skip above, this counts as a failure, and the tests after it are not run.
    QVERIFY(qbxtest::HayOpenpyxl());
    m_base = m_dir.filePath(QStringLiteral("base.xlsx"));
    escribeBase(m_base);
}

void TestLibroEdicion::copiasDeFila_data() {
    QTest::addColumn<bool>("deUnaVez");
    QTest::newRow("three copies at once") << true;
    // Each copy of the row above, before that row is filled: what a generation does row by row.
    QTest::newRow("one copy at a time, each of the row above") << false;
}

void TestLibroEdicion::copiasDeFila() {
    QFETCH(bool, deUnaVez);
    const QByteArray antes = huella(m_base);
    TLibroEdicion libro;
    QString error;
    QVERIFY2(libro.Abre(m_base, &error), qPrintable(error));
    QCOMPARE(libro.NombresHojas(), QStringList({"Datos", "Resumen", "Hoja Dos"}));
    QVERIFY(libro.SeleccionaHoja(0));
    // The 6 is the number of columns to copy, A to F, and the last argument the number of copies,
    // one when left out. Both branches must end with copies in rows 6, 7 and 8: the loop copies
    // row 5 into 6, then 6 into 7, then 7 into 8.
    if (deUnaVez)
        libro.InsertaCopiaFila(5, 6, 3);
    else
        for (int fila = 5; fila < 8; ++fila)
            libro.InsertaCopiaFila(fila, 6);
    // The flag goes into the name so that the two runs write different files.
    const QString destino = m_dir.filePath(QStringLiteral("copias%1.xlsx").arg(deUnaVez));
    QVERIFY2(libro.GuardaComo(destino, &error), qPrintable(error));
    // Editing and saving under another name must leave the base identical byte for byte.
    QCOMPARE(huella(m_base), antes);

    const QJsonObject v = qbxtest::VuelcaLibro(destino);
    QCOMPARE(v.value(u"sheets").toArray().size(), 3);
    for (int fila = 5; fila <= 8; ++fila) {
        const QString f = QString::number(fila);
        QCOMPARE(celda(v, "Datos", "A" + f), QStringLiteral("plantilla"));
        // The relative reference follows its row and the absolute one stays: row 7 must hold =B7*2
        // and =$B$5+1. In the row by row run this also shows that a copy of a copy keeps both
        // kinds.
        QCOMPARE(celda(v, "Datos", "D" + f), QStringLiteral("=B%1*2").arg(fila));
        QCOMPARE(celda(v, "Datos", "E" + f), QStringLiteral("=$B$5+1"));
        QVERIFY2(combinadas(v, "Datos").contains(QStringLiteral("B%1:C%1").arg(fila)), qPrintable(f));
        const QJsonObject e = estilo(v, "Datos", "F" + f);
        QVERIFY(e.value(u"bold").toBool());
        // The base sets the colour as 0xFFFF00; the dump gives it with two alpha digits in front.
        QCOMPARE(e.value(u"fill").toString(), QStringLiteral("FFFFFF00"));
        QCOMPARE(e.value(u"border").toString(), QStringLiteral("thin"));
        QCOMPARE(v.value(u"Datos").toObject().value(u"heights").toObject().value(f).toDouble(), 30.0);
    }
    // Only the template's own columns are copied; the rows below moved down three rows, and every
    // reference to them (the total, another sheet's, the print area) with them.
    QVERIFY(estilo(v, "Datos", "G6").isEmpty());
    QCOMPARE(celda(v, "Datos", "A9"), QStringLiteral("fin"));
    QCOMPARE(celda(v, "Datos", "A11"), QStringLiteral("TOTAL"));
    // Row 5 stays and row 6 moves to 9, so D5:D6 becomes D5:D9 and takes in the three copies.
    QCOMPARE(celda(v, "Datos", "D11"), QStringLiteral("=SUM(D5:D9)"));
    QVERIFY(combinadas(v, "Datos").contains(QStringLiteral("A1:F1")));
    // The area may come with the sheet's name in front, so the end of the text is compared.
    QVERIFY2(v.value(u"Datos").toObject().value(u"printArea").toString().endsWith(u"$A$1:$F$13"),
             qPrintable(v.value(u"Datos").toObject().value(u"printArea").toString()));
    QCOMPARE(celda(v, "Resumen", "A1"), QStringLiteral("=Datos!D11"));
    QCOMPARE(celda(v, "Resumen", "A2"), QStringLiteral("=SUM(Datos!D5:D9)"));
    // The program's reader sees the results Calc computed: four rows of 2 × 2.
    QCOMPARE(valorLeido(destino, 0, 11, 4), QStringLiteral("16"));
    QCOMPARE(valorLeido(destino, 1, 1, 1), QStringLiteral("16"));
}

void TestLibroEdicion::escrituras() {
    TLibroEdicion libro;
    QString error;
    QVERIFY2(libro.Abre(m_base, &error), qPrintable(error));
    QVERIFY(libro.SeleccionaHoja(1));
    libro.LimpiaHoja();
    // Row and column count from 1 in the editor's writes: (5, 2) below is B5.
    libro.EscribeTexto(1, 1, QStringLiteral("0101"));
    libro.EscribeNumero(2, 1, 2.5);
    libro.EscribeFormula(3, 1, QStringLiteral("=SUM(Datos!D5:D6,1)"));
    // The comma and the exclamation mark inside the quotes are plain text and must not be taken
    // for an argument separator or a sheet reference.
    libro.EscribeFormula(4, 1, QStringLiteral("=\"a,b!\"&'Hoja Dos'!A1"));
    libro.EscribeTexto(5, 2, QStringLiteral("Designación & <marca>"));
    // A sheet the workbook lacks: Excel's #REF!, not a formula no spreadsheet reads back.
    libro.EscribeFormula(6, 1, QStringLiteral("=+'No Existe'!C3+Falta!A1:B2"));
    // The sheet is called "Datos": its name is matched without regard to case, and the saved
    // formula carries the workbook's own spelling, as checked in A7.
    libro.EscribeFormula(7, 1, QStringLiteral("=+datos!D8"));
    // The workbook has sheets 0 to 2. A refused selection leaves the earlier one active, so later
    // writes would still go to "Resumen".
    QVERIFY(!libro.SeleccionaHoja(3));
    QCOMPARE(libro.HojaActiva(), 1);
    const QString destino = m_dir.filePath(QStringLiteral("escrituras.xlsx"));
    QVERIFY2(libro.GuardaComo(destino, &error), qPrintable(error));

    const QJsonObject v = qbxtest::VuelcaLibro(destino);
    const QJsonObject celdas = v.value(u"Resumen").toObject().value(u"cells").toObject();
    // QJsonObject returns its keys sorted, hence B5 at the end. A5 is missing because row 5 was
    // written in column 2.
    QCOMPARE(celdas.keys(), QStringList({"A1", "A2", "A3", "A4", "A6", "A7", "B5"}));
    // A text of digits stays a text.
    QVERIFY(celdas.value(u"A1").isString());
    QCOMPARE(celdas.value(u"A1").toString(), QStringLiteral("0101"));
    QCOMPARE(celdas.value(u"A2").toDouble(), 2.5);
    QCOMPARE(celdas.value(u"A3").toString(), QStringLiteral("=SUM(Datos!D5:D6,1)"));
    QCOMPARE(celdas.value(u"A4").toString(), QStringLiteral("=\"a,b!\"&'Hoja Dos'!A1"));
    // The cell reference and the range are replaced as a whole, while the signs around them
    // remain.
    QCOMPARE(celdas.value(u"A6").toString(), QStringLiteral("=+#REF!+#REF!"));
    QCOMPARE(celdas.value(u"A7").toString(), QStringLiteral("=+Datos!D8"));
    // D5 is 2 × 2 = 4, D6 is empty and the second argument adds 1.
    QCOMPARE(valorLeido(destino, 1, 3, 1), QStringLiteral("5"));
    QCOMPARE(valorLeido(destino, 1, 4, 1), QStringLiteral("a,b!x"));
    QCOMPARE(valorLeido(destino, 1, 5, 2), QStringLiteral("Designación & <marca>"));
    // Emptying one sheet leaves the others, and their references to it, alone.
    QCOMPARE(celda(v, "Datos", "D8"), QStringLiteral("=SUM(D5:D6)"));
}

// Formulas every other row of a column, as the two-row documents write them: the rows between
// keep what they hold, texts as texts ("=x" no formula).
void TestLibroEdicion::formulasSalteadas() {
    TLibroEdicion libro;
    QString error;
    QVERIFY2(libro.Abre(m_base, &error), qPrintable(error));
    QVERIFY(libro.SeleccionaHoja(2));
    for (int fila : {1, 3, 5, 7}) {
        // The formulas carry their own row number, so one written to the wrong row shows up: row 3
        // gets =3*10, =3*100 and =3.
        libro.EscribeFormula(fila, 2, QStringLiteral("=%1*10").arg(fila));
        libro.EscribeFormula(fila, 3, QStringLiteral("=%1*100").arg(fila));
        libro.EscribeFormula(fila, 4, QStringLiteral("=%1").arg(fila));
    }
    const QString destino = m_dir.filePath(QStringLiteral("salteadas.xlsx"));
    QVERIFY2(libro.GuardaComo(destino, &error), qPrintable(error));
    const QJsonObject celdas = qbxtest::VuelcaLibro(destino).value(u"Hoja Dos").toObject().value(u"cells").toObject();
    for (int fila : {1, 3, 5, 7}) {
        QCOMPARE(celdas.value(QStringLiteral("B%1").arg(fila)).toString(), QStringLiteral("=%1*10").arg(fila));
        QCOMPARE(celdas.value(QStringLiteral("C%1").arg(fila)).toString(), QStringLiteral("=%1*100").arg(fila));
    }
    QVERIFY(celdas.value(u"B2").isString());
    QCOMPARE(celdas.value(u"B2").toString(), QStringLiteral("0101"));
    QCOMPARE(celdas.value(u"B4").toDouble(), 2.5);
    QCOMPARE(celdas.value(u"B6").toString(), QStringLiteral("=B4*2"));
    QCOMPARE(celdas.value(u"C2").toDouble(), 1.5);
    QCOMPARE(celdas.value(u"C4").toString(), QStringLiteral("=C2+1"));
    QCOMPARE(celdas.value(u"D3").toString(), QStringLiteral("=3"));
    // In the dump a formula also appears as a text beginning with "=", so the reader is asked
    // instead: it returns a formula's result, and "=x" can only come back from a text.
    QCOMPARE(valorLeido(destino, 2, 2, 4), QStringLiteral("=x"));
    QCOMPARE(celdas.value(u"A1").toString(), QStringLiteral("x"));
    QCOMPARE(valorLeido(destino, 2, 4, 3), QStringLiteral("2.5"));
}

void TestLibroEdicion::formatoAntiguo() {
    TLibroEdicion libro;
    QString error;
    QVERIFY2(libro.Abre(m_base, &error), qPrintable(error));
    // No sheet is selected first: the copies turn up in "Datos", so Abre leaves sheet 0 active.
    libro.InsertaCopiaFila(5, 6, 2);
    const QString xls = m_dir.filePath(QStringLiteral("antiguo.xls"));
    QVERIFY2(libro.GuardaComo(xls, &error), qPrintable(error));
    QFile f(xls);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // These bytes open a compound document, the container of the older format, whereas an .xlsx is
    // a zip. The target's extension is what decides the format here.
    QCOMPARE(f.peek(8), QByteArray::fromHex("d0cf11e0a1b11ae1"));
    f.close();
    // A failed read becomes an empty list, so the comparison fails without touching an empty
    // optional.
    QCOMPARE(qbx::xlsx::NombresHojasArchivo(xls).value_or(QStringList()),
             QStringList({"Datos", "Resumen", "Hoja Dos"}));
    // Two copies put the template in rows 5 to 7 and move the total from row 8 to row 10.
    QCOMPARE(valorLeido(xls, 0, 7, 1), QStringLiteral("plantilla"));
    QCOMPARE(valorLeido(xls, 0, 10, 1), QStringLiteral("TOTAL"));

    // The older file as a base: its copy written in the newer format.
    TLibroEdicion deXls;
    QVERIFY2(deXls.Abre(xls, &error), qPrintable(error));
    QCOMPARE(deXls.CantidadHojas(), 3);
    deXls.InsertaCopiaFila(5, 6, 1);
    const QString xlsx = m_dir.filePath(QStringLiteral("dexls.xlsx"));
    QVERIFY2(deXls.GuardaComo(xlsx, &error), qPrintable(error));
    const QJsonObject v = qbxtest::VuelcaLibro(xlsx);
    // The third copy, made from the .xls, extends the template to row 8. The total moves from row
    // 10 to 11 and its range from D5:D8 to D5:D9.
    QCOMPARE(celda(v, "Datos", "D8"), QStringLiteral("=B8*2"));
    QCOMPARE(celda(v, "Datos", "D11"), QStringLiteral("=SUM(D5:D9)"));
    QVERIFY(estilo(v, "Datos", "F8").value(u"bold").toBool());
}

void TestLibroEdicion::fallas_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("destino");
    // A fragment of the expected message, looked for anywhere in it.
    QTest::addColumn<QString>("motivo");
    QTest::newRow("not a workbook kind") << "extension"
                                         << "salida.txt"
                                         << ".xlsx, .xlsm o .xls";
    // The target is empty because the test uses the path of the base itself for this case.
    QTest::newRow("onto the base") << "base"
                                   << ""
                                   << "mismo libro base";
    QTest::newRow("folder that does not exist") << "carpeta"
                                                << "no/existe.xlsx"
                                                << "No se puede escribir";
    // The file is deleted after Abre has succeeded, so the failure has to come from GuardaComo.
    QTest::newRow("base gone before the save") << "sinbase"
                                               << "salida.xlsx"
                                               << "No se pudo generar";
    QTest::newRow("time-out") << "espera"
                              << "salida.xlsx"
                              << "no terminó";
}

// A save that fails writes nothing: no target, an existing target as it was, no temporary left.
void TestLibroEdicion::fallas() {
    QFETCH(QString, caso);
    QFETCH(QString, destino);
    QFETCH(QString, motivo);
    // Each row gets a folder of its own, so the listing at the end shows what this one save left
    // behind.
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("base.xlsx"));
    QVERIFY(QFile::copy(m_base, base));
    TLibroEdicion libro;
    QString error;
    QVERIFY2(libro.Abre(base, &error), qPrintable(error));
    libro.InsertaCopiaFila(5, 6);
    const QString salida = caso == u"base" ? base : dir.filePath(destino);
    if (caso == u"sinbase")
        QVERIFY(QFile::remove(base));
    // An earlier file under the target name stays as it was.
    const QByteArray previo("contenido previo");
    if (caso == u"sinbase" || caso == u"espera") {
        QFile f(salida);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(previo);
    }
    const QByteArray antes = huella(base);
    // The time-out case allows 1 ms, too little for the engine to finish; the other cases fail for
    // their own reasons within the default wait.
    QVERIFY(!libro.GuardaComo(salida, &error, caso == u"espera" ? 1 : TLibroEdicion::kEsperaMsDefecto));
    QVERIFY2(error.contains(motivo), qPrintable(error));
    // When the base was deleted both hashes are empty, so equality here means that the failed save
    // did not bring it back.
    QCOMPARE(huella(base), antes);
    QStringList esperados;
    if (caso != u"sinbase")
        esperados << QStringLiteral("base.xlsx");
    if (caso == u"sinbase" || caso == u"espera") {
        esperados << destino;
        QFile f(salida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), previo);
    }
    esperados.sort();
    // Hidden files are listed too, so a temporary with a dotted name would be noticed. The
    // expected names are sorted because the listing is: for the time-out, base.xlsx and then
    // salida.xlsx.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), esperados);
}

QTEST_GUILESS_MAIN(TestLibroEdicion)
#include "test_libroedicion.moc"
