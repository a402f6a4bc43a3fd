/*
 * Carries the program's calls to its remote service over HTTP and decides which server and proxy
 * they use. Each remote operation is a thin method that packs its arguments into a parameter list,
 * hands them to Llama and decodes the returned bytes with a Lee function, or passes them on raw.
 * Llama alone talks to the network and turns transport and HTTP failures into a logged Error. The
 * free functions at the end read TdmGlobales to fill the control record, pick the proxy and probe
 * the servers; ObtieneDataClient must probe before building its client, because a client keeps the
 * address it was built with.
 */
#include "qbx_clienteservicio.h"

#include "dm_Globales.h"
#include "qbx_error.h"
#include "qbx_esperared.h"
#include "qbx_logger.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkInterface>
#include <QtNetwork/QNetworkProxyFactory>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace qbx::servicio {

namespace {

QString s(const char* texto) {
    return QString::fromLatin1(texto);
}

// The name is an argument because the operations do not agree on it: some take the record as
// "AControlReg", others as "ControlReg", and each method must send its own spelling.
Parametro control(const char* nombre, const TXControlReg& registro) {
    return ParamRegistro(s(nombre), TXControlReg::RecordInfo(), &registro);
}

// What an error page may put in a message box or a log line: its head, this many characters.
constexpr qsizetype kMaxTextoError = 2000;
// What is read of an error page's body at most; the rest is not waited for.
constexpr qsizetype kMaxCuerpoError = 64 * 1024;

// Counts QChars, and the ellipsis comes on top of the limit: a text of 2500 is cut to 2000 and
// returned with 2001, while one of exactly 2000 comes back unchanged.
QString acota(QString texto) {
    if (texto.size() > kMaxTextoError) {
        texto.truncate(kMaxTextoError);
        texto.append(QChar(0x2026));
    }
    return texto;
}

// The service's own text of a failed call, when its answer carries one.
QString textoDeError(const QByteArray& cuerpo) {
    // Expects {"error":{"message":"..."}}. A body that is not JSON, or whose "error" is a plain
    // string, gives an empty text, and Llama then falls back to the head of the page.
    const QJsonDocument doc = QJsonDocument::fromJson(cuerpo);
    if (!doc.isObject())
        return {};
    const QJsonValue error = doc.object().value(QLatin1String("error"));
    if (error.isObject())
        return acota(error.toObject().value(QLatin1String("message")).toString());
    return {};
}

// The readable head of an error page (inflated when it came compressed and its head inflates).
QString cabezaDe(const QByteArray& cuerpo, const QByteArray& codificacion) {
    QByteArray legible = cuerpo;
    try {
        legible = InflaRespuesta(cuerpo, codificacion, kMaxCuerpoError);
    } catch (const Error&) {
        // A compressed page cut short does not inflate: it shows nothing rather than its bytes.
        if (!codificacion.trimmed().isEmpty() && codificacion.trimmed().toLower() != "identity")
            return {};
    }
    // A UTF-8 character takes at most four bytes, so 8000 bytes are enough for 2000 characters
    // without decoding the whole page. Line breaks and runs of blanks are collapsed before the
    // final cut, so they do not use up the limit.
    return acota(QString::fromUtf8(legible.left(kMaxTextoError * 4)).simplified());
}

// Leaves scheme, host and port. The path, the query with its parameters and any user name or
// password in the URL stay out of the message built from it.
QString origenDe(const QUrl& url) {
    return url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

} // namespace

// A timeout below 1 ms, such as 0 or a negative value, becomes the default one. The globals are
// kept as a bare pointer, may be null and must outlive the client, since every call reads the
// token through them.
TXDataClient::TXDataClient(QString baseUri, int timeOutMs, TdmGlobales* globales, QNetworkProxy proxy)
    : FBaseUri(std::move(baseUri)), FTimeOut(timeOutMs >= 1 ? timeOutMs : kTimeOutPredeterminado), FGlobales(globales),
      FProxy(std::move(proxy)) {}

// Defined here because deleting FRed needs the complete QNetworkAccessManager type, which this
// file includes.
TXDataClient::~TXDataClient() = default;

// Sends one operation, waits for its end and returns the inflated body. The result checks after
// the wait depend on their order: each one throws, so the later ones may assume that the earlier
// conditions did not occur.
QByteArray TXDataClient::Llama(const QString& operacion, const QList<Parametro>& parametros) {
    // Created on the first call and reused afterwards. A QNetworkAccessManager belongs to the
    // thread that creates it, so the client has to be used from the thread of its first call. The
    // proxy is applied only here.
    if (!FRed) {
        FRed = std::make_unique<QNetworkAccessManager>();
        FRed->setProxy(FProxy);
        // The unique_ptr below owns each reply; if the manager deleted replies too, they would be
        // freed twice.
        FRed->setAutoDeleteReplies(false);
    }
    const Metodo metodo = MetodoDe(operacion);
    QNetworkRequest peticion(UrlOperacion(FBaseUri, operacion, parametros));
    // A redirect to another server would take the passwords and the token there: only those within
    // the service's own origin are followed.
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Read on every call, so a client built before the login sends the new token once it is
    // stored. Without globals the header goes out with an empty token.
    const QString token = FGlobales ? FGlobales->vToken() : QString();
    peticion.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // Set by hand, so Qt leaves the answer as it came: it is inflated below, with a cap.
    peticion.setRawHeader("Accept-Encoding", "gzip,deflate");

    std::unique_ptr<QNetworkReply> respuesta;
    // A GET has its parameters in the URL alone; any other method is sent as a POST whose JSON
    // body is built from the same list.
    if (metodo == Metodo::Get) {
        respuesta.reset(FRed->get(peticion));
    } else {
        QByteArray cuerpo = CuerpoOperacion(parametros);
        peticion.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=utf-8"));
        if (cuerpo.size() >= kMinCuerpoComprimido) {
            QByteArray comprimido = ComprimeZlib(cuerpo);
            // An empty result means that compression failed: the plain body is then sent without
            // the header. The header must go only with compressed bytes, or the server would try
            // to inflate plain JSON.
            if (!comprimido.isEmpty()) {
                cuerpo = std::move(comprimido);
                peticion.setRawHeader("content-encoding", "deflate");
            }
        }
        respuesta.reset(FRed->post(peticion, cuerpo));
    }
    // An error page is read only as far as its head; an answer only up to the cap.
    QByteArray crudo;
    // Asked anew for each chunk, because the status is known only once the headers have arrived;
    // until then it reads as 0.
    const auto estadoHttp = [&respuesta] {
        return respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    const platform::FinEspera fin =
        platform::EsperaConLimites(*respuesta, {FTimeOut, kMaxRespuestaInflada}, [&](const QByteArray& trozo) {
            if (estadoHttp() < 300) {
                crudo.append(trozo);
                return true;
            }
            // Only what still fits is kept: with 60 KB stored, a chunk of 10 KB adds 4 KB, the
            // total reaches 64 KB and the false returned ends the reading.
            crudo.append(trozo.left(kMaxCuerpoError - crudo.size()));
            return crudo.size() < kMaxCuerpoError;
        });
    const int estado = estadoHttp();
    const QString razon = respuesta->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    // Never returns. The first text goes to the caller inside the Error, the second to the log
    // after the operation's name, so the log can hold more detail than the message box.
    const auto falla = [&](const QString& texto, const QString& registro) {
        platform::logError("TXDataClient", "Llama", operacion + QStringLiteral(": ") + registro);
        throw Error(texto);
    };
    // The verdict of the wait is looked at first: a reply stopped halfway can also show an error
    // or a status, and the checks below would report that instead of the real cause.
    if (fin == platform::FinEspera::PlazoVencido)
        falla(platform::TextoTiempoAgotado(FTimeOut), platform::TextoTiempoAgotado(FTimeOut));
    if (fin == platform::FinEspera::Excedida) {
        const QString texto = QStringLiteral("La respuesta del servidor excede el tamaño permitido.");
        falla(texto, texto + QStringLiteral(" (HTTP %1)").arg(estado));
    }
    // Has to come before the check for 300 and above, which would report the refused redirect as a
    // plain HTTP error. Location may be relative, so it is resolved against the requested URL
    // before its origin is taken.
    if (respuesta->error() == QNetworkReply::InsecureRedirectError) {
        const QString destino = origenDe(peticion.url().resolved(QUrl::fromEncoded(respuesta->rawHeader("Location"))));
        const QString texto = QStringLiteral("El servidor %1 redirigió la petición a otro servidor (%2); no se "
                                             "sigue, para no enviarle las claves ni el token.")
                                  .arg(origenDe(peticion.url()), destino.isEmpty() ? QStringLiteral("?") : destino);
        falla(texto, texto + QStringLiteral(" (HTTP %1)").arg(estado));
    }
    // Status 0 together with an error means that no HTTP answer came, for instance because the
    // host was not found or refused the connection; Qt's own text is all there is to show.
    if (respuesta->error() != QNetworkReply::NoError && estado == 0)
        falla(respuesta->errorString(), respuesta->errorString());
    // Tested before the general error check, because Qt also flags 4xx and 5xx answers as errors
    // and its text would hide the service's. The message is the service's own text if there is
    // one; otherwise, for a 503 with an HTML page, "Error HTTP 503", the reason and the head of
    // the page; with an empty page, only the first part.
    if (estado >= 300) {
        const QByteArray codificacion = respuesta->rawHeader("Content-Encoding");
        // A body that does not inflate counts as empty here. If its Error got out, the caller
        // would see a decompression failure instead of the HTTP status.
        QString texto = textoDeError([&] {
            try {
                return InflaRespuesta(crudo, codificacion, kMaxCuerpoError);
            } catch (const Error&) {
                return QByteArray();
            }
        }());
        const QString http = QStringLiteral("Error HTTP %1 %2").arg(estado).arg(razon);
        const QString cabeza = cabezaDe(crudo, codificacion);
        if (texto.isEmpty())
            texto = cabeza.isEmpty() ? http : http + QStringLiteral(": ") + cabeza;
        falla(texto, http + QStringLiteral(": ") + (cabeza.isEmpty() ? texto : cabeza));
    }
    if (respuesta->error() != QNetworkReply::NoError) {
        // The status came, the body did not: the connection closed or failed on the way.
        const qint64 declarado = respuesta->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        // Both figures count bytes as they travelled, since the body has not been inflated yet, so
        // they can be compared: "HTTP 200, 1000 bytes recibidos de 4000". Without a Content-Length
        // the declared size is 0 and the "de" part is left out.
        QString texto = QStringLiteral("La respuesta del servidor llegó incompleta (HTTP %1, %2 bytes recibidos")
                            .arg(estado)
                            .arg(crudo.size());
        if (declarado > 0)
            texto += QStringLiteral(" de %1").arg(declarado);
        texto += QStringLiteral("): ") + respuesta->errorString();
        falla(texto, texto);
    }
    const QByteArray datos = InflaRespuesta(crudo, respuesta->rawHeader("Content-Encoding"));
    return datos;
}

QString TXDataClient::VerificarServidorActivo() {
    return LeeTexto(Llama(s("VerificarServidorActivo")));
}

// VerificaServidores accepts a server only if this answer is exactly "OK".
QString TXDataClient::VerificarServidorActivo2() {
    return LeeTexto(Llama(s("VerificarServidorActivo2")));
}

bool TXDataClient::VerificarDuxelActivo() {
    return LeeLogico(Llama(s("VerificarDuxelActivo")));
}

QString TXDataClient::IniciaSession(const TXControlReg& AControlReg) {
    return LeeTexto(Llama(s("IniciaSession"), {control("AControlReg", AControlReg)}));
}

// The answer is not read, but a failed call still throws Error, so a caller that closes the
// session on its way out must be ready to catch it.
void TXDataClient::CierraSession(const TXControlReg& AControlReg) {
    Llama(s("CierraSession"), {control("AControlReg", AControlReg)});
}

// The result is optional: callers have to test it before reading the fields.
std::optional<TXValidaResponse> TXDataClient::AgregaSession(const TXControlReg& AControlReg) {
    return LeeObjeto<TXValidaResponse>(Llama(s("AgregaSession"), {control("AControlReg", AControlReg)}));
}

std::optional<TXValidaResponse> TXDataClient::ValidaUsuario(const TXControlReg& ControlReg) {
    return LeeObjeto<TXValidaResponse>(Llama(s("ValidaUsuario"), {control("ControlReg", ControlReg)}));
}

// The customs user and password travel inside the record, where GetControlReg puts them;
// VerificaClavePECH instead takes the importer's number and key as separate parameters.
QString TXDataClient::VerificaClaveDUXEL(const TXControlReg& AControlReg) {
    return LeeTexto(Llama(s("VerificaClaveDUXEL"), {control("AControlReg", AControlReg)}));
}

QString TXDataClient::VerificaClavePECH(const TXControlReg& AControlReg, const QString& ArtnImportador,
                                        const QString& AClave) {
    return LeeTexto(Llama(s("VerificaClavePECH"),
                          {control("AControlReg", AControlReg), ParamTexto(s("ArtnImportador"), ArtnImportador),
                           ParamTexto(s("AClave"), AClave)}));
}

// Sends no control record: the account is given by its number and the old password.
QString TXDataClient::CambiaClaveUsuario(int CodUsuario, const QString& ClaveVieja, const QString& ClaveNueva) {
    return LeeTexto(Llama(s("CambiaClaveUsuario"),
                          {ParamEntero(s("CodUsuario"), CodUsuario), ParamTexto(s("ClaveVieja"), ClaveVieja),
                           ParamTexto(s("ClaveNueva"), ClaveNueva)}));
}

QString TXDataClient::RecuperaClaveDUXEL(const TXControlReg& ControlReg) {
    return LeeTexto(Llama(s("RecuperaClaveDUXEL"), {control("ControlReg", ControlReg)}));
}

QString TXDataClient::ObtieneNotificacionesQORVA(const TXControlReg& AControlReg) {
    return LeeTexto(Llama(s("ObtieneNotificacionesQORVA"), {control("AControlReg", AControlReg)}));
}

void TXDataClient::CancelaNotificacionesQORVA(const TXControlReg& AControlReg, qint64 AId) {
    Llama(s("CancelaNotificacionesQORVA"), {control("AControlReg", AControlReg), ParamEntero(s("AId"), AId)});
}

QString TXDataClient::LiquidaDeclaracion(const QString& Json) {
    return LeeTexto(Llama(s("LiquidaDeclaracion"), {ParamTexto(s("Json"), Json)}));
}

// For operations whose parameters are exactly "ControlReg" and "Json"; the caller supplies the
// operation's name, which must be one that MetodoDe and the service know. Operations with other
// parameter names, such as "AControlReg" or "AJSon", need their own method.
QString TXDataClient::OperacionJson(const QString& operacion, const TXControlReg& ControlReg, const QString& Json) {
    return LeeTexto(Llama(operacion, {control("ControlReg", ControlReg), ParamTexto(s("Json"), Json)}));
}

QString TXDataClient::PresentaManifiesto2(const TXControlReg& ControlReg, const QString& Json,
                                          const QString& AJsonDatMan) {
    return LeeTexto(Llama(s("PresentaManifiesto2"), {control("ControlReg", ControlReg), ParamTexto(s("Json"), Json),
                                                     ParamTexto(s("AJsonDatMan"), AJsonDatMan)}));
}

QString TXDataClient::ConsultaCargaManImagenes(const TXControlReg& AControlReg, const QString& Json) {
    return LeeTexto(
        Llama(s("ConsultaCargaManImagenes"), {control("AControlReg", AControlReg), ParamTexto(s("Json"), Json)}));
}

QString TXDataClient::GeneraGuiaFactura(const TXControlReg& AControlReg, const QString& ATipoDato,
                                        const QString& AJSon) {
    return LeeTexto(
        Llama(s("GeneraGuiaFactura"), {control("AControlReg", AControlReg), ParamTexto(s("ATipoDato"), ATipoDato),
                                       ParamTexto(s("AJSon"), AJSon)}));
}

QString TXDataClient::ConsultaNomenclador(const TXControlReg& AControlReg, const QString& AJSon) {
    return LeeTexto(
        Llama(s("ConsultaNomenclador"), {control("AControlReg", AControlReg), ParamTexto(s("AJSon"), AJSon)}));
}

QString TXDataClient::ConsultaTablaReferencia(const TXControlReg& ControlReg, const QString& Tabla,
                                              const QString& Filtro) {
    return LeeTexto(
        Llama(s("ConsultaTablaReferencia"),
              {control("ControlReg", ControlReg), ParamTexto(s("Tabla"), Tabla), ParamTexto(s("Filtro"), Filtro)}));
}

QString TXDataClient::BuscaArancelQORVA(const QString& APosArancel, const QString& ATexto, bool AContarRegistros) {
    return LeeTexto(
        Llama(s("BuscaArancelQORVA"), {ParamTexto(s("APosArancel"), APosArancel), ParamTexto(s("ATexto"), ATexto),
                                       ParamLogico(s("AContarRegistros"), AContarRegistros)}));
}

// LeeEntero yields a wider integer, as URLGetFileSize uses it, so the result is narrowed to int
// here.
int TXDataClient::GuardaHeaderRespaldo(const TXControlReg& AControlReg, int ABckSize) {
    return int(LeeEntero(
        Llama(s("GuardaHeaderRespaldo"), {control("AControlReg", AControlReg), ParamEntero(s("ABckSize"), ABckSize)})));
}

TDateTime TXDataClient::RecuperaFechaRespaldo(const TXControlReg& AControlReg) {
    return LeeFecha(Llama(s("RecuperaFechaRespaldo"), {control("AControlReg", AControlReg)}));
}

std::optional<TXRegistroBackUp> TXDataClient::ObtieneHeaderRespaldo(const TXControlReg& AControlReg) {
    return LeeObjeto<TXRegistroBackUp>(Llama(s("ObtieneHeaderRespaldo"), {control("AControlReg", AControlReg)}));
}

QString TXDataClient::ObtieneInventarioContenedores(const TXControlReg& AControlReg, TDateTime AFechaIni,
                                                    TDateTime AFechaFin) {
    return LeeTexto(Llama(s("ObtieneInventarioContenedores"),
                          {control("AControlReg", AControlReg), ParamFecha(s("AFechaIni"), AFechaIni),
                           ParamFecha(s("AFechaFin"), AFechaFin)}));
}

QString TXDataClient::NotificaClienteDatDec(const TXControlReg& AControlReg, const QString& ACorreo, const QString& ACC,
                                            const QString& ABC, const QString& AMensaje, const QString& ARTN,
                                            const QString& ANroRegistro, const QString& ATipoCliente) {
    return LeeTexto(
        Llama(s("NotificaClienteDatDec"),
              {control("AControlReg", AControlReg), ParamTexto(s("ACorreo"), ACorreo), ParamTexto(s("ACC"), ACC),
               ParamTexto(s("ABC"), ABC), ParamTexto(s("AMensaje"), AMensaje), ParamTexto(s("ARTN"), ARTN),
               ParamTexto(s("ANroRegistro"), ANroRegistro), ParamTexto(s("ATipoCliente"), ATipoCliente)}));
}

QList<TXVideoItem> TXDataClient::ObtienerVideoTutoriales() {
    return LeeLista<TXVideoItem>(Llama(s("ObtienerVideoTutoriales")));
}

QString TXDataClient::ObtieneURLVideoTutorial(const TXControlReg& AControlReg, int AId) {
    return LeeTexto(
        Llama(s("ObtieneURLVideoTutorial"), {control("AControlReg", AControlReg), ParamEntero(s("AId"), AId)}));
}

qint64 TXDataClient::URLGetFileSize(const TXControlReg& AControlReg, const QString& AFileName) {
    return LeeEntero(
        Llama(s("URLGetFileSize"), {control("AControlReg", AControlReg), ParamTexto(s("AFileName"), AFileName)}));
}

// Returns the body as it is, with no Lee function, because it is file content and not a JSON
// value. The position is 64-bit, like the size URLGetFileSize gives.
QByteArray TXDataClient::URLGetFile(const TXControlReg& AControlReg, const QString& AFileName, qint64 AFilePos) {
    return Llama(s("URLGetFile"), {control("AControlReg", AControlReg), ParamTexto(s("AFileName"), AFileName),
                                   ParamEntero(s("AFilePos"), AFilePos)});
}

namespace {

// Shared by ObtienePDF2 and UrlObtienePDF, so that both send the same names and types: Param0 and
// Param3 are integers, the rest texts. "Param00" and "Param0" are two different parameters.
QList<Parametro> parametrosPDF(const TXDataClient::TParamsPDF& p) {
    return {
        ParamTexto(s("Param00"), p.Param00), ParamEntero(s("Param0"), p.Param0), ParamTexto(s("Param1"), p.Param1),
        ParamTexto(s("Param2"), p.Param2),   ParamEntero(s("Param3"), p.Param3), ParamTexto(s("Param4"), p.Param4),
        ParamTexto(s("Param5"), p.Param5),   ParamTexto(s("Param6"), p.Param6),  ParamTexto(s("Param7"), p.Param7),
        ParamTexto(s("Param8"), p.Param8),   ParamTexto(s("Param9"), p.Param9),  ParamTexto(s("Param10"), p.Param10),
        ParamTexto(s("Param11"), p.Param11), ParamTexto(s("Param12"), p.Param12)};
}

} // namespace

QByteArray TXDataClient::ObtienePDF2(const TXControlReg& AControlReg, const TParamsPDF& p) {
    QList<Parametro> parametros{control("AControlReg", AControlReg)};
    parametros.append(parametrosPDF(p));
    return Llama(s("ObtienePDF2"), parametros);
}

// Only builds the address and sends nothing. Unlike ObtienePDF2 it names the operation
// "ObtienePDF" and includes no control record; the Authorization header that Llama adds is not
// part of it either.
QUrl TXDataClient::UrlObtienePDF(const TParamsPDF& p) const {
    return UrlOperacion(FBaseUri, s("ObtienePDF"), parametrosPDF(p));
}

// ---- the global module's part of the exchange ----

QString DireccionIpLocal() {
    // Takes the first IPv4 address outside loopback in the order the system lists them, so with
    // several network adapters the choice depends on that order. With none, the text is empty and
    // goes like that into the control record.
    for (const QHostAddress& direccion : QNetworkInterface::allAddresses()) {
        if (direccion.protocol() == QAbstractSocket::IPv4Protocol && !direccion.isLoopback())
            return direccion.toString();
    }
    return {};
}

// A copy of the session state at this moment: a later change in the globals, such as a new
// IdSession, does not reach a record already built, so it should be made just before the call that
// uses it.
TXControlReg GetControlReg(TdmGlobales& g) {
    TXControlReg r;
    r.Usuario = g.UserIdQorvix;
    r.Clave = g.PassQorvix;
    r.UsuarioDuxel = g.UserId;
    r.ClaveDuxel = g.PassDuxel;
    r.IdInstalacion = g.IdInstalacion;
    // AnioId, NroId, FechaAlta and EdicionSorvel do not come from the session; they start neutral,
    // and a caller that needs them sets them on the returned record.
    r.AnioId = 0;
    r.NroId = 0;
    r.IpAddress = DireccionIpLocal();
    r.AppVersion = g.AppVersion;
    r.FechaAlta = 0;
    r.NombreUsuario = g.NombreUsuario;
    r.CorreoUsuario = g.CorreoUsuario;
    r.IdSession = g.IdSession;
    r.EdicionSorvel = false;
    return r;
}

// Takes the first proxy in the system's list that is a concrete one with a host name. While one is
// found the flag stays on, so each new client asks the system again and follows a change of
// settings.
QNetworkProxy GetProxyServer(TdmGlobales& g) {
    if (!g.FGetProxyServer)
        return QNetworkProxy(QNetworkProxy::NoProxy);
    // The question is asked for the web page's address, not for the server the client will call,
    // so one answer serves all the servers.
    const QList<QNetworkProxy> lista =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(g.PaginaWebQORVA)));
    for (const QNetworkProxy& proxy : lista) {
        if (proxy.type() != QNetworkProxy::NoProxy && proxy.type() != QNetworkProxy::DefaultProxy &&
            !proxy.hostName().trimmed().isEmpty())
            return proxy;
    }
    // No proxy now: none is looked for again in this run.
    g.FGetProxyServer = false;
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

// An empty uri means the server chosen at this moment; a later EligeServidor does not move a
// client already built. The client keeps a pointer to g, so g must outlive it.
std::unique_ptr<TXDataClient> GetXDataClient(TdmGlobales& g, const QString& uri, int timeOutMs) {
    const QNetworkProxy proxy = GetProxyServer(g);
    return std::make_unique<TXDataClient>(uri.isEmpty() ? g.ServerUri() : uri, timeOutMs, &g, proxy);
}

// Tries the servers in list order and keeps the first that answers "OK". Each probe waits up to
// kTimeOutSondeo, so three silent servers can hold the calling thread for three times that. If
// none answers, the previous choice stays and nothing is thrown: the failure shows in the next
// real call.
void VerificaServidores(TdmGlobales& g) {
    for (const QString& servidor : g.ServidoresQORVA()) {
        if (servidor.isEmpty())
            continue;
        try {
            if (GetXDataClient(g, servidor, kTimeOutSondeo)->VerificarServidorActivo2() == QLatin1String("OK")) {
                g.EligeServidor(servidor);
                return;
            }
        } catch (const Error&) {
            // This server does not answer; the next one is tried.
        }
    }
}

// The probe must run first, because GetXDataClient reads the chosen server while building the
// client. Every call repeats the probe, so a caller with several operations in a row does better
// to keep the client.
std::unique_ptr<TXDataClient> ObtieneDataClient(TdmGlobales& g, int timeOutMs) {
    VerificaServidores(g);
    return GetXDataClient(g, QString(), timeOutMs);
}

} // namespace qbx::servicio
