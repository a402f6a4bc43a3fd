// The liquidation result dialog in its three forms, the send confirmation and the factory methods
// that open them, headless on a real catalog and document database; the password request and the
// verification through a scripted request runner, and once through the loopback data service.

#include "dialogos_prueba.h"

#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "ejecutor_guionado.h"
#include "escenario_simulado.h"
#include "frm_ConfirmarDec.h"
#include "frm_Errores.h"
#include "frm_LiquidacionDec.h"
#include "frm_Navegador.h"
#include "frm_NotificarCliente.h"
#include "frm_PDFViewer2.h"
#include "pluvexdec_fixture.h"
#include "qbx_editoresdeclaracion.h"
#include "qbx_mensajes.h"
#include "servidor_http.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

using qbx::declaraciones::TModulosDeclaracion;
using qbxtest::EjecutorGuionado;

namespace {

// Builds one tax row of an item. The obligation type is fixed to "P", so an item row built here
// has P in its third column, as in "DAI|1,500.00|P|15.00|225.1235".
TItemTribDec tributoItem(const QString& concepto, double base, double tasa, double importe) {
    TItemTribDec t;
    t.Setconcepto(concepto);
    t.baseImponible = base;
    t.SettipoObligacion(QStringLiteral("P"));
    t.tasa = tasa;
    t.importe = importe;
    return t;
}

// Builds an item whose three customs values differ by one, so a form that swaps or repeats a
// column is caught: 1500 must give the cells 1,500.00, 1,501.00 and 1,502.00. A liquidation is set
// even when the tax list is empty, which keeps "no taxes" distinct from "no liquidation".
TItemDec itemLiquidado(int nro, double aduana, const QList<TItemTribDec>& tributos) {
    TItemDec i;
    i.nroItem = nro;
    TLiqItemDec l;
    l.valorAduana = aduana;
    l.valorAduanaAjus = aduana + 1;
    l.valorAduanaAjusImp = aduana + 2;
    l.SetTributos(tributos);
    i.SetLiquidacion(l);
    return i;
}

// The amounts exercise rounding and grouping: 7.125 must appear as 7.13 and 1000.12345 as
// 1,000.1235. The taxes add up to 1234.62345, not to the 1234.5 of the total, so a form that
// summed the rows instead of showing the stored total would fail.
TLiqDec liquidacion() {
    TLiqDec l;
    l.totalAPagarLiq = 1234.5;
    l.totalAGarantizarLiq = 7.125;
    l.SetexternalAppLiqId(QStringLiteral("LIQ-9"));
    TTribDec dai;
    dai.Setconcepto(QStringLiteral("DAI"));
    dai.SettipoObligacion(QStringLiteral("P"));
    dai.importe = 1000.12345;
    TTribDec isv;
    isv.Setconcepto(QStringLiteral("ISV"));
    isv.SettipoObligacion(QStringLiteral("G"));
    isv.importe = 234.5;
    l.SetTributos({dai, isv});
    return l;
}

// An answer with a liquidation, three items (the second without taxes, the third without
// liquidation) and two messages.
TDatDecResp respuesta(const QString& registro = QStringLiteral("26HN0101I000123")) {
    TDatDecResp r;
    r.SetidDeclaracionRegistrada(registro);
    r.SetnroPreimpreso(QStringLiteral("PRE-555"));
    r.SetLiquidacion(liquidacion());
    // This item only gets its number, so its row must keep the number and leave the three amounts
    // blank ("3|||") instead of printing zeros.
    TItemDec sinLiquidacion;
    sinLiquidacion.nroItem = 3;
    r.SetItems({itemLiquidado(1, 1500,
                              {tributoItem(QStringLiteral("DAI"), 1500, 15, 225.12345),
                               tributoItem(QStringLiteral("ISV"), 1725.5, 15, 258.825)}),
                itemLiquidado(2, 20, {}), sinLiquidacion});
    TMensajeDec m1;
    m1.nroItem = 1;
    m1.Setdescripcion(QStringLiteral("Revisar valor"));
    TMensajeDec m2;
    // Item number 0 has to reach the message list as a plain "0"; the answer form's test expects
    // the row "0|Declaración aceptada".
    m2.nroItem = 0;
    m2.Setdescripcion(QStringLiteral("Declaración aceptada"));
    r.SetMensajes({m1, m2});
    return r;
}

// Declaration shared by the manual, stored and confirmation tests. Its values differ on purpose
// from those of the answer, for example PRE-777 here against PRE-555 there, so an expected text
// also tells which of the two objects a label was filled from.
TDatDec declaracion() {
    TDatDec d;
    d.AnioId = 2026;
    d.NroId = 41;
    TCaratulaDec c;
    c.Setregimen(QStringLiteral("4000"));
    c.Setaduana(QStringLiteral("0101"));
    c.idDeclarante = 3456;
    // The importer's number and the agency's number must stay different: the customer notice and
    // RucExpImp() are checked against this one, the verification request and the printout against
    // the next one.
    c.SetrucImpoExpo(QStringLiteral("08011999000002"));
    c.SetrucEmpresa(QStringLiteral("08019000000088"));
    c.SetnroPreimpreso(QStringLiteral("PRE-777"));
    c.cantidadBultos = 1234.5;
    c.pesoBruto = 98765.432;
    c.canItems = 1234;
    // The four charges up to totalOGastos add up to 100 + 10 + 5 + 1 = 116. The storage of 50 is
    // large enough to show at once if it slips into the total, which would then read 166.00.
    c.totalFactura = 100;
    c.totalFlete = 10;
    c.totalSeguro = 5;
    c.totalOGastos = 1;
    c.totalAlmacenaje = 50;
    d.SetCaratula(c);
    return d;
}

// Scripted answer to the verification request. What makes the verification succeed is that it
// carries a declaration, so the scripted test, the service test and the factory test share it.
TRespuestaDec conDeclaracionTraida() {
    TRespuestaDec r;
    r.SetRetDecResp(declaracion());
    return r;
}

// Turns each top-level row into one string with its cells joined by "|", so a whole list is
// compared in a single check. Blank cells keep their separators: a four-column row with only its
// number reads "3|||". Child rows are not visited.
QStringList filas(const QTreeWidget* lista) {
    QStringList r;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        QStringList celdas;
        for (int c = 0; c < lista->columnCount(); ++c)
            celdas << lista->topLevelItem(i)->text(c);
        r << celdas.join(u'|');
    }
    return r;
}

} // namespace

// Qt Test runs the private slots in the order of declaration and calls init and cleanup around
// each data row. The database and catalog fixtures are opened once and shared by the whole run,
// while the message script and the request runner start afresh for each row. A slot ending in
// _data supplies the rows of the slot with the same name.
class TestLiquidacionDec : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formaRespuesta_data();
    void formaRespuesta();
    void tributosDelItemSeleccionado();
    void formaRegistroManual();
    void verificacion_data();
    void verificacion();
    void verificacionContraElServicio();
    void impreso_data();
    void impreso();
    void impresoEnVisorONavegador_data();
    void impresoEnVisorONavegador();
    void formaLiquidacionGuardada();
    void informarCliente();

    void preguntaPorIndicador_data();
    void preguntaPorIndicador();
    void resumenYTotalSinAlmacenaje();
    void rectificacion();
    void liquidacionDesdeLaConfirmacion();

    void fabricaConfirmaEnvio_data();
    void fabricaConfirmaEnvio();
    void fabricaConfirmaEliminar();
    void fabricaLiquidacionRegistro();
    void fabricaMuestraLiquidacion();

private:
    TModulosDeclaracion modulos();

    // Members are destroyed in reverse order, so m_refs, which the catalog fixture opened, goes
    // before m_catalogo. Keep this order when adding members that depend on a fixture.
    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    std::unique_ptr<qbx::MessageScript> m_cajas;
    EjecutorGuionado m_ejecutor;
};

// Bundles the globals, the references and the two database modules for a dialog. It dereferences
// the fixtures, so it may be called only after initTestCase has succeeded. The runner is handed
// over as a pointer to the member, so requests made by a dialog can be inspected afterwards
// through m_ejecutor.
TModulosDeclaracion TestLiquidacionDec::modulos() {
    TModulosDeclaracion m{qbxtest::globalesDePrueba(), *m_refs, *m_base->dat, *m_base->dec};
    m.Ejecutor = &m_ejecutor;
    return m;
}

void TestLiquidacionDec::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    // A failed check here ends initTestCase, and Qt Test then runs none of the test functions;
    // they can therefore use the fixtures without checking them again.
    QVERIFY2(m_base->error.isEmpty(), qPrintable(m_base->error));
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    m_refs = m_catalogo->open(m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")}));
    QVERIFY(m_refs);
}

// Assigning a new runner drops the queued outcomes and the recorded requests of the previous row.
// Forwarding must be switched off after that assignment, which would otherwise overwrite the
// setting. UsePDFViewer lives in the shared globals and some tests change it, so each row starts
// again from false.
void TestLiquidacionDec::init() {
    m_cajas = std::make_unique<qbx::MessageScript>();
    m_ejecutor = EjecutorGuionado();
    m_ejecutor.setReenviaSinGuion(false);
    qbxtest::globalesDePrueba().UsePDFViewer = false;
}

// The script is released here and not left to init: make_unique builds the new object before the
// assignment destroys the old one, so without this reset two scripts would exist at the same time.
void TestLiquidacionDec::cleanup() {
    m_cajas.reset();
}

// ---- the answer form ----

void TestLiquidacionDec::formaRespuesta_data() {
    // caso picks how the answer is altered: 0 leaves it complete, 1 empties the registration, 2
    // removes the liquidation, 3 passes no answer at all.
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("idRegistro");
    QTest::addColumn<QString>("pagar");
    QTest::addColumn<QString>("garantizar");
    QTest::addColumn<bool>("notificar");
    QTest::addColumn<int>("items");
    QTest::newRow("con liquidacion") << 0 << "26HN0101I000123 / LIQ-9"
                                     << "1,234.50"
                                     << "7.13" << true << 3;
    // An empty registration does not remove the separator: the label reads " / LIQ-9". The lists
    // and totals stay filled, and only the notice button goes.
    QTest::newRow("registro vacio") << 1 << " / LIQ-9"
                                    << "1,234.50"
                                    << "7.13" << false << 3;
    // The answer still holds its registration, three items and two messages, yet the expected form
    // is as empty as with no answer: without a liquidation nothing else is listed.
    QTest::newRow("sin liquidacion") << 2 << ""
                                     << "0.00"
                                     << "0.00" << false << 0;
    QTest::newRow("sin respuesta") << 3 << ""
                                   << "0.00"
                                   << "0.00" << false << 0;
}

// Totals with two decimals, tax amounts with four; the registration id decides "Informar
// cliente"; printing stays off without a declaration.
void TestLiquidacionDec::formaRespuesta() {
    QFETCH(int, caso);
    QFETCH(QString, idRegistro);
    QFETCH(QString, pagar);
    QFETCH(QString, garantizar);
    QFETCH(bool, notificar);
    QFETCH(int, items);
    TDatDecResp r = respuesta(caso == 1 ? QString() : QStringLiteral("26HN0101I000123"));
    if (caso == 2)
        r.Liquidacion.reset();
    // The dialog gets the address of the answer, or null for case 3, so r is declared first and
    // outlives it.
    TfrmLiquidacionDec f(nullptr, modulos(), caso == 3 ? nullptr : &r, 2026, 41, QStringLiteral("0801"));
    QCOMPARE(f.windowTitle(), QStringLiteral("Liquidación"));
    QCOMPARE(f.lblDescIdRegistro->text(), idRegistro);
    QCOMPARE(f.lblDescTotalPagar->text(), pagar);
    QCOMPARE(f.lblDescTotalGarantizar->text(), garantizar);
    // isHidden() is used because the dialog has not been shown yet. Until then isVisible() is
    // false for every child, while isHidden() tells whether the button itself was hidden.
    QCOMPARE(!f.btnNotificar->isHidden(), notificar);
    QCOMPARE(f.lvItems->topLevelItemCount(), items);
    QVERIFY(!f.btnImprimir->isEnabled());
    QVERIFY(f.btnVerificar->isHidden());
    QVERIFY(f.btnGuardar->isHidden());
    QVERIFY(!f.btnAceptar->isHidden());
    QCOMPARE(f.RucExpImp(), QStringLiteral("0801"));
    // The two empty cases stop here, since the checks below need rows and the answer's texts.
    if (items == 0) {
        QCOMPARE(f.lvTributos->topLevelItemCount(), 0);
        QCOMPARE(f.lvMensajes->topLevelItemCount(), 0);
        return;
    }
    QCOMPARE(f.lblDescRefExterna->text(), QStringLiteral("PRE-555"));
    QCOMPARE(f.IdLiquidacion(), QStringLiteral("LIQ-9"));
    QCOMPARE(filas(f.lvTributos), (QStringList{"DAI|P|1,000.1235", "ISV|G|234.5000"}));
    QCOMPARE(filas(f.lvItems), (QStringList{"1|1,500.00|1,501.00|1,502.00", "2|20.00|21.00|22.00", "3|||"}));
    QCOMPARE(filas(f.lvMensajes), (QStringList{"1|Revisar valor", "0|Declaración aceptada"}));
    // The alignment may also carry a vertical flag, so only the right-hand bit is compared.
    QCOMPARE(f.lvTributos->topLevelItem(0)->textAlignment(2) & Qt::AlignRight, int(Qt::AlignRight));

    // The button closes the dialog with OK.
    f.show();
    f.btnAceptar->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Accepted));
}

// Selecting an item with taxes lists them with their total; one without taxes empties the list.
void TestLiquidacionDec::tributosDelItemSeleccionado() {
    const TDatDecResp r = respuesta();
    TfrmLiquidacionDec f(nullptr, modulos(), &r, 2026, 41, QString());
    QCOMPARE(f.lvTributosItem->topLevelItemCount(), 0);
    f.lvItems->topLevelItem(0)->setSelected(true);
    // The last row is the total and leaves the first three cells blank. 225.12345 + 258.825 =
    // 483.94845, shown with four decimals as 483.9485.
    QCOMPARE(filas(f.lvTributosItem),
             (QStringList{"DAI|1,500.00|P|15.00|225.1235", "ISV|1,725.50|P|15.00|258.8250", "|||TOTAL|483.9485"}));
    f.lvItems->clearSelection();
    // Index 1 is the item whose liquidation has an empty tax list. The list must end with no rows
    // at all, not with a TOTAL row of zero.
    f.lvItems->topLevelItem(1)->setSelected(true);
    QCOMPARE(f.lvTributosItem->topLevelItemCount(), 0);
    f.lvItems->clearSelection();
    // The first item is selected again so that the next case also starts after a filled list.
    // Index 2 is the item without any liquidation, a different path from an empty tax list.
    f.lvItems->topLevelItem(0)->setSelected(true);
    f.lvItems->clearSelection();
    f.lvItems->topLevelItem(2)->setSelected(true);
    QCOMPARE(f.lvTributosItem->topLevelItemCount(), 0);
}

// ---- the manual-registration form ----

void TestLiquidacionDec::formaRegistroManual() {
    const TDatDec d = declaracion();
    const TDatDecResp r = respuesta();
    // The argument types choose the form: declaration and answer pointers open the manual
    // registration, a single answer pointer with year, number and importer opens the answer form,
    // and a declaration passed by reference opens the stored liquidation.
    TfrmLiquidacionDec f(nullptr, modulos(), &d, &r, 2026, 41);
    QCOMPARE(f.windowTitle(), QStringLiteral("Confirme registro de declaración manual"));
    QVERIFY(!f.btnVerificar->isHidden());
    QVERIFY(!f.btnCancelar->isHidden());
    QVERIFY(!f.btnGuardar->isHidden());
    QVERIFY(!f.btnGuardar->isEnabled());
    QVERIFY(f.btnAceptar->isHidden());
    QVERIFY(f.btnImprimir->isEnabled());
    // Registered, yet no notice is offered here.
    QVERIFY(f.btnNotificar->isHidden());
    // This form receives no importer argument, so the number has to come from the declaration's
    // header.
    QCOMPARE(f.RucExpImp(), QStringLiteral("08011999000002"));
    QCOMPARE(f.lblDescTotalPagar->text(), QStringLiteral("1,234.50"));
    QCOMPARE(f.lvItems->topLevelItemCount(), 3);

    f.show();
    f.btnCancelar->click();
    QCOMPARE(f.result(), int(QDialog::Rejected));
}

// desenlace is an index into the list of outcomes built in verificacion(), so both must keep the
// same order. Success is the one outcome that shows a message box, and errors go to their own
// window. An empty answer, a cancellation and a failure leave "Guardar" disabled without either.
void TestLiquidacionDec::verificacion_data() {
    QTest::addColumn<int>("desenlace");
    QTest::addColumn<bool>("guardar");
    QTest::addColumn<QStringList>("cajas");
    QTest::addColumn<bool>("listaErrores");
    QTest::newRow("verificada") << 0 << true << QStringList{"Información|Número de registro verificado con éxito."}
                                << false;
    QTest::newRow("errores") << 1 << false << QStringList{} << true;
    QTest::newRow("sin respuesta") << 2 << false << QStringList{} << false;
    QTest::newRow("cancelada") << 3 << false << QStringList{} << false;
    QTest::newRow("fallida") << 4 << false << QStringList{} << false;
}

// The request carries the registration, the agency and the declarant; only a fetched declaration
// enables "Guardar", which then ends with OK.
void TestLiquidacionDec::verificacion() {
    QFETCH(int, desenlace);
    QFETCH(bool, guardar);
    QFETCH(QStringList, cajas);
    QFETCH(bool, listaErrores);
    TMensajeError e;
    e.codError = QStringLiteral("E1");
    e.descripcion = QStringLiteral("No existe");
    const QList<EjecutorGuionado::TResultadoSolicitud> desenlaces{
        EjecutorGuionado::ConRespuesta(conDeclaracionTraida()), EjecutorGuionado::ConErrores({e}),
        EjecutorGuionado::SinRespuesta(), EjecutorGuionado::Cancelado(), EjecutorGuionado::Fallido("caida")};
    // The outcome is queued before the click, because the runner does not forward requests and has
    // to find its answer when the form asks.
    m_ejecutor.Encola(desenlaces.at(desenlace));

    const TDatDec d = declaracion();
    const TDatDecResp r = respuesta();
    TfrmLiquidacionDec f(nullptr, modulos(), &d, &r, 2026, 41);
    QStringList errores;
    // Registered before the click so it is in place when the error window opens. The rows are
    // copied out while that window exists; if none opens, errores stays empty, which is what the
    // other outcomes expect.
    auto reloj = qbxtest::alAbrirse<TfrmErrores>([&](TfrmErrores* v) { errores = qbxtest::filasDeLista(v); });
    f.btnVerificarClick();

    // Checked first because the next line takes the first recorded request. A failed check returns
    // from the test, and QVERIFY(s.RetDec) protects the accesses below in the same way.
    QCOMPARE(m_ejecutor.Llamadas(), 1);
    const TSolicitudWS& s = m_ejecutor.Solicitudes().first();
    QCOMPARE(s.tipo, TSolicitudWS::Tipo::RetDec);
    QVERIFY(s.RetDec);
    QCOMPARE(s.RetDec->declaracion, QStringLiteral("26HN0101I000123"));
    QCOMPARE(s.RetDec->rucEmpresa, QStringLiteral("08019000000088"));
    QCOMPARE(s.RetDec->idDeclarante, 3456);
    QCOMPARE(f.btnGuardar->isEnabled(), guardar);
    QCOMPARE(qbxtest::cajasDe(*m_cajas), cajas);
    QCOMPARE(!errores.isEmpty(), listaErrores);
    if (guardar) {
        f.show();
        f.btnGuardar->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }
}

// The same verification through the wait window against the loopback data service.
void TestLiquidacionDec::verificacionContraElServicio() {
    // Without the loopback service there is nothing to talk to, so the test is reported as
    // skipped, not as failed.
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // The timer of the shared globals is stopped so that its timeout cannot fire while this test
    // waits for the service.
    g.Timer1->stop();
    qbxtest::EscenarioSimulado e;
    // Both the server list and the current address point to the scenario's base, so the request
    // goes to the loopback service.
    g.setServidoresQORVA({e.Base()});
    g.setServerUri(e.Base());
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    g.UserId = 3456;
    g.PassDuxel = QStringLiteral("d");
    g.SiemprePedirClave = false;
    g.setvToken(QStringLiteral("T0"));
    // The service answers with the same declaration the scripted test uses, here serialized to
    // JSON, so the reply is also parsed on its way to the form.
    e.Guion(QStringLiteral("DatosDeclaracion"), {qbxtest::Respuesta::Valor(conDeclaracionTraida().ToJSON())});

    const TDatDec d = declaracion();
    const TDatDecResp r = respuesta();
    TModulosDeclaracion m = modulos();
    // modulos() always installs the scripted runner. It has to be cleared here, or the request
    // would end in m_ejecutor and never reach the service.
    m.Ejecutor = nullptr;
    TfrmLiquidacionDec f(nullptr, m, &d, &r, 2026, 41);
    f.btnVerificarClick();

    const QList<QJsonObject> pedidos = e.Peticiones(QStringLiteral("DatosDeclaracion"));
    QCOMPARE(pedidos.size(), 1);
    // The request is wrapped twice: the recorded "cuerpo" is JSON kept as text, and its "Json"
    // member is again JSON kept as text. Each level needs its own parse before the fields can be
    // read.
    const QJsonObject cuerpo = QJsonDocument::fromJson(pedidos.first().value("cuerpo").toString().toUtf8()).object();
    const QJsonObject ret = QJsonDocument::fromJson(cuerpo.value("Json").toString().toUtf8()).object();
    QCOMPARE(ret.value("declaracion").toString(), QStringLiteral("26HN0101I000123"));
    QCOMPARE(ret.value("rucEmpresa").toString(), QStringLiteral("08019000000088"));
    QCOMPARE(ret.value("idDeclarante").toInt(), 3456);
    QVERIFY(f.btnGuardar->isEnabled());
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"Información|Número de registro verificado con éxito."});
}

// clave is an index into the outcomes in impreso(): 0 is an answer without content, 1 a
// cancellation, 2 a failure. An empty answer still lets the printout open, unlike in the
// verification, where it leaves "Guardar" disabled.
void TestLiquidacionDec::impreso_data() {
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<int>("clave");
    QTest::addColumn<bool>("muestra");
    QTest::newRow("visor PDF") << true << 0 << true;
    QTest::newRow("navegador") << false << 0 << true;
    QTest::newRow("clave cancelada") << true << 1 << false;
    QTest::newRow("clave fallida") << false << 2 << false;
}

// The printout asks for the customs web password (year 2000), then opens the PDF viewer or,
// without the PDF engine, the browser, with the agency, registration, regime and liquidation.
void TestLiquidacionDec::impreso() {
    QFETCH(bool, pdf);
    QFETCH(int, clave);
    QFETCH(bool, muestra);
    qbxtest::globalesDePrueba().UsePDFViewer = pdf;
    const QList<EjecutorGuionado::TResultadoSolicitud> desenlaces{
        EjecutorGuionado::SinRespuesta(), EjecutorGuionado::Cancelado(), EjecutorGuionado::Fallido("sin clave")};
    m_ejecutor.Encola(desenlaces.at(clave));

    const TDatDec d = declaracion();
    const TDatDecResp r = respuesta();
    TfrmLiquidacionDec f(nullptr, modulos(), &d, &r, 2026, 41);
    QList<TImpresoLiquidacion> mostrados;
    // Replaces the opener with one that records the printout, so no window appears. A failed
    // QCOMPARE in here returns only from the lambda; the printout is then not recorded, and the
    // size check below fails as well.
    f.SetMuestraImpreso([&](QWidget* owner, const TImpresoLiquidacion& i) {
        QCOMPARE(owner, &f);
        mostrados << i;
    });
    f.btnImprimirClick();

    QCOMPARE(m_ejecutor.Llamadas(), 1);
    QCOMPARE(m_ejecutor.Solicitudes().first().tipo, TSolicitudWS::Tipo::ClaveWeb);
    QCOMPARE(m_ejecutor.Solicitudes().first().AnioId, 2000);
    QCOMPARE(mostrados.size(), muestra ? 1 : 0);
    if (!muestra)
        return;
    const TImpresoLiquidacion& i = mostrados.first();
    QCOMPARE(i.VisorPDF, pdf);
    // The printout is identified by the agency's number, not by the importer's, which ends in
    // 0002.
    QCOMPARE(i.RTN, QStringLiteral("08019000000088"));
    QCOMPARE(i.NroRegistro, QStringLiteral("26HN0101I000123"));
    QCOMPARE(i.Regimen, QStringLiteral("4000"));
    QCOMPARE(i.IdLiquidacion, QStringLiteral("LIQ-9"));
    QVERIFY(m_cajas->shown().isEmpty());
}

void TestLiquidacionDec::impresoEnVisorONavegador_data() {
    QTest::addColumn<bool>("pdf");
    QTest::newRow("visor PDF") << true;
    QTest::newRow("navegador") << false;
}

// The program's own opener: the PDF viewer titled "Imprimir - DUXEL", or the document browser,
// each naming the printout with the four values.
void TestLiquidacionDec::impresoEnVisorONavegador() {
    QFETCH(bool, pdf);
    TdmGlobales& g = qbxtest::globalesDePrueba();
    g.UsePDFViewer = pdf;
    // The printout is asked for but never comes, so the window stays until the test closes it.
    qbxtest::ServidorHttp mudo;
    QVERIFY(mudo.escuchando());
    mudo.callaSiempre();
    g.setServidoresQORVA({mudo.base()});
    g.setServerUri(mudo.base());
    // The password request comes first and needs an outcome that lets the printout go on; a
    // cancellation or a failure would stop before any window opens.
    m_ejecutor.Encola(EjecutorGuionado::SinRespuesta());
    const TDatDec d = declaracion();
    const TDatDecResp r = respuesta();
    TfrmLiquidacionDec f(nullptr, modulos(), &d, &r, 2026, 41);
    QStringList visto;
    // The two windows are handled through QDialog, so each hook passes the four fields itself. The
    // order recorded is class name, title and then the fields, which is why the checks read
    // positions 0 and 1 and then mid(2).
    auto leeCampos = [&visto](QDialog* v, const QString& rtn, const QString& registro, const QString& regimen,
                              const QString& liquidacion) {
        visto << QString::fromLatin1(v->metaObject()->className()) << v->windowTitle() << rtn << registro << regimen
              << liquidacion;
    };
    // Both hooks are set in both rows, so the wrong kind of window is recorded too. If both
    // windows opened, visto would hold twelve texts, mid(2) would return ten, and the comparison
    // with four would fail.
    auto visor = qbxtest::alAbrirse<TfrmPDFViewer2>(
        [&](TfrmPDFViewer2* v) { leeCampos(v, v->FRTN, v->FNroRegistro, v->FRegimen, v->FIdLiquidacion); });
    auto navegador = qbxtest::alAbrirse<TfrmNavegador>(
        [&](TfrmNavegador* v) { leeCampos(v, v->FRTN, v->FNroRegistro, v->FRegimen, v->FIdLiquidacion); });
    f.btnImprimirClick();
    // value(0) gives an empty string when no window opened, so the check fails cleanly where an
    // indexed access would stop the program.
    QCOMPARE(visto.value(0), pdf ? QStringLiteral("TfrmPDFViewer2") : QStringLiteral("TfrmNavegador"));
    if (pdf)
        QCOMPARE(visto.value(1), QStringLiteral("Imprimir - DUXEL"));
    QCOMPARE(visto.mid(2), (QStringList{"08019000000088", "26HN0101I000123", "4000", "LIQ-9"}));
}

// ---- the stored-liquidation form ----

void TestLiquidacionDec::formaLiquidacionGuardada() {
    TDatDec d = declaracion();
    d.SetLiquidacion(liquidacion());
    d.SetItems({itemLiquidado(7, 10, {tributoItem(QStringLiteral("DAI"), 10, 5, 0.5)})});
    TfrmLiquidacionDec f(nullptr, modulos(), d);
    QCOMPARE(f.RucExpImp(), QStringLiteral("08011999000002"));
    // With no answer involved, the reference is the declaration's own pre-printed number, PRE-777.
    QCOMPARE(f.lblDescRefExterna->text(), QStringLiteral("PRE-777"));
    QCOMPARE(f.lblDescTotalPagar->text(), QStringLiteral("1,234.50"));
    QCOMPARE(f.lvTributos->topLevelItemCount(), 2);
    QCOMPARE(filas(f.lvItems), QStringList{"7|10.00|11.00|12.00"});
    QCOMPARE(f.lvMensajes->topLevelItemCount(), 0);
    QVERIFY(f.btnNotificar->isHidden());
    f.lvItems->topLevelItem(0)->setSelected(true);
    // One tax gives two rows, because the TOTAL row follows it.
    QCOMPARE(f.lvTributosItem->topLevelItemCount(), 2);

    // The item keeps its own liquidation, but the declaration has none. The totals must read 0.00
    // and the item must not be listed, the same rule as in the answer form.
    TDatDec sinLiquidacion = declaracion();
    sinLiquidacion.SetItems({itemLiquidado(7, 10, {})});
    TfrmLiquidacionDec vacio(nullptr, modulos(), sinLiquidacion);
    QCOMPARE(vacio.lblDescTotalPagar->text(), QStringLiteral("0.00"));
    QCOMPARE(vacio.lblDescTotalGarantizar->text(), QStringLiteral("0.00"));
    QCOMPARE(vacio.lvItems->topLevelItemCount(), 0);
}

// "Informar cliente" opens the notice for the importer and the registration of the answer.
void TestLiquidacionDec::informarCliente() {
    const TDatDecResp r = respuesta();
    // The importer is passed directly to this form, and the notice must receive exactly that
    // number along with the answer's registration, without the " / LIQ-9" that the label adds.
    TfrmLiquidacionDec f(nullptr, modulos(), &r, 2026, 41, QStringLiteral("08011999000002"));
    QString rtn, registro;
    auto reloj = qbxtest::alAbrirse<TfrmNotificarCliente>([&](TfrmNotificarCliente* n) {
        rtn = n->Rtn();
        registro = n->NroRegistro();
    });
    f.btnNotificar->click();
    QCOMPARE(rtn, QStringLiteral("08011999000002"));
    QCOMPARE(registro, QStringLiteral("26HN0101I000123"));
}

// ---- the send confirmation ----

void TestLiquidacionDec::preguntaPorIndicador_data() {
    QTest::addColumn<bool>("conOperacion");
    QTest::addColumn<QString>("indicador");
    QTest::addColumn<QString>("pregunta");
    QTest::addColumn<bool>("liquidacion");
    const QString validar = QStringLiteral("¿Está seguro(a) de validar remotamente?");
    // The fallback question: it is expected with no operation, with an empty indicator and with
    // "M", which has no question of its own here although "MV" does.
    const QString diseno = QStringLiteral("¿Esta seguro de Liquidar esta Declaración?");
    QTest::newRow("sin operacion") << false << "" << diseno << false;
    QTest::newRow("V") << true << "V" << validar << false;
    QTest::newRow("MV") << true << "MV" << validar << false;
    QTest::newRow("DV") << true << "DV" << validar << false;
    QTest::newRow("SV") << true << "SV" << validar << false;
    QTest::newRow("R") << true << "R" << QStringLiteral("¿Está seguro(a) de registrar esta declaración?") << true;
    QTest::newRow("S") << true << "S" << QStringLiteral("¿Está seguro(a) de solicitar canal para esta declaración?")
                       << false;
    QTest::newRow("I") << true << "I" << QStringLiteral("¿Está seguro(a) de asociar imagenes de la declaración?")
                       << false;
    QTest::newRow("M registra rectificacion") << true << "M" << diseno << false;
    QTest::newRow("vacio") << true << "" << diseno << false;
}

void TestLiquidacionDec::preguntaPorIndicador() {
    QFETCH(bool, conOperacion);
    QFETCH(QString, indicador);
    QFETCH(QString, pregunta);
    QFETCH(bool, liquidacion);
    TDatDec d = declaracion();
    // An operation that is not set and one with an empty indicator are different states of the
    // declaration, and each has its own row.
    if (conOperacion) {
        TOperacionDec o;
        o.Setindicador(indicador);
        d.Operacion = o;
    }
    TfrmConfirmarDec f(nullptr, modulos(), d);
    QCOMPARE(f.windowTitle(), QStringLiteral("Confirmar declaración"));
    QCOMPARE(f.lblMensaje->text(), pregunta);
    // The liquidation button depends on the indicator alone: declaracion() stores no liquidation,
    // yet the "R" row expects the button.
    QCOMPARE(!f.btnLiquidacion->isHidden(), liquidacion);
    QVERIFY(f.AdvOfficeCheckBox1->isHidden());
    QVERIFY(f.btnAceptar->isEnabled());
}

// Office without its word "ADUANA" and the user; thousands separators; the total leaves storage out.
void TestLiquidacionDec::resumenYTotalSinAlmacenaje() {
    const TDatDec d = declaracion();
    TfrmConfirmarDec f(nullptr, modulos(), d);
    // The declaration only holds the office code 0101, so the name has to be looked up, which is
    // why this test needs the catalog loaded in initTestCase.
    QCOMPARE(f.lblAduanaUsuario->text(), QStringLiteral("TONCONTIN / 3456"));
    QCOMPARE(f.lblNroPreimpreso->text(), QStringLiteral("PRE-777"));
    // Both figures are cut to two decimals with grouping, 98765.432 giving 98,765.43, while the
    // item count below is a whole number and shows none.
    QCOMPARE(f.lblBultosKilos->text(), QStringLiteral("1,234.50 / 98,765.43"));
    QCOMPARE(f.lblTotalItems->text(), QStringLiteral("1,234"));
    QCOMPARE(f.lblTotalFactura->text(), QStringLiteral("100.00"));
    QCOMPARE(f.lblTotalFlete->text(), QStringLiteral("10.00"));
    QCOMPARE(f.lblTotalSeguro->text(), QStringLiteral("5.00"));
    QCOMPARE(f.lblTotalOGastos->text(), QStringLiteral("1.00"));
    QCOMPARE(f.lblTotalAlmacenaje->text(), QStringLiteral("50.00"));
    QCOMPARE(f.lblTotal->text(), QStringLiteral("116.00"));

    f.show();
    f.btnCancelar->click();
    QCOMPARE(f.result(), int(QDialog::Rejected));
}

// The rectification form: its question on the confirmation box, "Si" only while ticked, the
// registration (even an empty one) after the pre-printed number; "No" works all along.
void TestLiquidacionDec::rectificacion() {
    const TDatDec d = declaracion();
    for (const QString& registro : {QStringLiteral("26HN0101I000777"), QString()}) {
        TfrmConfirmarDec f(nullptr, modulos(), d);
        // Shown before the form is changed, because the check on the box uses isVisible(), which
        // is true only inside a window that is on screen.
        f.show();
        f.SetUpRectificacion(registro);
        QCOMPARE(f.NroRegistro(), registro);
        // The parentheses stay even when the registration is empty, so the second round expects
        // "PRE-777()".
        QCOMPARE(f.lblNroPreimpreso->text(), QStringLiteral("PRE-777(") + registro + u')');
        QVERIFY(f.lblMensaje->isHidden());
        QVERIFY(f.AdvOfficeCheckBox1->isVisible());
        QCOMPARE(f.AdvOfficeCheckBox1->text(), QStringLiteral("¿Está seguro(a) de REGISTRAR RECTIFICACIÓN?"));
        QVERIFY(!f.AdvOfficeCheckBox1->isChecked());
        QVERIFY(!f.btnAceptar->isEnabled());
        // Two clicks tick and untick the box. The button must follow it both ways, so that a
        // withdrawn confirmation cannot be accepted.
        f.AdvOfficeCheckBox1->click();
        QVERIFY(f.btnAceptar->isEnabled());
        f.AdvOfficeCheckBox1->click();
        QVERIFY(!f.btnAceptar->isEnabled());
        f.btnCancelar->click();
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }
}

// "Liquidación" shows the declaration's stored liquidation with its pre-printed number.
void TestLiquidacionDec::liquidacionDesdeLaConfirmacion() {
    TDatDec d = declaracion();
    d.SetLiquidacion(liquidacion());
    TOperacionDec o;
    // "R" is the indicator for which the confirmation offers the liquidation button.
    o.Setindicador(QStringLiteral("R"));
    d.Operacion = o;
    TfrmConfirmarDec f(nullptr, modulos(), d);
    QString referencia, pagar;
    auto reloj = qbxtest::alAbrirse<TfrmLiquidacionDec>([&](TfrmLiquidacionDec* l) {
        referencia = l->lblDescRefExterna->text();
        pagar = l->lblDescTotalPagar->text();
    });
    f.btnLiquidacion->click();
    QCOMPARE(referencia, QStringLiteral("PRE-777"));
    QCOMPARE(pagar, QStringLiteral("1,234.50"));
}

// ---- the factory ----

void TestLiquidacionDec::fabricaConfirmaEnvio_data() {
    QTest::addColumn<bool>("acepta");
    QTest::newRow("Si") << true;
    QTest::newRow("No") << false;
}

// The send opens the summary with the question of its indicator; its answer is the factory's.
void TestLiquidacionDec::fabricaConfirmaEnvio() {
    QFETCH(bool, acepta);
    const TModulosDeclaracion m = modulos();
    // The factory asks for the references and modules through callables. The second one captures m
    // by reference, so m must be declared before the factory and live as long as it does.
    qbx::declaraciones::TEditoresDeclaracion fabrica([this] { return m_refs.get(); }, [&] { return m; });
    TDatDec d = declaracion();
    TOperacionDec o;
    o.Setindicador(QStringLiteral("S"));
    d.Operacion = o;
    QString pregunta;
    // The callback acts as the user while the factory call is still waiting: it reads the
    // question, then clicks the chosen button, which ends the dialog and lets the call return.
    auto reloj = qbxtest::alAbrirse<TfrmConfirmarDec>([&](TfrmConfirmarDec* c) {
        pregunta = c->lblMensaje->text();
        (acepta ? c->btnAceptar : c->btnCancelar)->click();
    });
    QCOMPARE(fabrica.ConfirmaEnvioDeclaracion(nullptr, d), acepta);
    QCOMPARE(pregunta, QStringLiteral("¿Está seguro(a) de solicitar canal para esta declaración?"));
    QVERIFY(m_cajas->shown().isEmpty());
}

// The deletion shows the summary with the caller's caption and question.
void TestLiquidacionDec::fabricaConfirmaEliminar() {
    const TModulosDeclaracion m = modulos();
    qbx::declaraciones::TEditoresDeclaracion fabrica([this] { return m_refs.get(); }, [&] { return m; });
    const TDatDec d = declaracion();
    for (const bool acepta : {true, false}) {
        QString titulo, pregunta, total;
        // The hook and the three strings are local to the loop, so each answer gets its own and a
        // text left from the first round cannot satisfy the second.
        auto reloj = qbxtest::alAbrirse<TfrmConfirmarDec>([&](TfrmConfirmarDec* c) {
            titulo = c->windowTitle();
            pregunta = c->lblMensaje->text();
            total = c->lblTotal->text();
            (acepta ? c->btnAceptar : c->btnCancelar)->click();
        });
        QCOMPARE(fabrica.ConfirmaEliminarDeclaracion(nullptr, d, QStringLiteral("Confirmar eliminación de declaración"),
                                                     QStringLiteral("¿Está seguro(a) de eliminar esta declaración?")),
                 acepta);
        QCOMPARE(titulo, QStringLiteral("Confirmar eliminación de declaración"));
        QCOMPARE(pregunta, QStringLiteral("¿Está seguro(a) de eliminar esta declaración?"));
        QCOMPARE(total, QStringLiteral("116.00"));
    }
}

// The manual registration's liquidation: cancelled, or saved once its number was verified.
void TestLiquidacionDec::fabricaLiquidacionRegistro() {
    const TModulosDeclaracion m = modulos();
    qbx::declaraciones::TEditoresDeclaracion fabrica([this] { return m_refs.get(); }, [&] { return m; });
    const TDatDec d = declaracion();
    const TDatDecResp r = respuesta();
    for (const bool verifica : {false, true}) {
        // Only the verifying round sends a request, so only that one queues an answer.
        if (verifica)
            m_ejecutor.Encola(EjecutorGuionado::ConRespuesta(conDeclaracionTraida()));
        QString fecha, registro;
        int anio = 0;
        auto reloj = qbxtest::alAbrirse<TfrmLiquidacionDec>([&](TfrmLiquidacionDec* l) {
            fecha = l->lblDescFechaTrans->text();
            registro = l->DecRegistrada();
            anio = l->AnioId();
            if (!verifica) {
                l->btnCancelar->click();
                return;
            }
            // The order matters: "Guardar" is disabled until the verification succeeds, and
            // click() does nothing on a disabled button, so the dialog would stay open if it came
            // first.
            l->btnVerificarClick();
            l->btnGuardar->click();
        });
        QCOMPARE(fabrica.AbreLiquidacionRegistro(nullptr, r, d, QStringLiteral("19/12/2026"), QString()), verifica);
        QCOMPARE(fecha, QStringLiteral("19/12/2026"));
        QCOMPARE(registro, QStringLiteral("26HN0101I000123"));
        QCOMPARE(anio, 2026);
    }
}

// An accepted registration's liquidation with the transaction in its labels.
void TestLiquidacionDec::fabricaMuestraLiquidacion() {
    const TModulosDeclaracion m = modulos();
    qbx::declaraciones::TEditoresDeclaracion fabrica([this] { return m_refs.get(); }, [&] { return m; });
    const TDatDecResp r = respuesta();
    QStringList vistos;
    auto reloj = qbxtest::alAbrirse<TfrmLiquidacionDec>([&](TfrmLiquidacionDec* l) {
        vistos << l->lblDescFechaTrans->text() << l->lblDescNroTrans->text() << l->RucExpImp()
               << QString::number(l->AnioId()) << QString::number(l->NroId()) << l->lblDescIdRegistro->text();
        l->btnAceptar->click();
    });
    // Here the number 41 comes before the year 2026, the reverse of the dialog's constructor.
    // Swapped integers would still compile, so the test reads AnioId() and NroId() back
    // separately.
    fabrica.MuestraLiquidacionDec(nullptr, QStringLiteral("0801"), 41, 2026, r, QStringLiteral("2026-12-19 10:00"),
                                  QStringLiteral("778"));
    QCOMPARE(vistos, (QStringList{"2026-12-19 10:00", "778", "0801", "2026", "41", "26HN0101I000123 / LIQ-9"}));
}

// Supplies main() with the application object the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLiquidacionDec)
#include "test_liquidaciondec.moc"
