// TfrmDecValor: the supplier editor opened from the supplier list.

#include "frm_DecValor.h"

#include "frm_Proveedor.h"

// Opens the modal supplier editor on the given header and supplier, and returns the edited
// supplier after OK or nullopt after any other ending.
std::optional<TProveedor> TfrmDecValor::EditaProveedor(const std::optional<TDecVal>& AEncabezado,
                                                       const TProveedor* AProveedor, int AModo) {
    TfrmProveedor editor(this, M, AEncabezado ? &*AEncabezado : nullptr, AProveedor, AModo);
    if (editor.exec() != QDialog::Accepted)
        return std::nullopt;
    return editor.Provedor();
}
