#pragma once
// What the global module asks of objects of higher layers. Each is implemented above core and
// handed to TdmGlobales by the program. The catalog and the data-service session are handed over
// at start-up, before the main window; the main window hands itself over while it lives, and the
// module works without it before and after (no layout to save or restore).

#include <QtCore/QString>

#include <memory>

struct TDatDec;
struct TDecVal;
struct TDatMan;
struct TDatDtiDB;
struct TItemListaDec;
struct TItemListaDecVal;
struct TItemListaMan;
struct TItemListaDti;

// The catalog lookups the shared customs rules need.
class ICatalogoReglas {
public:
    virtual ~ICatalogoReglas() = default;
    // The statistical unit of a tariff position; empty when the catalog does not know it.
    virtual QString BuscaUnidadEstadistica(const QString& Codigo) = 0;
    // The form box of a tax concept (three digits and a check digit) for a tariff position, a rate
    // in whole percent and a transport mode ("M", "T" or "A"); empty for a concept without a box.
    virtual QString BuscaCasillaConceptoTax(const QString& Value, const QString& CodArancel, int tazaImpuesto,
                                            const QString& medioTransporte) = 0;
};

// The main window as the global module sees it: the controls whose state it saves and restores,
// and the handlers it runs when it lays the window out.
class TVentanaPrincipal {
public:
    virtual ~TVentanaPrincipal() = default;

    // Quick-view panel (panelVistaRapida) and "Expandir todo el documento" (chbExpandirFull).
    virtual bool VistaRapidaColapsada() const = 0;
    virtual void SetVistaRapidaColapsada(bool colapsada) = 0;
    virtual int VistaRapidaAltura() const = 0;
    virtual void SetVistaRapidaAltura(int altura) = 0;
    virtual bool ExpandirFull() const = 0;
    virtual void SetExpandirFull(bool expandir) = 0;

    // Active page of the toolbar pager (MainToolBarPager) and of the declarations pager.
    virtual int PaginaActivaHerramientas() const = 0;
    virtual int PaginaActivaDeclaraciones() const = 0;
    virtual void SetPaginaActivaDeclaraciones(int pagina) = 0;

    // Side menu AppPager: item 0 declarations, item 1 manifests; the two "Modulos" buttons.
    virtual void SetItemMenuVisible(int item, bool visible) = 0;
    virtual void SetBotonesModulosVisibles(bool visibles) = 0;

    virtual void AppPagerItems0Click() = 0;
    virtual void AppPagerItems1Click() = 0;
    virtual void PagerDeclaracionesChange() = 0;
    virtual void MainToolBarPagerChange() = 0;
    virtual void SetUpForma() = 0;
};

// The session with the maker's data service. A module that was handed none (one created outside
// the program) opens and closes no session.
class TSesionServicio {
public:
    virtual ~TSesionServicio() = default;
    // Starts renewing the session in a background task and returns at once; the task keeps
    // TdmGlobales::TaskActive set while it runs.
    virtual void AgregaSession() = 0;
    // Closes the session and returns when that is done (TdmGlobales::EsperaProcesandoMensajes
    // keeps the window alive meanwhile and bounds the wait).
    virtual void CierraSession() = 0;
};

// The main window's document lists as the editors see them while they are open: they add the row
// of a document they stored, rewrite a row, set a row's status, and read the selected row. A row is
// named by the record it owns; nullptr names no row.
class TActualizadorListas {
public:
    virtual ~TActualizadorListas() = default;

    // Adds the row of a stored declaration and hands it the record; returns the record now owned
    // by the row, or nullptr when the document is listed already (the record is then dropped).
    // With Insertar the row comes first in its group, selected, with its commands and quick view
    // refreshed (unless ABulk).
    virtual TItemListaDec* AgregaItemDeclaracion(std::unique_ptr<TItemListaDec> ItemDec, const TDatDec& DatDec,
                                                 bool Insertar, bool ABulk) = 0;
    // Rewrites the columns of the row AItem from the document.
    virtual void ModificaItemDec(TItemListaDec& ItemDec, TItemListaDec* AItem, const TDatDec& DatDec) = 0;
    virtual void UpdateEstatusItemDec(int AnioId, int NroId, int NuevoEstatus) = 0;
    virtual void HabilitaBotonesDeclaraciones(TItemListaDec* ItemDec) = 0;
    virtual void CargaVistaRapidaDec(TItemListaDec* ItemDec, bool Force) = 0;
    // The record of the selected declaration row (the first of several); nullptr when none.
    virtual TItemListaDec* DeclaracionSeleccionada() = 0;

    virtual TItemListaDecVal* AgregaItemDeclaracionValor(std::unique_ptr<TItemListaDecVal> ItemDec,
                                                         const TDecVal& DecVal, bool Insertar) = 0;
    virtual void ModificaItemDecVal(TItemListaDecVal& ItemDec, TItemListaDecVal* AItem, const TDecVal& DecVal) = 0;
    virtual void UpdateEstatusItemDecVal(int AnioId, int NroId, int NuevoEstatus) = 0;
    virtual void HabilitaBotonesDeclaracionesVal(TItemListaDecVal* ItemDecVal) = 0;
    virtual void CargaVistaRapidaDecVal(TItemListaDecVal* ItemDec, bool Force) = 0;
    virtual TItemListaDecVal* DecValSeleccionada() = 0;

    virtual TItemListaMan* AgregaItemManifesto(std::unique_ptr<TItemListaMan> ItemMan, const TDatMan& DatMan,
                                               bool Insertar) = 0;
    virtual void ModificaItemManifesto(TItemListaMan& AItem, TItemListaMan* ALvItem, const TDatMan& DatMan) = 0;
    virtual void UpdateEstatusItemMan(int AnioId, int NroId, int NuevoEstatus) = 0;
    virtual void HabilitaBotonesManifiestos(TItemListaMan* ItemMan) = 0;
    virtual TItemListaMan* ManifiestoSeleccionado() = 0;

    virtual TItemListaDti* AgregaItemTransito(std::unique_ptr<TItemListaDti> ItemDti, const TDatDtiDB& DatDti,
                                              bool Insertar) = 0;
    virtual void ModificaItemTransito(TItemListaDti* AItem, const TDatDtiDB& DatDti, TItemListaDti& ItemDti) = 0;
    // The transit commands have nothing to refresh.
    virtual void HabilitaBotonesTransitos(TItemListaDti* ItemDti) = 0;
    virtual void CargaVistaRapidaDti(TItemListaDti* ItemDti, bool Force) = 0;
    virtual TItemListaDti* TransitoSeleccionado() = 0;
};
