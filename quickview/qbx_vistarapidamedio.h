#pragma once
// The quick view of the transport-means rectification: the rows of one transport means as the
// editors' field loader builds them, handed to the data-service layer, which keeps its own list.

#include "qbx_listacampos.h"
#include "qbx_mediostransporte.h"

class TdmGlobales;
class TdmReferencias;

namespace qbx::vistarapida {

class TVistaRapidaMedio final : public qbx::servicio::IVistaRapidaMedio {
public:
    // The program's module pointers, read at every load: the catalog module is created again after
    // every code-table download. While either is missing the quick view stays empty.
    TVistaRapidaMedio(TdmGlobales* const& Globales, TdmReferencias* const& Referencias);

    QList<qbx::servicio::TCampoVistaRapida> CargaCamposMedioTransporte(TItemMedioTransporte& Medio) override;

    // The rows of a field list, each with a copy of its descriptor (which points where the row's does).
    static QList<qbx::servicio::TCampoVistaRapida> Campos(const TListaCampos& Lista);

private:
    TdmGlobales* const& FGlobales;
    TdmReferencias* const& FReferencias;
};

} // namespace qbx::vistarapida
