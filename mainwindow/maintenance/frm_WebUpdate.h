#pragma once
// TfrmWebUpdate ("Actualización QBX...Espere un momento"): one version check and at most one
// update. The check (`RevisayHayUpdate`) may run on a worker thread: it touches no control, only
// the window's shared state and the global module's LastError. Shown modally after a positive
// check, the window fetches the update's files (from the web site, or through the maker's data
// service when ActualizarPorServicio is set), checks each against the signed control file, puts
// them in place and closes with OK; the caller then restarts the program when
// `ReinicioPermitido()`.
//
// CheckNewFileVersion is the check the main window starts after its first show and the update
// that follows it.

#include "qbx_actualizador.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TdmGlobales;
template <typename T> class QFutureWatcher;

namespace qbx::ventana {

// The update's files through the maker's data service, in pieces: the server must answer "OK",
// then the total size, then each piece from the bytes received so far. A file counts only when
// every announced byte came.
class TFuenteServicio : public qbx::platform::IFuenteArchivos {
public:
    explicit TFuenteServicio(TdmGlobales& g, int timeOutMs = 60000) : FGlobales(g), FTimeOut(timeOutMs) {}
    bool Descarga(const QString& origen, QIODevice& destino, const qbx::platform::TProgresoDescarga& progreso,
                  const std::atomic<bool>& cancelado, QString* error) override;

private:
    TdmGlobales& FGlobales;
    int FTimeOut;
};

// What the progress display shows for the counters of the file being fetched.
struct TProgresoVisible {
    int Posicion = 0; // 0..100
    QString Tiempo;   // remaining time; empty (and hidden) while it is not above 0
    QString Cantidad; // "<received> KB/<total> KB"
};
TProgresoVisible CalculaProgreso(qint64 bytesTotales, qint64 bytesRecibidos, qint64 msTranscurridos);

// The configuration of this installation's update: the web-site setting, the installation's
// public key, the running program.
qbx::platform::TConfigActualizacion ConfigActualizacion(const TdmGlobales& g);

} // namespace qbx::ventana

class TfrmWebUpdate : public QDialog {
    Q_OBJECT
public:
    TfrmWebUpdate(QWidget* AOwner, TdmGlobales& g, qbx::platform::TConfigActualizacion config);
    ~TfrmWebUpdate() override;

    // One version check; true when a newer version exists. On failure false with the reason in
    // `UltimoError()`, and for the clerk's own check (Interactivo) in LastError too. Any thread.
    bool RevisayHayUpdate(bool Interactivo);
    // Why the last check or update failed; empty when it did not.
    QString UltimoError() const;
    QString NewVersionString() const;
    qint64 Bytes2Download() const;
    qint64 BytesDownloaded() const;
    // The update was installed whole and not cancelled: the program must start again.
    bool ReinicioPermitido() const { return FReinicio; }
    bool CheckingWeb() const;
    const qbx::platform::TConfigActualizacion& Config() const;

    QLabel* lblEstado = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblTiempo = nullptr;
    QLabel* lblCantidad = nullptr;
    QPushButton* btnCancelar = nullptr;
    QTimer* Timer1 = nullptr;      // the pause before the update starts
    QTimer* tmrProgreso = nullptr; // the progress display

    // The state a check or an update running on a worker shares with the window.
    struct TEstado;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Timer1Timer();
    void tmrProgresoTimer();
    void btnCancelarClick();
    void ActualizacionTerminada();

    TdmGlobales& FGlobales;
    std::shared_ptr<TEstado> FEstado;
    QFutureWatcher<bool>* FTarea = nullptr;
    bool FReinicio = false;
    bool FIniciada = false;
};

namespace qbx::ventana {

// The main window's update check. In the background: a pause of a second, the check on the shared
// pool, and only when a newer version exists the change list and, on OK, the update; nothing is
// said otherwise. In the foreground the same at once, under `owner`. `reinicia` runs when an update
// was put in place.
void CheckNewFileVersion(QWidget* owner, TdmGlobales& g, const qbx::platform::TConfigActualizacion& config,
                         bool enSegundoPlano, const std::function<void()>& reinicia);

} // namespace qbx::ventana
