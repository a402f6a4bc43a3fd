/*
 * Runs one service request on a worker thread while a modal window waits. The constructor prepares
 * the widgets and the worker, the first showEvent starts it, and the worker reports progress
 * through the IVentanaWS methods. The wait ends in one of two ways: ThreadDone copies the outcome
 * and closes with Accepted, or btnCancelarClick lets go of the worker and closes with Rejected.
 * Both set FCerrando first, because reject and closeEvent refuse to close the window until it is
 * set. FProcesaWSThread is null once the worker has been let go.
 */
#include "frm_ProcesaWS.h"

#include "dm_Globales.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmProcesaWS::TfrmProcesaWS(QWidget* AOwner, TSolicitudWS ASolicitud) : QDialog(AOwner) {
    using T = TSolicitudWS::Tipo;
    setObjectName(QStringLiteral("frmProcesaWS"));
    // No system menu and no close box: the clerk leaves only through "Cerrar".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    QString titulo = QStringLiteral("Espere un momento...");
    if (ASolicitud.tipo == T::Respaldo)
        titulo += QStringLiteral("Puede durar varios minutos");
    setWindowTitle(titulo);

    ProgressBar1 = new QProgressBar;
    ProgressBar1->setFixedHeight(6);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    // A range of 0 to 0 makes Qt draw a busy indicator with no percentage.
    AdvCircularProgress1 = new QProgressBar;
    AdvCircularProgress1->setRange(0, 0);
    AdvCircularProgress1->setTextVisible(false);
    AdvCircularProgress1->setFixedWidth(32);
    AdvCircularProgress1->hide();
    lblProgreso = new QLabel(QStringLiteral("Enviando solicitud...Esperando respuesta"));
    lblProgreso->hide();
    lblSegundos = new QLabel;
    lblSegundos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblRestante = new QLabel;
    lblRestante->hide();
    btnCancelar = new QPushButton(QStringLiteral("Cerrar"));
    btnCancelar->setAutoDefault(false);
    btnCancelar->hide();
    ThreadTimer = new QTimer(this);
    ThreadTimer->setInterval(1000);

    auto* fila = new QHBoxLayout;
    fila->addWidget(AdvCircularProgress1);
    fila->addWidget(lblProgreso, 1);
    fila->addWidget(lblRestante);
    fila->addWidget(lblSegundos);
    fila->addWidget(btnCancelar);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(6, 0, 6, 6);
    capa->addWidget(ProgressBar1);
    capa->addLayout(fila);
    resize(330, 73);

    // Hiding this label also keeps InitProgreso from starting ThreadTimer.
    if (ASolicitud.tipo == T::Arancel)
        lblSegundos->hide(); // the tariff search never counts seconds
    // Whatever is needed from ASolicitud has to be read before it is moved into the worker below.
    const QString clase = ASolicitud.NombreClase();
    if (!clase.isEmpty() && ASolicitud.tipo != T::ConsCargaManImagenes)
        qCInfo(lcQbx).noquote() << "THREAD" << clase;

    FProcesaWSThread = new TWSThreadMan(std::move(ASolicitud), this, *dmGlobales);
    // The lambda compares against the worker it was made for: after "Cerrar" the member is null,
    // so a late finish is ignored. With the window as context, the call runs in the window's
    // thread and is dropped if the window is gone.
    TWSThreadMan* worker = FProcesaWSThread;
    connect(worker, &QThread::finished, this, [this, worker] {
        if (FProcesaWSThread == worker)
            ThreadDone();
    });
    connect(ThreadTimer, &QTimer::timeout, this, &TfrmProcesaWS::ThreadTimerTimer);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmProcesaWS::btnCancelarClick);
}

// A running thread must not be deleted, so it is told to cancel and left to itself; one that never
// started or has finished is deleted here, and its answers go with it. After "Cerrar" there is
// nothing left to do.
TfrmProcesaWS::~TfrmProcesaWS() {
    if (FProcesaWSThread) {
        if (FProcesaWSThread->isRunning())
            FProcesaWSThread->CancelaWebService(); // it frees itself when its call returns
        else
            delete FProcesaWSThread;
    }
}

// FElapsed is the value saved by "Cerrar", used once the worker is no longer at hand.
int TfrmProcesaWS::ElapsedTime() const {
    return FProcesaWSThread ? FProcesaWSThread->ElapsedTime() : FElapsed;
}

// Gives the address of the answer inside the worker, not a copy, so the pointer must not be kept
// beyond this window. The three getters below work the same way.
const TRespuestaMan* TfrmProcesaWS::RespuestaMan() const {
    return FProcesaWSThread && FProcesaWSThread->RespuestaMan() ? &*FProcesaWSThread->RespuestaMan() : nullptr;
}

const TRespuestaDec* TfrmProcesaWS::RespuestaDec() const {
    return FProcesaWSThread && FProcesaWSThread->RespuestaDec() ? &*FProcesaWSThread->RespuestaDec() : nullptr;
}

const TRespuestaDti* TfrmProcesaWS::RespuestaDti() const {
    return FProcesaWSThread && FProcesaWSThread->RespuestaDti() ? &*FProcesaWSThread->RespuestaDti() : nullptr;
}

const TRespuestaVarias* TfrmProcesaWS::RespuestaVarios() const {
    return FProcesaWSThread && FProcesaWSThread->RespuestaVarias() ? &*FProcesaWSThread->RespuestaVarias() : nullptr;
}

// FDoResume lets the worker start only once; showing the window again does not repeat the request.
void TfrmProcesaWS::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (FDoResume) {
        FDoResume = false;
        FProcesaWSThread->start();
    }
}

void TfrmProcesaWS::InitProgreso2() {
    lblProgreso->setText(QStringLiteral("Buscando servidores..."));
    lblProgreso->show();
    AdvCircularProgress1->show();
}

// FSegCounter is not reset, so a second call goes on counting from where it was.
void TfrmProcesaWS::InitProgreso() {
    lblProgreso->show();
    AdvCircularProgress1->show();
    lblProgreso->setText(QStringLiteral("Enviando solicitud...Esperando respuesta"));
    if (!lblSegundos->isHidden())
        ThreadTimer->start();
}

// A total of 0 or less leaves the maximum and the bar's visibility as they are, so later calls can
// pass just the advance. Once the bar shows, ThreadTimerTimer stops updating the seconds text.
void TfrmProcesaWS::MuestraAvance(int total, int avance, const QString& restante) {
    if (total > 0) {
        ProgressBar1->setMaximum(total);
        ProgressBar1->show();
    }
    ProgressBar1->setValue(avance);
    lblRestante->setText(restante);
    lblRestante->setVisible(!restante.isEmpty());
}

void TfrmProcesaWS::OcultaProgreso() {
    lblProgreso->hide();
    AdvCircularProgress1->hide();
}

void TfrmProcesaWS::MuestraProgreso() {
    lblProgreso->show();
    AdvCircularProgress1->show();
}

// The count goes on even when the bar replaces the text, because it also decides when "Cerrar"
// appears: at tick 300, five minutes in. As an example of the text, 125 seconds give 125 / 60 = 2
// and 125 % 60 = 5, shown as 02:05.
void TfrmProcesaWS::ThreadTimerTimer() {
    ++FSegCounter;
    if (ProgressBar1->isHidden())
        lblSegundos->setText(QStringLiteral("%1:%2")
                                 .arg(FSegCounter / 60, 2, 10, QLatin1Char('0'))
                                 .arg(FSegCounter % 60, 2, 10, QLatin1Char('0')));
    if (FSegCounter > 299 && btnCancelar->isHidden())
        btnCancelar->show();
}

void TfrmProcesaWS::btnCancelarClick() {
    FCancelado = true;
    ThreadTimer->stop();
    if (FProcesaWSThread) {
        // The elapsed time is read before the pointer is cleared. Clearing it keeps both
        // ThreadDone and the destructor away from the abandoned worker, and the answer getters
        // return null from then on.
        FElapsed = FProcesaWSThread->ElapsedTime();
        FProcesaWSThread->CancelaWebService();
        FProcesaWSThread = nullptr;
    }
    btnCancelar->setEnabled(false);
    FCerrando = true;
    done(QDialog::Rejected);
}

// The number must fit an int: "123" passes, "12a" fails, and so does "3000000000", which is above
// the 32-bit limit.
bool NroTransaccionValido(const QString& NroTrans) {
    bool entero = false;
    NroTrans.toInt(&entero);
    return NroTrans.isEmpty() || entero;
}

// Needs a worker; the finished handler checks that before calling. The worker is kept afterwards,
// as the answer getters still point into it.
void TfrmProcesaWS::ThreadDone() {
    qCInfo(lcQbx) << "THREAD"
                  << "ThreadDone";
    ThreadTimer->stop();
    TWSThreadMan& w = *FProcesaWSThread;
    FCancelado = w.Cancelado();
    FError = w.Error();
    FExcepcion = w.ErrorMsg();

    // The first answer present is used, through the base type that holds the common data.
    const TRespuestaBase* respuesta = nullptr;
    if (w.RespuestaMan())
        respuesta = &*w.RespuestaMan();
    else if (w.RespuestaDti())
        respuesta = &*w.RespuestaDti();
    else if (w.RespuestaDec())
        respuesta = &*w.RespuestaDec();
    else if (w.RespuestaVarias())
        respuesta = &*w.RespuestaVarias();

    if (respuesta) {
        FfechaHoraTrn = respuesta->fechaHoraTrn;
        FnroTransaccion = respuesta->nroTransaccion;
        FTexto = respuesta->texto;
        // The history files the transaction number as a whole number: an answer that gives any other
        // text is not a valid answer. It is said once here, and the number is dropped, so no store
        // that files the answer fails on it again.
        if (!NroTransaccionValido(FnroTransaccion)) {
            FnroTransaccion.clear();
            qbx::MuestraError(QStringLiteral("ERROR: Respuesta no valida."), qbx::kTituloError.toString(), this);
        }
        if (respuesta->DatErr) {
            const QList<TMensajeError>& mensajes = respuesta->DatErr->Mensages;
            for (const TMensajeError& m : mensajes) {
                FErrores.append(m);
                FMensajesError.append(m.codError + QStringLiteral(" - ") + m.descripcion + QLatin1Char('(') +
                                      m.refAdicional + QLatin1Char(')'));
            }
            // Only the first message is examined. The flag is global, so it outlasts this window
            // and also enables the error box in the branch below.
            if (!mensajes.isEmpty() && mensajes.first().descripcion.contains(QLatin1String("APP-12262")))
                dmGlobales->SiemprePedirClave = true;
        }
    } else {
        // An ErrorMsg of "0" is not reported as a failure: the worker's text is taken instead.
        // Other values stay readable through Excepcion() even when no box is shown.
        if (FExcepcion != QLatin1String("0") && dmGlobales->SiemprePedirClave)
            qbx::MuestraError(QStringLiteral("Error al procesar solicitud, Espere un momento y vuelva a intentar. (") +
                                  FExcepcion + QLatin1Char(')'),
                              qbx::kTituloError.toString(), this);
        if (FExcepcion == QLatin1String("0"))
            FTexto = w.Texto();
    }
    // Accepted only means that the worker ended, even with errors, so callers have to look at
    // Error(), Errores() and the answers.
    FCerrando = true;
    done(QDialog::Accepted);
}

void TfrmProcesaWS::reject() {
    if (FCerrando)
        QDialog::reject();
}

void TfrmProcesaWS::closeEvent(QCloseEvent* event) {
    if (!FCerrando) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
