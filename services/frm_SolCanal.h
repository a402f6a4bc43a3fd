#pragma once
// TfrmSolCanal: the result of a channel request. The caller fills the value labels from the answer
// (the channel through MuestraCanal), sets the declaration's key and shows it; "Imprimir" previews
// the declaration's channel report.

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace qbx::canal {

// "R" is "ROJO" in red, "V" "VERDE" in green, any other channel "AMARILLO" in yellow.
QString DescripcionCanal(const QString& Canal);
QColor ColorCanal(const QString& Canal);

} // namespace qbx::canal

class TfrmSolCanal : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSolCanal(QWidget* AOwner = nullptr);

    // The declaration the print button reports on.
    int AnioId = 0;
    int NroId = 0;

    // Shows the channel's name in lblDescCanal and its colour in shpCanal.
    void MuestraCanal(const QString& Canal);

    void btnImprimirClick();

    QLabel* lblDescFechaTrans = nullptr;
    QLabel* lblDescNroTrans = nullptr;
    QLabel* lblDescDeclaracion = nullptr;
    QLabel* lblDescPreimpreso = nullptr;
    QLabel* lblDescCanal = nullptr;
    QLabel* lblDescAforador = nullptr;
    QLabel* lblTexto = nullptr;
    QFrame* shpCanal = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnImprimir = nullptr;
};
