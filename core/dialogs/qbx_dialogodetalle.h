#pragma once
// The frame of the small detail editors: a toolbar with "Aceptar" (off until the data are whole)
// and "Cancelar", a fixed border, Escape to leave and Enter to move to the next field.

#include <QtWidgets/QDialog>

class QToolButton;
class QVBoxLayout;

class TDialogoDetalle : public QDialog {
    Q_OBJECT
public:
    QToolButton* btnAceptar = nullptr;
    QToolButton* btnCancelar = nullptr;

protected:
    explicit TDialogoDetalle(QWidget* AOwner);
    // Call last in the derived constructor, once every field exists.
    void terminaConstruccion();
    QVBoxLayout* cuerpo = nullptr;
};
