// "Revisar duplicados" in the title editor on titles of 5,000 and 10,000 containers, one number in
// fifty repeated: the editor opened on the title (its lists filled), then the check with its
// selection. The ratio of the two sizes shows that no step grows with the square of the rows.

#include "sample_pluvexdec.h"

#include "dm_PluvexDat.h"
#include "frm_TituloMan.h"
#include "qbx_almacenclientes_dat.h"
#include "qbx_mensajes.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include <cstdio>

namespace {

TTitulo titulo(int contenedores) {
    TTitulo t;
    t.Setprefijo(QStringLiteral("AA"));
    t.SetnroTitulo(QStringLiteral("HAWB-BENCH"));
    t.Contenedores.reserve(contenedores);
    for (int i = 0; i < contenedores; ++i) {
        TContenedor c;
        // every fiftieth number repeats the one before it
        const int n = i % 50 == 49 ? i - 1 : i;
        c.SetnroContenedor(QStringLiteral("MSCU%1").arg(n, 7, 10, QLatin1Char('0')));
        c.SetindicadorVacio(QStringLiteral("N"));
        c.Setdimensiones(QStringLiteral("20"));
        c.SettipoCarga(QStringLiteral("FCL"));
        t.Contenedores.append(c);
    }
    return t;
}

struct Medida {
    double abrir = 0, revisar = 0;
    int seleccionadas = 0;
};

Medida mide(const TModulosTitulo& modulos, const TDefDatMan& def, int contenedores) {
    const TTitulo t = titulo(contenedores);
    Medida m;
    QElapsedTimer reloj;
    reloj.start();
    TfrmTituloMan f(nullptr, modulos, 2024, 1, t, 2, QStringLiteral("M"), QStringLiteral("I"), def, QString());
    m.abrir = double(reloj.nsecsElapsed()) / 1e6;
    qbx::MessageScript guion; // the result box is recorded, not shown
    reloj.restart();
    f.RevisarDuplicados();
    m.revisar = double(reloj.nsecsElapsed()) / 1e6;
    m.seleccionadas = int(f.lvContenedores->selectedItems().size());
    return m;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qbxsample::usaCarpetasPrivadas();
    qbxsample::globalesDeMuestra();
    qbxsample::BaseDeclaraciones base;
    if (!base.error.isEmpty()) {
        std::fprintf(stderr, "database: %s\n", qPrintable(base.error));
        return 1;
    }
    TAlmacenClientesDat clientes(*base.dat);
    const TModulosTitulo modulos{qbxsample::catalogoDeMuestra(), *base.dat, clientes};
    const TDefDatMan def;
    mide(modulos, def, 500); // warm-up: catalog lists and first widget creation
    const Medida m5 = mide(modulos, def, 5000);
    const Medida m10 = mide(modulos, def, 10000);
    std::printf("title of 5,000 containers:  open %.1f ms, Revisar duplicados %.1f ms (%d selected)\n", m5.abrir,
                m5.revisar, m5.seleccionadas);
    std::printf("title of 10,000 containers: open %.1f ms, Revisar duplicados %.1f ms (%d selected)\n", m10.abrir,
                m10.revisar, m10.seleccionadas);
    std::printf("ratio 10,000 / 5,000: open %.2f, Revisar duplicados %.2f (2 is linear)\n", m10.abrir / m5.abrir,
                m10.revisar / m5.revisar);
    return 0;
}
