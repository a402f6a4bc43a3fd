/*
 * Keeps one copy of the program running and carries a message to it from later copies. The lock
 * file alone decides which copy is the running one; the local socket is set up after the lock is
 * taken and just delivers the message. On the receiving side acceptConnections hands each
 * connection to readMessage, which emits appMessageReceived when the expected line arrives. A
 * later copy uses sendAppMessage, and release undoes what tryAcquire set up.
 */
#include "qbx_singleinstance.h"

#include "qbx_logger.h"
#include "qbx_machinefolder.h"

#include <QtCore/QLockFile>
#include <QtCore/QStandardPaths>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

namespace qbx::platform {

namespace {

// Nothing but the message's name and a line break is expected; anything longer is not the message.
constexpr qsizetype kMaxMessageBytes = 64;

// Sender and receiver both build the line here, so they compare equal. The line break tells
// readMessage that the message is complete.
QByteArray messageLine() {
    return QByteArray(kAppMessageName.data(), kAppMessageName.size()) + '\n';
}

} // namespace

SingleInstance::SingleInstance(const QString& runtimeFolder, QObject* parent)
    : QObject(parent),
      m_folder(runtimeFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                                       : runtimeFolder) {}

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::lockFilePath() const {
    return m_folder + QLatin1Char('/') + kSingleInstanceName + QStringLiteral(".lock");
}

QString SingleInstance::serverPath() const {
    return m_folder + QLatin1Char('/') + kAppMessageName;
}

bool SingleInstance::tryAcquire() {
    if (isHeld())
        return true;
    if (m_folder.isEmpty() || !ensureFolder(m_folder))
        return false;
    auto lock = std::make_unique<QLockFile>(lockFilePath());
    // A running copy holds the lock for as long as it runs; only a dead holder's lock is stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);

    m_server = new QLocalServer(this);
    // Has to come before listen(), which applies the access restriction when it creates the
    // socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a copy that crashed is ours to remove: this copy holds the lock.
    QLocalServer::removeServer(serverPath());
    // A failure to listen is logged and no more: this copy still holds the lock and the result
    // stays true, but later copies cannot reach it.
    if (!m_server->listen(serverPath()))
        qCWarning(lcQbxPlatform).noquote()
            << QStringLiteral("No se puede escuchar en '%1': %2").arg(serverPath(), m_server->errorString());
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

bool SingleInstance::isHeld() const {
    return m_lock && m_lock->isLocked();
}

bool SingleInstance::anotherCopyHolds() const {
    if (isHeld() || m_folder.isEmpty())
        return false;
    QLockFile probe(lockFilePath());
    probe.setStaleLockTime(0);
    // A free lock is taken for a moment and given back, so the answer describes just this instant.
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    // Other errors, such as a folder that cannot be written, do not prove that a copy is running
    // and give false.
    return probe.error() == QLockFile::LockFailedError;
}

void SingleInstance::release() {
    // The server goes first, so the socket path is no longer in use by the time another copy can
    // take the lock.
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

bool SingleInstance::sendAppMessage(int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(serverPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(messageLine());
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    // The disconnect may already be complete, and waiting on an unconnected socket is not allowed.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        // Bytes that came in before readyRead was connected may raise no further signal, so they
        // are read here.
        if (socket->bytesAvailable() > 0)
            readMessage(socket);
    }
}

void SingleInstance::readMessage(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        // A partial line is left to grow until the next readyRead; past 64 bytes the connection is
        // dropped.
        if (socket->bytesAvailable() > kMaxMessageBytes)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kMaxMessageBytes + 1);
    socket->disconnectFromServer();
    if (line == messageLine())
        emit appMessageReceived();
}

} // namespace qbx::platform
