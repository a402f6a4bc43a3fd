#pragma once
// TfrmEzInputCombo2: the choice of one code from a two-column list (code and description), such as
// a document kind. The caller names the value and fills the list; after OK it reads the code.

#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;
class TComboCodigos;

class TfrmEzInputCombo2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEzInputCombo2(QWidget* AOwner = nullptr);

    // The code of the chosen row; empty for the blank row.
    QString Valor() const;
    QString Descripcion() const;

    QLabel* lblValueName = nullptr;
    TComboCodigos* cbCombo = nullptr;
    QLabel* lblDescripcion = nullptr; // hidden
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
