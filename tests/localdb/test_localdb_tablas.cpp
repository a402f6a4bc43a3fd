// The small tables: typed named values, clients with their protected portal password, supplier
// data and printer profiles.

#include "localdb_fixture.h"

#include "qbx_clavecliente.h"
#include "qbx_registry.h"

#include <QtTest/QtTest>

using qbxtest::EntornoPrueba;

// Exercises the small tables through a real local database, comparing what the module gives back
// with what the rows hold. The database file is created once for the class, while each test gets a
// new environment and module on it and leaves the tables empty afterwards, so tests can count
// whole tables and expect exact totals. Most checks write through the module and read through it
// again; direct SQL is used where the stored form matters, as with encrypted passwords. Failures
// inside the module are seen through the environment's error list.
class TestTablas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void datoGlobal_data();
    void datoGlobal();
    void datoGlobalEnModoLista();

    void clienteNuevoYBusqueda();
    void clienteBuscaPorPrefijoOExacto();
    void clienteSinNombreTomaElDelCatalogo_data();
    void clienteSinNombreTomaElDelCatalogo();
    void claveDelClienteSoloSeReemplazaTrasOlvidarla();
    void claveDelClienteSeGuardaCifrada();
    void claveEnClaroDeVersionAnterior();
    void claveConOtraLlaveNoImpideLeerElCliente();
    void claveSinLlaveNoSeGuarda();
    void eliminaImportador();

    void proveedores();

    void impresoras();
    void importaReporteDelRegistro();

private:
    QString claveGuardada(const QString& rtn);

    QTemporaryDir m_dir;
    QString m_base;
    std::unique_ptr<EntornoPrueba> m_entorno;
    // Works with the settings of m_entorno for as long as it lives, so it is declared after it and
    // is destroyed first.
    std::unique_ptr<TdmPluvexDat> m_modulo;
};

// Creating a database is done once here; the tests share the file and depend on cleanup() to find
// it without rows.
void TestTablas::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = qbxtest::creaBase(m_dir);
}

// Builds the environment before the module that refers to it. Settings are replaced as a whole, so
// a test that changes the encryption key does not affect the next one.
void TestTablas::init() {
    m_entorno = std::make_unique<EntornoPrueba>();
    m_entorno->modifica([&](TPluvexDatAjustes& a) { a = qbxtest::ajustesLocales(m_base); });
    m_modulo = std::make_unique<TdmPluvexDat>(*m_entorno);
    m_modulo->AbrirBaseDatos();
    QCOMPARE(m_modulo->LastError(), QString());
}

// Runs after each test and after each data row. The rows are deleted through the module's own
// connection, so this must come before the module is released, and the module goes before the
// environment it uses. A test that writes to another table must add it to this list, or its rows
// will reach the tests that follow.
void TestTablas::cleanup() {
    for (const char* tabla : {"GLOBALES", "IMPORTADORES", "PROVEEDORES", "IMPRESORAS", "IMPRESORAS_POS"})
        qbxtest::ejecuta(*m_modulo, QStringLiteral("DELETE FROM %1").arg(QLatin1StringView(tabla)));
    m_modulo.reset();
    m_entorno.reset();
}

// Reads the column as stored, without the decryption that BuscaDatosCliente applies, so a test can
// tell an encrypted password from a plain one.
QString TestTablas::claveGuardada(const QString& rtn) {
    return qbxtest::consulta(*m_modulo, QStringLiteral("SELECT CLAVE FROM IMPORTADORES WHERE RTN = '%1'").arg(rtn));
}

// An empty "leido" has a second meaning: datoGlobal() takes it as "nothing was written" and then
// expects an empty table. A value that is stored must therefore have a non-empty expected text.
void TestTablas::datoGlobal_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("leido"); // what ObtieneDatoGlobal gives back with the upper-case type

    QTest::newRow("texto corto") << "S"
                                 << "  hola  "
                                 << "hola";
    // Text of type S is cut, not refused: 60 letters go in and the first 50 come back.
    QTest::newRow("texto de 60 guarda 50") << "S" << QString(60, QLatin1Char('a')) << QString(50, QLatin1Char('a'));
    QTest::newRow("entero") << "I"
                            << " 42 "
                            << "42";
    // An invalid number still writes a row, with 0, unlike the blank value further down, which
    // writes none.
    QTest::newRow("entero no válido guarda 0") << "I"
                                               << "doce"
                                               << "0";
    QTest::newRow("número") << "D"
                            << "12.5"
                            << "12.5";
    QTest::newRow("número no válido guarda 0") << "D"
                                               << "x"
                                               << "0";
    // Trimming takes the spaces and line breaks at both ends; the CRLF between the two lines
    // stays.
    QTest::newRow("texto largo con saltos") << "T"
                                            << "\r\n línea 1\r\nlínea 2 \r\n"
                                            << "línea 1\r\nlínea 2";
    QTest::newRow("valor en blanco no escribe") << "S"
                                                << " \t "
                                                << "";
    // The type is matched by case when writing. The read uses "T", so an empty answer here means
    // that "t" was not quietly taken as "T".
    QTest::newRow("tipo en minúscula no escribe") << "t"
                                                  << "algo"
                                                  << "";
    QTest::newRow("tipo desconocido no escribe") << "X"
                                                 << "algo"
                                                 << "";
}

void TestTablas::datoGlobal() {
    QFETCH(QString, tipo);
    QFETCH(QString, valor);
    QFETCH(QString, leido);
    // Written in lower case and read in upper case: the name is found whatever its case.
    m_modulo->ActualizaDatoGlobal(QStringLiteral("frmdec.prueba"), tipo, valor, false);
    // The caller opened no transaction, so the write must not leave one open.
    QVERIFY(!m_modulo->InTransaction());
    QCOMPARE(m_modulo->ObtieneDatoGlobal(QStringLiteral("FRMDEC.PRUEBA"), tipo.toUpper()), leido);
    // A second value replaces the first one.
    if (!leido.isEmpty()) {
        // Uses the other case of the name. If names were compared by case this would add a second
        // row, and the count of 1 below would fail.
        m_modulo->ActualizaDatoGlobal(QStringLiteral("FRMDEC.PRUEBA"), tipo,
                                      tipo == "I"   ? "7"
                                      : tipo == "D" ? "7"
                                                    : "otro",
                                      false);
        QCOMPARE(m_modulo->ObtieneDatoGlobal(QStringLiteral("frmdec.prueba"), tipo),
                 tipo == "I" || tipo == "D" ? "7" : "otro");
        QCOMPARE(qbxtest::consulta(*m_modulo, QStringLiteral("SELECT COUNT(*) FROM GLOBALES")), QStringLiteral("1"));
    } else {
        QCOMPARE(qbxtest::consulta(*m_modulo, QStringLiteral("SELECT COUNT(*) FROM GLOBALES")), QStringLiteral("0"));
    }
}

// With the last argument true the value is added as a line to what is stored, unless that line is
// already there: A, B, A leaves "A\r\nB".
void TestTablas::datoGlobalEnModoLista() {
    const QString nombre = QStringLiteral("frmdec.consignatarioCP");
    for (const char* valor : {"A", "B", "A"})
        m_modulo->ActualizaDatoGlobal(nombre, QStringLiteral("T"), QLatin1StringView(valor), true);
    QCOMPARE(m_modulo->ObtieneDatoGlobal(nombre, QStringLiteral("T")), QStringLiteral("A\r\nB"));
    // Entries are separated by CRLF, so a line break inside an entry is stored as "$@$&". "Calle
    // 1\r\nCiudad" thus stays one entry, the third, instead of becoming two.
    m_modulo->ActualizaDatoGlobal(nombre, QStringLiteral("T"), QStringLiteral("Calle 1\r\nCiudad"), true);
    QCOMPARE(m_modulo->ObtieneDatoGlobal(nombre, QStringLiteral("T")), QStringLiteral("A\r\nB\r\nCalle 1$@$&Ciudad"));
    // Read as text with another type it is nothing.
    QCOMPARE(m_modulo->ObtieneDatoGlobal(nombre, QStringLiteral("S")), QString());
}

// Stores a client with its fields filled and reads it back. AgregaDatosCliente reports problems
// through the environment's error list, which is why that list is checked before the read.
void TestTablas::clienteNuevoYBusqueda() {
    TDatosCliente cliente;
    cliente.RTN = QStringLiteral("08019000123456");
    cliente.Nombre = QStringLiteral("  Importadora Ñ  ");
    cliente.Direccion = QStringLiteral("Barrio El Centro");
    cliente.Ciudad = QStringLiteral("Tegucigalpa");
    cliente.Pais = QStringLiteral("HN");
    cliente.Telefono = QStringLiteral("2222-0000");
    cliente.Fax = QStringLiteral("2222-0001");
    cliente.Email = QStringLiteral("a@b.hn");
    cliente.NivelCom = QStringLiteral("01");
    cliente.ONivel = QStringLiteral("mayorista");
    cliente.numRegImportador = QStringLiteral("REG-9");
    cliente.Clave = QStringLiteral(" secreto ");
    m_modulo->AgregaDatosCliente(cliente);
    QVERIFY(m_entorno->errores().isEmpty());

    const std::optional<TDatosCliente> leido = m_modulo->BuscaDatosCliente(cliente.RTN);
    QVERIFY(leido.has_value());
    // The expected record is the one sent except for the name and the password, which are trimmed
    // on their way to the table.
    TDatosCliente esperado = cliente;
    esperado.Nombre = QStringLiteral("Importadora Ñ");
    esperado.Clave = QStringLiteral("secreto");
    QCOMPARE(*leido, esperado);
    // A blank tax id finds nothing even with a client stored; it must not act as an empty prefix
    // that fits every row.
    QVERIFY(!m_modulo->BuscaDatosCliente(QStringLiteral("  ")).has_value());
    // A record with an empty tax id is not stored.
    TDatosCliente sinRtn;
    sinRtn.RTN = QStringLiteral("   ");
    m_modulo->AgregaDatosCliente(sinRtn);
    QCOMPARE(qbxtest::consulta(*m_modulo, QStringLiteral("SELECT COUNT(*) FROM IMPORTADORES")), QStringLiteral("1"));
}

// Stores two tax ids where one is the start of the other, 0801900012345 and 08019000123456, so a
// prefix search and an exact search can be told apart.
void TestTablas::clienteBuscaPorPrefijoOExacto() {
    TDatosCliente cliente;
    cliente.RTN = QStringLiteral("08019000123456");
    cliente.Nombre = QStringLiteral("Largo");
    m_modulo->AgregaDatosCliente(cliente);
    cliente.RTN = QStringLiteral("0801900012345");
    cliente.Nombre = QStringLiteral("Corto");
    m_modulo->AgregaDatosCliente(cliente);

    // 13 characters: the first row that starts with them, with the row's own tax id.
    const auto prefijo = m_modulo->BuscaDatosCliente(QStringLiteral("080190001234"));
    QVERIFY(prefijo.has_value());
    QVERIFY(prefijo->RTN.startsWith(QStringLiteral("080190001234")));
    // 14 characters: only that tax id.
    const auto exacto = m_modulo->BuscaDatosCliente(QStringLiteral("08019000123456"));
    QVERIFY(exacto.has_value());
    QCOMPARE(exacto->Nombre, QStringLiteral("Largo"));
    // Differs from a stored tax id in the last digit alone, 7 for 6: a full-length search must not
    // fall back to a near match.
    QVERIFY(!m_modulo->BuscaDatosCliente(QStringLiteral("08019000123457")).has_value());
    // A tax id written with a wildcard of the database finds nothing but its own kind.
    QVERIFY(!m_modulo->BuscaDatosCliente(QStringLiteral("0801' OR '1'='1")).has_value());
}

void TestTablas::clienteSinNombreTomaElDelCatalogo_data() {
    QTest::addColumn<QString>("rtn");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("en el catálogo") << "05011999000001"
                                    << "COMERCIAL DEL NORTE";
    QTest::newRow("fuera del catálogo") << "05011999000002"
                                        << "NO DEFINIDO";
}

// The client is sent without a name, so the module looks its tax id up in the environment's
// catalogue. The same single entry is loaded for both data rows; the second tax id is not in it
// and gets the fixed text.
void TestTablas::clienteSinNombreTomaElDelCatalogo() {
    QFETCH(QString, rtn);
    QFETCH(QString, nombre);
    m_entorno->catalogo.insert(QStringLiteral("05011999000001"), QStringLiteral("COMERCIAL DEL NORTE"));
    TDatosCliente cliente;
    cliente.RTN = rtn;
    m_modulo->AgregaDatosCliente(cliente);
    QCOMPARE(m_modulo->BuscaDatosCliente(rtn)->Nombre, nombre);
    // Reading the column directly shows that the name was settled when saving, not filled in by
    // the search.
    QCOMPARE(qbxtest::consulta(*m_modulo, QStringLiteral("SELECT NOMBRE FROM IMPORTADORES")), nombre);
}

// Follows one client through the password rules: a stored password survives later saves, "-1"
// erases it, and after that the next one sent is accepted.
void TestTablas::claveDelClienteSoloSeReemplazaTrasOlvidarla() {
    TDatosCliente cliente;
    cliente.RTN = QStringLiteral("08019000000001");
    cliente.Nombre = QStringLiteral("Cliente");
    cliente.Clave = QStringLiteral("primera");
    m_modulo->AgregaDatosCliente(cliente);
    cliente.Clave = QStringLiteral("segunda");
    cliente.Ciudad = QStringLiteral("La Ceiba");
    m_modulo->AgregaDatosCliente(cliente);
    // The second save did reach the row, as the new city shows; only the password "segunda" was
    // passed over.
    QCOMPARE(m_modulo->BuscaDatosCliente(cliente.RTN)->Clave, QStringLiteral("primera"));
    QCOMPARE(m_modulo->BuscaDatosCliente(cliente.RTN)->Ciudad, QStringLiteral("La Ceiba"));

    cliente.Clave = QStringLiteral("-1");
    m_modulo->AgregaDatosCliente(cliente);
    // An erased password reads as empty, and the marker "-1" itself must never come back as if it
    // were one.
    QCOMPARE(m_modulo->BuscaDatosCliente(cliente.RTN)->Clave, QString());
    cliente.Clave = QStringLiteral("tercera");
    m_modulo->AgregaDatosCliente(cliente);
    QCOMPARE(m_modulo->BuscaDatosCliente(cliente.RTN)->Clave, QStringLiteral("tercera"));

    // "-1" on a new client means no password, never the password "-1", so a later one is stored.
    TDatosCliente nuevo;
    nuevo.RTN = QStringLiteral("08019000000002");
    nuevo.Nombre = QStringLiteral("Nuevo");
    nuevo.Clave = QStringLiteral("-1");
    m_modulo->AgregaDatosCliente(nuevo);
    QCOMPARE(m_modulo->BuscaDatosCliente(nuevo.RTN)->Clave, QString());
    nuevo.Clave = QStringLiteral("real");
    m_modulo->AgregaDatosCliente(nuevo);
    QCOMPARE(m_modulo->BuscaDatosCliente(nuevo.RTN)->Clave, QStringLiteral("real"));
    QVERIFY(m_entorno->errores().isEmpty());
}

// Checks the stored form first and then decrypts it outside the module, with nothing but the
// stored text and the key setting.
void TestTablas::claveDelClienteSeGuardaCifrada() {
    TDatosCliente cliente;
    cliente.RTN = QStringLiteral("08019000000003");
    cliente.Nombre = QStringLiteral("Cliente");
    cliente.Clave = QStringLiteral("portal-2024");
    m_modulo->AgregaDatosCliente(cliente);
    const QString guardada = claveGuardada(cliente.RTN);
    // The prefix marks a value as encrypted; without it a value is read as plain text, as the next
    // test shows.
    QVERIFY(guardada.startsWith(QStringLiteral("QBXC1:")));
    QVERIFY(!guardada.contains(QStringLiteral("portal")));
    // Another workstation that shares the database has the same key setting and reads it.
    QCOMPARE(qbx::localdb::descifraClaveCliente(guardada, m_entorno->Ajustes().ClaveCifradoDB),
             QStringLiteral("portal-2024"));
}

// The row is inserted with SQL because the module would encrypt the password. Reading gives the
// plain value unchanged, and the next save of the client converts it.
void TestTablas::claveEnClaroDeVersionAnterior() {
    qbxtest::ejecuta(*m_modulo, QStringLiteral("INSERT INTO IMPORTADORES (RTN, NOMBRE, CLAVE) "
                                               "VALUES ('08019000000004', 'Antiguo', 'en-claro')"));
    QCOMPARE(m_modulo->BuscaDatosCliente(QStringLiteral("08019000000004"))->Clave, QStringLiteral("en-claro"));
    TDatosCliente cliente = *m_modulo->BuscaDatosCliente(QStringLiteral("08019000000004"));
    // Two rules meet here: a password already stored is not replaced, so "ignorada" is dropped,
    // yet the kept "en-claro" is rewritten in encrypted form.
    cliente.Clave = QStringLiteral("ignorada");
    m_modulo->AgregaDatosCliente(cliente);
    QVERIFY(claveGuardada(cliente.RTN).startsWith(QStringLiteral("QBXC1:")));
    QCOMPARE(m_modulo->BuscaDatosCliente(cliente.RTN)->Clave, QStringLiteral("en-claro"));
}

// A password that cannot be decrypted comes back empty while the rest of the client is still
// returned, so a wrong key does not hide the record.
void TestTablas::claveConOtraLlaveNoImpideLeerElCliente() {
    TDatosCliente cliente;
    cliente.RTN = QStringLiteral("08019000000005");
    cliente.Nombre = QStringLiteral("Cliente");
    cliente.Ciudad = QStringLiteral("Choluteca");
    cliente.Clave = QStringLiteral("secreto");
    m_modulo->AgregaDatosCliente(cliente);
    // The key changes after the password was stored. The module is not rebuilt, so it has to take
    // the key from the environment at the time of each read.
    m_entorno->modifica([](TPluvexDatAjustes& a) { a.ClaveCifradoDB = QStringLiteral("otra llave"); });
    const auto leido = m_modulo->BuscaDatosCliente(cliente.RTN);
    QVERIFY(leido.has_value());
    QCOMPARE(leido->Ciudad, QStringLiteral("Choluteca"));
    QCOMPARE(leido->Clave, QString());
}

// With no key the whole save is refused rather than storing the password in plain text or dropping
// it silently: one error is reported, no transaction stays open and no row is left.
void TestTablas::claveSinLlaveNoSeGuarda() {
    m_entorno->modifica([](TPluvexDatAjustes& a) { a.ClaveCifradoDB.clear(); });
    TDatosCliente cliente;
    cliente.RTN = QStringLiteral("08019000000006");
    cliente.Nombre = QStringLiteral("Cliente");
    cliente.Clave = QStringLiteral("secreto");
    m_modulo->AgregaDatosCliente(cliente);
    QCOMPARE(m_entorno->errores().size(), 1);
    QVERIFY(!m_modulo->InTransaction());
    QVERIFY(!m_modulo->BuscaDatosCliente(cliente.RTN).has_value());
    // Without a password nothing needs the key.
    cliente.Clave.clear();
    m_modulo->AgregaDatosCliente(cliente);
    QVERIFY(m_modulo->BuscaDatosCliente(cliente.RTN).has_value());
}

// Deleting is successful when the client is gone afterwards, so a tax id that was never stored
// also returns true and reports no error.
void TestTablas::eliminaImportador() {
    TDatosCliente cliente;
    cliente.RTN = QStringLiteral("08019000000007");
    cliente.Nombre = QStringLiteral("Cliente");
    m_modulo->AgregaDatosCliente(cliente);
    QVERIFY(m_modulo->EliminaImportador(QStringLiteral("08019000000007")));
    QVERIFY(!m_modulo->BuscaDatosCliente(cliente.RTN).has_value());
    QVERIFY(m_modulo->EliminaImportador(QStringLiteral("no existe")));
    QVERIFY(m_entorno->errores().isEmpty());
}

// The number returned by AgregaDatosAdicProveedor is the one to keep, since it may differ from the
// number passed in: 9999 has no row and gets another, while the second call finds its row, updates
// it and returns the same number.
void TestTablas::proveedores() {
    // A number without a row is stored under the generator's next number.
    const int numero =
        m_modulo->AgregaDatosAdicProveedor(9999, "Acme", "Calle 1", "Miami", "US", "1", "2", "x@y", "01", "otra");
    QVERIFY(numero > 0);
    QVERIFY(numero != 9999);
    QCOMPARE(
        m_modulo->AgregaDatosAdicProveedor(numero, "Acme Inc", "Calle 2", "Miami", "US", "1", "2", "x@y", "02", ""),
        numero);
    QString nombre, direccion, ciudad, pais, telefono, fax, email, cond, ocond;
    // The results come back through the nine strings, in the same order as the values were passed
    // when saving.
    m_modulo->BuscaDatosAdicProveedor(numero, nombre, direccion, ciudad, pais, telefono, fax, email, cond, ocond);
    QCOMPARE(QStringList({nombre, direccion, ciudad, pais, telefono, fax, email, cond, ocond}),
             QStringList({"Acme Inc", "Calle 2", "Miami", "US", "1", "2", "x@y", "02", ""}));
    QVERIFY(m_modulo->EliminaAdicProveedor(numero));
    // The strings still hold "Acme Inc" and "Miami" from the earlier search. Finding them empty
    // shows that a search without a row clears them instead of leaving old data.
    m_modulo->BuscaDatosAdicProveedor(numero, nombre, direccion, ciudad, pais, telefono, fax, email, cond, ocond);
    QCOMPARE(nombre, QString());
    QCOMPARE(ciudad, QString());
    QVERIFY(m_entorno->errores().isEmpty());
    QVERIFY(!m_modulo->InTransaction());
}

// Takes a printer profile with its positioned fields through saving, changing and deleting,
// checking that the fields follow the profile each time.
void TestTablas::impresoras() {
    TImpresora impresora;
    impresora.Nombre = QStringLiteral("Epson póliza");
    impresora.Tipo = 3;
    impresora.TipoPrinter = 1;
    impresora.FontName = QStringLiteral("Courier New");
    impresora.FontSize = 10;
    for (int i = 1; i <= 3; ++i) {
        TCampoImpresora campo;
        campo.Nombre = QStringLiteral("CAMPO%1").arg(i);
        // Every field gets different numbers, for example 20, 40 and 2 for the second one, so
        // swapped columns or mixed rows would show in the comparison.
        campo.Top = i * 10;
        campo.Left = i * 20;
        campo.Height = i;
        impresora.Campos << campo;
    }
    QVERIFY(m_modulo->GuardaImpresora(impresora));
    QVERIFY(impresora.PrinterId > 0);
    // The save wrote the new id into the record itself, so the same object serves as the expected
    // value.
    QCOMPARE(m_modulo->LeeImpresora(impresora.PrinterId), std::optional<TImpresora>(impresora));

    impresora.Nombre = QStringLiteral("Láser");
    impresora.Tipo = 9; // the kind of report does not change
    // The list sent replaces the stored one: with CAMPO1 removed, two fields remain and CAMPO2
    // comes first.
    impresora.Campos.removeFirst();
    QVERIFY(m_modulo->ModificaImpresora(impresora));
    const auto leida = m_modulo->LeeImpresora(impresora.PrinterId);
    QVERIFY(leida.has_value());
    QCOMPARE(leida->Nombre, QStringLiteral("Láser"));
    QCOMPARE(leida->Tipo, 3);
    QCOMPARE(leida->Campos.size(), 2);
    QCOMPARE(leida->Campos.first().Nombre, QStringLiteral("CAMPO2"));

    QVERIFY(m_modulo->EliminaImpresora(impresora.PrinterId));
    QVERIFY(!m_modulo->LeeImpresora(impresora.PrinterId).has_value());
    // Counts the whole table, as fields left behind by a deleted profile would not be seen through
    // LeeImpresora.
    QCOMPARE(qbxtest::consulta(*m_modulo, QStringLiteral("SELECT COUNT(*) FROM IMPRESORAS_POS")), QStringLiteral("0"));
    QVERIFY(!m_modulo->LeeImpresora(424242).has_value());
}

// Builds a report layout in the registry and imports it. FONTNAME and FONTSIZE carry their content
// in "Valor" and become the profile's font; the RTN key carries a position and becomes a field.
void TestTablas::importaReporteDelRegistro() {
    using namespace qbx::platform;
    const QString ruta = kQbxRegistryKey + QStringLiteral("Reportes\\Poliza");
    {
        // The inner block ends the registry object's life before the import reads the same keys.
        Registry registro(RegistryRoot::CurrentUser);
        QVERIFY(registro.openKey(ruta + QStringLiteral("\\FONTNAME"), true));
        registro.writeString(QStringLiteral("Valor"), QStringLiteral("Arial"));
        registro.closeKey();
        QVERIFY(registro.openKey(ruta + QStringLiteral("\\FONTSIZE"), true));
        registro.writeInteger(QStringLiteral("Valor"), 9);
        registro.closeKey();
        QVERIFY(registro.openKey(ruta + QStringLiteral("\\RTN"), true));
        registro.writeInteger(QStringLiteral("Top"), 15);
        registro.writeInteger(QStringLiteral("Left"), 30);
        registro.closeKey();
    }
    m_modulo->ImportaReporteFromReg(QStringLiteral("Poliza"), QStringLiteral("Póliza"), 1);
    // A report without a key creates no profile, so the count below stays at 1, and the query for
    // PRINTID can do without a condition.
    m_modulo->ImportaReporteFromReg(QStringLiteral("NoExiste"), QStringLiteral("Nada"), 2);
    QCOMPARE(qbxtest::consulta(*m_modulo, QStringLiteral("SELECT COUNT(*) FROM IMPRESORAS")), QStringLiteral("1"));
    const auto impresora =
        m_modulo->LeeImpresora(qbxtest::consulta(*m_modulo, QStringLiteral("SELECT PRINTID FROM IMPRESORAS")).toInt());
    QVERIFY(impresora.has_value());
    QCOMPARE(impresora->Nombre, QStringLiteral("Póliza"));
    QCOMPARE(impresora->Tipo, 1);
    QCOMPARE(impresora->FontName, QStringLiteral("Arial"));
    QCOMPARE(impresora->FontSize, 9);
    // One field, not three: the two font keys must not be taken for positioned fields.
    QCOMPARE(impresora->Campos.size(), 1);
    QCOMPARE(impresora->Campos.first().Nombre, QStringLiteral("RTN"));
    QCOMPARE(impresora->Campos.first().Top, 15);
    QCOMPARE(impresora->Campos.first().Left, 30);
    // No height was written for RTN, and a missing number is imported as 0.
    QCOMPARE(impresora->Campos.first().Height, 0);
}

// The guiless main creates a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestTablas)
#include "test_localdb_tablas.moc"
