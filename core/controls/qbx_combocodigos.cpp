/*
 * Offers code and description pairs from a two-column model in which Llena puts a blank row first.
 * Real codes therefore start at row 1, and both index 0 and -1 count as no choice when the
 * selection is read.
 */
#include "qbx_combocodigos.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>

TComboCodigos::TComboCodigos(QWidget* parent) : QComboBox(parent), m_modelo(new QStandardItemModel(0, 2, this)) {
    setModel(m_modelo);
    setModelColumn(0);
    auto* vista = new QTreeView(this);
    vista->setHeaderHidden(true);
    vista->setRootIsDecorated(false);
    vista->setAllColumnsShowFocus(true);
    vista->header()->setStretchLastSection(true);
    setView(vista);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(6);
}

void TComboCodigos::Llena(const TListaCodigoDesc& lista) {
    // Listeners hear nothing of the refill or of the lost selection, so the caller must refresh
    // whatever depends on the chosen code.
    const QSignalBlocker bloqueo(this);
    Limpia();
    AgregaFila(QString(), QString());
    for (const TCodigoDesc& par : lista)
        AgregaFila(par.Codigo, par.Descripcion);
    // A combo selects the first row added to an empty list; this undoes it.
    setCurrentIndex(-1);
}

void TComboCodigos::AgregaFila(const QString& codigo, const QString& descripcion) {
    m_modelo->appendRow({new QStandardItem(codigo), new QStandardItem(descripcion)});
}

void TComboCodigos::Limpia() {
    m_modelo->removeRows(0, m_modelo->rowCount());
}

QString TComboCodigos::Codigo(int fila) const {
    const QStandardItem* item = m_modelo->item(fila, 0);
    return item ? item->text() : QString();
}

QString TComboCodigos::Descripcion(int fila) const {
    const QStandardItem* item = m_modelo->item(fila, 1);
    return item ? item->text() : QString();
}

QString TComboCodigos::CodigoSeleccionado() const {
    return currentIndex() > 0 ? Codigo(currentIndex()) : QString();
}

bool TComboCodigos::SeleccionaCodigo(const QString& codigo) {
    const QString buscado = codigo.trimmed();
    // Starting at 1 keeps an empty code from matching the blank row and being reported as found.
    // The first match wins.
    for (int fila = 1; fila < m_modelo->rowCount(); ++fila) {
        if (Codigo(fila).compare(buscado, Qt::CaseInsensitive) == 0) {
            setCurrentIndex(fila);
            return true;
        }
    }
    setCurrentIndex(m_modelo->rowCount() > 0 ? 0 : -1);
    return false;
}

void TComboCodigos::setAnchosColumnas(int codigo, int descripcion) {
    // The cast relies on the constructor having set a QTreeView as the view.
    auto* vista = static_cast<QTreeView*>(view());
    vista->setColumnWidth(0, codigo);
    vista->setColumnWidth(1, descripcion);
    vista->setMinimumWidth(codigo + descripcion);
}
