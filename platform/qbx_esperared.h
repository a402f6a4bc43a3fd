#pragma once

// The program's outside exchanges are blocking calls made from a worker or from a dialog's
// handler: they wait for the answer on the calling thread's own event loop, leaving the user's
// input queued, so the clerk cannot start a second exchange in the middle of the first.

#include <QtCore/QEventLoop>
#include <QtNetwork/QNetworkReply>

namespace qbx::platform {

inline void EsperaRespuesta(QNetworkReply& respuesta) {
    if (respuesta.isFinished())
        return;
    QEventLoop espera;
    QObject::connect(&respuesta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    espera.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace qbx::platform
