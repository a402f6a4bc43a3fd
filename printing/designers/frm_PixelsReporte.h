#pragma once
// TfrmPixelsReporte: moves the field boxes of a layout designer by a number of pixels in one
// direction. "&Mover" may be pressed again and again; "&Cancelar" closes.

#include <QtWidgets/QDialog>

class QPushButton;
class QSpinBox;
class QWidget;
class TfrmDisenoReporte;

class TfrmPixelsReporte : public QDialog {
    Q_OBJECT
public:
    // The designer whose boxes move, the container they are in (nullptr: the designer's own rule)
    // and the direction as unit steps, each -1, 0 or +1. Amount has no effect: the count starts
    // at 2.
    TfrmPixelsReporte(QWidget* AOwner, TfrmDisenoReporte* AFormDesign, QWidget* APanel, int Amount, int PasoTop,
                      int PasoLeft);

    QSpinBox* edPixeles = nullptr; // "Cantidad de pixeles:"
    QPushButton* btnMover = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    void btnMoverClick();

    TfrmDisenoReporte* FFormDesign;
    QWidget* FPanel;
    int FPasoTop;
    int FPasoLeft;
};
