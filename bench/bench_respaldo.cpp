// What the backup transfer costs: a 50 MiB file up (a multipart upload of 5 MiB parts) and down
// (streamed into a file) against the loopback S3 stand-in, beside a local copy of the same file.
// Prints MB/s and the peak resident memory of each phase. Start the stand-in first:
//   source scripts/fixtures/s3.sh && build/default/bench/bench_respaldo

#include "qbx_respaldonube.h"
#include "qbx_s3cliente.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>

#include <cstdio>

namespace {

// Writes one random file into a temporary folder and runs three timed phases on it: the local
// copy, the upload and the download. Each phase resets the peak memory, restarts the timer, does
// its work, then reads the time before the peak. The download fetches the key the upload has just
// stored, so the phases must keep this order. A phase that fails ends the run with 1 before the
// figures are printed.
constexpr qint64 kTamano = 50 * 1024 * 1024;

// Peak resident memory since the last reset, in MiB (Linux).
double picoMiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The kernel gives the figure in kB: "VmHWM:   51200 kB" loses its six-character label, is cut
    // at the space to 51200 and returns 50.0.
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    // -1 marks a peak that could not be read, which no real figure can be.
    return -1;
}

// Writing 5 sets the process's peak back to what is resident now. Without it a phase would report
// the highest peak of the phases before it.
void reiniciaPico() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Holds only for transfers of the whole kTamano: 2000 ms gives 50 / 2 = 25.0. A time under one
// millisecond arrives as 0 and gives 0.0 instead of a division by zero.
double mbs(qint64 ms) {
    return ms > 0 ? (double(kTamano) / (1024.0 * 1024.0)) / (double(ms) / 1000.0) : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString endpoint = qEnvironmentVariable("QBX_TEST_S3_ENDPOINT");
    if (endpoint.isEmpty()) {
        std::fprintf(stderr, "bench_respaldo: QBX_TEST_S3_ENDPOINT is not set (source scripts/fixtures/s3.sh)\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString origen = dir.filePath(QStringLiteral("QBXDAT.bck.zip"));
    {
        // The inner block closes the file, and so flushes it, before the copy and the upload open
        // it by name.
        QFile f(origen);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray trozo(1024 * 1024, Qt::Uninitialized);
        for (qint64 i = 0; i < kTamano / trozo.size(); ++i) {
            // fillRange counts 32-bit words, so the 1 MiB block takes 262,144 of them; 50 rounds
            // make up kTamano.
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(trozo.data()), trozo.size() / 4);
            f.write(trozo);
        }
    }
    qbx::platform::s3::Credencial c;
    c.ClaveAcceso = qEnvironmentVariable("QBX_TEST_S3_KEY");
    c.Secreto = qEnvironmentVariable("QBX_TEST_S3_SECRET");
    qbx::platform::s3::ClienteS3 s3(QUrl(endpoint), c);
    // A new UUID in each run keeps the key from meeting an object left by an earlier one.
    const QString clave = QStringLiteral("bench/") + QUuid::createUuid().toString(QUuid::Id128) + ".bck.zip";
    const double base = picoMiB();

    QElapsedTimer t;
    reiniciaPico();
    t.start();
    if (!QFile::copy(origen, dir.filePath(QStringLiteral("copia.zip"))))
        return 1;
    const qint64 msCopia = t.elapsed();
    const double picoCopia = picoMiB();

    QString error;
    qint64 enviados = 0;
    reiniciaPico();
    t.restart();
    if (!qbx::servicio::SubeRespaldo(s3, clave, origen, error, enviados)) {
        std::fprintf(stderr, "bench_respaldo: upload failed: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 msSubida = t.elapsed();
    const double picoSubida = picoMiB();

    reiniciaPico();
    t.restart();
    const QString destino = dir.filePath(QStringLiteral("recibido.zip"));
    if (!qbx::servicio::DescargaRespaldo(s3, clave, destino, error)) {
        std::fprintf(stderr, "bench_respaldo: download failed: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 msBajada = t.elapsed();
    const double picoBajada = picoMiB();
    // Compares the length alone, not the content; a missing file has size 0 and so differs.
    const bool igual = QFile(destino).size() == kTamano;

    std::printf("bench_respaldo: 50 MiB file, parts of %lld bytes, resident before: %.1f MiB\n",
                static_cast<long long>(qbx::servicio::kTamanoParteRespaldo), base);
    std::printf("  local copy   %6lld ms  %8.1f MB/s  peak %6.1f MiB\n", static_cast<long long>(msCopia), mbs(msCopia),
                picoCopia);
    std::printf("  upload       %6lld ms  %8.1f MB/s  peak %6.1f MiB  (%.1fx the copy's time)\n",
                static_cast<long long>(msSubida), mbs(msSubida), picoSubida,
                msCopia > 0 ? double(msSubida) / double(msCopia) : 0.0);
    std::printf("  download     %6lld ms  %8.1f MB/s  peak %6.1f MiB  (%.1fx the copy's time)%s\n",
                static_cast<long long>(msBajada), mbs(msBajada), picoBajada,
                msCopia > 0 ? double(msBajada) / double(msCopia) : 0.0, igual ? "" : "  SIZE DIFFERS");
    return igual ? 0 : 1;
}
