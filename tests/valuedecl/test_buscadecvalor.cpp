// The value-declaration search dialog on a real catalog: when "Aceptar" is offered, the offices'
// names, the dates at first and after "Reiniciar fechas", what the caller reads, and a picture.

#include "captura_dialogo.h"
#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "frm_BuscaDecValor.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"
#include "qbx_fechamarcable.h"

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

// Each test builds its own dialog over one catalog opened in initTestCase. The data rows of
// aceptar differ only in what is switched off or typed, so each shows the effect of a single
// criterion on the button.
class TestBuscaDecValor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aceptar_data();
    void aceptar();
    void fechasYLoQueSeLee();

private:
    TdmGlobales& G() { return qbxtest::globalesDePrueba(); }
    // Declared before m_refs, which it opened: members are destroyed in reverse order, so the
    // catalog fixture outlives the object reading from it.
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
};

void TestBuscaDecValor::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    m_refs = m_catalogo->open(m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")}));
    QVERIFY(m_refs);
}

// A row: which date check boxes are clicked off, the control typed into and the text, then
// "Aceptar".
void TestBuscaDecValor::aceptar_data() {
    // A count, not a set of flags: 0 leaves both dates on, 1 switches off the end date, and 2
    // switches off the start date as well.
    QTest::addColumn<int>("fechasApagadas");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("aceptar");
    QTest::newRow("al abrirse") << 0 << QString() << QString() << true;
    QTest::newRow("solo el fin") << 1 << QString() << QString() << true;
    QTest::newRow("sin fechas ni criterio") << 2 << QString() << QString() << false;
    QTest::newRow("una letra en las notas") << 2 << "edNotas"
                                            << "X" << true;
    // Two spaces do not count as a criterion, while the single letter of the row before does.
    QTest::newRow("notas en blanco") << 2 << "edNotas"
                                     << "  " << false;
    QTest::newRow("factura") << 2 << "edNroFactura"
                             << "F" << true;
    QTest::newRow("contrato") << 2 << "edNroContrato"
                              << "C" << true;
    QTest::newRow("aduana conocida") << 2 << "cbAduanaRegistro"
                                     << "0202" << true;
    // Typing a code is not enough: with both dates off, an office missing from the catalog leaves
    // "Aceptar" disabled, unlike 0202 above.
    QTest::newRow("aduana desconocida") << 2 << "cbAduanaSalida"
                                        << "9999" << false;
}

void TestBuscaDecValor::aceptar() {
    QFETCH(int, fechasApagadas);
    QFETCH(QString, control);
    QFETCH(QString, texto);
    QFETCH(bool, aceptar);
    TfrmBuscaDecValor dlg(nullptr, G(), *m_refs);
    dlg.show();
    QVERIFY(dlg.dpFAInicio->Checked() && dlg.dpFAFin->Checked());
    // The end date comes first, so that one click leaves a search with only a start date.
    QList<TFechaMarcable*> fechas = {dlg.dpFAFin, dlg.dpFAInicio};
    for (int i = 0; i < fechasApagadas; ++i) {
        QCheckBox* c = fechas[i]->casilla;
        // The click lands near the left edge, on the box itself, because a check box ignores
        // clicks beyond its indicator and label.
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(4, c->height() / 2));
    }
    if (!control.isEmpty()) {
        QWidget* w = dlg.findChild<QWidget*>(control);
        QVERIFY(w);
        // Keys for an editable combo box have to go to its inner line edit; the plain line edits
        // take them directly.
        if (auto* cb = qobject_cast<QComboBox*>(w))
            w = cb->lineEdit();
        QTest::keyClicks(w, texto);
    }
    QCOMPARE(dlg.btnAceptar->isEnabled(), aceptar);
    if (control == u"cbAduanaRegistro")
        QCOMPARE(dlg.lblDescAduanaRegistro->text(), QStringLiteral("PTO HENECAN-SN LORENZO"));
    if (control == u"cbAduanaSalida")
        QCOMPARE(dlg.lblDescAduanaSalida->text(), QStringLiteral("NO DEFINIDO"));
}

// A new dialog starts 7 days back whatever RangoDias says; "Reiniciar fechas" goes RangoDias back.
// The caller reads the end date plus one day and the texts as typed.
void TestBuscaDecValor::fechasYLoQueSeLee() {
    // Set before the dialog is built, so the 7 days expected next show that the constructor does
    // not use this value, while the 30 days after the reset show that the button does.
    G().setRangoDias(30);
    const QDate hoy = QDate::currentDate();
    TfrmBuscaDecValor dlg(nullptr, G(), *m_refs);
    QCOMPARE(dlg.dpFAInicio->date(), hoy.addDays(-7));
    QCOMPARE(dlg.dpFAFin->date(), hoy);
    dlg.ReiniciarClick();
    QCOMPARE(dlg.dpFAInicio->date(), hoy.addDays(-30));
    QCOMPARE(dlg.dpFAFin->date(), hoy);
    QCOMPARE(dlg.FechaInicio(), QDateTime(hoy.addDays(-30), QTime(0, 0)));
    // The end is midnight of the following day: for 10 March it reads 11 March 00:00, so any time
    // on the 10th is still before it.
    QCOMPARE(dlg.FechaFin(), QDateTime(hoy.addDays(1), QTime(0, 0)));
    dlg.show();
    // The trailing x must not reach the code: "0101x" is read back as "0101" and still finds its
    // office name.
    QTest::keyClicks(dlg.cbAduanaRegistro->lineEdit(), QStringLiteral("0101x"));
    QTest::keyClicks(dlg.cbAduanaSalida->lineEdit(), QStringLiteral("0202"));
    QTest::keyClicks(dlg.edNroFactura, QStringLiteral("f-1"));
    QTest::keyClicks(dlg.edNroContrato, QStringLiteral("c-9"));
    QTest::keyClicks(dlg.edNotas, QStringLiteral("maquinaria"));
    QCOMPARE(dlg.AduanaIngreso(), QStringLiteral("0101"));
    QCOMPARE(dlg.lblDescAduanaRegistro->text(), QStringLiteral("ADUANA TONCONTIN"));
    QCOMPARE(dlg.AduanaDespacho(), QStringLiteral("0202"));
    QCOMPARE(dlg.NroFactura(), QStringLiteral("f-1"));
    QCOMPARE(dlg.NroContrato(), QStringLiteral("c-9"));
    // The notes come back in capitals, whereas the invoice and contract numbers keep the lower
    // case they were typed in.
    QCOMPARE(dlg.Notas(), QStringLiteral("MAQUINARIA"));
    QVERIFY(!qbxtest::guardaCaptura(&dlg, QStringLiteral("busca_decvalor")).isEmpty());
}

// The generated .moc is included below because a Q_OBJECT class declared in a .cpp has its
// meta-object code compiled with that same file.
QTEST_MAIN(TestBuscaDecValor)
#include "test_buscadecvalor.moc"
