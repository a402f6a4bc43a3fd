// Saving and reading back a declaration of 1,000 items, each with 3 documents, 5 complementary
// data and 4 taxes, on an embedded database. Prints the time and the number of statements built
// per operation, next to the same for 100 items: the statements must not grow with the items.

#include "sample_pluvexdec.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

int g_sentencias = 0;
QtMessageHandler g_anterior = nullptr;

void cuentaSentencias(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.startsWith(QLatin1String("CreateQuery ")))
        ++g_sentencias;
    else if (tipo != QtDebugMsg && g_anterior)
        g_anterior(tipo, contexto, texto);
}

void mide(int items) {
    qbxsample::BaseDeclaraciones f(QStringLiteral("bench%1.fdb").arg(items));
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench_pluvexdec: %s\n", qPrintable(f.error));
        std::exit(1);
    }
    TDatDec dec = qbxsample::datDecCompleta(items, 3, 5, 4);
    // The global module sets the logging rules when it starts; the statement trace goes on after.
    QLoggingCategory::setFilterRules(QStringLiteral("qbx.trace.debug=true"));

    g_sentencias = 0;
    QElapsedTimer reloj;
    reloj.start();
    const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
    const qint64 msGuarda = reloj.elapsed();
    const int sentenciasGuarda = g_sentencias;

    g_sentencias = 0;
    reloj.restart();
    const auto leida = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, QStringLiteral("0"), false);
    const qint64 msLee = reloj.elapsed();
    const int sentenciasLee = g_sentencias;

    std::printf("%5d items: save %5lld ms, %3d statements | read %5lld ms, %3d statements | %s\n", items,
                static_cast<long long>(msGuarda), sentenciasGuarda, static_cast<long long>(msLee), sentenciasLee,
                leida && leida->Items.size() == items ? "read back whole" : "READ FAILED");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qbxsample::usaCarpetasPrivadas()) {
        std::fprintf(stderr, "bench_pluvexdec: no temporary folder\n");
        return 1;
    }
    g_anterior = qInstallMessageHandler(cuentaSentencias);
    mide(100);
    mide(1000);
    return 0;
}
