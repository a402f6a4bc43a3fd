#pragma once

// The program's outside exchanges are blocking calls made from a worker or from a dialog's
// handler: they wait for the answer on the calling thread's own event loop, leaving the user's
// input queued, so the clerk cannot start a second exchange in the middle of the first.

#include <QtCore/QByteArray>
#include <QtCore/QEventLoop>
#include <QtCore/QString>
#include <QtNetwork/QNetworkReply>

#include <functional>

namespace qbx::platform {

inline void EsperaRespuesta(QNetworkReply& respuesta) {
    if (respuesta.isFinished())
        return;
    QEventLoop espera;
    QObject::connect(&respuesta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    espera.exec(QEventLoop::ExcludeUserInputEvents);
}

// What a peer may make an exchange cost. A time-out that restarts with each byte lets a peer that
// sends one byte now and then hold the exchange for ever, and a body read whole before its size is
// checked is already in memory: the deadline counts from the start and the body is counted as it
// comes.
struct LimitesEspera {
    // From the call to the end of the body; 0: none.
    int plazoMs = 0;
    // Bytes of body at most; below 0: any.
    qint64 maxCuerpo = -1;
    // For transfers whose size no fixed deadline fits: each byte that moves, up or down, moves the
    // deadline on by 1/ritmoMinimo of a second, so a transfer that keeps this many bytes a second
    // on average ends in time and one that trickles does not. 0: the deadline is fixed.
    qint64 ritmoMinimo = 0;
};

enum class FinEspera {
    Completa,     // the reply ended by itself, with or without an error of its own
    PlazoVencido, // aborted: the deadline passed
    Excedida,     // aborted: the body passed its cap
    Detenida,     // aborted: the receiver wanted no more
};

// Waits like EsperaRespuesta, handing the body to `recibe` piece by piece as it arrives: the reply
// never holds more than a small read buffer, so the network thread stops reading from the socket
// while the receiver is behind. The reply is aborted at the deadline, when the body passes its cap,
// or when `recibe` returns false.
FinEspera EsperaConLimites(QNetworkReply& respuesta, const LimitesEspera& limites,
                           const std::function<bool(const QByteArray&)>& recibe);

// The message of an exchange that ran out of time.
QString TextoTiempoAgotado(int plazoMs);

} // namespace qbx::platform
