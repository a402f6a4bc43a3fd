#pragma once
// The diagnostic logger: Qt logging categories, entry and exit of methods as "Class.Method", caught
// failures as errors, and with detailed logging a file of the run in the user's documents folder
// ("QORVA_Logs/ArchivoLog<yyyymmdd>_<hhnnss>.csl"). Qt's own output (stderr or the journal) stays the
// live view. Nothing logged here may carry a password or any other secret: callers log names and
// outcomes, never values of credentials.

#include <QtCore/QLoggingCategory>
#include <QtCore/QString>

Q_DECLARE_LOGGING_CATEGORY(lcQbx)         // "qbx": general messages
Q_DECLARE_LOGGING_CATEGORY(lcQbxTrace)    // "qbx.trace": method entry and exit, only with detailed logging
Q_DECLARE_LOGGING_CATEGORY(lcQbxError)    // "qbx.error": caught failures
Q_DECLARE_LOGGING_CATEGORY(lcQbxPlatform) // "qbx.platform": the operating-system stand-ins

namespace qbx::platform {

// Logs "Entra Class.Method" when made and "Sale Class.Method" when it goes out of scope.
class MethodTrace {
public:
    MethodTrace(const char* className, const char* methodName);
    ~MethodTrace();
    MethodTrace(const MethodTrace&) = delete;
    MethodTrace& operator=(const MethodTrace&) = delete;

private:
    const char* m_className;
    const char* m_methodName;
};

// Logs a caught failure of Class.Method as an error.
void logError(const char* className, const char* methodName, const QString& text);

// Turns detailed logging on or off (the setting LogDetallado). On: method traces are logged and every
// message is also written to a new log file in "QORVA_Logs" under documentsFolder (the user's
// documents folder when empty), created when missing. Off: no traces, no file, no folder. A log file
// that cannot be opened does not stop the program: the result is then false and the live view goes on.
bool configureDetailedLog(bool logDetallado, const QString& documentsFolder = QString());

// The file being written, empty when there is none.
QString detailedLogFile();

// Stops detailed logging and closes the file (at the end of the run).
void closeDetailedLog();

} // namespace qbx::platform

#define QBX_TRACE(className, methodName) const ::qbx::platform::MethodTrace qbxMethodTrace_(className, methodName)
