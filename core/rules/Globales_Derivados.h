#pragma once

// Documents built from other documents, so that a clerk need not type again what is
// already on file, and two cleaners that strip attached files before a document is
// copied or sent. Each builder returns a new record that belongs to the caller.

#include "Comunes.h"
#include "IDuxelWS.h"

#include <functional>
#include <optional>

namespace qbx {

// What the builders read from the global module's settings and the catalog; the caller
// fills it from TdmGlobales and TdmReferencias.
struct DerivedDocSettings {
    qint32 UserId = 0; // the declarant
    QString Rtn;       // the broker's tax id
    bool IncluirDADVA = false;
    bool IncluirVIN = false;
    QString TxtVIN;
    bool IncluirCHASIS = false;
    QString TxtCHASIS;
    bool IncluirMOTOR = false;
    QString TxtMOTOR;
    bool IncluirCILIN = false;
    QString TxtCILIN;
    bool IncluirCOMB = false;
    QString TxtCOMB;
    // The statistical unit of a tariff position.
    std::function<QString(const QString& Codigo)> ObtieneUnidadEstadistica;
};

// A declaration of regime Tipo from a value declaration: one item per invoice item of
// every invoice that has its invoice data and value detail; freight, insurance and
// other costs either taken per item or, with the Prorratea flags, from the invoices
// and spread over the items by FOB value. No declaration when DecVal is null.
std::optional<TDatDec> CreaDecdeDecVal(const TDecVal* DecVal, const QString& Tipo, bool AGenDocDVA, bool ProrrateaF,
                                       bool ProrrateaS, bool ProrrateaO, bool AConcatenaDescCaract,
                                       const DerivedDocSettings& AAjustes);

// Spreads Monto over the items in proportion to their FOB value against Base, each share
// rounded to cents (at least 0.01 for an item with FOB), the last item taking what is
// left. Campo names the field: "B" packages, "F" freight, "O" other costs, "S" insurance,
// "P" gross and net weight. A share of 0 or less removes the field. Always true.
bool ProrrateaItemsDec(QChar Campo, TDatDec& DatDec, double Base, double Monto);

// A declaration of regime Tipo from a manifest: one item per title, or, for the regimes
// of empty and full containers ("3052", "3053", "5300"), one item per container. No
// declaration when DatMan is null.
std::optional<TDatDec> CreaDecdeMan(const TDatMan* DatMan, const QString& Tipo, const DerivedDocSettings& AAjustes);

TItemDecValor CreaItemValdeItemDec(const TItemDec& AItemDec, const DerivedDocSettings& AAjustes);
TItemDtiDB CreaItemDTIdeItemDec(const TItemDec& AItemDec);

// Every document of the header and of the items keeps its entry but loses its image.
void LimpiaImagenesDatDec(TDatDec& ADatDec);
// The documents of the manifest and of every title are dropped.
void LimpiaDocumentos(TDatMan& ADatMan);

} // namespace qbx
