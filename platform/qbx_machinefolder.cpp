/*
 * Finds the folder shared by the users of a workstation, creates it when missing and turns down
 * folders and files whose mode lets other accounts in. The path comes from machineFolder(), and
 * the checks answer with a text for the user, where an empty one means no objection.
 * machineFolderProblem() ties them together: it creates the folder first and then looks at the
 * folder, the lock folder, the settings and the key, in that order. No state is kept, so each call
 * looks at the disk anew.
 */
#include "qbx_machinefolder.h"

#include "qbx_registry.h"
#include "qbx_secret.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace qbx::platform {

QString machineFolder() {
    const QString overridden = qEnvironmentVariable("QBX_MACHINE_DIR");
    // A variable set to an empty text counts as not set.
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    return QStringLiteral("/var/lib/qbx");
}

bool ensureFolder(const QString& path) {
    if (QFileInfo(path).isDir())
        return true;
    return QDir().mkpath(path);
}

bool ensureSharedFolder(const QString& path) {
    if (QFileInfo(path).isDir())
        return true;
    // mkpath also makes missing parents, but the chmod below reaches the last folder alone.
    if (!QDir().mkpath(path))
        return false;
    // mkdir leaves out the setgid bit and applies the umask: set the mode afterwards.
    return ::chmod(QFile::encodeName(path).constData(), kSharedFolderMode) == 0;
}

bool restrictMachineFileMode(const QString& path, int mode) {
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat fileStat {};
    struct stat folderStat {};
    // Runs chown only when the group or owner differs, and before chmod, because a change of owner
    // can clear mode bits. Its result is ignored: the answer depends on chmod, which needs this
    // process to own the file or be root.
    if (::stat(file.constData(), &fileStat) == 0 && ::stat(folder.constData(), &folderStat) == 0 &&
        (fileStat.st_gid != folderStat.st_gid || fileStat.st_uid != ::geteuid())) {
        // Only root may change the owner; anyone may give a file of theirs a group they belong to.
        const uid_t owner = ::geteuid() == 0 ? 0 : static_cast<uid_t>(-1);
        [[maybe_unused]] const int changed = ::chown(file.constData(), owner, folderStat.st_gid);
    }
    return ::chmod(file.constData(), static_cast<mode_t>(mode)) == 0;
}

QString settingsFileRefusal(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.permissions().testFlag(QFileDevice::WriteOther))
        return QString();
    return QStringLiteral("La configuración compartida '%1' la puede modificar cualquier usuario del equipo y no "
                          "se usará. El administrador debe dejarla sólo para el grupo '%2' (chmod 660).")
        .arg(path, QString(kMachineGroup));
}

QString keyFileRefusal(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.permissions().testFlag(QFileDevice::ReadOther))
        return QString();
    return QStringLiteral("La clave de la estación '%1' la puede leer cualquier usuario del equipo y no se usará. "
                          "El administrador debe dejarla sólo para el grupo '%2' (chmod 640).")
        .arg(path, QString(kMachineGroup));
}

QString folderRefusal(const QString& path) {
    // A sticky bit makes no difference: mode 1777 is refused for its others-write bit, while 2770
    // passes.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        (info.st_mode & S_IWOTH) == 0)
        return QString();
    return QStringLiteral("La carpeta de QBX '%1' la puede modificar cualquier usuario del equipo y no se usará. "
                          "El administrador debe dejarla sólo para el grupo '%2' (chmod 2770).")
        .arg(path, QString(kMachineGroup));
}

QString machineFolderProblem() {
    const QString folder = machineFolder();
    const QString group = QString(kMachineGroup);
    // access() judges by the groups of the running session, so a membership added after login does
    // not count yet.
    if (!ensureSharedFolder(folder) || ::access(QFile::encodeName(folder).constData(), R_OK | W_OK | X_OK) != 0)
        return QStringLiteral("No tiene acceso a la carpeta de QBX de este equipo '%1'. Su usuario debe "
                              "pertenecer al grupo '%2': pida al administrador que lo agregue (usermod -aG %2 "
                              "<usuario>) y vuelva a iniciar la sesión.")
            .arg(folder, group);
    // Another account that may write there could replace the settings, the key or the databases,
    // or put its own lock files beside the engine's.
    QString refusal = folderRefusal(folder);
    // The first refusal found is the one returned; later checks are then skipped.
    if (refusal.isEmpty())
        refusal = folderRefusal(QDir(folder).filePath(QString(kLockFolderName)));
    if (refusal.isEmpty())
        refusal = settingsFileRefusal(Registry::storeFilePath(RegistryRoot::LocalMachine));
    if (refusal.isEmpty())
        refusal = keyFileRefusal(workstationKeyFile());
    return refusal;
}

} // namespace qbx::platform
