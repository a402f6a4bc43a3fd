#pragma once
// TdmPluvexDec: the declaration store. It keeps customs declarations and value declarations in the
// document database, whose connection and transactions belong to TdmPluvexDat.

#include "dm_PluvexDec_DecVal.h"
#include "dm_PluvexDec_Poliza.h"
#include "dm_PluvexDec_Valida.h"

class TdmPluvexDec : public TdmPluvexDecVal, public TdmPluvexDecValida, public TdmPluvexDecPoliza {
public:
    TdmPluvexDec(TdmPluvexDat& Dat, TdmReferencias& Refs);
    ~TdmPluvexDec() override;
};
