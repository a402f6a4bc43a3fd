/*
 * Gathers small helpers over Linux and Qt: file sizes, account and language names, a desktop
 * launcher, temporary names, pixel scaling and generated identifiers. They are largely independent
 * and share no changing state. CreateDesktopShellLink depends on the two escaping functions and on
 * GetSystemPath, while IsAdministrator collects the account's facts and leaves the decision to
 * IsAdministratorAccount. Where an overload takes a moment, the one without it passes the current
 * time.
 */
#include "qbx_systemhelpers.h"

#include "qbx_logger.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryFile>
#include <QtCore/QUuid>

#include <grp.h>
#include <malloc.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace qbx::platform {

namespace {

// A value of a desktop entry's string key: backslash, line breaks and tabs are escaped, and a
// leading space is kept as "\s".
QString escapeDesktopString(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

// The program as one quoted argument of an Exec key: inside the quotes ", `, $ and \ take a
// backslash, % is doubled (it starts a field code), and then the string escaping applies as for
// every value.
QString desktopExecValue(const QString& program) {
    // Two layers of escaping apply in this order. A program /opt/a$b is first quoted as
    // "/opt/a\$b", and the string escaping then doubles the backslash: "/opt/a\\$b". A "%" becomes
    // "%%" and passes the second layer unchanged.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return escapeDesktopString(quoted);
}

// Counts days from 30 December 1899 with the time of day as the fraction: noon on 1 January 1900
// is 2.5.
double dayNumber(const QDateTime& moment) {
    const double days = static_cast<double>(QDate(1899, 12, 30).daysTo(moment.date()));
    return days + static_cast<double>(moment.time().msecsSinceStartOfDay()) / 86400000.0;
}

} // namespace

int GetActiveAnsiCodePage() {
    return 1252;
}

int GetOEMCodePage() {
    return 850;
}

qint64 GetMemoryUsed() {
    // Large allocations are mapped apart from the heap, so both figures are added. The sum covers
    // memory handed out by malloc, not the whole process.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<qint64>(info.uordblks + info.hblkhd);
}

qint64 GetFileSize(const QString& AFilename) {
    // A missing file or empty name gives -1 and a folder gives 0, so a caller can tell "not there"
    // from "empty".
    const QFileInfo info(AFilename);
    if (AFilename.isEmpty() || !info.exists())
        return -1;
    return info.isDir() ? 0 : info.size();
}

qint64 Get_File_Size(const QString& name) {
    if (name.isEmpty())
        return 0;
    // The last part of the name acts as a filter, so it may hold wildcards; the size is that of
    // the first match by name. Folders are not matched, and no match gives 0, where GetFileSize
    // gives -1.
    const QFileInfo pattern(name);
    QDir folder = pattern.absoluteDir();
    folder.setNameFilters({pattern.fileName()});
    folder.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    folder.setSorting(QDir::Name);
    const QFileInfoList found = folder.entryInfoList();
    return found.isEmpty() ? 0 : found.constFirst().size();
}

bool IsAdministratorAccount(qint64 uid, const QStringList& groupNames) {
    // User 0 passes whatever its groups; any other account needs a group whose name matches the
    // list exactly, case included.
    if (uid == 0)
        return true;
    static const QStringList administrators{QStringLiteral("sudo"), QStringLiteral("wheel"), QStringLiteral("admin")};
    return std::any_of(groupNames.begin(), groupNames.end(),
                       [](const QString& name) { return administrators.contains(name); });
}

bool IsAdministrator() {
    // The effective group is put in by hand because getgroups need not report it. The call with
    // size 0 asks just for the count, and the second one fills a buffer of that size.
    std::vector<gid_t> groups{getegid()};
    const int count = getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> more(static_cast<size_t>(count));
        const int read = getgroups(count, more.data());
        if (read > 0)
            groups.insert(groups.end(), more.begin(), more.begin() + read);
    }
    QStringList names;
    for (const gid_t gid : groups) {
        // A group id without an entry in the group database has no name to compare and is skipped.
        if (const struct group* g = getgrgid(gid))
            names << QString::fromLocal8Bit(g->gr_name);
    }
    return IsAdministratorAccount(geteuid(), names);
}

bool CreateDesktopShellLink(const QString& ATargetName, const QString& ADescripcion) {
    // The description names the file: it must stay a plain name inside the desktop folder.
    if (ADescripcion.isEmpty() || ADescripcion.contains(QLatin1Char('/')) || ADescripcion.contains(QChar(0)) ||
        ADescripcion == QLatin1StringView(".") || ADescripcion == QLatin1StringView(".."))
        return false;
    const QString desktop = GetSystemPath(SystemFolder::Desktop);
    if (desktop.isEmpty() || !QFileInfo(desktop).isDir())
        return false;
    const QString linkName = desktop + QLatin1Char('/') + ADescripcion + QStringLiteral(".desktop");
    // exists() follows a link and is false for a dangling one, hence the separate isSymLink()
    // test. Removing the entry first makes the launcher replace a link instead of being written to
    // the link's target.
    const QFileInfo existing(linkName);
    if ((existing.exists() || existing.isSymLink()) && !QFile::remove(linkName))
        return false;

    const QString target = QFileInfo(ATargetName).absoluteFilePath();
    // The three values go into one arg() call, which substitutes them in a single pass; with
    // chained calls a "%1" or "%2" inside a value could be taken for a placeholder.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Version=1.0\n"
                                         "Name=%1\n"
                                         "Comment=%1\n"
                                         "Exec=%2\n"
                                         "Path=%3\n"
                                         "Terminal=false\n")
                              .arg(escapeDesktopString(ADescripcion), desktopExecValue(target),
                                   escapeDesktopString(QFileInfo(target).absolutePath()));
    QSaveFile file(linkName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Desktops start only launchers that are executable.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                        QFileDevice::ExeOther);
    const QByteArray bytes = entry.toUtf8();
    // The launcher appears under its final name just when commit() succeeds; a short write or
    // failed flush leaves no half-written entry.
    return file.write(bytes) == bytes.size() && file.flush() && file.commit();
}

QDateTime ObtieneFechaServidor() {
    return QDateTime::currentDateTime();
}

QString ObtieneArchivoTemporal() {
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/qbxXXXXXX.tmp"));
    // The file has to outlive this object: its presence reserves the name. It is left empty, and
    // deleting it falls to the caller.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

QString ObtieneArchivoTemporal2() {
    return ObtieneArchivoTemporal2(QDateTime::currentDateTime());
}

QString ObtieneArchivoTemporal2(const QDateTime& moment) {
    // Gives a bare name, without folder or extension, and creates nothing. Two moments within the
    // same second give the same name, such as "ArchivoLog20240305_140709".
    return QStringLiteral("ArchivoLog") + moment.toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

void Write2EventLog(const QString& Source, const QString& Msg) {
    qCCritical(lcQbxError).noquote() << QStringLiteral("%1: %2").arg(Source, Msg);
}

QString GetLoginName() {
    QString name;
    // The account database is asked first for the effective user; the environment serves just when
    // that gives no name. The result is cut to 50 characters.
    if (const struct passwd* user = getpwuid(geteuid()))
        name = QString::fromLocal8Bit(user->pw_name);
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    return name.left(50);
}

QString GetSysLocalLanguageName() {
    const QLocale system = QLocale::system();
    QString language = system.nativeLanguageName();
    if (language.isEmpty())
        language = QLocale::languageToString(system.language());
    const QString country = system.nativeTerritoryName();
    return country.isEmpty() ? language : QStringLiteral("%1 (%2)").arg(language, country);
}

QString GetSystemPath(SystemFolder folder) {
    switch (folder) {
    case SystemFolder::Personal:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case SystemFolder::Desktop:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case SystemFolder::LocalAppData:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    }
    return QString();
}

bool EsBaseDatosRemota(const QString& DatDatabase) {
    // Any text that does not start with "/" counts as remote, so "server:/data/x" is remote and
    // "/data/x" is local; an empty name is not remote.
    return !DatDatabase.isEmpty() && !DatDatabase.startsWith(QLatin1Char('/'));
}

int ScaleDimension(int X, int APixelsPerInch, int screenPixelsPerInch) {
    if (APixelsPerInch == 0)
        return -1;
    // The product of two ints can exceed an int, so the work is done in 64 bits.
    const qint64 product = static_cast<qint64>(X) * screenPixelsPerInch;
    const qint64 divisor = APixelsPerInch;
    const bool negative = (product < 0) != (divisor < 0);
    const qint64 absProduct = product < 0 ? -product : product;
    const qint64 absDivisor = divisor < 0 ? -divisor : divisor;
    // Adding half the divisor to the magnitudes rounds halves away from zero, alike for both
    // signs. For X = 5 from 96 to 144 the exact value is 7.5: (720 + 48) / 96 = 8, and -5 gives
    // -8.
    const qint64 magnitude = (absProduct + absDivisor / 2) / absDivisor;
    const qint64 result = negative ? -magnitude : magnitude;
    // A result that does not fit an int gives -1, as a zero divisor does.
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(result);
}

int ObtieneUsuarioQORVA(int UserIdQorvix) {
    // Below 10001 there is no such user and the result is 0; from there on the first five digits
    // count, so 1234567 gives 12345 and 10001 stays as it is.
    if (UserIdQorvix < 10001)
        return 0;
    return QString::number(UserIdQorvix).left(5).toInt();
}

QString GeneraIdSolicitud() {
    return GeneraIdSolicitud(QDateTime::currentDateTime());
}

QString GeneraIdSolicitud(const QDateTime& moment) {
    // Fifteen significant digits leave ten decimals for a five-digit day, fine enough to separate
    // milliseconds. Noon on 15 March 2023 is 45000.5, which loses its point to become "450005" and
    // is reversed to "500054". Trailing zeros are not written, so the length varies.
    QString text = QString::number(dayNumber(moment), 'g', 15);
    const qsizetype separator = text.indexOf(QLatin1Char('.'));
    // Exact midnight is a whole number and has no point to remove.
    if (separator >= 0)
        text.remove(separator, 1);
    text.truncate(17);
    std::reverse(text.begin(), text.end());
    return text;
}

QString GeneraIdInstalacion() {
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return GeneraIdSolicitud();
    // Id128 writes the 32 hex digits without braces or hyphens.
    return QString::fromLatin1(id.toByteArray(QUuid::Id128)).toUpper();
}

} // namespace qbx::platform
