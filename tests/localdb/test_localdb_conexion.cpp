// The document database connection: first start, opening, queries with named parameters, the one
// transaction per connection with its three modes, the direct connection, and one connection per
// thread.

#include "localdb_fixture.h"

#include "qbx_error.h"
#include "qbx_firebird.h"
#include "qbx_sqlparams.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <future>

using qbxtest::EntornoPrueba;

// Drives TdmPluvexDat against real Firebird files in a temporary folder. A database test fills an
// EntornoPrueba with settings, builds the module on it and calls AbrirBaseDatos, in that order,
// since opening reads the path from those settings. Outcomes are then read from LastError, from
// the errors the environment collected, and from queries run by the qbxtest helpers in a
// transaction of their own. Tests share the folder but use different file names, so a table or row
// left by one is not seen by another. The parser test needs no database.
class TestConexion : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the tests, so the private machine folder is in place
    // before a module opens a database.
    void initTestCase() { qbxtest::usaCarpetaMaquinaPrivada(); }

    void primerInicioCreaLaBaseYGuardaSuRuta();
    void primerInicioSinCarpetaDeDatos();
    void archivoInexistenteDejaLastError();
    void carpetaDeBloqueoUnicaDeLaMaquina();

    // Qt Test pairs this slot with parametrosEnElTexto by its _data suffix: it supplies the rows
    // and does not run as a test itself.
    void parametrosEnElTexto_data();
    void parametrosEnElTexto();
    void consultaConParametrosConNombre();
    void erroresDeConsulta();

    void unaTransaccionPorConexion();
    void modoPropio();
    void modoUnirseOPropio();
    void modoDelLlamador();
    void conexionDirectaConTransaccionPropia();
    void dosHilosConConexionesPropias();

private:
    // The settings of a workstation on a new database of that name.
    TPluvexDatAjustes local(const char* nombre) {
        // The name is read as Latin-1, so keep it plain ASCII, and give a new test a name no other
        // test uses.
        return qbxtest::ajustesLocales(qbxtest::copiaBaseNueva(m_dir, QLatin1StringView(nombre)));
    }

    // Removed with its contents when the test object goes. The modules are locals of the tests, so
    // they have closed their files by then.
    QTemporaryDir m_dir;
};

void TestConexion::primerInicioCreaLaBaseYGuardaSuRuta() {
    EntornoPrueba entorno;
    const QString datos = m_dir.filePath(QStringLiteral("instalacion/datos"));
    // The whole settings record is replaced first and the data folder set after it; in the other
    // order the assignment would wipe the folder.
    entorno.modifica([&](TPluvexDatAjustes& a) {
        a = qbxtest::ajustesLocales(QString());
        a.CarpetaDatos = datos;
    });
    // Nothing here creates instalacion/datos, so a first start has to make the folder as well as
    // the file in it. The setting must hold the absolute path.
    const QString esperada = QDir(datos).absoluteFilePath(QStringLiteral("QBXDAT.FDB"));
    {
        // The inner block destroys this module before the second start below, which therefore has
        // to open the file from disk again.
        TdmPluvexDat modulo(entorno);
        modulo.AbrirBaseDatos();
        QCOMPARE(modulo.LastError(), QString());
        QCOMPARE(entorno.Ajustes().DatDatabase, esperada);
        QVERIFY(QFileInfo::exists(esperada));
        QVERIFY(modulo.IsDBConnected());
        // An empty definition list means the table is not there, so this shows that the new file
        // got its tables and is not just an empty database.
        for (const char* tabla :
             {"GLOBALES", "IMPORTADORES", "PROVEEDORES", "IMPRESORAS", "IMPRESORAS_POS", "REPORTES"}) {
            QStringList definicion;
            modulo.ExtractTableMetaData(QLatin1StringView(tabla), definicion);
            QVERIFY2(!definicion.isEmpty(), tabla);
        }
        // In a database without suppliers or printers the next number handed out is 1.
        QCOMPARE(modulo.ObtieneNroProveedor(), 1);
        QCOMPARE(modulo.ObtieneNroImpresora(), 1);
        // A marker row for the second start: if opening made the file anew, it would be gone. It
        // is written as "marca" and read back as "MARCA", so the key's case must not matter.
        modulo.ActualizaDatoGlobal(QStringLiteral("marca"), QStringLiteral("S"), QStringLiteral("sigue aquí"), false);
    }
    // A later start with the setting lost again finds the file and keeps its data.
    entorno.modifica([](TPluvexDatAjustes& a) { a.DatDatabase.clear(); });
    // DatDatabase is empty again but CarpetaDatos is still set, so the path has to be worked out
    // from the folder and stored a second time.
    TdmPluvexDat modulo(entorno);
    modulo.AbrirBaseDatos();
    QCOMPARE(modulo.LastError(), QString());
    QCOMPARE(entorno.Ajustes().DatDatabase, esperada);
    QCOMPARE(modulo.ObtieneDatoGlobal(QStringLiteral("MARCA"), QStringLiteral("S")), QStringLiteral("sigue aquí"));
}

// With neither a database path nor a data folder there is nowhere to create the file. Opening must
// report that, leave the setting empty and stay disconnected.
void TestConexion::primerInicioSinCarpetaDeDatos() {
    EntornoPrueba entorno;
    entorno.modifica([](TPluvexDatAjustes& a) { a = qbxtest::ajustesLocales(QString()); });
    TdmPluvexDat modulo(entorno);
    modulo.AbrirBaseDatos();
    QVERIFY(!modulo.LastError().isEmpty());
    QCOMPARE(entorno.Ajustes().DatDatabase, QString());
    QVERIFY(!modulo.IsDBConnected());
}

// A path that is set but missing is an error, unlike the empty path of a first start: creating a
// blank database here would hide that the real one was moved or lost.
void TestConexion::archivoInexistenteDejaLastError() {
    EntornoPrueba entorno;
    const QString ruta = m_dir.filePath(QStringLiteral("no-existe.fdb"));
    entorno.modifica([&](TPluvexDatAjustes& a) { a = qbxtest::ajustesLocales(ruta); });
    TdmPluvexDat modulo(entorno);
    modulo.AbrirBaseDatos();
    QVERIFY(modulo.LastError().contains(QStringLiteral("no-existe.fdb")));
    QVERIFY(!QFileInfo::exists(ruta));
    QVERIFY(!modulo.IsDBConnected());
    // The two connections report failure differently: BeginTransaction returns false,
    // BeginTransaction2 throws. Callers of the first have to check its result.
    QVERIFY(!modulo.BeginTransaction());
    QVERIFY_THROWS_EXCEPTION(qbx::Error, modulo.BeginTransaction2());
    QVERIFY_THROWS_EXCEPTION(qbx::Error, modulo.CreateQuery(QStringLiteral("SELECT 1 FROM RDB$DATABASE"))->Open());
    // None of these failures may show an error box; the caller learns of them from LastError, the
    // return value or the exception.
    QVERIFY(entorno.errores().isEmpty());
}

// Firebird takes the folder of its lock files from FIREBIRD_LOCK. Processes that open one database
// file directly must agree on that folder, or they do not see each other's locks.
void TestConexion::carpetaDeBloqueoUnicaDeLaMaquina() {
    EntornoPrueba entorno;
    entorno.modifica([&](TPluvexDatAjustes& a) { a = local("bloqueo.fdb"); });
    TdmPluvexDat modulo(entorno);
    modulo.AbrirBaseDatos();
    QCOMPARE(modulo.LastError(), QString());
    const QString carpeta = QDir(qEnvironmentVariable("QBX_MACHINE_DIR")).filePath(QStringLiteral("firebird-lock"));
    // Read after AbrirBaseDatos: by then the variable must be set, the function must give the same
    // path, and the folder must exist on disk.
    QCOMPARE(qEnvironmentVariable("FIREBIRD_LOCK"), carpeta);
    QCOMPARE(qbx::platform::firebirdLockFolder(), carpeta);
    QVERIFY(QFileInfo(carpeta).isDir());
}

// The expected names are in upper case with one entry per marker, repeats included, because the
// n-th name tells which value goes to the n-th question mark.
void TestConexion::parametrosEnElTexto_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("posicional");
    QTest::addColumn<QStringList>("nombres");

    QTest::newRow("simple") << "SELECT * FROM T WHERE A = :A"
                            << "SELECT * FROM T WHERE A = ?" << QStringList{"A"};
    // Three markers give three entries even though two are the same parameter, so a value set once
    // for VALOR has to fill both places.
    QTest::newRow("repetido y sin distinguir mayúsculas")
        << "UPDATE T SET X = :valor WHERE Y = :Valor OR Z = :OTRO"
        << "UPDATE T SET X = ? WHERE Y = ? OR Z = ?" << QStringList{"VALOR", "VALOR", "OTRO"};
    // The doubled quote does not end the literal: 'x'':y' is one text, and its :y must stay as it
    // is.
    QTest::newRow("dos puntos dentro de texto")
        << "SELECT '10:30' FROM T WHERE A = :A AND B = 'x'':y'"
        << "SELECT '10:30' FROM T WHERE A = ? AND B = 'x'':y'" << QStringList{"A"};
    QTest::newRow("identificador entre comillas") << "SELECT \":NO\" FROM T WHERE A=:SI"
                                                  << "SELECT \":NO\" FROM T WHERE A=?" << QStringList{"SI"};
    QTest::newRow("comentarios") << "SELECT 1 -- :NO\nFROM T /* :TAMPOCO */ WHERE A=:A"
                                 << "SELECT 1 -- :NO\nFROM T /* :TAMPOCO */ WHERE A=?" << QStringList{"A"};
    // A name must follow the colon at once and cannot begin with a digit, so neither :1 nor ": A"
    // is a marker and the text comes out unchanged.
    QTest::newRow("dos puntos sin nombre") << "SELECT :1, : A FROM T"
                                           << "SELECT :1, : A FROM T" << QStringList{};
    // An unclosed literal runs to the end of the text. The parser raises nothing and finds no
    // parameter in it; judging the syntax is left to the database.
    QTest::newRow("texto sin cerrar") << "SELECT 'abc :X"
                                      << "SELECT 'abc :X" << QStringList{};
}

// Works on the text alone, without a module or a connection.
void TestConexion::parametrosEnElTexto() {
    QFETCH(QString, sql);
    QFETCH(QString, posicional);
    QFETCH(QStringList, nombres);
    const qbx::localdb::SentenciaSql s = qbx::localdb::analizaSentencia(sql);
    QCOMPARE(s.textoPosicional, posicional);
    QCOMPARE(s.nombres, nombres);
}

// Writes one row with a value of each column type and another that is mostly null, commits, and
// reads both back in a later transaction.
void TestConexion::consultaConParametrosConNombre() {
    EntornoPrueba entorno;
    entorno.modifica([&](TPluvexDatAjustes& a) { a = local("consultas.fdb"); });
    TdmPluvexDat modulo(entorno);
    modulo.AbrirBaseDatos();
    QCOMPARE(modulo.LastError(), QString());
    qbxtest::ejecuta(modulo, QStringLiteral("CREATE TABLE T (ID BIGINT, TEXTO VARCHAR(20), MONTO NUMERIC(15,2), "
                                            "FECHA TIMESTAMP, DATOS BLOB SUB_TYPE 0, NOTA BLOB SUB_TYPE 1)"));

    // The length is given because the data begins with a zero byte: without it QByteArray would
    // stop there and hold nothing. The six bytes are 00, 01, ff, 00 and two letters z.
    const QByteArray binario("\x00\x01\xff\x00zz", 6);
    // A leap day with milliseconds, so a conversion that drops the fraction or miscounts the
    // calendar shows up in the comparison.
    const QDateTime fecha(QDate(2024, 2, 29), QTime(23, 59, 58, 123));
    QVERIFY(modulo.BeginTransaction());
    // The text is set after the query was made, as callers do with an empty CreateQuery.
    auto q = modulo.CreateQuery();
    QCOMPARE(q->SQL(), QString());
    q->setSQL(QStringLiteral("INSERT INTO T (ID, TEXTO, MONTO, FECHA, DATOS, NOTA) "
                             "VALUES (:ID, :TEXTO, :MONTO, :FECHA, :DATOS, :NOTA)"));
    // Setting the text does not prepare the statement; that waits for Prepare or for the run.
    QVERIFY(!q->Prepared());
    q->Prepare();
    // This is 2^53 + 1, which a double cannot hold: passing through one would give
    // 9007199254740992. The lower-case name must find :ID.
    q->ParamByName(QStringLiteral("id")).setAsInteger(9007199254740993LL);
    q->ParamByName(QStringLiteral("TEXTO")).setAsString(QStringLiteral("Señor ñandú"));
    q->ParamByName(QStringLiteral("MONTO")).setAsFloat(1234.56);
    q->ParamByName(QStringLiteral("FECHA")).setAsDateTime(fecha);
    QBuffer flujo;
    // setData has to come before open, since QBuffer ignores it once the device is open.
    flujo.setData(binario);
    flujo.open(QIODevice::ReadOnly);
    q->ParamByName(QStringLiteral("DATOS")).LoadFromStream(flujo);
    q->ParamByName(QStringLiteral("NOTA")).setAsMemo(QStringLiteral("línea 1\r\nlínea 2"));
    q->ExecSQL();
    QCOMPARE(q->RowsAffected(), 1);
    // The same query object takes another statement in the same transaction, with the new text's
    // own parameters.
    q->setSQL(QStringLiteral("INSERT INTO T (ID, TEXTO) VALUES (:ID, :TEXTO)"));
    q->ParamByName(QStringLiteral("ID")).setAsInteger(2);
    // Clear sends NULL, which is not an empty text. The columns left out of the INSERT become NULL
    // too.
    q->ParamByName(QStringLiteral("TEXTO")).Clear();
    q->ExecSQL();
    modulo.EndTransaction();

    QVERIFY(modulo.BeginTransaction());
    // :ID stands twice in the text and is set once. Row 2 matches neither side, so the result has
    // one row and the Next below reaches the end.
    auto lee = modulo.CreateQuery(QStringLiteral("SELECT * FROM T WHERE ID = :ID OR ID = :ID + 0 ORDER BY ID"));
    lee->ParamByName(QStringLiteral("ID")).setAsInteger(9007199254740993LL);
    lee->Open();
    QVERIFY(!lee->Eof());
    QCOMPARE(lee->FieldByName(QStringLiteral("id")).AsLargeInt(), 9007199254740993LL);
    QCOMPARE(lee->FieldByName(QStringLiteral("TEXTO")).AsString(), QStringLiteral("Señor ñandú"));
    QCOMPARE(lee->FieldByName(QStringLiteral("MONTO")).AsFloat(), 1234.56);
    QCOMPARE(lee->FieldByName(QStringLiteral("FECHA")).AsDateTime(), fecha);
    QCOMPARE(lee->FieldByName(QStringLiteral("DATOS")).AsBytes(), binario);
    QCOMPARE(lee->FieldByName(QStringLiteral("NOTA")).AsString(), QStringLiteral("línea 1\r\nlínea 2"));
    QBuffer salida;
    salida.open(QIODevice::WriteOnly);
    lee->FieldByName(QStringLiteral("DATOS")).SaveToStream(salida);
    QCOMPARE(salida.data(), binario);
    lee->Next();
    QVERIFY(lee->Eof());
    // Past the last row a field can still be asked for and reads as null instead of raising.
    QVERIFY(lee->FieldByName(QStringLiteral("TEXTO")).IsNull());

    lee->setSQL(QStringLiteral("SELECT TEXTO FROM T WHERE ID = :ID"));
    lee->ParamByName(QStringLiteral("ID")).setAsInteger(2);
    lee->Open();
    QVERIFY(lee->Fields(0).IsNull());
    // A null column reads as an empty string, so code that must tell the two apart has to ask
    // IsNull.
    QCOMPARE(lee->Fields(0).AsString(), QString());

    // A statement without rows opens empty.
    lee->setSQL(QStringLiteral("UPDATE T SET TEXTO = 'x'"));
    // Open runs the UPDATE although it returns no rows, and RowsAffected counts both stored rows.
    lee->Open();
    QVERIFY(lee->Eof());
    QCOMPARE(lee->RowsAffected(), 2);
    // The rollback undoes the UPDATE, and it must come before the helper below, which starts its
    // own transaction on this connection.
    modulo.BackoutTransaction();
    QCOMPARE(qbxtest::consulta(modulo, QStringLiteral("SELECT COUNT(*) FROM T WHERE TEXTO = 'x'")),
             QStringLiteral("0"));
}

void TestConexion::erroresDeConsulta() {
    EntornoPrueba entorno;
    entorno.modifica([&](TPluvexDatAjustes& a) { a = local("errores.fdb"); });
    TdmPluvexDat modulo(entorno);
    modulo.AbrirBaseDatos();
    auto q = modulo.CreateQuery(QStringLiteral("SELECT RTN FROM IMPORTADORES WHERE RTN = :RTN"));
    // A parameter the text does not have, one left without a value, a field the result lacks.
    QVERIFY_THROWS_EXCEPTION(qbx::Error, q->ParamByName(QStringLiteral("NOMBRE")));
    // A parameter without a value is refused, not sent as NULL; a caller who wants NULL has to
    // call Clear.
    QVERIFY_THROWS_EXCEPTION(qbx::Error, q->Open());
    q->ParamByName(QStringLiteral("RTN")).setAsString(QStringLiteral("1"));
    q->Open();
    QVERIFY_THROWS_EXCEPTION(qbx::Error, q->FieldByName(QStringLiteral("NOMBRE")));
    q->setSQL(QStringLiteral("SELECT * FROM NO_EXISTE"));
    try {
        q->Open();
        QFAIL("a missing table must raise");
    } catch (const qbx::Error& e) {
        // The text of the database's own error must reach the caller, here with the name of the
        // missing table.
        QVERIFY2(e.message().contains(QStringLiteral("NO_EXISTE")), qPrintable(e.message()));
    }
    // A statement of blanks counts as no statement and raises.
    q->setSQL(QStringLiteral("   "));
    QVERIFY_THROWS_EXCEPTION(qbx::Error, q->ExecSQL());
}

// BeginTransaction on a connection already in a transaction returns false and leaves the open one
// as it was. A caller that gets false must not end the transaction, because it belongs to someone
// else.
void TestConexion::unaTransaccionPorConexion() {
    EntornoPrueba entorno;
    entorno.modifica([&](TPluvexDatAjustes& a) { a = local("transaccion.fdb"); });
    TdmPluvexDat modulo(entorno);
    modulo.AbrirBaseDatos();
    QVERIFY(!modulo.InTransaction());
    // Without a transaction, ending or rolling back changes nothing.
    modulo.EndTransaction();
    modulo.BackoutTransaction();
    QVERIFY(modulo.BeginTransaction());
    QVERIFY(modulo.InTransaction());
    QVERIFY(!modulo.BeginTransaction());
    QVERIFY(modulo.InTransaction());
    modulo.BackoutTransaction();
    QVERIFY(!modulo.InTransaction());
    // After the rollback there is nothing to commit, and ending must stay quiet: the error list is
    // still empty.
    modulo.EndTransaction();
    QVERIFY(entorno.errores().isEmpty());
}

// An operation that owns its transaction: it commits its work, and on an error rolls back all of it.
void TestConexion::modoPropio() {
    EntornoPrueba entorno;
    entorno.modifica([&](TPluvexDatAjustes& a) { a = local("propio.fdb"); });
    TdmPluvexDat modulo(entorno);
    modulo.AbrirBaseDatos();
    // Number 0 asks for a new supplier and the call returns the number it got; a number above 0
    // updates that supplier.
    const int numero =
        modulo.AgregaDatosAdicProveedor(0, "Proveedor", "Calle", "Ciudad", "HN", "1", "2", "a@b", "01", "");
    QVERIFY(numero > 0);
    QVERIFY(!modulo.InTransaction());
    QCOMPARE(qbxtest::consulta(modulo, QStringLiteral("SELECT NOMBRE FROM PROVEEDORES")), QStringLiteral("Proveedor"));

    // The update fails (the country does not fit its column): nothing of it stays, the box shows.
    QCOMPARE(modulo.AgregaDatosAdicProveedor(numero, "Otro", "Calle", "Ciudad", "HONDURAS", "1", "2", "", "", ""), 0);
    // Failure shows as a returned 0, one error box and no transaction left open. The old name in
    // the table proves that the update left no trace.
    QVERIFY(!modulo.InTransaction());
    QCOMPARE(entorno.errores().size(), 1);
    QCOMPARE(qbxtest::consulta(modulo, QStringLiteral("SELECT NOMBRE FROM PROVEEDORES")), QStringLiteral("Proveedor"));
}

// Join or own: inside the caller's transaction the operation neither commits nor rolls back; its
// error is shown and not passed on, and the caller's transaction stays open.
void TestConexion::modoUnirseOPropio() {
    EntornoPrueba entorno;
    entorno.modifica([&](TPluvexDatAjustes& a) { a = local("unirse.fdb"); });
    TdmPluvexDat modulo(entorno);
    modulo.AbrirBaseDatos();
    TDatosCliente cliente;
    cliente.RTN = QStringLiteral("08011999000001");
    cliente.Nombre = QStringLiteral("Cliente");

    QVERIFY(modulo.BeginTransaction());
    modulo.AgregaDatosCliente(cliente);
    QVERIFY(modulo.InTransaction());
    // The lookup joins the same transaction, so it finds the row before it is committed.
    QVERIFY(modulo.BuscaDatosCliente(cliente.RTN).has_value());
    QVERIFY(modulo.InTransaction());
    // The rollback removes the customer, which shows that AgregaDatosCliente had not committed by
    // itself.
    modulo.BackoutTransaction();
    QVERIFY(!modulo.BuscaDatosCliente(cliente.RTN).has_value());

    // Same customer number as before, but with a country too long for its column.
    TDatosCliente largo = cliente;
    largo.Pais = QStringLiteral("HONDURAS");
    QVERIFY(modulo.BeginTransaction());
    modulo.AgregaDatosCliente(largo);
    QCOMPARE(entorno.errores().size(), 1);
    QVERIFY(modulo.InTransaction());
    // The failed statement is undone alone. The same transaction then takes the correct record
    // under the same number, and the commit keeps it.
    modulo.AgregaDatosCliente(cliente);
    modulo.EndTransaction();
    QVERIFY(modulo.BuscaDatosCliente(cliente.RTN).has_value());

    // Alone, it owns its transaction, and an error rolls it back.
    entorno.limpiaErrores();
    // A new number, because the first one is now stored and finding it would prove nothing about
    // the rollback.
    largo.RTN = QStringLiteral("08011999000002");
    modulo.AgregaDatosCliente(largo);
    QCOMPARE(entorno.errores().size(), 1);
    QVERIFY(!modulo.InTransaction());
    QVERIFY(!modulo.BuscaDatosCliente(largo.RTN).has_value());
}

// The caller's transaction: no transaction calls, the error goes to the caller.
void TestConexion::modoDelLlamador() {
    EntornoPrueba entorno;
    entorno.modifica([&](TPluvexDatAjustes& a) { a = local("llamador.fdb"); });
    TdmPluvexDat modulo(entorno);
    modulo.AbrirBaseDatos();
    TCampoImpresora campo;
    campo.Nombre = QStringLiteral("RTN");
    campo.Top = 10;
    QVERIFY(modulo.BeginTransaction());
    modulo.GuardaCampoImpresora(campo, 7, 1);
    QVERIFY(modulo.InTransaction());
    // 200 characters do not fit the name column, so the second save fails inside the database.
    campo.Nombre = QString(200, QLatin1Char('x'));
    QVERIFY_THROWS_EXCEPTION(qbx::Error, modulo.GuardaCampoImpresora(campo, 7, 2));
    QVERIFY(modulo.InTransaction());
    // The caller may still commit after the exception. The first field stays and the failed one
    // does not, hence the count of 1 for printer 7.
    modulo.EndTransaction();
    QCOMPARE(qbxtest::consulta(modulo, QStringLiteral("SELECT COUNT(*) FROM IMPRESORAS_POS WHERE PRINTID = 7")),
             QStringLiteral("1"));
    QVERIFY(entorno.errores().isEmpty());
}

void TestConexion::conexionDirectaConTransaccionPropia() {
    EntornoPrueba entorno;
    entorno.modifica([&](TPluvexDatAjustes& a) { a = local("directa.fdb"); });
    TdmPluvexDat modulo(entorno);
    modulo.AbrirBaseDatos();
    // As on the main connection, ending or rolling back without a transaction does nothing.
    modulo.EndTransaction2();
    modulo.BackoutTransaction2();
    QVERIFY(modulo.BeginTransaction2());
    QVERIFY(!modulo.BeginTransaction2());
    // The main connection's transaction is another one.
    QVERIFY(!modulo.InTransaction());
    QVERIFY(modulo.BeginTransaction());
    // Firebird makes a new table usable when its transaction commits, so EndTransaction2 must come
    // before the main connection inserts into NUEVA.
    modulo.CreateQuery2(QStringLiteral("CREATE TABLE NUEVA (A INTEGER)"))->ExecSQL();
    modulo.EndTransaction2();
    // The main transaction has to end as well, or the helper below could not start its own.
    modulo.EndTransaction();
    qbxtest::ejecuta(modulo, QStringLiteral("INSERT INTO NUEVA VALUES (1)"));
    QCOMPARE(qbxtest::consulta(modulo, QStringLiteral("SELECT COUNT(*) FROM NUEVA")), QStringLiteral("1"));

    // Schema changes follow the transaction in Firebird: after the rollback the table is there
    // again with its row.
    QVERIFY(modulo.BeginTransaction2());
    modulo.CreateQuery2(QStringLiteral("DROP TABLE NUEVA"))->ExecSQL();
    modulo.BackoutTransaction2();
    QCOMPARE(qbxtest::consulta(modulo, QStringLiteral("SELECT COUNT(*) FROM NUEVA")), QStringLiteral("1"));
}

void TestConexion::dosHilosConConexionesPropias() {
    EntornoPrueba entorno;
    entorno.modifica([&](TPluvexDatAjustes& a) { a = local("hilos.fdb"); });
    TdmPluvexDat modulo(entorno);
    // The loading task opens the module on a worker thread; the user-interface thread works on it next.
    std::thread([&] { modulo.AbrirBaseDatos(); }).join();
    QCOMPARE(modulo.LastError(), QString());
    qbxtest::ejecuta(modulo, QStringLiteral("CREATE TABLE FILAS (A INTEGER)"));

    // The promises fix the order of the two threads without sleeps: the other thread inserts and
    // signals, this one looks while that transaction is open, and then lets it finish.
    std::promise<void> escribio;
    std::promise<void> puedeTerminar;
    std::promise<bool> enTransaccionOtro;
    bool inicioOtro = false;
    std::thread otro([&] {
        // The result is kept in a variable and checked after the join, because a QVERIFY in the
        // worker would return from the lambda alone.
        inicioOtro = modulo.BeginTransaction();
        modulo.CreateQuery(QStringLiteral("INSERT INTO FILAS VALUES (1)"))->ExecSQL();
        escribio.set_value();
        puedeTerminar.get_future().wait();
        enTransaccionOtro.set_value(modulo.InTransaction());
        modulo.EndTransaction();
    });
    escribio.get_future().wait();
    // Each thread judges its own connection: this one has no transaction and may start its own.
    QVERIFY(!modulo.InTransaction());
    QVERIFY(modulo.BeginTransaction());
    // The other thread's row is not committed yet, so this connection counts 0.
    QCOMPARE(qbxtest::consulta(modulo, QStringLiteral("SELECT COUNT(*) FROM FILAS")), QStringLiteral("0"));
    // This transaction ends here so that the final count runs in a new one, begun after the other
    // thread's commit.
    modulo.EndTransaction();
    puedeTerminar.set_value();
    // get waits for the other thread's answer: its transaction stayed open while this thread began
    // and ended its own.
    QVERIFY(enTransaccionOtro.get_future().get());
    otro.join();
    QVERIFY(inicioOtro);
    QCOMPARE(qbxtest::consulta(modulo, QStringLiteral("SELECT COUNT(*) FROM FILAS")), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestConexion)
#include "test_localdb_conexion.moc"
