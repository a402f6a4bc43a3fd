#include "qbx_importaxml.h"

#include "qbx_lectura.h"
#include "qbx_xml_broker.h"
#include "qbx_xml_datdec.h"
#include "qbx_xmldoc.h"

namespace qbx {

std::optional<TDatDec> ImportaDecXML(const QByteArray& bytes, TdmReferencias* Referencias) {
    std::optional<TDatDec> resultado;
    try {
        resultado = LoadDecFromXML(LoadDATDEC(bytes));
    } catch (...) {
    }
    try {
        resultado = LoadDecFromXML(LoadTessarn2Broker(bytes), Referencias);
    } catch (...) {
    }
    return resultado;
}

std::optional<TDatDec> LoadDecFromXML(const QString& FileName, TdmReferencias* Referencias) {
    const std::optional<QByteArray> bytes = lectura::leeArchivo(FileName);
    if (!bytes)
        return std::nullopt;
    return ImportaDecXML(*bytes, Referencias);
}

std::optional<TDecVal> ImportaDecValXML(const QByteArray& bytes) {
    try {
        return LoadDecValFromXML(LoadTessarn2Broker(bytes));
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<TDecVal> LoadDecValFromXML(const QString& FileName) {
    const std::optional<QByteArray> bytes = lectura::leeArchivo(FileName);
    if (!bytes)
        return std::nullopt;
    return ImportaDecValXML(*bytes);
}

} // namespace qbx
