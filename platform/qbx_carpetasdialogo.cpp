/*
 * Picks the folder a file dialog opens in and notes, per kind of file, where the last choice was
 * made. startDialogIn prepares the dialog before runFileDialog shows it; once a file is accepted,
 * runFileDialog passes its folder to rememberDialogFolder, and dialogStartFolder reads that note
 * next time. The notes sit in one hash shared by the whole process, guarded by a mutex and gone
 * when the program ends.
 */
#include "qbx_carpetasdialogo.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QFileDialog>

namespace qbx::platform {

namespace {

QMutex lastFoldersLock;

QHash<QString, QString>& lastFolders() {
    static QHash<QString, QString> folders;
    return folders;
}

bool isFolder(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

} // namespace

QString dialogFileKind(const QString& filter, const QString& suffix) {
    if (!suffix.isEmpty())
        return suffix.toLower();
    // Captures what follows "*." up to a space, ";" or ")": "Fotos (*.PNG *.jpg)" gives "png".
    // "*.*" captures "*", which counts as no kind.
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.([^\s;)]+))"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() && match.captured(1) != QLatin1String("*") ? match.captured(1).toLower() : QString();
}

QString dialogStartFolder(const QString& kind, const QString& namedFolder) {
    if (isFolder(namedFolder))
        return QDir(namedFolder).absolutePath();
    {
        const QMutexLocker locker(&lastFoldersLock);
        const QString last = lastFolders().value(kind);
        if (isFolder(last))
            return last;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return isFolder(documents) ? documents : QDir::homePath();
}

void rememberDialogFolder(const QString& kind, const QString& folder) {
    if (folder.isEmpty())
        return;
    const QMutexLocker locker(&lastFoldersLock);
    lastFolders().insert(kind, QDir(folder).absolutePath());
}

void startDialogIn(QFileDialog& dialog, const QString& kind, const QString& proposed) {
    // For a bare name QFileInfo::path() gives ".", the working folder, so an empty folder is
    // passed instead.
    const bool withFolder = proposed.contains(QLatin1Char('/'));
    const QFileInfo file(proposed);
    dialog.setDirectory(dialogStartFolder(kind, withFolder ? file.path() : QString()));
    if (!proposed.isEmpty())
        dialog.selectFile(withFolder ? file.fileName() : proposed);
}

QString runFileDialog(QFileDialog& dialog, const QString& kind) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    const QFileInfo file(chosen);
    // In a dialog that picks folders, the choice is itself the folder to note.
    rememberDialogFolder(kind, file.isDir() ? file.absoluteFilePath() : file.absolutePath());
    return chosen;
}

} // namespace qbx::platform
