// The request runner: the outcome it hands back outlives the wait window, and the scripted runner
// of the tests answers from its queue, then through the wait window.

#include "dm_Globales.h"
#include "ejecutor_guionado.h"
#include "escenario_simulado.h"
#include "qbx_almacenclientes.h"
#include "qbx_ejecutorsolicitudes.h"
#include "qbx_enlacesservicio.h"
#include "qbx_mensajes.h"

#include <QtTest/QTest>

using qbx::servicio::TResultadoSolicitud;
using qbxtest::EjecutorGuionado;
using qbxtest::EscenarioSimulado;
using qbxtest::Respuesta;

namespace {

// Runs requests through EjecutorVentanaEspera and through EjecutorGuionado and checks the
// TResultadoSolicitud each hands back. init creates the globals, points them at the simulated
// service and then installs the message script; cleanup releases the three in the opposite order.
// A test queues service answers with Guion before it calls Ejecuta, then reads the outcome and the
// operations the scenario recorded. The declaration built here carries only a cover with declarant
// 512, the number init also sets as UserId.
TDatDec declaracion() {
    TDatDec d;
    d.Caratula.emplace();
    d.Caratula->idDeclarante = 512;
    return d;
}

} // namespace

class TestEjecutor : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void resultadoSobreviveLaVentana();
    void servidorCaidoEsError();
    void guionadoRespondeYLuegoReenvia();

private:
    std::unique_ptr<TdmGlobales> g;
    std::unique_ptr<EscenarioSimulado> e;
    std::unique_ptr<qbx::MessageScript> cajas;
};

void TestEjecutor::init() {
    g = std::make_unique<TdmGlobales>();
    // With the timer stopped, its timeout cannot fire while a request keeps the event loop
    // running.
    g->Timer1->stop();
    e = std::make_unique<EscenarioSimulado>();
    g->setServidoresQORVA({e->Base()});
    g->setServerUri(e->Base());
    g->UserIdQorvix = 10077;
    g->PassQorvix = QStringLiteral("q");
    g->UserId = 512;
    g->PassDuxel = QStringLiteral("d");
    g->SiemprePedirClave = false;
    g->setvToken(QStringLiteral("T0"));
    cajas = std::make_unique<qbx::MessageScript>();
}

void TestEjecutor::cleanup() {
    cajas.reset();
    e.reset();
    g.reset();
    qbx::servicio::EstableceClientes(nullptr);
}

void TestEjecutor::resultadoSobreviveLaVentana() {
    TRespuestaDec r;
    r.texto = QStringLiteral("texto");
    r.fechaHoraTrn = QStringLiteral("2026-12-19 08:00:00");
    r.nroTransaccion = QStringLiteral("778");
    r.DatErr.emplace();
    TMensajeError m;
    m.codError = QStringLiteral("E1");
    m.descripcion = QStringLiteral("Falta el RTN");
    m.refAdicional = QStringLiteral("Caratula");
    r.DatErr->Mensages.append(m);
    // The answer is r serialized, so the fields compared below make a full round trip through
    // ToJSON and the worker's parsing.
    e->Guion("ProcesaDeclaracion", {Respuesta::Valor(r.ToJSON())});

    const TResultadoSolicitud res =
        qbx::servicio::EjecutorVentanaEspera().Ejecuta(nullptr, TSolicitudWS::Declaracion(declaracion(), 2026, 5));
    QVERIFY(!res.Cancelado);
    QVERIFY2(!res.Error, qPrintable(res.Excepcion));
    QCOMPARE(res.NroTransaccion, QStringLiteral("778"));
    QCOMPARE(res.FechaHoraTrn, r.fechaHoraTrn);
    QCOMPARE(res.Texto, QStringLiteral("texto"));
    QVERIFY(res.ConErrores());
    // A line is code, " - ", description and the reference in parentheses, here E1, Falta el RTN
    // and Caratula.
    QCOMPARE(res.MensajesError, QStringList{"E1 - Falta el RTN(Caratula)"});
    // The typed answer is the outcome's own: the window and its worker are gone.
    QVERIFY(res.RespuestaDec && res.RespuestaDec->DatErr);
    QCOMPARE(res.RespuestaDec->DatErr->Mensages.value(0).descripcion, QStringLiteral("Falta el RTN"));
    QVERIFY(!res.RespuestaMan && !res.RespuestaDti && !res.RespuestaVarios);
}

void TestEjecutor::servidorCaidoEsError() {
    // The worker takes "NO" as an unavailable database and stops there, so SolicitaCanal is absent
    // from the recorded operations.
    e->Guion("VerificarServidorActivo", {Respuesta::Valor(QStringLiteral("NO"))});
    const TResultadoSolicitud res =
        qbx::servicio::EjecutorVentanaEspera().Ejecuta(nullptr, TSolicitudWS::SolicitudCanal(TSolCan{}, 2026, 5));
    QVERIFY(res.Error);
    QCOMPARE(res.Excepcion, QStringLiteral("Servidor BD QORVA NO disponible"));
    QVERIFY(!res.RespuestaDec);
    QVERIFY(!e->Operaciones().contains("SolicitaCanal"));
}

void TestEjecutor::guionadoRespondeYLuegoReenvia() {
    EjecutorGuionado ejecutor;
    // One queued outcome serves exactly one call: the first Ejecuta uses it up and the second
    // finds the queue empty and goes through the window.
    ejecutor.Encola(EjecutorGuionado::Cancelado());
    int vistas = 0;
    ejecutor.AlEjecutar = [&](const TSolicitudWS&) { ++vistas; };

    const TResultadoSolicitud primero = ejecutor.Ejecuta(nullptr, TSolicitudWS::SolicitudCanal(TSolCan{}, 2026, 5));
    QVERIFY(primero.Cancelado);
    QVERIFY(e->Operaciones().isEmpty()); // nothing went out for a scripted outcome

    const TResultadoSolicitud segundo = ejecutor.Ejecuta(nullptr, TSolicitudWS::SolicitudCanal(TSolCan{}, 2026, 6));
    QVERIFY(!segundo.Cancelado);
    QVERIFY(e->Operaciones().contains("SolicitaCanal"));
    // No answer was scripted for SolicitaCanal, so this relies on the scenario's default reply
    // being readable.
    QVERIFY(segundo.RespuestaDec);

    QCOMPARE(vistas, 2);
    QCOMPARE(ejecutor.Llamadas(), 2);
    // Requests are kept in call order, scripted or not: index 0 had number 5, index 1 has 6.
    QCOMPARE(ejecutor.Solicitudes().at(1).NroId, 6);
    QCOMPARE(ejecutor.Solicitudes().at(0).tipo, TSolicitudWS::Tipo::SolCan);
}

QTEST_MAIN(TestEjecutor)
#include "test_ejecutor.moc"
