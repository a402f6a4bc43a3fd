// The declaration editor's entry to the transport documents, headless on a real declaration
// store: the items as the screen holds them fill the base's "DUA", the editor's data untouched.

#include "pluvexdec_fixture.h"

#include "frm_Declaracion.h"
#include "qbx_lectorxlsx.h"
#include "qbx_libroedicion.h"
#include "qbx_listasdeclaracion.h"
#include "qbx_mensajes.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <xlsxwriter.h>

using namespace qbxtest;

namespace {

// Quantity and FOB are chosen together by the caller, because the sheet shows their quotient: 10
// over 4 gives 2.5.
TItemDec item(int nro, double cantidad, double fob, const QString& descripcion) {
    TItemDec i;
    i.nroItem = nro;
    i.SetcantComercial(TDouble{cantidad});
    i.SetimporteFOB(TDouble{fob});
    i.Setdescripcion(descripcion);
    return i;
}

} // namespace

class TestDocumentosTransporteEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // A skip in initTestCase skips the test functions too, so without Calc nothing reaches the
        // fixture, which stays null.
        if (!qbx::xlsx::TLibroEdicion::MotorDisponible())
            QSKIP("LibreOffice Calc (libreoffice-calc-nogui, python3-uno) is not installed");
        usaCarpetaMaquinaPrivada();
        m_base = std::make_unique<PluvexDecFixture>();
    }
    void generaDesdeElEditor();

private:
    // Dereferences m_base, so it may run only once initTestCase has created the fixture.
    TfrmDeclaracion::TModulos modulos() { return {globalesDePrueba(), catalogoDePrueba(), *m_base->dat, *m_base->dec}; }

    std::unique_ptr<PluvexDecFixture> m_base;
    QTemporaryDir m_dir;
};

void TestDocumentosTransporteEditor::generaDesdeElEditor() {
    const QString base = m_dir.filePath(QStringLiteral("base.xlsx"));
    // The base holds just an empty "DUA" sheet. The file exists on disk only after workbook_close,
    // which also frees the workbook, so its result is checked before going on.
    lxw_workbook* libro = workbook_new(QFile::encodeName(base).constData());
    workbook_add_worksheet(libro, "DUA");
    QCOMPARE(workbook_close(libro), LXW_NO_ERROR);

    TDatDec d = datDecCompleta(1);
    d.Liquidacion.reset();
    d.SetItems({item(1, 4, 10, QStringLiteral("TORNILLOS")), item(2, 3, 100, QStringLiteral("TUERCAS"))});
    TfrmDeclaracion f(nullptr, modulos(), d, 2, 2026, 5, QStringLiteral("0"));
    // Marked as saved so that the Saved() check at the end would notice if generating had touched
    // the declaration.
    f.SetSaved(true);
    const QList<TItemDec> antes = f.ModeloItems().Registros();

    // Must exist before the call, since the boxes shown during it are read back from here.
    qbx::MessageScript cajas;
    const QString destino = m_dir.filePath(QStringLiteral("documentos.xlsx"));
    QVERIFY(f.GeneraDocumentosTransporte(base, destino));
    QCOMPARE(cajas.shown().size(), 1);
    QCOMPARE(cajas.shown()[0].titulo, QStringLiteral("INFORMACION"));
    QCOMPARE(cajas.shown()[0].texto, QStringLiteral("Se generó el archivo con exito."));

    const std::optional<qbx::xlsx::THoja> dua = qbx::xlsx::LeeHojaArchivo(destino);
    QVERIFY(dua);
    // The base sheet was empty, so the rows are the two items in order, with no heading row.
    QCOMPARE(dua->Filas.size(), 2);
    QCOMPARE(dua->Filas[0].value(5), QStringLiteral("TORNILLOS"));
    // FOB over quantity, kept to four decimals: 10 / 4 is 2.5 and 100 / 3 is 33.3333.
    QCOMPARE(dua->Filas[0].value(6), QStringLiteral("2.5"));
    QCOMPARE(dua->Filas[1].value(6), QStringLiteral("33.3333"));
    // Generating changes nothing of the declaration.
    QVERIFY(f.Saved());
    QCOMPARE(f.ModeloItems().Registros(), antes);
}

QTEST_MAIN(TestDocumentosTransporteEditor)
#include "test_documentostransporte_editor.moc"
