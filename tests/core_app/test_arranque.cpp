// How the program starts and ends: the objects in their order and back, the splash steps, one copy
// per user with "docloseapp" and the question, and a whole run without a screen.
//
// A running copy is played by this test binary itself, started under a name of its own ("--copia-activa"),
// so that ending copies by name can only ever reach it.

#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexMan.h"
#include "escenario_simulado.h"
#include "frm_Intro.h"
#include "frm_Main.h"
#include "qbx_arranque.h"
#include "qbx_estilos.h"
#include "qbx_mensajes.h"
#include "qbx_modulos.h"
#include "qbx_programa.h"
#include "qbx_registry.h"
#include "qbx_serviciosventana.h"
#include "qbx_singleinstance.h"
#include "qbx_vinculos.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

#include <atomic>
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace qbx;
using qbx::platform::SingleInstance;

namespace {

// The running copy: takes the lock, says so in its output file, and notes every message it receives.
int copiaActiva(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SingleInstance instancia(QString::fromLocal8Bit(argv[2]));
    if (!instancia.tryAcquire())
        return 2;
    QFile salida(QString::fromLocal8Bit(argv[3]));
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return 3;
    QObject::connect(&instancia, &SingleInstance::appMessageReceived, [&salida] { salida.write("MENSAJE\n"); });
    salida.write("LISTO\n");
    return app.exec();
}

// A running copy started by the test; its end is collected at once, as its parent would.
class Copia {
public:
    Copia(const QString& programa, const QString& carpeta, const QString& salida) : m_salida(salida) {
        const QByteArray exe = QFile::encodeName(programa);
        const QByteArray dir = QFile::encodeName(carpeta);
        const QByteArray out = QFile::encodeName(salida);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::execl(exe.constData(), exe.constData(), "--copia-activa", dir.constData(), out.constData(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        m_recolector = std::thread([this] {
            int estado = 0;
            ::waitpid(m_pid, &estado, 0);
            m_terminada = true;
        });
    }
    ~Copia() {
        if (!m_terminada)
            ::kill(m_pid, SIGKILL);
        m_recolector.join();
    }
    bool terminada() const { return m_terminada; }
    QByteArray salida() const {
        QFile f(m_salida);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QString m_salida;
    pid_t m_pid = -1;
    std::atomic<bool> m_terminada{false};
    std::thread m_recolector;
};

} // namespace

class TestArranque : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void creaEnOrdenYTerminaAlReves();
    void pantallaDeInicio();
    void pasoMientrasElProgramaCierra();
    void programaCompletoSinPantalla();
    void senalConRespaldoPendiente();

    void sinOtraCopiaArrancaSinPreguntar();
    void segundaCopia_data();
    void segundaCopia();
    void copiaQueNoTerminaLlevaALaPregunta();

private:
    std::unique_ptr<Copia> iniciaCopia();
    OpcionesInstancia opciones() const;

    QTemporaryDir m_home;
    QString m_programaCopia;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MessageScript> m_guion;
};

void TestArranque::initTestCase() {
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qunsetenv("XDG_CONFIG_HOME");
    QStandardPaths::setTestModeEnabled(true);
    // A name no other program has, so that ending copies by name reaches only the test's own.
    m_programaCopia = m_home.path() + QStringLiteral("/qbxcopia%1").arg(QCoreApplication::applicationPid());
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), m_programaCopia));
    QVERIFY(QFile::setPermissions(m_programaCopia, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TestArranque::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The embedded database engine takes its lock folder (under the machine folder) once per
    // process, so the machine folder stays; each test starts from an empty one all the same.
    QDir maquina(m_home.path() + QStringLiteral("/maquina"));
    QVERIFY(maquina.mkpath(QStringLiteral(".")));
    for (const QFileInfo& f : maquina.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        if (f.fileName() != QLatin1String("firebird-lock"))
            QVERIFY(f.isDir() ? QDir(f.filePath()).removeRecursively() : QFile::remove(f.filePath()));
    qputenv("QBX_MACHINE_DIR", QFile::encodeName(maquina.path()));
    m_guion = std::make_unique<MessageScript>();
}

void TestArranque::cleanup() {
    m_guion.reset();
    m_dir.reset();
}

OpcionesInstancia TestArranque::opciones() const {
    OpcionesInstancia op;
    op.exeName = QFileInfo(m_programaCopia).fileName();
    op.esperaReintentoMs = 500;
    return op;
}

std::unique_ptr<Copia> TestArranque::iniciaCopia() {
    auto copia = std::make_unique<Copia>(m_programaCopia, m_dir->path() + QStringLiteral("/run"),
                                         m_dir->path() + QStringLiteral("/copia.txt"));
    for (int i = 0; i < 1000 && !copia->salida().contains("LISTO") && !copia->terminada(); ++i)
        QTest::qWait(10);
    return copia;
}

void TestArranque::creaEnOrdenYTerminaAlReves() {
    QStringList creados;
    QStringList pasos;
    QList<TArranque::Modulo> modulos = app::ModulosDelPrograma();
    for (TArranque::Modulo& modulo : modulos) {
        modulo.crea = [&creados, &pasos, nombre = modulo.nombre, crea = modulo.crea] {
            creados << nombre;
            auto objeto = crea();
            pasos << (frmIntro ? frmIntro->lblMensaje->text() : QString());
            return objeto;
        };
    }
    TArranque arranque(modulos);
    arranque.PasoEsperaMs = 0;
    arranque.Crea();

    QVERIFY(dmGlobales && dmGlobales == arranque.Globales());
    QCOMPARE(creados, (QStringList{"frmMain", "dmPluvexDat", "dmReferencias", "dmPluvexDec", "dmPluvexMan"}));
    QCOMPARE(pasos, (QStringList{"Creando pantalla principal", "Creando modulo general de datos",
                                 "Creando modulo datos referencia", "Creando modulo datos declaraciones",
                                 "Creando modulo datos manifiestos"}));
    QVERIFY(frmIntro && frmIntro->isVisible());
    QCOMPARE(frmIntro->ProgressBar1->value(), 50);
    QVERIFY(qobject_cast<TfrmMain*>(arranque.Objeto(QStringLiteral("frmMain"))));
    // The default style of a new installation is in force.
    QCOMPARE(estilos::EstiloActivo(), QStringLiteral("Windows10 Zodiac"));

    QStringList destruidos;
    const auto anota = [&destruidos](QObject* objeto, const QString& nombre) {
        connect(objeto, &QObject::destroyed, [&destruidos, nombre] { destruidos << nombre; });
    };
    for (const QString& nombre : creados)
        anota(arranque.Objeto(nombre), nombre);
    anota(frmIntro, QStringLiteral("frmIntro"));
    anota(dmGlobales, QStringLiteral("dmGlobales"));

    arranque.Destruye();
    QCOMPARE(destruidos, (QStringList{"dmPluvexMan", "dmPluvexDec", "dmReferencias", "dmPluvexDat", "frmMain",
                                      "frmIntro", "dmGlobales"}));
    QVERIFY(!dmGlobales);
    QVERIFY(!frmIntro);
}

void TestArranque::pantallaDeInicio() {
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.1.5"));
    TdmGlobales globales;
    QPointer<TfrmIntro> intro = new TfrmIntro();
    intro->PasoEsperaMs = 0;
    QCOMPARE(globales.AppVersion, qint64(2015));
    QCOMPARE(intro->AdvSmoothLabel1->text(), QStringLiteral("QBX 2.0"));
    QCOMPARE(intro->lblVersion->text(), QStringLiteral("2.0.1.5"));
    QCoreApplication::setApplicationVersion(QString());

    // A step reported before the window shows changes nothing.
    intro->UpdateProgressBar(QStringLiteral("Creando pantalla principal"), 0);
    QCOMPARE(intro->ProgressBar1->value(), 0);
    QVERIFY(intro->lblMensaje->text().isEmpty());

    intro->show();
    intro->UpdateProgressBar(QStringLiteral("Creando pantalla principal"), 0);
    intro->UpdateProgressBar(QStringLiteral("Creando modulo general de datos"), 0);
    QCOMPARE(intro->ProgressBar1->value(), 20);
    QCOMPARE(intro->lblMensaje->text(), QStringLiteral("Creando modulo general de datos"));
    QVERIFY(!intro->CloseTimer->isActive());

    // At 100 the window closes itself a second later and is freed.
    intro->UpdateProgressBar(QStringLiteral("Cargando datos..."), 100);
    QVERIFY(intro->CloseTimer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(intro.isNull(), 5000);
}

void TestArranque::pasoMientrasElProgramaCierra() {
    // Showing a step lets the window paint, and that may deliver the program's end, which frees it.
    QPointer<TfrmIntro> intro = new TfrmIntro();
    intro->PasoEsperaMs = 0;
    intro->show();
    QMetaObject::invokeMethod(intro, &QWidget::close, Qt::QueuedConnection);
    intro->UpdateProgressBar(QStringLiteral("Creando modulo global"), 0);
    QTRY_VERIFY(intro.isNull());
}

void TestArranque::programaCompletoSinPantalla() {
    app::OpcionesPrograma opciones;
    opciones.carpetaInstancia = m_dir->path() + QStringLiteral("/run");
    opciones.instancia = this->opciones();
    opciones.pasoEsperaMs = 0;
    bool mostrada = false;
    // A new installation's first show asks for the options and shows the about box, and the close
    // may offer the automatic backup: the clerk closes each as it comes.
    QTimer dialogos;
    QObject::connect(&dialogos, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    dialogos.start(20);
    opciones.alMostrarVentanaPrincipal = [&mostrada](TfrmMain& principal) {
        QWidget* ventana = &principal;
        // The window has been shown (its first show may have ended already).
        mostrada = ventana->windowHandle() != nullptr;
        auto* reloj = new QTimer(ventana);
        QObject::connect(reloj, &QTimer::timeout, ventana, [ventana] {
            if (QApplication::activeModalWidget())
                return;
            if (ventana->isVisible())
                ventana->close();
            else
                QCoreApplication::quit(); // the window closed before the main loop had begun
        });
        reloj->start(20);
    };

    QCOMPARE(app::EjecutaPrograma(*qApp, opciones), 0);

    QVERIFY(mostrada);
    QVERIFY(!dmGlobales);
    QVERIFY2(QFileInfo::exists(platform::Registry::storeFilePath(platform::RegistryRoot::LocalMachine)),
             "the settings are saved at the end");
    SingleInstance otra(opciones.carpetaInstancia);
    QVERIFY2(!otra.anotherCopyHolds(), "the lock is given up at the end");
    QVERIFY(m_guion->shown().isEmpty());
}

// SIGTERM once the program runs with a backup due (user id, stored data, a service that knows of no
// backup): no box, no question to the service, and the program ends. Five seconds bound the wait.
void TestArranque::senalConRespaldoPendiente() {
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("the loopback data service is not running");
    qbxtest::EscenarioSimulado escenario;
    escenario.Guion(QStringLiteral("RecuperaFechaRespaldo"), {qbxtest::Respuesta::Valor(0)});

    app::OpcionesPrograma opciones;
    opciones.carpetaInstancia = m_dir->path() + QStringLiteral("/run");
    opciones.instancia = this->opciones();
    opciones.pasoEsperaMs = 0;
    // The first show of a new installation asks for the options and shows the about box.
    QTimer dialogos;
    QObject::connect(&dialogos, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    dialogos.start(20);
    bool senalEnviada = false;
    bool pendiente = false;
    qsizetype preguntasAntes = -1;
    bool vencido = false;
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, [&vencido, &dialogos] {
        // Ends the run all the same, so a failure does not hang the suite.
        vencido = true;
        dialogos.start(20);
        QCoreApplication::quit();
    });
    opciones.alMostrarVentanaPrincipal = [&](TfrmMain& principal) {
        TfrmMain* ventana = &principal;
        auto* reloj = new QTimer(ventana);
        QObject::connect(reloj, &QTimer::timeout, ventana, [&, ventana, reloj] {
            if (QApplication::activeModalWidget() || ventana->IndicadorActivo() || !dmPluvexDat->IsDBConnected())
                return;
            reloj->stop();
            dmGlobales->UserId = 5;
            dmGlobales->setServidoresQORVA({escenario.Base()});
            dmGlobales->setServerUri(escenario.Base());
            QVERIFY(dmPluvexMan->GuardaManifiesto(TDatMan{}, QStringLiteral("0"), 0, 0));
            // The backup is due indeed: an ordinary close now would offer it.
            pendiente = dmPluvexDat->ExistenDatos() && app::ServiciosVentana()->ObtieneFechaRespaldo() == 0.0;
            preguntasAntes = escenario.Peticiones(QStringLiteral("RecuperaFechaRespaldo")).size();
            dialogos.stop(); // from here on only the program closes dialogs
            senalEnviada = true;
            limite.start(5000);
            ::kill(::getpid(), SIGTERM);
        });
        reloj->start(20);
    };

    QCOMPARE(app::EjecutaPrograma(*qApp, opciones), 0);

    QVERIFY(senalEnviada);
    QVERIFY2(pendiente, "the backup was not due before the signal");
    QVERIFY2(!vencido, "the program did not end within 5 s of SIGTERM");
    for (const MensajeMostrado& caja : m_guion->shown())
        QVERIFY2(caja.titulo != QStringLiteral("Respaldo de datos"), qPrintable(caja.texto));
    QCOMPARE(escenario.Peticiones(QStringLiteral("RecuperaFechaRespaldo")).size(), preguntasAntes);
    QVERIFY(!dmGlobales);
}

void TestArranque::sinOtraCopiaArrancaSinPreguntar() {
    SingleInstance instancia(m_dir->path() + QStringLiteral("/run"));
    QCOMPARE(ObtieneInstanciaUnica(instancia, {QStringLiteral("DuxelClt")}, opciones()), ResultadoInstancia::Obtenida);
    QVERIFY(instancia.isHeld());
    QVERIFY(m_guion->shown().isEmpty());
}

void TestArranque::segundaCopia_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QList<int>>("respuestas");
    QTest::addColumn<bool>("pregunta");
    QTest::addColumn<bool>("primeraTermina");

    QTest::newRow("sin argumentos, No: la primera viene al frente")
        << QStringList{} << QList<int>{QMessageBox::No} << true << false;
    QTest::newRow("sin argumentos, Sí: la primera termina")
        << QStringList{} << QList<int>{QMessageBox::Yes} << true << true;
    QTest::newRow("docloseapp termina la primera sin preguntar")
        << QStringList{"docloseapp"} << QList<int>{} << false << true;
    QTest::newRow("DOCLOSEAPP en mayúsculas no cuenta")
        << QStringList{"DOCLOSEAPP"} << QList<int>{QMessageBox::No} << true << false;
    QTest::newRow("docloseapp como segundo argumento no cuenta")
        << QStringList{"-x", "docloseapp"} << QList<int>{QMessageBox::No} << true << false;
}

void TestArranque::segundaCopia() {
    QFETCH(QStringList, argumentos);
    QFETCH(QList<int>, respuestas);
    QFETCH(bool, pregunta);
    QFETCH(bool, primeraTermina);
    const std::unique_ptr<Copia> primera = iniciaCopia();
    QVERIFY2(primera->salida().contains("LISTO"), "the running copy did not start");
    for (int r : respuestas)
        m_guion->answer(static_cast<QMessageBox::StandardButton>(r));

    SingleInstance segunda(m_dir->path() + QStringLiteral("/run"));
    const ResultadoInstancia resultado =
        ObtieneInstanciaUnica(segunda, QStringList{QStringLiteral("DuxelClt")} + argumentos, opciones());

    const QList<MensajeMostrado> mostrados = m_guion->shown();
    QCOMPARE(mostrados.size(), pregunta ? 1 : 0);
    if (pregunta) {
        QCOMPARE(mostrados.at(0).texto,
                 QStringLiteral("Solo puede ejecutar una copia de QBX,¿Desea cerrar copia activa?"));
        QCOMPARE(mostrados.at(0).titulo, QStringLiteral("Información"));
        QCOMPARE(mostrados.at(0).icono, QMessageBox::Question);
        QCOMPARE(int(mostrados.at(0).botones), int(QMessageBox::Yes | QMessageBox::No));
    }
    if (primeraTermina) {
        QCOMPARE(resultado, ResultadoInstancia::Obtenida);
        QTRY_VERIFY(primera->terminada());
        QVERIFY(segunda.isHeld());
    } else {
        QCOMPARE(resultado, ResultadoInstancia::Entregada);
        QTRY_VERIFY(primera->salida().contains("MENSAJE"));
        QVERIFY(!primera->terminada());
        QVERIFY2(!segunda.isHeld(), "the copy that hands over takes nothing");
    }
}

void TestArranque::copiaQueNoTerminaLlevaALaPregunta() {
    // The running copy here is this very process under another name: it cannot be ended by name.
    SingleInstance primera(m_dir->path() + QStringLiteral("/run"));
    QVERIFY(primera.tryAcquire());
    QSignalSpy alFrente(&primera, &SingleInstance::appMessageReceived);
    m_guion->answer(QMessageBox::No);

    SingleInstance segunda(m_dir->path() + QStringLiteral("/run"));
    QCOMPARE(ObtieneInstanciaUnica(segunda, {QStringLiteral("DuxelClt"), QStringLiteral("docloseapp")}, opciones()),
             ResultadoInstancia::Entregada);
    QCOMPARE(m_guion->shown().size(), 1);
    QTRY_COMPARE(alFrente.count(), 1);
}

int main(int argc, char** argv) {
    if (argc >= 4 && qstrcmp(argv[1], "--copia-activa") == 0)
        return copiaActiva(argc, argv);
    QApplication app(argc, argv);
    TestArranque test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_arranque.moc"
