// The workbook viewer of the item grids: the first sheet in the grid, captioned with the file's
// name and without the open and add buttons; an unreadable file leaves the dialog as it opens.

#include "frm_ImpExcelDecVal.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <xlsxwriter.h>

class TestImpExcel : public QObject {
    Q_OBJECT
private slots:
    void muestraElLibro() {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("libro.xlsx"));
        lxw_workbook* libro = workbook_new(QFile::encodeName(ruta).constData());
        lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);
        worksheet_write_string(hoja, 0, 0, "CANTIDAD", nullptr);
        worksheet_write_string(hoja, 2, 3, "ÚLTIMA", nullptr);
        QCOMPARE(workbook_close(libro), LXW_NO_ERROR);

        TfrmImpExcelDecVal vista(nullptr, ruta);
        QCOMPARE(vista.windowTitle(), ruta);
        QVERIFY(vista.btnOpenFile->isHidden());
        QVERIFY(vista.btnAgregarItems->isHidden());
        QVERIFY(!vista.btnCancelar->isHidden());
        QCOMPARE(vista.GridItems->rowCount(), 3);
        QCOMPARE(vista.GridItems->columnCount(), 4);
        QCOMPARE(vista.GridItems->item(0, 0)->text(), QStringLiteral("CANTIDAD"));
        QCOMPARE(vista.GridItems->item(2, 3)->text(), QStringLiteral("ÚLTIMA"));
        QVERIFY(!vista.GridItems->item(1, 1));
    }

    void archivoIlegible() {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("roto.xlsx"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no es un libro");
        f.close();
        TfrmImpExcelDecVal vista(nullptr, ruta);
        QCOMPARE(vista.windowTitle(), QStringLiteral("Importa Items desde archivo de Excel"));
        QVERIFY(!vista.btnOpenFile->isHidden());
    }
};

QTEST_MAIN(TestImpExcel)
#include "test_impexcel.moc"
