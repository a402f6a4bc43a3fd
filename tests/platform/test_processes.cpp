/*
 * Exercises listing, matching and ending processes, partly with tables of invented entries and
 * partly with real child processes. The real ones are copies of one small program under a random
 * name: makeCopy writes the executable, and startHelper or startHelperIn launches it and records
 * it in m_helpers. Each test then calls the function under test and watches through QProcess who
 * ended and who still runs. cleanup runs after each test and kills and frees whatever remains, so
 * a helper must be registered even when its start fails. The name and the folder are shared by the
 * whole run, and initTestCase has to prepare them first.
 */
#include "qbx_processes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <functional>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

using namespace qbx::platform;

// The tests end only helper processes they start themselves: copies of `sleep` under a name made
// for this run, so that no other program of the machine can match.
class TestProcesses : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void matchingByExecutableName_data();
    void matchingByExecutableName();
    void listsOwnProcessesWithTheirExecutable();
    void endsOtherCopiesButSparesTheGivenProcess();
    void copyOfSameLock_data();
    void copyOfSameLock();
    void endsOnlyCopiesOfTheSameRuntimeFolder();
    void endsNothingWhenNoCopyRuns();
    void killTaskEndsEveryCopy();
    void aCopyIgnoringTheRequestIsKilled();
    void killProcessEndsOneProcess();
    void anotherUsersCopyIsLeftRunning();

private:
    // Returns an empty string when the copy cannot be made.
    QString makeCopy(const QString& name);
    // Returns nullptr if the process does not start. The object stays in m_helpers, which owns it,
    // so callers must not delete it.
    QProcess* startHelper(const QString& program, const std::function<void()>& beforeExec = {});
    // A helper whose environment names runtimeFolder (none when empty) and temporaryFolder.
    QProcess* startHelperIn(const QString& program, const QString& runtimeFolder,
                            const QString& temporaryFolder = QString(), const std::function<void()>& beforeExec = {});
    QString runtimeFolder(const QString& name); // made for the test

    // Holds the copied executables and the runtime folders, and removes them when the test object
    // is destroyed.
    QTemporaryDir m_folder;
    QString m_sleep;
    QString m_name; // the helper's file name, unique to this run
    QList<QProcess*> m_helpers;
};

void TestProcesses::initTestCase() {
    QVERIFY(m_folder.isValid());
    // Follows links to the real file. If the program is not found the path is empty too, so the
    // single check below covers both cases.
    m_sleep = QFileInfo(QStandardPaths::findExecutable(QStringLiteral("sleep"))).canonicalFilePath();
    QVERIFY(!m_sleep.isEmpty());
    // The random number is written as eight hexadecimal digits padded with zeros, so 31 would give
    // the ending 0000001f.
    m_name = QStringLiteral("QbxCopiaPrueba%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

void TestProcesses::cleanup() {
    for (QProcess* helper : std::as_const(m_helpers)) {
        // Uses kill, not terminate, because one of the helpers ignores SIGTERM. Waiting for the
        // end lets the process be collected before its QProcess is deleted.
        if (helper->state() != QProcess::NotRunning) {
            helper->kill();
            helper->waitForFinished(5000);
        }
        delete helper;
    }
    // The objects are already deleted; leaving their pointers here would free them again after the
    // next test.
    m_helpers.clear();
}

QString TestProcesses::makeCopy(const QString& name) {
    const QString copy = m_folder.filePath(name);
    // Several tests ask for the same name, and QFile::copy refuses to overwrite, so an existing
    // copy is reused. The copy keeps the permissions of the source and can therefore be executed.
    if (!QFile::exists(copy) && !QFile::copy(m_sleep, copy))
        return QString();
    return copy;
}

QProcess* TestProcesses::startHelper(const QString& program, const std::function<void()>& beforeExec) {
    auto* helper = new QProcess;
    // Registered before the start, so that cleanup also frees a helper that never ran.
    m_helpers.append(helper);
    // The function runs in the child process, after the fork and before the program is loaded, so
    // what it changes affects the helper alone.
    if (beforeExec)
        helper->setChildProcessModifier(beforeExec);
    // The argument makes the helper sleep for 600 seconds, long enough that it does not end by
    // itself while a test is watching it.
    helper->start(program, {QStringLiteral("600")});
    return helper->waitForStarted(10000) ? helper : nullptr;
}

QProcess* TestProcesses::startHelperIn(const QString& program, const QString& runtimeFolder,
                                       const QString& temporaryFolder, const std::function<void()>& beforeExec) {
    auto* helper = new QProcess;
    m_helpers.append(helper);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removes the inherited value first, so that an empty runtimeFolder really means a process
    // without the variable and not one with the folder of whoever runs the tests. TMPDIR, in
    // contrast, stays as inherited when no folder is given.
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    if (!runtimeFolder.isEmpty())
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    if (!temporaryFolder.isEmpty())
        environment.insert(QStringLiteral("TMPDIR"), temporaryFolder);
    helper->setProcessEnvironment(environment);
    if (beforeExec)
        helper->setChildProcessModifier(beforeExec);
    helper->start(program, {QStringLiteral("600")});
    return helper->waitForStarted(10000) ? helper : nullptr;
}

QString TestProcesses::runtimeFolder(const QString& name) {
    const QString folder = m_folder.filePath(name);
    // mkpath also succeeds when the folder already exists, so tests can ask for the same name
    // again.
    return QDir().mkpath(folder) ? folder : QString();
}

// Letter case and a final .exe are ignored on both sides, but the rest of the file name must be
// equal, not just contained. A program name given with a folder has to match the folder as well.
// An empty string on either side matches nothing.
void TestProcesses::matchingByExecutableName_data() {
    QTest::addColumn<QString>("exePath");
    QTest::addColumn<QString>("exeName");
    QTest::addColumn<bool>("matches");

    QTest::newRow("same name, program name with .exe") << "/opt/qbx/DuxelClt"
                                                       << "DuxelClt.exe" << true;
    QTest::newRow("other case, other folder") << "/home/ana/bin/duxelclt"
                                              << "DuxelClt.exe" << true;
    QTest::newRow("file with .exe, name without") << "/srv/DUXELCLT.EXE"
                                                  << "DuxelClt" << true;
    QTest::newRow("whole path given") << "/opt/qbx/DuxelClt"
                                      << "/OPT/QBX/duxelclt.exe" << true;
    QTest::newRow("longer name") << "/opt/qbx/DuxelClt2"
                                 << "DuxelClt.exe" << false;
    QTest::newRow("name inside another") << "/opt/qbx/MiDuxelClt"
                                         << "DuxelClt.exe" << false;
    QTest::newRow("other extension") << "/opt/qbx/DuxelClt.exe.bak"
                                     << "DuxelClt.exe" << false;
    QTest::newRow("only the folder has the name") << "/opt/DuxelClt/qbx"
                                                  << "DuxelClt.exe" << false;
    QTest::newRow("whole path of another folder") << "/opt/qbx/DuxelClt"
                                                  << "/usr/DuxelClt.exe" << false;
    QTest::newRow("empty program name") << "/opt/qbx/DuxelClt"
                                        << "" << false;
    QTest::newRow("unknown executable") << ""
                                        << "DuxelClt.exe" << false;
}

void TestProcesses::matchingByExecutableName() {
    QFETCH(QString, exePath);
    QFETCH(QString, exeName);
    QFETCH(bool, matches);
    QCOMPARE(matchesExecutable(exePath, exeName), matches);
}

void TestProcesses::listsOwnProcessesWithTheirExecutable() {
    const QList<ProcessEntry> processes = listOwnProcesses();
    const qint64 own = QCoreApplication::applicationPid();
    // Looks for the test program itself, the one process certain to be running under this account.
    // Both paths are made canonical so that a link on the way to the executable does not make them
    // differ.
    const auto self =
        std::find_if(processes.begin(), processes.end(), [own](const ProcessEntry& p) { return p.pid == own; });
    QVERIFY(self != processes.end());
    QCOMPARE(QFileInfo(self->exePath).canonicalFilePath(),
             QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}

void TestProcesses::endsOtherCopiesButSparesTheGivenProcess() {
    const QString copy = makeCopy(m_name);
    // A name that begins with the whole of m_name, to show that a common prefix is not enough.
    const QString other = makeCopy(m_name + QStringLiteral("Otro"));
    const QString folder = runtimeFolder(QStringLiteral("run"));
    // All four helpers get the same runtime folder, so the name and the spared pid are the only
    // things that tell them apart.
    QProcess* spared = startHelperIn(copy, folder);
    QProcess* ended1 = startHelperIn(copy, folder);
    QProcess* ended2 = startHelperIn(copy, folder);
    QProcess* unrelated = startHelperIn(other, folder);
    // Checked before going on, because a failed start is a null pointer and the next lines use
    // these objects.
    QVERIFY(spared && ended1 && ended2 && unrelated);

    // Another case and the Windows suffix still name the same program.
    QVERIFY(TerminaOtrasCopias(m_name.toUpper() + QStringLiteral(".exe"), spared->processId(), folder));
    QVERIFY(ended1->waitForFinished(10000));
    QVERIFY(ended2->waitForFinished(10000));
    QCOMPARE(spared->state(), QProcess::Running);
    QCOMPARE(unrelated->state(), QProcess::Running);
    // Signal 0 delivers nothing and just tells whether the process exists, which asks the system
    // directly instead of relying on the state kept by QProcess.
    QVERIFY(::kill(static_cast<pid_t>(spared->processId()), 0) == 0);
}

// Each row describes one process as seen by process 100 of account 1000. To count as a copy it
// must be another process, of the same program and account, and be tied to the lock's folder,
// either by its runtime folder or by an open file directly in it.
void TestProcesses::copyOfSameLock_data() {
    QTest::addColumn<qint64>("pid");
    QTest::addColumn<QString>("exePath");
    QTest::addColumn<qint64>("uid");
    QTest::addColumn<QString>("runtimeFolder");
    QTest::addColumn<QStringList>("openFiles");
    QTest::addColumn<QString>("lockFolder");
    QTest::addColumn<bool>("copy");

    // This process is 100, run by account 1000, its lock in /run/user/1000.
    const QString exe = QStringLiteral("/opt/qbx/DuxelClt");
    const QString run = QStringLiteral("/run/user/1000");
    const QString lock = run + QStringLiteral("/QORVIX_QBX.lock");
    QTest::newRow("same account, same runtime folder")
        << qint64(200) << exe << qint64(1000) << run << QStringList{} << run << true;
    QTest::newRow("the same folder spelled otherwise")
        << qint64(200) << exe << qint64(1000) << run + QStringLiteral("/./") << QStringList{} << run << true;
    QTest::newRow("another account, same runtime folder")
        << qint64(200) << exe << qint64(0) << run << QStringList{} << run << false;
    // The account is decisive: even holding the lock file open does not make another account's
    // process a copy.
    QTest::newRow("another account holding the lock file")
        << qint64(200) << exe << qint64(1001) << QString() << QStringList{lock} << run << false;
    QTest::newRow("another session's runtime folder")
        << qint64(200) << exe << qint64(1000) << QStringLiteral("/tmp/runtime-ana") << QStringList{} << run << false;
    // The runtime folder differs, but the open lock file shows that the process uses the same
    // lock.
    QTest::newRow("started elsewhere, holding the lock file")
        << qint64(200) << exe << qint64(1000) << QStringLiteral("/tmp/runtime-ana") << QStringList{lock} << run << true;
    // The open file is in /run/user/1000/otro, a subfolder, and files there do not count.
    QTest::newRow("a file of a folder below the lock's")
        << qint64(200) << exe << qint64(1000) << QStringLiteral("/tmp/runtime-ana")
        << QStringList{run + QStringLiteral("/otro/archivo")} << run << false;
    QTest::newRow("runtime folder unknown, nothing open")
        << qint64(200) << exe << qint64(1000) << QString() << QStringList{} << run << false;
    QTest::newRow("this very process") << qint64(100) << exe << qint64(1000) << run << QStringList{lock} << run
                                       << false;
    QTest::newRow("another program") << qint64(200) << QStringLiteral("/opt/qbx/Otro") << qint64(1000) << run
                                     << QStringList{lock} << run << false;
    // With no lock folder to compare there is no match, even for a process that fits in everything
    // else.
    QTest::newRow("no lock folder") << qint64(200) << exe << qint64(1000) << run << QStringList{} << QString() << false;
}

void TestProcesses::copyOfSameLock() {
    QFETCH(qint64, pid);
    QFETCH(QString, exePath);
    QFETCH(qint64, uid);
    QFETCH(QString, runtimeFolder);
    QFETCH(QStringList, openFiles);
    QFETCH(QString, lockFolder);
    QFETCH(bool, copy);
    // Filled by position: pid, executable, account, runtime folder and open files. Changing the
    // order of the fields in ProcessEntry would change what these rows mean.
    const ProcessEntry process{pid, exePath, uid, runtimeFolder, openFiles};
    QCOMPARE(isCopyOfSameLock(process, QStringLiteral("DuxelClt.exe"), 100, 1000, lockFolder), copy);
}

// Two sessions of one account, each with its own runtime folder: a copy ends the stale copies of
// its own session only.
void TestProcesses::endsOnlyCopiesOfTheSameRuntimeFolder() {
    const QString copy = makeCopy(m_name);
    const QString first = runtimeFolder(QStringLiteral("sesion1"));
    const QString second = runtimeFolder(QStringLiteral("sesion2"));
    const QString temporary = runtimeFolder(QStringLiteral("tmp"));
    QVERIFY(!first.isEmpty() && !second.isEmpty() && !temporary.isEmpty());
    QProcess* stale = startHelperIn(copy, first);
    // The path goes up and back into the same folder and ends in a slash, so it matches only if
    // paths are normalised before being compared.
    QProcess* staleOtherSpelling = startHelperIn(copy, first + QStringLiteral("/../sesion1/"));
    QProcess* otherSession = startHelperIn(copy, second);
    // Without XDG_RUNTIME_DIR the runtime folder is "runtime-<user>" in the temporary folder.
    QProcess* withoutRuntime = startHelperIn(copy, QString(), temporary);
    QVERIFY(stale && staleOtherSpelling && otherSession && withoutRuntime);

    // The spared pid is the test's own, so none of the four helpers is protected by it; the two
    // survivors are saved by their folder alone.
    QVERIFY(TerminaOtrasCopias(m_name, QCoreApplication::applicationPid(), first));
    QVERIFY(stale->waitForFinished(10000));
    QVERIFY(staleOtherSpelling->waitForFinished(10000));
    QCOMPARE(otherSession->state(), QProcess::Running);
    QCOMPARE(withoutRuntime->state(), QProcess::Running);

    const passwd* account = ::getpwuid(::getuid());
    QVERIFY(account);
    // Rebuilds the folder that the helper without XDG_RUNTIME_DIR falls back to, from its TMPDIR
    // and the account's name.
    const QString fallback = temporary + QStringLiteral("/runtime-") + QString::fromLocal8Bit(account->pw_name);
    QVERIFY(QDir().mkpath(fallback));
    // The two stale copies have already ended, so a true result here can come just from the helper
    // that uses the fallback folder.
    QVERIFY(TerminaOtrasCopias(m_name, QCoreApplication::applicationPid(), fallback));
    QVERIFY(withoutRuntime->waitForFinished(10000));
    QCOMPARE(otherSession->state(), QProcess::Running);
}

// Both functions return false when there was nothing to end, which tells that case apart from a
// successful one. The suffix gives a name no helper is started under.
void TestProcesses::endsNothingWhenNoCopyRuns() {
    QVERIFY(!TerminaOtrasCopias(m_name + QStringLiteral("Ninguno"), QCoreApplication::applicationPid(),
                                runtimeFolder(QStringLiteral("run"))));
    QVERIFY(!KillTask(m_name + QStringLiteral("Ninguno")));
}

// KillTask receives a name and neither a pid to spare nor a folder, so both copies must end.
void TestProcesses::killTaskEndsEveryCopy() {
    const QString copy = makeCopy(m_name);
    QProcess* first = startHelper(copy);
    QProcess* second = startHelper(copy);
    QVERIFY(first && second);
    QVERIFY(KillTask(m_name));
    QVERIFY(first->waitForFinished(10000));
    QVERIFY(second->waitForFinished(10000));
}

void TestProcesses::aCopyIgnoringTheRequestIsKilled() {
    // An ignored signal stays ignored when a new program is loaded, so the copy inherits this
    // although its own code knows nothing about it.
    QProcess* stubborn = startHelper(makeCopy(m_name), [] { ::signal(SIGTERM, SIG_IGN); });
    QVERIFY(stubborn);
    QVERIFY(endProcess(stubborn->processId(), 200));
    QVERIFY(stubborn->waitForFinished(10000));
    QCOMPARE(stubborn->exitStatus(), QProcess::CrashExit);
    // For a process ended by a signal, QProcess gives the signal's number as exit code. SIGKILL
    // here shows that the polite request was not what ended it.
    QCOMPARE(stubborn->exitCode(), SIGKILL);
}

void TestProcesses::killProcessEndsOneProcess() {
    QProcess* helper = startHelper(makeCopy(m_name));
    QVERIFY(helper);
    // Saved now because processId() returns 0 once the process has finished.
    const qint64 pid = helper->processId();
    QVERIFY(KillProcess(pid));
    QVERIFY(helper->waitForFinished(10000));
    // SIGTERM as exit code shows that the ordinary request was enough and no forced kill took
    // place.
    QCOMPARE(helper->exitCode(), SIGTERM);
    QVERIFY(!KillProcess(pid)); // gone
}

// The test runs as root, which could signal any process, so the helper survives only if the
// functions themselves leave other accounts alone.
void TestProcesses::anotherUsersCopyIsLeftRunning() {
    if (::geteuid() != 0)
        QSKIP("starting a process as another user needs root");
    // QTemporaryDir creates its folder for the owner alone. The other account needs to enter it to
    // execute the copy.
    QVERIFY(QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadOther | QFile::ExeOther));
    // "nobody" runs the same program, even with the same runtime folder in its environment.
    const QString folder = runtimeFolder(QStringLiteral("run"));
    // The groups are dropped before the user, because after setuid the process no longer has the
    // right to change them. If any call fails the child exits at once instead of running the copy
    // as root.
    QProcess* foreign = startHelperIn(makeCopy(m_name), folder, QString(), [] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(99);
    });
    QVERIFY(foreign);
    const qint64 pid = foreign->processId();
    // Until the program is loaded, /proc still shows the test's own executable. Waiting for the
    // copy's name makes sure the later checks see a process that really matches by name.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().endsWith(m_name),
                             10000);

    for (const ProcessEntry& process : listOwnProcesses())
        QVERIFY(process.pid != pid);
    // Account aside, the helper meets the conditions: same program name and same runtime folder.
    // All three functions must report that they ended nothing.
    QVERIFY(!TerminaOtrasCopias(m_name, QCoreApplication::applicationPid(), folder));
    QVERIFY(!KillTask(m_name));
    QVERIFY(!KillProcess(pid));
    QCOMPARE(foreign->state(), QProcess::Running);
    QVERIFY(::kill(static_cast<pid_t>(pid), 0) == 0);
}

// Creates a QCoreApplication only, so these tests run without a display.
QTEST_GUILESS_MAIN(TestProcesses)
#include "test_processes.moc"
