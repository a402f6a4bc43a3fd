// Backup and restore of a document database of 10,000 declarations (the first argument changes the
// count, the second the items of each): the archive the options write (the engine's backup, then
// packed) and its restore, beside the engine's backup alone (what gbak does), with the sizes of
// the database, the engine's output and the archive.

#include "dm_Globales.h"
#include "dm_PluvexMan.h"
#include "qbx_datetime.h"
#include "qbx_flujos.h"
#include "qbx_mensajes.h"
#include "qbx_respaldo.h"
#include "sample_pluvexdec.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cstdio>

namespace {

// Fills a temporary database with variations of one sample declaration, then times four steps in
// turn: the engine's backup, the packing of that output, the complete backup and the restore. The
// packing reads the file the first step wrote and the restore reads the archive of the third, so
// the order matters. One timer serves them all, restarted before each step, and the first failure
// ends the run with 1.
double mb(qint64 bytes) {
    return double(bytes) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is built, so this has to come
    // first; it lets the bench run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qbxsample::usaCarpetasPrivadas())
        return 1;
    // Text that is not a number converts to 0, and then no declaration is stored.
    const int cantidad = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int items = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    qbxsample::BaseDeclaraciones base(QStringLiteral("bench_respaldobase.fdb"));
    if (!base.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(base.error));
        return 1;
    }
    TdmPluvexMan man(*base.dat, qbxsample::catalogoDeMuestra());
    man.ActualizaBaseDatos();
    TdmGlobales& g = qbxsample::globalesDeMuestra();
    QElapsedTimer reloj;
    // Started after the database has been brought up to date, so the storing time leaves that work
    // out.
    reloj.start();
    const TDatDec modelo = qbxsample::datDecCompleta(items, 1, 1, 3);
    for (int i = 0; i < cantidad; ++i) {
        TDatDec d = modelo;
        // Gives each copy its own number, P0 to P9999 with the default count.
        d.Caratula->nroPreimpreso = QStringLiteral("P%1").arg(i);
        d.IdRegistro.clear();
        // Each declaration is dated about a second before the previous one, so 10,000 of them span
        // some 2 hours 46 minutes.
        d.FechaAlta = qbx::fromQDateTime(QDateTime::currentDateTime().addSecs(-i));
        if (!base.dec->GuardaDeclaracion(d, QStringLiteral("0"), 0, 0)) {
            std::fprintf(stderr, "declaration %d not stored\n", i);
            return 1;
        }
    }
    std::printf("stored %d declarations of %d items in %.1f s; database %.1f MB\n", cantidad, items,
                double(reloj.elapsed()) / 1000.0, mb(QFileInfo(base.ruta).size()));

    // Has to stay alive through the backup and the restore: it records message boxes that nobody
    // could close on the offscreen platform.
    qbx::MessageScript cajas;
    qbx::respaldo::TBaseRespaldoPrograma pasos(g, *base.dat, base.dec.get(), &man, nullptr);
    QTemporaryDir carpeta;
    const QString solo = carpeta.filePath(QStringLiteral("motor.fbk"));
    reloj.restart();
    if (!base.dat->RealizaBackUp(solo)) {
        std::fprintf(stderr, "the engine's backup failed\n");
        return 1;
    }
    const qint64 motorMs = reloj.elapsed();
    reloj.restart();
    const QString empaquetado = carpeta.filePath(QStringLiteral("motor.zip"));
    // An empty result means success; any text returned counts as a failure.
    if (!qbx::ComprimeArchivo(empaquetado, carpeta.path(), QStringLiteral("motor.fbk")).isEmpty()) {
        std::fprintf(stderr, "packing failed\n");
        return 1;
    }
    const qint64 empaquetaMs = reloj.elapsed();
    const QString archivo = carpeta.filePath(QStringLiteral("respaldo.ibk.zip"));
    reloj.restart();
    // Includes an engine backup of its own, so its time compares with motorMs and empaquetaMs
    // together: 400 ms and 100 ms would suggest about 500 ms, printed as 1.25x.
    if (!qbx::respaldo::TRespaldo(pasos).Respalda(archivo, false)) {
        std::fprintf(stderr, "the backup failed\n");
        return 1;
    }
    const qint64 respaldoMs = reloj.elapsed();
    reloj.restart();
    // Runs on the same pasos object as the backup, and so on the same database connection.
    if (!qbx::respaldo::TRespaldo(pasos).Restaura(archivo)) {
        std::fprintf(stderr, "the restore failed\n");
        return 1;
    }
    const qint64 restauraMs = reloj.elapsed();
    std::printf("engine backup alone: %lld ms, %.1f MB\n", static_cast<long long>(motorMs), mb(QFileInfo(solo).size()));
    std::printf("packing the engine's output alone: %lld ms\n", static_cast<long long>(empaquetaMs));
    // An archive of 25 MB from an engine output of 100 MB prints 25%. The floor of 1 byte avoids
    // dividing by zero, since a missing file has size 0.
    std::printf("backup archive: %lld ms (%.2fx the engine alone), %.1f MB (%.0f%% of the engine's output)\n",
                static_cast<long long>(respaldoMs), motorMs > 0 ? double(respaldoMs) / double(motorMs) : 0.0,
                mb(QFileInfo(archivo).size()),
                100.0 * double(QFileInfo(archivo).size()) / double(std::max<qint64>(1, QFileInfo(solo).size())));
    std::printf("restore from the archive: %lld ms (%.2fx the backup)\n", static_cast<long long>(restauraMs),
                respaldoMs > 0 ? double(restauraMs) / double(respaldoMs) : 0.0);
    return 0;
}
