#pragma once
// What the global module asks of objects of higher layers. Each is implemented above core and
// handed to TdmGlobales by the program. The catalog and the data-service session are handed over
// at start-up, before the main window; the main window hands itself over while it lives, and the
// module works without it before and after (no layout to save or restore).

#include <QtCore/QString>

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

// The periodic job of the session logic that forgets passwords.
class TTareaLimpiaClave {
public:
    virtual ~TTareaLimpiaClave() = default;
    virtual void Stop() = 0;
};
