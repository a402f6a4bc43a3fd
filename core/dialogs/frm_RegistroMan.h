#pragma once
// TfrmRegistroMan: tells the clerk that a manifest was registered, with the transaction's data.

#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;

class TfrmRegistroMan : public QDialog {
    Q_OBJECT
public:
    // AVersion travels with the answer but is not shown.
    TfrmRegistroMan(QWidget* AOwner, const QString& AFechaHoraTrans, const QString& ANumeroTrans,
                    const QString& AIdRegistrado, const QString& AReferenciaExt, const QString& ATexto,
                    const QString& AVersion);

    QLabel* lblFechaHoraTrans = nullptr;
    QLabel* lblNumeroTrans = nullptr;
    QLabel* lblIdRegistrado = nullptr;
    QLabel* lblReferenciaExt = nullptr;
    QLabel* lblTexto = nullptr;
    QPushButton* btnAceptar = nullptr;
};
