/*
 * Shows the stored suppliers in a modal dialog and returns the number of the one double-clicked.
 * EligeProveedor runs the dialog, whose first showing reads the table through LeeProveedores and
 * fills the tree. From then on searching and sorting work on the tree's rows alone, without going
 * back to the database. The selected row links them: a search starts after it, a sort keeps it,
 * and a double click turns its number text into the result. A read that fails midway still leaves
 * the rows already read in the list, followed by the error message.
 */
#include "frm_ListaProveedores.h"

#include "dm_PluvexDat.h"
#include "dm_Referencias.h"
#include "frm_BuscaImpoExpo.h"
#include "frm_EzInput.h"
#include "qbx_dialogos.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace qbx::proveedores {

QString TextoCondComercial(const QString& Codigo, const QString& OtraCondicion) {
    // The match is exact: a code in lower case or with spaces goes to the description lookup.
    return Codigo == u"OT" ? OtraCondicion : TdmReferencias::BuscaDescCondComercial(Codigo);
}

// Database failures come back as text and not as exceptions. Rows are appended to Filas without
// clearing it, so the caller should pass an empty list.
QString LeeProveedores(TdmPluvexDat& Datos, QList<TFilaProveedor>& Filas) {
    try {
        // Declared before the query, so it lasts through the whole loop and is released after q,
        // also when an exception leaves the block.
        TdmPluvexDat::Lectura lectura(Datos);
        auto q = Datos.CreateQuery(QStringLiteral("SELECT * FROM PROVEEDORES ORDER BY NUMERO"));
        q->Open();
        while (!q->Eof()) {
            TFilaProveedor fila;
            fila.Numero = q->FieldByName(QStringLiteral("NUMERO")).AsInteger();
            fila.Nombre = q->FieldByName(QStringLiteral("NOMBRE")).AsString();
            fila.Pais = q->FieldByName(QStringLiteral("PAIS")).AsString();
            fila.Ciudad = q->FieldByName(QStringLiteral("CIUDAD")).AsString();
            fila.CondComercial = TextoCondComercial(q->FieldByName(QStringLiteral("CONDCOMERCIAL")).AsString(),
                                                    q->FieldByName(QStringLiteral("OTRACONDCOMERCIAL")).AsString());
            Filas.append(fila);
            q->Next();
        }
    } catch (const qbx::Error& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace qbx::proveedores

namespace {

constexpr const char* kClase = "TfrmListaProveedores";

// The list allows a single selection, so the first selected item is the only one; null when there
// is none.
QTreeWidgetItem* seleccionado(const QTreeWidget* lista) {
    const QList<QTreeWidgetItem*> items = lista->selectedItems();
    return items.isEmpty() ? nullptr : items.constFirst();
}

} // namespace

// Builds and connects the widgets but reads nothing; the query waits for showEvent().
TfrmListaProveedores::TfrmListaProveedores(QWidget* AOwner, TdmPluvexDat& Datos) : QDialog(AOwner), FDatos(Datos) {
    QBX_TRACE(kClase, "Create");
    setWindowTitle(QStringLiteral("Lista Proveedores"));

    btnBuscar = new QToolButton(this);
    btnBuscar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnBuscar->setToolTip(QStringLiteral("Buscar proveedor"));
    btnBuscar->setAutoRaise(true);
    auto* barra = new QHBoxLayout;
    barra->addWidget(btnBuscar);
    barra->addStretch();

    lvProveedores = new QTreeWidget(this);
    lvProveedores->setHeaderLabels({QStringLiteral("Número"), QStringLiteral("Nombre"), QStringLiteral("Pais"),
                                    QStringLiteral("Ciudad"), QStringLiteral("Condicion Comercial")});
    const int anchos[] = {60, 300, 50, 120, 150};
    for (int i = 0; i < 5; ++i)
        lvProveedores->setColumnWidth(i, anchos[i]);
    lvProveedores->setRootIsDecorated(false);
    lvProveedores->setSelectionMode(QAbstractItemView::SingleSelection);
    lvProveedores->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvProveedores->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvProveedores->setAllColumnsShowFocus(true);
    // Qt's own sorting stays off because columnaClick() orders the rows. This call also makes the
    // header unclickable, so setSectionsClickable(true) has to come after it.
    lvProveedores->setSortingEnabled(false);
    lvProveedores->header()->setSectionsClickable(true);
    lvProveedores->setToolTip(QStringLiteral("Doble clic para seleccionar"));

    auto* capa = new QVBoxLayout(this);
    capa->addLayout(barra);
    capa->addWidget(lvProveedores, 1);
    resize(720, 420);
    qbx::dialogos::AplicaAspecto(this, false);

    connect(btnBuscar, &QToolButton::clicked, this, &TfrmListaProveedores::btnBuscarClick);
    connect(lvProveedores, &QTreeWidget::itemDoubleClicked, this, &TfrmListaProveedores::lvProveedoresDblClick);
    connect(lvProveedores->header(), &QHeaderView::sectionClicked, this, &TfrmListaProveedores::columnaClick);
}

void TfrmListaProveedores::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (FCargada)
        return;
    // Set before loading, so a show event that arrives while the error message is open cannot load
    // the rows twice.
    FCargada = true;
    cargaProveedores();
}

void TfrmListaProveedores::cargaProveedores() {
    QBX_TRACE(kClase, "FormShow");
    QList<qbx::proveedores::TFilaProveedor> filas;
    const QString error = qbx::proveedores::LeeProveedores(FDatos, filas);
    // Painting is held back while the rows go in, and restored before any error message so the
    // rows that were read can be seen behind it.
    lvProveedores->setUpdatesEnabled(false);
    for (const qbx::proveedores::TFilaProveedor& f : filas)
        new QTreeWidgetItem(lvProveedores, {QString::number(f.Numero), f.Nombre, f.Pais, f.Ciudad, f.CondComercial});
    lvProveedores->setUpdatesEnabled(true);
    if (!error.isEmpty()) {
        qbx::platform::logError(kClase, "FormShow", error);
        qbx::MuestraError(error, qbx::kTituloError.toString(), this);
    }
}

void TfrmListaProveedores::btnBuscarClick() {
    QBX_TRACE(kClase, "btnBuscarClick");
    TfrmEzInputStr entrada(this);
    entrada.setWindowTitle(QStringLiteral("Digite el nombre o parte del nombre del proveedor a buscar"));
    entrada.lblValueName->setText(QStringLiteral("Proveedor"));
    entrada.edStr->setMaxLength(50);
    entrada.edStr->setValidator(qbx::dialogos::CreaValidadorMayusculas(entrada.edStr));
    entrada.edStr->setText(FLastItemBusca);
    if (entrada.exec() != QDialog::Accepted)
        return;
    // Kept once the entry is accepted, even if nothing is found; a cancel leaves the earlier text.
    // Accepting the same text again moves on to the next match, because the search starts after
    // the row just selected.
    FLastItemBusca = entrada.Valor();
    if (!BuscaProveedor(FLastItemBusca))
        qbx::MuestraError(QStringLiteral("No se encontró ningún proveedor."), qbx::kTituloError.toString(), this);
}

bool TfrmListaProveedores::BuscaProveedor(const QString& Texto) {
    // Names are gathered in the order shown, so the index found is also the row number, even after
    // a sort. With four rows and row 2 selected, rows 3, 0 and 1 are tried in turn; with none
    // selected, -1 makes the search start at row 0.
    QStringList nombres;
    for (int i = 0; i < lvProveedores->topLevelItemCount(); ++i)
        nombres << lvProveedores->topLevelItem(i)->text(colNombre);
    QTreeWidgetItem* actual = seleccionado(lvProveedores);
    const int fila =
        qbx::clientes::BuscaSiguienteNombre(nombres, actual ? lvProveedores->indexOfTopLevelItem(actual) : -1, Texto);
    if (fila < 0)
        return false;
    QTreeWidgetItem* item = lvProveedores->topLevelItem(fila);
    lvProveedores->clearSelection();
    lvProveedores->setCurrentItem(item);
    item->setSelected(true);
    lvProveedores->scrollToItem(item);
    return true;
}

// The order flips at every click, whichever column was sorted before; the number column keeps the
// order the list was read in.
void TfrmListaProveedores::columnaClick(int columna) {
    if (columna == colNumero)
        return;
    FCol2Order = columna;
    // FSortOrder starts at 1, so the first click sorts descending and the second ascending.
    FSortOrder = FSortOrder == 1 ? 0 : 1;
    // Remembered before the rows are taken out, since removing them from the tree loses both the
    // current item and the selection.
    QTreeWidgetItem* actual = lvProveedores->currentItem();
    const QList<QTreeWidgetItem*> seleccion = lvProveedores->selectedItems();
    QList<QTreeWidgetItem*> items;
    // takeTopLevelItem() passes ownership to this method, so every item has to reach
    // addTopLevelItems() below or it would leak.
    while (lvProveedores->topLevelItemCount() > 0)
        items.append(lvProveedores->takeTopLevelItem(0));
    const bool ascendente = FSortOrder == 1;
    // Stable, so rows that tie keep their previous order: sorting by city and then by country
    // leaves the cities within one country in the order of the first sort.
    std::stable_sort(items.begin(), items.end(), [columna, ascendente](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int c = qbx::clientes::ComparaTextos(a->text(columna), b->text(columna));
        // Both directions compare strictly, so equal texts give false either way; the sort
        // requires this, and negating the ascending test would break it.
        return ascendente ? c < 0 : c > 0;
    });
    lvProveedores->addTopLevelItems(items);
    if (actual)
        lvProveedores->setCurrentItem(actual);
    for (QTreeWidgetItem* item : seleccion)
        item->setSelected(true);
}

void TfrmListaProveedores::lvProveedoresDblClick(QTreeWidgetItem* item) {
    if (!item || !item->isSelected())
        return;
    // The text was written by QString::number() in cargaProveedores(), so toInt() gives the same
    // number back. It is stored before accept(), because the caller reads it once exec() returns.
    FNumeroSelected = item->text(colNumero).toInt();
    accept();
}

namespace qbx::decvalor {

TListaProveedores::TListaProveedores(std::function<TdmPluvexDat*()> datos) : FDatos(std::move(datos)) {}

std::optional<int> TListaProveedores::EligeProveedor(QWidget* AOwner) {
    // Asked for at each call, so the list opens on the module in use at that moment. The test on
    // FDatos matters because calling an empty std::function throws.
    TdmPluvexDat* datos = FDatos ? FDatos() : nullptr;
    if (!datos)
        return std::nullopt;
    TfrmListaProveedores lista(AOwner, *datos);
    if (lista.exec() != QDialog::Accepted)
        return std::nullopt;
    // Copied out before the local dialog is destroyed. A cancelled dialog and an absent module
    // both give no value, so the caller cannot tell them apart.
    return lista.NumeroSelected();
}

} // namespace qbx::decvalor
