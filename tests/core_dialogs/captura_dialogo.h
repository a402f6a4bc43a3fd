#pragma once
// Pictures of windows as a clerk would see them, for anyone to look at after a test run.

#include <QtCore/QString>

class QWidget;

namespace qbxtest {

// Renders the window (shown or not) to "<nombre>.png" in the build folder's "capturas" and returns
// the file's path; empty when it could not be written.
QString guardaCaptura(QWidget* ventana, const QString& nombre);

} // namespace qbxtest
