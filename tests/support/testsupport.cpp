/*
 * Puts resource limits on a process so that tests can see what happens when disk or memory runs
 * out, and loads whole files for them. The file-size limit lasts as long as its object, whose
 * destructor puts back the earlier values. The address-space limit is set only inside a forked
 * child, so the parent keeps its own. The data limit stays on the calling process. Both memory
 * limits start from current use, read from /proc, so they need Linux.
 */
#include "testsupport.h"

#include <QFile>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qbxtest {

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable(QStringLiteral("cannot open %1").arg(path)), __FILE__, __LINE__);
        return {};
    }
    return f.readAll();
}

DiscoLleno::DiscoLleno(long long bytes) {
    rlimit limite{};
    getrlimit(RLIMIT_FSIZE, &limite);
    anterior_ = limite.rlim_cur;
    // Ignored before the limit drops: the signal's default action would end the process instead of
    // letting the write fail with an error.
    senal_ = std::signal(SIGXFSZ, SIG_IGN);
    limite.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limite);
}

DiscoLleno::~DiscoLleno() {
    rlimit limite{};
    getrlimit(RLIMIT_FSIZE, &limite);
    limite.rlim_cur = rlim_t(anterior_);
    setrlimit(RLIMIT_FSIZE, &limite);
    std::signal(SIGXFSZ, senal_);
}

int enMemoriaLimitada(long long bytes, const std::function<int()>& trabajo) {
    // What is mapped now (pages), read before the fork so the child only sets its limit.
    long long mapeado = 0;
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly))
        mapeado = statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
    const pid_t hijo = fork();
    if (hijo == 0) {
        rlimit limite{};
        limite.rlim_cur = limite.rlim_max = rlim_t(mapeado + bytes);
        setrlimit(RLIMIT_AS, &limite);
        int resultado = 0;
        try {
            resultado = trabajo();
        } catch (const std::bad_alloc&) {
            resultado = 101;
        } catch (...) {
            resultado = 100;
        }
        // _exit skips the exit handlers and static destructors inherited from the parent, which
        // must run only there.
        _exit(resultado);
    }
    if (hijo < 0)
        return -1;
    int estado = 0;
    while (waitpid(hijo, &estado, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(estado))
        return WEXITSTATUS(estado);
    // A child ended by signal 11 gives 139.
    return WIFSIGNALED(estado) ? 128 + WTERMSIG(estado) : -1;
}

bool LimitaMemoria(long long bytes) {
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly))
        return false;
    long long enUso = -1;
    for (const QByteArray& linea : estado.readAll().split('\n')) {
        // The figure is in kB: "VmData:  2048 kB" loses its seven-character label and gives 2048 *
        // 1024 = 2097152 bytes.
        if (linea.startsWith("VmData:"))
            enUso = linea.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    if (enUso < 0)
        return false;
    rlimit limite{};
    getrlimit(RLIMIT_DATA, &limite);
    limite.rlim_cur = rlim_t(enUso + bytes);
    return setrlimit(RLIMIT_DATA, &limite) == 0;
}

} // namespace qbxtest
