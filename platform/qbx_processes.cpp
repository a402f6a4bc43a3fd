#include "qbx_processes.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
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

// The folder as the system names it, so that two spellings of one folder compare equal.
QString folderKey(const QString& folder) {
    if (folder.isEmpty())
        return QString();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

QString userName(qint64 uid) {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(static_cast<uid_t>(uid), &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return QString();
    return QString::fromLocal8Bit(found->pw_name);
}

// The runtime folder the process's environment names, worked out as the program itself does when
// it starts: XDG_RUNTIME_DIR, else "runtime-<user>" in the temporary folder.
QString processRuntimeFolder(qint64 pid, qint64 uid) {
    QFile environment(procPath(pid, "environ"));
    if (!environment.open(QIODevice::ReadOnly))
        return QString();
    QByteArray runtime;
    QByteArray temporary;
    for (const QByteArray& entry : environment.readAll().split('\0')) {
        if (entry.startsWith("XDG_RUNTIME_DIR="))
            runtime = entry.mid(16);
        else if (entry.startsWith("TMPDIR="))
            temporary = entry.mid(7);
    }
    if (!runtime.isEmpty())
        return folderKey(QFile::decodeName(runtime));
    const QString name = userName(uid);
    if (name.isEmpty())
        return QString();
    const QString temp = temporary.isEmpty() ? QStringLiteral("/tmp") : QFile::decodeName(temporary);
    return folderKey(temp + QStringLiteral("/runtime-") + name);
}

QStringList processOpenFiles(qint64 pid) {
    QStringList files;
    const QString fdFolder = procPath(pid, "fd");
    const QStringList fds = QDir(fdFolder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& fd : fds) {
        char target[4096];
        const QByteArray link = QFile::encodeName(fdFolder + QLatin1Char('/') + fd);
        const ssize_t length = ::readlink(link.constData(), target, sizeof target);
        if (length > 0 && target[0] == '/')
            files.append(QFile::decodeName(QByteArray(target, length)));
    }
    return files;
}

// What TerminaOtrasCopias weighs of one process; its pid stays 0 when it cannot be read.
ProcessEntry describeProcess(qint64 pid) {
    ProcessEntry process;
    process.uid = processUid(pid);
    process.exePath = processExe(pid);
    if (process.uid < 0 || process.exePath.isEmpty())
        return process;
    process.pid = pid;
    process.runtimeFolder = processRuntimeFolder(pid, process.uid);
    process.openFiles = processOpenFiles(pid);
    return process;
}

// A handle on the process that stays valid when the process id is reused, taken only when the
// process is still the current user's and passes accept. -1 otherwise.
int openOwnProcess(qint64 pid, const std::function<bool(qint64)>& accept) {
    if (pid <= 0)
        return -1;
    const int handle = pidfdOpen(pid);
    if (handle < 0)
        return -1;
    // Checked after opening: the handle now names this very process.
    if (!isOwnProcess(pid) || !accept(pid)) {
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

// Ends each of the user's processes running exeName that accept takes (asked again once the
// process is held, so that what is ended is what was weighed).
bool endMatching(const QString& exeName, const std::function<bool(qint64)>& accept) {
    bool result = false;
    for (const ProcessEntry& process : listOwnProcesses()) {
        if (!matchesExecutable(process.exePath, exeName) || !accept(process.pid))
            continue;
        const int handle = openOwnProcess(process.pid, accept);
        if (handle < 0)
            continue; // gone meanwhile, or no longer what was listed
        result = endOpened(handle, kTerminateGraceMs);
    }
    return result;
}

} // namespace

QList<ProcessEntry> listOwnProcesses() {
    QList<ProcessEntry> processes;
    const qint64 own = static_cast<qint64>(::getuid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || processUid(pid) != own)
            continue;
        const QString exe = processExe(pid);
        if (!exe.isEmpty())
            processes.append(ProcessEntry{pid, exe, own, {}, {}});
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
    const int handle = openOwnProcess(pid, [](qint64) { return true; });
    return handle >= 0 && endOpened(handle, graceMs);
}

bool isCopyOfSameLock(const ProcessEntry& process, const QString& ExeName, qint64 OwnPid, qint64 OwnUid,
                      const QString& LockFolder) {
    if (process.pid <= 0 || process.pid == OwnPid || process.uid < 0 || process.uid != OwnUid || LockFolder.isEmpty() ||
        !matchesExecutable(process.exePath, ExeName))
        return false;
    const QString lock = QDir::cleanPath(LockFolder);
    if (!process.runtimeFolder.isEmpty() && QDir::cleanPath(process.runtimeFolder) == lock)
        return true;
    return std::any_of(process.openFiles.begin(), process.openFiles.end(),
                       [&lock](const QString& file) { return QFileInfo(file).path() == lock; });
}

bool TerminaOtrasCopias(const QString& ExeName, qint64 OwnPid, const QString& LockFolder) {
    const QString lock = folderKey(LockFolder);
    const qint64 uid = static_cast<qint64>(::getuid());
    return endMatching(ExeName,
                       [&](qint64 pid) { return isCopyOfSameLock(describeProcess(pid), ExeName, OwnPid, uid, lock); });
}

bool KillTask(const QString& ExeFileName) {
    return endMatching(ExeFileName,
                       [&ExeFileName](qint64 pid) { return matchesExecutable(processExe(pid), ExeFileName); });
}

bool KillProcess(qint64 pid) {
    return endProcess(pid, kCloseRequestWaitMs);
}

} // namespace qbx::platform
