/*
 * Keeps the one service set for the whole program and hands it out by reference, falling back to
 * one that answers with empty results while the pointer is null.
 */
#include "qbx_busquedaarancel_servicio.h"

namespace qbx::aranceles {

namespace {

class ServicioAusente : public IServicioArancel {
public:
    TRespuestaArancelQORVA BuscaArancelQORVA(QWidget*, const QString&, const QString&, bool) override { return {}; }
    TResultadoReplica ReplicaTablas(QWidget*, const QStringList&, const QStringList&, const QStringList&,
                                    bool) override {
        return {};
    }
};

// Not owned: nothing here deletes it.
IServicioArancel* g_servicio = nullptr;

} // namespace

void EstableceServicioArancel(IServicioArancel* servicio) {
    g_servicio = servicio;
}

IServicioArancel& ServicioArancel() {
    static ServicioAusente ausente;
    return g_servicio ? *g_servicio : ausente;
}

} // namespace qbx::aranceles
