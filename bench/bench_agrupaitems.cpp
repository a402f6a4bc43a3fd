// The grouping of items on declarations of 1,000 and 10,000 items spread over 50 headings and over
// as many headings as items (nothing joins), with the origin of the largest FOB looked up for each
// group: the list form and the record form, each in ms, beside a plain copy of the items as the
// reference, and the 10,000-item figure as a ratio of the 1,000-item one (linear: about 10).

#include "qbx_agrupaitems.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace qbx::declaraciones;

namespace {

QList<TItemDec> items(int cantidad, int partidas) {
    const QStringList paises = {QStringLiteral("GT"), QStringLiteral("MX"), QStringLiteral("US"), QStringLiteral("CN")};
    QList<TItemDec> lista;
    lista.reserve(cantidad);
    for (int i = 0; i < cantidad; ++i) {
        TItemDec& it = lista.emplace_back();
        it.nroItem = i + 1;
        it.SetposArancelaria(QStringLiteral("%1.00.00").arg(1000 + i % partidas));
        it.SetpaisOrigen(paises.at(i % paises.size()));
        it.SetuniComercial(QStringLiteral("KG"));
        it.Setdescripcion(QStringLiteral("MERCANCIA %1").arg(i % 7));
        it.SetimporteFOB(TDouble{10.0 + i % 97});
        it.SetimporteFlete(TDouble{1.25});
        it.SetpesoBruto(TDouble{2.5});
        it.SetcantBultos(TDouble{1});
        if (i % 3 == 0)
            it.AgregaVentaja().SetcodVentaja(QStringLiteral("V%1").arg(i % 2));
    }
    return lista;
}

// The best of five runs, in ms.
double mide(const std::function<void()>& paso) {
    double mejor = 1e300;
    for (int vuelta = 0; vuelta < 5; ++vuelta) {
        QElapsedTimer reloj;
        reloj.start();
        paso();
        mejor = std::min(mejor, static_cast<double>(reloj.nsecsElapsed()) / 1e6);
    }
    return mejor;
}

struct Medida {
    double copia, lista, registro;
    qsizetype grupos;
};

Medida corre(int cantidad, int partidas) {
    const QList<TItemDec> originales = items(cantidad, partidas);
    TOpcionesAgrupar opciones;
    opciones.PaisOrigen = false; // every group looks up its origin
    opciones.Descripcion = true;
    Medida m{};
    volatile qsizetype sumidero = 0;
    m.copia = mide([&] {
        QList<TItemDec> copia = originales;
        copia.detach();
        sumidero = sumidero + copia.size();
    });
    m.lista = mide([&] { sumidero = sumidero + AgrupaItems(originales, opciones, false).size(); });
    m.registro = mide([&] {
        TDatDec dec;
        dec.Items = originales;
        AgrupaItemsDatDec(dec, opciones, originales);
    });
    m.grupos = AgrupaItems(originales, opciones, false).size();
    return m;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("%-28s %8s %10s %10s %10s %8s\n", "items / headings", "groups", "copy ms", "list ms", "record ms",
                "x copy");
    for (int partidas : {50, 0}) {
        Medida base{};
        for (int cantidad : {1000, 10000}) {
            const int p = partidas ? partidas : cantidad;
            const Medida m = corre(cantidad, p);
            char nombre[64];
            std::snprintf(nombre, sizeof nombre, "%d / %d", cantidad, p);
            std::printf("%-28s %8lld %10.2f %10.2f %10.2f %8.1f\n", nombre, static_cast<long long>(m.grupos), m.copia,
                        m.lista, m.registro, m.lista / std::max(m.copia, 1e-6));
            if (cantidad == 1000)
                base = m;
            else
                std::printf("%-28s %8s %10.1f %10.1f %10.1f\n", "  ratio 10,000 / 1,000", "", m.copia / base.copia,
                            m.lista / base.lista, m.registro / base.registro);
        }
    }
    return 0;
}
