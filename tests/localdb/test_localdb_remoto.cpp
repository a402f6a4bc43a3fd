// The database sharing server and the remote mode: the account's path and the passwords, the
// operations of the stores through another workstation's server, several clients at once, a client
// that disappears with a transaction open, and what the server refuses.

#include "localdb_fixture.h"

#include "RemoteDBDatabase.h"
#include "RemoteDBServer.h"
#include "qbx_error.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QtTest>

#include <thread>

using qbxtest::EntornoPrueba;

namespace {

// Runs the sharing server and its clients in one process over the loopback address. The tests
// reach the server at three levels: a second TdmPluvexDat in remote mode, a TRemoteDBDatabase used
// directly, and bare HTTP requests or sockets that can send what the client would not. TestRemoto
// starts the server through a serving module, which has to come first because the client's address
// needs its port; ServidorPrueba starts one without a module when a test needs small limits. What
// a client did is then checked from the serving side or on a separate connection to the same base.
struct RespuestaCruda {
    // Stays 0 when no HTTP answer came, as after a timeout or a refused connection, because the
    // status attribute is then missing.
    int estado = 0;
    // Empty when the answer is not a JSON object, so looking up a member gives an undefined value
    // and not an error.
    QJsonObject cuerpo;
};

// One HTTP request as any program on the network could send it.
// With nam, on its kept-alive connections; without, on connections that close when it returns.
// With esperaMs, a request that gets no answer within it fails (status 0).
RespuestaCruda pide(const QString& url, const QByteArray& cuerpo, const QByteArray& usuario, const QByteArray& clave,
                    const QByteArray& metodo = "POST", QNetworkAccessManager* nam = nullptr, int esperaMs = 0) {
    QNetworkAccessManager propio;
    // A proxy set on the machine must not come between the test and a server on the loopback
    // address.
    propio.setProxy(QNetworkProxy::NoProxy);
    if (!nam)
        nam = &propio;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Null and empty differ here: a null user sends no Authorization header at all, while an empty
    // one would send a header with an empty name.
    if (!usuario.isNull())
        request.setRawHeader("Authorization", "Basic " + (usuario + ':' + clave).toBase64());
    if (esperaMs > 0)
        request.setTransferTimeout(esperaMs);
    QNetworkReply* reply = nam->sendCustomRequest(request, metodo, cuerpo);
    // A local event loop waits for the answer, because QNetworkAccessManager works through events
    // on the calling thread. It has no time limit unless esperaMs is given.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    RespuestaCruda r;
    r.estado = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.cuerpo = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return r;
}

QByteArray json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// What a raw connection got back: the status of the first answer (0 when none came) and whether
// the server closed the connection within the wait.
struct RespuestaSocket {
    int estado = 0;
    // Known apart from the status, since a server may answer and keep the connection, or close it
    // without a word.
    bool cerrada = false;
};

// Sends bytes on a connection of its own as any program could, then waits up to esperaMs for an
// answer and for the server to close.
RespuestaSocket envia(quint16 puerto, const QByteArray& bytes, int esperaMs = 3000) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, puerto);
    // Without a connection the result is status 0 and not closed, which differs from a server that
    // accepted and then closed.
    if (!socket.waitForConnected(3000))
        return {};
    socket.write(bytes);
    socket.waitForBytesWritten(1000);
    QByteArray recibido;
    RespuestaSocket r;
    QElapsedTimer reloj;
    reloj.start();
    // The loop does not stop at the answer, because whether the server closes afterwards is half
    // of the result. A connection that stays open therefore takes the whole of esperaMs. No event
    // loop runs meanwhile, so the answer depends on the server working outside this thread.
    while (reloj.elapsed() < esperaMs) {
        if (socket.state() != QAbstractSocket::ConnectedState) {
            r.cerrada = true;
            break;
        }
        if (socket.waitForReadyRead(50))
            recibido += socket.readAll();
    }
    // Picks up what arrived together with the close, which the loop leaves before reading.
    recibido += socket.readAll();
    // The prefix is 9 characters long, so the three digits start at position 9: HTTP/1.1 401 gives
    // 401.
    if (recibido.startsWith("HTTP/1.1 "))
        r.estado = recibido.mid(9, 3).toInt();
    return r;
}

// The value of the header for requests written by hand, in the same form that pide sends.
QByteArray basica(const QByteArray& usuario, const QByteArray& clave) {
    return "Basic " + (usuario + ':' + clave).toBase64();
}

// The sharing server of a database on its own, on a free port, with small limits.
struct ServidorPrueba {
    // Declared before the server, which works on a factory made from it, so the server is
    // destroyed first.
    TFireDacFirebirdConnection conexion;
    std::unique_ptr<TRemoteDBServer> servidor;

    explicit ServidorPrueba(const QString& base, const std::function<void(TRemoteDBServerOpciones&)>& ajusta = {})
        : conexion(QString(), base, QStringLiteral("SYSDBA"), QStringLiteral("clave-admin"), 0) {
        TRemoteDBServerOpciones opciones;
        // Port 0 lets the system choose a free one. The real number is known after Inicia, through
        // Puerto or Direccion.
        opciones.Puerto = 0;
        opciones.Cuenta = QStringLiteral("0");
        opciones.Clave = QStringLiteral("clave");
        // The test's changes must come before the server is built, because the options are handed
        // to its constructor.
        if (ajusta)
            ajusta(opciones);
        servidor = std::make_unique<TRemoteDBServer>(conexion.CreateFactory(), opciones);
        servidor->Inicia(nullptr);
    }
    // Direccion already ends with the account and a slash, so the name of the operation is simply
    // added.
    QString url(const char* operacion) const { return servidor->Direccion() + QLatin1String(operacion); }
    // A legitimate client's round trip: open an instance, run a query, close.
    bool sirve() const {
        // This opens an instance of its own and leaves the ones the test holds alone, so it also
        // tells whether the server has room for one more client.
        const RespuestaCruda abierta = pide(url("open"), "{}", "0", "clave");
        const QString instancia = abierta.cuerpo.value("instance").toString();
        if (abierta.estado != 200 || instancia.isEmpty())
            return false;
        const RespuestaCruda r =
            pide(url("execute"), json({{"instance", instancia}, {"sql", "SELECT 1 FROM RDB$DATABASE"}, {"rows", true}}),
                 "0", "clave");
        // Closing gives the slot back, so under a small MaxInstancias this check does not use up
        // the room of the requests that follow.
        pide(url("close"), json({{"instance", instancia}}), "0", "clave");
        return r.estado == 200 && r.cuerpo.value("rows").toArray().size() == 1;
    }
};

} // namespace

// Each test starts the server module and then, if it needs one, the client module. The two
// environments last for the whole run: init clears their errors and the opening methods replace
// their settings whole, so nothing of one test reaches the next.
class TestRemoto : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qbxtest::usaCarpetaMaquinaPrivada(); }
    void init();
    void cleanup();

    void sinServidorSiNoSeComparte();
    void sinClaveDelServidorNoSeComparte();
    void unSoloServidorPorEjecucion();
    void puertoOcupadoApagaElServidor();
    void cuentaDelCliente_data();
    void cuentaDelCliente();
    void claveRemotaIncorrecta();

    void operacionesAtravesDelServidor();
    void muchasFilasYDatosBinarios();
    void segundaTransaccionRemota();
    void clientesConcurrentes();
    void clienteQueDesapareceConTransaccionAbierta();
    void instanciaVencida();
    void confirmacionRemotaFallidaSeInforma();

    void peticionesRechazadas_data();
    void peticionesRechazadas();
    void cuerpoDemasiadoGrande();
    void limiteDeInstancias();

    void sentenciasDeUnCliente_data();
    void sentenciasDeUnCliente();
    void limitesAntesDeLaClave_data();
    void limitesAntesDeLaClave();
    void conexionesLentasYOciosas();
    void clientesQueDesaparecenEnTransaccion();
    void clienteSobreUnaConexion();
    void clienteConPeticionRechazada();
    void sentenciaSinFin();

private:
    // The serving workstation (local, sharing on a free port) and a client workstation.
    void abreServidor(int userIdQorvix = 1234567);
    // The defaults of both methods belong together: the same user number gives the same account,
    // and the password is the one the server expects. A test changes one of them to make the two
    // miss each other.
    void abreCliente(int userIdQorvix = 1234567, const QString& clave = QStringLiteral("clave-servidor"));
    QString direccionBase() const;

    QTemporaryDir m_dir;
    QString m_base;
    EntornoPrueba m_entornoServidor;
    EntornoPrueba m_entornoCliente;
    std::unique_ptr<TdmPluvexDat> m_servidor;
    std::unique_ptr<TdmPluvexDat> m_cliente;
};

void TestRemoto::init() {
    // The number keeps growing through tests and data rows, so each one starts from an untouched
    // copy under a new name.
    static int numero = 0;
    m_base = qbxtest::copiaBaseNueva(m_dir, QStringLiteral("remoto%1.fdb").arg(++numero));
    m_entornoServidor.limpiaErrores();
    m_entornoCliente.limpiaErrores();
}

void TestRemoto::cleanup() {
    // The client closes while its server still runs, so it can end its instance instead of running
    // into a dead address.
    m_cliente.reset();
    m_servidor.reset();
}

void TestRemoto::abreServidor(int userIdQorvix) {
    m_entornoServidor.modifica([&](TPluvexDatAjustes& a) {
        // Starts from plain local settings and then switches sharing on, so what an earlier test
        // changed, such as the cleared password, does not last.
        a = qbxtest::ajustesLocales(m_base);
        a.DoRemoteServer = true;
        a.UserIdQorvix = userIdQorvix;
    });
    // The second argument is the port to share on; 0 takes any free one, so tests do not fight
    // over a fixed number.
    m_servidor = std::make_unique<TdmPluvexDat>(m_entornoServidor, 0);
    m_servidor->AbrirBaseDatos();
    // A failed check here leaves this helper alone. The test goes on, so an error in a later step
    // may just be the result of this one.
    QCOMPARE(m_servidor->LastError(), QString());
    QVERIFY(m_servidor->ServidorRemoto());
    QVERIFY(m_servidor->ServidorRemoto()->Activo());
}

// Ends before the account, which the client adds from its own user number and the raw requests
// write themselves. It needs a server module that has been opened, as the port comes from there.
QString TestRemoto::direccionBase() const {
    return QStringLiteral("http://127.0.0.1:%1/QORVA/QBX/remotedb/").arg(m_servidor->ServidorRemoto()->Puerto());
}

void TestRemoto::abreCliente(int userIdQorvix, const QString& clave) {
    m_entornoCliente.modifica([&](TPluvexDatAjustes& a) {
        // The client names a valid local file too: in remote mode it must stay unused.
        a = qbxtest::ajustesLocales(m_base);
        a.RemoteDBUri = direccionBase();
        a.ClaveRemoteDB = clave;
        a.UserIdQorvix = userIdQorvix;
    });
    m_cliente = std::make_unique<TdmPluvexDat>(m_entornoCliente);
    // The outcome is not checked here, because several tests open a client that has to fail and
    // read its LastError.
    m_cliente->AbrirBaseDatos();
}

void TestRemoto::sinServidorSiNoSeComparte() {
    m_entornoServidor.modifica([&](TPluvexDatAjustes& a) { a = qbxtest::ajustesLocales(m_base); });
    TdmPluvexDat modulo(m_entornoServidor, 0);
    modulo.AbrirBaseDatos();
    QCOMPARE(modulo.LastError(), QString());
    // A null pointer and not a stopped server: with sharing off, the object is never made.
    QVERIFY(!modulo.ServidorRemoto());
}

void TestRemoto::sinClaveDelServidorNoSeComparte() {
    m_entornoServidor.modifica([&](TPluvexDatAjustes& a) {
        a = qbxtest::ajustesLocales(m_base);
        a.DoRemoteServer = true;
        a.ClaveServidorDB.clear();
    });
    TdmPluvexDat modulo(m_entornoServidor, 0);
    modulo.AbrirBaseDatos();
    // The local work goes on; sharing is off for the run.
    QCOMPARE(modulo.LastError(), QString());
    QVERIFY(modulo.IsDBConnected());
    // Either no server or a stopped one is accepted, since what counts is that nothing listens.
    QVERIFY(!modulo.ServidorRemoto() || !modulo.ServidorRemoto()->Activo());
    QVERIFY(m_entornoServidor.servidorApagado());
    // The setting itself is switched off, so other code that reads it sees that this workstation
    // does not share. It goes without an error for the user.
    QVERIFY(!m_entornoServidor.Ajustes().DoRemoteServer);
    QVERIFY(m_entornoServidor.errores().isEmpty());
}

void TestRemoto::unSoloServidorPorEjecucion() {
    abreServidor();
    // The module keeps ownership. The bare pointer stays valid because the module holds on to the
    // same object through closing and opening.
    TRemoteDBServer* primero = m_servidor->ServidorRemoto();
    // Opening a module that is already open must not start a second server nor restart the one in
    // use.
    m_servidor->AbrirBaseDatos();
    QCOMPARE(m_servidor->ServidorRemoto(), primero);
    QVERIFY(primero->Activo());
    // Closing the base stops the server but keeps the object, and the next opening starts that
    // same object again.
    m_servidor->CerrarBaseDatos();
    QVERIFY(!primero->Activo());
    m_servidor->AbrirBaseDatos();
    QCOMPARE(m_servidor->ServidorRemoto(), primero);
    QVERIFY(primero->Activo());
}

void TestRemoto::puertoOcupadoApagaElServidor() {
    QTcpServer ocupante;
    // This listener holds its port until the test ends, so the module finds it taken at both
    // attempts.
    QVERIFY(ocupante.listen(QHostAddress::Any, 0));
    m_entornoServidor.modifica([&](TPluvexDatAjustes& a) {
        a = qbxtest::ajustesLocales(m_base);
        a.DoRemoteServer = true;
    });
    TdmPluvexDat modulo(m_entornoServidor, ocupante.serverPort());
    modulo.AbrirBaseDatos();
    // Failing to share is no failure of opening: local work goes on, and the sharing setting is
    // turned off.
    QCOMPARE(modulo.LastError(), QString());
    QVERIFY(modulo.IsDBConnected());
    QVERIFY(modulo.ServidorRemoto());
    QVERIFY(!modulo.ServidorRemoto()->Activo());
    QVERIFY(!m_entornoServidor.Ajustes().DoRemoteServer);
    // The server object stays, so a later open does not try again.
    modulo.AbrirBaseDatos();
    QVERIFY(!modulo.ServidorRemoto()->Activo());
    QVERIFY(m_entornoServidor.errores().isEmpty());
}

void TestRemoto::cuentaDelCliente_data() {
    QTest::addColumn<int>("servidor");
    QTest::addColumn<int>("cliente");
    QTest::addColumn<QString>("cuenta"); // the account part of the path, empty when they do not meet

    QTest::newRow("sin cuenta") << 0 << 0 << "0";
    // Numbers up to 10000 give the account 0, so 10000 and 5 meet although they differ.
    QTest::newRow("bajo 10001 ambos son 0") << 10000 << 5 << "0";
    QTest::newRow("10001") << 10001 << 10001 << "10001";
    // From 10001 on, the first five digits are the account: 1234567 and 1234599 both give 12345,
    // while 2345678 in the next row gives 23456 and misses.
    QTest::newRow("siete cifras, mismas cinco primeras") << 1234567 << 1234599 << "12345";
    QTest::newRow("otra cuenta") << 1234567 << 2345678 << "";
}

void TestRemoto::cuentaDelCliente() {
    QFETCH(int, servidor);
    QFETCH(int, cliente);
    QFETCH(QString, cuenta);
    abreServidor(servidor);
    abreCliente(cliente);
    if (cuenta.isEmpty()) {
        // The client asks for an account the server does not serve, so it must end with an error
        // and without a connection.
        QVERIFY(!m_cliente->LastError().isEmpty());
        QVERIFY(!m_cliente->IsDBConnected());
        return;
    }
    QCOMPARE(m_cliente->LastError(), QString());
    // Both sides work the account out separately. This compares the server's own address with the
    // one built from the expected account.
    QCOMPARE(m_servidor->ServidorRemoto()->Direccion(), direccionBase() + cuenta + QLatin1Char('/'));
    QVERIFY(m_cliente->IsDBConnected());
}

void TestRemoto::claveRemotaIncorrecta() {
    abreServidor();
    // The account is the right one here, so the password is the single cause of the failure and
    // the message has to say so.
    abreCliente(1234567, QStringLiteral("otra"));
    QVERIFY(m_cliente->LastError().contains(QStringLiteral("contraseña")));
    QVERIFY(!m_cliente->IsDBConnected());
}

void TestRemoto::operacionesAtravesDelServidor() {
    abreServidor();
    abreCliente();
    QCOMPARE(m_cliente->LastError(), QString());
    QVERIFY(m_cliente->IsDBConnected());
    // Remote mode never touches the file: no direct connection, no listings, no documents to back up.
    QVERIFY_THROWS_EXCEPTION(qbx::Error, m_cliente->BeginTransaction2());
    QStringList lineas;
    QVERIFY_THROWS_EXCEPTION(qbx::Error, m_cliente->ExtractTableMetaData(QStringLiteral("GLOBALES"), lineas));
    // Asking for documents answers no, while the direct operations above raise an error. The local
    // file named in the settings must not be used for an answer.
    QVERIFY(!m_cliente->ExistenDatos());
    QVERIFY(!m_cliente->RealizaBackUp(m_dir.filePath(QStringLiteral("remoto.fbk"))));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("remoto.fbk"))));
    // The single error is that of the backup. The two exceptions went to the caller and were not
    // reported on top of that.
    QCOMPARE(m_entornoCliente.errores().size(), 1);
    m_entornoCliente.limpiaErrores();

    // With true as the last argument the second value joins the first on a new line instead of
    // replacing it, which gives ABC123, a line break and XYZ9.
    m_cliente->ActualizaDatoGlobal(QStringLiteral("frmdec.cbPlacaG"), QStringLiteral("T"), QStringLiteral("ABC123"),
                                   true);
    m_cliente->ActualizaDatoGlobal(QStringLiteral("frmdec.cbPlacaG"), QStringLiteral("T"), QStringLiteral("XYZ9"),
                                   true);
    // Read through the serving module, so the value is in the shared database and not just in
    // something the client remembers.
    QCOMPARE(m_servidor->ObtieneDatoGlobal(QStringLiteral("frmdec.cbPlacaG"), QStringLiteral("T")),
             QStringLiteral("ABC123\r\nXYZ9"));

    TDatosCliente cliente;
    cliente.RTN = QStringLiteral("08019000555555");
    cliente.Nombre = QStringLiteral("Remoto");
    cliente.Clave = QStringLiteral("portal");
    m_cliente->AgregaDatosCliente(cliente);
    QCOMPARE(m_servidor->BuscaDatosCliente(cliente.RTN)->Clave, QStringLiteral("portal"));
    QCOMPARE(m_cliente->BuscaDatosCliente(cliente.RTN)->Nombre, QStringLiteral("Remoto"));

    TImpresora impresora;
    impresora.Nombre = QStringLiteral("Remota");
    impresora.Campos << TCampoImpresora{QStringLiteral("RTN"), 1, 2, 3};
    QVERIFY(m_cliente->GuardaImpresora(impresora));
    // Compares the whole printer, its list of fields included, after it went through the client,
    // the server and the database.
    QCOMPARE(m_servidor->LeeImpresora(impresora.PrinterId), std::optional<TImpresora>(impresora));
    QCOMPARE(
        m_cliente->EjecutaQueryCampo(QStringLiteral("UPDATE IMPRESORAS SET NOMBRE = :VALUE"), QStringLiteral("Otra")),
        1);
    QCOMPARE(m_servidor->LeeImpresora(impresora.PrinterId)->Nombre, QStringLiteral("Otra"));
    QVERIFY(!m_cliente->InTransaction());
    QVERIFY(m_entornoCliente.errores().isEmpty());
}

void TestRemoto::muchasFilasYDatosBinarios() {
    abreServidor();
    qbxtest::ejecuta(*m_servidor, QStringLiteral("CREATE TABLE MUCHAS (ID INTEGER, DATOS BLOB SUB_TYPE 0)"));
    // One transaction for the 1234 inserts, committed before the client opens, so the client finds
    // the complete table.
    QVERIFY(m_servidor->BeginTransaction());
    auto inserta = m_servidor->CreateQuery(QStringLiteral("INSERT INTO MUCHAS (ID) VALUES (:ID)"));
    for (int i = 1; i <= 1234; ++i) {
        inserta->ParamByName(QStringLiteral("ID")).setAsInteger(i);
        inserta->ExecSQL();
    }
    m_servidor->EndTransaction();
    abreCliente();

    QByteArray binario(300 * 1024, '\0');
    // 7 and 256 share no factor, so each run of 256 bytes holds each byte value once, zeros and
    // line breaks included. A transport that treated the data as text would damage it.
    for (qsizetype i = 0; i < binario.size(); ++i)
        binario[i] = char(i * 7 % 256);
    QVERIFY(m_cliente->BeginTransaction());
    auto q = m_cliente->CreateQuery(QStringLiteral("UPDATE MUCHAS SET DATOS = :DATOS WHERE ID = 1000"));
    q->ParamByName(QStringLiteral("DATOS")).setAsBlob(binario);
    q->ExecSQL();
    QCOMPARE(q->RowsAffected(), 1);
    // More rows than one answer carries: the rest come as the reader moves on.
    q->setSQL(QStringLiteral("SELECT ID, DATOS FROM MUCHAS ORDER BY ID"));
    q->Open();
    int esperado = 1;
    while (!q->Eof()) {
        // The rows are ordered by ID and compared one by one with a counter, so a row lost or
        // repeated between two answers shows at once, with its number.
        QCOMPARE(q->FieldByName(QStringLiteral("ID")).AsInteger(), esperado);
        if (esperado == 1000)
            QCOMPARE(q->FieldByName(QStringLiteral("DATOS")).AsBytes(), binario);
        else
            QVERIFY(q->FieldByName(QStringLiteral("DATOS")).IsNull());
        ++esperado;
        q->Next();
    }
    // The counter starts at 1 and moves on after each row, so 1234 rows leave it at 1235. A lower
    // value means the reading stopped early.
    QCOMPARE(esperado, 1235);
    // A query closed before its end leaves nothing behind.
    q->Open();
    // Closes the query with more rows still waiting on the server; the commit that follows must
    // not be hindered by it.
    q->Close();
    m_cliente->EndTransaction();
}

void TestRemoto::segundaTransaccionRemota() {
    abreServidor();
    abreCliente();
    QVERIFY(m_cliente->BeginTransaction());
    // The second start is refused with a message, and the transaction already open is kept and not
    // replaced.
    QVERIFY(!m_cliente->BeginTransaction());
    QCOMPARE(m_entornoCliente.errores(), QStringList{QStringLiteral("Ya existe transacción.")});
    QVERIFY(m_cliente->InTransaction());
    m_cliente->BackoutTransaction();
    QVERIFY(!m_cliente->InTransaction());
    // Ending or undoing without a transaction does nothing and reports nothing, so the count of
    // errors stays at 1.
    m_cliente->EndTransaction();
    m_cliente->BackoutTransaction();
    QCOMPARE(m_entornoCliente.errores().size(), 1);
}

void TestRemoto::clientesConcurrentes() {
    abreServidor();
    qbxtest::ejecuta(*m_servidor, QStringLiteral("CREATE TABLE CONCURRENTES (HILO INTEGER, N INTEGER)"));
    abreCliente();
    QCOMPARE(m_cliente->LastError(), QString());
    // 4 threads with 15 rows each make the 60 rows expected at the end.
    constexpr int kHilos = 4;
    constexpr int kFilas = 15;
    std::vector<std::thread> hilos;
    std::atomic<int> fallos{0};
    for (int h = 0; h < kHilos; ++h) {
        // The thread's number is taken by value because the loop goes on changing h. The rest is
        // taken by reference, which holds because the threads are joined before this method ends.
        hilos.emplace_back([&, h] {
            // An exception that left the thread's function would end the whole program, so it is
            // counted as a failure and checked on the main thread.
            try {
                for (int n = 0; n < kFilas; ++n) {
                    // Transactions belong to the calling thread: four can be open on the same
                    // module at once, while a second one in the same thread is refused.
                    if (!m_cliente->BeginTransaction()) {
                        ++fallos;
                        continue;
                    }
                    auto q = m_cliente->CreateQuery(QStringLiteral("INSERT INTO CONCURRENTES VALUES (:H, :N)"));
                    q->ParamByName(QStringLiteral("H")).setAsInteger(h);
                    q->ParamByName(QStringLiteral("N")).setAsInteger(n);
                    q->ExecSQL();
                    m_cliente->EndTransaction();
                }
            } catch (const std::exception&) {
                ++fallos;
            }
        });
    }
    // The threads must be finished before the counts are read, as both the failures and the rows
    // are still changing until then.
    for (std::thread& t : hilos)
        t.join();
    QCOMPARE(fallos.load(), 0);
    QCOMPARE(qbxtest::consulta(*m_servidor, QStringLiteral("SELECT COUNT(*) FROM CONCURRENTES")),
             QString::number(kHilos * kFilas));
    QCOMPARE(qbxtest::consulta(*m_servidor, QStringLiteral("SELECT COUNT(DISTINCT HILO) FROM CONCURRENTES")),
             QString::number(kHilos));
    // Each thread of the client worked on an instance of its own.
    QVERIFY(m_servidor->ServidorRemoto()->NumInstancias() >= kHilos);
}

void TestRemoto::clienteQueDesapareceConTransaccionAbierta() {
    abreServidor();
    // The user number 1234567 gives the account 12345, which is both part of the path and the user
    // name. Raw requests are used because a module would close its instance in good order.
    const QString modulo = direccionBase() + QStringLiteral("12345/");
    const RespuestaCruda abierta = pide(modulo + "open", "{}", "12345", "clave-servidor");
    QCOMPARE(abierta.estado, 200);
    const QString instancia = abierta.cuerpo.value("instance").toString();
    QVERIFY(!instancia.isEmpty());
    QCOMPARE(pide(modulo + "begin", json({{"instance", instancia}}), "12345", "clave-servidor").estado, 200);
    const RespuestaCruda insercion =
        pide(modulo + "execute",
             json({{"instance", instancia},
                   {"sql", "INSERT INTO IMPORTADORES (RTN, NOMBRE) VALUES (:RTN, :NOMBRE)"},
                   {"params",
                    QJsonObject{{"RTN", QJsonArray{"s", "99999999999999"}}, {"NOMBRE", QJsonArray{"s", "Fantasma"}}}}}),
             "12345", "clave-servidor");
    QCOMPARE(insercion.estado, 200);
    // A statement that fails still answers with status 200 and carries an error member, so the
    // status alone proves nothing.
    QVERIFY(!insercion.cuerpo.contains("error"));
    QCOMPARE(insercion.cuerpo.value("affected").toInt(), 1);
    // The client goes away without a word. Until its instance times out its work is invisible...
    QVERIFY(!m_servidor->BuscaDatosCliente(QStringLiteral("99999999999999")).has_value());
    TRemoteDBServer* servidor = m_servidor->ServidorRemoto();
    // With the present time nothing has been idle for long, so nothing is dropped, although the
    // connections of those requests are already gone.
    QCOMPARE(servidor->DescartaInactivas(TRemoteDBServer::Reloj()), 0);
    // ...then it is rolled back and dropped, and the row's key is free again.
    QCOMPARE(servidor->DescartaInactivas(TRemoteDBServer::Reloj() + 241000), 1);
    // The instance is dropped by passing a clock 241000 ahead, which saves the test a real wait. A
    // commit that arrives late gets 410 and cannot bring the work back.
    QCOMPARE(servidor->NumInstancias(), 0);
    QCOMPARE(pide(modulo + "commit", json({{"instance", instancia}}), "12345", "clave-servidor").estado, 410);
    TDatosCliente cliente;
    cliente.RTN = QStringLiteral("99999999999999");
    cliente.Nombre = QStringLiteral("Real");
    // Uses the key of the lost row again: a leftover row or lock would make this insert fail and
    // report an error.
    m_servidor->AgregaDatosCliente(cliente);
    QVERIFY(m_entornoServidor.errores().isEmpty());
    QCOMPARE(m_servidor->BuscaDatosCliente(cliente.RTN)->Nombre, QStringLiteral("Real"));
}

void TestRemoto::instanciaVencida() {
    abreServidor();
    abreCliente();
    TRemoteDBServer* servidor = m_servidor->ServidorRemoto();
    // Idle without a transaction: the next request gets a new instance and nobody notices.
    QCOMPARE(servidor->DescartaInactivas(TRemoteDBServer::Reloj() + 241000), 1);
    // The client opens another instance and repeats the request without an error. The answer is 1,
    // the first number in a table without suppliers.
    QCOMPARE(m_cliente->ObtieneNroProveedor(), 1);

    // Idle inside a transaction: its work is gone, and the client is told.
    QVERIFY(m_cliente->BeginTransaction());
    m_cliente->CreateQuery(QStringLiteral("INSERT INTO PROVEEDORES (NUMERO, NOMBRE) VALUES (7, 'Perdido')"))->ExecSQL();
    QCOMPARE(servidor->DescartaInactivas(TRemoteDBServer::Reloj() + 241000), 1);
    // Going on in a new instance would hide that the insert is gone, so the request must fail. The
    // client also leaves its transaction, so the caller can start again.
    QVERIFY_THROWS_EXCEPTION(qbx::Error, m_cliente->CreateQuery(QStringLiteral("SELECT 1 FROM RDB$DATABASE"))->Open());
    QVERIFY(!m_cliente->InTransaction());
    QCOMPARE(qbxtest::consulta(*m_servidor, QStringLiteral("SELECT COUNT(*) FROM PROVEEDORES")), QStringLiteral("0"));
}

void TestRemoto::confirmacionRemotaFallidaSeInforma() {
    abreServidor();
    abreCliente();
    QVERIFY(m_cliente->BeginTransaction());
    m_cliente->CreateQuery(QStringLiteral("INSERT INTO PROVEEDORES (NUMERO, NOMBRE) VALUES (8, 'Sin confirmar')"))
        ->ExecSQL();
    // The insert has run but is not committed. Stopping the server now leaves the commit with
    // nobody to answer it.
    m_servidor->ServidorRemoto()->Detiene();
    try {
        m_cliente->EndTransaction();
        // QFAIL marks the failure and returns; it does not throw, so the catch below does not
        // swallow it.
        QFAIL("a commit that did not reach the server must not pass for a success");
    } catch (const qbx::Error& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Error al finalizar transacción.")), qPrintable(e.message()));
    }
    QVERIFY(!m_cliente->InTransaction());
    // The serving module still has its own access to the base, as only its server was stopped, so
    // it can confirm that the insert was undone.
    QCOMPARE(qbxtest::consulta(*m_servidor, QStringLiteral("SELECT COUNT(*) FROM PROVEEDORES")), QStringLiteral("0"));

    // The own-transaction operations report it as any other failure.
    QCOMPARE(m_cliente->AgregaDatosAdicProveedor(0, "P", "", "", "", "", "", "", "", ""), 0);
    QCOMPARE(m_entornoCliente.errores().size(), 2); // "Error al iniciar transacción." and the failure
}

void TestRemoto::peticionesRechazadas_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QByteArray>("metodo");
    // A null value sends the request without credentials, as pide tells null from empty.
    QTest::addColumn<QByteArray>("usuario");
    QTest::addColumn<QByteArray>("clave");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<int>("estado");

    QTest::newRow("abre con todo bien") << "12345/open" << QByteArray("POST") << QByteArray("12345")
                                        << QByteArray("clave-servidor") << QByteArray("{}") << 200;
    QTest::newRow("clave incorrecta") << "12345/open" << QByteArray("POST") << QByteArray("12345")
                                      << QByteArray("clave") << QByteArray("{}") << 401;
    QTest::newRow("usuario que no es la cuenta") << "12345/open" << QByteArray("POST") << QByteArray("0")
                                                 << QByteArray("clave-servidor") << QByteArray("{}") << 401;
    QTest::newRow("sin credenciales") << "12345/open" << QByteArray("POST") << QByteArray() << QByteArray()
                                      << QByteArray("{}") << 401;
    // Wrong credentials answer the same whatever the path, so accounts cannot be probed.
    QTest::newRow("otra cuenta con su usuario") << "23456/open" << QByteArray("POST") << QByteArray("23456")
                                                << QByteArray("clave-servidor") << QByteArray("{}") << 401;
    QTest::newRow("otra cuenta, clave incorrecta")
        << "23456/open" << QByteArray("POST") << QByteArray("12345") << QByteArray("clave") << QByteArray("{}") << 401;
    // Just the path is wrong here. Once the credentials are good the server may answer 404, while
    // with bad ones the rows above get 401 for the same path.
    QTest::newRow("otra cuenta con las credenciales") << "23456/open" << QByteArray("POST") << QByteArray("12345")
                                                      << QByteArray("clave-servidor") << QByteArray("{}") << 404;
    QTest::newRow("fuera del módulo") << "../../x" << QByteArray("POST") << QByteArray("12345")
                                      << QByteArray("clave-servidor") << QByteArray("{}") << 404;
    QTest::newRow("operación desconocida") << "12345/drop" << QByteArray("POST") << QByteArray("12345")
                                           << QByteArray("clave-servidor") << QByteArray("{}") << 404;
    // The path and credentials are good, so 405 speaks of the method alone.
    QTest::newRow("otro método") << "12345/open" << QByteArray("GET") << QByteArray("12345")
                                 << QByteArray("clave-servidor") << QByteArray() << 405;
    QTest::newRow("cuerpo que no es JSON") << "12345/open" << QByteArray("POST") << QByteArray("12345")
                                           << QByteArray("clave-servidor") << QByteArray("{no") << 400;
    // 410 is an answer of its own for an instance that no longer exists, which lets a client tell
    // it from a statement that failed.
    QTest::newRow("instancia desconocida")
        << "12345/execute" << QByteArray("POST") << QByteArray("12345") << QByteArray("clave-servidor")
        << QByteArray(R"({"instance":"x","sql":"SELECT 1 FROM RDB$DATABASE"})") << 410;
}

void TestRemoto::peticionesRechazadas() {
    QFETCH(QString, ruta);
    QFETCH(QByteArray, metodo);
    QFETCH(QByteArray, usuario);
    QFETCH(QByteArray, clave);
    QFETCH(QByteArray, cuerpo);
    QFETCH(int, estado);
    abreServidor();
    QCOMPARE(pide(direccionBase() + ruta, cuerpo, usuario, clave, metodo).estado, estado);
}

void TestRemoto::cuerpoDemasiadoGrande() {
    TFireDacFirebirdConnection conexion(QString(), m_base, QStringLiteral("SYSDBA"), QStringLiteral("clave-admin"), 0);
    TRemoteDBServerOpciones opciones;
    opciones.Puerto = 0;
    opciones.Cuenta = QStringLiteral("0");
    opciones.Clave = QStringLiteral("clave");
    // The cap is 1024 bytes. Blanks before the braces are valid JSON, so the requests differ in
    // length alone: 1002 bytes pass and 2002 do not.
    opciones.MaxCuerpo = 1024;
    TRemoteDBServer servidor(conexion.CreateFactory(), opciones);
    QVERIFY(servidor.Inicia(nullptr));
    const QString open = servidor.Direccion() + QStringLiteral("open");
    QCOMPARE(pide(open, QByteArray(1000, ' ') + "{}", "0", "clave").estado, 200);
    QCOMPARE(pide(open, QByteArray(2000, ' ') + "{}", "0", "clave").estado, 413);
    // Far beyond the cap the request is refused from its declared length, before the body is kept.
    QCOMPARE(pide(open, QByteArray(512 * 1024, ' ') + "{}", "0", "clave").estado, 413);
    // After the refusals an ordinary request must still be answered.
    QCOMPARE(pide(open, "{}", "0", "clave").estado, 200);
}

void TestRemoto::limiteDeInstancias() {
    TFireDacFirebirdConnection conexion(QString(), m_base, QStringLiteral("SYSDBA"), QStringLiteral("clave-admin"), 0);
    TRemoteDBServerOpciones opciones;
    opciones.Puerto = 0;
    opciones.Cuenta = QStringLiteral("0");
    opciones.Clave = QStringLiteral("clave");
    opciones.MaxInstancias = 2;
    TRemoteDBServer servidor(conexion.CreateFactory(), opciones);
    QVERIFY(servidor.Inicia(nullptr));
    const QString open = servidor.Direccion() + QStringLiteral("open");
    // Two clients that are still there, on their open connections.
    QNetworkAccessManager primero, segundo;
    primero.setProxy(QNetworkProxy::NoProxy);
    segundo.setProxy(QNetworkProxy::NoProxy);
    // The manager outlives the call and keeps its connection, so the server sees this client as
    // present and may not give its instance to another.
    QCOMPARE(pide(open, "{}", "0", "clave", "POST", &primero).estado, 200);
    const QString segunda = pide(open, "{}", "0", "clave", "POST", &segundo).cuerpo.value("instance").toString();
    QVERIFY(!segunda.isEmpty());
    // Both places are held by clients that are still connected, so the third is turned away with
    // 503 and no instance is taken from anyone.
    QCOMPARE(pide(open, "{}", "0", "clave").estado, 503);
    QCOMPARE(pide(servidor.Direccion() + "close", json({{"instance", segunda}}), "0", "clave", "POST", &segundo).estado,
             200);
    // Closing one instance frees its place at once, and the same client can take it again.
    QCOMPARE(pide(open, "{}", "0", "clave", "POST", &segundo).estado, 200);
    // A database that does not open with the server's credentials is refused when the server is made.
    QVERIFY_THROWS_EXCEPTION(qbx::Error,
                             TFireDacFirebirdConnection(QString(), m_base + "x", "SYSDBA", "clave-admin", 0));
}

void TestRemoto::sentenciasDeUnCliente_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("error"); // part of the expected error; empty: it runs

    // Adds the piece as often as fits without passing largo, end included. The deep expression
    // below has 8 characters at the start and 18 at the end, so 10658 pieces of 3 bring it to
    // exactly 32000.
    const auto repite = [](const QString& inicio, const QString& pieza, const QString& fin, qsizetype largo) {
        QString texto = inicio;
        while (texto.size() + pieza.size() + fin.size() <= largo)
            texto += pieza;
        return texto + fin;
    };
    // What the program's own client sends.
    QTest::newRow("consulta") << "SELECT NOMBRE FROM IMPRESORAS WHERE PRINTID = 1" << QString();
    QTest::newRow("consulta con comentario")
        << "/* lista */ -- de impresoras\nSELECT NOMBRE FROM IMPRESORAS" << QString();
    QTest::newRow("consulta para actualizar") << "SELECT NOMBRE FROM IMPRESORAS FOR UPDATE WITH LOCK" << QString();
    // A generator may be moved through a query, since that is how the program takes numbers, but
    // SET GENERATOR further down is refused.
    QTest::newRow("generador") << "SELECT GEN_ID(GEN_NROPRINTER, 1) FROM RDB$DATABASE" << QString();
    QTest::newRow("inserción") << "INSERT INTO PROVEEDORES (NUMERO, NOMBRE) VALUES (5, 'A')" << QString();
    QTest::newRow("inserción con RETURNING")
        << "INSERT INTO PROVEEDORES (NUMERO, NOMBRE) VALUES (6, 'B') RETURNING NUMERO" << QString();
    QTest::newRow("actualización") << "UPDATE IMPRESORAS SET NOMBRE = 'X'" << QString();
    QTest::newRow("eliminación") << "DELETE FROM IMPRESORAS" << QString();
    // A deep expression within the cap: the engine needs more stack for it than a thread gets by
    // default.
    QTest::newRow("expresión profunda") << repite(QStringLiteral("SELECT 1"), QStringLiteral("||1"),
                                                  QStringLiteral(" FROM RDB$DATABASE"), 32000)
                                        << QString();

    // What no client of the program sends.
    // A procedure without outputs would also bring the driver down.
    QTest::newRow("procedimiento") << "EXECUTE PROCEDURE PRUEBA_REMOTA"
                                   << "solo ejecuta";
    QTest::newRow("crear tabla") << "CREATE TABLE INTRUSA (A INTEGER)"
                                 << "solo ejecuta";
    // The comment begins with SELECT. The kind of statement has to be judged from the first word
    // after the comments.
    QTest::newRow("crear tabla tras comentario") << "/* SELECT */ CREATE TABLE INTRUSA (A INTEGER)"
                                                 << "solo ejecuta";
    QTest::newRow("borrar tabla") << "DROP TABLE IMPRESORAS"
                                  << "solo ejecuta";
    QTest::newRow("recrear tabla") << "RECREATE TABLE IMPRESORAS (A INTEGER)"
                                   << "solo ejecuta";
    QTest::newRow("grant") << "GRANT ALL ON IMPRESORAS TO PUBLIC"
                           << "solo ejecuta";
    QTest::newRow("crear usuario") << "CREATE USER INTRUSO PASSWORD 'x'"
                                   << "solo ejecuta";
    // This one would leave a file on disk, outside any transaction's reach, so the test also looks
    // for that file at the end.
    QTest::newRow("alter database") << "ALTER DATABASE ADD DIFFERENCE FILE '/tmp/qbx-intrusa.delta'"
                                    << "solo ejecuta";
    // The block hides a CREATE TABLE in a text literal, so the whole form is refused and its
    // content does not matter.
    QTest::newRow("execute block") << "EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'CREATE TABLE INTRUSA (A INTEGER)'; END"
                                   << "solo ejecuta";
    QTest::newRow("execute block con filas") << "EXECUTE BLOCK RETURNS (A INTEGER) AS BEGIN EXECUTE STATEMENT 'CREATE "
                                                "TABLE INTRUSA (A INTEGER)'; A = 1; SUSPEND; END"
                                             << "solo ejecuta";
    QTest::newRow("generador fijado") << "SET GENERATOR GEN_NROPRINTER TO 100"
                                      << "solo ejecuta";
    QTest::newRow("transacción propia") << "SET TRANSACTION"
                                        << "solo ejecuta";
    // Transactions go through the server's own operations. A COMMIT sent as text would end one
    // behind the server's back, and its idea of an open transaction would no longer be true.
    QTest::newRow("confirmar por texto") << "COMMIT"
                                         << "solo ejecuta";
    QTest::newRow("merge")
        << "MERGE INTO IMPRESORAS I USING RDB$DATABASE ON 1=0 WHEN NOT MATCHED THEN INSERT (NOMBRE) VALUES ('X')"
        << "solo ejecuta";
    // 36 characters at the start plus 8200 pieces of 8 make 65636, a little over 64 KiB.
    QTest::newRow("sobre el tope") << repite(QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE 1=1"),
                                             QStringLiteral(" AND 1=1"), QString(), 64 * 1024 + 100)
                                   << "excede";
    QTest::newRow("30.000 condiciones") << repite(QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE 1=1"),
                                                  QStringLiteral(" AND 1=1"), QString(), 30000 * 8)
                                        << "excede";
    // The text has 10036 characters, far fewer than the 32000 accepted above, so the refusal comes
    // from the depth of the parentheses and not from the length.
    QTest::newRow("paréntesis anidados") << QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE ") +
                                                QString(5000, QLatin1Char('(')) + QStringLiteral("1=1") +
                                                QString(5000, QLatin1Char(')'))
                                         << "anida";
    // The system's tables: ending every other client's attachment, reading their statements, the
    // accounts or the structure.
    const QString sistema = QStringLiteral("tablas del sistema");
    QTest::newRow("desconectar a los demás") << "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> 0" << sistema;
    QTest::newRow("sentencias de los demás") << "SELECT MON$SQL_TEXT FROM MON$STATEMENTS" << sistema;
    QTest::newRow("cuentas") << "SELECT SEC$USER_NAME FROM SEC$USERS" << sistema;
    // Of the RDB$ names it is RDB$DATABASE that passes, as the rows above rely on it for queries
    // without a table; RDB$RELATIONS does not.
    QTest::newRow("estructura") << "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'INTRUSA'" << sistema;
    // This row and the next four name a system object in other spellings or places: quoted, in
    // lower case, in a subquery, after a comment and as a function. A plain search of the text
    // after FROM would miss some of them.
    QTest::newRow("entre comillas") << "SELECT * FROM \"MON$ATTACHMENTS\"" << sistema;
    QTest::newRow("en minúsculas") << "select * from mon$attachments" << sistema;
    QTest::newRow("en una subconsulta") << "SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM MON$ATTACHMENTS)"
                                        << sistema;
    QTest::newRow("tras un comentario") << "SELECT 1 FROM /* x */ MON$DATABASE" << sistema;
    QTest::newRow("rutina del sistema") << "SELECT RDB$GET_CONTEXT('SYSTEM', 'CLIENT_ADDRESS') FROM RDB$DATABASE"
                                        << sistema;
    QTest::newRow("actualizar con una tabla del sistema")
        << "UPDATE IMPRESORAS SET NOMBRE = (SELECT FIRST 1 SEC$USER_NAME FROM SEC$USERS)" << sistema;
    // A name in a literal or a comment names nothing.
    QTest::newRow("nombre en un literal")
        << "SELECT NOMBRE FROM IMPRESORAS WHERE NOMBRE = 'MON$ATTACHMENTS' -- MON$STATEMENTS" << QString();
}

void TestRemoto::sentenciasDeUnCliente() {
    QFETCH(QString, sql);
    QFETCH(QString, error);
    abreServidor(0);
    // The procedure really exists, so the refusal of its call comes from the server's rule and not
    // from an unknown name.
    qbxtest::ejecuta(*m_servidor, QStringLiteral("CREATE PROCEDURE PRUEBA_REMOTA AS BEGIN END"));
    const QString modulo = direccionBase() + QStringLiteral("0/");
    const QByteArray clave = "clave-servidor";
    const QString instancia = pide(modulo + "open", "{}", "0", clave).cuerpo.value("instance").toString();
    QVERIFY(!instancia.isEmpty());
    // The statement runs inside a transaction that is undone later. The accepted inserts with
    // numbers 5 and 6 therefore leave no row.
    QCOMPARE(pide(modulo + "begin", json({{"instance", instancia}}), "0", clave).estado, 200);
    const RespuestaCruda r =
        pide(modulo + "execute", json({{"instance", instancia}, {"sql", sql}, {"rows", true}}), "0", clave);
    // A refused statement is still an answered request: the status is 200 and the reason travels
    // in the error member.
    QCOMPARE(r.estado, 200);
    const QString obtenido = r.cuerpo.value("error").toString();
    if (error.isEmpty())
        QVERIFY2(!r.cuerpo.contains("error"), qPrintable(obtenido));
    else
        QVERIFY2(obtenido.contains(error), qPrintable(obtenido));
    // The instance goes on serving in the same transaction, and nothing of a refused statement ran:
    // the table it would have made is unknown there.
    const RespuestaCruda despues =
        pide(modulo + "execute",
             json({{"instance", instancia}, {"sql", "SELECT COUNT(*) FROM INTRUSA"}, {"rows", true}}), "0", clave);
    QVERIFY2(despues.cuerpo.value("error").toString().contains(QStringLiteral("INTRUSA")),
             qPrintable(despues.cuerpo.value("error").toString()));
    const RespuestaCruda sigue =
        pide(modulo + "execute",
             json({{"instance", instancia}, {"sql", "SELECT COUNT(*) FROM IMPRESORAS"}, {"rows", true}}), "0", clave);
    QVERIFY2(!sigue.cuerpo.contains("error"), qPrintable(sigue.cuerpo.value("error").toString()));
    // Must come before the last check: ObtieneNroProveedor expects 1, and a supplier kept from
    // this row would change it.
    QCOMPARE(pide(modulo + "rollback", json({{"instance", instancia}}), "0", clave).estado, 200);
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/qbx-intrusa.delta")));
    // The embedded engine keeps its users in the system's security database, which only an account
    // that may read it can reach; for any other account no statement could have added a user there.
    if (QFileInfo(QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb")).isReadable())
        QCOMPARE(qbxtest::consulta(*m_servidor,
                                   QStringLiteral("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = 'INTRUSO'")),
                 QStringLiteral("0"));
    // And the program's own client is served.
    abreCliente(0);
    QCOMPARE(m_cliente->LastError(), QString());
    QCOMPARE(m_cliente->ObtieneNroProveedor(), 1);
}

void TestRemoto::limitesAntesDeLaClave_data() {
    QTest::addColumn<QByteArray>("peticion");
    QTest::addColumn<int>("estado");

    const QByteArray bien = basica("0", "clave");
    const QByteArray mal = basica("0", "otra");
    // Headers only: a body that is never sent must not be waited for when it is refused.
    QTest::newRow("cuerpo sobre el tope sin clave")
        << "POST /QORVA/QBX/remotedb/0/open HTTP/1.1\r\nAuthorization: " + mal + "\r\nContent-Length: 60000000\r\n\r\n"
        << 401;
    // The declared 60000000 bytes are far over the cap of 1 MiB set in the test, yet the answer is
    // 401: credentials are looked at before the length.
    QTest::newRow("cuerpo sobre el tope sin credenciales")
        << QByteArray("POST /QORVA/QBX/remotedb/0/open HTTP/1.1\r\nContent-Length: 60000000\r\n\r\n") << 401;
    // With good credentials the same length gets its own answer, 413, without the body having been
    // sent.
    QTest::newRow("cuerpo sobre el tope con clave")
        << "POST /QORVA/QBX/remotedb/0/open HTTP/1.1\r\nAuthorization: " + bien + "\r\nContent-Length: 60000000\r\n\r\n"
        << 413;
    QTest::newRow("clave incorrecta en otra cuenta")
        << "POST /QORVA/QBX/remotedb/9/open HTTP/1.1\r\nAuthorization: " + basica("9", "clave") +
               "\r\nContent-Length: 2\r\n\r\n{}"
        << 401;
    QTest::newRow("cuerpo de largo desconocido")
        << "POST /QORVA/QBX/remotedb/0/open HTTP/1.1\r\nAuthorization: " + bien +
               "\r\nTransfer-Encoding: chunked\r\n\r\n"
        << 411;
    // Two different lengths leave it open where the body ends, so the request is refused instead
    // of picking one of them.
    QTest::newRow("largos contradictorios") << "POST /QORVA/QBX/remotedb/0/open HTTP/1.1\r\nAuthorization: " + bien +
                                                   "\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}"
                                            << 400;
    QTest::newRow("línea de petición rota") << QByteArray("HOLA\r\n\r\n") << 400;
    // The header line never ends, so the server has to stop at a cap of its own and cannot wait
    // for the blank line.
    QTest::newRow("cabeceras sin fin") << QByteArray("POST / HTTP/1.1\r\nX: ") + QByteArray(64 * 1024, 'a') << 431;
    // The client asks for leave before it sends its body. The headers are in order, so the server
    // answers 100 and keeps the connection open.
    QTest::newRow("espera de continuar") << "POST /QORVA/QBX/remotedb/0/open HTTP/1.1\r\nAuthorization: " + bien +
                                                "\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n"
                                         << 100;
}

void TestRemoto::limitesAntesDeLaClave() {
    QFETCH(QByteArray, peticion);
    QFETCH(int, estado);
    ServidorPrueba s(m_base, [](TRemoteDBServerOpciones& o) { o.MaxCuerpo = 1024 * 1024; });
    // A shorter wait than usual, because the row that expects 100 is never closed and uses up all
    // of it.
    const RespuestaSocket r = envia(s.servidor->Puerto(), peticion, 1500);
    QCOMPARE(r.estado, estado);
    // A refused request ends its connection; an admitted one waits for its body.
    QCOMPARE(r.cerrada, estado != 100);
    // Whatever was sent, the next ordinary client must find the server working.
    QVERIFY(s.sirve());
}

void TestRemoto::conexionesLentasYOciosas() {
    ServidorPrueba s(m_base, [](TRemoteDBServerOpciones& o) {
        // The limits are cut to fractions of a second so that the test can wait for them to run
        // out.
        o.Red.tiempoCabecerasMs = 300;
        o.Red.tiempoInactivoMs = 600;
        o.Red.maxConexionesPorPar = 8;
        o.Red.maxConexiones = 12;
    });
    const quint16 puerto = s.servidor->Puerto();
    // Headers sent a byte at a time never finish in time.
    {
        QTcpSocket lento;
        lento.connectToHost(QHostAddress::LocalHost, puerto);
        QVERIFY(lento.waitForConnected(3000));
        QElapsedTimer reloj;
        reloj.start();
        // The line has 42 characters and each can take about 40 ms, which makes some 1.7 seconds
        // in all. Each byte comes well within the idle limit of 600 ms, so it is the time for the
        // whole of the headers that has to end it.
        for (const char c : QByteArray("POST /QORVA/QBX/remotedb/0/open HTTP/1.1\r\n")) {
            if (lento.state() != QAbstractSocket::ConnectedState)
                break;
            lento.write(&c, 1);
            lento.waitForBytesWritten(100);
            lento.waitForDisconnected(40);
        }
        QCOMPARE(lento.state(), QAbstractSocket::UnconnectedState);
        // Less than the full sending would take, so the server closed the connection midway and
        // did not wait for the end of the line.
        QVERIFY(reloj.elapsed() < 1500);
    }
    // Many connections that send nothing: they take no more than the caps, and a client is served.
    std::vector<std::unique_ptr<QTcpSocket>> ociosas;
    // The 40 connections come from one address, so the cap of 8 per peer applies before the total
    // of 12. Each one does connect; the surplus is dropped afterwards, hence the wait below.
    for (int i = 0; i < 40; ++i) {
        ociosas.push_back(std::make_unique<QTcpSocket>());
        ociosas.back()->connectToHost(QHostAddress::LocalHost, puerto);
        QVERIFY(ociosas.back()->waitForConnected(3000));
    }
    QTRY_VERIFY(s.servidor->NumConexiones() <= 8);
    QVERIFY(s.sirve());
    // A kept-alive connection left idle is closed after a while.
    QNetworkAccessManager nam;
    nam.setProxy(QNetworkProxy::NoProxy);
    QCOMPARE(pide(s.url("open"), "{}", "0", "clave", "POST", &nam).estado, 200);
    // 600 ms of idleness are allowed, so the connection is gone well within the 3 seconds. The
    // manager then opens another one for the next request.
    QTRY_COMPARE_WITH_TIMEOUT(s.servidor->NumConexiones(), 0, 3000);
    QCOMPARE(pide(s.url("open"), "{}", "0", "clave", "POST", &nam).estado, 200);
}

void TestRemoto::clientesQueDesaparecenEnTransaccion() {
    // Six clients pass through three places, so from the fourth on a place has to be taken from an
    // instance left behind.
    ServidorPrueba s(m_base, [](TRemoteDBServerOpciones& o) { o.MaxInstancias = 3; });
    // Each client opens a transaction, inserts and goes without a word.
    for (int i = 0; i < 6; ++i) {
        // Waits until the server has noticed that the client before is gone. While it counts as
        // connected, its instance may not be reused and the open could be refused.
        QTRY_COMPARE(s.servidor->NumConexiones(), 0);
        const RespuestaCruda abierta = pide(s.url("open"), "{}", "0", "clave");
        QCOMPARE(abierta.estado, 200);
        const QString instancia = abierta.cuerpo.value("instance").toString();
        QCOMPARE(pide(s.url("begin"), json({{"instance", instancia}}), "0", "clave").estado, 200);
        const RespuestaCruda r = pide(
            s.url("execute"),
            json({{"instance", instancia},
                  {"sql",
                   QStringLiteral("INSERT INTO PROVEEDORES (NUMERO, NOMBRE) VALUES (%1, 'Fantasma')").arg(i + 1)}}),
            "0", "clave");
        QVERIFY(!r.cuerpo.contains("error"));
    }
    // The three places are still taken by abandoned transactions, and the client below is served
    // nonetheless.
    QCOMPARE(s.servidor->NumInstancias(), 3);
    QVERIFY(s.sirve());
    // Nothing of theirs was kept.
    TFireDacFirebirdConnection definicion(QString(), m_base, QStringLiteral("SYSDBA"), QStringLiteral("clave-admin"),
                                          0);
    // The server goes before the count, so its instances have ended and nothing could be committed
    // afterwards.
    s.servidor.reset();
    // A new connection straight to the base, which sees just what was committed.
    auto conexion = definicion.CreateConnection();
    conexion->inicia();
    qbx::localdb::PeticionSql p;
    p.sql = QStringLiteral("SELECT COUNT(*) FROM PROVEEDORES");
    // A request carries the analysis of its text next to the text, so both must be set together
    // when the SQL changes.
    p.sentencia = qbx::localdb::analizaSentencia(p.sql);
    p.filas = true;
    QCOMPARE(conexion->ejecuta(p)->valor(0).toInt(), 0);
    conexion->revierte();
}

void TestRemoto::clienteSobreUnaConexion() {
    // A short idle limit, so the test can watch the server close a connection the client still
    // believes to be open.
    ServidorPrueba s(m_base, [](TRemoteDBServerOpciones& o) { o.Red.tiempoInactivoMs = 300; });
    TRemoteDBOpciones o;
    o.Direccion = s.servidor->Direccion();
    o.Usuario = QStringLiteral("0");
    o.Clave = QStringLiteral("clave");
    TRemoteDBDatabase cliente(o);
    cliente.Conecta();
    qbx::localdb::PeticionSql p;
    p.sql = QStringLiteral("SELECT 1 FROM RDB$DATABASE");
    p.sentencia = qbx::localdb::analizaSentencia(p.sql);
    p.filas = true;
    // Every request goes on the one kept-alive connection.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(cliente.ejecuta(p)->valor(0).toInt(), 1);
    // Five requests and still one connection. It is counted on the server, so a client that opened
    // one per request would be found out if it kept them.
    QCOMPARE(s.servidor->NumConexiones(), 1);
    // The server closes it when idle: the next requests go on a new one, unnoticed by the caller.
    QTRY_COMPARE_WITH_TIMEOUT(s.servidor->NumConexiones(), 0, 3000);
    // The closed connection is first met here, at the start of a transaction, where a failure
    // would be seen by the caller. The transaction then runs as usual over the new connection.
    cliente.IniciaTransaccion();
    QCOMPARE(cliente.ejecuta(p)->valor(0).toInt(), 1);
    cliente.Confirma();
    QCOMPARE(s.servidor->NumConexiones(), 1);
    // A server that went away is reported at once.
    s.servidor->Detiene();
    QElapsedTimer reloj;
    reloj.start();
    QVERIFY_THROWS_EXCEPTION(qbx::Error, cliente.ejecuta(p));
    // A stopped server refuses the connection at once. Taking longer would mean that the client
    // sits out a timeout.
    QVERIFY(reloj.elapsed() < 5000);
}

void TestRemoto::clienteConPeticionRechazada() {
    ServidorPrueba s(m_base, [](TRemoteDBServerOpciones& o) { o.MaxCuerpo = 4096; });
    TRemoteDBOpciones o;
    o.Direccion = s.servidor->Direccion();
    o.Usuario = QStringLiteral("0");
    o.Clave = QStringLiteral("clave");
    TRemoteDBDatabase cliente(o);
    cliente.Conecta();
    qbx::localdb::PeticionSql p;
    p.sql = QStringLiteral("SELECT CAST(:TEXTO AS VARCHAR(8000)) FROM RDB$DATABASE");
    p.sentencia = qbx::localdb::analizaSentencia(p.sql);
    // 64 KiB of text against a cap of 4096 bytes for the body, so the request is turned down
    // before any statement runs.
    p.valores.insert(QStringLiteral("TEXTO"), QString(64 * 1024, QLatin1Char('x')));
    p.filas = true;
    // The server refuses it from its length and closes the connection; the client says why.
    try {
        cliente.ejecuta(p);
        QFAIL("a request the server refused must not pass for a success");
    } catch (const qbx::Error& e) {
        // The exact text matters: the server closes the connection while the client may still be
        // sending, and that must not be shown as a lost connection.
        QCOMPARE(e.message(), QStringLiteral("La petición excede el tamaño que acepta el servidor de datos."));
    }
    // The next request goes on a new connection.
    p.valores.insert(QStringLiteral("TEXTO"), QStringLiteral("corto"));
    // The refusal does not spoil the client: the same object, with a short value, gets its answer.
    QCOMPARE(cliente.ejecuta(p)->valor(0).toString(), QStringLiteral("corto"));
}

// A runaway statement (a cartesian product of a trillion rows) is cancelled in the engine when it
// runs past the time limit, when its client goes away, and when the server stops; the instance
// goes on serving after it.
void TestRemoto::sentenciaSinFin() {
    TFireDacFirebirdConnection definicion(QString(), m_base, QStringLiteral("SYSDBA"), QStringLiteral("clave-admin"),
                                          0);
    {
        // The block ends this connection before the server starts, so the rows are committed and
        // nothing of it remains in the engine.
        auto conexion = definicion.CreateConnection();
        conexion->inicia();
        qbx::localdb::PeticionSql p;
        p.sql = QStringLiteral("INSERT INTO PROVEEDORES (NUMERO, NOMBRE) VALUES (:NUMERO, 'x')");
        p.sentencia = qbx::localdb::analizaSentencia(p.sql);
        // 100 rows joined with themselves six times give 100 to the sixth power, a trillion
        // combinations, which no time limit used here would see finished.
        for (int i = 0; i < 100; ++i) {
            p.valores.insert(QStringLiteral("NUMERO"), i);
            conexion->ejecuta(p);
        }
        conexion->confirma();
    }
    const QString sinFin = QStringLiteral("SELECT COUNT(*) FROM PROVEEDORES A, PROVEEDORES B, PROVEEDORES C, "
                                          "PROVEEDORES D, PROVEEDORES E, PROVEEDORES F");
    // Read by the functions that set the options, which run while a server is being built. A
    // change therefore counts for the next server and not for the current one.
    int limiteMs = 1500;
    auto s = std::make_unique<ServidorPrueba>(m_base, [&](TRemoteDBServerOpciones& o) {
        o.MaxTiempoSentenciaMs = limiteMs;
        o.MaxInstancias = 1;
    });
    // Statements of other attachments that the engine is running now.
    auto observador = definicion.CreateConnection();
    // Counts the endless query by its last words, PROVEEDORES F. The text of this count contains
    // them too, so its own connection is left out. It goes straight to the base because the server
    // refuses MON$ tables, and without an open transaction because the engine freezes what those
    // tables show for as long as one lasts.
    const auto enCurso = [&] {
        qbx::localdb::PeticionSql p;
        p.sql = QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                               "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING 'PROVEEDORES F'");
        p.sentencia = qbx::localdb::analizaSentencia(p.sql);
        p.filas = true;
        return observador->ejecuta(p)->valor(0).toInt();
    };

    // Past the time limit: cancelled, the client told why, and the instance serves on.
    QString instancia = pide(s->url("open"), "{}", "0", "clave").cuerpo.value("instance").toString();
    QVERIFY(!instancia.isEmpty());
    // The limit of 60 seconds belongs to the test: if the statement is not cancelled after 1.5
    // seconds, the request fails instead of hanging the run.
    const RespuestaCruda vencida =
        pide(s->url("execute"), json({{"instance", instancia}, {"sql", sinFin}, {"rows", true}}), "0", "clave", "POST",
             nullptr, 60000);
    QCOMPARE(vencida.estado, 200);
    QVERIFY2(vencida.cuerpo.value("error").toString().contains(QStringLiteral("excedió el tiempo")),
             qPrintable(vencida.cuerpo.value("error").toString()));
    // The client's answer is not enough; the engine itself must have stopped working on the
    // statement.
    QCOMPARE(enCurso(), 0);
    const RespuestaCruda despues = pide(
        s->url("execute"), json({{"instance", instancia}, {"sql", "SELECT COUNT(*) FROM PROVEEDORES"}, {"rows", true}}),
        "0", "clave");
    QVERIFY2(!despues.cuerpo.contains("error"), qPrintable(despues.cuerpo.value("error").toString()));
    // Reads the 100 rows on the same instance, so the cancelling ended one statement and not the
    // connection behind it.
    QCOMPARE(despues.cuerpo.value("rows").toArray().at(0).toArray().at(0).toInt(), 100);
    pide(s->url("close"), json({{"instance", instancia}}), "0", "clave");

    // A client that goes away while its statement runs, with no time limit to speak of.
    s.reset();
    // One hour, so in what follows the time limit cannot be what ends the statement.
    limiteMs = 3600 * 1000;
    s = std::make_unique<ServidorPrueba>(m_base, [&](TRemoteDBServerOpciones& o) {
        o.MaxTiempoSentenciaMs = limiteMs;
        o.MaxInstancias = 1;
    });
    // Opens an instance and sends the endless query over a plain socket, because pide would wait
    // for its answer. The caller owns the socket and so decides when this client disappears.
    const auto lanza = [&](QTcpSocket& socket) {
        const QString id = pide(s->url("open"), "{}", "0", "clave").cuerpo.value("instance").toString();
        QVERIFY(!id.isEmpty());
        const QByteArray cuerpo = json({{"instance", id}, {"sql", sinFin}, {"rows", true}});
        socket.connectToHost(QHostAddress::LocalHost, s->servidor->Puerto());
        QVERIFY(socket.waitForConnected(3000));
        socket.write("POST " + QUrl(s->url("execute")).path().toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                     "Authorization: " + basica("0", "clave") + "\r\nContent-Type: application/json\r\n" +
                     "Content-Length: " + QByteArray::number(cuerpo.size()) + "\r\n\r\n" + cuerpo);
        QVERIFY(socket.waitForBytesWritten(3000));
        // Returns when the engine is seen running the query. Without this wait the client could
        // vanish, or the server stop, before there was anything to cancel.
        QTRY_COMPARE_WITH_TIMEOUT(enCurso(), 1, 20000);
    };
    {
        QTcpSocket cliente;
        lanza(cliente);
        // Drops the connection at once, with no farewell to the server, while the statement is
        // still running.
        cliente.abort();
    }
    QTRY_COMPARE_WITH_TIMEOUT(enCurso(), 0, 20000);
    // Its instance, idle now and without a client, makes room for the next one.
    QTRY_COMPARE_WITH_TIMEOUT(pide(s->url("open"), "{}", "0", "clave").estado, 200, 20000);

    // Stopping the server cancels what still runs.
    s.reset();
    // A new server with the same hour as its limit, so stopping it is the one thing that can end
    // the statement sent next.
    s = std::make_unique<ServidorPrueba>(m_base, [&](TRemoteDBServerOpciones& o) {
        o.MaxTiempoSentenciaMs = limiteMs;
        o.MaxInstancias = 1;
    });
    QTcpSocket espera;
    lanza(espera);
    s->servidor->Detiene();
    // Checked once and without waiting: by the time Detiene returns, the engine must already have
    // let go of the statement.
    QCOMPARE(enCurso(), 0);
}

// Runs without a graphical interface but with an application object, whose event handling the
// network classes need.
QTEST_GUILESS_MAIN(TestRemoto)
#include "test_localdb_remoto.moc"
