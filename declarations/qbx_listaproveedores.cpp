/*
 * Holds one process-wide supplier list pointer in an atomic, null until set and never deleted
 * here.
 */
#include "qbx_listaproveedores.h"

#include <atomic>

namespace qbx::declaraciones {

namespace {
std::atomic<IListaProveedores*> g_lista{nullptr};
}

void EstableceListaProveedores(IListaProveedores* lista) {
    g_lista = lista;
}

IListaProveedores* ListaProveedores() {
    return g_lista;
}

} // namespace qbx::declaraciones
