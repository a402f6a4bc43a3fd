#include "qbx_machinefolder.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace qbx::platform {

QString machineFolder()
{
    const QString overridden = qEnvironmentVariable("QBX_MACHINE_DIR");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    return QStringLiteral("/var/lib/qbx");
}

bool ensureFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        return true;
    return QDir().mkpath(path);
}

} // namespace qbx::platform
