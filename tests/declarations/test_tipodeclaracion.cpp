// The type chooser of a new declaration or manifest on a real catalog: the lists of each
// direction, a direction without entries, the switch back to import, the dialog's height with and
// without its option group, and a picture.

#include "captura_dialogo.h"
#include "catalog_fixture.h"
#include "frm_TipoDeclaracion.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>

#include <memory>

namespace {

// Collects the entries in index order, so comparing the list also checks their order.
QStringList textos(const QComboBox* combo) {
    QStringList l;
    for (int i = 0; i < combo->count(); ++i)
        l << combo->itemText(i);
    return l;
}

// Any letter other than "E" or "Z" gives the import button.
QRadioButton* boton(TfrmTipoDeclaracion& dlg, const QString& letra) {
    return letra == QLatin1String("E")   ? dlg.rbtnExportacion
           : letra == QLatin1String("Z") ? dlg.rbtnTransZive
                                         : dlg.rbtnImportacion;
}

} // namespace

// The catalogs are built once in initTestCase and shared by the tests, which only read them; a
// test that changed one would affect those after it.
class TestTipoDeclaracion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void direcciones_data();
    void direcciones();
    void direccionSinEntradas();
    void volverAImportacion();
    void alturas_data();
    void alturas();
    void captura();

private:
    // Declared first so that it is destroyed last: members go in reverse order, and both catalog
    // modules are released before the fixture that opened them.
    std::unique_ptr<qbxtest::CatalogFixture> f;
    std::unique_ptr<TdmReferencias> refs;
    std::unique_ptr<TdmReferencias> refsSinExportacion;
};

void TestTipoDeclaracion::initTestCase() {
    f = std::make_unique<qbxtest::CatalogFixture>();
    const QString catalogo = f->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    // The copy is made before the DELETE, so the full catalog keeps its export entries for the
    // other tests.
    const QString recortado = f->copyCatalog(catalogo, QStringLiteral("sin_exportacion.fdb"));
    // Removes the export rows before the copy is opened, so the dialog finds none from the start.
    f->runSql(recortado, QStringLiteral("DELETE FROM STA WHERE CSTAIMPEXP = 'E';"));
    refs = f->open(catalogo);
    refsSinExportacion = f->open(recortado);
    QVERIFY(refs && refsSinExportacion);
}

// Each direction lists its catalog entries as "code - description", in code order, with the first
// one selected; the codes follow the same order.
void TestTipoDeclaracion::direcciones_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("direccion");
    QTest::addColumn<QStringList>("lista");
    QTest::addColumn<QStringList>("codigos");
    QTest::newRow("declaración, importación")
        << 0 << "I" << QStringList{"4000 - IMPORTACION DEFINITIVA", "5100 - IMPORTACION EXONERADA"}
        << QStringList{"4000", "5100"};
    QTest::newRow("declaración, exportación")
        << 0 << "E" << QStringList{"1000 - EXPORTACION DEFINITIVA"} << QStringList{"1000"};
    QTest::newRow("declaración, ZIVE") << 0 << "Z" << QStringList{"6021 - INGRESO A ZONA LIBRE"} << QStringList{"6021"};
    QTest::newRow("manifiesto, importación")
        << 1 << "I" << QStringList{"IMA - IMPORTACION MARITIMA", "ITE - IMPORTACION TERRESTRE"}
        << QStringList{"IMA", "ITE"};
    QTest::newRow("manifiesto, exportación")
        << 1 << "E" << QStringList{"EMA - EXPORTACION MARITIMA"} << QStringList{"EMA"};
    // A type other than 0 and 1 still reports import as its direction, but has no entries and no
    // codes.
    QTest::newRow("otro tipo: importación sin lista") << 7 << "I" << QStringList{} << QStringList{};
}

void TestTipoDeclaracion::direcciones() {
    QFETCH(int, tipo);
    QFETCH(QString, direccion);
    QFETCH(QStringList, lista);
    QFETCH(QStringList, codigos);
    TfrmTipoDeclaracion dlg(tipo, *refs);
    // Import is already the starting direction, as direccionSinEntradas shows with its initial
    // 4000, so the "I" rows check the list the constructor filled rather than a switch.
    boton(dlg, direccion)->setChecked(true);
    QCOMPARE(dlg.FTipo(), direccion);
    QCOMPARE(textos(dlg.cbTipos), lista);
    QCOMPARE(dlg.FCodigos(), codigos);
    // value(0) gives an empty string for an empty list, which is also what the dialog must return
    // when it has nothing to select.
    QCOMPARE(dlg.ObtieneCodigoSeleccionado(), codigos.value(0));
    if (!codigos.isEmpty()) {
        // Moves to the last entry to check that codes and list share their index: with 4000 and
        // 5100, index 1 must give 5100. With a single entry the index stays at 0.
        dlg.cbTipos->setCurrentIndex(int(codigos.size()) - 1);
        QCOMPARE(dlg.ObtieneCodigoSeleccionado(), codigos.last());
    }
    QCOMPARE(dlg.FDec(), tipo == 0);
    // Only a declaration offers the free-zone transfer.
    QCOMPARE(!dlg.rbtnTransZive->isHidden(), tipo == 0);
    // Type 7 falls through both branches, so its captions are left unchecked.
    if (tipo == 0) {
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Seleccione tipo de declaración"));
        QCOMPARE(dlg.AdvOfficeRadioGroup1->title(), QStringLiteral("Tipo de Declaración"));
    } else if (tipo == 1) {
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Seleccione tipo de manifiesto"));
        QCOMPARE(dlg.AdvOfficeRadioGroup1->title(), QStringLiteral("Tipo de Manifiesto"));
    }
}

// A direction without entries leaves the list empty and the previous codes gone: nothing is picked.
void TestTipoDeclaracion::direccionSinEntradas() {
    TfrmTipoDeclaracion dlg(0, *refsSinExportacion);
    // Starts from a valid code, so the empty result below proves that the switch dropped it.
    QCOMPARE(dlg.ObtieneCodigoSeleccionado(), QStringLiteral("4000"));
    dlg.rbtnExportacion->setChecked(true);
    QCOMPARE(dlg.cbTipos->count(), 0);
    QVERIFY(dlg.FCodigos().isEmpty());
    QCOMPARE(dlg.ObtieneCodigoSeleccionado(), QString());
    QCOMPARE(dlg.FTipo(), QStringLiteral("E"));
}

void TestTipoDeclaracion::volverAImportacion() {
    TfrmTipoDeclaracion dlg(0, *refs);
    // Picks the second entry first, so the return to import must also reset the selection: 5100,
    // then 1000 for export, then 4000 at index 0 and not 5100 again.
    dlg.cbTipos->setCurrentIndex(1);
    QCOMPARE(dlg.ObtieneCodigoSeleccionado(), QStringLiteral("5100"));
    dlg.rbtnExportacion->setChecked(true);
    QCOMPARE(dlg.ObtieneCodigoSeleccionado(), QStringLiteral("1000"));
    dlg.rbtnImportacion->setChecked(true);
    QCOMPARE(dlg.FTipo(), QStringLiteral("I"));
    QCOMPARE(dlg.cbTipos->count(), 2);
    QCOMPARE(dlg.cbTipos->currentIndex(), 0);
    QCOMPARE(dlg.ObtieneCodigoSeleccionado(), QStringLiteral("4000"));
}

// Shown, the dialog is as tall as its direction group and buttons (and its option group when the
// caller shows it) plus 10 pixels; the option boxes show with their group.
void TestTipoDeclaracion::alturas_data() {
    QTest::addColumn<bool>("opciones");
    QTest::newRow("sin opciones") << false;
    QTest::newRow("con opciones") << true;
}

void TestTipoDeclaracion::alturas() {
    QFETCH(bool, opciones);
    TfrmTipoDeclaracion dlg(0, *refs);
    // Set before show(), because the dialog's height has to account for the group when it appears.
    dlg.opcDua->setVisible(opciones);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The option group's height counts only in the row that shows it; in the other row it must
    // leave no gap.
    const int esperado =
        dlg.AdvOfficeRadioGroup1->height() + dlg.pnlBotones->height() + (opciones ? dlg.opcDua->height() : 0) + 10;
    QCOMPARE(dlg.height(), esperado);
    for (QCheckBox* c :
         {dlg.chkProrratearF, dlg.chkProrratearS, dlg.chkProrratearO, dlg.chkConcatenar, dlg.chkGenDocDVA})
        QCOMPARE(!c->isHidden(), opciones);
    // This box stays hidden in both rows, even when its companions are shown.
    QVERIFY(dlg.chkTratados->isHidden());
    // The three proration boxes are checked from the start, also when the group is hidden, so a
    // caller that reads them without showing the options gets true.
    QVERIFY(dlg.chkProrratearF->isChecked() && dlg.chkProrratearS->isChecked() && dlg.chkProrratearO->isChecked());
    dlg.close();
}

void TestTipoDeclaracion::captura() {
    TfrmTipoDeclaracion dlg(0, *refs);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // An empty result from the capture counts as a failure. Waiting for the window to be exposed
    // comes first, so that there is something painted to capture.
    QVERIFY(!qbxtest::guardaCaptura(&dlg, QStringLiteral("frmTipoDeclaracion")).isEmpty());
    dlg.close();
}

QTEST_MAIN(TestTipoDeclaracion)
#include "test_tipodeclaracion.moc"
