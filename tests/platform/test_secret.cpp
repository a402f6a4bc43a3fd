/*
 * Tests the sealing of settings secrets: a text is sealed with a key file kept in the machine
 * folder and must read back unchanged, while damaged values, a missing key or a different key must
 * end in a PlatformError. The key file is the state that the cases share, so init() points
 * QBX_MACHINE_DIR at a scratch folder and deletes it before a case runs. The program is also its
 * own helper: started with --protect it seals one text, prints it and exits, which lets a test
 * race several processes for the first key.
 */
#include "qbx_secret.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <cstdio>

using namespace qbx::platform;

namespace {

// Gives an empty array when the file cannot be opened, so a missing key file shows up as a wrong
// size in the caller's check.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Child mode: protects the text and prints the stored value.
int protectAsChild(const QString& secret) {
    try {
        // No line end is added, because the parent passes the whole output to unprotectSecret() as
        // it stands.
        std::fputs(qPrintable(protectSecret(secret)), stdout);
        return 0;
    } catch (const PlatformError&) {
        return 2;
    }
}

} // namespace

class TestSecret : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void protectedValuesReadBack_data();
    void protectedValuesReadBack();
    void clearTextFromOlderSettingsReadsAsIs_data();
    void clearTextFromOlderSettingsReadsAsIs();
    void keyIsMadeOnceAndReadByTheGroup();
    void damagedValuesFail_data();
    void damagedValuesFail();
    void anotherWorkstationsKeyFails();
    void unwritableMachineFolderStoresNothing();
    void processesStartingTogetherShareOneKey();

private:
    QTemporaryDir m_root;
    QString m_machineDir;
};

void TestSecret::initTestCase() {
    QVERIFY(m_root.isValid());
    m_machineDir = m_root.filePath(QStringLiteral("machine"));
}

// QtTest runs this before each test function and each data row. The variable is set again here
// because unwritableMachineFolderStoresNothing() points it elsewhere, and removing the folder
// takes the key with it, so a case starts without one.
void TestSecret::init() {
    qputenv("QBX_MACHINE_DIR", m_machineDir.toLocal8Bit());
    QDir(m_machineDir).removeRecursively();
}

void TestSecret::protectedValuesReadBack_data() {
    QTest::addColumn<QString>("secret");
    QTest::newRow("ascii") << QStringLiteral("s3cr3t-Remote");
    QTest::newRow("accents and symbols") << QStringLiteral("contraseña ñÑ € \"'\\");
    QTest::newRow("one character") << QStringLiteral("x");
    QTest::newRow("long") << QString(2000, QLatin1Char('k'));
}

void TestSecret::protectedValuesReadBack() {
    QFETCH(QString, secret);
    const QString stored = protectSecret(secret);
    QVERIFY(isProtectedSecret(stored));
    QVERIFY(stored.startsWith(QStringLiteral("QBXP1:")));
    // Skips the six characters of "QBXP1:"; the rest is Base64.
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(6).toLatin1());
    // A short text can turn up in random bytes by chance: "x" seals to 12 + 1 + 16 = 29 bytes, and
    // about one time in nine one of them would be an "x".
    if (secret.size() >= 8)
        QVERIFY(!sealed.contains(secret.toUtf8()));
    QCOMPARE(unprotectSecret(stored), secret);
    // A fresh nonce each time: equal secrets do not give equal stored values.
    const QString again = protectSecret(secret);
    QVERIFY(again != stored);
    QCOMPARE(unprotectSecret(again), secret);
}

void TestSecret::clearTextFromOlderSettingsReadsAsIs_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("password") << QStringLiteral("clave123");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces kept") << QStringLiteral(" clave ");
    // The prefix is matched with its case, so this counts as clear text and comes back untouched.
    QTest::newRow("prefix in another case") << QStringLiteral("qbxp1:abc");
}

void TestSecret::clearTextFromOlderSettingsReadsAsIs() {
    QFETCH(QString, stored);
    QVERIFY(!isProtectedSecret(stored));
    QCOMPARE(unprotectSecret(stored), stored);
    QVERIFY(!QFile::exists(workstationKeyFile())); // reading clear text needs no key
}

void TestSecret::keyIsMadeOnceAndReadByTheGroup() {
    QCOMPARE(protectSecret(QString()), QString()); // an empty secret needs no key
    QVERIFY(!QFile::exists(workstationKeyFile()));

    const QString first = protectSecret(QStringLiteral("uno"));
    const QByteArray key = fileBytes(workstationKeyFile());
    QCOMPARE(key.size(), 32);
    const QFile::Permissions permissions = QFile::permissions(workstationKeyFile());
    // This is mode 0640. Qt reports the owner's rights a second time as the User flags when the
    // caller owns the file, so both sets belong in the expected value.
    QCOMPARE(permissions, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);

    protectSecret(QStringLiteral("dos"));
    QCOMPARE(fileBytes(workstationKeyFile()), key);
    // A value sealed before the second call still opens, which it could not if that call had
    // replaced the key.
    QCOMPARE(unprotectSecret(first), QStringLiteral("uno"));
}

void TestSecret::damagedValuesFail_data() {
    QTest::addColumn<int>("flipAt");      // byte of the decoded value to change; -1: none
    QTest::addColumn<int>("keepBytes");   // bytes of the decoded value to keep; -1: all
    QTest::addColumn<QString>("literal"); // used instead when not empty

    // Offsets follow the layout checked in damagedValuesFail(): nonce in bytes 0 to 11, ciphertext
    // in 12 to 29, tag in 30 to 45. So 14 hits the third ciphertext byte and 30 the first tag
    // byte.
    QTest::newRow("nonce changed") << 0 << -1 << QString();
    QTest::newRow("ciphertext changed") << 14 << -1 << QString();
    QTest::newRow("tag changed") << 30 << -1 << QString();
    QTest::newRow("tag cut off") << -1 << 20 << QString();
    QTest::newRow("shorter than nonce and tag") << -1 << 10 << QString();
    QTest::newRow("not Base64") << -1 << -1 << QStringLiteral("QBXP1:@@@@");
    QTest::newRow("prefix only") << -1 << -1 << QStringLiteral("QBXP1:");
}

void TestSecret::damagedValuesFail() {
    QFETCH(int, flipAt);
    QFETCH(int, keepBytes);
    QFETCH(QString, literal);
    // Sealed even for the rows that use a literal, so that a key exists and the failure comes from
    // the value, not from a missing key.
    const QString stored = protectSecret(QStringLiteral("clave-del-servidor"));
    QString damaged = literal;
    if (damaged.isEmpty()) {
        QByteArray bytes = QByteArray::fromBase64(stored.mid(6).toLatin1());
        // Nonce, the 18 bytes of "clave-del-servidor" and tag, 46 in all. The offsets in the data
        // rows depend on these sizes, so a change of format or text has to change them too.
        QCOMPARE(bytes.size(), 12 + 18 + 16);
        if (flipAt >= 0)
            bytes[flipAt] = static_cast<char>(bytes.at(flipAt) ^ 0x01);
        if (keepBytes >= 0)
            bytes.truncate(keepBytes);
        damaged = QStringLiteral("QBXP1:") + QString::fromLatin1(bytes.toBase64());
    }
    try {
        unprotectSecret(damaged);
        QFAIL("a damaged value was accepted");
    } catch (const PlatformError& e) {
        // The error text may end up in front of a user or in a log, so it must not carry the
        // secret.
        QVERIFY(!e.message().contains(QStringLiteral("clave-del-servidor")));
    }
}

void TestSecret::anotherWorkstationsKeyFails() {
    const QString stored = protectSecret(QStringLiteral("uno"));
    QFile::remove(workstationKeyFile());
    QVERIFY_THROWS_EXCEPTION(PlatformError, unprotectSecret(stored)); // no key at all
    protectSecret(QStringLiteral("otro"));                            // makes a new key
    QVERIFY_THROWS_EXCEPTION(PlatformError, unprotectSecret(stored));
}

void TestSecret::unwritableMachineFolderStoresNothing() {
    // A folder cannot be made below a regular file, even by root, so this fails whatever account
    // runs the tests; taking away write permission would not stop root.
    const QString blocker = m_root.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("QBX_MACHINE_DIR", (blocker + QStringLiteral("/qbx")).toLocal8Bit());
    QVERIFY_THROWS_EXCEPTION(PlatformError, protectSecret(QStringLiteral("clave")));
    QVERIFY(!QFile::exists(workstationKeyFile()));
}

// The children inherit QBX_MACHINE_DIR and start() does not wait for them, so the four can all
// find no key and try to make one. If a child sealed with a key that another then replaced, its
// value would fail to open here with the key left on disk.
void TestSecret::processesStartingTogetherShareOneKey() {
    QList<QProcess*> children;
    for (int i = 0; i < 4; ++i) {
        auto* child = new QProcess(this);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--protect"), QStringLiteral("clave%1").arg(i)});
        children.append(child);
    }
    for (int i = 0; i < children.size(); ++i) {
        QVERIFY(children[i]->waitForFinished(60000));
        QCOMPARE(children[i]->exitCode(), 0);
        QCOMPARE(unprotectSecret(QString::fromLatin1(children[i]->readAllStandardOutput())),
                 QStringLiteral("clave%1").arg(i));
    }
    qDeleteAll(children);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Must come before QTest::qExec(), which would take --protect for a test option.
    if (argc == 3 && qstrcmp(argv[1], "--protect") == 0)
        return protectAsChild(QString::fromLocal8Bit(argv[2]));
    TestSecret test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_secret.moc"
