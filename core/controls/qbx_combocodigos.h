#pragma once
// A drop-down of two columns: the code (the control's own text) and its description. Its first row
// is blank and stands for no choice. Filled from a list of code and description pairs.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QComboBox>

class QStandardItemModel;

struct TCodigoDesc {
    QString Codigo;
    QString Descripcion;
};
using TListaCodigoDesc = QList<TCodigoDesc>;

class TComboCodigos : public QComboBox {
    Q_OBJECT
public:
    explicit TComboCodigos(QWidget* parent = nullptr);

    // Empties the list and fills it: the blank row, then one row per pair.
    void Llena(const TListaCodigoDesc& lista);
    void AgregaFila(const QString& codigo, const QString& descripcion);
    void Limpia();

    QString Codigo(int fila) const;
    QString Descripcion(int fila) const;
    // Code of the selected row; empty for none or the blank row.
    QString CodigoSeleccionado() const;
    // Selects the row of the trimmed code (compared without regard to case); false and the blank row
    // (or none) when it is not listed.
    bool SeleccionaCodigo(const QString& codigo);

    // Widths of the two columns in the drop-down, and its size.
    void setAnchosColumnas(int codigo, int descripcion);

private:
    QStandardItemModel* m_modelo;
};
