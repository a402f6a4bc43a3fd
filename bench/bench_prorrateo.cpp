// Prorating over a declaration of 1,000 and of 10,000 items: each prorate kind, and one amount
// assigned to every row, in ms. Beside each, the item totals over the same items (a plain pass
// summing in ten-thousandths) as the reference, and the 10,000-item figure as a ratio of the
// 1,000-item one: prorating must stay linear in the items.

#include "qbx_prorrateoitems.h"
#include "qbx_totalesitems.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <numeric>

using namespace qbx::declaraciones;

namespace {

// Items with varied FOB amounts and every prorated field present; one in ten a raw material.
QList<TItemDec> muestra(int cantidad) {
    QList<TItemDec> items;
    items.reserve(cantidad);
    for (int i = 0; i < cantidad; ++i) {
        TItemDec item;
        item.SetposArancelaria(QStringLiteral("0101.21.00.%1").arg(i % 100, 2, 10, QLatin1Char('0')));
        item.SetimporteFOB(TDouble{1.25 + (i % 997) * 3.17});
        item.SetimporteFlete(TDouble{1});
        item.SetpesoBruto(TDouble{2});
        item.SetcantBultos(TDouble{1});
        if (i % 10 == 9)
            item.SettipoItem(QStringLiteral("D"));
        item.Setdescripcion(QStringLiteral("MERCANCIA DE PRUEBA %1").arg(i));
        items.append(item);
    }
    return items;
}

// The median of five runs of f over fresh copies of the items, in ms.
template <class F> double mide(const QList<TItemDec>& base, F f) {
    double tiempos[5];
    for (double& t : tiempos) {
        QList<TItemDec> items = base;
        items.detach();
        QElapsedTimer reloj;
        reloj.start();
        f(items);
        t = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
    }
    std::sort(std::begin(tiempos), std::end(tiempos));
    return tiempos[2];
}

struct Fila {
    const char* nombre;
    double ms1000 = 0;
    double ms10000 = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QList<TItemDec> mil = muestra(1000);
    const QList<TItemDec> diezMil = muestra(10000);
    QList<TItemDec> copia = mil;
    const qint64 totalMil = ActualizaDatosItems(copia).FTotalFob;
    copia = diezMil;
    const qint64 totalDiezMil = ActualizaDatosItems(copia).FTotalFob;

    QList<Fila> filas;
    const auto prorrateo = [&](const char* nombre, QChar tipo, bool sinDecimales) {
        Fila fila{nombre};
        fila.ms1000 = mide(mil, [&](QList<TItemDec>& items) {
            ProrrateaItems(items, tipo, sinDecimales, 12345.67, totalMil, TRespuestaCero::Cero);
        });
        fila.ms10000 = mide(diezMil, [&](QList<TItemDec>& items) {
            ProrrateaItems(items, tipo, sinDecimales, 12345.67, totalDiezMil, TRespuestaCero::Cero);
        });
        filas.append(fila);
    };
    prorrateo("B cantidad de bultos", u'B', false);
    prorrateo("B sin decimales", u'B', true);
    prorrateo("C cantidad comercial", u'C', false);
    prorrateo("F flete", u'F', false);
    prorrateo("M peso bruto", u'M', false);
    prorrateo("N peso neto", u'N', false);
    prorrateo("O otros gastos", u'O', false);
    prorrateo("P pesos sin decimales", u'P', true);
    prorrateo("S seguro", u'S', false);

    const auto asignacion = [&](const char* nombre, TImporteAsignado tipo) {
        Fila fila{nombre};
        QList<int> todasMil(1000);
        std::iota(todasMil.begin(), todasMil.end(), 0);
        QList<int> todasDiezMil(10000);
        std::iota(todasDiezMil.begin(), todasDiezMil.end(), 0);
        fila.ms1000 = mide(mil, [&](QList<TItemDec>& items) { AsignaImporteItems(items, todasMil, tipo, 10); });
        fila.ms10000 =
            mide(diezMil, [&](QList<TItemDec>& items) { AsignaImporteItems(items, todasDiezMil, tipo, 10); });
        filas.append(fila);
    };
    asignacion("asignar flete a todas", TImporteAsignado::FleteValor);
    asignacion("asignar 10% de flete a todas", TImporteAsignado::FletePorcentaje);

    Fila referencia{"referencia: totales de los items"};
    referencia.ms1000 = mide(mil, [](QList<TItemDec>& items) { ActualizaDatosItems(items); });
    referencia.ms10000 = mide(diezMil, [](QList<TItemDec>& items) { ActualizaDatosItems(items); });

    std::printf("%-34s %12s %12s %10s %12s\n", "", "1,000 ms", "10,000 ms", "10k/1k", "1k / totales");
    for (const Fila& f : filas)
        std::printf("%-34s %12.3f %12.3f %10.1f %12.1f\n", f.nombre, f.ms1000, f.ms10000, f.ms10000 / f.ms1000,
                    f.ms1000 / referencia.ms1000);
    std::printf("%-34s %12.3f %12.3f %10.1f\n", referencia.nombre, referencia.ms1000, referencia.ms10000,
                referencia.ms10000 / referencia.ms1000);
    return 0;
}
