// The backup transfer against the loopback S3 stand-in (scripts/fixtures/s3.sh) and the loopback
// data service: files on both sides of the part size up and down equal, the part that fails and
// the upload it aborts, a wrong secret, the header the service keeps or refuses, a receive without
// header, a failed download that keeps the old file, and the object's key.

#include "dm_Globales.h"
#include "escenario_simulado.h"
#include "frm_ProcesaWS.h"
#include "frm_UsrPass.h"
#include "qbx_clienteservicio.h"
#include "qbx_mensajes.h"
#include "qbx_respaldonube.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

using qbx::platform::s3::ClienteS3;
using qbx::platform::s3::Credencial;
using qbx::platform::s3::ParteSubida;
using qbx::platform::s3::Resultado;
using qbxtest::EscenarioSimulado;
using qbxtest::Respuesta;

namespace {

// Prefix that ends in an open parenthesis. The tests append the failure detail and the closing
// one, so a rejected part must read as this text plus "HTTP 500 - InternalError: parte
// rechazada)".
const QString kFallaSubida =
    QStringLiteral("Error al guardar respaldo en Data Storage QORVA.(Verifique configuración regional y/o zona "
                   "horaria de Windows que sea Honduras)(");
const QString kFallaDescarga =
    QStringLiteral("Error al obtener respaldo de Data Storage QORVA(Verifique configuración regional y/o zona "
                   "horaria de Windows que sea Honduras)(");
const QString kEncabezadoRechazado = QStringLiteral("Error al guardar encabezado del respaldo.");
const QString kCubeta = QStringLiteral("qorva.qbx");
// Taken from the service, so the boundary sizes used in the tests follow any change of the part
// size.
constexpr qint64 kParte = qbx::servicio::kTamanoParteRespaldo;

// Empty when the variable is unset, which requiereServidores() turns into a skip.
QString endpoint() {
    return qEnvironmentVariable("QBX_TEST_S3_ENDPOINT");
}

// The default argument is evaluated at each call. Passing another secret keeps the valid access
// key, so the server answers with a signature mismatch and not with an unknown key.
Credencial credencial(const QString& secreto = qEnvironmentVariable("QBX_TEST_S3_SECRET")) {
    Credencial c;
    c.ClaveAcceso = qEnvironmentVariable("QBX_TEST_S3_KEY");
    c.Secreto = secreto;
    return c;
}

// Seeded with the size, so the same size gives the same bytes on each run and a failure can be
// repeated. The buffer may start uninitialized because the loop writes every byte.
QByteArray datosAlAzar(qint64 tamano) {
    QByteArray datos(tamano, Qt::Uninitialized);
    QRandomGenerator generador{quint32(tamano)};
    for (qint64 i = 0; i < tamano; ++i)
        datos[i] = char(generador.generate() & 0xFF);
    return datos;
}

// WriteOnly truncates, so an existing file is replaced. The byte count is compared, so a short
// write also gives false.
bool escribe(const QString& archivo, const QByteArray& datos) {
    QFile f(archivo);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

// A file that cannot be opened gives a marker and not an empty array. Otherwise the empty-backup
// case would pass with no file on disk.
QByteArray lee(const QString& archivo) {
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

// Tamano is fixed at 10 whatever the object holds. The empty case of subeYBajaIguales() receives 0
// bytes under this header and still has to succeed.
QJsonObject encabezado() {
    return QJsonObject{{"MsjError", ""}, {"Tamano", 10}, {"Fecha", "2026-01-05T10:30:00"}, {"Id", 7}, {"IdTmp", 0}};
}

// The real client, counting what it is asked, with one part that can be made to fail.
class ClienteContado : public ClienteS3 {
public:
    using ClienteS3::ClienteS3;
    // Each counter goes up before the base class is called, so these count attempts and not
    // successes.
    int puts = 0, inicios = 0, completas = 0, abortos = 0;
    QList<int> partes;
    // Shared by PutObject() and SubeParte() in call order: one entry for a single PUT, one per
    // part for a multipart upload.
    QList<qint64> largos;
    // Part numbers start at 1, so 0 makes no part fail.
    int parteQueFalla = 0;

    Resultado PutObject(const QString& c, const QString& k, const QByteArray& d) override {
        ++puts;
        largos.append(d.size());
        return ClienteS3::PutObject(c, k, d);
    }
    Resultado IniciaMultiparte(const QString& c, const QString& k) override {
        ++inicios;
        return ClienteS3::IniciaMultiparte(c, k);
    }
    Resultado SubeParte(const QString& c, const QString& k, const QString& u, int n, const QByteArray& d) override {
        partes.append(n);
        largos.append(d.size());
        // The failing part is recorded above but never reaches the server. Texto is what has to
        // show up between the parentheses of the final message.
        if (n == parteQueFalla) {
            Resultado r;
            r.Estado = 500;
            r.Texto = QStringLiteral("HTTP 500 - InternalError: parte rechazada");
            return r;
        }
        return ClienteS3::SubeParte(c, k, u, n, d);
    }
    Resultado CompletaMultiparte(const QString& c, const QString& k, const QString& u,
                                 const QList<ParteSubida>& p) override {
        ++completas;
        return ClienteS3::CompletaMultiparte(c, k, u, p);
    }
    Resultado AbortaMultiparte(const QString& c, const QString& k, const QString& u) override {
        ++abortos;
        return ClienteS3::AbortaMultiparte(c, k, u);
    }
};

// Accepts everything without a network: for sizes no test server should receive.
class ClienteMudo : public ClienteS3 {
public:
    // The base class needs an address, but the upload operations are all overridden below, so
    // nothing is sent to it. Descarga() is not overridden, which makes this client fit for uploads
    // only.
    ClienteMudo() : ClienteS3(QUrl(QStringLiteral("http://127.0.0.1:9")), Credencial{}) {}
    qint64 enviados = 0;
    // One result serves all the calls: UploadId is there for the start of a multipart upload and
    // ETag for its parts.
    Resultado ok() const {
        Resultado r;
        r.Ok = true;
        r.Estado = 200;
        r.UploadId = QStringLiteral("u");
        r.ETag = "\"e\"";
        return r;
    }
    Resultado PutObject(const QString&, const QString&, const QByteArray& d) override {
        // Only the length is kept, so a backup of gigabytes does not pile up in memory.
        enviados += d.size();
        return ok();
    }
    Resultado IniciaMultiparte(const QString&, const QString&) override { return ok(); }
    Resultado SubeParte(const QString&, const QString&, const QString&, int, const QByteArray& d) override {
        enviados += d.size();
        return ok();
    }
    Resultado CompletaMultiparte(const QString&, const QString&, const QString&, const QList<ParteSubida>&) override {
        return ok();
    }
    Resultado AbortaMultiparte(const QString&, const QString&, const QString&) override { return ok(); }
};

} // namespace

// Qt Test runs init() and cleanup() around each test function and each of its data rows, so the
// members below never carry over from one row to the next. A slot ending in _data fills the table
// for the slot of the same name.
class TestRespaldo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void claveDelObjeto_data();
    void claveDelObjeto();
    void subeYBajaIguales_data();
    void subeYBajaIguales();
    void porLaVentana();
    void parteFallidaAborta();
    void secretoErroneo_data();
    void secretoErroneo();
    void encabezadoRechazado_data();
    void encabezadoRechazado();
    void sinEncabezadoNoTocaArchivo();
    void descargaFallidaConservaArchivo_data();
    void descargaFallidaConservaArchivo();
    void archivoMayorQueElTamanoDelEncabezado();
    void otraDireccionNoTransfiere();

private:
    // Builds the simulated service and its client, or marks the test as skipped. The skip does not
    // leave the calling test, so each caller must return at once on false; going on would
    // dereference null pointers.
    bool requiereServidores();
    TXControlReg control() const;
    QString claveDe() const { return qbx::servicio::ClaveRespaldo(control().Usuario, m_instalacion); }
    // servicio is built from the address e gives, so e has to exist first and is released after
    // it.
    std::unique_ptr<EscenarioSimulado> e;
    std::unique_ptr<qbx::servicio::TXDataClient> servicio;
    std::unique_ptr<QTemporaryDir> dir;
    QString m_instalacion;
};

bool TestRespaldo::requiereServidores() {
    if (endpoint().isEmpty()) {
        QTest::qSkip("QBX_TEST_S3_ENDPOINT is not set (scripts/fixtures/s3.sh)", __FILE__, __LINE__);
        return false;
    }
    if (qbxtest::DireccionServicioSimulado().isEmpty()) {
        QTest::qSkip("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)", __FILE__, __LINE__);
        return false;
    }
    // Created only after both checks, so a skipped test leaves the two pointers null.
    e = std::make_unique<EscenarioSimulado>();
    servicio = std::make_unique<qbx::servicio::TXDataClient>(e->Base(), 0, nullptr);
    return true;
}

void TestRespaldo::init() {
    dir = std::make_unique<QTemporaryDir>();
    // Each test its own object in the shared stand-in.
    m_instalacion = QStringLiteral("PRUEBA-") + QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
}

// Also runs after a failed or skipped test, when some pointers may be null; reset() accepts that.
// The client goes before the scenario it talks to, and the directory goes last, deleting the
// files.
void TestRespaldo::cleanup() {
    servicio.reset();
    e.reset();
    dir.reset();
}

// The seven-digit user makes the cut to five visible in the key: objects land under "12345/".
// AnioId is a recognizable value that subeYBajaIguales() looks for in the header request.
TXControlReg TestRespaldo::control() const {
    TXControlReg c;
    c.Usuario = 1234567;
    c.IdInstalacion = m_instalacion;
    c.AnioId = 5555;
    c.NroId = 0;
    return c;
}

// The key is at most the first five digits of the user, a slash, the installation in lower case
// and ".bck.zip". The rows for 12345 and 1234567 give the same key, so within such a group of
// users the installation alone tells objects apart.
void TestRespaldo::claveDelObjeto_data() {
    QTest::addColumn<int>("usuario");
    QTest::addColumn<QString>("instalacion");
    QTest::addColumn<QString>("clave");
    QTest::newRow("cuatro cifras") << 1234 << "AB12"
                                   << "1234/ab12.bck.zip";
    QTest::newRow("cinco cifras") << 12345 << "AB12"
                                  << "12345/ab12.bck.zip";
    QTest::newRow("siete cifras") << 1234567 << "AB12"
                                  << "12345/ab12.bck.zip";
    QTest::newRow("ocho cifras, cortado a cinco") << 87654321 << "x"
                                                  << "87654/x.bck.zip";
    QTest::newRow("todo en minusculas") << 10077 << "{9F2C-ABCD}"
                                        << "10077/{9f2c-abcd}.bck.zip";
}

void TestRespaldo::claveDelObjeto() {
    QFETCH(int, usuario);
    QFETCH(QString, instalacion);
    QFETCH(QString, clave);
    QCOMPARE(qbx::servicio::ClaveRespaldo(usuario, instalacion), clave);
}

// The limit is inclusive: exactly kParte bytes still go in one PUT, and one byte more starts a
// multipart upload of kParte and 1. An empty file is still sent, as one PUT of 0 bytes. The qint64
// cast in the first row is needed because Qt Test rejects a value whose type differs from the
// column's.
void TestRespaldo::subeYBajaIguales_data() {
    QTest::addColumn<qint64>("tamano");
    QTest::addColumn<int>("puts");
    QTest::addColumn<QList<qint64>>("largos");
    QTest::newRow("vacio") << qint64(0) << 1 << QList<qint64>{0};
    QTest::newRow("una parte justa, un PUT") << kParte << 1 << QList<qint64>{kParte};
    QTest::newRow("un byte mas, dos partes") << kParte + 1 << 0 << QList<qint64>{kParte, 1};
    QTest::newRow("tres partes") << 2 * kParte + 7 << 0 << QList<qint64>{kParte, kParte, 7};
}

void TestRespaldo::subeYBajaIguales() {
    QFETCH(qint64, tamano);
    QFETCH(int, puts);
    QFETCH(QList<qint64>, largos);
    if (!requiereServidores())
        return;
    const QByteArray datos = datosAlAzar(tamano);
    const QString origen = dir->filePath("backup.zip");
    QVERIFY(escribe(origen, datos));

    ClienteContado s3(QUrl(endpoint()), credencial());
    // 'B' sends the file and 'R', further down, receives it; both use the same key, derived from
    // control().
    const auto subida = qbx::servicio::TransfiereRespaldo(*servicio, s3, control(), QLatin1Char('B'), origen);
    // "0" is the success text. Error alone does not tell success, since failed uploads also leave
    // it false.
    QCOMPARE(subida.ErrorMsg, QStringLiteral("0"));
    QVERIFY(!subida.Error);
    QCOMPARE(s3.puts, puts);
    // The two ways exclude each other: a row with a PUT must not start a multipart upload, and a
    // row without one must start exactly one.
    QCOMPARE(s3.inicios, puts ? 0 : 1);
    QCOMPARE(s3.largos, largos);
    QCOMPARE(s3.abortos, 0);
    // The header carries the size sent, with the control record.
    const QList<QJsonObject> encabezados = e->Peticiones("GuardaHeaderRespaldo");
    QCOMPARE(encabezados.size(), 1);
    // The recorded body is a string that itself holds JSON, so it is parsed a second time.
    const QJsonObject cuerpo = QJsonDocument::fromJson(encabezados[0].value("cuerpo").toString().toUtf8()).object();
    QCOMPARE(cuerpo.value("ABckSize").toInteger(), tamano);
    QCOMPARE(cuerpo.value("AControlReg").toObject().value("AnioId").toInt(), 5555);

    // The receive asks the service for the header before the download, so the answer must be
    // scripted before the transfer starts.
    e->Guion("ObtieneHeaderRespaldo", {Respuesta::Valor(encabezado())});
    const QString destino = dir->filePath("recibido.zip");
    // Old content makes the receive replace a file. In the empty case any leftover byte of this
    // text would make the comparison fail.
    QVERIFY(escribe(destino, "un respaldo anterior, más largo o más corto"));
    const auto bajada = qbx::servicio::TransfiereRespaldo(*servicio, s3, control(), QLatin1Char('R'), destino);
    QCOMPARE(bajada.ErrorMsg, QStringLiteral("0"));
    QVERIFY(!bajada.Error);
    QVERIFY(lee(destino) == datos);
    // The two files are the one sent and the one received.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files).size(), 2); // no temporary file left
}

// The same round trip, driven through the window and the global settings it reads instead of a
// client passed in by the test.
void TestRespaldo::porLaVentana() {
    if (!requiereServidores())
        return;
    qbx::MessageScript cajas;
    TdmGlobales g;
    // Waiting for the window runs the event loop, in which this timer could otherwise fire.
    g.Timer1->stop();
    g.setServidoresQORVA({e->Base()});
    g.setServerUri(e->Base());
    // Five digits, so the folder in the key is the whole number, as the check at the end expects.
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    g.IdInstalacion = m_instalacion;
    g.AmazonConnectionInfo1 = {endpoint(), qEnvironmentVariable("QBX_TEST_S3_KEY"),
                               qEnvironmentVariable("QBX_TEST_S3_SECRET")};
    // Runs one transfer to its end: shows the window, waits up to 60 seconds for it to hide itself
    // and hands back message and error flag. The pair holds copies, because the window is
    // destroyed on return.
    auto ejecuta = [&](QChar tipo, const QString& archivo) {
        auto ventana = std::make_unique<TfrmProcesaWS>(nullptr, TSolicitudWS::Respaldo(archivo, tipo));
        // Replaced before show(), so that a password dialog becomes a test failure and does not
        // block the run waiting for a user.
        ventana->Worker()->MuestraDialogoClaves = [](TfrmUsrPass&) {
            QTest::qFail("no se esperaba el dialogo de claves", __FILE__, __LINE__);
            return int(QDialog::Rejected);
        };
        ventana->show();
        // qFail() records the failure but does not leave the lambda, so the pair is still
        // returned.
        if (!QTest::qWaitFor([&] { return !ventana->isVisible(); }, 60000))
            QTest::qFail("la ventana no se cerro", __FILE__, __LINE__);
        return std::make_pair(ventana->Worker()->ErrorMsg(), ventana->Error());
    };
    // One byte over the part size, so the window goes through the multipart upload.
    const QByteArray datos = datosAlAzar(kParte + 1);
    const QString origen = dir->filePath("QBXDAT.bck.zip");
    QVERIFY(escribe(origen, datos));
    const auto subida = ejecuta(QLatin1Char('B'), origen);
    QCOMPARE(subida.first, QStringLiteral("0"));
    QVERIFY(!subida.second);
    // No session is opened for the transfer, and the server is checked first.
    QCOMPARE(e->Operaciones().filter(QRegularExpression("Session|Respaldo|VerificarServidorActivo$")),
             QStringList({"VerificarServidorActivo", "GuardaHeaderRespaldo"}));

    e->Guion("ObtieneHeaderRespaldo", {Respuesta::Valor(encabezado())});
    const QString destino = dir->filePath("restaurado.bck.zip");
    const auto bajada = ejecuta(QLatin1Char('R'), destino);
    QCOMPARE(bajada.first, QStringLiteral("0"));
    QVERIFY(!bajada.second);
    QVERIFY(lee(destino) == datos);
    // The object is the installation's own.
    QBuffer objeto;
    objeto.open(QIODevice::WriteOnly);
    ClienteS3 s3(QUrl(endpoint()), credencial());
    // The key is spelled out here and not taken from ClaveRespaldo(), so the window's result is
    // checked against an independent value.
    QVERIFY(s3.Descarga(kCubeta, "10077/" + m_instalacion.toLower() + ".bck.zip", objeto).Ok);
    QCOMPARE(objeto.data().size(), datos.size());
}

void TestRespaldo::parteFallidaAborta() {
    if (!requiereServidores())
        return;
    const QString origen = dir->filePath("backup.zip");
    // Five parts, the last of one byte. With the third failing, parts 4 and 5 are left over to
    // show that sending stops.
    QVERIFY(escribe(origen, datosAlAzar(4 * kParte + 1)));
    ClienteContado s3(QUrl(endpoint()), credencial());
    s3.parteQueFalla = 3;
    const auto r = qbx::servicio::TransfiereRespaldo(*servicio, s3, control(), QLatin1Char('B'), origen);
    QCOMPARE(r.ErrorMsg, kFallaSubida + "HTTP 500 - InternalError: parte rechazada)");
    // A failed upload is reported in ErrorMsg only; the flag stays false.
    QVERIFY(!r.Error);
    // The failed part appears once: it is not tried again, and no later part follows.
    QCOMPARE(s3.partes, QList<int>({1, 2, 3}));
    QCOMPARE(s3.abortos, 1);
    QCOMPARE(s3.completas, 0);
    // The header is registered only after the object is complete, so the service never lists a
    // backup that was not stored.
    QVERIFY(e->Peticiones("GuardaHeaderRespaldo").isEmpty());
    // Nothing stays under the key.
    QBuffer objeto;
    objeto.open(QIODevice::WriteOnly);
    const Resultado bajada = s3.Descarga(kCubeta, claveDe(), objeto);
    QVERIFY(!bajada.Ok);
    // Parts 1 and 2 did reach the server, yet without completion they form no object. The check
    // relies on init() giving a key no earlier test has used.
    QCOMPARE(bajada.Estado, 404);
}

// The size picks the first request that gets refused. A single PUT reports the server's text as it
// is, while a multipart upload fails on its start and puts "ERROR UploadId: " before it.
void TestRespaldo::secretoErroneo_data() {
    QTest::addColumn<qint64>("tamano");
    QTest::addColumn<QString>("prefijo");
    QTest::newRow("un PUT") << qint64(1000) << QString();
    QTest::newRow("multiparte") << kParte + 1 << QStringLiteral("ERROR UploadId: ");
}

void TestRespaldo::secretoErroneo() {
    QFETCH(qint64, tamano);
    QFETCH(QString, prefijo);
    if (!requiereServidores())
        return;
    const QString origen = dir->filePath("backup.zip");
    QVERIFY(escribe(origen, datosAlAzar(tamano)));
    ClienteS3 s3(QUrl(endpoint()), credencial(QStringLiteral("no-es-el-secreto")));
    const auto r = qbx::servicio::TransfiereRespaldo(*servicio, s3, control(), QLatin1Char('B'), origen);
    QCOMPARE(r.ErrorMsg, kFallaSubida + prefijo +
                             "HTTP 403 Forbidden - SignatureDoesNotMatch: The request signature we "
                             "calculated does not match the signature you provided. Check your "
                             "key and signing method.)");
    QVERIFY(!r.Error);
    QVERIFY(e->Peticiones("GuardaHeaderRespaldo").isEmpty());
}

// A result of 1 counts as stored, while 0 and -3 count as refused. When the service answers with
// an error instead of a result, the message from its JSON goes into a different text, one that
// names the server and not Data Storage.
void TestRespaldo::encabezadoRechazado_data() {
    QTest::addColumn<Respuesta>("respuesta");
    QTest::addColumn<QString>("texto");
    QTest::newRow("resultado 0") << Respuesta::Valor(0) << kEncabezadoRechazado;
    QTest::newRow("resultado negativo") << Respuesta::Valor(-3) << kEncabezadoRechazado;
    QTest::newRow("resultado 1") << Respuesta::Valor(1) << QStringLiteral("0");
    QTest::newRow("el servicio falla") << Respuesta::Estado(500,
                                                            R"({"error":{"code":"X","message":"sin base de datos"}})")
                                       << QStringLiteral(
                                              "Error al guardar respaldo en servidor QORVA.(sin base de datos)");
}

void TestRespaldo::encabezadoRechazado() {
    QFETCH(Respuesta, respuesta);
    QFETCH(QString, texto);
    if (!requiereServidores())
        return;
    const QString origen = dir->filePath("backup.zip");
    QVERIFY(escribe(origen, "respaldo"));
    // The upload itself succeeds here; the scripted answer only decides what happens afterwards.
    e->Guion("GuardaHeaderRespaldo", {respuesta});
    ClienteS3 s3(QUrl(endpoint()), credencial());
    const auto r = qbx::servicio::TransfiereRespaldo(*servicio, s3, control(), QLatin1Char('B'), origen);
    QCOMPARE(r.ErrorMsg, texto);
    QVERIFY(!r.Error);
}

// A null header stops the receive before the file is touched. Unlike a failed download, this sets
// Error, and the parentheses stay empty because there is no detail to show.
void TestRespaldo::sinEncabezadoNoTocaArchivo() {
    if (!requiereServidores())
        return;
    const QString destino = dir->filePath("QBXDAT.bck.zip");
    QVERIFY(escribe(destino, "el respaldo de ayer"));
    e->Guion("ObtieneHeaderRespaldo", {Respuesta::Valor(QJsonValue::Null)});
    ClienteContado s3(QUrl(endpoint()), credencial());
    const auto r = qbx::servicio::TransfiereRespaldo(*servicio, s3, control(), QLatin1Char('R'), destino);
    QCOMPARE(r.ErrorMsg, QStringLiteral("Error al recuperar respaldo de servidor QORVA.()"));
    QVERIFY(r.Error);
    QCOMPARE(lee(destino), QByteArray("el respaldo de ayer"));
    // The listing must hold the old file alone, so a temporary file left behind would fail here.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"QBXDAT.bck.zip"});
}

// The first row never uploads, so the key made by init() has no object and gives 404. The second
// stores an object first, so its 403 can come only from the signature.
void TestRespaldo::descargaFallidaConservaArchivo_data() {
    QTest::addColumn<bool>("subido");
    QTest::addColumn<QString>("secreto");
    QTest::addColumn<QString>("estado");
    QTest::newRow("no hay objeto") << false << qEnvironmentVariable("QBX_TEST_S3_SECRET")
                                   << "HTTP 404 Not Found - NoSuchKey: The specified key does not exist.";
    QTest::newRow("secreto erroneo")
        << true << "no-es-el-secreto"
        << "HTTP 403 Forbidden - SignatureDoesNotMatch: The request signature we calculated does not match the "
           "signature you provided. Check your key and signing method.";
}

void TestRespaldo::descargaFallidaConservaArchivo() {
    QFETCH(bool, subido);
    QFETCH(QString, secreto);
    QFETCH(QString, estado);
    if (!requiereServidores())
        return;
    if (subido) {
        // Stored with the right secret whatever the row's own secret is, under the key the
        // transfer will ask for.
        ClienteS3 bueno(QUrl(endpoint()), credencial());
        QVERIFY(bueno.PutObject(kCubeta, claveDe(), "respaldo en la nube").Ok);
    }
    const QString destino = dir->filePath("QBXDAT.bck.zip");
    QVERIFY(escribe(destino, "el respaldo de ayer"));
    // With a valid header the transfer gets past the service and fails in the download itself.
    e->Guion("ObtieneHeaderRespaldo", {Respuesta::Valor(encabezado())});
    ClienteS3 s3(QUrl(endpoint()), credencial(secreto));
    const auto r = qbx::servicio::TransfiereRespaldo(*servicio, s3, control(), QLatin1Char('R'), destino);
    QCOMPARE(r.ErrorMsg, kFallaDescarga + estado + ")");
    QVERIFY(!r.Error);
    // The old backup survives although the transfer had already begun, so a new file may replace
    // it only once the download has succeeded.
    QCOMPARE(lee(destino), QByteArray("el respaldo de ayer"));
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"QBXDAT.bck.zip"});
}

// Needs the data service but no storage server, so it checks only that and builds the scenario
// itself instead of calling requiereServidores(). QSKIP works here because it returns from the
// test function directly.
void TestRespaldo::archivoMayorQueElTamanoDelEncabezado() {
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    e = std::make_unique<EscenarioSimulado>();
    servicio = std::make_unique<qbx::servicio::TXDataClient>(e->Base(), 0, nullptr);
    // 2 GiB, one byte past the header's 32-bit size, without taking the disk's room.
    const QString origen = dir->filePath("grande.zip");
    QFile f(origen);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 2147483648, where a signed 32-bit number ends at 2147483647. The cast comes before the shift
    // because 1 << 31 would not fit in an int.
    const qint64 tamano = qint64(1) << 31;
    QVERIFY(f.resize(tamano));
    f.close();
    ClienteMudo s3;
    const auto r = qbx::servicio::TransfiereRespaldo(*servicio, s3, control(), QLatin1Char('B'), origen);
    // The whole file is sent before the size is turned down: the limit belongs to the header, not
    // to the upload.
    QCOMPARE(s3.enviados, tamano);
    QCOMPARE(r.ErrorMsg, kEncabezadoRechazado);
    QVERIFY(!r.Error);
    // The text is the same as for a refused header, but here the service was never asked.
    QVERIFY(e->Peticiones("GuardaHeaderRespaldo").isEmpty());
}

// A direction other than 'B' or 'R' does nothing and reports nothing: the message is empty, not
// "0". The service address is one that is down, so a call to it would be expected to leave an
// error text.
void TestRespaldo::otraDireccionNoTransfiere() {
    ClienteMudo s3;
    qbx::servicio::TXDataClient nadie(qbxtest::ServidorCaido(), 0, nullptr);
    const QString archivo = dir->filePath("x.zip");
    // The file exists, so a missing file cannot be the reason that nothing is sent.
    QVERIFY(escribe(archivo, "x"));
    const auto r = qbx::servicio::TransfiereRespaldo(nadie, s3, control(), QLatin1Char(' '), archivo);
    QCOMPARE(r.ErrorMsg, QString());
    QVERIFY(!r.Error);
    QCOMPARE(s3.enviados, 0);
}

// Creates the application object the window test needs and runs the slots. The moc output is
// included after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestRespaldo)
#include "test_respaldo.moc"
