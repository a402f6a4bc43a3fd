#pragma once
// TfrmConfirmarDec: the Yes/No summary shown before a declaration request goes to the customs
// system: office and user, pre-printed number, packages and weight, item count, the amounts and
// their total, and a question worded by the operation about to be sent. As the rectification
// confirmation, "Si" waits for a ticked confirmation box.

#include "qbx_modulosdeclaracion.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
struct TDatDec;

class TfrmConfirmarDec : public QDialog {
    Q_OBJECT
public:
    // ADatDec is only read, and must outlive the dialog.
    TfrmConfirmarDec(QWidget* AOwner, const qbx::declaraciones::TModulosDeclaracion& AModulos, const TDatDec& ADatDec);

    // The confirmation of a rectification of the registration ANroRegistro.
    void SetUpRectificacion(const QString& ANroRegistro);
    QString NroRegistro() const { return FNroRegistro; }

    // "Si" is enabled exactly while the confirmation box is ticked.
    void AdvOfficeCheckBox1Click();
    // The declaration's own stored liquidation.
    void btnLiquidacionClick();

    QLabel* lblAduanaUsuario = nullptr;
    QLabel* lblNroPreimpreso = nullptr;
    QLabel* lblBultosKilos = nullptr;
    QLabel* lblTotalItems = nullptr;
    QLabel* lblTotalFactura = nullptr;
    QLabel* lblTotalFlete = nullptr;
    QLabel* lblTotalSeguro = nullptr;
    QLabel* lblTotalOGastos = nullptr;
    QLabel* lblTotalAlmacenaje = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* lblMensaje = nullptr;
    QCheckBox* AdvOfficeCheckBox1 = nullptr;
    QPushButton* btnLiquidacion = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    void FormCreate();
    void LlenaResumen();

    qbx::declaraciones::TModulosDeclaracion FModulos;
    const TDatDec& FDatDec;
    QString FNroRegistro;
};
