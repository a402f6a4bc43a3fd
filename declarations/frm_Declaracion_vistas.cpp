// TfrmDeclaracion: the quick-view panels of the item and transport-means lists and their in-place
// edits.

#include "frm_Declaracion.h"

void TfrmDeclaracion::CreaVistasRapidas() {}

void TfrmDeclaracion::CargaVistasSeleccion(QTreeView* ALista, bool ASeleccion) {
    Q_UNUSED(ALista);
    Q_UNUSED(ASeleccion);
}

void TfrmDeclaracion::RecargaVistaRapidaItem() {}

void TfrmDeclaracion::RecargaVistaRapidaMedio() {}

void TfrmDeclaracion::VaciaVistasRapidas() {}
