/*
 * Fills a six-column list with one row of text per manifest record and puts an accept/cancel pair
 * under it. The constructor builds the empty list; LlenaForma then adds the rows, with texts from
 * TextosFila and the shade from FGlobales. Columns are matched by position alone, so the header
 * labels, the widths and the order of the texts must stay in step.
 */
#include "frm_ConfirmaMans.h"

#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "qbx_botonesdialogo.h"
#include "qbx_datetime.h"
#include "qbx_numbers.h"
#include "qbx_texts.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace qbx::confirmamans {

QStringList TextosFila(TdmReferencias& ARefs, const TItemListaMan& AItem) {
    return {qbx::EliminaAduanaFromDesc(ARefs.BuscaDescAduana(AItem.Aduana)),
            AItem.Tipo + QStringLiteral(" - ") + ARefs.BuscaDescTipoManifiesto(AItem.Tipo),
            qbx::toQDate(AItem.FechaAlta).toString(QStringLiteral("dd/MM/yyyy")),
            AItem.refExterna,
            ARefs.BuscaDescPais(AItem.OrigenDest),
            qbx::formatFloat(u"##,###,###,##0", AItem.NroTitulos)};
}

} // namespace qbx::confirmamans

TfrmConfirmaMans::TfrmConfirmaMans(QWidget* AOwner, TdmReferencias& ARefs, const TdmGlobales& AGlobales)
    : QDialog(AOwner), FRefs(ARefs), FGlobales(AGlobales) {
    setObjectName(QStringLiteral("frmConfirmaMans"));
    setWindowTitle(QStringLiteral("frmConfirmaMans"));

    lvMans = new QTreeWidget(this);
    lvMans->setObjectName(QStringLiteral("lvMans"));
    lvMans->setHeaderLabels({QStringLiteral("Aduana"), QStringLiteral("Tipo"), QStringLiteral("Fecha de Alta/Mod."),
                             QStringLiteral("Referencia externa"), QStringLiteral("Origen/Destino"),
                             QStringLiteral("Cant. Titulos")});
    // One width per header label, in the same order. A new column needs an entry here, a higher
    // loop bound and one more text per row.
    const int anchos[] = {130, 200, 110, 120, 150, 80};
    for (int c = 0; c < 6; ++c)
        lvMans->setColumnWidth(c, anchos[c]);
    lvMans->setRootIsDecorated(false);
    lvMans->setUniformRowHeights(true);
    lvMans->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvMans->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvMans->setSelectionMode(QAbstractItemView::SingleSelection);

    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(lvMans);
    capa->addWidget(aceptarCancelar.Caja);
    resize(820, 300);
}

// Rows are added after those the list already holds, since nothing is cleared first.
void TfrmConfirmaMans::LlenaForma(const QList<TItemListaMan*>& AItems) {
    lvMans->setUpdatesEnabled(false);
    const QBrush ventana = lvMans->palette().brush(QPalette::Base);
    const QBrush sombra(FGlobales.DifuminaColorBackGroundItem());
    for (const TItemListaMan* fila : AItems) {
        // Null entries make no row and do not disturb the shading: A, null, B gives A as row 0,
        // shaded, and B as row 1, plain.
        if (!fila)
            continue;
        // Giving the list as parent appends the item at the end and makes the list its owner, so
        // its index can be asked for at once.
        auto* item = new QTreeWidgetItem(lvMans, qbx::confirmamans::TextosFila(FRefs, *fila));
        item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        // Alternate shading, the first row shaded, so long lists read across.
        const bool par = (lvMans->indexOfTopLevelItem(item) % 2) == 0;
        for (int c = 0; c < lvMans->columnCount(); ++c)
            item->setBackground(c, par ? sombra : ventana);
    }
    lvMans->setUpdatesEnabled(true);
}
