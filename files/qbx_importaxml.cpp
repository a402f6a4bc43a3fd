#include "qbx_importaxml.h"

#include "qbx_lectura.h"
#include "qbx_xml_broker.h"
#include "qbx_xml_datdec.h"
#include "qbx_xmldoc.h"

#include <new>

namespace qbx {

namespace {

const QString kTituloErrorImportaXml = QStringLiteral("Error en archivo XML.");

// Reads the document of one kind; a file of another kind or not XML at all is skipped in silence,
// while a file refused for what it would take to read (too large, entities that expand far beyond
// its size, the memory) keeps its reason for the clerk.
template <class F> void intenta(F&& lee, QString& rechazo) {
    try {
        lee();
    } catch (const ErrorLimiteXml& e) {
        rechazo = e.message();
    } catch (const Error&) {
    } catch (const std::bad_alloc&) {
        rechazo = QStringLiteral("El documento XML es demasiado grande para la memoria disponible.");
    }
}

// The reason, when neither kind could be read.
void muestraRechazo(bool leido, const QString& rechazo) {
    if (!leido && !rechazo.isEmpty())
        lectura::muestraFallo(kTituloErrorImportaXml, rechazo);
}

} // namespace

std::optional<TDatDec> ImportaDecXML(const QByteArray& bytes, TdmReferencias* Referencias) {
    std::optional<TDatDec> resultado;
    QString rechazo;
    intenta([&] { resultado = LoadDecFromXML(LoadDATDEC(bytes)); }, rechazo);
    intenta([&] { resultado = LoadDecFromXML(LoadTessarn2Broker(bytes), Referencias); }, rechazo);
    muestraRechazo(resultado.has_value(), rechazo);
    return resultado;
}

std::optional<TDatDec> LoadDecFromXML(const QString& FileName, TdmReferencias* Referencias) {
    const std::optional<QByteArray> bytes = lectura::leeArchivo(FileName);
    if (!bytes)
        return std::nullopt;
    return ImportaDecXML(*bytes, Referencias);
}

std::optional<TDecVal> ImportaDecValXML(const QByteArray& bytes) {
    std::optional<TDecVal> resultado;
    QString rechazo;
    intenta([&] { resultado = LoadDecValFromXML(LoadTessarn2Broker(bytes)); }, rechazo);
    muestraRechazo(resultado.has_value(), rechazo);
    return resultado;
}

std::optional<TDecVal> LoadDecValFromXML(const QString& FileName) {
    const std::optional<QByteArray> bytes = lectura::leeArchivo(FileName);
    if (!bytes)
        return std::nullopt;
    return ImportaDecValXML(*bytes);
}

} // namespace qbx
