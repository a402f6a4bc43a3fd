// The stored-supplier list on a real document database: the rows and their condition texts, the
// search going round the list, sorting by a column header, and what the caller gets from a double
// click or any other close.

#include "dialogos_prueba.h"
#include "dm_PluvexDat.h"
#include "frm_EzInput.h"
#include "frm_ListaProveedores.h"
#include "pluvexdec_fixture.h"
#include "qbx_mensajes.h"

#include <QtTest/QtTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

namespace {

// Stored out of name order; one name in lower case, two sharing a word.
const char* const kProveedores[] = {
    "INSERT INTO PROVEEDORES (NUMERO, NOMBRE, DOMICILIO, CIUDAD, PAIS, CONDCOMERCIAL, OTRACONDCOMERCIAL) "
    "VALUES (3, 'ZETA TEXTILES', 'CALLE 1', 'miami', 'US', 'FB', '')",
    "INSERT INTO PROVEEDORES (NUMERO, NOMBRE, DOMICILIO, CIUDAD, PAIS, CONDCOMERCIAL, OTRACONDCOMERCIAL) "
    "VALUES (1, 'acme industrial', 'AV. 2', 'Bogota', 'CO', 'OT', 'CONSIGNATARIO')",
    "INSERT INTO PROVEEDORES (NUMERO, NOMBRE, DOMICILIO, CIUDAD, PAIS, CONDCOMERCIAL, OTRACONDCOMERCIAL) "
    "VALUES (2, 'BETA INDUSTRIAL SA', 'ZONA 3', 'GUATEMALA', 'GT', 'DT', '')",
};

QPoint centroFila(QTreeWidget* lista, int fila) {
    lista->doItemsLayout(); // a list just shown may not have laid its rows out yet
    return lista->visualItemRect(lista->topLevelItem(fila)).center();
}

void clicEncabezado(QTreeWidget* lista, int columna) {
    QHeaderView* h = lista->header();
    const QPoint p(h->sectionViewportPosition(columna) + h->sectionSize(columna) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
}

void seleccionaFila(QTreeWidget* lista, int fila) {
    lista->clearSelection();
    if (fila >= 0)
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, centroFila(lista, fila));
}

} // namespace

class TestListaProveedores : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void filasEnOrdenDeNumero();
    void busca_data();
    void busca();
    void ordenPorColumna();
    void eligeConDobleClic();
    void errorDeLaLista();

private:
    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
};

void TestListaProveedores::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>(QStringLiteral("proveedores.fdb"));
    QCOMPARE(m_base->error, QString());
    for (const char* sql : kProveedores)
        m_base->ejecuta(QString::fromUtf8(sql));
}

// The number order of the table, the country code and the condition's description, or the other
// condition's own text for "OT".
void TestListaProveedores::filasEnOrdenDeNumero() {
    qbx::MessageScript cajas;
    TfrmListaProveedores dlg(nullptr, *m_base->dat);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Lista Proveedores"));
    QCOMPARE(dlg.lvProveedores->topLevelItemCount(), 0); // read when shown
    dlg.show();
    QCOMPARE(qbxtest::columna(dlg.lvProveedores, 0), QStringList({"1", "2", "3"}));
    QCOMPARE(qbxtest::columna(dlg.lvProveedores, 1),
             QStringList({"acme industrial", "BETA INDUSTRIAL SA", "ZETA TEXTILES"}));
    QCOMPARE(qbxtest::columna(dlg.lvProveedores, 2), QStringList({"CO", "GT", "US"}));
    QCOMPARE(qbxtest::columna(dlg.lvProveedores, 4), QStringList({"CONSIGNATARIO", "DISTRIBUIDOR", "FABRICANTE"}));
    // Shown again: read once.
    dlg.hide();
    dlg.show();
    QCOMPARE(dlg.lvProveedores->topLevelItemCount(), 3);
    QCOMPARE(cajas.shown().size(), 0);
}

// A row: the selected row (-1 none), the text typed into the search box, the row found (-1 the
// error box).
void TestListaProveedores::busca_data() {
    QTest::addColumn<int>("seleccion");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("encontrada");
    QTest::newRow("sin seleccion, desde arriba") << -1 << "industrial" << 0;
    QTest::newRow("sin seleccion, minusculas guardadas") << -1 << "acme" << 0;
    QTest::newRow("despues de la seleccion") << 0 << "industrial" << 1;
    QTest::newRow("vuelta arriba, minusculas guardadas") << 1 << "industrial" << 0;
    QTest::newRow("ultima seleccionada: solo las de arriba") << 2 << "textil" << -1;
    QTest::newRow("la seleccionada no se compara") << 1 << "beta" << -1;
    QTest::newRow("ninguna") << -1 << "omega" << -1;
}

void TestListaProveedores::busca() {
    QFETCH(int, seleccion);
    QFETCH(QString, texto);
    QFETCH(int, encontrada);
    qbx::MessageScript cajas;
    TfrmListaProveedores dlg(nullptr, *m_base->dat);
    dlg.show();
    seleccionaFila(dlg.lvProveedores, seleccion);
    QString tecleado;
    auto reloj = qbxtest::alAbrirse<TfrmEzInputStr>([&](TfrmEzInputStr* entrada) {
        QCOMPARE(entrada->windowTitle(), QStringLiteral("Digite el nombre o parte del nombre del proveedor a buscar"));
        QCOMPARE(entrada->lblValueName->text(), QStringLiteral("Proveedor"));
        QCOMPARE(entrada->edStr->maxLength(), 50);
        QTest::keyClicks(entrada->edStr, texto);
        tecleado = entrada->edStr->text();
        entrada->btnAceptar->click();
    });
    dlg.btnBuscar->click();
    QCOMPARE(tecleado, texto.toUpper());
    const QList<QTreeWidgetItem*> sel = dlg.lvProveedores->selectedItems();
    if (encontrada < 0) {
        QCOMPARE(qbxtest::cajasDe(cajas), QStringList({"ERROR|No se encontró ningún proveedor."}));
        QCOMPARE(sel.size(), seleccion < 0 ? 0 : 1); // the selection stays
    } else {
        QCOMPARE(cajas.shown().size(), 0);
        QCOMPARE(sel.size(), 1);
        QCOMPARE(dlg.lvProveedores->indexOfTopLevelItem(sel.first()), encontrada);
    }
}

// The first click sorts descending; the order flips at every click whatever the column; the number
// column does not sort. Names compare without regard to case.
void TestListaProveedores::ordenPorColumna() {
    TfrmListaProveedores dlg(nullptr, *m_base->dat);
    dlg.show();
    QTreeWidget* lista = dlg.lvProveedores;
    clicEncabezado(lista, TfrmListaProveedores::colNombre);
    QCOMPARE(qbxtest::columna(lista, 0), QStringList({"3", "2", "1"}));
    clicEncabezado(lista, TfrmListaProveedores::colCiudad);
    QCOMPARE(qbxtest::columna(lista, 3), QStringList({"Bogota", "GUATEMALA", "miami"}));
    clicEncabezado(lista, TfrmListaProveedores::colNumero);
    QCOMPARE(qbxtest::columna(lista, 3), QStringList({"Bogota", "GUATEMALA", "miami"}));
    clicEncabezado(lista, TfrmListaProveedores::colPais);
    QCOMPARE(qbxtest::columna(lista, 2), QStringList({"US", "GT", "CO"}));
    // The selection follows its row.
    seleccionaFila(lista, 0);
    clicEncabezado(lista, TfrmListaProveedores::colCondicion);
    QCOMPARE(qbxtest::columna(lista, 4), QStringList({"CONSIGNATARIO", "DISTRIBUIDOR", "FABRICANTE"}));
    QCOMPARE(lista->selectedItems().size(), 1);
    QCOMPARE(lista->selectedItems().first()->text(0), QStringLiteral("3"));
}

// Through the declaration editor's interface: a double click hands back the row's number; Escape
// or no database module hands back nothing.
void TestListaProveedores::eligeConDobleClic() {
    TdmPluvexDat* datos = m_base->dat.get();
    qbx::decvalor::TListaProveedores proveedores([&datos] { return datos; });
    {
        auto reloj = qbxtest::alAbrirse<TfrmListaProveedores>([](TfrmListaProveedores* dlg) {
            QTreeWidget* lista = dlg->lvProveedores;
            // The first click selects the row: the double click chooses only a selected one.
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, centroFila(lista, 1));
            QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, centroFila(lista, 1));
        });
        QCOMPARE(proveedores.EligeProveedor(nullptr), std::optional<int>(2));
    }
    {
        auto reloj = qbxtest::alAbrirse<TfrmListaProveedores>([](TfrmListaProveedores* dlg) {
            seleccionaFila(dlg->lvProveedores, 2);
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QCOMPARE(proveedores.EligeProveedor(nullptr), std::nullopt);
    }
    datos = nullptr;
    QCOMPARE(proveedores.EligeProveedor(nullptr), std::nullopt);
}

// A list that cannot be read says why in an "ERROR" box and stays open, empty.
void TestListaProveedores::errorDeLaLista() {
    qbxtest::PluvexDecFixture sinTabla(QStringLiteral("sintabla.fdb"));
    QCOMPARE(sinTabla.error, QString());
    sinTabla.ejecuta(QStringLiteral("DROP TABLE PROVEEDORES"));
    qbx::MessageScript cajas;
    TfrmListaProveedores dlg(nullptr, *sinTabla.dat);
    dlg.show();
    QCOMPARE(cajas.shown().size(), 1);
    QCOMPARE(cajas.shown().first().titulo, QStringLiteral("ERROR"));
    QVERIFY(cajas.shown().first().texto.contains(QStringLiteral("PROVEEDORES")));
    QCOMPARE(dlg.lvProveedores->topLevelItemCount(), 0);
    QVERIFY(dlg.isVisible());
}

QTEST_MAIN(TestListaProveedores)
#include "test_listaproveedores.moc"
