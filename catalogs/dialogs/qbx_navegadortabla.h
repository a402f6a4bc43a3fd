#pragma once
// An editable grid on a catalog table and the row of buttons that moves through it, inserts,
// deletes, edits, posts and cancels. Leaving a row posts its edit, as a data grid does; every
// post is committed or rolled back by the model on its own (TModeloTablaRef).

#include <QtWidgets/QTableView>
#include <QtWidgets/QWidget>

#include <array>

class QToolButton;
class TModeloTablaRef;

class TRejillaTabla : public QTableView {
    Q_OBJECT
public:
    explicit TRejillaTabla(QWidget* parent = nullptr);
    // Hands the value of an open cell editor to the model and closes the editor.
    void ConfirmaEdicion();
    // Closes an open cell editor without keeping what it holds.
    void DescartaEdicion();
};

class TNavegadorTabla : public QWidget {
    Q_OBJECT
public:
    enum Boton {
        Primero,
        Anterior,
        Siguiente,
        Ultimo,
        Insertar,
        Eliminar,
        Editar,
        Aplicar,
        Cancelar,
        Actualizar,
        AplicarTodo,
        CancelarTodo,
        NumBotones
    };

    TNavegadorTabla(TRejillaTabla* rejilla, TModeloTablaRef* modelo, QWidget* parent = nullptr);

    QToolButton* BotonDe(Boton b) const { return m_botones[b]; }
    // Does what the button does; false when a post or a read failed (Fallo has said why).
    bool Pulsa(Boton b);
    // Posts the edit of the current row, if any.
    bool AplicaActual();

signals:
    // A failure the dialog shows in a message box titled "ERROR".
    void Fallo(const QString& texto);

private:
    void filaCambio(const QModelIndex& actual, const QModelIndex& anterior);
    void vaAFila(int fila);
    int filaActual() const;
    bool informa(bool ok);

    TRejillaTabla* m_rejilla;
    TModeloTablaRef* m_modelo;
    std::array<QToolButton*, NumBotones> m_botones{};
    bool m_moviendo = false;
};
