/*
 * Checks for a newer version, offers it and installs it, with the network work kept in TEstado so
 * that it can run on a pool thread. CheckNewFileVersion calls RevisayHayUpdate and, on a positive
 * answer, OfreceActualizacion shows the change list and then the window. Its first show starts
 * Timer1, whose handler launches the update; the worker writes counters into TEstado,
 * tmrProgresoTimer paints them, and ActualizacionTerminada closes the window with the result. The
 * check must come before the show, because without FNewUpdateFound the window closes itself as
 * rejected.
 */
#include "frm_WebUpdate.h"

#include "dm_Globales.h"
#include "frm_Intro.h"
#include "frm_NuevaVersion.h"
#include "qbx_clienteservicio.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtConcurrent/QtConcurrent>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFutureWatcher>
#include <QtCore/QIODevice>
#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using qbx::platform::TActualizador;
using qbx::platform::TConfigActualizacion;

// Owned jointly by the window and the running update through a shared_ptr, so a cancelled window
// can be destroyed while the worker still winds down. Flags and counters are atomics that each
// stand alone; the two strings need FLock because a check may write them from another thread.
struct TfrmWebUpdate::TEstado {
    explicit TEstado(TConfigActualizacion config) : Actualizador(std::move(config)) {}
    TActualizador Actualizador;
    // While this is set, closeEvent() and reject() refuse to close the window.
    std::atomic<bool> FCheckingWeb{false};
    // False until the file being fetched makes its first progress report, which also starts the
    // clock.
    std::atomic<bool> FNeedDownload{false};
    std::atomic<bool> FNewUpdateFound{false};
    std::atomic<bool> FCancelProgress{false};
    std::atomic<bool> FInteractivo{false};
    std::atomic<qint64> FBytes2Download{0};
    std::atomic<qint64> FBytesDownloaded{0};
    QElapsedTimer FStartCount; // written before each file, read by the progress display
    mutable QMutex FLock;
    QString FNewVersionString;
    QString FError; // why the last check or update failed
};

namespace qbx::ventana {

namespace {

QString kilos(qint64 bytes) {
    const qint64 kb = bytes / 1024;
    // "#####" leaves a zero empty.
    return kb == 0 ? QString() : QString::number(kb);
}

} // namespace

// Example: 10485760 bytes in total, 2621440 received, 30720 ms elapsed. The position is 2560 * 100
// / 10240 = 25. The time is 30720 >> 10 = 30, times the 7864320 bytes left, divided by those
// received = 90, shown as "1 min" because minutes are cut, not rounded. Multiplying before
// dividing keeps the fraction. Shifting by 10 divides by 1024, so the seconds are approximate.
// With a total under 1 KB the position stays 0, and with nothing received there is no time to
// show.
TProgresoVisible CalculaProgreso(qint64 bytesTotales, qint64 bytesRecibidos, qint64 msTranscurridos) {
    TProgresoVisible p;
    const qint64 totalKb = bytesTotales / 1024;
    const qint64 recibidoKb = bytesRecibidos / 1024;
    if (totalKb > 0)
        p.Posicion = static_cast<int>(std::clamp<qint64>(recibidoKb * 100 / totalKb, 0, 100));
    if (bytesRecibidos > 0 && bytesTotales > bytesRecibidos) {
        const qint64 segundos = (msTranscurridos >> 10) * (bytesTotales - bytesRecibidos) / bytesRecibidos;
        if (segundos > 60)
            p.Tiempo = QString::number(segundos / 60) + QStringLiteral(" min");
        else if (segundos > 0)
            p.Tiempo = QString::number(segundos) + QStringLiteral(" sec");
    }
    p.Cantidad = kilos(bytesRecibidos) + QStringLiteral(" KB/") + kilos(bytesTotales) + QStringLiteral(" KB");
    return p;
}

TConfigActualizacion ConfigActualizacion(const TdmGlobales& g) {
    return qbx::platform::ConfigDelPrograma(g.PaginaWebQORVA, g.ClaveActualizacion);
}

// Each round asks for the piece that starts at the count received so far, so pieces may be of any
// size. An empty piece or a cancel just ends the loop, and the final comparison turns it into a
// failure: with 2500 bytes announced and 2000 received, the error reads "Se recibieron 2000 de
// 2500 bytes." A size of 0 fails as well, and so does receiving more than was announced.
bool TFuenteServicio::Descarga(const QString& origen, QIODevice& destino,
                               const qbx::platform::TProgresoDescarga& progreso, const std::atomic<bool>& cancelado,
                               QString* error) {
    // Returns false so that callers can fail in one statement; the error pointer may be null.
    const auto falla = [error](const QString& texto) {
        if (error)
            *error = texto;
        return false;
    };
    qint64 total = 0;
    qint64 recibido = 0;
    try {
        const auto cliente = qbx::servicio::ObtieneDataClient(FGlobales, FTimeOut);
        const TXControlReg control = qbx::servicio::GetControlReg(FGlobales);
        if (cliente->VerificarServidorActivo() != QLatin1String("OK"))
            return falla(QStringLiteral("El servidor de datos QORVA no está activo."));
        total = cliente->URLGetFileSize(control, origen);
        // The cancel is looked at between pieces, so a call already under way finishes first.
        while (total > 0 && recibido < total && !cancelado.load()) {
            const QByteArray pieza = cliente->URLGetFile(control, origen, recibido);
            if (pieza.isEmpty())
                break;
            // A short write, as on a full disk, must stop here: counting the piece as received
            // would let an incomplete file pass the final comparison.
            if (destino.write(pieza) != pieza.size())
                return falla(destino.errorString());
            recibido += pieza.size();
            if (progreso)
                progreso(recibido, total);
        }
    } catch (const std::exception& e) {
        return falla(QString::fromUtf8(e.what()));
    }
    // A short file is no file: what came is thrown away with the staging folder.
    if (total <= 0 || recibido != total)
        return falla(QStringLiteral("Se recibieron %1 de %2 bytes.").arg(recibido).arg(total));
    return true;
}

} // namespace qbx::ventana

TfrmWebUpdate::TfrmWebUpdate(QWidget* AOwner, TdmGlobales& g, TConfigActualizacion config)
    : QDialog(AOwner), FGlobales(g), FEstado(std::make_shared<TEstado>(std::move(config))) {
    setWindowTitle(QStringLiteral("Actualización QBX...Espere un momento"));
    lblEstado = new QLabel(QStringLiteral("Descargando actualización..."), this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    lblTiempo = new QLabel(this);
    lblTiempo->setVisible(false);
    lblCantidad = new QLabel(this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmWebUpdate::btnCancelarClick);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(lblEstado);
    capa->addWidget(ProgressBar1);
    capa->addWidget(lblTiempo);
    capa->addWidget(lblCantidad);
    capa->addWidget(btnCancelar, 0, Qt::AlignRight);

    Timer1 = new QTimer(this);
    // Single shot: one update per window, starting 2 seconds after the first show. The progress
    // timer below repeats until it is stopped.
    Timer1->setSingleShot(true);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &TfrmWebUpdate::Timer1Timer);
    tmrProgreso = new QTimer(this);
    tmrProgreso->setInterval(1000);
    connect(tmrProgreso, &QTimer::timeout, this, &TfrmWebUpdate::tmrProgresoTimer);
    resize(420, 160);
}

TfrmWebUpdate::~TfrmWebUpdate() {
    // A running update sees the flag between pieces and ends on its own; its state outlives the window.
    FEstado->FCancelProgress = true;
}

// Works on a local error text and publishes it at the end under the lock, so readers on the UI
// thread never see a half-written string. A false answer means either no newer version or a failed
// check; UltimoError() tells them apart.
bool TfrmWebUpdate::RevisayHayUpdate(bool Interactivo) {
    TEstado& e = *FEstado;
    e.FCheckingWeb = true;
    e.FNeedDownload = false;
    e.FNewUpdateFound = false;
    e.FInteractivo = Interactivo;
    // Only the clerk's own check reports through LastError: the automatic one runs beside the
    // first load of the lists, which reports its failure there too.
    if (Interactivo)
        FGlobales.setLastError(QString());
    QString error;
    try {
        e.FNewUpdateFound = e.Actualizador.RevisaActualizacion(&error);
    } catch (const std::exception& ex) {
        error = QString::fromUtf8(ex.what());
    }
    if (Interactivo && !error.isEmpty())
        FGlobales.setLastError(error);
    {
        QMutexLocker lock(&e.FLock);
        e.FNewVersionString = e.Actualizador.NuevaVersion();
        e.FError = error;
    }
    // After a positive check the flag stays set on purpose of the update that follows: the window
    // then resists closing from its first show until the update ends or the clerk cancels.
    if (!e.FNewUpdateFound)
        e.FCheckingWeb = false;
    return e.FNewUpdateFound;
}

QString TfrmWebUpdate::UltimoError() const {
    QMutexLocker lock(&FEstado->FLock);
    return FEstado->FError;
}

QString TfrmWebUpdate::NewVersionString() const {
    QMutexLocker lock(&FEstado->FLock);
    return FEstado->FNewVersionString;
}

qint64 TfrmWebUpdate::Bytes2Download() const {
    return FEstado->FBytes2Download;
}

qint64 TfrmWebUpdate::BytesDownloaded() const {
    return FEstado->FBytesDownloaded;
}

const TConfigActualizacion& TfrmWebUpdate::Config() const {
    return FEstado->Actualizador.Config();
}

bool TfrmWebUpdate::CheckingWeb() const {
    return FEstado->FCheckingWeb;
}

void TfrmWebUpdate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Showing the window a second time must not start a second update.
    if (!FIniciada) {
        FIniciada = true;
        Timer1->start();
    }
}

void TfrmWebUpdate::closeEvent(QCloseEvent* event) {
    if (FEstado->FCheckingWeb)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Covers Esc, which does not pass through closeEvent(). btnCancelarClick calls done() directly and
// so is not held back by this test.
void TfrmWebUpdate::reject() {
    if (!FEstado->FCheckingWeb)
        QDialog::reject();
}

void TfrmWebUpdate::Timer1Timer() {
    tmrProgreso->start();
    // The task captures this copy and not the window, which keeps the state alive if the window
    // goes first.
    const std::shared_ptr<TEstado> estado = FEstado;
    if (!estado->FNewUpdateFound) {
        done(QDialog::Rejected);
        return;
    }
    estado->FCheckingWeb = true;
    std::shared_ptr<qbx::platform::IFuenteArchivos> fuente;
    const TConfigActualizacion& c = estado->Actualizador.Config();
    // The web source needs a folder, not a file: resolving "." against the control file's address
    // drops its last part, so "site/dir/file" becomes "site/dir/". The service source keeps a
    // reference to the global module, which must outlive the task.
    if (FGlobales.ActualizarPorServicio)
        fuente = std::make_shared<qbx::ventana::TFuenteServicio>(FGlobales);
    else
        fuente = std::make_shared<qbx::platform::TFuenteWeb>(
            qbx::platform::DireccionSitio(c.SitioWeb, qbx::platform::kRutaControl).resolved(QUrl(QStringLiteral("."))),
            c.TimeOutMs, c.PermiteHttp);
    // Written by the worker and read once the task has finished, so it needs no lock of its own;
    // the handler then copies it into FError.
    auto error = std::make_shared<QString>();
    FTarea = new QFutureWatcher<bool>(this);
    connect(FTarea, &QFutureWatcher<bool>::finished, this, [this, error] {
        {
            QMutexLocker lock(&FEstado->FLock);
            FEstado->FError = *error;
        }
        ActualizacionTerminada();
    });
    FTarea->setFuture(QtConcurrent::run([estado, fuente, error] {
        // Runs on the worker, so it touches the shared state and no control. The clock starts at a
        // file's first report, and a total that is not above 0 leaves the previous one standing.
        const auto progreso = [estado](qint64 recibido, qint64 total) {
            if (!estado->FNeedDownload) {
                estado->FNeedDownload = true;
                estado->FBytes2Download = total;
                estado->FStartCount.start();
            }
            if (total > 0)
                estado->FBytes2Download = total;
            estado->FBytesDownloaded = recibido;
        };
        // Each file starts its own count.
        struct Siguiente : qbx::platform::IFuenteArchivos {
            // A wrapper that passes each request on to the real source after resetting the
            // counters. It holds plain references, which is enough because it lives on the task's
            // stack while Actualiza runs.
            qbx::platform::IFuenteArchivos& base;
            TEstado& e;
            Siguiente(qbx::platform::IFuenteArchivos& b, TEstado& es) : base(b), e(es) {}
            bool Descarga(const QString& origen, QIODevice& destino, const qbx::platform::TProgresoDescarga& p,
                          const std::atomic<bool>& cancelado, QString* err) override {
                // With the total at 0 the display falls back to position 0 and no remaining time
                // until the new file reports.
                e.FBytes2Download = 0;
                e.FNeedDownload = false;
                return base.Descarga(origen, destino, p, cancelado, err);
            }
        } cadaArchivo(*fuente, *estado);
        // The catch turns an exception into a false result with its text, so that result() does
        // not throw in ActualizacionTerminada.
        try {
            return estado->Actualizador.Actualiza(cadaArchivo, progreso, estado->FCancelProgress, error.get());
        } catch (const std::exception& e) {
            *error = QString::fromUtf8(e.what());
            return false;
        }
    }));
}

// Passes an elapsed time of 0 until the current file has reported, which leaves the remaining time
// empty and its label hidden.
void TfrmWebUpdate::tmrProgresoTimer() {
    const TEstado& e = *FEstado;
    const qbx::ventana::TProgresoVisible p =
        qbx::ventana::CalculaProgreso(e.FBytes2Download, e.FBytesDownloaded,
                                      e.FNeedDownload && e.FStartCount.isValid() ? e.FStartCount.elapsed() : 0);
    ProgressBar1->setValue(p.Posicion);
    lblTiempo->setText(p.Tiempo);
    lblTiempo->setVisible(!p.Tiempo.isEmpty());
    lblCantidad->setText(p.Cantidad);
}

// Does not wait for the worker: it raises the cancel flag and closes at once, and the update ends
// later on its own. FCheckingWeb is cleared before done() so that closing is not refused.
void TfrmWebUpdate::btnCancelarClick() {
    FEstado->FCancelProgress = true;
    FEstado->FCheckingWeb = false;
    tmrProgreso->stop();
    // Matters for a cancel within the first 2 seconds, when the pending timer would otherwise
    // still launch the update.
    Timer1->stop();
    done(QDialog::Rejected);
}

void TfrmWebUpdate::ActualizacionTerminada() {
    tmrProgreso->stop();
    // One last refresh, as up to a second of progress may not have been painted yet.
    tmrProgresoTimer();
    const bool instalada = FTarea->result();
    FEstado->FCheckingWeb = false;
    // A cancel outranks the task's result: FReinicio stays false, so no restart follows, and no
    // error is shown.
    if (FEstado->FCancelProgress)
        return; // the window closed with the cancel
    // Set before done(), because OfreceActualizacion reads it through ReinicioPermitido() as soon
    // as exec() returns.
    FReinicio = instalada;
    if (!instalada) {
        // The clerk accepted this update: a failure is always told, or the closing window would
        // look like a finished update.
        qbx::MuestraError(UltimoError(), qbx::kTituloError.toString(), this);
        done(QDialog::Rejected);
        return;
    }
    done(QDialog::Accepted);
}

namespace qbx::ventana {

namespace {

// After a positive check on the UI thread: the change list, and the update when the clerk accepts.
void OfreceActualizacion(QWidget* owner, TdmGlobales& g, TfrmWebUpdate& ventana,
                         const std::function<void()>& reinicia) {
    // The intro window may no longer exist by the time a background check ends, hence the null
    // test.
    if (frmIntro)
        frmIntro->hide();
    TfrmNuevaVersion aviso(owner, g, ventana.Config());
    aviso.lblVersionNueva->setText(ventana.NewVersionString());
    if (aviso.exec() != QDialog::Accepted)
        return;
    // Blocks until the update is installed, fails or is cancelled; showing the window is what
    // starts it.
    ventana.exec();
    // An empty reinicia is allowed and simply means no restart; calling it unchecked would throw.
    if (ventana.ReinicioPermitido() && reinicia)
        reinicia();
}

} // namespace

// Both modes run the check as not interactive, so a failed one leaves LastError alone and ends
// without a message. In the foreground the calling thread waits for the check; in the background
// the call returns at once, and g must stay alive until the task and its handler are done.
void CheckNewFileVersion(QWidget* owner, TdmGlobales& g, const TConfigActualizacion& config, bool enSegundoPlano,
                         const std::function<void()>& reinicia) {
    if (!enSegundoPlano) {
        TfrmWebUpdate ventana(owner, g, config);
        try {
            if (ventana.RevisayHayUpdate(false))
                OfreceActualizacion(owner, g, ventana, reinicia);
        } catch (const std::exception& e) {
            qbx::platform::logError("TfrmMain", "CheckNewFileVersion", QString::fromUtf8(e.what()));
        }
        return;
    }
    // The window is made and freed on the UI thread; the task sees only the check.
    auto ventana = std::shared_ptr<TfrmWebUpdate>(new TfrmWebUpdate(nullptr, g, config),
                                                  [](TfrmWebUpdate* v) { v->deleteLater(); });
    auto* tarea = new QFutureWatcher<bool>(owner);
    // Becomes null when the owner is destroyed, and then nothing is offered. A null owner has the
    // same effect from the start, so the background mode needs a real one.
    QPointer<QWidget> vivo(owner);
    QObject::connect(tarea, &QFutureWatcher<bool>::finished, tarea, [tarea, ventana, vivo, &g, reinicia] {
        tarea->deleteLater();
        try {
            if (tarea->result() && vivo)
                OfreceActualizacion(nullptr, g, *ventana, reinicia);
        } catch (const std::exception& e) {
            qbx::platform::logError("TfrmMain", "CheckNewFileVersion", QString::fromUtf8(e.what()));
        }
    });
    TfrmWebUpdate* v = ventana.get();
    // Capturing ventana keeps the window alive during the check even if the owner and its watcher
    // are gone. The last reference may then be dropped on this pool thread, where the deleteLater
    // deleter hands the destruction over to the window's own thread.
    tarea->setFuture(QtConcurrent::run([v, ventana] {
        // The pause is spent on the pool thread, so the interface stays responsive.
        QThread::msleep(1000);
        try {
            return v->RevisayHayUpdate(false);
        } catch (...) {
            return false;
        }
    }));
}

} // namespace qbx::ventana
