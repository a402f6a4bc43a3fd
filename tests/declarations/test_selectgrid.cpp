// The text picker: rows with their line breaks restored, the preselected row, the text returned
// without a click, a double click that picks, an empty list, and closing without a pick.

#include "frm_SelectGrid.h"

#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

namespace {

const QStringList kTextos = {QStringLiteral("PRIMERO"), QStringLiteral("SEGUNDO"), QStringLiteral("TERCERO")};

void dobleClic(TfrmSelectGrid& d, int fila) {
    QTableWidget* g = d.AdvStringGrid1;
    const QPoint punto = g->visualItemRect(g->item(fila, 0)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, punto);
}

} // namespace

class TestSelectGrid : public QObject {
    Q_OBJECT
private slots:
    void aspecto();
    void preseleccionSinClic();
    void dobleClicElige_data();
    void dobleClicElige();
    void saltosDeLinea();
    void listaVacia();
    void escapeCancela();
};

void TestSelectGrid::aspecto() {
    TfrmSelectGrid d(nullptr, QString(), kTextos);
    QCOMPARE(d.windowTitle(), QStringLiteral("Seleccione texto a copiar"));
    QCOMPARE(d.AdvStringGrid1->columnCount(), 1);
    QCOMPARE(d.AdvStringGrid1->columnWidth(0), 360);
    QCOMPARE(d.AdvStringGrid1->toolTip(), QStringLiteral("Doble clic para seleccionar"));
    QVERIFY(d.findChildren<QPushButton*>().isEmpty());
}

// The third text preselected shows its row selected, but until the clerk picks, the first row's
// text is the one returned.
void TestSelectGrid::preseleccionSinClic() {
    TfrmSelectGrid d(nullptr, QStringLiteral("TERCERO"), kTextos);
    QCOMPARE(d.AdvStringGrid1->currentRow(), 2);
    QCOMPARE(d.GetSelectedText(), QStringLiteral("PRIMERO"));

    // The last of equal rows is the one shown; a text not in the list selects the first row.
    TfrmSelectGrid repetido(nullptr, QStringLiteral("A"),
                            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")});
    QCOMPARE(repetido.AdvStringGrid1->currentRow(), 2);
    TfrmSelectGrid ausente(nullptr, QStringLiteral("X"), kTextos);
    QCOMPARE(ausente.AdvStringGrid1->currentRow(), 0);
}

void TestSelectGrid::dobleClicElige_data() {
    QTest::addColumn<QString>("preseleccion");
    QTest::addColumn<int>("fila");
    QTest::addColumn<QString>("elegido");
    QTest::newRow("otra fila") << QStringLiteral("PRIMERO") << 1 << QStringLiteral("SEGUNDO");
    QTest::newRow("la preseleccionada") << QStringLiteral("TERCERO") << 2 << QStringLiteral("TERCERO");
    QTest::newRow("la primera") << QStringLiteral("TERCERO") << 0 << QStringLiteral("PRIMERO");
}

void TestSelectGrid::dobleClicElige() {
    QFETCH(QString, preseleccion);
    QFETCH(int, fila);
    QFETCH(QString, elegido);
    TfrmSelectGrid d(nullptr, preseleccion, kTextos);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    dobleClic(d, fila);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.GetSelectedText(), elegido);
}

// "$&" and "$@" are a line feed and a carriage return: the row shows several lines, the text comes
// back with the breaks, and a text with breaks finds its row.
void TestSelectGrid::saltosDeLinea() {
    const QString guardado = QStringLiteral("CALLE 1$@$&COLONIA CENTRO$@$&TEGUCIGALPA");
    const QString restaurado = QStringLiteral("CALLE 1\r\nCOLONIA CENTRO\r\nTEGUCIGALPA");
    TfrmSelectGrid d(nullptr, restaurado, {QStringLiteral("UNA LINEA"), guardado});
    QCOMPARE(d.AdvStringGrid1->item(1, 0)->text(), restaurado);
    QCOMPARE(d.AdvStringGrid1->currentRow(), 1);
    QVERIFY(d.AdvStringGrid1->rowHeight(1) > d.AdvStringGrid1->rowHeight(0));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    dobleClic(d, 1);
    QCOMPARE(d.GetSelectedText(), restaurado);
}

void TestSelectGrid::listaVacia() {
    TfrmSelectGrid d(nullptr, QStringLiteral("ALGO"), {});
    QCOMPARE(d.AdvStringGrid1->rowCount(), 0);
    QCOMPARE(d.GetSelectedText(), QString());
}

void TestSelectGrid::escapeCancela() {
    TfrmSelectGrid d(nullptr, QString(), kTextos);
    QTimer::singleShot(0, &d, [&d] { QTest::keyClick(d.AdvStringGrid1, Qt::Key_Escape); });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
}

QTEST_MAIN(TestSelectGrid)
#include "test_selectgrid.moc"
