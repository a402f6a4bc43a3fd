#include "qbx_registry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <limits>
#include <unistd.h>

using namespace qbx::platform;

namespace {

const QString kKey = QString(kQbxRegistryKey);

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Child mode: writes `count` integers named <prefix><n>, each in its own open, write, close.
int writeValuesAsChild(const QString& prefix, int count) {
    for (int n = 0; n < count; ++n) {
        Registry registry(RegistryRoot::LocalMachine);
        if (!registry.openKey(kKey, true))
            return 2;
        registry.writeInteger(prefix + QString::number(n), n);
        try {
            registry.closeKey();
        } catch (const PlatformError&) {
            return 3;
        }
    }
    return 0;
}

} // namespace

class TestRegistry : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void valuesRoundTripWithTheirTypes();
    void readingTheWrongTypeFails_data();
    void readingTheWrongTypeFails();
    void missingValues();
    void namesIgnoreCaseAndKeepTheirFirstSpelling();
    void scopesAreSeparateFiles();
    void readOnlyKeys();
    void deletingValuesAndSubkeys();
    void unwritableMachineFolderWritesNothing();
    void damagedStoreIsNeitherReadNorOverwritten();
    void writersKeepEachOthersChanges();
    void writersInSeveralProcessesLoseNothing();
    void machineStoreIsSharedWithTheGroupOnly();

private:
    QTemporaryDir m_root;
    QString m_machineDir;
};

void TestRegistry::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_root.isValid());
    m_machineDir = m_root.filePath(QStringLiteral("machine"));
}

void TestRegistry::init() {
    qputenv("QBX_MACHINE_DIR", m_machineDir.toLocal8Bit());
    QDir(m_machineDir).removeRecursively();
    QFile::remove(Registry::storeFilePath(RegistryRoot::CurrentUser));
}

void TestRegistry::cleanup() {
    QFile::setPermissions(m_machineDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestRegistry::valuesRoundTripWithTheirTypes() {
    {
        Registry registry(RegistryRoot::LocalMachine);
        QVERIFY2(registry.openKey(kKey, true), qPrintable(registry.errorString()));
        registry.writeString(QStringLiteral("NombreUsuario"), QStringLiteral("José Núñez"));
        registry.writeString(QStringLiteral("RTN"), QString());
        registry.writeInteger(QStringLiteral("DiasReciente"), 15);
        registry.writeInteger(QStringLiteral("Min"), std::numeric_limits<qint32>::min());
        registry.writeInteger(QStringLiteral("Max"), std::numeric_limits<qint32>::max());
        registry.writeBool(QStringLiteral("UseVCLTheme"), true);
        registry.writeBool(QStringLiteral("LogDetallado"), false);
        registry.writeFloat(QStringLiteral("CantCorrImpLineaAdic"), 1.3);
        registry.writeFloat(QStringLiteral("RandonThemeDate"), 45730.395833333336);
        registry.writeFloat(QStringLiteral("Negativo"), -0.1);
        registry.writeStringList(QStringLiteral("UserUrls"),
                                 {QStringLiteral("https://a.example"), QString(), QStringLiteral("https://c.example")});
        registry.writeStringList(QStringLiteral("Vacia"), {});
        registry.writeBinaryData(QStringLiteral("Bytes"), QByteArray("\x00\x01\xff", 3));
        registry.closeKey();
    }
    Registry registry(RegistryRoot::LocalMachine);
    QVERIFY(registry.openKeyReadOnly(kKey));
    QCOMPARE(registry.readString(QStringLiteral("NombreUsuario")), QStringLiteral("José Núñez"));
    QCOMPARE(registry.getDataType(QStringLiteral("RTN")), RegistryDataType::String);
    QCOMPARE(registry.readString(QStringLiteral("RTN")), QString());
    QCOMPARE(registry.readInteger(QStringLiteral("DiasReciente")), 15);
    QCOMPARE(registry.readInteger(QStringLiteral("Min")), std::numeric_limits<qint32>::min());
    QCOMPARE(registry.readInteger(QStringLiteral("Max")), std::numeric_limits<qint32>::max());
    QCOMPARE(registry.readBool(QStringLiteral("UseVCLTheme")), true);
    QCOMPARE(registry.readBool(QStringLiteral("LogDetallado")), false);
    QCOMPARE(registry.readFloat(QStringLiteral("CantCorrImpLineaAdic")), 1.3);
    QCOMPARE(registry.readFloat(QStringLiteral("RandonThemeDate")), 45730.395833333336);
    QCOMPARE(registry.readFloat(QStringLiteral("Negativo")), -0.1);
    QCOMPARE(registry.readString(QStringLiteral("UserUrls")),
             QStringLiteral("https://a.example\r\n\r\nhttps://c.example\r\n"));
    QCOMPARE(registry.readStringList(QStringLiteral("UserUrls")),
             QStringList({QStringLiteral("https://a.example"), QString(), QStringLiteral("https://c.example")}));
    QCOMPARE(registry.readStringList(QStringLiteral("Vacia")), QStringList());
    QCOMPARE(registry.readBinaryData(QStringLiteral("Bytes")), QByteArray("\x00\x01\xff", 3));
    // A Double is the 8 bytes of the IEEE 754 value, as the registry held it.
    QCOMPARE(registry.readBinaryData(QStringLiteral("CantCorrImpLineaAdic")), QByteArray::fromHex("cdccccccccccf43f"));
}

void TestRegistry::readingTheWrongTypeFails_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("readAs");

    QTest::newRow("text as integer") << "string"
                                     << "integer";
    QTest::newRow("text as Boolean") << "string"
                                     << "bool";
    QTest::newRow("text as Double") << "string"
                                    << "float";
    QTest::newRow("integer as text") << "integer"
                                     << "string";
    QTest::newRow("integer as Double") << "integer"
                                       << "float";
    QTest::newRow("Double as integer") << "float"
                                       << "integer";
    QTest::newRow("Double as text list") << "float"
                                         << "list";
    QTest::newRow("3 bytes as Double") << "bytes3"
                                       << "float";
}

void TestRegistry::readingTheWrongTypeFails() {
    QFETCH(QString, stored);
    QFETCH(QString, readAs);
    const QString name = QStringLiteral("CotDivisa");
    {
        Registry registry(RegistryRoot::LocalMachine);
        QVERIFY(registry.openKey(kKey, true));
        if (stored == QLatin1StringView("string"))
            registry.writeString(name, QStringLiteral("7.5"));
        else if (stored == QLatin1StringView("integer"))
            registry.writeInteger(name, 7);
        else if (stored == QLatin1StringView("float"))
            registry.writeFloat(name, 7.5);
        else
            registry.writeBinaryData(name, QByteArray("abc"));
        registry.closeKey();
    }
    Registry registry(RegistryRoot::LocalMachine);
    QVERIFY(registry.openKeyReadOnly(kKey));
    try {
        if (readAs == QLatin1StringView("string"))
            registry.readString(name);
        else if (readAs == QLatin1StringView("list"))
            registry.readStringList(name);
        else if (readAs == QLatin1StringView("integer"))
            registry.readInteger(name);
        else if (readAs == QLatin1StringView("bool"))
            registry.readBool(name);
        else
            registry.readFloat(name);
        QFAIL("the read did not fail");
    } catch (const PlatformError& e) {
        QCOMPARE(e.message(), QStringLiteral("Tipo de dato no válido para el valor 'CotDivisa'"));
    }
}

void TestRegistry::missingValues() {
    Registry registry(RegistryRoot::LocalMachine);
    QVERIFY(registry.openKey(kKey, true));
    QVERIFY(!registry.valueExists(QStringLiteral("UserName")));
    QCOMPARE(registry.getDataType(QStringLiteral("UserName")), RegistryDataType::None);
    QCOMPARE(registry.readString(QStringLiteral("UserName")), QString());
    QCOMPARE(registry.readStringList(QStringLiteral("UserUrls")), QStringList());
    QVERIFY_THROWS_EXCEPTION(PlatformError, registry.readInteger(QStringLiteral("UserId")));
    QVERIFY_THROWS_EXCEPTION(PlatformError, registry.readFloat(QStringLiteral("PorcFlete")));
}

void TestRegistry::namesIgnoreCaseAndKeepTheirFirstSpelling() {
    {
        Registry registry(RegistryRoot::CurrentUser);
        QVERIFY(registry.openKey(kKey + QStringLiteral("lvDeclaraciones"), true));
        registry.writeInteger(QStringLiteral("VistaRapidaH"), 120);
        registry.writeInteger(QStringLiteral("VISTARAPIDAH"), 240);
        registry.closeKey();
    }
    Registry registry(RegistryRoot::CurrentUser);
    QVERIFY(registry.openKeyReadOnly(QStringLiteral("\\SOFTWARE\\qorvix\\QBX\\1.0\\LVDECLARACIONES")));
    QCOMPARE(registry.readInteger(QStringLiteral("vistarapidah")), 240);
    QCOMPARE(registry.getValueNames(), QStringList{QStringLiteral("VistaRapidaH")});
    QCOMPARE(registry.currentPath(), QStringLiteral("Software\\Qorvix\\QBX\\1.0\\lvDeclaraciones"));
}

void TestRegistry::scopesAreSeparateFiles() {
    const QString machineFile = Registry::storeFilePath(RegistryRoot::LocalMachine);
    const QString userFile = Registry::storeFilePath(RegistryRoot::CurrentUser);
    QCOMPARE(QFileInfo(machineFile).absolutePath(), QDir(m_machineDir).absolutePath());
    QVERIFY(userFile.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                QStringLiteral("/Qorvix/")));
    for (const auto& [root, value] :
         {std::pair{RegistryRoot::LocalMachine, 1}, std::pair{RegistryRoot::CurrentUser, 2}}) {
        Registry registry(root);
        QVERIFY(registry.openKey(kKey, true));
        registry.writeInteger(QStringLiteral("ActivePage"), value);
        registry.closeKey();
    }
    QVERIFY(QFile::exists(machineFile));
    QVERIFY(QFile::exists(userFile));
    Registry machine(RegistryRoot::LocalMachine);
    Registry user(RegistryRoot::CurrentUser);
    QVERIFY(machine.openKeyReadOnly(kKey));
    QVERIFY(user.openKeyReadOnly(kKey));
    QCOMPARE(machine.readInteger(QStringLiteral("ActivePage")), 1);
    QCOMPARE(user.readInteger(QStringLiteral("ActivePage")), 2);
}

void TestRegistry::readOnlyKeys() {
    Registry registry(RegistryRoot::LocalMachine);
    QVERIFY(!registry.openKeyReadOnly(kKey)); // no store yet
    QVERIFY(!registry.errorString().isEmpty());
    QVERIFY(!registry.openKey(kKey, false)); // missing and not to be created
    QVERIFY(!QFile::exists(Registry::storeFilePath(RegistryRoot::LocalMachine)));

    QVERIFY(registry.openKey(kKey, true));
    registry.closeKey(); // an empty key is kept, as the registry does
    QVERIFY(registry.keyExists(kKey));
    QVERIFY(registry.keyExists(QStringLiteral("\\Software\\Qorvix")));

    QVERIFY(registry.openKeyReadOnly(kKey));
    QVERIFY_THROWS_EXCEPTION(PlatformError, registry.writeString(QStringLiteral("UserName"), QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(PlatformError, registry.deleteValue(QStringLiteral("UserName")));
    registry.closeKey();
    QVERIFY_THROWS_EXCEPTION(PlatformError, registry.writeString(QStringLiteral("UserName"), QStringLiteral("x")));
}

void TestRegistry::deletingValuesAndSubkeys() {
    {
        Registry registry(RegistryRoot::CurrentUser);
        QVERIFY(registry.openKey(kKey, true));
        registry.writeString(QStringLiteral("GridItems"), QStringLiteral("a"));
        registry.writeString(QStringLiteral("GridTitulos"), QStringLiteral("b"));
        registry.writeInteger(QStringLiteral("ActivePage"), 3);
        registry.closeKey();
        QVERIFY(registry.openKey(kKey + QStringLiteral("lvDeclaraciones\\Columnas"), true));
        registry.writeInteger(QStringLiteral("Ancho0"), 80);
        registry.closeKey();
        QVERIFY(registry.openKey(kKey + QStringLiteral("lvManifiestos"), true));
        registry.closeKey();
    }
    {
        // Clearing the personal layouts: the Grid values and the list subkeys.
        Registry registry(RegistryRoot::CurrentUser);
        QVERIFY(registry.openKey(kKey, false));
        QCOMPARE(registry.getKeyNames(),
                 QStringList({QStringLiteral("lvDeclaraciones"), QStringLiteral("lvManifiestos")}));
        for (const QString& name : registry.getValueNames()) {
            if (name.startsWith(QLatin1StringView("Grid")))
                QVERIFY(registry.deleteValue(name));
        }
        QVERIFY(registry.deleteKey(QStringLiteral("lvDeclaraciones")));
        QVERIFY(registry.deleteKey(QStringLiteral("lvManifiestos")));
        QVERIFY(!registry.deleteKey(QStringLiteral("lvDecValor")));
        QVERIFY(!registry.deleteValue(QStringLiteral("GridItems")));
        registry.closeKey();
    }
    Registry registry(RegistryRoot::CurrentUser);
    QVERIFY(!registry.keyExists(kKey + QStringLiteral("lvDeclaraciones")));
    QVERIFY(!registry.keyExists(kKey + QStringLiteral("lvDeclaraciones\\Columnas")));
    QVERIFY(registry.openKeyReadOnly(kKey));
    QCOMPARE(registry.getValueNames(), QStringList{QStringLiteral("ActivePage")});
    QCOMPARE(registry.getKeyNames(), QStringList());
}

void TestRegistry::unwritableMachineFolderWritesNothing() {
    // A machine folder that cannot be made, whoever runs the test: its parent is a file.
    const QString blocker = m_root.filePath(QStringLiteral("not-a-folder"));
    writeFile(blocker, "x");
    qputenv("QBX_MACHINE_DIR", (blocker + QStringLiteral("/qbx")).toLocal8Bit());
    {
        Registry registry(RegistryRoot::LocalMachine);
        QVERIFY(!registry.openKey(kKey, true));
        QVERIFY(!registry.errorString().isEmpty());
        QVERIFY_THROWS_EXCEPTION(PlatformError, registry.writeString(QStringLiteral("UserName"), QStringLiteral("x")));
    }
    QCOMPARE(fileBytes(blocker), QByteArray("x"));

    qputenv("QBX_MACHINE_DIR", m_machineDir.toLocal8Bit());
    {
        Registry registry(RegistryRoot::LocalMachine);
        QVERIFY(registry.openKey(kKey, true));
        registry.writeString(QStringLiteral("UserName"), QStringLiteral("antes"));
        registry.closeKey();
    }
    const QString store = Registry::storeFilePath(RegistryRoot::LocalMachine);
    const QByteArray before = fileBytes(store);

    // A store whose lock cannot be made, whoever runs the test: a folder stands at its name.
    const QString lockPath = store + QStringLiteral(".lock");
    QVERIFY(QDir().mkpath(lockPath + QStringLiteral("/held")));
    {
        Registry registry(RegistryRoot::LocalMachine);
        QVERIFY(!registry.openKey(kKey, true));
        QVERIFY(!registry.errorString().isEmpty());
        QVERIFY(registry.openKeyReadOnly(kKey)); // reading still works
        QCOMPARE(registry.readString(QStringLiteral("UserName")), QStringLiteral("antes"));
    }
    QCOMPARE(fileBytes(store), before);
    QCOMPARE(QDir(m_machineDir).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(QDir(lockPath).removeRecursively());

    // A machine folder that exists but that this user may not write (root writes into any folder).
    if (::geteuid() == 0)
        return;
    QVERIFY(QFile::setPermissions(m_machineDir, QFile::ReadOwner | QFile::ExeOwner));
    {
        Registry registry(RegistryRoot::LocalMachine);
        QVERIFY(!registry.openKey(kKey, true));
        QVERIFY(registry.openKeyReadOnly(kKey)); // reading still works
        QCOMPARE(registry.readString(QStringLiteral("UserName")), QStringLiteral("antes"));
    }
    QCOMPARE(fileBytes(store), before);
    QCOMPARE(QDir(m_machineDir).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestRegistry::damagedStoreIsNeitherReadNorOverwritten() {
    QVERIFY(QDir().mkpath(m_machineDir));
    const QString store = Registry::storeFilePath(RegistryRoot::LocalMachine);
    writeFile(store, "{ not json");
    Registry registry(RegistryRoot::LocalMachine);
    QVERIFY(!registry.openKeyReadOnly(kKey));
    QVERIFY(registry.errorString().contains(QStringLiteral("dañado")));
    QVERIFY(!registry.openKey(kKey, true));
    QCOMPARE(fileBytes(store), QByteArray("{ not json"));

    // Damaged by someone else between opening and closing: the commit fails and leaves it alone.
    QFile::remove(store);
    QVERIFY(registry.openKey(kKey, true));
    registry.writeString(QStringLiteral("UserName"), QStringLiteral("x"));
    writeFile(store, "{\"format\": \"qbx-registry\", \"version\": 1, \"keys\": {\"A\": {\"V\": {\"type\": "
                     "\"REG_DWORD\", \"data\": 1.5}}}}");
    const QByteArray damaged = fileBytes(store);
    QVERIFY_THROWS_EXCEPTION(PlatformError, registry.closeKey());
    QCOMPARE(fileBytes(store), damaged);
    QVERIFY(!registry.hasOpenKey());
}

void TestRegistry::writersKeepEachOthersChanges() {
    Registry first(RegistryRoot::LocalMachine);
    Registry second(RegistryRoot::LocalMachine);
    QVERIFY(first.openKey(kKey, true));
    QVERIFY(second.openKey(kKey, true));
    first.writeString(QStringLiteral("UserName"), QStringLiteral("uno"));
    second.writeString(QStringLiteral("CorreoUsuario"), QStringLiteral("dos@example.com"));
    first.closeKey();
    second.closeKey();

    Registry reader(RegistryRoot::LocalMachine);
    QVERIFY(reader.openKeyReadOnly(kKey));
    QCOMPARE(reader.readString(QStringLiteral("UserName")), QStringLiteral("uno"));
    QCOMPARE(reader.readString(QStringLiteral("CorreoUsuario")), QStringLiteral("dos@example.com"));
}

void TestRegistry::writersInSeveralProcessesLoseNothing() {
    constexpr int kProcesses = 6;
    constexpr int kValues = 40;
    QList<QProcess*> children;
    for (int p = 0; p < kProcesses; ++p) {
        auto* child = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QBX_MACHINE_DIR"), m_machineDir);
        child->setProcessEnvironment(env);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--write-values"), QStringLiteral("P%1_").arg(p), QString::number(kValues)});
        children.append(child);
    }
    for (QProcess* child : children) {
        QVERIFY(child->waitForFinished(60000));
        QCOMPARE(child->exitCode(), 0);
    }
    qDeleteAll(children);

    Registry registry(RegistryRoot::LocalMachine);
    QVERIFY(registry.openKeyReadOnly(kKey));
    QCOMPARE(registry.getValueNames().size(), kProcesses * kValues);
    for (int p = 0; p < kProcesses; ++p)
        QCOMPARE(registry.readInteger(QStringLiteral("P%1_%2").arg(p).arg(kValues - 1)), kValues - 1);
}

void TestRegistry::machineStoreIsSharedWithTheGroupOnly() {
    Registry registry(RegistryRoot::LocalMachine);
    QVERIFY(registry.openKey(kKey, true));
    registry.writeInteger(QStringLiteral("UserId"), 1);
    registry.closeKey();
    const QFile::Permissions permissions = QFile::permissions(Registry::storeFilePath(RegistryRoot::LocalMachine));
    QCOMPARE(permissions, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup |
                              QFile::WriteGroup);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--write-values") == 0)
        return writeValuesAsChild(QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
    TestRegistry test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_registry.moc"
