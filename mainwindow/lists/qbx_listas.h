#pragma once
// TListasPrincipales: the main window's document lists (declarations, value declarations,
// manifests, transits) and their two side lists, without the window. It owns one model per list,
// loads a date window of documents into it, adds and rewrites rows for the editors and commands,
// selects and reselects rows, sorts on a header click and keeps the column widths.
//
// A load reads only what is shown: the groups known beforehand (the age groups, "RECIENTES", the
// current user's group) and the first pages of the open ones make the first screen; then one
// aggregate statement gives the groups' row counts and, grouped by importer or login name, the
// other groups and their order. Each group's rows come in pages as the view asks for them (each
// page in a short read transaction on the calling thread's connection). A list of 100,000
// documents therefore opens as fast as one of 200.
//
// Threads: the loaders (Busca...PorFechasdeAlta) run on any thread with the calling thread's
// connection; the rows they read reach the models on the UI thread in batches, the loader waiting
// for each hand-over. The aggregate runs on a thread of the lists' own once the UI thread is back
// in its event loop, and its result reaches the models there; a routine that needs the groups
// before (reselection, the updaters, positions) waits for it. Everything else runs on the UI
// thread.

#include "dm_Globales_vinculos.h"
#include "qbx_consultaestructurada.h"
#include "qbx_tipolista.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

class QTreeView;
class QAbstractItemModel;
class QModelIndex;
class TdmGlobales;
class TdmPluvexDat;
class TdmPluvexMan;
class TdmReferencias;

namespace qbx::mainwindow {

class TModeloLista;
class TCargadorListas;

// The list kind, by its name in the lists' own namespace too.
using qbx::TipoLista;

// What the lists ask of the window: the command availability and the quick view of a row, and
// which declaration page is showing. The window implements it; a list without one only lists.
class IVentanaListas {
public:
    virtual ~IVentanaListas() = default;
    // PageDatDec is the active declaration page.
    virtual bool PaginaDatDecActiva() const = 0;
    virtual void HabilitaBotonesDeclaraciones(TItemListaDec* ItemDec) = 0;
    virtual void HabilitaBotonesDeclaracionesVal(TItemListaDecVal* ItemDecVal) = 0;
    virtual void HabilitaBotonesManifiestos(TItemListaMan* ItemMan) = 0;
    virtual void CargaVistaRapidaDec(TItemListaDec* ItemDec, bool Force) = 0;
    virtual void CargaVistaRapidaDecVal(TItemListaDecVal* ItemDecVal, bool Force) = 0;
    virtual void CargaVistaRapidaMan(TItemListaMan* ItemMan, bool Force) = 0;
    virtual void CargaVistaRapidaDti(TItemListaDti* ItemDti, bool Force) = 0;
    virtual void LimpiaVistaRapida() = 0;
};

// The modules the lists read. man may be null (the manifest list then stays empty).
struct EntornoListas {
    TdmGlobales* globales = nullptr;
    TdmPluvexDat* dat = nullptr;
    TdmReferencias* referencias = nullptr;
    TdmPluvexMan* man = nullptr;
    // The current login name ("Windows user name"); qbx::platform::GetLoginName() when empty.
    QString loginName;
    // Rows per page of a group.
    int filasPorPagina = 200;
};

class TListasPrincipales : public QObject, public TActualizadorListas {
    Q_OBJECT
public:
    explicit TListasPrincipales(EntornoListas entorno, QObject* parent = nullptr);
    ~TListasPrincipales() override;

    void setVentana(IVentanaListas* ventana) { FVentana = ventana; }

    // Sets the models on the window's views (any may be null), with uniform row heights, the
    // columns and their widths (the saved ones where the user has saved them), whole-row selection
    // (several rows in the declaration list), sorting on a header click, and the focus that follows
    // the mouse. Widths changed by the user are saved as they change.
    void Conecta(QTreeView* lvDeclaraciones, QTreeView* lvDecValor, QTreeView* lvManifiestos, QTreeView* lvTransitos,
                 QTreeView* lvImportadoresDec, QTreeView* lvImportadoresDecVal);
    // Saves the column widths of the three lists that keep them.
    void GuardaAnchos();
    // UI thread: the background counts of the loads shown so far end before this returns (one
    // not yet begun runs here) and reach their lists; none is left running or queued. Called
    // before the data modules the counts read go.
    void EsperaConteos();
    // The widths of a list: the saved ones, with the defaults where none or a wrong type is saved.
    QList<int> AnchosColumnas(TipoLista lista) const;

    QAbstractItemModel* Modelo(TipoLista lista) const;
    QAbstractItemModel* ModeloImportadoresDec() const;
    QAbstractItemModel* ModeloImportadoresDecVal() const;
    QTreeView* Vista(TipoLista lista) const;

    // ---- date-window loaders (any thread) ----
    // Each reads the documents whose date lies in the window (a bound left out when its "usa" flag
    // is off), grouped and ordered as the settings say, and replaces the list. sort is a column
    // name of the sort tables, "-" for the date alone, or empty. False on failure: the text is in
    // TdmGlobales::LastError, and rows read before the failure stay listed.
    bool BuscaDecPorFechasdeAlta(bool usaInicio, bool usaFin, const QDateTime& inicio, const QDateTime& fin,
                                 const QString& sort, bool ascendente, bool ALimpiaLista);
    bool BuscaDecValPorFechasdeAlta(bool usaInicio, bool usaFin, const QDateTime& inicio, const QDateTime& fin,
                                    const QString& sort, bool ascendente);
    bool BuscaManPorFechasdeAlta(bool usaInicio, bool usaFin, const QDateTime& inicio, const QDateTime& fin,
                                 const QString& sort, bool ascendente);

    // The statement each list was last read with (the listings run it again); none before a load.
    std::optional<qbx::localdb::ConsultaEstructurada> FLastSQLDec() const;
    std::optional<qbx::localdb::ConsultaEstructurada> FLastSQLDecVal() const;
    std::optional<qbx::localdb::ConsultaEstructurada> FLastSQLMan() const;

    // ---- row updaters (UI thread) ----
    TItemListaDec* AgregaItemDeclaracion(std::unique_ptr<TItemListaDec> ItemDec, const TDatDec& DatDec, bool Insertar,
                                         bool ABulk) override;
    void ModificaItemDec(TItemListaDec& ItemDec, TItemListaDec* AItem, const TDatDec& DatDec) override;
    TItemListaDecVal* AgregaItemDeclaracionValor(std::unique_ptr<TItemListaDecVal> ItemDec, const TDecVal& DecVal,
                                                 bool Insertar) override;
    void ModificaItemDecVal(TItemListaDecVal& ItemDec, TItemListaDecVal* AItem, const TDecVal& DecVal) override;
    TItemListaMan* AgregaItemManifesto(std::unique_ptr<TItemListaMan> ItemMan, const TDatMan& DatMan,
                                       bool Insertar) override;
    void ModificaItemManifesto(TItemListaMan& AItem, TItemListaMan* ALvItem, const TDatMan& DatMan) override;
    TItemListaDti* AgregaItemTransito(std::unique_ptr<TItemListaDti> ItemDti, const TDatDtiDB& DatDti,
                                      bool Insertar) override;
    void ModificaItemTransito(TItemListaDti* AItem, const TDatDtiDB& DatDti, TItemListaDti& ItemDti) override;

    // ---- status updaters (UI thread) ----
    void UpdateEstatusItemMan(int AnioId, int NroId, int NuevoEstatus) override;
    void UpdateEstatusItemDec(int AnioId, int NroId, int NuevoEstatus) override;
    void UpdateEstatusItemDecVal(int AnioId, int NroId, int NuevoEstatus) override;
    // Only for the declaration list, on its selected row.
    void ActualizaEstatusDecSeleccionada(TipoLista lista, int Estatus);
    void ActualizaEstatusItemDecLista(TItemListaDec* ItemDec, int Estatus, const QString& Registro);
    void ActualizaEstatusItemManLista(TItemListaMan* ItemMan, int Estatus);

    // ---- the window's commands and quick view, passed on to the window ----
    void HabilitaBotonesDeclaraciones(TItemListaDec* ItemDec) override;
    void CargaVistaRapidaDec(TItemListaDec* ItemDec, bool Force) override;
    void HabilitaBotonesDeclaracionesVal(TItemListaDecVal* ItemDecVal) override;
    void CargaVistaRapidaDecVal(TItemListaDecVal* ItemDec, bool Force) override;
    void HabilitaBotonesManifiestos(TItemListaMan* ItemMan) override;
    void HabilitaBotonesTransitos(TItemListaDti* ItemDti) override;
    void CargaVistaRapidaDti(TItemListaDti* ItemDti, bool Force) override;

    // ---- selection (UI thread) ----
    TItemListaDec* DeclaracionSeleccionada() override;
    TItemListaDecVal* DecValSeleccionada() override;
    TItemListaMan* ManifiestoSeleccionado() override;
    TItemListaDti* TransitoSeleccionado() override;
    // The records of the selected rows whose status is Estatus, in list order; the rows keep them.
    QList<TItemListaDec*> ObtieneDeclaracionesSeleccionadas(int Estatus);
    QList<TItemListaMan*> ObtieneManifiestosSeleccionados(int Estatus);
    // The number of selected rows of a list.
    int CantidadSeleccionados(TipoLista lista) const;
    // The row's position in the list (groups in order, rows in order), 0 when it is not listed.
    int ObtieneIndiceItem(TipoLista lista, const void* registro) const;
    // Selects the row at the position (the first row when out of range) and scrolls to it; an
    // empty list clears the quick view.
    void SeleccionaItemLista(TipoLista lista, int posicion);
    // Selects the first declaration whose "Preimpreso" equals the text; false when none is listed.
    bool SeleccionaDecPorPreimpreso(const QString& texto);
    // Select the row of the document (AnioId, NroId) the window remembers, fetching its page when
    // it is not shown yet. False when the list has no such row: the window then forgets the row
    // (ids 0) and the quick view is cleared.
    bool ReseleccionaDeclaracion(int AnioId, int NroId);
    bool ReseleccionaDecVal(int AnioId, int NroId);
    bool ReseleccionaManifiesto(int AnioId, int NroId);

    // ---- lookups by key (UI thread) ----
    // The first listed declaration (list order) with that key; none when it is not listed.
    TItemListaDec* BuscaDeclaracion(int AnioId, int NroId) const;

    // ---- sorting ----
    // A header click on column: the list is read again from today - (RangoDias + 30) days, sorted
    // by the column (the toggle flips first, so the first click sorts descending). Columns that
    // do not sort, and the declaration list while grouped, do nothing. False when nothing was read.
    bool OrdenaPorColumna(TipoLista lista, int column);
    // The sort toggles of the four lists; the window sets them to 1 when first shown.
    int OrdenActual(TipoLista lista) const;
    void SetOrden(TipoLista lista, int orden);
    // The sort column of a header click (empty when the column does not sort).
    static QString CampoOrden(TipoLista lista, int column);

    // Drops every row of a list.
    void LimpiaLista(TipoLista lista);

    // ---- local searches (UI thread) ----
    // The columns a list's rows are read with, in their order: a search selects them from the
    // list's table.
    static QStringList ColumnasLista(TipoLista lista);
    // A list's documents: its table with ColumnasLista, without the pending versions' copies.
    static qbx::localdb::ConsultaEstructurada SeleccionLista(TipoLista lista);
    // Replaces a list's rows with the documents of a search: seleccion is a statement over the
    // list's table with ColumnasLista and without order. It is read as a date window is (grouped,
    // in pages) in the order given (the date descending when none), and with that order it becomes
    // the list's last statement. False on failure, with the text in TdmGlobales::LastError: a
    // failure before any row was replaced leaves the list and its last statement as they were.
    bool CargaBusqueda(TipoLista lista, const qbx::localdb::ConsultaEstructurada& seleccion,
                       const QList<QPair<QString, bool>>& orden);

signals:
    // A load of a list ended (ok false: LastError holds why).
    void listaCargada(qbx::TipoLista lista, bool ok);
    // A page asked for by a view or a routine could not be read; the window shows the text in a
    // box "ERROR". The rows read before the failure stay.
    void errorLista(const QString& texto);

private:
    struct Impl;
    bool reselecciona(TipoLista t, int AnioId, int NroId);
    std::unique_ptr<Impl> d;
    IVentanaListas* FVentana = nullptr;
    EntornoListas FEntorno;
};

} // namespace qbx::mainwindow
