#include "frm_Main.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QBX"));
    QApplication::setOrganizationName(QStringLiteral("Qorvix"));
    TfrmMain mainWindow;
    mainWindow.show();
    return app.exec();
}
