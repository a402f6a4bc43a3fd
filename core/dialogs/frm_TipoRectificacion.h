#pragma once
// TfrmTipoRectificacion: which kind of rectification the clerk asks for.

#include <QtWidgets/QDialog>

class QComboBox;
class QPushButton;

class TfrmTipoRectificacion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTipoRectificacion(QWidget* AOwner = nullptr);

    // The list is the same whatever the declaration's status.
    void LlenaListaTipos(int Estatusdec);
    // 0 before payment, 1 after payment, 2 after release; -1 with an empty list.
    int TipoSeleccionado() const;

    QComboBox* cbTipos = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;
};
