/*
 * Draws the text of prepared report pages on a PDF kept in memory and returns the milliseconds it
 * took, skipping primitives of other kinds.
 */
#include "bench_informes.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

namespace qbxbench {

using qbx::informes::TPaginaPreparada;
using qbx::informes::TPrimitiva;

qint64 pdfPlano(const QList<TPaginaPreparada>& paginas) {
    QElapsedTimer reloj;
    reloj.start();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(96);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    bool primera = true;
    for (const TPaginaPreparada& pagina : paginas) {
        // A new writer already stands on its first page, so asking for one before the first would
        // leave a blank page.
        if (!primera)
            writer.newPage();
        primera = false;
        for (const TPrimitiva& p : pagina.primitivas) {
            if (p.tipo != TPrimitiva::Tipo::Texto)
                continue;
            QFont fuente(p.fuente.nombre);
            fuente.setPointSizeF(p.fuente.tamano);
            painter.setFont(fuente);
            painter.drawText(p.caja, Qt::AlignLeft | Qt::AlignTop, p.texto);
        }
    }
    // Ending the painter completes the PDF, so it comes before the clock is read.
    painter.end();
    return reloj.elapsed();
}

} // namespace qbxbench
