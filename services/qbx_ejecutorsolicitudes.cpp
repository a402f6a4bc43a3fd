/*
 * Runs a service request behind the modal wait window and turns what the window holds into a plain
 * value. Ejecuta builds the window, blocks in exec() and copies the outcome before the window is
 * destroyed.
 */
#include "qbx_ejecutorsolicitudes.h"

#include "frm_ProcesaWS.h"

namespace qbx::servicio {

IEjecutorSolicitudes::~IEjecutorSolicitudes() = default;

// The window must still be alive here. An answer pointer that is null leaves its optional empty.
TResultadoSolicitud ResultadoDe(const TfrmProcesaWS& AVentana) {
    TResultadoSolicitud r;
    r.Cancelado = AVentana.Cancelado();
    r.Error = AVentana.Error();
    r.Excepcion = AVentana.Excepcion();
    r.Errores = AVentana.Errores();
    r.MensajesError = AVentana.MensajesError();
    r.FechaHoraTrn = AVentana.fechaHoraTrn();
    r.NroTransaccion = AVentana.nroTransaccion();
    r.Texto = AVentana.texto();
    r.ElapsedTime = AVentana.ElapsedTime();
    // The answers belong to the worker, which goes with the window: copy them out.
    if (const TRespuestaDec* p = AVentana.RespuestaDec())
        r.RespuestaDec = *p;
    if (const TRespuestaMan* p = AVentana.RespuestaMan())
        r.RespuestaMan = *p;
    if (const TRespuestaDti* p = AVentana.RespuestaDti())
        r.RespuestaDti = *p;
    if (const TRespuestaVarias* p = AVentana.RespuestaVarios())
        r.RespuestaVarios = *p;
    return r;
}

TResultadoSolicitud TEjecutorVentanaEspera::Ejecuta(QWidget* AOwner, TSolicitudWS ASolicitud) {
    TfrmProcesaWS espera(AOwner, std::move(ASolicitud));
    espera.exec();
    // The result is built before espera is destroyed, so nothing in it points into the window.
    return ResultadoDe(espera);
}

IEjecutorSolicitudes& EjecutorVentanaEspera() {
    // Built on the first call and kept until the program ends.
    static TEjecutorVentanaEspera ejecutor;
    return ejecutor;
}

} // namespace qbx::servicio
