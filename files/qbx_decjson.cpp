/*
 * Turns a compressed JSON file into a declaration that can be worked on as new: LeeDecJson takes
 * the text from LeeTextoJson, refuses an empty one, parses it and strips what an earlier
 * registration left in it.
 */
#include "qbx_decjson.h"

#include "qbx_brotli.h"
#include "qbx_error.h"

#include <QtCore/QFile>

namespace qbx {

QString LeeTextoJson(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("No se pudo abrir el archivo %1: %2").arg(archivo, f.errorString()));
    const QByteArray bytes = f.readAll();
    QString texto;
    DescomprimeTextoBrotli(bytes, texto);
    return texto;
}

TDatDec LeeDecJson(const QString& archivo) {
    const QString texto = LeeTextoJson(archivo);
    // Every declaration file holds text; an empty one is a damaged or foreign stream, not an empty
    // declaration.
    if (texto.isEmpty())
        throw Error(QStringLiteral("El archivo %1 no es una declaración en formato DECJSON.").arg(archivo));
    TDatDec dec = TDatDec::FromJSON(texto);
    // The clearing must follow FromJSON, since that call fills the whole record. A zero
    // FechaRegistro also keeps the register event out of the broker answer.
    dec.IdRegistro.clear();
    dec.IdLiquidacion.clear();
    dec.IdSolicitud.clear();
    dec.FechaRegistro = 0;
    dec.Estatus = 0;
    dec.DatosFactura.clear();
    dec.DatosGuia.clear();
    dec.DatosExtra.clear();
    dec.Liquidacion.reset();
    for (TItemDec& item : dec.Items)
        item.Liquidacion.reset();
    return dec;
}

} // namespace qbx
