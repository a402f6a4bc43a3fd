// Session keeping and login against the loopback data service: the one-second counters, renewal
// with its notifications (pauses injected), closing, the last backup date, the login task's
// outcomes, and the login dialog's rules.

#include "dm_Globales.h"
#include "escenario_simulado.h"
#include "frm_UsrPass.h"
#include "qbx_almacenclientes.h"
#include "qbx_enlacesservicio.h"
#include "qbx_mensajes.h"
#include "qbx_sesionservicio.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QSemaphore>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

using namespace qbx::servicio;
using qbxtest::EscenarioSimulado;
using qbxtest::Respuesta;

namespace {

// Takes the place of the real service in the counter test: a renewal that falls due is only
// counted, and closing does nothing, so no request leaves the process.
class SesionContada : public TSesionServicio {
public:
    int renovaciones = 0;
    void AgregaSession() override { ++renovaciones; }
    void CierraSession() override {}
};

// Notes the length of each pause and returns at once, so the 5000 ms waits cost the test no time.
// Renewals run outside the test's thread and the list has no lock, so the tests read it only after
// EsperaTareas.
class PausasAnotadas : public IPausa {
public:
    QList<int> pausas;
    void Duerme(int ms) override { pausas.append(ms); }
};

// Each pause waits until the test lets one renewal go on.
class PausasRetenidas : public IPausa {
public:
    // Starts with no permits, so a pause blocks until release() is called. One release ends one
    // pause, whichever renewal is waiting, and every pause begun needs its own release before
    // EsperaTareas can finish.
    QSemaphore sigue;
    void Duerme(int) override { sigue.acquire(); }
};

// Keeps what the service hands over, in order of arrival. It is registered by plain pointer and
// lives on the test's stack, so cleanup() must unregister it before anything else could deliver a
// notice.
class Receptor : public IReceptorNotificaciones {
public:
    QList<qint64> ids;
    // Runs parallel to ids: entry i tells whether notice i was delivered on the application's
    // thread, where a receiver may touch widgets.
    QList<bool> enHiloUI;
    void ProcesaNotificacionesQORVA(const TNotificacion& n) override {
        ids.append(n.Id);
        enHiloUI.append(QThread::currentThread() == qApp->thread());
    }
};

// Client store for the login dialog. What is saved goes to guardados and leaves actual as it was,
// so a test can tell the record it offered from the one the dialog wrote back.
class ClientesEnMemoria : public IAlmacenClientes {
public:
    QList<TDatosCliente> guardados;
    std::optional<TDatosCliente> actual;
    QList<TFilaCliente> ListaClientes() override { return {}; }
    std::optional<TDatosCliente> BuscaDatosCliente(const QString& Rtn) override {
        // Only an exact RTN match finds the record; with no record set, or another RTN, the caller
        // gets nullopt.
        return actual && actual->RTN == Rtn ? actual : std::nullopt;
    }
    bool AgregaDatosCliente(const TDatosCliente& Cliente) override {
        guardados.append(Cliente);
        return true;
    }
    bool EliminaImportador(const QString&) override { return false; }
};

// Builds the JSON text of a notification answer with ids counting up from 101: for 3 it holds 101,
// 102 and 103, which makes the delivery order easy to check.
QString notificaciones(int cuantas) {
    TNotificaciones n;
    for (int i = 1; i <= cuantas; ++i) {
        TNotificacion x;
        x.Id = 100 + i;
        x.Asunto = QStringLiteral("Aviso %1").arg(i);
        n.Notificaciones.append(x);
    }
    return n.ToJSON();
}

QString respuestaVarias(const QStringList& descripciones) {
    TRespuestaVarias r;
    // The error block is created even when the list is empty; without it, DatErr would hold no
    // value and the append below would have nothing to write to.
    r.DatErr.emplace();
    for (const QString& d : descripciones) {
        TMensajeError m;
        // Every message carries the same code, so whatever the login concludes from one error and
        // not from another must come from its description.
        m.codError = QStringLiteral("E1");
        m.descripcion = d;
        r.DatErr->Mensages.append(m);
    }
    return r.ToJSON();
}

} // namespace

// Each test gets new globals, a new scenario and a new box recorder from init(). The QCOMPARE and
// QVERIFY macros return from the test function when they fail, so shared registrations are undone
// in cleanup(), which runs in that case too.
class TestSesion : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void contadoresDeSesionYClaves();
    void renovacion_data();
    void renovacion();
    void notificacionesEnOrdenConPausas();
    void tareaActivaHastaLaUltimaRenovacion();
    void cierreConServidorCaido();
    void cierreDuranteLaPausaNoRenueva_data();
    void cierreDuranteLaPausaNoRenueva();
    void fechaRespaldo();
    void logIn_data();
    void logIn();
    void logInConservaElToken();
    void botonAceptar_data();
    void botonAceptar();
    void aceptarOlvidaElTokenSoloSiCambia_data();
    void aceptarOlvidaElTokenSoloSiCambia();
    void dialogoNoSeCierraDuranteElLogIn();
    void claveDeImportadorErronea();

private:
    // Declared first and released last: the scenario and the box recorder are set up after the
    // globals and torn down before them.
    std::unique_ptr<TdmGlobales> g;
    std::unique_ptr<EscenarioSimulado> e;
    std::unique_ptr<qbx::MessageScript> cajas;
};

void TestSesion::init() {
    g = std::make_unique<TdmGlobales>();
    // The counter test calls UpdatePassCount itself and needs exact counts, and other tests run
    // the event loop for a while; a timer left running could act on the globals in between.
    g->Timer1->stop();
    e = std::make_unique<EscenarioSimulado>();
    // The server list and the current address both point to the loopback service, so a search for
    // a working server ends there as well.
    g->setServidoresQORVA({e->Base()});
    g->setServerUri(e->Base());
    g->UserIdQorvix = 10077;
    g->PassQorvix = QStringLiteral("q");
    g->UserId = 512;
    g->PassDuxel = QStringLiteral("d");
    cajas = std::make_unique<qbx::MessageScript>();
}

void TestSesion::cleanup() {
    // The receivers registered by the tests are locals that no longer exist at this point, so the
    // pointer is dropped before the rest is taken down.
    EstableceReceptorNotificaciones(nullptr);
    EstableceClientes(nullptr);
    cajas.reset();
    e.reset();
    g.reset();
}

void TestSesion::contadoresDeSesionYClaves() {
    SesionContada sesion;
    // The globals keep a pointer to this local object, so it is taken out again at the end of the
    // test, before the object goes out of scope.
    g->setSesionServicio(&sesion);
    g->setvToken(QStringLiteral("T"));
    g->ResetPassCount();
    for (int i = 0; i < 300; ++i)
        g->UpdatePassCount();
    QCOMPARE(sesion.renovaciones, 0);
    g->UpdatePassCount(); // the 301st second
    QCOMPARE(sesion.renovaciones, 1);
    // The loop runs 3299 times, i from 301 to 3599, which with the 301 calls before makes 3600:
    // the last call at which the passwords must still be there.
    for (int i = 301; i < 3600; ++i)
        g->UpdatePassCount();
    QCOMPARE(g->PassQorvix, QStringLiteral("q"));
    g->UpdatePassCount(); // the 3601st second
    QVERIFY(g->PassQorvix.isEmpty());
    QVERIFY(g->PassDuxel.isEmpty());
    // The hour limit wipes the passwords but leaves the token, so a session already begun can go
    // on.
    QCOMPARE(g->vToken(), QStringLiteral("T"));
    // Opening the login dialog restarts both periods.
    g->PassQorvix = QStringLiteral("q");
    for (int i = 0; i < 3000; ++i)
        g->UpdatePassCount();
    // Renewals went on during the 3000 calls, so the next check counts from here and not from
    // zero.
    const int antes = sesion.renovaciones;
    { TfrmUsrPass dialogo(nullptr); }
    // With the 3000 calls before, these 3600 would pass the hour limit; the password survives only
    // because building the dialog set the count back to zero.
    for (int i = 0; i < 3600; ++i)
        g->UpdatePassCount();
    QCOMPARE(g->PassQorvix, QStringLiteral("q"));
    // A renewal falls on every 301st call: the 11th comes at call 3311 and the 12th would need
    // call 3612, beyond the 3600 made here.
    QCOMPARE(sesion.renovaciones, antes + 11);
    g->setSesionServicio(nullptr);
}

void TestSesion::renovacion_data() {
    QTest::addColumn<Respuesta>("servidor");
    QTest::addColumn<Respuesta>("sesion");
    // Where the answer must change the flag, the row starts from the opposite value; where the
    // flag must be left alone, it starts true, so an unwanted reset would show.
    QTest::addColumn<bool>("antes");
    QTest::addColumn<bool>("despues");
    QTest::addColumn<bool>("pideNotificaciones");
    const Respuesta ok = Respuesta::Valor(QStringLiteral("OK"));
    QTest::newRow("aceptada") << ok << Respuesta::Cuerpo(QStringLiteral("{\"Respuesta\":\"OK\"}")) << false << true
                              << true;
    QTest::newRow("rechazada") << ok << Respuesta::Cuerpo(QStringLiteral("{\"Respuesta\":\"1NO\"}")) << true << false
                               << false;
    QTest::newRow("sin objeto") << ok << Respuesta::Cuerpo(QStringLiteral("null")) << true << false << false;
    // The session answer here is a refusal, which would turn the flag false if it were asked for.
    // The flag staying true shows that the renewal stops at the server check.
    QTest::newRow("servidor no disponible")
        << Respuesta::Valor(QStringLiteral("NO")) << Respuesta::Cuerpo(QStringLiteral("{\"Respuesta\":\"1NO\"}"))
        << true << true << false;
    // A failed call is not a refusal: the service has said nothing about the session, so the flag
    // keeps its value, unlike with the "1NO" answer.
    QTest::newRow("error del servicio") << ok << Respuesta::Estado(500) << true << true << false;
}

void TestSesion::renovacion() {
    QFETCH(Respuesta, servidor);
    QFETCH(Respuesta, sesion);
    QFETCH(bool, antes);
    QFETCH(bool, despues);
    QFETCH(bool, pideNotificaciones);
    e->Guion("VerificarServidorActivo", {servidor});
    e->Guion("AgregaSession", {sesion});
    // The text is deliberately broken JSON: the request for notices can then be seen in the list
    // of operations while the receiver must stay empty.
    e->Guion("ObtieneNotificacionesQORVA", {Respuesta::Valor(QStringLiteral("{ no es json"))});
    g->SessionOK = antes;
    PausasAnotadas pausas;
    Receptor receptor;
    EstableceReceptorNotificaciones(&receptor);
    TSesionServicioQORVA s(*g, &pausas);
    s.AgregaSession();
    // The flag is set before AgregaSession returns, not when the background work gets going, so a
    // close that follows at once already sees the task.
    QVERIFY(g->TaskActive);
    QVERIFY(s.EsperaTareas(20000));
    // The flag is cleared on this thread once the renewal's end is reported here, which can be
    // after EsperaTareas returns; the event loop has to run for it.
    QVERIFY(QTest::qWaitFor([&] { return !g->TaskActive; }, 5000));
    QCOMPARE(g->SessionOK.load(), despues);
    QCOMPARE(e->Operaciones().contains("ObtieneNotificacionesQORVA"), pideNotificaciones);
    QVERIFY(receptor.ids.isEmpty()); // unreadable notifications hand nothing over
    // One pause in every row, even when the server check fails: the wait comes before any request,
    // and no notices means no pauses between them.
    QCOMPARE(pausas.pausas, QList<int>{5000});
}

void TestSesion::notificacionesEnOrdenConPausas() {
    // Answers are used in order, one per request: the first renewal gets three notices and the
    // second gets none.
    e->Guion("ObtieneNotificacionesQORVA", {Respuesta::Valor(notificaciones(3)), Respuesta::Valor(QString())});
    PausasAnotadas pausas;
    Receptor receptor;
    EstableceReceptorNotificaciones(&receptor);
    TSesionServicioQORVA s(*g, &pausas);
    s.AgregaSession();
    QVERIFY(s.EsperaTareas(20000));
    // Checked straight after EsperaTareas, so the wait must also let through the deliveries queued
    // for this thread, not just the background work.
    QCOMPARE(receptor.ids, (QList<qint64>{101, 102, 103}));
    QCOMPARE(receptor.enHiloUI, (QList<bool>{true, true, true}));
    QCOMPARE(pausas.pausas, (QList<int>{5000, 5000, 5000})); // before the check, then between notices
    // An empty answer hands nothing over.
    s.AgregaSession();
    QVERIFY(s.EsperaTareas(20000));
    QCOMPARE(receptor.ids.size(), 3);
    // The renewal sends the control record.
    const QJsonObject cuerpo =
        QJsonDocument::fromJson(e->Peticiones("AgregaSession").value(0).value("cuerpo").toString().toUtf8()).object();
    QCOMPARE(cuerpo.value("AControlReg").toObject().value("Usuario").toInt(), 10077);
}

// Two renewals at once (one per show of the window): the task flag that closing waits for stays
// set until the second one has ended, not only the first.
void TestSesion::tareaActivaHastaLaUltimaRenovacion() {
    PausasRetenidas pausas;
    TSesionServicioQORVA s(*g, &pausas);
    s.AgregaSession();
    s.AgregaSession();
    pausas.sigue.release();
    // The first renewal asks for the notices last; its end then reaches this thread.
    QVERIFY(QTest::qWaitFor([&] { return e->Peticiones("ObtieneNotificacionesQORVA").size() == 1; }, 5000));
    // Gives the end of the first renewal time to be handled here. Without this wait the next check
    // could pass merely because that end had not arrived yet.
    QTest::qWait(200);
    QVERIFY(g->TaskActive);
    pausas.sigue.release();
    QVERIFY(s.EsperaTareas(20000));
    QVERIFY(QTest::qWaitFor([&] { return !g->TaskActive; }, 5000));
}

void TestSesion::cierreConServidorCaido() {
    TSesionServicioQORVA s(*g);
    s.CierraSession();
    // Both server checks come before the close itself, and the order is part of what is compared.
    QCOMPARE(e->Operaciones(), (QStringList{"VerificarServidorActivo2", "VerificarServidorActivo", "CierraSession"}));
    QVERIFY(g->LastError().isEmpty());

    // The list is replaced along with the address; with the old list the close could still find
    // the loopback service and succeed.
    g->setServidoresQORVA({qbxtest::ServidorCaido()});
    g->setServerUri(g->ServidoresQORVA().first());
    s.CierraSession(); // returns once the connection is refused
    QVERIFY(!g->LastError().isEmpty());
    // A failure while closing is left in LastError only; a box would hold up the end of the
    // program.
    QVERIFY(cajas->shown().isEmpty());
}

void TestSesion::cierreDuranteLaPausaNoRenueva_data() {
    QTest::addColumn<bool>("retenida");
    QTest::newRow("pausa real, cortada por el cierre") << false;
    QTest::newRow("pausa sustituida, terminada tras el cierre") << true;
}

// The window was shown (a renewal began its pause) and the program ends at once: the renewal gives
// up, so the session just closed is not opened again on the service once the program has gone.
void TestSesion::cierreDuranteLaPausaNoRenueva() {
    QFETCH(bool, retenida);
    PausasRetenidas pausas;
    // A null pause makes the service use its own, which closing can cut short. The held one knows
    // nothing of the close, so there the renewal must notice it by itself once the pause ends.
    TSesionServicioQORVA s(*g, retenida ? &pausas : nullptr);
    s.AgregaSession();
    s.CierraSession();
    // Released only after CierraSession has returned, so the renewal is certain to wake up with
    // the session already closed.
    if (retenida)
        pausas.sigue.release();
    QVERIFY(s.EsperaTareas(20000));
    QVERIFY(QTest::qWaitFor([&] { return !g->TaskActive; }, 5000));
    QVERIFY(!e->Operaciones().contains("AgregaSession"));
    QCOMPARE(e->Operaciones().count("CierraSession"), 1);
}

void TestSesion::fechaRespaldo() {
    TSesionServicioQORVA s(*g);
    QCOMPARE(s.ObtieneFechaRespaldo(true), 46027.4375);
    const QJsonObject c =
        QJsonDocument::fromJson(e->Peticiones("RecuperaFechaRespaldo").value(0).value("cuerpo").toString().toUtf8())
            .object()
            .value("AControlReg")
            .toObject();
    QCOMPARE(c.value("Usuario").toInt(), 10077);
    QCOMPARE(c.value("UsuarioDuxel").toInt(), 512);
    // The globals hold "q" and "d" at this point, so these checks show that the passwords are not
    // copied into the control record. A missing key also reads as empty text and passes.
    QCOMPARE(c.value("Clave").toString(), QString());
    QCOMPARE(c.value("ClaveDuxel").toString(), QString());
    QCOMPARE(c.value("IdSession").toString(), QString());

    e->Guion("RecuperaFechaRespaldo",
             {Respuesta::Estado(500, QStringLiteral("{\"error\":{\"message\":\"Sin respaldo\"}}"))});
    // Failure comes back as the value -4. The argument decides only whether a box is shown: false
    // stays silent, true shows the service's own message. The single scripted answer serves both
    // calls.
    QCOMPARE(s.ObtieneFechaRespaldo(false), -4.0);
    QVERIFY(cajas->shown().isEmpty());
    QCOMPARE(s.ObtieneFechaRespaldo(true), -4.0);
    QCOMPARE(cajas->shown().size(), 1);
    QCOMPARE(cajas->shown().first().titulo, QStringLiteral("ERROR"));
    QCOMPARE(cajas->shown().first().texto, QStringLiteral("Sin respaldo"));
}

void TestSesion::logIn_data() {
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<Respuesta>("respuesta");
    // Kept as int because the enum would need its own metatype to be a test column; logIn()
    // converts it back.
    QTest::addColumn<int>("verificacion"); // TVerificacionClave
    // 0 is success, 1 a failure on the QORVA side (server, session or token), and 2 a failed check
    // of the DUXEL or PECH password, which comes after those steps.
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("mensaje"); // empty: no box
    // True when the text was taken from the error list in the answer, false when it comes from the
    // login itself or from the QORVA side.
    QTest::addColumn<bool>("aduana");
    QTest::addColumn<bool>("claveErronea");
    const int ninguna = int(TVerificacionClave::Ninguna), duxel = int(TVerificacionClave::Duxel),
              pech = int(TVerificacionClave::Pech);
    QTest::newRow("servidor no responde OK")
        << "VerificarServidorActivo" << Respuesta::Valor(QStringLiteral("MANTENIMIENTO")) << ninguna << 1
        << "MANTENIMIENTO" << false << false;
    // The first character of the answer is a status and is cut from the message: "3Cuenta vencida"
    // is shown as "Cuenta vencida".
    QTest::newRow("sesion rechazada") << "AgregaSession"
                                      << Respuesta::Cuerpo(QStringLiteral("{\"Respuesta\":\"3Cuenta vencida\"}"))
                                      << ninguna << 1 << "Cuenta vencida" << false << false;
    QTest::newRow("sesion sin objeto")
        << "AgregaSession" << Respuesta::Cuerpo(QStringLiteral("null")) << ninguna << 1
        << QString::fromUtf8("ERROR: No se logró iniciar sesión(Espere un momento y vuelva a intentar).") << false
        << false;
    QTest::newRow("sin token") << "IniciaSession" << Respuesta::Valor(QString()) << ninguna << 1
                               << "Error en respuesta de servidor QORVA(Espere un momento y vuelva a intentar)."
                               << false << false;
    // A token text that begins with ERROR: is a refusal. The prefix and the blanks around the rest
    // are dropped, leaving "Clave invalida".
    QTest::newRow("token ERROR") << "IniciaSession" << Respuesta::Valor(QStringLiteral("ERROR:  Clave invalida "))
                                 << ninguna << 1 << "Clave invalida" << false << false;
    QTest::newRow("solo QORVA") << "" << Respuesta{} << ninguna << 0 << "" << false << false;
    QTest::newRow("DUXEL sin errores") << "VerificaClaveDUXEL" << Respuesta::Valor(QStringLiteral("{ }")) << duxel << 0
                                       << "" << false << false;
    QTest::newRow("DUXEL ilegible") << "VerificaClaveDUXEL" << Respuesta::Valor(QString()) << duxel << 2
                                    << "Error al verificar Usuario y clave DUXEL." << false << false;
    // Only the first description becomes the message; "otra" adds no second one.
    QTest::newRow("DUXEL con errores") << "VerificaClaveDUXEL"
                                       << Respuesta::Valor(respuestaVarias({"Clave DUXEL incorrecta", "otra"})) << duxel
                                       << 2 << "Clave DUXEL incorrecta" << true << false;
    // All the descriptions are searched for APP-11075, not just the one shown: here it stands in
    // the second while the message is the first. The next row shows that the mark is kept for
    // PECH.
    QTest::newRow("PECH con APP-11075") << "VerificaClavePECH"
                                        << Respuesta::Valor(
                                               respuestaVarias({"Usuario invalido", "Clave APP-11075 vencida"}))
                                        << pech << 2 << "Usuario invalido" << true << true;
    QTest::newRow("DUXEL con APP-11075 no marca")
        << "VerificaClaveDUXEL" << Respuesta::Valor(respuestaVarias({"APP-11075"})) << duxel << 2 << "APP-11075" << true
        << false;
    QTest::newRow("error HTTP") << "AgregaSession"
                                << Respuesta::Estado(500, QStringLiteral("{\"error\":{\"message\":\"Caido\"}}"))
                                << ninguna << 1 << "Caido" << false << false;
}

void TestSesion::logIn() {
    QFETCH(QString, operacion);
    QFETCH(Respuesta, respuesta);
    QFETCH(int, verificacion);
    QFETCH(int, codigo);
    QFETCH(QString, mensaje);
    QFETCH(bool, aduana);
    QFETCH(bool, claveErronea);
    // An empty operation leaves the scenario's default answers in place, which is the plain
    // successful login.
    if (!operacion.isEmpty())
        e->Guion(operacion, {respuesta});
    const TResultadoLogIn r =
        LogInServicio(*g, TVerificacionClave(verificacion), QStringLiteral("08011999000011"), QStringLiteral("clave"));
    QCOMPARE(r.Codigo, codigo);
    QCOMPARE(r.Mensajes.size(), mensaje.isEmpty() ? 0 : 1);
    if (!mensaje.isEmpty()) {
        QCOMPARE(r.Mensajes.first().texto, mensaje);
        QCOMPARE(r.Mensajes.first().aduana, aduana);
    }
    QCOMPARE(r.ClaveImportadorErronea, claveErronea);
    // The globals start without a token, so a successful login must have fetched the scenario's
    // one.
    if (codigo == 0)
        QCOMPARE(g->vToken(), QStringLiteral("TOKEN-SIMULADO"));
    if (verificacion == int(TVerificacionClave::Pech) && operacion == QLatin1String("VerificaClavePECH")) {
        const QJsonObject cuerpo =
            QJsonDocument::fromJson(e->Peticiones("VerificaClavePECH").value(0).value("cuerpo").toString().toUtf8())
                .object();
        QCOMPARE(cuerpo.value("ArtnImportador").toString(), QStringLiteral("08011999000011"));
        QCOMPARE(cuerpo.value("AClave").toString(), QStringLiteral("clave"));
    }
}

void TestSesion::logInConservaElToken() {
    // With a token already held, the login still opens the session but does not ask for another
    // token.
    g->setvToken(QStringLiteral("T0"));
    const TResultadoLogIn r = LogInServicio(*g, TVerificacionClave::Ninguna, {}, {});
    QCOMPARE(r.Codigo, 0);
    QVERIFY(g->SessionOK);
    QCOMPARE(g->vToken(), QStringLiteral("T0"));
    QVERIFY(!e->Operaciones().contains("IniciaSession"));
}

void TestSesion::botonAceptar_data() {
    QTest::addColumn<QString>("modo"); // "aduana", "importador", "solo"
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("claveQorva");
    // A customs user may leave the DUXEL password empty, an importer may not, and blanks count as
    // empty. The QORVA password is required in all three modes.
    QTest::addColumn<bool>("habilitado");
    QTest::newRow("aduana sin clave") << "aduana"
                                      << "512"
                                      << ""
                                      << "q" << true;
    QTest::newRow("aduana sin usuario") << "aduana"
                                        << ""
                                        << "d"
                                        << "q" << false;
    QTest::newRow("sin clave QORVA") << "aduana"
                                     << "512"
                                     << "d"
                                     << "  " << false;
    QTest::newRow("importador sin clave") << "importador"
                                          << "08011999000011"
                                          << " "
                                          << "q" << false;
    QTest::newRow("importador con clave") << "importador"
                                          << "08011999000011"
                                          << "k"
                                          << "q" << true;
    QTest::newRow("solo QORVA") << "solo"
                                << ""
                                << ""
                                << "q" << true;
    QTest::newRow("solo QORVA sin clave") << "solo"
                                          << ""
                                          << ""
                                          << "" << false;
}

void TestSesion::botonAceptar() {
    QFETCH(QString, modo);
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    QFETCH(QString, claveQorva);
    QFETCH(bool, habilitado);
    TfrmUsrPass d(nullptr);
    // The dialog has no mode setting: an importer is known by the 14-character limit and QORVA
    // alone by the hidden user field. Both are set before the texts, because the button is judged
    // again as the texts change.
    if (modo == QLatin1String("importador"))
        d.edUserIdDuxel->setMaxLength(14);
    // The dialog itself is never shown here, so isVisible() would be false for the field in every
    // row; only its own hidden state tells this mode apart.
    if (modo == QLatin1String("solo"))
        d.edUserIdDuxel->hide();
    d.edUserIdDuxel->setText(usuario);
    d.edClaveDuxel->setText(clave);
    d.edClaveQorvix->setText(claveQorva);
    QCOMPARE(d.btnAceptar->isEnabled(), habilitado);
}

void TestSesion::aceptarOlvidaElTokenSoloSiCambia_data() {
    QTest::addColumn<QString>("claveQorva");
    QTest::addColumn<QString>("claveDuxel");
    QTest::addColumn<bool>("olvida");
    QTest::newRow("igual") << "q"
                           << "d" << false;
    QTest::newRow("otra clave QORVA") << "q2"
                                      << "d" << true;
    QTest::newRow("otra clave DUXEL") << "q"
                                      << "d2" << true;
    // The typed text is compared before it is trimmed, so " q" counts as a change from "q" and
    // drops the token, although the password stored afterwards is the same.
    QTest::newRow("blancos alrededor") << " q"
                                       << "d" << true;
}

void TestSesion::aceptarOlvidaElTokenSoloSiCambia() {
    QFETCH(QString, claveQorva);
    QFETCH(QString, claveDuxel);
    QFETCH(bool, olvida);
    g->setvToken(QStringLiteral("T0"));
    TfrmUsrPass d(nullptr);
    d.edClaveQorvix->setText(claveQorva);
    d.edClaveDuxel->setText(claveDuxel);
    d.show();
    QTest::mouseClick(d.btnAceptar, Qt::LeftButton);
    // The click starts the login before it returns, so EnLogIn() is already true here and the wait
    // cannot end before the work has begun.
    QVERIFY(QTest::qWaitFor([&] { return !d.EnLogIn(); }, 20000));
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(g->PassQorvix, claveQorva.trimmed());
    QCOMPARE(g->PassDuxel, claveDuxel.trimmed());
    // A new token is requested only when the old one was dropped, so this call in the list is the
    // sign that the dialog forgot it.
    QCOMPARE(e->Operaciones().contains("IniciaSession"), olvida);
    QCOMPARE(g->vToken(), olvida ? QStringLiteral("TOKEN-SIMULADO") : QStringLiteral("T0"));
}

void TestSesion::dialogoNoSeCierraDuranteElLogIn() {
    // The delay keeps the login under way while the checks below try to close the dialog; an
    // immediate answer could end it first.
    e->Guion("AgregaSession", {Respuesta::Cuerpo(QStringLiteral("{\"Respuesta\":\"2Sin licencia\"}")).Retraso(800)});
    TfrmUsrPass d(nullptr);
    d.show();
    QTest::mouseClick(d.btnAceptar, Qt::LeftButton);
    QVERIFY(d.EnLogIn());
    QVERIFY(!d.btnCancelar->isEnabled());
    QVERIFY(!d.edClaveQorvix->isEnabled());
    // Escape goes through the dialog's reject and close() through its close event, so both ways
    // out have to be blocked during the login.
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!d.close());
    QVERIFY(d.isVisible());
    QVERIFY(QTest::qWaitFor([&] { return !d.EnLogIn(); }, 20000));
    // Refused: the box without the status character, the dialog open again for another try.
    QVERIFY(d.isVisible());
    QVERIFY(d.btnCancelar->isEnabled());
    QCOMPARE(cajas->shown().size(), 1);
    QCOMPARE(cajas->shown().first().titulo, QStringLiteral("Error QORVA"));
    QCOMPARE(cajas->shown().first().texto, QStringLiteral("Sin licencia"));
    QVERIFY(!g->SessionOK);
    // The same way out that was refused during the login works again once it has ended.
    d.reject();
    QVERIFY(!d.isVisible());
}

void TestSesion::claveDeImportadorErronea() {
    ClientesEnMemoria clientes;
    clientes.actual = TDatosCliente{};
    clientes.actual->RTN = QStringLiteral("08011999000011");
    clientes.actual->Clave = QStringLiteral("k");
    e->Guion("VerificaClavePECH", {Respuesta::Valor(respuestaVarias({"Clave APP-11075"}))});
    TfrmUsrPass d(nullptr, &clientes);
    // The title and the 14-character limit put the dialog in importer mode, so accepting checks
    // the password with VerificaClavePECH.
    d.lblTituloDuxel->setText(QStringLiteral("Usuario PECH"));
    d.edUserIdDuxel->setMaxLength(14);
    d.edUserIdDuxel->setText(QStringLiteral("08011999000011"));
    d.edClaveDuxel->setText(QStringLiteral("k"));
    d.show();
    QTest::mouseClick(d.btnAceptar, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !d.EnLogIn(); }, 20000));
    QVERIFY(d.isVisible());
    QCOMPARE(clientes.guardados.size(), 1);
    // The stored password is replaced by "-1", so the one the service rejected is no longer kept
    // in the client's record.
    QCOMPARE(clientes.guardados.first().Clave, QStringLiteral("-1"));
    QCOMPARE(cajas->shown().first().titulo, QStringLiteral("Error DUXEL"));
    // The globals still take the user and password as typed, even though the login was refused and
    // the dialog stays open.
    QCOMPARE(g->PECHClave, QStringLiteral("k"));
    QCOMPARE(g->PECHUserId, QStringLiteral("08011999000011"));
}

int main(int argc, char** argv) {
    // Tested before QApplication is built, so skipping needs no display.
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        return 77; // the loopback data service is not running: skipped
    // A full QApplication is needed because the tests show real widgets, and Receptor compares
    // threads through qApp; it must exist before the first init() creates the globals with their
    // timer.
    QApplication app(argc, argv);
    TestSesion prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_sesion.moc"
