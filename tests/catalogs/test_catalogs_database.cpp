// The catalog database: first start, opening, the one-transaction rule per thread and its
// guard, the upgrade of older catalogs, the data test and the vehicle memory.

#include "catalog_fixture.h"
#include "qbx_combocodigos.h"
#include "qbx_error.h"
#include "qbx_machinefolder.h"
#include "qbx_transaccioncatalogo.h"

#include <QtCore/QThread>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>

#include <stdexcept>

using namespace qbxtest;

// All tests share one filled catalog file, made once and closed between uses. Tests that leave
// rows behind work on a copy; actualizaMTT writes to the shared file but first resets the rows it
// checks. Modules are local to each test, so the file is closed again when the test ends.
class TestCatalogDatabase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void firstStartCreatesEmptyCatalog();
    void firstStartKeepsExistingFile();
    void missingFileAtUserPathFailsToOpen();
    void creationQuotesPathAndNeverOverwrites();
    void transactionRule();
    void nestedOperationLeavesRollbackToOwner();
    void transactionGuard_data();
    void transactionGuard();
    void closedCatalogAnswersAbsent();
    void readSession();
    void upgrade_data();
    void upgrade();
    void existenDatos_data();
    void existenDatos();
    void actualizaMTT_data();
    void actualizaMTT();
    void workerThreadHasItsOwnConnection();
    void comboHelpers();

private:
    // Owns the temporary folder, and with it the files made by the tests, so it has to live as
    // long as the whole class.
    std::unique_ptr<CatalogFixture> m_fx;
    QString m_catalog;
};

void TestCatalogDatabase::initTestCase() {
    m_fx = std::make_unique<CatalogFixture>();
    m_catalog = m_fx->createCatalog(QStringLiteral("catalogo.fdb"), {QStringLiteral("catalogo.sql")});
}

// With no path in the settings, the module creates the catalog in the machine folder and writes
// the chosen path back into the settings. The new catalog opens and has its tables but no data, so
// lookups answer their "not found" text.
void TestCatalogDatabase::firstStartCreatesEmptyCatalog() {
    TAjustesReferenciasFijos settings;
    settings.FClaveAdminDB = m_fx->settings.FClaveAdminDB;
    const QString expected = QDir(qbx::platform::machineFolder()).filePath(QStringLiteral("QBXREF.DAT"));
    QVERIFY(!QFile::exists(expected));

    {
        // The block closes the module before the file is inspected through other connections and
        // then removed.
        TdmReferencias ref(settings);
        QCOMPARE(ref.ErrorCreacion(), QString());
        QCOMPARE(settings.RefDatabase(), expected);
        QVERIFY(ref.Conectada());
        QVERIFY(!ref.ExistenDatos());
        QCOMPARE(ref.BuscaDescPais(QStringLiteral("HN")), QStringLiteral("NO DEFINIDO"));
        QVERIFY(ref.ListaPaises().isEmpty());
    }

    const QStringList tables{"PAY", "BUR", "DOU",  "POR", "STA", "SSA", "KESP", "NTAX",        "TAX",
                             "TRI", "RDV", "PA01", "AVA", "CUO", "PTR", "NEB",  "UMM",         "DOC",
                             "INC", "SMA", "MOT",  "DEV", "BNQ", "CIE", "ETP",  "MAG",         "ROU",
                             "ZCP", "SCP", "SOC",  "STT", "MTT", "JEN", "JAN",  "TERMINOS_ID", "MNT"};
    QStringList found;
    // TRIM is needed because Firebird pads its system names with blanks; RDB$SYSTEM_FLAG = 0
    // leaves out the system tables.
    for (const QStringList& row : m_fx->queryRows(
             expected, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0")))
        found << row[0];
    // Only the presence of these tables is checked, so a further table in the schema does not fail
    // the test.
    for (const QString& table : tables)
        QVERIFY2(found.contains(table), qPrintable(table));
    const QList<QStringList> indexes =
        m_fx->queryRows(expected, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME), RDB$UNIQUE_FLAG FROM RDB$INDICES WHERE "
                                                 "RDB$SYSTEM_FLAG = 0 ORDER BY RDB$INDEX_NAME"));
    const QList<QStringList> expectedIndexes{{"IDX_DOU_1", "1"}, {"IDX_MTT_1", "1"}, {"IDX_PA01_1", "1"},
                                             {"IDX_RDV_1", "1"}, {"IDX_STT_1", "1"}, {"SOC_UQ", "1"}};
    // Unlike the tables, the indexes are compared as a whole list: an additional, missing or
    // non-unique index fails. The "1" is the unique flag, and the order is by name.
    QCOMPARE(indexes, expectedIndexes);
    // The next test copies its own catalog to this path, and QFile::copy refuses to replace an
    // existing file.
    QFile::remove(expected);
}

void TestCatalogDatabase::firstStartKeepsExistingFile() {
    // A catalog already in the data folder (from the installation) is used, not replaced.
    const QString expected = QDir(qbx::platform::machineFolder()).filePath(QStringLiteral("QBXREF.DAT"));
    QVERIFY(QFile::copy(m_catalog, expected));
    TAjustesReferenciasFijos settings;
    settings.FClaveAdminDB = m_fx->settings.FClaveAdminDB;
    {
        TdmReferencias ref(settings);
        QCOMPARE(settings.RefDatabase(), expected);
        QVERIFY(ref.ExistenDatos());
        // The default path now answers with the copied data; a catalog created anew would say NO
        // DEFINIDO here, as in the test before.
        QCOMPARE(ref.BuscaDescPais(QStringLiteral("HN")), QStringLiteral("HONDURAS"));
    }
    QFile::remove(expected);
}

// A path given by the settings is never replaced by the default one nor created when absent. The
// constructor does not throw: it keeps the reason in ErrorCreacion, and the closed module then
// answers false to BeginTransaction and ExistenDatos.
void TestCatalogDatabase::missingFileAtUserPathFailsToOpen() {
    TAjustesReferenciasFijos settings;
    settings.FClaveAdminDB = m_fx->settings.FClaveAdminDB;
    settings.FRefDatabase = m_fx->path(QStringLiteral("no-existe/QBXREF.DAT"));
    TdmReferencias ref(settings);
    QVERIFY(!ref.ErrorCreacion().isEmpty());
    QVERIFY(!ref.Conectada());
    QCOMPARE(settings.RefDatabase(), m_fx->path(QStringLiteral("no-existe/QBXREF.DAT")));
    QVERIFY(!QFile::exists(settings.RefDatabase()));
    QVERIFY(!ref.BeginTransaction());
    QVERIFY(!ref.ExistenDatos());
}

void TestCatalogDatabase::creationQuotesPathAndNeverOverwrites() {
    // A quote in the path stays part of the file name.
    const QString file = m_fx->path(QStringLiteral("O'Brien' PAGE_SIZE 4096.fdb"));
    TdmReferencias::CreaCatalogoVacio(file, m_fx->settings.FClaveAdminDB);
    m_fx->runSql(file, QStringLiteral("INSERT INTO PAY (CPAY, LPAY) VALUES ('HN', 'HONDURAS');"));
    // The second creation on the same path must throw, and the row inserted just before must still
    // be found afterwards, which shows that the file was left alone.
    QVERIFY_THROWS_EXCEPTION(qbx::Error, TdmReferencias::CreaCatalogoVacio(file, m_fx->settings.FClaveAdminDB));
    auto ref = m_fx->open(file);
    QCOMPARE(ref->BuscaDescPais(QStringLiteral("HN")), QStringLiteral("HONDURAS"));
    // If the quote in the name ended the path early, the text after it could be read as a
    // PAGE_SIZE 4096 clause. A size of 8192 shows that it was not.
    QCOMPARE(m_fx->queryValue(file, QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")).toInt(), 8192);
}

// BeginTransaction answers true only to the caller that opens the transaction, and that caller is
// the one to end it. Ending or backing out with nothing open is harmless, so cleanup code need not
// ask first.
void TestCatalogDatabase::transactionRule() {
    auto ref = m_fx->open(m_catalog);
    QVERIFY(!ref->ActiveTransaction());
    QVERIFY(ref->EndTransaction()); // nothing to commit
    ref->BackoutTransaction();      // nothing to roll back
    QVERIFY(ref->BeginTransaction());
    QVERIFY(ref->ActiveTransaction());
    QVERIFY(!ref->BeginTransaction()); // the second caller joins, it does not own
    // A lookup inside the transaction uses it and leaves it open.
    QCOMPARE(ref->BuscaDescPais(QStringLiteral("HN")), QStringLiteral("HONDURAS"));
    QVERIFY(ref->ActiveTransaction());
    QVERIFY(ref->EndTransaction());
    QVERIFY(!ref->ActiveTransaction());
}

// ActualizaArancel called inside an open transaction joins it. Its row can be read at once through
// the same module, yet it disappears with the caller's rollback, so the operation cannot have
// committed by itself.
void TestCatalogDatabase::nestedOperationLeavesRollbackToOwner() {
    auto ref = m_fx->open(m_catalog);
    TRetNomencResp tariff;
    TPosicionNomenC& pos = tariff.PosicionNomenC.emplace_back();
    pos.codigo = QStringLiteral("0102.29.00.00.00");
    pos.descripcion = QStringLiteral("BOVINOS");
    QVERIFY(ref->BeginTransaction());
    QCOMPARE(ref->ActualizaArancel(tariff), 1);
    QCOMPARE(ref->BuscaDescPosArancel(pos.codigo), QStringLiteral("BOVINOS"));
    ref->BackoutTransaction();
    QCOMPARE(ref->BuscaDescPosArancel(pos.codigo), QStringLiteral("NO DEFINIDO"));
}

namespace {

// The ways to leave a guarded scope: confirming, returning without confirming, and unwinding
// through an exception.
enum class Ending { Confirma, EarlyReturn, Exception };

// One write under the guard G, left the way `ending` says; the result is what Confirma answered.
template <class G> bool writeGuarded(TdmReferencias& ref, Ending ending, bool& owned) {
    G guard(ref);
    // Stored before anything can throw, so that the caller also learns it in the exception case.
    owned = guard.EsPropia();
    {
        // The block destroys the query before the guard ends the transaction it ran in.
        CatalogQuery insert = ref.CreateQuery(QStringLiteral("INSERT INTO PAY (CPAY, LPAY) VALUES ('QQ', 'CUSCUS')"));
        // Not a qbx::Error on purpose of the check: the caller catches only that type, so a failed
        // insert is not mistaken for the planned exception.
        if (!insert.exec())
            throw std::runtime_error(insert.lastError().text().toStdString());
    }
    switch (ending) {
    case Ending::Confirma:
        return guard.Confirma();
    case Ending::EarlyReturn:
        return false;
    case Ending::Exception:
        throw qbx::Error(QStringLiteral("falla a mitad"));
    }
    return false;
}

} // namespace

void TestCatalogDatabase::transactionGuard_data() {
    QTest::addColumn<bool>("callerHolds");
    QTest::addColumn<bool>("read");
    QTest::addColumn<Ending>("ending");
    // Says whether the inserted row can still be read once the guard is gone and the caller, if it
    // held a transaction, has rolled back.
    QTest::addColumn<bool>("kept");
    // Owning, the write guard commits only on Confirma; the read guard commits whatever happened.
    QTest::newRow("owns-confirma") << false << false << Ending::Confirma << true;
    QTest::newRow("owns-early-return") << false << false << Ending::EarlyReturn << false;
    QTest::newRow("owns-exception") << false << false << Ending::Exception << false;
    QTest::newRow("read-owns-exception") << false << true << Ending::Exception << true;
    // Joined, no guard ends the caller's transaction: the caller's rollback takes the write too.
    QTest::newRow("joins-confirma") << true << false << Ending::Confirma << false;
    QTest::newRow("joins-exception") << true << false << Ending::Exception << false;
    QTest::newRow("read-joins-early-return") << true << true << Ending::EarlyReturn << false;
}

// Runs one guarded write and checks who owned the transaction, what was confirmed and whether the
// row survived. For "joins-confirma" the caller holds the transaction, so owned is false and
// confirmed is true; the transaction is still active afterwards, and the caller's rollback removes
// the row, so kept is false.
void TestCatalogDatabase::transactionGuard() {
    QFETCH(bool, callerHolds);
    QFETCH(bool, read);
    QFETCH(Ending, ending);
    QFETCH(bool, kept);
    // Each data row gets its own copy, named after its tag, because a committed QQ row would
    // otherwise be found by the cases that expect none.
    const QString file = m_fx->copyCatalog(m_catalog, QStringLiteral("guarda-%1.fdb").arg(QTest::currentDataTag()));
    auto ref = m_fx->open(file);
    if (callerHolds)
        QVERIFY(ref->BeginTransaction());

    bool owned = false;
    bool confirmed = false;
    bool thrown = false;
    try {
        confirmed = read ? writeGuarded<CatalogReadTransaction>(*ref, ending, owned)
                         : writeGuarded<CatalogTransaction>(*ref, ending, owned);
    } catch (const qbx::Error&) {
        thrown = true;
    }
    QCOMPARE(thrown, ending == Ending::Exception);
    QCOMPARE(owned, !callerHolds);
    QCOMPARE(confirmed, ending == Ending::Confirma); // a joined guard has nothing to commit: true
    // Holds in both directions: a joined guard leaves the caller's transaction open, and an owning
    // guard leaves none behind, even after an exception.
    QCOMPARE(ref->ActiveTransaction(), callerHolds);
    if (callerHolds)
        ref->BackoutTransaction();
    QCOMPARE(ref->BuscaDescPais(QStringLiteral("QQ")), kept ? QStringLiteral("CUSCUS") : QStringLiteral("NO DEFINIDO"));
}

// With the catalog closed each lookup gives its own "absent" answer: NO DEFINIDO for a country, an
// empty text for a quota and N for the free-zone question. None of them emits MensajeError, and
// the same module works again after AbrirBaseDatos.
void TestCatalogDatabase::closedCatalogAnswersAbsent() {
    auto ref = m_fx->open(m_catalog);
    QSignalSpy errors(ref.get(), &TdmReferencias::MensajeError);
    ref->CerrarBaseDatos();
    QVERIFY(!ref->Conectada());
    QVERIFY(!ref->BeginTransaction());
    QCOMPARE(ref->BuscaDescPais(QStringLiteral("HN")), QStringLiteral("NO DEFINIDO"));
    QCOMPARE(ref->BuscaDescCuotaArancelaria(QStringLiteral("Q01")), QString());
    QCOMPARE(ref->EsRegimenZonaFranca(QStringLiteral("6021")), QStringLiteral("N"));
    QCOMPARE(errors.count(), 0); // lookups never complain
    ref->AbrirBaseDatos();
    QCOMPARE(ref->BuscaDescPais(QStringLiteral("HN")), QStringLiteral("HONDURAS"));
}

void TestCatalogDatabase::readSession() {
    // A copy, because the ZZ row is committed further down and must not reach the shared catalog.
    const QString file = m_fx->copyCatalog(m_catalog, QStringLiteral("sesion.fdb"));
    auto ref = m_fx->open(file);
    const QString nd = QStringLiteral("NO DEFINIDO");
    {
        const CatalogReadSession session(*ref);
        QVERIFY(ref->ActiveTransaction());
        // ZZ is looked up before and after the insert, so an answer kept from the first lookup
        // would show up as a failure.
        QCOMPARE(ref->BuscaDescPais(QStringLiteral("ZZ")), nd);
        // A write through the module inside the session is what the next lookup answers.
        CatalogQuery insert = ref->CreateQuery(QStringLiteral("INSERT INTO PAY (CPAY, LPAY) VALUES ('ZZ', 'ZETA')"));
        QVERIFY(insert.exec());
        QCOMPARE(ref->BuscaDescPais(QStringLiteral("ZZ")), QStringLiteral("ZETA"));
        {
            const CatalogReadSession inner(*ref);
            QCOMPARE(ref->BuscaDescPais(QStringLiteral("ZZ")), QStringLiteral("ZETA"));
        }
        QVERIFY(ref->ActiveTransaction()); // the inner session leaves the end to the outer one
        // The transaction ending inside the session takes its statements with it.
        QVERIFY(ref->EndTransaction());
        // Lookups still work in the session after its transaction has ended, and they leave no
        // transaction open behind them.
        QCOMPARE(ref->BuscaDescPais(QStringLiteral("HN")), QStringLiteral("HONDURAS"));
        QVERIFY(!ref->ActiveTransaction());
    }
    QVERIFY(!ref->ActiveTransaction());

    // Inside a caller's transaction a session joins and leaves the end to the owner.
    QVERIFY(ref->BeginTransaction());
    {
        const CatalogReadSession session(*ref);
        // ZZ is found here because the EndTransaction inside the earlier session committed its
        // insert.
        QCOMPARE(ref->BuscaDescPais(QStringLiteral("ZZ")), QStringLiteral("ZETA"));
        CatalogQuery remove = ref->CreateQuery(QStringLiteral("DELETE FROM PAY WHERE CPAY = 'ZZ'"));
        QVERIFY(remove.exec());
        QCOMPARE(ref->BuscaDescPais(QStringLiteral("ZZ")), nd);
    }
    QVERIFY(ref->ActiveTransaction());
    ref->BackoutTransaction();
    // The rollback brings the deleted row back, so ending the joined session did not commit the
    // delete.
    QCOMPARE(ref->BuscaDescPais(QStringLiteral("ZZ")), QStringLiteral("ZETA"));

    // With the catalog closed a session holds nothing and lookups answer absent.
    ref->CerrarBaseDatos();
    {
        const CatalogReadSession session(*ref);
        QVERIFY(!ref->ActiveTransaction());
        QCOMPARE(ref->BuscaDescPais(QStringLiteral("HN")), nd);
    }
}

void TestCatalogDatabase::upgrade_data() {
    QTest::addColumn<QString>("rateType");
    // Firebird refuses to go from 13 integer digits to 12 in place: that catalog is rebuilt.
    QTest::newRow("NUMERIC(15, 2) is rebuilt") << QStringLiteral("NUMERIC(15, 2)");
    QTest::newRow("NUMERIC(9, 2) is altered") << QStringLiteral("NUMERIC(9, 2)");
    QTest::newRow("DOUBLE PRECISION") << QStringLiteral("DOUBLE PRECISION");
}

// Builds an old catalog with the given rate type, lets the module upgrade it while opening, and
// then inspects the file directly. Opening it again must leave the columns and their positions as
// they were.
void TestCatalogDatabase::upgrade() {
    QFETCH(QString, rateType);
    static int count = 0;
    // The function runs once for each data row, so the counter gives every run a new file. The
    // database starts empty because the fixture text must have its rate type replaced before it is
    // run.
    const QString file = m_fx->createBareDatabase(QStringLiteral("antiguo_%1.fdb").arg(++count), {});
    m_fx->runSql(
        file, fixtureText(QStringLiteral("catalogo_antiguo.sql")).replace(QStringLiteral("NUMERIC(15, 2)"), rateType));

    auto ref = m_fx->open(file);
    QCOMPARE(ref->ErrorCreacion(), QString());
    // Closes the module, so that the checks below read what was really committed to the file.
    ref.reset();

    // Packs type, precision and scale into one number so that a single query value can be
    // compared. Firebird stores the scale as a negative number, so subtracting it adds: 16 * 1000
    // + 18 * 10 - (-6) = 16186.
    auto columnType = [&](const char* table, const char* column) {
        return m_fx->queryValue(
            file, QStringLiteral("SELECT F.RDB$FIELD_TYPE * 1000 + F.RDB$FIELD_PRECISION * 10 - F.RDB$FIELD_SCALE FROM "
                                 "RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                 "WHERE RF.RDB$RELATION_NAME = '%1' AND RF.RDB$FIELD_NAME = '%2'")
                      .arg(QLatin1String(table), QLatin1String(column)));
    };
    // NUMERIC(18, 6): a 64-bit integer (type 16) with precision 18 and scale -6.
    QCOMPARE(columnType("NTAX", "NTAXVAL").toInt(), 16 * 1000 + 18 * 10 + 6);
    // Checks only that the column exists: with no matching row queryValue returns an invalid
    // QVariant.
    QVERIFY(columnType("TAX", "CTAXITAX").isValid());
    // The rates must survive the change of type. Multiplying by 100 and casting allows a
    // comparison of whole numbers whatever the old type was: a rate of 15 reads 1500.
    QCOMPARE(m_fx->queryRows(
                 file, QStringLiteral("SELECT NTAXCOD, CAST(NTAXVAL * 100 AS INTEGER) FROM NTAX ORDER BY NTAXCOD")),
             (QList<QStringList>{{"DAI", "1235"}, {"ISV", "1500"}}));
    // Ordering by field position shows that NTAX ends with the same column order whether the
    // column was altered or the catalog rebuilt.
    QCOMPARE(
        m_fx->queryRows(file, QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                                             "WHERE RF.RDB$RELATION_NAME = 'NTAX' ORDER BY RF.RDB$FIELD_POSITION")),
        (QList<QStringList>{{"NTAXSEQ"}, {"NTAXCOD"}, {"NTAXVAL"}}));
    // The order of the segments matters as well as their names: SOC_UQ has to start with NSOCIMM.
    QCOMPARE(m_fx->queryRows(file, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS WHERE "
                                                  "RDB$INDEX_NAME = 'SOC_UQ' ORDER BY RDB$FIELD_POSITION")),
             (QList<QStringList>{{"NSOCIMM"}, {"ISOCEXPORG"}}));
    for (const char* index : {"IDX_RDV_1", "IDX_PA01_1"})
        QCOMPARE(m_fx->queryValue(file, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1'")
                                            .arg(QLatin1String(index)))
                     .toInt(),
                 1);

    // A second upgrade finds nothing to do and changes nothing.
    const auto before = m_fx->queryRows(
        file, QStringLiteral(
                  "SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$FIELD_NAME), RDB$FIELD_POSITION FROM RDB$RELATION_FIELDS "
                  "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1, 3"));
    ref = m_fx->open(file);
    QCOMPARE(ref->ErrorCreacion(), QString());
    QCOMPARE(ref->ObtieneTributosArancel(QStringLiteral("0101.21.00.00.00")).size(), 1); // DAI; ISV is not in TAX
    ref.reset();
    // Positions are part of the comparison, so a column dropped and added again at another place
    // would be noticed even though its name is unchanged.
    QCOMPARE(
        m_fx->queryRows(
            file,
            QStringLiteral(
                "SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$FIELD_NAME), RDB$FIELD_POSITION FROM RDB$RELATION_FIELDS "
                "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1, 3")),
        before);
}

// Each change is SQL run on a copy of the filled catalog. Emptying either STA or BUR is enough for
// ExistenDatos to answer false, even though the other tables keep their rows.
void TestCatalogDatabase::existenDatos_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("expected");
    // An empty text yields no statements, so the copy keeps all its data.
    QTest::newRow("filled") << QString() << true;
    QTest::newRow("ports and tariff, no regimes") << QStringLiteral("DELETE FROM STA;") << false;
    QTest::newRow("no customs offices") << QStringLiteral("DELETE FROM BUR;") << false;
}

void TestCatalogDatabase::existenDatos() {
    QFETCH(QString, change);
    QFETCH(bool, expected);
    static int count = 0;
    const QString file = m_fx->copyCatalog(m_catalog, QStringLiteral("datos_%1.fdb").arg(++count));
    m_fx->runSql(file, change);
    auto ref = m_fx->open(file);
    QCOMPARE(ref->ExistenDatos(), expected);
}

void TestCatalogDatabase::actualizaMTT_data() {
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("inTransaction");
    QTest::addColumn<QList<QStringList>>("rows");
    // The row that stands before each call; expecting it afterwards means that ActualizaMTT wrote
    // nothing.
    const QList<QStringList> earlier{{"ABC123", "VIEJO", "ANTERIOR"}};
    // With its blanks this plate has 7 characters, and without them 5, so the case shows that the
    // length is judged after trimming.
    QTest::newRow("plate of 5 characters") << QStringLiteral(" ABC12 ") << QStringLiteral("M1") << false << earlier;
    QTest::newRow("no motor") << QStringLiteral("ABC123") << QStringLiteral("  ") << false << earlier;
    // Plate and motor are stored without their blanks, and the old row with the same plate is
    // replaced rather than joined by a second one.
    QTest::newRow("replaces the earlier row") << QStringLiteral(" ABC123 ") << QStringLiteral(" M1 ") << false
                                              << QList<QStringList>{{"ABC123", "M1", "TOYOTA"}};
    // A valid plate and motor are still not stored when a transaction is already open, even though
    // that transaction is committed afterwards.
    QTest::newRow("inside a transaction") << QStringLiteral("ABC123") << QStringLiteral("M1") << true << earlier;
}

void TestCatalogDatabase::actualizaMTT() {
    QFETCH(QString, plate);
    QFETCH(QString, motor);
    QFETCH(bool, inTransaction);
    QFETCH(QList<QStringList>, rows);
    // Resets the QORVA rows for every case, so none depends on what the previous one wrote. The
    // line break between the statements is required, because runSql ends a statement only at a ";"
    // that closes a line.
    m_fx->runSql(
        m_catalog,
        QStringLiteral(
            "DELETE FROM MTT WHERE CMTTSIECA = 'QORVA';\n"
            "INSERT INTO MTT (CMTTSIECA, CMTTPLC, CMTTNMO, CMTTMRC) VALUES ('QORVA', 'ABC123', 'VIEJO', 'ANTERIOR');"));
    auto ref = m_fx->open(m_catalog);
    TItemMedioTransporte medio;
    medio.matriculaTransporte = plate;
    medio.motorTransporte = motor;
    medio.chasisTransporte = QStringLiteral("CH1");
    medio.marcaTransporte = QStringLiteral("TOYOTA");
    medio.nroEjesTransporte = 2;
    if (inTransaction)
        QVERIFY(ref->BeginTransaction());
    ref->ActualizaMTT(medio);
    if (inTransaction)
        QVERIFY(ref->EndTransaction());
    // The module is closed before the rows are read back through the fixture's own connection.
    ref.reset();
    QCOMPARE(m_fx->queryRows(m_catalog,
                             QStringLiteral("SELECT CMTTPLC, CMTTNMO, CMTTMRC FROM MTT WHERE CMTTSIECA = 'QORVA'")),
             rows);
}

// Connections and transactions belong to the thread that uses them. While the main thread holds
// its transaction, the worker sees none active, opens and ends its own, and the main thread's one
// is still open afterwards.
void TestCatalogDatabase::workerThreadHasItsOwnConnection() {
    auto ref = m_fx->open(m_catalog);
    QVERIFY(ref->BeginTransaction()); // the user interface holds its transaction
    QString country;
    bool workerOwns = false;
    // Both flags start with the value opposite to the expected one, so a worker that never got to
    // set them fails the test.
    bool workerSeesActive = true;
    QThread* worker = QThread::create([&] {
        workerSeesActive = ref->ActiveTransaction();
        workerOwns = ref->BeginTransaction();
        country = ref->BuscaDescPais(QStringLiteral("GT"));
        // The worker ends its transaction before it gives up the connection that carries it.
        ref->EndTransaction();
        ref->CierraConexionHilo();
    });
    worker->start();
    // Waits up to 30 seconds. The results are read only after wait() succeeds, when the thread has
    // finished, so the captured variables need no lock.
    QVERIFY(worker->wait(30000));
    delete worker;
    QVERIFY(!workerSeesActive);
    QVERIFY(workerOwns);
    QCOMPARE(country, QStringLiteral("GUATEMALA"));
    QVERIFY(ref->ActiveTransaction());
    QVERIFY(ref->EndTransaction());

    // A worker that just ends also gives its connection back.
    QThread* second = QThread::create([&] { country = ref->BuscaDescPais(QStringLiteral("HN")); });
    second->start();
    QVERIFY(second->wait(30000));
    delete second;
    // The variable still held GUATEMALA from the first worker, so this value can only come from
    // the second one.
    QCOMPARE(country, QStringLiteral("HONDURAS"));
}

// Covers finding and reading a code in a combo box. In the two-column box the last argument
// decides whether a disabled box still answers: with false it gives -1 or an empty text, with true
// the real index or text.
void TestCatalogDatabase::comboHelpers() {
    TComboCodigos columns;
    // The empty row takes index 0, which is why GT is found at 2.
    columns.AgregaFila(QString(), QString());
    columns.AgregaFila(QStringLiteral("HN "), QStringLiteral(" HONDURAS "));
    columns.AgregaFila(QStringLiteral("GT"), QStringLiteral("GUATEMALA"));
    QCOMPARE(TdmReferencias::ObtieneIndice(&columns, QStringLiteral("GT"), false), 2);
    QCOMPARE(TdmReferencias::ObtieneIndice(&columns, QStringLiteral("HN"), false), -1); // untrimmed match
    // A code made only of blanks finds nothing, although row 0 holds an empty code.
    QCOMPARE(TdmReferencias::ObtieneIndice(&columns, QStringLiteral("   "), true), -1);
    columns.setCurrentIndex(1);
    // Reading gives "HN" without the blank stored in the row, while the search above compares with
    // the blank and misses it.
    QCOMPARE(TdmReferencias::ObtieneTexto(&columns, false), QStringLiteral("HN"));
    QCOMPARE(TdmReferencias::ObtieneTexto2(&columns, false), QStringLiteral("HONDURAS"));
    columns.setEnabled(false);
    QCOMPARE(TdmReferencias::ObtieneIndice(&columns, QStringLiteral("GT"), false), -1);
    QCOMPARE(TdmReferencias::ObtieneIndice(&columns, QStringLiteral("GT"), true), 2);
    QCOMPARE(TdmReferencias::ObtieneTexto(&columns, false), QString());
    QCOMPARE(TdmReferencias::ObtieneTexto(&columns, true), QStringLiteral("HN"));

    QComboBox plain;
    plain.addItems({QStringLiteral("10 - DIEZ"), QStringLiteral("20 - VEINTE"), QStringLiteral("2A")});
    // The search takes the first match in list order: "2" stops at "20 - VEINTE", index 1,
    // although "2A" also begins with it. The longer "2A" passes over that item and reaches index
    // 2.
    QCOMPARE(TdmReferencias::ObtieneIndice(&plain, QStringLiteral("2")), 1);
    QCOMPARE(TdmReferencias::ObtieneIndice(&plain, QStringLiteral("2A")), 2);
    QCOMPARE(TdmReferencias::ObtieneIndice(&plain, QStringLiteral("3")), -1);
}

// The QApplication that QTEST_MAIN creates in a Widgets build is needed by comboHelpers, which
// makes real combo boxes. The .moc include that follows is required because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_MAIN(TestCatalogDatabase)
#include "test_catalogs_database.moc"
