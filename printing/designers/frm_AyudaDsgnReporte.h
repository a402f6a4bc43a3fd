#pragma once
// TfrmAyudaDsgnReporte: how to select and move fields in the print layout designers.

#include <QtWidgets/QDialog>

class QTextBrowser;

class TfrmAyudaDsgnReporte : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAyudaDsgnReporte(QWidget* AOwner = nullptr);

    QTextBrowser* meAyuda = nullptr;
};
