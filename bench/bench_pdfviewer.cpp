// What the PDF viewer's heavy steps cost: 20 printouts of 10 pages merged and shown (beside
// loading one printout alone), and a 20-page scan regenerated at level 5 (beside only walking and
// decoding its page images). Prints times, sizes, ratios and the peak resident memory.
//   QT_QPA_PLATFORM=offscreen build/default/bench/bench_pdfviewer

#include "frm_PDFViewer2.h"
#include "qbx_imagenespdf.h"
#include "qbx_unionpdf.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtGui/QFont>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtWidgets/QApplication>

#include <cstdio>

namespace {

// Builds its own PDFs in memory, ruled text pages and noisy page images, and feeds them to the
// viewer, the merge and the regeneration. Memory peaks come from Linux's /proc: reiniciaPico
// restarts the process-wide mark and picoMiB reads it, so a peak covers what ran since the last
// reset and must be read before the next one. picoMiB gives -1 when the mark can't be read. main
// times each heavy step beside a lighter reference and prints both.
double picoMiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The file is read whole because /proc files report a size of 0. A line "VmHWM:   51200 kB"
    // loses its 6-character label, the first word left is 51200, and dividing by 1024 gives 50
    // MiB.
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Writing 5 to clear_refs lowers the peak to the memory resident now, not to zero, so PDFs already
// held still count in the next reading. If the file can't be opened, the old peak stays.
void reiniciaPico() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// A printout like the service's: letter pages of text lines and ruled boxes.
QByteArray impresion(int numero, int paginas) {
    QByteArray pdf;
    QBuffer destino(&pdf);
    destino.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&destino);
    escritor.setPageSize(QPageSize(QPageSize::Letter));
    escritor.setResolution(300);
    QPainter p(&escritor);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    for (int pagina = 0; pagina < paginas; ++pagina) {
        // The writer already starts on a first page; calling newPage for page 0 too would leave a
        // blank one in front.
        if (pagina > 0)
            escritor.newPage();
        for (int linea = 0; linea < 60; ++linea) {
            // At 300 dpi a letter page is 3300 units high. The last of the 60 boxes starts at 100
            // + 59 * 50 = 3050 and ends at 3095.
            p.drawRect(100, 100 + linea * 50, 2300, 45);
            // The number after 0801-2024- is padded to six digits: printout 3 on its fifth page
            // (pagina 4) gives 003004.
            p.drawText(120, 135 + linea * 50,
                       QStringLiteral("Impresión %1, página %2, línea %3: 0801-2024-%4 RTN 08019000000001 valor %5")
                           .arg(numero)
                           .arg(pagina + 1)
                           .arg(linea + 1)
                           .arg(numero * 1000 + pagina, 6, 10, QLatin1Char('0'))
                           .arg(linea * 1234.56, 0, 'f', 2));
        }
    }
    // Ending the painter makes the writer finish the document; without it pdf would be returned
    // incomplete.
    p.end();
    return pdf;
}

// A scanned letter page at 200 dpi: paper-coloured noise with darker text-like bands.
QByteArray escaneo(int paginas) {
    QByteArray pdf;
    QBuffer destino(&pdf);
    destino.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&destino);
    escritor.setResolution(72);
    escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
    const QSize tamano(1700, 2200);
    QPainter p;
    // The fixed seed repeats the same noise on every run, so the sizes printed can be compared
    // between runs.
    QRandomGenerator azar(7);
    for (int pagina = 0; pagina < paginas; ++pagina) {
        QImage imagen(tamano, QImage::Format_RGB32);
        for (int y = 0; y < tamano.height(); ++y) {
            auto* fila = reinterpret_cast<QRgb*>(imagen.scanLine(y));
            // Bands are 24 rows high and one in three is dark: rows 0 to 23, then 72 to 95, and so
            // on.
            const bool banda = (y / 24) % 3 == 0;
            for (int x = 0; x < tamano.width(); ++x) {
                const int ruido = int(azar.bounded(24));
                // Inside a band the pattern repeats every 36 pixels: x 0 to 8 stays paper, x 9 to
                // 35 is dark.
                const int base = banda && (x / 9) % 4 != 0 ? 60 : 235;
                // Half of ruido is 0 to 11, so paper runs from 235 to 246 and dark from 60 to 71,
                // with blue 10 lower; no channel leaves 0 to 255.
                fila[x] = qRgb(base + ruido / 2, base + ruido / 2, base - 10 + ruido / 2);
            }
        }
        // At 72 dpi one unit is one point, so a page of 1700 x 2200 points takes the image pixel
        // for unit. ExactMatch keeps Qt from swapping in a standard size close to it. The size is
        // set before begin or newPage because it applies to the page they start.
        escritor.setPageSize(QPageSize(QSizeF(tamano), QPageSize::Point, QString(), QPageSize::ExactMatch));
        if (pagina == 0)
            p.begin(&escritor);
        else
            escritor.newPage();
        p.drawImage(QRectF(QPointF(0, 0), QSizeF(tamano)), imagen);
    }
    p.end();
    return pdf;
}

double mb(qsizetype bytes) {
    return double(bytes) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    // ---- 20 printouts of 10 pages, merged and shown ----
    QList<QByteArray> impresiones;
    qsizetype total = 0;
    for (int i = 0; i < 20; ++i) {
        impresiones.append(impresion(i + 1, 10));
        total += impresiones.last().size();
    }
    QElapsedTimer reloj;
    {
        reiniciaPico();
        reloj.start();
        TfrmPDFViewer2 sola(nullptr, QString());
        sola.SetFormaConsulta();
        sola.LoadFromStream(impresiones.first(), false);
        const qint64 msSola = reloj.elapsed();

        // The peak printed below counts from here: it covers the merge and the second viewer, plus
        // what sola and the printouts still hold.
        reiniciaPico();
        reloj.restart();
        const QByteArray unido = qbx::servicio::UnePDF(impresiones);
        const qint64 msUnion = reloj.elapsed();
        TfrmPDFViewer2 v(nullptr, QString());
        v.SetFormaConsulta();
        reloj.restart();
        const bool ok = v.LoadFromStream(unido, false);
        const qint64 msCarga = reloj.elapsed();
        std::printf("merge 20 printouts x 10 pages: in %.2f MB, out %.2f MB, %d pages (%s)\n", mb(total),
                    mb(unido.size()), v.Paginas(), ok ? "shown" : "NOT SHOWN");
        std::printf(
            "  merge %lld ms, show merged %lld ms, show one printout %lld ms, merged/one %.1fx, peak %.0f MiB\n",
            qlonglong(msUnion), qlonglong(msCarga), qlonglong(msSola),
            msSola > 0 ? double(msUnion + msCarga) / double(msSola) : 0.0, picoMiB());
    }

    // ---- a 20-page scan regenerated at level 5 ----
    const QByteArray scan = escaneo(20);
    reiniciaPico();
    reloj.restart();
    int decodificadas = 0;
    {
        // The inner block destroys the document before the clock is read, so releasing it is part
        // of the walk's time. Pages whose ImagenUnica is null are not counted as decoded.
        const qbx::impresion::TImagenesPdf documento(scan);
        for (int i = 0; i < documento.Paginas(); ++i)
            decodificadas += documento.ImagenUnica(i).isNull() ? 0 : 1;
    }
    const qint64 msRecorrido = reloj.elapsed();
    // Kept in a variable because the reset on the next line discards this peak.
    const double picoRecorrido = picoMiB();
    reiniciaPico();
    reloj.restart();
    const QByteArray regenerado = qbx::impresion::RegeneraPdf(scan, 5);
    const qint64 msRegenera = reloj.elapsed();
    std::printf("regenerate a 20-page scan (1700x2200 per page) at level 5: in %.2f MB, out %.2f MB (%.0f%%)\n",
                mb(scan.size()), mb(regenerado.size()),
                scan.isEmpty() ? 0.0 : 100.0 * double(regenerado.size()) / double(scan.size()));
    // The 20.0 is the page count passed to escaneo; change the two together.
    std::printf("  regenerate %lld ms (%.0f ms a page), peak %.0f MiB; walk and decode only %lld ms (%d images), "
                "peak %.0f MiB; regenerate/walk %.1fx\n",
                qlonglong(msRegenera), double(msRegenera) / 20.0, picoMiB(), qlonglong(msRecorrido), decodificadas,
                picoRecorrido, msRecorrido > 0 ? double(msRegenera) / double(msRecorrido) : 0.0);
    // Only an empty regeneration makes the program fail; a merge that isn't shown is just printed.
    return regenerado.isEmpty() ? 1 : 0;
}
