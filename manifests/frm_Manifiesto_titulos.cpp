#include "frm_Manifiesto.h"

// The titles page of the manifest editor.

void TfrmManifiesto::lvTitulosColumnClick(int) {}
void TfrmManifiesto::lvTitulosSelectItem() {}
void TfrmManifiesto::lvTitulosDblClick(QTreeWidgetItem*) {}
void TfrmManifiesto::btnAgregarTitClick() {}
void TfrmManifiesto::btnDuplicarTitClick() {}
void TfrmManifiesto::btnEliminarTitClick() {}
void TfrmManifiesto::mnItmBuscarClick() {}
void TfrmManifiesto::btnBuscarTitClick() {}
void TfrmManifiesto::mnItmBuscarSiguienteClick() {}
void TfrmManifiesto::btnCuadriculaClick() {}
void TfrmManifiesto::mnItmExportarExcelClick() {}
void TfrmManifiesto::btnImportarClick() {}
void TfrmManifiesto::btnOpcionesClick() {}
void TfrmManifiesto::mnItmCreaTituloContClick() {}
void TfrmManifiesto::popuplvItemsPopup() {}
void TfrmManifiesto::lvVistaRapidaDblClick(const QModelIndex&) {}
void TfrmManifiesto::btnExpandeVistaRapidaClick() {}
void TfrmManifiesto::OrdenaTitulos() {}
void TfrmManifiesto::BuscaTitulo(const QString&) {}
void TfrmManifiesto::CargaVistaRapidaTitulo() {}
