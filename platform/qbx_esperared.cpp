/*
 * Runs one network reply to its end on a local event loop, passing the body to a receiver and
 * stopping the transfer when a limit is hit or the receiver declines. The timer, the progress
 * signal and the read signal share the byte counts and one end reason, and the first reason
 * recorded stands.
 */
#include "qbx_esperared.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <algorithm>
#include <limits>

namespace qbx::platform {

namespace {

// What the reply holds between the socket and the receiver.
constexpr qint64 kBufferLectura = 1024 * 1024;

} // namespace

FinEspera EsperaConLimites(QNetworkReply& respuesta, const LimitesEspera& limites,
                           const std::function<bool(const QByteArray&)>& recibe) {
    FinEspera fin = FinEspera::Completa;
    qint64 recibidos = 0;
    const auto termina = [&](FinEspera motivo) {
        if (fin != FinEspera::Completa || respuesta.isFinished())
            return;
        // Set before abort(), which emits finished() on the spot: whatever that signal sets off
        // already sees the reason and reads no further.
        fin = motivo;
        respuesta.abort();
    };
    const auto lee = [&] {
        while (fin == FinEspera::Completa && respuesta.bytesAvailable() > 0) {
            const QByteArray trozo = respuesta.read(kBufferLectura);
            recibidos += trozo.size();
            if (limites.maxCuerpo >= 0 && recibidos > limites.maxCuerpo) {
                termina(FinEspera::Excedida);
                return;
            }
            if (!recibe(trozo)) {
                termina(FinEspera::Detenida);
                return;
            }
        }
    };
    respuesta.setReadBufferSize(kBufferLectura);
    if (!respuesta.isFinished()) {
        QEventLoop espera;
        QElapsedTimer reloj;
        reloj.start();
        qint64 subidos = 0;
        QTimer plazo;
        plazo.setSingleShot(true);
        // The timer is not restarted as bytes move; the allowance is worked out anew when it
        // fires. With plazoMs 30000, ritmoMinimo 1000 and 50000 bytes moved, 80000 ms are allowed,
        // so it sleeps about 50000 more.
        QObject::connect(&plazo, &QTimer::timeout, &espera, [&] {
            qint64 permitido = limites.plazoMs;
            if (limites.ritmoMinimo > 0)
                permitido += (subidos + recibidos) * 1000 / limites.ritmoMinimo;
            const qint64 falta = permitido - reloj.elapsed();
            if (falta > 0)
                plazo.start(int(std::min<qint64>(falta, std::numeric_limits<int>::max())));
            else
                termina(FinEspera::PlazoVencido);
        });
        QObject::connect(&respuesta, &QNetworkReply::uploadProgress, &espera,
                         [&](qint64 enviados, qint64) { subidos = enviados; });
        QObject::connect(&respuesta, &QNetworkReply::readyRead, &espera, lee);
        QObject::connect(&respuesta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
        if (limites.plazoMs > 0)
            plazo.start(limites.plazoMs);
        // A reply may end while the loop is being set up.
        if (!respuesta.isFinished())
            espera.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Takes what arrived before the loop ran or after its last readyRead; after an abort the
    // recorded reason keeps lee() from reading.
    lee();
    return fin;
}

QString TextoTiempoAgotado(int plazoMs) {
    return QStringLiteral("Tiempo de espera agotado: el servidor no completó la respuesta en %1 segundos.")
        .arg(QString::number(plazoMs / 1000.0, 'g', 4));
}

} // namespace qbx::platform
