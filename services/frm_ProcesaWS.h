#pragma once
// TfrmProcesaWS: the modal wait window behind which one service request runs. It starts the
// request's worker when first shown, shows what the worker reports and the seconds that pass,
// offers "Cerrar" after five minutes, and when the worker ends copies the answer's common data and
// error messages and closes itself. The caller reads the outcome through the getters, then frees it
// (the typed answers are the worker's and live until then).

#include "IDuxelWS.h"
#include "qbx_wsthreadman.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// Whether an answer's transaction number can be filed: empty, or a whole number.
bool NroTransaccionValido(const QString& NroTrans);

class TfrmProcesaWS : public QDialog, public IVentanaWS {
    Q_OBJECT
public:
    TfrmProcesaWS(QWidget* AOwner, TSolicitudWS ASolicitud);
    ~TfrmProcesaWS() override;

    QString fechaHoraTrn() const { return FfechaHoraTrn; }
    QString nroTransaccion() const { return FnroTransaccion; }
    QString texto() const { return FTexto; }
    QString Excepcion() const { return FExcepcion; }
    const QList<TMensajeError>& Errores() const { return FErrores; }
    const QStringList& MensajesError() const { return FMensajesError; }
    bool Cancelado() const { return FCancelado; }
    bool Error() const { return FError; }
    int ElapsedTime() const;
    // The worker's answers; null without worker or without that answer.
    const TRespuestaMan* RespuestaMan() const;
    const TRespuestaDec* RespuestaDec() const;
    const TRespuestaDti* RespuestaDti() const;
    const TRespuestaVarias* RespuestaVarios() const;
    // The worker, while the window has one (a test scripts its prompt through it).
    TWSThreadMan* Worker() const { return FProcesaWSThread; }

    // One tick of the seconds counter (the timer's handler).
    void ThreadTimerTimer();
    int SegCounter() const { return FSegCounter; }

    // "Cerrar": the request is abandoned; its worker frees itself later.
    void btnCancelarClick();

    QProgressBar* ProgressBar1 = nullptr;
    QProgressBar* AdvCircularProgress1 = nullptr;
    QLabel* lblProgreso = nullptr;
    QLabel* lblSegundos = nullptr;
    QLabel* lblRestante = nullptr;
    QPushButton* btnCancelar = nullptr;
    QTimer* ThreadTimer = nullptr;

    // IVentanaWS
    QWidget* Widget() override { return this; }
    void InitProgreso2() override;
    void InitProgreso() override;
    void MuestraAvance(int total, int avance, const QString& restante) override;
    void OcultaProgreso() override;
    void MuestraProgreso() override;

public slots:
    void reject() override; // Escape does nothing

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ThreadDone();

    TWSThreadMan* FProcesaWSThread = nullptr;
    QList<TMensajeError> FErrores;
    QStringList FMensajesError;
    QString FfechaHoraTrn;
    QString FnroTransaccion;
    QString FTexto;
    QString FExcepcion;
    bool FDoResume = true;
    int FSegCounter = 0;
    int FElapsed = 0;
    bool FCancelado = false;
    bool FError = false;
    bool FCerrando = false;
};
