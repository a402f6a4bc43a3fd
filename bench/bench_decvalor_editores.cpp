// The value-declaration editors on a euro invoice of 1,000 and of 2,000 items, on an embedded
// database: the invoice editor opened on it (mode 2), its item totals refreshed, freight,
// insurance and other costs prorated through its buttons (questions answered Yes), the
// exchange-rate update as after the items grid, and one read of the invoice it hands back; then
// the value-declaration editor opened on 10 suppliers each holding one such invoice, and one
// ObtieneDecVal of all of them. Each step in ms (the best of three runs), and the 2,000-item
// figures as a ratio of the 1,000-item ones: no step may grow faster than the items.

#include "dm_Globales.h"
#include "frm_DecValor.h"
#include "frm_Factura.h"
#include "qbx_mensajes.h"
#include "sample_pluvexdec.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Each supplier holds a copy of the same invoice, so the value-declaration editor carries ten
// times the items of the invoice editor: 10,000 in the 1,000-item run and 20,000 in the other. The
// builder, the check in mide and the printed line all use this constant and stay in step.
constexpr int kProveedores = 10;

// Milliseconds of one run. The first seven figures come from the invoice editor, the last two from
// the value-declaration editor.
struct Tiempos {
    double abre = 0, totales = 0, flete = 0, seguro = 0, otros = 0, tipoCambio = 0, factura = 0;
    double abreDecValor = 0, obtieneDecVal = 0;
};

// Reading the clock also restarts it, so back-to-back calls time back-to-back steps. Whatever runs
// between two calls is counted, which is why preparation that must stay out of a figure is
// followed by an explicit restart.
double ms(QElapsedTimer& reloj) {
    const double valor = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
    reloj.restart();
    return valor;
}

// Quantities cycle through 1 to 7 and prices through 10.5 to 22.5, so the items differ but every
// run gets the same ones. For i = 8 the quantity is 2 and the unit price 18.5, giving a total of
// 37 euros; at 1.2345 the converted figures are 22.83825 and 45.6765.
TFactura factura(int items) {
    TFactura f;
    f.Divisa = QStringLiteral("EUR");
    f.CotDivisa = 1.2345;
    TInfoFact& info = f.InfoFact.emplace();
    info.SetnroFactura(QStringLiteral("F-BANCO"));
    TDetValorAdu& det = f.DetValorAdu.emplace();
    det.importeFactura = TDouble{1000};
    det.importeTransporte = TDouble{500};
    det.importeSeguro = TDouble{70};
    det.gastosEmbalajes = TDouble{30};
    f.Items.reserve(items);
    for (int i = 0; i < items; ++i) {
        TItemDecValor& it = f.Items.emplace_back();
        it.NroItem = i + 1;
        it.SetuniComercial(QStringLiteral("UN"));
        it.SetdesignacionComercial(QStringLiteral("ARTICULO %1").arg(i + 1));
        it.SetposArancelaria(QStringLiteral("8471.30.00.00"));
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

// Wraps the one invoice in a full declaration. Suppliers are numbered from 1, with ProvId and
// NumId equal, and each has its own name and address.
TDecVal declaracion(const TFactura& f) {
    TDecVal d;
    d.rtnImportador = QStringLiteral("08019000000001");
    d.nomImportador = QStringLiteral("IMPORTADORA DEL NORTE");
    d.idAduanaIngreso = QStringLiteral("0101");
    d.idAduanaDespacho = QStringLiteral("0202");
    for (int p = 0; p < kProveedores; ++p) {
        TProveedor& pr = d.Provedores.emplace_back();
        pr.ProvId = p + 1;
        pr.NumId = p + 1;
        pr.nombre = QStringLiteral("PROVEEDOR %1").arg(p + 1);
        pr.domicilio = QStringLiteral("CALLE %1").arg(p + 1);
        pr.Ciudad = QStringLiteral("MIAMI");
        pr.Facturas.append(f);
    }
    return d;
}

// Runs the steps in sequence on one editor, so each prorating works on the items as the previous
// step left them; reordering the steps changes what is measured. A run that does not end as
// expected stops the whole process, so no figures are printed from it.
Tiempos mide(int items, const TfrmFactura::TModulos& modulos) {
    const TFactura original = factura(items);
    // The globals take the invoice's own currency and rate before the editor is built, so both
    // agree on EUR at 1.2345. They are shared, so the setting outlasts this call.
    modulos.G.TipoMoneda = original.Divisa;
    modulos.G.TipoCambio = original.CotDivisa;
    qbx::MessageScript cajas;
    Tiempos t;
    QElapsedTimer reloj;
    reloj.start();
    {
        // The inner block destroys the invoice editor before the value-declaration editor is
        // built. Its destruction falls before the next restart of the clock and is in no figure.
        TfrmFactura forma(nullptr, modulos, nullptr, nullptr, &original, 2, QStringLiteral("PROVEEDOR"), 0);
        t.abre = ms(reloj);
        forma.ActualizaTotalesItems();
        t.totales = ms(reloj);
        // Each prorating asks for the currency and then to confirm.
        for (int k = 0; k < 2; ++k)
            cajas.answer(QMessageBox::Yes);
        // Queueing the answers is preparation, so the clock starts again just before the button's
        // method.
        reloj.restart();
        forma.ProrrateaFlete();
        t.flete = ms(reloj);
        for (int k = 0; k < 2; ++k)
            cajas.answer(QMessageBox::Yes);
        reloj.restart();
        forma.ProrrateaSeguro();
        t.seguro = ms(reloj);
        for (int k = 0; k < 2; ++k)
            cajas.answer(QMessageBox::Yes);
        reloj.restart();
        forma.ProrrateaOtrosGastos();
        t.otros = ms(reloj);
        forma.ActualizaTipoCambio(false);
        t.tipoCambio = ms(reloj);
        const TFactura leida = forma.Factura();
        t.factura = ms(reloj);
        // An answer left over means a prorating asked fewer questions than the two expected, so
        // its time would belong to another path through the code. Three proratings use six
        // answers, and none may remain.
        if (leida.Items.size() != items || cajas.pendingAnswers() != 0) {
            std::fprintf(stderr,
                         "bench_decvalor_editores: the invoice editor did not run as expected (%lld items, "
                         "%d answers left)\n",
                         static_cast<long long>(leida.Items.size()), cajas.pendingAnswers());
            std::exit(1);
        }
    }
    const TDecVal decVal = declaracion(original);
    // Building the ten-supplier declaration is left out of the opening time.
    reloj.restart();
    TfrmDecValor editor(nullptr, modulos, decVal, 2);
    t.abreDecValor = ms(reloj);
    const TDecVal leida = editor.ObtieneDecVal(true, false);
    t.obtieneDecVal = ms(reloj);
    // The supplier count is tested first, so an empty list ends the condition before first() is
    // reached; the invoice count protects the next first() in the same way. Only the first
    // supplier's items are counted, as all ten were given the same invoice.
    if (leida.Provedores.size() != kProveedores || leida.Provedores.first().Facturas.size() != 1 ||
        leida.Provedores.first().Facturas.first().Items.size() != items) {
        std::fprintf(stderr, "bench_decvalor_editores: ObtieneDecVal did not give the 10 suppliers back\n");
        std::exit(1);
    }
    return t;
}

void imprime(int items, const Tiempos& t) {
    std::printf("%5d items | invoice editor: open %7.1f ms, totals %6.2f ms, prorate freight %6.1f ms, insurance "
                "%6.1f ms, other costs %6.1f ms, rate update %6.1f ms, Factura %6.1f ms | value-declaration editor "
                "of %d suppliers: open %7.1f ms, ObtieneDecVal %6.1f ms\n",
                items, t.abre, t.totales, t.flete, t.seguro, t.otros, t.tipoCambio, t.factura, kProveedores,
                t.abreDecValor, t.obtieneDecVal);
}

// The best of three runs of each step: the machine is shared and one slow run should not decide.
Tiempos mejorDeTres(int items, const TfrmFactura::TModulos& modulos) {
    // The first run seeds the result with real figures, and two more can only lower them. Each
    // step keeps its own minimum, so the result may mix runs: openings of 40, 35 and 38 ms give
    // 35, whichever run had the fastest prorating.
    Tiempos mejor = mide(items, modulos);
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        const Tiempos t = mide(items, modulos);
        // A step added to Tiempos must be listed here too, or it keeps the first run's time
        // instead of the best one.
        for (auto campo : {&Tiempos::abre, &Tiempos::totales, &Tiempos::flete, &Tiempos::seguro, &Tiempos::otros,
                           &Tiempos::tipoCambio, &Tiempos::factura, &Tiempos::abreDecValor, &Tiempos::obtieneDecVal})
            mejor.*campo = std::min(mejor.*campo, t.*campo);
    }
    return mejor;
}

// Growth from a to b: 12 ms against 25 ms gives 2.08. A step too short to register gives 0 instead
// of a division by zero.
double razon(double a, double b) {
    return a > 0 ? b / a : 0;
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is being constructed, so this must come
    // first for the bench to run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qbxsample::usaCarpetasPrivadas()) {
        std::fprintf(stderr, "bench_decvalor_editores: no temporary folder\n");
        return 1;
    }
    // Owns the stores that modulos refers to below, so it must outlive every editor. Its error is
    // checked before dat and dec are dereferenced.
    qbxsample::BaseDeclaraciones base(QStringLiteral("decvalor.fdb"));
    if (!base.error.isEmpty()) {
        std::fprintf(stderr, "bench_decvalor_editores: %s\n", qPrintable(base.error));
        return 1;
    }
    const TfrmFactura::TModulos modulos{qbxsample::globalesDeMuestra(), qbxsample::catalogoDeMuestra(), *base.dat,
                                        *base.dec};
    const Tiempos mil = mejorDeTres(1000, modulos);
    const Tiempos dosMil = mejorDeTres(2000, modulos);
    imprime(1000, mil);
    imprime(2000, dosMil);
    // Doubling the items doubles the time of a linear step; a quadratic one would show about 4.
    std::printf("2,000 / 1,000 items: open %.2f, totals %.2f, freight %.2f, insurance %.2f, other costs %.2f, rate "
                "update %.2f, Factura %.2f, value-declaration editor open %.2f, ObtieneDecVal %.2f; about 2 is "
                "linear\n",
                razon(mil.abre, dosMil.abre), razon(mil.totales, dosMil.totales), razon(mil.flete, dosMil.flete),
                razon(mil.seguro, dosMil.seguro), razon(mil.otros, dosMil.otros),
                razon(mil.tipoCambio, dosMil.tipoCambio), razon(mil.factura, dosMil.factura),
                razon(mil.abreDecValor, dosMil.abreDecValor), razon(mil.obtieneDecVal, dosMil.obtieneDecVal));
    return 0;
}
