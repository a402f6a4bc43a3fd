// The document database on a Firebird server (DatDatabase as host/port:path): the operations of
// the module against the test server that scripts/run-tests starts. Skipped without it.

#include "localdb_fixture.h"

#include "qbx_esquemainicial.h"
#include "qbx_systemhelpers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUuid>
#include <QtTest/QtTest>

using qbxtest::EntornoPrueba;

// Takes a database on a live Firebird server through one continuous pass: named values, a client,
// printers, a schema listing, then backup and restore. The setup builds a path on the server and
// creates the file there, the single test opens it through the module, and the final step removes
// the files that share its base name. The strings filled during setup are what the test and the
// removal work from. The steps of the test depend on each other, as the value written first is the
// one the restore must bring back.
class TestServidorFirebird : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void operacionesEnElServidor();

private:
    QString m_servidor; // host/port
    QString m_clave;
    QString m_datos; // the server's data folder
    QString m_ruta;  // the database file, a path on the server
};

void TestServidorFirebird::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_servidor = qEnvironmentVariable("QBX_TEST_FBSERVER");
    m_clave = qEnvironmentVariable("QBX_TEST_FBSERVER_PASSWORD");
    m_datos = qEnvironmentVariable("QBX_TEST_FBSERVER_DATA");
    // Id128 gives 32 hex digits without braces or hyphens, so each run gets a file name of its
    // own.
    m_ruta = QDir(m_datos).filePath(QStringLiteral("qbx-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128)));
    CreaBaseDatosDocumentos(m_servidor + QLatin1Char(':') + m_ruta, m_clave);
}

void TestServidorFirebird::cleanupTestCase() {
    // The server runs on this machine: its files can be removed from here.
    const QStringList archivos = QDir(m_datos).entryList({QFileInfo(m_ruta).completeBaseName() + QStringLiteral("*")});
    // The pattern is the base name plus "*": for qbx-1a2b.fdb it matches that file and also
    // qbx-1a2b.fdb.fbk, the backup made by the test.
    for (const QString& archivo : archivos)
        QFile::remove(QDir(m_datos).filePath(archivo));
}

void TestServidorFirebird::operacionesEnElServidor() {
    EntornoPrueba entorno;
    entorno.modifica([&](TPluvexDatAjustes& a) {
        // This assignment replaces the whole settings object, so the passwords have to be set
        // after it.
        a = qbxtest::ajustesLocales(m_servidor + QLatin1Char(':') + m_ruta);
        a.ClaveAdminDB = m_clave;
        a.ClaveRespaldoDB = m_clave;
    });
    QVERIFY(qbx::platform::EsBaseDatosRemota(entorno.Ajustes().DatDatabase));
    TdmPluvexDat modulo(entorno);
    modulo.AbrirBaseDatos();
    QCOMPARE(modulo.LastError(), QString());
    QVERIFY(modulo.IsDBConnected());

    // The three transaction modes.
    modulo.ActualizaDatoGlobal(QStringLiteral("servidor"), QStringLiteral("S"), QStringLiteral("antes"), false);
    TDatosCliente cliente;
    cliente.RTN = QStringLiteral("08019000777777");
    cliente.Nombre = QStringLiteral("En el servidor");
    cliente.Clave = QStringLiteral("portal");
    // The client and the printer field share this explicit transaction; they are read or counted
    // on only once EndTransaction has closed it.
    QVERIFY(modulo.BeginTransaction());
    modulo.AgregaDatosCliente(cliente);
    TCampoImpresora campo;
    campo.Nombre = QStringLiteral("RTN");
    modulo.GuardaCampoImpresora(campo, 1, 1);
    modulo.EndTransaction();
    QCOMPARE(modulo.BuscaDatosCliente(cliente.RTN)->Clave, QStringLiteral("portal"));
    TImpresora impresora;
    impresora.Nombre = QStringLiteral("Servidor");
    QVERIFY(modulo.GuardaImpresora(impresora));
    QCOMPARE(modulo.LeeImpresora(impresora.PrinterId)->Nombre, QStringLiteral("Servidor"));
    // The result is the number of rows changed. The UPDATE has no WHERE, so 1 is right only while
    // a single printer is stored.
    QCOMPARE(modulo.EjecutaQueryCampo(QStringLiteral("UPDATE IMPRESORAS SET FONTSIZE = :VALUE"), 11), 1);
    QCOMPARE(modulo.LeeImpresora(impresora.PrinterId)->FontSize, 11);
    QVERIFY(entorno.errores().isEmpty());

    // The schema upgrades' listings, through the direct connection.
    QStringList lineas;
    QVERIFY(modulo.BeginTransaction2());
    modulo.ExtractTableMetaData(QStringLiteral("PROVEEDORES"), lineas);
    modulo.EndTransaction2();
    QCOMPARE(BuscaCampo(QStringLiteral("DOMICILIO"), lineas), QStringLiteral("VARCHAR(100)"));

    // Backup and restore by the server's own services, then read back.
    const QString respaldo = m_ruta + QStringLiteral(".fbk");
    // The backup path extends the database path, which puts it in the server's data folder and
    // within reach of the final removal.
    QVERIFY(modulo.RealizaBackUp(respaldo));
    // Written after the backup on purpose: reading "antes" again below shows that the restore
    // really replaced the contents, and that the module can go on working without a new
    // AbrirBaseDatos.
    modulo.ActualizaDatoGlobal(QStringLiteral("servidor"), QStringLiteral("S"), QStringLiteral("después"), false);
    QVERIFY(modulo.RealizaRestore(respaldo));
    QVERIFY(entorno.errores().isEmpty());
    QCOMPARE(modulo.LastError(), QString());
    QCOMPARE(modulo.ObtieneDatoGlobal(QStringLiteral("servidor"), QStringLiteral("S")), QStringLiteral("antes"));
    QCOMPARE(modulo.BuscaDatosCliente(cliente.RTN)->Nombre, QStringLiteral("En el servidor"));
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QBX_TEST_FBSERVER") || qEnvironmentVariableIsEmpty("QBX_TEST_FBSERVER_PASSWORD") ||
        qEnvironmentVariableIsEmpty("QBX_TEST_FBSERVER_DATA"))
        return 77; // no test server: skipped
    QCoreApplication app(argc, argv);
    TestServidorFirebird prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_localdb_servidorfb.moc"
