#pragma once
// TfrmRegistrarDec: the registration number, date and liquidation id of a declaration that was
// registered outside the program, so that it can be marked as registered. The caller reads
// NroRegistro and IdLiquidacion after OK.

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace qbx::consultas {

// "Aceptar" of the registration: the trimmed registration number has at least 13 characters.
bool HabilitaRegistrarDec(const QString& Declaracion);

} // namespace qbx::consultas

class TfrmRegistrarDec : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRegistrarDec(QWidget* AOwner = nullptr);

    // The trimmed fields.
    QString NroRegistro() const;
    QString IdLiquidacion() const;

    QLineEdit* edDeclaracion = nullptr;
    QDateEdit* dpFechaRegistro = nullptr;
    QLineEdit* edIdLiqudiacion = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    void edDeclaracionChange();
};
