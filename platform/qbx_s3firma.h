#pragma once
// Signature Version 4 of the S3 protocol, header form: every request carries x-amz-date and
// x-amz-content-sha256 (the real SHA-256 of its body) and an Authorization header over the
// canonical request. Pure functions, so the published example signatures check them without a
// network.

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <utility>

namespace qbx::platform::s3 {

struct Credencial {
    QString ClaveAcceso; // access key id
    QString Secreto;     // secret access key
    QString Region;
    QString Servicio = QStringLiteral("s3");
};

struct PeticionFirmable {
    QByteArray Metodo;
    // The path as the object is named, not encoded: "/bucket/key".
    QString Ruta;
    // Query pairs, not encoded; a key without value has an empty value and is signed as "key=".
    QList<std::pair<QString, QString>> Consulta;
    // Headers to sign, host included; names in any case.
    QList<std::pair<QByteArray, QByteArray>> Cabeceras;
    // Hex SHA-256 of the body.
    QByteArray HashCuerpo;
};

// Lower-case hex SHA-256.
QByteArray Sha256Hex(const QByteArray& datos);
// RFC 3986 encoding: unreserved characters stay, every other byte of the UTF-8 form becomes %XX
// (upper case); "/" stays when `conBarra`.
QByteArray Codifica(const QString& texto, bool conBarra);
// The encoded query, pairs sorted by key then value, each as key=value.
QByteArray ConsultaCanonica(const QList<std::pair<QString, QString>>& consulta);
// "20130524T000000Z".
QByteArray FechaAmz(const QDateTime& instante);
QByteArray PeticionCanonica(const PeticionFirmable& p);
QByteArray CabecerasFirmadas(const PeticionFirmable& p);
QByteArray TextoAFirmar(const PeticionFirmable& p, const Credencial& c, const QDateTime& instante);
// Hex signature.
QByteArray Firma(const PeticionFirmable& p, const Credencial& c, const QDateTime& instante);
// The Authorization header's value.
QByteArray Autorizacion(const PeticionFirmable& p, const Credencial& c, const QDateTime& instante);

// The region named by an endpoint: "s3.<region>.amazonaws.com", "s3-<region>.amazonaws.com",
// "s3.dualstack.<region>.amazonaws.com" and the same forms of compatible services; "us-east-1" for
// "s3.amazonaws.com" and for any other host (a local stand-in).
QString RegionDeEndpoint(const QUrl& endpoint);
// The Host header's value for a URL: the host, with the port when it is not the scheme's own.
QByteArray CabeceraHost(const QUrl& url);

} // namespace qbx::platform::s3
