#pragma once

// The customs records exchanged with the maker's data service and kept in files and
// in the document database: declarations, value declarations, manifests, transits,
// their requests and the answers. Each class lists its fields once (QBX_FIELDS_...),
// in the order of its JSON form.
//
// The records live in one header per document family; this header gathers them all.
// A unit that needs one family only may include that family's header instead.

#include "qbx_rec_comun.h"
#include "qbx_rec_declaracion.h"
#include "qbx_rec_decval.h"
#include "qbx_rec_deposito.h"
#include "qbx_rec_imagenes.h"
#include "qbx_rec_manifiesto.h"
#include "qbx_rec_respuestas.h"
#include "qbx_rec_solicitudes.h"
#include "qbx_rec_transito.h"
