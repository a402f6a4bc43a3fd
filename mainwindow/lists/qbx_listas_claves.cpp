#include "qbx_listas.h"
#include "qbx_modelolista.h"

namespace qbx::mainwindow {

TItemListaDec* TListasPrincipales::BuscaDeclaracion(int AnioId, int NroId) const {
    // A key is listed once at most (the model keeps one row per key), so its row is the first.
    auto* modelo = qobject_cast<TModeloLista*>(Modelo(TipoLista::Declaraciones));
    TFila* fila = modelo ? modelo->Busca(AnioId, NroId) : nullptr;
    return fila ? fila->dec.get() : nullptr;
}

} // namespace qbx::mainwindow
