/*
 * Checks the servers from a background task and logs the results in a read-only memo. The first
 * show writes the local facts (time, code pages, proxy) and starts Verifica, which reaches the
 * window only through calls queued to its thread. FRunning is the stop request, lowered by the
 * button, Escape or the destructor and read by the task between probes. FTaskDone is set by the
 * task's last queued step, and the dialog does not close before that.
 */
#include "frm_VerificaEnlace.h"

#include "dm_Globales.h"
#include "qbx_clienteservicio.h"
#include "qbx_ping.h"
#include "qbx_systemhelpers.h"

#include <QtConcurrent/QtConcurrent>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLocale>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtGui/QCloseEvent>
#include <QtNetwork/QNetworkProxyFactory>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The C locale keeps the text the same whatever the system language. The "ap" part makes the hours
// run to 12, so 15:04:05 is written as 03:04:05 pm.
QString ahoraCompleto() {
    return QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("dd/MM/yyyy hh:mm:ss ap"));
}

QString hora() {
    return QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("hh:mm:ss ap"));
}

} // namespace

TfrmVerificaEnlace::TfrmVerificaEnlace(QWidget* AOwner, TdmGlobales& g) : QDialog(AOwner), FGlobales(g) {
    setWindowTitle(QStringLiteral("Verifica Servidores"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    lblEspere = new QLabel(QStringLiteral("Espere a que finalice el proceso de verificación."), this);
    lblZODA = new QLabel(QStringLiteral("En caso de ser necesario, puede informar al departamento técnico ZODA \n"
                                        "sobre la disponibilidad del servicio REST DUXEL."),
                         this);
    scActivityIndicator1 = new QProgressBar(this);
    // An empty range makes the bar a moving busy indicator, as the length of the check is not
    // known.
    scActivityIndicator1->setRange(0, 0);
    scActivityIndicator1->setTextVisible(false);
    btnPing = new QPushButton(QStringLiteral("Ping"), this);
    btnPing->setEnabled(false);
    btnAceptar = new QPushButton(QStringLiteral("Cancelar"), this);
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmVerificaEnlace::btnAceptarClick);
    connect(btnPing, &QPushButton::clicked, this, &TfrmVerificaEnlace::btnPingClick);

    auto* botones = new QHBoxLayout;
    botones->addWidget(scActivityIndicator1);
    botones->addStretch();
    botones->addWidget(btnPing);
    botones->addWidget(btnAceptar);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(lblEspere);
    capa->addWidget(Memo1, 1);
    capa->addWidget(lblZODA);
    capa->addLayout(botones);
    resize(560, 400);
}

// The task uses this object, so it must end before the members go. Lowering the flag stops it at
// its next check, and the wait lasts as long as the request in progress.
TfrmVerificaEnlace::~TfrmVerificaEnlace() {
    FRunning = false;
    FTarea.waitForFinished();
}

// The check starts once, with the first show; later show events do not start it again.
void TfrmVerificaEnlace::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!FMostrado) {
        FMostrado = true;
        FormShow();
    }
}

void TfrmVerificaEnlace::FormShow() {
    Memo1->appendPlainText(QStringLiteral("Inicia-> ") + ahoraCompleto());
    Memo1->appendPlainText(QStringLiteral("Página de códigos ANSI activa: ") +
                           QString::number(qbx::platform::GetActiveAnsiCodePage()));
    Memo1->appendPlainText(QStringLiteral("Página de códigos OEM: ") +
                           QString::number(qbx::platform::GetOEMCodePage()));
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(FGlobales.PaginaWebQORVA)));
    QString proxy;
    // Takes the first HTTP or SOCKS5 proxy and skips other kinds, such as the entry for a direct
    // connection. The text is host:port, for example "proxy:8080", and stays empty when there is
    // none.
    for (const QNetworkProxy& p : proxies)
        if (p.type() == QNetworkProxy::HttpProxy || p.type() == QNetworkProxy::Socks5Proxy) {
            proxy = p.hostName() + QLatin1Char(':') + QString::number(p.port());
            break;
        }
    Memo1->appendPlainText(QStringLiteral("PROXYSERVER: ") + proxy);
    FTaskDone = false;
    FTarea = QtConcurrent::run([this] { Verifica(); });
}

// Called from the task's thread, where widgets must not be touched. The line is copied into a call
// queued to the window, which keeps the order of the lines.
void TfrmVerificaEnlace::Registra(const QString& linea) {
    QMetaObject::invokeMethod(
        this, [this, linea] { Memo1->appendPlainText(linea); }, Qt::QueuedConnection);
}

// Runs in the background thread. It asks each server once, then probes DUXEL up to five times, and
// finally queues the closing step.
void TfrmVerificaEnlace::Verifica() {
    FTaskDone = false;
    for (const QString& servidor : FGlobales.ServidoresQORVA()) {
        Registra(QStringLiteral("VERIFICANDO SERVIDOR... "));
        // Each server has its own try, so one that fails is logged and the next is still asked.
        try {
            const auto cliente = qbx::servicio::GetXDataClient(FGlobales, servidor, 10000);
            if (cliente->VerificarServidorActivo() == QLatin1String("OK"))
                Registra(QStringLiteral("SERVIDOR QORVA ACTIVO ") + hora());
            else
                Registra(QStringLiteral("SERVIDOR QORVA INACTIVO ") + hora());
        } catch (const std::exception& e) {
            Registra(QStringLiteral("ERROR: (") + servidor + QStringLiteral(") ") + QString::fromUtf8(e.what()));
        }
    }
    try {
        const auto cliente = qbx::servicio::GetXDataClient(FGlobales, QString(), 10000);
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer reloj;
            reloj.start();
            const bool activo = cliente->VerificarDuxelActivo();
            // Integer division drops the fraction: 2900 ms is shown as 2, and an answer in under a
            // second as 0.
            const QString segundos = QString::number(reloj.elapsed() / 1000);
            Registra((activo ? QStringLiteral("DUXEL ACTIVO(") : QStringLiteral("DUXEL NO ACTIVO(")) + segundos +
                     QStringLiteral(" seg.) ") + hora());
            // Looked at both before and after the pause, so a stop request neither waits through a
            // new pause nor starts another probe.
            if (!FRunning)
                break;
            QThread::msleep(static_cast<unsigned long>(FPausaMs.load()));
            if (!FRunning)
                break;
        }
    } catch (const std::exception& e) {
        // An exception gives up the remaining probes, but the closing step below is still queued.
        Registra(QStringLiteral("ERROR: ") + QString::fromUtf8(e.what()));
    }
    // Queued last, so it runs after all the logged lines. Changing the widgets and flags here, in
    // the window's thread, means that FTaskDone is set only once the window is ready to close.
    QMetaObject::invokeMethod(
        this,
        [this] {
            scActivityIndicator1->setVisible(false);
            Memo1->appendPlainText(QStringLiteral("Finaliza-> ") + ahoraCompleto());
            btnAceptar->setText(QStringLiteral("Cerrar"));
            FRunning = false;
            btnPing->setEnabled(true);
            FTaskDone = true;
            emit verificacionTerminada();
        },
        Qt::QueuedConnection);
}

// The first click during the check only asks it to stop and leaves the window open. A click after
// that waits for the task and closes.
void TfrmVerificaEnlace::btnAceptarClick() {
    if (FRunning) {
        FRunning = false;
        return;
    }
    EsperaTarea();
    if (FTaskDone)
        accept();
}

void TfrmVerificaEnlace::EsperaTarea() {
    // Events are processed while waiting, in slices of up to 50 ms. A plain blocking wait would
    // hold up the queued closing step, and FTaskDone would never become true.
    while (!FTaskDone && FTarea.isStarted() && !FTarea.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The task's last step reaches the window through the event loop.
    QCoreApplication::processEvents();
}

void TfrmVerificaEnlace::closeEvent(QCloseEvent* event) {
    // Closing is refused until the task has ended and its last step has run here.
    if (FRunning || !FTaskDone) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmVerificaEnlace::reject() {
    // Escape acts as the button: first it stops the checks, then, once they ended, it closes.
    if (FRunning) {
        FRunning = false;
        return;
    }
    EsperaTarea();
    if (FTaskDone)
        QDialog::reject();
}

// Available only after the check, when the closing step enables the button. It takes just the host
// name from the server address and runs in the window's thread, so the result is appended
// directly, without Registra.
void TfrmVerificaEnlace::btnPingClick() {
    const QString host = QUrl(FGlobales.ServerUri()).host();
    const qbx::platform::TRespuestaPing r = qbx::platform::Ping(host, 1024, 5000);
    if (r.Ok)
        Memo1->appendPlainText(QStringLiteral("PING:") + qbx::platform::TextoPing(r));
    else
        Memo1->appendPlainText(QStringLiteral("PING ERROR:") + r.Error);
}
