// The imports report on a real document database: which invoice lines it lists (registration
// days at both ends, other importers, other versions), the workbook read back cell by cell, and
// the dialog's importer box (completion, "Aceptar"), empty ranges and failed writes.

#include "frm_ReporteDUASItemsDVA.h"
#include "pluvexdec_fixture.h"
#include "qbx_almacenclientes_dat.h"
#include "qbx_informe_vista.h"
#include "qbx_lectorxlsx.h"
#include "qbx_mensajes.h"
#include "testsupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

using namespace qbxtest;
using qbx::archivos::TFilaReporteImportaciones;

namespace {

// Fourteen characters, the length at which the dialog enables "Aceptar". Its first five, 08011,
// are what the importer box test types to set off the completion.
const QString kRtn = QStringLiteral("08011999123456");
const QDate kDesde(2024, 3, 1);
// Both ends belong to the range: a declaration registered at any hour of 31 March still counts.
const QDate kHasta(2024, 3, 31);

// A registered declaration of the importer with one value declaration (its own key) holding
// `facturas` invoices of `lineas` lines each, all of one supplier.
void declaracion(PluvexDecFixture& f, int nro, const QString& rtn, const QString& registro,
                 const QString& idSolicitud = QStringLiteral("0"), int facturas = 1, int lineas = 1) {
    const QString id = QStringLiteral("DUA-%1").arg(nro);
    // The first arg fills %1 with the number; the call with four strings then fills %2 to %5 in
    // one pass, so a percent sign inside one of the values would not be taken for another
    // placeholder.
    f.ejecuta(QStringLiteral("INSERT INTO DATDEC (ANIOID, NROID, IDSOLICITUD, RUCIMPOEXPO, IDREGISTRADA, FREGISTRO) "
                             "VALUES (2024, %1, '%2', '%3', '%4', '%5')")
                  .arg(nro)
                  .arg(idSolicitud, rtn, id, registro));
    // A request id other than "0" gets just its DATDEC row. The value tables below are filled
    // without any IDSOLICITUD, so their rows go with version "0".
    if (idSolicitud != u"0")
        return;
    // The number appears twice in the statement and one arg fills both places: declaration 7 gets
    // NROID 7 and the supplier name "PROV 7".
    f.ejecuta(
        QStringLiteral("INSERT INTO DECVALP (ANIOID, NROID, PROVID, NOMBRE) VALUES (2024, %1, 1, 'PROV %1')").arg(nro));
    for (int fa = 1; fa <= facturas; ++fa) {
        // ANIOIDDEC and NROIDDEC point back to the declaration, and the invoice number joins both
        // counters: invoice 2 of declaration 7 is "F7-2". The invoice date lies in February,
        // before kDesde, so a line can be listed for March only by its registration day.
        f.ejecuta(QStringLiteral("INSERT INTO DECVALF (ANIOID, NROID, PROVID, FACTID, NROFACTURA, FECHA, "
                                 "PAISEXPORTACION, ANIOIDDEC, NROIDDEC) VALUES (2024, %1, 1, %2, 'F%1-%2', "
                                 "'2024-02-15 10:00:00', 'US', 2024, %1)")
                      .arg(nro)
                      .arg(fa));
        // NROITEM starts again at 1 in each invoice, so a line is identified by invoice and item
        // together: "ART 2.3" is the third line of the second invoice.
        for (int l = 1; l <= lineas; ++l)
            f.ejecuta(QStringLiteral("INSERT INTO DECVALL (ANIOID, NROID, PROVID, FACTID, NROITEM, UNICOMERCIAL, "
                                     "DESIGNACIONCOMERCIAL, MARCAMERCANCIAS, MODELOMERCANCIAS, PAISORIMERCANCIAS, "
                                     "PRECIOUNITARIO) VALUES (2024, %1, 1, %2, %3, 'UN', 'ART %2.%3', 'MARCA', "
                                     "'MOD', 'CN', 12.5)")
                          .arg(nro)
                          .arg(fa)
                          .arg(l));
    }
}

} // namespace

// Each test builds its own PluvexDecFixture, stops if f.error has text, inserts its declarations
// with declaracion() and then goes through the report functions or the dialog. Reading, writing
// and the dialog are tested apart first; aceptar() runs them as one chain from the button to the
// file.
class TestReporteImportaciones : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, before the first test, so the setting is in place when the
    // first fixture is built.
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    // Each row describes one declaration with one invoice of one line, so the expected number of
    // rows is 1 when the declaration is listed and 0 when it is not.
    void filasDelReporte_data() {
        QTest::addColumn<QString>("registro");
        QTest::addColumn<QString>("rtn");
        QTest::addColumn<QString>("idSolicitud");
        QTest::addColumn<int>("filas");
        QTest::newRow("primer día al empezar") << "2024-03-01 00:00:00" << kRtn << "0" << 1;
        // Comparing with the bare date 2024-03-31, which means midnight, would lose this row; the
        // upper end has to cover the whole day.
        QTest::newRow("último día por la tarde") << "2024-03-31 23:30:00" << kRtn << "0" << 1;
        // 2024 is a leap year, so 29 February is the day just before the range and this time is
        // one minute too early.
        QTest::newRow("día anterior") << "2024-02-29 23:59:00" << kRtn << "0" << 0;
        // Midnight of 1 April is the first instant outside, which makes the upper bound exclusive
        // there.
        QTest::newRow("día siguiente") << "2024-04-01 00:00:00" << kRtn << "0" << 0;
        // The other tax id shares its first eight digits with kRtn, so comparing by a prefix would
        // not be enough to leave it out.
        QTest::newRow("otro importador") << "2024-03-10 10:00:00"
                                         << "08011999000000"
                                         << "0" << 0;
        QTest::newRow("otra versión") << "2024-03-10 10:00:00" << kRtn << "SOL-1" << 0;
    }
    void filasDelReporte() {
        QFETCH(QString, registro);
        QFETCH(QString, rtn);
        QFETCH(QString, idSolicitud);
        QFETCH(int, filas);
        PluvexDecFixture f;
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        declaracion(f, 1, rtn, registro, idSolicitud);
        // The tax id is passed with a trailing blank on purpose: the lookup must still find rows
        // stored without it.
        QCOMPARE(qbx::archivos::LeeReporteImportaciones(*f.dat, kRtn + u' ', kDesde, kHasta).size(), filas);
    }

    // Two invoices of three lines: six rows, each invoice line once, with the columns the
    // clerk reads; the cells come back from the file as written.
    void libroEscrito() {
        PluvexDecFixture f;
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        declaracion(f, 7, kRtn, QStringLiteral("2024-03-15 09:00:00"), QStringLiteral("0"), 2, 3);
        const QList<TFilaReporteImportaciones> filas =
            qbx::archivos::LeeReporteImportaciones(*f.dat, kRtn, kDesde, kHasta);
        QCOMPARE(filas.size(), 6);

        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("reporte.xlsx"));
        QString error;
        // The title takes the company name and the range as arguments, not from the rows, so the
        // same rows could be written under another heading.
        QVERIFY2(qbx::archivos::EscribeReporteImportaciones(filas, QStringLiteral("EMPRESA S.A."), kDesde, kHasta,
                                                            archivo, &error),
                 qPrintable(error));
        const auto hoja = qbx::xlsx::LeeHojaArchivo(archivo, 0, &error);
        QVERIFY2(hoja, qPrintable(error));
        // Eight rows come before the data, with the column titles in the last of them (index 7);
        // six invoice lines follow, which gives 14.
        QCOMPARE(hoja->Filas.size(), 8 + 6);
        QCOMPARE(hoja->columnas(), 14);
        // Indexes count from zero: Filas[1][11] is cell L2 and Filas[1][13] is N2. The dates stand
        // one row below their labels.
        QCOMPARE(hoja->Filas[1][11], QStringLiteral("Desde"));
        QCOMPARE(hoja->Filas[1][13], QStringLiteral("Hasta"));
        QCOMPARE(hoja->Filas[2][11], QStringLiteral("01/03/2024"));
        QCOMPARE(hoja->Filas[2][13], QStringLiteral("31/03/2024"));
        QCOMPARE(hoja->Filas[4][0], QStringLiteral("IMPORTACIONES DE LA EMPRESA:EMPRESA S.A."));
        QCOMPARE(hoja->Filas[7][0], QStringLiteral("NÚMERO CORRELATIVO DECLARACIÓN UNICA ADUANERA"));
        QCOMPARE(hoja->Filas[7][13], QStringLiteral("VALOR UNITARIO CONDICIÓN $ FOB"));
        QStringList articulos;
        for (int r = 8; r < hoja->Filas.size(); ++r) {
            const QStringList& c = hoja->Filas[r];
            QCOMPARE(c[0], QStringLiteral("DUA-7"));
            QCOMPARE(c[1], QStringLiteral("15/03/2024"));
            // The registration and invoice dates are stored with a time of day and reach the sheet
            // as day/month/year without it.
            QCOMPARE(c[3], QStringLiteral("15/02/2024"));
            QVERIFY(c[4].isEmpty());
            QCOMPARE(c[5], QStringLiteral("PROV 7"));
            QCOMPARE(c[6], QStringLiteral("CN"));
            QCOMPARE(c[7], QStringLiteral("US"));
            QVERIFY(c[12].isEmpty());
            QCOMPARE(c[13], QStringLiteral("12.5"));
            articulos << c[2] + u' ' + c[8];
        }
        // Sorting leaves the order of the rows out of the check. The six texts differ from each
        // other, so equality shows that each line is there once and that none was joined to the
        // wrong invoice.
        articulos.sort();
        QCOMPARE(articulos, (QStringList{"F7-1 ART 1.1", "F7-1 ART 1.2", "F7-1 ART 1.3", "F7-2 ART 2.1", "F7-2 ART 2.2",
                                         "F7-2 ART 2.3"}));
    }

    // The importer box: the fifth character of a known tax id completes it (the rest selected),
    // Backspace does not complete again; "Aceptar" only with 14 characters, known or not.
    void cajaDelImportador() {
        PluvexDecFixture f;
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        TAlmacenClientesDat clientes(*f.dat);
        TDatosCliente c;
        c.RTN = kRtn;
        c.Nombre = QStringLiteral("EMPRESA S.A.");
        QVERIFY(clientes.AgregaDatosCliente(c));
        qbx::archivos::TEntornoReporteImportaciones entorno;
        // The environment holds plain pointers to the fixture's database and to the local client
        // store. Both are declared before the dialog, so they are destroyed after it.
        entorno.Dat = f.dat.get();
        entorno.Clientes = &clientes;
        qbx::archivos::TfrmReporteImportaciones dlg(nullptr, entorno);
        QCOMPARE(dlg.dtpInicio->date(), QDate::currentDate().addDays(-90));
        QCOMPARE(dlg.dtpFin->date(), QDate::currentDate());

        // Keys are sent one by one because the completion reacts to typing; after four characters
        // the text must still be just what was typed.
        QTest::keyClicks(dlg.edImportador, QStringLiteral("0801"));
        QCOMPARE(dlg.edImportador->text(), QStringLiteral("0801"));
        QTest::keyClicks(dlg.edImportador, QStringLiteral("1"));
        QCOMPARE(dlg.edImportador->text(), kRtn);
        // The nine characters that were added, "999123456", stay selected, so a user who meant
        // another number simply types over them.
        QCOMPARE(dlg.edImportador->selectedText(), kRtn.mid(5));
        QCOMPARE(dlg.lbNombreImportador->text(), QStringLiteral("EMPRESA S.A."));
        QVERIFY(dlg.btnAceptar->isEnabled());

        QTest::keyClick(dlg.edImportador, Qt::Key_Backspace); // removes the selection
        // The text is again the five characters that completed before, yet it stays short.
        // Completing here would make it impossible to delete past this point.
        QCOMPARE(dlg.edImportador->text(), QStringLiteral("08011"));
        QVERIFY(!dlg.btnAceptar->isEnabled());

        dlg.edImportador->clear();
        // Thirteen characters are one short. No stored client begins with 99999, so nothing is
        // completed at the fifth key.
        QTest::keyClicks(dlg.edImportador, QStringLiteral("9999999999999"));
        QVERIFY(!dlg.btnAceptar->isEnabled());
        QTest::keyClicks(dlg.edImportador, QStringLiteral("9"));
        QVERIFY(dlg.btnAceptar->isEnabled());
        QCOMPARE(dlg.lbNombreImportador->text(), QStringLiteral("RTN NO EXISTE EN CLIENTES"));
    }

    // "Aceptar" end to end: a range with lines writes the file and previews it; an empty range
    // writes nothing and shows nothing; a file that cannot be written says why, leaves nothing
    // and previews nothing.
    void aceptar_data() {
        QTest::addColumn<bool>("conLineas");
        QTest::addColumn<bool>("carpetaValida");
        QTest::addColumn<bool>("archivoEscrito");
        QTest::addColumn<int>("errores");
        // The last column is the number of messages shown, and an empty range shows none: the
        // failed write is the one row that expects a message.
        QTest::newRow("con líneas") << true << true << true << 0;
        QTest::newRow("sin líneas") << false << true << false << 0;
        QTest::newRow("carpeta inexistente") << true << false << false << 1;
    }
    void aceptar() {
        QFETCH(bool, conLineas);
        QFETCH(bool, carpetaValida);
        QFETCH(bool, archivoEscrito);
        QFETCH(int, errores);
        PluvexDecFixture f;
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        if (conLineas)
            declaracion(f, 3, kRtn, QStringLiteral("2024-03-15 09:00:00"));
        QTemporaryDir dir;
        // The folders "no/existe" are never created, so the file cannot be opened for writing.
        const QString archivo =
            carpetaValida ? dir.filePath(QStringLiteral("r.xlsx")) : dir.filePath(QStringLiteral("no/existe/r.xlsx"));
        QStringList previstos;
        qbx::archivos::TEntornoReporteImportaciones entorno;
        entorno.Dat = f.dat.get();
        qbx::archivos::TfrmReporteImportaciones dlg(nullptr, entorno);
        // The signal carries the path of the finished workbook. The list is declared before the
        // dialog, so the captured reference stays valid for as long as the dialog can emit.
        QObject::connect(&dlg, &qbx::archivos::TfrmReporteImportaciones::libroEscrito,
                         [&](const QString& a) { previstos << a; });
        dlg.dtpInicio->setDate(kDesde);
        dlg.dtpFin->setDate(kHasta);
        dlg.edImportador->setText(kRtn);

        // Both scripts must exist before the click: guion supplies the file name that would
        // otherwise be asked for, and mensajes collects the messages for the checks below.
        qbx::MessageScript mensajes;
        qbx::informes::GuionImpresion guion;
        guion.archivoPdf(archivo);
        dlg.btnAceptarClick();
        QCOMPARE(QFile::exists(archivo), archivoEscrito);
        QCOMPARE(previstos, archivoEscrito ? QStringList{archivo} : QStringList{});
        QCOMPARE(mensajes.shown().size(), errores);
        if (errores)
            QCOMPARE(mensajes.shown().first().titulo, QStringLiteral("ERROR"));
        // An empty range also closes the dialog as accepted; after a failed write it is not
        // accepted.
        QCOMPARE(dlg.result() == QDialog::Accepted, errores == 0);
        // Hidden files are counted too, so a leftover temporary file would make the count differ.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), archivoEscrito ? 1 : 0);
    }
};

// The dialog needs a QApplication, which this macro creates because the widgets module is in use.
// The .moc file comes last because the Q_OBJECT class is defined in this source file and its
// generated code needs the full definition.
QTEST_MAIN(TestReporteImportaciones)
#include "test_files_reporteimportaciones.moc"
