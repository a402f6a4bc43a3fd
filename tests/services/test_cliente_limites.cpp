// The data-service client against hostile peers on the loopback: a redirect to another server gets
// neither the passwords nor the token, an answer that never ends is cut at the cap, a list whose
// reading would take gigabytes is refused within a capped child process, a trickled answer ends at
// the client's time-out counted from the start, and an error page reaches the box and the log only
// as a short head with its status, as does an answer cut short.

#include "par_hostil.h"
#include "qbx_clienteservicio.h"
#include "qbx_error.h"
#include "testsupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMutex>
#include <QtCore/QProcess>
#include <QtTest/QTest>

#include <zlib.h>

#include <cstdio>
#include <new>

using namespace qbx::servicio;
using qbxtest::ParHostil;

Q_DECLARE_METATYPE(ParHostil::Guion)

namespace {

QMutex gMutexBitacora;
QStringList gBitacora;
QtMessageHandler gManejadorPrevio = nullptr;

void guardaMensaje(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    {
        const QMutexLocker bloqueo(&gMutexBitacora);
        gBitacora << texto;
    }
    if (gManejadorPrevio && texto.size() < 4096)
        gManejadorPrevio(tipo, contexto, texto);
}

QByteArray gzip(const QByteArray& datos) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray salida(qsizetype(deflateBound(&z, uLong(datos.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
    z.avail_in = uInt(datos.size());
    z.next_out = reinterpret_cast<Bytef*>(salida.data());
    z.avail_out = uInt(salida.size());
    deflate(&z, Z_FINISH);
    salida.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    salida.squeeze();
    return salida;
}

// A JSON list of `n` empty objects.
QByteArray listaVacia(qint64 n) {
    QByteArray lista;
    lista.reserve(3 * n + 1);
    lista.append('[');
    for (qint64 i = 0; i < n; ++i)
        lista.append(i ? ",{}" : "{}");
    lista.append(']');
    return lista;
}

// The case a child process runs alone, its memory capped: the client reads the video list from a
// peer whose answer is `caso`. Exit 0: refused with qbx::Error (its text on stdout); 1: read;
// 2: the cap was hit.
int ejecutaHijo(int argc, char** argv, const QByteArray& caso) {
    QCoreApplication app(argc, argv);
    ParHostil par;
    ParHostil::Guion g;
    if (caso == "lista") {
        g.cuerpo = listaVacia(50 * 1024 * 1024 / 3);
    } else {
        g.cuerpo = gzip(listaVacia(100 * 1024 * 1024 / 3));
        g.cabeceras = {{"Content-Encoding", "gzip"}};
    }
    par.responde(g);
    TXDataClient cliente(par.base(), 120000, nullptr);
    // What the client may take: a few times the answer, never the gigabytes of reading it whole.
    if (!qbxtest::LimitaMemoria(qint64(1) << 30))
        return 3;
    try {
        const auto lista = cliente.ObtienerVideoTutoriales();
        std::printf("leida: %lld\n", static_cast<long long>(lista.size()));
        return 1;
    } catch (const qbx::Error& e) {
        std::printf("%s\n", e.message().toUtf8().constData());
        return 0;
    } catch (const std::bad_alloc&) {
        std::printf("sin memoria\n");
        return 2;
    }
}

} // namespace

class TestClienteLimites : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void redirecciones_data();
    void redirecciones();
    void respuestaInterminableSeCortaEnElTope();
    void listaQueNoCabeEnElPresupuesto_data();
    void listaQueNoCabeEnElPresupuesto();
    void goteoTerminaEnElPlazo();
    void textoDeErrorAcotado_data();
    void textoDeErrorAcotado();
};

void TestClienteLimites::initTestCase() {
    gManejadorPrevio = qInstallMessageHandler(guardaMensaje);
}

void TestClienteLimites::cleanupTestCase() {
    qInstallMessageHandler(gManejadorPrevio);
}

void TestClienteLimites::init() {
    const QMutexLocker bloqueo(&gMutexBitacora);
    gBitacora.clear();
}

void TestClienteLimites::redirecciones_data() {
    QTest::addColumn<int>("estado");
    QTest::addColumn<bool>("otroServidor");
    for (const int estado : {301, 302, 303, 307, 308})
        QTest::addRow("%d a otro servidor", estado) << estado << true;
    QTest::newRow("307 en el mismo servidor") << 307 << false;
}

void TestClienteLimites::redirecciones() {
    QFETCH(int, estado);
    QFETCH(bool, otroServidor);
    ParHostil servicio;
    ParHostil otro;
    ParHostil::Guion aceptada;
    aceptada.cuerpo = R"({"value":"sesion"})";
    otro.responde(aceptada);
    servicio.responde("/QBXService/Otra", aceptada);
    ParHostil::Guion redirige;
    redirige.estado = estado;
    redirige.razon = "Moved";
    redirige.cabeceras = {
        {"Location", (otroServidor ? otro.base().toLatin1() : servicio.base().toLatin1()) + "/QBXService/Otra"}};
    servicio.responde("/QBXService/IniciaSession", redirige);

    TXControlReg control;
    control.Clave = QStringLiteral("clave de aduana");
    control.ClaveDuxel = QStringLiteral("clave de la cuenta");
    TXDataClient cliente(servicio.base(), 10000, nullptr);
    if (!otroServidor) {
        // Within the service's own origin a redirect is followed, body and all.
        QCOMPARE(cliente.IniciaSession(control), QStringLiteral("sesion"));
        QCOMPARE(servicio.peticiones.size(), 2);
        QVERIFY(servicio.peticiones[1].cuerpo.contains("clave de aduana"));
        return;
    }
    try {
        cliente.IniciaSession(control);
        QFAIL("the other server's answer was taken");
    } catch (const qbx::Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("redirigió la petición a otro servidor (") + otro.base()),
                 qPrintable(e.message()));
    }
    QCOMPARE(servicio.peticiones.size(), 1);
    QVERIFY2(otro.peticiones.isEmpty(), "the other server was asked");
}

void TestClienteLimites::respuestaInterminableSeCortaEnElTope() {
    ParHostil par;
    ParHostil::Guion g;
    g.largoDeclarado = -1; // no length: it ends when the peer closes, which it would do only far past the cap
    g.relleno = kMaxRespuestaInflada + 64 * 1024 * 1024;
    par.responde(g);
    TXDataClient cliente(par.base(), 120000, nullptr);
    try {
        cliente.VerificarServidorActivo();
        QFAIL("the answer was taken");
    } catch (const qbx::Error& e) {
        QCOMPARE(e.message(), QStringLiteral("La respuesta del servidor excede el tamaño permitido."));
    }
    // Aborted at the cap: the peer never got out the rest (its socket buffers aside).
    QTRY_VERIFY(par.clienteSeFue);
    QVERIFY2(par.enviados <= kMaxRespuestaInflada + 32 * 1024 * 1024, qPrintable(QString::number(par.enviados)));
}

void TestClienteLimites::listaQueNoCabeEnElPresupuesto_data() {
    QTest::addColumn<QByteArray>("caso");
    QTest::newRow("50 MB of empty objects") << QByteArray("lista");
    QTest::newRow("gzip of 100 KB inflating to 100 MB of empty objects") << QByteArray("gzip");
}

void TestClienteLimites::listaQueNoCabeEnElPresupuesto() {
    QFETCH(QByteArray, caso);
    QProcess hijo;
    hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hijo"), QString::fromLatin1(caso)});
    QVERIFY(hijo.waitForFinished(100000));
    const QString salida = QString::fromUtf8(hijo.readAllStandardOutput()).trimmed();
    QCOMPARE(hijo.exitStatus(), QProcess::NormalExit);
    QVERIFY2(hijo.exitCode() == 0, qPrintable(QStringLiteral("%1: %2").arg(hijo.exitCode()).arg(salida)));
    QVERIFY2(salida.startsWith(QStringLiteral("La respuesta del servidor es demasiado grande para leerla")),
             qPrintable(salida));
}

void TestClienteLimites::goteoTerminaEnElPlazo() {
    ParHostil par;
    ParHostil::Guion g;
    // One byte every 50 ms: 10 s for the whole answer, each byte well within the time-out.
    g.cuerpo = "\"";
    g.relleno = 200;
    g.intervaloMs = 50;
    par.responde(g);
    TXDataClient cliente(par.base(), 500, nullptr);
    try {
        cliente.LiquidaDeclaracion(QStringLiteral("{}"));
        QFAIL("the trickled answer was waited for");
    } catch (const qbx::Error& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Tiempo de espera agotado")), qPrintable(e.message()));
    }
    QTRY_VERIFY(par.clienteSeFue);
    QVERIFY(!gBitacora.filter(QStringLiteral("LiquidaDeclaracion: Tiempo de espera agotado")).isEmpty());
}

void TestClienteLimites::textoDeErrorAcotado_data() {
    QTest::addColumn<ParHostil::Guion>("guion");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("contiene");

    ParHostil::Guion pagina;
    pagina.estado = 502;
    pagina.razon = "Bad Gateway";
    pagina.cabeceras = {{"Content-Type", "text/html"}};
    pagina.cuerpo = "<html><body><h1>Servicio en mantenimiento</h1>";
    pagina.relleno = 50 * 1024 * 1024;
    pagina.patron = "<p>detalle</p>\n";
    QTest::newRow("50 MB error page") << pagina << "Error HTTP 502 Bad Gateway: "
                                      << "Servicio en mantenimiento";

    ParHostil::Guion mensaje;
    mensaje.estado = 500;
    mensaje.razon = "Internal Server Error";
    mensaje.cuerpo = R"({"error":{"code":"X","message":")";
    mensaje.relleno = 50 * 1024 * 1024;
    mensaje.patron = "usuario bloqueado ";
    QTest::newRow("50 MB service message") << mensaje << "Error HTTP 500 Internal Server Error: "
                                           << "usuario bloqueado";

    ParHostil::Guion corto;
    corto.cuerpo = R"({"value":)";
    corto.largoDeclarado = 1000;
    QTest::newRow("short body, closed connection")
        << corto << "La respuesta del servidor llegó incompleta (HTTP 200, 9 bytes recibidos de 1000)"
        << "";
}

void TestClienteLimites::textoDeErrorAcotado() {
    QFETCH(ParHostil::Guion, guion);
    QFETCH(QString, inicio);
    QFETCH(QString, contiene);
    ParHostil par;
    par.responde(guion);
    TXDataClient cliente(par.base(), 120000, nullptr);
    QString texto;
    try {
        cliente.IniciaSession(TXControlReg{});
        QFAIL("the failure was taken as an answer");
    } catch (const qbx::Error& e) {
        texto = e.message();
    }
    QVERIFY2(texto.startsWith(inicio), qPrintable(texto.left(300)));
    QVERIFY(texto.contains(contiene));
    QVERIFY2(texto.size() <= 2100, qPrintable(QString::number(texto.size())));
    const QStringList registro = gBitacora.filter(QStringLiteral("TXDataClient.Llama"));
    QCOMPARE(registro.size(), 1);
    QVERIFY2(registro[0].size() <= 2300, qPrintable(QString::number(registro[0].size())));
    QVERIFY2(registro[0].contains(inicio.section(QLatin1Char(':'), 0, 0)), qPrintable(registro[0].left(300)));
    // The head is all that was waited for.
    if (guion.relleno > 0)
        QTRY_VERIFY(par.clienteSeFue);
}

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--hijo") == 0)
        return ejecutaHijo(argc, argv, argv[2]);
    QCoreApplication app(argc, argv);
    TestClienteLimites prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_cliente_limites.moc"
