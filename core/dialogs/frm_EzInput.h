#pragma once
// The one-value dialogs: text, choice, multi-line text, date, amount and whole number. The caller
// names the value in lblValueName, puts the start value in the value control, shows the dialog and
// reads the control (or the getter) when it ends with OK.

#include <QtWidgets/QDialog>

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TComboCodigos;
class TFloatEdit;
class TIntEdit;

namespace qbx::entrada {

// "Aceptar" of the text dialog: always with AllowEmpty, else a trimmed text of at least one and at
// least minlength characters.
bool HabilitaAceptarStr(const QString& Texto, bool AllowEmpty, int minlength);
// Where the selection starts in a text that carries a vehicle prefix ("VIN:", "CHS:", "MTR:",
// "CILINDRAJE:", "COMBUSTIBLE:"), so that typing replaces the value after it; -1 without one.
int InicioSeleccionPrefijo(const QString& Texto);

// Reads what a scanner types: five digits giving the payload's length, then the payload. Told of
// every change of the text, it answers true once the text holds exactly the announced payload.
class LectorEscaner {
public:
    bool Cambio(const QString& Texto);
    int Longitud() const { return FLongitud; }

private:
    int FLongitud = 0; // 0 while no length is known
};

} // namespace qbx::entrada

// Label, value control and the bottom panel with "Aceptar" and "Cancelar".
class TfrmEzInputBase : public QDialog {
    Q_OBJECT
public:
    QLabel* lblValueName = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    TfrmEzInputBase(QWidget* AOwner, const QString& ACaption);
    // Places the value control beside the label; call once from the constructor.
    void ponControl(QWidget* control);
    QHBoxLayout* filaValor = nullptr;
};

class TfrmEzInputStr : public TfrmEzInputBase {
    Q_OBJECT
public:
    explicit TfrmEzInputStr(QWidget* AOwner = nullptr);
    QString Valor() const;

    bool AllowEmpty = true;
    int minlength = 0;
    QLineEdit* edStr = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void edStrChange();
};

class TfrmEzInputCombo : public TfrmEzInputBase {
    Q_OBJECT
public:
    explicit TfrmEzInputCombo(QWidget* AOwner = nullptr);
    // The chosen code, or the text of the plain list when the caller showed it.
    QString Valor() const;

    TComboCodigos* cbCombo = nullptr;
    QComboBox* cbCombo2 = nullptr; // hidden unless the caller shows it

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool FUsaCombo2 = false;
};

class TfrmEZInputMemo : public TfrmEzInputBase {
    Q_OBJECT
public:
    explicit TfrmEZInputMemo(QWidget* AOwner = nullptr);
    QString Valor() const;

    int Tipo() const { return FTipo; }
    void setTipo(int value) { FTipo = value; }
    bool AllowEmpty() const { return FAllowEmpty; }
    void setAllowEmpty(bool value) { FAllowEmpty = value; }

    QPlainTextEdit* memValue = nullptr;
    static constexpr int kMaxLongitud = 500;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void memValueChange();

    int FTipo = -1; // 0: input from a scanner
    bool FAllowEmpty = true;
    qbx::entrada::LectorEscaner FEscaner;
};

class TfrmEZInputDate : public TfrmEzInputBase {
    Q_OBJECT
public:
    explicit TfrmEZInputDate(QWidget* AOwner = nullptr);
    QDateEdit* dpFecha = nullptr;
};

class TfrmEZInputDouble : public TfrmEzInputBase {
    Q_OBJECT
public:
    explicit TfrmEZInputDouble(QWidget* AOwner = nullptr);
    // Throws qbx::Error for a text that is not a number.
    double Valor() const;
    TFloatEdit* edValue = nullptr;
};

class TfrmEzInputInt : public TfrmEzInputBase {
    Q_OBJECT
public:
    explicit TfrmEzInputInt(QWidget* AOwner = nullptr);
    // Throws qbx::Error for a text that is not a number.
    int Valor() const;
    TIntEdit* edInteger = nullptr;
};
