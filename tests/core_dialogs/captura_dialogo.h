#pragma once
// Pictures of windows as a clerk would see them, for anyone to look at after a test run.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;

namespace qbx::informes {
struct TPaginaPreparada;
}

namespace qbxtest {

// Renders the window (shown or not) to "<nombre>.png" in the build folder's "capturas" and returns
// the file's path; empty when it could not be written.
QString guardaCaptura(QWidget* ventana, const QString& nombre);

// Puts a prepared report into "capturas": "<nombre>.pdf" (the bytes given, such as those a
// preview showed, or else the pages written anew) and one "<nombre>-<n>.png" per page, numbered
// from 1. Returns the paths written, the PDF first; empty when any could not be written.
QStringList guardaPaginas(const QList<qbx::informes::TPaginaPreparada>& paginas, const QString& nombre,
                          const QByteArray& pdf = {});

} // namespace qbxtest
