/*
 * Names the Qt application, then returns the run's exit code.
 */
#include "qbx_programa.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Set before the run, since Qt derives standard paths from these names.
    QApplication::setApplicationName(QStringLiteral("QBX"));
    QApplication::setOrganizationName(QStringLiteral("Qorvix"));
    QApplication::setApplicationVersion(QStringLiteral(QBX_FILE_VERSION));
    return qbx::app::EjecutaPrograma(app);
}
