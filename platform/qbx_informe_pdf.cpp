/*
 * Stamps the program's properties into a finished PDF, working in memory from the bytes given to a
 * new array of bytes.
 */
#include "qbx_informe_pdf.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

namespace qbx::informes {

QByteArray AsignaPropiedadesPdf(const QByteArray& pdf) {
    try {
        QPDF documento;
        documento.setSuppressWarnings(true);
        // The document reads from the caller's bytes, which must stay in place until the writer is
        // done.
        documento.processMemoryFile("informe.pdf", pdf.constData(), size_t(pdf.size()));
        QPDFObjectHandle trailer = documento.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        // A PDF may lack this dictionary. The new one is made an indirect object, as the PDF
        // standard asks of the trailer's entry.
        if (!info.isDictionary()) {
            info = documento.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(kProductorPdf));
        info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(kProductorPdf));
        info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(kProductorPdf));
        info.replaceKey("/Subject", QPDFObjectHandle::newUnicodeString(kAsuntoPdf));
        QPDFWriter escritor(documento);
        escritor.setOutputMemory();
        // The writer would otherwise carry over the encryption of the input.
        escritor.setPreserveEncryption(false);
        escritor.write();
        const std::shared_ptr<Buffer> salida = escritor.getBufferSharedPointer();
        // Copies the bytes, so the result outlives the writer's buffer.
        return QByteArray(reinterpret_cast<const char*>(salida->getBuffer()), qsizetype(salida->getSize()));
    } catch (const std::exception& e) {
        throw ErrorInforme(QStringLiteral("PDF inválido: %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace qbx::informes
