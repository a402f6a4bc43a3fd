// Writing the document files: a declaration of 1,000 items in each declaration format and a
// manifest of 5,000 titles in each manifest format, in MB/s; then the declaration's snapshot (zip
// and zlib forms): its size and time beside the plain container's.

#include "qbx_escritor_dec.h"
#include "qbx_escritor_man.h"
#include "qbx_instantaneas.h"
#include "qbx_mensajes.h"
#include "sample_documents.h"
#include "sample_manifests.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Returns the fastest of the rounds in seconds. The callable runs once per round, so it must do
// the same work each time and leave nothing behind that speeds up or slows down the next.
double mejorSegundos(int rondas, const std::function<void()>& f) {
    double mejor = 1e9;
    for (int r = 0; r < rondas; ++r) {
        QElapsedTimer t;
        t.start();
        f();
        mejor = std::min(mejor, double(t.nsecsElapsed()) / 1e9);
    }
    return mejor;
}

// Each round replaces the bytes, and the last round's size stands for all of them. MB here means a
// million bytes: 5,000,000 bytes in 0.02 s print as 20.0 ms and 250.0 MB/s.
void mide(const char* nombre, const std::function<QByteArray()>& escribe) {
    QByteArray bytes;
    const double s = mejorSegundos(5, [&] { bytes = escribe(); });
    std::printf("%-28s %10lld bytes %9.1f ms %8.1f MB/s\n", nombre, static_cast<long long>(bytes.size()), s * 1e3,
                double(bytes.size()) / 1e6 / s);
}

// The buffer is open for reading as well, so a writer may go back over what it has written.
// Opening happens inside the timed callable, once per round.
QByteArray aBuffer(const std::function<void(QIODevice&)>& f) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::ReadWrite);
    f(b);
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Must exist before the writers run: a box they raise is recorded instead of waiting for a
    // click.
    qbx::MessageScript guion;
    // Both documents are built once, outside the timed rounds.
    const TDatDec dec = sampleDeclaration(1000);
    const TDatMan man = sampleManifest(5000, 2, 1);

    std::printf("declaration of 1,000 items\n");
    for (const char* tipo : {"IDF", "DECDAT", "XML", "B2T.XML"}) {
        mide(tipo,
             [&] { return aBuffer([&](QIODevice& s) { qbx::GuardaDec(&s, dec, false, QString::fromLatin1(tipo)); }); });
    }
    std::printf("manifest of 5,000 titles\n");
    for (const char* formato : {"IMF", "DATMAN", "XML"}) {
        mide(formato, [&] {
            return aBuffer(
                [&](QIODevice& s) { qbx::GuardaMan(&s, man, QString(), QString::fromLatin1(formato), false); });
        });
    }

    std::printf("declaration snapshot\n");
    QByteArray plano;
    QByteArray zip;
    QByteArray zlib;
    // The flags choose the form: the first asks for compression packaging, the second for zlib in
    // place of zip. The plain container is the base of both comparisons below.
    const double sPlano = mejorSegundos(5, [&] { plano = qbx::SaveDatDecToDynArray(dec, false, false); });
    const double sZip = mejorSegundos(5, [&] { zip = qbx::SaveDatDecToDynArray(dec, true, false); });
    const double sZlib = mejorSegundos(5, [&] { zlib = qbx::SaveDatDecToDynArray(dec, true, true); });
    std::printf("%-28s %10lld bytes %9.1f ms\n", "container alone", static_cast<long long>(plano.size()), sPlano * 1e3);
    std::printf("%-28s %10lld bytes %9.1f ms  size %.3f, time x%.1f\n", "zip form (stored)",
                static_cast<long long>(zip.size()), sZip * 1e3, double(zip.size()) / double(plano.size()),
                sZip / sPlano);
    // Size and time are relative to the plain container: 200,000 bytes against 1,000,000 print as
    // size 0.200, and 30 ms against 10 ms as x3.0.
    std::printf("%-28s %10lld bytes %9.1f ms  size %.3f, time x%.1f\n", "zlib form",
                static_cast<long long>(zlib.size()), sZlib * 1e3, double(zlib.size()) / double(plano.size()),
                sZlib / sPlano);
    return 0;
}
