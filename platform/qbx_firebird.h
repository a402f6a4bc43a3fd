#pragma once
// What Qt's QIBASE driver cannot do for our Firebird databases: create a database file, and
// point the embedded engine at the one lock folder that every process of the workstation
// shares. Two lock managers guarding one file corrupt it without a word, so each process
// calls prepareFirebirdEnvironment() before it opens any database.

#include "qbx_platformerror.h"

#include <QtCore/QString>

namespace qbx::platform {

// The machine-wide lock folder: "firebird-lock" under the machine folder.
QString firebirdLockFolder();

// Creates the lock folder when missing and sets FIREBIRD_LOCK to it, for this process and the
// engine it starts. Safe to call again; it must run before the first attachment. False when
// the folder cannot be created (the engine would then fall back to its own folder).
bool prepareFirebirdEnvironment();

// Loads the embedded engine into this process now rather than at the first database the program
// opens. The engine takes over SIGTERM and SIGINT when it loads (once per process), so a program
// that handles those signals itself calls this first and installs its handling afterwards.
// Calls prepareFirebirdEnvironment() first.
void loadFirebirdEngine();

struct FirebirdDatabaseParams {
    // A local file path, or a server name "host:/path" or "host/port:/path".
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    int pageSize = 8192;
    QString charset = QStringLiteral("UTF8");
};

// Creates the database and detaches from it. Throws PlatformError with the engine's text when
// it fails (an existing file is never overwritten: the engine refuses it). A local file is left
// readable and writable by its owner and group only (see restrictMachineFileMode()).
void createFirebirdDatabase(const FirebirdDatabaseParams& params);

} // namespace qbx::platform
