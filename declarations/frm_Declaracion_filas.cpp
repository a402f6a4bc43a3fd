// TfrmDeclaracion: the commands of the five lists (add, edit, duplicate, delete, search, import),
// their context menus and the buttons' enabling.

#include "frm_Declaracion.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

// The order of the calls matters: CreaMenuOperaciones creates the mnuAsignar submenu, which is
// then passed to CreaMenuProrrateo, so it has to run first. The form is the parent of the popup
// menus and destroys them with itself.
void TfrmDeclaracion::CreaMenusListas() {
    popuplvItems = new QMenu(this);
    popuplvItems->setObjectName(QStringLiteral("popuplvItems"));
    mnuOpciones = popuplvItems->addMenu(QStringLiteral("Opciones"));
    mnuOpciones->setObjectName(QStringLiteral("mnuOpciones"));
    CreaMenuOperaciones(mnuOpciones);
    CreaMenuAgrupar(mnuOpciones);
    CreaMenuContenedores(mnuOpciones);
    CreaMenuProrrateo(mnuAsignar, popuplvItems);

    PopupMedios = new QMenu(this);
    PopupMedios->setObjectName(QStringLiteral("PopupMedios"));
    PopupBultos = new QMenu(this);
    PopupBultos->setObjectName(QStringLiteral("PopupBultos"));
    PopupDocumentos = new QMenu(this);
    PopupDocumentos->setObjectName(QStringLiteral("PopupDocumentos"));
    PopupInfoComp = new QMenu(this);
    PopupInfoComp->setObjectName(QStringLiteral("PopupInfoComp"));
}

// Passes the list and the selection state on unchanged; what the quick views do with them is
// decided in CargaVistasSeleccion.
void TfrmDeclaracion::lvItemsSelectItem(QTreeView* ALista, bool ASeleccion) {
    CargaVistasSeleccion(ALista, ASeleccion);
}

void TfrmDeclaracion::MarcaListaModificada(QTreeView* ALista) {
    Q_UNUSED(ALista);
}

void TfrmDeclaracion::AsignaUnidadesEstadisticas() {}
