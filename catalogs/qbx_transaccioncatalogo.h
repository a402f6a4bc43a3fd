#pragma once
// The transaction of one catalog operation, as a scoped guard over the calling thread's
// connection, so that no path out of the operation (an early return, an exception) leaves it open.

#include "dm_Referencias.h"

// Joins the transaction open on the calling thread's connection, or owns the one it starts when
// none is (the module's BeginTransaction tells which). Only the owner ends the transaction:
// - Confirma() commits it and answers false when the commit failed (the module has rolled it back
//   then); with nothing of its own left to end it answers true;
// - leaving the scope without Confirma() rolls it back.
// A joined transaction is never ended here: its owner commits or rolls back the whole work.
//
//     CatalogTransaction t(ref);
//     ... statements ...
//     if (!t.Confirma()) ...
class CatalogTransaction {
public:
    explicit CatalogTransaction(TdmReferencias& ref)
        : m_ref(ref), m_propia(ref.BeginTransaction()), m_pendiente(m_propia) {}
    ~CatalogTransaction() { Revierte(); }
    CatalogTransaction(const CatalogTransaction&) = delete;
    CatalogTransaction& operator=(const CatalogTransaction&) = delete;

    bool EsPropia() const { return m_propia; }
    bool Confirma() {
        if (!m_pendiente)
            return true;
        m_pendiente = false;
        return m_ref.EndTransaction();
    }
    // Rolls back now what the guard owns.
    void Revierte() {
        if (!m_pendiente)
            return;
        m_pendiente = false;
        m_ref.BackoutTransaction();
    }

private:
    TdmReferencias& m_ref;
    const bool m_propia;
    bool m_pendiente;
};

// The read form: the same start, and at the end of its scope, whatever happened, it commits what
// it owns (a read changes nothing, so there is nothing to undo; a failing commit is rolled back
// by the module).
class CatalogReadTransaction : public CatalogTransaction {
public:
    using CatalogTransaction::CatalogTransaction;
    ~CatalogReadTransaction() { Confirma(); }
};
