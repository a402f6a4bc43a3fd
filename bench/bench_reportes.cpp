// Printing a declaration of 100 and of 1,000 items (3 documents, 5 complementary data and 4 taxes
// each): the declaration sheet and the póliza's additional lines. For each: the time to fill the
// data sets, to lay out the pages and to write the PDF, pages per second, and the statements built
// per print, which must not grow with the items. Beside them, a plain QPdfWriter loop drawing the
// same texts at the same places: the layer's own cost is the ratio between the two.

#include "bench_informes.h"
#include "dm_PluvexDat.h"
#include "dm_ReportesDec.h"
#include "sample_pluvexdec.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

using qbx::informes::TInforme;
using qbx::informes::TPaginaPreparada;
using qbx::informes::TPrimitiva;

int g_sentencias = 0;
QtMessageHandler g_anterior = nullptr;

void cuentaSentencias(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.startsWith(QLatin1String("CreateQuery ")))
        ++g_sentencias;
    else if (tipo != QtDebugMsg && g_anterior)
        g_anterior(tipo, contexto, texto);
}

struct Medida {
    qint64 llena = 0, prepara = 0, exporta = 0, plano = 0;
    int paginas = 0, sentencias = 0;
};

template <typename Llena> Medida mideReporte(TInforme& reporte, Llena llena) {
    Medida m;
    g_sentencias = 0;
    QElapsedTimer reloj;
    reloj.start();
    llena();
    m.llena = reloj.elapsed();
    m.sentencias = g_sentencias;

    reloj.restart();
    const QList<TPaginaPreparada> paginas = reporte.Prepara();
    m.prepara = reloj.elapsed();
    m.paginas = int(paginas.size());

    reloj.restart();
    const QByteArray pdf = TInforme::PdfDePaginas(paginas, reporte.Nombre());
    m.exporta = reloj.elapsed();
    m.plano = qbxbench::pdfPlano(paginas);
    if (pdf.isEmpty()) {
        std::fprintf(stderr, "bench_reportes: %s wrote no PDF\n", qPrintable(reporte.Nombre()));
        std::exit(1);
    }
    return m;
}

void imprime(const char* que, int items, const Medida& m) {
    const qint64 total = m.prepara + m.exporta;
    const double porSegundo = total > 0 ? m.paginas * 1000.0 / double(total) : 0;
    const double ratio = m.plano > 0 ? double(total) / double(m.plano) : 0;
    std::printf("%-22s %5d items: fill %5lld ms, %3d statements | layout %5lld ms | PDF %5lld ms | %4d pages, "
                "%7.1f pages/s | plain QPdfWriter %5lld ms, ratio %.2f\n",
                que, items, static_cast<long long>(m.llena), m.sentencias, static_cast<long long>(m.prepara),
                static_cast<long long>(m.exporta), m.paginas, porSegundo, static_cast<long long>(m.plano), ratio);
}

void mide(int items) {
    qbxsample::BaseDeclaraciones f(QStringLiteral("bench_reportes%1.fdb").arg(items));
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench_reportes: %s\n", qPrintable(f.error));
        std::exit(1);
    }
    TDatDec dec = qbxsample::datDecCompleta(items, 3, 5, 4);
    const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
    if (!fila) {
        std::fprintf(stderr, "bench_reportes: the declaration was not saved\n");
        std::exit(1);
    }
    const int anio = fila->AnioId, nro = fila->NroId;
    QLoggingCategory::setFilterRules(QStringLiteral("qbx.trace.debug=true"));

    {
        TdmReportesDec rep(nullptr, *f.dat, *f.dec, qbxsample::catalogoDeMuestra(), qbxsample::globalesDeMuestra());
        const Medida m = mideReporte(*rep.frxReportDec, [&] {
            TdmPluvexDat::Lectura lectura(*f.dat);
            rep.CargaDatosDeclaracion(anio, nro, QStringLiteral("0"));
            rep.AsignaVariablesEncabezado(*rep.frxReportDec);
        });
        imprime("declaration sheet", items, m);
    }
    {
        TdmReportesDec rep(nullptr, *f.dat, *f.dec, qbxsample::catalogoDeMuestra(), qbxsample::globalesDeMuestra());
        // A form with one numbered line per item, as a declaration of that size prints.
        TPoliza forma = f.dec->LeePoliza(dec).value_or(TPoliza{});
        forma.Items.clear();
        for (int i = 1; i <= items; ++i) {
            TItemPoliza l;
            l.Pda = i;
            l.Descripcion = QStringLiteral("MERCANCIA DE LA PARTIDA %1").arg(i);
            l.PosArancel = QStringLiteral("0101.21.00.00.00");
            l.CodUnidad = QStringLiteral("KGM");
            l.Cantidad = i;
            l.Kilos = 10.5 * i;
            l.ValorFob = 100.25 * i;
            l.ValorCif = 110.5 * i;
            l.Grav = QStringLiteral("15%");
            l.TotalDerechos = 16.5 * i;
            forma.Items << l;
        }
        const Medida m = mideReporte(*rep.frxReportPolizaLSimp, [&] {
            rep.LlenaPolizaReporte(anio, nro, *rep.frxReportPolizaLSimp, false, true, &forma);
        });
        imprime("póliza, all lines", items, m);
    }
    QLoggingCategory::setFilterRules(QStringLiteral("qbx.trace.debug=false"));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qbxsample::usaCarpetasPrivadas()) {
        std::fprintf(stderr, "bench_reportes: no temporary folder\n");
        return 1;
    }
    g_anterior = qInstallMessageHandler(cuentaSentencias);
    mide(100);
    mide(1000);
    return 0;
}
