#pragma once
// TfrmCorrigeLineasAdic: the correction for the additional-lines sheet of the póliza. The rows of
// a pre-printed form rarely sit exactly where the printer puts them; from a starting line on, each
// row is moved by a small amount per line. The clerk adjusts the two values while calibrating.

#include <QtWidgets/QDialog>

class QPushButton;
class TFloatEdit;
class TIntEdit;

class TfrmCorrigeLineasAdic : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCorrigeLineasAdic(QWidget* AOwner = nullptr);

    // The values as the clerk left them. An unreadable starting line gives Anterior.
    double ValorCorrectivo() const;
    int LineaInicial(int Anterior) const;

    TFloatEdit* edValue = nullptr; // "Valor correctivo"
    TIntEdit* edInteger = nullptr; // "Linea inicial a aplicar"
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    // "Aceptar" only while the correction reads as a number.
    void edValueChange();
};
