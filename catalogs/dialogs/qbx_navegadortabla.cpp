/*
 * Keeps a grid's cell editor, its current row and the table model in step. Typed text passes from
 * the editor to the model, and from the model to the catalog when the row is posted. Apart from
 * the edit button, a button on an open table first closes the editor, keeping or dropping its
 * text, then acts on the model or moves the current row. Moving to another row comes back through
 * the selection signal, which posts the row left behind. A flag mutes that signal while the
 * navigator goes to a new row or returns to one that failed to post.
 */
#include "qbx_navegadortabla.h"

#include "qbx_modelotablaref.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolButton>

TRejillaTabla::TRejillaTabla(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
}

// The editor is found as the widget of the current cell, so call this before the current cell
// moves. It only fills the model; posting the row is a separate step. NoHint keeps the view from
// opening an editor in a neighbouring cell.
void TRejillaTabla::ConfirmaEdicion() {
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TRejillaTabla::DescartaEdicion() {
    if (state() != QAbstractItemView::EditingState)
        return;
    // With no commitData, only the text being typed is lost. Values already taken from other cells
    // of the row stay in the model as a pending edit.
    if (QWidget* editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// The grid must already have its model: the signal is connected to the selection model it holds
// now, and a later setModel would bring a new one that is not connected. Grid and model are plain
// pointers and must outlive the use of this widget.
TNavegadorTabla::TNavegadorTabla(TRejillaTabla* rejilla, TModeloTablaRef* modelo, QWidget* parent)
    : QWidget(parent), m_rejilla(rejilla), m_modelo(modelo) {
    struct Def {
        const char* simbolo;
        QString pista;
    };
    // The order must match Boton, since the index serves as both: entry 4 is "+" and its click
    // runs Pulsa(Insertar).
    const Def defs[NumBotones] = {
        {"|◀", QStringLiteral("Primer registro")},   {"◀", QStringLiteral("Registro anterior")},
        {"▶", QStringLiteral("Registro siguiente")}, {"▶|", QStringLiteral("Ultimo registro")},
        {"+", QStringLiteral("Insertar registro")},  {"−", QStringLiteral("Eliminar registro")},
        {"▲", QStringLiteral("Editar registro")},    {"✔", QStringLiteral("Aplicar cambios")},
        {"✖", QStringLiteral("Cancelar editar")},    {"↻", QStringLiteral("Actualizar datos")},
        {"✔✔", QStringLiteral("Aplicar cambios ")},  {"✖✖", QStringLiteral("Cancelar cambios")},
    };
    auto* capa = new QHBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(1);
    for (int i = 0; i < NumBotones; ++i) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(defs[i].simbolo));
        b->setToolTip(defs[i].pista);
        // Taking the focus closes an open cell editor, so its value is in the model first.
        b->setFocusPolicy(Qt::StrongFocus);
        b->setMinimumWidth(28);
        connect(b, &QToolButton::clicked, this, [this, i] { Pulsa(Boton(i)); });
        capa->addWidget(b);
        m_botones[i] = b;
    }
    capa->addStretch();
    connect(m_rejilla->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TNavegadorTabla::filaCambio);
}

int TNavegadorTabla::filaActual() const {
    return m_rejilla->currentIndex().isValid() ? m_rejilla->currentIndex().row() : -1;
}

bool TNavegadorTabla::informa(bool ok) {
    if (!ok)
        emit Fallo(m_modelo->UltimoError());
    return ok;
}

void TNavegadorTabla::vaAFila(int fila) {
    if (fila < 0 || fila >= m_modelo->rowCount())
        return;
    // Keeps the column while changing row; with no current cell the column is -1, which becomes 0.
    const int columna = qMax(0, m_rejilla->currentIndex().column());
    m_rejilla->setCurrentIndex(m_modelo->index(fila, columna));
}

// Leaving a row posts it; a post that fails brings the clerk back to the row.
void TNavegadorTabla::filaCambio(const QModelIndex& actual, const QModelIndex& anterior) {
    // Pendiente is asked last, once the previous index is known to be valid.
    if (m_moviendo || m_modelo->Quitando() || !anterior.isValid() || !m_modelo->Pendiente(anterior.row()))
        return;
    if (m_modelo->Aplica(anterior.row()))
        return;
    emit Fallo(m_modelo->UltimoError());
    m_moviendo = true;
    // Going from row 2 to row 5, column 3, with a failed post ends at row 2, column 3. The flag
    // stops this move from posting again.
    m_rejilla->setCurrentIndex(m_modelo->index(anterior.row(), qMax(0, actual.column())));
    m_moviendo = false;
}

bool TNavegadorTabla::AplicaActual() {
    m_rejilla->ConfirmaEdicion();
    return informa(m_modelo->Aplica(filaActual()));
}

bool TNavegadorTabla::Pulsa(Boton b) {
    if (!m_modelo->Abierta())
        return true;
    const int fila = filaActual();
    switch (b) {
    case Primero:
        m_rejilla->ConfirmaEdicion();
        vaAFila(0);
        break;
    case Anterior:
        m_rejilla->ConfirmaEdicion();
        // On the first row the target is -1, which vaAFila ignores.
        vaAFila(fila - 1);
        break;
    case Siguiente:
        m_rejilla->ConfirmaEdicion();
        vaAFila(fila + 1);
        break;
    case Ultimo:
        m_rejilla->ConfirmaEdicion();
        vaAFila(m_modelo->rowCount() - 1);
        break;
    case Insertar: {
        if (!AplicaActual())
            return false;
        // The new row takes the place of the current one: inserting at row 3 moves the old row 3
        // to 4. The old row was posted above, so the move to the new one is muted.
        const int nueva = m_modelo->InsertaFila(qMax(0, fila));
        m_moviendo = true;
        m_rejilla->setCurrentIndex(m_modelo->index(nueva, 0));
        m_moviendo = false;
        break;
    }
    case Eliminar:
        // The text is dropped first, so it is not written into a row about to go.
        m_rejilla->DescartaEdicion();
        return informa(m_modelo->Elimina(fila));
    case Editar:
        if (fila >= 0)
            m_rejilla->edit(m_rejilla->currentIndex());
        break;
    case Aplicar:
        return AplicaActual();
    case Cancelar:
        m_rejilla->DescartaEdicion();
        m_modelo->Cancela(fila);
        break;
    case Actualizar:
        m_rejilla->ConfirmaEdicion();
        // Reading again loses unposted edits, so a failed post stops here and leaves them in the
        // grid.
        if (!informa(m_modelo->AplicaTodo()))
            return false;
        return informa(m_modelo->Actualiza());
    case AplicarTodo:
        m_rejilla->ConfirmaEdicion();
        return informa(m_modelo->AplicaTodo());
    case CancelarTodo:
        m_rejilla->DescartaEdicion();
        m_modelo->CancelaTodo();
        break;
    case NumBotones:
        break;
    }
    return true;
}
