/*
 * Keeps one process-wide atomic pointer to the channel report, null until it is set.
 */
#include "qbx_reportecanal.h"

#include <atomic>

namespace qbx::servicio {

namespace {
std::atomic<IReporteCanal*> g_reporteCanal{nullptr};
} // namespace

void EstableceReporteCanal(IReporteCanal* reporte) {
    g_reporteCanal = reporte;
}

IReporteCanal* ReporteCanal() {
    return g_reporteCanal;
}

} // namespace qbx::servicio
