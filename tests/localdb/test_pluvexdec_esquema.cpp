// The declaration store's tables on a new database and the upgrade of older ones.
#include "pluvexdec_fixture.h"

#include "dm_Globales.h"

#include <QtCore/QDate>
#include <QtTest/QtTest>

using namespace qbxtest;

namespace {

// A database with the installation's tables only, its module open, and the store on it.
struct BaseInstalacion {
    BaseInstalacion()
    {
        globalesDePrueba();
        ruta = copiaBaseNueva(carpeta, QStringLiteral("instalacion.fdb"));
        entorno.modifica([&](TPluvexDatAjustes& a) { a = ajustesLocales(ruta); });
        dat = std::make_unique<TdmPluvexDat>(entorno);
        dat->AbrirBaseDatos();
        dec = std::make_unique<TdmPluvexDec>(*dat, catalogoDePrueba());
    }
    ~BaseInstalacion()
    {
        dec.reset();
        dat->CerrarBaseDatos();
    }
    void ejecuta(const QString& sql) { qbxtest::ejecuta(*dat, sql); }
    QString consulta(const QString& sql) { return qbxtest::consulta(*dat, sql); }
    QString tipo(const QString& tabla, const QString& columna)
    {
        dat->BeginTransaction2();
        QStringList def;
        dat->ExtractTableMetaData(tabla, def);
        dat->EndTransaction2();
        for (const QString& linea : def)
            if (linea.trimmed().startsWith(columna + QLatin1Char(' ')))
                return BuscaCampo(columna, {linea});
        return {};
    }
    QString actualiza()
    {
        dec->ActualizaBaseDatos();
        return dmGlobales->LastError();
    }

    QTemporaryDir carpeta;
    QString ruta;
    EntornoPrueba entorno;
    std::unique_ptr<TdmPluvexDat> dat;
    std::unique_ptr<TdmPluvexDec> dec;
};

// Tables as an older version of the program left them. (The engine changes a column's precision but
// never its scale, so the older numeric columns here differ from the new ones in precision only.)
void creaTablasAntiguas(BaseInstalacion& b)
{
    b.ejecuta(QStringLiteral("CREATE TABLE DATDEC (ANIOID INTEGER, NROID INTEGER, IDSOLICITUD VARCHAR(17), "
                             "TITULOTRANSPORTE VARCHAR(17), DOMDESTPROV VARCHAR(100), AFORADOR VARCHAR(150), "
                             "IDREGISTRADA VARCHAR(30))"));
    b.ejecuta(QStringLiteral("CREATE TABLE DATDECL (ANIOID INTEGER, NROID INTEGER, IDSOLICITUD VARCHAR(17), "
                             "NROITEM INTEGER, PAISADQUISICION VARCHAR(2), POSARANCELARIA VARCHAR(13), "
                             "CANTBULTOS NUMERIC(9,4), CANTCOMERCIAL NUMERIC(9,4), CANTESTADISTICA NUMERIC(9,4), "
                             "PESONETO NUMERIC(9,4), PESOBRUTO NUMERIC(9,4), DESCRIPCION VARCHAR(250), "
                             "NRORESOLUCION VARCHAR(20), NROEXONERACIONADU VARCHAR(20))"));
    b.ejecuta(QStringLiteral("CREATE TABLE DATDECD (ANIOID INTEGER, NROID INTEGER, IDSOLICITUD VARCHAR(17), "
                             "NROLINEA INTEGER, DOCID INTEGER, REFERENCIA VARCHAR(30), REFERENCIAN VARCHAR(30))"));
    b.ejecuta(QStringLiteral("CREATE TABLE DATDECH (ANIOID INTEGER, NROID INTEGER, FECHAALTA TIMESTAMP, ACCION VARCHAR(50))"));
    b.ejecuta(QStringLiteral("CREATE TABLE DECVALP (ANIOID INTEGER, NROID INTEGER, PROVID INTEGER, NOMBRE VARCHAR(100), "
                             "DOMICILIO VARCHAR(100))"));
    b.ejecuta(QStringLiteral("CREATE TABLE DECVAL (ANIOID INTEGER, NROID INTEGER, DOMAGENTE VARCHAR(100))"));
    b.ejecuta(QStringLiteral("CREATE GENERATOR GEN_NROIDDECVAL"));
    b.ejecuta(QStringLiteral("CREATE TABLE DECVALF (ANIOID INTEGER, NROID INTEGER, PROVID INTEGER, FACTID INTEGER, "
                             "NROFACTURA VARCHAR(20), COTDIVISA NUMERIC(9,6))"));
    b.ejecuta(QStringLiteral("CREATE TABLE DECVALL (ANIOID INTEGER, NROID INTEGER, PROVID INTEGER, FACTID INTEGER, "
                             "NROITEM INTEGER, MARCAMERCANCIAS VARCHAR(30), MODELOMERCANCIAS VARCHAR(30), "
                             "ESTADOMERCANCIAS VARCHAR(2), POSARANCELARIA VARCHAR(13), PRECIOUNITARIO NUMERIC(9,6), "
                             "TOTALFOBUNITARIO NUMERIC(9,6))"));
    for (int n = 1; n <= 3; ++n)
        b.ejecuta(QStringLiteral("INSERT INTO DECVALP (ANIOID, NROID, PROVID, NOMBRE) VALUES (2020, 1, %1, 'P')").arg(n));
}

} // namespace

class TestPluvexDecEsquema : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    void baseNuevaRecibeSusTablas()
    {
        BaseInstalacion b;
        QCOMPARE(b.actualiza(), QString());
        for (const char* tabla : {"DATDEC", "DATDECL", "DATDECB", "DATDECD", "DATDECI", "DATDECV", "DATDECMT", "DATDECLIQ",
                                  "DATDECT", "DATDECLIQMSJS", "DATDECP", "DATDECM", "DATDECH", "DATDECE", "DATDEC_POLC",
                                  "DATDEC_POLL"})
            QVERIFY2(!b.tipo(QLatin1String(tabla), QStringLiteral("ANIOID")).isEmpty(), tabla);
        QCOMPARE(b.tipo(QStringLiteral("DATDEC"), QStringLiteral("TITULOTRANSPORTE")), QStringLiteral("VARCHAR(23)"));
        QCOMPARE(b.consulta(QStringLiteral("SELECT GEN_ID(GEN_NROIDDEC, 0) FROM RDB$DATABASE")), QStringLiteral("0"));
        // The store works on it right away, and a second start changes nothing.
        TDatDec dec = datDecCompleta(1);
        QVERIFY(b.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0));
        QCOMPARE(b.actualiza(), QString());
        QVERIFY(b.dec->LeeDeclaracion(QDate::currentDate().year(), 1, true, QStringLiteral("0"), false));
    }

    void realineaElGenerador_data()
    {
        QTest::addColumn<int>("maximo");     // 0: no declaration this year
        QTest::addColumn<int>("generador");
        QTest::addColumn<int>("esperado");
        QTest::newRow("sin declaraciones este año") << 0 << 5 << 5;
        QTest::newRow("generador atrasado") << 57 << 40 << 57;
        QTest::newRow("generador adelantado") << 57 << 60 << 60;
    }
    void realineaElGenerador()
    {
        QFETCH(int, maximo);
        QFETCH(int, generador);
        QFETCH(int, esperado);
        BaseInstalacion b;
        QCOMPARE(b.actualiza(), QString());
        const int anio = QDate::currentDate().year();
        b.ejecuta(QStringLiteral("INSERT INTO DATDEC (ANIOID, NROID, IDSOLICITUD) VALUES (%1, 900, '0')").arg(anio - 1));
        if (maximo > 0)
            b.ejecuta(QStringLiteral("INSERT INTO DATDEC (ANIOID, NROID, IDSOLICITUD) VALUES (%1, %2, '0')").arg(anio).arg(maximo));
        b.ejecuta(QStringLiteral("SET GENERATOR GEN_NROIDDEC TO %1").arg(generador));
        QCOMPARE(b.actualiza(), QString());
        QCOMPARE(b.consulta(QStringLiteral("SELECT GEN_ID(GEN_NROIDDEC, 0) FROM RDB$DATABASE")).toInt(), esperado);
    }

    void actualizaTablasAntiguas()
    {
        BaseInstalacion b;
        creaTablasAntiguas(b);
        QCOMPARE(b.actualiza(), QString());
        QCOMPARE(b.tipo(QStringLiteral("DATDEC"), QStringLiteral("TITULOTRANSPORTE")), QStringLiteral("VARCHAR(23)"));
        QCOMPARE(b.tipo(QStringLiteral("DATDEC"), QStringLiteral("DOMDESTPROV")), QStringLiteral("VARCHAR(200)"));
        QCOMPARE(b.tipo(QStringLiteral("DATDEC"), QStringLiteral("NROFACTURA")), QStringLiteral("VARCHAR(50)"));
        for (const char* columna : {"NROREGISTRO", "CODEXPORTADOR", "NROLICENCIA", "TIPOEXP", "MODPAGO", "FORMAPAGO",
                                    "PAISDESTINO", "FEMBARQUE", "REDESTINO", "MEDIOTRANS", "NOMDECLARA", "POLIZA",
                                    "DATOSEXTRA", "OBSERVACIONES", "CAMBIODIVTEMS"})
            QVERIFY2(!b.tipo(QStringLiteral("DATDEC"), QLatin1String(columna)).isEmpty(), columna);
        QCOMPARE(b.tipo(QStringLiteral("DATDECL"), QStringLiteral("CANTCOMERCIAL")), QStringLiteral("NUMERIC(15, 4)"));
        QCOMPARE(b.tipo(QStringLiteral("DATDECL"), QStringLiteral("PESOBRUTO")), QStringLiteral("NUMERIC(15, 4)"));
        QCOMPARE(b.tipo(QStringLiteral("DATDECL"), QStringLiteral("POSARANCELARIA")), QStringLiteral("VARCHAR(26)"));
        QCOMPARE(b.tipo(QStringLiteral("DATDECL"), QStringLiteral("AJUSTEADEDUCIREXT")), QStringLiteral("NUMERIC(15, 6)"));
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
        QVERIFY(b.consulta(QStringLiteral("SELECT GEN_ID(GEN_PROVNUMID, 1) FROM RDB$DATABASE")).toInt()
                > b.consulta(QStringLiteral("SELECT MAX(NUMID) FROM DECVALP")).toInt());
        QCOMPARE(b.actualiza(), QString());
        QCOMPARE(b.tipo(QStringLiteral("DECVALL"), QStringLiteral("PRECIOUNITARIO")), QStringLiteral("NUMERIC(18, 6)"));
    }

    // The first failing step becomes the last error and the later steps do not run.
    void primerFalloDetieneLaActualizacion()
    {
        BaseInstalacion b;
        creaTablasAntiguas(b);
        // A column wider than its upgrade target cannot be narrowed: the step of the items fails.
        b.ejecuta(QStringLiteral("ALTER TABLE DATDECL ALTER PAISADQUISICION TYPE VARCHAR(10)"));
        QVERIFY(!b.actualiza().isEmpty());
        QCOMPARE(b.tipo(QStringLiteral("DATDEC"), QStringLiteral("TITULOTRANSPORTE")), QStringLiteral("VARCHAR(23)"));
        QCOMPARE(b.tipo(QStringLiteral("DECVALL"), QStringLiteral("PRECIOUNITARIO")), QStringLiteral("NUMERIC(9, 6)"));
    }
};

QTEST_MAIN(TestPluvexDecEsquema)
#include "test_pluvexdec_esquema.moc"
