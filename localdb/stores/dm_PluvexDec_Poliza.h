#pragma once
// The printable customs form ("póliza") of a declaration: building its data from the declaration
// and keeping it with each stored version.
// One part of the declaration store TdmPluvexDec, which derives from it.
//
// The builder reads the form settings of the global module (dmGlobales, which must exist), the
// catalog lookups of TdmReferencias and the clients of the document database.

#include "Comunes.h"
#include "IDuxelWS.h"
#include "qbx_instantaneas.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class TdmPluvexDat;
class TdmReferencias;

class TdmPluvexDecPoliza {
public:
    TdmPluvexDecPoliza(TdmPluvexDat& Dat, TdmReferencias& Refs);
    virtual ~TdmPluvexDecPoliza();
    TdmPluvexDecPoliza(const TdmPluvexDecPoliza&) = delete;
    TdmPluvexDecPoliza& operator=(const TdmPluvexDecPoliza&) = delete;

    // Fills Poliza from the declaration: a new form when Poliza is empty, otherwise a refresh of
    // the given one that keeps what the clerk typed where the declaration did not change.
    // ANumeroItems: the most declaration items that get lines (999999 for all). The declaration's
    // tax totals are ordered and rounded to cents in place, and the global transport mode
    // (TipoMan) is set from its manifest. On an error its text is shown in an "ERROR" box and
    // the answer is false; the form keeps what was filled so far.
    bool CreaTPoliza(int AnioId, int NroId, TDatDec& DatDec, std::optional<TPoliza>& Poliza, bool EsTransito,
                     int ANumeroItems);

    // The lines of the form for the items: description lines, vehicle lines, blank and separator
    // lines, padded to the twelve-line layout and closed by the totals line. AddDatosVeh turns the
    // vehicle data on; AUnidadCaratula is the declaration's unit; DoGenPalabras re-wraps the
    // descriptions to the longest line of the settings.
    QList<TItemPoliza> CreaItemsPoliza(int AnioId, int NroId, bool EsTransito, bool AddDatosVeh,
                                       const QString& AUnidadCaratula, const QList<TItemDec>& DatDecItems,
                                       bool DoGenPalabras, int ANumeroItems);

    // The stored form of a declaration version; none when the version or its form does not
    // exist, or on an error (shown in an "ERROR" box).
    std::optional<TPoliza> LeePoliza(int AnioId, int NroId, const QString& IdSolicitud);
    // The form held in the declaration's own Poliza bytes; none when it holds none, or on an
    // error (shown in an "ERROR" box).
    std::optional<TPoliza> LeePoliza(const TDatDec& DatDec);

    // Stores the form with the version, or clears the stored one when Poliza is null. True when
    // the statement ran; false on an error (shown in an "ERROR" box) or when the form could not
    // be packed (nothing is written then).
    bool ModificaPoliza(int AnioId, int NroId, const TPoliza* Poliza, const QString& IdSolicitud);
    // ModificaPoliza without a form.
    bool BorraPoliza(int AnioId, int NroId, const QString& IdSolicitud);

protected:
    TdmPluvexDat& m_dat;
    TdmReferencias& m_refs;
};
