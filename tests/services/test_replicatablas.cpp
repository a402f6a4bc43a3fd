// The code-table download behind its progress window, from the loopback data service into a real
// catalog: which request each table sends, what lands in the catalog, when the download goes on or
// stops, the outcome boxes, the bars, and Cancel.

#include "catalog_fixture.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "escenario_simulado.h"
#include "frm_ReplicaTablas.h"
#include "frm_UsrPass.h"
#include "qbx_error.h"
#include "qbx_mensajes.h"
#include "qbx_tablasref.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <functional>

using qbxtest::CatalogFixture;
using qbxtest::EscenarioSimulado;
using qbxtest::Respuesta;

using qbxtest::cajasDe;

namespace {

// Both texts are compared by their beginning in resultados(), so a box may carry more text after
// them and still match.
const QString kSinDatos = QStringLiteral("El servicio no devolvió datos(Verifique el usuario y clave QORVA/DUXEL).");
const QString kInvalida = QStringLiteral("ERROR: Respuesta Invalida de Servicios WEB DUXEL.");

// Builds one ROW per inner list, in order; an empty list gives a TABLAREF with no rows. value()
// turns a missing column into an empty element. The texts go in unescaped, so a row must not
// contain "&" or "<".
QString tablaRef(const QList<QStringList>& filas) {
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TABLAREF>");
    for (const QStringList& f : filas)
        xml +=
            QStringLiteral("<ROW><CODIGO>%1</CODIGO><DESCRIPCION>%2</DESCRIPCION></ROW>").arg(f.value(0), f.value(1));
    return xml + QStringLiteral("</TABLAREF>");
}

Respuesta xml(const QList<QStringList>& filas) {
    return Respuesta::Valor(tablaRef(filas));
}

// A tariff answer with a single position. It is written by the same ToJSON() the program's types
// offer, so the test does not spell out the JSON by hand.
Respuesta arancel(const QString& codigo, const QString& descripcion) {
    TRespuestaVarias r;
    r.RetNomencResp.emplace();
    TPosicionNomenC& p = r.RetNomencResp->PosicionNomenC.emplace_back();
    p.codigo = codigo;
    p.descripcion = descripcion;
    p.uniEstadistica = QStringLiteral("KG");
    return Respuesta::Valor(r.ToJSON());
}

// RetNomencResp is left unset in both forms. With a message, DatErr holds one entry; with an empty
// one, DatErr is unset too. casos() expects the two to end differently: the message ends the
// tariff at its first filter, while the bare answer lets the next table go on.
Respuesta arancelSinPosiciones(const QString& mensaje) {
    TRespuestaVarias r;
    if (!mensaje.isEmpty()) {
        r.DatErr.emplace();
        TMensajeError& m = r.DatErr->Mensages.emplace_back();
        m.codError = QStringLiteral("77");
        m.descripcion = mensaje;
    }
    return Respuesta::Valor(r.ToJSON());
}

// The log keeps the request body as text, so it has to be parsed a second time. Text that is not a
// JSON object yields an empty object, and the lookups on it then give empty strings.
QJsonObject cuerpoDe(const QJsonObject& peticion) {
    return QJsonDocument::fromJson(peticion.value("cuerpo").toString().toUtf8()).object();
}

// The Tabla and Filtro of each code-table request, and the filtroPosicion of each tariff request.
QStringList pedidos(const EscenarioSimulado& e) {
    // Keeps the order of the log, which is what lets the tests check when a download went on or
    // stopped. A table request reads like "rsAduanas/HN", a tariff request like "PYP/0101"; other
    // operations are left out.
    QStringList lista;
    for (const QJsonValue& v : e.Registro()) {
        const QJsonObject p = v.toObject();
        const QJsonObject c = cuerpoDe(p);
        if (p.value("operacion") == QLatin1String("ConsultaTablaReferencia")) {
            lista << c.value("Tabla").toString() + u'/' + c.value("Filtro").toString();
        } else if (p.value("operacion") == QLatin1String("ConsultaNomenclador")) {
            // The tariff query is JSON held as a string inside the body, so it takes one more
            // parse than the code-table request.
            const QJsonObject j = QJsonDocument::fromJson(c.value("AJSon").toString().toUtf8()).object();
            lista << j.value("tipoConsulta").toString() + u'/' + j.value("filtroPosicion").toString();
        }
    }
    return lista;
}

// One download of the outcome table.
struct Caso {
    const char* fila;
    QStringList tablas, filtros;
    // Run by resultados() on the scenario init() made for that row, so each row scripts only its
    // own answers.
    std::function<void(EscenarioSimulado&)> guion;
    QStringList pedidos; // what reached the service, in order
    QStringList cajas;   // every box, in order
};

// Built anew by resultados_data() and again by resultados(), which find the same row by its index.
// The list therefore has to come out in the same order on each call.
QList<Caso> casos() {
    return {
        {"otra tabla sin datos: se detiene",
         {"BUR", "INC"},
         {},
         [](EscenarioSimulado& e) { e.Guion("ConsultaTablaReferencia", {Respuesta::Valor(QString())}); },
         {"rsAduanas/HN"},
         {"Error al Replicar Tablas|" + kSinDatos}},
        {"filtro que falla: el siguiente filtro se pide, luego se detiene",
         {"BUR", "INC"},
         {"01", "02"},
         [](EscenarioSimulado& e) {
             // The answers are handed out in turn: the first filter gets XML of the wrong kind,
             // the second a good row. Filter 02 is still requested, but INC is not.
             e.Guion("ConsultaTablaReferencia",
                     {Respuesta::Valor(QStringLiteral("<nada/>")), xml({{"0201", "ADUANA NUEVA"}})});
         },
         {"rsAduanas/01", "rsAduanas/02"},
         {"Error al Replicar Tablas|" + kInvalida}},
        {"filtro sin datos: callado",
         {"BUR"},
         {"01", "02"},
         [](EscenarioSimulado& e) {
             // Same order of answers as above, but the first is empty instead of invalid. That
             // filter is passed over without a box and the download still counts as a success.
             e.Guion("ConsultaTablaReferencia", {Respuesta::Valor(QString()), xml({{"0201", "ADUANA NUEVA"}})});
         },
         {"rsAduanas/01", "rsAduanas/02"},
         {"INFORMACION|Replicación de tablas realizada con éxito."}},
        {"reemplazo que falla sin filtros: caja, sigue, y no hay exito",
         {"BUR", "INC"},
         {},
         [](EscenarioSimulado& e) {
             // Without filters an invalid answer for BUR shows an "ERROR" box and INC is
             // downloaded all the same. The success box must then be absent, even though the last
             // table went well.
             e.Guion("ConsultaTablaReferencia", {Respuesta::Valor(QStringLiteral("<nada/>")), xml({{"FOB", "F"}})});
         },
         {"rsAduanas/HN", "rsIncoterms/HN"},
         {"ERROR|" + kInvalida}},
        {"el mismo fallo en la tabla siguiente: una caja y se detiene",
         {"BUR", "INC", "POR"},
         {},
         [](EscenarioSimulado& e) {
             // One scripted answer has to serve both requests, so INC fails with the same text as
             // BUR. The repeated text shows no second box and ends the download before POR.
             e.Guion("ConsultaTablaReferencia", {Respuesta::Valor(QStringLiteral("<nada/>"))});
         },
         {"rsAduanas/HN", "rsIncoterms/HN"},
         {"ERROR|" + kInvalida}},
        {"fallos distintos: una caja por cada uno, y sigue",
         {"BUR", "INC", "POR"},
         {},
         [](EscenarioSimulado& e) {
             // Two failures with different texts, so neither counts as a repeat: each has its box
             // and POR is still requested. The second answer reaches the user as the wrong-key
             // message, not as the raw text.
             e.Guion("ConsultaTablaReferencia",
                     {Respuesta::Valor(QStringLiteral("<nada/>")), Respuesta::Valor(QStringLiteral("ORA-1 APP-12262")),
                      xml({{"HNTEL", "Tela"}})});
         },
         {"rsAduanas/HN", "rsIncoterms/HN", "rsPuertos/HN"},
         {"ERROR|" + kInvalida, "ERROR|ERROR: Clave errónea, verifique usuario y contraseña DUXEL."}},
        {"arancel sin posiciones ni mensajes: la tabla siguiente se descarga",
         {"KESP", "INC"},
         {},
         [](EscenarioSimulado& e) {
             // The tariff brings nothing and says nothing, which gives the no-data box. Unlike a
             // code table without data, it does not keep INC from being requested.
             e.Guion("ConsultaNomenclador", {arancelSinPosiciones(QString())});
             e.Guion("ConsultaTablaReferencia", {xml({{"FOB", "F"}})});
         },
         {"PYP/HN", "rsIncoterms/HN"},
         {"Error al Replicar Tablas|" + kSinDatos}},
        {"arancel con mensaje del servicio: termina el arancel en el primer filtro",
         {"KESP"},
         {"0101", "0102"},
         [](EscenarioSimulado& e) { e.Guion("ConsultaNomenclador", {arancelSinPosiciones("Posicion no existe")}); },
         {"PYP/0101"},
         {"Error al Replicar Tablas|Posicion no existe"}},
        {"servicio caido",
         {"BUR", "INC"},
         {},
         [](EscenarioSimulado& e) { e.Guion("ConsultaTablaReferencia", {Respuesta::Estado(500, "caido")}); },
         {"rsAduanas/HN"},
         {"Error al Replicar Tablas|Error al conectarse con servidor. Verifique su conexión a Internet.("}},
    };
}

} // namespace

// The fixture and the template catalog are made once for the whole run. The catalog copy, the
// globals, the scenario and the box recorder are made anew for each test and each data row, so no
// row sees what another downloaded.
class TestReplicaTablas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void puertosYArancelSinFiltros();
    void puertosPorPais();
    void resultados_data();
    void resultados();
    void cancelarNoTocaLaVentana();
    void barras_data();
    void barras();
    void cajasDeResultado_data();
    void cajasDeResultado();
    void sinCatalogo();
    void descargaDelServicioDeEjemplo();

private:
    std::unique_ptr<TfrmReplicaTablas> ejecuta(const QStringList& tablas, const QStringList& filtros,
                                               bool mensaje = true);
    // Reads by file name through the fixture instead of through m_ref, so the checks do not depend
    // on the data module under test.
    QList<QStringList> filas(const QString& sql) { return m_fx->queryRows(m_archivo, sql); }

    std::unique_ptr<CatalogFixture> m_fx;
    QString m_plantilla;
    QString m_archivo;
    std::unique_ptr<TdmReferencias> m_ref;
    std::unique_ptr<TdmGlobales> g;
    std::unique_ptr<EscenarioSimulado> e;
    std::unique_ptr<qbx::MessageScript> cajas;
};

void TestReplicaTablas::initTestCase() {
    // A skip here skips every test of the class, so the tests below can count on m_fx and the
    // template being there.
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    m_fx = std::make_unique<CatalogFixture>();
    m_plantilla = m_fx->createCatalog(QStringLiteral("plantilla.fdb"), {QStringLiteral("catalogo.sql")});
}

void TestReplicaTablas::init() {
    // The counter lives across calls because init() also runs before each data row; the copies are
    // named descarga_1.fdb, descarga_2.fdb and so on, and never share a file.
    static int n = 0;
    m_ref.reset();
    m_archivo = m_fx->copyCatalog(m_plantilla, QStringLiteral("descarga_%1.fdb").arg(++n));
    m_ref = m_fx->open(m_archivo);
    g = std::make_unique<TdmGlobales>();
    // Stopped at once, so that it does not fire while a test runs the event loop.
    g->Timer1->stop();
    e = std::make_unique<EscenarioSimulado>();
    // Both addresses lead to the scenario of this test, so whatever the download sends ends up in
    // its log.
    g->setServidoresQORVA({e->Base()});
    g->setServerUri(e->Base());
    g->UserIdQorvix = 10077;
    g->PassQorvix = QStringLiteral("q");
    g->UserId = 512;
    g->PassDuxel = QStringLiteral("d");
    // With the keys filled in and this flag off, no key dialog is expected; ejecuta() fails the
    // test if one is asked for.
    g->SiemprePedirClave = false;
    g->setvToken(QStringLiteral("T0"));
    // The filter the requests carry when a test gives none of its own, hence the "/HN" at the end
    // of many expected requests.
    g->Filtro1 = QStringLiteral("HN");
    cajas = std::make_unique<qbx::MessageScript>();
}

// Takes things down in the reverse order of init(), so the catalog module goes last, after the
// globals and the scenario.
void TestReplicaTablas::cleanup() {
    cajas.reset();
    e.reset();
    g.reset();
    m_ref.reset();
}

// Runs a whole download: shows the window and keeps the event loop going until the window hides
// itself, for at most 20 seconds. The hidden window is returned so the caller can read its bars,
// count and cancel state. The table keys double as captions. qFail() only records the failure, so
// a window comes back even then.
std::unique_ptr<TfrmReplicaTablas> TestReplicaTablas::ejecuta(const QStringList& tablas, const QStringList& filtros,
                                                              bool mensaje) {
    auto ventana = std::make_unique<TfrmReplicaTablas>(nullptr, *m_ref, tablas, tablas, filtros, mensaje);
    // Set before the window is shown, so the worker cannot open a real modal dialog that nobody
    // would close. Rejected lets it go on to an end after the failure is recorded.
    ventana->Worker()->MuestraDialogoClaves = [](TfrmUsrPass&) {
        QTest::qFail("no se esperaba el dialogo de claves", __FILE__, __LINE__);
        return int(QDialog::Rejected);
    };
    ventana->show();
    if (!QTest::qWaitFor([&] { return !ventana->isVisible(); }, 20000))
        QTest::qFail("la ventana no se cerro", __FILE__, __LINE__);
    return ventana;
}

void TestReplicaTablas::puertosYArancelSinFiltros() {
    e->Guion("ConsultaTablaReferencia", {xml({{"HNTEL", "Tela"}, {"HNCEI", "La Ceiba"}})});
    e->Guion("ConsultaNomenclador", {arancel(QStringLiteral("0101.21.00.00.00"), QStringLiteral("CABALLOS PUROS"))});
    // Uses the download class without its window. Replica() hands back its result when it is done,
    // so there is nothing to wait for here.
    qbx::servicio::TReplicaTablasQORVA runner([this] { return m_ref.get(); });
    const TResultadoReplica r = runner.Replica(nullptr, {"POR", "KESP"}, {"Puertos", "Arancel"}, {}, true);

    QCOMPARE(pedidos(*e), (QStringList{"rsPuertos/HN", "PYP/HN"}));
    QVERIFY(!r.Cancelado);
    // The ports answer had two rows and the tariff one, so a running sum would give 3 here.
    QCOMPARE(r.NumRegistros, 1); // the tariff's own count, the last table's
    // The global filter's country's ports are replaced; the others stay.
    QCOMPARE(filas("SELECT CPOR FROM POR ORDER BY CPOR"), (QList<QStringList>{{"GTSTC"}, {"HNCEI"}, {"HNTEL"}}));
    QCOMPARE(filas("SELECT KESPLIB FROM KESP WHERE KESPNCE = '0101.21.00.00.00'"),
             (QList<QStringList>{{"CABALLOS PUROS"}}));
    QCOMPARE(cajasDe(*cajas), QStringList{"INFORMACION|Replicación de tablas realizada con éxito."});
}

void TestReplicaTablas::puertosPorPais() {
    // The catalog's countries are GT, HN and US; HN has no ports in the answer.
    e->Guion("ConsultaTablaReferencia",
             {xml({{"GTPBR", "Puerto Barrios"}}), Respuesta::Valor(QString()), xml({{"USMIA", "Miami"}})});
    // No filter is passed and the global one is HN, yet PORF sends one request for each country of
    // the catalog.
    const auto ventana = ejecuta({"PORF"}, {});
    QCOMPARE(pedidos(*e), (QStringList{"rsPuertos/GT", "rsPuertos/HN", "rsPuertos/US"}));
    // GT's answer puts GTPBR in place of GTSTC and US gains USMIA. HN's answer is empty, so its
    // two ports stay as the catalog had them instead of being deleted.
    QCOMPARE(filas("SELECT CPOR, CPORPAY FROM POR ORDER BY CPOR"),
             (QList<QStringList>{{"GTPBR", "GT"}, {"HNPCR", "HN"}, {"HNSLO", "HN"}, {"USMIA", "US"}}));
    QCOMPARE(ventana->ProgressBar1->value(), 100);
    QCOMPARE(ventana->ProgressBar2->value(), 100);
    QCOMPARE(ventana->lblReplicaTabla->text(), QStringLiteral("Tabla: PORF"));
    QCOMPARE(cajasDe(*cajas), QStringList{"INFORMACION|Replicación de tablas realizada con éxito."});
}

// Only the index travels as test data; the case itself holds a std::function and is fetched again
// from casos().
void TestReplicaTablas::resultados_data() {
    QTest::addColumn<int>("indice");
    const QList<Caso> lista = casos();
    for (int i = 0; i < lista.size(); ++i)
        QTest::newRow(lista[i].fila) << i;
}

void TestReplicaTablas::resultados() {
    QFETCH(int, indice);
    const Caso caso = casos().at(indice);
    // Read before the download, to compare with at the end.
    const QList<QStringList> aduanas = filas("SELECT CBUR, LBUR FROM BUR ORDER BY CBUR");
    caso.guion(*e);
    const auto ventana = ejecuta(caso.tablas, caso.filtros);
    QCOMPARE(pedidos(*e), caso.pedidos);
    const QStringList mostradas = cajasDe(*cajas);
    // The sizes are compared first, so at(i) below stays in range for both lists.
    QCOMPARE(mostradas.size(), caso.cajas.size());
    for (int i = 0; i < mostradas.size(); ++i)
        QVERIFY2(mostradas.at(i).startsWith(caso.cajas.at(i)), qPrintable(mostradas.at(i)));
    // A download stopped by an error must not look like one the user cancelled.
    QVERIFY(!ventana->Cancelado());
    // A refused answer leaves the customs offices as they were.
    if (caso.cajas.last().contains(QLatin1String("conectarse")) || QByteArray(caso.fila).startsWith("reemplazo"))
        QCOMPARE(filas("SELECT CBUR, LBUR FROM BUR ORDER BY CBUR"), aduanas);
}

void TestReplicaTablas::cancelarNoTocaLaVentana() {
    const QList<QStringList> aduanas = filas("SELECT CBUR, LBUR FROM BUR ORDER BY CBUR");
    // The answer is held back for 1.5 seconds, which leaves time to press Cancel while the request
    // is still waiting.
    e->Guion("ConsultaTablaReferencia", {xml({{"9999", "NUEVA"}}).Retraso(1500)});
    auto ventana = std::make_unique<TfrmReplicaTablas>(nullptr, *m_ref, QStringList{"BUR", "INC"},
                                                       QStringList{"Aduanas", "Incoterms"}, QStringList{}, true);
    // QPointer becomes null when the object is deleted, so the end of the worker can be seen after
    // the window that knew it is gone.
    QPointer<TWSThreadMan> worker = ventana->Worker();
    ventana->show();
    // Waits for the request to reach the service; otherwise Cancel could come before the worker
    // had sent anything.
    QVERIFY(QTest::qWaitFor([&] { return !pedidos(*e).isEmpty(); }, 10000));
    // click() runs the handler directly, so the checks below hold without turning the event loop
    // again.
    ventana->btnCancelar->click();
    QVERIFY(!ventana->isVisible());
    QVERIFY(ventana->Cancelado());
    QCOMPARE(ventana->NumRegistros(), 0);
    QVERIFY(ventana->Worker() == nullptr);
    // The window goes at once; the worker ends later, touches nothing and frees itself.
    ventana.reset();
    // Ten seconds is well above the held-back answer. Waiting also keeps the event loop turning
    // while the worker finishes.
    QVERIFY(QTest::qWaitFor([&] { return worker.isNull(); }, 10000));
    QVERIFY(cajas->shown().isEmpty());
    // INC was never requested, and the late row 9999 must not show up in the catalog.
    QCOMPARE(pedidos(*e), QStringList{"rsAduanas/HN"});
    QCOMPARE(filas("SELECT CBUR, LBUR FROM BUR ORDER BY CBUR"), aduanas);
}

void TestReplicaTablas::barras_data() {
    QTest::addColumn<int>("tablas");
    QTest::addColumn<int>("leidos");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("barra1");
    QTest::addColumn<int>("barra2"); // starts at 7
    // 50 of 200 is 25 percent. With one table the total bar follows the table's bar; with two it
    // keeps its 7. A total of 0 gives 0 instead of a division, and 2 of 3 gives 66, not 67.
    QTest::newRow("una tabla mueve las dos") << 1 << 50 << 200 << 25 << 25;
    QTest::newRow("una tabla, total 0") << 1 << 5 << 0 << 0 << 0;
    QTest::newRow("dos tablas: solo la de la tabla") << 2 << 50 << 200 << 25 << 7;
    QTest::newRow("truncado") << 2 << 2 << 3 << 66 << 7;
}

// The window is never shown; the two update methods are called directly. The list repeats one key
// because only the number of tables matters.
void TestReplicaTablas::barras() {
    QFETCH(int, tablas);
    QFETCH(int, leidos);
    QFETCH(int, total);
    QFETCH(int, barra1);
    QFETCH(int, barra2);
    QStringList lista(tablas, QStringLiteral("BUR"));
    TfrmReplicaTablas ventana(nullptr, *m_ref, lista, lista, {}, true);
    // Starts the total bar at 7, a value no row computes, so a bar left alone can be told from one
    // that was set.
    ventana.ActualizaProgresoTotal(7, 100);
    ventana.ActualizaProgreso(leidos, total);
    QCOMPARE(ventana.ProgressBar1->value(), barra1);
    QCOMPARE(ventana.ProgressBar2->value(), barra2);
}

void TestReplicaTablas::cajasDeResultado_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("mensaje");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<bool>("olvidaClave");
    // An empty error is a success and is the only outcome here that the message flag silences; the
    // last row shows its error box with the flag off. "0" shows nothing even with the flag on, and
    // "1" also forgets the stored key.
    QTest::newRow("exito") << "" << true << "INFORMACION|Replicación de tablas realizada con éxito." << false;
    QTest::newRow("exito callado") << "" << false << "" << false;
    QTest::newRow("0") << "0" << true << "" << false;
    QTest::newRow("1") << "1" << true << "Error al Replicar Tablas|APP-12262: Clave errónea. Inténtelo nuevamente()."
                       << true;
    QTest::newRow("2") << "2" << true << "Error al Replicar Tablas|Error en servidor DUXEL." << false;
    QTest::newRow("texto") << "Otra cosa" << false << "Error al Replicar Tablas|Otra cosa" << false;
}

void TestReplicaTablas::cajasDeResultado() {
    QFETCH(QString, error);
    QFETCH(bool, mensaje);
    QFETCH(QString, caja);
    QFETCH(bool, olvidaClave);
    TfrmReplicaTablas ventana(nullptr, *m_ref, {"BUR"}, {"Aduanas"}, {}, mensaje);
    ventana.MuestraResultado(error);
    // An empty caja stands for no box at all, not for a box without text.
    QCOMPARE(cajasDe(*cajas), caja.isEmpty() ? QStringList() : QStringList{caja});
    // init() gave PassDuxel a value, so it is empty here only if MuestraResultado() cleared it.
    QCOMPARE(g->PassDuxel.isEmpty(), olvidaClave);
}

// A runner whose catalog function returns null must throw before it sends anything, which the
// empty log proves.
void TestReplicaTablas::sinCatalogo() {
    qbx::servicio::TReplicaTablasQORVA runner([] { return static_cast<TdmReferencias*>(nullptr); });
    QVERIFY_THROWS_EXCEPTION(qbx::Error, runner.Replica(nullptr, {"BUR"}, {"Aduanas"}, {}, true));
    QVERIFY(e->Registro().isEmpty());
}

// Unscripted, the stand-in serves made-up tables for everything the download asks: "Todos", then
// the ports of one country, every country's ports, one importer and a tariff heading, each a
// success that leaves rows the program reads instead of "NO DEFINIDO".
void TestReplicaTablas::descargaDelServicioDeEjemplo() {
    const QStringList todas = qbx::referencias::SeleccionReplica(0).ListaTablas;
    // Guards the loop over the tables below, which would pass without checking anything if the
    // list were empty.
    QVERIFY(todas.size() > 20);
    const QList<QPair<QStringList, QString>> descargas{{todas, QString()},          {{"POR"}, "XA"},
                                                       {{"PORF"}, QString()},       {{"SOC"}, "99999999999901"},
                                                       {{"AGE"}, "99999999999903"}, {{"KESP"}, "9901"}};
    for (const auto& [tablas, filtro] : descargas) {
        g->Filtro1 = filtro;
        const auto ventana = ejecuta(tablas, {});
        QVERIFY(!ventana->Cancelado());
        QVERIFY2(ventana->NumRegistros() > 0, qPrintable(tablas.join(u',')));
    }
    // The recorder is not cleared between downloads, so it holds one success box for each of the
    // six.
    QCOMPARE(cajasDe(*cajas), QStringList(descargas.size(), "INFORMACION|Replicación de tablas realizada con éxito."));

    // These seven keys are counted as rows of PTR, told apart by CTPT; the other keys are the
    // names of their own tables.
    static const QStringList kPtr{"ETAMRC", "TYPTRN", "MEDCTD", "TYPCTD", "MODPAY", "OBLPAG", "MEDPAG"};
    for (const QString& tabla : todas) {
        const QString sql = kPtr.contains(tabla)
                                ? QStringLiteral("SELECT COUNT(*) FROM PTR WHERE CTPT = '%1'").arg(tabla)
                                : QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabla);
        // A query without rows gives an empty text and so 0, which fails with the table's name
        // instead of reading out of range.
        QVERIFY2(filas(sql).value(0).value(0).toInt() > 0, qPrintable(tabla));
    }
    QCOMPARE(filas("SELECT CPOR FROM POR WHERE CPORPAY IN ('XA', 'XB', 'XC') ORDER BY CPOR"),
             (QList<QStringList>{{"XAPT1"}, {"XAPT2"}, {"XBPT1"}, {"XBPT2"}, {"XCPT1"}, {"XCPT2"}}));
    QCOMPARE(filas("SELECT ISOCEXPORG FROM SOC WHERE NSOCIMM IN ('99999999999901', '99999999999903') ORDER BY "
                   "NSOCIMM"),
             (QList<QStringList>{{"IMEX"}, {"AGAD"}}));
    QCOMPARE(filas("SELECT KESPNCE, KESPUMM FROM KESP WHERE KESPNCE STARTING WITH '990' ORDER BY KESPNCE"),
             (QList<QStringList>{{"9901.10.00.00.00", "KG"}, {"9901.20.00.00.00", "UN"}}));

    // What a printout asks of the catalog.
    m_ref.reset();
    // The module is released first and the same file opened again, so the lookups below start from
    // the catalog as the downloads left it.
    m_ref = m_fx->open(m_archivo);
    QCOMPARE(m_ref->BuscaDescPais("XA"), QStringLiteral("PAIS DE EJEMPLO A"));
    QCOMPARE(m_ref->BuscaDescAduana("XA01"), QStringLiteral("ADUANA DE EJEMPLO CENTRAL"));
    QCOMPARE(m_ref->BuscaDescPuerto("XAPT1"), QStringLiteral("PUERTO DE EJEMPLO UNO XA"));
    QCOMPARE(m_ref->BuscaDescRegimenAduanero("9100"), QStringLiteral("REGIMEN DE EJEMPLO DE IMPORTACION"));
    QCOMPARE(m_ref->BuscaDescCondEntrega("FOB"), QStringLiteral("FRANCO A BORDO"));
    QCOMPARE(m_ref->BuscaDescExportador("99999999999901", "IMEX"), QStringLiteral("IMPORTADORA DE EJEMPLO S.A."));
    QCOMPARE(m_ref->BuscaDescPosArancel("9901.10.00.00.00"), QStringLiteral("ARTICULO DE EJEMPLO PARA PRUEBAS"));
}

// The windows need a QApplication, which this macro creates because QtWidgets is included. The
// class is declared in a .cpp, so its moc output has to be included below.
QTEST_MAIN(TestReplicaTablas)
#include "test_replicatablas.moc"
