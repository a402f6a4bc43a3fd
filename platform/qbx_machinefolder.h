#pragma once
// The workstation's machine folder: settings shared by every user of the workstation and the
// workstation key live there. The install script creates it writable by the workstation's users.

#include <QtCore/QString>

namespace qbx::platform {

// "/var/lib/qbx", or the folder named by the environment variable QBX_MACHINE_DIR when it is set
// (tests and a run that is not installed point it elsewhere). Read on every call.
QString machineFolder();

// Creates the folder (and its parents) when it is missing. False when it cannot be created.
bool ensureFolder(const QString& path);

} // namespace qbx::platform
