// The editor's prorate commands and the direct assignment of amounts, headless on a real catalog
// and document database: their entries and buttons, the dialogs with their captions and proposed
// values, the zero-amount question, the inexact warning, the header totals and rows afterwards,
// and the save marks.

#include "dialogos_prueba.h"

#include "MathCtrl.h"
#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "frm_Declaracion.h"
#include "frm_EzInput.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"
#include "qbx_mensajes.h"
#include "qbx_prorrateoitems.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <memory>
#include <tuple>

// Gives the tests read access to the form's save marks and totals. opciones() returns a copy of
// the set, while totales() returns a reference into the form that is valid only while the form
// lives.
struct TfrmDeclaracionAcceso {
    static TSaveOptionsSet opciones(const TfrmDeclaracion& f) { return f.FSaveOptions; }
    static const qbx::declaraciones::TTotalesItems& totales(const TfrmDeclaracion& f) { return f.FTotales; }
};
using Acceso = TfrmDeclaracionAcceso;
using namespace qbx::declaraciones;

namespace {

using Campo = std::optional<TDouble> TItemDec::*;

// The fixed amounts decide the values the dialogs must propose. Three such rows add up to freight
// 12, insurance 3, other expenses 1.5, gross weight 7.8, net weight 7.5, packages 4.5 and
// commercial quantity 6. Changing one here means changing the expected texts in the tables below.
TItemDec item(double fob, const QString& tipo = {}) {
    TItemDec i;
    i.SetposArancelaria(QStringLiteral("0101.21.00.00"));
    i.SetimporteFOB(TDouble{fob});
    i.SetimporteFlete(TDouble{4});
    i.SetimporteSeguro(TDouble{1});
    i.SetimporteOGastos(TDouble{0.5});
    // Gross and net weight differ so that a command proposing the wrong one is noticed: 7.8
    // against 7.5. The fractions also matter to the whole-number dialogs, which must drop them.
    i.SetpesoBruto(TDouble{2.6});
    i.SetpesoNeto(TDouble{2.5});
    i.SetcantBultos(TDouble{1.5});
    i.SetcantComercial(TDouble{2});
    i.SetcantEstadistica(TDouble{3});
    // Without a type the field is never set; the tests pass "D" for a raw material.
    if (!tipo.isEmpty())
        i.SettipoItem(tipo);
    return i;
}

// Regime 5100 (every header field allowed), the invoice currency at 2.
TDatDec declaracion(QList<TItemDec> items) {
    TDatDec d;
    TCaratulaDec c;
    c.Setregimen(QStringLiteral("5100"));
    c.Setaduana(QStringLiteral("0101"));
    // This rate produces the second figure in the total labels: freight of 12.00 shows as "12.00
    // (24.00)".
    c.cotDivFactura = 2;
    d.SetCaratula(c);
    d.SetItems(std::move(items));
    return d;
}

// Equal FOB amounts give thirds that do not divide evenly, so the remainder on the last row is
// visible: 100 becomes 33.33, 33.33 and 33.34.
QList<TItemDec> tresIguales() {
    return {item(1), item(1), item(1)};
}

// One field over the rows, "-" for no value.
QString valores(const TfrmDeclaracion& f, Campo campo) {
    // Reads the records held by the form's item model, so it sees what the commands left there and
    // not the list the form was built from.
    QStringList textos;
    for (const TItemDec& i : f.ModeloItems().Registros())
        textos << ((i.*campo) ? QString::number((i.*campo)->Valor, 'g', 15) : QStringLiteral("-"));
    return textos.join(u',');
}

Campo campoLlamado(const QString& nombre) {
    if (nombre == QLatin1String("importeFOB"))
        return &TItemDec::importeFOB;
    if (nombre == QLatin1String("importeSeguro"))
        return &TItemDec::importeSeguro;
    if (nombre == QLatin1String("importeOGastos"))
        return &TItemDec::importeOGastos;
    if (nombre == QLatin1String("pesoBruto"))
        return &TItemDec::pesoBruto;
    if (nombre == QLatin1String("pesoNeto"))
        return &TItemDec::pesoNeto;
    if (nombre == QLatin1String("cantBultos"))
        return &TItemDec::cantBultos;
    if (nombre == QLatin1String("cantComercial"))
        return &TItemDec::cantComercial;
    if (nombre == QLatin1String("cantEstadistica"))
        return &TItemDec::cantEstadistica;
    // The fallback also catches names not listed above. A misspelled field in a table would read
    // the freight instead of failing.
    return &TItemDec::importeFlete;
}

// What a one-value dialog showed when it opened.
struct Dialogo {
    QString clase;
    QString caption;
    QString etiqueta;
    QString propuesto;
};

// Answers the next one-value dialog with the text given (a null text cancels it).
std::unique_ptr<QTimer> responde(Dialogo& visto, const QString& tecleado) {
    // Call this before the action that opens the dialog, because the tests read the result as soon
    // as click() or trigger() returns. The caller must keep the returned timer, since dropping it
    // ends the watch. visto is captured by reference and has to outlive the timer, which is why
    // callers declare it first.
    return qbxtest::alAbrirse<TfrmEzInputBase>([&visto, tecleado](TfrmEzInputBase* d) {
        visto.clase = QString::fromLatin1(d->metaObject()->className());
        visto.caption = d->windowTitle();
        visto.etiqueta = d->lblValueName->text();
        QLineEdit* edit = nullptr;
        // The two dialogs have different editors, so the proposed value is read from the one that
        // matches. With some other class edit stays null and the dialog is only recorded, not
        // answered.
        if (auto* n = qobject_cast<TfrmEZInputDouble*>(d)) {
            visto.propuesto = QString::number(n->edValue->Value(), 'g', 15);
            edit = n->edValue;
        } else if (auto* i = qobject_cast<TfrmEzInputInt*>(d)) {
            visto.propuesto = QString::number(i->edInteger->Value());
            edit = i->edInteger;
        }
        // The captions and the proposed value have been recorded by now, so a cancelled dialog can
        // still be checked. Pass QString() to cancel; the test is for a null text.
        if (tecleado.isNull() || !edit)
            return;
        // The text replaces the proposed value in the editor, and the dialog is then accepted
        // through its own button, as the clerk would do it.
        edit->setText(tecleado);
        d->btnAceptar->click();
    });
}

} // namespace

// The databases are opened once in initTestCase() and shared by the tests, while each test builds
// its own form from a declaration in memory. The message script is renewed around each test and
// each data row.
class TestProrrateoEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void entradasYBotones_data();
    void entradasYBotones();
    void entradasAsignar();
    void cabecera_data();
    void cabecera();
    void montoCero_data();
    void montoCero();
    void advertenciaInexacta();
    void bultos_data();
    void bultos();
    void menuItems_data();
    void menuItems();
    void dialogoCancelado();
    void listaVaciaNoPregunta();
    void asignacion_data();
    void asignacion();

private:
    TfrmDeclaracion::TModulos modulos() const;

    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    // Declared after m_catalogo, which opened it, so it is destroyed first; members go in reverse
    // order of declaration.
    std::unique_ptr<TdmReferencias> m_refs;
    std::unique_ptr<qbx::MessageScript> m_cajas;
};

// Dereferences m_refs and m_base, so it may be called only after initTestCase() has filled them.
TfrmDeclaracion::TModulos TestProrrateoEditor::modulos() const {
    return {qbxtest::globalesDePrueba(), *m_refs, *m_base->dat, *m_base->dec};
}

void TestProrrateoEditor::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    // A failure here leaves initTestCase(), and Qt Test then runs none of the test functions, so
    // they never meet a null or broken database.
    QVERIFY2(m_base->error.isEmpty(), qPrintable(m_base->error));
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    // The catalog is created from the script first and opened afterwards by its returned path; a
    // null result from open() stops the whole run.
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    m_refs = m_catalogo->open(catalogo);
    QVERIFY(m_refs);
}

// Runs before each test function and each of its data rows.
void TestProrrateoEditor::init() {
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // These two percentages are what the percentage dialogs propose: the tables expect "10" for
    // freight and "1.5" for insurance. The globals are reached by reference and shared, so they
    // are set again each time.
    g.PorcFlete = 10;
    g.PorcSeguro = 1.5;
    TfrmDeclaracion::SetAlturaPantallaPrueba(1080);
    // A fresh script starts with no queued answers and no recorded boxes, so the counts in a test
    // refer to that test alone.
    m_cajas = std::make_unique<qbx::MessageScript>();
}

void TestProrrateoEditor::cleanup() {
    // Ends the script with the test, so an answer left unused cannot reach the next one.
    m_cajas.reset();
}

// An empty menu name marks a header button, which is checked by its hint; the other rows name an
// entry and the menu it must sit in.
void TestProrrateoEditor::entradasYBotones_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("texto"); // a button's hint, an entry's caption
    QTest::addColumn<QString>("menu");  // where the entry sits

    QTest::newRow("flete") << "btnProrateaflete"
                           << "Prorratear flete"
                           << "";
    QTest::newRow("seguro") << "btnProrateaseguro"
                            << "Prorratear seguro"
                            << "";
    QTest::newRow("otros gastos") << "btnProrateaOGastos"
                                  << "Prorratear otros gastos"
                                  << "";
    QTest::newRow("peso de bultos") << "btnProrateaPesoBultos"
                                    << "Prorratear peso de bultos"
                                    << "";
    QTest::newRow("cantidad de bultos") << "btnProrateaCantBultos"
                                        << "Prorratear cantidad de bultos"
                                        << "";
    QTest::newRow("cantidad comercial") << "ProrratearCantidad1"
                                        << "Prorratear cantidad comercial-estadística"
                                        << "popuplvItems";
    QTest::newRow("peso bruto") << "ProrratearPesoBruto1"
                                << "Prorratear peso bruto"
                                << "popuplvItems";
    QTest::newRow("peso neto") << "ProrratearPesoNeto1"
                               << "Prorratear peso neto"
                               << "popuplvItems";
    // The weight and package menus use the same captions, so the object names, ending in 1 and 2,
    // are what tells their entries apart.
    QTest::newRow("peso, con decimales") << "ProrratearConDecimales1"
                                         << "Prorratear con decimales"
                                         << "popupProratearPesoBultos";
    QTest::newRow("peso, sin decimales") << "ProrratearSinDecimales1"
                                         << "Prorratear sin decimales"
                                         << "popupProratearPesoBultos";
    QTest::newRow("bultos, con decimales") << "ProrratearConDecimales2"
                                           << "Prorratear con decimales"
                                           << "popupProratearCantidadBultos";
    QTest::newRow("bultos, sin decimales") << "ProrratearSinDecimales2"
                                           << "Prorratear sin decimales"
                                           << "popupProratearCantidadBultos";
}

void TestProrrateoEditor::entradasYBotones() {
    QFETCH(QString, nombre);
    QFETCH(QString, texto);
    QFETCH(QString, menu);
    TfrmDeclaracion f(nullptr, modulos(), declaracion(tresIguales()), 2, 2026, 5, QStringLiteral("0"));
    // Buttons have only an icon hint to compare here, so this branch ends the test before the menu
    // lookup.
    if (menu.isEmpty()) {
        auto* boton = f.findChild<QToolButton*>(nombre);
        QVERIFY(boton);
        QCOMPARE(boton->toolTip(), texto);
        return;
    }
    auto* contenedor = f.findChild<QMenu*>(menu);
    QVERIFY(contenedor);
    QAction* entrada = nullptr;
    // Searches the actions of this menu and not the children of the form, so an entry placed in
    // another menu is not accepted.
    for (QAction* a : contenedor->actions())
        if (a->objectName() == nombre)
            entrada = a;
    QVERIFY(entrada);
    QCOMPARE(entrada->text(), texto);
}

// The amounts go at the end of "Asignar" when that menu exists; under none, nothing is made.
void TestProrrateoEditor::entradasAsignar() {
    TfrmDeclaracion f(nullptr, modulos(), declaracion(tresIguales()), 2, 2026, 5, QStringLiteral("0"));
    // The form may have no such menu. In that case its entries must be null as well, and the test
    // ends before anything is dereferenced.
    if (!f.mnuAsignar) {
        QVERIFY(!f.FOB1 && !f.mnuImporteFlete && !f.ValorFlete1 && !f.PorcentajeOGastos1);
        return;
    }
    const QList<QAction*> acciones = f.mnuAsignar->actions();
    // Guards the at() calls below, which count back from the end and would be out of range in a
    // shorter list.
    QVERIFY(acciones.size() >= 4);
    // The block is located from the end, so entries placed before it do not matter. With six
    // actions, FOB1 would be at index 2 and the three submenus at 3, 4 and 5.
    QCOMPARE(acciones.at(acciones.size() - 4), f.FOB1);
    QCOMPARE(f.FOB1->text(), QStringLiteral("Importe factura"));
    const std::tuple<QMenu*, QString, QAction*, QAction*> submenus[] = {
        {f.mnuImporteFlete, QStringLiteral("Importe flete"), f.ValorFlete1, f.PorcentajeFlete1},
        {f.mnuImporteSeguro, QStringLiteral("Importe seguro"), f.ValorSeguro1, f.PorcentajeSeguro1},
        {f.mnuImporteOGastos, QStringLiteral("Importe otros gastos"), f.ValorOGastos1, f.PorcentajeOGastos1}};
    for (int i = 0; i < 3; ++i) {
        const auto& [menu, titulo, valor, porcentaje] = submenus[i];
        QCOMPARE(acciones.at(acciones.size() - 3 + i), menu->menuAction());
        QCOMPARE(menu->title(), titulo);
        // Comparing the complete lists fixes both the order, value before percentage, and that the
        // submenu holds nothing else.
        QCOMPARE(menu->actions(), (QList<QAction*>{valor, porcentaje}));
        QCOMPARE(valor->text(), QStringLiteral("Valor"));
        QCOMPARE(porcentaje->text(), QStringLiteral("Porcentaje"));
    }
}

// The proposed value is the sum over the three rows of tresIguales(): 3 x 4 = 12, 3 x 1 = 3 and 3
// x 0.5 = 1.5.
void TestProrrateoEditor::cabecera_data() {
    QTest::addColumn<QString>("boton");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<QString>("propuesto");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("etiquetaTotal");

    QTest::newRow("flete") << "btnProrateaflete"
                           << "Digite el valor del flete a prorratear"
                           << "Valor total flete"
                           << "12"
                           << "importeFlete"
                           << "lblDescTotalFlete";
    QTest::newRow("seguro") << "btnProrateaseguro"
                            << "Digite el valor del seguro a prorratear"
                            << "Valor total seguro"
                            << "3"
                            << "importeSeguro"
                            << "lblDescTotalSeguro";
    QTest::newRow("otros gastos") << "btnProrateaOGastos"
                                  << "Digite el valor de los otros gastos a prorratear"
                                  << "Valor total otros gasto"
                                  << "1.5"
                                  << "importeOGastos"
                                  << "lblDescTotalOtrosGastos";
}

// The header's money prorates: the dialog proposes the total, the rows take their shares, the
// total and its label hold the amount entered, the "Total CIF" column follows.
void TestProrrateoEditor::cabecera() {
    QFETCH(QString, boton);
    QFETCH(QString, caption);
    QFETCH(QString, etiqueta);
    QFETCH(QString, propuesto);
    QFETCH(QString, campo);
    QFETCH(QString, etiquetaTotal);

    TfrmDeclaracion f(nullptr, modulos(), declaracion(tresIguales()), 2, 2026, 5, QStringLiteral("0"));
    // The form has to start as saved, otherwise the check for unsaved changes at the end would
    // prove nothing.
    QVERIFY(f.Saved());
    Dialogo visto;
    // The watcher must be waiting before the click, and it stays alive in vigia until the test
    // ends.
    const auto vigia = responde(visto, QStringLiteral("100"));
    f.findChild<QToolButton*>(boton)->click();
    QCOMPARE(visto.clase, QStringLiteral("TfrmEZInputDouble"));
    QCOMPARE(visto.caption, caption);
    QCOMPARE(visto.etiqueta, etiqueta);
    QCOMPARE(visto.propuesto, propuesto);

    QCOMPARE(valores(f, campoLlamado(campo)), QStringLiteral("33.33,33.33,33.34"));
    // The first figure is the amount entered and the second is that amount at the invoice rate of
    // 2.
    QCOMPARE(f.findChild<QLabel*>(etiquetaTotal)->text(), QStringLiteral("100.00 (200.00)"));
    const TTotalesItems& t = Acceso::totales(f);
    const qint64 total = campo == QLatin1String("importeFlete")    ? t.FTotalFlete
                         : campo == QLatin1String("importeSeguro") ? t.FTotalSeguro
                                                                   : t.FTotalOGastos;
    // The totals are integers with four implied decimals, so 100.00 is held as 1000000.
    QCOMPARE(total, qint64(1000000));
    QVERIFY(!f.Saved());
    QVERIFY(Acceso::opciones(f).contains(TSaveOptions::DATDECL));
    // An exact result must show no message box; here 33.33 + 33.33 + 33.34 uses up the 100.
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList());
    // The row's CIF: FOB and the other amounts as they stand, with the new share.
    const double cif = 1 + 4 + 1 + 0.5 + 33.34 -
                       (campo == QLatin1String("importeFlete")    ? 4
                        : campo == QLatin1String("importeSeguro") ? 1
                                                                  : 0.5);
    // Row 2 is the last one, the one with the remainder, and column 8 shows its CIF. For freight
    // that is 1 + 33.34 + 1 + 0.5 = 35.84: the old share of 4 is replaced, not added to.
    QCOMPARE(f.ModeloItems().index(2, 8).data().toString(), TextoDosDecimales(cif));
}

// Yes and No leave different rows, zeros against empty fields, but the same header total of 0, and
// both leave the form unsaved.
void TestProrrateoEditor::montoCero_data() {
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QString>("fletes");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("saved");

    QTest::newRow("Sí") << int(QMessageBox::Yes) << "0,0,0" << qint64(0) << "0.00 (0.00)" << false;
    QTest::newRow("No") << int(QMessageBox::No) << "-,-,-" << qint64(0) << "0.00 (0.00)" << false;
    // Cancel also skips the command's follow-up: the total and its label stay.
    QTest::newRow("Cancelar") << int(QMessageBox::Cancel) << "4,4,4" << qint64(120000) << "12.00 (24.00)" << true;
}

void TestProrrateoEditor::montoCero() {
    QFETCH(int, respuesta);
    QFETCH(QString, fletes);
    QFETCH(qint64, total);
    QFETCH(QString, texto);
    QFETCH(bool, saved);

    TfrmDeclaracion f(nullptr, modulos(), declaracion(tresIguales()), 2, 2026, 5, QStringLiteral("0"));
    // The answer is queued before the click because the question opens while the click is still
    // being handled.
    m_cajas->answer(static_cast<QMessageBox::StandardButton>(respuesta));
    Dialogo visto;
    // Typing 0 and accepting is what leads to the question; cancelling the dialog would end the
    // command earlier, as dialogoCancelado() shows.
    const auto vigia = responde(visto, QStringLiteral("0"));
    f.btnProrateaflete->click();
    const QList<qbx::MensajeMostrado> cajas = m_cajas->shown();
    QCOMPARE(cajas.size(), 1); // no inexact warning after Yes or No
    QCOMPARE(cajas.at(0).titulo, QStringLiteral("Confirmar"));
    QCOMPARE(cajas.at(0).texto, QStringLiteral("¿Desea asignar valor 0.00 al campo?\r\nEn caso de seleccionar NO se "
                                               "asignara el valor vacio al campo"));
    // The three buttons match the three rows of the table, and Cancel has to be offered for the
    // clerk to back out at this point.
    QCOMPARE(cajas.at(0).botones, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(valores(f, &TItemDec::importeFlete), fletes);
    QCOMPARE(Acceso::totales(f).FTotalFlete, total);
    QCOMPARE(f.lblDescTotalFlete->text(), texto);
    // After Cancel the form must still count as saved, even though the dialog itself was accepted.
    QCOMPARE(f.Saved(), saved);
}

// A raw-material row takes a share against a total that leaves it out: the last row gets nothing
// and the clerk is warned; the header keeps the amount entered.
void TestProrrateoEditor::advertenciaInexacta() {
    // The raw material comes first, so its share is taken before the last row is reached. The FOB
    // total is 2 without it: 10 x 1/2 = 5 for each of the first two rows, and 0 remains.
    TfrmDeclaracion f(nullptr, modulos(), declaracion({item(1, QStringLiteral("D")), item(1), item(1)}), 2, 2026, 5,
                      QStringLiteral("0"));
    Dialogo visto;
    const auto vigia = responde(visto, QStringLiteral("10"));
    f.btnProrateaseguro->click();
    // Three rows carry insurance of 1, but the header total leaves out the raw material, so 2 is
    // proposed and not 3.
    QCOMPARE(visto.propuesto, QStringLiteral("2"));
    QCOMPARE(valores(f, &TItemDec::importeSeguro), QStringLiteral("5,5,-"));
    // Comparing the whole list proves that this was the only box. Each entry is the title and the
    // text joined by "|".
    QCOMPARE(qbxtest::cajasDe(*m_cajas),
             QStringList{"Advertencia|No fue posible realizar un prorratear exacto. Debe ajustar manualmente los "
                         "valores asignados a los ítems."});
    QCOMPARE(f.lblDescTotalSeguro->text(), QStringLiteral("10.00 (20.00)"));
    QVERIFY(!f.Saved());
}

void TestProrrateoEditor::bultos_data() {
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("dialogo");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<QString>("propuesto");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QStringList>("campos");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("etiquetaTotal");
    QTest::addColumn<QString>("textoTotal");

    const QString peso = QStringLiteral("Digite el valor del peso de los bultos a prorratear");
    const QString cantidad = QStringLiteral("Digite el valor de la cantidad de bultos a prorratear");
    // The proposed 7.8 is 3 x 2.6, the gross weights. The command writes the new shares to both
    // weights, so pesoNeto ends up equal to pesoBruto.
    QTest::newRow("peso con decimales") << "ProrratearConDecimales1"
                                        << "TfrmEZInputDouble" << peso << "Valor peso de bultos"
                                        << "7.8"
                                        << "10" << QStringList{"pesoBruto", "pesoNeto"} << "3.33,3.33,3.34"
                                        << "lblDescPesoBultos"
                                        << "10.00";
    // The whole-number dialog cuts 7.8 to 7 and does not round it to 8. The shares are whole as
    // well: 3, 3 and the remaining 4.
    QTest::newRow("peso sin decimales") << "ProrratearSinDecimales1"
                                        << "TfrmEzInputInt" << peso << "Valor peso de bultos"
                                        << "7"
                                        << "10" << QStringList{"pesoBruto", "pesoNeto"} << "3,3,4"
                                        << "lblDescPesoBultos"
                                        << "10.00";
    QTest::newRow("bultos con decimales") << "ProrratearConDecimales2"
                                          << "TfrmEZInputDouble" << cantidad << "Valor cantidad de bultos"
                                          << "4.5"
                                          << "1" << QStringList{"cantBultos"} << "0.33,0.33,0.34"
                                          << "lblDescCantBultos"
                                          << "1.00";
    // The 4.5 packages are proposed as 4. One package over three rows gives shares of 0.33 that
    // round to nothing, so the first two rows are emptied and the last takes the 1.
    QTest::newRow("bultos sin decimales") << "ProrratearSinDecimales2"
                                          << "TfrmEzInputInt" << cantidad << "Valor cantidad de bultos"
                                          << "4"
                                          << "1" << QStringList{"cantBultos"} << "-,-,1"
                                          << "lblDescCantBultos"
                                          << "1.00";
}

// The weight and package-count prorates, with and without decimals, end with the totals summed
// again from the rows.
void TestProrrateoEditor::bultos() {
    QFETCH(QString, entrada);
    QFETCH(QString, dialogo);
    QFETCH(QString, caption);
    QFETCH(QString, etiqueta);
    QFETCH(QString, propuesto);
    QFETCH(QString, tecleado);
    QFETCH(QStringList, campos);
    QFETCH(QString, esperado);
    QFETCH(QString, etiquetaTotal);
    QFETCH(QString, textoTotal);

    TfrmDeclaracion f(nullptr, modulos(), declaracion(tresIguales()), 2, 2026, 5, QStringLiteral("0"));
    // The entry is found by object name anywhere under the form and triggered directly, without
    // opening its menu.
    auto* accion = f.findChild<QAction*>(entrada);
    QVERIFY(accion);
    Dialogo visto;
    const auto vigia = responde(visto, tecleado);
    accion->trigger();
    // The class name shows whether the command chose the decimal or the whole-number dialog.
    QCOMPARE(visto.clase, dialogo);
    QCOMPARE(visto.caption, caption);
    QCOMPARE(visto.etiqueta, etiqueta);
    QCOMPARE(visto.propuesto, propuesto);
    // A weight command lists two fields, and both must hold the same shares.
    for (const QString& campo : campos)
        QCOMPARE(valores(f, campoLlamado(campo)), esperado);
    // The label comes from the new values in the rows: 3.33 + 3.33 + 3.34 shows as "10.00",
    // without the second figure in brackets that the money totals have.
    QCOMPARE(f.findChild<QLabel*>(etiquetaTotal)->text(), textoTotal);
    QVERIFY(!f.Saved());
    QVERIFY(Acceso::opciones(f).contains(TSaveOptions::DATDECL));
}

void TestProrrateoEditor::menuItems_data() {
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<QString>("propuesto");
    QTest::addColumn<QStringList>("campos");
    QTest::addColumn<int>("columna"); // the row column that shows the field, -1 none
    // The label covers gross weight without the raw material. A command that leaves pesoBruto
    // alone must therefore leave it at 2 x 2.6 = 5.20.
    QTest::addColumn<QString>("pesoBultos");

    // The sums take every row, the raw material's too.
    QTest::newRow("cantidad comercial-estadística")
        << "ProrratearCantidad1"
        << "Digite el valor de la cantidad comercial/estadística a prorratear"
        << "Valor cantidad"
        << "6" << QStringList{"cantComercial", "cantEstadistica"} << -1 << "5.20";
    // The proposal of 7.8 includes the raw material's 2.6, while the label afterwards does not:
    // 4.5 + 4.5 = 9.00.
    QTest::newRow("peso bruto") << "ProrratearPesoBruto1"
                                << "Digite el valor del peso bruto a prorratear"
                                << "Valor peso"
                                << "7.8" << QStringList{"pesoBruto"} << 9 << "9.00";
    // Three net weights of 2.5 give 7.5. Unlike the header's weight command, this one writes
    // pesoNeto alone, so the gross total stays at 5.20.
    QTest::newRow("peso neto") << "ProrratearPesoNeto1"
                               << "Digite el valor del peso neto a prorratear"
                               << "Valor peso"
                               << "7.5" << QStringList{"pesoNeto"} << 10 << "5.20";
}

// The item menu's prorates over two items and a raw material: the same share in each field, the
// row's column rewritten, the totals summed again (gross weight without the raw material).
void TestProrrateoEditor::menuItems() {
    QFETCH(QString, entrada);
    QFETCH(QString, caption);
    QFETCH(QString, etiqueta);
    QFETCH(QString, propuesto);
    QFETCH(QStringList, campos);
    QFETCH(int, columna);
    QFETCH(QString, pesoBultos);

    // The raw material has FOB 2 and is placed last. It is left out of the divisor, and being the
    // last row it can only take what the first two leave, which is nothing.
    TfrmDeclaracion f(nullptr, modulos(), declaracion({item(1), item(1), item(2, QStringLiteral("D"))}), 2, 2026, 5,
                      QStringLiteral("0"));
    auto* accion = f.findChild<QAction*>(entrada);
    QVERIFY(accion);
    Dialogo visto;
    const auto vigia = responde(visto, QStringLiteral("9"));
    accion->trigger();
    QCOMPARE(visto.caption, caption);
    QCOMPARE(visto.etiqueta, etiqueta);
    QCOMPARE(visto.propuesto, propuesto);
    // Shares of 9 against the FOB total 2: 4.5, 4.5, then nothing left for the raw material.
    for (const QString& campo : campos)
        QCOMPARE(valores(f, campoLlamado(campo)), QStringLiteral("4.5,4.5,-"));
    // Entries marked -1 skip this check. The others read the first row's column through the model
    // and expect the new share with two decimals.
    if (columna > 0)
        QCOMPARE(f.ModeloItems().index(0, columna).data().toString(), QStringLiteral("4.50"));
    QCOMPARE(f.lblDescPesoBultos->text(), pesoBultos);
    QCOMPARE(qbxtest::cajasDe(*m_cajas).size(), 1); // the inexact warning
    QVERIFY(!f.Saved());
}

// A dialog ended with anything but OK changes nothing.
void TestProrrateoEditor::dialogoCancelado() {
    TfrmDeclaracion f(nullptr, modulos(), declaracion(tresIguales()), 2, 2026, 5, QStringLiteral("0"));
    // The three entries cover a decimal dialog, a whole-number dialog and an item-menu command;
    // the freight button follows separately.
    for (QAction* entrada : {f.ProrratearConDecimales1, f.ProrratearSinDecimales2, f.ProrratearPesoNeto1}) {
        Dialogo visto;
        // Each pass makes its own watcher and its own record, so one command's caption cannot
        // stand in for another's.
        const auto vigia = responde(visto, QString());
        entrada->trigger();
        // Proves that the dialog did open. Without this, a command that did nothing would pass the
        // checks below too.
        QVERIFY(!visto.caption.isEmpty());
    }
    Dialogo visto;
    const auto vigia = responde(visto, QString());
    f.btnProrateaflete->click();
    // The original values are still there, and so are the label and the saved state: cancelling
    // must skip the follow-up of the command as well as the prorate.
    QCOMPARE(valores(f, &TItemDec::importeFlete), QStringLiteral("4,4,4"));
    QCOMPARE(valores(f, &TItemDec::pesoNeto), QStringLiteral("2.5,2.5,2.5"));
    QCOMPARE(f.lblDescTotalFlete->text(), QStringLiteral("12.00 (24.00)"));
    QVERIFY(f.Saved());
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList());
}

// The commands act only on a list with rows: no dialog opens on an empty one.
void TestProrrateoEditor::listaVaciaNoPregunta() {
    TfrmDeclaracion f(nullptr, modulos(), declaracion({}), 2, 2026, 5, QStringLiteral("0"));
    Dialogo visto;
    // One watcher serves all the commands below. Whichever of them opened a dialog would fill
    // visto and fail the check at the end.
    const auto vigia = responde(visto, QStringLiteral("5"));
    f.btnProrateaflete->click();
    f.btnProrateaOGastos->click();
    for (QAction* entrada : {f.ProrratearConDecimales1, f.ProrratearSinDecimales2, f.ProrratearCantidad1,
                             f.ProrratearPesoBruto1, f.ProrratearPesoNeto1})
        entrada->trigger();
    // This button leads to a menu and not straight to a dialog, so the test looks at the menu's
    // visibility instead.
    f.btnProrateaPesoBultos->click();
    QVERIFY(!f.popupProratearPesoBultos->isVisible());
    // Lets pending events and the watcher's timer run before the check, so a dialog opened late
    // would still be recorded.
    QCoreApplication::processEvents();
    QVERIFY(visto.clase.isEmpty());
    QVERIFY(f.Saved());
}

// The rows have FOB 200, 100 and 1, each with freight 4, insurance 1 and other expenses 0.5, so
// the freight label starts at "12.00 (24.00)" and changes only when freight is assigned.
void TestProrrateoEditor::asignacion_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QList<int>>("seleccion");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QString>("propuesto");
    QTest::addColumn<QString>("pregunta");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("totalFlete");
    QTest::addColumn<bool>("saved");

    const QString porcentaje =
        QStringLiteral("¿Está seguro(a) de asignar '10.00' a Porcentaje flete de los ítems seleccionados?");
    // 10 % of 200 is 20 and 10 % of 1 is 0.1; the unselected middle row keeps its 4. The new total
    // is 24.10, or 48.20 at the invoice rate of 2.
    QTest::newRow("flete, porcentaje, Sí")
        << int(TImporteAsignado::FletePorcentaje) << "PorcentajeFlete1" << QList<int>{0, 2} << "10"
        << int(QMessageBox::Yes) << "10" << porcentaje << "importeFlete"
        << "20,4,0.1"
        << "24.10 (48.20)" << false;
    // The same input with the answer No: the question is asked, but the rows, the total and the
    // saved state stay as they were.
    QTest::newRow("flete, porcentaje, No")
        << int(TImporteAsignado::FletePorcentaje) << "PorcentajeFlete1" << QList<int>{0, 2} << "10"
        << int(QMessageBox::No) << "10" << porcentaje << "importeFlete"
        << "4,4,4"
        << "12.00 (24.00)" << true;
    // The proposed 1.5 is the insurance percentage set in init(). Applied to row 1 it gives 1.5 %
    // of 100 = 1.5.
    QTest::newRow("seguro, porcentaje propuesto")
        << int(TImporteAsignado::SeguroPorcentaje) << "PorcentajeSeguro1" << QList<int>{1} << "1.5"
        << int(QMessageBox::Yes) << "1.5"
        << "¿Está seguro(a) de asignar '1.50' a Porcentaje seguro de los ítems seleccionados?"
        << "importeSeguro"
        << "1,1.5,1"
        << "12.00 (24.00)" << false;
    // With nothing selected the dialog and the question still appear. After Yes no row changes,
    // but the form is marked as unsaved all the same.
    QTest::newRow("factura, ninguna seleccionada")
        << int(TImporteAsignado::FOB) << "FOB1" << QList<int>{} << "7" << int(QMessageBox::Yes) << "0"
        << "¿Está seguro(a) de asignar '7.00' a Valor FOB de los ítems seleccionados?"
        << "importeFOB"
        << "200,100,1"
        << "12.00 (24.00)" << false;
    // Fixed amounts have no default, so 0 is proposed, while the percentages start from the
    // globals.
    QTest::newRow("otros gastos, valor")
        << int(TImporteAsignado::OGastosValor) << "ValorOGastos1" << QList<int>{0, 1, 2} << "2.25"
        << int(QMessageBox::Yes) << "0"
        << "¿Está seguro(a) de asignar '2.25' a Monto otros gastos de los ítems seleccionados?"
        << "importeOGastos"
        << "2.25,2.25,2.25"
        << "12.00 (24.00)" << false;
}

// "Asignar" amounts: the dialog, the question, the selected rows only, the totals summed again.
void TestProrrateoEditor::asignacion() {
    QFETCH(int, tipo);
    QFETCH(QString, entrada);
    QFETCH(QList<int>, seleccion);
    QFETCH(QString, tecleado);
    QFETCH(int, respuesta);
    QFETCH(QString, propuesto);
    QFETCH(QString, pregunta);
    QFETCH(QString, campo);
    QFETCH(QString, esperado);
    QFETCH(QString, totalFlete);
    QFETCH(bool, saved);

    TfrmDeclaracion f(nullptr, modulos(), declaracion({item(200), item(100), item(1)}), 2, 2026, 5,
                      QStringLiteral("0"));
    // Clears whatever selection the form starts with, so that the rows chosen below are the only
    // ones the command can act on.
    f.lvItems->clearSelection();
    // Each call adds one complete row to the selection, and the Select flag keeps the rows already
    // chosen.
    for (int fila : seleccion)
        f.lvItems->selectionModel()->select(f.ModeloItems().index(fila, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Queued before the command runs, since the confirmation box opens inside it, after the
    // one-value dialog.
    m_cajas->answer(static_cast<QMessageBox::StandardButton>(respuesta));
    Dialogo visto;
    const auto vigia = responde(visto, tecleado);
    // The menu's own entry when "Asignar" exists, else one that stands for it.
    QAction suplente;
    suplente.setData(tipo);
    if (auto* propia = f.findChild<QAction*>(entrada))
        propia->trigger();
    else
        f.FOB1Click(&suplente);
    // The expected caption and label are taken from the same function that supplies the texts by
    // type, while the question below is compared with literal text.
    const TTextosAsignacion textos = TextosAsignacion(static_cast<TImporteAsignado>(tipo));
    QCOMPARE(visto.caption, textos.Caption);
    QCOMPARE(visto.etiqueta, textos.Etiqueta);
    QCOMPARE(visto.propuesto, propuesto);
    // Exactly one box may appear. It also shows how the typed number is written: "10" is confirmed
    // as '10.00'.
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"Confirmar|" + pregunta});
    QCOMPARE(valores(f, campoLlamado(campo)), esperado);
    QCOMPARE(f.lblDescTotalFlete->text(), totalFlete);
    QCOMPARE(f.Saved(), saved);
    // The save mark has to agree with Saved(): set after Yes, absent after No.
    QCOMPARE(Acceso::opciones(f).contains(TSaveOptions::DATDECL), !saved);
}

// Creates a full QApplication, which the form, its menus and its dialogs need because they are
// widgets.
QTEST_MAIN(TestProrrateoEditor)
#include "test_prorrateo_editor.moc"
