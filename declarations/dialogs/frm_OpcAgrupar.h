#pragma once
// "Opciones de agrupamiento": which attributes, besides the tariff heading, items must share to be
// grouped. The heading is always one (its box checked and locked).

#include "qbx_agrupaitems.h"

#include <QtWidgets/QDialog>

class QCheckBox;
class QPushButton;

class TfrmOpcAgrupar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOpcAgrupar(QWidget* AOwner = nullptr);

    // The boxes' states, read after the dialog ended with OK.
    qbx::declaraciones::TOpcionesAgrupar Opciones() const;

    QCheckBox* chkPartida = nullptr;
    QCheckBox* chkPaisOrigen = nullptr;
    QCheckBox* chkVentaja = nullptr;
    QCheckBox* chkUnidadMedida = nullptr;
    QCheckBox* chkGrupo = nullptr;
    QCheckBox* chkDescripcion = nullptr;
    QCheckBox* chkPreciounitario = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;
};
