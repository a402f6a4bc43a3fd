/*
 * Lists stored texts in a one-column table and keeps the current choice in FSelText. LlenaGrid
 * restores the line breaks, fills the rows and marks one of them. After that, moving to another
 * row updates the choice, and a double click takes the row's text and closes with OK.
 */
#include "frm_SelectGrid.h"

#include "qbx_dialogos.h"
#include "qbx_texts.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

TfrmSelectGrid::TfrmSelectGrid(QWidget* AOwner, const QString& ATexto, const QStringList& AStrList) : QDialog(AOwner) {
    setObjectName(QStringLiteral("frmSelectGrid"));
    setWindowTitle(QStringLiteral("Seleccione texto a copiar"));
    AdvStringGrid1 = new QTableWidget(this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setColumnCount(1);
    AdvStringGrid1->setColumnWidth(0, 360);
    AdvStringGrid1->horizontalHeader()->hide();
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->setWordWrap(true);
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    AdvStringGrid1->setToolTip(QStringLiteral("Doble clic para seleccionar"));
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(AdvStringGrid1);
    resize(380, 300);
    setFixedSize(size());
    qbx::dialogos::AplicaAspecto(this, true);

    LlenaGrid(ATexto, AStrList);
    // Connected after the fill: showing the preselected row does not choose it.
    connect(AdvStringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int fila, int columna, int, int) { AdvStringGrid1SelectCell(fila, columna); });
    connect(AdvStringGrid1, &QTableWidget::cellDoubleClicked, this, &TfrmSelectGrid::AdvStringGrid1DblClick);
}

void TfrmSelectGrid::LlenaGrid(const QString& ATexto, const QStringList& AStrList) {
    AdvStringGrid1->setRowCount(static_cast<int>(AStrList.size()));
    int seleccionada = 0;
    for (int i = 0; i < AStrList.size(); ++i) {
        // The comparison uses the restored text, so ATexto must carry real line breaks to match.
        // With the rows "A", "B", "A" and ATexto "A", seleccionada ends as 2.
        const QString texto = qbx::RestauraSaltosLinea2(AStrList.at(i));
        AdvStringGrid1->setItem(i, 0, new QTableWidgetItem(texto));
        if (texto == ATexto)
            seleccionada = i;
    }
    // An empty list leaves FSelText empty; going on would dereference the null item of row 0.
    if (AdvStringGrid1->rowCount() == 0)
        return;
    FSelText = AdvStringGrid1->item(0, 0)->text();
    AdvStringGrid1->resizeRowsToContents();
    AdvStringGrid1->setCurrentCell(seleccionada, 0);
}

// When the table has no current cell the row is -1 and item() returns null; the previous choice is
// then kept.
void TfrmSelectGrid::AdvStringGrid1SelectCell(int ARow, int ACol) {
    if (const QTableWidgetItem* celda = AdvStringGrid1->item(ARow, ACol))
        FSelText = celda->text();
}

// The double-clicked row is the pick, also when it was the row already shown selected.
void TfrmSelectGrid::AdvStringGrid1DblClick(int ARow, int ACol) {
    // A row that is already current raises no currentCellChanged. With row 2 preselected and
    // FSelText still holding row 0's text, accepting without this line would return the wrong
    // text.
    AdvStringGrid1SelectCell(ARow, ACol);
    accept();
}
