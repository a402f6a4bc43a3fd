#pragma once
// One running copy of the program per user. The copy that takes the lock "QORVIX_QBX" (a lock file
// in the user's runtime folder) listens on a local socket for the message "QORVIX_QBX_App_Message";
// a later copy that finds the lock taken may send that message, and the running copy then emits
// appMessageReceived() (its main window restores itself and comes to the front). The lock and the
// socket live in a folder only the user can enter, so only the user's own copies take part.

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace qbx::platform {

inline constexpr QLatin1StringView kSingleInstanceName{"QORVIX_QBX"};
inline constexpr QLatin1StringView kAppMessageName{"QORVIX_QBX_App_Message"};

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // runtimeFolder: where the lock and the socket live; the user's runtime folder when empty.
    explicit SingleInstance(const QString& runtimeFolder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock when no running copy holds it, and starts listening for the message. True when
    // this copy holds the lock (also when it held it already).
    bool tryAcquire();
    bool isHeld() const;
    // Whether another running copy holds the lock.
    bool anotherCopyHolds() const;
    // Gives the lock up and stops listening (the program's end, or before trying again).
    void release();

    // Sends the message to the copy that holds the lock and waits until it is delivered, at most
    // timeoutMs. False when no copy listens.
    bool sendAppMessage(int timeoutMs = 2000) const;

    QString folder() const { return m_folder; }
    QString lockFilePath() const;
    QString serverPath() const;

signals:
    void appMessageReceived();

private:
    void acceptConnections();
    void readMessage(QLocalSocket* socket);

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace qbx::platform
