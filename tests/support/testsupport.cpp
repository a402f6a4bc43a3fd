#include "testsupport.h"

#include <QFile>
#include <QTest>

namespace qbxtest {

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable(QStringLiteral("cannot open %1").arg(path)), __FILE__, __LINE__);
        return {};
    }
    return f.readAll();
}

} // namespace qbxtest
