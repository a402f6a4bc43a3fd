/*
 * Implements the four list groups of TActualizadorListas (declarations, value declarations,
 * manifests and transits) with bodies that keep no state and read no argument. Adding an item or
 * asking for the selected one gives null, so the code under test runs as if no row existed. Each
 * method is marked override, so a changed signature in the base stops the build here instead of
 * leaving a method that is no longer called.
 */
#pragma once
// The main window's lists as a test sees them when it cares about none of them: every call is
// accepted and does nothing. A test's recorder derives from it and overrides what it watches.

#include "Comunes.h"
#include "dm_Globales_vinculos.h"

#include <memory>

namespace qbxtest {

class ActualizadorVacio : public TActualizadorListas {
public:
    // The item arrives in a unique_ptr that nothing here takes over, so it is destroyed with the
    // parameter. A raw pointer to it that the caller kept dangles after the call. The other three
    // Agrega methods do the same.
    TItemListaDec* AgregaItemDeclaracion(std::unique_ptr<TItemListaDec>, const TDatDec&, bool, bool) override {
        return nullptr;
    }
    void ModificaItemDec(TItemListaDec&, TItemListaDec*, const TDatDec&) override {}
    void UpdateEstatusItemDec(int, int, int) override {}
    void HabilitaBotonesDeclaraciones(TItemListaDec*) override {}
    void CargaVistaRapidaDec(TItemListaDec*, bool) override {}
    TItemListaDec* DeclaracionSeleccionada() override { return nullptr; }

    TItemListaDecVal* AgregaItemDeclaracionValor(std::unique_ptr<TItemListaDecVal>, const TDecVal&, bool) override {
        return nullptr;
    }
    void ModificaItemDecVal(TItemListaDecVal&, TItemListaDecVal*, const TDecVal&) override {}
    void UpdateEstatusItemDecVal(int, int, int) override {}
    void HabilitaBotonesDeclaracionesVal(TItemListaDecVal*) override {}
    void CargaVistaRapidaDecVal(TItemListaDecVal*, bool) override {}
    TItemListaDecVal* DecValSeleccionada() override { return nullptr; }

    TItemListaMan* AgregaItemManifesto(std::unique_ptr<TItemListaMan>, const TDatMan&, bool) override {
        return nullptr;
    }
    void ModificaItemManifesto(TItemListaMan&, TItemListaMan*, const TDatMan&) override {}
    void UpdateEstatusItemMan(int, int, int) override {}
    void HabilitaBotonesManifiestos(TItemListaMan*) override {}
    TItemListaMan* ManifiestoSeleccionado() override { return nullptr; }

    TItemListaDti* AgregaItemTransito(std::unique_ptr<TItemListaDti>, const TDatDtiDB&, bool) override {
        return nullptr;
    }
    void ModificaItemTransito(TItemListaDti*, const TDatDtiDB&, TItemListaDti&) override {}
    void HabilitaBotonesTransitos(TItemListaDti*) override {}
    void CargaVistaRapidaDti(TItemListaDti*, bool) override {}
    TItemListaDti* TransitoSeleccionado() override { return nullptr; }
};

} // namespace qbxtest
