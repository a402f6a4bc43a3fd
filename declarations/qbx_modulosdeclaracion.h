#pragma once
// The modules the declaration editor works with; all must outlive it.

class TdmGlobales;
class TdmPluvexDat;
class TdmPluvexDec;
class TdmReferencias;

namespace qbx::aranceles {
class IServicioArancel;
} // namespace qbx::aranceles

namespace qbx::servicio {
class IEjecutorSolicitudes;
} // namespace qbx::servicio

namespace qbx::declaraciones {

struct TModulosDeclaracion {
    TdmGlobales& G;
    TdmReferencias& Ref;
    TdmPluvexDat& Dat;
    TdmPluvexDec& Dec;
    // row commands: the tariff search of the item editor the lists open; none, no search.
    qbx::aranceles::IServicioArancel* Arancel = nullptr;
    // the service requests the commands send; none, the wait window.
    qbx::servicio::IEjecutorSolicitudes* Ejecutor = nullptr;
};

} // namespace qbx::declaraciones
