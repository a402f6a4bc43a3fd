/*
 * Writes PDFs in two ways and reads their text back. The hand-built path turns pages into numbered
 * object bodies, with references worked out in advance, and joins them with a table of byte
 * offsets, so the order of the objects is what keeps the references right. The other path lets
 * QPdfWriter paint a gradient on each page. The reader loads the bytes with QtPdf and returns one
 * string per page.
 */
#include "pdf_prueba.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfSelection>

namespace qbxtest {

namespace {

QByteArray n(qsizetype valor) {
    return QByteArray::number(valor);
}

QByteArray flujo(const QByteArray& dict, const QByteArray& datos) {
    return "<< " + dict + " /Length " + n(datos.size()) + " >>\nstream\n" + datos + "\nendstream";
}

// Objects numbered from 1 in the order given; the first is the catalog.
QByteArray arma(const QList<QByteArray>& objetos) {
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> posiciones;
    for (qsizetype i = 0; i < objetos.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the start of "1 0
        // obj"; for the first object it is 9, the length of the header line.
        posiciones.append(pdf.size());
        pdf += n(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + n(objetos.size() + 1) + "\n0000000000 65535 f \n";
    // A table entry must be exactly 20 bytes: ten digits of offset, the generation, the letter and
    // a two-byte ending, here a blank and a newline.
    for (qsizetype p : posiciones)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + n(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + n(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

QByteArray PdfPrueba(const QList<PaginaPrueba>& paginas) {
    // 1 catalog, 2 page tree, 3 font, then per page: the page, its content, its images.
    QList<QByteArray> objetos{"<< /Type /Catalog /Pages 2 0 R >>", QByteArray(),
                              "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray hijos;
    for (const PaginaPrueba& pagina : paginas) {
        // Numbers follow the append order below: a first page with two images is object 4, its
        // content 5, its images 6 and 7, and the next page is 8.
        const qsizetype numPagina = objetos.size() + 1;
        const qsizetype numContenido = numPagina + 1;
        hijos += n(numPagina) + " 0 R ";
        QByteArray xobjetos, contenido;
        for (qsizetype i = 0; i < pagina.imagenes.size(); ++i) {
            const QByteArray nombre = "/Im" + n(i);
            xobjetos += nombre + " " + n(numContenido + 1 + i) + " 0 R ";
            contenido += "q 612 0 0 792 0 0 cm " + nombre + " Do Q\n";
        }
        if (!pagina.texto.isEmpty())
            contenido += "BT /F1 24 Tf 72 700 Td (" + pagina.texto.toLatin1() + ") Tj ET\n";
        objetos.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> "
                       "/XObject << " +
                       xobjetos + ">> >> /Contents " + n(numContenido) + " 0 R >>");
        objetos.append(flujo(QByteArray(), contenido));
        for (const ImagenPrueba& imagen : pagina.imagenes)
            objetos.append(flujo("/Type /XObject /Subtype /Image " + imagen.dict, imagen.datos));
    }
    // The page tree held an empty slot at index 1, object 2, because its list of pages is complete
    // only after the loop.
    objetos[1] = "<< /Type /Pages /Kids [ " + hijos + "] /Count " + n(paginas.size()) + " >>";
    return arma(objetos);
}

QByteArray PdfTexto(const QStringList& paginas) {
    QList<PaginaPrueba> lista;
    for (const QString& texto : paginas)
        lista.append({texto, {}});
    return PdfPrueba(lista);
}

QByteArray PdfEscaneo(const QList<QSize>& tamanos) {
    QByteArray pdf;
    QBuffer destino(&pdf);
    destino.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&destino);
    escritor.setResolution(72);
    escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter pintor;
    for (qsizetype i = 0; i < tamanos.size(); ++i) {
        const QSize tamano = tamanos[i];
        QImage imagen(tamano, QImage::Format_RGB32);
        for (int y = 0; y < tamano.height(); ++y)
            for (int x = 0; x < tamano.width(); ++x)
                imagen.setPixel(x, y, qRgb(x * 255 / tamano.width(), y * 255 / tamano.height(), int(i * 60 % 256)));
        // The page size applies to the page opened next, so it is set before begin() or newPage().
        escritor.setPageSize(QPageSize(QSizeF(tamano), QPageSize::Point, QString(), QPageSize::ExactMatch));
        if (i == 0)
            pintor.begin(&escritor);
        else
            escritor.newPage();
        pintor.drawImage(QRectF(QPointF(0, 0), QSizeF(tamano)), imagen);
    }
    // Ending the painter finishes the PDF, so it has to come before pdf is returned.
    pintor.end();
    return pdf;
}

QStringList TextosPaginas(const QByteArray& pdf) {
    // fuente is declared before documento so that it is destroyed after the document that reads
    // from it.
    QBuffer fuente;
    fuente.setData(pdf);
    fuente.open(QIODevice::ReadOnly);
    QPdfDocument documento;
    documento.load(&fuente);
    QStringList textos;
    for (int i = 0; i < documento.pageCount(); ++i)
        textos.append(documento.getAllText(i).text().trimmed());
    return textos;
}

} // namespace qbxtest
