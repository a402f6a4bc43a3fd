// The request worker behind its wait window, against the loopback data service: which operation
// each kind sends and how, the session token, the server check, the error lines, the image upload,
// cancellation, bad answers, and the window's counter.

#include "dm_Globales.h"
#include "escenario_simulado.h"
#include "frm_ProcesaWS.h"
#include "frm_UsrPass.h"
#include "qbx_almacenclientes.h"
#include "qbx_enlacesservicio.h"
#include "qbx_mensajes.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <functional>

using qbxtest::EscenarioSimulado;
using qbxtest::Respuesta;

namespace {

// Runs TfrmProcesaWS and its TWSThreadMan worker against EscenarioSimulado and compares the
// recorded requests with the results the window exposes. Tests set the globals and queue answers
// first, because the worker uses both once it runs. ejecuta then shows the window, keeps the event
// loop going until it hides and returns it, so its results can still be read. Tests of cancelling
// and of the counter handle the window directly instead. The helper here parses the body text kept
// with a recorded request; unreadable text gives an empty object, so the comparison fails instead
// of crashing.
QJsonObject cuerpoDe(const QJsonObject& peticion) {
    return QJsonDocument::fromJson(peticion.value("cuerpo").toString().toUtf8()).object();
}

// The payload travels as a string that itself holds JSON, so it needs a second parse after
// cuerpoDe. A missing member gives an empty object.
QJsonObject jsonDe(const QJsonObject& cuerpo, const char* miembro) {
    return QJsonDocument::fromJson(cuerpo.value(QLatin1String(miembro)).toString().toUtf8()).object();
}

TDatDec declaracion() {
    TDatDec d;
    d.Caratula.emplace();
    d.Caratula->idDeclarante = 512;
    // Bytes are set here so that declaracionLlevaAlDeclaranteYSinImagenes can show that they do
    // not go out.
    d.Poliza = QByteArray("poliza");
    return d;
}

// Answers of the customs system: one per message (code, description, reference).
QString respuestaConErrores(const QList<QStringList>& mensajes) {
    TRespuestaDec r;
    r.texto = QStringLiteral("texto de la respuesta");
    r.nroTransaccion = QStringLiteral("778");
    r.DatErr.emplace();
    for (const QStringList& m : mensajes) {
        TMensajeError e;
        e.codError = m.value(0);
        e.descripcion = m.value(1);
        e.refAdicional = m.value(2);
        r.DatErr->Mensages.append(e);
    }
    return r.ToJSON();
}

// A client store for one test. The lookup returns actual only when its RTN matches, and a save is
// appended to guardados without changing actual, so the test sees each write in order.
class ClientesEnMemoria : public IAlmacenClientes {
public:
    QList<TDatosCliente> guardados;
    std::optional<TDatosCliente> actual;
    QList<TFilaCliente> ListaClientes() override { return {}; }
    std::optional<TDatosCliente> BuscaDatosCliente(const QString& Rtn) override {
        return actual && actual->RTN == Rtn ? actual : std::nullopt;
    }
    bool AgregaDatosCliente(const TDatosCliente& Cliente) override {
        guardados.append(Cliente);
        return true;
    }
    bool EliminaImportador(const QString&) override { return false; }
};

// One request kind of the table: how it is built and what must go over the wire.
struct Clase {
    const char* fila;
    // A function instead of a ready request, because ejecuta moves the request into the window and
    // each run needs a fresh one.
    std::function<TSolicitudWS()> crea;
    const char* operacion;
    // When the operation has a control record, its member name must come first:
    // cadaClaseSuOperacion looks at the first entry to decide whether to check it.
    QStringList miembros;
};

// The declaration rows show how year and number choose the operation: 2026/5 is processed, 0/0 and
// 0/10 are liquidated, and 0/14001 to 0/14003 go to GeneraGuiaFactura. The year must be 0 for the
// last two groups.
QList<Clase> clases() {
    const QStringList cj{"ControlReg", "Json"};
    const QStringList acj{"AControlReg", "Json"};
    return {
        {"declaracion", [] { return TSolicitudWS::Declaracion(declaracion(), 2026, 5); }, "ProcesaDeclaracion", cj},
        {"liquidacion 0/0",
         [] { return TSolicitudWS::Declaracion(declaracion(), 0, 0); },
         "LiquidaDeclaracion",
         {"Json"}},
        {"liquidacion 0/10",
         [] { return TSolicitudWS::Declaracion(declaracion(), 0, 10); },
         "LiquidaDeclaracion",
         {"Json"}},
        {"guia 0/14001",
         [] { return TSolicitudWS::Declaracion(declaracion(), 0, 14001); },
         "GeneraGuiaFactura",
         {"AControlReg", "ATipoDato", "AJSon"}},
        {"factura 0/14002",
         [] { return TSolicitudWS::Declaracion(declaracion(), 0, 14002); },
         "GeneraGuiaFactura",
         {"AControlReg", "ATipoDato", "AJSon"}},
        {"carta de porte 0/14003",
         [] { return TSolicitudWS::Declaracion(declaracion(), 0, 14003); },
         "GeneraGuiaFactura",
         {"AControlReg", "ATipoDato", "AJSon"}},
        {"declaracion de valor", [] { return TSolicitudWS::DeclaracionValor(TDecVal{}, 2026, 7); },
         "RegistraDeclaracionValor", cj},
        {"canal", [] { return TSolicitudWS::SolicitudCanal(TSolCan{}, 2026, 5); }, "SolicitaCanal", cj},
        {"zona libre", [] { return TSolicitudWS::DeclaracionZonaLibre(TDuaZolIn{}); }, "DatosDeclaracionZive", cj},
        {"asocia documento", [] { return TSolicitudWS::AsociaDocumento(TAsocDoc{}, 2026, 5); }, "AsociaDocumento", cj},
        {"rectificacion", [] { return TSolicitudWS::Rectificacion(TRecDec{}, 2026, 5); }, "RectificaDeclaracion", cj},
        {"datos declaracion", [] { return TSolicitudWS::DatosDeclaracion(TRetDec{}); }, "DatosDeclaracion", cj},
        {"eventos", [] { return TSolicitudWS::EventosDua(TEvtDua{}); }, "ConsultaEventosDuas", cj},
        {"medios de transporte", [] { return TSolicitudWS::MediosTransporte(TRetMTra{}); }, "RetornaMediosTransporte",
         cj},
        {"corrige medios", [] { return TSolicitudWS::CorrigeMediosTransporte(TCorMTra{}); }, "CorrigeMediosTransporte",
         cj},
        {"anula rectificacion", [] { return TSolicitudWS::AnulaRectificacion(TAnuSolr{}, 2026, 5); },
         "AnulaSolicitudRectificacion", cj},
        {"asocia DVAs", [] { return TSolicitudWS::AsociaDVAS(TDVAAsoDUA{}, 2026, 5); }, "AsociaDVASDeclaracion", cj},
        {"asocia titulo", [] { return TSolicitudWS::AsociaDecTitulo(TAsoDecTit{}, 2026, 5); }, "AsociaDecTitulo", cj},
        {"imagenes declaracion", [] { return TSolicitudWS::ConsultaImagenesDec(TConsCargaDocImagenes{}, 2026, 5); },
         "ConsultaCargaDocumentosImagenes", cj},
        {"imagenes titulo", [] { return TSolicitudWS::ConsultaImagenesMan(TConsCargaManImagenes{}, 2026, 5); },
         "ConsultaCargaManImagenes", acj},
        {"manifiesto", [] { return TSolicitudWS::Manifiesto(TDatMan{}, 2026, 9); }, "RegistraManifiesto", cj},
        {"datos manifiesto",
         [] {
             TRetMan r;
             // The carrier must read as a whole number; errorAntesDeEnviar shows that "ABC" stops
             // the request before it is sent.
             r.transportista = QStringLiteral("512");
             return TSolicitudWS::DatosManifiesto(r);
         },
         "DatosManifiesto", cj},
        {"presenta", [] { return TSolicitudWS::PresentaManifiesto(TPresMan{}, std::nullopt, 2026, 9); },
         "PresentaManifiesto", cj},
        {"presenta con manifiesto",
         [] { return TSolicitudWS::PresentaManifiesto(TPresMan{}, TDatMan{}, 2026, 9); },
         "PresentaManifiesto2",
         {"ControlReg", "Json", "AJsonDatMan"}},
        {"corrige manifiesto", [] { return TSolicitudWS::CorrigeManifiesto(TCorrMan{}, 2026, 9); }, "CorrigeManifiesto",
         cj},
    };
}

} // namespace

class TestProcesaWS : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cadaClaseSuOperacion_data();
    void cadaClaseSuOperacion();
    void declaracionLlevaAlDeclaranteYSinImagenes();
    void sesion_data();
    void sesion();
    void servidorNoDisponible();
    void lineasDeError_data();
    void lineasDeError();
    void nroTransaccionNoEntero_data();
    void nroTransaccionNoEntero();
    void transitoNoEnviaNada();
    void cargaDeImagenes_data();
    void cargaDeImagenes();
    void cancelacionNoLlamaDespues();
    void globalesEsperanAlAbandonado();
    void respuestasMalas_data();
    void respuestasMalas();
    void errorAntesDeEnviar();
    void liquidacionLocalSinCatalogo();
    void claveCanceladaNoEnvia();
    void usuarioSinClaveAduanaNoPregunta();
    void nuevaClaveDeImportadorSeGuarda();
    void contadorYCerrar();
    void busquedaArancelSinContador();
    void claveWeb_data();
    void claveWeb();

private:
    // Runs the request behind its window until the window closes.
    std::unique_ptr<TfrmProcesaWS> ejecuta(TSolicitudWS solicitud,
                                           const std::function<void(TWSThreadMan&)>& prepara = {});
    std::unique_ptr<TdmGlobales> g;
    std::unique_ptr<EscenarioSimulado> e;
    std::unique_ptr<qbx::MessageScript> cajas;
};

void TestProcesaWS::init() {
    g = std::make_unique<TdmGlobales>();
    // Keeps the globals' timer from firing while a test waits in the event loop.
    g->Timer1->stop();
    e = std::make_unique<EscenarioSimulado>();
    g->setServidoresQORVA({e->Base()});
    g->setServerUri(e->Base());
    g->UserIdQorvix = 10077;
    g->PassQorvix = QStringLiteral("q");
    g->UserId = 512;
    g->PassDuxel = QStringLiteral("d");
    // With this off and a password present, no credentials dialog is due, and the default hook in
    // ejecuta fails the test if one appears.
    g->SiemprePedirClave = false;
    // A token at hand lets requests skip IniciaSession; the tests that need a session opened clear
    // it.
    g->setvToken(QStringLiteral("T0"));
    cajas = std::make_unique<qbx::MessageScript>();
}

void TestProcesaWS::cleanup() {
    // The reverse of init: the globals go last, after the message script and the scenario that
    // were set up on top of them.
    cajas.reset();
    e.reset();
    g.reset();
    // nuevaClaveDeImportadorSeGuarda installs a store that lives on its own stack, so the pointer
    // must be cleared before another test runs.
    qbx::servicio::EstableceClientes(nullptr);
}

std::unique_ptr<TfrmProcesaWS> TestProcesaWS::ejecuta(TSolicitudWS solicitud,
                                                      const std::function<void(TWSThreadMan&)>& prepara) {
    auto ventana = std::make_unique<TfrmProcesaWS>(nullptr, std::move(solicitud));
    // The hook replaces the real credentials dialog, which would block the run waiting for a user.
    // It marks the test as failed and answers Rejected, so the worker can still finish.
    ventana->Worker()->MuestraDialogoClaves = [](TfrmUsrPass&) {
        QTest::qFail("no se esperaba el dialogo de claves", __FILE__, __LINE__);
        return int(QDialog::Rejected);
    };
    // Runs after the default hook is set, so a test can replace MuestraDialogoClaves, and before
    // the window is shown.
    if (prepara)
        prepara(*ventana->Worker());
    ventana->show();
    // Waits in the event loop for at most 20 seconds. On a timeout the test is marked as failed
    // but the window is still returned, so callers need no null check.
    if (!QTest::qWaitFor([&] { return !ventana->isVisible(); }, 20000))
        QTest::qFail("la ventana no se cerro", __FILE__, __LINE__);
    return ventana;
}

void TestProcesaWS::cadaClaseSuOperacion_data() {
    QTest::addColumn<int>("indice");
    // The table carries only the index; the test calls clases again and picks the same row, so the
    // list must come out in the same order each time.
    const QList<Clase> lista = clases();
    for (int i = 0; i < lista.size(); ++i)
        QTest::newRow(lista[i].fila) << i;
}

void TestProcesaWS::cadaClaseSuOperacion() {
    QFETCH(int, indice);
    const Clase clase = clases().at(indice);
    TSolicitudWS solicitud = clase.crea();
    // Year and number are read before the request is moved into ejecuta, since the moved-from
    // object can no longer be relied on.
    const int anio = solicitud.AnioId, nro = solicitud.NroId;
    // Differs from PassDuxel, which is "d", so the control record shows which of the two passwords
    // was sent.
    g->PECHClave = QStringLiteral("clave pech");
    const auto ventana = ejecuta(std::move(solicitud));
    QVERIFY2(!ventana->Error(), qPrintable(ventana->Excepcion()));

    // The probe, the server check, then the operation; with a token at hand no session is opened.
    QCOMPARE(e->Operaciones(), (QStringList{"VerificarServidorActivo2", "VerificarServidorActivo", clase.operacion}));
    const QJsonObject p = e->Peticiones(QString::fromLatin1(clase.operacion)).value(0);
    QCOMPARE(p.value("metodo").toString(), QStringLiteral("POST"));
    QVERIFY(p.value("ruta").toString().endsWith(QStringLiteral("/QBXService/") + clase.operacion));
    const QJsonObject cuerpo = cuerpoDe(p);
    QStringList miembros = cuerpo.keys();
    QStringList esperados = clase.miembros;
    // Sorting both lists ignores member order, while an extra or a missing member still fails.
    miembros.sort();
    esperados.sort();
    QCOMPARE(miembros, esperados);
    const QString control =
        clase.miembros.first().endsWith(QLatin1String("ControlReg")) ? clase.miembros.first() : QString();
    // The suffix test accepts both ControlReg and AControlReg. For LiquidaDeclaracion the first
    // member is Json, control stays empty and this block is skipped.
    if (!control.isEmpty()) {
        const QJsonObject c = cuerpo.value(control).toObject();
        QCOMPARE(c.value("AnioId").toInt(), anio);
        QCOMPARE(c.value("NroId").toInt(), nro);
        QCOMPARE(c.value("Usuario").toInt(), 10077);
        QCOMPARE(c.value("UsuarioDuxel").toInt(), 512);
        // The declaration of value sends PECHClave where the other kinds send PassDuxel.
        QCOMPARE(c.value("ClaveDuxel").toString(), clase.operacion == QLatin1String("RegistraDeclaracionValor")
                                                       ? QStringLiteral("clave pech")
                                                       : QStringLiteral("d"));
    }
    if (clase.operacion == QLatin1String("GeneraGuiaFactura")) {
        static const char* const tipos[] = {"NROGUIAREMISION", "NROFACTURA", "NROCARTAPORTE"};
        // The number selects the data type: 14001 - 14001 = 0 gives NROGUIAREMISION, and 14003
        // gives index 2, NROCARTAPORTE.
        QCOMPARE(cuerpo.value("ATipoDato").toString(), QString::fromLatin1(tipos[nro - 14001]));
    }
    // For this kind PECHClave goes out twice, in the control record and as Declarante inside the
    // payload.
    if (clase.operacion == QLatin1String("RegistraDeclaracionValor"))
        QCOMPARE(jsonDe(cuerpo, "Json").value("Declarante").toString(), QStringLiteral("clave pech"));
    if (clase.operacion == QLatin1String("DatosManifiesto"))
        QCOMPARE(jsonDe(cuerpo, "Json").value("transportista").toString(), QStringLiteral("512"));
    // An answer without errors was read.
    QVERIFY(ventana->RespuestaDec() || ventana->RespuestaMan() || ventana->RespuestaVarios() ||
            ventana->RespuestaDti());
}

void TestProcesaWS::declaracionLlevaAlDeclaranteYSinImagenes() {
    TDatDec d = declaracion();
    // The request leaves the declarant at 0, so the 512 found in the sent cover can only come from
    // the globals' UserId.
    d.Caratula->idDeclarante = 0;
    TDocumento doc;
    doc.Imagen = QByteArray("png");
    d.Documentos.append(doc);
    // The returned window is dropped at once; the sent request can still be read because the
    // scenario keeps it.
    ejecuta(TSolicitudWS::Declaracion(d, 2026, 5));
    const QJsonObject json = jsonDe(cuerpoDe(e->Peticiones("ProcesaDeclaracion").value(0)), "Json");
    QCOMPARE(json.value("Caratula").toObject().value("idDeclarante").toInt(), 512);
    // A missing member also reads as an empty string, so this checks that no bytes travel, whether
    // or not the member is present.
    QCOMPARE(json.value("Poliza").toObject().value("$binary").toString(), QString());
    QCOMPARE(
        json.value("Documentos").toArray().first().toObject().value("Imagen").toObject().value("$binary").toString(),
        QString());
}

void TestProcesaWS::sesion_data() {
    QTest::addColumn<QString>("token"); // what IniciaSession answers
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("excepcion");
    QTest::newRow("token") << "T-NUEVO" << false << QString();
    // The "ERROR:" prefix is cut and the rest is kept as it stands, which is why the expected text
    // begins with a space.
    QTest::newRow("ERROR") << "ERROR: Usuario bloqueado" << true << " Usuario bloqueado";
    // An empty token counts as a failure too, with no text to show for it.
    QTest::newRow("vacio") << "" << true << "";
}

void TestProcesaWS::sesion() {
    QFETCH(QString, token);
    QFETCH(bool, error);
    QFETCH(QString, excepcion);
    // Without a token the worker has to call IniciaSession before the operation.
    g->setvToken(QString());
    e->Guion("IniciaSession", {Respuesta::Valor(token)});
    const auto ventana = ejecuta(TSolicitudWS::SolicitudCanal(TSolCan{}, 2026, 5));
    QCOMPARE(ventana->Error(), error);
    if (error) {
        QCOMPARE(ventana->Excepcion(), excepcion);
        // A failed login must not leave its answer behind as a token, or the next request would
        // use it and skip the login.
        QVERIFY(g->vToken().isEmpty());
        QVERIFY(!e->Operaciones().contains("SolicitaCanal"));
    } else {
        QCOMPARE(g->vToken(), token);
        QVERIFY(e->Operaciones().contains("SolicitaCanal"));
    }
    // One call in all rows: a failed login is not tried again.
    QCOMPARE(e->Peticiones("IniciaSession").size(), 1);
    QVERIFY(cajas->shown().isEmpty()); // SiemprePedirClave is off: the caller shows the failure
}

void TestProcesaWS::servidorNoDisponible() {
    // The first probe still passes; it is the second check that answers "NO" and ends the request
    // before SolicitaCanal.
    e->Guion("VerificarServidorActivo", {Respuesta::Valor(QStringLiteral("NO"))});
    const auto ventana = ejecuta(TSolicitudWS::SolicitudCanal(TSolCan{}, 2026, 5));
    QVERIFY(ventana->Error());
    QCOMPARE(ventana->Excepcion(), QStringLiteral("Servidor BD QORVA NO disponible"));
    QVERIFY(!e->Operaciones().contains("SolicitaCanal"));
}

void TestProcesaWS::lineasDeError_data() {
    QTest::addColumn<QString>("primera");
    QTest::addColumn<bool>("siemprePedir");
    QTest::newRow("APP-12262 en la segunda") << "Dato" << false;
    // The code is looked for in the first message only. The second message holds it in both rows,
    // yet this row alone turns SiemprePedirClave on, so that the next request asks for the
    // password.
    QTest::newRow("APP-12262 en la primera") << "Clave vencida APP-12262 reintente" << true;
}

void TestProcesaWS::lineasDeError() {
    QFETCH(QString, primera);
    QFETCH(bool, siemprePedir);
    e->Guion("SolicitaCanal",
             {Respuesta::Valor(respuestaConErrores({{"E12", primera, ""}, {"E13", "APP-12262 en otra", "campo 4"}}))});
    const auto ventana = ejecuta(TSolicitudWS::SolicitudCanal(TSolCan{}, 2026, 5));
    // Errors reported by the customs system are part of a good answer: they fill MensajesError,
    // while Error stays false.
    QVERIFY(!ventana->Error());
    // An empty reference still leaves its parentheses, as in "E12 - Dato()".
    QCOMPARE(ventana->MensajesError(), (QStringList{QStringLiteral("E12 - ") + primera + QStringLiteral("()"),
                                                    "E13 - APP-12262 en otra(campo 4)"}));
    QCOMPARE(ventana->Errores().size(), 2);
    QCOMPARE(ventana->texto(), QStringLiteral("texto de la respuesta"));
    QCOMPARE(ventana->nroTransaccion(), QStringLiteral("778"));
    QCOMPARE(g->SiemprePedirClave, siemprePedir);
}

void TestProcesaWS::nroTransaccionNoEntero_data() {
    QTest::addColumn<QString>("nro");
    QTest::addColumn<bool>("valido");
    QTest::newRow("entero") << "778" << true;
    // An empty number means the answer has none, which is valid and shows no box.
    QTest::newRow("ninguno") << "" << true;
    QTest::newRow("letras") << "TX-9001" << false;
    QTest::newRow("entero con letra") << "12A" << false;
    QTest::newRow("decimal") << "1.5" << false;
}

// A transaction number that is not a whole number makes the answer invalid: one box says so, the
// number is dropped so that filing the answer cannot fail on it, and the customs errors stay.
void TestProcesaWS::nroTransaccionNoEntero() {
    QFETCH(QString, nro);
    QFETCH(bool, valido);
    TRespuestaDec r;
    r.nroTransaccion = nro;
    r.fechaHoraTrn = QStringLiteral("2026-03-04T11:00:00");
    r.DatErr.emplace();
    TMensajeError m;
    m.codError = QStringLiteral("E17");
    m.descripcion = QStringLiteral("Peso bruto invalido");
    r.DatErr->Mensages.append(m);
    e->Guion("SolicitaCanal", {Respuesta::Valor(r.ToJSON())});
    const auto ventana = ejecuta(TSolicitudWS::SolicitudCanal(TSolCan{}, 2026, 5));
    QCOMPARE(ventana->MensajesError(), QStringList{"E17 - Peso bruto invalido()"});
    QCOMPARE(ventana->fechaHoraTrn(), r.fechaHoraTrn);
    QCOMPARE(ventana->nroTransaccion(), valido ? nro : QString());
    QStringList cajasVistas;
    // Each box becomes "title|text", so one comparison below checks the number of boxes, their
    // titles and their wording.
    for (const qbx::MensajeMostrado& caja : cajas->shown())
        cajasVistas << caja.titulo + u'|' + caja.texto;
    QCOMPARE(cajasVistas, valido ? QStringList() : QStringList{"ERROR|ERROR: Respuesta no valida."});
    // The free function must agree with what the window did with the same number.
    QCOMPARE(NroTransaccionValido(nro), valido);
}

void TestProcesaWS::transitoNoEnviaNada() {
    // A transit request passes both server checks but has no operation to send, so it ends with
    // the error for a missing answer.
    const auto ventana = ejecuta(TSolicitudWS::Transito(TDatDti{}, 2026, 3));
    QVERIFY(ventana->Error());
    QCOMPARE(ventana->Excepcion(), QStringLiteral("No se obtuvo respuesta de servidor DUXEL"));
    QCOMPARE(e->Operaciones(), (QStringList{"VerificarServidorActivo2", "VerificarServidorActivo"}));
}

void TestProcesaWS::cargaDeImagenes_data() {
    QTest::addColumn<bool>("errorEnLaSegunda");
    QTest::newRow("error en la segunda") << true;
    QTest::newRow("todas bien") << false;
}

void TestProcesaWS::cargaDeImagenes() {
    QFETCH(bool, errorEnLaSegunda);
    TCargaDocAsociaEtiquetas carga;
    carga.idDeclaracion = QStringLiteral("2026-1");
    // Two letters on purpose: the query after the upload must carry only the first, "A".
    carga.modalidadCarga = QStringLiteral("AX");
    for (const char* c : {"A", "B", "C"}) {
        TItemDocCargaDocImagenes doc;
        doc.codDocumento = QString::fromLatin1(c);
        carga.Documentos.append(doc);
    }
    const Respuesta bien = Respuesta::Valor(QStringLiteral("{ }"));
    const Respuesta mal = Respuesta::Valor(respuestaConErrores({{"E1", "Imagen ilegible", ""}}));
    // Answers are used in order, one for each upload. With the error in second place the third
    // answer stays unused, because the upload stops there.
    e->Guion("CargaDocumentosImagenes", {bien, errorEnLaSegunda ? mal : bien, bien});
    QList<int> subidos;
    // The callback gets the zero-based index of a document once its upload has succeeded, so a
    // failure on the second leaves only 0 in the list.
    const auto ventana = ejecuta(TSolicitudWS::CargaImagenes(carga, 2026, 5, [&](int i) { subidos.append(i); }));
    const QList<QJsonObject> envios = e->Peticiones("CargaDocumentosImagenes");
    if (errorEnLaSegunda) {
        QCOMPARE(envios.size(), 2);
        QCOMPARE(subidos, QList<int>{0});
        QCOMPARE(ventana->MensajesError(), QStringList{"E1 - Imagen ilegible()"});
        // The closing query goes out only when all documents were accepted.
        QVERIFY(!e->Operaciones().contains("ConsultaCargaDocumentosImagenes"));
        // The bar counts accepted documents: 1 when the second fails, 3 when all pass.
        QCOMPARE(ventana->ProgressBar1->value(), 1);
    } else {
        QCOMPARE(envios.size(), 3);
        QCOMPARE(subidos, (QList<int>{0, 1, 2}));
        const QJsonObject consulta =
            jsonDe(cuerpoDe(e->Peticiones("ConsultaCargaDocumentosImagenes").value(0)), "Json");
        QCOMPARE(consulta.value("modalidadCarga").toString(), QStringLiteral("A"));
        QCOMPARE(consulta.value("idDeclaracion").toString(), QStringLiteral("2026-1"));
        QCOMPARE(ventana->ProgressBar1->value(), 3);
    }
    // One document per call, in order.
    const QJsonArray docs = jsonDe(cuerpoDe(envios.value(1)), "Json").value("Documentos").toArray();
    QCOMPARE(docs.size(), 1);
    // The second call carries B in both rows, since the failing upload was sent as well.
    QCOMPARE(docs.first().toObject().value("codDocumento").toString(), QStringLiteral("B"));
}

void TestProcesaWS::cancelacionNoLlamaDespues() {
    // The delay keeps the call pending for 1.5 seconds, so the cancel below lands while the worker
    // is still waiting.
    e->Guion("SolicitaCanal", {Respuesta::Valor(QStringLiteral("{ }")).Retraso(1500)});
    auto ventana = std::make_unique<TfrmProcesaWS>(nullptr, TSolicitudWS::SolicitudCanal(TSolCan{}, 2026, 5));
    // Turns null when the worker object is deleted, which lets the test follow it after the window
    // has gone.
    QPointer<TWSThreadMan> worker = ventana->Worker();
    ventana->show();
    // Cancelling before the operation has gone out would test a different path, so the test waits
    // until the scenario has recorded it.
    QVERIFY(QTest::qWaitFor([&] { return e->Operaciones().contains("SolicitaCanal"); }, 10000));
    ventana->btnCancelarClick();
    QVERIFY(!ventana->isVisible());
    QVERIFY(ventana->Cancelado());
    // Cancelling is not an error, and an answer that arrives later must not show up as a result.
    QVERIFY(!ventana->Error());
    QVERIFY(!ventana->RespuestaDec());
    // The window goes at once; the worker ends later without touching it and frees itself.
    ventana.reset();
    QVERIFY(QTest::qWaitFor([&] { return worker.isNull(); }, 10000));
}

// A worker abandoned through "Cerrar" still reads the globals until its pending call returns:
// taking the globals down waits for it, so it never reaches a freed module. A worker that never
// ran holds nothing up.
void TestProcesaWS::globalesEsperanAlAbandonado() {
    // The window is destroyed without being shown, so its worker does not run and must leave the
    // count of running threads at 0.
    delete new TfrmProcesaWS(nullptr, TSolicitudWS::SolicitudCanal(TSolCan{}, 2026, 5));
    QCOMPARE(g->HilosEnCurso(), 0);

    e->Guion("SolicitaCanal", {Respuesta::Valor(QStringLiteral("{ }")).Retraso(1500)});
    auto ventana = std::make_unique<TfrmProcesaWS>(nullptr, TSolicitudWS::SolicitudCanal(TSolCan{}, 2026, 5));
    QPointer<TWSThreadMan> worker = ventana->Worker();
    // A worker is counted from the moment its window is built, before show.
    QCOMPARE(g->HilosEnCurso(), 1);
    ventana->show();
    QVERIFY(QTest::qWaitFor([&] { return e->Operaciones().contains("SolicitaCanal"); }, 10000));
    ventana->btnCancelarClick();
    ventana.reset();
    // The window is gone while the delayed call is pending, so the worker must still be alive and
    // running here.
    QVERIFY(worker && worker->isRunning());
    // Blocks until the abandoned worker has finished reading the globals; otherwise the check on
    // the next line could find it running.
    g.reset();
    QVERIFY(worker.isNull() || worker->isFinished());
    // A finished thread object may still await deletion, so the wait keeps the event loop going
    // until the pointer is null.
    QVERIFY(QTest::qWaitFor([&] { return worker.isNull(); }, 10000));
}

void TestProcesaWS::respuestasMalas_data() {
    QTest::addColumn<Respuesta>("respuesta");
    QTest::addColumn<QString>("texto");
    // Valid JSON of the wrong shape: DatErr is a number where the answer type expects an object.
    QTest::newRow("no es JSON de su clase") << Respuesta::Valor(QStringLiteral("{ \"DatErr\" : 5 }")) << "";
    QTest::newRow("JSON cortado") << Respuesta::Valor(QStringLiteral("{ \"texto\" : ")) << "";
    // The body is plain text but is declared as gzip, so decompression fails before any JSON is
    // read.
    QTest::newRow("no infla") << Respuesta::Cuerpo(QStringLiteral("{\"value\":\"{ }\"}")).DeclaraCodificacion("gzip")
                              << "La respuesta del servidor está dañada: no se pudo descomprimir.";
}

void TestProcesaWS::respuestasMalas() {
    QFETCH(Respuesta, respuesta);
    QFETCH(QString, texto);
    e->Guion("SolicitaCanal", {respuesta});
    const auto ventana = ejecuta(TSolicitudWS::SolicitudCanal(TSolCan{}, 2026, 5));
    QVERIFY(ventana->Error());
    QVERIFY(!ventana->Excepcion().isEmpty());
    // Only the gzip row fixes the wording; for the others an empty text means that any message
    // will do.
    if (!texto.isEmpty())
        QCOMPARE(ventana->Excepcion(), texto);
    QVERIFY(!ventana->RespuestaDec());
    QVERIFY(ventana->MensajesError().isEmpty());
    // init set the token to "T0", so a bad answer drops it and the next request must log in again.
    // errorAntesDeEnviar shows the opposite case.
    QVERIFY(g->vToken().isEmpty());
}

void TestProcesaWS::errorAntesDeEnviar() {
    TRetMan r;
    // The conversion to a whole number fails after the first probe and before the server check,
    // which is why one operation is recorded.
    r.transportista = QStringLiteral("ABC");
    const auto ventana = ejecuta(TSolicitudWS::DatosManifiesto(r));
    QVERIFY(ventana->Error());
    QCOMPARE(ventana->Excepcion(), QStringLiteral("'ABC' no es un valor entero válido"));
    QCOMPARE(e->Operaciones(), QStringList{"VerificarServidorActivo2"});
    // The failure came before the request was sent, so the session token is kept.
    QCOMPARE(g->vToken(), QStringLiteral("T0"));
}

void TestProcesaWS::liquidacionLocalSinCatalogo() {
    // These settings would normally bring up the credentials dialog and a login. Year 0 with
    // number 1 must cause neither: the hook in ejecuta would fail the test, and IniciaSession
    // would appear among the operations.
    g->SiemprePedirClave = true;
    g->setvToken(QString());
    const auto ventana = ejecuta(TSolicitudWS::Declaracion(declaracion(), 0, 1));
    QVERIFY(ventana->Error());
    QCOMPARE(ventana->Excepcion(), QStringLiteral("No se obtuvo respuesta de servidor DUXEL"));
    QCOMPARE(e->Operaciones(), (QStringList{"VerificarServidorActivo2", "VerificarServidorActivo"}));
}

void TestProcesaWS::claveCanceladaNoEnvia() {
    g->SiemprePedirClave = true;
    const auto ventana = ejecuta(TSolicitudWS::SolicitudCanal(TSolCan{}, 2026, 5), [](TWSThreadMan& w) {
        // Stands in for a user who closes the dialog without accepting it.
        w.MuestraDialogoClaves = [](TfrmUsrPass&) { return int(QDialog::Rejected); };
    });
    QVERIFY(ventana->Cancelado());
    QVERIFY(!ventana->Error());
    // "0" is what Excepcion holds when no exception occurred, also after a successful run such as
    // the tariff search.
    QCOMPARE(ventana->Excepcion(), QStringLiteral("0"));
    // The dialog is due after the first probe and before the server check, so rejecting it leaves
    // one recorded operation.
    QCOMPARE(e->Operaciones(), QStringList{"VerificarServidorActivo2"});
    QVERIFY(cajas->shown().isEmpty());
}

void TestProcesaWS::usuarioSinClaveAduanaNoPregunta() {
    // Users above 9998 need no customs password, so the cleared PassDuxel goes out empty and the
    // dialog stays away.
    g->UserId = 9999;
    g->PassDuxel.clear();
    TSolCan s;
    s.idDeclarante = 9999;
    const auto ventana = ejecuta(TSolicitudWS::SolicitudCanal(s, 2026, 5));
    QVERIFY(!ventana->Error());
    const QJsonObject c = cuerpoDe(e->Peticiones("SolicitaCanal").value(0)).value("ControlReg").toObject();
    QCOMPARE(c.value("ClaveDuxel").toString(), QString());
    QCOMPARE(c.value("UsuarioDuxel").toInt(), 9999);
}

void TestProcesaWS::nuevaClaveDeImportadorSeGuarda() {
    ClientesEnMemoria clientes;
    clientes.actual = TDatosCliente{};
    clientes.actual->RTN = QStringLiteral("08011999000011");
    // The stored password is what the dialog must show first; the hook reads it there before it
    // supplies a new one.
    clientes.actual->Clave = QStringLiteral("vieja");
    qbx::servicio::EstableceClientes(&clientes);
    g->SiemprePedirClave = true;
    TDecVal dv;
    dv.rtnImportador = QStringLiteral("08011999000011");
    QString mostrado;
    // The hook captures locals by reference, which works because ejecuta returns only after the
    // window has closed or the wait has run out.
    const auto ventana = ejecuta(TSolicitudWS::DeclaracionValor(dv, 2026, 7), [&](TWSThreadMan& w) {
        w.MuestraDialogoClaves = [&](TfrmUsrPass& d) {
            mostrado = d.edUserIdDuxel->text() + QLatin1Char('|') + d.edClaveDuxel->text();
            g->PECHClave = QStringLiteral("nueva"); // what the dialog stores on OK
            return int(QDialog::Accepted);
        };
    });
    QCOMPARE(mostrado, QStringLiteral("08011999000011|vieja"));
    // The store is written twice: first with "-1" in place of the old password, then with the new
    // one. The order matters, because the last write is what a later lookup would be expected to
    // find.
    QCOMPARE(clientes.guardados.size(), 2);
    QCOMPARE(clientes.guardados[0].Clave, QStringLiteral("-1"));
    QCOMPARE(clientes.guardados[1].Clave, QStringLiteral("nueva"));
    QCOMPARE(cuerpoDe(e->Peticiones("RegistraDeclaracionValor").value(0))
                 .value("ControlReg")
                 .toObject()
                 .value("ClaveDuxel")
                 .toString(),
             QStringLiteral("nueva"));
}

void TestProcesaWS::contadorYCerrar() {
    TfrmProcesaWS ventana(nullptr, TSolicitudWS::SolicitudCanal(TSolCan{}, 2026, 5));
    // The ticks are called by hand, so no real time passes: 299 seconds are 4 minutes and 59
    // seconds.
    for (int i = 0; i < 299; ++i)
        ventana.ThreadTimerTimer();
    QCOMPARE(ventana.lblSegundos->text(), QStringLiteral("04:59"));
    // isHidden reads the button's own state. isVisible would be false in any case here, since the
    // window has not been shown yet.
    QVERIFY(ventana.btnCancelar->isHidden());
    ventana.ThreadTimerTimer();
    QCOMPARE(ventana.lblSegundos->text(), QStringLiteral("05:00"));
    // The 300th tick, at five minutes, is what reveals the cancel button.
    QVERIFY(!ventana.btnCancelar->isHidden());
    // Escape and the window manager's close do nothing.
    ventana.show();
    QTest::keyClick(&ventana, Qt::Key_Escape);
    QVERIFY(!ventana.close());
    QVERIFY(ventana.isVisible());
    // The cancel handler does hide the window, unlike Escape and close.
    ventana.btnCancelarClick();
    QVERIFY(!ventana.isVisible());
}

void TestProcesaWS::busquedaArancelSinContador() {
    // This operation answers with plain text over two lines, not JSON, and texto must hand it back
    // unchanged.
    e->Guion("BuscaArancelQORVA", {Respuesta::Valor(QStringLiteral("0101.21.00\n3"))});
    const auto ventana = ejecuta(TSolicitudWS::BuscaArancel(QString(), QStringLiteral("caballos"), true));
    QVERIFY(ventana->lblSegundos->isHidden());
    // The tariff search runs without the elapsed-time display, so the label is hidden and the
    // timer does not tick.
    QVERIFY(!ventana->ThreadTimer->isActive());
    QVERIFY(!ventana->Error());
    QCOMPARE(ventana->Excepcion(), QStringLiteral("0"));
    QCOMPARE(ventana->texto(), QStringLiteral("0101.21.00\n3"));
    const QJsonObject cuerpo = cuerpoDe(e->Peticiones("BuscaArancelQORVA").value(0));
    QCOMPARE(cuerpo.value("ATexto").toString(), QStringLiteral("caballos"));
    QCOMPARE(cuerpo.value("AContarRegistros").toBool(), true);
}

void TestProcesaWS::claveWeb_data() {
    QTest::addColumn<QString>("claveDuxel");
    QTest::addColumn<QString>("claveWeb");
    QTest::addColumn<bool>("pideAlServicio");
    QTest::newRow("clave a mano") << "d"
                                  << "d" << false;
    // An empty PassDuxel makes the worker ask the service, and the answer "portal" becomes
    // PassDuxelWeb. A password typed by hand is copied over without a call.
    QTest::newRow("la del servicio") << ""
                                     << "portal" << true;
}

void TestProcesaWS::claveWeb() {
    QFETCH(QString, claveDuxel);
    QFETCH(QString, claveWeb);
    QFETCH(bool, pideAlServicio);
    g->UserId = 10001; // above 9998: no customs password needed
    g->PassDuxel = claveDuxel;
    // Scripted for both rows; in the first it must stay unused, which the last check confirms.
    e->Guion("RecuperaClaveDUXEL", {Respuesta::Valor(QStringLiteral("portal"))});
    const auto ventana = ejecuta(TSolicitudWS::ClaveWebDuxel(2000, 1));
    QVERIFY(!ventana->Error());
    QCOMPARE(ventana->Excepcion(), QStringLiteral("0"));
    QCOMPARE(g->PassDuxelWeb, claveWeb);
    QCOMPARE(e->Operaciones().contains("RecuperaClaveDUXEL"), pideAlServicio);
}

int main(int argc, char** argv) {
    // Checked before the application object is built, so a skipped run needs no display.
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        return 77; // the loopback data service is not running: skipped
    QApplication app(argc, argv);
    TestProcesaWS prueba;
    // qExec returns the number of failed tests, so the process ends with 0 only when none failed.
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_procesaws.moc"
