// The Excel exchange dialog of the item grids: each layout kind's header check and its message on
// workbooks written here and on an ".xls" fixture, a second file that fails after one that passed,
// fields read by header wherever the sheet puts them, the vehicles template written and read
// back, the red cells kept by the row colours, and the workbook viewer as the imports report opens
// it (also when the file cannot be read).

#include "frm_ImpExcelDecVal.h"
#include "libros_prueba.h"
#include "qbx_informe_vista.h"
#include "qbx_lectorxlsx.h"
#include "qbx_mensajes.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

using qbxtest::EscribeLibro;
using qbxtest::Textos;

namespace {

// Expected text of the header-check error for kind 2 only. Messages are compared whole with
// QCOMPARE, so any change of wording in the dialog has to be repeated here.
const QString kMensajeVehiculos =
    QStringLiteral("Las columnas del archivo no coinciden con el formato esperado. Para verificar el formato, "
                   "seleccione EXPORTAR y así obtener un formato correcto.");
// Same error for kinds 0, 3 and 4. It differs from the one above only by "desde la pantalla
// anterior"; kind 1 has no refusal message to expect.
const QString kMensajeOtros =
    QStringLiteral("Las columnas del archivo no coinciden con el formato esperado. Para verificar el formato, "
                   "seleccione EXPORTAR desde la pantalla anterior y así obtener un formato correcto.");

const QStringList kDecVal = {"CANTIDAD", "POS.ARANCELARIA", "UNIDAD",   "DESIGNACION", "CARACTERISTICAS",
                             "MARCA",    "MODELO",          "ESTADO",   "ORIGEN",      "FOB",
                             "FLETE",    "SEGURO",          "O.GASTOS", "TOTAL FOB"};
// Positions matter because the tests slice and edit this list by index: 7 is "AÑO", 20 is
// "O.GASTOS" and 21, the last, is "AÑO MOD". Inserting a title shifts every case that uses mid()
// or an index.
const QStringList kVehiculos = {"POS.ARANCELARIA",
                                "VIN",
                                "CHASIS",
                                "MOTOR",
                                "MARCA",
                                "MODELO",
                                "TIPO",
                                "AÑO",
                                "COLOR",
                                "COMBUSTIBLE",
                                "CILINDRAJE",
                                "HP",
                                "DESIGNACION COMERCIAL",
                                "ESTADO",
                                "ORIGEN",
                                "PESO BRUTO",
                                "PESO NETO",
                                "FOB",
                                "FLETE",
                                "SEGURO",
                                "O.GASTOS",
                                "AÑO MOD"};
const QStringList kPoliza = {"PDA",         "CANTIDAD",  "UNIDAD",    "KILOS", "POS.ARANCELARIA",
                             "DESCRIPCION", "VALOR FOB", "VALOR CIF", "GRAV.", "TOTAL DERECHOS"};
// Eighteen titles, index 0 to 17. The tests rely on "MARCA" being at 15 and "CHASIS" at 17.
const QStringList kMedios = {"RTN TRANSPORTISTA",
                             "MATRICULA TRANSPORTE",
                             "PESO TRANSPORTE(KG)",
                             "NRO. EJES TRANSPORTE",
                             "MATRICULA REMOLQUE",
                             "PESO REMOLQUE(KG)",
                             "NRO. EJES REMOLQUE",
                             "CANTIDAD BULTOS",
                             "PESO BULTOS",
                             "NRO. CONTENEDOR",
                             "NRO. PRECINTO/MARCHAMO",
                             "PAIS CONDUCTOR",
                             "NOMBRE CONDUCTOR",
                             "DOCUMENTO CONDUCTOR",
                             "LICENCIA CONDUCTOR",
                             "MARCA",
                             "MOTOR",
                             "CHASIS"};

// Takes the list by value, so the padding lands on a copy and the shared constant keeps its clean
// titles.
QStringList conBlancos(QStringList titulos) {
    for (QString& t : titulos)
        t += QStringLiteral("   ");
    return titulos;
}

// A cell without an item reads as an empty string, just like an item with empty text. A test that
// must tell the two apart has to ask the grid for the item itself, as visorDelReporte does.
QString texto(const QTableWidget* grid, int fila, int columna) {
    const QTableWidgetItem* item = grid->item(fila, columna);
    return item ? item->text() : QString();
}

} // namespace

// Each test writes its workbook into the shared temporary folder, opens it in a dialog of the kind
// under test and then looks at the grid, the buttons and the messages collected by a
// MessageScript. The folder lives as long as the test object, so files from earlier tests are
// still there when later ones run; a test must not assume it is empty.
class TestImpExcel : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns the full path of the written workbook, or an empty string when writing fails. A
    // repeated name reuses the same path, as chequeoPorTipo does with "chequeo.xlsx" for each of
    // its data rows.
    QString libro(const QString& nombre, const QList<QVariantList>& filas) {
        const QString ruta = m_dir.filePath(nombre);
        if (!EscribeLibro(ruta, filas))
            return QString();
        return ruta;
    }

private slots:
    // Each row name starts with the kind it tests. A row with an empty message expects no message
    // box at all.
    void chequeoPorTipo_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QStringList>("titulos");
        QTest::addColumn<bool>("acepta");
        QTest::addColumn<QString>("mensaje");

        QTest::newRow("0 valores") << 0 << kDecVal << true << QString();
        // Fifteen titles where kind 0 knows fourteen: a surplus column at the end does not make
        // the check fail.
        QTest::newRow("0 con una columna de mas") << 0 << (kDecVal + QStringList{"OTRA"}) << true << QString();
        QStringList decValCambiado = kDecVal;
        // Index 9 is "FOB"; one differing title among fourteen is enough to refuse the file.
        decValCambiado[9] = QStringLiteral("F.O.B.");
        QTest::newRow("0 un titulo distinto") << 0 << decValCambiado << false << kMensajeOtros;
        // Kind 1 accepts whatever the header row says, even titles it does not know.
        QTest::newRow("1 cualquier titulo") << 1 << QStringList{"X", "POS.ARANCEL"} << true << QString();
        QTest::newRow("2 vehiculos") << 2 << kVehiculos << true << QString();
        // Trailing blanks must be tolerated for kind 2, since the exported template pads its own
        // titles and has to be accepted when it is opened again.
        QTest::newRow("2 con blancos detras") << 2 << conBlancos(kVehiculos) << true << QString();
        // Marks the boundary for kind 2: 21 titles, lacking only "AÑO MOD", still pass, while the
        // 20 of the next row, which also lack "O.GASTOS", do not.
        QTest::newRow("2 sin AÑO MOD") << 2 << kVehiculos.mid(0, 21) << true << QString();
        QTest::newRow("2 solo 20 columnas") << 2 << kVehiculos.mid(0, 20) << false << kMensajeVehiculos;
        QStringList vehiculosCambiado = kVehiculos;
        vehiculosCambiado[7] = QStringLiteral("ANO");
        QTest::newRow("2 un titulo distinto") << 2 << vehiculosCambiado << false << kMensajeVehiculos;
        QTest::newRow("3 lineas de poliza") << 3 << kPoliza << true << QString();
        QStringList polizaBlanco = kPoliza;
        // A single trailing blank is refused here, so the tolerance shown for kind 2 must not be
        // extended to kind 3.
        polizaBlanco[0] = QStringLiteral("PDA ");
        QTest::newRow("3 'PDA ' con blanco") << 3 << polizaBlanco << false << kMensajeOtros;
        // mid(1) plus "PDA" moves the first title to the end. The same ten titles are present, yet
        // the file is refused because the check goes by position.
        QTest::newRow("3 en otro orden") << 3 << (kPoliza.mid(1) + QStringList{"PDA"}) << false << kMensajeOtros;
        QTest::newRow("4 medios") << 4 << kMedios << true << QString();
        QTest::newRow("4 falta CHASIS") << 4 << kMedios.mid(0, 17) << false << kMensajeOtros;
        QStringList mediosMinusculas = kMedios;
        mediosMinusculas[15] = QStringLiteral("Marca");
        QTest::newRow("4 mayusculas cuentan") << 4 << mediosMinusculas << false << kMensajeOtros;
    }
    void chequeoPorTipo() {
        QFETCH(int, tipo);
        QFETCH(QStringList, titulos);
        QFETCH(bool, acepta);
        QFETCH(QString, mensaje);
        // The second row has only two cells, however many titles there are. It is there so the row
        // count below shows that data is loaded along with the header.
        const QString ruta = libro(QStringLiteral("chequeo.xlsx"), {Textos(titulos), Textos({"1", "2"})});
        QVERIFY(!ruta.isEmpty());

        qbx::MessageScript guion;
        qbx::informes::GuionImpresion archivos;
        // The file name must be queued before the click, because btnOpenFileClick asks for it
        // while it runs.
        archivos.archivoAbrir(ruta);
        TfrmImpExcelDecVal dlg(nullptr, tipo);
        dlg.btnOpenFileClick();
        // Proves the click asked for a file exactly once, under this caption.
        QCOMPARE(archivos.dialogosAbrir(), QStringList{QStringLiteral("Seleccione archivo de excel")});
        QCOMPARE(dlg.btnAgregarItems->isEnabled(), acepta);
        // Only a check that passes counts the items as good; the items layout has none.
        QCOMPARE(dlg.ItemsOk(), acepta && tipo != 1);
        // The sheet is loaded into the grid whether the check passes or not, so these two
        // comparisons hold for refused files too.
        QCOMPARE(dlg.GridItems->rowCount(), 2);
        QCOMPARE(texto(dlg.GridItems, 0, 0), titulos.first());
        if (mensaje.isEmpty()) {
            QVERIFY(guion.shown().isEmpty());
        } else {
            QCOMPARE(guion.shown().size(), 1);
            QCOMPARE(guion.shown().first().titulo, QStringLiteral("ERROR"));
            QCOMPARE(guion.shown().first().icono, QMessageBox::Critical);
            QCOMPARE(guion.shown().first().texto, mensaje);
        }
    }

    // Uses one dialog for both files on purpose: the button and ItemsOk set by the good file must
    // be withdrawn by the bad one. The grid ends up showing the refused file, not the accepted
    // one.
    void segundoArchivoQueFallaDeshabilita() {
        qbx::MessageScript guion;
        TfrmImpExcelDecVal dlg(nullptr, 3);
        QVERIFY(dlg.AbreArchivo(libro(QStringLiteral("bueno.xlsx"), {Textos(kPoliza)})));
        QVERIFY(dlg.btnAgregarItems->isEnabled());
        QVERIFY(dlg.ItemsOk());
        QVERIFY(!dlg.AbreArchivo(libro(QStringLiteral("malo.xlsx"), {Textos(kMedios)})));
        QVERIFY(!dlg.btnAgregarItems->isEnabled());
        QVERIFY(!dlg.ItemsOk());
        QCOMPARE(texto(dlg.GridItems, 0, 0), QStringLiteral("RTN TRANSPORTISTA"));
    }

    // The older binary format goes through the same reader and the same check.
    void libroXls() {
        // QBX_TEST_DATA has to be a string literal, as the compiler joins it to the file name.
        const QString ruta = QStringLiteral(QBX_TEST_DATA "/polizas.xls");
        qbx::MessageScript guion;
        TfrmImpExcelDecVal poliza(nullptr, 3);
        QVERIFY(poliza.AbreArchivo(ruta));
        QCOMPARE(poliza.GridItems->rowCount(), 2);
        QCOMPARE(poliza.GridItems->columnCount(), 10);
        // Row 1 is the first data row; column 4 is "POS.ARANCELARIA" and column 3 is "KILOS". The
        // number must arrive as the text "450.5".
        QCOMPARE(texto(poliza.GridItems, 1, 4), QStringLiteral("0101.21.00.00.00"));
        QCOMPARE(texto(poliza.GridItems, 1, 3), QStringLiteral("450.5"));
        QVERIFY(guion.shown().isEmpty());

        // The same policy workbook opened as kind 4 must be refused. The script was still empty
        // after the first dialog, so the single message counted here comes from this one.
        TfrmImpExcelDecVal medios(nullptr, 4);
        QVERIFY(!medios.AbreArchivo(ruta));
        QCOMPARE(guion.shown().size(), 1);
        QCOMPARE(guion.shown().first().texto, kMensajeOtros);
    }

    void archivoIlegibleMuestraElError() {
        const QString ruta = m_dir.filePath(QStringLiteral("roto.xlsx"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Plain text under an ".xlsx" name, so the reader fails on the content and not on a
        // missing file.
        f.write("no es un libro");
        f.close();
        QString error;
        // The reader is called directly first to obtain its reason. The dialog's message is then
        // compared with that text, which keeps the reader's wording out of this test.
        QVERIFY(!qbx::xlsx::LeeHojaArchivo(ruta, 0, &error));

        qbx::MessageScript guion;
        // Kind 1 checks no headers, so the refusal can only come from failing to read the file.
        TfrmImpExcelDecVal dlg(nullptr, 1);
        QVERIFY(!dlg.AbreArchivo(ruta));
        QVERIFY(!dlg.btnAgregarItems->isEnabled());
        QCOMPARE(guion.shown().size(), 1);
        QCOMPARE(guion.shown().first().titulo, QStringLiteral("ERROR"));
        QCOMPARE(guion.shown().first().texto, error);
    }

    // The sheet may put the fields in any order and leave some out; a header is matched exactly,
    // the first column of a repeated header wins, and a field number outside the list reads
    // nothing even when the sheet has a column without a header.
    void camposPorTitulo() {
        const QString ruta =
            libro(QStringLiteral("items.xlsx"),
                  {Textos({"", "DESCRIPCION", "GRUPO", "POS.ARANCEL", "PRECIO UNI.", "TIPO", "Descripcion",
                           "DESCRIPCION", "001"}),
                   Textos({"sin titulo", "  caja  ", "G1", "0101.21", "1.5", "N", "otra", "segunda", "x"})});
        qbx::MessageScript guion;
        TfrmImpExcelDecVal dlg(nullptr, 1);
        QVERIFY(dlg.AbreArchivo(ruta));
        // Field 2 is "DESCRIPCION", found in columns 1 and 7. Column 1 wins, giving "caja" with
        // its surrounding blanks removed; "segunda" is ignored, and so is "otra", whose header
        // differs in case.
        QCOMPARE(dlg.ObtieneValorCelda(2, 1), QStringLiteral("caja"));
        QCOMPARE(dlg.ObtieneValorCelda(1, 1), QStringLiteral("0101.21"));
        QCOMPARE(dlg.ObtieneValorCelda(14, 1), QStringLiteral("1.5"));
        QCOMPARE(dlg.ObtieneValorCelda(30, 1), QStringLiteral("G1"));
        QCOMPARE(dlg.ObtieneValorCelda(0, 1), QStringLiteral("N"));
        QCOMPARE(dlg.ObtieneValorCelda(33, 1), QStringLiteral("x"));
        QCOMPARE(dlg.ObtieneValorCelda(15, 1), QString()); // no FOB column
        QCOMPARE(dlg.ObtieneValorCelda(34, 1), QString());
        QCOMPARE(dlg.ObtieneValorCelda(-1, 1), QString());
        QCOMPARE(dlg.ObtieneValorCelda(2, 5), QString()); // past the last row

        // The opposite direction: from a grid column to its field number, or -1 when the header is
        // not a known one. Column 2 is "GRUPO", hence 30; column 6, "Descripcion", gives -1
        // because of its case.
        QCOMPARE(dlg.GetGridColumnIndex(0), -1);
        QCOMPARE(dlg.GetGridColumnIndex(1), 2);
        QCOMPARE(dlg.GetGridColumnIndex(2), 30);
        QCOMPARE(dlg.GetGridColumnIndex(4), 14);
        QCOMPARE(dlg.GetGridColumnIndex(6), -1);
        QCOMPARE(dlg.GetGridColumnIndex(8), -1); // "001" is read by number only

        // A second workbook replaces the headers' places.
        QVERIFY(dlg.AbreArchivo(libro(QStringLiteral("otro.xlsx"), {Textos({"DESCRIPCION"}), Textos({"nueva"})})));
        // "DESCRIPCION" has moved from column 1 to column 0, and "POS.ARANCEL" is gone. Positions
        // kept from the first workbook would miss the new value.
        QCOMPARE(dlg.ObtieneValorCelda(2, 1), QStringLiteral("nueva"));
        QCOMPARE(dlg.ObtieneValorCelda(1, 1), QString());
    }

    void camposDeMediosPorSuLista() {
        QStringList desordenados = kMedios;
        // Puts "CHASIS" in column 0 and "RTN TRANSPORTISTA" in column 17; the data row below
        // follows that order, with sixteen blanks between its two values.
        desordenados.swapItemsAt(0, 17);
        qbx::MessageScript guion;
        TfrmImpExcelDecVal dlg(nullptr, 4);
        // The check refuses the order, but the fields are still read by their own list.
        QVERIFY(!dlg.AbreArchivo(libro(QStringLiteral("medios.xlsx"),
                                       {Textos(desordenados), Textos({"CH-1", "", "", "", "", "", "", "", "", "", "",
                                                                      "", "", "", "", "", "", "0801"})})));
        // Field numbers follow the kind's own list, not the sheet: field 0 is read from column 17
        // and field 17 from column 0. Field 18 is one past the end and reads as empty.
        QCOMPARE(dlg.ObtieneValorCelda(0, 1), QStringLiteral("0801"));
        QCOMPARE(dlg.ObtieneValorCelda(17, 1), QStringLiteral("CH-1"));
        QCOMPARE(dlg.ObtieneValorCelda(18, 1), QString());
    }

    void creacionPreparaElGrid_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("columnas");
        QTest::addColumn<QString>("primero");
        QTest::addColumn<QString>("ultimo");
        QTest::addColumn<bool>("exportar");
        QTest::newRow("0") << 0 << 14 << QStringLiteral("CANTIDAD") << QStringLiteral("TOTAL FOB") << false;
        // The grid of kind 1 starts with 29 columns, although field numbers go higher:
        // camposPorTitulo reads field 33.
        QTest::newRow("1") << 1 << 29 << QStringLiteral("TIPO") << QStringLiteral("EXONERACION") << false;
        QTest::newRow("2") << 2 << 22 << QStringLiteral("POS.ARANCELARIA") << QStringLiteral("AÑO MOD") << true;
        QTest::newRow("3") << 3 << 10 << QStringLiteral("PDA") << QStringLiteral("TOTAL DERECHOS") << true;
        QTest::newRow("4") << 4 << 18 << QStringLiteral("RTN TRANSPORTISTA") << QStringLiteral("CHASIS") << false;
    }
    void creacionPreparaElGrid() {
        QFETCH(int, tipo);
        QFETCH(int, columnas);
        QFETCH(QString, primero);
        QFETCH(QString, ultimo);
        QFETCH(bool, exportar);
        TfrmImpExcelDecVal dlg(nullptr, tipo);
        QCOMPARE(dlg.GridItems->columnCount(), columnas);
        QCOMPARE(texto(dlg.GridItems, 0, 0), primero);
        // Trimmed because titles in the dialog may carry padding blanks, as the exported template
        // shows.
        QCOMPARE(texto(dlg.GridItems, 0, columnas - 1).trimmed(), ultimo);
        // The dialog is never shown here, so isVisible() would be false for every button.
        // isHidden() tells only whether the button itself was hidden.
        QCOMPARE(!dlg.btnExportar->isHidden(), exportar);
        QVERIFY(!dlg.btnAgregarItems->isEnabled());
        QVERIFY(!dlg.Agregar);
    }

    // Whatever the kind, "Exportar" writes the vehicles template: one header row with the padded
    // texts, as ".xlsx" even when the clerk typed ".xls".
    void exportaPlantilla() {
        qbx::MessageScript guion;
        qbx::informes::GuionImpresion archivos;
        // Despite its name, archivoPdf supplies the file name that the export asks for.
        archivos.archivoPdf(m_dir.filePath(QStringLiteral("plantilla.xls")));
        TfrmImpExcelDecVal dlg(nullptr, 3);
        dlg.btnExportarClick();
        // The dialog was created as kind 3 with ten columns; exporting rebuilds the grid with the
        // 22 of the vehicles layout. The grid holds two rows, but the file read back below has
        // only the header.
        QCOMPARE(dlg.GridItems->columnCount(), 22);
        QCOMPARE(dlg.GridItems->rowCount(), 2);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("plantilla.xls"))));
        const QString escrito = m_dir.filePath(QStringLiteral("plantilla.xlsx"));
        QString error;
        const std::optional<qbx::xlsx::THoja> hoja = qbx::xlsx::LeeHojaArchivo(escrito, 0, &error);
        QVERIFY2(hoja, qPrintable(error));
        QCOMPARE(hoja->Filas.size(), 1);
        QCOMPARE(hoja->columnas(), 22);
        // Titles are compared without padding first; the exact widths are then checked on three of
        // them. "VIN" is filled up to 23 characters, "DESIGNACION COMERCIAL" goes from 21 to 24,
        // and "POS.ARANCELARIA" gets no blanks.
        QStringList recortados;
        for (const QString& t : hoja->Filas.first())
            recortados.append(t.trimmed());
        QCOMPARE(recortados, kVehiculos);
        QCOMPARE(hoja->Filas.first().at(1), QStringLiteral("VIN").leftJustified(23));
        QCOMPARE(hoja->Filas.first().at(12), QStringLiteral("DESIGNACION COMERCIAL").leftJustified(24));
        QCOMPARE(hoja->Filas.first().at(0), QStringLiteral("POS.ARANCELARIA"));
        QCOMPARE(guion.shown().size(), 1);
        QCOMPARE(guion.shown().first().titulo, QStringLiteral("Información"));
        QCOMPARE(guion.shown().first().texto, QStringLiteral("Archivo generado con exito."));

        // The template passes its own check.
        TfrmImpExcelDecVal vehiculos(nullptr, 2);
        QVERIFY(vehiculos.AbreArchivo(escrito));
    }

    void exportarCanceladoNoEscribe() {
        qbx::MessageScript guion;
        // No file name is queued, which stands for the clerk cancelling the save dialog.
        qbx::informes::GuionImpresion archivos;
        // Compared before and after instead of expecting an empty folder, since other tests leave
        // their workbooks in it.
        const QStringList antes = QDir(m_dir.path()).entryList(QDir::Files);
        TfrmImpExcelDecVal dlg(nullptr, 2);
        dlg.btnExportarClick();
        QVERIFY(guion.shown().isEmpty());
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), antes);
    }

    void agregarCierraConfirmando() {
        qbx::MessageScript guion;
        TfrmImpExcelDecVal dlg(nullptr, 1);
        // One title is enough, as kind 1 accepts any header row.
        QVERIFY(dlg.AbreArchivo(libro(QStringLiteral("agregar.xlsx"), {Textos({"TIPO"})})));
        dlg.btnAgregarItemsClick();
        QVERIFY(dlg.Agregar);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // A cell painted red keeps its red; the other rows alternate.
    void coloresGuardanElRojo() {
        qbx::MessageScript guion;
        TfrmImpExcelDecVal dlg(nullptr, 1);
        QVERIFY(dlg.AbreArchivo(
            libro(QStringLiteral("colores.xlsx"), {Textos({"TIPO", "B"}), Textos({"N", ""}), Textos({"N", ""})})));
        // The blank cell may have no item to paint, so one is set first; the grid takes ownership
        // of it.
        dlg.GridItems->setItem(1, 1, new QTableWidgetItem);
        dlg.GridItems->item(1, 1)->setBackground(Qt::red);
        dlg.resize(600, 400);
        dlg.show();
        // The colours are read from painted pixels, so the window has to be sized, shown and
        // exposed before the grab.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QImage imagen = dlg.GridItems->viewport()->grab().toImage();
        // Samples a point a third of the cell's width to the right of its centre: in a cell 90
        // pixels wide, 30 pixels off centre. That keeps it inside the cell but away from a short
        // text at the left.
        const auto color = [&](int fila, int columna) {
            const QRect r = dlg.GridItems->visualRect(dlg.GridItems->model()->index(fila, columna));
            return imagen.pixelColor(r.center() + QPoint(r.width() / 3, 0));
        };
        QCOMPARE(color(1, 1), QColor(Qt::red));
        QVERIFY(color(1, 0) != QColor(Qt::red));
        // Neighbouring rows 1 and 2 differ while rows 0 and 2 match, which together show an
        // alternation of two colours. Only the painted cell of row 1 is red, not the whole row.
        QVERIFY(color(1, 0) != color(2, 0));
        QCOMPARE(color(0, 1), color(2, 1));
    }

    // The viewer as the imports report opens it: under the report, the first sheet in the grid,
    // captioned with the file's name and without the open and add buttons.
    void visorDelReporte() {
        // The middle row is empty and the last one fills only its fourth cell, so the expected 3
        // by 4 grid proves that blank rows are kept and that the widest row sets the column count.
        const QString ruta =
            libro(QStringLiteral("libro.xlsx"), {Textos({"CANTIDAD"}), {}, Textos({"", "", "", "ÚLTIMA"})});
        // Declared before the viewer so that it is destroyed after it. In the reverse order the
        // parent would delete a child that lives on the stack.
        QWidget reporte;
        qbx::MessageScript guion;
        TfrmImpExcelDecVal vista(&reporte, ruta);
        QCOMPARE(vista.parentWidget(), &reporte);
        QCOMPARE(vista.windowTitle(), ruta);
        QVERIFY(vista.btnOpenFile->isHidden());
        QVERIFY(vista.btnAgregarItems->isHidden());
        QVERIFY(!vista.btnCancelar->isHidden());
        QCOMPARE(vista.GridItems->rowCount(), 3);
        QCOMPARE(vista.GridItems->columnCount(), 4);
        QCOMPARE(texto(vista.GridItems, 0, 0), QStringLiteral("CANTIDAD"));
        QCOMPARE(texto(vista.GridItems, 2, 3), QStringLiteral("ÚLTIMA"));
        // Asks for the item directly, because texto() would return an empty string in either case.
        QVERIFY(!vista.GridItems->item(1, 1));
        QVERIFY(guion.shown().isEmpty());
    }

    // An unreadable workbook is no longer passed over in silence: the reader's reason shows.
    void visorDeArchivoIlegible() {
        const QString ruta = m_dir.filePath(QStringLiteral("roto2.xlsx"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no es un libro");
        f.close();
        QString error;
        QVERIFY(!qbx::xlsx::LeeHojaArchivo(ruta, 0, &error));
        // Without this, the last comparison could pass with two empty texts.
        QVERIFY(!error.isEmpty());

        qbx::MessageScript guion;
        TfrmImpExcelDecVal vista(nullptr, ruta);
        // When the file cannot be read, the viewer keeps the ordinary caption instead of the path,
        // and the open button stays available.
        QCOMPARE(vista.windowTitle(), QStringLiteral("Importa Items desde archivo de Excel"));
        QVERIFY(!vista.btnOpenFile->isHidden());
        QCOMPARE(guion.shown().size(), 1);
        QCOMPARE(guion.shown().first().titulo, QStringLiteral("ERROR"));
        QCOMPARE(guion.shown().first().texto, error);
    }
};

// Supplies main() with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestImpExcel)
#include "test_impexcel.moc"
