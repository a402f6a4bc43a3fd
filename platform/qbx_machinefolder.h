#pragma once
// The workstation's machine folder: settings shared by every user of the workstation, the
// workstation key, the Firebird lock folder and the local databases live there. The users of the
// program share it through the system group "qbx": the install script creates the folder owned by
// root and that group with mode 2770 (setgid, so new files keep the group), and the program gives
// its files there to the owner and the group only, never to other accounts of the machine.

#include <QtCore/QString>

namespace qbx::platform {

// The group whose members use the program on this workstation.
inline constexpr QLatin1StringView kMachineGroup{"qbx"};

// The engine's lock folder inside the machine folder.
inline constexpr QLatin1StringView kLockFolderName{"firebird-lock"};

// Modes of what the program creates in the machine folder.
inline constexpr int kSharedFolderMode = 02770; // folders: the group enters and writes, files keep the group
inline constexpr int kSharedFileMode = 0660;    // settings and databases: every member reads and writes
inline constexpr int kKeyFileMode = 0640;       // the workstation key: written once, read by the group

// "/var/lib/qbx", or the folder named by the environment variable QBX_MACHINE_DIR when it is set
// (tests and a run that is not installed point it elsewhere). Read on every call.
QString machineFolder();

// Creates the folder (and its parents) when it is missing. False when it cannot be created.
bool ensureFolder(const QString& path);

// The same for a folder of the machine folder (or the machine folder itself): made with
// kSharedFolderMode when this call creates it; an existing folder is left as it is.
bool ensureSharedFolder(const QString& path);

// Gives a file made in the machine folder the mode, and the group of its folder when another
// component gave it another group. False when the mode cannot be set.
bool restrictMachineFileMode(const QString& path, int mode);

// The refusal to use a shared settings file that any account of the machine may write, or a key
// file that any account may read, as a message for the user; empty when the file is missing or its
// mode is sound.
QString settingsFileRefusal(const QString& path);
QString keyFileRefusal(const QString& path);
// The same for a folder that any account of the machine may write (the machine folder or its lock
// folder); empty when it is missing or its mode is sound.
QString folderRefusal(const QString& path);

// Why this user cannot use the machine folder, as a message for the user; empty when it can: the
// folder can neither be found nor made, this user may not enter, read and write it (not a member of
// the group, or a login that has not picked the group up yet), or the shared settings or the key
// are open to every account of the machine.
QString machineFolderProblem();

} // namespace qbx::platform
