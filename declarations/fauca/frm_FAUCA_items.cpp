// TfrmFAUCA: the item list, its commands, totals and quick view.

#include "frm_FAUCA.h"

#include "dm_Globales.h"
#include "frm_EzInput.h"
#include "frm_ItemDec.h"
#include "qbx_consultascaratula.h"
#include "qbx_listacampos.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"

#include "dm_Globales_CargaCampos.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

using namespace qbx::declaraciones::fauca;

namespace {

// Class name passed to QBX_TRACE by the commands below, so their trace entries carry it.
const char* const kClaseItemsFAUCA = "TfrmFAUCA";

// A row of the item list owns its item.
class TFilaItemFAUCA : public QTreeWidgetItem {
public:
    // Takes the item by value and moves it in, so a caller that is done with its item hands it
    // over without a copy.
    explicit TFilaItemFAUCA(TItemDec AItem) : Item(std::move(AItem)) {}
    TItemDec Item;
};

// The static_cast is unchecked: it holds because AgregaFila puts only TFilaItemFAUCA rows in the
// list. A plain QTreeWidgetItem added to lvItems would make this undefined behaviour. A null row
// gives a null item.
TItemDec* itemDe(QTreeWidgetItem* fila) {
    return fila ? &static_cast<TFilaItemFAUCA*>(fila)->Item : nullptr;
}

} // namespace

int TfrmFAUCA::CantidadItems() const {
    return lvItems->topLevelItemCount();
}

// topLevelItem returns null for an index outside the list, so such a row gives nullptr here. The
// pointer aims inside the row and dies with it.
TItemDec* TfrmFAUCA::ItemDeFila(int AFila) const {
    return itemDe(lvItems->topLevelItem(AFila));
}

// The tree owns the new row. Totals, page caption and saved flag are left to the caller, which
// must refresh them after adding.
QTreeWidgetItem* TfrmFAUCA::AgregaFila(TItemDec AItem) {
    auto* fila = new TFilaItemFAUCA(std::move(AItem));
    lvItems->addTopLevelItem(fila);
    // Read after the row is in the list, so the count already includes it: with three rows
    // present, the new item gets number 4.
    fila->Item.nroItem = CantidadItems();
    fila->setText(0, QString::number(fila->Item.nroItem));
    EscribeFila(fila, false);
    return fila;
}

// Writes columns 1 to 4 from the item; column 0, the number, belongs to AgregaFila and
// ActualizaTotales. AEditada only changes how the total amount in column 3 is formatted.
void TfrmFAUCA::EscribeFila(QTreeWidgetItem* AFila, bool AEditada) {
    const TItemDec& item = *itemDe(AFila);
    AFila->setText(1, item.posArancelaria);
    AFila->setText(2, TextoCantidad(item));
    AFila->setText(3, TextoMontoTotal(item, AEditada));
    AFila->setText(4, TextoPesoBruto(item));
    AFila->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    AFila->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
}

// Must run after each change to the rows or their amounts. It rewrites the numbers too, so a
// deletion leaves no gap: column 0 here and nroItem in RenumeraYTotaliza both count from 1 in list
// order.
void TfrmFAUCA::ActualizaTotales() {
    QList<TItemDec*> items;
    for (int i = 0; i < CantidadItems(); ++i) {
        items << ItemDeFila(i);
        lvItems->topLevelItem(i)->setText(0, QString::number(i + 1));
    }
    // The items are passed as pointers into the rows, so the renumbering reaches the stored items
    // themselves. The sums stay in FTotales as well as in the labels.
    FTotales = RenumeraYTotaliza(items);
    auto texto = [](double v) { return qbx::FormateaDouble(2, 0, v); };
    lblDescTotalFactura->setText(texto(FTotales.Factura));
    lblDescTotalFlete->setText(texto(FTotales.Flete));
    lblDescTotalSeguro->setText(texto(FTotales.Seguro));
    lblDescTotalOtrosGastos->setText(texto(FTotales.OGastos));
    lblDescPesoBultos->setText(texto(FTotales.PesoBruto));
    lblDescCantBultos->setText(texto(FTotales.CantBultos));
    lblDescTotalCA->setText(texto(FTotales.TotalCA()));
}

void TfrmFAUCA::ActualizaTituloItems() {
    PagerFAUCA->setTabText(PagerFAUCA->indexOf(tabItems), TituloItems(CantidadItems()));
}

// Walks the rows from top to bottom, so the first entry is the topmost selected row, whatever
// order the user picked them in. Callers that use first() rely on this.
QList<QTreeWidgetItem*> TfrmFAUCA::FilasSeleccionadas() const {
    QList<QTreeWidgetItem*> filas;
    for (int i = 0; i < CantidadItems(); ++i)
        if (lvItems->topLevelItem(i)->isSelected())
            filas << lvItems->topLevelItem(i);
    return filas;
}

// A null row just clears the selection, which is how btnEliminarClick ends when no row is left.
void TfrmFAUCA::SeleccionaSolo(QTreeWidgetItem* AFila) {
    lvItems->clearSelection();
    if (!AFila)
        return;
    lvItems->setCurrentItem(AFila);
    // Whether setCurrentItem also selects the row depends on the list's selection mode, so it is
    // selected explicitly.
    AFila->setSelected(true);
    lvItems->scrollToItem(AFila);
}

// ---- commands ----

void TfrmFAUCA::btnAgregarClick() {
    QBX_TRACE(kClaseItemsFAUCA, "btnAgregarClick");
    std::optional<TItemDec> item = EditaItem(nullptr, 1);
    if (!item)
        return;
    // The row goes in before the totals and the caption are refreshed, because both are worked out
    // from the rows in the list.
    SeleccionaSolo(AgregaFila(std::move(*item)));
    ActualizaTotales();
    ActualizaTituloItems();
    SetSaved(false);
}

void TfrmFAUCA::lvItemsDblClick(QTreeWidgetItem* AFila) {
    QBX_TRACE(kClaseItemsFAUCA, "lvItemsDblClick");
    TItemDec* actual = itemDe(AFila);
    if (!actual)
        return;
    // In mode 3 the editor opens in mode 3 too and its result is dropped below, so the item cannot
    // change; in the other modes it opens in mode 2.
    std::optional<TItemDec> editado = EditaItem(actual, FTipo == 3 ? 3 : 2);
    if (FTipo == 3 || !editado)
        return;
    // The quick view may point into the old item.
    LimpiaVistaRapida();
    // The assignment below replaces the whole item, so the row's current number is copied into the
    // edited one first. Assigning in place keeps the row and the address of its item.
    editado->nroItem = actual->nroItem;
    *actual = std::move(*editado);
    EscribeFila(AFila, true);
    SetSaved(false);
    ActualizaTotales();
    if (VistaRapidaExpandida()) {
        const qbx::vistarapida::TEntornoCampos entorno{M.G, M.Ref, nullptr, &M.Dat};
        qbx::vistarapida::CargaCamposItemDec(*FVistaRapida, *actual, entorno);
    }
}

void TfrmFAUCA::btnDupItemClick() {
    QBX_TRACE(kClaseItemsFAUCA, "btnDupItemClick");
    const QList<QTreeWidgetItem*> filas = FilasSeleccionadas();
    if (filas.isEmpty())
        return;
    if (qbx::Pregunta(QStringLiteral("¿Está(a) seguro de duplicar ítem?"), qbx::kTituloCONFIRMAR.toString(),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, this) != QMessageBox::Yes)
        return;
    // A real copy, so later edits of either item leave the other alone. It comes from the topmost
    // selected row and is appended at the end of the list, where AgregaFila gives it a new number.
    TItemDec copia = *itemDe(filas.first());
    SeleccionaSolo(AgregaFila(std::move(copia)));
    ActualizaTotales();
    ActualizaTituloItems();
    SetSaved(false);
}

void TfrmFAUCA::btnEliminarClick() {
    QBX_TRACE(kClaseItemsFAUCA, "btnEliminarClick");
    if (qbx::Pregunta(QStringLiteral("¿Está seguro(a) de borrar ítem?"), qbx::kTituloCONFIRMAR.toString(),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, this) != QMessageBox::Yes)
        return;
    SetSaved(false);
    const QList<QTreeWidgetItem*> filas = FilasSeleccionadas();
    if (!filas.isEmpty()) {
        const int eliminada = lvItems->indexOfTopLevelItem(filas.first());
        // The quick view may point into the item, so it is emptied before the row that owns the
        // item is destroyed.
        LimpiaVistaRapida();
        // takeTopLevelItem only detaches the row and hands over its ownership; the delete frees it
        // together with its item.
        delete lvItems->takeTopLevelItem(eliminada);
        // CantidadItems() is already the count after the removal. Deleting row 3 of five leaves 4
        // rows and selects row 2; deleting row 0 selects the new row 0.
        const int siguiente = FilaTrasEliminar(eliminada, CantidadItems());
        SeleccionaSolo(siguiente >= 0 ? lvItems->topLevelItem(siguiente) : nullptr);
    }
    // lvItemsSelectionChange enables both buttons even when nothing is selected, so an empty list
    // has to disable them here, after the selection has been changed.
    if (CantidadItems() == 0) {
        LimpiaVistaRapida();
        btnEliminar->setEnabled(false);
        btnDupItem->setEnabled(false);
    }
    ActualizaTotales();
    ActualizaTituloItems();
}

void TfrmFAUCA::btnBuscarItemClick() {
    QBX_TRACE(kClaseItemsFAUCA, "btnBuscarItemClick");
    TfrmEzInputStr dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Digite la posición arancelaria a buscar"));
    dialogo.lblValueName->setText(QStringLiteral("Posición arancelaria"));
    // The limit is set before the text, so the remembered search is held to 13 characters as well.
    dialogo.edStr->setMaxLength(13);
    dialogo.edStr->setText(FLastItemBusca);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // Remembered even when nothing is found, so the next search starts from the same text.
    FLastItemBusca = dialogo.Valor();
    QStringList posiciones;
    for (int i = 0; i < CantidadItems(); ++i)
        posiciones << lvItems->topLevelItem(i)->text(1);
    const QList<QTreeWidgetItem*> filas = FilasSeleccionadas();
    // With no selection, -1 makes BuscaPosicion start at the first row. Otherwise it starts after
    // the selected one, so repeating a search moves on from match to match and wraps round at the
    // end.
    const int seleccionada = filas.isEmpty() ? -1 : lvItems->indexOfTopLevelItem(filas.first());
    const int hallada = BuscaPosicion(posiciones, seleccionada, FLastItemBusca);
    if (hallada < 0) {
        qbx::MuestraError(QStringLiteral("No se encontró ningún ítem con esa posición arancelaria."),
                          qbx::kTituloError.toString(), this);
        return;
    }
    SeleccionaSolo(lvItems->topLevelItem(hallada));
}

// ---- selection and quick view ----

void TfrmFAUCA::lvItemsSelectionChange() {
    const QList<QTreeWidgetItem*> filas = FilasSeleccionadas();
    // True for one selected row and also for none.
    const bool una = filas.size() < 2;
    btnEliminar->setEnabled(una);
    btnDupItem->setEnabled(una);
    if (!una) {
        LimpiaVistaRapida();
        return;
    }
    if (filas.size() == 1 && VistaRapidaExpandida()) {
        const qbx::vistarapida::TEntornoCampos entorno{M.G, M.Ref, nullptr, &M.Dat};
        qbx::vistarapida::CargaCamposItemDecFAUCA(*FVistaRapida, *itemDe(filas.first()), entorno);
    }
}

bool TfrmFAUCA::VistaRapidaExpandida() const {
    return btnExpandeVistaRapida->isChecked();
}

// setChecked does not emit clicked(), so a handler connected to that signal does not run from
// here.
void TfrmFAUCA::SetVistaRapidaExpandida(bool AExpandida) {
    btnExpandeVistaRapida->setChecked(AExpandida);
}

// Reads the button's state after the click has switched it. With several rows selected, the
// topmost one fills the panel.
void TfrmFAUCA::btnExpandeVistaRapidaClick() {
    const bool expandida = VistaRapidaExpandida();
    lvVistaRapida->setVisible(expandida);
    const QList<QTreeWidgetItem*> filas = FilasSeleccionadas();
    if (!expandida || filas.isEmpty()) {
        LimpiaVistaRapida();
        return;
    }
    const qbx::vistarapida::TEntornoCampos entorno{M.G, M.Ref, nullptr, &M.Dat};
    qbx::vistarapida::CargaCamposItemDecFAUCA(*FVistaRapida, *itemDe(filas.first()), entorno);
    lvItems->scrollToItem(filas.first());
}

// Must be called before an item that the panel may show is replaced or destroyed.
void TfrmFAUCA::LimpiaVistaRapida() {
    qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
}

// ---- the item editor ----

std::optional<TItemDec> TfrmFAUCA::EditaItem(const TItemDec* AItem, int ATipo) {
    // FAUCA items follow no field rules; they are exports of regime "1100".
    const TfrmItemDec::TModulos modulos{M.G, M.Ref, M.Dat, FArancel, qbx::declaraciones::ReplicaTablas()};
    const QString tipoImpExp = QStringLiteral("E");
    const QString regimen = kRegimenFAUCA.toString();
    std::unique_ptr<TfrmItemDec> editor =
        AItem
            ? std::make_unique<TfrmItemDec>(this, modulos, tipoImpExp, regimen, *AItem, ATipo, nullptr, FAnioId, FNroId)
            : std::make_unique<TfrmItemDec>(this, modulos, tipoImpExp, regimen, nullptr, FAnioId, FNroId);
    if (editor->exec() != QDialog::Accepted)
        return std::nullopt;
    return editor->ObtieneItemDec();
}
