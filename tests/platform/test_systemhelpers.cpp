/*
 * Tests the platform helpers: file sizes, identifiers, database location, pixel scaling, temporary
 * files, user folders, account rights, memory use and the desktop launcher. Most cases are tables
 * in which a _data() function supplies rows to the test of the same name. Tests that touch the
 * disk work in m_files or in a temporary home, which main() puts into the environment before the
 * application object exists, so the real user's desktop is not touched.
 */
#include "qbx_systemhelpers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <cstdlib>
#include <unistd.h>

using namespace qbx::platform;

namespace {

// QVERIFY leaves just this function when the open fails: the failure is recorded, but the calling
// test goes on. The file is closed on return, so the bytes are on disk before the caller reads
// them.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The user's folders are those of a home made for the test (set in main before anything asks).
class TestSystemHelpers : public QObject {
    Q_OBJECT

public:
    explicit TestSystemHelpers(QString home) : m_home(std::move(home)) {}

private slots:
    void initTestCase();

    void fileSize_data();
    void fileSize();
    void firstFileSizeWithWildcards_data();
    void firstFileSizeWithWildcards();
    void userIdWithTheMakersService_data();
    void userIdWithTheMakersService();
    void requestIdIsTheReversedDayNumber_data();
    void requestIdIsTheReversedDayNumber();
    void installationIdIs32CapitalHexDigits();
    void remoteDatabase_data();
    void remoteDatabase();
    void scaleDimensionRoundsLikeMulDiv_data();
    void scaleDimensionRoundsLikeMulDiv();
    void temporaryFiles();
    void specialFoldersAndUser();
    void administratorGroups_data();
    void administratorGroups();
    void memoryUsedFollowsAllocations();
    void desktopLauncher();
    void desktopLauncherEscapesTheTarget();
    void desktopLauncherNameStaysInTheDesktop_data();
    void desktopLauncherNameStaysInTheDesktop();

private:
    QString m_home;
    QTemporaryDir m_files;
};

void TestSystemHelpers::initTestCase() {
    QVERIFY(m_files.isValid());
}

void TestSystemHelpers::fileSize_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    // A missing file gives -1, which keeps it apart from an empty file with 0.
    QTest::newRow("missing") << "missing.bin" << qint64(-1);
    QTest::newRow("empty") << "empty.bin" << qint64(0);
    QTest::newRow("five bytes") << "five.bin" << qint64(5);
    QTest::newRow("folder") << "folder" << qint64(0);
    QTest::newRow("no name") << QString() << qint64(-1);
}

void TestSystemHelpers::fileSize() {
    QFETCH(QString, name);
    QFETCH(qint64, size);
    writeFile(m_files.filePath(QStringLiteral("empty.bin")), QByteArray());
    writeFile(m_files.filePath(QStringLiteral("five.bin")), "12345");
    QDir(m_files.path()).mkpath(QStringLiteral("folder"));
    // The empty name is passed on as it is. Joined to m_files it would name the folder itself, and
    // the row would get 0 instead of -1.
    QCOMPARE(GetFileSize(name.isEmpty() ? name : m_files.filePath(name)), size);
}

void TestSystemHelpers::firstFileSizeWithWildcards_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<qint64>("size");
    // Both a.txt (3 bytes) and b1.txt (10 bytes) match. The test writes b1.txt first, so an answer
    // in order of creation would give 10 instead of 3.
    QTest::newRow("first by name") << "wild/*.txt" << qint64(3);
    QTest::newRow("question mark") << "wild/b?.txt" << qint64(10);
    QTest::newRow("exact name") << "wild/c.dat" << qint64(7);
    // Here nothing found gives 0, unlike GetFileSize() with its -1, so a caller cannot tell a
    // missing file from an empty one.
    QTest::newRow("no match") << "wild/*.xml" << qint64(0);
    QTest::newRow("missing folder") << "nowhere/*.txt" << qint64(0);
    // The pattern matches just the folder "subfolder", which is passed over.
    QTest::newRow("folders are not files") << "wild/sub*" << qint64(0);
}

void TestSystemHelpers::firstFileSizeWithWildcards() {
    QFETCH(QString, pattern);
    QFETCH(qint64, size);
    const QString wild = m_files.filePath(QStringLiteral("wild"));
    QDir().mkpath(wild + QStringLiteral("/subfolder"));
    writeFile(wild + QStringLiteral("/b1.txt"), "0123456789");
    writeFile(wild + QStringLiteral("/a.txt"), "abc");
    writeFile(wild + QStringLiteral("/c.dat"), "1234567");
    QCOMPARE(Get_File_Size(m_files.filePath(pattern)), size);
}

void TestSystemHelpers::userIdWithTheMakersService_data() {
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("userId");
    // The limit itself gives no user: identifiers start at 10001.
    QTest::newRow("10000") << 10000 << 0;
    QTest::newRow("10001") << 10001 << 10001;
    // Longer settings are cut to their first five digits, so 1234567 gives 12345.
    QTest::newRow("1234567") << 1234567 << 12345;
    QTest::newRow("99999") << 99999 << 99999;
    // The limit applies to the whole setting, not to the cut result: 100000 is above it and yields
    // 10000, though a setting of 10000 yields 0.
    QTest::newRow("100000") << 100000 << 10000;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("negative") << -20000 << 0;
}

void TestSystemHelpers::userIdWithTheMakersService() {
    QFETCH(int, setting);
    QFETCH(int, userId);
    QCOMPARE(ObtieneUsuarioQORVA(setting), userId);
}

void TestSystemHelpers::requestIdIsTheReversedDayNumber_data() {
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("id");
    // 14 March 2025 is day 45730; 09:30 is 0.3958333333... of a day.
    QTest::newRow("morning") << QDateTime(QDate(2025, 3, 14), QTime(9, 30)) << "333333859303754";
    // With no fraction just the day number is left: 45730 reversed is 03754. The leading zero
    // matters, so the identifier has to stay a text.
    QTest::newRow("midnight") << QDateTime(QDate(2025, 3, 14), QTime(0, 0)) << "03754";
    QTest::newRow("noon") << QDateTime(QDate(2025, 3, 14), QTime(12, 0)) << "503754";
}

// The day number with its fraction is written out, loses its decimal point and is reversed. Noon
// is 45730.5, so 457305 becomes 503754; the morning row has 15 digits, 45730 and ten decimals,
// before it is reversed.
void TestSystemHelpers::requestIdIsTheReversedDayNumber() {
    QFETCH(QDateTime, moment);
    QFETCH(QString, id);
    QCOMPARE(GeneraIdSolicitud(moment), id);
}

void TestSystemHelpers::installationIdIs32CapitalHexDigits() {
    const QString first = GeneraIdInstalacion();
    const QString second = GeneraIdInstalacion();
    // The pattern is anchored at both ends, so braces, hyphens or lower case letters would fail
    // it.
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}$"));
    QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
    QVERIFY(form.match(second).hasMatch());
    QVERIFY(first != second);
}

void TestSystemHelpers::remoteDatabase_data() {
    QTest::addColumn<QString>("datDatabase");
    QTest::addColumn<bool>("remote");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("local path") << "/home/ana/QBX/PLUVEXDAT.FDB" << false;
    // A bare "1" has neither host nor path, yet it must still read as remote.
    QTest::newRow("older shared value") << "1" << true;
    QTest::newRow("address and path") << "192.168.1.20/3050:/srv/qbx/PLUVEXDAT.FDB" << true;
    QTest::newRow("host name") << "servidor:/srv/qbx/PLUVEXDAT.FDB" << true;
    // A drive letter has the same shape as a host name, text before a colon, and is expected to
    // count as remote too.
    QTest::newRow("Windows path") << "C:\\QBX\\PLUVEXDAT.FDB" << true;
}

void TestSystemHelpers::remoteDatabase() {
    QFETCH(QString, datDatabase);
    QFETCH(bool, remote);
    QCOMPARE(EsBaseDatosRemota(datDatabase), remote);
}

// The result is x * screenPpi / designedPpi, rounded to the nearest whole number: 100 * 144 / 96 =
// 150. Halves go away from zero, so 0.5 gives 1 and -0.5 gives -1.
void TestSystemHelpers::scaleDimensionRoundsLikeMulDiv_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("designedPpi");
    QTest::addColumn<int>("screenPpi");
    QTest::addColumn<int>("result");
    QTest::newRow("same density") << 75 << 96 << 96 << 75;
    QTest::newRow("150 %") << 100 << 96 << 144 << 150;
    QTest::newRow("half rounds up") << 1 << 2 << 1 << 1;
    QTest::newRow("negative half rounds away from zero") << -1 << 2 << 1 << -1;
    QTest::newRow("below half rounds down") << 1 << 3 << 1 << 0;
    // A division by zero answers -1. The row before the last one above gives -1 as a true result,
    // so a caller working with negative sizes cannot take -1 as a sure sign of failure.
    QTest::newRow("no density") << 10 << 0 << 96 << -1;
    // 2000000000 * 2 is 4000000000, above the int limit of 2147483647, and the answer is -1 rather
    // than a wrapped number.
    QTest::newRow("too large") << 2000000000 << 1 << 2 << -1;
}

void TestSystemHelpers::scaleDimensionRoundsLikeMulDiv() {
    QFETCH(int, x);
    QFETCH(int, designedPpi);
    QFETCH(int, screenPpi);
    QFETCH(int, result);
    QCOMPARE(ScaleDimension(x, designedPpi, screenPpi), result);
}

void TestSystemHelpers::temporaryFiles() {
    const QString first = ObtieneArchivoTemporal();
    const QString second = ObtieneArchivoTemporal();
    QVERIFY(!first.isEmpty());
    QVERIFY(first != second);
    QCOMPARE(QFileInfo(first).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // The call creates the file and not just a name, so whoever asks for it has to delete it, as
    // this test does below.
    QVERIFY(QFile::exists(first));
    QCOMPARE(QFileInfo(first).size(), 0);
    QFile::remove(first);
    QFile::remove(second);

    // This one builds a bare name from the moment, with no folder. Its parts are padded with
    // zeros, so 9:30:05 becomes 093005.
    QCOMPARE(ObtieneArchivoTemporal2(QDateTime(QDate(2025, 3, 14), QTime(9, 30, 5))),
             QStringLiteral("ArchivoLog20250314_093005"));
    QCOMPARE(ObtieneArchivoTemporal2(QDateTime(QDate(2025, 12, 1), QTime(23, 4, 59))),
             QStringLiteral("ArchivoLog20251201_230459"));
}

void TestSystemHelpers::specialFoldersAndUser() {
    // These paths hold because main() moved HOME and the XDG folders; with the real environment
    // the answers would depend on the user's own settings.
    QCOMPARE(GetSystemPath(SystemFolder::Personal), m_home + QStringLiteral("/Documents"));
    QCOMPARE(GetSystemPath(SystemFolder::Desktop), m_home + QStringLiteral("/Desktop"));
    QVERIFY(GetSystemPath(SystemFolder::LocalAppData).startsWith(m_home));

    const QString login = GetLoginName();
    QVERIFY(!login.isEmpty());
    QVERIFY(login.size() <= 50);
    // The name and rights of the account are known in advance just for root, so the stricter
    // checks run when the tests do so as root.
    if (::geteuid() == 0) {
        QCOMPARE(login, QStringLiteral("root"));
        QVERIFY(IsAdministrator());
    }
    QVERIFY(!GetSysLocalLanguageName().isEmpty());
}

void TestSystemHelpers::administratorGroups_data() {
    QTest::addColumn<qint64>("uid");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<bool>("administrator");
    // User id 0 is enough by itself; no group is needed.
    QTest::newRow("root, no group") << qint64(0) << QStringList() << true;
    QTest::newRow("sudo") << qint64(1000) << QStringList{"users", "sudo"} << true;
    QTest::newRow("wheel") << qint64(1000) << QStringList{"wheel"} << true;
    QTest::newRow("admin") << qint64(1000) << QStringList{"qbx", "admin"} << true;
    // "adm" is a group of its own and does not stand for "admin".
    QTest::newRow("ordinary groups") << qint64(1000) << QStringList{"users", "qbx", "adm"} << false;
    // Group names must match whole and with their case: a longer name or a capital letter does not
    // count.
    QTest::newRow("names only alike") << qint64(1000) << QStringList{"wheels", "Sudo", "administrators"} << false;
    QTest::newRow("no group") << qint64(1000) << QStringList() << false;
}

void TestSystemHelpers::administratorGroups() {
    QFETCH(qint64, uid);
    QFETCH(QStringList, groups);
    QFETCH(bool, administrator);
    QCOMPARE(IsAdministratorAccount(uid, groups), administrator);
}

void TestSystemHelpers::memoryUsedFollowsAllocations() {
    const qint64 before = GetMemoryUsed();
    QVERIFY(before > 0);
    constexpr size_t kBlock = 16 * 1024 * 1024;
    void* block = std::malloc(kBlock);
    QVERIFY(block);
    // One byte is written, so the system need not back the other pages with memory. The growth of
    // 16 MB expected below therefore means that the figure counts what was allocated, not what is
    // resident.
    static_cast<volatile char*>(block)[0] = 1; // keeps the allocation from being optimised away
    const qint64 during = GetMemoryUsed();
    std::free(block);
    QVERIFY(during - before >= qint64(kBlock));
    // A block this large should go back at once when freed, so the figure has to drop below its
    // peak.
    QVERIFY(GetMemoryUsed() < during);
}

void TestSystemHelpers::desktopLauncher() {
    const QString desktop = m_home + QStringLiteral("/Desktop");
    // Starts without a desktop folder, whatever an earlier test left, so that the first call has
    // nowhere to write and must answer false.
    QDir(desktop).removeRecursively();
    QVERIFY(!CreateDesktopShellLink(QStringLiteral("/opt/qbx/DuxelClt"), QStringLiteral("QBX"))); // no desktop
    QVERIFY(QDir().mkpath(desktop));

    const QString link = desktop + QStringLiteral("/QBX.desktop");
    // An old file under the same name must be replaced whole: the text read back has to begin with
    // the [Desktop Entry] header.
    writeFile(link, "old launcher");
    QVERIFY(CreateDesktopShellLink(QStringLiteral("/opt/qbx 1/DuxelClt"), QStringLiteral("QBX")));
    const QString text = QString::fromUtf8(fileBytes(link));
    QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    QVERIFY(text.contains(QStringLiteral("\nType=Application\n")));
    QVERIFY(text.contains(QStringLiteral("\nName=QBX\n")));
    QVERIFY(text.contains(QStringLiteral("\nComment=QBX\n")));
    // The space in the folder name is why Exec needs quotes. Path holds a single value and takes
    // the same folder without them.
    QVERIFY(text.contains(QStringLiteral("\nExec=\"/opt/qbx 1/DuxelClt\"\n")));
    QVERIFY(text.contains(QStringLiteral("\nPath=/opt/qbx 1\n")));
    QVERIFY(QFileInfo(link).isExecutable());

    // A link standing where the launcher goes is replaced, not written through.
    const QString outside = m_files.filePath(QStringLiteral("outside.txt"));
    writeFile(outside, "keep");
    // QFile::link() fails when the name is already taken, so the launcher made above has to go
    // first.
    QFile::remove(link);
    QVERIFY(QFile::link(outside, link));
    QVERIFY(CreateDesktopShellLink(QStringLiteral("/opt/qbx/DuxelClt"), QStringLiteral("QBX")));
    QVERIFY(!QFileInfo(link).isSymLink());
    // Writing through the link would have put the launcher's text into this file.
    QCOMPARE(fileBytes(outside), QByteArray("keep"));
}

void TestSystemHelpers::desktopLauncherEscapesTheTarget() {
    QVERIFY(QDir().mkpath(m_home + QStringLiteral("/Desktop")));
    QVERIFY(CreateDesktopShellLink(QStringLiteral("/opt/a$b\"c`d%e\\f"), QStringLiteral(" QBX\nprueba")));
    // The file name keeps the leading space and the line break as they are; escaping applies to
    // the text inside the file.
    const QString text = QString::fromUtf8(fileBytes(m_home + QStringLiteral("/Desktop/ QBX\nprueba.desktop")));
    // Quoting escapes $ " ` \ with a backslash and doubles %; string escaping then doubles each backslash.
    QVERIFY2(text.contains(QStringLiteral("\nExec=\"/opt/a\\\\$b\\\\\"c\\\\`d%%e\\\\\\\\f\"\n")), qPrintable(text));
    // A raw line break would end the Name entry and let the rest of the description be read as a
    // line of its own. It is written as \n, and the leading space as \s.
    QVERIFY(text.contains(QStringLiteral("\nName=\\sQBX\\nprueba\n")));
}

void TestSystemHelpers::desktopLauncherNameStaysInTheDesktop_data() {
    QTest::addColumn<QString>("description");
    QTest::newRow("empty") << QString();
    QTest::newRow("parent folder") << "..";
    QTest::newRow("path") << "../../escape";
    QTest::newRow("folder inside") << "sub/QBX";
}

void TestSystemHelpers::desktopLauncherNameStaysInTheDesktop() {
    QFETCH(QString, description);
    // The folder "sub" is made on purpose: without it "sub/QBX" would fail for lack of a folder,
    // and the row would not show that the name itself is refused.
    QVERIFY(QDir().mkpath(m_home + QStringLiteral("/Desktop/sub")));
    QVERIFY(!CreateDesktopShellLink(QStringLiteral("/opt/qbx/DuxelClt"), description));
    QVERIFY(!QFile::exists(m_home + QStringLiteral("/escape.desktop")));
    QVERIFY(!QFile::exists(m_home + QStringLiteral("/Desktop/sub/QBX.desktop")));
}

int main(int argc, char** argv) {
    // Declared before the application and the test object, so it is destroyed after them and the
    // home exists for the whole run.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    // XDG values inherited from the real session would take precedence over HOME and lead lookups
    // out of the temporary home.
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    TestSystemHelpers test(home.path());
    return QTest::qExec(&test, argc, argv);
}

#include "test_systemhelpers.moc"
