#pragma once
// What the declaration editor asks of the value-declaration family: the list of stored suppliers,
// from which "Buscar/Agregar proveedor" takes the supplier's name and address. The family lives
// above the declaration editors; the program hands its list over once. Without it the button opens
// nothing.

#include <optional>

class QWidget;

namespace qbx::declaraciones {

class IListaProveedores {
public:
    virtual ~IListaProveedores() = default;
    // Shows the stored-supplier list modally over AOwner: the number of the supplier chosen with a
    // double click; none when the list was closed any other way.
    virtual std::optional<int> EligeProveedor(QWidget* AOwner) = 0;
};

void EstableceListaProveedores(IListaProveedores* lista);
IListaProveedores* ListaProveedores();

} // namespace qbx::declaraciones
