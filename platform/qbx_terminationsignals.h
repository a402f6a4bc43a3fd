#pragma once
// Ending the program on SIGTERM (a logout, a shutdown, kill) and SIGINT (Ctrl+C) through its own
// orderly path instead of the default, which ends the process at once. The handler only writes one
// byte to a socket pair, which is safe in a signal handler; the event loop reads it and emits
// terminationRequested(), where the program closes its main window as a user would.
//
// The embedded Firebird engine installs handlers of its own for both signals when it first loads
// in a process (its first attachment, even a failed one; later attachments leave them alone), so
// the program loads the engine through takeBackAfter().

#include <QtCore/QObject>

#include <functional>

class QSocketNotifier;

namespace qbx::platform {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers. Only one object may exist at a time; a second one installs nothing
    // and isInstalled() tells so.
    explicit TerminationSignals(QObject* parent = nullptr);
    // Gives both signals their default action back.
    ~TerminationSignals() override;

    // Whether both signals are handled by this object right now.
    bool isInstalled() const;
    // Takes both signals back when another component has replaced the handlers. False when this
    // object could not install them at all.
    bool reinstall();
    // Runs load (which lets a component such as the database engine install handlers of its own)
    // with both signals held back in the calling thread, takes them back, then lets a signal that
    // came meanwhile through: to this object's handler, not to the component's.
    void takeBackAfter(const std::function<void()>& load);

signals:
    void terminationRequested(int signalNumber);

private:
    void readPending();

    int m_fds[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    bool m_owner = false;
};

} // namespace qbx::platform
