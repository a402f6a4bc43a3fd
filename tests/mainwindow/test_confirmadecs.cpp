// The batch confirmation lists on a real document database and a real catalog: which
// declarations start checked, when "Aceptar" is offered, what IsChecked answers, the rows' texts,
// and a double-click that opens the declaration through the editors' layer, modally.

#include "dialogos_prueba.h"
#include "frm_ConfirmaDecs.h"
#include "frm_ConfirmaMans.h"

#include "captura_dialogo.h"
#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"
#include "qbx_datetime.h"

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

// The registration id the document database already holds.
const QString kRegistrada = QStringLiteral("26HN0101I000123");

// Builds the smallest declaration the list needs: an optional registration id and four cover
// fields. An empty idRegistro stands for a declaration not yet registered, and an empty rtn falls
// back to 08011999000002.
TDatDec declaracion(const QString& preimpreso, const QString& idRegistro, const QString& rtn = {}) {
    TDatDec d;
    d.IdRegistro = idRegistro;
    TCaratulaDec c;
    c.nroPreimpreso = preimpreso;
    c.regimen = QStringLiteral("4000");
    c.aduana = QStringLiteral("0101");
    c.rucImpoExpo = rtn.isEmpty() ? QStringLiteral("08011999000002") : rtn;
    d.Caratula = c;
    return d;
}

// Gives one character per row, so that a whole list compares as one string such as "XoX". It reads
// the raw role data instead of checkState(), because checkState() answers Unchecked both for an
// unchecked box and for a row with no box.
QString marcas(const QTreeWidget* lista) {
    QString s;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QVariant v = lista->topLevelItem(i)->data(0, Qt::CheckStateRole);
        s += !v.isValid() ? u'-' : (v.toInt() == Qt::Checked ? u'X' : u'o');
    }
    return s;
}

// The editors' layer as the list sees it: it records what it was asked to show.
struct ConsultaGuion : qbx::confirmadecs::IConsultaDeclaracion {
    // Addresses, not copies: the tests compare them with the elements of their own list. They stay
    // valid only while that list lives and is not detached.
    QList<const TDatDec*> mostradas;
    QList<QWidget*> duenos;
    void ConsultaDeclaracion(QWidget* AOwner, const TDatDec& ADatDec) override {
        mostradas << &ADatDec;
        duenos << AOwner;
    }
};

// The events go to the viewport, which is where an item view receives the mouse and the coordinate
// system visualItemRect() answers in. A row number out of range would give a null item.
void dobleClic(QTreeWidget* lista, int fila) {
    QTreeWidgetItem* item = lista->topLevelItem(fila);
    const QPoint p = lista->visualItemRect(item).center();
    // A double-click is press, release, double-click, release as a mouse delivers it.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, p);
}

} // namespace

class TestConfirmaDecs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void marcasIniciales_data();
    void marcasIniciales();
    void aceptarSigueLasMarcas();
    void textosDeLasFilas();
    void filasDeLaLista();
    void dobleClicAbreLaDeclaracion();
    void manifiestos();

private:
    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    // The catalog fixture is declared before the connection it opens, so m_refs is destroyed
    // first.
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
};

// Runs once, and all the tests share what it makes. The private machine folder is set before any
// fixture exists.
void TestConfirmaDecs::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    QVERIFY2(m_base->error.isEmpty(), qPrintable(m_base->error));
    TDatDec guardada = qbxtest::datDecCompleta(1, 0, 0, 0);
    guardada.IdRegistro = kRegistrada;
    QVERIFY(m_base->dec->GuardaDeclaracion(guardada, QStringLiteral("0"), 0, 0));
    // The tests below rely on this id being found. Without the check, a failed save would show up
    // later as a wrong check mark.
    QVERIFY(m_base->dec->ExisteRegistroDatDec(kRegistrada));

    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    m_refs = m_catalogo->open(catalogo);
    QVERIFY(m_refs);
}

void TestConfirmaDecs::marcasIniciales_data() {
    QTest::addColumn<QStringList>("ids"); // registration id of each declaration
    QTest::addColumn<bool>("casillas");
    QTest::addColumn<QString>("marcas"); // X checked, o unchecked, - no check box
    QTest::addColumn<bool>("aceptar");
    // Only the middle id is in the database, so it alone starts unchecked. The last id is filled
    // in but unknown there, which shows that having an id is not enough to uncheck a row.
    QTest::newRow("una ya registrada") << QStringList{"", kRegistrada, "26HN0101I000999"} << true << "XoX" << true;
    // No row starts checked, so there is nothing to accept.
    QTest::newRow("todas ya registradas") << QStringList{kRegistrada, kRegistrada} << true << "oo" << false;
    // Without check boxes the declarations are all taken and the database is not asked.
    QTest::newRow("sin casillas") << QStringList{kRegistrada, ""} << false << "--" << true;
    QTest::newRow("lista vacía") << QStringList{} << true << "" << false;
}

void TestConfirmaDecs::marcasIniciales() {
    QFETCH(QStringList, ids);
    QFETCH(bool, casillas);
    QFETCH(QString, marcas);
    QFETCH(bool, aceptar);
    QList<TDatDec> decs;
    for (int i = 0; i < ids.size(); ++i)
        decs << declaracion(QStringLiteral("PRE-%1").arg(i), ids[i]);
    TfrmConfirmaDecs dlg(nullptr, *m_refs, *m_base->dec);
    // The check box mode is set before the rows are filled in, since the initial marks depend on
    // it.
    dlg.SetCheckboxes(casillas);
    dlg.LlenaForma(decs);
    // The leading :: is needed because QFETCH declares a local variable with the same name, which
    // hides the function.
    QCOMPARE(::marcas(dlg.lvDecs), marcas);
    QCOMPARE(dlg.btnAceptar->isEnabled(), aceptar);
    // IsChecked goes by the address of a declaration. Indexing a non-const QList may detach it and
    // move its elements, so the list is read through std::as_const.
    for (int i = 0; i < decs.size(); ++i)
        QCOMPARE(dlg.IsChecked(std::as_const(decs)[i]), !casillas || marcas[i] == u'X');
    // The dialog has not been shown, so isVisible() would be false for any child. isHidden() tells
    // whether the box itself was hidden.
    QVERIFY(dlg.chkValidar->isHidden());
}

// The clerk unchecks and checks rows: "Aceptar" follows, IsChecked follows, and a declaration
// never added (even one equal to a listed one) answers false.
void TestConfirmaDecs::aceptarSigueLasMarcas() {
    // The list is const, so decs[i] always refers to the same element that was handed to the
    // dialog.
    const QList<TDatDec> decs{declaracion("A", ""), declaracion("B", kRegistrada), declaracion("C", "")};
    TfrmConfirmaDecs dlg(nullptr, *m_refs, *m_base->dec);
    dlg.SetCheckboxes(true);
    dlg.LlenaForma(decs);
    QVERIFY(dlg.btnAceptar->isEnabled());
    // A and C start checked and B does not. Unchecking A leaves C, so the button stays enabled;
    // unchecking C as well leaves none and disables it.
    dlg.lvDecs->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    QVERIFY(dlg.btnAceptar->isEnabled());
    dlg.lvDecs->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    QVERIFY(!dlg.btnAceptar->isEnabled());
    QVERIFY(!dlg.IsChecked(decs[0]) && !dlg.IsChecked(decs[1]) && !dlg.IsChecked(decs[2]));
    // B is already registered and started unchecked, but the clerk may still check it by hand, and
    // that alone enables the button again.
    dlg.lvDecs->topLevelItem(1)->setCheckState(0, Qt::Checked);
    QVERIFY(dlg.btnAceptar->isEnabled());
    QVERIFY(dlg.IsChecked(decs[1]));

    // The copy has the same contents as the checked B but another address, so the answer is false.
    const TDatDec copia = decs[1];
    QVERIFY(!dlg.IsChecked(copia));
    QVERIFY(!dlg.IsChecked(declaracion("Z", "")));
}

void TestConfirmaDecs::textosDeLasFilas() {
    // The two declarations differ in the tax number: the first is in the catalog and the second is
    // not.
    const QList<TDatDec> decs{declaracion("0801-26-000001", "", "08011999000001"),
                              declaracion("0801-26-000002", "", "99999999999999")};
    TfrmConfirmaDecs dlg(nullptr, *m_refs, *m_base->dec);
    dlg.SetCheckboxes(true);
    dlg.LlenaForma(decs);
    QCOMPARE(qbxtest::columna(dlg.lvDecs, 0), (QStringList{"0801-26-000001", "0801-26-000002"}));
    QCOMPARE(dlg.lvDecs->topLevelItem(0)->text(1), QStringLiteral("4000 - IMPORTACION DEFINITIVA"));
    QCOMPARE(dlg.lvDecs->topLevelItem(0)->text(2), QStringLiteral("TONCONTIN"));
    // A known tax number is replaced by the name alone, while an unknown one stays visible with a
    // notice after it. Column 1, by contrast, keeps the code before its description.
    QCOMPARE(qbxtest::columna(dlg.lvDecs, 3), (QStringList{"CAFE EL MAYA", "99999999999999 - NO EXISTE"}));

    dlg.setWindowTitle(QStringLiteral("¿Está seguro(a) de validar las declaraciones?"));
    dlg.show();
    QVERIFY(!qbxtest::guardaCaptura(&dlg, QStringLiteral("frmConfirmaDecs")).isEmpty());
}

// Rows of list records: the same texts, no check boxes, nothing to open, "Aceptar" as designed.
void TestConfirmaDecs::filasDeLaLista() {
    // The dialog gets pointers to these records, so they are declared before it and outlive it.
    TItemListaDec a, b;
    a.nroPreimpreso = QStringLiteral("P1");
    a.Regimen = QStringLiteral("1000");
    a.Aduana = QStringLiteral("0202");
    a.rucImpoExpo = QStringLiteral("08011999000002");
    b.nroPreimpreso = QStringLiteral("P2");
    b.Regimen = QStringLiteral("4000");
    b.Aduana = QStringLiteral("0101");
    b.rucImpoExpo = QStringLiteral("08011999000001");
    ConsultaGuion guion;
    TfrmConfirmaDecs dlg(nullptr, *m_refs, *m_base->dec, &guion);
    dlg.LlenaForma(QList<TItemListaDec*>{&a, &b});
    QCOMPARE(qbxtest::columna(dlg.lvDecs, 1),
             (QStringList{"1000 - EXPORTACION DEFINITIVA", "4000 - IMPORTACION DEFINITIVA"}));
    QCOMPARE(qbxtest::columna(dlg.lvDecs, 3), (QStringList{"CAFE DEL VALLE", "CAFE EL MAYA"}));
    QCOMPARE(marcas(dlg.lvDecs), QStringLiteral("--"));
    QVERIFY(dlg.btnAceptar->isEnabled());
    // No declaration was added through this overload, so there is none that could be reported as
    // checked.
    QVERIFY(!dlg.IsChecked(TDatDec{}));
    dlg.show();
    dobleClic(dlg.lvDecs, 0);
    // The dialog does have an editors' layer here, so the empty record shows that the row has no
    // declaration to open, not that nobody was listening.
    QVERIFY(guion.mostradas.isEmpty());
}

// Modal, as a command shows it: the clerk double-clicks the second declaration, looks at it in the
// editor, closes it, and confirms; the caller then reads the checks.
void TestConfirmaDecs::dobleClicAbreLaDeclaracion() {
    const QList<TDatDec> decs{declaracion("A", kRegistrada), declaracion("B", ""), declaracion("C", "")};
    ConsultaGuion guion;
    TfrmConfirmaDecs dlg(nullptr, *m_refs, *m_base->dec, &guion);
    dlg.SetCheckboxes(true);
    dlg.LlenaForma(decs);
    // Armed before exec(), which blocks until the dialog closes. The clerk's steps run inside that
    // modal loop.
    const auto reloj = qbxtest::alAbrirse<TfrmConfirmaDecs>([&](TfrmConfirmaDecs* d) {
        dobleClic(d->lvDecs, 1);
        d->lvDecs->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
        QTest::mouseClick(d->btnAceptar, Qt::LeftButton);
    });
    QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    QCOMPARE(guion.mostradas.size(), 1);
    // Compares addresses: the layer must receive the caller's own element, not a copy.
    QCOMPARE(guion.mostradas[0], &decs[1]);
    // The editor's owner is the dialog itself, not the dialog's null parent.
    QCOMPARE(guion.duenos[0], &dlg);
    // A was already registered and never checked, B kept its check through the double-click, and C
    // was unchecked by hand. The answers can still be read after the dialog has closed.
    QCOMPARE((QList<bool>{dlg.IsChecked(decs[0]), dlg.IsChecked(decs[1]), dlg.IsChecked(decs[2])}),
             (QList<bool>{false, true, false}));

    // Cancel is the other answer.
    const auto reloj2 = qbxtest::alAbrirse<TfrmConfirmaDecs>(
        [](TfrmConfirmaDecs* d) { QTest::mouseClick(d->btnCancelar, Qt::LeftButton); });
    QCOMPARE(dlg.exec(), int(QDialog::Rejected));
}

void TestConfirmaDecs::manifiestos() {
    TItemListaMan a, b, c;
    a.Aduana = QStringLiteral("0101");
    a.Tipo = QStringLiteral("IMA");
    // The afternoon time is there to show that the list drops it: 7 March 2026 at 15:30 appears as
    // 07/03/2026.
    a.FechaAlta = qbx::fromDateAndTime(QDate(2026, 3, 7), QTime(15, 30));
    a.refExterna = QStringLiteral("REF-1");
    a.OrigenDest = QStringLiteral("US");
    a.NroTitulos = 12345;
    b = a;
    b.NroTitulos = 7;
    c = a;
    c.NroTitulos = 1234567;
    TfrmConfirmaMans dlg(nullptr, *m_refs, qbxtest::globalesDePrueba());
    // The null pointer in second place is skipped without leaving a gap, so four entries give
    // three rows.
    dlg.LlenaForma(QList<TItemListaMan*>{&a, nullptr, &b, &c});
    QCOMPARE(dlg.lvMans->topLevelItemCount(), 3);
    const QTreeWidgetItem* fila = dlg.lvMans->topLevelItem(0);
    QCOMPARE(
        (QStringList{fila->text(0), fila->text(1), fila->text(2), fila->text(3), fila->text(4), fila->text(5)}),
        (QStringList{"TONCONTIN", "IMA - IMPORTACION MARITIMA", "07/03/2026", "REF-1", "ESTADOS UNIDOS", "12,345"}));
    // A separator goes in at each group of three digits: none for 7, one for 12,345 and two for
    // 1,234,567.
    QCOMPARE(qbxtest::columna(dlg.lvMans, 5), (QStringList{"12,345", "7", "1,234,567"}));
    // Rows alternate between two shades.
    const QColor primera = dlg.lvMans->topLevelItem(0)->background(0).color();
    QVERIFY(primera != dlg.lvMans->topLevelItem(1)->background(0).color());
    QCOMPARE(dlg.lvMans->topLevelItem(2)->background(0).color(), primera);

    const auto reloj = qbxtest::alAbrirse<TfrmConfirmaMans>(
        [](TfrmConfirmaMans* d) { QTest::mouseClick(d->btnAceptar, Qt::LeftButton); });
    QCOMPARE(dlg.exec(), int(QDialog::Accepted));
}

QTEST_MAIN(TestConfirmaDecs)
#include "test_confirmadecs.moc"
