#pragma once
// TfrmTxtLicencia: a plain text viewer. It opens with the caption "Términos de uso"; other windows
// reuse it for any text by giving their own caption and text.

#include <QtWidgets/QDialog>

class QPlainTextEdit;
class QPushButton;

class TfrmTxtLicencia : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTxtLicencia(QWidget* AOwner = nullptr, const QString& ATexto = QString());

    void setTexto(const QString& ATexto);
    QString Texto() const;

    QPlainTextEdit* Memo = nullptr;
    QPushButton* btnCerrar = nullptr;
};
