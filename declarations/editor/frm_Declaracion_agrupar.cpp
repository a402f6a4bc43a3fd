// TfrmDeclaracion: "Agrupar Ítems", the regrouping of the item list by tariff heading.

#include "frm_Declaracion.h"
#include "frm_OpcAgrupar.h"
#include "qbx_agrupaitems.h"
#include "qbx_mensajes.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include <exception>

// Adds the regrouping command to the options menu and carries it out. The menu action opens the
// options dialog, and an accepted dialog hands five flags to the regrouping, which asks about
// joining descriptions, rebuilds the item list from the groups and marks the declaration as
// unsaved.
void TfrmDeclaracion::CreaMenuAgrupar(QMenu* AOpciones) {
    AgruparItems1 = AOpciones->addAction(QStringLiteral("Agrupar Ítems"));
    AgruparItems1->setObjectName(QStringLiteral("AgruparItems1"));
    connect(AgruparItems1, &QAction::triggered, this, &TfrmDeclaracion::AgruparItems1Click);
}

void TfrmDeclaracion::AgruparItems1Click() {
    TfrmOpcAgrupar opciones(this);
    if (opciones.exec() != QDialog::Accepted)
        return;
    const qbx::declaraciones::TOpcionesAgrupar o = opciones.Opciones();
    AgrupaItems(o.Ventaja, o.PaisOrigen, o.Unidad, o.Grupo, o.Descripcion);
}

void TfrmDeclaracion::AgrupaItems(bool AVentaja, bool APaisOrigen, bool AUnidad, bool AGrupo, bool ADescripcion) {
    // The answer is passed on as a flag, so a no does not cancel the regrouping.
    const bool acumular = qbx::Confirma(QStringLiteral("¿Desea concatenar la descripcion de los items agrupados?"),
                                        QStringLiteral("Confirme"), this);
    lvItems->setUpdatesEnabled(false);
    // Turns painting back on however the method ends, so an exception cannot leave the list
    // frozen.
    const auto pintar = qScopeGuard([this] { lvItems->setUpdatesEnabled(true); });
    try {
        qbx::declaraciones::TOpcionesAgrupar o;
        o.Ventaja = AVentaja;
        o.PaisOrigen = APaisOrigen;
        o.Unidad = AUnidad;
        o.Grupo = AGrupo;
        o.Descripcion = ADescripcion;
        // The list is rebuilt from the groups in one reset, numbered and totalled, first row selected.
        LlenaItems(qbx::declaraciones::AgrupaItems(FModeloItems->Registros(), o, acumular));
        ActualizaTitulosTabs();
        // Reached only when the rebuild did not throw, so a failed regrouping does not mark the
        // declaration as changed.
        SetSaved(false);
        FSaveOptions.insert(TSaveOptions::DATDECL);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
    }
}
