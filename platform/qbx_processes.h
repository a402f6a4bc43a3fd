#pragma once
// Finding and ending running copies of a program. Only the current user's processes are ever
// listed or ended: another user's programs on the same workstation are not this user's to end.
// A process is ended with SIGTERM and, when it has not ended after a grace period, with SIGKILL.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qbx::platform {

// The program's executable file name, matched as matchesExecutable() says.
inline constexpr QLatin1StringView kQbxExeName{"DuxelClt.exe"};

// A copy of the program ends on SIGTERM through its orderly shutdown (databases closed, a backup at
// close where the settings ask for one), which can take a few seconds.
inline constexpr int kTerminateGraceMs = 10000;  // TerminaOtrasCopias, KillTask
inline constexpr int kCloseRequestWaitMs = 5000; // KillProcess
inline constexpr int kKillWaitMs = 2000;         // after SIGKILL

struct ProcessEntry {
    qint64 pid = 0;
    QString exePath; // the executable, as the system reports it
    qint64 uid = -1; // the real user id
    // Read only for the copies that TerminaOtrasCopias weighs:
    QString runtimeFolder; // the user's runtime folder its environment names (where its lock lives)
    QStringList openFiles; // the files it holds open
};

// The current user's processes whose executable can be read.
QList<ProcessEntry> listOwnProcesses();

// Whether the executable at exePath is the program exeName: its file name part, or its whole
// path, equals exeName without regard to case, a ".exe" at the end of either being optional.
bool matchesExecutable(const QString& exePath, const QString& exeName);

// Ends one process of the current user: SIGTERM, then SIGKILL when it is still running after
// graceMs. True when it has ended; false when it is not the user's, has gone, or would not end.
bool endProcess(qint64 pid, int graceMs);

// Whether a running process is a copy of the program under the same single-instance lock as this
// one: the program ExeName, run by the same account (OwnUid), and either started for the lock's
// folder as its runtime folder or holding a file of that folder open (the lock itself); never the
// own process. A copy of another session or another account has its own lock and its own unsaved
// work: it is not this copy's to end.
bool isCopyOfSameLock(const ProcessEntry& process, const QString& ExeName, qint64 OwnPid, qint64 OwnUid,
                      const QString& LockFolder);

// Ends every other copy of ExeName under the single-instance lock kept in LockFolder (as
// isCopyOfSameLock() says): a stale copy of this session. The result is the outcome of the last
// ending attempted (false when none was).
bool TerminaOtrasCopias(const QString& ExeName, qint64 OwnPid, const QString& LockFolder);

// Ends every process of the current user running ExeFileName, this one included when it matches.
bool KillTask(const QString& ExeFileName);

// Asks the process to close (SIGTERM), waits for it at most 5000 ms, then ends it (SIGKILL).
bool KillProcess(qint64 pid);

} // namespace qbx::platform
