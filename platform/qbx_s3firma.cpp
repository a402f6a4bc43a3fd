/*
 * Builds the value of an AWS Signature Version 4 Authorization header from a request, a credential
 * and an instant. Autorizacion is the outermost step: it calls Firma, which signs the text made by
 * TextoAFirmar, which in turn holds the hash of PeticionCanonica. The scope and the list of signed
 * names each come from one helper used in two places, so both appearances agree. No state is kept,
 * so a caller must pass the same request, credential and instant wherever the pieces have to
 * match. RegionDeEndpoint and CabeceraHost work out the region and the host value from a URL.
 */
#include "qbx_s3firma.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QTimeZone>

#include <algorithm>

namespace qbx::platform::s3 {

namespace {

// Qt's function takes the message first and the key second, the reverse of this helper. The result
// is 32 raw bytes, not hex, because Firma uses it as the next key.
QByteArray hmac(const QByteArray& clave, const QByteArray& texto) {
    return QMessageAuthenticationCode::hash(texto, clave, QCryptographicHash::Sha256);
}

bool noReservado(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

// Header values are signed trimmed, with runs of blanks inside folded to one.
QByteArray valorCanonico(const QByteArray& valor) {
    return valor.simplified();
}

QList<std::pair<QByteArray, QByteArray>> cabecerasOrdenadas(const PeticionFirmable& p) {
    QList<std::pair<QByteArray, QByteArray>> lista;
    for (const auto& [nombre, valor] : p.Cabeceras)
        lista.append({nombre.toLower().trimmed(), valorCanonico(valor)});
    // Order is decided by the lower-cased, trimmed name; the stable sort leaves headers of equal
    // name as the caller gave them.
    std::stable_sort(lista.begin(), lista.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return lista;
}

} // namespace

QByteArray Sha256Hex(const QByteArray& datos) {
    return QCryptographicHash::hash(datos, QCryptographicHash::Sha256).toHex();
}

QByteArray Codifica(const QString& texto, bool conBarra) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = texto.toUtf8();
    QByteArray salida;
    salida.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (noReservado(c) || (conBarra && c == '/')) {
            salida.append(c);
        } else {
            // Without the unsigned conversion a byte above 0x7F could be negative and index
            // outside the table. "ñ" is C3 B1 in UTF-8 and becomes "%C3%B1".
            const auto b = static_cast<unsigned char>(c);
            salida.append('%');
            salida.append(hex[b >> 4]);
            salida.append(hex[b & 0xF]);
        }
    }
    return salida;
}

QByteArray ConsultaCanonica(const QList<std::pair<QString, QString>>& consulta) {
    QList<std::pair<QByteArray, QByteArray>> pares;
    for (const auto& [clave, valor] : consulta)
        pares.append({Codifica(clave, false), Codifica(valor, false)});
    // Sorting follows encoding because the order is that of the encoded bytes. Pairs compare by
    // key and then by value, so a=2, a=1 gives "a=1&a=2".
    std::sort(pares.begin(), pares.end());
    QByteArray salida;
    for (const auto& [clave, valor] : pares) {
        if (!salida.isEmpty())
            salida.append('&');
        salida.append(clave).append('=').append(valor);
    }
    return salida;
}

QByteArray FechaAmz(const QDateTime& instante) {
    return instante.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

QByteArray CabecerasFirmadas(const PeticionFirmable& p) {
    QByteArray salida;
    for (const auto& [nombre, valor] : cabecerasOrdenadas(p)) {
        if (!salida.isEmpty())
            salida.append(';');
        salida.append(nombre);
    }
    return salida;
}

QByteArray PeticionCanonica(const PeticionFirmable& p) {
    QByteArray salida = p.Metodo + '\n';
    const QByteArray ruta = Codifica(p.Ruta, true);
    salida.append(ruta.isEmpty() ? QByteArray("/") : ruta).append('\n');
    salida.append(ConsultaCanonica(p.Consulta)).append('\n');
    for (const auto& [nombre, valor] : cabecerasOrdenadas(p))
        salida.append(nombre).append(':').append(valor).append('\n');
    // The last header line already ended in a break, so this one makes the blank line that
    // separates the headers from the signed names.
    salida.append('\n');
    salida.append(CabecerasFirmadas(p)).append('\n');
    salida.append(p.HashCuerpo);
    return salida;
}

namespace {
QByteArray alcance(const Credencial& c, const QDateTime& instante) {
    // The first eight characters of the timestamp are the UTC day, as in
    // "20130524/us-east-1/s3/aws4_request".
    return FechaAmz(instante).left(8) + '/' + c.Region.toUtf8() + '/' + c.Servicio.toUtf8() + "/aws4_request";
}
} // namespace

QByteArray TextoAFirmar(const PeticionFirmable& p, const Credencial& c, const QDateTime& instante) {
    return QByteArray("AWS4-HMAC-SHA256\n") + FechaAmz(instante) + '\n' + alcance(c, instante) + '\n' +
           Sha256Hex(PeticionCanonica(p));
}

QByteArray Firma(const PeticionFirmable& p, const Credencial& c, const QDateTime& instante) {
    // Each result keys the next HMAC, so the order day, region, service, terminator is fixed.
    // These are the same four parts that alcance writes; if the two differed, the signature would
    // not match its stated scope.
    const QByteArray fecha = hmac("AWS4" + c.Secreto.toUtf8(), FechaAmz(instante).left(8));
    const QByteArray region = hmac(fecha, c.Region.toUtf8());
    const QByteArray servicio = hmac(region, c.Servicio.toUtf8());
    const QByteArray clave = hmac(servicio, "aws4_request");
    return hmac(clave, TextoAFirmar(p, c, instante)).toHex();
}

QByteArray Autorizacion(const PeticionFirmable& p, const Credencial& c, const QDateTime& instante) {
    return QByteArray("AWS4-HMAC-SHA256 Credential=") + c.ClaveAcceso.toUtf8() + '/' + alcance(c, instante) +
           ",SignedHeaders=" + CabecerasFirmadas(p) + ",Signature=" + Firma(p, c, instante);
}

QString RegionDeEndpoint(const QUrl& endpoint) {
    const QStringList partes = endpoint.host().toLower().split(QLatin1Char('.'));
    // The labels before the service's own domain (the last two).
    for (qsizetype i = 0; i + 2 < partes.size(); ++i) {
        const QString& p = partes[i];
        // "s3-eu-west-1.amazonaws.com" gives "eu-west-1". The label "s3-external-1" has the same
        // shape but names no region, so it falls through to the default.
        if (p.startsWith(QLatin1String("s3-")) && p.size() > 3 && p != QLatin1String("s3-external-1"))
            return p.mid(3);
        if (p == QLatin1String("s3")) {
            qsizetype j = i + 1;
            // In "b.s3.dualstack.eu-west-1.amazonaws.com" j moves from 2 to 3 and the region is
            // label 3. In "s3.amazonaws.com" j is 1 and 1 + 2 is not below 3, so the default
            // applies.
            if (j + 2 < partes.size() && partes[j] == QLatin1String("dualstack"))
                ++j;
            if (j + 2 < partes.size())
                return partes[j];
            break;
        }
    }
    return QStringLiteral("us-east-1");
}

QByteArray CabeceraHost(const QUrl& url) {
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // A colon inside the host means an IPv6 address; the brackets keep it apart from the port, as
    // in "[::1]:9000".
    if (host.contains(':'))
        host = '[' + host + ']';
    const int puerto = url.port();
    const bool propio = puerto < 0 || (url.scheme() == QLatin1String("https") && puerto == 443) ||
                        (url.scheme() == QLatin1String("http") && puerto == 80);
    if (!propio)
        host += ':' + QByteArray::number(puerto);
    return host;
}

} // namespace qbx::platform::s3
