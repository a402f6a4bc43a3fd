// What one request through the worker costs beside a bare network call: 1,000 small requests
// against the loopback stand-in of the data service, which the benchmark starts itself. A worker
// request is a thread, a client with its own network manager, the server probe, the server check
// and the operation; the bare call is one POST on a network manager that stays open.

#include "dm_Globales.h"
#include "qbx_wsthreadman.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QApplication>

#include <cstdio>

namespace {

constexpr int kPeticiones = 1000;

QString arrancaServicio(QProcess& proceso, const QTemporaryDir& dir) {
    const QString archivo = dir.filePath(QStringLiteral("puerto"));
    proceso.start(QStringLiteral(QBX_SERVICIO_SIMULADO), {QStringLiteral("--archivo-puerto"), archivo});
    if (!proceso.waitForStarted())
        return {};
    for (int i = 0; i < 200; ++i) {
        QFile f(archivo);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray puerto = f.readAll().trimmed();
            if (!puerto.isEmpty())
                return QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(puerto));
        }
        QThread::msleep(25);
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QProcess servicio;
    const QString raiz = arrancaServicio(servicio, dir);
    if (raiz.isEmpty()) {
        std::fprintf(stderr, "bench_servicio: the stand-in service did not start\n");
        return 1;
    }
    const QString base = raiz + QStringLiteral("/QORVA/xdata/QBX");

    TdmGlobales g;
    g.Timer1->stop();
    g.setServidoresQORVA({base});
    g.setServerUri(base);
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    g.UserId = 512;
    g.PassDuxel = QStringLiteral("d");
    g.SiemprePedirClave = false;
    g.setvToken(QStringLiteral("T"));

    // Through the worker.
    QElapsedTimer reloj;
    reloj.start();
    int fallos = 0;
    for (int i = 0; i < kPeticiones; ++i) {
        TWSThreadMan w(TSolicitudWS::SolicitudCanal(TSolCan{}, 2026, i + 1), nullptr, g);
        QEventLoop espera;
        QObject::connect(&w, &QThread::finished, &espera, &QEventLoop::quit);
        w.start();
        espera.exec();
        if (w.Error())
            ++fallos;
    }
    const double msWorker = double(reloj.nsecsElapsed()) / 1e6 / kPeticiones;

    // A bare call of the same operation.
    QNetworkAccessManager red;
    red.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest peticion(QUrl(base + QStringLiteral("/QBXService/SolicitaCanal")));
    peticion.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QByteArray cuerpo = TSolCan{}.ToJSON().toUtf8();
    reloj.restart();
    for (int i = 0; i < kPeticiones; ++i) {
        QNetworkReply* r = red.post(peticion, cuerpo);
        QEventLoop espera;
        QObject::connect(r, &QNetworkReply::finished, &espera, &QEventLoop::quit);
        espera.exec();
        r->readAll();
        r->deleteLater();
    }
    const double msBare = double(reloj.nsecsElapsed()) / 1e6 / kPeticiones;

    std::printf("requests: %d (worker failures: %d)\n", kPeticiones, fallos);
    std::printf("through the worker: %.3f ms per request (3 HTTP calls: probe, check, operation)\n", msWorker);
    std::printf("bare QNetworkAccessManager POST: %.3f ms per request\n", msBare);
    std::printf("overhead per request: %.3f ms; ratio worker/bare: %.1f\n", msWorker - msBare, msWorker / msBare);
    servicio.terminate();
    servicio.waitForFinished(5000);
    return fallos == 0 ? 0 : 1;
}
