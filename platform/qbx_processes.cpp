#include "qbx_processes.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>

namespace qbx::platform {

namespace {

QString procPath(qint64 pid, const char* entry) {
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1StringView(entry));
}

// The real user id of a process, -1 when it cannot be read.
qint64 processUid(qint64 pid) {
    QFile status(procPath(pid, "status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report no size: read them whole rather than up to their size.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("Uid:")) {
            const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
            bool ok = false;
            const qint64 uid = fields.constFirst().toLongLong(&ok);
            return ok ? uid : -1;
        }
    }
    return -1;
}

// The executable of a process; empty when it cannot be read (kernel threads, another user's).
QString processExe(qint64 pid) {
    char buffer[4096];
    const QByteArray link = QFile::encodeName(procPath(pid, "exe"));
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer - 1);
    if (length <= 0)
        return QString();
    QString exe = QFile::decodeName(QByteArray(buffer, length));
    // A program replaced by an update while it runs still counts as that program.
    const QLatin1StringView deleted(" (deleted)");
    if (exe.endsWith(deleted))
        exe.chop(deleted.size());
    return exe;
}

// Process handles, called through syscall(): the C library's own wrappers are not declared for
// C++ in every version.
int pidfdOpen(qint64 pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0U));
}

int pidfdSendSignal(int handle, int signal) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, handle, signal, nullptr, 0U));
}

bool isOwnProcess(qint64 pid) {
    return processUid(pid) == static_cast<qint64>(::getuid());
}

QString withoutExe(QString name) {
    name = name.toCaseFolded();
    if (name.endsWith(QLatin1StringView(".exe")))
        name.chop(4);
    return name;
}

// A handle on the process that stays valid when the process id is reused, taken only when the
// process is still the current user's and its executable passes accept. -1 otherwise.
int openOwnProcess(qint64 pid, const std::function<bool(const QString&)>& accept) {
    if (pid <= 0)
        return -1;
    const int handle = pidfdOpen(pid);
    if (handle < 0)
        return -1;
    // Checked after opening: the handle now names this very process.
    if (!isOwnProcess(pid) || !accept(processExe(pid))) {
        ::close(handle);
        return -1;
    }
    return handle;
}

// Sends the signal and waits until the process has ended. A process already gone counts as ended.
bool signalAndWait(int handle, int signal, int waitMs) {
    if (pidfdSendSignal(handle, signal) != 0 && errno != ESRCH)
        return false;
    pollfd ended{handle, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&ended, 1, waitMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

bool endOpened(int handle, int graceMs) {
    const bool ended = signalAndWait(handle, SIGTERM, graceMs) || signalAndWait(handle, SIGKILL, kKillWaitMs);
    ::close(handle);
    return ended;
}

bool endMatching(const QString& exeName, qint64 sparedPid) {
    bool result = false;
    const auto matches = [&exeName](const QString& exe) { return matchesExecutable(exe, exeName); };
    for (const ProcessEntry& process : listOwnProcesses()) {
        if (process.pid == sparedPid || !matches(process.exePath))
            continue;
        const int handle = openOwnProcess(process.pid, matches);
        if (handle < 0)
            continue; // gone meanwhile, or no longer what was listed
        result = endOpened(handle, kTerminateGraceMs);
    }
    return result;
}

} // namespace

QList<ProcessEntry> listOwnProcesses() {
    QList<ProcessEntry> processes;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || !isOwnProcess(pid))
            continue;
        const QString exe = processExe(pid);
        if (!exe.isEmpty())
            processes.append(ProcessEntry{pid, exe});
    }
    return processes;
}

bool matchesExecutable(const QString& exePath, const QString& exeName) {
    const QString wanted = withoutExe(exeName);
    if (wanted.isEmpty() || exePath.isEmpty())
        return false;
    const QString fileName = exePath.mid(exePath.lastIndexOf(QLatin1Char('/')) + 1);
    return withoutExe(fileName) == wanted || withoutExe(exePath) == wanted;
}

bool endProcess(qint64 pid, int graceMs) {
    const int handle = openOwnProcess(pid, [](const QString&) { return true; });
    return handle >= 0 && endOpened(handle, graceMs);
}

bool TerminaOtrasCopias(const QString& ExeName, qint64 OwnPid) {
    return endMatching(ExeName, OwnPid);
}

bool KillTask(const QString& ExeFileName) {
    return endMatching(ExeFileName, 0);
}

bool KillProcess(qint64 pid) {
    return endProcess(pid, kCloseRequestWaitMs);
}

} // namespace qbx::platform
