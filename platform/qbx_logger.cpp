/*
 * Provides the logging categories, method traces and an optional detailed log file.
 * configureDetailedLog enables the trace category, opens a file and installs writeToFile, which
 * writes each message to the file and passes it on to the handler that was there before.
 * closeDetailedLog undoes this, and configureDetailedLog calls it first, so at most one file is
 * open. The file and handler state sit in one FileSink guarded by its mutex.
 */
#include "qbx_logger.h"

#include "qbx_machinefolder.h"
#include "qbx_systemhelpers.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QStandardPaths>

Q_LOGGING_CATEGORY(lcQbx, "qbx")

namespace {
// Method traces are off until detailed logging turns them on, so the category is not a constant one.
QLoggingCategory& traceCategory() {
    static QLoggingCategory category("qbx.trace", QtWarningMsg);
    return category;
}
} // namespace

const QLoggingCategory& lcQbxTrace() {
    return traceCategory();
}
Q_LOGGING_CATEGORY(lcQbxError, "qbx.error")
Q_LOGGING_CATEGORY(lcQbxPlatform, "qbx.platform")

namespace qbx::platform {

namespace {

struct FileSink {
    QMutex mutex;
    QFile file;
    QtMessageHandler previous = nullptr;
    bool installed = false;
};

Q_GLOBAL_STATIC(FileSink, fileSink)

char levelLetter(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return 'D';
    case QtInfoMsg:
        return 'I';
    case QtWarningMsg:
        return 'W';
    case QtCriticalMsg:
        return 'E';
    case QtFatalMsg:
        return 'F';
    }
    return '?';
}

void writeToFile(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The earlier handler is copied under the lock but called after its release, so a slow
    // handler, or one that logs itself, does not block on this mutex.
    QtMessageHandler previous = nullptr;
    if (FileSink* sink = fileSink()) {
        QMutexLocker locker(&sink->mutex);
        previous = sink->previous;
        if (sink->file.isOpen()) {
            // Category and message are filled in last and together, so a message containing "%3"
            // is not taken for a place marker.
            const QString line =
                QStringLiteral("%1 %2 %3: %4\n")
                    .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")))
                    .arg(QLatin1Char(levelLetter(type)))
                    .arg(QLatin1StringView(context.category ? context.category : "default"), message);
            sink->file.write(line.toUtf8());
            // Flushing each line hands it to the system at once, so it survives if the program
            // aborts right after.
            sink->file.flush();
        }
    }
    if (previous)
        previous(type, context, message);
    else
        qt_message_output(type, context, message);
}

void setTracing(bool on) {
    traceCategory().setEnabled(QtDebugMsg, on);
    traceCategory().setEnabled(QtInfoMsg, on);
}

} // namespace

MethodTrace::MethodTrace(const char* className, const char* methodName)
    : m_className(className), m_methodName(methodName) {
    // Entry and exit each test the category when they run, so a trace switched on midway shows
    // "Sale" without its "Entra".
    qCDebug(lcQbxTrace, "Entra %s.%s", m_className, m_methodName);
}

MethodTrace::~MethodTrace() {
    qCDebug(lcQbxTrace, "Sale %s.%s", m_className, m_methodName);
}

void logError(const char* className, const char* methodName, const QString& text) {
    qCCritical(lcQbxError).noquote()
        << QStringLiteral("%1.%2: %3").arg(QLatin1StringView(className), QLatin1StringView(methodName), text);
}

bool configureDetailedLog(bool logDetallado, const QString& documentsFolder) {
    closeDetailedLog();
    if (!logDetallado)
        return true;
    // Traces flow from here on through whatever handler is in place, even if no file can be opened
    // below.
    setTracing(true);

    const QString documents = documentsFolder.isEmpty()
                                  ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                  : documentsFolder;
    const QString folder = documents + QStringLiteral("/QORVA_Logs");
    // An empty documents path would put the folder at the root of the file system.
    if (documents.isEmpty() || !ensureFolder(folder)) {
        qCWarning(lcQbxPlatform).noquote()
            << QStringLiteral("No se puede crear la carpeta de registro '%1'").arg(folder);
        return false;
    }
    FileSink* sink = fileSink();
    QMutexLocker locker(&sink->mutex);
    // Two starts within one second share the name: append rather than overwrite.
    sink->file.setFileName(folder + QLatin1Char('/') + ObtieneArchivoTemporal2() + QStringLiteral(".csl"));
    if (!sink->file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        const QString why = sink->file.errorString();
        // writeToFile takes this same non-recursive mutex, so nothing is logged while it is held.
        locker.unlock();
        qCWarning(lcQbxPlatform).noquote()
            << QStringLiteral("No se puede abrir el archivo de registro '%1': %2").arg(sink->file.fileName(), why);
        return false;
    }
    // With the lock still held, a message from another thread waits in writeToFile until previous
    // is set.
    sink->previous = qInstallMessageHandler(writeToFile);
    sink->installed = true;
    return true;
}

QString detailedLogFile() {
    FileSink* sink = fileSink();
    QMutexLocker locker(&sink->mutex);
    return sink->file.isOpen() ? sink->file.fileName() : QString();
}

void closeDetailedLog() {
    setTracing(false);
    FileSink* sink = fileSink();
    if (!sink)
        return;
    QMutexLocker locker(&sink->mutex);
    // A flag of its own is needed because previous may be null, and installing null brings back
    // Qt's default handler.
    if (sink->installed) {
        qInstallMessageHandler(sink->previous);
        sink->installed = false;
        sink->previous = nullptr;
    }
    sink->file.close();
}

} // namespace qbx::platform
