#include "dm_PluvexDec_Poliza.h"

TdmPluvexDecPoliza::TdmPluvexDecPoliza(TdmPluvexDat& Dat, TdmReferencias& Refs) : m_dat(Dat), m_refs(Refs) {}

TdmPluvexDecPoliza::~TdmPluvexDecPoliza() = default;
