#pragma once
// Finding and ending running copies of a program. Only the current user's processes are ever
// listed or ended: another user's programs on the same workstation are not this user's to end.
// A process is ended with SIGTERM and, when it has not ended after a grace period, with SIGKILL.

#include <QtCore/QList>
#include <QtCore/QString>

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
};

// The current user's processes whose executable can be read.
QList<ProcessEntry> listOwnProcesses();

// Whether the executable at exePath is the program exeName: its file name part, or its whole
// path, equals exeName without regard to case, a ".exe" at the end of either being optional.
bool matchesExecutable(const QString& exePath, const QString& exeName);

// Ends one process of the current user: SIGTERM, then SIGKILL when it is still running after
// graceMs. True when it has ended; false when it is not the user's, has gone, or would not end.
bool endProcess(qint64 pid, int graceMs);

// Ends every other process of the current user running ExeName. The result is the outcome of the
// last ending attempted (false when none was).
bool TerminaOtrasCopias(const QString& ExeName, qint64 OwnPid);

// The same for every process running ExeFileName, this one included when it matches.
bool KillTask(const QString& ExeFileName);

// Asks the process to close (SIGTERM), waits for it at most 5000 ms, then ends it (SIGKILL).
bool KillProcess(qint64 pid);

} // namespace qbx::platform
