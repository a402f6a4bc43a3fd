#pragma once
// TfrmNivelCompression: asks how much the images of a scanned PDF are to be shrunk when the viewer
// regenerates it. The list reads as how much smaller each side gets: "10%" is level 9 (the images
// keep nine tenths of their width and height), "90%" is level 1 (they keep one tenth).

#include <QtWidgets/QDialog>

class QComboBox;
class QPushButton;

class TfrmNivelCompression : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNivelCompression(QWidget* AOwner);

    // Levels 1 to 9 select their item ("90%" .. "10%"); any other selects the first item.
    void SetNivelCompression(int ANivel);
    // 9 minus the selected item; 0 when nothing is selected.
    int GetNivelCompression() const;

    QComboBox* cbNivel = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;
};
