/*
 * Turns the update callbacks of the list into lines of text in one shared log, so a test can
 * compare both the calls and their order with a plain string list. Added rows are also kept here,
 * and the current selection is whatever the test sets.
 */
#pragma once
// A recording stand-in of the main window's lists, for the declaration editor's tests.

#include "Comunes.h"
#include "actualizador_vacio.h"
#include "qbx_rec_declaracion.h"

#include <QtCore/QStringList>

#include <memory>
#include <vector>

namespace qbxtest {

// The main window's declaration list as the save sees it: what it was told, in order.
class Listas : public ActualizadorVacio {
public:
    QStringList llamadas;
    // Owns the added rows. The raw pointers handed out stay valid when the vector grows, since
    // only the unique_ptrs move.
    std::vector<std::unique_ptr<TItemListaDec>> filas;
    TItemListaDec* seleccionada = nullptr;

    TItemListaDec* AgregaItemDeclaracion(std::unique_ptr<TItemListaDec> ItemDec, const TDatDec& DatDec, bool Insertar,
                                         bool ABulk) override {
        // Logged before the move below, which leaves ItemDec null.
        llamadas << QStringLiteral("agrega %1/%2 estatus %3 %4 %5 %6")
                        .arg(ItemDec->AnioId)
                        .arg(ItemDec->NroId)
                        .arg(ItemDec->Estatus)
                        .arg(DatDec.Caratula ? DatDec.Caratula->comentario : QString())
                        .arg(int(Insertar))
                        .arg(int(ABulk));
        filas.push_back(std::move(ItemDec));
        return filas.back().get();
    }
    void ModificaItemDec(TItemListaDec& ItemDec, TItemListaDec* AItem, const TDatDec& DatDec) override {
        // The second value is 1 when AItem is the selected row, and also when both are null.
        // DatDec must have a Caratula here.
        llamadas << QStringLiteral("modifica %1 %2 %3")
                        .arg(ItemDec.NroId)
                        .arg(int(AItem == seleccionada))
                        .arg(DatDec.Caratula->comentario);
    }
    void UpdateEstatusItemDec(int AnioId, int NroId, int NuevoEstatus) override {
        llamadas << QStringLiteral("estatus %1/%2 %3").arg(AnioId).arg(NroId).arg(NuevoEstatus);
    }
    void HabilitaBotonesDeclaraciones(TItemListaDec* ItemDec) override {
        // -1 stands for a call without a row.
        llamadas << QStringLiteral("botones %1").arg(ItemDec ? ItemDec->NroId : -1);
    }
    void CargaVistaRapidaDec(TItemListaDec*, bool) override { llamadas << QStringLiteral("vista"); }
    TItemListaDec* DeclaracionSeleccionada() override { return seleccionada; }
};

} // namespace qbxtest
