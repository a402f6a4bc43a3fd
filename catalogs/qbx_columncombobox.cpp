/*
 * Keeps code and description pairs as rows of a two-column item model, drawn by a header-less tree
 * view; the readers go back to that model by row number.
 */
#include "qbx_columncombobox.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>

TColumnComboBox::TColumnComboBox(QWidget* parent) : QComboBox(parent), m_modelo(new QStandardItemModel(0, 2, this)) {
    setModel(m_modelo);
    setModelColumn(0);
    auto* vista = new QTreeView(this);
    vista->setHeaderHidden(true);
    vista->setRootIsDecorated(false);
    vista->setAllColumnsShowFocus(true);
    vista->header()->setStretchLastSection(true);
    setView(vista);
}

void TColumnComboBox::AgregaFila(const QString& codigo, const QString& descripcion) {
    m_modelo->appendRow({new QStandardItem(codigo), new QStandardItem(descripcion)});
}

QString TColumnComboBox::Codigo(int fila) const {
    // item() gives null for a row the model does not have, such as the -1 of a combo without
    // selection, which then reads as empty.
    const QStandardItem* item = m_modelo->item(fila, 0);
    return item ? item->text() : QString();
}

QString TColumnComboBox::Descripcion(int fila) const {
    const QStandardItem* item = m_modelo->item(fila, 1);
    return item ? item->text() : QString();
}

void TColumnComboBox::Limpia() {
    m_modelo->removeRows(0, m_modelo->rowCount());
}
