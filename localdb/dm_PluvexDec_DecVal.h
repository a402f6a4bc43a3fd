#pragma once
// Value declarations (DEVA) of the declaration store: their header, suppliers, invoices and
// invoice items, numbering, registration, status, association, rewrite and deletion.
// One part of the declaration store TdmPluvexDec, which derives from it.

class TdmPluvexDat;
class TdmReferencias;

class TdmPluvexDecVal {
public:
    TdmPluvexDecVal(TdmPluvexDat& Dat, TdmReferencias& Refs);
    virtual ~TdmPluvexDecVal();
    TdmPluvexDecVal(const TdmPluvexDecVal&) = delete;
    TdmPluvexDecVal& operator=(const TdmPluvexDecVal&) = delete;

protected:
    TdmPluvexDat& m_dat;
    TdmReferencias& m_refs;
};
