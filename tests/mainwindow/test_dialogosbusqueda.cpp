// The criteria dialogs of the local search of declarations and manifests on a real catalog: when
// "Aceptar" is offered (tax ids of 13 and 14 characters, known and unknown; offices; kind; numbers;
// notes), the exclusive date groups, kind and regime lists, "Reiniciar fechas", the tax-id search,
// the manifest dialog's radio buttons and focus, and a picture of each.

#include "Comunes.h"
#include "captura_dialogo.h"
#include "catalog_fixture.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "frm_BuscaDeclaracion.h"
#include "frm_BuscaImpoExpo.h"
#include "frm_BuscaManifiesto.h"
#include "frm_SelTablasReplicar.h"
#include "legibilidad_prueba.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"
#include "qbx_almacenclientes.h"
#include "qbx_fechamarcable.h"

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>

using namespace qbx::busquedas;

namespace {

// The aceptar rows expect a name for each of these 14-character ids, so both must exist in the
// catalog script loaded by initTestCase. Their first 13 characters serve as the incomplete ids.
const QString kRuc1 = QStringLiteral("08011999000001");
const QString kRuc2 = QStringLiteral("08011999000002");

// The broker's clients: one.
struct ClientesPrueba : IAlmacenClientes {
    // The name here is VALLE, while aceptar expects CAFE DEL VALLE for the same id typed by hand.
    // That difference tells busquedaDeRuc which source filled the label.
    QList<TFilaCliente> ListaClientes() override {
        return {{kRuc2, QStringLiteral("R-2"), QStringLiteral("VALLE"), {}}};
    }
    // Finds no client, so a name shown for a typed id cannot come from this lookup.
    std::optional<TDatosCliente> BuscaDatosCliente(const QString&) override { return std::nullopt; }
    bool AgregaDatosCliente(const TDatosCliente&) override { return true; }
    bool EliminaImportador(const QString&) override { return true; }
};

// Clicks 4 pixels from the left edge at mid-height, where the box is drawn. QTest's default is the
// widget's centre, which a check box wider than its text does not count as a hit.
void clic(QCheckBox* casilla) {
    QTest::mouseClick(casilla, Qt::LeftButton, {}, QPoint(4, casilla->height() / 2));
}

} // namespace

// Each test builds its own dialogs, so checks and typed text never pass from one test to the next.
// What they share is the catalog opened once in initTestCase, the client stub and the program
// globals, whose day range init sets again before each test and each data row.
class TestDialogosBusqueda : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Qt Test pairs a data function with its test by the _data suffix, so the two must be renamed
    // together.
    void aceptar_data();
    void aceptar();
    void fechasExcluyentes();
    void tipoYRegimen();
    void reiniciarYMostrar();
    void busquedaDeRuc();
    void manifiestoRadiosYFoco();
    void capturas();
    void legiblesEnCadaEstilo_data();
    void legiblesEnCadaEstilo();

private:
    TdmGlobales& G() { return qbxtest::globalesDePrueba(); }
    // Declared before m_refs so that it is destroyed after it: members go in reverse order, and
    // the open catalog is released while its fixture still exists.
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    ClientesPrueba m_clientes;
};

void TestDialogosBusqueda::initTestCase() {
    // Comes first, so the catalog is created and opened with the private folder already in place.
    qbxtest::usaCarpetaMaquinaPrivada();
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    m_refs = m_catalogo->open(m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")}));
    // A failure here makes Qt Test skip every test function, so the tests can dereference m_refs
    // without checking it.
    QVERIFY(m_refs);
}

void TestDialogosBusqueda::init() {
    // The range lives in the shared globals. reiniciarYMostrar counts on exactly 30 for its
    // expected dates.
    G().setRangoDias(30);
}

// A row: whether the creation dates stay checked, the control typed into and the text, then
// "Aceptar" and the name shown beside a tax id.
void TestDialogosBusqueda::aceptar_data() {
    QTest::addColumn<bool>("fechas");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("aceptar");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("sin criterio") << false << QString() << QString() << false << QString();
    QTest::newRow("una fecha") << true << QString() << QString() << true << QString();
    // The creation dates alone would enable the button, as the row before shows. With them still
    // checked, this row proves that an incomplete id blocks the search instead of being ignored.
    QTest::newRow("exportador de 13 con fechas") << true << "edExportador" << kRuc1.left(13) << false << QString();
    QTest::newRow("exportador de 14 conocido") << false << "edExportador" << kRuc1 << true << "CAFE EL MAYA";
    // Full length is not enough: an id missing from the catalog also blocks the search, even with
    // valid dates.
    QTest::newRow("exportador de 14 desconocido")
        << true << "edExportador" << QStringLiteral("08011999000099") << false << QString();
    QTest::newRow("importador de 14 conocido") << false << "edImportador" << kRuc2 << true << "CAFE DEL VALLE";
    QTest::newRow("importador de 13") << false << "edImportador" << kRuc2.left(13) << false << QString();
    QTest::newRow("aduana conocida") << false << "cbAduanaRegistro"
                                     << "0101" << true << QString();
    QTest::newRow("aduana desconocida") << false << "cbAduanaSalida"
                                        << "9999" << false << QString();
    QTest::newRow("registro") << false << "edNroRegistro"
                              << "R" << true << QString();
    QTest::newRow("liquidación") << false << "edIdLiquidacion"
                                 << "L" << true << QString();
    QTest::newRow("preimpreso") << false << "edRefExterno"
                                << "P" << true << QString();
    QTest::newRow("notas") << false << "edNotas"
                           << "X" << true << QString();
    // Three spaces do not count as a criterion, whereas a single X in the row above does.
    QTest::newRow("notas en blanco") << false << "edNotas"
                                     << "   " << false << QString();
}

void TestDialogosBusqueda::aceptar() {
    QFETCH(bool, fechas);
    QFETCH(QString, control);
    QFETCH(QString, texto);
    QFETCH(bool, aceptar);
    QFETCH(QString, nombre);
    TfrmBuscaDeclaracion dlg(nullptr, G(), *m_refs, m_clientes, nullptr);
    dlg.show();
    // The dialog opens with both creation dates checked, and either one is a criterion. Both must
    // go before a row can test its control alone.
    if (!fechas) {
        clic(dlg.dpFAInicio->casilla);
        clic(dlg.dpFAFin->casilla);
    }
    QVERIFY(!dlg.dpFRInicio->Checked() && !dlg.dpFRFin->Checked());
    if (!control.isEmpty()) {
        QWidget* w = dlg.findChild<QWidget*>(control);
        QVERIFY(w);
        // For an editable combo box the keys go to its inner line edit, the widget that holds the
        // text.
        if (auto* cb = qobject_cast<QComboBox*>(w))
            w = cb->lineEdit();
        QTest::keyClicks(w, texto);
    }
    QCOMPARE(dlg.btnAceptar->isEnabled(), aceptar);
    // Rows with an incomplete or unknown id expect an empty name; trimming lets a label holding
    // only blanks pass as empty.
    if (control == u"edExportador")
        QCOMPARE(dlg.lblNomExportador->text().trimmed(), nombre);
    if (control == u"edImportador")
        QCOMPARE(dlg.lblNomImportador->text().trimmed(), nombre);
    // The expected description is fixed here rather than taken from the row, which works because a
    // single row uses each office control. Another row for the same control with a different code
    // would need its own expected text.
    if (control == u"cbAduanaRegistro")
        QCOMPARE(dlg.lblDescAduanaRegistro->text(), QStringLiteral("ADUANA TONCONTIN"));
    if (control == u"cbAduanaSalida")
        QCOMPARE(dlg.lblDescAduanaSalida->text(), QStringLiteral("NO DEFINIDO"));
}

// Checking a registration date unchecks the creation dates and the search goes by FREGISTRO; a
// creation date checked again unchecks the registration dates.
void TestDialogosBusqueda::fechasExcluyentes() {
    TfrmBuscaDeclaracion dlg(nullptr, G(), *m_refs, m_clientes, nullptr);
    dlg.show();
    QVERIFY(dlg.dpFAInicio->Checked() && dlg.dpFAFin->Checked());
    // Only the start date is clicked, yet both creation dates must go off: the exclusion works on
    // whole groups, not on matching pairs.
    clic(dlg.dpFRInicio->casilla);
    QVERIFY(dlg.dpFRInicio->Checked());
    QVERIFY(!dlg.dpFAInicio->Checked() && !dlg.dpFAFin->Checked());
    QVERIFY(dlg.btnAceptar->isEnabled());
    const std::optional<TBusqueda> b = BusquedaDeclaraciones({true, QStringLiteral("ANA")}, dlg.Datos());
    // Stops the test before the optional is dereferenced below.
    QVERIFY(b);
    QVERIFY(b->seleccion.Sentencia().contains(QStringLiteral("FREGISTRO IS NOT NULL")));
    QVERIFY(b->seleccion.Sentencia().contains(QStringLiteral("FREGISTRO >=")));
    // The lower bound must have moved to the registration column, not been added beside one on
    // FMODIFICA.
    QVERIFY(!b->seleccion.Sentencia().contains(QStringLiteral("FMODIFICA >=")));

    clic(dlg.dpFAFin->casilla);
    QVERIFY(dlg.dpFAFin->Checked());
    QVERIFY(!dlg.dpFRInicio->Checked() && !dlg.dpFRFin->Checked());
    // Unchecking leaves the other group as it is.
    clic(dlg.dpFAFin->casilla);
    QVERIFY(!dlg.dpFAFin->Checked() && !dlg.dpFRInicio->Checked());
    // All four dates are now off and nothing was typed, so no criterion is left.
    QVERIFY(!dlg.btnAceptar->isEnabled());
}

void TestDialogosBusqueda::tipoYRegimen() {
    TfrmBuscaDeclaracion dlg(nullptr, G(), *m_refs, m_clientes, nullptr);
    // The dialog is never shown in this test: the regime list must follow the kind through the
    // index change alone.
    QVERIFY(!dlg.cbRegimen->isEnabled());
    QCOMPARE(dlg.TipoDec(), QString());
    dlg.cbTipoDec->setCurrentIndex(2); // IMPORTACIÓN
    QCOMPARE(dlg.TipoDec(), QStringLiteral("I"));
    QVERIFY(dlg.cbRegimen->isEnabled());
    // Entry 0 stands for no regime and gives an empty code, so three entries mean two real regimes
    // for this kind.
    QCOMPARE(dlg.cbRegimen->count(), 3);
    QCOMPARE(dlg.cbRegimen->currentIndex(), 0);
    QCOMPARE(dlg.Regimen(), QString());
    dlg.cbRegimen->setCurrentIndex(2);
    QCOMPARE(dlg.cbRegimen->currentText(), QStringLiteral("5100 - IMPORTACION EXONERADA"));
    // The code is the part of the entry before the dash: "5100 - IMPORTACION EXONERADA" gives
    // 5100.
    QCOMPARE(dlg.Regimen(), QStringLiteral("5100"));
    QCOMPARE(dlg.Datos().regimen, QStringLiteral("5100"));
    dlg.cbTipoDec->setCurrentIndex(1); // EXPORTACIÓN
    QCOMPARE(dlg.cbRegimen->count(), 2);
    // The 5100 chosen for the previous kind must not survive the change; the refilled list starts
    // again without a regime.
    QCOMPARE(dlg.Regimen(), QString());
    dlg.cbRegimen->setCurrentIndex(1);
    QCOMPARE(dlg.Regimen(), QStringLiteral("1000"));
    dlg.cbTipoDec->setCurrentIndex(0);
    QVERIFY(!dlg.cbRegimen->isEnabled());
    QCOMPARE(dlg.cbRegimen->count(), 1);
    QCOMPARE(dlg.Regimen(), QString());
}

// "Reiniciar fechas" with RangoDias 30; every show unchecks the registration dates and puts the
// focus on "Aceptar".
void TestDialogosBusqueda::reiniciarYMostrar() {
    const QDate hoy = QDate::currentDate();
    TfrmBuscaDeclaracion dlg(nullptr, G(), *m_refs, m_clientes, nullptr);
    // A new dialog starts 7 days back whatever the configured range is, so the move to 30 days
    // below can only come from the reset.
    QCOMPARE(dlg.dpFAInicio->date(), hoy.addDays(-7));
    // Checked beforehand so that the reset has something to uncheck.
    dlg.dpFRInicio->setChecked(true);
    dlg.ReiniciarClick();
    QCOMPARE(dlg.dpFAInicio->date(), hoy.addDays(-30));
    QCOMPARE(dlg.dpFAFin->date(), hoy);
    QCOMPARE(dlg.dpFRInicio->date(), hoy.addDays(-30));
    QCOMPARE(dlg.dpFRFin->date(), hoy);
    QVERIFY(!dlg.dpFRInicio->Checked());

    // Set before the first show, to prove that showing the dialog clears it.
    dlg.dpFRFin->setChecked(true);
    dlg.show();
    QVERIFY(!dlg.dpFRFin->Checked());
    // The cast is needed because QCOMPARE wants both sides of the same type. The check retries,
    // since focus may settle only after events are processed.
    QTRY_COMPARE(dlg.focusWidget(), static_cast<QWidget*>(dlg.btnAceptar));

    TfrmBuscaManifiesto man(nullptr, G());
    // 99 days back matches neither the reset value nor a likely default, so the next check proves
    // the date was rewritten.
    man.dpFAInicio->setDate(hoy.addDays(-99));
    man.ReiniciarClick();
    QCOMPARE(man.dpFAInicio->date(), hoy.addDays(-30));
    QCOMPARE(man.dpFAFin->date(), hoy);
    man.show();
    QTRY_COMPARE(man.focusWidget(), static_cast<QWidget*>(man.btnAceptar));
}

// The exporter's search button: the chosen client's tax id and name go beside that button.
void TestDialogosBusqueda::busquedaDeRuc() {
    TfrmBuscaDeclaracion dlg(nullptr, G(), *m_refs, m_clientes, nullptr);
    dlg.show();
    // With the dates off, the enabled button at the end depends on the chosen tax id alone.
    clic(dlg.dpFAInicio->casilla);
    clic(dlg.dpFAFin->casilla);
    // Must be set up before the click, because the handler has to be waiting when the client
    // dialog opens. It selects the stub's single row and accepts.
    auto reloj = qbxtest::alAbrirse<TfrmBuscaImpoExpo>([](TfrmBuscaImpoExpo* b) {
        QCOMPARE(b->lvImportadores->topLevelItemCount(), 1);
        b->lvImportadores->topLevelItem(0)->setSelected(true);
        b->accept();
    });
    // This button fills the importer's side; the exporter's field must stay empty.
    dlg.btnBuscaImp->click();
    QCOMPARE(dlg.edImportador->text(), kRuc2);
    // The name comes from the chosen client row, not from the catalog, which has CAFE DEL VALLE
    // for this id.
    QCOMPARE(dlg.lblNomImportador->text(), QStringLiteral("VALLE"));
    QCOMPARE(dlg.edExportador->text(), QString());
    QVERIFY(dlg.btnAceptar->isEnabled());
    QCOMPARE(dlg.Datos().importador, kRuc2);
}

// Entering a criterion's control checks its button; a button sends the focus to its first control.
void TestDialogosBusqueda::manifiestoRadiosYFoco() {
    TfrmBuscaManifiesto dlg(nullptr, G());
    dlg.show();
    // Qt gives keyboard focus only inside the active window, so the focus checks below would fail
    // without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QVERIFY(dlg.rbFechaAlta->isChecked());
    QVERIFY(dlg.btnAceptar->isEnabled());
    // The order matters: each entry belongs to a different button from the one before, and
    // rbFechaAlta, checked at the start, comes last. Every step therefore has to change the
    // selection.
    const QList<QPair<QWidget*, QRadioButton*>> entradas = {{dlg.edNroSolicitud, dlg.rbNrosolicitud},
                                                            {dlg.dpFSFin->fecha, dlg.rbFechaSalida},
                                                            {dlg.edNroTrasnaccion, dlg.rbNroregistro},
                                                            {dlg.dpFTFin->fecha, dlg.rbNrotitulo},
                                                            {dlg.dpFAInicio->fecha, dlg.rbFechaAlta}};
    for (const auto& [control, radio] : entradas) {
        control->setFocus(Qt::TabFocusReason);
        // The message joins the parent's name, since the inner date edits are told apart by the
        // control that holds them.
        QTRY_VERIFY2(radio->isChecked(), qPrintable(control->parent()->objectName() + control->objectName()));
    }
    // With no title date checked, the button sends the focus to the title number. Once dpFTInicio
    // is checked, the same click further down must go to that date instead.
    QTest::mouseClick(dlg.rbNrotitulo, Qt::LeftButton, {}, QPoint(4, dlg.rbNrotitulo->height() / 2));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.edNroTitulo));
    dlg.dpFTInicio->setChecked(true);
    // Moves the selection away, so the next click on rbNrotitulo is a real change.
    dlg.rbNrosolicitud->click();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.edNroSolicitud));
    QTest::mouseClick(dlg.rbNrotitulo, Qt::LeftButton, {}, QPoint(4, dlg.rbNrotitulo->height() / 2));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.dpFTInicio->fecha));

    QTest::keyClicks(dlg.edNroTitulo, QStringLiteral("t-1"));
    const DatosBusquedaMan d = dlg.Datos();
    QCOMPARE(d.criterio, CriterioMan::Titulo);
    // Typed in lower case and returned in upper case.
    QCOMPARE(d.titulo, QStringLiteral("T-1"));
    QVERIFY(d.ftInicioMarcada && !d.ftFinMarcada);
}

void TestDialogosBusqueda::capturas() {
    TfrmBuscaDeclaracion dec(nullptr, G(), *m_refs, m_clientes, nullptr);
    dec.show();
    // The known id and the kind chosen next fill the name label and the regime list, so the
    // picture shows them with content.
    QTest::keyClicks(dec.edExportador, kRuc1);
    dec.cbTipoDec->setCurrentIndex(2);
    QVERIFY(!qbxtest::guardaCaptura(&dec, QStringLiteral("busca_declaracion")).isEmpty());
    TfrmBuscaManifiesto man(nullptr, G());
    man.show();
    QVERIFY(!qbxtest::guardaCaptura(&man, QStringLiteral("busca_manifiesto")).isEmpty());
}

void TestDialogosBusqueda::legiblesEnCadaEstilo_data() {
    QTest::addColumn<QString>("estilo");
    for (const QString& nombre : qbxtest::todosLosEstilos())
        QTest::newRow(qPrintable(nombre)) << nombre;
}

// The search criteria and the code-table choice read under every look the program can pick.
void TestDialogosBusqueda::legiblesEnCadaEstilo() {
    QFETCH(QString, estilo);
    // Applied before the dialogs are built, so they are created under the look being tested.
    qbxtest::aplicaLook(estilo);
    TfrmBuscaDeclaracion dec(nullptr, G(), *m_refs, m_clientes, nullptr);
    TfrmBuscaManifiesto man(nullptr, G());
    TfrmSelTablasReplicar tablas(nullptr);
    // The list type is spelled out because the three pointers have different classes, from which
    // no common type can be deduced.
    for (QDialog* d : std::initializer_list<QDialog*>{&dec, &man, &tablas}) {
        d->show();
        const QStringList ilegibles = qbxtest::textosIlegibles(d);
        QVERIFY2(ilegibles.isEmpty(), qPrintable(d->windowTitle() + QStringLiteral(": ") + ilegibles.join(u", ")));
        d->close();
    }
    // The look belongs to the whole application and would outlast this row, so the native one is
    // put back.
    qbx::estilos::AplicaEstiloNativo();
}

QTEST_MAIN(TestDialogosBusqueda)
#include "test_dialogosbusqueda.moc"
