#pragma once
// Local checks of a declaration and of a value declaration before they are sent to customs.
// One part of the declaration store TdmPluvexDec, which derives from it.
//
// Each check that fails adds one message, in the order the checks run; an empty list means the
// document may be sent. Every message begins with the tag of the part of the document it is
// about ("<CARATULA>", "<MEDIO> <n>", "<ITEM> <n>", "<GENERAL>", "<PROVEEDOR>", "<FACTURA(nro)>").
// The documents are not changed. A text counts as empty when nothing is left after trimming, an
// optional amount when it is absent (a present 0 is filled), a number when it is 0.

#include <QtCore/QDate>
#include <QtCore/QStringList>

class TdmPluvexDat;
class TdmReferencias;
struct TDatDec;
struct TDecVal;
struct TDefDatDec;
struct TItemDec;
struct TItemMedioTransporte;

class TdmPluvexDecValida {
public:
    TdmPluvexDecValida(TdmPluvexDat& Dat, TdmReferencias& Refs);
    virtual ~TdmPluvexDecValida();
    TdmPluvexDecValida(const TdmPluvexDecValida&) = delete;
    TdmPluvexDecValida& operator=(const TdmPluvexDecValida&) = delete;

    // The declaration against the field rules of its regime: the mandatory header fields, the
    // currency of the insurance and the payment form against the catalog, the header's
    // container numbers and VINs, the header totals against the items, then every transport
    // means and every item. A rule set that is missing makes none of its fields mandatory.
    QStringList ValidaTDatDec(const TDefDatDec& DefDec, const TDatDec& DatDec);
    // The value declaration: importer, suppliers, invoices and invoice items. No field rules;
    // an export date may not be later than hoy.
    QStringList ValidaTDecVal(const TDecVal& ADecVal, const QDate& hoy = QDate::currentDate());
    // One declaration item; nothing without item rules.
    QStringList ValidaTItemDec(const TDefDatDec& DefDec, const TItemDec& ItemDec);
    // One transport means, numbered Numero in its messages.
    QStringList ValidaTItemMedioTransporte(const TDefDatDec& DefDec, const TItemMedioTransporte& Medio, int Numero);

protected:
    TdmPluvexDat& m_dat;
    TdmReferencias& m_refs;
};
