#pragma once
// Value declarations (DEVA) of the declaration store: their header, suppliers, invoices and
// invoice items, numbering, registration, status, association, rewrite and deletion.
// One part of the declaration store TdmPluvexDec, which derives from it.
//
// Tables: DECVAL (one row per value declaration), DECVALP (one per supplier, each a DEVA of its
// own), DECVALF (one per invoice) and DECVALL (one per invoice item). Suppliers, invoices and
// items are numbered 1, 2, 3 ... by their position at every write; a supplier keeps its NUMID
// across rewrites, and the registration and status updates find it by that number.
//
// Transactions follow the one-transaction rule of TdmPluvexDat, judged on the calling thread's
// connection. Each operation says which of three modes it uses:
//   own          begins a transaction, ends it (or rolls it back) itself;
//   join-or-own  begins one only when none is open, and then commits only that one;
//   caller's     no transaction handling; errors pass to the caller.

#include "Comunes.h"
#include "IDuxelWS.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class TdmPluvexDat;
class TdmReferencias;

class TdmPluvexDecVal {
public:
    TdmPluvexDecVal(TdmPluvexDat& Dat, TdmReferencias& Refs);
    virtual ~TdmPluvexDecVal();
    TdmPluvexDecVal(const TdmPluvexDecVal&) = delete;
    TdmPluvexDecVal& operator=(const TdmPluvexDecVal&) = delete;

    // The tables DECVAL, DECVALP, DECVALF and DECVALL in their current layout, with their indexes
    // and the generators GEN_NROIDDECVAL and GEN_PROVNUMID, one statement per entry, for a
    // database that has none of them.
    static QStringList SentenciasCreacion();

    // ---- reading and writing ----

    // The value declaration, none when the key is not stored; with Completa its suppliers (most
    // recently accepted first), invoices and items too. Join-or-own. A failure shows "ERROR" and
    // gives none.
    std::optional<TDecVal> LeeDeclaracionValor(int AnioId, int NroId, bool Completa);
    // Inserts a new value declaration (this year, next number) with all its suppliers, invoices and
    // items, writes the key into DecVal and stores the importer as a client. Join-or-own: a failure
    // in its own transaction rolls back, shows "ERROR" and gives none; inside a caller's
    // transaction it throws qbx::Error with the same text.
    std::optional<TItemListaDecVal> GuardaDeclaracionValor(TDecVal& DecVal);
    // One supplier row with its invoices and their items; a supplier without a number (NumId below
    // 1) draws one and keeps it in the record. Caller's transaction.
    void GuardaProvedor(int AnioId, int NroId, int ProvId, TProveedor& Provedor);
    // One invoice row with its items. Caller's transaction.
    void GuardaFactura(int AnioId, int NroId, int ProvId, int FactId, const TFactura& Factura);
    // One invoice item row. Caller's transaction.
    void GuardaItemFactura(int AnioId, int NroId, int ProvId, int FactId, int NroItem, const TItemDecValor& Item);
    // Records that the invoices of ADecVal (those with invoice data) went into the declaration
    // (AnioId, NroId). Own transaction; a failure rolls back silently.
    void ActualizaFacturas(const TDecVal& ADecVal, int AnioId, int NroId);
    // The registered, not yet associated supplier sheets of one importer's value declarations
    // created from the day of AFechaIni to the end of the day of AFechaFin, newest first: one entry
    // per unassociated supplier, each a copy of its value declaration holding only that supplier.
    // Own transaction; a failure ends it and throws.
    QList<TDecVal> ObtieneListaDecValsSinAsociar(const QString& ARtn, TDateTime AFechaIni, TDateTime AFechaFin);

    // ---- small updates ----

    // The user's notes. Own transaction; a failure rolls back and is not reported.
    void ActualizaObsDecVal(const QString& Observaciones, int AnioId, int NroId);
    // Marks the suppliers (by their DVA number) as associated with the declaration AIdregistro,
    // now. Own transaction; a failure rolls back, shows "ERROR" and gives false.
    bool ActualizaAsociacion(const QString& AIdregistro, const QList<TProveedor>& AProvedores);
    // Next supplier number (GEN_PROVNUMID); 0 without a row. Join-or-own; errors pass on.
    int ObtieneNumIdProveedor();
    // Next value-declaration number (GEN_NROIDDECVAL); 0 without a row. Caller's transaction.
    int ObtieneNroIdDecVal();
    // Status of the supplier whose NUMID is AProvId. Own transaction; a failure shows "ERROR".
    void ActualizaEstatusDEVA(int AAnioId, int ANroId, int AProvId, int AEstatus);
    // The supplier (by NUMID) registered with its DVA number now, status 2. False at once for an
    // empty number. Own transaction; a failure rolls back, shows "ERROR" and gives false.
    bool GuardaRegistroDEVA(int AAnioId, int ANroId, int AProvId, const QString& AIdRegistro);

    // ---- rewrite and deletion ----

    // Rewrites a stored value declaration: its header row, then its suppliers, invoices and items
    // anew, then the importer as a client. Join-or-own, with the failure handling of
    // GuardaDeclaracionValor (false instead of none).
    bool ModificaDeclaracionValor(int AnioId, int NroId, TDecVal& DecVal);
    // Deletes the suppliers, invoices and items, and with ConEncabezado the header row first.
    // Caller's transaction.
    void BorraDeclaracionValor(int AnioId, int NroId, bool ConEncabezado);
    // Deletes the whole value declaration. Own transaction; a failure rolls back, shows "ERROR" and
    // gives false.
    bool EliminaDeclaracionValor(int AnioId, int NroId);

protected:
    TdmPluvexDat& m_dat;
    TdmReferencias& m_refs;

private:
    class EscritorDecVal;
    void escribeCliente(const TDecVal& DecVal);
};
