// TfrmDeclaracion: "Cuadricula" of the item list, all items edited in one grid.

#include "frm_Declaracion.h"
#include "frm_ItemsDecGrid.h"

#include "MathCtrl.h"
#include "qbx_consultascaratula.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QTreeView>

// Edits all items in one grid dialog and, once it is accepted, swaps the whole item list for the
// grid's rows. The quick views are emptied before the swap; the save option, totals, tab titles
// and unsaved mark follow it. With FTipo 3 the grid is put in its consultation form and its rows
// are dropped even if it is accepted.
void TfrmDeclaracion::btnGridClick() {
    QBX_TRACE("TfrmDeclaracion", "btnGridClick");
    try {
        double tipoCambio = 0;
        // A hidden, unreadable or non-positive rate reaches the grid as 0.
        if (!edTipoCambioExt->isVisibleTo(tabItems) || !edTipoCambioExt->LeeValor(tipoCambio) || tipoCambio <= 0)
            tipoCambio = 0;
        const TfrmItemsDecGrid::TModulos modulos{M.G, M.Ref, M.Dat, M.Arancel, qbx::declaraciones::ReplicaTablas()};
        TfrmItemsDecGrid grid(this, modulos, FModeloItems->Registros(), FDefDec ? &*FDefDec : nullptr, tipoCambio);
        if (FTipo == 3)
            grid.SetFormaConsulta();
        if (grid.exec() != QDialog::Accepted || FTipo == 3)
            return;
        QList<TItemDec> items = grid.ObtieneItems();
        // The quick views point into the rows about to go.
        VaciaVistasRapidas();
        lvItems->setUpdatesEnabled(false);
        // The guard turns painting back on even if LlenaItems throws.
        const auto pintar = qScopeGuard([this] { lvItems->setUpdatesEnabled(true); });
        LlenaItems(std::move(items));
        FSaveOptions.insert(TSaveOptions::DATDECL);
        ActualizaDatosItems();
        ActualizaTitulosTabs();
        SetSaved(false);
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
    }
}
