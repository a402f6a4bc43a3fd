#pragma once
// TfrmValida: the small "Validando" window shown while a document is checked. It stays a moment
// after it is closed, so that even a quick check is seen.

#include <QtWidgets/QWidget>

class QLabel;

class TfrmValida : public QWidget {
    Q_OBJECT
public:
    explicit TfrmValida(QWidget* AOwner = nullptr);

    static constexpr int kEsperaCierreMs = 500;
    QLabel* lblValidando = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
};
