// The rights the program gives what it makes in the machine folder, and the files it refuses to
// use because any account of the machine could read or change them.

#include "qbx_firebird.h"
#include "qbx_machinefolder.h"
#include "qbx_registry.h"
#include "qbx_secret.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <sys/stat.h>

using namespace qbx::platform;

namespace {

const QString kKey = QString(kQbxRegistryKey);

// The mode bits of a file (permissions, setgid), -1 when it cannot be read.
int modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

gid_t groupOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_gid;
}

QString octal(int mode) {
    return QString::number(mode, 8);
}

void writeSetting(const QString& value) {
    Registry registry(RegistryRoot::LocalMachine);
    QVERIFY2(registry.openKey(kKey, true), qPrintable(registry.errorString()));
    registry.writeString(QStringLiteral("UserName"), value);
    registry.closeKey();
}

} // namespace

class TestMachineFolder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void filesAreForTheOwnerAndTheGroupOnly();
    void filesOpenToOtherAccountsAreRefused_data();
    void filesOpenToOtherAccountsAreRefused();
    void unusableFolderIsNamedWithTheGroup();
    void foldersWrittenByOtherAccountsAreRefused_data();
    void foldersWrittenByOtherAccountsAreRefused();

private:
    QTemporaryDir m_root;
    QString m_machineDir;
};

void TestMachineFolder::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_root.isValid());
    // One machine folder for the whole run: the engine reads its lock folder once per process.
    m_machineDir = m_root.filePath(QStringLiteral("machine"));
    qputenv("QBX_MACHINE_DIR", m_machineDir.toLocal8Bit());
}

void TestMachineFolder::init() {
    qputenv("QBX_MACHINE_DIR", m_machineDir.toLocal8Bit());
    QFile::remove(Registry::storeFilePath(RegistryRoot::LocalMachine));
    QFile::remove(workstationKeyFile());
}

void TestMachineFolder::filesAreForTheOwnerAndTheGroupOnly() {
    QVERIFY(QDir(m_machineDir).removeRecursively());
    // The program makes the folder itself when it is not installed: shared with the group, setgid.
    QVERIFY(prepareFirebirdEnvironment());
    QCOMPARE(octal(modeOf(m_machineDir)), octal(kSharedFolderMode));
    QCOMPARE(octal(modeOf(firebirdLockFolder())), octal(kSharedFolderMode));

    writeSetting(QStringLiteral("ana"));
    QCOMPARE(octal(modeOf(Registry::storeFilePath(RegistryRoot::LocalMachine))), octal(0660));
    // Rewritten by another run it keeps its mode.
    writeSetting(QStringLiteral("luis"));
    QCOMPARE(octal(modeOf(Registry::storeFilePath(RegistryRoot::LocalMachine))), octal(0660));

    const QString secret = protectSecret(QStringLiteral("clave"));
    QCOMPARE(octal(modeOf(workstationKeyFile())), octal(0640));
    QCOMPARE(unprotectSecret(secret), QStringLiteral("clave"));

    // The engine picks a new database's owner and mode itself; the program gives it to the group.
    FirebirdDatabaseParams params;
    params.database = m_machineDir + QStringLiteral("/datos.fdb");
    params.password = QStringLiteral("masterkey");
    createFirebirdDatabase(params);
    QCOMPARE(octal(modeOf(params.database)), octal(0660));
    QCOMPARE(groupOf(params.database), groupOf(m_machineDir));
    QCOMPARE(machineFolderProblem(), QString());
}

void TestMachineFolder::filesOpenToOtherAccountsAreRefused_data() {
    QTest::addColumn<bool>("key"); // the workstation key, else the shared settings
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("refused");
    QTest::newRow("settings written by everybody") << false << 0666 << true;
    QTest::newRow("settings written by others only") << false << 0662 << true;
    QTest::newRow("settings read by others") << false << 0664 << false;
    QTest::newRow("settings of the group") << false << 0660 << false;
    QTest::newRow("key read by everybody") << true << 0644 << true;
    QTest::newRow("key read by others only") << true << 0604 << true;
    QTest::newRow("key of the group") << true << 0640 << false;
    QTest::newRow("key of the owner") << true << 0600 << false;
}

void TestMachineFolder::filesOpenToOtherAccountsAreRefused() {
    QFETCH(bool, key);
    QFETCH(int, mode);
    QFETCH(bool, refused);

    writeSetting(QStringLiteral("ana"));
    const QString secret = protectSecret(QStringLiteral("clave"));
    const QString file = key ? workstationKeyFile() : Registry::storeFilePath(RegistryRoot::LocalMachine);
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), static_cast<mode_t>(mode)), 0);

    // The start-up check says so, naming the file and the group.
    const QString problem = machineFolderProblem();
    QCOMPARE(problem.isEmpty(), !refused);
    if (refused) {
        QVERIFY2(problem.contains(file) && problem.contains(QStringLiteral("'qbx'")), qPrintable(problem));
        QVERIFY(problem.contains(key ? QStringLiteral("leer") : QStringLiteral("modificar")));
    }

    // And the file itself is not used.
    if (key) {
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(PlatformError, unprotectSecret(secret));
            QVERIFY_THROWS_EXCEPTION(PlatformError, protectSecret(QStringLiteral("otra")));
        } else {
            QCOMPARE(unprotectSecret(secret), QStringLiteral("clave"));
        }
    } else {
        Registry registry(RegistryRoot::LocalMachine);
        QCOMPARE(registry.openKeyReadOnly(kKey), !refused);
        if (refused) {
            QCOMPARE(registry.errorString(), problem);
            QVERIFY(!registry.openKey(kKey, true));
        } else {
            QCOMPARE(registry.readString(QStringLiteral("UserName")), QStringLiteral("ana"));
        }
    }
}

void TestMachineFolder::unusableFolderIsNamedWithTheGroup() {
    // A folder below a plain file: nobody, root included, can make or enter it.
    const QString blocker = m_root.filePath(QStringLiteral("plain-file"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = blocker + QStringLiteral("/qbx");
    qputenv("QBX_MACHINE_DIR", folder.toLocal8Bit());
    const QString problem = machineFolderProblem();
    QVERIFY2(problem.contains(folder) && problem.contains(QStringLiteral("grupo 'qbx'")), qPrintable(problem));
}

void TestMachineFolder::foldersWrittenByOtherAccountsAreRefused_data() {
    QTest::addColumn<bool>("lock"); // the engine's lock folder, else the machine folder
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("refused");
    QTest::newRow("left over by an old installation") << false << 0777 << true;
    QTest::newRow("written by others, sticky") << false << 01777 << true;
    QTest::newRow("written by others only") << false << 02772 << true;
    QTest::newRow("entered by others") << false << 02775 << false;
    QTest::newRow("of the group") << false << 02770 << false;
    QTest::newRow("lock folder written by everybody") << true << 0777 << true;
    QTest::newRow("lock folder of the group") << true << 02770 << false;
}

void TestMachineFolder::foldersWrittenByOtherAccountsAreRefused() {
    QFETCH(bool, lock);
    QFETCH(int, mode);
    QFETCH(bool, refused);
    QVERIFY(prepareFirebirdEnvironment());
    const QString folder = lock ? firebirdLockFolder() : m_machineDir;
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), static_cast<mode_t>(mode)), 0);
    const QString problem = machineFolderProblem();
    ::chmod(QFile::encodeName(folder).constData(), kSharedFolderMode);
    QCOMPARE(problem.isEmpty(), !refused);
    if (refused)
        QVERIFY2(problem.contains(QStringLiteral("'%1'").arg(folder)) && problem.contains(QStringLiteral("'qbx'")) &&
                     problem.contains(QStringLiteral("chmod 2770")),
                 qPrintable(problem));
}

QTEST_GUILESS_MAIN(TestMachineFolder)
#include "test_machinefolder.moc"
