#pragma once
// The correction requests of a presented manifest, prepared locally and kept by the manifest store
// as its pending request: the header correction, and the modification, addition and deletion of a
// title. Each leaves the manifest's row in the status of its request (3, 6, 7 or 8) until
// "Corregir" sends it.

#include "qbx_comandosman.h"

class QObject;

namespace qbx::ventana {

class TCorreccionesMan {
public:
    explicit TCorreccionesMan(const TEntornoComandosMan& entorno);

    // "Modificar Datos Generales": a new header correction of a presented manifest (status 2), or
    // the pending one edited again (status 3).
    void mnItmModificaDatosTituloClick();
    // "Modificar Titulo" (Sender named mnItmModificatitulo) or "Eliminar Titulo" (any other).
    void mnItmModificatituloClick(QObject* Sender);
    // "Agregar Titulo".
    void mnItmAgregarTituloClick();

private:
    // The selected row when it has the status; none otherwise.
    TItemListaMan* SeleccionadoConEstatus(std::initializer_list<int> estatus) const;
    // The stored request shows on the row, and in the manifest's history.
    void SolicitudGuardada(int AnioId, int NroId, int Estatus, const QString& accion, const QString& descripcion);

    TEntornoComandosMan e;
};

} // namespace qbx::ventana
