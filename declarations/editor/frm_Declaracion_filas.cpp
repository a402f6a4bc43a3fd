// TfrmDeclaracion: the commands of the five lists (add, edit, duplicate, delete, search, import),
// their context menus and the buttons' enabling.

#include "Globales_ListasDec.h"
#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "frm_DatoComp.h"
#include "frm_Declaracion.h"
#include "frm_Documento.h"
#include "frm_Documento2.h"
#include "frm_EzInput.h"
#include "frm_ImportaItems.h"
#include "frm_ItemDec.h"
#include "frm_Lineabulto.h"
#include "frm_MedioTransDec.h"
#include "qbx_combocodigos.h"
#include "qbx_consultascaratula.h"
#include "qbx_decjson.h"
#include "qbx_error.h"
#include "qbx_filasdeclaracion.h"
#include "qbx_flujos.h"
#include "qbx_importaxml.h"
#include "qbx_informe_vista.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_trim.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

using namespace qbx::declaraciones;

namespace {

constexpr char kClaseFilas[] = "TfrmDeclaracion";

// The add loops and the edit loops share these three refusals, so a duplicate reads the same
// whether it comes from a new row or from a changed one.
const QString kLineaExiste = QStringLiteral("Número de línea del bulto ya existe.");
const QString kInfoExiste = QStringLiteral("Información complementaria ya existe.");
const QString kDocumentoExiste = QStringLiteral("Documento ya existe.");

// The action is a child of its menu and is deleted with it. With Qt's default context its shortcut
// would act on the whole window, so ConectaListas narrows it afterwards. The object name lets the
// entry be found by name through QObject.
QAction* entrada(QMenu* menu, const char* nombre, const QString& texto, const QKeySequence& atajo = {}) {
    auto* a = new QAction(texto, menu);
    a->setObjectName(QString::fromLatin1(nombre));
    // Entries created without a shortcut keep an empty one, and enlaza tests the same condition to
    // decide whether the list must receive the action as well.
    if (!atajo.isEmpty())
        a->setShortcut(atajo);
    menu->addAction(a);
    return a;
}

// Painting of a list stops for a batch of row changes and resumes at the end, also on an error.
auto suspendePintado(QWidget* lista) {
    // The guard returned here re-enables painting when it is destroyed, so callers have to keep it
    // in a named variable. If the result were dropped, painting would resume at once and the batch
    // would repaint row by row.
    lista->setUpdatesEnabled(false);
    return qScopeGuard([lista] { lista->setUpdatesEnabled(true); });
}

// The null test lets the popup handlers name entries that may not have been created, without each
// of them checking first.
void habilita(QAction* a, bool valor) {
    if (a)
        a->setEnabled(valor);
}

// A submenu is greyed through the action that stands for it in the parent menu. Disabling that
// action keeps the submenu from opening.
void habilita(QMenu* m, bool valor) {
    if (m)
        m->menuAction()->setEnabled(valor);
}

// Hides the entry instead of greying it, for commands that make no sense in the current
// declaration, as opposed to those that only wait for a selection or a row.
void muestra(QAction* a, bool valor) {
    if (a)
        a->setVisible(valor);
}

// Errors a command meets are shown, never left to leave the event loop.
template <class F> void protegido(QWidget* owner, F&& paso) {
    // The step runs once, before this function returns, so callers may capture their locals by
    // reference. Only qbx::Error is caught: any other exception type passes through. Guards
    // declared inside the step have already run when the message box appears.
    try {
        paso();
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message(), qbx::kTituloError.toString(), owner);
    }
}

} // namespace

// ---- menus and wiring ----

void TfrmDeclaracion::CreaMenusListas() {
    // The literals hold accented letters, so they go through fromUtf8 when applied. A fromLatin1
    // conversion, as used for the plain object names, would garble them.
    const QList<std::pair<QToolButton*, const char*>> hints = {
        {btnAgregar, "Agregar nuevo ítem"},
        {btnDupItem, "Copiar y agregar el ítem seleccionado"},
        {btnEliminar, "Eliminar ítem seleccionado"},
        {btnBuscarItem, "Buscar item"},
        {btnCargarItems, "Importar ítems de una declaración exportada"},
        {btnGrid, "Trabajar ítems en forma de cuadricula"},
        {btnOpciones, "Agregar/Eliminar Ventaja/Documento/Dato Complementario"},
        {btnAgregarMedio, "Agregar nuevo medio de transporte"},
        {btnDupMedioTrans, "Copiar y agregar el medio de transporte seleccionado"},
        {btnEliminarMedio, "Eliminar medio de transporte seleccionado"},
        {btnBuscarMedio, "Buscar medio"},
        {btnGridMedios, "Trabajar ítems en forma de cuadricula"},
        {btnAgregarBulto, "Agregar nuevo bulto"},
        {btnEliminarBulto, "Eliminar bulto seleccionado"},
        {btnAgregarDoc, "Agregar nuevo documento"},
        {btnEliminarDoc, "Eliminar documento seleccionado"},
        {btnBuscarDoc, "Buscar documento "},
        {btnAgregarInfo, "Agregar nueva info. complementaria"},
        {btnEliminarInfo, "Eliminar info. complementaria seleccionada"}};
    for (const auto& [boton, hint] : hints)
        boton->setToolTip(QString::fromUtf8(hint));
    // Nothing is selected yet: the commands on a selected row wait for one.
    for (QToolButton* b : {btnEliminar, btnDupItem, btnEliminarMedio, btnDupMedioTrans, btnEliminarBulto,
                           btnEliminarDoc, btnEliminarInfo})
        b->setEnabled(false);

    // The five menus are children of the form, which owns them. Their entries must all exist
    // before ConectaListas runs, because it dereferences each one to connect it.
    popuplvItems = new QMenu(this);
    popuplvItems->setObjectName(QStringLiteral("popuplvItems"));
    // The items menu and the transport menu repeat some key sequences, such as Ctrl+A and Ctrl+D.
    // They do not collide because ConectaListas ties each shortcut to its own list.
    Agregar1 = entrada(popuplvItems, "Agregar1", QStringLiteral("Agregar"), QKeySequence(QStringLiteral("Ctrl+A")));
    Duplicar1 = entrada(popuplvItems, "Duplicar1", QStringLiteral("Duplicar"), QKeySequence(QStringLiteral("Ctrl+D")));
    Eliminar3 = entrada(popuplvItems, "Eliminar3", QStringLiteral("Eliminar"), QKeySequence(QStringLiteral("Ctrl+E")));
    Buscar1 = entrada(popuplvItems, "Buscar1", QStringLiteral("Buscar"), QKeySequence(QStringLiteral("Ctrl+S")));
    Importar2 = entrada(popuplvItems, "Importar2", QStringLiteral("Importar"), QKeySequence(QStringLiteral("Ctrl+I")));
    Cuadricula1 =
        entrada(popuplvItems, "Cuadricula1", QStringLiteral("Cuadricula"), QKeySequence(QStringLiteral("Ctrl+Q")));
    popuplvItems->addSeparator();
    Seleccionartodoslostems1 =
        entrada(popuplvItems, "Seleccionartodoslostems1", QStringLiteral("Seleccionar todos los ítems"));
    mnuOpciones = popuplvItems->addMenu(QStringLiteral("Opciones"));
    mnuOpciones->setObjectName(QStringLiteral("mnuOpciones"));

    // The other menus exist before the families add their entries, so any of them may use them.
    PopupMedios = new QMenu(this);
    PopupMedios->setObjectName(QStringLiteral("PopupMedios"));
    Agregar6 = entrada(PopupMedios, "Agregar6", QStringLiteral("Agregar"), QKeySequence(QStringLiteral("Ctrl+A")));
    Duplicar2 = entrada(PopupMedios, "Duplicar2", QStringLiteral("Duplicar"), QKeySequence(QStringLiteral("Ctrl+D")));
    Eliminar7 = entrada(PopupMedios, "Eliminar7", QStringLiteral("Eliminar"), QKeySequence(QStringLiteral("Ctrl+E")));
    Buscar3 = entrada(PopupMedios, "Buscar3", QStringLiteral("Buscar"), QKeySequence(QStringLiteral("Ctrl+S")));
    Cuadricula2 =
        entrada(PopupMedios, "Cuadricula2", QStringLiteral("Cuadricula"), QKeySequence(QStringLiteral("Ctrl+C")));
    PopupBultos = new QMenu(this);
    PopupBultos->setObjectName(QStringLiteral("PopupBultos"));
    Agregar2 = entrada(PopupBultos, "Agregar2", QStringLiteral("Agregar"));
    Eliminar4 = entrada(PopupBultos, "Eliminar4", QStringLiteral("Eliminar"));
    PopupDocumentos = new QMenu(this);
    PopupDocumentos->setObjectName(QStringLiteral("PopupDocumentos"));
    Agregar4 = entrada(PopupDocumentos, "Agregar4", QStringLiteral("Agregar"));
    Eliminar5 = entrada(PopupDocumentos, "Eliminar5", QStringLiteral("Eliminar"));
    Buscar2 = entrada(PopupDocumentos, "Buscar2", QStringLiteral("Buscar"));
    PopupInfoComp = new QMenu(this);
    PopupInfoComp->setObjectName(QStringLiteral("PopupInfoComp"));
    Agregar5 = entrada(PopupInfoComp, "Agregar5", QStringLiteral("Agregar"));
    Eliminar6 = entrada(PopupInfoComp, "Eliminar6", QStringLiteral("Eliminar"));

    // mnuAsignar is read here as an argument of CreaMenuProrrateo, so whatever sets it has to run
    // before that call. Keep the order of these calls.
    CreaMenuOperaciones(mnuOpciones);
    CreaMenuAgrupar(mnuOpciones);
    CreaMenuContenedores(mnuOpciones);
    CreaMenuProrrateo(mnuAsignar, popuplvItems);

    // The entry is made only while the pointer is still null. Making it again would leave two
    // entries in the menu, and the handler would be connected to both.
    if (!ActualizarMotorChasisMarca1) {
        ActualizarMotorChasisMarca1 =
            entrada(PopupMedios, "ActualizarMotorChasisMarca1", QStringLiteral("Actualizar Motor,Chasis,Marca"));
        connect(ActualizarMotorChasisMarca1, &QAction::triggered, this,
                &TfrmDeclaracion::ActualizarMotorChasisMarca1Click);
    }

    // Wiring comes last because it uses the buttons, the lists and the entries built above.
    ConectaListas();
}

void TfrmDeclaracion::ConectaListas() {
    // A menu entry runs its button's command; its shortcut works while its list has the focus, and
    // only while the button would, so a shortcut never runs a command the screen has turned off.
    const auto enlaza = [this](QAction* accion, QTreeView* lista, QToolButton* boton, auto&& comando) {
        // boton and comando are captured by value, since enlaza has returned long before the
        // signal fires. The button is asked at that moment because the entry's own state is set
        // when its menu opens, which may have been some time earlier.
        connect(accion, &QAction::triggered, this, [boton, comando] {
            if (boton->isEnabled())
                comando();
        });
        if (!accion->shortcut().isEmpty()) {
            // A widget-level shortcut fires only for a widget that holds the action, so the action
            // is also added to the list. The menu remains its owner. This is what allows Ctrl+A to
            // add an item in one list and a means of transport in the other.
            accion->setShortcutContext(Qt::WidgetShortcut);
            lista->addAction(accion);
        }
    };
    // Commands shared by several lists receive the entry itself as sender, and ListaDe turns it
    // back into the list. Commands that serve a single list need no argument.
    enlaza(Agregar1, lvItems, btnAgregar, [this] { btnAgregarClick(Agregar1); });
    enlaza(Duplicar1, lvItems, btnDupItem, [this] { btnDupItemClick(); });
    enlaza(Eliminar3, lvItems, btnEliminar, [this] { btnEliminarClick(Eliminar3); });
    enlaza(Buscar1, lvItems, btnBuscarItem, [this] { btnBuscarItemClick(Buscar1); });
    enlaza(Importar2, lvItems, btnCargarItems, [this] { btnCargarItemsClick(); });
    // The grid editors come with their own command; the entry presses their button.
    enlaza(Cuadricula1, lvItems, btnGrid, [this] { btnGrid->click(); });
    enlaza(Agregar6, lvMediosTrans, btnAgregarMedio, [this] { btnAgregarClick(Agregar6); });
    enlaza(Duplicar2, lvMediosTrans, btnDupMedioTrans, [this] { btnDupMedioTransClick(); });
    enlaza(Eliminar7, lvMediosTrans, btnEliminarMedio, [this] { btnEliminarClick(Eliminar7); });
    enlaza(Buscar3, lvMediosTrans, btnBuscarMedio, [this] { btnBuscarItemClick(Buscar3); });
    enlaza(Cuadricula2, lvMediosTrans, btnGridMedios, [this] { btnGridMedios->click(); });
    enlaza(Agregar2, lvBultos, btnAgregarBulto, [this] { btnAgregarClick(Agregar2); });
    enlaza(Eliminar4, lvBultos, btnEliminarBulto, [this] { btnEliminarClick(Eliminar4); });
    enlaza(Agregar4, lvDocumentos, btnAgregarDoc, [this] { btnAgregarClick(Agregar4); });
    enlaza(Eliminar5, lvDocumentos, btnEliminarDoc, [this] { btnEliminarClick(Eliminar5); });
    // This entry depends on the number of documents and not on its button, so it does not go
    // through enlaza. The count is tested again here, with the same condition PopupDocumentosPopup
    // uses to grey the entry.
    connect(Buscar2, &QAction::triggered, this, [this] {
        if (FModeloDocumentos->Count() > 0)
            btnBuscarDocClick();
    });
    enlaza(Agregar5, lvInfoComp, btnAgregarInfo, [this] { btnAgregarClick(Agregar5); });
    enlaza(Eliminar6, lvInfoComp, btnEliminarInfo, [this] { btnEliminarClick(Eliminar6); });
    connect(Seleccionartodoslostems1, &QAction::triggered, this, &TfrmDeclaracion::Seleccionartodoslostems1Click);

    // Each button passes itself as the sender, so one slot serves the five lists. A button added
    // to one of these loops must also be added to ListaDe, or its click will not find its list.
    for (QToolButton* b : {btnAgregar, btnAgregarMedio, btnAgregarBulto, btnAgregarDoc, btnAgregarInfo})
        connect(b, &QToolButton::clicked, this, [this, b] { btnAgregarClick(b); });
    for (QToolButton* b : {btnEliminar, btnEliminarMedio, btnEliminarBulto, btnEliminarDoc, btnEliminarInfo})
        connect(b, &QToolButton::clicked, this, [this, b] { btnEliminarClick(b); });
    for (QToolButton* b : {btnBuscarItem, btnBuscarMedio})
        connect(b, &QToolButton::clicked, this, [this, b] { btnBuscarItemClick(b); });
    connect(btnBuscarDoc, &QToolButton::clicked, this, &TfrmDeclaracion::btnBuscarDocClick);
    connect(btnDupItem, &QToolButton::clicked, this, &TfrmDeclaracion::btnDupItemClick);
    connect(btnDupMedioTrans, &QToolButton::clicked, this, &TfrmDeclaracion::btnDupMedioTransClick);
    connect(btnCargarItems, &QToolButton::clicked, this, &TfrmDeclaracion::btnCargarItemsClick);
    connect(btnGridMedios, &QToolButton::clicked, this, &TfrmDeclaracion::btnGridMediosClick);
    connect(btnGrid, &QToolButton::clicked, this, &TfrmDeclaracion::btnGridClick);
    connect(btnOpciones, &QToolButton::clicked, this, &TfrmDeclaracion::btnOpcionesClick);

    // Each menu refreshes its entries just before it is shown, so they follow the buttons' state
    // at that moment and need no updating when the selection changes.
    connect(popuplvItems, &QMenu::aboutToShow, this, &TfrmDeclaracion::popuplvItemsPopup);
    connect(PopupMedios, &QMenu::aboutToShow, this, &TfrmDeclaracion::PopupMediosPopup);
    connect(PopupBultos, &QMenu::aboutToShow, this, &TfrmDeclaracion::PopupBultosPopup);
    connect(PopupDocumentos, &QMenu::aboutToShow, this, &TfrmDeclaracion::PopupDocumentosPopup);
    connect(PopupInfoComp, &QMenu::aboutToShow, this, &TfrmDeclaracion::PopupInfoCompPopup);

    const std::pair<QTreeView*, QMenu*> listas[] = {{lvItems, popuplvItems},
                                                    {lvMediosTrans, PopupMedios},
                                                    {lvBultos, PopupBultos},
                                                    {lvDocumentos, PopupDocumentos},
                                                    {lvInfoComp, PopupInfoComp}};
    // The pair is copied into plain pointers because a lambda cannot capture structured bindings
    // before C++20.
    for (const auto& [lista, menu] : listas) {
        QTreeView* l = lista;
        QMenu* m = menu;
        // For a scroll area such as QTreeView the position arrives in viewport coordinates, so it
        // is the viewport that maps it to the screen. Mapping through the list itself would shift
        // the menu by the height of the header.
        connect(l, &QWidget::customContextMenuRequested, this,
                [l, m](const QPoint& p) { m->popup(l->viewport()->mapToGlobal(p)); });
        connect(l, &QAbstractItemView::doubleClicked, this, [this, l] { lvItemsDblClick(l); });
        // The lists must already have their models here. setModel gives a view a new selection
        // model, so replacing a model afterwards would leave this connection attached to the old
        // one.
        connect(l->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, l](const QItemSelection& seleccion, const QItemSelection& quitada) {
                    // Moving from row 2 to row 5 reports both a selected and a deselected part.
                    // The selected part is tested first, so the move counts as one selection and
                    // the buttons do not go off in between.
                    if (!seleccion.isEmpty())
                        lvItemsSelectItem(l, true);
                    else if (!quitada.isEmpty())
                        lvItemsSelectItem(l, false);
                });
        // A fill or a removal clears the selection without telling it: that is a deselection too.
        connect(l->model(), &QAbstractItemModel::modelReset, this, [this, l] {
            if (!l->selectionModel()->hasSelection())
                lvItemsSelectItem(l, false);
        });
    }
}

// Maps a list, one of its buttons or one of its menu entries to that list. The duplicate, import
// and grid commands are not included because they have handlers of their own; for them, as for any
// unknown sender, the result is null.
QTreeView* TfrmDeclaracion::ListaDe(QObject* ASender) const {
    // Tested first because a null sender would otherwise match any member below that is still
    // null, and the wrong list would be returned.
    if (!ASender)
        return nullptr;
    if (ASender == lvItems || ASender == btnAgregar || ASender == btnEliminar || ASender == btnBuscarItem ||
        ASender == Agregar1 || ASender == Eliminar3 || ASender == Buscar1)
        return lvItems;
    if (ASender == lvMediosTrans || ASender == btnAgregarMedio || ASender == btnEliminarMedio ||
        ASender == btnBuscarMedio || ASender == Agregar6 || ASender == Eliminar7 || ASender == Buscar3)
        return lvMediosTrans;
    if (ASender == lvBultos || ASender == btnAgregarBulto || ASender == btnEliminarBulto || ASender == Agregar2 ||
        ASender == Eliminar4)
        return lvBultos;
    if (ASender == lvDocumentos || ASender == btnAgregarDoc || ASender == btnEliminarDoc || ASender == btnBuscarDoc ||
        ASender == Agregar4 || ASender == Eliminar5 || ASender == Buscar2)
        return lvDocumentos;
    if (ASender == lvInfoComp || ASender == btnAgregarInfo || ASender == btnEliminarInfo || ASender == Agregar5 ||
        ASender == Eliminar6)
        return lvInfoComp;
    return nullptr;
}

// ---- enabling ----

void TfrmDeclaracion::lvItemsSelectItem(QTreeView* ALista, bool ASeleccion) {
    // With FTipo 3 a selection turns no button on, in line with the edit methods, which only show
    // data in that mode. The deselection branches have no such test: turning a button off is right
    // in every mode.
    if (ASeleccion) {
        if (FTipo != 3) {
            const qsizetype cantidad = FilasSeleccionadas(ALista).size();
            if (ALista == lvItems) {
                // With one row selected both buttons go on. With three rows and the button panel
                // showing, only duplicate goes off; delete is left as it was, since it accepts
                // several rows. With the panel hidden duplicate also stays as it was, which is how
                // btnDupItemClick can receive several rows. isVisibleTo asks about the panel
                // within its tab, so the answer does not depend on which tab is in front.
                if (cantidad <= 1) {
                    btnEliminar->setEnabled(true);
                    btnDupItem->setEnabled(true);
                } else if (pnlBotonesItems->isVisibleTo(tabItems)) {
                    btnDupItem->setEnabled(false);
                }
            } else if (ALista == lvMediosTrans) {
                // Duplicating copies a single means of transport, so two selected rows turn the
                // button off and going back to one turns it on again. Deleting works with any
                // number of rows.
                btnDupMedioTrans->setEnabled(cantidad <= 1);
                btnEliminarMedio->setEnabled(true);
            } else if (ALista == lvBultos) {
                btnEliminarBulto->setEnabled(true);
            } else if (ALista == lvDocumentos) {
                btnEliminarDoc->setEnabled(true);
            } else if (ALista == lvInfoComp) {
                btnEliminarInfo->setEnabled(true);
            }
        }
    } else if (ALista == lvItems) {
        btnEliminar->setEnabled(false);
        btnDupItem->setEnabled(false);
    } else if (ALista == lvMediosTrans) {
        btnEliminarMedio->setEnabled(false);
        btnDupMedioTrans->setEnabled(false);
    } else if (ALista == lvBultos) {
        btnEliminarBulto->setEnabled(false);
    } else if (ALista == lvDocumentos) {
        btnEliminarDoc->setEnabled(false);
    } else if (ALista == lvInfoComp) {
        btnEliminarInfo->setEnabled(false);
    }
    // The views follow the selection in every mode, including FTipo 3, so this call stays outside
    // the branches that handle the buttons.
    CargaVistasSeleccion(ALista, ASeleccion);
}

void TfrmDeclaracion::popuplvItemsPopup() {
    // Entries that have a button copy its state, which keeps the rules for enabling in one place,
    // mainly lvItemsSelectItem. Entries without a button get their own conditions further down.
    habilita(Agregar1, btnAgregar->isEnabled());
    habilita(Duplicar1, btnDupItem->isEnabled());
    habilita(Eliminar3, btnEliminar->isEnabled());
    habilita(Buscar1, btnBuscarItem->isEnabled());
    habilita(Importar2, btnCargarItems->isEnabled());
    habilita(Cuadricula1, btnGrid->isEnabled());
    habilita(mnuOpciones, btnOpciones->isEnabled());
    habilita(VerificarTratados1, FAnioId > 0 && FNroId > 0 && FTipoImpExp == QLatin1String("I"));
    // These entries need rows in the list but no selection, unlike the submenus at the end, which
    // stay grey until at least one row is selected.
    const bool hayItems = FModeloItems->Count() > 0;
    for (QAction* a :
         {Seleccionartodoslostems1, AgruparItems1, ProrratearCantidad1, ProrratearPesoBruto1, ProrratearPesoNeto1})
        habilita(a, hayItems);
    muestra(CopiarItemMedios1, TabVisible(tabMedios));
    // The two container entries are shown only for these four regimes. In any other regime they
    // disappear from the menu instead of staying there greyed.
    const bool contenedores = FRegimenDec == QLatin1String("5300") || FRegimenDec == QLatin1String("3053") ||
                              FRegimenDec == QLatin1String("6020") || FRegimenDec == QLatin1String("2000");
    muestra(GenerarDatoCompContenedor1, contenedores);
    muestra(GenerarItemsContenedor1, contenedores);
    const bool haySeleccion = !FilasSeleccionadas(lvItems).isEmpty();
    for (QMenu* m : {mnuAsignar, mnuAgregarOpc, mnuEliminarOpc})
        habilita(m, haySeleccion);
    habilita(ActualizarArancelLocal1, haySeleccion);
}

void TfrmDeclaracion::PopupMediosPopup() {
    habilita(Agregar6, btnAgregarMedio->isEnabled());
    habilita(Duplicar2, btnDupMedioTrans->isEnabled());
    habilita(Eliminar7, btnEliminarMedio->isEnabled());
    habilita(Buscar3, btnBuscarMedio->isEnabled());
    habilita(Cuadricula2, btnGridMedios->isEnabled());
    // This entry has no button to copy, so its condition is complete here: the declaration is not
    // in mode 3 and there is at least one means of transport.
    habilita(ActualizarMotorChasisMarca1, FTipo != 3 && FModeloMediosTrans->Count() > 0);
}

void TfrmDeclaracion::PopupBultosPopup() {
    habilita(Agregar2, btnAgregarBulto->isEnabled());
    habilita(Eliminar4, btnEliminarBulto->isEnabled());
}

void TfrmDeclaracion::PopupDocumentosPopup() {
    habilita(Agregar4, btnAgregarDoc->isEnabled());
    habilita(Eliminar5, btnEliminarDoc->isEnabled());
    habilita(Buscar2, FModeloDocumentos->Count() > 0);
}

void TfrmDeclaracion::PopupInfoCompPopup() {
    habilita(Agregar5, btnAgregarInfo->isEnabled());
    habilita(Eliminar6, btnEliminarInfo->isEnabled());
}

void TfrmDeclaracion::btnOpcionesClick() {
    // The list takes the focus before its menu opens, so the keyboard is back on the items once
    // the menu closes. popup returns immediately and triggers aboutToShow, which refreshes the
    // entries just as a right click does.
    lvItems->setFocus();
    popuplvItems->popup(QCursor::pos());
}

// Common ending of a change in the number of rows: the tab titles are updated, the declaration
// becomes unsaved, and the option of the affected list is added to the set of things to save.
// Edits do not come through here, because the number of rows stays the same; they set the last two
// themselves.
void TfrmDeclaracion::MarcaListaModificada(QTreeView* ALista) {
    ActualizaTitulosTabs();
    SetSaved(false);
    if (ALista == lvItems)
        FSaveOptions.insert(TSaveOptions::DATDECL);
    else if (ALista == lvBultos)
        FSaveOptions.insert(TSaveOptions::DATDECB);
    else if (ALista == lvDocumentos)
        FSaveOptions.insert(TSaveOptions::DATDECD);
    else if (ALista == lvInfoComp)
        FSaveOptions.insert(TSaveOptions::DATDECI);
    else if (ALista == lvMediosTrans)
        FSaveOptions.insert(TSaveOptions::DATDECMT);
}

// ---- add ----

namespace {

// The modules are passed by position, so this order must match the fields of
// TfrmItemDec::TModulos. Reordering that struct calls for a change here too.
TfrmItemDec::TModulos modulosItem(const TfrmDeclaracion::TModulos& m) {
    return {m.G, m.Ref, m.Dat, m.Arancel, qbx::declaraciones::ReplicaTablas()};
}

double valorDeFilas(const TFloatEdit* edit) {
    // A field that cannot be read counts as 0. Callers use the rate only when it is above 0, so an
    // unreadable rate and a missing one behave alike.
    double v = 0;
    return edit->LeeValor(v) ? v : 0.0;
}

} // namespace

void TfrmDeclaracion::btnAgregarClick(QObject* ASender) {
    QBX_TRACE(kClaseFilas, "btnAgregarClick");
    // An unknown sender gives a null list, which matches no branch, and nothing happens. Each
    // branch runs its own dialog and leaves quietly if the user cancels.
    QTreeView* lista = ListaDe(ASender);
    protegido(this, [&] {
        if (lista == lvItems)
            AgregaItemLista();
        else if (lista == lvMediosTrans)
            AgregaMedioTransLista();
        else if (lista == lvBultos)
            AgregaBultosLista();
        else if (lista == lvInfoComp)
            AgregaInfoCompLista();
        else if (lista == lvDocumentos)
            AgregaDocumentosLista();
    });
}

void TfrmDeclaracion::AgregaItemLista() {
    // The pointer refers to the value inside FDefDec, or is null when there is no definition.
    // FDefDec must therefore not be reassigned while the editor is open.
    const TDefDatDec* def = FDefDec ? &*FDefDec : nullptr;
    TfrmItemDec editor(this, modulosItem(M), FTipoImpExp, FRegimenDec, def, FAnioId, FNroId);
    // The new item is offered the next number: with 4 items in the list the editor starts at 5.
    editor.SetNroItem(FModeloItems->Count() + 1);
    // The currency and its rate reach the editor only when the rate field is shown on the items
    // tab and holds a value above 0. Otherwise the editor opens without a conversion factor.
    const double tipoCambio = valorDeFilas(edTipoCambioExt);
    if (edTipoCambioExt->isVisibleTo(tabItems) && tipoCambio > 0)
        editor.SetFactorMonedaExt(TdmReferencias::ObtieneTexto(cbDivisaItems, false), tipoCambio);
    if (editor.exec() != QDialog::Accepted)
        return;
    const int fila = AgregaItemDec(editor.ObtieneItemDec(), -1);
    SeleccionaFila(lvItems, fila);
    // Runs once the new row is in the list, so that the data worked out from the items includes
    // it.
    ActualizaDatosItems();
    MarcaListaModificada(lvItems);
}

void TfrmDeclaracion::AgregaMedioTransLista() {
    // This editor takes the definition by value and not as a pointer, so a missing definition
    // becomes an empty one instead of null.
    const TDefDatDec def = FDefDec.value_or(TDefDatDec{});
    TfrmMedioTransDec editor(this, M, def, edUsuario->Value(), FAnioId, FNroId);
    if (editor.exec() != QDialog::Accepted)
        return;
    const int fila = AgregaItemMedioTrans(editor.ObtieneItemMedioTransporte());
    SeleccionaFila(lvMediosTrans, fila);
    MarcaListaModificada(lvMediosTrans);
}

void TfrmDeclaracion::AgregaBultosLista() {
    TfrmLineabulto dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Nuevo bulto"));
    bool limpia = true;
    // The dialog comes back after each accepted line, so several can be entered in a row until the
    // user cancels. Cancelling keeps the lines already added, since each one went into the list
    // when it was accepted.
    for (;;) {
        // After a refused line the dialog comes back with what was typed.
        if (limpia) {
            dialogo.edNroLinea->clear();
            dialogo.edCantAfectada->clear();
            dialogo.edPesoAfectado->clear();
        }
        dialogo.edNroLinea->setFocus();
        if (dialogo.exec() != QDialog::Accepted)
            return;
        // The -1 stands for no row to leave out: a new line is compared with every stored one.
        // EditaBultoLista passes its own row in that place.
        if (qbx::ExisteLineaBulto(FModeloBultos->Registros(), -1, dialogo.NroLinea())) {
            qbx::MuestraError(kLineaExiste, qbx::kTituloError.toString(), this);
            limpia = false;
            continue;
        }
        TLineaBultoDec linea;
        linea.cantAfectada = dialogo.CantAfectada();
        linea.pesoAfectado = dialogo.PesoAfectado();
        linea.nroLinea = dialogo.NroLinea();
        // The line enters the model before the next pass, so a number typed twice in the same
        // session is refused the second time.
        SeleccionaFila(lvBultos, AgregaLineaBulto(std::move(linea)));
        MarcaListaModificada(lvBultos);
        limpia = true;
    }
}

void TfrmDeclaracion::AgregaInfoCompLista() {
    TfrmDatoComp dialogo(this, false);
    bool limpia = true;
    for (;;) {
        dialogo.cbCodigoDato->setFocus();
        // Only the value is emptied between entries. The code stays chosen, which makes it quick
        // to add several values under one code. After a refusal the value stays too, ready to be
        // corrected.
        if (limpia)
            dialogo.cbValorDato->setEditText(QString());
        if (dialogo.exec() != QDialog::Accepted)
            return;
        TInfoComp info = dialogo.ObtieneTInfoComp();
        // The code and the value together identify an entry, so the same code may appear more than
        // once as long as its values differ.
        if (qbx::ExisteInfoComp(FModeloInfoComp->Registros(), -1, info.codDatoComp, info.valor)) {
            qbx::MuestraError(kInfoExiste, qbx::kTituloError.toString(), this);
            limpia = false;
            continue;
        }
        SeleccionaFila(lvInfoComp, AgregaItemInfoComp(std::move(info)));
        MarcaListaModificada(lvInfoComp);
        limpia = true;
    }
}

void TfrmDeclaracion::AgregaDocumentosLista() {
    TfrmDocumento2 dialogo(this, M.Ref);
    bool limpia = true;
    // One text box serves two cases. A single reference is checked and added directly, while two
    // or more lines are filtered, confirmed and added as a batch under the same code. Both cases
    // return to the dialog until it is cancelled.
    for (;;) {
        // Runs on the first pass and after a single document is added. FLastDoc offers the code
        // used last, which carries over to the next time the dialog is opened.
        if (limpia) {
            dialogo.cbCodDocumento->setFocus();
            dialogo.edReferencia->clear();
            if (!FLastDoc.isEmpty())
                dialogo.AsignaDocumento(FLastDoc);
        }
        // A rectification keeps the documents' images as they were registered.
        if (FTipo == 12 || FTipo == 22) {
            dialogo.FDoEnabledAsignarImg = false;
            dialogo.btnAsociarImg->setEnabled(false);
        }
        if (dialogo.exec() != QDialog::Accepted)
            return;
        // A final line break must not count as another reference. "A\nB\n" splits into A, B and an
        // empty piece, and the last is dropped, leaving 2. An empty box splits into one empty
        // piece and ends with no lines, which goes the single way with an empty reference.
        QStringList lineas = dialogo.edReferencia->toPlainText().split(u'\n');
        if (!lineas.isEmpty() && lineas.last().isEmpty())
            lineas.removeLast();
        const QString codigo = dialogo.cbCodDocumento->CodigoSeleccionado().trimmed();
        if (lineas.size() < 2) {
            const QString referencia = lineas.isEmpty() ? QString() : lineas.first().trimmed();
            if (qbx::ExisteDocumento(FModeloDocumentos->Registros(), -1, codigo, referencia)) {
                qbx::MuestraError(kDocumentoExiste, qbx::kTituloError.toString(), this);
                limpia = false;
                continue;
            }
            TDocumento documento = dialogo.ObtieneTDocumento();
            FLastDoc = qbx::trimBlanks(documento.codDocumento);
            SeleccionaFila(lvDocumentos, AgregaItemDocumento(std::move(documento)));
            MarcaListaModificada(lvDocumentos);
            limpia = true;
            continue;
        }
        // From here on the fields are never reset by the next pass, so if nothing is left to add
        // or the user declines, the typed lines are still there. After a successful batch only the
        // reference box is emptied, further down, and the chosen code remains.
        limpia = false;
        // The lines are filtered against the code and the documents already in the list. If none
        // survives the dialog simply returns, and the confirmation below shows the number that
        // will really be added, not the number typed.
        const QStringList referencias = ReferenciasNuevas(lineas, codigo, FModeloDocumentos->Registros());
        if (referencias.isEmpty())
            continue;
        if (!qbx::Confirma(QStringLiteral("Esta seguro(a) de agregar ") + QString::number(referencias.size()) +
                               QStringLiteral(" documentos."),
                           QStringLiteral("Confirme agregar multiples documentos"), this))
            continue;
        int ultima = -1;
        {
            const auto pintado = suspendePintado(lvDocumentos);
            for (const QString& referencia : referencias) {
                // The dialog builds a new document for each reference, because the previous one
                // was moved into the list. Its reference field holds the whole multi-line text, so
                // each document gets its own line instead.
                TDocumento documento = dialogo.ObtieneTDocumento();
                documento.Setreferencia(referencia);
                FLastDoc = qbx::trimBlanks(documento.codDocumento);
                ultima = AgregaItemDocumento(std::move(documento));
            }
            // The selection moves while painting is still off, so the list is redrawn once, with
            // the last document already selected. referencias is not empty here, so ultima holds a
            // real row.
            SeleccionaFila(lvDocumentos, ultima);
        }
        // The same effects as MarcaListaModificada, applied once for the batch and not per
        // document.
        ActualizaTitulosTabs();
        SetSaved(false);
        dialogo.edReferencia->clear();
        FSaveOptions.insert(TSaveOptions::DATDECD);
    }
}

// ---- edit ----

void TfrmDeclaracion::lvItemsDblClick(QTreeView* ALista) {
    QBX_TRACE(kClaseFilas, "lvItemsDblClick");
    const QList<int> filas = FilasSeleccionadas(ALista);
    // Editing needs exactly one row, so a double click over a wider selection does nothing. In
    // mode 3 items, means of transport and documents still open for viewing, while bultos and
    // complementary data do not open at all.
    if (filas.size() != 1)
        return;
    const int fila = filas.first();
    protegido(this, [&] {
        if (ALista == lvItems)
            EditaItemLista(fila);
        else if (ALista == lvMediosTrans)
            EditaMedioTransLista(fila);
        else if (ALista == lvBultos && FTipo != 3)
            EditaBultoLista(fila);
        else if (ALista == lvInfoComp && FTipo != 3)
            EditaInfoCompLista(fila);
        else if (ALista == lvDocumentos)
            EditaDocumentoLista(fila);
    });
}

void TfrmDeclaracion::EditaItemLista(int AFila) {
    const TDefDatDec* def = FDefDec ? &*FDefDec : nullptr;
    const TItemDec& actual = FModeloItems->Registro(AFila);
    // The number is taken before the editor runs, so the row's reference is not needed again after
    // the dialog, when the model's contents may have been touched.
    const qint32 nroItem = actual.nroItem;
    TfrmItemDec editor(this, modulosItem(M), FTipoImpExp, FRegimenDec, actual, FTipo == 3 ? 3 : 2, def, FAnioId,
                       FNroId);
    const double tipoCambio = valorDeFilas(edTipoCambioExt);
    if (edTipoCambioExt->isVisibleTo(tabItems) && tipoCambio > 0)
        editor.SetFactorMonedaExt(TdmReferencias::ObtieneTexto(cbDivisaItems, false), tipoCambio);
    const bool aceptado = editor.exec() == QDialog::Accepted;
    // In mode 3 the editor is only a viewer: its result is dropped however it was closed, and
    // nothing is marked for saving.
    if (FTipo == 3 || !aceptado)
        return;
    TItemDec nuevo = editor.ObtieneItemDec();
    // An edited item keeps its place in the numbering, whatever number the editor returns.
    nuevo.nroItem = nroItem;
    ActualizaFilaItem(AFila, std::move(nuevo));
    SetSaved(false);
    FSaveOptions.insert(TSaveOptions::DATDECL);
    ActualizaDatosItems();
    // Replacing a row's contents does not change the selection, so lvItemsSelectItem is not
    // called. The quick view has to be reloaded by hand or it would go on showing the old values.
    RecargaVistaRapidaItem();
}

void TfrmDeclaracion::EditaMedioTransLista(int AFila) {
    const TItemMedioTransporte actual = FModeloMediosTrans->Registro(AFila);
    // The viewing form is opened without a definition and its result is ignored. This path returns
    // before anything could mark the declaration as changed.
    if (FTipo == 3) {
        TfrmMedioTransDec consulta(this, M, actual, edUsuario->Value(), FAnioId, FNroId);
        consulta.exec();
        return;
    }
    const TDefDatDec def = FDefDec.value_or(TDefDatDec{});
    TfrmMedioTransDec editor(this, M, actual, def, edUsuario->Value(), FAnioId, FNroId);
    if (editor.exec() != QDialog::Accepted)
        return;
    ModificaItemMedioTrans(AFila, editor.ObtieneItemMedioTransporte());
    SetSaved(false);
    FSaveOptions.insert(TSaveOptions::DATDECMT);
    RecargaVistaRapidaMedio();
}

void TfrmDeclaracion::EditaBultoLista(int AFila) {
    TfrmLineabulto dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Modifica bulto"));
    {
        const TLineaBultoDec& linea = FModeloBultos->Registro(AFila);
        dialogo.edCantAfectada->setValue(linea.cantAfectada);
        dialogo.edPesoAfectado->setValue(linea.pesoAfectado);
        dialogo.edNroLinea->setValue(linea.nroLinea);
    }
    dialogo.edNroLinea->setFocus();
    for (;;) {
        if (dialogo.exec() != QDialog::Accepted)
            return;
        // The edited row is left out of the comparison. A bulto that keeps its number 7 is not a
        // duplicate of itself, but taking the 7 of another row is refused.
        if (qbx::ExisteLineaBulto(FModeloBultos->Registros(), AFila, dialogo.NroLinea())) {
            qbx::MuestraError(kLineaExiste, qbx::kTituloError.toString(), this);
            continue;
        }
        // The changes go onto a copy of the stored line, so fields the dialog does not show keep
        // their values.
        TLineaBultoDec linea = FModeloBultos->Registro(AFila);
        linea.cantAfectada = dialogo.CantAfectada();
        linea.pesoAfectado = dialogo.PesoAfectado();
        linea.nroLinea = dialogo.NroLinea();
        ModificaLineaBulto(AFila, std::move(linea));
        SetSaved(false);
        FSaveOptions.insert(TSaveOptions::DATDECB);
        return;
    }
}

void TfrmDeclaracion::EditaInfoCompLista(int AFila) {
    TfrmDatoComp dialogo(this, false, 2, FModeloInfoComp->Registro(AFila));
    for (;;) {
        if (dialogo.exec() != QDialog::Accepted)
            return;
        const TInfoComp leido = dialogo.ObtieneTInfoComp();
        // The first reading serves only this check, again with the edited row left out, so
        // accepting without changes is never refused for matching itself.
        if (qbx::ExisteInfoComp(FModeloInfoComp->Registros(), AFila, leido.codDatoComp, leido.valor)) {
            qbx::MuestraError(kInfoExiste, qbx::kTituloError.toString(), this);
            continue;
        }
        // The dialog writes its changes over a copy of the stored entry, and the copy then
        // replaces the row in one step. What the dialog does not touch is kept.
        TInfoComp info = FModeloInfoComp->Registro(AFila);
        dialogo.ModificaTInfoComp(info);
        ModificaItemInfoComp(AFila, std::move(info));
        SetSaved(false);
        FSaveOptions.insert(TSaveOptions::DATDECI);
        return;
    }
}

void TfrmDeclaracion::EditaDocumentoLista(int AFila) {
    const TDocumento actual = FModeloDocumentos->Registro(AFila);
    // In mode 3 the document opens for viewing only, and the method ends without checking or
    // storing anything.
    if (FTipo == 3) {
        TfrmDocumento consulta(this, M.Ref, actual, TfrmDocumento::Consulta, &M.Dec);
        consulta.exec();
        return;
    }
    TfrmDocumento dialogo(this, M.Ref, actual, TfrmDocumento::Modifica, &M.Dec);
    for (;;) {
        if (dialogo.exec() != QDialog::Accepted)
            return;
        const TDocumento leido = dialogo.ObtieneTDocumento();
        // Compares the code and the trimmed reference with the other documents, so blanks around a
        // reference do not make it a different one.
        if (qbx::ExisteDocumento(FModeloDocumentos->Registros(), AFila, leido.codDocumento,
                                 leido.referencia.trimmed())) {
            qbx::MuestraError(kDocumentoExiste, qbx::kTituloError.toString(), this);
            continue;
        }
        // Like the other edits, it starts from the stored document and lets the dialog alter that
        // copy, so data the dialog does not manage survives.
        TDocumento documento = FModeloDocumentos->Registro(AFila);
        dialogo.ModificaTDocumento(&documento);
        ModificaItemDocumento(AFila, std::move(documento));
        SetSaved(false);
        FSaveOptions.insert(TSaveOptions::DATDECD);
        return;
    }
}

// ---- duplicate ----

void TfrmDeclaracion::btnDupItemClick() {
    QBX_TRACE(kClaseFilas, "btnDupItemClick");
    const QList<int> filas = FilasSeleccionadas(lvItems);
    if (filas.isEmpty())
        return;
    protegido(this, [&] {
        // The guard lives inside the step, so it also runs when a copy throws, before protegido
        // shows the message. Copies made up to that point are therefore counted, shown in the tab
        // title and marked for saving.
        const auto fin = qScopeGuard([this] {
            FSaveOptions.insert(TSaveOptions::DATDECL);
            ActualizaDatosItems();
            ActualizaTitulosTabs();
            SetSaved(false);
        });
        if (filas.size() == 1) {
            const int nueva = AgregaItemDec(M.G.ClonaTItemDec(FModeloItems->Registro(filas.first()), false), -1);
            SeleccionaFila(lvItems, nueva);
        } else {
            if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de duplicar items(") + QString::number(filas.size()) +
                                   QStringLiteral(")?"),
                               qbx::kTituloCONFIRMAR.toString(), this))
                return;
            // Declared before the guard that captures it by reference, so it is still alive when
            // that guard reads it. Guards end in reverse order: the selection moves first and
            // painting resumes afterwards.
            int ultima = -1;
            const auto pintado = suspendePintado(lvItems);
            // The selection moves to the last copy also when a copy fails half way.
            const auto selecciona = qScopeGuard([this, &ultima] {
                lvItems->clearSelection();
                SeleccionaFila(lvItems, ultima);
            });
            for (int f : filas)
                ultima = AgregaItemDec(M.G.ClonaTItemDec(FModeloItems->Registro(f), false), -1);
        }
    });
    // The focus returns to the button so that the command can be repeated from the keyboard, but
    // only if the button can be seen and used.
    if (btnDupItem->isVisible() && btnDupItem->isEnabled() && pnlBotonesItems->isVisible())
        btnDupItem->setFocus();
}

void TfrmDeclaracion::btnDupMedioTransClick() {
    QBX_TRACE(kClaseFilas, "btnDupMedioTransClick");
    const QList<int> filas = FilasSeleccionadas(lvMediosTrans);
    if (filas.isEmpty())
        return;
    // Only the first selected row is copied. That agrees with lvItemsSelectItem, which turns this
    // button off when more than one row is selected.
    const int nueva = AgregaItemMedioTrans(M.G.ClonaTItemMedioTransporte(FModeloMediosTrans->Registro(filas.first())));
    SeleccionaFila(lvMediosTrans, nueva);
    MarcaListaModificada(lvMediosTrans);
    if (btnDupMedioTrans->isEnabled() && pnlBotonesMedios->isVisible())
        btnDupMedioTrans->setFocus();
}

// ---- delete ----

void TfrmDeclaracion::btnEliminarClick(QObject* ASender) {
    QBX_TRACE(kClaseFilas, "btnEliminarClick");
    QTreeView* lista = ListaDe(ASender);
    if (!lista)
        return;
    qCDebug(lcQbx) << "TfrmDeclaracion.btnEliminarClick" << lista->objectName();
    // The rows are taken once, before the question, and this same list is what gets deleted after
    // it. The first one also names the row in the question and tells where to select again.
    const QList<int> filas = FilasSeleccionadas(lista);
    if (filas.isEmpty())
        return;
    const int primera = filas.first();
    const int cantidad = static_cast<int>(filas.size());
    QString pregunta;
    // Each branch below sets the button that will get the focus back. The panel starts as that of
    // the items tab, and only the transport branch changes it.
    QToolButton* boton = nullptr;
    QFrame* panel = pnlBotonesItems;
    if (lista == lvItems) {
        const TItemDec& item = FModeloItems->Registro(primera);
        pregunta = PreguntaEliminar(TListaFilas::Items, cantidad, FModeloItems->Texto(primera, 0), item.posArancelaria);
        boton = btnEliminar;
    } else if (lista == lvBultos) {
        pregunta = PreguntaEliminar(TListaFilas::Bultos, cantidad, FModeloBultos->Texto(primera, 0), {});
        boton = btnEliminarBulto;
    } else if (lista == lvDocumentos) {
        pregunta = PreguntaEliminar(TListaFilas::Documentos, cantidad, FModeloDocumentos->Texto(primera, 1),
                                    FModeloDocumentos->Registro(primera).referencia);
        boton = btnEliminarDoc;
    } else if (lista == lvInfoComp) {
        pregunta = PreguntaEliminar(TListaFilas::InfoComp, cantidad, FModeloInfoComp->Texto(primera, 1),
                                    FModeloInfoComp->Registro(primera).valor);
        boton = btnEliminarInfo;
    } else {
        const TItemMedioTransporte& medio = FModeloMediosTrans->Registro(primera);
        pregunta =
            PreguntaEliminar(TListaFilas::MediosTrans, cantidad, medio.matriculaTransporte, medio.nombreConductor);
        boton = btnEliminarMedio;
        panel = pnlBotonesMedios;
    }
    if (!qbx::Confirma(pregunta, qbx::kTituloConfirmar.toString(), this))
        return;
    SetSaved(false);
    {
        // The inner block ends the pause in painting before a new row is selected, so the list is
        // up to date on screen when the selection arrives.
        const auto pintado = suspendePintado(lista);
        EliminaFilas(lista, filas);
    }
    // After deleting several rows there is no single place to return to, so the first remaining
    // row is selected, or nothing if the list is empty. After deleting one, the selection is
    // restored from the position it had: with row 4 deleted, ReseleccionaItem starts from 4.
    if (cantidad > 1) {
        if (lista->model()->rowCount() > 0)
            SeleccionaFila(lista, 0);
        else
            lista->clearSelection();
    } else {
        ReseleccionaItem(lista, primera);
    }
    // Items and bultos have work of their own after a removal, which must see the list without the
    // deleted rows. The other two lists need only the common ending in MarcaListaModificada.
    if (lista == lvItems) {
        ActualizaDatosItems();
        ActualizaTitulosTabs();
        FSaveOptions.insert(TSaveOptions::DATDECL);
    } else if (lista == lvBultos) {
        RenumeraBultos();
        ActualizaTitulosTabs();
        FSaveOptions.insert(TSaveOptions::DATDECB);
    } else {
        MarcaListaModificada(lista);
    }
    // The new selection, or the lack of one, may have changed the button through
    // lvItemsSelectItem, so its state is asked again here. When the list is left empty the focus
    // stays where it was.
    if (boton->isEnabled() && boton->isVisible() && panel->isVisible())
        boton->setFocus();
}

// ---- search ----

void TfrmDeclaracion::btnBuscarItemClick(QObject* ASender) {
    QBX_TRACE(kClaseFilas, "btnBuscarItemClick");
    QTreeView* lista = ListaDe(ASender);
    // One dialog serves two searches. Only the transport list is told apart: any other sender,
    // even an unknown one, searches the items by tariff heading.
    const bool medios = lista == lvMediosTrans;
    TfrmEzInputStr dialogo(this);
    dialogo.setWindowTitle(medios ? QStringLiteral("Digite número de matrícula a buscar")
                                  : QStringLiteral("Digite la posición arancelaria a buscar"));
    dialogo.lblValueName->setText(medios ? QStringLiteral("Matrícula del transporte")
                                         : QStringLiteral("Posición arancelaria"));
    dialogo.edStr->setMaxLength(medios ? 17 : 16);
    dialogo.edStr->setText(medios ? FLastMedioBusca : FLastItemBusca);
    if (dialogo.exec() != QDialog::Accepted) {
        if (!medios)
            lvItems->setFocus();
        return;
    }
    const QList<int> seleccion = FilasSeleccionadas(medios ? lvMediosTrans : lvItems);
    // The search starts from the first selected row and leaves it out, so repeating it moves on:
    // with row 3 selected, row 3 is not returned as the first candidate again. With no selection
    // it starts at row 0 and includes it, or a match in the first row would be missed.
    const int inicio = seleccion.isEmpty() ? 0 : seleccion.first();
    const bool inclusivo = seleccion.isEmpty();
    if (medios) {
        FLastMedioBusca = dialogo.Valor();
        // The plates are collected in row order, so the index found is also the row to select.
        QStringList placas;
        for (const TItemMedioTransporte& m : FModeloMediosTrans->Registros())
            placas << m.matriculaTransporte;
        const int hallada = BuscaPrefijo(placas, inicio, FLastMedioBusca, inclusivo);
        if (hallada < 0) {
            qbx::MuestraError(QStringLiteral("No se encontró ningún medio con esa matrícula."),
                              qbx::kTituloError.toString(), this);
            return;
        }
        SeleccionaFila(lvMediosTrans, hallada);
        return;
    }
    // The text is kept before searching, so it is offered again next time even if nothing was
    // found.
    FLastItemBusca = dialogo.Valor();
    const int hallada = BuscaEnLista(lvItems, 0, inicio, FLastItemBusca, inclusivo, true);
    if (hallada < 0) {
        qbx::MuestraError(QStringLiteral("No se encontró ningún ítem con esa posición arancelaria."),
                          qbx::kTituloError.toString(), this);
        return;
    }
    // The old selection is cleared first so that only the row found ends up selected, even if
    // several rows were selected before.
    lvItems->clearSelection();
    lvItems->setFocus();
    SeleccionaFila(lvItems, hallada);
}

void TfrmDeclaracion::btnBuscarDocClick() {
    QBX_TRACE(kClaseFilas, "btnBuscarDocClick");
    TfrmEzInputStr dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Digite referencia a buscar"));
    dialogo.lblValueName->setText(QStringLiteral("Referencia"));
    dialogo.edStr->setMaxLength(50);
    dialogo.edStr->setText(FLastItemBusca);
    if (dialogo.exec() != QDialog::Accepted) {
        lvDocumentos->setFocus();
        return;
    }
    FLastItemBusca = dialogo.Valor();
    const QList<int> seleccion = FilasSeleccionadas(lvDocumentos);
    // The same starting rule as in btnBuscarItemClick: a selected document is skipped so that the
    // search can be repeated, and without a selection row 0 takes part.
    const int inicio = seleccion.isEmpty() ? 0 : seleccion.first();
    const int hallada = BuscaEnLista(lvDocumentos, 1, inicio, FLastItemBusca, seleccion.isEmpty(), true);
    if (hallada < 0) {
        qbx::MuestraError(QStringLiteral("No se encontró ningún documento con esa referencia."),
                          qbx::kTituloError.toString(), this);
        return;
    }
    lvDocumentos->clearSelection();
    lvDocumentos->setFocus();
    SeleccionaFila(lvDocumentos, hallada);
}

// ---- import ----

void TfrmDeclaracion::btnCargarItemsClick() {
    QBX_TRACE(kClaseFilas, "btnCargarItemsClick");
    const QString archivo = qbx::informes::PideArchivoAbrir(
        this, QStringLiteral("Abrir"),
        QStringLiteral("Todos(*.idf *.xml *.decjson);;Archivos de Declaración(*.idf);;Archivos XML(*.xml);;"
                       "Archivos DECJSON(*.decjson)"));
    if (archivo.isEmpty())
        return;
    const QString nombre = QFileInfo(archivo).fileName();
    const qsizetype punto = nombre.lastIndexOf(u'.');
    // Only the last dot counts and case does not matter: "datos.v2.xml" gives ".XML". A name
    // without a dot gives an empty extension.
    const QString ext = punto < 0 ? QString() : nombre.mid(punto).toUpper();
    std::optional<TDatDec> dec;
    // Whatever keeps a file from being read is said in an error box, and nothing is imported.
    try {
        if (ext == u".IDF") {
            QFile f(archivo);
            if (!f.open(QIODevice::ReadOnly))
                throw qbx::Error(QStringLiteral("No se pudo abrir el archivo %1: %2").arg(archivo, f.errorString()));
            dec = qbx::LeeDecFromStream(&f);
        } else if (ext == u".DECJSON") {
            dec = qbx::LeeDecJson(archivo);
            M.G.LimpiaImagenesDatDec(*dec);
        } else {
            // Anything that is neither IDF nor DECJSON is read as XML, including a file without an
            // extension. If it is not valid, the reader's qbx::Error ends in the message box
            // below.
            dec = qbx::LoadDecFromXML(archivo, &M.Ref);
        }
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
        return;
    }
    // A file that was read but holds no items ends the command without opening the dialog and
    // without changing the declaration.
    if (!dec || dec->Items.isEmpty())
        return;

    QList<TItemDec> nuevos;
    {
        TfrmImportaItems dialogo(this, FRegimenDec, FTipoImpExp, FDefDec ? &*FDefDec : nullptr, *dec);
        // The declaration read is released before the dialog runs, so TfrmImportaItems has to hold
        // its own copy and not a reference to this one.
        dec.reset();
        if (dialogo.exec() == QDialog::Rejected)
            return;
        // The items are taken out while the dialog still exists. It is destroyed at the end of
        // this block, before the rows are added.
        nuevos = dialogo.ObtieneDatDec().Items;
    }
    int primera = -1;
    {
        const auto pintado = suspendePintado(lvItems);
        for (TItemDec& item : nuevos) {
            // Each item is moved into the list, so nuevos holds nothing usable afterwards. The row
            // of the first one is remembered, so that the selection lands where the imported block
            // begins.
            const int fila = AgregaItemDec(std::move(item), -1);
            if (primera < 0)
                primera = fila;
        }
    }
    SetSaved(false);
    FSaveOptions.insert(TSaveOptions::DATDECL);
    SeleccionaFila(lvItems, primera);
    // The items' data and the tab title are worked out once, after all the rows are in, instead of
    // once per imported item.
    ActualizaDatosItems();
    ActualizaTitulosTabs();
}

// ---- statistical units ----

void TfrmDeclaracion::AsignaUnidadesEstadisticas() {
    QBX_TRACE(kClaseFilas, "AsignaUnidadesEstadisticas");
    // One catalog look-up per heading, however many items share it.
    QHash<QString, QString> unidades;
    // The cache is captured by reference because it grows with each call. Empty answers are stored
    // as well, so a heading with no unit is also looked up only once: 200 items under 3 headings
    // cost 3 look-ups.
    const auto unidadDe = [this, &unidades](const QString& posicion) {
        const auto hallada = unidades.constFind(posicion);
        if (hallada != unidades.constEnd())
            return *hallada;
        const QString unidad = M.Ref.ObtieneUnidadEstadistica(posicion);
        unidades.insert(posicion, unidad);
        return unidad;
    };
    for (int fila = 0; fila < FModeloItems->Count(); ++fila) {
        // Works on a copy and writes it back only when AsignaUnidadEstadistica says it changed
        // something, so untouched rows are not refreshed. This method does not itself call
        // SetSaved or add a save option.
        TItemDec item = FModeloItems->Registro(fila);
        if (AsignaUnidadEstadistica(item, unidadDe))
            ActualizaFilaItem(fila, std::move(item));
    }
}
