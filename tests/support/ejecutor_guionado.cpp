/*
 * Records each request, then settles it from the queue of outcomes or passes it on to
 * EjecutorVentanaEspera. The static builders set only the fields their case needs and leave the
 * rest at their defaults, ready for Encola.
 */
#include "ejecutor_guionado.h"

namespace qbxtest {

using qbx::servicio::TResultadoSolicitud;

TResultadoSolicitud EjecutorGuionado::Ejecuta(QWidget* AOwner, TSolicitudWS ASolicitud) {
    m_solicitudes.append(ASolicitud);
    // Runs before the queue is read, so the callback can still queue the outcome of this very
    // request.
    if (AlEjecutar)
        AlEjecutar(m_solicitudes.last());
    std::optional<TResultadoSolicitud> turno;
    bool real = m_reenvia;
    // A queued entry overrides m_reenvia both ways: an outcome makes real false, an empty optional
    // makes it true.
    if (!m_guion.isEmpty()) {
        turno = m_guion.takeFirst();
        real = !turno;
    }
    if (real)
        return qbx::servicio::EjecutorVentanaEspera().Ejecuta(AOwner, std::move(ASolicitud));
    return turno ? *turno : TResultadoSolicitud{};
}

TResultadoSolicitud EjecutorGuionado::Cancelado() {
    TResultadoSolicitud r;
    r.Cancelado = true;
    return r;
}

TResultadoSolicitud EjecutorGuionado::Fallido(const QString& AExcepcion) {
    TResultadoSolicitud r;
    r.Error = true;
    r.Excepcion = AExcepcion;
    return r;
}

TResultadoSolicitud EjecutorGuionado::SinRespuesta() {
    TResultadoSolicitud r;
    r.Excepcion = QStringLiteral("0");
    return r;
}

TResultadoSolicitud EjecutorGuionado::ConErrores(const QList<TMensajeError>& AErrores, const QString& AFechaHora,
                                                 const QString& ANroTrn) {
    TResultadoSolicitud r;
    r.FechaHoraTrn = AFechaHora;
    r.NroTransaccion = ANroTrn;
    r.Errores = AErrores;
    // Code E1, description Bad and reference 7 become "E1 - Bad(7)".
    for (const TMensajeError& m : AErrores)
        r.MensajesError.append(m.codError + QStringLiteral(" - ") + m.descripcion + QLatin1Char('(') + m.refAdicional +
                               QLatin1Char(')'));
    TRespuestaDec resp;
    resp.fechaHoraTrn = AFechaHora;
    resp.nroTransaccion = ANroTrn;
    resp.DatErr.emplace();
    resp.DatErr->Mensages = AErrores;
    r.RespuestaDec = std::move(resp);
    return r;
}

TResultadoSolicitud EjecutorGuionado::ConRespuesta(TRespuestaDec ARespuesta) {
    TResultadoSolicitud r;
    // These reads must stay ahead of the move below, which gives away the contents of ARespuesta.
    r.FechaHoraTrn = ARespuesta.fechaHoraTrn;
    r.NroTransaccion = ARespuesta.nroTransaccion;
    r.Texto = ARespuesta.texto;
    r.RespuestaDec = std::move(ARespuesta);
    return r;
}

} // namespace qbxtest
