/*
 * Binds the caller's two references, which must outlive the object.
 */
#include "dm_PluvexDec_Valida.h"

TdmPluvexDecValida::TdmPluvexDecValida(TdmPluvexDat& Dat, TdmReferencias& Refs) : m_dat(Dat), m_refs(Refs) {}

TdmPluvexDecValida::~TdmPluvexDecValida() = default;
