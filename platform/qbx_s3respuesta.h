#pragma once
// What the client reads in an S3 answer's XML: the upload id of a started multipart upload, and
// the code and message of an error document. Reached without a network, so hostile answers can be
// replayed against it.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace qbx::platform::s3 {

struct RespuestaS3 {
    bool EsError = false; // the document's root is <Error>
    QString UploadId;
    QString Codigo;
    QString Mensaje;
};

// Reads an answer's body; a body that is not XML, or is cut short, gives what was read before the
// fault. Texts are kept to their first kMaxTexto characters.
inline constexpr qsizetype kMaxTexto = 1024;
RespuestaS3 LeeRespuestaS3(const QByteArray& cuerpo);

// The status text of a refused request: "HTTP <status> <reason>", then " - <Code>: <Message>" when
// the answer is an error document.
QString TextoEstado(int estado, const QString& razon, const RespuestaS3& respuesta);

} // namespace qbx::platform::s3
