#pragma once
// TfrmMsjError: one error message in full, with "Informar" to write to the maker's support desk.

#include <QtWidgets/QDialog>

class QPlainTextEdit;
class QPushButton;

class TfrmMsjError : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMsjError(QWidget* AOwner = nullptr);

    QPlainTextEdit* memError = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnInformar = nullptr;
    QWidget* panelInferior = nullptr;

public slots:
    void btnInformarClick();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
