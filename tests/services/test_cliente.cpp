// The client against the loopback data service: the server probe, the headers of every request,
// request compression at its threshold, compressed and broken answers, errors and time-outs.
// What the service recorded is compared with expectations written from the contract by hand.

#include "dm_Globales.h"
#include "escenario_simulado.h"
#include "qbx_clienteservicio.h"
#include "qbx_error.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

using namespace qbx::servicio;
using qbxtest::EscenarioSimulado;
using qbxtest::Respuesta;

// Runs the client against real HTTP exchanges. Each test, and each row of a data-driven one, gets
// its own TdmGlobales from init(), so a token, server list or proxy flag set in one cannot reach
// the next. Most tests also open their own EscenarioSimulado, so the record they read holds only
// their own requests.
class TestCliente : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sondeoEligeElServidorQueResponde_data();
    void sondeoEligeElServidorQueResponde();
    void cabecerasDeCadaPeticion_data();
    void cabecerasDeCadaPeticion();
    void compresionDesde1024Bytes_data();
    void compresionDesde1024Bytes();
    void respuestasComprimidas_data();
    void respuestasComprimidas();
    void respuestasQueFallan_data();
    void respuestasQueFallan();
    void tiempoAgotado();
    void registroDeControlEnElCuerpo();
    void consultaGetConComillas();
    void proxySoloHastaLaPrimeraVezSinProxy();

private:
    std::unique_ptr<TdmGlobales> g;
};

void TestCliente::init() {
    g = std::make_unique<TdmGlobales>();
    // The client calls and the scenario's control calls can run event loops, in which a live timer
    // could fire and touch the globals in the middle of a test.
    g->Timer1->stop();
}

void TestCliente::cleanup() {
    g.reset();
}

void TestCliente::sondeoEligeElServidorQueResponde_data() {
    QTest::addColumn<QString>("primario"); // "up", "down", "no" (answers something else than OK)
    QTest::addColumn<QString>("secundario");
    QTest::addColumn<int>("elegido"); // index in the original list; -1: none answered
    QTest::newRow("primario responde") << "up"
                                       << "up" << 0;
    QTest::newRow("primario caido") << "down"
                                    << "up" << 1;
    QTest::newRow("primario no dice OK") << "no"
                                         << "up" << 1;
    QTest::newRow("ninguno responde") << "down"
                                      << "no" << -1;
}

// Prepares two servers, lets ObtieneDataClient choose, and checks the address it leaves in the
// globals, the order of the list and the client it returns. Both scenarios are opened in every
// row, even when a "down" server's address replaces the scenario's own.
void TestCliente::sondeoEligeElServidorQueResponde() {
    QFETCH(QString, primario);
    QFETCH(QString, secundario);
    QFETCH(int, elegido);
    EscenarioSimulado uno, dos;
    // Gives the address to put in the list. "up" scripts nothing and so relies on the service's
    // default answer being accepted; "no" replies normally but with a different text, so that
    // being reachable is not enough to be chosen.
    auto prepara = [](EscenarioSimulado& e, const QString& estado) {
        if (estado == QLatin1String("down"))
            return qbxtest::ServidorCaido();
        if (estado == QLatin1String("no"))
            e.Guion(QStringLiteral("VerificarServidorActivo2"), {Respuesta::Valor(QStringLiteral("MANTENIMIENTO"))});
        return e.Base();
    };
    const QStringList servidores{prepara(uno, primario), prepara(dos, secundario)};
    g->setServidoresQORVA(servidores);
    // A marker that differs from both servers, so the checks can tell an address that was chosen
    // from one that was left alone.
    g->setServerUri(QStringLiteral("http://127.0.0.1:1/anterior"));

    const std::unique_ptr<TXDataClient> cliente = ObtieneDataClient(*g, 0);
    if (elegido < 0) {
        // With no server answering, the previous address and the order of the list must survive,
        // and the client is still built, on that previous address.
        QCOMPARE(g->ServerUri(), QStringLiteral("http://127.0.0.1:1/anterior"));
        QCOMPARE(g->ServidoresQORVA(), servidores);
        QCOMPARE(cliente->BaseUri(), QStringLiteral("http://127.0.0.1:1/anterior"));
        return;
    }
    QCOMPARE(g->ServerUri(), servidores[elegido]);
    // The chosen server moves to the front and the other one is kept: in "primario caido" the
    // second entry becomes the first and the size is still 2.
    QCOMPARE(g->ServidoresQORVA().first(), servidores[elegido]);
    QCOMPARE(g->ServidoresQORVA().size(), 2);
    QCOMPARE(cliente->BaseUri(), servidores[elegido]);
    // The client was asked for with a time-out of 0, which stands for the default.
    QCOMPARE(cliente->TimeOut(), kTimeOutPredeterminado);
    // The probe asks with GET and waits at most 5 seconds per server; the next probe starts with
    // the server that answered.
    EscenarioSimulado& elegidoE = elegido == 0 ? uno : dos;
    QCOMPARE(elegidoE.Peticiones(QStringLiteral("VerificarServidorActivo2")).value(0).value("metodo").toString(),
             QStringLiteral("GET"));
    // Makes the first server acceptable before probing again. In "primario no dice OK" a probe
    // that still began with uno would now stop there, and the count for dos would not grow;
    // exactly one more request shows that the reordered list is used.
    uno.Guion(QStringLiteral("VerificarServidorActivo2"), {Respuesta::Valor(QStringLiteral("OK"))});
    const int antes = int(elegidoE.Peticiones(QStringLiteral("VerificarServidorActivo2")).size());
    VerificaServidores(*g);
    QCOMPARE(elegidoE.Peticiones(QStringLiteral("VerificarServidorActivo2")).size(), antes + 1);
    QCOMPARE(g->ServerUri(), servidores[elegido]);
}

void TestCliente::cabecerasDeCadaPeticion_data() {
    QTest::addColumn<QString>("token");
    QTest::newRow("sin token") << QString();
    QTest::newRow("con token") << QStringLiteral("abc.def");
}

// Makes one call of each kind, a probe and a POST with a body, and checks the shared headers on
// everything recorded. The loop alone would pass on an empty record; the checks on IniciaSession
// below it require that request to have arrived.
void TestCliente::cabecerasDeCadaPeticion() {
    QFETCH(QString, token);
    EscenarioSimulado e;
    g->setvToken(token);
    TXDataClient cliente(e.Base(), 0, g.get());
    cliente.VerificarServidorActivo();
    cliente.IniciaSession(TXControlReg{});
    for (const QJsonValue& v : e.Registro()) {
        const QJsonObject cab = v.toObject().value("cabeceras").toObject();
        // Without a token the header is still expected, as the bare prefix with its trailing
        // space; leaving it out would read as an empty string and fail.
        QCOMPARE(cab.value("authorization").toString(), QStringLiteral("Bearer ") + token);
        QCOMPARE(cab.value("accept-encoding").toString(), QStringLiteral("gzip,deflate"));
    }
    // value(0) gives an empty object when nothing was recorded, so a missing request fails the
    // comparison instead of indexing out of range.
    const QJsonObject post = e.Peticiones(QStringLiteral("IniciaSession")).value(0);
    QCOMPARE(post.value("metodo").toString(), QStringLiteral("POST"));
    QVERIFY(post.value("ruta").toString().endsWith(QStringLiteral("/QORVA/xdata/QBX/QBXService/IniciaSession")));
    QVERIFY(post.value("cabeceras").toObject().value("content-type").toString().startsWith("application/json"));
}

void TestCliente::compresionDesde1024Bytes_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("comprimido");
    QTest::newRow("1023") << 1023 << false;
    QTest::newRow("1024") << 1024 << true;
}

// Checks both sides of the limit on the size of the whole body, not of the text: 1012 letters make
// 1023 bytes, sent plain, and 1013 make 1024, sent deflated. The recorded body is already
// inflated, so only bytesRecibidos and the header show what travelled.
void TestCliente::compresionDesde1024Bytes() {
    QFETCH(int, bytes);
    QFETCH(bool, comprimido);
    EscenarioSimulado e;
    TXDataClient cliente(e.Base(), 0, g.get());
    // {"Json":"..."} takes 11 bytes around the text.
    const QString texto(bytes - 11, QLatin1Char('x'));
    cliente.LiquidaDeclaracion(texto);
    const QJsonObject p = e.Peticiones(QStringLiteral("LiquidaDeclaracion")).value(0);
    const QString cuerpo = p.value("cuerpo").toString();
    // The text is plain ASCII, so the count of characters equals the count of bytes.
    QCOMPARE(cuerpo.size(), bytes);
    QCOMPARE(QJsonDocument::fromJson(cuerpo.toUtf8()).object().value("Json").toString(), texto);
    const QJsonObject cab = p.value("cabeceras").toObject();
    QCOMPARE(cab.contains("content-encoding"), comprimido);
    if (comprimido) {
        QCOMPARE(cab.value("content-encoding").toString(), QStringLiteral("deflate"));
        QVERIFY(p.value("bytesRecibidos").toInt() < bytes);
    } else {
        QCOMPARE(p.value("bytesRecibidos").toInt(), bytes);
    }
}

void TestCliente::respuestasComprimidas_data() {
    QTest::addColumn<QString>("forma");
    QTest::newRow("gzip") << "gzip";
    QTest::newRow("deflate") << "deflate";
    QTest::newRow("deflate crudo") << "deflate-crudo";
    QTest::newRow("sin comprimir") << "";
}

void TestCliente::respuestasComprimidas() {
    QFETCH(QString, forma);
    EscenarioSimulado e;
    // JSON carried as a string value, with spaces that a parse and rewrite would lose. The exact
    // comparison therefore shows that the client returns the text untouched, and the 4000 repeated
    // letters leave plenty to inflate.
    const QString largo = QStringLiteral("{ \"texto\" : \"") + QString(4000, QLatin1Char('z')) + QStringLiteral("\" }");
    e.Guion(QStringLiteral("ProcesaDeclaracion"), {Respuesta::Valor(largo).Codificacion(forma)});
    TXDataClient cliente(e.Base(), 0, g.get());
    QCOMPARE(cliente.OperacionJson(QStringLiteral("ProcesaDeclaracion"), TXControlReg{}, QStringLiteral("{ }")), largo);
}

// One row for each way an answer can fail: an error with its own message, a status with an empty
// body, a body that does not match its declared encoding, and JSON cut off before its closing
// brace. Respuesta can be a column because its header declares it as a metatype.
void TestCliente::respuestasQueFallan_data() {
    QTest::addColumn<Respuesta>("respuesta");
    QTest::addColumn<QString>("texto"); // the start of the error's text; empty: any
    QTest::newRow("error del servicio")
        << Respuesta::Estado(500, QStringLiteral("{\"error\":{\"code\":\"X\",\"message\":\"Usuario bloqueado\"}}"))
        << "Usuario bloqueado";
    QTest::newRow("estado sin texto") << Respuesta::Estado(404) << "Error HTTP 404";
    QTest::newRow("no infla") << Respuesta::Cuerpo(QStringLiteral("{\"value\":\"x\"}")).DeclaraCodificacion("gzip")
                              << "La respuesta del servidor está dañada";
    QTest::newRow("JSON invalido") << Respuesta::Cuerpo(QStringLiteral("{\"value\":\"x\""))
                                   << "Respuesta del servidor no es JSON";
}

// Every failure must surface as qbx::Error, whatever its cause. Only the start of the message is
// compared, so details may follow it.
void TestCliente::respuestasQueFallan() {
    QFETCH(Respuesta, respuesta);
    QFETCH(QString, texto);
    EscenarioSimulado e;
    e.Guion(QStringLiteral("IniciaSession"), {respuesta});
    TXDataClient cliente(e.Base(), 0, g.get());
    try {
        cliente.IniciaSession(TXControlReg{});
        // Reached only when the call returns normally, which would mean that the broken answer was
        // accepted.
        QFAIL("sin error");
    } catch (const qbx::Error& error) {
        QVERIFY2(error.message().startsWith(texto), qPrintable(error.message()));
    }
}

// The client waits 100 ms and the answer is held for 3000, a gap wide enough for a slow machine.
// The delay belongs to the IniciaSession script alone, so the second call, to another operation,
// can finish within the same limit.
void TestCliente::tiempoAgotado() {
    EscenarioSimulado e;
    e.Guion(QStringLiteral("IniciaSession"), {Respuesta::Valor(QStringLiteral("tarde")).Retraso(3000)});
    TXDataClient cliente(e.Base(), 100, g.get());
    QVERIFY_THROWS_EXCEPTION(qbx::Error, cliente.IniciaSession(TXControlReg{}));
    // The server is still there for the next call.
    QCOMPARE(cliente.VerificarServidorActivo(), QStringLiteral("OK"));
}

// Fills the globals, sends the control record built from them and reads it back from the recorded
// body. The two users and the two passwords have different values so that a swapped pair shows up.
void TestCliente::registroDeControlEnElCuerpo() {
    EscenarioSimulado e;
    g->UserIdQorvix = 10077;
    g->PassQorvix = QStringLiteral("clave q");
    g->UserId = 512;
    g->PassDuxel = QStringLiteral("clave d");
    g->NombreUsuario = QStringLiteral("Ana");
    g->CorreoUsuario = QStringLiteral("ana@example.com");
    g->AppVersion = 1000000;
    TXDataClient cliente(e.Base(), 0, g.get());
    cliente.AgregaSession(GetControlReg(*g));
    const QJsonObject cuerpo =
        QJsonDocument::fromJson(
            e.Peticiones(QStringLiteral("AgregaSession")).value(0).value("cuerpo").toString().toUtf8())
            .object();
    QCOMPARE(cuerpo.keys(), QStringList{"AControlReg"});
    const QJsonObject c = cuerpo.value("AControlReg").toObject();
    QCOMPARE(c.value("Usuario").toInt(), 10077);
    QCOMPARE(c.value("Clave").toString(), QStringLiteral("clave q"));
    QCOMPARE(c.value("UsuarioDuxel").toInt(), 512);
    QCOMPARE(c.value("ClaveDuxel").toString(), QStringLiteral("clave d"));
    // The test does not set these two identifiers, so they are compared with what the globals
    // hold.
    QCOMPARE(c.value("IdInstalacion").toString(), g->IdInstalacion);
    QCOMPARE(c.value("IdSession").toString(), g->IdSession);
    QCOMPARE(c.value("AnioId").toInt(), 0);
    QCOMPARE(c.value("NroId").toInt(), 0);
    QCOMPARE(c.value("AppVersion").toInt(), 1000000);
    QCOMPARE(c.value("NombreUsuario").toString(), QStringLiteral("Ana"));
    QCOMPARE(c.value("CorreoUsuario").toString(), QStringLiteral("ana@example.com"));
    // The default of true makes an absent field fail; false has to be really present in the body.
    QCOMPARE(c.value("EdicionSorvel").toBool(true), false);
}

// Checks the built address only, so it needs neither a scenario nor globals. Text parameters go in
// single quotes and numbers bare, and an empty text is still sent, as ''.
void TestCliente::consultaGetConComillas() {
    TXDataClient cliente(QStringLiteral("https://s.example/QORVA/xdata/QBX"), 0, nullptr);
    TXDataClient::TParamsPDF p;
    p.Param00 = QStringLiteral("DUA 1");
    p.Param0 = 7;
    const QUrl url = cliente.UrlObtienePDF(p);
    QCOMPARE(url.path(), QStringLiteral("/QORVA/xdata/QBX/QBXService/ObtienePDF"));
    // Decoded so that the space in "DUA 1" can be compared as written, not as %20.
    const QString consulta = url.query(QUrl::FullyDecoded);
    QVERIFY2(consulta.startsWith(QStringLiteral("Param00='DUA 1'&Param0=7&Param1=''")), qPrintable(consulta));
    QVERIFY(consulta.endsWith(QStringLiteral("Param12=''")));
}

// The steps depend on their order: a lookup that finds a proxy leaves FGetProxyServer set, the
// first one that finds none clears it, and from then on the answer is NoProxy even with the
// variable back.
void TestCliente::proxySoloHastaLaPrimeraVezSinProxy() {
    g->PaginaWebQORVA = QStringLiteral("http://pagina.example/");
    qputenv("http_proxy", "http://127.0.0.1:3128");
    QNetworkProxy proxy = GetProxyServer(*g);
    QCOMPARE(proxy.type(), QNetworkProxy::HttpProxy);
    QCOMPARE(proxy.port(), quint16(3128));
    QVERIFY(g->FGetProxyServer);
    qunsetenv("http_proxy");
    QCOMPARE(GetProxyServer(*g).type(), QNetworkProxy::NoProxy);
    QVERIFY(!g->FGetProxyServer);
    // Once switched off, a proxy that appears later in the run is not looked for.
    qputenv("http_proxy", "http://127.0.0.1:3128");
    QCOMPARE(GetProxyServer(*g).type(), QNetworkProxy::NoProxy);
    // The variable belongs to the whole process, so it is removed here rather than left for later
    // code.
    qunsetenv("http_proxy");
}

int main(int argc, char** argv) {
    // Checked before QApplication is created, so that a skipped run does not need a display.
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        return 77; // the loopback data service is not running: skipped
    QApplication app(argc, argv);
    TestCliente prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_cliente.moc"
