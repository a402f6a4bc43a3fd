/*
 * Stores objects in S3 storage and fetches them back; every operation goes through Envia as one
 * signed request and returns once its outcome is known. Envia builds the address, signs the
 * request, sends it and hands arriving bytes to a lambda that streams them to the caller's device
 * or keeps them for parsing. A multipart upload has a fixed order: starting yields an UploadId,
 * each part yields an ETag, and completing sends those tags under that id, or aborting gives it
 * up. The calls share the credential and one network manager.
 */
#include "qbx_s3cliente.h"

#include "qbx_esperared.h"
#include "qbx_s3respuesta.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QIODevice>
#include <QtCore/QXmlStreamWriter>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace qbx::platform::s3 {

namespace {

// Answers other than a download's bytes are small; an error body beyond this is not read.
constexpr qint64 kMaxRespuesta = 1024 * 1024;
// What a transfer must keep up on average, once the wait has passed, not to be given up: a link
// far slower than any that carries a backup, and far faster than a peer that trickles.
constexpr qint64 kRitmoMinimo = 16 * 1024;

const QByteArray kAclPrivado = QByteArrayLiteral("private");

} // namespace

ClienteS3::ClienteS3(QUrl endpoint, Credencial credencial, QNetworkProxy proxy, int esperaMs)
    : FEndpoint(std::move(endpoint)), FCredencial(std::move(credencial)), FProxy(std::move(proxy)), FEspera(esperaMs) {
    if (FCredencial.Region.isEmpty())
        FCredencial.Region = RegionDeEndpoint(FEndpoint);
    // The Host header that is signed names no port that the scheme implies.
    if ((FEndpoint.scheme() == QLatin1String("https") && FEndpoint.port() == 443) ||
        (FEndpoint.scheme() == QLatin1String("http") && FEndpoint.port() == 80))
        FEndpoint.setPort(-1);
}

// Defined here because the header only forward-declares QNetworkAccessManager, and unique_ptr
// needs the complete type to delete it.
ClienteS3::~ClienteS3() = default;

Resultado ClienteS3::Envia(const QByteArray& metodo, const QString& cubeta, const QString& clave,
                           const QList<std::pair<QString, QString>>& consulta,
                           const QList<std::pair<QByteArray, QByteArray>>& cabeceras, const QByteArray& cuerpo,
                           QIODevice* destino) {
    if (!FEndpoint.isValid() || FEndpoint.host().isEmpty()) {
        Resultado sinDireccion;
        sinDireccion.Excepcion = true;
        sinDireccion.Texto = QStringLiteral("No hay dirección válida del almacenamiento en la nube.");
        return sinDireccion;
    }
    if (!FRed) {
        FRed = std::make_unique<QNetworkAccessManager>();
        FRed->setProxy(FProxy);
        // The unique_ptr in this method owns the reply; a manager that also deleted it on
        // finishing would leave that pointer dangling while the result is still being read.
        FRed->setAutoDeleteReplies(false);
    }
    // Trailing slashes go so that the joined path has single separators: endpoint path "/s3/",
    // bucket "b" and key "x/y" give "/s3/b/x/y", and a bare "/" gives "/b/x/y".
    QString base = FEndpoint.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    PeticionFirmable p;
    p.Metodo = metodo;
    p.Ruta = base + QLatin1Char('/') + cubeta + QLatin1Char('/') + clave;
    p.Consulta = consulta;
    p.HashCuerpo = Sha256Hex(cuerpo);

    QByteArray textoUrl = FEndpoint.toEncoded(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                              QUrl::RemoveUserInfo | QUrl::StripTrailingSlash) +
                          Codifica(p.Ruta, true);
    // An empty value is sent as the bare name, so starting a multipart upload ends in "?uploads",
    // while a part ends in "?partNumber=3&uploadId=...".
    QByteArray query;
    for (const auto& [k, v] : consulta) {
        query.append(query.isEmpty() ? '?' : '&').append(Codifica(k, false));
        if (!v.isEmpty())
            query.append('=').append(Codifica(v, false));
    }
    // The text is already encoded by Codifica, so it is parsed as such. Encoding it again would
    // change the path and query that the storage checks against the signature.
    const QUrl url = QUrl::fromEncoded(textoUrl + query, QUrl::StrictMode);

    // Read once for both the date header and the signature; two readings could fall in different
    // seconds and the signature would not match.
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    p.Cabeceras = {
        {"host", CabeceraHost(url)}, {"x-amz-content-sha256", p.HashCuerpo}, {"x-amz-date", FechaAmz(ahora)}};
    // The caller's headers must join the list before Autorizacion runs, so that what is signed and
    // what is sent come from the same list.
    p.Cabeceras.append(cabeceras);

    QNetworkRequest peticion(url);
    peticion.setTransferTimeout(FEspera);
    // The signature covers the host and path, so it would not hold at another address. A 3xx
    // answer therefore comes back as a refusal.
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [nombre, valor] : p.Cabeceras)
        peticion.setRawHeader(nombre == "host" ? QByteArray("Host") : nombre, valor);
    peticion.setRawHeader("Authorization", Autorizacion(p, FCredencial, ahora));
    // Added after signing, so it is not among the signed headers. The part list of a completed
    // upload goes as XML, a PUT or an empty POST as plain bytes, and GET and DELETE carry no type.
    if (!cuerpo.isEmpty() || metodo == "PUT" || metodo == "POST")
        peticion.setHeader(QNetworkRequest::ContentTypeHeader, metodo == "POST" && !cuerpo.isEmpty()
                                                                   ? QByteArrayLiteral("application/xml")
                                                                   : QByteArrayLiteral("application/octet-stream"));

    QElapsedTimer reloj;
    reloj.start();
    std::unique_ptr<QNetworkReply> r(FRed->sendCustomRequest(peticion, metodo, cuerpo));
    QByteArray respuesta;
    QString fallaLocal;
    qint64 escritos = 0;
    // Gives 0 while no HTTP status has arrived, which is also how a connection that never got an
    // answer is recognised below.
    auto estado = [&r] { return r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    // A download goes through to the device as it comes and no further than the size the storage
    // declared for it; any other answer is small, and only its head is read.
    const auto recibe = [&](const QByteArray& trozo) {
        const int e = estado();
        if (destino && e >= 200 && e < 300) {
            // Counted before writing, so an excess chunk is refused whole: with 1000 bytes
            // declared and 990 written, a chunk of 20 makes 1010 and none of it reaches the
            // device.
            escritos += trozo.size();
            const QVariant declarado = r->header(QNetworkRequest::ContentLengthHeader);
            if (!declarado.isValid() || escritos > declarado.toLongLong()) {
                fallaLocal = declarado.isValid()
                                 ? QStringLiteral("La descarga excede el tamaño que declaró el almacenamiento (%1 "
                                                  "bytes).")
                                       .arg(declarado.toLongLong())
                                 : QStringLiteral("El almacenamiento no declaró el tamaño de la descarga.");
                return false;
            }
            if (destino->write(trozo) != trozo.size()) {
                fallaLocal = QStringLiteral("No se pudo escribir el archivo: ") + destino->errorString();
                return false;
            }
            return true;
        }
        // Keeps at most 1 MiB in total. Reaching the limit stops the reading, which is harmless
        // for a refusal, whose head is enough, but is turned into a failure below for a 2xx
        // answer.
        respuesta.append(trozo.left(kMaxRespuesta - respuesta.size()));
        return respuesta.size() < kMaxRespuesta;
    };
    const FinEspera fin = EsperaConLimites(*r, {FEspera, -1, kRitmoMinimo}, recibe);

    Resultado resultado;
    resultado.Estado = estado();
    // Tested before the other outcomes, so that the precise local message is not replaced by a
    // general one about the interrupted transfer.
    if (!fallaLocal.isEmpty()) {
        resultado.Excepcion = true;
        resultado.Texto = fallaLocal;
        return resultado;
    }
    // The request's own wait for any data to move ends it the same way as the deadline.
    const bool agotado = fin == FinEspera::PlazoVencido ||
                         (fin == FinEspera::Completa && (r->error() == QNetworkReply::OperationCanceledError ||
                                                         r->error() == QNetworkReply::TimeoutError));
    if (agotado) {
        resultado.Excepcion = true;
        resultado.Texto = TextoTiempoAgotado(int(reloj.elapsed()));
        return resultado;
    }
    if (resultado.Estado == 0) {
        resultado.Excepcion = true;
        resultado.Texto = r->errorString();
        return resultado;
    }
    // A successful download never gets here stopped, since its stops set fallaLocal. This is a
    // small answer cut at the limit, and a cut document cannot show whether the operation
    // succeeded.
    if (fin == FinEspera::Detenida && resultado.Estado >= 200 && resultado.Estado < 300) {
        resultado.Excepcion = true;
        resultado.Texto = QStringLiteral("La respuesta del almacenamiento excede el tamaño permitido.");
        return resultado;
    }
    const RespuestaS3 leida = LeeRespuestaS3(respuesta);
    resultado.UploadId = leida.UploadId;
    // Kept exactly as received, quotes included, because CompletaMultiparte sends it back as it
    // stands.
    resultado.ETag = r->rawHeader("ETag");
    // All three conditions matter: a 200 may carry an error document, or may lose its connection
    // midway. The first leaves Excepcion false with the status text, the second sets it.
    resultado.Ok =
        resultado.Estado >= 200 && resultado.Estado < 300 && !leida.EsError && r->error() == QNetworkReply::NoError;
    if (!resultado.Ok) {
        resultado.Texto =
            TextoEstado(resultado.Estado, r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), leida);
        // A connection lost after the status came: the transfer's own message says so.
        if (resultado.Estado >= 200 && resultado.Estado < 300 && !leida.EsError) {
            resultado.Excepcion = true;
            resultado.Texto = r->errorString();
        }
    }
    return resultado;
}

Resultado ClienteS3::PutObject(const QString& cubeta, const QString& clave, const QByteArray& datos) {
    return Envia("PUT", cubeta, clave, {}, {{"x-amz-acl", kAclPrivado}}, datos, nullptr);
}

Resultado ClienteS3::IniciaMultiparte(const QString& cubeta, const QString& clave) {
    return Envia("POST", cubeta, clave, {{QStringLiteral("uploads"), QString()}}, {{"x-amz-acl", kAclPrivado}}, {},
                 nullptr);
}

Resultado ClienteS3::SubeParte(const QString& cubeta, const QString& clave, const QString& uploadId, int numero,
                               const QByteArray& datos) {
    return Envia("PUT", cubeta, clave,
                 {{QStringLiteral("partNumber"), QString::number(numero)}, {QStringLiteral("uploadId"), uploadId}}, {},
                 datos, nullptr);
}

// Parts are written in the order of the list, and S3 expects ascending part numbers, so the caller
// must pass them sorted, each with the ETag its own SubeParte returned.
Resultado ClienteS3::CompletaMultiparte(const QString& cubeta, const QString& clave, const QString& uploadId,
                                        const QList<ParteSubida>& partes) {
    QByteArray cuerpo;
    QXmlStreamWriter xml(&cuerpo);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("CompleteMultipartUpload"));
    for (const ParteSubida& p : partes) {
        xml.writeStartElement(QStringLiteral("Part"));
        xml.writeTextElement(QStringLiteral("PartNumber"), QString::number(p.Numero));
        xml.writeTextElement(QStringLiteral("ETag"), QString::fromLatin1(p.ETag));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return Envia("POST", cubeta, clave, {{QStringLiteral("uploadId"), uploadId}}, {}, cuerpo, nullptr);
}

Resultado ClienteS3::AbortaMultiparte(const QString& cubeta, const QString& clave, const QString& uploadId) {
    return Envia("DELETE", cubeta, clave, {{QStringLiteral("uploadId"), uploadId}}, {}, {}, nullptr);
}

// The device must already be open for writing, and it is neither closed nor rewound here. After a
// failure midway it keeps the bytes written so far, so the caller must check Ok before using them.
Resultado ClienteS3::Descarga(const QString& cubeta, const QString& clave, QIODevice& destino) {
    return Envia("GET", cubeta, clave, {}, {}, {}, &destino);
}

} // namespace qbx::platform::s3
