/*
 * Edits the advantages of one declaration item at a time through two linked lists. Selecting an
 * item first writes the checked rows back into the item shown before, then refills the second list
 * from the new item and the catalogue. FUltimoItem remembers which item those rows belong to, so
 * it has to change after the write-back and before the next one. Accepting writes back the last
 * item, which no later selection would do. With no declaration the item list is hidden, and the
 * caller fills the second list and reads the checks itself.
 */
#include "frm_ItemsTratados.h"

#include "IDuxelWS.h"
#include "qbx_dialogos.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Holds the row's index in the declaration's item list, which need not equal the item number shown
// in column 0.
constexpr int kRolIndiceItem = Qt::UserRole;

QTreeWidget* creaLista(QWidget* padre, const QStringList& columnas) {
    auto* lista = new QTreeWidget(padre);
    lista->setColumnCount(columnas.size());
    lista->setHeaderLabels(columnas);
    lista->setRootIsDecorated(false);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setAlternatingRowColors(true);
    return lista;
}

} // namespace

TfrmItemsTratados::TfrmItemsTratados(QWidget* AOwner, TDatDec* ADatDec) : QDialog(AOwner), FDatDec(ADatDec) {
    setWindowTitle(QStringLiteral("Agregar ventajas a ítems"));

    lblTitulo = new QLabel(QStringLiteral("  Seleccione tratados a aplicar"), this);
    QPalette paleta = lblTitulo->palette();
    const QColor resalte = paleta.color(QPalette::Highlight);
    // The title sits on a gradient made from the highlight colour, so its text takes the palette
    // colour meant to be read on it.
    paleta.setColor(QPalette::WindowText, paleta.color(QPalette::HighlightedText));
    lblTitulo->setPalette(paleta);
    lblTitulo->setMinimumHeight(24);
    lblTitulo->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);")
            .arg(resalte.lighter(130).name(), resalte.name()));

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    lvItems = creaLista(Splitter1,
                        {QStringLiteral("Nro."), QStringLiteral("Partida - Descripción"), QStringLiteral("País Proc")});
    lvItems->setColumnWidth(0, 50);
    lvItems->setColumnWidth(1, 350);
    lvItems->setColumnWidth(2, 60);
    lvVentajas = creaLista(Splitter1, {QStringLiteral("Código"), QStringLiteral("Descripción")});
    lvVentajas->setColumnWidth(0, 70);
    lvVentajas->setColumnWidth(1, 300);
    Splitter1->addWidget(lvItems);
    Splitter1->addWidget(lvVentajas);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 1);

    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnAceptar->setDefault(true);
    btnCancelar->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addSpacing(15);
    botones->addWidget(btnCancelar);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(lblTitulo);
    capa->addWidget(Splitter1, 1);
    capa->addLayout(botones);
    qbx::dialogos::AplicaAspecto(this, false);

    // Connected before the rows are added, so that selecting the first row at the end of the
    // constructor fills the advantages list.
    connect(lvItems, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* actual) { muestraVentajas(actual); });
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmItemsTratados::btnAceptarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // In this mode no item is ever current, so the constructor stops here and LLenaTratados()
    // supplies the rows.
    if (!FDatDec) {
        setWindowTitle(QStringLiteral("Agregar ventajas a ítem"));
        lvItems->hide();
        lvVentajas->setMinimumSize(390, 220);
        resize(450, 320);
        return;
    }
    lvItems->setMinimumSize(480, 220);
    lvVentajas->setMinimumSize(390, 220);
    for (int i = 0; i < FDatDec->Items.size(); ++i) {
        const TItemDec& item = FDatDec->Items.at(i);
        auto* fila = new QTreeWidgetItem(
            QStringList{QString::number(item.nroItem),
                        item.posArancelaria + QStringLiteral(" - ") + item.descripcion.left(50), item.paisOrigen});
        fila->setData(0, kRolIndiceItem, i);
        lvItems->addTopLevelItem(fila);
    }
    if (lvItems->topLevelItemCount() > 0)
        lvItems->setCurrentItem(lvItems->topLevelItem(0));
}

// The bounds check covers the initial -1 as well as a list that has shrunk. The pointer refers
// into the declaration's list, so adding or removing items there can invalidate it.
TItemDec* TfrmItemsTratados::LastItemDec() const {
    if (!FDatDec || FUltimoItem < 0 || FUltimoItem >= FDatDec->Items.size())
        return nullptr;
    return &FDatDec->Items[FUltimoItem];
}

void TfrmItemsTratados::muestraVentajas(QTreeWidgetItem* fila) {
    if (!fila || !FDatDec)
        return;
    const int indice = fila->data(0, kRolIndiceItem).toInt();
    if (indice < 0 || indice >= FDatDec->Items.size())
        return;
    // Must run before the index changes and the rows are cleared, or the checks would be lost or
    // land in the wrong item. On the first selection there is no previous item, so the still empty
    // list overwrites nothing.
    if (TItemDec* anterior = LastItemDec())
        aplicaFilas(*anterior);
    FUltimoItem = indice;
    const TItemDec& item = FDatDec->Items.at(indice);

    lvVentajas->clear();
    // The item's own codes go in first, so a code the catalogue also returns keeps its check mark.
    // An item with A and a catalogue answer of A, B, B give A checked and B unchecked, once each.
    for (const TVentaja& ventaja : item.Ventajas)
        agregaVentaja(ventaja.codVentaja, true);
    // A code can come back once per treaty row of the position; the clerk sees it once.
    for (const QString& codigo : qbx::dialogos::Catalogo().LlenaTratadosArancel(item.posArancelaria, item.paisOrigen))
        if (!hayFila(codigo))
            agregaVentaja(codigo, false);
}

// Replaces the item's whole advantage list: with A checked and B unchecked the item ends up with A
// alone, and with nothing checked it ends up with none.
void TfrmItemsTratados::aplicaFilas(TItemDec& item) const {
    QList<TVentaja> ventajas;
    for (int i = 0; i < lvVentajas->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* fila = lvVentajas->topLevelItem(i);
        if (fila->checkState(0) != Qt::Checked)
            continue;
        TVentaja ventaja;
        // Column 0 carries the code, so its text must stay exactly as agregaVentaja() received it.
        ventaja.SetcodVentaja(fila->text(0));
        ventajas.append(std::move(ventaja));
    }
    item.SetVentajas(std::move(ventajas));
}

void TfrmItemsTratados::agregaVentaja(const QString& codigo, bool marcada) {
    auto* fila = new QTreeWidgetItem(QStringList{codigo, qbx::dialogos::Catalogo().BuscaDescVentaja(codigo)});
    // The flags leave out editing and allow the user to toggle the check box.
    fila->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    fila->setCheckState(0, marcada ? Qt::Checked : Qt::Unchecked);
    lvVentajas->addTopLevelItem(fila);
}

// Compares the exact text of column 0, including upper and lower case.
bool TfrmItemsTratados::hayFila(const QString& codigo) const {
    for (int i = 0; i < lvVentajas->topLevelItemCount(); ++i)
        if (lvVentajas->topLevelItem(i)->text(0) == codigo)
            return true;
    return false;
}

void TfrmItemsTratados::LLenaTratados(const QStringList& ATratados) {
    // A second call discards the earlier rows together with their check marks.
    lvVentajas->clear();
    for (const QString& codigo : ATratados)
        agregaVentaja(codigo, false);
}

// Reads only the rows on display, so with a declaration it covers just the current item.
QStringList TfrmItemsTratados::TratadosMarcados() const {
    QStringList codigos;
    for (int i = 0; i < lvVentajas->topLevelItemCount(); ++i)
        if (lvVentajas->topLevelItem(i)->checkState(0) == Qt::Checked)
            codigos << lvVentajas->topLevelItem(i)->text(0);
    return codigos;
}

void TfrmItemsTratados::btnAceptarClick() {
    // Without a declaration, or with one that has no items, there is nothing to write and the
    // dialog is simply accepted.
    if (TItemDec* item = LastItemDec())
        aplicaFilas(*item);
    accept();
}
