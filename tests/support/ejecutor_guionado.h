#pragma once
// A request runner for tests: it keeps every request it is handed and answers with the outcomes
// queued for it, in order; once they are used up (or where a real turn is queued) it hands the
// request to the wait window, so the loopback data service answers it.

#include "qbx_ejecutorsolicitudes.h"

#include <QtCore/QList>

#include <functional>
#include <optional>

namespace qbxtest {

class EjecutorGuionado : public qbx::servicio::IEjecutorSolicitudes {
public:
    using TResultadoSolicitud = qbx::servicio::TResultadoSolicitud;

    // The next request answers with this outcome.
    void Encola(TResultadoSolicitud AResultado) { m_guion.append(std::move(AResultado)); }
    // The next request goes to the wait window.
    void EncolaReal() { m_guion.append(std::nullopt); }
    // With nothing queued: to the wait window (the default) or an empty outcome.
    void setReenviaSinGuion(bool AReenvia) { m_reenvia = AReenvia; }

    // Called with each request before it is answered (e.g. to check the state it is sent in).
    std::function<void(const TSolicitudWS&)> AlEjecutar;

    const QList<TSolicitudWS>& Solicitudes() const { return m_solicitudes; }
    int Llamadas() const { return static_cast<int>(m_solicitudes.size()); }
    int Pendientes() const { return static_cast<int>(m_guion.size()); }

    TResultadoSolicitud Ejecuta(QWidget* AOwner, TSolicitudWS ASolicitud) override;

    // Outcomes that tests often need.
    static TResultadoSolicitud Cancelado();
    static TResultadoSolicitud Fallido(const QString& AExcepcion);
    static TResultadoSolicitud SinRespuesta();
    static TResultadoSolicitud ConErrores(const QList<TMensajeError>& AErrores, const QString& AFechaHora = {},
                                          const QString& ANroTrn = {});
    static TResultadoSolicitud ConRespuesta(TRespuestaDec ARespuesta);

private:
    QList<std::optional<TResultadoSolicitud>> m_guion;
    QList<TSolicitudWS> m_solicitudes;
    bool m_reenvia = true;
};

} // namespace qbxtest
