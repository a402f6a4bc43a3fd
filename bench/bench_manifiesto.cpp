// The manifest editor on a stored manifest of 5,000 titles with 10,000 lines and 5,000 containers:
// opening it in modify mode (the lists filled, the snapshot kept), building the record from the
// screen (ObtieneDatMan) and saving it through the store (full rewrite, history row, new snapshot).
// Prints milliseconds per step next to the same for 500 titles: every step should grow with the
// titles, not faster.

#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexMan.h"
#include "frm_Manifiesto.h"
#include "sample_localdb.h"
#include "sample_manifests.h"
#include "sample_pluvexdec.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <cstdio>
#include <memory>

namespace {

// Each run of mide stores a sample manifest in a database file of its own, reads it back and opens
// the editor on the record it read. Only the editor's three steps are timed; storing and reading
// the sample are not. main runs mide for both sizes, one after the other, and divides the two
// results. The times are whole milliseconds and stay zero when the sample could not be stored or
// read back.
struct Tiempos {
    qint64 abre = 0, obtiene = 0, guarda = 0;
};

Tiempos mide(const QTemporaryDir& carpeta, int titulos) {
    Tiempos t;
    const QString archivo = qbxsample::creaBase(carpeta, QStringLiteral("man%1.fdb").arg(titulos));
    qbxsample::sinEscriturasForzadas(archivo);
    qbxsample::EntornoMemoria entorno;
    entorno.modifica([&](TPluvexDatAjustes& a) { a = qbxsample::ajustesLocales(archivo); });
    TdmPluvexDat dat(entorno);
    dat.AbrirBaseDatos();
    TdmPluvexMan man(dat, qbxsample::catalogoDeMuestra());
    man.ActualizaBaseDatos();
    const std::optional<TItemListaMan> fila =
        man.GuardaManifiesto(sampleManifest(titulos, 2, 1), QStringLiteral("0"), 0, 0);
    // An empty fila gives an empty leido, so the one check below covers both a failed save and a
    // failed read, and fila can be dereferenced after it.
    std::optional<TDatMan> leido =
        fila ? man.LeeManifiesto(fila->AnioId, fila->NroId, true, QStringLiteral("0")) : std::nullopt;
    if (!leido) {
        std::fprintf(stderr, "bench_manifiesto: the sample manifest could not be stored\n");
        return t;
    }
    const TModulosManifiesto modulos{&qbxsample::catalogoDeMuestra(), &dat, &man};

    QElapsedTimer reloj;
    reloj.start();
    auto editor =
        std::make_unique<TfrmManifiesto>(nullptr, modulos, *leido, 2, fila->AnioId, fila->NroId, leido->tipoManifiesto);
    t.abre = reloj.elapsed();

    reloj.restart();
    const std::optional<TDatMan> obtenido = editor->ObtieneDatMan();
    t.obtiene = reloj.elapsed();

    // Set after obtenido was taken and before the clock restarts, so the edit is neither in that
    // record nor in the save time.
    editor->edRefExterno->setText(QStringLiteral("BENCH"));
    reloj.restart();
    const bool guardado = editor->Salvar(true);
    t.guarda = reloj.elapsed();

    std::printf("%5d titles, %5d lines, %5d containers: open (mode 2) %6lld ms | ObtieneDatMan %6lld ms | save %6lld "
                "ms | %s\n",
                titulos, titulos * 2, titulos, static_cast<long long>(t.abre), static_cast<long long>(t.obtiene),
                static_cast<long long>(t.guarda),
                obtenido && obtenido->Titulos.size() == titulos && guardado ? "whole" : "FAILED");
    // The editor was given pointers to dat and man, so it is destroyed before the database closes
    // rather than at the end of the function.
    editor.reset();
    dat.CerrarBaseDatos();
    return t;
}

// A divisor of 0 ms counts as 1, so 40 ms against 0 ms gives 40.0 and not a division by zero.
double razon(qint64 grande, qint64 chico) {
    return static_cast<double>(grande) / static_cast<double>(qMax<qint64>(chico, 1));
}

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, which is when Qt picks its platform; a value already in
    // the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qbxsample::usaCarpetasPrivadas())
        return 1;
    QTemporaryDir carpeta;
    qbxsample::globalesDeMuestra();
    const Tiempos chico = mide(carpeta, 500);
    const Tiempos grande = mide(carpeta, 5000);
    std::printf("ratio 5,000 / 500 titles (10 is linear): open %.1f | ObtieneDatMan %.1f | save %.1f\n",
                razon(grande.abre, chico.abre), razon(grande.obtiene, chico.obtiene),
                razon(grande.guarda, chico.guarda));
    return 0;
}
