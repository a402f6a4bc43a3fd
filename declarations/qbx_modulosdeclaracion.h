#pragma once
// The modules the declaration editor works with; all must outlive it.

class TdmGlobales;
class TdmPluvexDat;
class TdmPluvexDec;
class TdmReferencias;

namespace qbx::declaraciones {

struct TModulosDeclaracion {
    TdmGlobales& G;
    TdmReferencias& Ref;
    TdmPluvexDat& Dat;
    TdmPluvexDec& Dec;
};

} // namespace qbx::declaraciones
