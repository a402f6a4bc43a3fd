/*
 * Runs a table download on a worker thread behind a modal window and turns its end into a message
 * and a result. The constructor prepares the request and the worker, the first show starts it, and
 * its finished signal leads to ThreadDone, which reports and closes. Cancelling and finishing both
 * set FTerminado, so whichever comes first decides the outcome. The service class at the end wraps
 * one run of the window in a single blocking call.
 */
#include "frm_ReplicaTablas.h"

#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {
const QString kTituloErrorReplica = QStringLiteral("Error al Replicar Tablas");

int porcentaje(int leidos, int total) {
    // A total below 1 gives 0 and avoids dividing by zero. The product is taken in 64 bits because
    // leidos * 100 passes the int range above 21474836: 30000000 of 60000000 is 3000000000 /
    // 60000000 = 50.
    return total < 1 ? 0 : int(qint64(leidos) * 100 / total);
}
} // namespace

TfrmReplicaTablas::TfrmReplicaTablas(QWidget* AOwner, TdmReferencias& ACatalogo, const QStringList& AListaTablas,
                                     const QStringList& ANombreTablas, const QStringList& AFiltros, bool AShowMessage,
                                     int AUsuario, const QString& APassword)
    : QDialog(AOwner), FNumTablas(int(AListaTablas.size())), FShowMessage(AShowMessage) {
    setObjectName(QStringLiteral("frmReplicaTablas"));
    setWindowTitle(QStringLiteral("Espere un momento...Replicando tablas"));
    lblReplicaTabla = new QLabel(QStringLiteral("Replicando Tabla:"));
    ProgressBar1 = new QProgressBar;
    ProgressBar2 = new QProgressBar;
    for (QProgressBar* barra : {ProgressBar1, ProgressBar2}) {
        barra->setRange(0, 100);
        barra->setValue(0);
    }
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"));
    btnCancelar->setAutoDefault(false);

    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    abajo->addWidget(btnCancelar);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(lblReplicaTabla);
    capa->addWidget(ProgressBar1);
    capa->addWidget(new QLabel(QStringLiteral("Progreso Total")));
    capa->addWidget(ProgressBar2);
    capa->addLayout(abajo);
    resize(358, 156);

    TSolicitudWS solicitud =
        TSolicitudWS::TablasReferencia(AListaTablas, ANombreTablas, AFiltros, AUsuario, APassword, 1, 1);
    // Has to be set before the request is moved into the worker on the next line.
    solicitud.Catalogo = &ACatalogo;
    FProcesaWSThread = new TWSThreadMan(std::move(solicitud), this, *dmGlobales);
    TWSThreadMan* worker = FProcesaWSThread;
    // With the window as context, the lambda runs on the window's thread and not on the worker's.
    // The comparison drops a late signal from a worker that the window has already let go.
    connect(worker, &QThread::finished, this, [this, worker] {
        if (FProcesaWSThread == worker)
            ThreadDone();
    });
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmReplicaTablas::btnCancelarClick);
}

// After a normal end the pointer is still set, as ThreadDone reads the worker without deleting it.
// After a cancel it is null and nothing is left to do here.
TfrmReplicaTablas::~TfrmReplicaTablas() {
    // Only a worker that ended is the window's to free; one still running is left to free itself.
    if (FProcesaWSThread) {
        if (FProcesaWSThread->isRunning())
            FProcesaWSThread->CancelaWebService();
        else
            delete FProcesaWSThread;
    }
}

void TfrmReplicaTablas::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog that is hidden and shown again gets another show event; the flag keeps the worker
    // from being started twice.
    if (!FIniciado) {
        FIniciado = true;
        FProcesaWSThread->start();
    }
}

void TfrmReplicaTablas::IniciaTabla(const QString& texto) {
    lblReplicaTabla->setText(texto);
    ProgressBar1->setValue(0);
}

void TfrmReplicaTablas::ActualizaProgreso(int BytesRead, int BytesTotal) {
    ProgressBar1->setValue(porcentaje(BytesRead, BytesTotal));
    // A single table drives both bars.
    if (FNumTablas == 1)
        ActualizaProgresoTotal(BytesRead, BytesTotal);
}

void TfrmReplicaTablas::ActualizaProgresoTotal(int BytesRead, int BytesTotal) {
    ProgressBar2->setValue(porcentaje(BytesRead, BytesTotal));
}

void TfrmReplicaTablas::MuestraErrorTabla(const QString& texto) {
    qbx::MuestraError(texto, qbx::kTituloError.toString(), this);
}

void TfrmReplicaTablas::btnCancelarClick() {
    // A second click, or one that arrives after the worker ended, changes nothing.
    if (FTerminado)
        return;
    FTerminado = true;
    if (FProcesaWSThread) {
        // The signals are cut first, so a worker that ends right now cannot run ThreadDone on a
        // closing window. The pointer is cleared last, which also keeps the destructor away from
        // the worker.
        disconnect(FProcesaWSThread, nullptr, this, nullptr);
        FProcesaWSThread->CancelaWebService(); // it frees itself when its pending call returns
        FProcesaWSThread = nullptr;
    }
    FCancelado = true;
    // Calls the base class on purpose: the override below does nothing once FTerminado is set, and
    // the window would stay open.
    QDialog::reject();
}

void TfrmReplicaTablas::reject() {
    // Once the download has ended the request is ignored, for example while the result message is
    // open; ThreadDone then closes the window itself.
    if (!FTerminado)
        btnCancelarClick();
}

void TfrmReplicaTablas::MuestraResultado(const QString& AErrorMsg) {
    // The codes are compared as whole texts, so "10" is not a code and is shown as it stands.
    // Success is announced only when the caller asked for it.
    if (AErrorMsg.isEmpty()) {
        if (FShowMessage)
            qbx::MuestraInformacion(QStringLiteral("Replicación de tablas realizada con éxito."),
                                    QStringLiteral("INFORMACION"), this);
    } else if (AErrorMsg == QLatin1String("0")) {
    } else if (AErrorMsg == QLatin1String("1")) {
        qbx::MuestraError(QStringLiteral("APP-12262: Clave errónea. Inténtelo nuevamente()."), kTituloErrorReplica,
                          this);
        dmGlobales->PassDuxel.clear(); // the next request asks for it again
    } else if (AErrorMsg == QLatin1String("2")) {
        qbx::MuestraError(QStringLiteral("Error en servidor DUXEL."), kTituloErrorReplica, this);
    } else {
        qbx::MuestraError(AErrorMsg, kTituloErrorReplica, this);
    }
}

void TfrmReplicaTablas::ThreadDone() {
    qCInfo(lcQbx) << "THREAD"
                  << "ThreadDone";
    TWSThreadMan& w = *FProcesaWSThread;
    FCancelado = w.Cancelado();
    FNumRegistros = w.NumRegistros();
    // Set before the message is shown, so that a close request arriving meanwhile cannot cancel a
    // finished download.
    FTerminado = true;
    if (!FCancelado)
        MuestraResultado(w.ErrorMsg());
    // The dialog code is Accepted after a failure too. The outcome has to be read from Cancelado
    // and NumRegistros.
    done(QDialog::Accepted);
}

namespace qbx::servicio {

TReplicaTablasQORVA::TReplicaTablasQORVA(std::function<TdmReferencias*()> catalogo) : m_catalogo(std::move(catalogo)) {}

TResultadoReplica TReplicaTablasQORVA::Replica(QWidget* AOwner, const QStringList& AListaTablas,
                                               const QStringList& ANombreTablas, const QStringList& AFiltros,
                                               bool AShowMessage) {
    // The catalog is asked for at each call, so a later change of catalog is followed. A missing
    // function and a null answer end in the same exception, before a window exists.
    TdmReferencias* catalogo = m_catalogo ? m_catalogo() : nullptr;
    if (!catalogo)
        throw qbx::Error(QStringLiteral("El catálogo no está disponible."));
    TfrmReplicaTablas ventana(AOwner, *catalogo, AListaTablas, ANombreTablas, AFiltros, AShowMessage);
    ventana.exec();
    // After "Cancelar" the count is still 0, since only ThreadDone fills it.
    return {ventana.Cancelado(), ventana.NumRegistros()};
}

} // namespace qbx::servicio
