/*
 * Tests the lock that lets one copy of the program run per folder, and the message by which a
 * second start reaches the running copy. Real second processes are needed for this, so the
 * executable starts itself again through runChild() with --second-copy or --hold-and-die, and the
 * child's exit code carries the result back. Each test gets a folder of its own from init(), so no
 * lock file or socket passes from one test to the next.
 */
#include "qbx_singleinstance.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <unistd.h>

using namespace qbx::platform;

namespace {

// Exit codes of a second copy started by the tests.
enum SecondCopy { TookTheLock = 0, NoHolderFound = 2, MessageSent = 3, MessageNotSent = 4 };

// Child mode "--second-copy": what a second start of the program does with the lock.
int secondCopy(const QString& folder) {
    // Follows the order of a real start: try the lock, then look for a holder, then send to it.
    // The exit code tells at which of these steps it ended.
    SingleInstance instance(folder);
    if (instance.tryAcquire())
        return TookTheLock;
    if (!instance.anotherCopyHolds())
        return NoHolderFound;
    return instance.sendAppMessage() ? MessageSent : MessageNotSent;
}

// Child mode "--hold-and-die": takes the lock and ends without giving it up, as a crash would.
int holdAndDie(const QString& folder) {
    // Never deleted, and _exit() skips destructors and exit handlers, so no cleanup code runs and
    // the lock file and socket stay on disk. The operating system still closes the process's
    // descriptors.
    auto* instance = new SingleInstance(folder);
    if (!instance->tryAcquire())
        return 1;
    ::_exit(0);
}

// Runs this same executable in a child mode and waits for its end. The failures are negative, -1
// for a child that did not finish in 30 s and -2 for a crash, so they cannot be mistaken for a
// SecondCopy value.
int runChild(const QString& mode, const QString& folder) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {mode, folder});
    if (!child.waitForFinished(30000))
        return -1;
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void init();

    void secondCopyHandsOverToTheRunningOne();
    void lockIsFreeAgainAfterRelease();
    void lockOfACrashedCopyIsTakenOver();
    void onlyTheMessageCounts();
    void nothingListensWithoutARunningCopy();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestSingleInstance::init() {
    // Assigning the new folder destroys the previous one and deletes its contents.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestSingleInstance::secondCopyHandsOverToTheRunningOne() {
    SingleInstance running(m_folder->path());
    QVERIFY(running.tryAcquire());
    QVERIFY(running.isHeld());
    // The question is about other copies: the holder's own lock does not count.
    QVERIFY(!running.anotherCopyHolds());
    QSignalSpy restored(&running, &SingleInstance::appMessageReceived);

    QCOMPARE(runChild(QStringLiteral("--second-copy"), m_folder->path()), int(MessageSent));
    // wait() answers true just for a signal emitted while it waits, so the count covers one that
    // had already come. The exact count after it also rules out a message delivered twice.
    QVERIFY(restored.wait(10000) || restored.count() == 1);
    QCOMPARE(restored.count(), 1);
    QVERIFY(running.isHeld()); // the running copy keeps the lock
}

void TestSingleInstance::lockIsFreeAgainAfterRelease() {
    SingleInstance running(m_folder->path());
    QVERIFY(running.tryAcquire());
    running.release();
    QVERIFY(!running.isHeld());
    QCOMPARE(runChild(QStringLiteral("--second-copy"), m_folder->path()), int(TookTheLock));
    // The second copy has ended, and with it its hold.
    QVERIFY(!running.anotherCopyHolds());
    QVERIFY(running.tryAcquire());
}

void TestSingleInstance::lockOfACrashedCopyIsTakenOver() {
    QCOMPARE(runChild(QStringLiteral("--hold-and-die"), m_folder->path()), 0);
    SingleInstance next(m_folder->path());
    // Both leftovers must be there, or the test would prove nothing about a crash. The checks
    // after them show that files on disk alone do not count as a holder.
    QVERIFY(QFile::exists(next.lockFilePath()));
    QVERIFY(QFile::exists(next.serverPath()));
    QVERIFY(!next.anotherCopyHolds());
    QVERIFY(next.tryAcquire());

    // The socket the dead copy left behind was replaced: messages reach the new holder.
    QSignalSpy restored(&next, &SingleInstance::appMessageReceived);
    QCOMPARE(runChild(QStringLiteral("--second-copy"), m_folder->path()), int(MessageSent));
    QVERIFY(restored.wait(10000) || restored.count() == 1);
}

void TestSingleInstance::onlyTheMessageCounts() {
    SingleInstance running(m_folder->path());
    QVERIFY(running.tryAcquire());
    QSignalSpy restored(&running, &SingleInstance::appMessageReceived);

    // Three near misses: a shorter line, another line with the same beginning, and 200 bytes with
    // no line end at all.
    for (const QByteArray& other :
         {QByteArray("QORVIX_QBX\n"), QByteArray("QORVIX_QBX_App_Message_X\n"), QByteArray(200, 'A')}) {
        QLocalSocket client;
        client.connectToServer(running.serverPath());
        QVERIFY(client.waitForConnected(5000));
        client.write(other);
        client.flush();
        // The running copy closes the connection once it has judged what it got.
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 10000);
    }
    QCOMPARE(restored.count(), 0);
}

void TestSingleInstance::nothingListensWithoutARunningCopy() {
    SingleInstance alone(m_folder->path());
    QVERIFY(!alone.anotherCopyHolds());
    QVERIFY(!alone.sendAppMessage(1000));
}

// The child modes return before QtTest sees the arguments, since it would reject them as unknown
// options.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--second-copy") == 0)
        return secondCopy(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--hold-and-die") == 0)
        return holdAndDie(QString::fromLocal8Bit(argv[2]));
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_singleinstance.moc"
