// TfrmDeclaracion: the transport means worked as a grid.

#include "frm_Declaracion.h"
#include "frm_MediosTransGrid.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QTreeView>

void TfrmDeclaracion::btnGridMediosClick() {
    QBX_TRACE("TfrmDeclaracion", "btnGridMediosClick");
    try {
        // A declaration opened without rules still remembers its grid layout under its regime.
        TDefDatDec sinReglas;
        sinReglas.Regimen = FRegimenDec;
        const TDefDatDec& reglas = FDefDec ? *FDefDec : sinReglas;
        TfrmMediosTransGrid grid(this, M, FModeloMediosTrans->Registros(), reglas);
        if (FTipo == 3)
            grid.SetFormaConculta();
        if (grid.exec() != QDialog::Accepted || FTipo == 3)
            return;
        QList<TItemMedioTransporte> medios;
        medios.reserve(grid.RowCount());
        for (int fila = 0; fila < grid.RowCount(); ++fila)
            if (std::optional<TItemMedioTransporte> medio = grid.ObtieneItemMedioFromRow(fila))
                medios.append(std::move(*medio));
        {
            lvMediosTrans->setUpdatesEnabled(false);
            const auto reanuda = qScopeGuard([this] { lvMediosTrans->setUpdatesEnabled(true); });
            // The quick view points into the rows about to be replaced.
            VaciaVistaMedio();
            FModeloMediosTrans->Llena(std::move(medios));
        }
        MarcaListaModificada(lvMediosTrans);
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
    }
}
