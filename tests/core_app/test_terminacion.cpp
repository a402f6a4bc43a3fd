// The program ends through its orderly shutdown when the system asks it to (a logout, a shutdown,
// kill, Ctrl+C): the built program, headless on a machine folder of its own.

#include "qbx_firebird.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// The document database and the catalog the program makes at its first start.
QStringList databasesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.fdb"), QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
}

// How many of the files the process holds open.
int openedBy(qint64 pid, const QStringList& files) {
    const QString fdFolder = QStringLiteral("/proc/%1/fd").arg(pid);
    QSet<QString> open;
    for (const QString& fd : QDir(fdFolder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const QByteArray link = QFile::encodeName(fdFolder + QLatin1Char('/') + fd);
        const ssize_t length = ::readlink(link.constData(), target, sizeof target);
        if (length > 0)
            open.insert(QFile::decodeName(QByteArray(target, length)));
    }
    int count = 0;
    for (const QString& file : files)
        count += open.contains(QFileInfo(file).canonicalFilePath()) ? 1 : 0;
    return count;
}

} // namespace

class TestTerminacion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void terminaEnOrdenConUnaSenal_data();
    void terminaEnOrdenConUnaSenal();

private:
    QTemporaryDir m_dir;
    QString m_maquina;
};

void TestTerminacion::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(QStringLiteral(QBX_DUXELCLT)), QBX_DUXELCLT);
    m_maquina = m_dir.filePath(QStringLiteral("maquina"));
}

void TestTerminacion::terminaEnOrdenConUnaSenal_data() {
    QTest::addColumn<int>("senal");
    // The first run starts on an empty machine folder and creates both databases; the second
    // starts on them.
    QTest::newRow("SIGTERM, carpeta vacía") << SIGTERM;
    QTest::newRow("SIGINT, bases existentes") << SIGINT;
}

void TestTerminacion::terminaEnOrdenConUnaSenal() {
    QFETCH(int, senal);

    const QString casa = m_dir.filePath(QStringLiteral("casa"));
    const QString ejecucion = m_dir.filePath(QStringLiteral("ejecucion"));
    QVERIFY(QDir().mkpath(casa));
    QVERIFY(QDir().mkpath(ejecucion));
    QVERIFY(QFile::setPermissions(ejecucion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.insert(QStringLiteral("HOME"), casa);
    entorno.insert(QStringLiteral("XDG_CONFIG_HOME"), casa + QStringLiteral("/.config"));
    entorno.insert(QStringLiteral("XDG_DATA_HOME"), casa + QStringLiteral("/.local/share"));
    entorno.insert(QStringLiteral("XDG_CACHE_HOME"), casa + QStringLiteral("/.cache"));
    // The single-instance lock of its own, so no other copy on this machine is asked or ended.
    entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), ejecucion);
    entorno.insert(QStringLiteral("QBX_MACHINE_DIR"), m_maquina);

    QProcess programa;
    programa.setProcessEnvironment(entorno);
    programa.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    QByteArray mensajes; // what the program logs, shown again at the end
    connect(&programa, &QProcess::readyReadStandardError, this,
            [&programa, &mensajes] { mensajes += programa.readAllStandardError(); });
    const auto muestraMensajes = qScopeGuard([&mensajes] { fputs(mensajes.constData(), stderr); });
    programa.start(QStringLiteral(QBX_DUXELCLT), {});
    QVERIFY(programa.waitForStarted(10000));

    // Up: the start-up has ended, with both databases made and open in the program.
    const auto bases = [this] {
        QStringList rutas;
        for (const QString& nombre : databasesIn(m_maquina))
            rutas << m_maquina + QLatin1Char('/') + nombre;
        return rutas;
    };
    QElapsedTimer espera;
    espera.start();
    while (
        espera.elapsed() < 60000 && programa.state() == QProcess::Running &&
        !(mensajes.contains("Inicio terminado") && bases().size() == 2 && openedBy(programa.processId(), bases()) == 2))
        QTest::qWait(100);
    QCOMPARE(programa.state(), QProcess::Running);
    QVERIFY(mensajes.contains("Inicio terminado"));
    QVERIFY2(bases().size() == 2, qPrintable(bases().join(' ')));
    QCOMPARE(openedBy(programa.processId(), bases()), 2);

    ::kill(static_cast<pid_t>(programa.processId()), senal);
    const bool termino = programa.waitForFinished(10000);
    if (!termino) {
        programa.kill();
        programa.waitForFinished(5000);
    }
    QVERIFY2(termino, "the program did not end within 10 s of the signal");
    QCOMPARE(programa.exitStatus(), QProcess::NormalExit);
    QCOMPARE(programa.exitCode(), 0);

    // Both databases open cleanly afterwards, in a process of their own: the embedded engine keeps
    // a file it has opened to its process, and the next run of the program opens them again.
    QProcess verifica;
    verifica.setProcessEnvironment(entorno);
    verifica.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList archivos;
    for (const QString& nombre : databasesIn(m_maquina))
        archivos << m_maquina + QLatin1Char('/') + nombre;
    verifica.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--abre")} + archivos);
    QVERIFY(verifica.waitForFinished(60000));
    QCOMPARE(verifica.exitCode(), 0);
}

namespace {

// Child mode: opens each database and reads its tables; 0 when all open and hold tables.
int abreBases(const QStringList& archivos) {
    qbx::platform::prepareFirebirdEnvironment();
    int resultado = 0;
    for (const QString& archivo : archivos) {
        const QString conexion = QStringLiteral("verifica-") + archivo;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), conexion);
            db.setDatabaseName(archivo);
            db.setUserName(QStringLiteral("SYSDBA"));
            const bool abierta = db.open();
            QSqlQuery q(db);
            if (!abierta || !q.exec(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0")) ||
                !q.next() || q.value(0).toInt() == 0) {
                qWarning().noquote() << archivo << db.lastError().text() << q.lastError().text();
                resultado = 1;
            }
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(conexion);
    }
    return resultado;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "--abre") == 0)
        return abreBases(app.arguments().mid(2));
    TestTerminacion prueba;
    return QTest::qExec(&prueba, argc, argv);
}
#include "test_terminacion.moc"
