/*
 * Fetches report PDFs over HTTP and reports the outcome as a code with data. ObtienePDF picks one
 * of three paths: a viewer image fetched directly, a list of keys fetched one by one and merged,
 * or a single document. A single document goes through login, optional validation, context,
 * context closing and download, in that order, on one ClienteHttp whose cookies link the steps. An
 * HTML error page repeats the exchange from the context step on. Failed steps become results
 * through Falla, while a connection without any HTTP status throws.
 */
#include "qbx_reportesrest.h"

#include "dm_Globales.h"
#include "qbx_encoding.h"
#include "qbx_error.h"
#include "qbx_esperared.h"
#include "qbx_logger.h"
#include "qbx_respuestarest.h"
#include "qbx_unionpdf.h"
#include "qbx_windows1252.h"

#include <QtCore/QEventLoop>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <memory>
#include <utility>
#include <vector>

namespace qbx::servicio {

namespace {

// The digit tells the failed step: 0 is a validation with an empty answer, 2 is opening or closing
// the context.
constexpr char16_t kErrorSolicitud0[] = u"ERROR: ERROR AL SOLICITAR REPORTE(0)";
constexpr char16_t kErrorSolicitud2[] = u"ERROR: ERROR AL SOLICITAR REPORTE(2)";
constexpr char16_t kErrorDescarga[] = u"ERROR: ERROR AL DESCARGAR REPORTE";
// A download that came back as an error page is asked for again this many times.
constexpr int kRepeticiones = 5;
// Milliseconds, so 2 minutes, set as the transfer timeout of each request.
constexpr int kTimeOutRespuesta = 120000;

const QString kRutaLogin = QStringLiteral("/duxel/rest/SecurityGateRestService/loginDuxelSecure");
const QString kRutaValidacion = QStringLiteral("/duxel/rest/SecurityGateRestService/validateBusinessSecure");
const QString kRutaContexto = QStringLiteral("/duxel/rest/SecurityGateRestService/loginContextSecure");
const QString kRutaCierreContexto = QStringLiteral("/duxel/rest/SecurityGateRestService/logoffContextSecure");

// What each report action sends to the validation, and the suffix of its file name. An action
// without a validation code skips the validation.
struct Accion {
    const char* validacion;
    const char* sufijo;
};

// Both texts are literals, so the returned pointers stay valid. The choice of validation also
// decides whether UnDocumento posts to the validation address at all.
Accion AccionDe(const QString& a) {
    // An empty action counts as "viewPrDec", here and in RutaDescarga.
    if (a.isEmpty() || a == u"viewPrDec")
        return {"DUCAd", "_DUCA.pdf"};
    if (a == u"viewPrDecDoc" || a == u"viewPrDred")
        return {"DUCAh", "_DUCA_DOCUMENTOS.pdf"};
    if (a == u"viewPrLiq")
        return {"DUCAb", "_BOLETIN.pdf"};
    if (a == u"viewPrAsm")
        return {"DUCAa", "_ALEVANTE.pdf"};
    if (a == u"viewPrDris")
        return {"DUCAg", "_RESUMIDA_INSP.pdf"};
    if (a == u"viewPrSolMovMer")
        return {"DUCAj", "_SOLICITUD_MOV.pdf"};
    if (a == u"viewPrAsmItem")
        return {"DUCAa", "_SOLICITUD_MOV_ITEM.pdf"};
    if (a == u"viewPrAmca")
        return {"DUCAt", "_DTNA.pdf"};
    if (a == u"viewPrDVal")
        return {nullptr, "_ASOCDECVALOR.pdf"};
    // Any other action, "printValDec" among them, skips the validation and adds no suffix, so the
    // file name is the bare document.
    return {nullptr, ""};
}

using Campos = QList<std::pair<QString, QString>>;

// Builds the validation form, or an empty list that tells UnDocumento to skip the step. Two
// actions fill param04 or param05 with extra keys; the others send them empty.
Campos CamposValidacion(const TParametrosPDF& p) {
    const Accion accion = AccionDe(p.Param00);
    if (!accion.validacion)
        return {};
    QString param04, param05;
    if (p.Param00 == u"viewPrAsmItem") {
        // This action's extra key comes from Param12, while "viewPrAmca" takes param04 from
        // Param11.
        param04 = p.Param12;
    } else if (p.Param00 == u"viewPrAmca") {
        // By now VariosDocumentos has replaced the Base64 lists with the single keys of one
        // document.
        param04 = p.Param11;
        param05 = p.Param12;
    }
    return {{QStringLiteral("validation"), QString::fromLatin1(accion.validacion)},
            {QStringLiteral("param01"), QString()},
            {QStringLiteral("param02"), p.Param5},
            {QStringLiteral("param03"), QString::number(p.Param3)},
            {QStringLiteral("param04"), param04},
            {QStringLiteral("param05"), param05}};
}

// The service reads its forms in the Windows code page.
QByteArray CodificaFormulario(const Campos& campos) {
    QByteArray cuerpo;
    for (const auto& [nombre, valor] : campos) {
        if (!cuerpo.isEmpty())
            cuerpo += '&';
        // The space is left out of the percent encoding and then turned into "+"; a real plus is
        // already "%2B" by then, so the two stay apart. "A B+C" becomes "A+B%2BC".
        cuerpo += toWindows1252(nombre).toPercentEncoding(" ").replace(' ', '+');
        cuerpo += '=';
        cuerpo += toWindows1252(valor).toPercentEncoding(" ").replace(' ', '+');
    }
    return cuerpo;
}

// A value inside the download address: encoded, so that no value can add parameters of its own.
QString v(const QString& valor) {
    // Encodes the UTF-8 bytes, unlike the form bodies, which use Windows-1252. "A&B" becomes
    // "A%26B".
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

// Builds the path and query that UnDocumento appends to the server root. Parameter numbers differ
// between actions: the document is param01 for "viewPrDVal" and param02 for the other
// external-login ones.
QString RutaDescarga(const TParametrosPDF& p, const QString& contexto) {
    const QString& accion = p.Param00;
    const QString usuario = QString::number(p.Param3);
    const QString documento = p.Param5;
    // This address names no context and no user, although UnDocumento opens a context for it all
    // the same.
    if (accion == u"printValDec")
        return QStringLiteral("/duxel/CustomDecValueSelector.do?impExpRUC=") + v(p.Param7) +
               QStringLiteral("&idDecExt=") + v(documento) + QStringLiteral("&method=printValDec&iddtext=") +
               v(documento) + QStringLiteral("&idValDecExt=") + v(p.Param9);
    QString ruta =
        QStringLiteral("/duxel/ExternalLogin?userContextId=") + v(contexto) + QStringLiteral("&userId=") + v(usuario);
    if (accion == u"viewPrDVal")
        return ruta + QStringLiteral("&param01=") + v(documento) + QStringLiteral("&param02=") + v(p.Param10) +
               QStringLiteral("&actionId=") + v(accion);
    if (accion == u"viewPrLiq")
        return ruta + QStringLiteral("&param02=") + v(documento) + QStringLiteral("&actionId=") + v(accion);
    if (accion == u"viewPrAmca")
        return ruta + QStringLiteral("&param02=") + v(documento) + QStringLiteral("&param03=") + v(usuario) +
               QStringLiteral("&param04=") + v(p.Param11) + QStringLiteral("&param05=") + v(p.Param12) +
               QStringLiteral("&actionId=") + v(accion);
    // Two actions go out under another name: an empty one as "viewPrDec" and "viewPrDecDoc" as
    // "viewPrDred". The rest go as they came.
    QString actionId = accion;
    if (accion.isEmpty())
        actionId = QStringLiteral("viewPrDec");
    else if (accion == u"viewPrDecDoc")
        actionId = QStringLiteral("viewPrDred");
    return ruta + QStringLiteral("&param02=") + v(documento) + QStringLiteral("&param03=") + v(usuario) +
           QStringLiteral("&actionId=") + v(actionId);
}

// The customs site answers a download it cannot make with an HTML error page; it is asked again.
bool EsPaginaDeError(const QByteArray& cuerpo) {
    // The upper-case copy finds the doctype in any letter case; the first text must match exactly.
    return cuerpo.contains("Internal Server Error") || cuerpo.toUpper().contains("DOCTYPE HTML");
}

struct Credenciales {
    QString usuario;
    QString clave;
};

// One HTTP client of one document: its own manager, so the cookies the service sets live for the
// whole exchange and no longer.
class ClienteHttp {
public:
    // Replies must not delete themselves, because Espera owns each one through a unique_ptr and a
    // second delete would follow.
    ClienteHttp() { FRed.setAutoDeleteReplies(false); }

    QByteArray Post(const QUrl& url, const Campos& campos, const Credenciales& credenciales) {
        QNetworkRequest peticion = Peticion(url);
        // Basic authentication joins user and password with a colon and encodes the pair in
        // Base64: user 7 with password "x" gives "7:x", sent as "Nzp4".
        const QByteArray par = (credenciales.usuario + QLatin1Char(':') + credenciales.clave).toUtf8();
        peticion.setRawHeader("Authorization", "Basic " + par.toBase64());
        // A redirect may lead anywhere: the credentials go only where they were meant to.
        peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        peticion.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        return Espera(FRed.post(peticion, CodificaFormulario(campos)), url);
    }

    // The download carries no credentials: the context id and the cookies open it.
    QByteArray Get(const QUrl& url) { return Espera(FRed.get(Peticion(url)), url); }

private:
    // Sets what both kinds of request share; Post adds the credentials, the redirect rule and the
    // content type.
    static QNetworkRequest Peticion(const QUrl& url) {
        QNetworkRequest peticion(url);
        peticion.setRawHeader("Accept", "application/json, text/plain, */*");
        peticion.setRawHeader("Accept-Charset", "UTF-8");
        peticion.setTransferTimeout(kTimeOutRespuesta);
        return peticion;
    }

    // The body of the answer, whatever its status; a connection that fails throws.
    static QByteArray Espera(QNetworkReply* crudo, const QUrl& url) {
        // Takes ownership at once, so the reply is freed on the throwing path too.
        const std::unique_ptr<QNetworkReply> respuesta(crudo);
        platform::EsperaRespuesta(*respuesta);
        // The attribute is missing when no HTTP answer arrived, and toInt() then gives 0.
        const int estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Both conditions are needed: a status such as 500 also sets an error, but its body must
        // reach the caller, which looks for the error page in it.
        if (respuesta->error() != QNetworkReply::NoError && estado == 0) {
            platform::logError("TServicioReportes", "ObtienePDF",
                               url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo) + QStringLiteral(": ") +
                                   respuesta->errorString());
            throw Error(respuesta->errorString());
        }
        return respuesta->readAll();
    }

    QNetworkAccessManager FRed;
};

// Waits in a local event loop, so timers and network events go on while user input is held back.
// Zero or a negative time returns at once, which lets a caller retry without delay.
void EsperaMs(std::chrono::milliseconds ms) {
    if (ms.count() <= 0)
        return;
    QEventLoop espera;
    QTimer::singleShot(ms, &espera, &QEventLoop::quit);
    espera.exec(QEventLoop::ExcludeUserInputEvents);
}

// The lines of a text as a list of strings holds them: CR LF, LF or CR end a line, and a last
// line break adds no empty line.
QStringList Lineas(const QString& texto) {
    // CR LF stands first in the pattern, so the pair counts as one break and not two.
    QStringList lineas = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // "A", CR LF, "B", CR LF splits into "A", "B" and an empty part, which is dropped. An empty
    // text splits into one empty part and so ends as an empty list. Just one part is removed: a
    // blank line before the final break stays.
    if (!lineas.isEmpty() && lineas.constLast().isEmpty())
        lineas.removeLast();
    return lineas;
}

// Works on the result passed in, so a file name already set survives the failure.
TResultadoPDF Falla(TResultadoPDF r, const QString& texto, int codigo) {
    r.Datos = texto.toUtf8();
    r.AIntResult = codigo;
    return r;
}

} // namespace

TServicioReportes::TServicioReportes(QString uriServicio, int usuarioServicio, QString claveServicio,
                                     std::chrono::milliseconds esperaReintento)
    : FUriServicio(std::move(uriServicio)), FUsuarioServicio(usuarioServicio), FClaveServicio(std::move(claveServicio)),
      FEsperaReintento(esperaReintento) {}

// The settings are copied, so later changes to the globals do not reach this object.
TServicioReportes::TServicioReportes(const TdmGlobales& globales, std::chrono::milliseconds esperaReintento)
    : TServicioReportes(globales.UriServicioReportes, globales.UsuarioServicioReportes, globales.ClaveServicioReportes,
                        esperaReintento) {}

QString TServicioReportes::Raiz() const {
    // The first "/duxel/" counts, and the root carries no trailing slash because the appended
    // paths begin with one.
    const qsizetype pos = FUriServicio.indexOf(QLatin1StringView("/duxel/"));
    return pos < 0 ? QString() : FUriServicio.left(pos);
}

TResultadoPDF TServicioReportes::ObtienePDF(const TParametrosPDF& parametros) const {
    QBX_TRACE("TServicioReportes", "ObtienePDF");
    // Checked before any request, since every address below is built on this root.
    if (Raiz().isEmpty())
        throw Error(QStringLiteral("La dirección del servicio de reportes no es válida: ") + FUriServicio);
    if (parametros.Param00 == u"ImageDownload")
        return DescargaImagen(parametros);
    // "viewPrAmca" comes here first, as its Param11 and Param12 must be decoded before UnDocumento
    // can use them.
    if (parametros.Param00 == u"viewPrAmca")
        return VariosDocumentos(parametros);
    return UnDocumento(parametros);
}

// Runs the whole exchange for one document. The customs user logs in and opens the context, while
// the service user validates and closes it; swapping the credentials would change who each request
// speaks for.
TResultadoPDF TServicioReportes::UnDocumento(const TParametrosPDF& p) const {
    TResultadoPDF r;
    r.AFileName = p.Param5 + QString::fromLatin1(AccionDe(p.Param00).sufijo);
    const QString raiz = Raiz();
    const Credenciales aduana{QString::number(p.Param3), p.Param4};
    const Credenciales servicio{QString::number(FUsuarioServicio), FClaveServicio};
    // One client for all steps, retries included, so the cookies from the login go with the later
    // requests.
    ClienteHttp http;

    // The login's answer is not read: the validation and the context tell whether it took.
    http.Post(QUrl(raiz + kRutaLogin), {}, aduana);

    const Campos campos = CamposValidacion(p);
    if (!campos.isEmpty()) {
        const QByteArray cuerpo = http.Post(QUrl(raiz + kRutaValidacion), campos, servicio);
        // An empty body gets its own error text before any parsing.
        if (cuerpo.isEmpty())
            return Falla(std::move(r), QString::fromUtf16(kErrorSolicitud0), kPdfFallaValidacion);
        const TRespuestaRest validacion = LeeRespuestaRest(cuerpo);
        // Only the exact text "true" passes; any other text of the service goes back to the caller
        // as the error.
        if (!validacion.Respuesta || validacion.Texto != u"true")
            return Falla(std::move(r), validacion.Texto, kPdfFallaValidacion);
    }

    // The first pass has number 0 and the fifth repetition number 5, so there are at most 6
    // downloads with 5 waits between them. With the default wait of 5000 ms that adds 25 seconds.
    for (int pase = 0;; ++pase) {
        // Each pass opens a fresh context; the login and the validation are not repeated.
        const TRespuestaRest contexto = LeeRespuestaRest(http.Post(QUrl(raiz + kRutaContexto), {}, aduana));
        if (!contexto.Respuesta || contexto.Texto.isEmpty())
            return Falla(std::move(r), QString::fromUtf16(kErrorSolicitud2), kPdfFallaValidacion);
        // The closing request is posted before the download and must be answered with "true"; the
        // download then still names this context id.
        const TRespuestaRest cierre = LeeRespuestaRest(http.Post(
            QUrl(raiz + kRutaCierreContexto),
            {{QStringLiteral("textId"), contexto.Texto}, {QStringLiteral("waitSeconds"), QStringLiteral("20")}},
            servicio));
        if (!cierre.Respuesta || cierre.Texto != u"true")
            return Falla(std::move(r), QString::fromUtf16(kErrorSolicitud2), kPdfFallaValidacion);

        QByteArray cuerpo = http.Get(QUrl(raiz + RutaDescarga(p, contexto.Texto)));
        // Tested before the content, so even a bare "%PDF" of 4 bytes counts as too short.
        if (cuerpo.size() < 5)
            return Falla(std::move(r), QString::fromUtf16(kErrorDescarga), kPdfDescargaCorta);
        if (cuerpo.startsWith("%PDF")) {
            r.Datos = std::move(cuerpo);
            r.AIntResult = kPdfObtenido;
            return r;
        }
        // A body that is neither a PDF nor an error page is final: it is handed back whole and not
        // asked for again.
        if (!EsPaginaDeError(cuerpo)) {
            r.Datos = std::move(cuerpo);
            r.AIntResult = kPdfNoEsPdf;
            return r;
        }
        // Checked before the wait, so the last failure returns without a further delay.
        if (pase == kRepeticiones)
            return Falla(std::move(r), QString::fromUtf16(kErrorDescarga), kPdfNoEsPdf);
        EsperaMs(FEsperaReintento);
    }
}

// Line i of Param11 pairs with line i of Param12, and each pair is fetched as its own document.
// Param11 sets the count: with 3 lines there and 2 in Param12, the third document gets an empty
// second key.
TResultadoPDF TServicioReportes::VariosDocumentos(const TParametrosPDF& p) const {
    const QStringList claves11 = Lineas(Base64Decode(p.Param11));
    const QStringList claves12 = Lineas(Base64Decode(p.Param12));
    if (claves11.isEmpty()) {
        TResultadoPDF r;
        r.AIntResult = kPdfDescargaCorta; // nothing was asked for, so nothing came
        return r;
    }
    QList<QByteArray> documentos;
    TResultadoPDF ultimo;
    for (qsizetype i = 0; i < claves11.size(); ++i) {
        // A copy per document, because only the two keys change.
        TParametrosPDF uno = p;
        // From here on the keys are plain text, as CamposValidacion and RutaDescarga expect.
        uno.Param11 = claves11.at(i);
        // value() gives an empty string past the end, where at() would not allow the index.
        uno.Param12 = claves12.value(i);
        ultimo = UnDocumento(uno);
        // A document that failed is the answer: its code and its text say why.
        if (claves11.size() == 1 || ultimo.AIntResult != kPdfObtenido)
            return ultimo;
        // Datos is set whenever the code is kPdfObtenido, so it can be dereferenced here.
        documentos << *ultimo.Datos;
    }
    // The merge follows the order of the keys. The code and file name are those of the last
    // document; the name is the same for all, as Param5 does not change.
    ultimo.Datos = UnePDF(documentos);
    return ultimo;
}

// Needs no login, validation or context: one request fetches the image. The file name stays empty.
TResultadoPDF TServicioReportes::DescargaImagen(const TParametrosPDF& p) const {
    TResultadoPDF r;
    // Set to an empty array so that Datos holds a value on the failing paths too.
    r.Datos = QByteArray();
    const QString direccion = Base64Decode(p.Param7);
    const qsizetype pos = direccion.indexOf(QLatin1StringView("/duxel/"));
    // Only a path on the customs site is fetched: without "/duxel/" the address would be glued to
    // the server's root as it stands and could name another host.
    if (pos < 0) {
        r.AIntResult = kPdfDescargaCorta;
        return r;
    }
    // Whatever stands before "/duxel/" is cut off, and the configured root takes its place in the
    // request.
    QString ruta = direccion.mid(pos);
    // The address given is that of the viewer page; the download page takes the same query.
    ruta.replace(QLatin1StringView("ImageViewer.do"), QLatin1StringView("ImageDownload.do"));
    ClienteHttp http;
    QByteArray cuerpo = http.Get(QUrl(Raiz() + ruta + QStringLiteral("&indexImage=1")));
    if (cuerpo.size() > 4 && cuerpo.startsWith("%PDF")) {
        r.Datos = std::move(cuerpo);
        r.AIntResult = kPdfObtenido;
    } else {
        // Fewer than 5 bytes is a short download, anything longer that lacks the "%PDF" start is
        // not a PDF. There is no retry on this path.
        r.AIntResult = cuerpo.size() < 5 ? kPdfDescargaCorta : kPdfNoEsPdf;
    }
    return r;
}

} // namespace qbx::servicio
