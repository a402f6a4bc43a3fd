#pragma once
// TfrmEzInputStr2: asks for a name and a value at once ("Digite nuevo valor"). The caller sets the
// caption, the label and, when wanted, AllowEmpty and minlength, shows it modally and on OK reads
// edStr1 and edStr2.

#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qbx::entrada {

// "Aceptar" of the two-text dialog: never with a blank first text; with AllowEmpty whatever the
// second text; else only with a trimmed second text of at least one and at least minlength
// characters.
bool HabilitaAceptarStr2(const QString& Texto1, const QString& Texto2, bool AllowEmpty, int minlength);

} // namespace qbx::entrada

class TfrmEzInputStr2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEzInputStr2(QWidget* AOwner = nullptr);

    bool AllowEmpty = true;
    int minlength = 0;

    QLabel* lblValueName = nullptr;
    QLineEdit* edStr1 = nullptr;
    QLineEdit* edStr2 = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void edStr1Change();
};
