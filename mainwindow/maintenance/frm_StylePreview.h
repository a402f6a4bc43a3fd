#pragma once
// TfrmStylePreview: the chooser of the program's visual style, with a preview drawn in the chosen
// style. "Aceptar" only names the style; the options apply it when they are accepted.

#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class TdmGlobales;

class TfrmStylePreview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmStylePreview(TdmGlobales& g, QWidget* AOwner = nullptr);
    ~TfrmStylePreview() override;

    // Set by the caller: the preview is painted in the chosen style.
    bool FPreVisualizar = true;

    void LlenaEstilos();
    void cbEstilosChange();
    void btnAceptarClick();
    void AplicaEstilo(const QString& AEstilo);

    QComboBox* cbEstilos = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* FPreview = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TdmGlobales& FGlobales;
    bool FMostrado = false;
};
