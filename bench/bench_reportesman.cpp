// Printing a manifest of 5,000 titles (2 lines and 1 container each) "Continuo": the time to fill
// the data sets, to lay out the pages and to write the PDF, pages per second and the resident
// memory after each step, beside a plain QPdfWriter loop drawing the same texts at the same places.
// The consignees are the tax ids of 50 importers and every line carries the same codes: the
// catalog lookups must stay at the distinct codes, not grow with the printed rows.

#include "PluvexDatEntorno.h"
#include "Referencias_Ajustes.h"
#include "bench_informes.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexMan.h"
#include "dm_Referencias.h"
#include "dm_ReportesMan.h"
#include "qbx_esquemainicial.h"
#include "sample_manifests.h"
#include "sample_pluvexdec.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

using qbx::informes::TInforme;
using qbx::informes::TPaginaPreparada;
using qbx::informes::TPrimitiva;

// Settings for the document database, held in memory alone: the Guarda methods change this copy,
// so a run leaves no stored configuration behind. Errors go to stderr instead of a dialog, which
// would hold up an unattended run.
class Entorno : public IPluvexDatEntorno {
public:
    explicit Entorno(const QString& baseDatos) {
        m_ajustes.DatDatabase = baseDatos;
        // Has to match the password that main gives when it creates the database file.
        m_ajustes.ClaveAdminDB = QStringLiteral("bench");
    }
    TPluvexDatAjustes Ajustes() const override { return m_ajustes; }
    void GuardaDatDatabase(const QString& DatDatabase) override { m_ajustes.DatDatabase = DatDatabase; }
    void GuardaAnioActual(int AnioActual) override { m_ajustes.AnioActual = AnioActual; }
    void ApagaServidorRemoto() override { m_ajustes.DoRemoteServer = false; }
    // The same text for whatever exporter is asked, so no lookup is made here.
    QString BuscaDescExportador(const QString&, const QString&) override { return QStringLiteral("NO DEFINIDO"); }
    void MuestraError(const QString& Texto) override { std::fprintf(stderr, "ERROR: %s\n", qPrintable(Texto)); }

private:
    TPluvexDatAjustes m_ajustes;
};

// Resident memory now and at its peak, in MiB (Linux).
std::pair<double, double> memoria() {
    QFile f(QStringLiteral("/proc/self/status"));
    double actual = 0, pico = 0;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& linea : f.readAll().split('\n')) {
            // Collapses the padding so that the value is the second part: "VmHWM:  524288 kB"
            // gives 524288, or 512 MiB.
            const QList<QByteArray> partes = linea.simplified().split(' ');
            if (partes.size() >= 2 && partes[0] == "VmRSS:")
                actual = partes[1].toDouble() / 1024;
            if (partes.size() >= 2 && partes[0] == "VmHWM:")
                pico = partes[1].toDouble() / 1024;
        }
    return {actual, pico};
}

// Ends the process with code 1, so the statements after a check can rely on the value being there.
void falla(const char* texto) {
    std::fprintf(stderr, "bench_reportesman: %s\n", texto);
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qbxsample::usaCarpetasPrivadas())
        falla("no temporary folder");
    // Holds both database files. It is declared before the objects that open them, so it is
    // removed after they are destroyed.
    QTemporaryDir carpeta;

    // An empty catalog: every distinct code is one real query that finds nothing.
    const QString catalogo = carpeta.filePath(QStringLiteral("ref.fdb"));
    // The file has to exist before refs is built on it, with the same path and password in the
    // settings.
    TdmReferencias::CreaCatalogoVacio(catalogo, QStringLiteral("bench"));
    TAjustesReferenciasFijos ajustes;
    ajustes.FClaveAdminDB = QStringLiteral("bench");
    ajustes.FRefDatabase = catalogo;
    TdmReferencias refs(ajustes);

    const QString archivo = carpeta.filePath(QStringLiteral("bench_reportesman.fdb"));
    CreaBaseDatosDocumentos(archivo, QStringLiteral("bench"));
    Entorno entorno(archivo);
    TdmPluvexDat dat(entorno);
    // The order matters: the file is created, then opened, then brought up to date by man before
    // the manifest is stored.
    dat.AbrirBaseDatos();
    TdmPluvexMan man(dat, refs);
    man.ActualizaBaseDatos();

    constexpr int kTitulos = 5000;
    TDatMan manifiesto = sampleManifest(kTitulos, 2, 1);
    // The title's index modulo 50, padded to five digits, ends the id: titles 0, 50 and 100 share
    // the ending 00000, and title 49 gets 00049. Each of the 50 ids serves 100 titles.
    for (int t = 0; t < kTitulos; ++t)
        manifiesto.Titulos[t].SetnomConsignatario(QStringLiteral("080119990%1").arg(t % 50, 5, 10, QLatin1Char('0')));
    const auto fila = man.GuardaManifiesto(manifiesto, QStringLiteral("0"), 0, 0);
    if (!fila)
        falla("the manifest was not saved");

    // The manifest built above is still in memory here and until main ends, so this baseline and
    // the later readings all include it.
    const auto [antes, picoAntes] = memoria();
    TdmReportesMan rep(nullptr, dat, man, refs, qbxsample::globalesDeMuestra());
    QElapsedTimer reloj;
    reloj.start();
    {
        // Lives until the block closes, so both fill calls run within it and its end is counted in
        // the fill time.
        TdmPluvexDat::Lectura lectura(dat);
        rep.CargaDatosManifiesto(fila->AnioId, fila->NroId);
        rep.AsignaVariablesManifiesto(*rep.frxReportMan2,
                                      man.ObtieneRegPresMan(fila->AnioId, fila->NroId, QStringLiteral("R")));
    }
    const qint64 llena = reloj.elapsed();
    const double memLlena = memoria().first;

    reloj.restart();
    const QList<TPaginaPreparada> paginas = rep.frxReportMan2->Prepara();
    const qint64 prepara = reloj.elapsed();
    const double memPrepara = memoria().first;

    reloj.restart();
    const QByteArray pdf = TInforme::PdfDePaginas(paginas, rep.frxReportMan2->Nombre());
    const qint64 exporta = reloj.elapsed();
    const auto [memPdf, pico] = memoria();
    if (pdf.isEmpty())
        falla("no PDF was written");
    // Run after the memory readings, so the pages it draws again do not add to the printed peak.
    const qint64 plano = qbxbench::pdfPlano(paginas);

    // Each comparison adds 0 or 1, so this counts the printed title and line numbers. With each
    // number printed once, that is 5,000 titles and 10,000 lines, 15,000 in all.
    int filas = 0;
    for (const TPaginaPreparada& p : paginas)
        for (const TPrimitiva& pr : p.primitivas)
            filas += pr.nombre == QLatin1String("ManLNROLINEA") || pr.nombre == QLatin1String("ManTNROTITULO");
    const qint64 total = prepara + exporta;
    // The 2 and the single container per title repeat the arguments of sampleManifest above;
    // change them together.
    std::printf("manifest \"Continuo\", %d titles, %d lines, %d containers\n", kTitulos, 2 * kTitulos, kTitulos);
    std::printf("  fill   %6lld ms\n", static_cast<long long>(llena));
    std::printf("  layout %6lld ms, %d pages, %.1f pages/s (layout + PDF)\n", static_cast<long long>(prepara),
                int(paginas.size()), total > 0 ? paginas.size() * 1000.0 / double(total) : 0.0);
    std::printf("  PDF    %6lld ms, %.1f MiB | plain QPdfWriter loop %lld ms, ratio %.2f\n",
                static_cast<long long>(exporta), pdf.size() / 1048576.0, static_cast<long long>(plano),
                plano > 0 ? double(total) / double(plano) : 0.0);
    std::printf("  memory (resident MiB): before %.0f, filled %.0f, laid out %.0f, PDF %.0f, peak %.0f (peak before "
                "%.0f)\n",
                antes, memLlena, memPrepara, memPdf, pico, picoAntes);
    // The module is new in this run, so its count is printed as it stands. The codes listed in the
    // text add up to 58, the figure to hold the lookups against. That list is fixed text and has
    // to follow changes in the sample data.
    std::printf("  catalog lookups %d for %d printed title and line rows (distinct codes: 1 office, 3 countries, "
                "2 line codes + 2 empty, 50 consignees)\n",
                rep.ConsultasCatalogo(), filas);
    // Closed here, before the temporary folder with the database file is removed on leaving main.
    dat.CerrarBaseDatos();
    return 0;
}
