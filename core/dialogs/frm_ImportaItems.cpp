/*
 * Builds a pick list of declaration items in which each tree row owns the item it shows. Items
 * move from the caller's list into the rows, and checked ones move out again when the result is
 * collected, so an item has one owner at a time. Rows are numbered by position, and a deletion
 * renumbers both the texts and the items behind them. The check boxes drive the add button, which
 * is recomputed from the whole list. The result has to be collected while the dialog still exists,
 * because the rows and their items die with it.
 */
#include "frm_ImportaItems.h"

#include "Comunes.h"
#include "Globales_Reglas.h"
#include "qbx_dialogos.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace qbx::importaitems {

namespace {

QString dosDecimales(double valor) {
    return FormateaDouble(2, 0, valor);
}

// An absent amount counts as zero, so sums and texts need no check of their own.
double valorDe(const std::optional<TDouble>& monto) {
    return monto ? monto->Valor : 0.0;
}

} // namespace

// With FOB 100, freight 20 and the other three absent, the result is 120.
double MontoTotal(const TItemDec& AItemDec) {
    return valorDe(AItemDec.importeFOB) + valorDe(AItemDec.importeFlete) + valorDe(AItemDec.importeSeguro) +
           valorDe(AItemDec.importeOGastos) + valorDe(AItemDec.importeAlmacenaje);
}

QStringList TextosFila(int ANroItem, const TItemDec& AItemDec) {
    // The order must match the header labels set in construye(), because numera() writes text i
    // into column i.
    return {QString::number(ANroItem),
            AItemDec.posArancelaria,
            AItemDec.cantBultos ? dosDecimales(AItemDec.cantBultos->Valor) : QStringLiteral("0"),
            AItemDec.paisOrigen,
            dosDecimales(MontoTotal(AItemDec)),
            dosDecimales(valorDe(AItemDec.pesoBruto)),
            dosDecimales(valorDe(AItemDec.pesoNeto))};
}

} // namespace qbx::importaitems

namespace {

// A row owns its item until the item is handed out.
class FilaItem : public QTreeWidgetItem {
public:
    explicit FilaItem(TItemDec item) : m_item(std::make_unique<TItemDec>(std::move(item))) {
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Qt draws a check box only once the column has a check state, so the initial value is set
        // even though it is unchecked.
        setCheckState(0, Qt::Unchecked);
        // Columns 2, 4, 5 and 6 hold figures and are right-aligned; column 3 is the origin country
        // and keeps the default alignment.
        for (int columna = 2; columna <= 6; ++columna)
            if (columna != 3)
                setTextAlignment(columna, Qt::AlignRight | Qt::AlignVCenter);
    }
    TItemDec* item() const { return m_item.get(); }
    // Leaves m_item null while the row stays in the list, so the other code must allow for a row
    // without an item.
    std::unique_ptr<TItemDec> entrega() { return std::move(m_item); }

    // Number and texts after the row's place in the list.
    void numera(int nroItem) {
        if (!m_item)
            return;
        // The number goes into the item as well as into the text, so an item handed out later
        // carries its row number.
        m_item->nroItem = nroItem;
        const QStringList textos = qbx::importaitems::TextosFila(nroItem, *m_item);
        for (int columna = 0; columna < textos.size(); ++columna)
            setText(columna, textos.at(columna));
    }

private:
    std::unique_ptr<TItemDec> m_item;
};

// Gives null both for a null row and for a row of another class.
FilaItem* filaPropia(QTreeWidgetItem* fila) {
    return dynamic_cast<FilaItem*>(fila);
}

} // namespace

TfrmImportaItems::TfrmImportaItems(QWidget* AOwner, const QString& ARegimenDec, const QString& ATipoImpExp,
                                   const TDefDatDec* ADefDec, TDatDec& ADatDec)
    : QDialog(AOwner), FDefDec(ADefDec), FRegimen(ARegimenDec), FTipoImpExp(ATipoImpExp) {
    // The widgets must exist before agregaFila() puts rows into lvItems.
    construye();
    QList<TItemDec> items = std::move(ADatDec.Items);
    // A moved-from list has no guaranteed content, so it is cleared to leave the caller with a
    // definitely empty one.
    ADatDec.Items.clear();
    for (TItemDec& item : items)
        agregaFila(std::move(item));
}

TfrmImportaItems::TfrmImportaItems(QWidget* AOwner, const TDecVal&) : QDialog(AOwner) {
    construye();
}

TfrmImportaItems::~TfrmImportaItems() = default;

void TfrmImportaItems::construye() {
    setWindowTitle(QStringLiteral("Importar ítems"));
    // Customizing the hints with only a title leaves out the system close button, in line with
    // closeEvent().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    lvItems = new QTreeWidget(this);
    lvItems->setColumnCount(7);
    lvItems->setHeaderLabels({QStringLiteral("Nro."), QStringLiteral("Posición arancelaria"),
                              QStringLiteral("Cantidad Bultos"), QStringLiteral("Pais Origen"),
                              QStringLiteral("Monto Total"), QStringLiteral("Peso Bruto"),
                              QStringLiteral("Peso Neto")});
    const int anchos[] = {60, 120, 100, 80, 110, 80, 80};
    int anchoTotal = 0;
    for (int columna = 0; columna < 7; ++columna) {
        lvItems->setColumnWidth(columna, anchos[columna]);
        anchoTotal += anchos[columna];
    }
    lvItems->setRootIsDecorated(false);
    lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvItems->setSelectionMode(QAbstractItemView::SingleSelection);
    lvItems->setAlternatingRowColors(true);
    // The widths add up to 630, so the list is at least 650 wide and shows its columns without
    // sideways scrolling at first.
    lvItems->setMinimumSize(anchoTotal + 20, 260);

    btnEliminar = new QPushButton(QStringLiteral("Eliminar     "), this);
    btnEliminar->setToolTip(QStringLiteral("Eliminar el ítem seleccionado"));
    btnEliminar->setVisible(false);
    btnEliminar->setEnabled(false);
    btnAgregar = new QPushButton(QStringLiteral("Agregar    "), this);
    btnAgregar->setToolTip(QStringLiteral("Agregar nuevos ítems"));
    btnAgregar->setEnabled(false);
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    btnCerrar->setToolTip(QStringLiteral("Cerrar ventana"));
    btnMarcarTodos = new QPushButton(QStringLiteral("Marcar todos"), this);
    btnMarcarTodos->setToolTip(QStringLiteral("Seleccionar/Deseleccionar todos los titulos"));
    // Without this, Enter could press one of these buttons, since QDialog makes its push buttons
    // auto-default.
    for (QPushButton* boton : {btnEliminar, btnAgregar, btnCerrar, btnMarcarTodos})
        boton->setAutoDefault(false);

    auto* panel = new QVBoxLayout;
    panel->addWidget(btnEliminar);
    panel->addWidget(btnAgregar);
    panel->addWidget(btnCerrar);
    panel->addStretch();
    panel->addWidget(btnMarcarTodos);
    auto* capa = new QHBoxLayout(this);
    capa->addWidget(lvItems, 1);
    capa->addLayout(panel);
    qbx::dialogos::AplicaAspecto(this, false);

    // The signal also fires when renumbering changes a text, so the slot must stay free of side
    // effects beyond the button state.
    connect(lvItems, &QTreeWidget::itemChanged, this, &TfrmImportaItems::habilitaAgregar);
    connect(lvItems, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* actual) { btnEliminar->setEnabled(actual != nullptr); });
    connect(lvItems, &QTreeWidget::itemDoubleClicked, this, &TfrmImportaItems::lvItemsDblClick);
    connect(btnEliminar, &QPushButton::clicked, this, &TfrmImportaItems::btnEliminarClick);
    connect(btnAgregar, &QPushButton::clicked, this, &TfrmImportaItems::btnAgregarClick);
    // Goes straight to reject(), because a plain close() would be ignored by closeEvent().
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnMarcarTodos, &QPushButton::clicked, this, &TfrmImportaItems::btnMarcarTodosClick);
}

void TfrmImportaItems::agregaFila(TItemDec item) {
    auto* fila = new FilaItem(std::move(item));
    // Numbered before insertion, so the count plus one is the new row's place: with two rows
    // present, the third gets 3.
    fila->numera(lvItems->topLevelItemCount() + 1);
    lvItems->addTopLevelItem(fila);
}

void TfrmImportaItems::renumera() {
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i)
        if (FilaItem* fila = filaPropia(lvItems->topLevelItem(i)))
            fila->numera(i + 1);
}

bool TfrmImportaItems::hayMarcados() const {
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i)
        if (lvItems->topLevelItem(i)->checkState(0) == Qt::Checked)
            return true;
    return false;
}

void TfrmImportaItems::habilitaAgregar() {
    btnAgregar->setEnabled(hayMarcados());
}

// A position outside the list yields no tree item, and the result is then null too. The pointer
// lasts only until the row is deleted or its item is handed out.
const TItemDec* TfrmImportaItems::ItemDeFila(int fila) const {
    const FilaItem* propia = filaPropia(lvItems->topLevelItem(fila));
    return propia ? propia->item() : nullptr;
}

void TfrmImportaItems::lvItemsDblClick(QTreeWidgetItem* fila) {
    const FilaItem* propia = filaPropia(fila);
    if (!propia || !propia->item())
        return;
    qbx::dialogos::Documentos().ConsultaItemDec(this, *propia->item(), FDefDec, FRegimen, FTipoImpExp);
}

void TfrmImportaItems::btnEliminarClick() {
    QTreeWidgetItem* actual = lvItems->currentItem();
    if (!actual)
        return;
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de borrar ítem?"), qbx::kTituloCONFIRMAR.toString(), this))
        return;
    // The index must be read before the delete, which takes the row out of the tree and destroys
    // the item it owns.
    const int indice = lvItems->indexOfTopLevelItem(actual);
    delete actual;
    if (lvItems->topLevelItemCount() > 0) {
        // The row above becomes current, or the new first row when the first was deleted: removing
        // index 3 selects 2, removing 0 selects 0.
        QTreeWidgetItem* siguiente = lvItems->topLevelItem(indice > 0 ? indice - 1 : 0);
        lvItems->setCurrentItem(siguiente);
        lvItems->scrollToItem(siguiente);
        renumera();
    } else {
        btnEliminar->setEnabled(false);
    }
    // A checked row may have gone with it.
    habilitaAgregar();
}

void TfrmImportaItems::btnAgregarClick() {
    // A refusal leaves the dialog open with its check marks intact.
    if (qbx::Confirma(QStringLiteral("¿Está seguro(a) de agregar items selccionados?"), QStringLiteral("Confirme"),
                      this))
        accept();
}

void TfrmImportaItems::btnMarcarTodosClick() {
    // Without the blocker each flipped row would trigger a scan of the whole list;
    // habilitaAgregar() runs once at the end instead.
    const QSignalBlocker bloqueo(lvItems);
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i) {
        QTreeWidgetItem* fila = lvItems->topLevelItem(i);
        // Each row flips on its own, so with rows 1 and 3 of three checked, only row 2 is checked
        // afterwards.
        fila->setCheckState(0, fila->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    habilitaAgregar();
}

TDatDec TfrmImportaItems::ObtieneDatDec() {
    QList<TItemDec> items;
    // Rules apply only when both the definition and its item part are present; otherwise items go
    // out unchanged apart from their row number.
    const TDefItemDec* reglas = FDefDec && FDefDec->Item ? &*FDefDec->Item : nullptr;
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i) {
        FilaItem* fila = filaPropia(lvItems->topLevelItem(i));
        if (!fila || fila->checkState(0) != Qt::Checked)
            continue;
        // Ownership is taken only after the check state is tested, so unchecked rows keep their
        // items. A row emptied by an earlier call yields null and is skipped.
        std::unique_ptr<TItemDec> item = fila->entrega();
        if (!item)
            continue;
        if (reglas)
            qbx::AplicaRegimenTItemDec(item.get(), reglas);
        items.append(std::move(*item));
    }
    TDatDec datDec;
    datDec.SetItems(std::move(items));
    return datDec;
}

void TfrmImportaItems::closeEvent(QCloseEvent* event) {
    // Stops the window system from closing the dialog, for example through a keyboard shortcut.
    event->ignore();
}

void TfrmImportaItems::keyPressEvent(QKeyEvent* event) {
    // QDialog would turn Escape into reject(), so the key is consumed here and the other keys are
    // passed on.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
