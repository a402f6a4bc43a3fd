#pragma once
// Local checks of a declaration and of a value declaration before they are sent to customs.
// One part of the declaration store TdmPluvexDec, which derives from it.

class TdmPluvexDat;
class TdmReferencias;

class TdmPluvexDecValida {
public:
    TdmPluvexDecValida(TdmPluvexDat& Dat, TdmReferencias& Refs);
    virtual ~TdmPluvexDecValida();
    TdmPluvexDecValida(const TdmPluvexDecValida&) = delete;
    TdmPluvexDecValida& operator=(const TdmPluvexDecValida&) = delete;

protected:
    TdmPluvexDat& m_dat;
    TdmReferencias& m_refs;
};
