#pragma once
// The request runner: runs one service request and hands back its whole outcome as values, so a
// caller neither builds the wait window nor keeps it alive to read the answer. Editors take a
// runner from their environment; a test hands them one that answers as it is told.

#include "qbx_wsthreadman.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class QWidget;
class TfrmProcesaWS;

namespace qbx::servicio {

// What a request ended with, as the wait window reports it.
struct TResultadoSolicitud {
    bool Cancelado = false; // the clerk closed the window, or the worker was cancelled
    bool Error = false;     // the worker failed (see Excepcion)
    QString Excepcion;      // the worker's error text; "0" when the service answered nothing usable
    QList<TMensajeError> Errores;
    QStringList MensajesError; // one line per error: "code - description(reference)"
    QString FechaHoraTrn;
    QString NroTransaccion;
    QString Texto;
    int ElapsedTime = 0;
    // The typed answers, owned: those the request's family gives.
    std::optional<TRespuestaDec> RespuestaDec;
    std::optional<TRespuestaMan> RespuestaMan;
    std::optional<TRespuestaDti> RespuestaDti;
    std::optional<TRespuestaVarias> RespuestaVarios;

    bool ConErrores() const { return !Errores.isEmpty(); }
};

// The outcome the wait window holds once its request ended.
TResultadoSolicitud ResultadoDe(const TfrmProcesaWS& AVentana);

class IEjecutorSolicitudes {
public:
    virtual ~IEjecutorSolicitudes();
    // Runs the request and waits for its outcome (modal; UI thread).
    virtual TResultadoSolicitud Ejecuta(QWidget* AOwner, TSolicitudWS ASolicitud) = 0;
};

// The real one: the request runs behind the modal wait window.
class TEjecutorVentanaEspera final : public IEjecutorSolicitudes {
public:
    TResultadoSolicitud Ejecuta(QWidget* AOwner, TSolicitudWS ASolicitud) override;
};

// The program's one wait-window runner.
IEjecutorSolicitudes& EjecutorVentanaEspera();

// The runner given, or the wait window when none is.
inline IEjecutorSolicitudes& EjecutorO(IEjecutorSolicitudes* AEjecutor) {
    return AEjecutor ? *AEjecutor : EjecutorVentanaEspera();
}

} // namespace qbx::servicio
