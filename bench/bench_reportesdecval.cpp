// Printing a stored value declaration of 100 invoices (4 suppliers of 25) with 50 items each: the
// header sheets (one per invoice) and the lines sheets. For each: the time to fill the data sets
// from the store, to lay out the pages and to write the PDF, resident memory after each step, the
// statements on the document database, and the catalog look-ups against the printed rows, which
// must stay at the distinct codes. Beside them, a plain QPdfWriter loop drawing the same texts at
// the same places: the layer's own cost is the ratio between the two.

#include "bench_informes.h"
#include "dm_PluvexDat.h"
#include "dm_ReportesDec.h"
#include "sample_pluvexdec.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using qbx::informes::TInforme;
using qbx::informes::TPaginaPreparada;

// 4 suppliers of 25 invoices make 100 header sheets, and 50 items on each make 5,000 lines; main
// derives its expected rows from these.
constexpr int kProveedores = 4;
constexpr int kFacturasPorProveedor = 25;
constexpr int kItems = 50;

// Global because a Qt message handler is a plain function with no context argument to carry the
// count.
int g_sentencias = 0;
QtMessageHandler g_anterior = nullptr;

// Counts the traced statements and swallows their text. Other debug messages are dropped, and the
// rest go on to the handler that was installed before. The count depends on main switching on the
// qbx.trace debug rule.
void cuentaSentencias(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.startsWith(QLatin1String("CreateQuery")))
        ++g_sentencias;
    else if (tipo != QtDebugMsg && g_anterior)
        g_anterior(tipo, contexto, texto);
}

// Does not return, which lets callers use a checked value right after the check without an else
// branch.
void falla(const char* texto) {
    std::fprintf(stderr, "bench_reportesdecval: %s\n", texto);
    std::exit(1);
}

// Resident memory now and at its peak, in MiB (Linux).
std::pair<double, double> memoria() {
    // If the file cannot be opened, both figures stay at 0 and the benchmark still runs.
    QFile f(QStringLiteral("/proc/self/status"));
    double actual = 0, pico = 0;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& linea : f.readAll().split('\n')) {
            // The fields are padded with blanks and given in kB: "VmRSS:   204800 kB" becomes
            // three parts, and 204800 / 1024 is 200 MiB.
            const QList<QByteArray> partes = linea.simplified().split(' ');
            if (partes.size() >= 2 && partes[0] == "VmRSS:")
                actual = partes[1].toDouble() / 1024;
            if (partes.size() >= 2 && partes[0] == "VmHWM:")
                pico = partes[1].toDouble() / 1024;
        }
    return {actual, pico};
}

// Few distinct codes over many rows: 3 units, 5 countries, 2 states.
TDecVal declaracion() {
    const QStringList unidades = {"KG", "LT", "UN"};
    const QStringList paises = {"US", "GT", "CN", "MX", "HN"};
    const QStringList estados = {"NU", "US"};
    TDecVal d;
    d.declaracion = QStringLiteral("DEC-BENCH");
    d.LugarDeclaracion = QStringLiteral("TEGUCIGALPA");
    d.idAduanaIngreso = QStringLiteral("0101");
    d.idAduanaDespacho = QStringLiteral("0202");
    d.rtnImportador = QStringLiteral("08019000000001");
    d.nomImportador = QStringLiteral("IMPORTADORA DEL NORTE");
    d.paisImportador = QStringLiteral("HN");
    d.nivComImportador = QStringLiteral("DT");
    for (int p = 0; p < kProveedores; ++p) {
        // This reference, like those to the invoice and the item below, holds only until the next
        // emplace_back on the same container, so each element is filled completely before another
        // is added.
        TProveedor& pr = d.Provedores.emplace_back();
        pr.nombre = QStringLiteral("PROVEEDOR %1").arg(p + 1);
        pr.Pais = paises[p % paises.size()];
        pr.condicionComercial = QStringLiteral("FB");
        for (int f = 0; f < kFacturasPorProveedor; ++f) {
            TFactura& fa = pr.Facturas.emplace_back();
            fa.IncoTerms = f % 2 ? QStringLiteral("CIF") : QStringLiteral("FOB");
            fa.PaisTrans = paises[f % paises.size()];
            // One place further on in the list than the transport country, wrapping at the end:
            // invoice index 0 gets US and GT, index 4 gets HN and US.
            fa.PaisEmbarque = paises[(f + 1) % paises.size()];
            fa.Divisa = QStringLiteral("USD");
            fa.CotDivisa = 24.5;
            TInfoFact& info = fa.InfoFact.emplace();
            // Supplier and invoice are both in the number, from F-1-1 to F-4-25, so no two of the
            // 100 invoices share one.
            info.nroFactura = QStringLiteral("F-%1-%2").arg(p + 1).arg(f + 1);
            info.formaPago = QStringLiteral("CO");
            info.paisExportacion = paises[f % paises.size()];
            TDetValorAdu& det = fa.DetValorAdu.emplace();
            // Follows the invoice's position alone: 1,000 and 1,100 for the first, 25,000 and
            // 27,500 for the last of a supplier. It is not a sum of the items.
            det.importeFactura = TDouble{1000.0 * (f + 1)};
            det.valorAduana = TDouble{1100.0 * (f + 1)};
            for (int i = 0; i < kItems; ++i) {
                TItemDecValor& it = fa.Items.emplace_back();
                // The remainder cycles through the short lists, which keeps the distinct codes
                // fixed however large kItems grows.
                it.uniComercial = unidades[i % unidades.size()];
                it.cantComercial = i + 1;
                // Indexes 0, 5, 10 and so on to 45 get a line break, so 10 of the 50 items make
                // the layout handle a text of two lines.
                it.designacionComercial = i % 5 ? QStringLiteral("ARTICULO %1").arg(i + 1)
                                                : QStringLiteral("ARTICULO %1\nDE DOS LINEAS").arg(i + 1);
                it.caracteristicasMercancias = QStringLiteral("NUEVO");
                it.marcaMercancias = QStringLiteral("MARCA");
                it.modeloMercancias = QStringLiteral("MOD-%1").arg(i);
                it.estadoMercancias = estados[i % estados.size()];
                it.paisOriMercancias = paises[i % paises.size()];
                it.posArancelaria = QStringLiteral("8471.30.00.00");
                it.precioUnitario = 12.5 + i;
                it.Flete = 3;
                it.Seguro = 1;
            }
        }
    }
    return d;
}

// Runs one report through fill, layout and PDF, restarting the clock for each. Memory is read
// after the elapsed time has been taken, so reading it is not timed. The pages stay alive to the
// end and weigh on the later memory figures.
void mide(const char* que, TdmReportesDec& rep, TInforme& reporte, const std::function<void()>& llena,
          int filasImpresas) {
    // The peak belongs to the process and does not fall between reports, so the earlier peak is
    // kept to show whether this report raised it.
    const auto [antes, picoAntes] = memoria();
    // The report module keeps a running count; the difference at the end gives the lookups of this
    // call, from fill through layout and PDF.
    const int consultasAntes = rep.ConsultasCatalogo();
    g_sentencias = 0;
    QElapsedTimer reloj;
    reloj.start();
    llena();
    const qint64 tLlena = reloj.elapsed();
    // Taken before the layout, so the printed figure holds the statements of the fill alone.
    const int sentencias = g_sentencias;
    const double memLlena = memoria().first;

    reloj.restart();
    const QList<TPaginaPreparada> paginas = reporte.Prepara();
    const qint64 prepara = reloj.elapsed();
    const double memPrepara = memoria().first;

    reloj.restart();
    const QByteArray pdf = TInforme::PdfDePaginas(paginas, reporte.Nombre());
    const qint64 exporta = reloj.elapsed();
    const auto [memPdf, pico] = memoria();
    if (pdf.isEmpty())
        falla("no PDF was written");
    // Comes after the last memory reading, which keeps the plain loop's own use out of the printed
    // peak.
    const qint64 plano = qbxbench::pdfPlano(paginas);
    // The fill is left out, as the plain loop has no such step: 300 ms of layout and 500 ms of PDF
    // against 800 plain give a ratio of 1.00.
    const qint64 total = prepara + exporta;

    std::printf("%s\n", que);
    std::printf("  fill   %6lld ms, %d statements on the document database\n", static_cast<long long>(tLlena),
                sentencias);
    std::printf("  layout %6lld ms, %d pages, %.1f pages/s (layout + PDF)\n", static_cast<long long>(prepara),
                int(paginas.size()), total > 0 ? paginas.size() * 1000.0 / double(total) : 0.0);
    std::printf("  PDF    %6lld ms, %.1f MiB | plain QPdfWriter loop %lld ms, ratio %.2f\n",
                static_cast<long long>(exporta), pdf.size() / 1048576.0, static_cast<long long>(plano),
                plano > 0 ? double(total) / double(plano) : 0.0);
    std::printf("  memory (resident MiB): before %.0f, filled %.0f, laid out %.0f, PDF %.0f, peak %.0f (peak before "
                "%.0f)\n",
                antes, memLlena, memPrepara, memPdf, pico, picoAntes);
    std::printf("  catalog lookups %d for %d printed rows\n", rep.ConsultasCatalogo() - consultasAntes, filasImpresas);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qbxsample::usaCarpetasPrivadas())
        falla("no temporary folder");
    qbxsample::BaseDeclaraciones f(QStringLiteral("bench_reportesdecval.fdb"));
    if (!f.error.isEmpty())
        falla(qPrintable(f.error));
    TDecVal d = declaracion();
    const auto fila = f.dec->GuardaDeclaracionValor(d);
    if (!fila)
        falla("the value declaration was not saved");
    // Installed after the declaration is saved, so the trace starts with the reports; mide also
    // sets the counter to zero before each fill.
    g_anterior = qInstallMessageHandler(cuentaSentencias);
    QLoggingCategory::setFilterRules(QStringLiteral("qbx.trace.debug=true"));

    const int facturas = kProveedores * kFacturasPorProveedor;
    std::printf("value declaration: %d suppliers, %d invoices of %d items (distinct codes: 2 offices, 5 countries, "
                "3 units, 2 states)\n",
                kProveedores, facturas, kItems);
    {
        // Each report has its own module in its own block, so the first one's data sets are
        // released before the second is measured.
        TdmReportesDec rep(nullptr, *f.dat, *f.dec, qbxsample::catalogoDeMuestra(), qbxsample::globalesDeMuestra());
        mide(
            "header sheets", rep, *rep.frxReportDecValH,
            [&] {
                // Suppliers are numbered from 1. The four calls have to add to the same data set:
                // 4 times 25 gives the 100 records checked below, while a call that replaced the
                // previous rows would leave 25.
                for (int p = 1; p <= kProveedores; ++p)
                    rep.LlenaCaratulasDVA(fila->AnioId, fila->NroId, p, 0, nullptr, nullptr, nullptr, false);
            },
            facturas);
        if (rep.cdsDecValH->RecordCount() != facturas)
            falla("not every invoice has its header");
    }
    {
        TdmReportesDec rep(nullptr, *f.dat, *f.dec, qbxsample::catalogoDeMuestra(), qbxsample::globalesDeMuestra());
        mide(
            "lines sheets", rep, *rep.frxReportDecVall,
            [&] { rep.LlenaLineasDVABD(fila->AnioId, fila->NroId, nullptr, 0, 0); }, facturas * kItems);
    }
    QLoggingCategory::setFilterRules(QStringLiteral("qbx.trace.debug=false"));
    return 0;
}
