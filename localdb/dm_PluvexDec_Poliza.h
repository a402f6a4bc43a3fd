#pragma once
// The printable customs form ("póliza") of a declaration: building its data from the declaration
// and keeping it with each stored version.
// One part of the declaration store TdmPluvexDec, which derives from it.

class TdmPluvexDat;
class TdmReferencias;

class TdmPluvexDecPoliza {
public:
    TdmPluvexDecPoliza(TdmPluvexDat& Dat, TdmReferencias& Refs);
    virtual ~TdmPluvexDecPoliza();
    TdmPluvexDecPoliza(const TdmPluvexDecPoliza&) = delete;
    TdmPluvexDecPoliza& operator=(const TdmPluvexDecPoliza&) = delete;

protected:
    TdmPluvexDat& m_dat;
    TdmReferencias& m_refs;
};
