// The client firm's export sheet: the declaration built from its cells, the proration of freight
// and insurance, and the dialog from workbook to declaration file (and its refusals).

#include "frm_MainPlgTolmeraExp.h"
#include "qbx_flujos.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QTableWidget>

#include <xlsxwriter.h>

using qbx::archivos::ConstruyeDeclaracionTolmera;
using Montos = QList<std::optional<double>>;
// The test tables keep their columns by metatype, so the list type has to be known to Qt before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(Montos)

class TestTolmera : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a test with its rows by name: the slot ending in _data runs first and fills
    // the table for the slot without that ending.
    void prorrateo_data();
    void prorrateo();
    void declaracionDeLaHoja();
    void itemsHastaLaPrimeraPartidaVacia_data();
    void itemsHastaLaPrimeraPartidaVacia();
    void declaranteNoEntero();
    void dialogo();
};

namespace {

// A sheet with cells set by their names ("C12").
struct Hoja {
    qbx::xlsx::THoja hoja;
    Hoja() {
        // Eighty rows of twenty columns, A to T, exist from the start, because the setter below
        // writes straight to its cell and never enlarges the sheet.
        hoja.Filas.resize(80);
        for (QStringList& f : hoja.Filas)
            f.resize(20);
    }
    // Takes one column letter and a row counted from 1: "C12" becomes column 2 of row 11. It
    // returns the sheet itself so that calls can be chained.
    Hoja& operator()(const char* celda, const QString& valor) {
        const int c = celda[0] - 'A';
        const int f = QByteArray(celda + 1).toInt() - 1;
        hoja.Filas[f][c] = valor;
        return *this;
    }
};

// Builds a sheet with the header in row 12, documents in rows 16 and 17 and three items from row
// 21. R16 and S16 hold the FOB total, 3, and the freight to share out, 100.
Hoja hojaCompleta() {
    Hoja h;
    // Stray blanks and small letters are put in on purpose: "4000 " must arrive as "4000", " 42"
    // as the number 42, and "us" further on as "US".
    h("C12", "4000 ")("D12", " 42")("E12", "HN01")("F12", "PRE-1")("G12", "08011999123456")("H12", "08011999654321");
    h("I12", "Cliente del exterior")("L12", "us")("M12", "gt")("P12", "fob")("Q12", "usd");
    h("C16", "001")("D16", "fact-9")("C17", "004")("D17", "guia-3");
    h("R16", "3")("S16", "100");
    for (int i = 0; i < 3; ++i) {
        const QByteArray fila = QByteArray::number(21 + i);
        // Each item has FOB 1 in R and its own freight 7 in S, which the prorated share replaces.
        h(("D" + fila).constData(), "n")(("E" + fila).constData(), "0901110000");
        h(("F" + fila).constData(), " café ")(("R" + fila).constData(), "1")(("S" + fila).constData(), "7");
    }
    h("K21", "-2")("M21", "0"); // a negative quantity is absent; 0 stays
    return h;
}

} // namespace

void TestTolmera::prorrateo_data() {
    QTest::addColumn<Montos>("fob");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("totalFOB");
    QTest::addColumn<Montos>("esperado");
    // Each share is 100 x 1 / 3 rounded to 33.33, and the last item takes the remainder, 100 -
    // 66.66 = 33.34, so that the parts add up to the total.
    QTest::newRow("tercios") << Montos{1, 1, 1} << 100.0 << 3.0 << Montos{33.33, 33.33, 33.34};
    // 1 / 10001 rounds to 0.00 and is raised to 0.01, the smallest amount written; the last item
    // gets 0.99.
    QTest::newRow("parte que redondea a cero") << Montos{1, 10000} << 1.0 << 10001.0 << Montos{0.01, 0.99};
    // An item without FOB takes no part in the sharing and ends with no freight, not even the one
    // it had.
    QTest::newRow("item sin FOB") << Montos{std::nullopt, 5, 5} << 10.0 << 10.0 << Montos{std::nullopt, 5, 5};
    // With a zero FOB total there is no proportion to compute: the items before the last get the
    // minimum of 0.01 and the last gets 10 - 0.02 = 9.98.
    QTest::newRow("FOB total cero") << Montos{1, 2, 3} << 10.0 << 0.0 << Montos{0.01, 0.01, 9.98};
    // The exact half is 0.125, which goes to the even cent, 0.12; rounding halves up would give
    // 0.13 and leave 0.12 for the last.
    QTest::newRow("empate al par") << Montos{1, 1} << 0.25 << 2.0 << Montos{0.12, 0.13};
    // The first item uses up the whole 0.01. A remainder of zero is left absent and is not raised
    // to the minimum.
    QTest::newRow("nada queda para el último") << Montos{1, 1} << 0.01 << 2.0 << Montos{0.01, std::nullopt};
}

void TestTolmera::prorrateo() {
    QFETCH(Montos, fob);
    QFETCH(double, total);
    QFETCH(double, totalFOB);
    QFETCH(Montos, esperado);
    QList<TItemDec> items;
    for (const std::optional<double>& f : fob) {
        TItemDec it;
        if (f)
            it.SetimporteFOB(TDouble{*f});
        it.SetimporteFlete(TDouble{99}); // the sheet's own freight is replaced
        items << it;
    }
    // With true as the last argument the shares go to the freight; the insurance must stay absent
    // for each item.
    qbx::archivos::ProrrateaTolmera(items, total, totalFOB, true);
    for (qsizetype i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i].importeFlete.has_value(), esperado[i].has_value());
        // The value and its "specified" flag have to agree, also when the old freight of 99 was
        // taken away.
        QCOMPARE(items[i].importeFlete_Specified(), esperado[i].has_value());
        if (esperado[i])
            QCOMPARE(items[i].importeFlete->Valor, *esperado[i]);
        QVERIFY(!items[i].importeSeguro);
    }
}

void TestTolmera::declaracionDeLaHoja() {
    const TDatDec dec = ConstruyeDeclaracionTolmera(hojaCompleta().hoja);
    QVERIFY(dec.Caratula);
    const TCaratulaDec& c = *dec.Caratula;
    QCOMPARE(c.regimen, QStringLiteral("4000"));
    QCOMPARE(c.idDeclarante, 42);
    QCOMPARE(c.rucImpoExpo, QStringLiteral("08011999123456"));
    QCOMPARE(c.paisOrigen, QStringLiteral("US"));
    QCOMPARE(c.condicionEntrega, QStringLiteral("FOB"));
    QCOMPARE(c.divisaFactura, QStringLiteral("USD"));
    QCOMPARE(dec.Documentos.size(), 2);
    QCOMPARE(dec.Documentos[0].codDocumento, QStringLiteral("001"));
    QCOMPARE(dec.Documentos[0].referencia, QStringLiteral("FACT-9"));
    QCOMPARE(dec.Documentos[1].referencia, QStringLiteral("GUIA-3"));
    // No cell of the sheet holds this "S"; it is set while the document is built.
    QCOMPARE(dec.Documentos[1].presencia, QStringLiteral("S"));

    QCOMPARE(dec.Items.size(), 3);
    const TItemDec& i1 = dec.Items[0];
    QCOMPARE(i1.nroItem, 1);
    QCOMPARE(dec.Items[2].nroItem, 3);
    QCOMPARE(i1.tipoItem, QStringLiteral("N"));
    // The sheet gives ten digits, and the ".00" is added in building the item.
    QCOMPARE(i1.posArancelaria, QStringLiteral("0901110000.00"));
    QCOMPARE(i1.descripcion, QStringLiteral(" CAFÉ ")); // not trimmed
    QVERIFY(!i1.cantBultos);
    QVERIFY(i1.cantComercial && i1.cantComercial->Valor == 0);
    QVERIFY(i1.importeOGastos && i1.importeOGastos->Valor == 0);
    // The sheet names no such code either, so the item gets a single entry with "000".
    QCOMPARE(i1.Ventajas.size(), 1);
    QCOMPARE(i1.Ventajas[0].codVentaja, QStringLiteral("000"));
    // Freight prorated over the FOB (the sheet's 7 replaced); no insurance total: the sheet's none.
    QCOMPARE(i1.importeFlete->Valor, 33.33);
    QCOMPARE(dec.Items[2].importeFlete->Valor, 33.34);
    QVERIFY(!i1.importeSeguro);
}

void TestTolmera::itemsHastaLaPrimeraPartidaVacia_data() {
    QTest::addColumn<int>("filas");
    QTest::addColumn<int>("items");
    QTest::newRow("E21 vacía") << 0 << 0;
    // Sixty rows fill E21 to E80, but reading stops after 52 items, at row 72, even with no empty
    // cell before it.
    QTest::newRow("sesenta filas") << 60 << 52;
}

void TestTolmera::itemsHastaLaPrimeraPartidaVacia() {
    QFETCH(int, filas);
    QFETCH(int, items);
    Hoja h;
    // A whole number in D12 is required: without it the build throws before any item can be
    // counted.
    h("D12", "1");
    // The added rows start with no columns, so the loop below widens each one before its cells can
    // be set.
    h.hoja.Filas.resize(90);
    for (QStringList& f : h.hoja.Filas)
        f.resize(20);
    for (int i = 0; i < filas; ++i)
        h(("E" + QByteArray::number(21 + i)).constData(), "8471300000");
    QCOMPARE(ConstruyeDeclaracionTolmera(h.hoja).Items.size(), items);
}

void TestTolmera::declaranteNoEntero() {
    Hoja h;
    h("D12", "abc");
    QVERIFY_THROWS_EXCEPTION(qbx::Error, ConstruyeDeclaracionTolmera(h.hoja));
    // In a blank sheet D12 is empty, and that is refused in the same way as text that is no
    // number.
    QVERIFY_THROWS_EXCEPTION(qbx::Error, ConstruyeDeclaracionTolmera(Hoja().hoja));
}

// Workbook in, declaration file out; a declarant that is no number, a folder that does not exist
// and a workbook that cannot be read each say why and write nothing.
void TestTolmera::dialogo() {
    QTemporaryDir dir;
    const QString libro = dir.filePath(QStringLiteral("exportaciones.xlsx"));
    lxw_workbook* wb = workbook_new(QFile::encodeName(libro).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    const qbx::xlsx::THoja origen = hojaCompleta().hoja;
    // Each filled cell is written as text, numbers included, so blanks such as the one in " 42"
    // survive; empty cells are not created.
    for (int f = 0; f < origen.Filas.size(); ++f)
        for (int c = 0; c < origen.columnas(); ++c)
            if (!origen.Filas[f][c].isEmpty())
                worksheet_write_string(ws, lxw_row_t(f), lxw_col_t(c), origen.Filas[f][c].toUtf8().constData(),
                                       nullptr);
    // libxlsxwriter writes the file when the workbook is closed, so the dialog can open it only
    // after this call.
    QCOMPARE(workbook_close(wb), LXW_NO_ERROR);

    qbx::archivos::TfrmMainPlgTolmeraExp dlg;
    qbx::MessageScript mensajes;
    qbx::informes::GuionImpresion guion;
    // The file name has to be given before the click that asks for it; the same holds for each
    // archivoPdf call below.
    guion.archivoAbrir(libro);
    dlg.btnAbrirExcelClick();
    // Row 11 and column 3, counted from zero, are cell D12. The grid shows the raw text, and the
    // blank is removed only when the declaration is built.
    QCOMPARE(dlg.gridExcel->item(11, 3)->text(), QStringLiteral(" 42"));

    const QString idf = dir.filePath(QStringLiteral("dec.idf"));
    guion.archivoPdf(idf);
    dlg.btnGenerarClick();
    QCOMPARE(mensajes.shown().size(), 1);
    QCOMPARE(mensajes.shown().last().texto, QStringLiteral("Archivo generado con éxito."));
    QFile leido(idf);
    QVERIFY(leido.open(QIODevice::ReadOnly));
    const std::optional<TDatDec> dec = qbx::LeeDecFromStream(&leido);
    QVERIFY(dec);
    // The file keeps the declaration as built; its writer counts the items into the header.
    TDatDec esperada = ConstruyeDeclaracionTolmera(origen);
    esperada.Caratula->canItems = int(esperada.Items.size());
    QCOMPARE(dec->ToJSON(), esperada.ToJSON());

    guion.archivoPdf(dir.filePath(QStringLiteral("no/existe/dec.idf")));
    dlg.btnGenerarClick();
    QCOMPARE(mensajes.shown().last().titulo, QStringLiteral("ERROR"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("no/existe/dec.idf"))));

    const QString roto = dir.filePath(QStringLiteral("roto.xls"));
    QFile r(roto);
    QVERIFY(r.open(QIODevice::WriteOnly));
    r.write("no es un libro");
    r.close();
    guion.archivoAbrir(roto);
    dlg.btnAbrirExcelClick();
    // Opening reports under the title "Error" and generating under "ERROR"; the comparison is case
    // sensitive, so the two are not interchangeable.
    QCOMPARE(mensajes.shown().last().titulo, QStringLiteral("Error"));
    QCOMPARE(dlg.gridExcel->item(11, 3)->text(), QStringLiteral(" 42")); // the grid keeps the sheet

    // A second dialog is needed because the first still holds the sheet it loaded. The message
    // script is shared by both, so the checks look at the last message.
    qbx::archivos::TfrmMainPlgTolmeraExp otro;
    const QString otroIdf = dir.filePath(QStringLiteral("otro.idf"));
    guion.archivoPdf(otroIdf);
    otro.btnGenerarClick(); // nothing loaded: the declarant's cell is empty
    QCOMPARE(mensajes.shown().last().titulo, QStringLiteral("ERROR"));
    QVERIFY(!QFile::exists(otroIdf));
}

QTEST_MAIN(TestTolmera)
#include "test_files_tolmera.moc"
