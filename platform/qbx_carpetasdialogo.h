#pragma once
// Where the program's file dialogs start: the folder the command names, else the folder where a
// file of the same kind was last chosen during this run, else the user's documents folder. Never
// the process's working folder, which means nothing to a clerk.

#include <QtCore/QString>

class QFileDialog;

namespace qbx::platform {

// The kind of file of a dialog: its default suffix, else the extension of the filter's first
// pattern ("Archivos PDF (*.pdf)" gives "pdf"), in lower case; empty when neither names one.
QString dialogFileKind(const QString& filter, const QString& suffix = QString());

// The folder a dialog for that kind of file starts in; namedFolder counts only when it exists.
QString dialogStartFolder(const QString& kind, const QString& namedFolder = QString());

// Notes the folder a file of that kind was chosen in.
void rememberDialogFolder(const QString& kind, const QString& folder);

// Starts the dialog in its folder with proposed selected: a bare name (or pattern) is proposed in
// the start folder, a path names its own folder.
void startDialogIn(QFileDialog& dialog, const QString& kind, const QString& proposed = QString());

// Runs the dialog; the first file chosen, its folder noted for the kind. Empty when cancelled.
QString runFileDialog(QFileDialog& dialog, const QString& kind);

} // namespace qbx::platform
