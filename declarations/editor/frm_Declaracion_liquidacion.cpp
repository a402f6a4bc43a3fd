// TfrmDeclaracion: the lists of the liquidation tab and the emptying of the form.

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "frm_Declaracion.h"
#include "qbx_combocodigos.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

namespace {

// A read-only row; its amount columns (from `desde`) right-aligned.
QTreeWidgetItem* fila(QTreeWidget* lista, const QStringList& textos, int desde) {
    // Giving the list to the constructor appends the row and makes the list its owner, so callers
    // must not delete it.
    auto* item = new QTreeWidgetItem(lista, textos);
    for (int c = desde; c < textos.size(); ++c)
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The liquidation of an item row, kept with the row while its list shows it.
constexpr int kRolLiquidacion = Qt::UserRole + 1;

} // namespace

// An item without a liquidation still gets a row holding just its number. EliminaItemLiquidacion
// finds rows by that text in column 0, so the number has to stay there.
void TfrmDeclaracion::LlenaItemsLiquidacion(const QList<TItemDec>& AItems) {
    // The taxes shown belong to a row of the old list, so they go before the rows do.
    lvTributosItem->clear();
    lvItemsLiq->clear();
    lvItemsLiq->setUpdatesEnabled(false);
    for (const TItemDec& item : AItems) {
        QStringList textos{QString::number(item.nroItem)};
        if (item.Liquidacion) {
            const TLiqItemDec& liq = *item.Liquidacion;
            textos << M.G.FormateaDouble4(liq.valorAduana) << M.G.FormateaDouble4(liq.valorAduanaAjus)
                   << M.G.FormateaDouble4(liq.valorAduanaAjusImp);
        }
        // Without a liquidation there is one text, and the alignment loop, starting at 1, does
        // nothing.
        QTreeWidgetItem* f = fila(lvItemsLiq, textos, 1);
        // Only the taxes are needed when the row is selected; the row keeps the liquidation.
        if (item.Liquidacion && !item.Liquidacion->Tributos.isEmpty())
            f->setData(0, kRolLiquidacion, QVariant::fromValue(item.Liquidacion->Tributos));
    }
    lvItemsLiq->setUpdatesEnabled(true);
}

void TfrmDeclaracion::LlenaTributosGlobales(const QList<TTribDec>& ATributos) {
    lvTributos->clear();
    for (const TTribDec& t : ATributos)
        fila(lvTributos, {t.concepto, t.tipoObligacion, M.G.FormateaDouble4(t.importe)}, 2);
}

// Shows the taxes of one item and closes with a TOTAL row, which is written even for an empty
// list, then with the total at 0.
void TfrmDeclaracion::LlenaTributosItem(const QList<TItemTribDec>& ATributos) {
    lvTributosItem->clear();
    double total = 0;
    for (const TItemTribDec& t : ATributos) {
        fila(lvTributosItem,
             {t.concepto, M.G.FormateaDouble4(t.baseImponible), t.tipoObligacion, M.G.FormateaDouble4(t.tasa),
              M.G.FormateaDouble4(t.importe)},
             1);
        // The sum uses the amounts themselves, not their formatted texts. Importes of 10.5 and 4.5
        // give a total of 15.
        total += t.importe;
    }
    fila(lvTributosItem, {QString(), QString(), QString(), QStringLiteral("TOTAL"), M.G.FormateaDouble4(total)}, 1);
}

void TfrmDeclaracion::LlenaMensajesLiquidacion(const QList<TMensajeDec>& AMensajes) {
    lvMensajes->clear();
    // With two texts and a start of 2 the alignment loop never runs, so both columns keep the
    // default alignment.
    for (const TMensajeDec& m : AMensajes)
        fila(lvMensajes, {QString::number(m.nroItem), m.descripcion}, 2);
}

void TfrmDeclaracion::lvItemsLiqSelectItem() {
    const QList<QTreeWidgetItem*> seleccion = lvItemsLiq->selectedItems();
    // The variant is invalid both when nothing is selected and when the row was filled without
    // taxes; either way the tax list is emptied, with no TOTAL row.
    const QVariant tributos = seleccion.isEmpty() ? QVariant() : seleccion.first()->data(0, kRolLiquidacion);
    if (tributos.isValid())
        LlenaTributosItem(tributos.value<QList<TItemTribDec>>());
    else
        lvTributosItem->clear();
}

// Empties the five model lists in every case, and the header fields only when ALimpiaCaratula is
// true.
void TfrmDeclaracion::LimpiaListasYCaratula(bool ALimpiaCaratula) {
    for (QTreeView* lista : {lvItems, lvDocumentos, lvInfoComp, lvMediosTrans, lvBultos})
        LimpiaLista(lista);
    if (!ALimpiaCaratula)
        return;
    M.G.SetControlesForma(this, true);
    // A braced list in a range-for needs one element type, hence the casts of the two numeric
    // edits to QLineEdit*. The combo list below names its type instead, so its pointers convert by
    // themselves.
    for (QLineEdit* e :
         {edRefExterno, edRTNExpImp, edRTNAgencia, edNombreProvDest, edDirProvDest, edDocumento, edManEntregaRapida,
          edEntidadMediacion, static_cast<QLineEdit*>(edCotDivisa), static_cast<QLineEdit*>(edPlazoDias)})
        e->clear();
    // Index -1 leaves a combo with nothing chosen, whereas 0 would pick its first entry.
    for (QComboBox* c : std::initializer_list<QComboBox*>{
             cbAduanaRegistro, cbAduanaSalida, cbClaseBultos, cbPaisOrigen, cbPaisDestino, cbMotivoSuspensiva,
             cbCondEntrega, cbDivisaFactura, cbDivisaFlete, cbDivisaSeguro, cbFormaPago, cbDepAlmacenamiento,
             cbAduanaTransDestino, cbDepAduanaTransito, cbRutaTransito})
        c->setCurrentIndex(-1);
    memoComentarios->clear();
}
