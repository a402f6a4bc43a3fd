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

} // namespace qbxtest
