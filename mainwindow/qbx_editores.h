#pragma once
// The editor families the main window opens, one interface each, declared by the folder whose
// editors implement it (qbx_editoresdeclaracion.h, qbx_editoresdecvalor.h, qbx_editoresmanifiesto.h).
// The program hands them over when it creates the window; a test hands its own.

namespace qbx::declaraciones {
class IEditoresDeclaracion;
}
namespace qbx::decvalor {
class IEditoresDecValor;
}
namespace qbx::manifiestos {
class IEditoresManifiesto;
}

namespace qbx::ventana {

// The modes an editor opens in.
inline constexpr int kModoNuevo = 1;
inline constexpr int kModoConsulta = 3;

using qbx::declaraciones::IEditoresDeclaracion;
using qbx::decvalor::IEditoresDecValor;
using qbx::manifiestos::IEditoresManifiesto;

struct TEditores {
    IEditoresDeclaracion* Declaraciones = nullptr;
    IEditoresDecValor* DecValor = nullptr;
    IEditoresManifiesto* Manifiestos = nullptr;
};

} // namespace qbx::ventana
