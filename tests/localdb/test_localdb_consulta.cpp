// A query made once and run many times: each run carries the values set since the last one, the
// result's columns are those of the current run, and a new text replaces parameters and columns.

#include "localdb_fixture.h"

#include "QBXQuery.h"
#include "qbx_error.h"

#include <QtTest/QtTest>

using qbxtest::EntornoPrueba;

class TestConsulta : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void filasConValoresNuevos();
    void reaperturaConOtrosValores();
    void textoNuevoReemplazaParametrosYColumnas();
    void columnasPorNombre_data();
    void columnasPorNombre();
    void sirveEnTransaccionesSucesivas();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<EntornoPrueba> m_entorno;
    std::unique_ptr<TdmPluvexDat> m_dat;
};

void TestConsulta::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_entorno = std::make_unique<EntornoPrueba>();
    const QString base = qbxtest::copiaBaseNueva(m_dir, QStringLiteral("consulta.fdb"));
    m_entorno->modifica([&](TPluvexDatAjustes& a) { a = qbxtest::ajustesLocales(base); });
    m_dat = std::make_unique<TdmPluvexDat>(*m_entorno);
    m_dat->AbrirBaseDatos();
    QCOMPARE(m_dat->LastError(), QString());
    qbxtest::ejecuta(*m_dat, QStringLiteral("CREATE TABLE R (ID INTEGER, TEXTO VARCHAR(20), MONTO NUMERIC(15,2), "
                                            "DATOS BLOB SUB_TYPE 0)"));
}

void TestConsulta::cleanupTestCase() {
    m_dat.reset();
}

void TestConsulta::init() {
    // A test that failed inside its transaction leaves it open.
    if (m_dat->InTransaction())
        m_dat->BackoutTransaction();
    qbxtest::ejecuta(*m_dat, QStringLiteral("DELETE FROM R"));
}

// Each run writes the values of its own row: a value set for an earlier row and not changed is
// kept, a value cleared is null, and a blob follows the row it was set for.
void TestConsulta::filasConValoresNuevos() {
    QVERIFY(m_dat->BeginTransaction());
    auto q = m_dat->CreateQuery(
        QStringLiteral("INSERT INTO R (ID, TEXTO, MONTO, DATOS) VALUES (:ID, :TEXTO, :MONTO, :DATOS)"));
    for (int i = 1; i <= 50; ++i) {
        q->ParamByName(QStringLiteral("ID")).setAsInteger(i);
        if (i % 10 == 0)
            q->ParamByName(QStringLiteral("texto")).Clear();
        else
            q->ParamByName(QStringLiteral("TEXTO")).setAsString(QStringLiteral("fila %1").arg(i));
        if (i <= 3)
            q->ParamByName(QStringLiteral("MONTO")).setAsFloat(i * 1.25);
        q->ParamByName(QStringLiteral("DATOS")).setAsBlob(QByteArray(i, char(i)));
        q->ExecSQL();
        QCOMPARE(q->RowsAffected(), 1);
    }
    m_dat->EndTransaction();

    auto lee = m_dat->CreateQuery(QStringLiteral("SELECT ID, TEXTO, MONTO, DATOS FROM R ORDER BY ID"));
    lee->Open();
    for (int i = 1; i <= 50; ++i, lee->Next()) {
        QVERIFY(!lee->Eof());
        QCOMPARE(lee->FieldByName(QStringLiteral("ID")).AsInteger(), i);
        if (i % 10 == 0)
            QVERIFY(lee->FieldByName(QStringLiteral("TEXTO")).IsNull());
        else
            QCOMPARE(lee->FieldByName(QStringLiteral("TEXTO")).AsString(), QStringLiteral("fila %1").arg(i));
        QCOMPARE(lee->FieldByName(QStringLiteral("MONTO")).AsFloat(), qMin(i, 3) * 1.25);
        QCOMPARE(lee->FieldByName(QStringLiteral("DATOS")).AsBytes(), QByteArray(i, char(i)));
    }
    QVERIFY(lee->Eof());
}

// A query opened again with another value reads the rows of that value, from its first row.
void TestConsulta::reaperturaConOtrosValores() {
    for (const char* fila : {"(1, 'uno')", "(2, 'dos')", "(2, 'dos bis')"})
        qbxtest::ejecuta(*m_dat, QStringLiteral("INSERT INTO R (ID, TEXTO) VALUES %1").arg(QLatin1StringView(fila)));
    QVERIFY(m_dat->BeginTransaction());
    auto q = m_dat->CreateQuery(QStringLiteral("SELECT TEXTO FROM R WHERE ID = :ID ORDER BY TEXTO"));
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        q->ParamByName(QStringLiteral("ID")).setAsInteger(2);
        q->Open();
        QCOMPARE(q->FieldByName(QStringLiteral("TEXTO")).AsString(), QStringLiteral("dos"));
        q->Next();
        QCOMPARE(q->FieldByName(QStringLiteral("TEXTO")).AsString(), QStringLiteral("dos bis"));
        // Opened again before the end: the new run starts over.
        q->ParamByName(QStringLiteral("ID")).setAsInteger(1);
        q->Open();
        QCOMPARE(q->FieldByName(QStringLiteral("TEXTO")).AsString(), QStringLiteral("uno"));
        q->Next();
        QVERIFY(q->Eof());
        q->ParamByName(QStringLiteral("ID")).setAsInteger(3);
        q->Open();
        QVERIFY(q->Eof());
        QVERIFY(q->FieldByName(QStringLiteral("TEXTO")).IsNull());
    }
    m_dat->EndTransaction();
}

// setSQL forgets the earlier text's parameters and values and the earlier result's columns.
void TestConsulta::textoNuevoReemplazaParametrosYColumnas() {
    qbxtest::ejecuta(*m_dat, QStringLiteral("INSERT INTO R (ID, TEXTO, MONTO) VALUES (7, 'siete', 70)"));
    auto q = m_dat->CreateQuery(QStringLiteral("SELECT ID, TEXTO FROM R WHERE ID = :ID"));
    q->ParamByName(QStringLiteral("ID")).setAsInteger(7);
    q->Open();
    QCOMPARE(q->FieldByName(QStringLiteral("TEXTO")).AsString(), QStringLiteral("siete"));

    q->setSQL(QStringLiteral("SELECT MONTO FROM R WHERE TEXTO = :TEXTO AND ID = :ID"));
    QVERIFY(!q->Active());
    QCOMPARE(q->Params().size(), 2);
    // The value set for the earlier text does not carry over.
    q->ParamByName(QStringLiteral("TEXTO")).setAsString(QStringLiteral("siete"));
    QVERIFY_THROWS_EXCEPTION(qbx::Error, q->Open());
    q->ParamByName(QStringLiteral("ID")).setAsInteger(7);
    q->Open();
    QCOMPARE(q->FieldCount(), 1);
    QCOMPARE(q->FieldByName(QStringLiteral("MONTO")).AsFloat(), 70.0);
    QVERIFY_THROWS_EXCEPTION(qbx::Error, q->FieldByName(QStringLiteral("TEXTO")));

    q->setSQL(QStringLiteral("DELETE FROM R WHERE ID = :CLAVE"));
    QVERIFY_THROWS_EXCEPTION(qbx::Error, q->ParamByName(QStringLiteral("ID")));
    q->ParamByName(QStringLiteral("clave")).setAsInteger(7);
    q->ExecSQL();
    QCOMPARE(q->RowsAffected(), 1);
    QVERIFY_THROWS_EXCEPTION(qbx::Error, q->FieldByName(QStringLiteral("MONTO")));
}

void TestConsulta::columnasPorNombre_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("esperado"); // empty: no such column
    QTest::newRow("tal cual") << "TEXTO"
                              << "uno";
    QTest::newRow("en minúsculas") << "texto"
                                   << "uno";
    QTest::newRow("mezclado") << "TeXtO"
                              << "uno";
    QTest::newRow("alias") << "Otro"
                           << "1";
    // Two columns of one name: the first one, as a loop over the columns would find.
    QTest::newRow("repetida") << "REPETIDA"
                              << "primera";
    QTest::newRow("inexistente") << "NADA"
                                 << "";
    QTest::newRow("vacío") << ""
                           << "";
}

void TestConsulta::columnasPorNombre() {
    QFETCH(QString, nombre);
    QFETCH(QString, esperado);
    qbxtest::ejecuta(*m_dat, QStringLiteral("INSERT INTO R (ID, TEXTO) VALUES (1, 'uno')"));
    auto q =
        m_dat->CreateQuery(QStringLiteral("SELECT TEXTO, ID AS \"Otro\", CAST('primera' AS VARCHAR(10)) AS REPETIDA, "
                                          "CAST('segunda' AS VARCHAR(10)) AS REPETIDA FROM R"));
    q->Open();
    if (esperado.isEmpty())
        QVERIFY_THROWS_EXCEPTION(qbx::Error, q->FieldByName(nombre));
    else
        QCOMPARE(q->FieldByName(nombre).AsString(), esperado);
    q->Close();
    QVERIFY_THROWS_EXCEPTION(qbx::Error, q->FieldByName(QStringLiteral("TEXTO")));
}

// The connection keeps a statement prepared only for the transaction it ran in; the query runs as
// well in the next one, and on its own outside any.
void TestConsulta::sirveEnTransaccionesSucesivas() {
    auto q = m_dat->CreateQuery(QStringLiteral("INSERT INTO R (ID) VALUES (:ID)"));
    int id = 0;
    for (int t = 0; t < 3; ++t) {
        QVERIFY(m_dat->BeginTransaction());
        for (int i = 0; i < 4; ++i) {
            q->ParamByName(QStringLiteral("ID")).setAsInteger(++id);
            q->ExecSQL();
        }
        if (t == 1)
            m_dat->BackoutTransaction();
        else
            m_dat->EndTransaction();
    }
    q->ParamByName(QStringLiteral("ID")).setAsInteger(100);
    q->ExecSQL();
    QCOMPARE(qbxtest::consulta(*m_dat, QStringLiteral("SELECT COUNT(*) FROM R")), QStringLiteral("9"));
    QCOMPARE(qbxtest::consulta(*m_dat, QStringLiteral("SELECT COUNT(*) FROM R WHERE ID BETWEEN 5 AND 8")),
             QStringLiteral("0"));
    QCOMPARE(qbxtest::consulta(*m_dat, QStringLiteral("SELECT MAX(ID) FROM R")), QStringLiteral("100"));
}

QTEST_MAIN(TestConsulta)
#include "test_localdb_consulta.moc"
