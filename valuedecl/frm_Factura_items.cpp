// The invoice editor's "Ítems" tab: the list that owns the invoice's items, its footer totals and
// the items menu with the amount operations.
#include "frm_Factura.h"

#include "dm_Globales.h"
#include "qbx_dialogos.h"
#include "qbx_numbers.h"
#include "qbx_valoresfactura.h"

#include <QtGui/QCursor>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Numbers of the list and of its totals: grouped thousands, 2 to 6 decimals.
QString numeroItem(double valor) {
    // TruncaDoble2 gets 6 places because the mask shows at most six decimals. The mask pads to
    // two, so 1.5 appears with two decimals.
    return qbx::formatFloat(u"##,###,###,##0.00####", qbx::TruncaDoble2(6, valor));
}

// The values are the column indexes of lvItems, so their order must match the header labels in
// creaItems. They start at 0, which makes kColumnasItem the column count, 11. The loops from
// colCantidad to the end treat those columns as numbers, so a new text column belongs before
// colCantidad.
enum ColumnaItem {
    colNro,
    colPosicion,
    colCaracteristicas,
    colPais,
    colCantidad,
    colPrecio,
    colTotal,
    colFlete,
    colSeguro,
    colOtros,
    colTotalFOB,
    kColumnasItem
};

} // namespace

// Builds the tab's widgets without connecting signals or adding rows. creaMenuItems uses lvItems
// and btnOpciones, so it has to run after this.
void TfrmFactura::creaItems(QWidget* pagina) {
    auto* v = new QVBoxLayout(pagina);
    auto* banner = new QLabel(QStringLiteral("   IMPORTANTE: Se recomienda que los valores de los ítems se ingresen "
                                             "FOB, ya que el sistema al Validar/Registrar aplica automáticamente el "
                                             "Incoterm."),
                              pagina);
    banner->setObjectName(QStringLiteral("lblImportanteItems"));
    banner->setWordWrap(true);
    qbx::dialogos::ColoreaAviso(banner);
    v->addWidget(banner);

    pnlBotonesItems = new QWidget(pagina);
    pnlBotonesItems->setObjectName(QStringLiteral("pnlBotonesItems"));
    auto* botones = new QHBoxLayout(pnlBotonesItems);
    botones->setContentsMargins(0, 0, 0, 0);
    btnOpciones = new QToolButton(pnlBotonesItems);
    btnOpciones->setObjectName(QStringLiteral("btnOpciones"));
    btnOpciones->setText(QStringLiteral("Opciones"));
    btnOpciones->setToolTip(QStringLiteral("Asignar valores a campos en grupo"));
    botones->addWidget(btnOpciones);
    botones->addStretch();

    lvItems = new QTreeWidget(pagina);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    lvItems->setRootIsDecorated(false);
    lvItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvItems->setToolTip(QStringLiteral("Haga clic derecho para más opciones."));
    lvItems->setHeaderLabels({QStringLiteral("Nro."), QStringLiteral("Posición arancelaria"),
                              QStringLiteral("Características Mercancías"), QStringLiteral("País Origen"),
                              QStringLiteral("Cantidad"), QStringLiteral("Precio unitario"),
                              QStringLiteral("Total unitario"), QStringLiteral("Flete"), QStringLiteral("Seguro"),
                              QStringLiteral("Otros gastos"), QStringLiteral("Total FOB")});
    // Aligns the header cells only; AgregaItem repeats the alignment for each row it creates.
    for (int c = colCantidad; c < kColumnasItem; ++c)
        lvItems->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // With this policy the list emits customContextMenuRequested, which creaMenuItems connects to
    // the items menu.
    lvItems->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(lvItems, 1);
    v->addWidget(pnlBotonesItems);

    auto* pie = new QHBoxLayout;
    auto* cCantidad = new QLabel(QStringLiteral("Cantidad Total:"), pagina);
    lblCantidadTotal = new QLabel(pagina);
    lblCantidadTotal->setObjectName(QStringLiteral("lblCantidadTotal"));
    auto* cValor = new QLabel(QStringLiteral("Valor Total:"), pagina);
    lblValorTotal = new QLabel(pagina);
    lblValorTotal->setObjectName(QStringLiteral("lblValorTotal"));
    lblValorTotalEx = new QLabel(pagina);
    lblValorTotalEx->setObjectName(QStringLiteral("lblValorTotalEx"));
    // Stays hidden until muestraPie finds a foreign currency total above zero.
    lblValorTotalEx->hide();
    for (QWidget* w :
         {static_cast<QWidget*>(cCantidad), static_cast<QWidget*>(lblCantidadTotal), static_cast<QWidget*>(cValor),
          static_cast<QWidget*>(lblValorTotal), static_cast<QWidget*>(lblValorTotalEx)})
        pie->addWidget(w);
    pie->addStretch();
    v->addLayout(pie);
}

// Builds one mnuOpciones that serves two ways: as a submenu of mnuItems and as the popup of
// btnOpciones. It needs lvItems, btnOpciones and PagerFactura to exist already, since it connects
// to all three.
void TfrmFactura::creaMenuItems() {
    mnuItems = new QMenu(this);
    mnuItems->setObjectName(QStringLiteral("mnuItems"));
    mnuOpciones = mnuItems->addMenu(QStringLiteral("Opciones"));
    acSeleccionarTodos = mnuOpciones->addAction(QStringLiteral("Seleccionar todos los ítems"));
    mnuAsignar = mnuOpciones->addMenu(QStringLiteral("Asignar"));
    acCalculaFOBUnitario = mnuAsignar->addAction(QStringLiteral("Calcular valor FOB unitario(38)"));
    acCalculaFOBTotal = mnuAsignar->addAction(QStringLiteral("Calcular valor total FOB"));
    acDescuento = mnuOpciones->addAction(QStringLiteral("Aplicar descuento (prorrateado)"));
    acActualizaTipoCambio = mnuOpciones->addAction(QStringLiteral("Actualizar tipo de cambio moneda Ext."));
    mnuCambioMoneda = mnuOpciones->addMenu(QStringLiteral("Realizar cambio de dolares a moneda Ext."));
    acConDecimales = mnuCambioMoneda->addAction(QStringLiteral("Con decimales"));
    acSinDecimales = mnuCambioMoneda->addAction(QStringLiteral("Sin decimales"));

    connect(acSeleccionarTodos, &QAction::triggered, lvItems, &QTreeWidget::selectAll);
    connect(acCalculaFOBUnitario, &QAction::triggered, this, [this] { CalculaValorFOB(true); });
    connect(acCalculaFOBTotal, &QAction::triggered, this, [this] { CalculaValorFOB(false); });
    connect(acDescuento, &QAction::triggered, this, &TfrmFactura::AplicaDescuento);
    connect(acActualizaTipoCambio, &QAction::triggered, this, [this] { ActualizaTipoCambio(true); });
    connect(acConDecimales, &QAction::triggered, this, [this] { CambiaDolaresAMoneda(true); });
    connect(acSinDecimales, &QAction::triggered, this, [this] { CambiaDolaresAMoneda(false); });

    // Both menus refresh the entries, because btnOpciones opens mnuOpciones without mnuItems ever
    // being shown. Opening it through mnuItems runs the slot twice, which just applies the same
    // states again.
    connect(mnuItems, &QMenu::aboutToShow, this, &TfrmFactura::menuItemsAbre);
    connect(mnuOpciones, &QMenu::aboutToShow, this, &TfrmFactura::menuItemsAbre);
    // A scroll area reports this position in viewport coordinates, so the viewport does the
    // mapping; mapping from lvItems itself would shift the menu by the header's height.
    connect(lvItems, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { mnuItems->popup(lvItems->viewport()->mapToGlobal(p)); });
    PagerFactura->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PagerFactura, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { mnuItems->popup(PagerFactura->mapToGlobal(p)); });
    connect(btnOpciones, &QToolButton::clicked, this, [this] { mnuOpciones->popup(QCursor::pos()); });
}

void TfrmFactura::menuItemsAbre() {
    const bool extranjera = FTipoMoneda != QLatin1String("USD");
    acActualizaTipoCambio->setVisible(extranjera);
    // A submenu is shown, hidden or enabled in its parent menu through its menuAction; calling
    // setVisible on the QMenu would act on the popup window instead.
    mnuCambioMoneda->menuAction()->setVisible(extranjera);
    acSeleccionarTodos->setEnabled(lvItems->topLevelItemCount() > 0);
    // The "Asignar" operations are offered only while at least one row is selected; the discount
    // and currency entries don't depend on the selection here.
    mnuAsignar->menuAction()->setEnabled(!lvItems->selectedItems().isEmpty());
    // The submenu follows the button's state, so disabling btnOpciones also closes this way to the
    // operations.
    mnuOpciones->menuAction()->setEnabled(btnOpciones->isEnabled());
}

// ---- rows ----

int TfrmFactura::AgregaItem(const TItemDecValor& AItem) {
    // The item goes into FItems before its row exists, because muestraFila reads the item and the
    // row by the same index. Totals and the modified flag are left to the caller.
    FItems.append(AItem);
    const int fila = int(FItems.size()) - 1;
    // Replaces whatever number the item came with: the first item of an empty list gets row 0 and
    // number 1.
    FItems[fila].NroItem = fila + 1;
    // Passing lvItems as parent appends the row at the end and gives the tree its ownership.
    auto* row = new QTreeWidgetItem(lvItems);
    for (int c = colCantidad; c < kColumnasItem; ++c)
        row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    muestraFila(fila);
    return fila;
}

void TfrmFactura::ReemplazaItem(int AFila, const TItemDecValor& AItem) {
    // AFila must be an existing row, as there is no range check. The totals stay as they were
    // until ActualizaTotalesItems runs.
    FItems[AFila] = AItem;
    FItems[AFila].NroItem = AFila + 1;
    muestraFila(AFila);
}

// Rewrites the texts and background of one row from FItems; the row must already exist in both the
// list and the tree.
void TfrmFactura::muestraFila(int AFila) {
    QTreeWidgetItem* row = lvItems->topLevelItem(AFila);
    const TItemDecValor& i = FItems.at(AFila);
    row->setText(colNro, QString::number(i.NroItem));
    row->setText(colPosicion, i.posArancelaria);
    // Keeps only the text before the first line break, so a description of several lines still
    // takes one line in the list. The stored item keeps it whole.
    row->setText(colCaracteristicas,
                 i.caracteristicasMercancias.section(QRegularExpression(QStringLiteral("\r\n|\n|\r")), 0, 0));
    row->setText(colPais, i.paisOriMercancias);
    row->setText(colCantidad, numeroItem(i.cantComercial));
    row->setText(colPrecio, numeroItem(i.precioUnitario));
    row->setText(colTotal, numeroItem(i.totalFOBUnitario));
    row->setText(colFlete, numeroItem(i.Flete));
    row->setText(colSeguro, numeroItem(i.Seguro));
    row->setText(colOtros, numeroItem(i.OtrosGastos));
    // This total is worked out for display and not stored: 100 with freight 10, insurance 2 and
    // other charges 3 shows 115. The unformatted amounts are added, so the sum may differ in the
    // last decimal from the figures shown.
    row->setText(colTotalFOB, numeroItem(i.totalFOBUnitario + i.Flete + i.Seguro + i.OtrosGastos));
    // The stripe depends on the row's position, starting with the tinted colour at row 0, so rows
    // that change places must be shown again.
    const QBrush fondo = AFila % 2 == 0 ? QBrush(M.G.DifuminaColorBackGroundItem()) : palette().base();
    for (int c = 0; c < kColumnasItem; ++c)
        row->setBackground(c, fondo);
}

void TfrmFactura::muestraFilas() {
    // Expects one tree row per item already; it adds and removes none.
    for (int f = 0; f < FItems.size(); ++f)
        muestraFila(f);
}

// ---- totals ----

void TfrmFactura::ActualizaTotalesItems() {
    const int n = int(FItems.size());
    // Index 2 is the position of this tab in PagerFactura, so it must change if the tabs are
    // reordered. Three items give "Ítems(3)"; an empty list gives the plain caption.
    PagerFactura->setTabText(2, n > 0 ? QStringLiteral("Ítems(") + QString::number(n) + u')' : QStringLiteral("Ítems"));
    const qbx::decvalor::TTotalesItemsValor t = qbx::decvalor::TotalesItems(FItems);
    lblADescCantValTotal->setText(numeroItem(t.CantidadValor()) + QStringLiteral(" / ") +
                                  numeroItem(t.TotalFOBValor()));
    lblCantidadTotal->setText(numeroItem(t.CantidadValor()));
    // The footer adds up the items again by itself, so it can also be refreshed alone.
    muestraPie();
    actualizaTotalesValor();
}

void TfrmFactura::muestraPie() {
    const qbx::decvalor::TTotalesItemsValor t = qbx::decvalor::TotalesItems(FItems);
    // The dollar total is cut to 2 places before formatting, while the general tab's label shows
    // the same total with up to six decimals.
    lblValorTotal->setText(QStringLiteral("USD ") + numeroItem(qbx::TruncaDoble2(2, t.TotalFOBValor())));
    const double ex = t.TotalFOBExValor();
    lblValorTotalEx->setText(FTipoMoneda + u' ' + numeroItem(ex));
    // A foreign total of zero or less hides the label, although its text is still set.
    lblValorTotalEx->setVisible(ex > 0);
}
