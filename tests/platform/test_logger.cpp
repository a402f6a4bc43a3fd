/*
 * Switches the detailed log on and off and checks what reaches its file. The tests get a new
 * temporary documents folder from init, configure the log with it or with a path inside it, and
 * run the same traced method. The log belongs to the whole process, so cleanup closes it before
 * the next test starts.
 */
#include "qbx_logger.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

using namespace qbx::platform;

namespace {

QString fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void runTracedMethod() {
    // The trace lasts as long as the function's scope: it logs the entry here and the exit on
    // return, so the error falls between the two.
    QBX_TRACE("TdmGlobales", "DataModuleCreate");
    logError("TdmGlobales", "LeeRegistry", QStringLiteral("Tipo de dato no válido para el valor 'CotDivisa'"));
}

} // namespace

class TestLogger : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void withoutDetailedLogNothingIsWritten();
    void detailedLogWritesTracesAndErrorsToItsFile();
    void unusableLogFolderDoesNotStopTheProgram();

private:
    std::unique_ptr<QTemporaryDir> m_documents;
};

void TestLogger::init() {
    // Assigning the new folder deletes the previous one, whose log cleanup has already closed.
    m_documents = std::make_unique<QTemporaryDir>();
    QVERIFY(m_documents->isValid());
}

void TestLogger::cleanup() {
    closeDetailedLog();
}

void TestLogger::withoutDetailedLogNothingIsWritten() {
    // Leaving the log off counts as success, so the call returns true.
    QVERIFY(configureDetailedLog(false, m_documents->path()));
    QVERIFY(!lcQbxTrace().isDebugEnabled());
    runTracedMethod();
    QVERIFY(!QFileInfo::exists(m_documents->filePath(QStringLiteral("QORVA_Logs"))));
    QCOMPARE(detailedLogFile(), QString());
}

void TestLogger::detailedLogWritesTracesAndErrorsToItsFile() {
    QVERIFY(configureDetailedLog(true, m_documents->path()));
    const QString file = detailedLogFile();
    static const QRegularExpression name(QStringLiteral("/QORVA_Logs/ArchivoLog\\d{8}_\\d{6}\\.csl$"));
    QVERIFY2(name.match(file).hasMatch(), qPrintable(file));
    QVERIFY(file.startsWith(m_documents->path()));
    QVERIFY(lcQbxTrace().isDebugEnabled());

    runTracedMethod();
    const QString text = fileText(file);
    const qsizetype entry = text.indexOf(QStringLiteral("Entra TdmGlobales.DataModuleCreate"));
    const qsizetype error =
        text.indexOf(QStringLiteral("TdmGlobales.LeeRegistry: Tipo de dato no válido para el valor 'CotDivisa'"));
    const qsizetype exit = text.indexOf(QStringLiteral("Sale TdmGlobales.DataModuleCreate"));
    // indexOf gives -1 for a missing text, so the rising order also proves that the three were
    // found.
    QVERIFY2(entry >= 0 && error > entry && exit > error, qPrintable(text));

    // After the end of the run nothing more reaches the file, and traces are off again.
    closeDetailedLog();
    const qint64 size = QFileInfo(file).size();
    runTracedMethod();
    QCOMPARE(QFileInfo(file).size(), size);
    QVERIFY(!lcQbxTrace().isDebugEnabled());
}

void TestLogger::unusableLogFolderDoesNotStopTheProgram() {
    // A plain file stands where the folder should be, so no log folder can be created under it.
    const QString blocker = m_documents->filePath(QStringLiteral("file"));
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(!configureDetailedLog(true, blocker));
    QCOMPARE(detailedLogFile(), QString());
    runTracedMethod(); // still logs to the live view
}

QTEST_GUILESS_MAIN(TestLogger)
#include "test_logger.moc"
