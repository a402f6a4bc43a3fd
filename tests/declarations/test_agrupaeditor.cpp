// "Agrupar Ítems" in the declaration editor, headless on a real declaration store: the entry of the
// item menu's "Opciones", the options dialog, the question whether texts join, the list rebuilt,
// numbered and totalled, the save marks; a cancelled dialog changes nothing.

#include "pluvexdec_fixture.h"

#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "frm_Declaracion.h"
#include "frm_OpcAgrupar.h"
#include "qbx_listasdeclaracion.h"
#include "qbx_mensajes.h"

#include <QtGui/QAction>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

using namespace qbxtest;

// Gathers the reads of the form's internal state. The tab caption is looked up through its page,
// so the order of the tabs does not matter.
struct TfrmDeclaracionAcceso {
    static TSaveOptionsSet opciones(const TfrmDeclaracion& f) { return f.FSaveOptions; }
    static qint64 totalFob(const TfrmDeclaracion& f) { return f.FTotales.FTotalFob; }
    static QString tituloItems(const TfrmDeclaracion& f) {
        return f.PagerDeclaracion->tabText(f.PagerDeclaracion->indexOf(f.tabItems));
    }
};
using Acceso = TfrmDeclaracionAcceso;

namespace {

const QString kA = QStringLiteral("0101.21.00.00");
const QString kB = QStringLiteral("2203.00.00.00");
// Title and text of the box joined by '|', the form in which cajasDe is compared below.
const QString kPregunta = QStringLiteral("Confirme|¿Desea concatenar la descripcion de los items agrupados?");

// Sets four fields and leaves the rest at their defaults, so the items differ only in what a test
// passes in.
TItemDec item(const QString& partida, double fob, const QString& pais, const QString& descripcion) {
    TItemDec i;
    i.SetposArancelaria(partida);
    i.SetimporteFOB(TDouble{fob});
    i.SetpaisOrigen(pais);
    i.Setdescripcion(descripcion);
    return i;
}

// The two tariff codes alternate, so grouping has to join rows that are not adjacent. Within each
// code the origins differ, so leaving the origin checked would keep four groups.
TDatDec declaracion() {
    TDatDec d = datDecCompleta(1);
    d.Liquidacion.reset();
    d.SetItems({item(kA, 10, QStringLiteral("GT"), QStringLiteral("TORNILLOS")),
                item(kB, 5, QStringLiteral("GT"), QStringLiteral("CERVEZA")),
                item(kA, 20, QStringLiteral("MX"), QStringLiteral("TUERCAS")),
                item(kB, 1.25, QStringLiteral("SV"), QStringLiteral("MALTA"))});
    return d;
}

QStringList columnaModelo(const QAbstractItemModel& m, int columna) {
    QStringList l;
    for (int r = 0; r < m.rowCount(); ++r)
        l << m.index(r, columna).data().toString();
    return l;
}

} // namespace

class TestAgrupaEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        usaCarpetaMaquinaPrivada();
        m_base = std::make_unique<PluvexDecFixture>();
    }
    // A new script for each test keeps answers and recorded boxes from carrying over, while the
    // store in m_base serves the whole run.
    void init() { m_cajas = std::make_unique<qbx::MessageScript>(); }
    void cleanup() { m_cajas.reset(); }

    void agrupaDesdeElMenu_data();
    void agrupaDesdeElMenu();
    void cancelarNoCambiaNada();

private:
    TfrmDeclaracion::TModulos modulos() { return {globalesDePrueba(), catalogoDePrueba(), *m_base->dat, *m_base->dec}; }

    std::unique_ptr<PluvexDecFixture> m_base;
    std::unique_ptr<qbx::MessageScript> m_cajas;
};

// Yes joins the texts in item order with a space; No keeps the text of the first item of the
// group, even though its origin comes from another item.
void TestAgrupaEditor::agrupaDesdeElMenu_data() {
    QTest::addColumn<QMessageBox::StandardButton>("respuesta");
    QTest::addColumn<QString>("descripcionA");
    QTest::newRow("concatena") << QMessageBox::Yes << QStringLiteral("TORNILLOS TUERCAS");
    QTest::newRow("no concatena") << QMessageBox::No << QStringLiteral("TORNILLOS");
}

// The origin left out of the criteria: two groups, the origin of each the one of its largest FOB.
void TestAgrupaEditor::agrupaDesdeElMenu() {
    QFETCH(QMessageBox::StandardButton, respuesta);
    QFETCH(QString, descripcionA);
    TfrmDeclaracion f(nullptr, modulos(), declaracion(), 2, 2026, 5, QStringLiteral("0"));
    // Starts from a saved state, so the unsaved mark checked at the end can only come from the
    // grouping.
    f.SetSaved(true);
    QVERIFY(f.AgruparItems1);
    QCOMPARE(f.AgruparItems1->text(), QStringLiteral("Agrupar Ítems"));
    QVERIFY(f.mnuOpciones->actions().contains(f.AgruparItems1));

    QStringList estadoInicial;
    // Registered before trigger(), because the dialog opens and closes within that call. The state
    // is read before the origin is unchecked, so it shows the defaults.
    const auto reloj = alAbrirse<TfrmOpcAgrupar>([&](TfrmOpcAgrupar* d) {
        estadoInicial << d->windowTitle();
        for (QCheckBox* c : {d->chkPartida, d->chkPaisOrigen, d->chkVentaja, d->chkUnidadMedida, d->chkGrupo,
                             d->chkDescripcion, d->chkPreciounitario})
            estadoInicial << c->text() + u'=' + QString::number(c->isChecked()) + QString::number(c->isEnabled());
        d->chkPaisOrigen->setChecked(false);
        d->btnAceptar->click();
    });
    // Queued ahead of trigger(), since the question appears after the dialog is accepted, still
    // inside that call.
    m_cajas->answer(respuesta);
    f.AgruparItems1->trigger();

    // The two digits are checked and enabled: "=10" is a criterion that is on and cannot be turned
    // off, "=11" one that is on but optional, "=01" one that is off but available.
    QCOMPARE(estadoInicial,
             (QStringList{"Opciones de agrupamiento", "Partida arancelaria=10", "País de origen=11", "Ventaja=11",
                          "Unidad de medida=01", "Grupo=01", "Descripción=01", "Precio Unitario=01"}));
    QCOMPARE(cajasDe(*m_cajas), QStringList{kPregunta});
    const QList<TItemDec>& items = f.ModeloItems().Registros();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).posArancelaria, kA);
    // For the first code MX brings 20 against 10 from GT, so MX wins although GT comes first, and
    // the sum is 30. For the second, GT brings 5 against 1.25 from SV, giving 6.25.
    QCOMPARE(items.at(0).paisOrigen, QStringLiteral("MX"));
    QCOMPARE(items.at(0).importeFOB->Valor, 30.0);
    QCOMPARE(items.at(0).descripcion, descripcionA);
    QCOMPARE(items.at(1).paisOrigen, QStringLiteral("GT"));
    QCOMPARE(items.at(1).importeFOB->Valor, 6.25);
    QCOMPARE(items.at(1).nroItem, 2);
    QCOMPARE(columnaModelo(f.ModeloItems(), 0), (QStringList{"1", "2"}));
    // The total is an integer with four implied decimals: 30 + 6.25 = 36.25, held as 362500.
    QCOMPARE(Acceso::totalFob(f), 362500);
    QCOMPARE(Acceso::tituloItems(f), qbx::declaraciones::TituloTabItems(2));
    QCOMPARE(f.FilasSeleccionadas(f.lvItems), QList<int>{0});
    // The list must be left repainting after the rebuild, or it would go on showing the old rows.
    QVERIFY(f.lvItems->updatesEnabled());
    QVERIFY(!f.Saved());
    QVERIFY(Acceso::opciones(f).contains(TSaveOptions::DATDECL));
}

// No answer is queued here, because the question about the texts must not appear unless the
// options are accepted.
void TestAgrupaEditor::cancelarNoCambiaNada() {
    TfrmDeclaracion f(nullptr, modulos(), declaracion(), 2, 2026, 5, QStringLiteral("0"));
    f.SetSaved(true);
    // A copy by value, so later changes to the model cannot alter what it is compared with.
    const QList<TItemDec> antes = f.ModeloItems().Registros();
    const auto reloj = alAbrirse<TfrmOpcAgrupar>([](TfrmOpcAgrupar* d) { d->btnCancelar->click(); });
    f.AgruparItems1->trigger();
    QVERIFY(m_cajas->shown().isEmpty());
    QVERIFY(f.ModeloItems().Registros() == antes);
    QVERIFY(f.Saved());
    QVERIFY(!Acceso::opciones(f).contains(TSaveOptions::DATDECL));
}

// Supplies the main function with the application object the widgets need. The moc output is
// included after it because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestAgrupaEditor)
#include "test_agrupaeditor.moc"
