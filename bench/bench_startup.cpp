// Start-up time: from process start to the main window shown, from a configured installation,
// beside a bare Qt Widgets window started the same way; and the time the program takes to end
// once its window has closed.
//
// Each run is a new process of this benchmark, headless. The program's runs (its own run,
// qbx::app::EjecutaPrograma) share one installation prepared beforehand: a machine store with the
// user ids set, so that no options dialog or about box waits for a clerk, and databases made by one
// untimed first run. The bare runs show one QWidget under the same application object and
// environment. The parent measures from the moment it starts the process to the line the child
// prints when its window is shown; the child then closes its window once the first load of the
// lists has ended, as a clerk would, and the parent measures from that line to the end of the
// process.
//
// The first series runs without the splash window's pauses (what the start-up itself costs); the
// last one with them (what a clerk sees).
//
// Run: build/default/bench/bench_startup [runs]

#include "frm_Main.h"
#include "qbx_programa.h"
#include "qbx_registry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kEsperaMaximaMs = 60000; // a run that shows nothing in this time is ended and counted failed

void nombraAplicacion() {
    QApplication::setApplicationName(QStringLiteral("QBX"));
    QApplication::setOrganizationName(QStringLiteral("Qorvix"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
}

void avisa(const char* que, const QElapsedTimer& desdeMain) {
    std::printf("%s %lld\n", que, static_cast<long long>(desdeMain.elapsed()));
    std::fflush(stdout);
}

// Child: one start of the program; prints the time since main() when the main window is shown,
// then closes it so that the run ends as a user's would.
int corridaPrograma(int argc, char** argv, const QElapsedTimer& desdeMain, int pasoEsperaMs) {
    QApplication app(argc, argv);
    nombraAplicacion();
    qbx::app::OpcionesPrograma opciones;
    opciones.pasoEsperaMs = pasoEsperaMs;
    // No other copy can be running under this name, so nobody else's program is ever ended.
    opciones.instancia.exeName = QStringLiteral("bench_startup_sin_copias");
    opciones.alMostrarVentanaPrincipal = [&desdeMain](TfrmMain& principal) {
        avisa("MOSTRADA", desdeMain);
        // A clerk closes the window once the lists are there; the first load runs in the
        // background and the program's end would wait for it.
        QObject::connect(
            &principal, &TfrmMain::cargaTerminada, &principal,
            [&desdeMain, &principal] {
                avisa("CERRADA", desdeMain);
                principal.close();
            },
            Qt::SingleShotConnection);
    };
    return qbx::app::EjecutaPrograma(app, opciones);
}

// Child: the reference, a bare window under the same application object.
int corridaDesnuda(int argc, char** argv, const QElapsedTimer& desdeMain) {
    QApplication app(argc, argv);
    nombraAplicacion();
    QWidget ventana;
    ventana.resize(800, 600);
    ventana.show();
    QTimer::singleShot(0, &ventana, [&] {
        avisa("MOSTRADA", desdeMain);
        avisa("CERRADA", desdeMain);
        ventana.close();
    });
    return app.exec();
}

// Child: the configured installation's machine store, the user ids set.
int preparaInstalacion() {
    qbx::platform::Registry registro(qbx::platform::RegistryRoot::LocalMachine);
    if (!registro.openKey(qbx::platform::kQbxRegistryKey, true)) {
        std::fprintf(stderr, "machine store: %s\n", qPrintable(registro.errorString()));
        return 1;
    }
    registro.writeInteger(QStringLiteral("UserId"), 5);
    registro.writeInteger(QStringLiteral("UserIdQorvix"), 10006);
    registro.writeString(QStringLiteral("UserName"), QStringLiteral("bench"));
    registro.closeKey();
    return 0;
}

struct Medida {
    double desdeInicio = 0; // ms, process start -> window shown, measured by the parent
    double desdeMain = 0;   // ms, main() -> window shown, measured by the child
    double cargada = 0;     // ms, window shown -> first load ended and window closed, measured by the child
    double hastaFin = 0;    // ms, window closed -> process ended, measured by the parent
};

// One installation: its folders, the environment every run in it gets.
class Instalacion {
public:
    Instalacion() {
        entorno_ = QProcessEnvironment::systemEnvironment();
        entorno_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const auto& [variable, carpeta] :
             {std::pair{"QBX_MACHINE_DIR", "maquina"}, std::pair{"HOME", "home"},
              std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_RUNTIME_DIR", "run"}}) {
            const QString ruta = dir_.path() + QLatin1Char('/') + QLatin1String(carpeta);
            // The program makes the machine folder itself, with the permissions it checks.
            if (qstrcmp(variable, "QBX_MACHINE_DIR") != 0)
                QDir().mkpath(ruta);
            entorno_.insert(QLatin1String(variable), ruta);
        }
        QFile::setPermissions(dir_.path() + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool valida() const { return dir_.isValid(); }

    // Runs the child with these arguments; false when it failed or showed nothing in time.
    bool corre(const QStringList& argumentos, Medida* medida = nullptr) const {
        QProcess hijo;
        hijo.setProcessEnvironment(entorno_);
        // The program logs what it cannot reach (no data service is configured here); that is not a figure.
        hijo.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer reloj;
        reloj.start();
        hijo.start(QCoreApplication::applicationFilePath(), argumentos);
        bool vista = medida == nullptr;
        qint64 cerrada = 0;
        while (!vista && hijo.waitForReadyRead(kEsperaMaximaMs)) {
            while (hijo.canReadLine()) {
                const QByteArray linea = hijo.readLine().trimmed();
                if (linea.startsWith("MOSTRADA ")) {
                    medida->desdeInicio = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
                    medida->desdeMain = linea.mid(9).toDouble();
                } else if (linea.startsWith("CERRADA ")) {
                    cerrada = reloj.nsecsElapsed();
                    medida->cargada = linea.mid(8).toDouble() - medida->desdeMain;
                    vista = true;
                }
            }
        }
        if (!vista || !hijo.waitForFinished(kEsperaMaximaMs)) {
            // Something waits for a clerk: the run is lost, the process must not outlive it.
            hijo.kill();
            hijo.waitForFinished();
            return false;
        }
        if (medida)
            medida->hastaFin = static_cast<double>(reloj.nsecsElapsed() - cerrada) / 1e6;
        return hijo.exitStatus() == QProcess::NormalExit && hijo.exitCode() == 0;
    }

private:
    QTemporaryDir dir_;
    QProcessEnvironment entorno_;
};

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty())
        return 0;
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Serie {
    std::vector<double> inicio, enMain, carga, fin;
    double mediana() const { return ::mediana(inicio); }
};

Serie mide(const Instalacion& instalacion, const QStringList& argumentos, int corridas, const char* titulo) {
    Serie serie;
    for (int i = 0; i < corridas; ++i) {
        Medida m;
        if (!instalacion.corre(argumentos, &m)) {
            std::printf("%s: run %d failed\n", titulo, i + 1);
            continue;
        }
        serie.inicio.push_back(m.desdeInicio);
        serie.enMain.push_back(m.desdeMain);
        serie.carga.push_back(m.cargada);
        serie.fin.push_back(m.hastaFin);
    }
    if (serie.inicio.empty())
        return serie;
    std::printf("%-32s runs %2zu  start -> shown: median %7.1f ms (min %7.1f, max %7.1f), from main() %7.1f ms\n",
                titulo, serie.inicio.size(), serie.mediana(),
                *std::min_element(serie.inicio.begin(), serie.inicio.end()),
                *std::max_element(serie.inicio.begin(), serie.inicio.end()), mediana(serie.enMain));
    std::printf("%-32s          shown -> first load ended %7.1f ms, then closed -> process ended %7.1f ms\n", "",
                mediana(serie.carga), mediana(serie.fin));
    std::fflush(stdout);
    return serie;
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer desdeMain;
    desdeMain.start();
    if (argc >= 3 && qstrcmp(argv[1], "--programa") == 0)
        return corridaPrograma(argc, argv, desdeMain, QByteArray(argv[2]).toInt());
    if (argc >= 2 && qstrcmp(argv[1], "--desnuda") == 0)
        return corridaDesnuda(argc, argv, desdeMain);
    if (argc >= 2 && qstrcmp(argv[1], "--prepara") == 0)
        return preparaInstalacion();

    QCoreApplication app(argc, argv);
    const int corridas = argc >= 2 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    std::printf("Start-up to the first shown main window, configured installation, headless (%d runs each)\n",
                corridas);

    Instalacion configurada;
    // The user ids, then one untimed start that makes the databases as an installation's first does.
    if (!configurada.valida() || !configurada.corre({QStringLiteral("--prepara")}) ||
        !configurada.corre({QStringLiteral("--programa"), QStringLiteral("0")}, nullptr)) {
        std::printf("the installation could not be prepared\n");
        return 1;
    }

    Instalacion desnuda;
    const Serie referencia = mide(desnuda, {QStringLiteral("--desnuda")}, corridas, "bare Qt Widgets window");
    const Serie programa =
        mide(configurada, {QStringLiteral("--programa"), QStringLiteral("0")}, corridas, "program, no splash pauses");
    if (!referencia.inicio.empty() && !programa.inicio.empty())
        std::printf("program / bare window: %.2fx (%.1f ms more; goal: within 150 ms and 4x)\n",
                    programa.mediana() / referencia.mediana(), programa.mediana() - referencia.mediana());
    mide(configurada, {QStringLiteral("--programa"), QStringLiteral("250")}, std::max(1, corridas / 2),
         "program, splash pauses 250 ms");
    std::printf("The main window is shown after five splash steps: with the pauses, 5 x 250 ms of it are pauses.\n");
    return 0;
}
