// The declaration store's tables on a new database and the upgrade of older ones.
#include "pluvexdec_fixture.h"

#include "dm_Globales.h"

#include <QtCore/QDate>
#include <QtTest/QtTest>

using namespace qbxtest;

namespace {

// A database with the installation's tables only, its module open, and the store on it.
struct BaseInstalacion {
    // Leaves the store's own tables uncreated: the upgrade runs only when a test calls
    // actualiza(), so a test can first put old tables in the database with creaTablasAntiguas. The
    // module must be open before the store is built on it.
    BaseInstalacion() {
        globalesDePrueba();
        ruta = copiaBaseNueva(carpeta, QStringLiteral("instalacion.fdb"));
        entorno.modifica([&](TPluvexDatAjustes& a) { a = ajustesLocales(ruta); });
        dat = std::make_unique<TdmPluvexDat>(entorno);
        dat->AbrirBaseDatos();
        dec = std::make_unique<TdmPluvexDec>(*dat, catalogoDePrueba());
    }
    // The store was built on *dat, so it goes first, while the module is still alive and open;
    // only then is the database closed.
    ~BaseInstalacion() {
        dec.reset();
        dat->CerrarBaseDatos();
    }
    // The qbxtest:: prefix is needed here and in consulta: inside the class the plain name finds
    // the member and hides the free function that takes the module.
    void ejecuta(const QString& sql) { qbxtest::ejecuta(*dat, sql); }
    QString consulta(const QString& sql) { return qbxtest::consulta(*dat, sql); }
    // Finds a column's type in the table definition the module extracts, reading it in a
    // transaction of its own, so no other may be open. Returns an empty text when no line of the
    // definition begins with the column, which the tests use to tell that a column is missing.
    QString tipo(const QString& tabla, const QString& columna) {
        dat->BeginTransaction2();
        QStringList def;
        dat->ExtractTableMetaData(tabla, def);
        dat->EndTransaction2();
        // The blank after the name keeps a longer name from matching: a search for CANTCOMERCIAL
        // must not stop at CANTCOMERCIAL_QBXN.
        for (const QString& linea : def)
            if (linea.trimmed().startsWith(columna + QLatin1Char(' ')))
                return BuscaCampo(columna, {linea});
        return {};
    }
    // The table's column names in their order.
    QStringList columnas(const QString& tabla) {
        dat->BeginTransaction2();
        QStringList def;
        dat->ExtractTableMetaData(tabla, def);
        dat->EndTransaction2();
        QStringList nombres;
        // Entry 0 of the definition is not a column, so the loop starts at 1 and takes the first
        // word of each line.
        for (qsizetype i = 1; i < def.size(); ++i)
            nombres << def.at(i).trimmed().section(QLatin1Char(' '), 0, 0);
        return nombres;
    }
    // A stored number exactly as the engine writes it.
    QString valor(const QString& tabla, const QString& columna, const QString& donde) {
        // The cast to text keeps the zeros of the column's scale, so 12 reads as 12.00 from a
        // DECIMAL(15,2) and as 12.0000 from a NUMERIC(15,4); a changed scale shows in the value
        // too. A null comes back as the word NULL. Text columns read this way must fit in 40
        // characters.
        return consulta(QStringLiteral("SELECT COALESCE(CAST(%2 AS VARCHAR(40)), 'NULL') FROM %1 WHERE %3")
                            .arg(tabla, columna, donde));
    }
    // Runs the upgrade and gives back the global last error, empty when all went well.
    // valorQueNoCabe calls it again after a failure and expects an empty text, so a good run must
    // not leave the former error standing.
    QString actualiza() {
        dec->ActualizaBaseDatos();
        return dmGlobales->LastError();
    }

    // Members are destroyed from last to first, so the temporary folder with the database file is
    // removed after the module and the store are gone. Keep it declared before them.
    QTemporaryDir carpeta;
    QString ruta;
    EntornoPrueba entorno;
    std::unique_ptr<TdmPluvexDat> dat;
    std::unique_ptr<TdmPluvexDec> dec;
};

// Tables as an older version of the program left them, with the numeric types whose new form
// holds fewer integer digits (DECIMAL(15,2) quantities and prices), which the engine cannot change
// in place.
void creaTablasAntiguas(BaseInstalacion& b) {
    // TITULOTRANSPORTE and DOMDESTPROV start narrower than the 23 and 200 characters expected
    // after the upgrade. NROFACTURA, POLIZA and others are left out on purpose, so that the
    // upgrade has to add them.
    b.ejecuta(QStringLiteral("CREATE TABLE DATDEC (ANIOID INTEGER, NROID INTEGER, IDSOLICITUD VARCHAR(17), "
                             "TITULOTRANSPORTE VARCHAR(17), DOMDESTPROV VARCHAR(100), AFORADOR VARCHAR(150), "
                             "IDREGISTRADA VARCHAR(30))"));
    // By declared precision DECIMAL(15,2) leaves 15 - 2 = 13 integer digits and the new
    // NUMERIC(15,4) only 15 - 4 = 11. That loss is why these five columns have to be rebuilt
    // through a copy.
    b.ejecuta(QStringLiteral("CREATE TABLE DATDECL (ANIOID INTEGER, NROID INTEGER, IDSOLICITUD VARCHAR(17), "
                             "NROITEM INTEGER, PAISADQUISICION VARCHAR(2), POSARANCELARIA VARCHAR(13), "
                             "CANTBULTOS DECIMAL(15,2), CANTCOMERCIAL DECIMAL(15,2), CANTESTADISTICA DECIMAL(15,2), "
                             "PESONETO DECIMAL(15,2), PESOBRUTO DECIMAL(15,2), DESCRIPCION VARCHAR(250), "
                             "NRORESOLUCION VARCHAR(20), NROEXONERACIONADU VARCHAR(20))"));
    b.ejecuta(QStringLiteral("CREATE TABLE DATDECD (ANIOID INTEGER, NROID INTEGER, IDSOLICITUD VARCHAR(17), "
                             "NROLINEA INTEGER, DOCID INTEGER, REFERENCIA VARCHAR(30), REFERENCIAN VARCHAR(30))"));
    b.ejecuta(QStringLiteral(
        "CREATE TABLE DATDECH (ANIOID INTEGER, NROID INTEGER, FECHAALTA TIMESTAMP, ACCION VARCHAR(50))"));
    // There is no NUMID column here: the upgrade has to add it and number the rows already stored.
    b.ejecuta(
        QStringLiteral("CREATE TABLE DECVALP (ANIOID INTEGER, NROID INTEGER, PROVID INTEGER, NOMBRE VARCHAR(100), "
                       "DOMICILIO VARCHAR(100))"));
    b.ejecuta(QStringLiteral("CREATE TABLE DECVAL (ANIOID INTEGER, NROID INTEGER, DOMAGENTE VARCHAR(100))"));
    b.ejecuta(QStringLiteral("CREATE GENERATOR GEN_NROIDDECVAL"));
    // COTDIVISA goes from DECIMAL(15,4) to NUMERIC(18,6), that is from 11 to 12 integer digits, so
    // unlike the prices of DECVALL it gains room.
    b.ejecuta(QStringLiteral("CREATE TABLE DECVALF (ANIOID INTEGER, NROID INTEGER, PROVID INTEGER, FACTID INTEGER, "
                             "NROFACTURA VARCHAR(20), COTDIVISA DECIMAL(15,4))"));
    // The two prices go from 13 integer digits to the 18 - 6 = 12 of NUMERIC(18,6), so they belong
    // to the types that shrink.
    b.ejecuta(QStringLiteral("CREATE TABLE DECVALL (ANIOID INTEGER, NROID INTEGER, PROVID INTEGER, FACTID INTEGER, "
                             "NROITEM INTEGER, MARCAMERCANCIAS VARCHAR(30), MODELOMERCANCIAS VARCHAR(30), "
                             "ESTADOMERCANCIAS VARCHAR(2), POSARANCELARIA VARCHAR(13), PRECIOUNITARIO DECIMAL(15,2), "
                             "TOTALFOBUNITARIO DECIMAL(15,2))"));
    b.ejecuta(QStringLiteral("CREATE TABLE DATDECMT (ANIOID INTEGER, NROID INTEGER, IDSOLICITUD VARCHAR(17), "
                             "MEDIOID INTEGER, NOMBRECONDUCTOR VARCHAR(50), NROMARCHAMO VARCHAR(20), "
                             "CANTBULTOS DECIMAL(15,2), PESOBULTOS DECIMAL(15,2))"));
    // Three suppliers of one declaration, differing only in PROVID, so that a number given per
    // declaration and not per row would show as a repeated NUMID.
    for (int n = 1; n <= 3; ++n)
        b.ejecuta(
            QStringLiteral("INSERT INTO DECVALP (ANIOID, NROID, PROVID, NOMBRE) VALUES (2020, 1, %1, 'P')").arg(n));
    // Values at the edge of what the new types hold, a negative one and a null.
    b.ejecuta(QStringLiteral("INSERT INTO DATDECL (ANIOID, NROID, IDSOLICITUD, NROITEM, CANTBULTOS, CANTCOMERCIAL, "
                             "CANTESTADISTICA, PESONETO, PESOBRUTO, DESCRIPCION) VALUES (2020, 1, '0', 1, 12, "
                             "99999999999.99, -99999999999.99, 0.01, NULL, 'TORNILLOS')"));
    b.ejecuta(QStringLiteral("INSERT INTO DATDECMT (ANIOID, NROID, IDSOLICITUD, MEDIOID, CANTBULTOS, PESOBULTOS) "
                             "VALUES (2020, 1, '0', 1, 345.5, 1200.75)"));
    // 24.6789 uses all four decimals of the old type, so a conversion that rounds would not give
    // 24.678900.
    b.ejecuta(QStringLiteral(
        "INSERT INTO DECVALF (ANIOID, NROID, PROVID, FACTID, COTDIVISA) VALUES (2020, 1, 1, 1, 24.6789)"));
    // 999999999999.99 has 12 integer digits, exactly what NUMERIC(18,6) holds. In -0.05 the
    // integer part is zero, so a sign lost on the way would be seen.
    b.ejecuta(QStringLiteral("INSERT INTO DECVALL (ANIOID, NROID, PROVID, FACTID, NROITEM, PRECIOUNITARIO, "
                             "TOTALFOBUNITARIO) VALUES (2020, 1, 1, 1, 1, 999999999999.99, -0.05)"));
}

} // namespace

// Each test builds its own database, so the tests do not depend on their order. Together they fix
// the contract of ActualizaBaseDatos: it creates what is missing, converts what is old, can be run
// again at no cost to the data, and works in steps, DATDEC before the items and the items before
// DECVALL, stopping at the first that fails.
class TestPluvexDecEsquema : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the folder is chosen before any database
    // module is made.
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    void baseNuevaRecibeSusTablas() {
        BaseInstalacion b;
        QCOMPARE(b.actualiza(), QString());
        // ANIOID serves as the probe because all sixteen tables have it; the table's name is the
        // message, so a failure tells which one is missing.
        for (const char* tabla :
             {"DATDEC", "DATDECL", "DATDECB", "DATDECD", "DATDECI", "DATDECV", "DATDECMT", "DATDECLIQ", "DATDECT",
              "DATDECLIQMSJS", "DATDECP", "DATDECM", "DATDECH", "DATDECE", "DATDEC_POLC", "DATDEC_POLL"})
            QVERIFY2(!b.tipo(QLatin1String(tabla), QStringLiteral("ANIOID")).isEmpty(), tabla);
        QCOMPARE(b.tipo(QStringLiteral("DATDEC"), QStringLiteral("TITULOTRANSPORTE")), QStringLiteral("VARCHAR(23)"));
        // GEN_ID with step 0 reads the generator without moving it. At 0, the first declaration
        // saved gets number 1, which is the one read back below.
        QCOMPARE(b.consulta(QStringLiteral("SELECT GEN_ID(GEN_NROIDDEC, 0) FROM RDB$DATABASE")), QStringLiteral("0"));
        // The store works on it right away, and a second start changes nothing.
        TDatDec dec = datDecCompleta(1);
        // Year and number 0 ask the store to assign them; the read below expects the current year
        // and number 1.
        QVERIFY(b.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0));
        QCOMPARE(b.actualiza(), QString());
        // Read after the second upgrade, so it also proves that the upgrade keeps stored
        // declarations.
        QVERIFY(b.dec->LeeDeclaracion(QDate::currentDate().year(), 1, true, QStringLiteral("0"), false));
    }

    void realineaElGenerador_data() {
        QTest::addColumn<int>("maximo"); // 0: no declaration this year
        QTest::addColumn<int>("generador");
        QTest::addColumn<int>("esperado");
        // The generator is only ever raised, to the highest number of the current year: 40 becomes
        // 57, while 60 stays at 60 and 5 stays at 5 when the year has no declarations.
        QTest::newRow("sin declaraciones este año") << 0 << 5 << 5;
        QTest::newRow("generador atrasado") << 57 << 40 << 57;
        QTest::newRow("generador adelantado") << 57 << 60 << 60;
    }
    void realineaElGenerador() {
        QFETCH(int, maximo);
        QFETCH(int, generador);
        QFETCH(int, esperado);
        BaseInstalacion b;
        // The first upgrade creates DATDEC and its generator; the second, further down, is the one
        // that has to realign it.
        QCOMPARE(b.actualiza(), QString());
        const int anio = QDate::currentDate().year();
        // Last year's number 900 is a decoy: a maximum taken over all years would give 900 in the
        // three rows instead of 5, 57 and 60.
        b.ejecuta(
            QStringLiteral("INSERT INTO DATDEC (ANIOID, NROID, IDSOLICITUD) VALUES (%1, 900, '0')").arg(anio - 1));
        if (maximo > 0)
            b.ejecuta(QStringLiteral("INSERT INTO DATDEC (ANIOID, NROID, IDSOLICITUD) VALUES (%1, %2, '0')")
                          .arg(anio)
                          .arg(maximo));
        b.ejecuta(QStringLiteral("SET GENERATOR GEN_NROIDDEC TO %1").arg(generador));
        QCOMPARE(b.actualiza(), QString());
        QCOMPARE(b.consulta(QStringLiteral("SELECT GEN_ID(GEN_NROIDDEC, 0) FROM RDB$DATABASE")).toInt(), esperado);
    }

    void indicesDeLasListas_data() {
        QTest::addColumn<bool>("sinIndiceNuevo");
        QTest::newRow("base nueva") << false;
        QTest::newRow("base de una versión sin el índice por importador") << true;
    }

    // The declaration list reads its pages by date, and by importer and date when grouped by
    // importer: both indexes are there on a new database and after an upgrade, descending, with
    // their columns in that order.
    void indicesDeLasListas() {
        QFETCH(bool, sinIndiceNuevo);
        BaseInstalacion b;
        QCOMPARE(b.actualiza(), QString());
        // The older database is imitated by dropping the index from an up-to-date one, so the
        // second upgrade must notice a missing index on a table that already exists.
        if (sinIndiceNuevo) {
            b.ejecuta(QStringLiteral("DROP INDEX DATDECINDEXRUCFMOD"));
            QCOMPARE(b.actualiza(), QString());
        }
        // The inner query sorts by position before LIST joins the names, since the order of the
        // columns is what is being tested. TRIM takes off the blanks that pad names in the system
        // tables.
        const auto segmentos = [&](const char* indice) {
            return b.consulta(QStringLiteral("SELECT LIST(TRIM(S.RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME "
                                             "FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = '%1' ORDER BY "
                                             "RDB$FIELD_POSITION) S")
                                  .arg(QLatin1String(indice)));
        };
        // The engine marks a descending index with type 1; an ascending one may hold 0 or null,
        // which COALESCE brings together.
        const auto descendente = [&](const char* indice) {
            return b.consulta(QStringLiteral("SELECT COALESCE(RDB$INDEX_TYPE, 0) FROM RDB$INDICES WHERE "
                                             "RDB$INDEX_NAME = '%1'")
                                  .arg(QLatin1String(indice)));
        };
        QCOMPARE(segmentos("DATDECINDEXFMOD"), QStringLiteral("FMODIFICA"));
        QCOMPARE(descendente("DATDECINDEXFMOD"), QStringLiteral("1"));
        // With the importer first, the entries of one importer stand together and in date order
        // among themselves; the other way round they would be scattered over the dates.
        QCOMPARE(segmentos("DATDECINDEXRUCFMOD"), QStringLiteral("RUCIMPOEXPO,FMODIFICA"));
        QCOMPARE(descendente("DATDECINDEXRUCFMOD"), QStringLiteral("1"));
        // A second start finds them there.
        QCOMPARE(b.actualiza(), QString());
    }

    void actualizaTablasAntiguas() {
        BaseInstalacion b;
        creaTablasAntiguas(b);
        // Taken before the upgrade, to compare the places of the columns at the end of the test.
        const QStringList columnasDATDECL = b.columnas(QStringLiteral("DATDECL"));
        const QStringList columnasDECVALL = b.columnas(QStringLiteral("DECVALL"));
        QCOMPARE(b.actualiza(), QString());
        QCOMPARE(b.tipo(QStringLiteral("DATDEC"), QStringLiteral("TITULOTRANSPORTE")), QStringLiteral("VARCHAR(23)"));
        QCOMPARE(b.tipo(QStringLiteral("DATDEC"), QStringLiteral("DOMDESTPROV")), QStringLiteral("VARCHAR(200)"));
        QCOMPARE(b.tipo(QStringLiteral("DATDEC"), QStringLiteral("NROFACTURA")), QStringLiteral("VARCHAR(50)"));
        for (const char* columna : {"NROREGISTRO", "CODEXPORTADOR", "NROLICENCIA", "TIPOEXP", "MODPAGO", "FORMAPAGO",
                                    "PAISDESTINO", "FEMBARQUE", "REDESTINO", "MEDIOTRANS", "NOMDECLARA", "POLIZA",
                                    "DATOSEXTRA", "OBSERVACIONES", "CAMBIODIVTEMS"})
            QVERIFY2(!b.tipo(QStringLiteral("DATDEC"), QLatin1String(columna)).isEmpty(), columna);
        // The extracted definition writes a blank after the comma, NUMERIC(15, 4), although the
        // statements that create columns do without it; expected types must follow the extracted
        // form.
        QCOMPARE(b.tipo(QStringLiteral("DATDECL"), QStringLiteral("CANTCOMERCIAL")), QStringLiteral("NUMERIC(15, 4)"));
        QCOMPARE(b.tipo(QStringLiteral("DATDECL"), QStringLiteral("PESOBRUTO")), QStringLiteral("NUMERIC(15, 4)"));
        QCOMPARE(b.tipo(QStringLiteral("DATDECL"), QStringLiteral("POSARANCELARIA")), QStringLiteral("VARCHAR(26)"));
        QCOMPARE(b.tipo(QStringLiteral("DATDECL"), QStringLiteral("AJUSTEADEDUCIREXT")),
                 QStringLiteral("NUMERIC(15, 6)"));
        QCOMPARE(b.tipo(QStringLiteral("DATDECD"), QStringLiteral("REFERENCIAN")), QStringLiteral("VARCHAR(100)"));
        QCOMPARE(b.tipo(QStringLiteral("DATDECD"), QStringLiteral("ETIQUETAS")), QStringLiteral("VARCHAR(2048)"));
        QVERIFY(!b.tipo(QStringLiteral("DATDECD"), QStringLiteral("IMAGEN")).isEmpty());
        QVERIFY(!b.tipo(QStringLiteral("DATDECH"), QStringLiteral("BINDATA")).isEmpty());
        QCOMPARE(b.tipo(QStringLiteral("DECVALL"), QStringLiteral("PRECIOUNITARIO")), QStringLiteral("NUMERIC(18, 6)"));
        QCOMPARE(b.tipo(QStringLiteral("DECVALL"), QStringLiteral("MODELOMERCANCIAS")), QStringLiteral("VARCHAR(60)"));
        QCOMPARE(b.tipo(QStringLiteral("DECVALF"), QStringLiteral("COTDIVISA")), QStringLiteral("NUMERIC(18, 6)"));
        QVERIFY(!b.tipo(QStringLiteral("DECVALF"), QStringLiteral("ANIOIDDEC")).isEmpty());
        QCOMPARE(b.tipo(QStringLiteral("DECVALP"), QStringLiteral("NOMBRE")), QStringLiteral("VARCHAR(300)"));
        QCOMPARE(b.tipo(QStringLiteral("DECVAL"), QStringLiteral("DOMAGENTE")), QStringLiteral("VARCHAR(500)"));
        QCOMPARE(b.tipo(QStringLiteral("PROVEEDORES"), QStringLiteral("DOMICILIO")), QStringLiteral("VARCHAR(500)"));
        // Each stored supplier gets a number of its own, and later ones follow them.
        QCOMPARE(b.consulta(QStringLiteral("SELECT COUNT(DISTINCT NUMID) FROM DECVALP")), QStringLiteral("3"));
        // Step 1 really draws the next number. If the three rows had received 1 to 3, it must be 4
        // or more, or a new supplier would share a number with a stored one.
        QVERIFY(b.consulta(QStringLiteral("SELECT GEN_ID(GEN_PROVNUMID, 1) FROM RDB$DATABASE")).toInt() >
                b.consulta(QStringLiteral("SELECT MAX(NUMID) FROM DECVALP")).toInt());

        // Rebuilt columns keep their values, names and places; the new columns follow the old ones.
        for (const char* columna : {"CANTBULTOS", "CANTCOMERCIAL", "CANTESTADISTICA", "PESONETO", "PESOBRUTO"})
            QCOMPARE(b.tipo(QStringLiteral("DATDECL"), QLatin1String(columna)), QStringLiteral("NUMERIC(15, 4)"));
        QCOMPARE(b.tipo(QStringLiteral("DATDECMT"), QStringLiteral("CANTBULTOS")), QStringLiteral("NUMERIC(15, 4)"));
        QCOMPARE(b.tipo(QStringLiteral("DECVALL"), QStringLiteral("TOTALFOBUNITARIO")),
                 QStringLiteral("NUMERIC(18, 6)"));
        const QString item = QStringLiteral("NROITEM = 1");
        QCOMPARE(b.valor(QStringLiteral("DATDECL"), QStringLiteral("CANTBULTOS"), item), QStringLiteral("12.0000"));
        // Eleven integer digits and four decimals fill the 15 digits of the new type; one more
        // integer digit is the case valorQueNoCabe refuses.
        QCOMPARE(b.valor(QStringLiteral("DATDECL"), QStringLiteral("CANTCOMERCIAL"), item),
                 QStringLiteral("99999999999.9900"));
        QCOMPARE(b.valor(QStringLiteral("DATDECL"), QStringLiteral("CANTESTADISTICA"), item),
                 QStringLiteral("-99999999999.9900"));
        QCOMPARE(b.valor(QStringLiteral("DATDECL"), QStringLiteral("PESONETO"), item), QStringLiteral("0.0100"));
        QCOMPARE(b.valor(QStringLiteral("DATDECL"), QStringLiteral("PESOBRUTO"), item), QStringLiteral("NULL"));
        QCOMPARE(b.valor(QStringLiteral("DATDECL"), QStringLiteral("DESCRIPCION"), item), QStringLiteral("TORNILLOS"));
        QCOMPARE(b.valor(QStringLiteral("DATDECMT"), QStringLiteral("CANTBULTOS"), QStringLiteral("MEDIOID = 1")),
                 QStringLiteral("345.5000"));
        QCOMPARE(b.valor(QStringLiteral("DECVALF"), QStringLiteral("COTDIVISA"), QStringLiteral("FACTID = 1")),
                 QStringLiteral("24.678900"));
        QCOMPARE(b.valor(QStringLiteral("DECVALL"), QStringLiteral("PRECIOUNITARIO"), item),
                 QStringLiteral("999999999999.990000"));
        QCOMPARE(b.valor(QStringLiteral("DECVALL"), QStringLiteral("TOTALFOBUNITARIO"), item),
                 QStringLiteral("-0.050000"));
        // Only the first columns are compared, as many as there were before, so added ones may
        // follow. A rebuilt column left at the end of the table would break the match.
        QCOMPARE(b.columnas(QStringLiteral("DATDECL")).mid(0, columnasDATDECL.size()), columnasDATDECL);
        QCOMPARE(b.columnas(QStringLiteral("DECVALL")).mid(0, columnasDECVALL.size()), columnasDECVALL);
        // CANTBULTOS was created as the seventh column of DATDECMT, so its index from 0 is 6.
        QCOMPARE(b.columnas(QStringLiteral("DATDECMT")).indexOf(QStringLiteral("CANTBULTOS")), 6);

        // A second start finds nothing to do.
        const QStringList despues = b.columnas(QStringLiteral("DATDECL"));
        QCOMPARE(b.actualiza(), QString());
        QCOMPARE(b.tipo(QStringLiteral("DECVALL"), QStringLiteral("PRECIOUNITARIO")), QStringLiteral("NUMERIC(18, 6)"));
        QCOMPARE(b.columnas(QStringLiteral("DATDECL")), despues);
        QCOMPARE(b.valor(QStringLiteral("DATDECL"), QStringLiteral("CANTCOMERCIAL"), item),
                 QStringLiteral("99999999999.9900"));
    }

    // A stored value with more integer digits than the new type holds stops the step with a clear
    // error before any of its columns changes; once the value is corrected the upgrade goes through.
    void valorQueNoCabe_data() {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("tipoAntiguo");
        // 100000000000 is the smallest whole number with 12 integer digits, one more than the 11
        // of NUMERIC(15,4), yet it fits the old column.
        QTest::newRow("cantidad de 12 enteros") << "DATDECL"
                                                << "PESONETO"
                                                << "100000000000.00"
                                                << "DECIMAL(15, 2)";
        // The limit counts for the size of the number, not its sign: a check of the upper end
        // alone would let this one through.
        QTest::newRow("cantidad negativa") << "DATDECL"
                                           << "CANTBULTOS"
                                           << "-123456789012.5"
                                           << "DECIMAL(15, 2)";
        QTest::newRow("bultos del transporte") << "DATDECMT"
                                               << "CANTBULTOS"
                                               << "100000000000"
                                               << "DECIMAL(15, 2)";
        // DECVALL goes to NUMERIC(18,6), with 12 integer digits, so here it takes 13 to go over.
        QTest::newRow("precio de 13 enteros") << "DECVALL"
                                              << "TOTALFOBUNITARIO"
                                              << "1234567890123.45"
                                              << "DECIMAL(15, 2)";
    }
    void valorQueNoCabe() {
        QFETCH(QString, tabla);
        QFETCH(QString, columna);
        QFETCH(QString, valor);
        QFETCH(QString, tipoAntiguo);
        BaseInstalacion b;
        creaTablasAntiguas(b);
        // DATDECMT has no NROITEM; its only row is found by MEDIOID.
        const QString donde = tabla == u"DATDECMT" ? QStringLiteral("MEDIOID = 1") : QStringLiteral("NROITEM = 1");
        b.ejecuta(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4").arg(tabla, columna, valor, donde));
        // Names and value are noted after the oversized value is stored and before the upgrade, to
        // prove that the failed run touched neither.
        const QStringList columnasAntes = b.columnas(tabla);
        const QString guardado = b.valor(tabla, columna, donde);

        const QString error = b.actualiza();
        // The message must name the place to correct, for example DATDECL.PESONETO, and say that
        // nothing was modified.
        QVERIFY2(error.contains(QStringLiteral("%1.%2").arg(tabla, columna)), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("no se modificó")), qPrintable(error));
        // No column of the step was rebuilt or moved (earlier steps may have added some at the end),
        // and no copy column is left behind.
        const QStringList columnasDespues = b.columnas(tabla);
        QCOMPARE(columnasDespues.mid(0, columnasAntes.size()), columnasAntes);
        QVERIFY(columnasDespues.filter(QStringLiteral("_QBXN")).isEmpty());
        QCOMPARE(b.tipo(tabla, columna), tipoAntiguo);
        QCOMPARE(b.valor(tabla, columna, donde), guardado);
        // A bad value in either DATDECL or DATDECMT must leave both tables with their old types.
        // With the bad value in DECVALL, whose step comes later, those two may already be
        // converted, so they are not checked.
        if (tabla != u"DECVALL") {
            QCOMPARE(b.tipo(QStringLiteral("DATDECL"), QStringLiteral("CANTCOMERCIAL")),
                     QStringLiteral("DECIMAL(15, 2)"));
            QCOMPARE(b.tipo(QStringLiteral("DATDECMT"), QStringLiteral("CANTBULTOS")),
                     QStringLiteral("DECIMAL(15, 2)"));
        }
        // Holds for every row: the DECVALL step either failed itself or was never reached.
        QCOMPARE(b.tipo(QStringLiteral("DECVALL"), QStringLiteral("PRECIOUNITARIO")), QStringLiteral("DECIMAL(15, 2)"));

        b.ejecuta(QStringLiteral("UPDATE %1 SET %2 = 7 WHERE %3").arg(tabla, columna, donde));
        QCOMPARE(b.actualiza(), QString());
        // The prefix fits both NUMERIC(15, 4) and NUMERIC(18, 6), the targets of the different
        // rows, but not the old DECIMAL.
        QVERIFY(b.tipo(tabla, columna).startsWith(QStringLiteral("NUMERIC(1")));
        // Compared as a number because the text differs by scale, 7.0000 or 7.000000.
        QCOMPARE(b.valor(tabla, columna, donde).toDouble(), 7.0);
    }

    // A run that stopped after adding the copy column (the old column still whole) is finished by
    // the next start.
    void copiaInterrumpidaSeRehace() {
        BaseInstalacion b;
        creaTablasAntiguas(b);
        // Leaves the copy column in place but empty, as a run cut short before copying would. The
        // upgrade must fill it from the old column: taking it as already finished would turn the
        // quantity into NULL, which the last check would catch.
        b.ejecuta(QStringLiteral("ALTER TABLE DATDECL ADD CANTCOMERCIAL_QBXN NUMERIC(15,4)"));
        QCOMPARE(b.actualiza(), QString());
        QVERIFY(!b.columnas(QStringLiteral("DATDECL")).contains(QStringLiteral("CANTCOMERCIAL_QBXN")));
        QCOMPARE(b.tipo(QStringLiteral("DATDECL"), QStringLiteral("CANTCOMERCIAL")), QStringLiteral("NUMERIC(15, 4)"));
        QCOMPARE(b.valor(QStringLiteral("DATDECL"), QStringLiteral("CANTCOMERCIAL"), QStringLiteral("NROITEM = 1")),
                 QStringLiteral("99999999999.9900"));
    }

    // The first failing step becomes the last error and the later steps do not run.
    void primerFalloDetieneLaActualizacion() {
        BaseInstalacion b;
        creaTablasAntiguas(b);
        // A column wider than its upgrade target cannot be narrowed: the step of the items fails.
        b.ejecuta(QStringLiteral("ALTER TABLE DATDECL ALTER PAISADQUISICION TYPE VARCHAR(10)"));
        QVERIFY(!b.actualiza().isEmpty());
        // The DATDEC step had finished before the failure and stays applied; a failing step does
        // not undo the earlier ones.
        QCOMPARE(b.tipo(QStringLiteral("DATDEC"), QStringLiteral("TITULOTRANSPORTE")), QStringLiteral("VARCHAR(23)"));
        // Still the old type, which shows that the DECVALL step was not run after the failure.
        QCOMPARE(b.tipo(QStringLiteral("DECVALL"), QStringLiteral("PRECIOUNITARIO")), QStringLiteral("DECIMAL(15, 2)"));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its generated meta-object code has to be
// included at the end of the same source; without it the program would not link.
QTEST_MAIN(TestPluvexDecEsquema)
#include "test_pluvexdec_esquema.moc"
