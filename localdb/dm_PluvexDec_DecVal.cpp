#include "dm_PluvexDec_DecVal.h"

TdmPluvexDecVal::TdmPluvexDecVal(TdmPluvexDat& Dat, TdmReferencias& Refs) : m_dat(Dat), m_refs(Refs) {}

TdmPluvexDecVal::~TdmPluvexDecVal() = default;
