#include "frm_Manifiesto.h"

// The operations page of the manifest editor and the recovery from the customs system.

void TfrmManifiesto::lvOperacionesSelectItem() {}
void TfrmManifiesto::lvOperacionesDblClick(QTreeWidgetItem*) {}
void TfrmManifiesto::btnProcesarMovClick() {}
void TfrmManifiesto::btnCancelarMovClick() {}
void TfrmManifiesto::btnReversaPresClick() {}
void TfrmManifiesto::btnRecuperarClick() {}
void TfrmManifiesto::mnItmManCompletoClick() {}
void TfrmManifiesto::mnItmTitDecTraExpClick() {}
void TfrmManifiesto::CargaPanelRegistro(const TRegistroMan*) {}
void TfrmManifiesto::CargaPanelPresentacion(const TRegistroMan*) {}
void TfrmManifiesto::CargaOperaciones() {}
void TfrmManifiesto::RecuperaDeDuxel(bool) {}
