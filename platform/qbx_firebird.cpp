#include "qbx_firebird.h"

#include "qbx_machinefolder.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <ibase.h>

namespace qbx::platform {

namespace {

// A text literal of Firebird SQL: quotes doubled, so no value can end the literal.
QByteArray sqlLiteral(const QString& value) {
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return "'" + quoted.toUtf8() + "'";
}

QString statusText(const ISC_STATUS* status) {
    QStringList parts;
    char buffer[512];
    const ISC_STATUS* cursor = status;
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        parts << QString::fromUtf8(buffer);
    return parts.join(QLatin1Char(' '));
}

} // namespace

QString firebirdLockFolder() {
    return QDir(machineFolder()).filePath(QString(kLockFolderName));
}

bool prepareFirebirdEnvironment() {
    const QString folder = firebirdLockFolder();
    if (!ensureSharedFolder(machineFolder()) || !ensureSharedFolder(folder))
        return false;
    const QByteArray value = QDir::toNativeSeparators(folder).toLocal8Bit();
    // The engine reads the variable once; writing the environment again while other threads
    // read it is a race, so it is written only when it changes.
    if (qgetenv("FIREBIRD_LOCK") == value)
        return true;
    return qputenv("FIREBIRD_LOCK", value);
}

void loadFirebirdEngine() {
    prepareFirebirdEnvironment();
    // An attachment loads the engine even when it fails; a file below /dev/null can never exist,
    // so this one fails at once and touches nothing.
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    if (isc_attach_database(status, 0, "/dev/null/qbx.fdb", &db, 0, nullptr) == 0 && db)
        isc_detach_database(status, &db);
}

void createFirebirdDatabase(const FirebirdDatabaseParams& params) {
    static const QRegularExpression charsetName(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (params.database.trimmed().isEmpty())
        throw PlatformError(QStringLiteral("No se indicó el archivo de la base de datos."));
    if (!charsetName.match(params.charset).hasMatch())
        throw PlatformError(QStringLiteral("Juego de caracteres no válido: %1").arg(params.charset));
    if (params.pageSize != 4096 && params.pageSize != 8192 && params.pageSize != 16384 && params.pageSize != 32768)
        throw PlatformError(QStringLiteral("Tamaño de página no válido: %1").arg(params.pageSize));

    prepareFirebirdEnvironment();

    const QByteArray sql = "CREATE DATABASE " + sqlLiteral(params.database) + " USER " + sqlLiteral(params.user) +
                           " PASSWORD " + sqlLiteral(params.password) + " PAGE_SIZE " +
                           QByteArray::number(params.pageSize) + " DEFAULT CHARACTER SET " + params.charset.toLatin1();

    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr)) {
        const QString text = statusText(status);
        if (db)
            isc_detach_database(status, &db);
        throw PlatformError(QStringLiteral("No se pudo crear la base de datos %1: %2").arg(params.database, text));
    }
    if (isc_detach_database(status, &db))
        throw PlatformError(
            QStringLiteral("No se pudo cerrar la base de datos %1: %2").arg(params.database, statusText(status)));
    // The engine picks the new file's owner and mode itself (run as root it hands the file to its
    // own account); the workstation's users share it through the group.
    if (QFileInfo(params.database).isAbsolute() && QFileInfo::exists(params.database))
        restrictMachineFileMode(params.database, kSharedFileMode);
}

} // namespace qbx::platform
