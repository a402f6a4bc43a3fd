#include "testsupport.h"

#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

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

bool LimitaMemoria(long long bytes) {
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly))
        return false;
    long long enUso = -1;
    for (const QByteArray& linea : estado.readAll().split('\n')) {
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
