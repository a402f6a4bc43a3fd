// TfrmDeclaracion: items from container and chassis numbers, from the container inventory, and
// the container datum taken from the descriptions.

#include "frm_Declaracion.h"

#include "frm_InvContenedores.h"
#include "frm_ListaContenedores.h"
#include "qbx_contenedores.h"
#include "qbx_mensajes.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

// Creates items from container and chassis numbers or from the container inventory, and fills a
// container datum from the item descriptions. Three menu entries lead to three handlers; the two
// that add items go through a dialog, while the third works on the items already listed. Changes
// end with the declaration marked as unsaved and DATDECL added to the save options, and each
// handler returns the focus to the item list.
void TfrmDeclaracion::CreaMenuContenedores(QMenu* AOpciones) {
    // Creates one entry and connects it to a handler without arguments; the object name is the
    // member's name.
    auto entrada = [&](const char* nombre, const QString& texto, void (TfrmDeclaracion::*manejador)()) {
        QAction* a = AOpciones->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        connect(a, &QAction::triggered, this, manejador);
        return a;
    };
    GenerarItemsContenedor1 = entrada("GenerarItemsContenedor1", QStringLiteral("Generar ítems contenedor/chasis"),
                                      &TfrmDeclaracion::GenerarItemsdecontenedores1Click);
    InventarioContenedor1 = entrada("InventarioContenedor1", QStringLiteral("Inventario Contenedor/Chasis"),
                                    &TfrmDeclaracion::InventarioContenedorChasis1Click);
    GenerarDatoCompContenedor1 =
        entrada("GenerarDatoCompContenedor1", QStringLiteral("Generar Dato Complementario Nro. Contenedor"),
                &TfrmDeclaracion::GenerarInfoAdicionalNroContenedor1Click);
}

void TfrmDeclaracion::GenerarItemsdecontenedores1Click() {
    TfrmListaContenedores dialogo(this);
    if (dialogo.exec() == QDialog::Accepted) {
        const TDatDec generada = dialogo.ObtieneDatDec();
        const QString origen = CodigoCombo(cbPaisOrigen);
        const QString procedencia = CodigoCombo(cbPaisDestino);
        // The count before adding is the row of the first new item: with 4 items in rows 0 to 3,
        // it is 4. This holds because the new items go to the end.
        const int primera = FModeloItems->Count();
        {
            lvItems->setUpdatesEnabled(false);
            const auto pinta = qScopeGuard([this] { lvItems->setUpdatesEnabled(true); });
            // Taken by value because generada is const: each copy gets its countries from the
            // header and is then moved into the list.
            for (TItemDec item : generada.Items) {
                item.SetpaisOrigen(origen);
                item.SetpaisProcDestino(procedencia);
                // The country of acquisition is set to the header's origin, not to its country of
                // provenance.
                item.SetpaisAdquisicion(origen);
                AgregaItemDec(std::move(item), -1);
            }
        }
        SetSaved(false);
        FSaveOptions.insert(TSaveOptions::DATDECL);
        SeleccionaFila(lvItems, primera);
        ActualizaDatosItems();
        ActualizaTitulosTabs();
    }
    lvItems->setFocus();
}

void TfrmDeclaracion::InventarioContenedorChasis1Click() {
    TfrmInvContenedores dialogo(this, M.G, M.Ref);
    if (dialogo.exec() == QDialog::Accepted) {
        // The call also marks the declaration as unsaved, so only the save option is left to add
        // here.
        AgregaItemsInventario(dialogo.Items());
        FSaveOptions.insert(TSaveOptions::DATDECL);
    }
    lvItems->setFocus();
}

void TfrmDeclaracion::AgregaItemsInventario(const QList<TXItemInvCont>& AItems) {
    {
        lvItems->setUpdatesEnabled(false);
        // The inner block ends this guard before the refreshes below, so they run with painting on
        // again.
        const auto pinta = qScopeGuard([this] { lvItems->setUpdatesEnabled(true); });
        for (const TXItemInvCont& linea : AItems)
            AgregaItemDec(qbx::declaraciones::CreaItemDeInventario(linea), -1);
    }
    ActualizaDatosItems();
    ActualizaTitulosTabs();
    SetSaved(false);
}

bool TfrmDeclaracion::GeneraDatoCompContenedor() {
    // The generator works on a copy of the items and returns the changed rows; just those are
    // written back, so the row numbers must match the list's order.
    QList<TItemDec> items = FModeloItems->Registros();
    const QList<int> cambiadas = qbx::declaraciones::GeneraDatoCompContenedor(items);
    for (const int fila : cambiadas)
        ActualizaFilaItem(fila, items.at(fila));
    return !cambiadas.isEmpty();
}

// The generator runs only after a yes. If it changes no row, neither the validation question nor
// the unsaved mark follows.
void TfrmDeclaracion::GenerarInfoAdicionalNroContenedor1Click() {
    if (qbx::Confirma(QStringLiteral("¿Está seguro(a) de agregar/modificar dato complementario de número de "
                                     "contendor?(La generación se realiza buscando el número en la descripción "
                                     "del ítem.)"),
                      qbx::kTituloConfirmar.toString(), this) &&
        GeneraDatoCompContenedor()) {
        if (qbx::Pregunta(QStringLiteral("Se agregaron/modificaron números de contendor. ¿Desea validar el "
                                         "resultado de la operación?"),
                          qbx::kTituloInformacion.toString(), QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::Information, this) == QMessageBox::Yes)
            ValidaForma(true, 3);
        SetSaved(false);
        FSaveOptions.insert(TSaveOptions::DATDECL);
    }
    lvItems->setFocus();
}
