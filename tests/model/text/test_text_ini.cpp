/*
 * Checks the INI reader and writer TArchivoIni from both ends: the bytes it writes against an
 * exact layout, and hand-made bytes against the values it reads. A slot ending in _data fills a
 * table, and the slot of the same name runs once per row, taking its columns with QFETCH. Tests
 * that need the disk work in their own QTemporaryDir, deleted when the test returns, so no test
 * depends on another. Refusals are expected as qbx::Error.
 */
#include "qbx_error.h"
#include "qbx_ini.h"
#include "testsupport.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using qbx::TArchivoIni;

// Qt Test runs the private slots as tests, so a helper declared among them would be run as a test
// too.
class TestIni : public QObject {
    Q_OBJECT

private slots:
    void roundTripKeepsAccentedTextInWindows1252();
    void readsWhatOtherEditorsWrite();
    void wholeNumbers_data();
    void wholeNumbers();
    void badFilesAreRefused_data();
    void badFilesAreRefused();
    void failedWriteIsReported();
    void fullDiskKeepsPreviousFile();
    void namesThatWouldNotReadBackAreRefused_data();
    void namesThatWouldNotReadBackAreRefused();
};

void TestIni::roundTripKeepsAccentedTextInWindows1252() {
    QTemporaryDir dir;
    TArchivoIni ini;
    ini.WriteString(QStringLiteral("FONTNAME"), QStringLiteral("Valor"), QStringLiteral("Courier Ñandú €"));
    ini.WriteInteger(QStringLiteral("FONTSIZE"), QStringLiteral("Valor"), 10);
    ini.WriteInteger(QStringLiteral("NOMAGENTE"), QStringLiteral("Top"), 120);
    ini.WriteInteger(QStringLiteral("NOMAGENTE"), QStringLiteral("Left"), -4);
    // The section and the entry differ from the earlier ones only in case, so this must overwrite
    // Top=120 and add nothing.
    ini.WriteInteger(QStringLiteral("nomagente"), QStringLiteral("TOP"), 122); // replaces in place
    const QString ruta = dir.filePath(QStringLiteral("diseño.irp"));
    ini.EscribeArchivo(ruta);

    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Sections and entries come out in the order they were first written, under their first
    // spelling, with CRLF ends and a blank line between sections but none after the last. The
    // literal is split after \xD1 because a hex escape takes every hex digit that follows and
    // would swallow the "a" of "and".
    QCOMPARE(bytes, QByteArray("[FONTNAME]\r\nValor=Courier \xD1"
                               "and\xFA \x80\r\n\r\n[FONTSIZE]\r\nValor=10\r\n\r\n"
                               "[NOMAGENTE]\r\nTop=122\r\nLeft=-4\r\n"));

    const TArchivoIni leido = TArchivoIni::LeeArchivo(ruta);
    QCOMPARE(leido, ini);
    QCOMPARE(leido.ReadString(QStringLiteral("fontname"), QStringLiteral("VALOR"), {}),
             QStringLiteral("Courier Ñandú €"));
    QCOMPARE(leido.ReadInteger(QStringLiteral("NOMAGENTE"), QStringLiteral("Top"), -1), 122);
    QCOMPARE(leido.ReadSections(), (QStringList{"FONTNAME", "FONTSIZE", "NOMAGENTE"}));
    QCOMPARE(leido.ReadSection(QStringLiteral("NOMAGENTE")), (QStringList{"Top", "Left"}));
}

// Files edited by hand or written by the old program: LF or CR endings, blanks around names,
// comments, stray lines, a section named twice, an entry named twice (the first counts).
void TestIni::readsWhatOtherEditorsWrite() {
    const QByteArray texto = "; exported layout\n"
                             "Huerfano=1\n"
                             "  [ PDA1 ]  \r"
                             "Top = 15 \n"
                             "this line is neither\n"
                             "=7\n"
                             "Left=30\n"
                             "Top=99\n"
                             "[FONTNAME]\r\n"
                             "Valor=Arial=Narrow\r\n"
                             "[pda1]\n"
                             "Height=5\n";
    const TArchivoIni ini = TArchivoIni::Lee(texto);
    // The later [pda1] is the same section as PDA1, since case does not count: its Height goes
    // after Top and Left, and the first spelling and position stay.
    QCOMPARE(ini.ReadSections(), (QStringList{"PDA1", "FONTNAME"}));
    QCOMPARE(ini.ReadSection(QStringLiteral("PDA1")), (QStringList{"Top", "Left", "Height"}));
    QCOMPARE(ini.ReadInteger(QStringLiteral("PDA1"), QStringLiteral("Top"), -1), 15);
    // Only the first = separates name from value; later ones belong to the value.
    QCOMPARE(ini.ReadString(QStringLiteral("FONTNAME"), QStringLiteral("Valor"), {}), QStringLiteral("Arial=Narrow"));
    // Huerfano stands before the first section, so it is dropped: it joins neither the section
    // that follows nor one with an empty name.
    QVERIFY(!ini.ValueExists(QStringLiteral("PDA1"), QStringLiteral("Huerfano")));
    QVERIFY(!ini.SectionExists(QString()));

    // What was read writes back and reads again the same.
    QCOMPARE(TArchivoIni::Lee(ini.Escribe()), ini);

    // Empty and comment-only files hold no sections: a valid, empty layout.
    QCOMPARE(TArchivoIni::Lee("").ReadSections(), QStringList());
    // Comments and blank lines alone are accepted, unlike entries with no section above them,
    // which badFilesAreRefused expects to fail.
    QCOMPARE(TArchivoIni::Lee("; nada\r\n\r\n").ReadSections(), QStringList());
}

// The reading test passes -1 as the default, so a row expecting -1 means the text was not taken as
// a whole number. Nothing is read in part: "12px" gives the default, not 12.
void TestIni::wholeNumbers_data() {
    QTest::addColumn<QByteArray>("valor");
    QTest::addColumn<int>("esperado");
    QTest::newRow("plain") << QByteArray("42") << 42;
    QTest::newRow("negative") << QByteArray("-12") << -12;
    QTest::newRow("plus sign") << QByteArray("+7") << 7;
    QTest::newRow("blanks around") << QByteArray("  8  ") << 8;
    QTest::newRow("decimal") << QByteArray("1.5") << -1;
    QTest::newRow("unit") << QByteArray("12px") << -1;
    QTest::newRow("hex") << QByteArray("0x10") << -1;
    QTest::newRow("sign alone") << QByteArray("-") << -1;
    QTest::newRow("empty") << QByteArray("") << -1;
    // One more than 2147483647, the largest 32-bit int, so it must fall back to the default and
    // not wrap round.
    QTest::newRow("over 32 bits") << QByteArray("2147483648") << -1;
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // have the type of the int column.
    QTest::newRow("lowest 32 bits") << QByteArray("-2147483648") << -2147483647 - 1;
}

void TestIni::wholeNumbers() {
    QFETCH(QByteArray, valor);
    QFETCH(int, esperado);
    const TArchivoIni ini = TArchivoIni::Lee("[S]\nTop=" + valor + "\n");
    QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("Top"), -1), esperado);
}

// Each row pairs the file's bytes with a piece of the message expected, so a file refused for the
// wrong reason fails the test.
void TestIni::badFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("falla");
    // The header adds 5 bytes to the 1,048,576 of filler, so the file is just past 1 MiB.
    QTest::newRow("over 1 MiB") << "[S]\r\n" + QByteArray(1024 * 1024, 'x') << QStringLiteral("pasa de");
    // The length is given because QByteArray would otherwise stop at the first NUL and the row
    // would lose what it is about. The same goes for the 11 of the row with a NUL inside.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE[\0S\0]\0", 8) << QStringLiteral("no es texto INI");
    QTest::newRow("binary") << QByteArray("%PDF-1.4\n\x01\x02\x03") << QStringLiteral("no es texto INI");
    QTest::newRow("NUL inside") << QByteArray("[S]\nTop=1\0\n", 11) << QStringLiteral("no es texto INI");
    QTest::newRow("text without sections") << QByteArray("Top=1\nLeft=2\n") << QStringLiteral("ninguna sección");
}

void TestIni::badFilesAreRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, falla);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("malo.irp"));
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing flushes the bytes; LeeArchivo opens the path on its own and could otherwise find the
    // file short.
    f.close();
    // Caught by hand because the message matters: it must name both the file and the fault.
    try {
        TArchivoIni::LeeArchivo(ruta);
        QFAIL("read");
    } catch (const qbx::Error& e) {
        QVERIFY2(e.message().contains(ruta) && e.message().contains(falla), qPrintable(e.message()));
    }
    // A missing file is an error too, not an empty layout.
    QVERIFY_THROWS_EXCEPTION(qbx::Error, TArchivoIni::LeeArchivo(dir.filePath(QStringLiteral("no-existe.irp"))));
}

// A write that cannot happen says so; it never reports success.
void TestIni::failedWriteIsReported() {
    QTemporaryDir dir;
    // A plain file takes the place of the folder, so the path below it cannot be created whatever
    // rights the user running the test has.
    QFile bloqueo(dir.filePath(QStringLiteral("no-es-carpeta")));
    QVERIFY(bloqueo.open(QIODevice::WriteOnly));
    bloqueo.close();
    TArchivoIni ini;
    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("Top"), 2);
    QVERIFY_THROWS_EXCEPTION(qbx::Error, ini.EscribeArchivo(bloqueo.fileName() + QStringLiteral("/a.irp")));
}

// A disk that fills up during the save keeps the layout saved before, and says so.
void TestIni::fullDiskKeepsPreviousFile() {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("a.irp"));
    TArchivoIni anterior;
    anterior.WriteInteger(QStringLiteral("S"), QStringLiteral("Top"), 2);
    anterior.EscribeArchivo(ruta);
    TArchivoIni nuevo;
    // Each section takes at least 13 bytes, as [S0] and Top=0 do with their line ends, so the
    // whole is over 650 bytes. None is named S, which lets the two layouts be told apart
    // afterwards.
    for (int i = 0; i < 50; ++i)
        nuevo.WriteInteger(QStringLiteral("S%1").arg(i), QStringLiteral("Top"), i);
    {
        // The inner block ends the life of lleno before the file is read again.
        qbxtest::DiscoLleno lleno(64);
        QVERIFY_THROWS_EXCEPTION(qbx::Error, nuevo.EscribeArchivo(ruta));
    }
    // The old value present and S0 absent show that the file was neither replaced nor partly
    // overwritten.
    QCOMPARE(TArchivoIni::LeeArchivo(ruta).ReadInteger(QStringLiteral("S"), QStringLiteral("Top"), -1), 2);
    QVERIFY(!TArchivoIni::LeeArchivo(ruta).SectionExists(QStringLiteral("S0")));
}

// Each row would change meaning if written as it is. "a=b" with value 1 gives the line a=b=1,
// which reads as name a and value b=1; ";a" turns into a comment; "[a" with "1]" makes the header
// [a=1]; the line break in the value adds a second entry, Top=2.
void TestIni::namesThatWouldNotReadBackAreRefused_data() {
    QTest::addColumn<QString>("seccion");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("valor");
    QTest::newRow("empty name") << "S"
                                << ""
                                << "1";
    QTest::newRow("name with =") << "S"
                                 << "a=b"
                                 << "1";
    QTest::newRow("name like a comment") << "S"
                                         << ";a"
                                         << "1";
    QTest::newRow("name like a section") << "S"
                                         << "[a"
                                         << "1]";
    QTest::newRow("name with blanks") << "S"
                                      << " a"
                                      << "1";
    QTest::newRow("line break in value") << "S"
                                         << "a"
                                         << "1\r\nTop=2";
    QTest::newRow("line break in section") << "S\n"
                                           << "a"
                                           << "1";
}

void TestIni::namesThatWouldNotReadBackAreRefused() {
    QFETCH(QString, seccion);
    QFETCH(QString, nombre);
    QFETCH(QString, valor);
    TArchivoIni ini;
    QVERIFY_THROWS_EXCEPTION(qbx::Error, ini.WriteString(seccion, nombre, valor));
    // The refusal must come before anything is stored, so not even the section S is left behind.
    QCOMPARE(ini.ReadSections(), QStringList());
}

// Runs the tests with no application object, so they cannot use an event loop. The moc file is
// included here because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestIni)
#include "test_text_ini.moc"
