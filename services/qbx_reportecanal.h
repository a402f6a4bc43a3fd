#pragma once
// The channel report of a declaration, which the printing layer builds. The result window of a
// channel request prints through this interface; the program hands the printing layer's
// implementation over once at start-up (app/qbx_vinculos.cpp).

class QWidget;

namespace qbx::servicio {

class IReporteCanal {
public:
    virtual ~IReporteCanal() = default;
    // Previews the channel report of the declaration AnioId/NroId over AOwner. Throws on failure;
    // the caller shows the message.
    virtual void ShowReporteCanal(QWidget* AOwner, int AnioId, int NroId) = 0;
};

// Hand-over (not owned; it must outlive its use). Null takes it back.
void EstableceReporteCanal(IReporteCanal* reporte);
// What was handed over, or null.
IReporteCanal* ReporteCanal();

} // namespace qbx::servicio
