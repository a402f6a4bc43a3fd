/*
 * Takes the place of the main window's lists while a manifest editor runs under test: its
 * constructor installs it in the global module and its destructor puts the former updater back.
 * Manifest rows handed over are kept in filasMan, the newest becomes the selected row, and
 * llamadas holds the recorded calls in order for the test to compare. The declaration side stores
 * nothing, so a declaration row passed in is destroyed on return.
 */
#pragma once
// A main-window list stand-in for the manifest editors' tests: it keeps the manifest rows it is
// handed and records every call, so a test sees what an editor told the main window.

#include "actualizador_vacio.h"
#include "dm_Globales.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

namespace qbxtest {

class ActualizadorPrueba : public ActualizadorVacio {
public:
    // Installs itself as the global module's updater; the previous one comes back at the end.
    ActualizadorPrueba() : m_anterior(dmGlobales ? dmGlobales->ActualizadorListas() : nullptr) {
        if (dmGlobales)
            dmGlobales->setActualizadorListas(this);
    }
    ~ActualizadorPrueba() override {
        // Restores the former updater only while this object is still the installed one. Nested
        // instances must end in reverse order of creation, because each holds a plain pointer to
        // the one before it.
        if (dmGlobales && dmGlobales->ActualizadorListas() == this)
            dmGlobales->setActualizadorListas(m_anterior);
    }
    ActualizadorPrueba(const ActualizadorPrueba&) = delete;
    ActualizadorPrueba& operator=(const ActualizadorPrueba&) = delete;

    QStringList llamadas;
    // Owns the rows. Growing the vector moves the unique_ptrs but not the rows, so a pointer
    // returned earlier stays valid while this object lives.
    std::vector<std::unique_ptr<TItemListaMan>> filasMan;
    QList<TDatMan> manifiestosAgregados;
    // Status changes as "anio/nro:estatus".
    QStringList estatus;
    TItemListaMan* seleccionado = nullptr;

    TItemListaDec* AgregaItemDeclaracion(std::unique_ptr<TItemListaDec>, const TDatDec&, bool, bool) override {
        llamadas << QStringLiteral("AgregaItemDeclaracion");
        return nullptr;
    }
    void ModificaItemDec(TItemListaDec&, TItemListaDec*, const TDatDec&) override {
        llamadas << QStringLiteral("ModificaItemDec");
    }
    void UpdateEstatusItemDec(int, int, int) override { llamadas << QStringLiteral("UpdateEstatusItemDec"); }
    void HabilitaBotonesDeclaraciones(TItemListaDec*) override {}
    void CargaVistaRapidaDec(TItemListaDec*, bool) override {}
    TItemListaDec* DeclaracionSeleccionada() override { return nullptr; }

    TItemListaMan* AgregaItemManifesto(std::unique_ptr<TItemListaMan> ItemMan, const TDatMan& DatMan,
                                       bool Insertar) override {
        llamadas << QStringLiteral("AgregaItemManifesto(%1)").arg(Insertar ? 1 : 0);
        manifiestosAgregados.append(DatMan);
        filasMan.push_back(std::move(ItemMan));
        // Read back from the vector, since ItemMan is null after the move.
        seleccionado = filasMan.back().get();
        return seleccionado;
    }
    void ModificaItemManifesto(TItemListaMan& AItem, TItemListaMan* ALvItem, const TDatMan&) override {
        // Logs 1 when both arguments are the same row object; a null ALvItem gives 0.
        llamadas << QStringLiteral("ModificaItemManifesto(%1)").arg(&AItem == ALvItem ? 1 : 0);
    }
    void UpdateEstatusItemMan(int AnioId, int NroId, int NuevoEstatus) override {
        llamadas << QStringLiteral("UpdateEstatusItemMan");
        estatus << QStringLiteral("%1/%2:%3").arg(AnioId).arg(NroId).arg(NuevoEstatus);
    }
    void HabilitaBotonesManifiestos(TItemListaMan*) override {
        llamadas << QStringLiteral("HabilitaBotonesManifiestos");
    }
    TItemListaMan* ManifiestoSeleccionado() override { return seleccionado; }

private:
    TActualizadorListas* m_anterior;
};

} // namespace qbxtest
