/*
 * Picks the few texts the client needs out of an S3 answer in one streaming pass, and composes the
 * status line for a refused request. LeeRespuestaS3 follows the depth and points at the field
 * being filled; just the root's direct children can select a field, so elements of the same name
 * further down are passed over. TextoEstado joins that result to the HTTP status.
 */
#include "qbx_s3respuesta.h"

#include <QtCore/QXmlStreamReader>

namespace qbx::platform::s3 {

RespuestaS3 LeeRespuestaS3(const QByteArray& cuerpo) {
    RespuestaS3 r;
    QXmlStreamReader xml(cuerpo);
    int profundidad = 0;
    QString raiz;
    QString* destino = nullptr;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            ++profundidad;
            destino = nullptr;
            const QStringView nombre = xml.name();
            if (profundidad == 1) {
                raiz = nombre.toString();
                r.EsError = raiz == QLatin1String("Error");
            } else if (profundidad == 2) {
                if (r.EsError && nombre == QLatin1String("Code"))
                    destino = &r.Codigo;
                else if (r.EsError && nombre == QLatin1String("Message"))
                    destino = &r.Mensaje;
                else if (raiz == QLatin1String("InitiateMultipartUploadResult") && nombre == QLatin1String("UploadId"))
                    destino = &r.UploadId;
                // A repeated element starts afresh, so the last one wins.
                if (destino)
                    destino->clear();
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            --profundidad;
            // Closing a nested element also stops the collecting: "<Code>A<x/>B</Code>" yields
            // "A".
            destino = nullptr;
            break;
        case QXmlStreamReader::Characters:
            // One text can arrive in several pieces, hence the append. With 1000 characters held,
            // just 24 of the next piece are taken.
            if (destino && destino->size() < kMaxTexto)
                destino->append(xml.text().left(kMaxTexto - destino->size()));
            break;
        default:
            break;
        }
    }
    r.UploadId = r.UploadId.trimmed();
    r.Codigo = r.Codigo.trimmed();
    r.Mensaje = r.Mensaje.trimmed();
    return r;
}

QString TextoEstado(int estado, const QString& razon, const RespuestaS3& respuesta) {
    QString texto = QStringLiteral("HTTP %1").arg(estado);
    if (!razon.trimmed().isEmpty())
        texto += QLatin1Char(' ') + razon.trimmed();
    if (respuesta.EsError && (!respuesta.Codigo.isEmpty() || !respuesta.Mensaje.isEmpty()))
        texto += QStringLiteral(" - ") + respuesta.Codigo + QStringLiteral(": ") + respuesta.Mensaje;
    return texto;
}

} // namespace qbx::platform::s3
