// The title editor's list tabs: lines, containers, complementary data and documents.

#include "frm_TituloMan_p.h"

#include "dm_Globales.h"
#include "dm_Globales_CargaCampos.h"
#include "dm_Referencias.h"
#include "frm_ContenedorMan.h"
#include "frm_DatoComp.h"
#include "frm_Documento.h"
#include "frm_EzInput.h"
#include "frm_ItemMan.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"
#include "qbx_texts.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Shown in a list cell when a record's code has no entry in the matching description table.
const QString kNoDefinidoListas = QStringLiteral("NO DEFINIDO");

// Builds a flat, read-only list whose clicks select whole rows, which filasSeleccionadas depends
// on. The custom context menu policy makes the list emit customContextMenuRequested, the signal
// construyeListas uses to open its menus.
QTreeWidget* creaLista(QWidget* padre, const QString& nombre, const QStringList& columnas, bool multiple) {
    auto* l = new QTreeWidget(padre);
    l->setObjectName(nombre);
    l->setRootIsDecorated(false);
    // Lets the view skip measuring rows one by one, which holds as long as no row is given a
    // different height.
    l->setUniformRowHeights(true);
    l->setHeaderLabels(columnas);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setContextMenuPolicy(Qt::CustomContextMenu);
    return l;
}

QToolButton* creaBoton(QWidget* padre, const QString& nombre, const QString& texto, const QString& hint) {
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setToolTip(hint);
    return b;
}

// The fallback covers codes that are missing from the table. A code that is present without a
// description yields an empty cell instead, because tablaDe stores an empty string for it.
QString desc(const QHash<QString, QString>& tabla, const QString& codigo) {
    return tabla.value(codigo, kNoDefinidoListas);
}

// Turns a catalog list into a hash from code to description, so filling a row costs a lookup
// rather than a scan. If a code occurs twice in the list, insert overwrites and the later
// description wins.
QHash<QString, QString> tablaDe(const TListaCodigos& lista) {
    QHash<QString, QString> t;
    t.reserve(lista.size());
    for (const TEntradaLista& e : lista)
        t.insert(e.Texto, e.Descripcion.value_or(QString()));
    return t;
}

// The row descriptions come from the catalog's cached lists, read once per dialog.
void cargaDescripciones(TfrmTituloMan::Privado& d, TdmReferencias& r) {
    // The row refreshers call this for each row they draw, so after the first load it has to
    // return at once.
    if (d.DescCargadas)
        return;
    d.DescEmbalajes = tablaDe(r.ListaEmbalajes());
    d.DescEstados = tablaDe(r.ListaEstadosMercancia());
    d.DescDimensiones = tablaDe(r.ListaDimContenedor());
    d.DescTiposCarga = tablaDe(r.ListaTiposCarga());
    d.DescDocumentos = tablaDe(r.ListaDocumentos());
    // Set after the last table is filled, so the flag stands for all the tables together.
    d.DescCargadas = true;
}

// Returns the selected row indexes in ascending order. The delete handlers walk the result
// backwards and others take first() as the topmost row, so the sort is part of the contract.
// selectedRows counts a row when all its columns are selected.
QList<int> filasSeleccionadas(const QTreeWidget* lista) {
    QList<int> filas;
    for (const QModelIndex& i : lista->selectionModel()->selectedRows())
        filas.append(i.row());
    std::sort(filas.begin(), filas.end());
    return filas;
}

// A collapsible "Vista Rapida" panel: its button expands and collapses the field list.
QWidget* creaPanelVista(QWidget* padre, const QString& nombre, QToolButton*& boton, QTableView*& vista,
                        qbx::vistarapida::TListaCampos* modelo) {
    auto* panel = new QWidget(padre);
    panel->setObjectName(nombre);
    auto* capa = new QVBoxLayout(panel);
    capa->setContentsMargins(0, 0, 0, 0);
    // The button and the view are handed back through the reference parameters, while the returned
    // panel is what the caller places in its layout.
    boton = new QToolButton(panel);
    boton->setText(QStringLiteral("Vista Rapida"));
    boton->setCheckable(true);
    // Checked before the signal is connected, which is harmless because a new child view is shown
    // with its parent: button and view agree from the start.
    boton->setChecked(true);
    vista = new QTableView(panel);
    // A view does not take ownership of its model. The models are children of the form, so they
    // are released with it and not with this panel.
    vista->setModel(modelo);
    vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vista->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista->verticalHeader()->hide();
    vista->horizontalHeader()->setStretchLastSection(true);
    capa->addWidget(boton);
    capa->addWidget(vista);
    QObject::connect(boton, &QToolButton::toggled, vista, &QWidget::setVisible);
    return panel;
}

} // namespace

// Builds the tabs, then the menus, then the connections, and sets the initial button states last.
// That order matters: the actions are attached to existing lists, and the closing sincronizaMenu
// calls read the enabled state of the buttons. pcTitulo, FTipo and the private data must be set
// before this runs.
void TfrmTituloMan::construyeListas() {
    using qbx::vistarapida::TListaCampos;
    // Created ahead of the tabs because creaPanelVista attaches them to the views as it builds
    // them.
    d->VistaLineas = new TListaCampos(this);
    d->VistaContenedores = new TListaCampos(this);

    // lines
    tsLineas = new QWidget(pcTitulo);
    tsLineas->setObjectName(QStringLiteral("tsLineas"));
    pcTitulo->addTab(tsLineas, QStringLiteral("Líneas"));
    auto* capaL = new QVBoxLayout(tsLineas);
    lvItems = creaLista(tsLineas, QStringLiteral("lvItems"),
                        {QStringLiteral("Nro."), QStringLiteral("Marcas"), QStringLiteral("Clase butlo"),
                         QStringLiteral("Cantidad"), QStringLiteral("Descricpión"), QStringLiteral("Estado Mercancia")},
                        true);
    pnlBotonesLineas = new QWidget(tsLineas);
    auto* botonesL = new QHBoxLayout(pnlBotonesLineas);
    btnAgregarLinea = creaBoton(pnlBotonesLineas, QStringLiteral("btnAgregarLinea"), QStringLiteral("Agregar"),
                                QStringLiteral("Agregar nueva linea"));
    btnDuplicarLinea = creaBoton(pnlBotonesLineas, QStringLiteral("btnDuplicarLinea"), QStringLiteral("Duplicar"),
                                 QStringLiteral("Copiary agregar linea seleccionada"));
    btnEliminarLinea = creaBoton(pnlBotonesLineas, QStringLiteral("btnEliminarLinea"), QStringLiteral("Eliminar"),
                                 QStringLiteral("Eliminar linea(s) seleccionada(s)"));
    for (QToolButton* b : {btnAgregarLinea, btnDuplicarLinea, btnEliminarLinea})
        botonesL->addWidget(b);
    botonesL->addStretch();
    panelVistaRapida =
        creaPanelVista(tsLineas, QStringLiteral("panelVistaRapida"), btnVistaRapida, lvVistaRapida, d->VistaLineas);
    // The stretch factors share spare height two to one between the list and the quick view, and
    // the button row keeps its natural height.
    capaL->addWidget(lvItems, 2);
    capaL->addWidget(pnlBotonesLineas);
    capaL->addWidget(panelVistaRapida, 1);

    // containers
    tsContenedores = new QWidget(pcTitulo);
    tsContenedores->setObjectName(QStringLiteral("tsContenedores"));
    pcTitulo->addTab(tsContenedores, QStringLiteral("Contenedores"));
    auto* capaC = new QVBoxLayout(tsContenedores);
    lvContenedores =
        creaLista(tsContenedores, QStringLiteral("lvContenedores"),
                  {QStringLiteral("Número Contenedor"), QStringLiteral("Precintos"), QStringLiteral("Indicador"),
                   QStringLiteral("Dimensiones"), QStringLiteral("Tipo de carga")},
                  true);
    pnlBotonesContenedores = new QWidget(tsContenedores);
    auto* botonesC = new QHBoxLayout(pnlBotonesContenedores);
    btnAgregarContenedor = creaBoton(pnlBotonesContenedores, QStringLiteral("btnAgregarContenedor"),
                                     QStringLiteral("Agregar"), QStringLiteral("Agregar nuevo contenedor"));
    btnDuplicarContenedor =
        creaBoton(pnlBotonesContenedores, QStringLiteral("btnDuplicarContenedor"), QStringLiteral("Duplicar"),
                  QStringLiteral("Copiar y agregar contenedor seleccionado"));
    btnEliminarContenedor =
        creaBoton(pnlBotonesContenedores, QStringLiteral("btnEliminarContenedor"), QStringLiteral("Eliminar"),
                  QStringLiteral("Eliminar contenedor(es) seleccionado(s)"));
    for (QToolButton* b : {btnAgregarContenedor, btnDuplicarContenedor, btnEliminarContenedor})
        botonesC->addWidget(b);
    botonesC->addStretch();
    panelVistaRapidaC = creaPanelVista(tsContenedores, QStringLiteral("panelVistaRapidaC"), btnVistaRapidaC,
                                       lvVistaRapidaC, d->VistaContenedores);
    capaC->addWidget(lvContenedores, 2);
    capaC->addWidget(pnlBotonesContenedores);
    capaC->addWidget(panelVistaRapidaC, 1);

    // complementary data
    tsDatosComp = new QWidget(pcTitulo);
    tsDatosComp->setObjectName(QStringLiteral("tsDatosComp"));
    pcTitulo->addTab(tsDatosComp, QStringLiteral("Datos Complementarios"));
    auto* capaD = new QVBoxLayout(tsDatosComp);
    lvDatosComp = creaLista(tsDatosComp, QStringLiteral("lvDatosComp"),
                            {QStringLiteral("Codigo"), QStringLiteral("Valor")}, false);
    lvDatosComp->setAlternatingRowColors(true);
    if (dmGlobales) {
        // The palette is a copy, so the changed colour takes effect when it is set back.
        // AlternateBase is the colour Qt paints on every second row once alternating colours are
        // on.
        QPalette p = lvDatosComp->palette();
        p.setColor(QPalette::AlternateBase, dmGlobales->DifuminaColorBackGroundItem());
        lvDatosComp->setPalette(p);
    }
    pnlBotonesDatosComp = new QWidget(tsDatosComp);
    auto* botonesD = new QHBoxLayout(pnlBotonesDatosComp);
    btnAgregarDatoComp = creaBoton(pnlBotonesDatosComp, QStringLiteral("btnAgregarDatoComp"), QStringLiteral("Agregar"),
                                   QStringLiteral("Agregar nuevo dato complementario"));
    btnEliminarDatoComp =
        creaBoton(pnlBotonesDatosComp, QStringLiteral("btnEliminarDatoComp"), QStringLiteral("Eliminar"),
                  QStringLiteral("Copiar y agregar dato complementario seleccionado"));
    botonesD->addWidget(btnAgregarDatoComp);
    botonesD->addWidget(btnEliminarDatoComp);
    botonesD->addStretch();
    capaD->addWidget(lvDatosComp);
    capaD->addWidget(pnlBotonesDatosComp);

    // documents
    tsDocumentos = new QWidget(pcTitulo);
    tsDocumentos->setObjectName(QStringLiteral("tsDocumentos"));
    pcTitulo->addTab(tsDocumentos, QStringLiteral("Documentos"));
    auto* capaDoc = new QVBoxLayout(tsDocumentos);
    lvDocumentos = creaLista(tsDocumentos, QStringLiteral("lvDocumentos"),
                             {QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Referencia"),
                              QStringLiteral("Presencia"), QStringLiteral("Imagenes")},
                             true);
    capaDoc->addWidget(lvDocumentos);

    // the context menus; their shortcuts work on the lists whatever the button panels show
    auto accion = [this](QWidget* lista, QMenu* menu, const QString& texto, const QKeySequence& tecla) {
        // The action is attached twice: to the list, where its shortcut is live, and to the menu,
        // where it is shown. Its parent is the list, which therefore owns it.
        auto* a = new QAction(texto, lista);
        if (!tecla.isEmpty()) {
            a->setShortcut(tecla);
            // Limits the key to the moment when the list or one of its children has the focus.
            // Without this, Ctrl+A, Ctrl+D and Ctrl+E would be ambiguous between lines and
            // containers, which both define them.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        lista->addAction(a);
        menu->addAction(a);
        return a;
    };
    d->MenuLineas = new QMenu(this);
    itmAgregarLinea = accion(lvItems, d->MenuLineas, QStringLiteral("Agregar"), QKeySequence(Qt::CTRL | Qt::Key_A));
    itmDuplicarLinea = accion(lvItems, d->MenuLineas, QStringLiteral("Duplicar"), QKeySequence(Qt::CTRL | Qt::Key_D));
    itmEliminarLinea = accion(lvItems, d->MenuLineas, QStringLiteral("Eliminar"), QKeySequence(Qt::CTRL | Qt::Key_E));
    d->MenuContenedores = new QMenu(this);
    itmAgregarContenedor =
        accion(lvContenedores, d->MenuContenedores, QStringLiteral("Agregar"), QKeySequence(Qt::CTRL | Qt::Key_A));
    itmDuplicarContenedor =
        accion(lvContenedores, d->MenuContenedores, QStringLiteral("Duplicar"), QKeySequence(Qt::CTRL | Qt::Key_D));
    itmEliminarContenedor =
        accion(lvContenedores, d->MenuContenedores, QStringLiteral("Eliminar"), QKeySequence(Qt::CTRL | Qt::Key_E));
    // The entries of this submenu are still attached to lvContenedores itself, so F3 works on the
    // list without opening the menu.
    QMenu* opciones = d->MenuContenedores->addMenu(QStringLiteral("Opciones"));
    itmRevisarDuplicados = accion(lvContenedores, opciones, QStringLiteral("Revisar duplicados"), {});
    itmBuscarContenedor = accion(lvContenedores, opciones, QStringLiteral("Buscar contenedor"), {});
    itmBuscarSiguiente = accion(lvContenedores, opciones, QStringLiteral("Buscar siguiente"), QKeySequence(Qt::Key_F3));
    d->MenuDatosComp = new QMenu(this);
    itmAgregarDatoComp = accion(lvDatosComp, d->MenuDatosComp, QStringLiteral("Agregar"), {});
    itmEliminarDatoComp = accion(lvDatosComp, d->MenuDatosComp, QStringLiteral("Eliminar"), {});

    connect(btnAgregarLinea, &QToolButton::clicked, this, &TfrmTituloMan::AgregaLinea);
    connect(itmAgregarLinea, &QAction::triggered, this, &TfrmTituloMan::AgregaLinea);
    connect(btnDuplicarLinea, &QToolButton::clicked, this, &TfrmTituloMan::DuplicaLinea);
    connect(itmDuplicarLinea, &QAction::triggered, this, &TfrmTituloMan::DuplicaLinea);
    connect(btnEliminarLinea, &QToolButton::clicked, this, &TfrmTituloMan::EliminaLinea);
    connect(itmEliminarLinea, &QAction::triggered, this, &TfrmTituloMan::EliminaLinea);
    connect(btnAgregarContenedor, &QToolButton::clicked, this, &TfrmTituloMan::AgregaContenedor);
    connect(itmAgregarContenedor, &QAction::triggered, this, &TfrmTituloMan::AgregaContenedor);
    connect(btnDuplicarContenedor, &QToolButton::clicked, this, &TfrmTituloMan::DuplicaContenedor);
    connect(itmDuplicarContenedor, &QAction::triggered, this, &TfrmTituloMan::DuplicaContenedor);
    connect(btnEliminarContenedor, &QToolButton::clicked, this, &TfrmTituloMan::EliminaContenedor);
    connect(itmEliminarContenedor, &QAction::triggered, this, &TfrmTituloMan::EliminaContenedor);
    connect(itmRevisarDuplicados, &QAction::triggered, this, &TfrmTituloMan::RevisarDuplicados);
    connect(itmBuscarContenedor, &QAction::triggered, this, &TfrmTituloMan::BuscarContenedor);
    connect(itmBuscarSiguiente, &QAction::triggered, this, &TfrmTituloMan::BuscarSiguiente);
    connect(btnAgregarDatoComp, &QToolButton::clicked, this, &TfrmTituloMan::AgregaDatoComp);
    connect(itmAgregarDatoComp, &QAction::triggered, this, &TfrmTituloMan::AgregaDatoComp);
    connect(btnEliminarDatoComp, &QToolButton::clicked, this, &TfrmTituloMan::EliminaDatoComp);
    connect(itmEliminarDatoComp, &QAction::triggered, this, &TfrmTituloMan::EliminaDatoComp);

    // Lists with both a menu and a selection handler. The documents list stays out because it has
    // neither in this table; its double click is connected separately.
    const std::pair<QTreeWidget*, QMenu*> menus[] = {
        {lvItems, d->MenuLineas}, {lvContenedores, d->MenuContenedores}, {lvDatosComp, d->MenuDatosComp}};
    for (const auto& [lista, menu] : menus) {
        // The init-capture copies the pointer, since a structured binding could not be captured
        // directly by a lambda before C++20.
        connect(lista, &QTreeWidget::itemSelectionChanged, this, [this, l = lista] { seleccionCambio(l); });
        // The menu is synchronized right before it opens, so it reflects button changes made since
        // the last selection change. The point arrives in viewport coordinates, hence the mapping
        // through viewport() and not through the list, whose header would shift it.
        connect(lista, &QWidget::customContextMenuRequested, this, [this, l = lista, m = menu](const QPoint& p) {
            sincronizaMenu(l);
            m->popup(l->viewport()->mapToGlobal(p));
        });
    }
    // These slots drop the signal's item and column arguments and work from the current selection
    // instead.
    connect(lvItems, &QTreeWidget::itemDoubleClicked, this, &TfrmTituloMan::EditaLinea);
    connect(lvContenedores, &QTreeWidget::itemDoubleClicked, this, &TfrmTituloMan::EditaContenedor);
    connect(lvDatosComp, &QTreeWidget::itemDoubleClicked, this, &TfrmTituloMan::EditaDatoComp);
    connect(lvDocumentos, &QTreeWidget::itemDoubleClicked, this, &TfrmTituloMan::VerDocumento);
    // muestraVistaRapida does not load a collapsed panel, so expanding it has to fetch the fields
    // of the row that is selected by then.
    connect(btnVistaRapida, &QToolButton::toggled, this, [this](bool on) {
        if (on)
            muestraVistaRapida(lvItems);
    });
    connect(btnVistaRapidaC, &QToolButton::toggled, this, [this](bool on) {
        if (on)
            muestraVistaRapida(lvContenedores);
    });

    // Without the globals module the button rows stay hidden as well. The commands remain
    // reachable through the context menus and shortcuts, since a button keeps its enabled state
    // while hidden.
    const bool botones = dmGlobales && dmGlobales->BotonesEnLista;
    for (QWidget* p : {pnlBotonesLineas, pnlBotonesContenedores, pnlBotonesDatosComp})
        p->setVisible(botones);
    // Nothing is selected yet, so whatever needs a selection starts disabled; seleccionCambio
    // takes over from the first selection on.
    for (QToolButton* b :
         {btnDuplicarLinea, btnEliminarLinea, btnDuplicarContenedor, btnEliminarContenedor, btnEliminarDatoComp})
        b->setEnabled(false);
    // In consult mode the add buttons are disabled too, not just hidden, because sincronizaMenu
    // copies the enabled state into the menu entries and so switches off their shortcuts.
    if (FTipo == 3) {
        for (QToolButton* b : {btnAgregarLinea, btnDuplicarLinea, btnEliminarLinea, btnAgregarContenedor,
                               btnDuplicarContenedor, btnEliminarContenedor, btnAgregarDatoComp, btnEliminarDatoComp}) {
            b->hide();
            b->setEnabled(false);
        }
    }
    // Gives the actions their first state. Without it the shortcuts would be live before any
    // selection change or menu opening had synchronized them.
    sincronizaMenu(lvItems);
    sincronizaMenu(lvContenedores);
    sincronizaMenu(lvDatosComp);
}

// Each menu entry takes the state of its button; the search entries are always there.
void TfrmTituloMan::sincronizaMenu(QTreeWidget* lista) {
    if (lista == lvItems) {
        itmAgregarLinea->setEnabled(btnAgregarLinea->isEnabled());
        itmDuplicarLinea->setEnabled(btnDuplicarLinea->isEnabled());
        itmEliminarLinea->setEnabled(btnEliminarLinea->isEnabled());
    } else if (lista == lvContenedores) {
        itmAgregarContenedor->setEnabled(btnAgregarContenedor->isEnabled());
        itmDuplicarContenedor->setEnabled(btnDuplicarContenedor->isEnabled());
        itmEliminarContenedor->setEnabled(btnEliminarContenedor->isEnabled());
        // Has no button of its own, so it follows the add button and is therefore disabled in
        // consult mode.
        itmRevisarDuplicados->setEnabled(btnAgregarContenedor->isEnabled());
        itmBuscarContenedor->setEnabled(true);
        itmBuscarSiguiente->setEnabled(true);
    } else if (lista == lvDatosComp) {
        itmAgregarDatoComp->setEnabled(btnAgregarDatoComp->isEnabled());
        itmEliminarDatoComp->setEnabled(btnEliminarDatoComp->isEnabled());
    }
}

// ---- filling, numbering, captions ----

void TfrmTituloMan::llenaListas(const TTitulo& ATitulo) {
    // Must precede the assignments below, which can release the storage of the old records that
    // the quick views refer to.
    limpiaVistas();
    // From here on the dialog edits its own lists. Row i of a list widget stands for element i of
    // the matching record list, and every handler that adds or removes keeps the two in step.
    d->Lineas = ATitulo.Lineas;
    d->Contenedores = ATitulo.Contenedores;
    d->InfoComp = ATitulo.InfoComp;
    d->Documentos = ATitulo.Documentos;
    // Pairs a list widget with its record count and the method that draws one of its rows, so a
    // single loop can fill the three editable lists.
    struct TRelleno {
        QTreeWidget* Lista;
        qsizetype Cantidad;
        void (TfrmTituloMan::*Refresca)(int);
    };
    // The counts are read here, so this table must be built after the record lists have been
    // assigned.
    const TRelleno rellenos[] = {{lvItems, d->Lineas.size(), &TfrmTituloMan::refrescaFilaLinea},
                                 {lvContenedores, d->Contenedores.size(), &TfrmTituloMan::refrescaFilaContenedor},
                                 {lvDatosComp, d->InfoComp.size(), &TfrmTituloMan::refrescaFilaDatoComp}};
    for (const TRelleno& r : rellenos) {
        // one update for the whole list
        const QSignalBlocker b(r.Lista);
        r.Lista->setUpdatesEnabled(false);
        r.Lista->clear();
        // Blank items go in as one batch and are filled afterwards, because the refresh methods
        // find their item by row index and need it to be in the list already.
        QList<QTreeWidgetItem*> filas;
        filas.reserve(r.Cantidad);
        for (qsizetype i = 0; i < r.Cantidad; ++i)
            filas.append(new QTreeWidgetItem);
        r.Lista->addTopLevelItems(filas);
        for (qsizetype i = 0; i < r.Cantidad; ++i)
            (this->*r.Refresca)(int(i));
        r.Lista->setUpdatesEnabled(true);
    }
    {
        const QSignalBlocker b(lvDocumentos);
        lvDocumentos->clear();
        // Needed here explicitly: when there are no lines and no containers, no row refresh has
        // loaded the tables yet.
        cargaDescripciones(*d, FModulos.Referencias);
        QList<QTreeWidgetItem*> filas;
        for (const TDocumento& doc : std::as_const(d->Documentos)) {
            filas.append(new QTreeWidgetItem({doc.codDocumento, desc(d->DescDocumentos, doc.codDocumento),
                                              doc.referencia, doc.presencia, qbx::titulo::TextoImagenes(doc)}));
        }
        lvDocumentos->addTopLevelItems(filas);
    }
    // Runs after the signal blockers are gone, so selecting the first row of the lines and
    // containers reaches seleccionCambio, which enables the buttons and loads the quick view.
    // Complementary data starts without a selection.
    for (QTreeWidget* l : {lvItems, lvContenedores, lvDocumentos}) {
        if (l->topLevelItemCount() > 0)
            seleccionaSolo(l, 0);
    }
    numeraLineas();
    cuentaListas();
}

void TfrmTituloMan::numeraLineas() {
    if (FTipo == 3)
        return; // consult shows the stored numbers, gaps included
    for (int i = 0; i < d->Lineas.size(); ++i) {
        d->Lineas[i].nroLinea = i + 1;
        if (QTreeWidgetItem* fila = lvItems->topLevelItem(i))
            fila->setText(0, QString::number(i + 1));
    }
}

// Takes the counts from the record lists, not from the widgets, so call it after any change in
// their size. Tabs are found by page pointer, which keeps the captions right if the tab order
// changes.
void TfrmTituloMan::cuentaListas() {
    using qbx::titulo::CaptionLista;
    pcTitulo->setTabText(pcTitulo->indexOf(tsLineas), CaptionLista(QStringLiteral("Líneas"), d->Lineas.size()));
    pcTitulo->setTabText(pcTitulo->indexOf(tsContenedores),
                         CaptionLista(QStringLiteral("Contenedores"), d->Contenedores.size()));
    pcTitulo->setTabText(pcTitulo->indexOf(tsDatosComp),
                         CaptionLista(QStringLiteral("Datos Complementarios"), d->InfoComp.size()));
    pcTitulo->setTabText(pcTitulo->indexOf(tsDocumentos),
                         CaptionLista(QStringLiteral("Documentos"), d->Documentos.size()));
}

// Redraws one row from its record. Both the record and its list item must already exist at this
// index, since neither lookup is checked; callers therefore append both before calling.
void TfrmTituloMan::refrescaFilaLinea(int fila) {
    cargaDescripciones(*d, FModulos.Referencias);
    const TLinea& l = d->Lineas.at(fila);
    QTreeWidgetItem* item = lvItems->topLevelItem(fila);
    item->setText(0, QString::number(l.nroLinea));
    // Line breaks are removed before the cut, so the 20 characters are counted on the text as
    // shown, and a multi-line value stays on one row.
    item->setText(1, qbx::EliminaSaltosLinea(l.marcas).left(20));
    item->setText(2, desc(d->DescEmbalajes, l.claseBulto));
    item->setText(3, qbx::FormateaInteger(l.cantidad));
    // Set on each refresh because items are created blank, without any alignment of their own.
    item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(4, qbx::EliminaSaltosLinea(l.descripcion).left(38));
    item->setText(5, desc(d->DescEstados, l.estadoMercancia));
}

// Same precondition as for lines: record and item must exist at this index. The dimensions and
// load type are translated through the description tables, while the indicator is shown as stored.
void TfrmTituloMan::refrescaFilaContenedor(int fila) {
    cargaDescripciones(*d, FModulos.Referencias);
    const TContenedor& c = d->Contenedores.at(fila);
    QTreeWidgetItem* item = lvContenedores->topLevelItem(fila);
    item->setText(0, c.nroContenedor);
    item->setText(1, c.nroPrecinto);
    item->setText(2, c.indicadorVacio);
    item->setText(3, desc(d->DescDimensiones, c.dimensiones));
    item->setText(4, desc(d->DescTiposCarga, c.tipoCarga));
}

// Needs no description tables, as both columns show the stored values directly.
void TfrmTituloMan::refrescaFilaDatoComp(int fila) {
    const TInfoComp& i = d->InfoComp.at(fila);
    QTreeWidgetItem* item = lvDatosComp->topLevelItem(fila);
    item->setText(0, i.codDatoComp);
    item->setText(1, i.valor);
}

// ---- selection and quick views ----

void TfrmTituloMan::limpiaVistas() {
    // The quick views' rows point into the records: they go before any list changes.
    if (d->VistaLineas)
        qbx::vistarapida::LimpiaListaVistaRapida(*d->VistaLineas);
    if (d->VistaContenedores)
        qbx::vistarapida::LimpiaListaVistaRapida(*d->VistaContenedores);
}

// Leaves one row selected, current and in view. An index without an item, such as 0 in an empty
// list, just clears the selection. The signals are not blocked here, so a change made this way
// runs seleccionCambio for the connected lists.
void TfrmTituloMan::seleccionaSolo(QTreeWidget* lista, int fila) {
    lista->clearSelection();
    if (QTreeWidgetItem* item = lista->topLevelItem(fila)) {
        lista->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        lista->scrollToItem(item);
    }
}

// Derives the button states from the number of selected rows. Duplicating a line needs exactly
// one, duplicating containers accepts several, and deleting needs at least one. In consult mode
// all of them stay off.
void TfrmTituloMan::seleccionCambio(QTreeWidget* lista) {
    const qsizetype n = lista->selectionModel()->selectedRows().size();
    const bool edita = FTipo != 3;
    if (lista == lvItems) {
        btnEliminarLinea->setEnabled(edita && n > 0);
        btnDuplicarLinea->setEnabled(edita && n == 1);
    } else if (lista == lvContenedores) {
        btnEliminarContenedor->setEnabled(edita && n > 0);
        btnDuplicarContenedor->setEnabled(edita && n > 0);
    } else if (lista == lvDatosComp) {
        btnEliminarDatoComp->setEnabled(edita && n > 0);
    }
    // Comes after the buttons are set, because the menu entries copy their state. Shortcuts bypass
    // the menu popup, so waiting until the menu opens would leave them out of date.
    sincronizaMenu(lista);
    if (lista == lvItems || lista == lvContenedores)
        muestraVistaRapida(lista);
}

void TfrmTituloMan::muestraVistaRapida(QTreeWidget* lista) {
    const bool lineas = lista == lvItems;
    qbx::vistarapida::TListaCampos* vista = lineas ? d->VistaLineas : d->VistaContenedores;
    QToolButton* boton = lineas ? btnVistaRapida : btnVistaRapidaC;
    const QList<int> filas = filasSeleccionadas(lista);
    // The panel describes a single record, so with no row or with several it is emptied rather
    // than left showing an earlier one.
    if (filas.size() != 1 || !dmGlobales) {
        qbx::vistarapida::LimpiaListaVistaRapida(*vista);
        return;
    }
    // Skips the loading work while the panel is collapsed; the toggled handlers in construyeListas
    // load it on expansion.
    if (!boton->isChecked())
        return;
    const qbx::vistarapida::TEntornoCampos entorno{*dmGlobales, FModulos.Referencias, nullptr, &FModulos.Dat};
    // The non-const operator[] makes the list detach from any shared copy first, so the rows refer
    // to the dialog's own record. They stay valid until that list changes, which is why the
    // handlers call limpiaVistas beforehand.
    if (lineas)
        qbx::vistarapida::CargaCamposLinea(*vista, d->Lineas[filas.first()], entorno);
    else
        qbx::vistarapida::CargaCamposContenedor(*vista, d->Contenedores[filas.first()], entorno);
    lista->scrollToItem(lista->topLevelItem(filas.first()));
}

// Moves the focus to a useful control on the page just opened. Where there is an add button it is
// preferred, and the list takes over when the button or its row is hidden. The complementary data
// page has no branch, so its focus is left alone.
void TfrmTituloMan::tabCambio(int indice) {
    QWidget* pagina = pcTitulo->widget(indice);
    // isVisibleTo asks whether the control would show if the form did, so the answer does not
    // depend on the form being on screen yet. The cast gives both branches of the conditional a
    // common type.
    if (pagina == tsLineas)
        (btnAgregarLinea->isVisibleTo(this) && pnlBotonesLineas->isVisibleTo(this)
             ? static_cast<QWidget*>(btnAgregarLinea)
             : lvItems)
            ->setFocus();
    else if (pagina == tsContenedores)
        (btnAgregarContenedor->isVisibleTo(this) && pnlBotonesContenedores->isVisibleTo(this)
             ? static_cast<QWidget*>(btnAgregarContenedor)
             : lvContenedores)
            ->setFocus();
    else if (pagina == tsDocumentos)
        lvDocumentos->setFocus();
    else if (pagina == tsDetalle && FLastControl)
        FLastControl->setFocus();
}

// ---- lines ----

void TfrmTituloMan::AgregaLinea() {
    // The handlers that add, duplicate or delete test the mode themselves, so they do not rely on
    // the buttons being disabled.
    if (FTipo == 3)
        return;
    TfrmItemMan editor(this, FModulos.Referencias, FModulos.Dat, FAnioId, FNroId, FTipoMan, FTipoImpExp,
                       cbIndicadorFracc->currentText(), FDefMan);
    if (editor.exec() != QDialog::Accepted)
        return;
    // Done after the dialog is accepted and before the append, which may move the records to new
    // storage. A cancelled dialog leaves the quick view as it was.
    limpiaVistas();
    d->Lineas.append(editor.ObtieneTLinea());
    // The blank item has to exist before refrescaFilaLinea looks it up by index.
    lvItems->addTopLevelItem(new QTreeWidgetItem);
    refrescaFilaLinea(int(d->Lineas.size() - 1));
    // Numbering comes before the selection below, so the quick view that the selection loads
    // already sees the final line number.
    numeraLineas();
    cuentaListas();
    seleccionaSolo(lvItems, int(d->Lineas.size() - 1));
    FModified = true;
}

// Opens the selected line, also in consult mode, where the editor receives FTipo and its result is
// discarded. Outside consult mode an accepted edit changes the record in place, so neither the
// numbering nor the tab count needs updating.
void TfrmTituloMan::EditaLinea() {
    const QList<int> filas = filasSeleccionadas(lvItems);
    if (filas.size() != 1)
        return;
    const int fila = filas.first();
    TfrmItemMan editor(this, FModulos.Referencias, FModulos.Dat, FAnioId, FNroId, d->Lineas.at(fila), FTipo, FTipoMan,
                       FTipoImpExp, cbIndicadorFracc->currentText(), FDefMan);
    if (editor.exec() != QDialog::Accepted || FTipo == 3)
        return;
    limpiaVistas();
    editor.ModificaTLinea(&d->Lineas[fila]);
    refrescaFilaLinea(fila);
    // The selection has not changed, so no signal will refill the quick view that was cleared
    // above.
    muestraVistaRapida(lvItems);
    FModified = true;
}

// Appends a copy of the selected line at the end, not next to its source, and selects it. The copy
// is then the single selected row, so repeating the command duplicates it again.
void TfrmTituloMan::DuplicaLinea() {
    const QList<int> filas = filasSeleccionadas(lvItems);
    if (FTipo == 3 || filas.size() != 1)
        return;
    limpiaVistas();
    // A full copy, taken before the append: a reference into the list could be left dangling when
    // the append reallocates it.
    TLinea copia = d->Lineas.at(filas.first());
    // A temporary value that replaces the source's number until numeraLineas assigns the one for
    // the new position.
    copia.nroLinea = -1;
    d->Lineas.append(std::move(copia));
    lvItems->addTopLevelItem(new QTreeWidgetItem);
    refrescaFilaLinea(int(d->Lineas.size() - 1));
    seleccionaSolo(lvItems, int(d->Lineas.size() - 1));
    numeraLineas();
    cuentaListas();
    FModified = true;
    if (pnlBotonesLineas->isVisibleTo(this))
        btnDuplicarLinea->setFocus();
}

// Deletes the selected lines after one confirmation, then selects a neighbouring row and renumbers
// what is left. A refusal changes neither the records nor the selection.
void TfrmTituloMan::EliminaLinea() {
    const QList<int> filas = filasSeleccionadas(lvItems);
    if (FTipo == 3 || filas.isEmpty())
        return;
    const QString pregunta = filas.size() == 1
                                 ? QStringLiteral("¿Está seguro(a) de eliminar línea(") +
                                       lvItems->topLevelItem(filas.first())->text(0) + QStringLiteral(")?")
                                 : QStringLiteral("¿Está seguro(a) de eliminar las ") + QString::number(filas.size()) +
                                       QStringLiteral(" líneas seleccionadas?");
    if (qbx::Confirma(pregunta, qbx::kTituloCONFIRMAR.toString(), this)) {
        limpiaVistas();
        {
            // Removing rows would otherwise fire selection changes halfway, while records and
            // items are out of step, and the quick view could be loaded from the wrong record.
            const QSignalBlocker b(lvItems);
            // Goes from the highest row down so the remaining indexes stay valid. With rows 1 and
            // 3 selected, removing 3 first leaves 1 where it was; the other way round, the old row
            // 3 would have moved to 2.
            for (qsizetype k = filas.size() - 1; k >= 0; --k) {
                d->Lineas.removeAt(filas.at(k));
                // takeTopLevelItem detaches the item and passes its ownership to the caller, so it
                // must be deleted here.
                delete lvItems->takeTopLevelItem(filas.at(k));
            }
        }
        // After a single deletion the row above is selected: removing row 4 selects row 3.
        // Removing row 0 gives -1, which the check below turns into 0, and a multiple deletion
        // also goes to row 0.
        const int siguiente = filas.size() == 1 ? filas.first() - 1 : 0;
        seleccionaSolo(lvItems, siguiente >= 0 && siguiente < lvItems->topLevelItemCount() ? siguiente : 0);
        // Called directly because the blocked removals sent no signal, and if the list is now
        // empty seleccionaSolo selects nothing. This call makes sure the delete and duplicate
        // buttons are turned off in that case.
        seleccionCambio(lvItems);
        numeraLineas();
        cuentaListas();
        FModified = true;
    }
    // Checked again at this point, since the deletion may have emptied the list and disabled the
    // button.
    if (btnEliminarLinea->isEnabled() && pnlBotonesLineas->isVisibleTo(this))
        btnEliminarLinea->setFocus();
}

// ---- containers ----

void TfrmTituloMan::AgregaContenedor() {
    if (FTipo == 3)
        return;
    TfrmContenedor editor(this, FModulos.Referencias, FModulos.Dat, FDefMan);
    if (editor.exec() != QDialog::Accepted)
        return;
    // Clears the rows that refer to container records before the append can move those records.
    limpiaVistas();
    d->Contenedores.append(editor.ObtieneTContenedor());
    lvContenedores->addTopLevelItem(new QTreeWidgetItem);
    refrescaFilaContenedor(int(d->Contenedores.size() - 1));
    // Containers carry no running number, so there is no renumbering step here as there is for
    // lines.
    seleccionaSolo(lvContenedores, int(d->Contenedores.size() - 1));
    cuentaListas();
    FModified = true;
}

// Follows the same path as EditaLinea: consult mode can open the editor but discards its result,
// and the record is otherwise changed in place.
void TfrmTituloMan::EditaContenedor() {
    const QList<int> filas = filasSeleccionadas(lvContenedores);
    if (filas.size() != 1)
        return;
    const int fila = filas.first();
    TfrmContenedor editor(this, FModulos.Referencias, FModulos.Dat, FAnioId, FNroId, d->Contenedores.at(fila), FTipo,
                          FDefMan);
    if (editor.exec() != QDialog::Accepted || FTipo == 3)
        return;
    limpiaVistas();
    editor.ModificaTContenedor(&d->Contenedores[fila]);
    refrescaFilaContenedor(fila);
    muestraVistaRapida(lvContenedores);
    FModified = true;
}

// Unlike lines, several containers can be duplicated at once. The copies are appended in row order
// and keep the container number of their source.
void TfrmTituloMan::DuplicaContenedor() {
    const QList<int> filas = filasSeleccionadas(lvContenedores);
    if (FTipo == 3 || filas.isEmpty())
        return;
    // Copied by value up front, because the appends below can reallocate the list they come from,
    // and because the selection that names them is cleared next.
    QList<TContenedor> copias;
    for (int f : filas)
        copias.append(d->Contenedores.at(f));
    lvContenedores->clearSelection();
    // A single container is duplicated without asking; the question appears from two on.
    if (copias.size() >= 2 && !qbx::Confirma(QStringLiteral("¿Está seguro(a) de duplicar contenedores(") +
                                                 QString::number(copias.size()) + QStringLiteral(")?"),
                                             qbx::kTituloCONFIRMAR.toString(), this))
        return;
    limpiaVistas();
    // Index of the first copy, noted before the list grows. With 5 containers and 2 copies, the
    // new rows are 5 and 6 and row 5 ends up selected.
    const int primera = int(d->Contenedores.size());
    for (TContenedor& c : copias) {
        d->Contenedores.append(std::move(c));
        lvContenedores->addTopLevelItem(new QTreeWidgetItem);
        refrescaFilaContenedor(int(d->Contenedores.size() - 1));
    }
    seleccionaSolo(lvContenedores, primera);
    cuentaListas();
    FModified = true;
    if (btnDuplicarContenedor->isEnabled() && pnlBotonesContenedores->isVisibleTo(this))
        btnDuplicarContenedor->setFocus();
}

// Works like EliminaLinea but without renumbering. For a single row the question names the
// container by its number, and for several it gives the count.
void TfrmTituloMan::EliminaContenedor() {
    const QList<int> filas = filasSeleccionadas(lvContenedores);
    if (FTipo == 3 || filas.isEmpty())
        return;
    const QString pregunta = filas.size() == 1
                                 ? QStringLiteral("¿Está seguro(a) de eliminar contenedor(") +
                                       d->Contenedores.at(filas.first()).nroContenedor + QStringLiteral(")?")
                                 : QStringLiteral("¿Está seguro(a) de eliminar los ") + QString::number(filas.size()) +
                                       QStringLiteral(" contenedores seleccionados?");
    if (qbx::Confirma(pregunta, qbx::kTituloCONFIRMAR.toString(), this)) {
        limpiaVistas();
        {
            const QSignalBlocker b(lvContenedores);
            // Descending order again, so that removing one row does not shift those still to be
            // removed.
            for (qsizetype k = filas.size() - 1; k >= 0; --k) {
                d->Contenedores.removeAt(filas.at(k));
                delete lvContenedores->takeTopLevelItem(filas.at(k));
            }
        }
        const int siguiente = filas.size() == 1 ? filas.first() - 1 : 0;
        seleccionaSolo(lvContenedores,
                       siguiente >= 0 && siguiente < lvContenedores->topLevelItemCount() ? siguiente : 0);
        // Refreshes buttons, menu and quick view even when the list has become empty and no
        // selection change is signalled.
        seleccionCambio(lvContenedores);
        cuentaListas();
        FModified = true;
    }
    if (btnEliminarContenedor->isEnabled() && pnlBotonesContenedores->isVisibleTo(this))
        btnEliminarContenedor->setFocus();
}

// Selects the rows that BuscaDuplicados returns, scrolls to the one it names for the focus, and
// reports the count. The records are not changed, so FModified is left alone.
void TfrmTituloMan::RevisarDuplicados() {
    QStringList numeros;
    numeros.reserve(d->Contenedores.size());
    for (const TContenedor& c : std::as_const(d->Contenedores))
        numeros.append(c.nroContenedor);
    const qbx::titulo::TDuplicados r = qbx::titulo::BuscaDuplicados(numeros);
    // one selection change for all the rows, whatever their number
    QItemSelection seleccion;
    QAbstractItemModel* modelo = lvContenedores->model();
    // Index of the last column, 4 for the five columns. The ranges must span the full width, since
    // selectedRows, on which the delete and duplicate commands depend, ignores partly selected
    // rows.
    const int columnas = modelo->columnCount() - 1;
    // Joins consecutive row numbers into one range: 2, 3, 4, 7 become the ranges 2 to 4 and 7 to
    // 7. Fewer ranges keep the selection cheap when many rows are involved.
    for (qsizetype k = 0; k < r.Filas.size();) {
        qsizetype fin = k;
        while (fin + 1 < r.Filas.size() && r.Filas.at(fin + 1) == r.Filas.at(fin) + 1)
            ++fin;
        seleccion.select(modelo->index(r.Filas.at(k), 0), modelo->index(r.Filas.at(fin), columnas));
        k = fin + 1;
    }
    // With no duplicates the range list is empty, so this call just clears the previous selection.
    lvContenedores->selectionModel()->select(seleccion, QItemSelectionModel::ClearAndSelect);
    if (r.Enfoca >= 0) {
        QTreeWidgetItem* item = lvContenedores->topLevelItem(r.Enfoca);
        lvContenedores->scrollToItem(item);
        // NoUpdate moves the current row without touching the selection; the default behaviour of
        // setting a current row could reduce it to that single row.
        lvContenedores->selectionModel()->setCurrentIndex(modelo->index(r.Enfoca, 0), QItemSelectionModel::NoUpdate);
        lvContenedores->setFocus();
    }
    if (r.Cantidad == 0)
        qbx::MuestraInformacion(qbx::titulo::MensajeDuplicados(0), qbx::kTituloInformacion.toString(), this);
    else
        qbx::MuestraAdvertencia(qbx::titulo::MensajeDuplicados(r.Cantidad),
                                QStringLiteral("Se selecionaron contendores"), this);
}

// Asks for a container number, proposing the text of the previous search, and hands the answer to
// buscaContenedor. Empty input is switched off on the dialog and the length is limited to 11
// characters.
void TfrmTituloMan::BuscarContenedor() {
    TfrmEzInputStr entrada(this);
    entrada.setWindowTitle(QStringLiteral("Digite número de contenedor a buscar"));
    entrada.lblValueName->setText(QStringLiteral("Número de contenedor"));
    entrada.edStr->setMaxLength(11);
    entrada.edStr->setText(d->Busqueda.Texto());
    entrada.AllowEmpty = false;
    if (entrada.exec() != QDialog::Accepted) {
        // Cancelling also drops the remembered search, so its text is not kept for the next use.
        d->Busqueda.Olvida();
        return;
    }
    buscaContenedor(entrada.Valor());
}

// Repeats the search with the remembered text. The position to go on from is kept in d->Busqueda,
// not here.
void TfrmTituloMan::BuscarSiguiente() {
    buscaContenedor(d->Busqueda.Texto());
}

// Shared by the first search and the repeated one. The selection is cleared before searching, so a
// search without a match leaves no row selected.
void TfrmTituloMan::buscaContenedor(const QString& texto) {
    lvContenedores->clearSelection();
    // The numbers are collected anew for each search, so containers added, edited or removed in
    // between are taken into account and the result is a valid row index.
    QStringList numeros;
    numeros.reserve(d->Contenedores.size());
    for (const TContenedor& c : std::as_const(d->Contenedores))
        numeros.append(c.nroContenedor);
    const int fila = d->Busqueda.Busca(numeros, texto);
    if (fila < 0)
        return;
    seleccionaSolo(lvContenedores, fila);
    lvContenedores->setFocus();
}

// ---- complementary data ----

void TfrmTituloMan::AgregaDatoComp() {
    if (FTipo == 3)
        return;
    TfrmDatoComp dato(this, true);
    if (dato.exec() != QDialog::Accepted)
        return;
    // There is no limpiaVistas here because the quick views cover lines and containers, not this
    // list.
    d->InfoComp.append(dato.ObtieneTInfoComp());
    lvDatosComp->addTopLevelItem(new QTreeWidgetItem);
    refrescaFilaDatoComp(int(d->InfoComp.size() - 1));
    seleccionaSolo(lvDatosComp, int(d->InfoComp.size() - 1));
    cuentaListas();
    FModified = true;
}

// The editor opens in mode 3 when consulting and in mode 2 otherwise. As with the other lists, a
// result accepted in consult mode is discarded.
void TfrmTituloMan::EditaDatoComp() {
    const QList<int> filas = filasSeleccionadas(lvDatosComp);
    if (filas.size() != 1)
        return;
    const int fila = filas.first();
    TfrmDatoComp dato(this, true, FTipo == 3 ? 3 : 2, d->InfoComp.at(fila));
    if (dato.exec() != QDialog::Accepted || FTipo == 3)
        return;
    dato.ModificaTInfoComp(d->InfoComp[fila]);
    refrescaFilaDatoComp(fila);
    FModified = true;
}

// This list allows a single selection, so the handler deals with one row and needs no backward
// loop.
void TfrmTituloMan::EliminaDatoComp() {
    const QList<int> filas = filasSeleccionadas(lvDatosComp);
    if (FTipo == 3 || filas.size() != 1)
        return;
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de eliminar dato complementario?"),
                       qbx::kTituloCONFIRMAR.toString(), this))
        return;
    const int fila = filas.first();
    {
        // Holds back the selection signal until the record and its item are both gone.
        const QSignalBlocker b(lvDatosComp);
        d->InfoComp.removeAt(fila);
        delete lvDatosComp->takeTopLevelItem(fila);
    }
    // Selects the row above the deleted one, or row 0 if the first was deleted: deleting row 2
    // selects row 1. An empty list is skipped.
    if (lvDatosComp->topLevelItemCount() > 0)
        seleccionaSolo(lvDatosComp, fila - 1 >= 0 && fila - 1 < lvDatosComp->topLevelItemCount() ? fila - 1 : 0);
    // Needed for the empty list, where nothing is selected and the delete button still has to be
    // turned off.
    seleccionCambio(lvDatosComp);
    cuentaListas();
    FModified = true;
}

// ---- documents ----

void TfrmTituloMan::VerDocumento() {
    // This list allows several selected rows, and the topmost one is opened. Its row index serves
    // for d->Documentos too, because llenaListas adds the items in record order.
    const QList<int> filas = filasSeleccionadas(lvDocumentos);
    if (filas.isEmpty())
        return;
    // The mode is fixed at 3, the value used for consulting elsewhere in the form, whatever FTipo
    // is. The dialog's result is ignored, so nothing is written back to the list.
    TfrmDocumento documento(this, FModulos.Referencias, d->Documentos.at(filas.first()), 3, FModulos.Dec);
    documento.exec();
}
