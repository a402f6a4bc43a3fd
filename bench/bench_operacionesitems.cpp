// Mass operations on the items of a declaration of 1,000 and of 10,000 items (each with 3
// documents, 5 complementary data and 4 taxes): one assignment to all rows as a plain function and
// through the editor's menu (rows written back into the list), and the statistical-unit fill that
// follows a tariff update (the catalog asked once per item). Each in ms, and the 10,000-item
// figures as a ratio of the 1,000-item ones: about 10 is linear.

#include "frm_Declaracion.h"
#include "qbx_mensajes.h"
#include "qbx_operacionesitems.h"
#include "sample_pluvexdec.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace {

struct Tiempos {
    double funcion = 0, menu = 0, unidades = 0;
};

double ms(QElapsedTimer& reloj) {
    const double valor = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
    reloj.restart();
    return valor;
}

Tiempos mide(int cuantos) {
    qbxsample::BaseDeclaraciones f(QStringLiteral("operaciones%1.fdb").arg(cuantos));
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench_operacionesitems: %s\n", qPrintable(f.error));
        std::exit(1);
    }
    TDatDec dec = qbxsample::datDecCompleta(cuantos, 3, 5, 4);
    Tiempos t;
    QElapsedTimer reloj;

    QList<TItemDec> items = dec.Items;
    QList<int> todas(items.size());
    std::iota(todas.begin(), todas.end(), 0);
    reloj.start();
    qbx::declaraciones::AsignaTextoItems(items, todas, qbx::declaraciones::TCampoTextoItem::paisOrigen,
                                         QStringLiteral("GT"));
    t.funcion = ms(reloj);
    if (items.last().paisOrigen != QLatin1String("GT")) {
        std::fprintf(stderr, "bench_operacionesitems: the assignment changed nothing\n");
        std::exit(1);
    }

    const TfrmDeclaracion::TModulos modulos{qbxsample::globalesDeMuestra(), qbxsample::catalogoDeMuestra(), *f.dat,
                                            *f.dec};
    TfrmDeclaracion forma(nullptr, modulos, std::move(dec), 2, 0, 0, QStringLiteral("0"));
    forma.lvItems->selectAll();
    qbx::MessageScript cajas;
    cajas.answer(QMessageBox::Yes);
    reloj.restart();
    forma.UnidadEstadisticaArancel1->trigger();
    t.menu = ms(reloj);
    if (cajas.shown().size() != 1) {
        std::fprintf(stderr, "bench_operacionesitems: the menu entry asked nothing\n");
        std::exit(1);
    }
    reloj.restart();
    forma.AsignaUnidadesEstadisticas();
    t.unidades = ms(reloj);
    return t;
}

double razon(double a, double b) {
    return a > 0 ? b / a : 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qbxsample::usaCarpetasPrivadas()) {
        std::fprintf(stderr, "bench_operacionesitems: no temporary folder\n");
        return 1;
    }
    const Tiempos mil = mide(1000);
    const Tiempos diezMil = mide(10000);
    for (const auto& [n, t] : {std::pair{1000, mil}, std::pair{10000, diezMil}}) {
        std::printf("%6d items | one assignment to all rows: function %8.2f ms, menu entry (unit of the tariff, "
                    "rows written back) %8.1f ms | statistical-unit fill %8.1f ms\n",
                    n, t.funcion, t.menu, t.unidades);
    }
    std::printf("10,000 / 1,000 items: function %.1f, menu entry %.1f, statistical-unit fill %.1f; about 10 is "
                "linear\n",
                razon(mil.funcion, diezMil.funcion), razon(mil.menu, diezMil.menu),
                razon(mil.unidades, diezMil.unidades));
    return 0;
}
