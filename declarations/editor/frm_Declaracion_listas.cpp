// TfrmDeclaracion: the five lists as views over the lists' models, their numbering, sorting,
// search, removal and drag and drop, and the item totals of the header.

#include "MathCtrl.h"
#include "dm_Referencias.h"
#include "frm_Declaracion.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

using namespace qbx::declaraciones;

namespace {

// The view's column widths and the header's alignment as the model describes them.
void ajustaColumnas(QTreeView* vista, const TModeloListaDec& modelo) {
    // Model column c is view column c. A width of 0 or less leaves the view's own width in place.
    const QList<TColumnaLista>& columnas = modelo.Columnas();
    for (int c = 0; c < columnas.size(); ++c)
        if (columnas.at(c).Ancho > 0)
            vista->setColumnWidth(c, columnas.at(c).Ancho);
}

// Text that cannot be read as a number counts as 0, so callers cannot tell it from a typed 0.
double valorDe(const TFloatEdit* edit) {
    double v = 0;
    return edit->LeeValor(v) ? v : 0.0;
}

} // namespace

// Creates the five models, owned by the form, and ties each to its view. It has to run before the
// other methods here, most of which use the models without a null check.
void TfrmDeclaracion::CreaListas() {
    FModeloItems = new TModeloItems(this);
    FModeloBultos = new TModeloBultos(this);
    FModeloDocumentos = new TModeloDocumentos(this);
    FModeloInfoComp = new TModeloInfoComp(this);
    FModeloMediosTrans = new TModeloMediosTrans(this);
    // The descriptions come from the catalog's cached lists, once per editor, not a query per row.
    const TDescripcionesListas descripciones = TDescripcionesListas::DelCatalogo(M.Ref);
    FModeloDocumentos->SetDescripciones(descripciones);
    FModeloInfoComp->SetDescripciones(descripciones);

    const std::pair<QTreeView*, TModeloListaDec*> pares[] = {{lvItems, FModeloItems},
                                                             {lvBultos, FModeloBultos},
                                                             {lvDocumentos, FModeloDocumentos},
                                                             {lvInfoComp, FModeloInfoComp},
                                                             {lvMediosTrans, FModeloMediosTrans}};
    for (const auto& [vista, modelo] : pares) {
        // The model goes in first: until it supplies columns the header has no sections, and
        // setting a width would have no effect.
        vista->setModel(modelo);
        ajustaColumnas(vista, *modelo);
    }
    // A header emits sectionClicked only while its sections are clickable, so the two sortable
    // lists need this for the connections below.
    lvItems->header()->setSectionsClickable(true);
    lvDocumentos->header()->setSectionsClickable(true);
    connect(lvItems->header(), &QHeaderView::sectionClicked, this, &TfrmDeclaracion::lvItemsColumnClick);
    connect(lvDocumentos->header(), &QHeaderView::sectionClicked, this, &TfrmDeclaracion::lvDocumentosColumnClick);
    connect(FModeloItems, &TModeloItems::ItemsSoltados, this, &TfrmDeclaracion::lvItemsDragDrop);
    connect(btnActualizaItemsCamb, &QToolButton::clicked, this, &TfrmDeclaracion::btnActualizaItemsCambClick);
}

QAbstractItemModel* TfrmDeclaracion::ModeloDe(QTreeView* ALista) const {
    return ALista ? ALista->model() : nullptr;
}

// Gives null for a null list, for a view without a model and for a model of another type.
// LimpiaLista then does nothing and BuscaEnLista answers -1.
static TModeloListaDec* modeloLista(QTreeView* lista) {
    return lista ? qobject_cast<TModeloListaDec*>(lista->model()) : nullptr;
}

// ---- fills and rows ----

void TfrmDeclaracion::LlenaItems(QList<TItemDec> AItems) {
    QBX_TRACE("TfrmDeclaracion", "LlenaItems");
    FModeloItems->LlenaItems(std::move(AItems));
    // The totals are computed from the rows just stored, so this has to follow the fill. The tab
    // titles are not touched here; callers refresh them with ActualizaTitulosTabs.
    ActualizaDatosItems();
    if (FModeloItems->Count() > 0)
        SeleccionaFila(lvItems, 0);
}

// Like the other row methods below, this only passes the row on to its model. Totals, tab titles
// and the unsaved mark are left to the caller.
int TfrmDeclaracion::AgregaItemDec(TItemDec AItem, int APosicion) {
    return FModeloItems->AgregaItemDec(std::move(AItem), APosicion);
}
void TfrmDeclaracion::ActualizaFilaItem(int AFila, TItemDec AItem) {
    FModeloItems->ActualizaFilaItem(AFila, std::move(AItem));
}
void TfrmDeclaracion::ActualizaFilasItems() {
    FModeloItems->ActualizaFilasItems();
}
int TfrmDeclaracion::AgregaLineaBulto(TLineaBultoDec ALinea) {
    return FModeloBultos->Agrega(std::move(ALinea));
}
int TfrmDeclaracion::AgregaItemDocumento(TDocumento ADocumento) {
    return FModeloDocumentos->Agrega(std::move(ADocumento));
}
int TfrmDeclaracion::AgregaItemInfoComp(TInfoComp AInfo) {
    return FModeloInfoComp->Agrega(std::move(AInfo));
}
int TfrmDeclaracion::AgregaItemMedioTrans(TItemMedioTransporte AMedio) {
    return FModeloMediosTrans->Agrega(std::move(AMedio));
}
void TfrmDeclaracion::ModificaLineaBulto(int AFila, TLineaBultoDec ALinea) {
    FModeloBultos->Modifica(AFila, std::move(ALinea));
}
void TfrmDeclaracion::ModificaItemDocumento(int AFila, TDocumento ADocumento) {
    FModeloDocumentos->Modifica(AFila, std::move(ADocumento));
}
void TfrmDeclaracion::ModificaItemInfoComp(int AFila, TInfoComp AInfo) {
    FModeloInfoComp->Modifica(AFila, std::move(AInfo));
}
void TfrmDeclaracion::ModificaItemMedioTrans(int AFila, TItemMedioTransporte AMedio) {
    FModeloMediosTrans->Modifica(AFila, std::move(AMedio));
}

void TfrmDeclaracion::ActualizaTitulosTabs() {
    PagerDeclaracion->setTabText(PagerDeclaracion->indexOf(tabItems), TituloTabItems(FModeloItems->Count()));
    if (TabVisible(tabMedios))
        PagerDeclaracion->setTabText(PagerDeclaracion->indexOf(tabMedios),
                                     TituloTabMediosTrans(FModeloMediosTrans->Count()));
    // One title covers three lists, each with its own visibility flag. isVisibleTo(tabBultos) asks
    // whether the section would show within its tab, so the answer holds even while another tab is
    // in front.
    PagerDeclaracion->setTabText(
        PagerDeclaracion->indexOf(tabBultos),
        TituloTabBultos(GradientLabelBultos->isVisibleTo(tabBultos), FModeloBultos->Count(),
                        GradientLabelDocumentos->isVisibleTo(tabBultos), FModeloDocumentos->Count(),
                        GradientLabelInfoComp->isVisibleTo(tabBultos), FModeloInfoComp->Count()));
}

void TfrmDeclaracion::RenumeraBultos() {
    FModeloBultos->RenumeraBultos();
}

// A row outside the list is ignored and the selection stays: with 3 rows, 0 to 2 are accepted, -1
// and 3 are not. An accepted row replaces the whole selection, becomes current and is scrolled
// into view.
void TfrmDeclaracion::SeleccionaFila(QTreeView* ALista, int AFila) {
    QAbstractItemModel* modelo = ModeloDe(ALista);
    if (!modelo || AFila < 0 || AFila >= modelo->rowCount())
        return;
    const QModelIndex indice = modelo->index(AFila, 0);
    ALista->selectionModel()->setCurrentIndex(indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ALista->scrollTo(indice);
}

// Gives the selected rows in ascending order, or an empty list when there is no view or selection
// model.
QList<int> TfrmDeclaracion::FilasSeleccionadas(QTreeView* ALista) const {
    QList<int> filas;
    if (!ALista || !ALista->selectionModel())
        return filas;
    // selectedRows reports just the rows selected across all their columns, in no promised order,
    // hence the sort below.
    for (const QModelIndex& i : ALista->selectionModel()->selectedRows())
        filas.append(i.row());
    std::sort(filas.begin(), filas.end());
    return filas;
}

// The row count is the one at the time of the call. In an emptied list it is 0, and SeleccionaFila
// then rejects whatever row was worked out.
void TfrmDeclaracion::ReseleccionaItem(QTreeView* ALista, int AQuitada) {
    QAbstractItemModel* modelo = ModeloDe(ALista);
    if (!modelo)
        return;
    SeleccionaFila(ALista, FilaAReseleccionar(modelo->rowCount(), AQuitada));
}

void TfrmDeclaracion::LimpiaLista(QTreeView* ALista) {
    if (TModeloListaDec* modelo = modeloLista(ALista))
        modelo->LimpiaLista();
}

// Answers -1 when the view has no list model; otherwise the result is the model's own.
int TfrmDeclaracion::BuscaEnLista(QTreeView* ALista, int AColumna, int AInicio, const QString& ATexto, bool AInclusivo,
                                  bool ACiclico) const {
    const TModeloListaDec* modelo = modeloLista(ALista);
    return modelo ? modelo->BuscaEnLista(AColumna, AInicio, ATexto, AInclusivo, ACiclico) : -1;
}

// Removes rows from the model behind the given view. Only items have a second trace, their row in
// the liquidation list, which goes too. Totals, titles and the unsaved mark are left to the
// caller.
void TfrmDeclaracion::EliminaFilas(QTreeView* ALista, const QList<int>& AFilas) {
    if (ALista == lvItems) {
        // The removed items are handed back because their numbers are still needed after they have
        // left the model.
        const QList<TItemDec> quitados = FModeloItems->QuitaFilas(AFilas);
        // A consultation without its own copy shows the caller's record: its liquidation rows stay.
        if (!(FTipo == 3 && !FDatDec)) {
            for (const TItemDec& item : quitados)
                EliminaItemLiquidacion(item.nroItem);
        }
    } else if (ALista == lvBultos) {
        FModeloBultos->QuitaFilas(AFilas);
    } else if (ALista == lvDocumentos) {
        FModeloDocumentos->QuitaFilas(AFilas);
    } else if (ALista == lvInfoComp) {
        FModeloInfoComp->QuitaFilas(AFilas);
    } else if (ALista == lvMediosTrans) {
        FModeloMediosTrans->QuitaFilas(AFilas);
    }
}

void TfrmDeclaracion::EliminaItemLiquidacion(int ANroItem) {
    if (lvItemsLiq->topLevelItemCount() == 0)
        return;
    QStringList titulos;
    titulos.reserve(lvItemsLiq->topLevelItemCount());
    // Column 0 holds the item number as LlenaItemsLiquidacion wrote it, and position i in titulos
    // is row i of the list.
    for (int i = 0; i < lvItemsLiq->topLevelItemCount(); ++i)
        titulos.append(lvItemsLiq->topLevelItem(i)->text(0));
    // takeTopLevelItem detaches the row and hands over its ownership, so it is deleted here. Each
    // removal moves the rows below it up by one: after taking row 1, the old row 3 is row 2.
    // Several rows therefore have to come highest first.
    for (int fila : FilasLiquidacionAQuitar(titulos, {ANroItem}))
        delete lvItemsLiq->takeTopLevelItem(fila);
}

// ---- commands ----

void TfrmDeclaracion::lvItemsColumnClick(int AColumna) {
    // A false answer means the click sorts nothing, and the form keeps its saved state.
    if (!ClicColumnaItems(AColumna, FTipo == 3, FColumnToSort, FSortOrder))
        return;
    FModeloItems->OrdenaItems(FColumnToSort, FSortOrder);
    // Sorting items counts as a change to the declaration and has to be saved, unlike the sorting
    // of documents below.
    SetSaved(false);
    FSaveOptions.insert(TSaveOptions::DATDECL);
}

void TfrmDeclaracion::lvDocumentosColumnClick(int AColumna) {
    // The documents keep a sort column and order of their own, so sorting one list does not
    // disturb the other's.
    if (!ClicColumnaDocumentos(AColumna, FColumnToSortDoc, FSortOrderDoc))
        return;
    FModeloDocumentos->OrdenaDocumentos(FColumnToSortDoc, FSortOrderDoc);
}

// Moves the selected items to ADestino after a confirmation. The signal carries just the
// destination; the rows to move are read from the view's selection once the clerk has agreed.
void TfrmDeclaracion::lvItemsDragDrop(int ADestino) {
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de mover ítems?"), qbx::kTituloConfirmar.toString(), this))
        return;
    const QList<int> movidas = FilasSeleccionadas(lvItems);
    if (movidas.isEmpty())
        return;
    // MueveFilas answers with the rows where the moved items ended up; the old numbers in movidas
    // no longer point at them.
    const QList<int> nuevas = FModeloItems->MueveFilas(movidas, ADestino);
    ActualizaDatosItems();
    ActualizaTitulosTabs();
    SetSaved(false);
    FSaveOptions.insert(TSaveOptions::DATDECL);
    QItemSelection seleccion;
    // Each range spans the first to the last column, 0 to 4 if there are five, because
    // FilasSeleccionadas reports only fully selected rows. Gathering the ranges first lets the
    // selection change in one step.
    for (int f : nuevas)
        seleccion.select(FModeloItems->index(f, 0), FModeloItems->index(f, FModeloItems->columnCount() - 1));
    lvItems->selectionModel()->select(seleccion, QItemSelectionModel::ClearAndSelect);
}

void TfrmDeclaracion::Seleccionartodoslostems1Click() {
    lvItems->selectAll();
}

// Recomputes the totals from the item model, keeps them in FTotales and writes the header labels.
// Call it after any change to the items, since the labels do not follow the model by themselves.
void TfrmDeclaracion::ActualizaDatosItems() {
    FTotales = FModeloItems->ActualizaDatosItems();
    // The texts also depend on the header's rate, which enters as 0 when the edit cannot be read.
    const TTextosTotales textos = TextosTotales(FTotales, valorDe(edCotDivisa));
    lblDescTotalFob->setText(textos.lblDescTotalFob);
    lblDescTotalFlete->setText(textos.lblDescTotalFlete);
    lblDescTotalSeguro->setText(textos.lblDescTotalSeguro);
    lblDescTotalOtrosGastos->setText(textos.lblDescTotalOtrosGastos);
    lblDescPesoBultos->setText(textos.lblDescPesoBultos);
    lblDescCantBultos->setText(textos.lblDescCantBultos);
}

void TfrmDeclaracion::btnActualizaItemsCambClick() {
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de actualizar el tipo de cambio de moneda ext. en los ítems?"),
                       qbx::kTituloConfirmar.toString(), this))
        return;
    // Created after the confirmation, so a refusal leaves the saved state alone. Once agreed, the
    // form is marked unsaved on leaving, even if the update throws with some items already
    // changed.
    const auto fin = qScopeGuard([this] {
        SetSaved(false);
        FSaveOptions.insert(TSaveOptions::DATDECL);
    });
    // An empty or unreadable rate edit passes 0 to the model.
    FModeloItems->ActualizaTipoCambioItems(valorDe(edTipoCambioExt));
}

int TfrmDeclaracion::CantidadItems() const {
    return FModeloItems->Count();
}
