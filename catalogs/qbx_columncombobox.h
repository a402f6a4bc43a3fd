#pragma once
// A drop-down of two columns: column 0 the code, shown as the control's text, and column 1 its
// description. The catalog fillers append rows to it; the editors read the chosen code back
// with TdmReferencias::ObtieneTexto and its siblings.

#include <QtWidgets/QComboBox>

class QStandardItemModel;

class TColumnComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColumnComboBox(QWidget* parent = nullptr);

    void AgregaFila(const QString& codigo, const QString& descripcion);
    QString Codigo(int fila) const;
    QString Descripcion(int fila) const;
    void Limpia();

private:
    QStandardItemModel* m_modelo;
};
