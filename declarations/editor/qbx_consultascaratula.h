#pragma once
// What the declaration editor's header asks of the layers above it: the value-declaration
// family's list of stored suppliers, from which "Buscar/Agregar proveedor" takes the supplier's
// name and address, and the table-download window behind the RTN searches and "Replicar RTN desde
// DUXEL". The program hands both over once. Without the list the supplier button opens nothing;
// without the download window the RTN searches and the download open nothing.

#include <optional>

class IReplicaTablas;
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

void EstableceReplicaTablas(IReplicaTablas* replica);
IReplicaTablas* ReplicaTablas();

} // namespace qbx::declaraciones
