#pragma once
// Small operating-system services of the global module, under the names the program uses for them.
// They keep no state. Failures come back as the documented failure value; nothing throws.
// Ending processes is in qbx_processes.h.

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qbx::platform {

// The special folders the program asks for.
enum class SystemFolder {
    Personal,     // the user's documents
    Desktop,      // the user's desktop
    LocalAppData, // the user's own application data on this machine
};

// The program's 8-bit texts are Windows-1252 on every platform, and its console code page 850.
int GetActiveAnsiCodePage();
int GetOEMCodePage();

// Bytes the program has allocated from the heap (small and large blocks).
qint64 GetMemoryUsed();

// -1 when the file does not exist, otherwise its size in bytes (0 for a folder).
qint64 GetFileSize(const QString& AFilename);
// The size of the first file (in name order) matching the name, whose file name part may hold the
// wildcards * and ?; 0 when none matches.
qint64 Get_File_Size(const QString& name);

// Whether the user running the program is root or a member of one of the groups that administer a
// Linux system: "sudo" (Debian, Ubuntu), "wheel" (Fedora, Arch and others) or "admin" (older Ubuntu).
bool IsAdministrator();
// The same rule for a user id and the names of the user's groups.
bool IsAdministratorAccount(qint64 uid, const QStringList& groupNames);

// Writes ADescripcion + ".desktop" in the user's desktop folder: a launcher of ATargetName, with the
// target's folder as working folder and ADescripcion as name and comment; a file of that name is
// removed first. False when the desktop folder is missing, the name is not a plain file name, or the
// file cannot be written.
bool CreateDesktopShellLink(const QString& ATargetName, const QString& ADescripcion);

// The local clock.
QDateTime ObtieneFechaServidor();

// A new, empty file in the temporary folder, kept after the call; empty on failure.
QString ObtieneArchivoTemporal();
// "ArchivoLog" + yyyymmdd + "_" + hhnnss of the given moment (now by default).
QString ObtieneArchivoTemporal2();
QString ObtieneArchivoTemporal2(const QDateTime& moment);

// There is no event log here: the entry goes to the diagnostic logger as an error of Source.
void Write2EventLog(const QString& Source, const QString& Msg);

// The name of the user running the program, cut to 50 characters; empty on failure.
QString GetLoginName();

// The name of the language of the system's locale, in that language, with its country when known
// ("español (Honduras)").
QString GetSysLocalLanguageName();

// The folder's path; empty when it has none.
QString GetSystemPath(SystemFolder folder);

// Whether the document database named by the setting DatDatabase is opened remotely: every name
// that is not a local path (local paths begin with "/") is remote; an empty setting is not.
bool EsBaseDatosRemota(const QString& DatDatabase);

// X x screenPixelsPerInch / APixelsPerInch rounded half away from zero; -1 when APixelsPerInch is
// 0 or the result does not fit in 32 bits. The caller passes the screen's logical pixels per inch.
int ScaleDimension(int X, int APixelsPerInch, int screenPixelsPerInch);

// The user id with the maker's service from the setting UserIdQorvix: 0 below 10001, otherwise the
// number formed by the first five digits of its decimal text.
int ObtieneUsuarioQORVA(int UserIdQorvix);

// A request id: the moment as a day number since 30 December 1899 written with up to 15
// significant digits, without its decimal separator, at most 17 characters, reversed.
QString GeneraIdSolicitud();
QString GeneraIdSolicitud(const QDateTime& moment);

// 32 capital hexadecimal digits of a new random GUID.
QString GeneraIdInstalacion();

} // namespace qbx::platform
