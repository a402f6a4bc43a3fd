// The invoice arithmetic of a value declaration on an invoice of 1,000 and of 2,000 items in euros:
// the item totals, the value totals, each proration (freight, insurance, other costs, discount),
// the prorating over 10 invoices at once, the FOB unit value and total, the exchange-rate update
// and both dollar conversions. Each step in ms, and the 2,000-item figures as a ratio of the
// 1,000-item ones: every step must stay linear in the items.

#include "qbx_prorrateo.h"
#include "qbx_valoresfactura.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <cstdio>
#include <functional>
#include <vector>

using namespace qbx::decvalor;

namespace {

TFactura factura(int items) {
    TFactura f;
    f.Divisa = QStringLiteral("EUR");
    f.CotDivisa = 1.2345;
    f.SetDetValorAdu(TDetValorAdu{});
    f.DetValorAdu->importeFactura = TDouble{1000};
    f.Items.reserve(items);
    for (int i = 0; i < items; ++i) {
        TItemDecValor& it = f.Items.emplace_back();
        it.cantComercial = 1 + i % 7;
        it.PrecioUnitarioEx = 10.5 + i % 13;
        it.TotalFOBUnitarioEx = it.PrecioUnitarioEx * it.cantComercial;
        it.precioUnitario = it.PrecioUnitarioEx * f.CotDivisa;
        it.totalFOBUnitario = it.TotalFOBUnitarioEx * f.CotDivisa;
        it.FleteEx = 1.25;
        it.SeguroEx = 0.5;
    }
    return f;
}

struct Paso {
    const char* nombre;
    std::function<void(TFactura&)> corre;
};

double ms(QElapsedTimer& reloj) {
    const double valor = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
    reloj.restart();
    return valor;
}

// The best of a few runs of each step, each on a fresh invoice, so one slow run does not decide.
std::vector<double> mide(int items, const std::vector<Paso>& pasos) {
    std::vector<double> tiempos(pasos.size(), 1e300);
    const TFactura original = factura(items);
    for (int vuelta = 0; vuelta < 5; ++vuelta) {
        for (size_t k = 0; k < pasos.size(); ++k) {
            TFactura f = original;
            QElapsedTimer reloj;
            reloj.start();
            pasos[k].corre(f);
            tiempos[k] = std::min(tiempos[k], ms(reloj));
        }
    }
    return tiempos;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double tipoCambio = 1.2345;
    volatile double sumidero = 0;
    const std::vector<Paso> pasos = {
        {"item totals", [&](TFactura& f) { sumidero = sumidero + TotalesItems(f.Items).TotalFOBValor(); }},
        {"value totals and detail",
         [&](TFactura& f) {
             const MontosTecleados m = MontosDeDetalle(f.DetValorAdu);
             f.SetDetValorAdu(DetalleValor(m));
         }},
        {"sum buttons", [&](TFactura& f) { sumidero = sumidero + SumaItems(f.Items, TSumaItems::FOB); }},
        {"prorate freight",
         [&](TFactura& f) { Prorratea(f.Items, TTipoProrrateo::Flete, false, 5000, f.Divisa, tipoCambio); }},
        {"prorate insurance",
         [&](TFactura& f) { Prorratea(f.Items, TTipoProrrateo::Seguro, true, 700, f.Divisa, tipoCambio); }},
        {"prorate other costs",
         [&](TFactura& f) { Prorratea(f.Items, TTipoProrrateo::OtrosGastos, false, 300, f.Divisa, tipoCambio); }},
        {"discount",
         [&](TFactura& f) { Prorratea(f.Items, TTipoProrrateo::Descuento, true, 1500, f.Divisa, tipoCambio); }},
        {"prorate over 10 invoices",
         [&](TFactura& f) {
             // The invoice split in ten, as ten selected invoices of the supplier editor.
             QList<TFactura> partes(10);
             for (qsizetype i = 0; i < f.Items.size(); ++i)
                 partes[i % 10].Items.append(f.Items[i]);
             QList<TFactura*> seleccion;
             for (TFactura& p : partes) {
                 p.Divisa = f.Divisa;
                 seleccion.append(&p);
             }
             ProrrateaFacturas(seleccion, TTipoProrrateo::Flete, false, 5000, tipoCambio);
         }},
        {"FOB unit value", [&](TFactura& f) { CalculaFOBUnitario(f.Items); }},
        {"FOB total", [&](TFactura& f) { CalculaTotalFOB(f.Items); }},
        {"rate update", [&](TFactura& f) { ActualizaTipoCambio(f.Items, tipoCambio); }},
        {"dollars to currency, decimals", [&](TFactura& f) { CambiaDolaresAMoneda(f.Items, tipoCambio, true); }},
        {"dollars to currency, whole", [&](TFactura& f) { CambiaDolaresAMoneda(f.Items, tipoCambio, false); }},
    };
    const std::vector<double> mil = mide(1000, pasos);
    const std::vector<double> dosMil = mide(2000, pasos);
    std::printf("%-32s %12s %12s %8s\n", "step", "1,000 items", "2,000 items", "ratio");
    for (size_t k = 0; k < pasos.size(); ++k)
        std::printf("%-32s %9.3f ms %9.3f ms %8.2f\n", pasos[k].nombre, mil[k], dosMil[k],
                    mil[k] > 0 ? dosMil[k] / mil[k] : 0.0);
    std::printf("about 2 is linear\n");
    return 0;
}
