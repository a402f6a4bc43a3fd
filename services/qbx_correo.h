#pragma once
// Plain mail notices sent through the installation's SMTP server (libcurl's SMTP client). The
// connection turns to TLS whenever the server offers STARTTLS, and then must: a server that offers
// it and fails it gets no credentials and no message. The server's certificate is checked. Only a
// server that offers no STARTTLS is spoken to in the clear, and only without an account: a notice
// that needs AUTH is not sent there, so the password never goes in the clear.

#include <QtCore/QByteArray>
#include <QtCore/QFuture>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TdmGlobales;

namespace qbx::servicio {

// The recipients of an address text: its parts between ";", trimmed, without the empty ones. A part
// holding a control character is no address and is left out.
QStringList DestinatariosCorreo(const QString& ACorreo);

class TCorreo {
public:
    static constexpr int kPuertoSMTP = 25;

    // The installation's server, sender and account (ServidorSMTP, CorreoRemitente, NombreRemitente,
    // UsuarioSMTP, ClaveSMTP), copied here. `archivoCA` names the certificates trusted besides the
    // system's (a private server's own authority); empty trusts the system's only.
    explicit TCorreo(const TdmGlobales& globales, int puerto = kPuertoSMTP, QString archivoCA = QString());

    // Sends the notice from a task of the shared thread pool and returns at once. Nobody waits for
    // a notice: a failure goes to the diagnostic log. The future says whether it went, for tests.
    QFuture<bool> EnviarCorreo(const QString& ASubject, const QString& ATexto, const QString& ACorreo) const;

    // Sends on the calling thread; false (and logged) when it did not go.
    bool Envia(const QString& ASubject, const QString& ATexto, const QString& ACorreo) const;

    // The message as it is handed to the server: headers, a blank line and the body.
    QByteArray Mensaje(const QString& ASubject, const QString& ATexto, const QStringList& destinatarios) const;

private:
    QString FServidor;
    int FPuerto;
    QString FArchivoCA;
    QString FRemitente;
    QString FNombreRemitente;
    QString FUsuario;
    QString FClave;
};

} // namespace qbx::servicio
