/*
 * Keeps two program-wide interface pointers, null until set, in atomics so that they can be
 * exchanged between threads; nothing here deletes the objects behind them.
 */
#include "qbx_consultascaratula.h"

#include <atomic>

namespace qbx::declaraciones {

namespace {
std::atomic<IListaProveedores*> g_lista{nullptr};
std::atomic<IReplicaTablas*> g_replica{nullptr};
} // namespace

void EstableceListaProveedores(IListaProveedores* lista) {
    g_lista = lista;
}

IListaProveedores* ListaProveedores() {
    return g_lista;
}

void EstableceReplicaTablas(IReplicaTablas* replica) {
    g_replica = replica;
}

IReplicaTablas* ReplicaTablas() {
    return g_replica;
}

} // namespace qbx::declaraciones
