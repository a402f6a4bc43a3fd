/*
 * Turns a configured server setting into an address by completing its text first: trimmed, given a
 * scheme when it has none, and rid of its trailing slashes. QUrl comes in only where the host,
 * port or path has to change on its own. An empty setting comes back as an empty string from each
 * public function.
 */
#include "qbx_direcciones.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

namespace qbx::direcciones {

namespace {

// The path of the maker's data service under each server's base address.
constexpr QLatin1StringView kRutaServicio{"/QORVA/xdata/QBX"};

QString sinBarrasFinales(QString texto) {
    while (texto.endsWith(QLatin1Char('/')))
        texto.chop(1);
    return texto;
}

// The setting as a whole address: a host name gets the scheme given.
QString conEsquema(const QString& ajuste, const QString& esquema) {
    const QString texto = ajuste.trimmed();
    if (texto.isEmpty() || TieneEsquema(texto))
        return texto;
    return esquema + QStringLiteral("://") + texto;
}

} // namespace

bool TieneEsquema(const QString& ajuste) {
    static const QRegularExpression esquema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return esquema.match(ajuste.trimmed()).hasMatch();
}

QString DireccionServicio(const QString& ajuste) {
    const QString base = sinBarrasFinales(conEsquema(ajuste, QStringLiteral("https")));
    if (base.isEmpty())
        return {};
    // The slashes at the end are already gone, so a setting ending in "/QORVA/xdata/QBX/" in upper
    // or lower case still matches and the path is not added twice.
    return base.endsWith(kRutaServicio, Qt::CaseInsensitive) ? base : base + kRutaServicio;
}

QString ServidorAlterno(const QString& primario) {
    QUrl url(conEsquema(primario, QStringLiteral("https")));
    const QString host = url.host();
    if (host.isEmpty())
        return {};
    const qsizetype punto = host.indexOf(QLatin1Char('.'));
    // A host without a dot gets the digit at its end: "server" becomes "server2".
    url.setHost(punto < 0 ? host + QLatin1Char('2') : host.left(punto) + QLatin1Char('2') + host.mid(punto));
    return DireccionServicio(url.toString());
}

QString PaginaAduana(const QString& ajuste, int puerto, const QString& ruta) {
    const QString texto = ajuste.trimmed();
    if (texto.isEmpty() || TieneEsquema(texto))
        return texto;
    QUrl url(QStringLiteral("http://") + sinBarrasFinales(texto));
    if (!url.isValid() || url.host().isEmpty())
        return {};
    // A port in the setting wins: "host:9000" stays on 9000 whatever puerto says.
    if (url.port() < 0 && puerto > 0)
        url.setPort(puerto);
    url.setPath(ruta);
    return url.toString();
}

} // namespace qbx::direcciones
