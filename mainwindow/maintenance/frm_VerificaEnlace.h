#pragma once
// TfrmVerificaEnlace ("Verifica Servidores"): whether each server of the maker's data service
// answers and whether the customs system answers through the current one, with timings, written
// into a log; then a ping of the service's host. The checks run as one task on the shared pool;
// "Cancelar" stops the customs-system calls after the current one, and the window closes only
// once the task has ended. Every failure goes into the log, never into a box.

#include <QtCore/QFuture>
#include <QtWidgets/QDialog>

#include <atomic>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TdmGlobales;

class TfrmVerificaEnlace : public QDialog {
    Q_OBJECT
public:
    TfrmVerificaEnlace(QWidget* AOwner, TdmGlobales& g);
    ~TfrmVerificaEnlace() override;

    // The pause between two calls to the customs system (2000 ms).
    void setPausaDuxelMs(int ms) { FPausaMs = ms; }
    bool Running() const { return FRunning; }
    bool TaskDone() const { return FTaskDone; }

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnPing = nullptr;
    QLabel* lblEspere = nullptr;
    QLabel* lblZODA = nullptr;
    QProgressBar* scActivityIndicator1 = nullptr;

signals:
    void verificacionTerminada();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FormShow();
    void Verifica();
    void Registra(const QString& linea);
    void btnAceptarClick();
    void btnPingClick();
    void EsperaTarea();

    TdmGlobales& FGlobales;
    std::atomic<bool> FRunning{true};
    std::atomic<bool> FTaskDone{true};
    std::atomic<int> FPausaMs{2000};
    bool FMostrado = false;
    QFuture<void> FTarea;
};
