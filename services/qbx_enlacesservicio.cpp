/*
 * Holds three process-wide links to objects of the upper layers, each with a setter and a getter
 * that returns null until a link is set.
 */
#include "qbx_enlacesservicio.h"

#include <atomic>

namespace qbx::servicio {

namespace {
// Atomic because worker threads read them too; this guards the pointer, not the lifetime of its
// object.
std::atomic<ILiquidacionLocal*> g_liquidacion{nullptr};
std::atomic<IAlmacenClientes*> g_clientes{nullptr};
std::atomic<IReceptorNotificaciones*> g_receptor{nullptr};
} // namespace

void EstableceLiquidacionLocal(ILiquidacionLocal* liquidacion) {
    g_liquidacion = liquidacion;
}

ILiquidacionLocal* LiquidacionLocal() {
    return g_liquidacion;
}

void EstableceClientes(IAlmacenClientes* clientes) {
    g_clientes = clientes;
}

IAlmacenClientes* Clientes() {
    return g_clientes;
}

void EstableceReceptorNotificaciones(IReceptorNotificaciones* receptor) {
    g_receptor = receptor;
}

IReceptorNotificaciones* ReceptorNotificaciones() {
    return g_receptor;
}

} // namespace qbx::servicio
