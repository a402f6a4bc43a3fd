// The S3 client against hostile storage peers on the loopback: a download is written through to
// its file and stops at the size the storage declared (one that declares none is not written),
// and a trickled upload or download ends at the client's wait counted from its start.

#include "par_hostil.h"
#include "qbx_s3cliente.h"

#include <QtCore/QTemporaryFile>
#include <QtTest/QTest>

using namespace qbx::platform::s3;
using qbxtest::ParHostil;

Q_DECLARE_METATYPE(ParHostil::Guion)

namespace {

Credencial credencial() {
    Credencial c;
    c.ClaveAcceso = QStringLiteral("CLAVE");
    c.Secreto = QStringLiteral("secreto");
    return c;
}

constexpr qint64 kMB = 1024 * 1024;

} // namespace

class TestS3Limites : public QObject {
    Q_OBJECT
private slots:
    void descargaSeDetieneEnElTamanoDeclarado_data();
    void descargaSeDetieneEnElTamanoDeclarado();
    void goteoTerminaEnElPlazo_data();
    void goteoTerminaEnElPlazo();
};

void TestS3Limites::descargaSeDetieneEnElTamanoDeclarado_data() {
    QTest::addColumn<ParHostil::Guion>("guion");
    QTest::addColumn<QString>("texto"); // empty: the download goes through
    QTest::addColumn<qint64>("escritos");

    ParHostil::Guion entera;
    entera.relleno = 3 * kMB + 5;
    entera.patron = "0123456789abcdef";
    QTest::newRow("declared and sent whole") << entera << QString() << entera.relleno;

    // A body in chunks overrides its Content-Length: it goes on past it.
    ParHostil::Guion pasada;
    pasada.largoDeclarado = 2 * kMB;
    pasada.troceado = true;
    pasada.relleno = 128 * kMB;
    QTest::newRow("chunked past its declared size")
        << pasada << "La descarga excede el tamaño que declaró el almacenamiento (2097152 bytes)." << 2 * kMB;

    ParHostil::Guion sinFin;
    sinFin.largoDeclarado = -1;
    sinFin.relleno = 128 * kMB;
    QTest::newRow("no declared size, no end")
        << sinFin << "El almacenamiento no declaró el tamaño de la descarga." << qint64(0);
}

void TestS3Limites::descargaSeDetieneEnElTamanoDeclarado() {
    QFETCH(ParHostil::Guion, guion);
    QFETCH(QString, texto);
    QFETCH(qint64, escritos);
    ParHostil par;
    par.responde(guion);
    ClienteS3 s3(QUrl(par.base()), credencial(), QNetworkProxy(QNetworkProxy::NoProxy));
    QTemporaryFile archivo;
    QVERIFY(archivo.open());
    const Resultado r = s3.Descarga(QStringLiteral("cubeta"), QStringLiteral("1/a.bck.zip"), archivo);
    QVERIFY(archivo.flush());
    QCOMPARE(r.Texto, texto);
    QCOMPARE(r.Ok, texto.isEmpty());
    QCOMPARE(r.Excepcion, !texto.isEmpty());
    // Nothing past the declared size reached the file, and the peer was stopped long before its end.
    QVERIFY2(archivo.size() <= escritos, qPrintable(QString::number(archivo.size())));
    if (texto.isEmpty()) {
        QCOMPARE(archivo.size(), escritos);
        QVERIFY(par.completo);
    } else {
        QTRY_VERIFY(par.clienteSeFue);
        QVERIFY2(par.enviados < escritos + 64 * kMB, qPrintable(QString::number(par.enviados)));
    }
}

void TestS3Limites::goteoTerminaEnElPlazo_data() {
    QTest::addColumn<bool>("descarga");
    QTest::newRow("upload") << false;
    QTest::newRow("download") << true;
}

void TestS3Limites::goteoTerminaEnElPlazo() {
    QFETCH(bool, descarga);
    ParHostil par;
    ParHostil::Guion g;
    // One byte every 50 ms: 10 s for the whole answer, each byte well within the wait.
    g.relleno = 200;
    g.intervaloMs = 50;
    par.responde(g);
    ClienteS3 s3(QUrl(par.base()), credencial(), QNetworkProxy(QNetworkProxy::NoProxy), 500);
    QTemporaryFile archivo;
    QVERIFY(archivo.open());
    const Resultado r = descarga ? s3.Descarga(QStringLiteral("cubeta"), QStringLiteral("k"), archivo)
                                 : s3.PutObject(QStringLiteral("cubeta"), QStringLiteral("k"), QByteArray(1000, 'r'));
    QVERIFY(!r.Ok);
    QVERIFY(r.Excepcion);
    QVERIFY2(r.Texto.startsWith(QStringLiteral("Tiempo de espera agotado")), qPrintable(r.Texto));
    QTRY_VERIFY(par.clienteSeFue);
}

QTEST_GUILESS_MAIN(TestS3Limites)
#include "test_s3_limites.moc"
