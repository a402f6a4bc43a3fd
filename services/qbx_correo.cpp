/*
 * Sends a plain-text notice over SMTP with libcurl, demanding STARTTLS and a verified certificate,
 * with one clear-text retry for servers used without an account. EnviarCorreo queues the work on
 * the global thread pool and returns a future; Envia does the work and blocks until it ends. It
 * splits the recipients, builds the message once and hands it to EnviaUnaVez, which uses a new
 * curl handle and read position for each attempt. IniciaCurl must run before the first handle is
 * made. Failures to send are logged and come back as false.
 */
#include "qbx_correo.h"

#include "dm_Globales.h"
#include "qbx_logger.h"

#include <QtCore/QDateTime>
#include <QtCore/QPromise>
#include <QtCore/QRegularExpression>
#include <QtCore/QThreadPool>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

namespace qbx::servicio {

namespace {

bool TieneControl(const QString& texto) {
    for (const QChar c : texto) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

bool EsAscii(const QString& texto) {
    for (const QChar c : texto) {
        // The limit is 0x7e, so DEL (0x7f) counts as outside ASCII and gets encoded.
        if (c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// A header's text on one line: a line break there would start a header of its own.
QString UnaLinea(const QString& texto) {
    QString linea = texto;
    return linea.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
}

// A header's free text: outside ASCII as encoded words of UTF-8, each short enough for a line.
QByteArray TextoCabecera(const QString& texto) {
    const QString linea = UnaLinea(texto);
    if (EsAscii(linea))
        return linea.toLatin1();
    QByteArray salida;
    QByteArray trozo;
    const auto cierra = [&] {
        if (trozo.isEmpty())
            return;
        if (!salida.isEmpty())
            salida += "\r\n ";
        salida += "=?UTF-8?B?" + trozo.toBase64() + "?=";
        trozo.clear();
    };
    for (qsizetype i = 0; i < linea.size(); ++i) {
        // A surrogate pair stays in one word.
        const qsizetype largo = linea.at(i).isHighSurrogate() && i + 1 < linea.size() ? 2 : 1;
        const QByteArray caracter = linea.mid(i, largo).toUtf8();
        // 45 bytes become 60 base64 characters, and with the 12 of the markers a word has 72,
        // under the limit of 75 for an encoded word. Characters go in whole because each word is
        // decoded by itself: of 20 characters of 3 bytes, 15 fill the first word and 5 go to the
        // second.
        if (trozo.size() + caracter.size() > 45)
            cierra();
        trozo += caracter;
        i += largo - 1;
    }
    cierra();
    return salida;
}

// The pattern tries \r\n first, so that pair counts as one break. A final break adds no empty
// line: "a\nb\n" gives a and b. An empty text gives no lines at all.
QStringList LineasDe(const QString& texto) {
    QStringList lineas = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!lineas.isEmpty() && lineas.constLast().isEmpty())
        lineas.removeLast();
    return lineas;
}

// Several pool threads can arrive together; call_once lets one initialize libcurl while the others
// wait for it to finish.
void IniciaCurl() {
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Lectura {
    const QByteArray* datos;
    qsizetype posicion = 0;
};

// libcurl calls this until it returns 0, which marks the end of the message. With room for 65536
// bytes, a message of 100000 goes out as 65536, then 34464, then 0.
size_t LeeMensaje(char* destino, size_t tam, size_t n, void* usuario) {
    auto* lectura = static_cast<Lectura*>(usuario);
    const qsizetype quedan = lectura->datos->size() - lectura->posicion;
    const qsizetype cuantos = std::min<qsizetype>(quedan, qsizetype(tam * n));
    memcpy(destino, lectura->datos->constData() + lectura->posicion, size_t(cuantos));
    lectura->posicion += cuantos;
    return size_t(cuantos);
}

// Watches the commands the client sends, to know whether it asked the server for STARTTLS.
int MiraComandos(CURL*, curl_infotype tipo, char* datos, size_t tam, void* usuario) {
    // The data has no terminating zero, so the length is tested before the comparison. libcurl
    // calls this only while CURLOPT_VERBOSE is on; without that option the flag would stay false.
    if (tipo == CURLINFO_HEADER_OUT && tam >= 8 && std::string_view(datos, 8) == "STARTTLS")
        *static_cast<bool*>(usuario) = true;
    return 0;
}

struct Intento {
    CURLcode codigo = CURLE_OK;
    bool pidioStartTls = false;
    QString error;
};

struct CurlLista {
    curl_slist* lista = nullptr;
    ~CurlLista() { curl_slist_free_all(lista); }
};

} // namespace

// Trimming comes before the control check, so a line break at the end of a part is dropped, while
// one in the middle discards that recipient. " uno ; ;dos" gives uno and dos.
QStringList DestinatariosCorreo(const QString& ACorreo) {
    QStringList destinatarios;
    for (const QString& parte : ACorreo.split(QLatin1Char(';'))) {
        const QString direccion = parte.trimmed();
        if (direccion.isEmpty())
            continue;
        if (TieneControl(direccion)) {
            qCWarning(lcQbx) << "TCorreo: se omite un destinatario con caracteres de control";
            continue;
        }
        destinatarios << direccion;
    }
    return destinatarios;
}

TCorreo::TCorreo(const TdmGlobales& globales, int puerto, QString archivoCA)
    : FServidor(globales.ServidorSMTP), FPuerto(puerto), FArchivoCA(std::move(archivoCA)),
      FRemitente(globales.CorreoRemitente), FNombreRemitente(globales.NombreRemitente), FUsuario(globales.UsuarioSMTP),
      FClave(globales.ClaveSMTP) {}

QByteArray TCorreo::Mensaje(const QString& ASubject, const QString& ATexto, const QStringList& destinatarios) const {
    QByteArray m;
    m += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    QByteArray nombre = TextoCabecera(FNombreRemitente);
    // A plain name goes in quotes; an encoded word must not, since it is not decoded there.
    // Backslashes are doubled before quotes are escaped, because the other order would double the
    // backslashes just added.
    if (!nombre.isEmpty() && !nombre.startsWith("=?"))
        nombre = '"' + nombre.replace('\\', "\\\\").replace('"', "\\\"") + '"';
    m += "From: " + (nombre.isEmpty() ? QByteArray() : nombre + ' ') + '<' + UnaLinea(FRemitente).toUtf8() + ">\r\n";
    m += "To: " + UnaLinea(destinatarios.join(QStringLiteral(", "))).toUtf8() + "\r\n";
    m += "Subject: " + TextoCabecera(ASubject) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/plain; charset=utf-8\r\n";
    m += "Content-Transfer-Encoding: 8bit\r\n";
    m += "\r\n";
    for (const QString& linea : LineasDe(ATexto))
        m += linea.toUtf8() + "\r\n";
    return m;
}

namespace {

Intento EnviaUnaVez(const QString& servidor, int puerto, const QString& archivoCA, const QString& remitente,
                    const QString& usuario, const QString& clave, const QStringList& destinatarios,
                    const QByteArray& mensaje, curl_usessl tls) {
    // Declared before the handle so that it is destroyed after it: the handle keeps a pointer to
    // pidioStartTls, and its cleanup can still send commands.
    Intento intento;
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        intento.codigo = CURLE_FAILED_INIT;
        intento.error = QStringLiteral("curl_easy_init");
        return intento;
    }
    CURL* c = curl.get();
    char error[CURL_ERROR_SIZE] = {};
    const QByteArray url = "smtp://" + servidor.toUtf8() + ':' + QByteArray::number(puerto);
    const QByteArray de = '<' + remitente.toUtf8() + '>';
    const QByteArray ca = archivoCA.toLocal8Bit();
    const QByteArray cuenta = usuario.toUtf8();
    const QByteArray secreto = clave.toUtf8();
    CurlLista para;
    for (const QString& d : destinatarios)
        para.lista = curl_slist_append(para.lista, ('<' + d.toUtf8() + '>').constData());
    Lectura lectura{&mensaje};

    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    // Sends run on pool threads, where libcurl must not use signals for its time-outs.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 60L);
    // With CURLUSESSL_ALL the transfer fails with CURLE_USE_SSL_FAILED when TLS cannot be had;
    // with CURLUSESSL_NONE it is not asked for.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(tls));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    if (!cuenta.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, cuenta.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, secreto.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    // libcurl copies the string options but keeps only the pointers to this list, the read
    // position and the flag, so these must live until curl_easy_perform returns.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, para.lista);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &LeeMensaje);
    curl_easy_setopt(c, CURLOPT_READDATA, &lectura);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &MiraComandos);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &intento.pidioStartTls);

    intento.codigo = curl_easy_perform(c);
    if (intento.codigo != CURLE_OK)
        intento.error = error[0] ? QString::fromUtf8(error) : QString::fromUtf8(curl_easy_strerror(intento.codigo));
    return intento;
}

} // namespace

bool TCorreo::Envia(const QString& ASubject, const QString& ATexto, const QString& ACorreo) const {
    QBX_TRACE("TCorreo", "EnviarCorreo");
    const QStringList destinatarios = DestinatariosCorreo(ACorreo);
    const QString servidor = QStringLiteral("%1:%2").arg(FServidor).arg(FPuerto);
    if (destinatarios.isEmpty()) {
        platform::logError("TCorreo", "EnviarCorreo", servidor + QStringLiteral(": sin destinatarios"));
        return false;
    }
    IniciaCurl();
    const QByteArray mensaje = Mensaje(ASubject, ATexto, destinatarios);
    Intento intento = EnviaUnaVez(FServidor, FPuerto, FArchivoCA, FRemitente, FUsuario, FClave, destinatarios, mensaje,
                                  CURLUSESSL_ALL);
    // Refused TLS before the client ever asked for it: the server offers no STARTTLS at all. Only a
    // notice without an account goes in the clear; an account's password never does.
    if (intento.codigo == CURLE_USE_SSL_FAILED && !intento.pidioStartTls) {
        if (!FUsuario.isEmpty()) {
            platform::logError("TCorreo", "EnviarCorreo",
                               servidor + QStringLiteral(": el servidor no ofrece STARTTLS; la cuenta y la clave no "
                                                         "se envían sin cifrar, y el aviso no se envía"));
            return false;
        }
        intento = EnviaUnaVez(FServidor, FPuerto, FArchivoCA, FRemitente, FUsuario, FClave, destinatarios, mensaje,
                              CURLUSESSL_NONE);
    }
    // Judges the last attempt made. A STARTTLS that was requested and then failed gets no retry in
    // the clear and ends here.
    if (intento.codigo != CURLE_OK) {
        platform::logError("TCorreo", "EnviarCorreo", servidor + QStringLiteral(": ") + intento.error);
        return false;
    }
    return true;
}

// The task holds its own copy of this object, so the caller may destroy the original at once. The
// promise sits in a shared_ptr because QPromise can only be moved, while the pool's std::function
// needs a copyable callable.
QFuture<bool> TCorreo::EnviarCorreo(const QString& ASubject, const QString& ATexto, const QString& ACorreo) const {
    auto promesa = std::make_shared<QPromise<bool>>();
    QFuture<bool> futuro = promesa->future();
    promesa->start();
    QThreadPool::globalInstance()->start([correo = *this, ASubject, ATexto, ACorreo, promesa] {
        promesa->addResult(correo.Envia(ASubject, ATexto, ACorreo));
        promesa->finish();
    });
    return futuro;
}

} // namespace qbx::servicio
