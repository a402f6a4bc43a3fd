#pragma once
// Running one operation in a TdmPluvexDat::Transaccion and handling its failure where it happens.

#include "dm_PluvexDat.h"

#include <exception>

namespace qbx::localdb {

// Runs trabajo in a transaction started by inicio and commits what the guard owns. A failure is
// rolled back (what the guard owns) and its message handed to alFallar; the result says whether
// the work went through.
template <class F, class G>
bool intentaEnTransaccion(TdmPluvexDat& dat, TdmPluvexDat::Inicio inicio, F&& trabajo, G&& alFallar) {
    TdmPluvexDat::Transaccion t(dat, inicio);
    try {
        trabajo();
        t.Confirma();
        return true;
    } catch (const std::exception& e) {
        t.Revierte();
        alFallar(QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace qbx::localdb
