/*
 * Builds the store by handing both references to each base part.
 */
#include "dm_PluvexDec.h"

TdmPluvexDec::TdmPluvexDec(TdmPluvexDat& Dat, TdmReferencias& Refs)
    : TdmPluvexDecVal(Dat, Refs), TdmPluvexDecValida(Dat, Refs), TdmPluvexDecPoliza(Dat, Refs) {}

TdmPluvexDec::~TdmPluvexDec() = default;
