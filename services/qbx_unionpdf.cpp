/*
 * Merges PDF documents held in memory into one, appending their pages in the order of the list,
 * and returns the bytes; an exception from qpdf becomes a qbx::Error that carries its text.
 */
#include "qbx_unionpdf.h"

#include "qbx_error.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <string>
#include <vector>

namespace qbx::servicio {

QByteArray UnePDF(const QList<QByteArray>& documentos) {
    try {
        QPDF salida;
        salida.setSuppressWarnings(true);
        salida.emptyPDF();
        QPDFPageDocumentHelper paginas(salida);
        // Pages copied from a document keep pointing into it until the output is written.
        std::vector<std::unique_ptr<QPDF>> fuentes;
        for (qsizetype i = 0; i < documentos.size(); ++i) {
            auto fuente = std::make_unique<QPDF>();
            fuente->setSuppressWarnings(true);
            // The name appears in qpdf's error messages, so a damaged second document is reported
            // as "documento 2".
            const std::string nombre = "documento " + std::to_string(i + 1);
            // qpdf reads from this buffer without copying it, so documentos must stay unchanged
            // until write() has ended.
            fuente->processMemoryFile(nombre.c_str(), documentos.at(i).constData(), size_t(documentos.at(i).size()));
            for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(*fuente).getAllPages())
                paginas.addPage(pagina, false);
            fuentes.push_back(std::move(fuente));
        }
        QPDFWriter escritor(salida);
        escritor.setOutputMemory();
        escritor.write();
        const std::shared_ptr<Buffer> buffer = escritor.getBufferSharedPointer();
        // A deep copy, because the buffer is released when the function returns.
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& e) {
        throw Error(QStringLiteral("No se pudieron unir los reportes: ") + QString::fromLocal8Bit(e.what()));
    }
}

} // namespace qbx::servicio
