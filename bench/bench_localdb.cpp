// 10,000 parameterised inserts and 10,000 parameterised selects by key on the document database:
// on a local file (embedded engine), through the sharing server on loopback, and on a Firebird
// server on loopback when QBX_TEST_FBSERVER (with _PASSWORD and _DATA) names one, as
// scripts/fixtures/firebird.sh starts it. Prints the times and the ratios to the local file.
//
// With the argument "carga": the sharing server under hostile load on loopback, with at most 1,024
// descriptors per process. A second process keeps 1,000 slow sockets open (a header byte now and
// then, reconnecting when cut) from 32 loopback addresses, and runs 200 clients that open an
// instance, begin a transaction, insert and vanish; meanwhile a legitimate client keeps running a
// transaction. Prints its worst answer time and the server process's peak memory. About 30 s.

#include "ConnectionModuleFireDac.h"
#include "PluvexDatEntorno.h"
#include "RemoteDBDatabase.h"
#include "RemoteDBServer.h"
#include "dm_PluvexDat.h"
#include "qbx_error.h"
#include "qbx_esquemainicial.h"
#include "qbx_sqlparams.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtHttpServer/QHttpServer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpServer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Times one fixed workload over several routes to a document database and sets each result against
// the embedded engine. The same mide call drives a TdmPluvexDat every time; only the settings that
// an Entorno hands to the module differ. The local file has to run first, because its Tiempos are
// the divisor of the later ratios and the base of the HTTP reference that idaYVuelta measures. The
// load mode takes another path: carga hosts the server and a well-behaved client in this process
// and starts the same program again as the hostile one. conecta and pideCrudo give both the
// reference and the hostile process their raw sockets.
constexpr int kFilas = 10000;

// Keeps the settings in memory only: what the module saves through the Guarda calls changes this
// copy, so one run leaves nothing behind for the next. Errors go to stderr, away from the figures
// on stdout.
class Entorno : public IPluvexDatEntorno {
public:
    explicit Entorno(TPluvexDatAjustes a) : m_ajustes(std::move(a)) {}
    TPluvexDatAjustes Ajustes() const override { return m_ajustes; }
    void GuardaDatDatabase(const QString& DatDatabase) override { m_ajustes.DatDatabase = DatDatabase; }
    void GuardaAnioActual(int AnioActual) override { m_ajustes.AnioActual = AnioActual; }
    void ApagaServidorRemoto() override { m_ajustes.DoRemoteServer = false; }
    QString BuscaDescExportador(const QString&, const QString&) override { return QStringLiteral("NO DEFINIDO"); }
    void MuestraError(const QString& Texto) override { std::fprintf(stderr, "ERROR: %s\n", qPrintable(Texto)); }

private:
    TPluvexDatAjustes m_ajustes;
};

// The server and remote passwords are the same constant for everyone, so the sharing server and
// its client agree without further setup; only the administrator's password varies, since the
// external Firebird server has its own.
TPluvexDatAjustes ajustes(const QString& baseDatos, const QString& clave) {
    TPluvexDatAjustes a;
    a.DatDatabase = baseDatos;
    a.ClaveAdminDB = clave;
    a.ClaveServidorDB = QStringLiteral("bench");
    a.ClaveRemoteDB = QStringLiteral("bench");
    return a;
}

// Both are totals for all kFilas statements, not times per statement; imprime does that division.
struct Tiempos {
    double inserciones = 0; // seconds
    double consultas = 0;
};

// The table is committed in a transaction of its own before mide prepares statements against it.
// BENCH must not exist yet, so each measured database is a newly created one.
void creaTabla(TdmPluvexDat& modulo) {
    modulo.BeginTransaction();
    modulo
        .CreateQuery(QStringLiteral("CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(60), "
                                    "MONTO NUMERIC(15,2))"))
        ->ExecSQL();
    modulo.EndTransaction();
}

// The inserts run in transactions of 1,000 rows; each select is one statement by key. The table
// exists already (a client of the sharing server cannot create one).
Tiempos mide(TdmPluvexDat& modulo) {

    Tiempos t;
    QElapsedTimer reloj;
    reloj.start();
    // Created once, outside the loop: the 10,000 executions reuse one query object and change only
    // its parameter values.
    auto inserta =
        modulo.CreateQuery(QStringLiteral("INSERT INTO BENCH (ID, NOMBRE, MONTO) VALUES (:ID, :NOMBRE, :MONTO)"));
    for (int i = 0; i < kFilas; ++i) {
        // Begins at rows 0, 1000, 2000 and so on, and the matching end comes at 999, 1999 and so
        // on, which makes ten transactions. kFilas must stay a multiple of 1,000, or the last
        // transaction would still be open when the selects begin theirs.
        if (i % 1000 == 0)
            modulo.BeginTransaction();
        inserta->ParamByName(QStringLiteral("ID")).setAsInteger(i);
        inserta->ParamByName(QStringLiteral("NOMBRE")).setAsString(QStringLiteral("Fila número %1").arg(i));
        inserta->ParamByName(QStringLiteral("MONTO")).setAsFloat(i * 1.25);
        inserta->ExecSQL();
        if (i % 1000 == 999)
            modulo.EndTransaction();
    }
    t.inserciones = reloj.nsecsElapsed() / 1e9;

    reloj.restart();
    // All the selects share one transaction, so its begin and end weigh almost nothing in the time
    // per select.
    modulo.BeginTransaction();
    auto lee = modulo.CreateQuery(QStringLiteral("SELECT NOMBRE, MONTO FROM BENCH WHERE ID = :ID"));
    double suma = 0;
    for (int i = 0; i < kFilas; ++i) {
        // 7919 shares no factor with 10,000, so each key is read exactly once but in scattered
        // order: i = 0, 1, 2 give 0, 7919, 5838. Another kFilas needs the same property. The
        // largest product, 9999 * 7919 = 79,182,081, fits an int.
        lee->ParamByName(QStringLiteral("ID")).setAsInteger((i * 7919) % kFilas);
        lee->Open();
        suma += lee->FieldByName(QStringLiteral("MONTO")).AsFloat();
        lee->Close();
    }
    modulo.EndTransaction();
    t.consultas = reloj.nsecsElapsed() / 1e9;
    // The amounts are i * 1.25, so their sum is positive once rows were really read. A sum of zero
    // means the times describe empty selects; they are still returned, with this warning on
    // stderr.
    if (suma <= 0)
        std::fprintf(stderr, "the selects read nothing\n");
    return t;
}

// Declared ahead because idaYVuelta uses these two helpers, which are defined with the hostile
// load below.
int conecta(quint16 puerto, quint32 origen, bool bloqueante);
QByteArray pideCrudo(int fd, const QByteArray& ruta, const QByteArray& cuerpo);

// The reference for the sharing server: a bare HTTP round trip of the same sizes to Qt's HTTP
// server on loopback, in microseconds. The client runs on a thread of its own and waits for each
// answer: Qt's network access manager, or with crudo a blocking socket kept alive, the least
// work a client can do (as the program's client does).
double idaYVuelta(qsizetype pedido, qsizetype respuesta, int veces, bool crudo = false) {
    QThread hiloServidor;
    hiloServidor.start();
    QHttpServer* http = nullptr;
    QTcpServer* tcp = nullptr;
    const QByteArray cuerpoRespuesta(respuesta, 'x');
    QObject contexto;
    // Calls invoked on this object run in the server's thread, so the server is created, served
    // and deleted there, as Qt requires of objects tied to a thread's event loop.
    contexto.moveToThread(&hiloServidor);
    QMetaObject::invokeMethod(
        &contexto,
        [&] {
            http = new QHttpServer;
            // The handler refers to cuerpoRespuesta in this function's frame, so the server has to
            // be deleted before the function returns.
            http->route(QStringLiteral("/eco"), [&](const QHttpServerRequest&) { return cuerpoRespuesta; });
            tcp = new QTcpServer;
            // Port 0 lets the system pick a free one. The blocking call has finished by the time
            // serverPort() is read below, so the listening port is already known there.
            tcp->listen(QHostAddress::LocalHost, 0);
            http->bind(tcp); // which takes the socket server over
        },
        Qt::BlockingQueuedConnection);
    // The client posts and waits in an event loop of its own thread, one request at a time.
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/eco").arg(tcp->serverPort()));
    const QByteArray cuerpo(pedido, 'x');
    double us = 0;
    std::thread cliente([&] {
        if (crudo) {
            const int fd = conecta(tcp->serverPort(), INADDR_LOOPBACK, true);
            const int uno = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
            // One request outside the clock, so that the first exchange on the new connection does
            // not count in the average.
            pideCrudo(fd, "/eco", cuerpo);
            QElapsedTimer reloj;
            reloj.start();
            for (int i = 0; i < veces; ++i)
                if (pideCrudo(fd, "/eco", cuerpo).size() != respuesta)
                    std::fprintf(stderr, "the reference's answer was cut\n");
            // Nanoseconds over 1e3 are microseconds, then divided by the number of trips:
            // 120,000,000 ns for 2,000 trips give 60 us.
            us = reloj.nsecsElapsed() / 1e3 / veces;
            ::close(fd);
            return;
        }
        QNetworkAccessManager nam;
        nam.setProxy(QNetworkProxy::NoProxy);
        const auto una = [&] {
            QNetworkRequest request(url);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            QNetworkReply* reply = nam.post(request, cuerpo);
            QEventLoop espera;
            QObject::connect(reply, &QNetworkReply::finished, &espera, &QEventLoop::quit);
            espera.exec();
            reply->readAll();
            delete reply;
        };
        // Also outside the clock: the manager opens its connection here, and the timed requests
        // can reuse it.
        una();
        QElapsedTimer reloj;
        reloj.start();
        for (int i = 0; i < veces; ++i)
            una();
        us = reloj.nsecsElapsed() / 1e3 / veces;
    });
    cliente.join();
    // This must come before quit(): a blocking call into a thread whose event loop has ended would
    // never be answered. The client has been joined by now, so no request is under way.
    QMetaObject::invokeMethod(
        &contexto, [&] { delete http; }, Qt::BlockingQueuedConnection);
    hiloServidor.quit();
    hiloServidor.wait();
    return us;
}

// Total seconds become microseconds per statement: 0.5 s over 10,000 is 50 us. The factor after x
// is the time over the local file's, so above 1 is slower; the local row is passed as its own base
// and prints 1.00.
void imprime(const char* nombre, const Tiempos& t, const Tiempos& local) {
    std::printf("%-28s inserts %8.3f s (%7.1f us each, x%6.2f)   selects %8.3f s (%7.1f us each, x%6.2f)\n", nombre,
                t.inserciones, t.inserciones * 1e6 / kFilas, t.inserciones / local.inserciones, t.consultas,
                t.consultas * 1e6 / kFilas, t.consultas / local.consultas);
}

// ---- hostile load ----

constexpr int kSegundosCarga = 25;
// Has to stay below the limit of 1,024 descriptors: the 24 left over serve the process's standard
// streams and the one socket that the vanishing clients use at a time.
constexpr int kSocketsLentos = 1000;
constexpr int kClientesQueDesaparecen = 200;

// Lowers only the soft limit, and never asks for more than the hard one, which setrlimit would
// refuse. Both processes of the load call it before opening their sockets.
void limitaDescriptores() {
    rlimit l{};
    getrlimit(RLIMIT_NOFILE, &l);
    l.rlim_cur = std::min<rlim_t>(1024, l.rlim_max);
    setrlimit(RLIMIT_NOFILE, &l);
}

// Gives back a descriptor that the caller must close, or -1. Both addresses are taken in host byte
// order; the source port is left at 0 for the system to choose.
int conecta(quint16 puerto, quint32 origen, bool bloqueante) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(origen);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    // Set before connect, so that connect returns at once with EINPROGRESS. The check below
    // accepts that as a connection under way, and one thread can then start a thousand of them
    // without waiting for any.
    if (!bloqueante)
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
    sockaddr_in destino{};
    destino.sin_family = AF_INET;
    destino.sin_port = htons(puerto);
    destino.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&destino), sizeof destino) < 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One request on a blocking socket; the answer's body, empty when none came.
QByteArray pideCrudo(int fd, const QByteArray& ruta, const QByteArray& cuerpo) {
    // The credentials are the account and password that carga gives its server. The connection is
    // not asked to close, so the same socket can carry the next request.
    const QByteArray peticion = "POST " + ruta + " HTTP/1.1\r\nHost: x\r\nAuthorization: Basic " +
                                QByteArray("0:bench").toBase64() +
                                "\r\nContent-Length: " + QByteArray::number(cuerpo.size()) + "\r\n\r\n" + cuerpo;
    // A partial send counts as a failure. MSG_NOSIGNAL turns a write to a closed connection into
    // an error return; otherwise SIGPIPE would end the process.
    if (::send(fd, peticion.constData(), size_t(peticion.size()), MSG_NOSIGNAL) != peticion.size())
        return {};
    QByteArray recibido;
    char buffer[4096];
    for (;;) {
        const qsizetype fin = recibido.indexOf("\r\n\r\n");
        if (fin >= 0) {
            // The search runs on a lower-case copy, whose positions match the original, and 15 is
            // the length of "content-length:". For "HTTP/1.1 200 OK" followed by "Content-Length:
            // 60", the blank line is found at 35, so the answer is complete at 35 + 4 + 60 = 99
            // bytes. Without that header the body is taken as empty.
            const qsizetype p = recibido.toLower().indexOf("content-length:");
            const qsizetype largo =
                p < 0 ? 0 : recibido.mid(p + 15, recibido.indexOf("\r\n", p) - p - 15).trimmed().toLongLong();
            if (recibido.size() >= fin + 4 + largo)
                return recibido.mid(fin + 4, largo);
        }
        // Blocks until more bytes come. Zero means that the other end closed and a negative value
        // an error; either way the partial answer is dropped.
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return {};
        recibido.append(buffer, n);
    }
}

// The hostile process.
int atacante(quint16 puerto) {
    limitaDescriptores();
    std::atomic<bool> fin{false};
    std::atomic<int> desaparecidos{0};
    // The vanishing clients run one after another on their own thread, while this one keeps the
    // slow sockets going.
    std::thread clientes([&] {
        const QByteArray base = "/QORVA/QBX/remotedb/0/";
        for (int i = 0; i < kClientesQueDesaparecen && !fin; ++i) {
            const int fd = conecta(puerto, INADDR_LOOPBACK, true);
            if (fd < 0)
                continue;
            const QByteArray abierta = pideCrudo(fd, base + "open", "{}");
            const qsizetype p = abierta.indexOf("\"instance\":\"");
            // The marker searched for is 12 characters long and the 32 after it are taken as the
            // instance's id. Without the marker the client has nothing to abandon and is not
            // counted.
            if (p >= 0) {
                const QByteArray id = abierta.mid(p + 12, 32);
                pideCrudo(fd, base + "begin", "{\"instance\":\"" + id + "\"}");
                pideCrudo(fd, base + "execute",
                          "{\"instance\":\"" + id + "\",\"sql\":\"INSERT INTO PROVEEDORES (NUMERO, NOMBRE) VALUES (" +
                              QByteArray::number(100000 + i) + ", 'Fantasma')\"}");
                ++desaparecidos;
            }
            ::close(fd); // without closing the instance
            // 25,000 / 400 gives 62 ms in whole numbers, so the pauses of 200 clients add up to
            // 12.4 s, about half of the run.
            std::this_thread::sleep_for(
                std::chrono::milliseconds(kSegundosCarga * 1000 / (2 * kClientesQueDesaparecen)));
        }
    });
    std::vector<int> lentos(kSocketsLentos, -1);
    const auto origen = [](int i) { return quint32(INADDR_LOOPBACK) + 1 + quint32(i % 32); }; // 127.0.0.2 ...
    int reconexiones = 0;
    const auto inicio = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - inicio < std::chrono::seconds(kSegundosCarga)) {
        for (int i = 0; i < kSocketsLentos; ++i) {
            // EAGAIN (the send buffer is full) and ENOTCONN (not connected yet) leave the socket
            // in place. Other errors mean that it was cut, and it is replaced in this same pass.
            if (lentos[i] >= 0 && ::send(lentos[i], "P", 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN &&
                errno != ENOTCONN) {
                ::close(lentos[i]);
                lentos[i] = -1;
            }
            if (lentos[i] < 0) {
                lentos[i] = conecta(puerto, origen(i), false);
                // Counts attempts, the 1,000 of the first pass included. A failed one leaves -1 in
                // its slot and is tried again on the next pass.
                ++reconexiones;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    fin = true;
    clientes.join();
    for (int fd : lentos)
        if (fd >= 0)
            ::close(fd);
    std::printf(
        "hostile process: %d slow sockets kept up (%d connections in all), %d clients vanished mid-transaction\n",
        kSocketsLentos, reconexiones, desaparecidos.load());
    return 0;
}

// VmHWM is the highest resident size since the process started, in kB. It does not fall when
// memory is released, so a reading after the load still shows the peak. Returns -1 where the file
// or the entry is absent.
long memoriaPicoKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

int carga(const QString& carpeta, const QString& programa) {
    // The server runs inside this process, so its sockets come under this limit, and the memory
    // figures below include the legitimate client too.
    limitaDescriptores();
    const QString archivo = QDir(carpeta).filePath(QStringLiteral("carga.fdb"));
    CreaBaseDatosDocumentos(archivo, QStringLiteral("bench"));
    TFireDacFirebirdConnection definicion(QString(), archivo, QStringLiteral("SYSDBA"), QStringLiteral("bench"), 0);
    TRemoteDBServerOpciones opciones;
    opciones.Puerto = 0;
    opciones.Cuenta = QStringLiteral("0");
    opciones.Clave = QStringLiteral("bench");
    TRemoteDBServer servidor(definicion.CreateFactory(), opciones);
    QString error;
    if (!servidor.Inicia(&error))
        throw std::runtime_error(qPrintable(error));
    // Read after the server has started and before the hostile process exists, as the base for the
    // peak printed at the end.
    const long memoriaInicial = memoriaPicoKb();

    QProcess hostil;
    // Lets the hostile process's own summary line reach this program's output.
    hostil.setProcessChannelMode(QProcess::ForwardedChannels);
    hostil.start(programa, {QStringLiteral("atacante"), QString::number(servidor.Puerto())});
    if (!hostil.waitForStarted())
        throw std::runtime_error("the hostile process did not start");

    TRemoteDBOpciones o;
    o.Direccion = servidor.Direccion();
    o.Usuario = QStringLiteral("0");
    o.Clave = QStringLiteral("bench");
    TRemoteDBDatabase cliente(o);
    qbx::localdb::PeticionSql consulta;
    consulta.sql = QStringLiteral("SELECT COUNT(*) FROM PROVEEDORES");
    consulta.sentencia = qbx::localdb::analizaSentencia(consulta.sql);
    consulta.filas = true;
    QElapsedTimer total;
    total.start();
    qint64 peorNs = 0;
    int respuestas = 0;
    int fallos = 0;
    QString ultimoFallo;
    // Normally ends when the hostile process exits; the second condition stops the loop after 55 s
    // if it does not.
    while (hostil.state() != QProcess::NotRunning && total.elapsed() < (kSegundosCarga + 30) * 1000) {
        QElapsedTimer reloj;
        reloj.start();
        try {
            cliente.IniciaTransaccion();
            cliente.ejecuta(consulta);
            cliente.Confirma();
            ++respuestas;
        } catch (const qbx::Error& e) {
            ++fallos;
            ultimoFallo = e.message();
        }
        // Placed after the try, so a failed transaction's time counts for the worst answer as
        // well. The clock covers begin, query and commit, but not the pause that follows.
        peorNs = std::max(peorNs, reloj.nsecsElapsed());
        QThread::msleep(20);
        // No event loop runs here, so this call with no wait is what lets QProcess notice the
        // exit. Without it state() would go on saying Running until the time limit.
        hostil.waitForFinished(0);
    }
    hostil.waitForFinished(60000);
    std::printf("legitimate client: %d transactions answered, %d failed%s%s; worst answer %.1f ms\n", respuestas,
                fallos, fallos ? ", last: " : "", qPrintable(ultimoFallo), peorNs / 1e6);
    std::printf("server: %d instances and %d connections left; peak memory %.1f MB (%.1f MB before the load)\n",
                servidor.NumInstancias(), servidor.NumConexiones(), memoriaPicoKb() / 1024.0, memoriaInicial / 1024.0);
    // A single failed transaction makes the program's exit code 1; a slow answer is only reported.
    return fallos == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Checked first, because the hostile process needs only the port: it creates no folder and no
    // database.
    if (argc == 3 && qstrcmp(argv[1], "atacante") == 0)
        return atacante(quint16(QByteArray(argv[2]).toUInt()));
    QTemporaryDir carpeta;
    // A value already set by the caller is respected. Otherwise the folder lies inside the
    // temporary one and disappears with it.
    if (qEnvironmentVariableIsEmpty("QBX_MACHINE_DIR"))
        qputenv("QBX_MACHINE_DIR", QFile::encodeName(carpeta.filePath(QStringLiteral("maquina"))));
    try {
        if (argc == 2 && qstrcmp(argv[1], "carga") == 0)
            return carga(carpeta.path(), QCoreApplication::applicationFilePath());
        const QString archivo = carpeta.filePath(QStringLiteral("bench.fdb"));
        CreaBaseDatosDocumentos(archivo, QStringLiteral("bench"));

        // Declared before the module, so that it is destroyed after it; the other modules below
        // follow the same order.
        Entorno entornoLocal(ajustes(archivo, QStringLiteral("bench")));
        TdmPluvexDat local(entornoLocal);
        local.AbrirBaseDatos();
        if (!local.LastError().isEmpty())
            throw std::runtime_error(qPrintable(local.LastError()));
        creaTabla(local);
        const Tiempos tiemposLocal = mide(local);
        imprime("local file (embedded)", tiemposLocal, tiemposLocal);

        // The same file served to a client workstation on loopback.
        const QString compartido = carpeta.filePath(QStringLiteral("compartido.fdb"));
        // A second database file: the first one already holds BENCH with keys 0 to 9,999, and
        // creating the table again would fail there.
        CreaBaseDatosDocumentos(compartido, QStringLiteral("bench"));
        TPluvexDatAjustes a = ajustes(compartido, QStringLiteral("bench"));
        a.DoRemoteServer = true;
        Entorno entornoServidor(a);
        TdmPluvexDat servidor(entornoServidor, 0);
        servidor.AbrirBaseDatos();
        if (!servidor.ServidorRemoto() || !servidor.ServidorRemoto()->Activo())
            throw std::runtime_error("the sharing server did not start");
        creaTabla(servidor);
        // The client gets no file and no administrator's password, only the address, built with
        // the port the running server reports.
        TPluvexDatAjustes c = ajustes(QString(), QString());
        c.RemoteDBUri =
            QStringLiteral("http://127.0.0.1:%1/QORVA/QBX/remotedb/").arg(servidor.ServidorRemoto()->Puerto());
        Entorno entornoCliente(c);
        TdmPluvexDat cliente(entornoCliente);
        cliente.AbrirBaseDatos();
        if (!cliente.LastError().isEmpty())
            throw std::runtime_error(qPrintable(cliente.LastError()));
        const Tiempos remoto = mide(cliente);
        imprime("sharing server (loopback)", remoto, tiemposLocal);
        // Sizes of the program's own requests and answers for these statements.
        const auto referencia = [&](const char* nombre, bool crudo) {
            const double rtInsercion = idaYVuelta(230, 60, 2000, crudo);
            const double rtConsulta = idaYVuelta(150, 110, 2000, crudo);
            // The ideal remote time is the local time plus one round trip per statement: 60 us
            // over 10,000 statements adds 0.6 s. Transaction begins and ends are not added to it.
            const Tiempos r{tiemposLocal.inserciones + rtInsercion * kFilas / 1e6,
                            tiemposLocal.consultas + rtConsulta * kFilas / 1e6};
            std::printf("%-28s inserts %8.3f s (%7.1f us round trip)        selects %8.3f s (%7.1f us round trip)\n",
                        nombre, r.inserciones, rtInsercion, r.consultas, rtConsulta);
            std::printf("%-28s inserts x%.2f of the reference                 selects x%.2f of the reference%s\n",
                        "sharing server", remoto.inserciones / r.inserciones, remoto.consultas / r.consultas,
                        crudo ? "" : " (goal: 2)");
        };
        referencia("reference: HTTP + local", false);
        referencia("same, blocking socket", true);

        const QString fbServidor = qEnvironmentVariable("QBX_TEST_FBSERVER");
        const QString fbClave = qEnvironmentVariable("QBX_TEST_FBSERVER_PASSWORD");
        const QString fbDatos = qEnvironmentVariable("QBX_TEST_FBSERVER_DATA");
        // All three variables are needed. Skipping is not a failure: the earlier figures stand and
        // the exit code is 0.
        if (fbServidor.isEmpty() || fbClave.isEmpty() || fbDatos.isEmpty()) {
            std::printf("%-28s skipped: QBX_TEST_FBSERVER is not set\n", "Firebird server (loopback)");
            return 0;
        }
        // A new identifier in each run keeps the name from clashing with a file left in the
        // server's folder.
        const QString ruta =
            QDir(fbDatos).filePath(QStringLiteral("bench-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128)));
        CreaBaseDatosDocumentos(fbServidor + QLatin1Char(':') + ruta, fbClave);
        {
            // The inner block destroys the module before the file is removed below. The database
            // is named as server:path, while the removal uses the bare path, so the data folder
            // must be reachable from here under that same path.
            Entorno entornoFb(ajustes(fbServidor + QLatin1Char(':') + ruta, fbClave));
            TdmPluvexDat fb(entornoFb);
            fb.AbrirBaseDatos();
            if (!fb.LastError().isEmpty())
                throw std::runtime_error(qPrintable(fb.LastError()));
            creaTabla(fb);
            imprime("Firebird server (loopback)", mide(fb), tiemposLocal);
        }
        QFile::remove(ruta);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_localdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
