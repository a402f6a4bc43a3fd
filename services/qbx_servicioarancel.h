#pragma once
// The maker's tariff search as the catalog's tariff dialog asks for it: the request runs behind
// its wait window.

#include "qbx_busquedaarancel_servicio.h"

namespace qbx::servicio {

class TServicioArancelQORVA : public qbx::aranceles::IServicioArancel {
public:
    qbx::aranceles::TRespuestaArancelQORVA BuscaArancelQORVA(QWidget* AOwner, const QString& APosArancel,
                                                             const QString& ATexto, bool AContarRegistros) override;
};

} // namespace qbx::servicio
