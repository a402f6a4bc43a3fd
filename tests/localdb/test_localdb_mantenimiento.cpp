// Maintenance of the document database: table and index listings with the column finder, the
// quick-view edits, the test for documents, backup and restore, and the new-year numbering.

#include "localdb_fixture.h"

#include "qbx_error.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QtTest>

using qbxtest::EntornoPrueba;

// Drives a TdmPluvexDat opened on a database file of its own. For each test, and each data row,
// init copies a new base, fills a test environment with its settings, and builds and opens the
// module on it. The tests then prepare tables, call the operation under test, and read the rows
// back, so a result is judged by what the database holds as well as by what the call returned.
// Failures are looked for in two places: the module's LastError and the list of errors the
// environment collected.
class TestMantenimiento : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listaDeUnaTabla();
    void listaDeIndices();
    void listadosSoloConConexionDirecta();
    void buscaCampo_data();
    void buscaCampo();

    void ejecutaQueryCampo_data();
    void ejecutaQueryCampo();
    void ejecutaQueryCampoEnlazaCadaTipo();
    void ejecutaQueryCampoEnlazaLaClave();

    void existenDatos();

    void respaldoRestauracionYLectura();
    void restauracionFallidaConservaLaBase();
    void respaldoFallidoAvisa();

    void contadorDelAnio();

private:
    void creaTablaDePrueba();

    // One folder serves the whole run and is removed with the object, so the bases and backups of
    // different tests lie side by side and need different names.
    QTemporaryDir m_dir;
    QString m_base;
    std::unique_ptr<EntornoPrueba> m_entorno;
    // Declared after the environment, so it is also destroyed before it if cleanup never runs: the
    // module was built on a reference to that object.
    std::unique_ptr<TdmPluvexDat> m_modulo;
};

void TestMantenimiento::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
}

void TestMantenimiento::init() {
    // Qt Test runs init before each data row too, so the counter must outlive the call. The first
    // base is mant1.fdb, the next mant2.fdb, and no row finds what another one left.
    static int numero = 0;
    m_base = qbxtest::copiaBaseNueva(m_dir, QStringLiteral("mant%1.fdb").arg(++numero));
    m_entorno = std::make_unique<EntornoPrueba>();
    // The settings name the base to open, so they have to be in place before the module is built
    // and opened.
    m_entorno->modifica([&](TPluvexDatAjustes& a) { a = qbxtest::ajustesLocales(m_base); });
    m_modulo = std::make_unique<TdmPluvexDat>(*m_entorno);
    m_modulo->AbrirBaseDatos();
    // A failed check in init makes Qt Test skip the test function, so no test works on a module
    // that did not open.
    QCOMPARE(m_modulo->LastError(), QString());
}

void TestMantenimiento::cleanup() {
    // The module goes first because it works on the environment, and resetting it lets go of the
    // base file before the next init.
    m_modulo.reset();
    m_entorno.reset();
}

// Creates the two document tables that the fresh base lacks. A failed check in here leaves just
// this helper: the test that called it is marked as failed but goes on.
void TestMantenimiento::creaTablaDePrueba() {
    // The calls ending in 2 work on the direct connection, which needs its own transaction. The
    // tables are there for other connections once EndTransaction2 has committed it.
    QVERIFY(m_modulo->BeginTransaction2());
    m_modulo
        ->CreateQuery2(QStringLiteral("CREATE TABLE DATDEC (ANIOID INTEGER NOT NULL, NROID INTEGER NOT NULL, "
                                      "NROPRECINTO VARCHAR(80), PRECINTO VARCHAR(10), PESO NUMERIC(18,6), "
                                      "TOTAL DECIMAL(9,2), CANTIDAD SMALLINT, GRANDE BIGINT, FACTOR DOUBLE PRECISION, "
                                      "FECHA DATE, HORA TIME, ALTA TIMESTAMP, CODIGO CHAR(3), "
                                      "POLIZA BLOB SUB_TYPE 0 SEGMENT SIZE 80, TEXTO BLOB SUB_TYPE 1 SEGMENT SIZE 80, "
                                      "CONSTRAINT PK_DATDEC PRIMARY KEY (ANIOID, NROID))"))
        ->ExecSQL();
    // A descending index next to the named primary key gives listaDeIndices one entry of each form
    // to tell apart.
    m_modulo->CreateQuery2(QStringLiteral("CREATE DESCENDING INDEX IDX_DATDEC_2 ON DATDEC (ALTA)"))->ExecSQL();
    m_modulo->CreateQuery2(QStringLiteral("CREATE TABLE DATMAN (ANIOID INTEGER, NROID INTEGER)"))->ExecSQL();
    m_modulo->EndTransaction2();
}

void TestMantenimiento::listaDeUnaTabla() {
    creaTablaDePrueba();
    QStringList lineas;
    // This leftover line must vanish: the listing replaces the content of the list and does not
    // append to it.
    lineas << QStringLiteral("basura");
    QVERIFY(m_modulo->BeginTransaction2());
    m_modulo->ExtractTableMetaData(QStringLiteral("DATDEC"), lineas);
    m_modulo->EndTransaction2();
    // The types are rebuilt from the catalogue and not copied from the original text, so
    // NUMERIC(18,6) comes back as NUMERIC(18, 6). The last column has no comma, there is no
    // closing parenthesis, and the primary key is absent because the index listing carries it.
    QCOMPARE(lineas, (QStringList{
                         "CREATE TABLE DATDEC (",
                         "ANIOID INTEGER NOT NULL,",
                         "NROID INTEGER NOT NULL,",
                         "NROPRECINTO VARCHAR(80),",
                         "PRECINTO VARCHAR(10),",
                         "PESO NUMERIC(18, 6),",
                         "TOTAL DECIMAL(9, 2),",
                         "CANTIDAD SMALLINT,",
                         "GRANDE BIGINT,",
                         "FACTOR DOUBLE PRECISION,",
                         "FECHA DATE,",
                         "HORA TIME,",
                         "ALTA TIMESTAMP,",
                         "CODIGO CHAR(3),",
                         "POLIZA BLOB SUB_TYPE 0 SEGMENT SIZE 80,",
                         "TEXTO BLOB SUB_TYPE 1 SEGMENT SIZE 80",
                     }));
    // BuscaCampo reads the very lines that ExtractTableMetaData writes, so a change in the format
    // of one has to be matched in the other.
    QCOMPARE(BuscaCampo(QStringLiteral("PESO"), lineas), QStringLiteral("NUMERIC(18, 6)"));
    // No transaction is open now, and the listing works all the same. An unknown table leaves the
    // list empty, without even the CREATE TABLE line.
    m_modulo->ExtractTableMetaData(QStringLiteral("NO_EXISTE"), lineas);
    QVERIFY(lineas.isEmpty());
}

void TestMantenimiento::listaDeIndices() {
    creaTablaDePrueba();
    QStringList lineas;
    m_modulo->ExtractIndicesMetaData(QStringLiteral("DATDEC"), lineas);
    // An index that backs a constraint is listed as the ALTER TABLE that makes the constraint, not
    // as an index as well. Unlike the table lines, these are complete statements ending in a
    // semicolon.
    QCOMPARE(lineas, (QStringList{"CREATE DESCENDING INDEX IDX_DATDEC_2 ON DATDEC (ALTA);",
                                  "ALTER TABLE DATDEC ADD CONSTRAINT PK_DATDEC PRIMARY KEY (ANIOID, NROID);"}));
    m_modulo->ExtractIndicesMetaData(QStringLiteral("IMPORTADORES"), lineas);
    QCOMPARE(lineas, QStringList{"CREATE UNIQUE INDEX IDX_IMPORTADORES_1 ON IMPORTADORES (RTN);"});
    // A unique constraint and a unique index both rest on a unique index in the engine. Here and
    // in IMPORTADORES above, each must come back in the form it was created with.
    m_modulo->ExtractIndicesMetaData(QStringLiteral("GLOBALES"), lineas);
    QCOMPARE(lineas, QStringList{"ALTER TABLE GLOBALES ADD CONSTRAINT GLOBALES_IDX1 UNIQUE (NOMBRE, TIPO);"});
}

// A closed module must raise an error. An empty list would be taken for a table that does not
// exist.
void TestMantenimiento::listadosSoloConConexionDirecta() {
    QStringList lineas;
    m_modulo->CerrarBaseDatos();
    QVERIFY_THROWS_EXCEPTION(qbx::Error, m_modulo->ExtractTableMetaData(QStringLiteral("GLOBALES"), lineas));
}

// A column's type is what follows its name, without the final comma and without NOT NULL; a column
// that is not found gives an empty string. In the row for PRECINTO the match falls inside
// NROPRECINTO: the 8 letters of the name plus one blank make 9 characters, so NROPRECIN is cut and
// TO VARCHAR(80) remains.
void TestMantenimiento::buscaCampo_data() {
    QTest::addColumn<QStringList>("tabla");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("tipo");

    // The two blanks before NROPRECINTO check that indentation does not count towards the
    // characters cut from the line.
    const QStringList tabla{"CREATE TABLE DATDECMT (", "  NROPRECINTO VARCHAR(80),", "ANIOID INTEGER NOT NULL,",
                            "PESO NUMERIC(18, 6)"};
    QTest::newRow("con coma") << tabla << "NROPRECINTO"
                              << "VARCHAR(80)";
    QTest::newRow("sin nulos") << tabla << "ANIOID"
                               << "INTEGER";
    QTest::newRow("la última sin coma") << tabla << "PESO"
                                        << "NUMERIC(18, 6)";
    QTest::newRow("columna que falta") << tabla << "MARCA"
                                       << "";
    QTest::newRow("mayúsculas distintas no coinciden") << tabla << "peso"
                                                       << "";
    // The first line that merely contains the name wins, and the name's length is cut from it.
    QTest::newRow("una columna anterior que contiene el nombre") << tabla << "PRECINTO"
                                                                 << "TO VARCHAR(80)";
    QTest::newRow("lista vacía") << QStringList{} << "PESO"
                                 << "";
}

void TestMantenimiento::buscaCampo() {
    QFETCH(QStringList, tabla);
    QFETCH(QString, campo);
    QFETCH(QString, tipo);
    QCOMPARE(BuscaCampo(campo, tabla), tipo);
}

void TestMantenimiento::ejecutaQueryCampo_data() {
    QTest::addColumn<QString>("sentencias");
    QTest::addColumn<int>("resultado");  // statements stored; -1: none, the failure reported
    QTest::addColumn<QString>("nombre"); // after the call
    QTest::addColumn<QString>("ciudad");

    QTest::newRow("una") << "UPDATE IMPORTADORES SET NOMBRE = :VALUE WHERE RTN = '1'" << 1 << "nuevo"
                         << "Ceiba";
    // The second statement copies NOMBRE into CIUDAD, so finding nuevo in both shows that it ran
    // after the first and saw its change. It has no :VALUE, which is allowed.
    QTest::newRow("dos, el valor solo en la primera") << "UPDATE IMPORTADORES SET NOMBRE = :VALUE WHERE RTN = "
                                                         "'1';UPDATE IMPORTADORES SET CIUDAD = NOMBRE WHERE RTN = '1'"
                                                      << 2 << "nuevo"
                                                      << "nuevo";
    // A semicolon at the very end adds no statement, so the count stays at 1. Blanks after it do
    // make one, as the next row shows.
    QTest::newRow("punto y coma final") << "UPDATE IMPORTADORES SET NOMBRE = :VALUE WHERE RTN = '1';" << 1 << "nuevo"
                                        << "Ceiba";
    QTest::newRow("punto y coma y blancos: la vacía falla y revierte todo")
        << "UPDATE IMPORTADORES SET NOMBRE = :VALUE WHERE RTN = '1';  " << -1 << "viejo"
        << "Ceiba";
    // The word VALUES without a :VALUE parameter makes the edit fail. The first statement had
    // already run by then, so viejo shows that it was undone.
    QTest::newRow("VALUES sin parámetro falla y revierte")
        << "UPDATE IMPORTADORES SET NOMBRE = :VALUE WHERE RTN = '1';INSERT INTO IMPORTADORES (RTN) VALUES ('2')" << -1
        << "viejo"
        << "Ceiba";
    QTest::newRow("la segunda falla y revierte la primera")
        << "UPDATE IMPORTADORES SET NOMBRE = :VALUE WHERE RTN = '1';UPDATE IMPORTADORES SET PAIS = 'HONDURAS'" << -1
        << "viejo"
        << "Ceiba";
}

void TestMantenimiento::ejecutaQueryCampo() {
    QFETCH(QString, sentencias);
    QFETCH(int, resultado);
    QFETCH(QString, nombre);
    QFETCH(QString, ciudad);
    qbxtest::ejecuta(*m_modulo,
                     QStringLiteral("INSERT INTO IMPORTADORES (RTN, NOMBRE, CIUDAD) VALUES ('1', 'viejo', 'Ceiba')"));
    QCOMPARE(m_modulo->EjecutaQueryCampo(sentencias, QStringLiteral("nuevo")), resultado);
    // The edit opens and closes its own transaction, and whichever way it ends none may stay open,
    // or the queries below would run inside it.
    QVERIFY(!m_modulo->InTransaction());
    QCOMPARE(qbxtest::consulta(*m_modulo, QStringLiteral("SELECT NOMBRE FROM IMPORTADORES WHERE RTN = '1'")), nombre);
    QCOMPARE(qbxtest::consulta(*m_modulo, QStringLiteral("SELECT CIUDAD FROM IMPORTADORES WHERE RTN = '1'")), ciudad);
    // The count catches the row '2' of the INSERT case, which the two queries on row '1' would not
    // notice.
    QCOMPARE(qbxtest::consulta(*m_modulo, QStringLiteral("SELECT COUNT(*) FROM IMPORTADORES")), QStringLiteral("1"));
    // A failure reaches the caller with the engine's text, and no box: the caller tells the user.
    QCOMPARE(!m_modulo->LastError().isEmpty(), resultado < 0);
    QVERIFY(m_entorno->errores().isEmpty());
}

void TestMantenimiento::ejecutaQueryCampoEnlazaCadaTipo() {
    qbxtest::ejecuta(*m_modulo,
                     QStringLiteral("CREATE TABLE VR (ID INTEGER, F TIMESTAMP, D NUMERIC(15,2), I INTEGER)"));
    qbxtest::ejecuta(*m_modulo, QStringLiteral("INSERT INTO VR (ID) VALUES (1)"));
    const QDateTime fecha(QDate(2025, 12, 31), QTime(8, 30));
    QCOMPARE(m_modulo->EjecutaQueryCampoF(QStringLiteral("UPDATE VR SET F = :VALUE WHERE ID = 1"), fecha), 1);
    // 1500.25 has two decimals and an exact binary form, so neither the NUMERIC(15,2) column nor
    // the double rounds it on the way.
    QCOMPARE(m_modulo->EjecutaQueryCampo(QStringLiteral("UPDATE VR SET D = :VALUE WHERE ID = 1"), 1500.25), 1);
    QCOMPARE(m_modulo->EjecutaQueryCampo(QStringLiteral("UPDATE VR SET I = :VALUE WHERE ID = 1"), 77), 1);
    auto q = m_modulo->CreateQuery(QStringLiteral("SELECT F, D, I FROM VR"));
    q->Open();
    QCOMPARE(q->Fields(0).AsDateTime(), fecha);
    QCOMPARE(q->Fields(1).AsFloat(), 1500.25);
    QCOMPARE(q->Fields(2).AsInteger(), 77);
}

// The key of the edited row is bound by name, as integer or text, in every statement naming it;
// a key parameter left without a value fails the edit whole.
void TestMantenimiento::ejecutaQueryCampoEnlazaLaClave() {
    qbxtest::ejecuta(*m_modulo,
                     QStringLiteral("CREATE TABLE VK (ID INTEGER, VER VARCHAR(17), N VARCHAR(20), T VARCHAR(20))"));
    // Two rows share ID 1 and differ in VER, so an edit that ignored the second part of the key
    // would change both. T starts as an empty text and not as null, because in SQL a null joined
    // with || would make the whole entry null and LIST would skip it.
    for (const char* fila : {"(1, '0', 'a', '')", "(1, '-2', 'b', '')", "(2, '0', 'c', '')"})
        qbxtest::ejecuta(*m_modulo, QStringLiteral("INSERT INTO VK (ID, VER, N, T) VALUES ") + QLatin1String(fila));
    const TdmPluvexDat::TClaveCampo clave{{QStringLiteral("ID"), 1}, {QStringLiteral("VER"), QStringLiteral("0")}};
    // The value has quotes and an OR in it. Pasted into the statement it would change its meaning;
    // bound as a parameter it is stored character by character. The second statement uses just the
    // key, and both count, hence 2.
    QCOMPARE(m_modulo->EjecutaQueryCampo(QStringLiteral("UPDATE VK SET N = :VALUE WHERE ID = :ID AND VER = :VER;"
                                                        "UPDATE VK SET T = N WHERE ID = :ID AND VER = :VER"),
                                         QStringLiteral("x' OR '1'='1"), clave),
             2);
    // Puts the whole table in one string, each row as N/T. VER is text and '-' sorts before '0',
    // so the row b comes first, then the edited one, then c.
    auto filas = [&] {
        return qbxtest::consulta(*m_modulo, QStringLiteral("SELECT LIST(N || '/' || T, ' ') FROM (SELECT N, T FROM "
                                                           "VK ORDER BY ID, VER)"));
    };
    QCOMPARE(filas(), QStringLiteral("b/ x' OR '1'='1/x' OR '1'='1 c/"));

    // The first statement matches both rows with ID 1 and could run, but :OTRA in the second has
    // no value in the key. The edit must return -1 and leave the rows as they were.
    QCOMPARE(m_modulo->EjecutaQueryCampo(QStringLiteral("UPDATE VK SET N = :VALUE WHERE ID = :ID;"
                                                        "UPDATE VK SET T = :VALUE WHERE ID = :ID AND VER = :OTRA"),
                                         QStringLiteral("z"), clave),
             -1);
    QVERIFY(m_modulo->LastError().contains(QLatin1String("OTRA")));
    QCOMPARE(filas(), QStringLiteral("b/ x' OR '1'='1/x' OR '1'='1 c/"));
    QVERIFY(!m_modulo->InTransaction());
}

void TestMantenimiento::existenDatos() {
    // Without the document tables the question fails, which reads as no data.
    QVERIFY(!m_modulo->ExistenDatos());
    creaTablaDePrueba();
    // Tables without rows are no data either. From here on each table is filled in turn with the
    // other one empty, so one row in either is enough.
    QVERIFY(!m_modulo->ExistenDatos());
    qbxtest::ejecuta(*m_modulo, QStringLiteral("INSERT INTO DATMAN VALUES (2025, 1)"));
    QVERIFY(m_modulo->ExistenDatos());
    qbxtest::ejecuta(*m_modulo, QStringLiteral("DELETE FROM DATMAN"));
    qbxtest::ejecuta(*m_modulo, QStringLiteral("INSERT INTO DATDEC (ANIOID, NROID) VALUES (2025, 1)"));
    QVERIFY(m_modulo->ExistenDatos());
    // A database without the manifest table (older ones, or no manifest store yet) still shows its
    // declarations, and without them it holds no data.
    QVERIFY(m_modulo->BeginTransaction2());
    m_modulo->CreateQuery2(QStringLiteral("DROP TABLE DATMAN"))->ExecSQL();
    m_modulo->EndTransaction2();
    QVERIFY(m_modulo->ExistenDatos());
    qbxtest::ejecuta(*m_modulo, QStringLiteral("DELETE FROM DATDEC"));
    QVERIFY(!m_modulo->ExistenDatos());
    QVERIFY(!m_modulo->InTransaction());
    // On a closed module the question also answers no, where the listings raise an error.
    m_modulo->CerrarBaseDatos();
    QVERIFY(!m_modulo->ExistenDatos());
}

void TestMantenimiento::respaldoRestauracionYLectura() {
    m_modulo->ActualizaDatoGlobal(QStringLiteral("estado"), QStringLiteral("S"), QStringLiteral("respaldado"), false);
    const QString respaldo = m_dir.filePath(QStringLiteral("respaldo.fbk"));
    QVERIFY(m_modulo->RealizaBackUp(respaldo));
    QVERIFY(QFileInfo(respaldo).size() > 0);

    // Changing the value after the backup lets the restore show itself: reading respaldado again
    // can come just from the backup file.
    m_modulo->ActualizaDatoGlobal(QStringLiteral("estado"), QStringLiteral("S"), QStringLiteral("después"), false);
    QCOMPARE(m_modulo->ObtieneDatoGlobal(QStringLiteral("estado"), QStringLiteral("S")), QStringLiteral("después"));

    QVERIFY(m_modulo->RealizaRestore(respaldo));
    QVERIFY(m_entorno->errores().isEmpty());
    // The module was open: it opens again, on the restored database.
    QCOMPARE(m_modulo->LastError(), QString());
    QCOMPARE(m_modulo->ObtieneDatoGlobal(QStringLiteral("estado"), QStringLiteral("S")), QStringLiteral("respaldado"));
    // Looks for files named after the base plus a dot and something more. The base itself does not
    // match, so anything found is a copy the restore left behind.
    const QStringList sobrantes = QDir(m_dir.path()).entryList({QFileInfo(m_base).fileName() + QStringLiteral(".*")});
    QVERIFY2(sobrantes.isEmpty(), qPrintable(sobrantes.join(' ')));
}

void TestMantenimiento::restauracionFallidaConservaLaBase() {
    m_modulo->ActualizaDatoGlobal(QStringLiteral("estado"), QStringLiteral("S"), QStringLiteral("original"), false);
    const QString danado = m_dir.filePath(QStringLiteral("danado.fbk"));
    QFile archivo(danado);
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    // A file of 4096 equal bytes exists and can be read but is no backup, so the restore fails on
    // the content and not on a missing file.
    archivo.write(QByteArray(4096, 'x'));
    archivo.close();

    QVERIFY(!m_modulo->RealizaRestore(danado));
    QCOMPARE(m_entorno->errores().size(), 1);
    // The failure is reported once through the environment. LastError stays empty because the
    // module opened again on the base it had before.
    QCOMPARE(m_modulo->LastError(), QString());
    QCOMPARE(m_modulo->ObtieneDatoGlobal(QStringLiteral("estado"), QStringLiteral("S")), QStringLiteral("original"));
    const QStringList sobrantes = QDir(m_dir.path()).entryList({QFileInfo(m_base).fileName() + QStringLiteral(".*")});
    QVERIFY2(sobrantes.isEmpty(), qPrintable(sobrantes.join(' ')));
}

void TestMantenimiento::respaldoFallidoAvisa() {
    // The folder does not exist, so the backup file cannot be created. The module must report it
    // once and keep its connection.
    QVERIFY(!m_modulo->RealizaBackUp(m_dir.filePath(QStringLiteral("no/existe/respaldo.fbk"))));
    QCOMPARE(m_entorno->errores().size(), 1);
    QVERIFY(m_modulo->IsDBConnected());
}

void TestMantenimiento::contadorDelAnio() {
    const int anio = QDate::currentDate().year();
    // A missing generator fails the reset: nothing is reset and the year does not move on.
    qbxtest::ejecuta(*m_modulo, QStringLiteral("CREATE GENERATOR GEN_NROIDDEC"));
    // The value 50 is a mark: still there after the failed attempt, it shows that the one existing
    // generator was not reset alone.
    qbxtest::ejecuta(*m_modulo, QStringLiteral("SET GENERATOR GEN_NROIDDEC TO 50"));
    // A stored year behind the current one is what makes the reset due.
    m_entorno->modifica([&](TPluvexDatAjustes& a) { a.AnioActual = anio - 1; });
    m_modulo->InicializaContadorAnio();
    QCOMPARE(m_entorno->errores().size(), 1);
    QCOMPARE(m_entorno->Ajustes().AnioActual, anio - 1);
    // GEN_ID with a step of 0 reads a generator without moving it.
    QCOMPARE(qbxtest::consulta(*m_modulo, QStringLiteral("SELECT GEN_ID(GEN_NROIDDEC, 0) FROM RDB$DATABASE")),
             QStringLiteral("50"));
    QVERIFY(!m_modulo->InTransaction());

    // With these three the four generators exist and the same call can succeed.
    for (const char* generador : {"GEN_NROIDDTI", "GEN_NROIDMAN", "GEN_NROIDDECVAL"})
        qbxtest::ejecuta(*m_modulo, QStringLiteral("CREATE GENERATOR %1").arg(QLatin1StringView(generador)));
    m_modulo->InicializaContadorAnio();
    // The list was not cleared, so 1 is still the error of the first attempt and the second added
    // none. The year was saved once, which means the failed attempt did not save it.
    QCOMPARE(m_entorno->errores().size(), 1);
    QCOMPARE(m_entorno->Ajustes().AnioActual, anio);
    QCOMPARE(m_entorno->aniosGuardados(), 1);
    QCOMPARE(qbxtest::consulta(*m_modulo, QStringLiteral("SELECT GEN_ID(GEN_NROIDDEC, 0) FROM RDB$DATABASE")),
             QStringLiteral("0"));

    // The same year again: nothing happens.
    qbxtest::ejecuta(*m_modulo, QStringLiteral("SET GENERATOR GEN_NROIDDEC TO 5"));
    m_modulo->InicializaContadorAnio();
    QCOMPARE(m_entorno->aniosGuardados(), 1);
    // A repeated reset in the same year would give numbers already used to new documents, so the
    // generator must keep its 5.
    QCOMPARE(qbxtest::consulta(*m_modulo, QStringLiteral("SELECT GEN_ID(GEN_NROIDDEC, 0) FROM RDB$DATABASE")),
             QStringLiteral("5"));
}

QTEST_GUILESS_MAIN(TestMantenimiento)
#include "test_localdb_mantenimiento.moc"
