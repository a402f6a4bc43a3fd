// Notices of the maker's service as desktop notifications, over a private D-Bus daemon with a
// notification server of the test's own, and the acknowledgement at the loopback data service.

#include "dm_Globales.h"
#include "escenario_simulado.h"
#include "qbx_notificaciones.h"

#include <QtCore/QMutex>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <atomic>
#include <memory>

using qbx::ventana::TCentroNotificacionesDBus;
using qbx::ventana::TPresentadorNotificaciones;

namespace {

// Same string as the D-Bus interface in ServidorNotificaciones' class info. init() claims it as
// the service name and noMuestra() releases it to imitate a desktop without notifications.
const QString kServicio = QStringLiteral("org.freedesktop.Notifications");
const QString kRuta = QStringLiteral("/org/freedesktop/Notifications");

// A notification server that records what it was asked and, on the test's word, reports a click.
class ServidorNotificaciones : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Only what the tests compare. nombre comes from the hints map rather than from an argument of
    // its own, and stays empty when the hint is absent.
    struct Nota {
        QString resumen;
        QString cuerpo;
        QString nombre;
        QStringList acciones;
    };

    // Not covered by m_mutex: after construction it is read and written on the server's thread
    // alone. The server object outlives each test, so a changed list stays until it is assigned
    // again.
    QStringList capacidades{QStringLiteral("actions"), QStringLiteral("body")};

    // Returns a copy made under the lock, because Notify() inserts on the server's thread while
    // the tests read from theirs.
    QMap<uint, Nota> notas() const {
        QMutexLocker bloqueo(&m_mutex);
        return m_notas;
    }
    QList<uint> cerradas() const {
        QMutexLocker bloqueo(&m_mutex);
        return m_cerradas;
    }

public slots:
    // Ids start at 1 and keep rising over the whole run, which leaves 0 free for muestra() to mean
    // failure. The replaced id is ignored, so each call adds an entry.
    uint Notify(const QString&, uint, const QString&, const QString& resumen, const QString& cuerpo,
                const QStringList& acciones, const QVariantMap& pistas, int) {
        QMutexLocker bloqueo(&m_mutex);
        const uint id = ++m_siguiente;
        m_notas.insert(id, {resumen, cuerpo, pistas.value(QStringLiteral("x-qbx-nombre")).toString(), acciones});
        return id;
    }
    // Serves both as the D-Bus call and as the test's way to close a notice itself. The lock ends
    // before the signal goes out, since QMutex is not recursive and a directly connected slot that
    // called cerradas() would deadlock.
    void CloseNotification(uint id) {
        {
            QMutexLocker bloqueo(&m_mutex);
            m_cerradas << id;
        }
        emit NotificationClosed(id, 3);
    }
    QStringList GetCapabilities() { return capacidades; }
    // Qt D-Bus sends non-const reference parameters back as output values, so the reply holds four
    // strings: the return value first, then these three.
    QString GetServerInformation(QString& vendedor, QString& version, QString& norma) {
        vendedor = QStringLiteral("prueba");
        version = QStringLiteral("1");
        norma = QStringLiteral("1.2");
        return QStringLiteral("servidor de prueba");
    }

signals:
    void NotificationClosed(uint id, uint razon);
    void ActionInvoked(uint id, const QString& accion);

private:
    mutable QMutex m_mutex;
    QMap<uint, Nota> m_notas;
    QList<uint> m_cerradas;
    uint m_siguiente = 0;
};

TNotificacion aviso(const QString& remitente, qint64 id, const QString& asunto = QStringLiteral("Asunto"),
                    const QString& texto = QStringLiteral("Texto")) {
    TNotificacion n;
    n.Remitente = remitente;
    n.Id = id;
    n.Asunto = asunto;
    n.Texto = texto;
    return n;
}

} // namespace

// One bus daemon and one server object serve the whole run, while init() and cleanup() give each
// test, and each data row, its own pair of connections. Recorded notices pile up across tests, so
// checks compare against an earlier count or look up one id.
class TestNotificaciones : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void muestraElAvisoConSuNombre();
    void textoSinMarcado_data();
    void textoSinMarcado();
    void noMuestra_data();
    void noMuestra();
    void activacionAcusaElIdCompletoEnElServicio();
    void activacionAjenaOCerradaSeIgnora();

private:
    // The server's notification for the last notice shown, once it has answered.
    uint muestra(TPresentadorNotificaciones& presentador, const TNotificacion& n);
    void pulsa(uint id, const QString& accion = QStringLiteral("default"));

    // Holds the bus configuration and the daemon's socket. Declared before m_bus, so it is
    // destroyed after the process.
    QTemporaryDir m_dir;
    QProcess m_bus;
    QString m_direccion;
    QThread m_hilo;
    // Has no parent and lives in m_hilo, so it is deleted through that thread's event loop.
    ServidorNotificaciones* m_servidor = nullptr;
    std::unique_ptr<QDBusConnection> m_cliente;
    std::unique_ptr<TCentroNotificacionesDBus> m_centro;
    // Number behind the current connection names: the first test uses servidor1 and cliente1. Only
    // init() raises it, so cleanup() and noMuestra() can rebuild the same names.
    int m_n = 0;
};

void TestNotificaciones::initTestCase() {
    QVERIFY(m_dir.isValid());
    QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // The socket is created in the temporary directory, apart from the user's session bus. The
    // policy lets any connection own any name, which registering the notification service needs.
    config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
                                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                "<auth>EXTERNAL</auth><policy context=\"default\">"
                                "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                "<allow own=\"*\"/></policy></busconfig>\n")
                     .arg(m_dir.path())
                     .toUtf8());
    config.close();
    // With --nofork the daemon stays the direct child of m_bus, so terminate() reaches it;
    // --print-address=1 writes the address to standard output, where it is read below.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                 QStringLiteral("--print-address=1"), QStringLiteral("--nopidfile")});
    QVERIFY(m_bus.waitForStarted());
    // A read may bring only part of the line, so this loops until a whole one is there. Each wait
    // may last ten seconds.
    while (!m_bus.canReadLine())
        QVERIFY2(m_bus.waitForReadyRead(10000), "the bus daemon gave no address");
    m_direccion = QString::fromUtf8(m_bus.readLine()).trimmed();
    QVERIFY(!m_direccion.isEmpty());

    // The server answers on its own thread, so the program's blocking question about its
    // capabilities does not wait on the test's own event loop.
    m_hilo.start();
    m_servidor = new ServidorNotificaciones;
    m_servidor->moveToThread(&m_hilo);
}

void TestNotificaciones::cleanupTestCase() {
    // Null when initTestCase() failed before creating it. The deletion is queued to the server's
    // thread, so it must be posted before that thread is told to quit.
    if (m_servidor)
        QMetaObject::invokeMethod(m_servidor, &QObject::deleteLater);
    m_hilo.quit();
    // A QThread must not be destroyed while it still runs.
    m_hilo.wait();
    m_bus.terminate();
    m_bus.waitForFinished();
}

void TestNotificaciones::init() {
    // A fresh server connection per test, so the capabilities the program asks once are each
    // test's own.
    const QString nombre = QStringLiteral("servidor%1").arg(++m_n);
    // Registered from the server's thread: the connection relays its signals through an object
    // that must live there.
    bool registrado = false;
    // Blocking makes the captures by reference valid, as this frame waits until the lambda ends.
    // The same call from the server's own thread would deadlock.
    QMetaObject::invokeMethod(
        m_servidor,
        [&] {
            QDBusConnection servidor = QDBusConnection::connectToBus(m_direccion, nombre);
            // The object is registered before the name, so whoever sees the service on the bus
            // finds the object already there.
            registrado = servidor.isConnected() &&
                         servidor.registerObject(kRuta, m_servidor,
                                                 QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
                         servidor.registerService(kServicio);
        },
        Qt::BlockingQueuedConnection);
    QVERIFY(registrado);
    m_cliente = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(m_direccion, QStringLiteral("cliente%1").arg(m_n)));
    QVERIFY(m_cliente->isConnected());
    m_centro = std::make_unique<TCentroNotificacionesDBus>(*m_cliente);
}

// Undoes init() in reverse: first the centre built on the client connection, then the connection
// itself. Dropping the server's connection also frees the service name, which the next init() has
// to claim.
void TestNotificaciones::cleanup() {
    m_centro.reset();
    m_cliente.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("cliente%1").arg(m_n));
    QMetaObject::invokeMethod(
        m_servidor, [this] { QDBusConnection::disconnectFromBus(QStringLiteral("servidor%1").arg(m_n)); },
        Qt::BlockingQueuedConnection);
}

// Returns 0 when the server records nothing new, or the presenter does not know the id, within
// five seconds each.
uint TestNotificaciones::muestra(TPresentadorNotificaciones& presentador, const TNotificacion& n) {
    const qsizetype antes = m_servidor->notas().size();
    presentador.ProcesaNotificacionesQORVA(n);
    if (!QTest::qWaitFor([&] { return m_servidor->notas().size() > antes; }, 5000))
        return 0;
    // QMap sorts its keys and the ids only rise, so the last key is the newest notification.
    const uint id = m_servidor->notas().lastKey();
    // The reply with the server's id arrives after the server recorded the call.
    return QTest::qWaitFor([&] { return presentador.Nombre(id).has_value(); }, 5000) ? id : 0;
}

// Returns once the signal has been emitted, not once the presenter has handled it, so callers must
// wait for the effect.
void TestNotificaciones::pulsa(uint id, const QString& accion) {
    QMetaObject::invokeMethod(
        m_servidor, [this, id, accion] { emit m_servidor->ActionInvoked(id, accion); }, Qt::BlockingQueuedConnection);
}

void TestNotificaciones::muestraElAvisoConSuNombre() {
    TPresentadorNotificaciones presentador(*m_centro, [] { return false; }, {});
    const uint id = muestra(presentador, aviso(QStringLiteral("Soporte"), 12, QStringLiteral("Aviso de cobro"),
                                               QStringLiteral("Su factura vence el lunes")));
    QVERIFY(id != 0);
    const auto nota = m_servidor->notas().value(id);
    // Sender and notice id joined: "Soporte" and 12 give "Soporte12".
    QCOMPARE(nota.nombre, QStringLiteral("Soporte12"));
    QCOMPARE(nota.resumen, QStringLiteral("Aviso de cobro"));
    QCOMPARE(nota.cuerpo, QStringLiteral("Su factura vence el lunes"));
    QVERIFY(nota.acciones.contains(QStringLiteral("default")));
    QCOMPARE(presentador.Nombre(id), std::optional<QString>(QStringLiteral("Soporte12")));
}

// Both rows send the same body; only the server's capabilities and the expected text differ.
void TestNotificaciones::textoSinMarcado_data() {
    QTest::addColumn<bool>("leeMarcado");
    QTest::addColumn<QString>("cuerpo");
    QTest::newRow("servidor sin marcado") << false << QStringLiteral("<b>1 < 2</b> & más");
    QTest::newRow("servidor que lee marcado") << true << QStringLiteral("&lt;b&gt;1 &lt; 2&lt;/b&gt; &amp; más");
}

// A server that reads markup would otherwise take parts of the notice for formatting or links.
void TestNotificaciones::textoSinMarcado() {
    QFETCH(bool, leeMarcado);
    QFETCH(QString, cuerpo);
    // Must be done before the notice is shown, because the capabilities are asked only once per
    // centre. It runs on the server's thread, where GetCapabilities() reads the list.
    QMetaObject::invokeMethod(
        m_servidor,
        [this, leeMarcado] {
            // Assigned afresh, so body-markup from an earlier row does not linger.
            m_servidor->capacidades = {QStringLiteral("actions"), QStringLiteral("body")};
            if (leeMarcado)
                m_servidor->capacidades << QStringLiteral("body-markup");
        },
        Qt::BlockingQueuedConnection);
    TPresentadorNotificaciones presentador(*m_centro, [] { return false; }, {});
    const uint id =
        muestra(presentador, aviso(QStringLiteral("S"), 1, QStringLiteral("A"), QStringLiteral("<b>1 < 2</b> & más")));
    QVERIFY(id != 0);
    QCOMPARE(m_servidor->notas().value(id).cuerpo, cuerpo);
}

void TestNotificaciones::noMuestra_data() {
    QTest::addColumn<bool>("cerrando");
    QTest::addColumn<bool>("conServicio");
    QTest::newRow("la ventana se cierra") << true << true;
    QTest::newRow("sin servicio de notificaciones") << false << false;
}

void TestNotificaciones::noMuestra() {
    QFETCH(bool, cerrando);
    QFETCH(bool, conServicio);
    // Looks up the connection init() opened under that name. Only the service name is given up;
    // the connection and the object stay.
    if (!conServicio)
        QVERIFY(QDBusConnection(QStringLiteral("servidor%1").arg(m_n)).unregisterService(kServicio));
    TPresentadorNotificaciones presentador(*m_centro, [cerrando] { return cerrando; }, {});
    const qsizetype antes = m_servidor->notas().size();
    presentador.ProcesaNotificacionesQORVA(aviso(QStringLiteral("Soporte"), 7));
    // Something that must not happen cannot be polled for, so a late call gets a fixed time to
    // show up.
    QTest::qWait(300);
    QCOMPARE(m_servidor->notas().size(), antes);
    QCOMPARE(presentador.Mostradas(), 0);
}

void TestNotificaciones::activacionAcusaElIdCompletoEnElServicio() {
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("the loopback data service is not running");
    qbxtest::EscenarioSimulado e;
    TdmGlobales g;
    g.Timer1->stop();
    g.setServidoresQORVA({e.Base()});
    // Beyond 32 bits: the desktop's own id could not carry it.
    const qint64 idAviso = 5'000'000'012LL;
    // The callback holds g by reference, so g has to outlive the presenter and any acknowledgement
    // still running.
    TPresentadorNotificaciones presentador(
        *m_centro, [] { return false; }, [&g](qint64 id) { qbx::ventana::AcusaNotificacion(g, id); });
    const uint id = muestra(presentador, aviso(QStringLiteral("Soporte"), idAviso));
    QVERIFY(id != 0);

    // The click carries the desktop's id; the presenter has to find the notice's own 64-bit id
    // from it.
    pulsa(id);
    QTRY_VERIFY(m_servidor->cerradas().contains(id));
    QTRY_COMPARE_WITH_TIMEOUT(e.Peticiones(QStringLiteral("CancelaNotificacionesQORVA")).size(), 1, 10000);
    const QString cuerpo = e.Peticiones(QStringLiteral("CancelaNotificacionesQORVA"))
                               .constFirst()
                               .value(QStringLiteral("cuerpo"))
                               .toString();
    // An id cut to 32 bits would arrive as 705032716 and fail here.
    QVERIFY2(cuerpo.contains(QStringLiteral("5000000012")), qPrintable(cuerpo));
    QCOMPARE(presentador.Mostradas(), 0);
    // Lets pool work finish while g and e still exist; both are destroyed on return.
    QThreadPool::globalInstance()->waitForDone();
}

void TestNotificaciones::activacionAjenaOCerradaSeIgnora() {
    // Atomic, so the callback may count from another thread than the one reading it.
    std::atomic<int> acuses{0};
    TPresentadorNotificaciones presentador(
        *m_centro, [] { return false; }, [&acuses](qint64) { ++acuses; });
    const uint uno = muestra(presentador, aviso(QStringLiteral("A"), 1));
    const uint dos = muestra(presentador, aviso(QStringLiteral("B"), 2));
    QVERIFY(uno != 0 && dos != 0);

    pulsa(9999);                             // not ours
    pulsa(uno, QStringLiteral("otra-cosa")); // another action than the notification itself
    // Closed by the clerk: there is nothing to acknowledge afterwards.
    QMetaObject::invokeMethod(
        m_servidor, [this, dos] { m_servidor->CloseNotification(dos); }, Qt::BlockingQueuedConnection);
    // The click below tests a closed notice only once the presenter has processed the closing
    // signal.
    QTRY_VERIFY(!presentador.Nombre(dos).has_value());
    pulsa(dos);
    QTest::qWait(300);
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(acuses.load(), 0);
    // The ignored clicks must not have used up the notice that is still open.
    QVERIFY(presentador.Nombre(uno).has_value());

    // Counter-check: a proper click on the same notice does count, so the zero above came from
    // ignoring and not from a dead connection.
    pulsa(uno);
    QTRY_COMPARE(acuses.load(), 1);
    QThreadPool::globalInstance()->waitForDone();
}

// The daemon is looked for before QApplication is built, so skipping needs no display.
int main(int argc, char** argv) {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        return 77; // no message bus daemon: skipped
    QApplication app(argc, argv);
    TestNotificaciones prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_notificaciones.moc"
