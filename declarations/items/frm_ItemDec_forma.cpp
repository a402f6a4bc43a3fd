// TfrmItemDec: the widgets of the three tabs and the toolbar, and how their events reach the
// form's handlers.

#include "frm_ItemDec.h"

#include "MathCtrl.h"
#include "qbx_combocodigos.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

using namespace qbx::declaraciones;

namespace {

// The length limit applies to text set by code as well as to typing, because QLineEdit cuts longer
// text at the limit: with 16 for edPosArancel, a 20-character string keeps its first 16
// characters.
QLineEdit* texto(QWidget* padre, int largo) {
    auto* ed = new QLineEdit(padre);
    ed->setMaxLength(largo);
    return ed;
}

// The number of decimals only chooses between two formats: 3 gives the three-decimal one, used for
// the gross and net weights, and any other value falls to two decimals. The callers here pass only
// 2 or 3, so a field needing 4 decimals would need a new branch.
TFloatEdit* importe(QWidget* padre, int decimales) {
    auto* ed = new TFloatEdit(padre);
    ed->setFloatFormat(decimales == 3 ? QStringLiteral("##,###,###,##0.000") : QStringLiteral("##,###,###,##0.00"));
    return ed;
}

// The thousands-grouped format has no decimal part. It serves the two fields that hold an item
// number, the associated item and the item to cancel.
TIntEdit* enteroItemDecForma(QWidget* padre) {
    auto* ed = new TIntEdit(padre);
    ed->setIntegerFormat(QStringLiteral("##,###,###,##0"));
    return ed;
}

// The label shows the text for an unresolved code from the start, so a code list with no selection
// already reads correctly. The minimum width keeps the column from shrinking when a short
// description replaces it.
QLabel* descripcion(QWidget* padre) {
    auto* lbl = new QLabel(QStringLiteral("NO DEFINIDO"), padre);
    lbl->setMinimumWidth(160);
    return lbl;
}

// The view only refers to the model and does not own it, so the caller must keep the model alive.
// Extended selection lets several rows be marked at once, so whoever acts on the selection must
// expect a list of rows and not a single one.
QTreeView* listaItemDecForma(QWidget* padre, QAbstractItemModel* modelo) {
    auto* lv = new QTreeView(padre);
    // The model goes in before the widths are set, because a header has no sections until it has a
    // model and setColumnWidth on a missing section does nothing. It also creates the view's
    // selection model, so a connection to that object has to be made after this point.
    lv->setModel(modelo);
    lv->setRootIsDecorated(false);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy the view only emits customContextMenuRequested and opens nothing by itself;
    // the menu built in seccion appears only if a handler of that signal pops it up.
    lv->setContextMenuPolicy(Qt::CustomContextMenu);
    lv->setToolTip(QString::fromUtf8(kHintListas));
    // Widths come from the column definitions of the model. A model that is not a TModeloListaDec
    // gives null here and keeps the default widths, as does a column whose Ancho is 0 or less.
    auto* m = qobject_cast<TModeloListaDec*>(modelo);
    if (m)
        for (int c = 0; c < m->Columnas().size(); ++c)
            if (m->Columnas().at(c).Ancho > 0)
                lv->setColumnWidth(c, m->Columnas().at(c).Ancho);
    return lv;
}

} // namespace

// Creates the widgets and lays them out, but connects no signals, so the initial values set here
// reach no handler of the form. The control pointers are null until this has run, so it must come
// before any code that fills, locks or connects them. It is meant to run once per dialog, since a
// second run would build a second set of widgets.
void TfrmItemDec::construye() {
    setWindowTitle(QStringLiteral("Item"));
    auto* raiz = new QVBoxLayout(this);

    // Toolbar.
    auto* barra = new QHBoxLayout;
    // Each call appends to the bar, so the order of the calls is the order of the buttons from
    // left to right.
    auto boton = [this, barra](const QString& titulo, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setText(titulo);
        b->setToolTip(hint);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        barra->addWidget(b);
        return b;
    };
    btnAceptar = boton(QStringLiteral("Aceptar"), QStringLiteral("Guardar Item"));
    btnValidar = boton(QStringLiteral("Validar"), QStringLiteral("Validar datos del ítem"));
    btnDatosAdicionales = boton(QStringLiteral("Datos Adicionales"), QStringLiteral("Datos Adicionales"));
    btnHistorico = boton(QStringLiteral("Histórico"), QStringLiteral("Historico de la declaración"));
    // The stretch takes the spare width and keeps the buttons together at the left.
    barra->addStretch();
    raiz->addLayout(barra);

    pagerItemDec = new QTabWidget(this);
    raiz->addWidget(pagerItemDec);
    // The pages are created without a parent; addTab hands them to the tab widget, which then
    // deletes them with itself.
    tabDetalle = new QWidget;
    tabDocumentos = new QWidget;
    tabLiquidacion = new QWidget;
    pagerItemDec->addTab(tabDetalle, QStringLiteral("Detalle"));
    pagerItemDec->addTab(tabDocumentos, QStringLiteral("Documentos / Info. Complementaria / Ventajas"));
    pagerItemDec->addTab(tabLiquidacion, QStringLiteral("Liquidación"));

    // ---- tabDetalle: two columns of caption, control and description ----
    QWidget* d = tabDetalle;
    // The grid has four columns: captions in 0 and 2, controls in 1 and 3. The helpers below take
    // the caption's column, 0 or 2, and put the control at col + 1.
    auto* rejilla = new QGridLayout(d);
    auto etiqueta = [d](const QString& t) { return new QLabel(t, d); };
    // The helpers capture this counter by reference and read it without advancing it. Calls made
    // between two ++fila therefore share a row, for example one with column 0 and one with column
    // 2; forgetting the increment would stack controls in the same cell.
    int fila = 0;
    // A code list: caption, list, description label, and the read-only edit of consult mode that
    // takes the list's place.
    auto codigos = [&](int col, QLabel*& lbl, const QString& t, TComboCodigos*& cb, QLabel*& desc, QLineEdit*& ed) {
        // The results are written straight into the form's members through the reference
        // parameters, so the member pointers are usable as soon as the call returns.
        lbl = etiqueta(t);
        cb = new TComboCodigos(d);
        desc = descripcion(d);
        ed = new QLineEdit(d);
        ed->setReadOnly(true);
        // Hiding it explicitly matters, because a child hidden this way stays hidden when the
        // dialog is shown. The edit sits in the same cell as the list and a layout gives no room
        // to hidden widgets, so consult mode only has to swap the visibility of the two.
        ed->setVisible(false);
        auto* celda = new QHBoxLayout;
        celda->addWidget(cb);
        celda->addWidget(ed);
        celda->addWidget(desc, 1);
        rejilla->addWidget(lbl, fila, col);
        rejilla->addLayout(celda, fila, col + 1);
    };
    // The control must already exist with tabDetalle as its parent; only the caption is created
    // here.
    auto campo = [&](int col, QLabel*& lbl, const QString& t, QWidget* control) {
        lbl = etiqueta(t);
        rejilla->addWidget(lbl, fila, col);
        rejilla->addWidget(control, fila, col + 1);
    };
    auto moneda = [&](int col, QLabel*& lbl, const QString& t, TFloatEdit*& local, TFloatEdit*& ext, QLabel*& lblExt) {
        lbl = etiqueta(t);
        local = importe(d, 2);
        ext = importe(d, 2);
        // The foreign amount starts as empty text, not as a formatted zero. It and its currency
        // label stay hidden until foreign-currency entry is set up, while the local edit is
        // visible from the start.
        ext->setText(QString());
        ext->setVisible(false);
        lblExt = new QLabel(QStringLiteral("USD"), d);
        lblExt->setVisible(false);
        auto* celda = new QHBoxLayout;
        celda->addWidget(local);
        celda->addWidget(lblExt);
        celda->addWidget(ext);
        rejilla->addWidget(lbl, fila, col);
        rejilla->addLayout(celda, fila, col + 1);
    };

    lblNroItem = etiqueta(QStringLiteral("Nro. ítem/*Grupo"));
    edNroItem = texto(d, 20);
    edNroItem->setReadOnly(true);
    edGrupo = texto(d, 10);
    {
        // The item number is read-only and the group next to it can be edited; both share the cell
        // under one caption. The braces limit celda to this block so the name can be used again
        // below.
        auto* celda = new QHBoxLayout;
        celda->addWidget(edNroItem);
        celda->addWidget(edGrupo);
        rejilla->addWidget(lblNroItem, fila, 0);
        rejilla->addLayout(celda, fila, 1);
    }
    lblPosArancel = etiqueta(QStringLiteral("Posición arancelaria"));
    edPosArancel = texto(d, 16);
    btnBuscarArancel = new QToolButton(d);
    btnBuscarArancel->setText(QStringLiteral("..."));
    btnBuscarArancel->setToolTip(QStringLiteral("Consultar Arancel"));
    btnVerificarTratados = new QToolButton(d);
    btnVerificarTratados->setText(QStringLiteral("T"));
    btnVerificarTratados->setToolTip(QStringLiteral("Verificar tratados."));
    {
        auto* celda = new QHBoxLayout;
        celda->addWidget(edPosArancel);
        celda->addWidget(btnBuscarArancel);
        celda->addWidget(btnVerificarTratados);
        rejilla->addWidget(lblPosArancel, fila, 2);
        rejilla->addLayout(celda, fila, 3);
    }
    ++fila;
    memDescDescripcionArancel = new QPlainTextEdit(d);
    memDescDescripcionArancel->setReadOnly(true);
    memDescDescripcionArancel->setMaximumHeight(48);
    // The tariff description has no caption and spans columns 2 and 3, directly below the heading
    // it describes, while the left half of the same row holds the matrix id.
    rejilla->addWidget(memDescDescripcionArancel, fila, 2, 1, 2);
    edIdMatriz = texto(d, 30);
    campo(0, lblIdMatriz, QStringLiteral("Id Matriz Insumos"), edIdMatriz);
    ++fila;
    edItemAsoc = enteroItemDecForma(d);
    campo(0, lblItemAsoc, QStringLiteral("Nro. ítem asociado"), edItemAsoc);
    edIdDecCancelar = texto(d, 17);
    campo(2, lblIdDecCancelar, QStringLiteral("Declaracion a cancelar"), edIdDecCancelar);
    ++fila;
    edNroitemCancelar = enteroItemDecForma(d);
    campo(0, lblNroitemCancelar, QStringLiteral("Nro. ítem a cancelar"), edNroitemCancelar);
    edPesoBruto = importe(d, 3);
    campo(2, lblPesoBruto, QStringLiteral("Peso bruto"), edPesoBruto);
    ++fila;
    codigos(0, lblPaisOrigen, QStringLiteral("País origen"), cbPaisOrigen, lblDescPaisOrigen, edPaisOrigen);
    edCantBultos = importe(d, 2);
    campo(2, lblCantBultos, QStringLiteral("Cantidad de bultos"), edCantBultos);
    ++fila;
    codigos(0, lblPaisDestino, QStringLiteral("País proc./destino"), cbPaisDestino, lblDescPaisDestino, edPaisDestino);
    edTitManCourier = texto(d, 23);
    campo(2, lblTitManCourier, QStringLiteral("Título de manif. courrier"), edTitManCourier);
    ++fila;
    codigos(0, lblPaisAdq, QStringLiteral("País adquisición"), cbPaisAdq, lblDescPaisAdq, edPaisAdq);
    edPesoNeto = importe(d, 3);
    campo(2, lblPesoNeto, QStringLiteral("Peso neto"), edPesoNeto);
    ++fila;
    codigos(0, lblEdoMercancia, QStringLiteral("Estado de la mercancía"), cbEdoMercancia, lblDescEdoMercancia,
            edEdoMercancia);
    edNroResolucion = texto(d, 13);
    campo(2, lblNroResolucion, QStringLiteral("Nro. certificado Import."), edNroResolucion);
    ++fila;
    codigos(0, lblTipoItem, QStringLiteral("Tipo ítem"), cbTipoItem, lblDescTipoItem, edTipoItem);
    // These three codes are fixed, so they are added here; the other code lists leave this method
    // without rows. Since nothing is connected yet, selecting the first row does not update the
    // description, which is why the label is set to NORMAL by hand to match code N.
    cbTipoItem->AgregaFila(QStringLiteral("N"), QStringLiteral("NORMAL"));
    cbTipoItem->AgregaFila(QStringLiteral("D"), QStringLiteral("MATERIA PRIMA"));
    cbTipoItem->AgregaFila(QStringLiteral("G"), QStringLiteral("PRODUCTO ELABORADO"));
    cbTipoItem->setCurrentIndex(0);
    lblDescTipoItem->setText(QStringLiteral("NORMAL"));
    cbTipoTransferencia = new QComboBox(d);
    // The blank first entry stands for no transfer kind chosen, so index 0 must stay empty and the
    // real kinds are 1 and 2.
    cbTipoTransferencia->addItems({QString(), QStringLiteral("TEMPORAL"), QStringLiteral("DEFINITIVO")});
    cbTipoTransferencia->setVisible(false);
    // The combo joins the cell that codigos has just created for the item type, after its
    // description label. Here fila is 8, so itemAtPosition(8, 1) returns that horizontal layout.
    // This line must stay after the codigos call for column 0 and before the next ++fila;
    // otherwise the position is empty, the result is null and the call crashes.
    rejilla->itemAtPosition(fila, 1)->layout()->addWidget(cbTipoTransferencia);
    codigos(2, lblUnidadComercial, QStringLiteral("Unidad comercial"), cbUnidadComercial, lblDescUnidadComercial,
            edUnidadComercial);
    ++fila;
    edCantComercial = importe(d, 2);
    campo(0, lblCantComercial, QStringLiteral("Cantidad comercial"), edCantComercial);
    codigos(2, lblUnidadEstad, QStringLiteral("Unidad estadística"), cbUnidadEstad, lblDescUnidadEstad, edUnidadEstad);
    ++fila;
    edCantEstad = importe(d, 2);
    campo(0, lblCantEstad, QStringLiteral("Cantidad estadística"), edCantEstad);
    codigos(2, lblCuotaArancel, QStringLiteral("Cuota arancelaria"), cbCuotaArancel, lblDescCuotaArancel,
            edCuotaArancel);
    ++fila;
    // Rows 11 to 15 hold the five amounts that have a foreign twin, in the left half. The
    // adjustments on the right are plain local amounts without one.
    moneda(0, lblValorFOB, QStringLiteral("Importe factura"), edValorFOB, edValorFOBExt, lblExtFactura);
    edValorAjusteInc = importe(d, 2);
    campo(2, lblValorAjusteInc, QStringLiteral("Ajuste a incluir"), edValorAjusteInc);
    ++fila;
    moneda(0, lblValorFlete, QStringLiteral("Importe flete"), edValorFlete, edValorFleteExt, lblExtFlete);
    edValorAjusteDed = importe(d, 2);
    campo(2, lblValorAjusteDed, QStringLiteral("Ajuste a deducir"), edValorAjusteDed);
    ++fila;
    moneda(0, lblValorSeguro, QStringLiteral("Importe seguro"), edValorSeguro, edValorSeguroExt, lblExtSeguro);
    edConvenio = texto(d, 30);
    campo(2, lblConvenio, QStringLiteral("Convenio perfecciona."), edConvenio);
    ++fila;
    moneda(0, lblValorAlmacenaje, QStringLiteral("Importe almacenaje"), edValorAlmacenaje, edValorAlmacenajeExt,
           lblExtAlmacenaje);
    edExoneracion = texto(d, 30);
    campo(2, lblExoneracion, QStringLiteral("Exoneración aduanera"), edExoneracion);
    ++fila;
    moneda(0, lblValorOGastos, QStringLiteral("Importe otros gastos "), edValorOGastos, edValorOGastosExt,
           lblExtOgastos);
    ++fila;
    lblDMercancia = etiqueta(QStringLiteral("Descripción"));
    memoDescMercancia = new QPlainTextEdit(d);
    memoDescMercancia->setMaximumHeight(60);
    rejilla->addWidget(lblDMercancia, fila, 0);
    // The memo covers columns 1 to 3, so the text gets the full width beside its caption; the
    // comment below does the same.
    rejilla->addWidget(memoDescMercancia, fila, 1, 1, 3);
    ++fila;
    lblComentario = etiqueta(QStringLiteral("Comentario"));
    memoComentario = new QPlainTextEdit(d);
    memoComentario->setMaximumHeight(60);
    rejilla->addWidget(lblComentario, fila, 0);
    rejilla->addWidget(memoComentario, fila, 1, 1, 3);

    // ---- tabDocumentos ----
    FModeloDocumentos = new TModeloDocumentos(this);
    // The models are children of the dialog and hold the rows' records, so these live until the
    // dialog is destroyed, whatever happens to the views. They must exist before the seccion
    // calls, which pass the pointer by value: a model created later would leave its list without
    // one.
    FModeloInfoComp = new TModeloInfoComp(this);
    FModeloVentajas = new TModeloVentajas(this);
    auto* capas = new QVBoxLayout(tabDocumentos);
    // Builds one complete section and returns its parts through the references. The panels stack
    // from top to bottom in the order of the calls, and since each section is a single widget,
    // hiding its panel removes caption, list and buttons together.
    auto seccion = [&](QWidget*& pnl, QLabel*& lbl, const QString& titulo, QTreeView*& lv, QAbstractItemModel* modelo,
                       QPushButton*& agregar, QPushButton*& eliminar, QMenu*& menu, QAction*& mnuAgregar,
                       QAction*& mnuEliminar) {
        pnl = new QWidget(tabDocumentos);
        auto* v = new QVBoxLayout(pnl);
        // The panel adds no margins of its own, because the tab's layout already has them;
        // otherwise the sections would be indented twice.
        v->setContentsMargins(0, 0, 0, 0);
        lbl = new QLabel(titulo, pnl);
        lv = listaItemDecForma(pnl, modelo);
        agregar = new QPushButton(QStringLiteral("Agregar"), pnl);
        eliminar = new QPushButton(QStringLiteral("Eliminar"), pnl);
        // A new list has no selected row, so there is nothing to remove until a selection enables
        // the button.
        eliminar->setEnabled(false);
        auto* botones = new QHBoxLayout;
        botones->addWidget(agregar);
        botones->addWidget(eliminar);
        botones->addStretch();
        v->addWidget(lbl);
        v->addWidget(lv);
        v->addLayout(botones);
        // The panel owns the menu, but nothing here ties it to the list.
        menu = new QMenu(pnl);
        mnuAgregar = menu->addAction(QStringLiteral("Agregar"));
        menu->addSeparator();
        mnuEliminar = menu->addAction(QStringLiteral("Eliminar"));
        capas->addWidget(pnl);
    };
    seccion(pnlDocumentos, lblDocumentos, QStringLiteral(" Documentos"), lvDocumentos, FModeloDocumentos, btnAgregarDoc,
            btnEliminarDoc, popDocumentos, mnuAgregarDoc, mnuEliminarDoc);
    seccion(pnlInfoComp, lblInfoComp, QStringLiteral(" Información Complementaria"), lvInfoComp, FModeloInfoComp,
            btnAgregarInfo, btnEliminarInfo, popInfoComp, mnuAgregarInfo, mnuEliminarInfo);
    seccion(pnlVentajas, lblVentajas, QStringLiteral(" Ventajas"), lvVentajas, FModeloVentajas, btnAgregarVentaja,
            btnEliminarVentaja, popVentajas, mnuAgregarVentaja, mnuEliminarVentaja);

    // ---- tabLiquidacion ----
    auto* liq = new QGridLayout(tabLiquidacion);
    // The first row holds three pairs of caption and value in columns 0 to 5. The value labels
    // start blank and need to be filled from the item's liquidation.
    lblDescValorAduana = new QLabel(QStringLiteral("Valor Aduana"), tabLiquidacion);
    lblValorAduana = new QLabel(tabLiquidacion);
    lblDescValorAjuste = new QLabel(QStringLiteral("Valor Ajuste"), tabLiquidacion);
    lblValorAjuste = new QLabel(tabLiquidacion);
    lblDescValorAjusteImp = new QLabel(QStringLiteral("Valor Ajuste Imp."), tabLiquidacion);
    lblValorAjusteImp = new QLabel(tabLiquidacion);
    liq->addWidget(lblDescValorAduana, 0, 0);
    liq->addWidget(lblValorAduana, 0, 1);
    liq->addWidget(lblDescValorAjuste, 0, 2);
    liq->addWidget(lblValorAjuste, 0, 3);
    liq->addWidget(lblDescValorAjusteImp, 0, 4);
    liq->addWidget(lblValorAjusteImp, 0, 5);
    lvTributosItem = new QTreeWidget(tabLiquidacion);
    lvTributosItem->setRootIsDecorated(false);
    // This order fixes the column indexes of the tax rows, from 0 for Concepto to 4 for Importe;
    // code that adds rows must write its texts in the same order.
    lvTributosItem->setHeaderLabels({QStringLiteral("Concepto"), QStringLiteral("Base Imponible"),
                                     QStringLiteral("Tipo"), QStringLiteral("Tasa"), QStringLiteral("Importe")});
    // The list spans the six columns used by the totals above it. Unlike the three lists of the
    // documents tab, a QTreeWidget owns its rows and needs no separate model.
    liq->addWidget(lvTributosItem, 1, 0, 1, 6);
}
