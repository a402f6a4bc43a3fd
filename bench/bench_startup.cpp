// Start-up time: from process start to the main window shown, with an empty settings store.
//
// Each run is a new process of this benchmark (the program's own run, qbx::app::EjecutaPrograma)
// with its own empty machine store, user folder and runtime folder, headless. The figures are
// measured by the parent from the moment it starts the process, and by the child from its main().
// The splash window holds each step it shows for a moment so that it can be read; the second
// series runs without those pauses to show what the start-up itself costs.
//
// Run: build/default/bench/bench_startup [runs]

#include "qbx_programa.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Child: one start of the program; prints the time since main() when the main window is shown,
// then closes it so that the run ends as a user's would.
int unaCorrida(int argc, char** argv, const QElapsedTimer& desdeMain, int pasoEsperaMs) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QBX"));
    QApplication::setOrganizationName(QStringLiteral("Qorvix"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    qbx::app::OpcionesPrograma opciones;
    opciones.pasoEsperaMs = pasoEsperaMs;
    // No other copy can be running under this name, so nobody else's program is ever ended.
    opciones.instancia.exeName = QStringLiteral("bench_startup_sin_copias");
    opciones.alMostrarVentanaPrincipal = [&desdeMain](QWidget* ventana) {
        std::printf("MOSTRADA %lld\n", static_cast<long long>(desdeMain.elapsed()));
        std::fflush(stdout);
        ventana->close();
    };
    return qbx::app::EjecutaPrograma(app, opciones);
}

struct Medida {
    double desdeInicio = 0; // ms, measured by the parent
    double desdeMain = 0;   // ms, measured by the child
};

bool corre(const QString& programa, int pasoEsperaMs, Medida& medida) {
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.insert(QStringLiteral("QBX_MACHINE_DIR"), dir.path() + QStringLiteral("/maquina"));
    entorno.insert(QStringLiteral("HOME"), dir.path() + QStringLiteral("/home"));
    entorno.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
    entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path() + QStringLiteral("/run"));
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer reloj;
    reloj.start();
    hijo.start(programa, {QStringLiteral("--una-corrida"), QString::number(pasoEsperaMs)});
    bool vista = false;
    while (!vista && hijo.waitForReadyRead(60000)) {
        while (hijo.canReadLine()) {
            const QByteArray linea = hijo.readLine().trimmed();
            if (linea.startsWith("MOSTRADA ")) {
                medida.desdeInicio = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
                medida.desdeMain = linea.mid(9).toDouble();
                vista = true;
            }
        }
    }
    hijo.waitForFinished(60000);
    return vista && hijo.exitStatus() == QProcess::NormalExit && hijo.exitCode() == 0;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void serie(const QString& programa, int corridas, int pasoEsperaMs, const char* titulo) {
    std::vector<double> inicio;
    std::vector<double> enMain;
    for (int i = 0; i < corridas; ++i) {
        Medida m;
        if (!corre(programa, pasoEsperaMs, m)) {
            std::printf("%s: run %d failed\n", titulo, i + 1);
            continue;
        }
        inicio.push_back(m.desdeInicio);
        enMain.push_back(m.desdeMain);
    }
    if (inicio.empty())
        return;
    std::printf(
        "%-34s runs %zu  process start -> shown: median %7.1f ms (min %7.1f, max %7.1f)  main() -> shown: %7.1f ms\n",
        titulo, inicio.size(), mediana(inicio), *std::min_element(inicio.begin(), inicio.end()),
        *std::max_element(inicio.begin(), inicio.end()), mediana(enMain));
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer desdeMain;
    desdeMain.start();
    if (argc >= 3 && qstrcmp(argv[1], "--una-corrida") == 0)
        return unaCorrida(argc, argv, desdeMain, QByteArray(argv[2]).toInt());

    QCoreApplication app(argc, argv);
    const int corridas = argc >= 2 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    const QString programa = QCoreApplication::applicationFilePath();
    std::printf("Start-up to the main window, empty settings store, headless (%d runs each)\n", corridas);
    serie(programa, corridas, 250, "with the splash pauses (250 ms)");
    serie(programa, corridas, 0, "without the splash pauses");
    std::printf("The main window is shown after five splash steps: 5 x 250 ms of the first series are pauses.\n");
    return 0;
}
