#pragma once

#include <QMainWindow>

// The program's main window. It lives from start-up to shutdown; every other
// window is a modal dialog opened from it.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
};
