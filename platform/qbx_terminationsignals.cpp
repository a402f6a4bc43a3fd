/*
 * Turns SIGTERM and SIGINT into a Qt signal. The handler puts the signal number into one end of a
 * socket pair, and a notifier on the other end makes the event loop call readPending(), which
 * emits it. The process-wide g_writeEnd links the two sides and shows that an object is already in
 * charge. Another component can replace the handlers, so the code asks the system who holds them
 * instead of remembering it.
 */
#include "qbx_terminationsignals.h"

#include "qbx_logger.h"

#include <QtCore/QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qbx::platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// The write end the handler uses; -1 when no object is installed.
std::atomic<int> g_writeEnd{-1};

void onTerminationSignal(int signalNumber) {
    // errno belongs to the interrupted code, which may be about to test it, so the value write()
    // may change is put back.
    const int saved = errno;
    const int fd = g_writeEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // Non-blocking: with the pipe full the request is already pending.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

bool handlerIsOurs(int signalNumber) {
    // With SA_SIGINFO set the action holds sa_sigaction instead, so sa_handler is compared only
    // without that flag.
    struct sigaction current {};
    return ::sigaction(signalNumber, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == onTerminationSignal;
}

bool installHandler(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(signalNumber, &action, nullptr) == 0;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (g_writeEnd.load() >= 0) {
        qCWarning(lcQbxPlatform) << "TerminationSignals: another object handles the signals already";
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0) {
        qCWarning(lcQbxPlatform) << "TerminationSignals: no socket pair:" << strerror(errno);
        m_fds[0] = m_fds[1] = -1;
        return;
    }
    m_owner = true;
    // The descriptor is published before reinstall(), so the first signal handled already has
    // somewhere to go.
    g_writeEnd.store(m_fds[1]);
    m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    reinstall();
}

TerminationSignals::~TerminationSignals() {
    if (!m_owner)
        return;
    for (const int signalNumber : kSignals) {
        // A handler that another component has put in since is left in place.
        if (handlerIsOurs(signalNumber))
            ::signal(signalNumber, SIG_DFL);
    }
    g_writeEnd.store(-1);
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

bool TerminationSignals::isInstalled() const {
    if (!m_owner)
        return false;
    for (const int signalNumber : kSignals) {
        if (!handlerIsOurs(signalNumber))
            return false;
    }
    return true;
}

bool TerminationSignals::reinstall() {
    if (!m_owner)
        return false;
    bool ok = true;
    for (const int signalNumber : kSignals) {
        // installHandler() stands before &&, so the second signal is still tried after the first
        // one fails.
        if (!handlerIsOurs(signalNumber))
            ok = installHandler(signalNumber) && ok;
    }
    return ok;
}

void TerminationSignals::takeBackAfter(const std::function<void()>& load) {
    sigset_t held;
    sigset_t previous;
    sigemptyset(&held);
    for (const int signalNumber : kSignals)
        sigaddset(&held, signalNumber);
    // Threads the component starts meanwhile inherit the mask, so they hold the signals too.
    pthread_sigmask(SIG_BLOCK, &held, &previous);
    load();
    reinstall();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void TerminationSignals::readPending() {
    unsigned char bytes[16];
    ssize_t count = 0;
    // One activation may cover several signals. The loop ends when the non-blocking read finds the
    // socket empty and returns -1.
    while ((count = ::read(m_fds[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            emit terminationRequested(bytes[i]);
    }
}

} // namespace qbx::platform
