/*
 * Gives tests a private machine folder and quick new databases, each copied from one template that
 * the first call to copiaBaseNueva creates.
 */
#include "localdb_fixture.h"

#include <QtCore/QFile>
#include <QtTest/QTest>

namespace qbxtest {

void usaCarpetaMaquinaPrivada() {
    QVERIFY(qbxsample::usaCarpetasPrivadas());
}

QString copiaBaseNueva(const QTemporaryDir& carpeta, const QString& nombre) {
    static QTemporaryDir plantillas;
    static const QString plantilla = creaBase(plantillas, QStringLiteral("plantilla.fdb"));
    const QString ruta = carpeta.filePath(nombre);
    // QFile::copy does not overwrite, so each call needs a name not yet used in the folder.
    if (!QFile::copy(plantilla, ruta))
        QTest::qFail(qPrintable(QStringLiteral("cannot copy the database to %1").arg(ruta)), __FILE__, __LINE__);
    return ruta;
}

} // namespace qbxtest
