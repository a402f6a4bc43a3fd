/*
 * Keeps one shared pointer to the editors' interface, null until set; it is stored without taking
 * ownership.
 */
#include "qbx_editoreshistorico.h"

#include <atomic>

namespace qbx::historico {

namespace {
std::atomic<IEditoresHistorico*> g_editores{nullptr};
}

void EstableceEditoresHistorico(IEditoresHistorico* editores) {
    g_editores = editores;
}

IEditoresHistorico* EditoresHistorico() {
    return g_editores;
}

} // namespace qbx::historico
