#pragma once
// The declaration store's column lists that other parts of the program read, so that a column is
// still named once: the table of a version's transport means (DATDECMT), whose rows the quick view
// edits in place and the printed declaration lists.

#include "qbx_columnas.h"
#include "qbx_rec_comun.h"

namespace qbx::localdb::dec::tablas {

extern const mapa::Tabla<TItemMedioTransporte> kMedios; // DATDECMT

} // namespace qbx::localdb::dec::tablas
