// Loading downloaded code tables ("TABLAREF" answers), the tariff update, and the zip answers.

#include "catalog_fixture.h"

#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <zip.h>

using namespace qbxtest;

namespace {

// Builds a table answer from rows of code, description and an optional third field. Values are not
// escaped, so a test text must not contain "<" or "&" unless broken XML is wanted.
QString tablaRef(const QList<QStringList>& rows) {
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TABLAREF>");
    for (const QStringList& r : rows) {
        // value() gives an empty string past the end of a short row. Passing both texts to one
        // arg() call keeps a "%1" inside the first from being replaced by the second.
        xml += QStringLiteral("<ROW><CODIGO>%1</CODIGO><DESCRIPCION>%2</DESCRIPCION>").arg(r.value(0), r.value(1));
        if (r.size() > 2)
            xml += QStringLiteral("<INFOADICIONAL>%1</INFOADICIONAL>").arg(r.value(2));
        xml += QStringLiteral("</ROW>");
    }
    return xml + QStringLiteral("</TABLAREF>");
}

// Builds a zip in memory with a single member, without touching the disk. The archive is written
// into a libzip buffer source, which is then read back as bytes.
QByteArray zipWith(const char* member, const QByteArray& content) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    // zip_close gives up the archive's hold on the source, so a second reference is taken here to
    // be able to read it afterwards.
    zip_source_keep(buffer);
    // The last argument, 0, leaves the bytes owned by the caller. libzip reads them when the
    // archive is closed, so content must stay alive until then.
    zip_source_t* data = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
    zip_file_add(archive, member, data, ZIP_FL_OVERWRITE);
    // The archive is written to the buffer at this point, so the size cannot be asked for earlier.
    zip_close(archive);
    zip_source_open(buffer);
    // Going to the end and asking for the position gives the size; the source is then rewound for
    // reading.
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    zip_source_read(buffer, bytes.data(), zip_uint64_t(size));
    zip_source_close(buffer);
    // Drops the reference taken with zip_source_keep.
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

} // namespace

// Stands in for the progress window: records what it is told, on its own thread.
class ProgressRecorder : public QObject, public IProgresoReplica {
    Q_OBJECT
public:
    // Pairs of rows read and total, in the order they were reported.
    QList<QPair<int, int>> calls;
    // One flag for each report: whether it ran on the thread this object lives in, as a real
    // window would require.
    QList<bool> onOwnThread;
    void ActualizaProgreso(int leidos, int total) override {
        calls.append({leidos, total});
        onOwnThread.append(QThread::currentThread() == thread());
    }
};

// The tests here replace or widen whole tables, so each one gets a catalog of its own from init()
// and none has to clean up after itself.
class TestCatalogReplication : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void refusedAnswers_data();
    void refusedAnswers();
    void replacesTable();
    void unparsableAnswerKeepsTable();
    void badRowIsSkipped();
    void descriptionHyphens();
    void companies();
    void tariffRows();
    void smallListsByKind();
    void portsOfOneCountry();
    void regimesAndQuotas();
    void vehicles();
    void widensDescriptionColumn();
    void progressFromWorkerThread();
    void lookupsSeeNewRows_data();
    void lookupsSeeNewRows();
    void tariffUpdate();
    void zipAnswers();
    void limpiaTabla();
    void listNames();

private:
    // Reads the file through the fixture, so the checks see what was stored and not what m_ref may
    // remember.
    QList<QStringList> rows(const QString& sql) { return m_fx->queryRows(m_file, sql); }
    // Loads a table with no progress receiver. The result is empty on success and otherwise the
    // error text; count receives the number of rows stored.
    QString load(const QString& table, const QString& xml, int& count, const QString& filter = QString()) {
        return m_ref->ProcesaXMLTablaRef(table, xml, nullptr, filter, count);
    }

    std::unique_ptr<CatalogFixture> m_fx;
    // The filled catalog that init() copies. Tests change m_file and leave this one as it is.
    QString m_template;
    QString m_file;
    std::unique_ptr<TdmReferencias> m_ref;
};

void TestCatalogReplication::initTestCase() {
    m_fx = std::make_unique<CatalogFixture>();
    m_template = m_fx->createCatalog(QStringLiteral("plantilla.fdb"), {QStringLiteral("catalogo.sql")});
}

// Every test starts from a fresh copy of the filled catalog.
void TestCatalogReplication::init() {
    // Lets go of the previous test's catalog before a new one is opened.
    m_ref.reset();
    // Static, so the number keeps rising: init() runs before each test and each data row, giving
    // replica_1.fdb, replica_2.fdb and so on.
    static int count = 0;
    m_file = m_fx->copyCatalog(m_template, QStringLiteral("replica_%1.fdb").arg(++count));
    m_ref = m_fx->open(m_file);
    QCOMPARE(m_ref->ErrorCreacion(), QString());
}

void TestCatalogReplication::refusedAnswers_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("expected");
    // A well-formed answer, so that in the rows using it the table code is the sole reason for
    // refusal.
    const QString valid = tablaRef({{"9999", "NUEVA"}});
    // The error code sits inside a well-formed table, so it has to be looked for before the rows
    // are loaded, or "APP-12262" would be stored as a code.
    QTest::newRow("password refused, even inside TABLAREF")
        << "BUR" << tablaRef({{"APP-12262", "x"}})
        << QStringLiteral("ERROR: Clave errónea, verifique usuario y contraseña DUXEL.");
    QTest::newRow("service down") << "BUR" << QStringLiteral("<error>APP-99995</error>")
                                  << QStringLiteral("ERROR: Servicio WEB DUXEL No Disponible, Vuelva a intentar.");
    QTest::newRow("not an answer") << "BUR" << QStringLiteral("<html>mantenimiento</html>")
                                   << QStringLiteral("ERROR: Respuesta Invalida de Servicios WEB DUXEL.");
    QTest::newRow("unknown table") << "XYZ" << valid << QStringLiteral("ERROR:Tabla de referencia desconocida (XYZ)");
    // The code is compared whole with the known table names. It comes back unchanged in the
    // message, and refusedAnswers then checks that BUR still has its rows.
    QTest::newRow("table code carrying SQL") << "PAY (CPAY) VALUES ('X'); DROP TABLE BUR; --" << valid
                                             << QStringLiteral("ERROR:Tabla de referencia desconocida (PAY (CPAY) "
                                                               "VALUES ('X'); DROP TABLE BUR; --)");
}

void TestCatalogReplication::refusedAnswers() {
    QFETCH(QString, table);
    QFETCH(QString, xml);
    QFETCH(QString, expected);
    // Starts at -1 so that the 0 expected below can come from nowhere but the method itself.
    int count = -1;
    QCOMPARE(load(table, xml, count), expected);
    QCOMPARE(count, 0);
    // A refusal must come before the old rows are deleted: the two offices of the template are
    // still there.
    QCOMPARE(rows(QStringLiteral("SELECT CBUR FROM BUR ORDER BY CBUR")), (QList<QStringList>{{"0101"}, {"0202"}}));
}

// Each row shows one rule. " 0303 " is trimmed and its text upper-cased, the row without a code is
// skipped, the code repeated at the start of "0404 - LAS MANOS" is removed, and an empty
// description is accepted. That makes 3 rows of 4, and the old offices are gone.
void TestCatalogReplication::replacesTable() {
    int count = 0;
    QCOMPARE(
        load(QStringLiteral("BUR"),
             tablaRef(
                 {{" 0303 ", "aduana el amatillo"}, {"", "SIN CODIGO"}, {"0404", "0404 - LAS MANOS"}, {"0505", ""}}),
             count),
        QString());
    QCOMPARE(count, 3);
    QCOMPARE(rows(QStringLiteral("SELECT CBUR, LBUR, CBURTRN1 FROM BUR ORDER BY CBUR")),
             (QList<QStringList>{{"0303", "ADUANA EL AMATILLO", ""}, {"0404", "LAS MANOS", ""}, {"0505", "", ""}}));
}

// The closing TABLAREF tag is absent, so the text looks like an answer but does not parse. The
// table must not be emptied before the XML is known to be readable.
void TestCatalogReplication::unparsableAnswerKeepsTable() {
    int count = -1;
    const QString result =
        load(QStringLiteral("BUR"), QStringLiteral("<TABLAREF><ROW><CODIGO>1</CODIGO></ROW>"), count);
    QVERIFY2(result.startsWith(QLatin1String("ERROR:")), qPrintable(result));
    QCOMPARE(count, 0);
    QCOMPARE(rows(QStringLiteral("SELECT CBUR FROM BUR ORDER BY CBUR")), (QList<QStringList>{{"0101"}, {"0202"}}));
}

void TestCatalogReplication::badRowIsSkipped() {
    int count = 0;
    // CBUR holds 10 characters: the second row cannot be stored.
    QCOMPARE(load(QStringLiteral("BUR"), tablaRef({{"0303", "A"}, {"01234567890123", "B"}, {"0404", "C"}}), count),
             QString());
    // The second code has 14 characters. Its row is dropped while those before and after it are
    // stored, and the load still counts as a success, so count is the one sign that a row was
    // lost.
    QCOMPARE(count, 2);
    QCOMPARE(rows(QStringLiteral("SELECT CBUR FROM BUR ORDER BY CBUR")), (QList<QStringList>{{"0303"}, {"0404"}}));
}

void TestCatalogReplication::descriptionHyphens() {
    int count = 0;
    // For AVA the description is what follows the last " - ", so both "TLC" and "CAFTA" are
    // dropped.
    QCOMPARE(load(QStringLiteral("AVA"), tablaRef({{"022", "TLC - CAFTA - ESTADOS UNIDOS"}}), count), QString());
    QCOMPARE(rows(QStringLiteral("SELECT CAVA, LAVA FROM AVA")), (QList<QStringList>{{"022", "ESTADOS UNIDOS"}}));
    // For ROU just the first part goes, because the hyphen between the two places belongs to the
    // route's name.
    QCOMPARE(load(QStringLiteral("ROU"), tablaRef({{"R9", "R9 - TONCONTIN - EL AMATILLO"}}), count), QString());
    QCOMPARE(rows(QStringLiteral("SELECT CROU, LROU, CROUBURDEB FROM ROU")),
             (QList<QStringList>{{"R9", "TONCONTIN - EL AMATILLO", ""}}));
}

// Both table codes write to SOC and differ in the class they store: SOC gives IMEX and AGE gives
// AGAD. A company already known gets the new name in its existing place, so 08011999000002 appears
// once. The second load leaves the rows of the first alone.
void TestCatalogReplication::companies() {
    int count = 0;
    QCOMPARE(load(QStringLiteral("SOC"),
                  tablaRef({{"08011999000002", "Cafe del Valle S.A."}, {"08019000000009", "NUEVA"}}), count),
             QString());
    QCOMPARE(count, 2);
    QCOMPARE(load(QStringLiteral("AGE"), tablaRef({{"08019000000010", "AGENCIA NUEVA"}}), count), QString());
    QCOMPARE(rows(QStringLiteral("SELECT NSOCIMM, LSOCNOM, ISOCEXPORG FROM SOC WHERE NSOCIMM <> '08011999000001' "
                                 "ORDER BY NSOCIMM")),
             (QList<QStringList>{{"08011999000002", "CAFE DEL VALLE S.A.", "IMEX"},
                                 {"08019000000009", "NUEVA", "IMEX"},
                                 {"08019000000010", "AGENCIA NUEVA", "AGAD"}}));
}

// Tariff rows are added but not overwritten. The known position keeps its text and is not counted,
// and the 19-character code is cut to the first 16, giving 0102.29.00.00.00.
void TestCatalogReplication::tariffRows() {
    int count = 0;
    QCOMPARE(load(QStringLiteral("KESP"),
                  tablaRef({{"0101.21.00.00.00", "OTRO TEXTO"}, {"0102.29.00.00.00.99", "BOVINOS"}}), count),
             QString());
    QCOMPARE(count, 1);
    // The length condition leaves the headings out of the comparison, since they share the table.
    QCOMPARE(rows(QStringLiteral("SELECT KESPNCE, KESPLIB FROM KESP WHERE KESPNCE STARTING WITH '010' AND "
                                 "CHAR_LENGTH(KESPNCE) = 16 ORDER BY KESPNCE")),
             (QList<QStringList>{{"0101.21.00.00.00", "CABALLOS REPRODUCTORES"}, {"0102.29.00.00.00", "BOVINOS"}}));
}

// Several small lists share PTR and are told apart by CTPT. Loading one replaces that kind alone
// and numbers its rows from 1; the five rows of other kinds must survive.
void TestCatalogReplication::smallListsByKind() {
    int count = 0;
    QCOMPARE(load(QStringLiteral("MODPAY"), tablaRef({{"A", "Uno"}, {"B", "Dos"}, {"C", "Tres"}}), count), QString());
    QCOMPARE(rows(QStringLiteral("SELECT APTR, CPTRNAT, LPTRNAT FROM PTR WHERE CTPT = 'MODPAY' ORDER BY APTR")),
             (QList<QStringList>{{"1", "A", "UNO"}, {"2", "B", "DOS"}, {"3", "C", "TRES"}}));
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM PTR WHERE CTPT <> 'MODPAY'")), (QList<QStringList>{{"5"}}));
}

void TestCatalogReplication::portsOfOneCountry() {
    int count = 0;
    // The filter limits what is replaced to one country: HNPCR and HNSLO give way to HNTEL, while
    // the port of GT stays.
    QCOMPARE(load(QStringLiteral("PORF"), tablaRef({{"HNTEL", "Tela"}}), count, QStringLiteral("HN")), QString());
    QCOMPARE(rows(QStringLiteral("SELECT CPOR, LPOR, CPORPAY FROM POR ORDER BY CPOR")),
             (QList<QStringList>{{"GTSTC", "SANTO TOMAS", "GT"}, {"HNTEL", "TELA", "HN"}}));
}

void TestCatalogReplication::regimesAndQuotas() {
    int count = 0;
    // The third field supplies the regime's class, and "i" is stored as "I". The rows TMZL and
    // TTZL are not in the answer, yet they must be in the table after the load.
    QCOMPARE(load(QStringLiteral("STA"), tablaRef({{"4000", "Importacion definitiva", "i"}}), count), QString());
    QCOMPARE(rows(QStringLiteral("SELECT ISTA, LSTA, CSTAIMPEXP, CSTADEPALM FROM STA ORDER BY ISTA")),
             (QList<QStringList>{
                 {"4000", "IMPORTACION DEFINITIVA", "I", "N"},
                 {"TMZL", "SIMPLIFICADO DE TRANSFERENCIA ENTRE ZONAS LIBRES", "Z", "N"},
                 {"TTZL", "SIMPLIFICADO DE TRANSFERENCIA ENTRE ZONAS LIBRES CON MEDIOS DE TRANSPORTE", "Z", "N"}}));
    // The number in ICUOINT follows the row's place in the answer. Q7 is second, after a row
    // skipped for having no code, and so gets 2.
    QCOMPARE(load(QStringLiteral("CUO"), tablaRef({{"", "SALTADA"}, {"Q7", "CUOTA"}}), count), QString());
    QCOMPARE(rows(QStringLiteral("SELECT ICUO, ICUOINT, CCUOREG FROM CUO")), (QList<QStringList>{{"Q7", "2", "I"}}));
}

// The description carries three fields separated by bars. After the leading plate is removed,
// "toyota | 1KZ-TE | JT-123" is trimmed, upper-cased and spread over CMTTMRC, CMTTNMO and CMTTNCH.
// "MACK|M2" has two fields, so its row is skipped, and the old BBB222 row is gone as well.
void TestCatalogReplication::vehicles() {
    m_fx->runSql(m_file,
                 QStringLiteral("INSERT INTO MTT (CMTTSIECA, CMTTPLC, CMTTMRC) VALUES ('QORVA', 'AAA111', 'VIEJA');\n"
                                "INSERT INTO MTT (CMTTSIECA, CMTTPLC, CMTTMRC) VALUES ('QORVA', 'BBB222', 'VIEJA');"));
    int count = 0;
    QCOMPARE(load(QStringLiteral("MTT"),
                  tablaRef({{"AAA111", "AAA111 - toyota | 1KZ-TE | JT-123"}, {"BBB222", "MACK|M2"}}), count),
             QString());
    QCOMPARE(count, 1);
    QCOMPARE(rows(QStringLiteral("SELECT CMTTPLC, CMTTMRC, CMTTNMO, CMTTNCH FROM MTT WHERE CMTTSIECA = 'QORVA'")),
             (QList<QStringList>{{"AAA111", "TOYOTA", "1KZ-TE", "JT-123"}}));
}

void TestCatalogReplication::widensDescriptionColumn() {
    // Built by hand with narrow columns, which the usual catalog may not have.
    const QString file = m_fx->createBareDatabase(QStringLiteral("estrecha.fdb"), {});
    m_fx->runSql(file, QStringLiteral("CREATE TABLE PAY (CPAY VARCHAR(5), LPAY VARCHAR(50), LPAYNAT VARCHAR(10));\n"
                                      "CREATE TABLE BUR (CBUR VARCHAR(10), LBUR VARCHAR(250), CBURTRN1 VARCHAR(5));"));
    auto ref = m_fx->open(file);
    // At 120 characters the name does not fit LPAY as created, with 50, so the load succeeds only
    // if the column is widened first.
    const QString longName = QString(120, QLatin1Char('N'));
    int count = 0;
    QCOMPARE(ref->ProcesaXMLTablaRef(QStringLiteral("PAY"), tablaRef({{"HN", longName}}), nullptr, QString(), count),
             QString());
    QCOMPARE(ref->ProcesaXMLTablaRef(QStringLiteral("BUR"), tablaRef({{"01", "A"}}), nullptr, QString(), count),
             QString());
    // Closes this connection before the fixture examines the file.
    ref.reset();
    QCOMPARE(m_fx->queryValue(file, QStringLiteral("SELECT LPAY FROM PAY")).toString(), longName);
    // Asks Firebird's own system tables for the declared length of a column, in characters.
    const QString length = QStringLiteral(
        "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
        "RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = '%1' AND RF.RDB$FIELD_NAME = '%2'");
    // LPAY grows from 50 to 200, while LBUR, already at 250, must not be cut down to 200.
    QCOMPARE(m_fx->queryValue(file, length.arg("PAY", "LPAY")).toInt(), 200);
    QCOMPARE(m_fx->queryValue(file, length.arg("BUR", "LBUR")).toInt(), 250);
}

void TestCatalogReplication::progressFromWorkerThread() {
    ProgressRecorder window;
    int count = 0;
    QCOMPARE(m_ref->ProcesaXMLTablaRef(QStringLiteral("INC"), tablaRef({{"FOB", "a"}, {"CIF", "b"}}), &window,
                                       QString(), count),
             QString());
    // A report is made before each row, so two rows give 0 and 1 of 2. There is no closing 2 of 2,
    // and a window should not wait for one to know that the load has ended.
    QCOMPARE(window.calls, (QList<QPair<int, int>>{{0, 2}, {1, 2}}));

    // The download runs on a worker: each report waits for the window's own thread.
    window.calls.clear();
    window.onOwnThread.clear();
    // The recorder is passed twice because it plays two parts: the receiver of the reports and the
    // QObject whose thread they have to reach.
    TProgresoEnHilo progress(window, window);
    // An empty result means success, so a text is set first; a worker that never got to the load
    // would otherwise look like a good one.
    QString result = QStringLiteral("pendiente");
    QThread* worker = QThread::create([&] {
        int n = 0;
        result = m_ref->ProcesaXMLTablaRef(QStringLiteral("SMA"), tablaRef({{"1", "x"}, {"2", "y"}, {"3", "z"}}),
                                           &progress, QString(), n);
        // Called on the worker itself, once it has finished with the catalog and before its thread
        // ends.
        m_ref->CierraConexionHilo();
    });
    worker->start();
    // Keeps the event loop turning while it waits. A plain wait() would block the thread that has
    // to handle each report, and the worker, which waits for that, would never finish.
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 60000);
    delete worker;
    QCOMPARE(result, QString());
    QCOMPARE(window.calls, (QList<QPair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
    QCOMPARE(window.onOwnThread, (QList<bool>{true, true, true}));
    QCOMPARE(rows(QStringLiteral("SELECT CSMA FROM SMA ORDER BY CSMA")), (QList<QStringList>{{"1"}, {"2"}, {"3"}}));
}

// Lone lookups share a read transaction kept between them: none may answer from before a
// download, whichever thread or connection wrote it.
void TestCatalogReplication::lookupsSeeNewRows_data() {
    QTest::addColumn<QString>("writer");
    QTest::newRow("download on the same thread") << "same thread";
    QTest::newRow("download on a worker thread") << "worker";
    QTest::newRow("download then a session") << "session";
    QTest::newRow("another connection, once the event loop turns") << "other connection";
    QTest::newRow("catalog opened again") << "recreated";
}

void TestCatalogReplication::lookupsSeeNewRows() {
    QFETCH(QString, writer);
    const QString nd = QStringLiteral("NO DEFINIDO");
    // Asks for a code that exists and for ones that do not before anything is written. Both kinds
    // of answer must be refreshed later: a remembered miss for QQ would be as wrong as the old
    // name of HN.
    QCOMPARE(m_ref->BuscaDescPais(QStringLiteral("HN")), QStringLiteral("HONDURAS"));
    QCOMPARE(m_ref->BuscaDescPais(QStringLiteral("QQ")), nd);
    QCOMPARE(m_ref->BuscaDescTipoManifiesto(QStringLiteral("1")), nd);
    QVERIFY(!m_ref->ActiveTransaction());

    const QString xml = tablaRef({{"HN", "HONDURAS NUEVA"}, {"QQ", "PAIS NUEVO"}});
    // Leaves HN and QQ with the same texts as the XML above, for the cases in which the change
    // does not pass through m_ref.
    const QString sql = QStringLiteral("UPDATE PAY SET LPAY = 'HONDURAS NUEVA' WHERE CPAY = 'HN';\n"
                                       "INSERT INTO PAY (CPAY, LPAY) VALUES ('QQ', 'PAIS NUEVO');\n");
    int count = 0;
    if (writer == "same thread" || writer == "session") {
        QCOMPARE(load(QStringLiteral("PAY"), xml, count), QString());
    } else if (writer == "worker") {
        QString result = QStringLiteral("pendiente");
        QThread* worker = QThread::create([&] {
            int n = 0;
            result = m_ref->ProcesaXMLTablaRef(QStringLiteral("PAY"), xml, nullptr, QString(), n);
            m_ref->CierraConexionHilo();
        });
        worker->start();
        // No event of the lookups' thread runs meanwhile: the kept transaction is still there.
        QVERIFY(worker->wait(60000));
        delete worker;
        QCOMPARE(result, QString());
    } else if (writer == "other connection") {
        m_fx->runSql(m_file, sql);
        // Delivers the events already queued for this thread. Until they run, a lookup could still
        // answer from the read transaction it kept.
        QCoreApplication::sendPostedEvents();
    } else {
        m_fx->runSql(m_file, sql);
        // Here no queued event is delivered first: opening the catalog again must be enough by
        // itself for the new rows to be seen.
        m_ref->Recrea();
        QCOMPARE(m_ref->ErrorCreacion(), QString());
    }

    // Optional, so that one case can open a session after the download. Once created it lasts
    // until the end of the function and covers the lookups below.
    std::optional<CatalogReadSession> session;
    if (writer == "session")
        session.emplace(*m_ref);
    QCOMPARE(m_ref->BuscaDescPais(QStringLiteral("HN")), QStringLiteral("HONDURAS NUEVA"));
    QCOMPARE(m_ref->BuscaDescPais(QStringLiteral("QQ")), QStringLiteral("PAIS NUEVO"));
    QCOMPARE(m_ref->BuscaDescTipoManifiesto(QStringLiteral("1")), nd);
    // Lone lookups must again leave no transaction visible; with a session, its own is still open.
    QCOMPARE(m_ref->ActiveTransaction(), writer == "session");
}

void TestCatalogReplication::tariffUpdate() {
    TRetNomencResp answer;
    // Adds a position to the answer and fills it through the reference emplace_back returns. That
    // reference is not used after the next position is added, when it might no longer be valid.
    auto position = [&](const QString& code, const QString& text, const QString& unit,
                        const QList<QPair<QString, double>>& taxes) {
        TPosicionNomenC& p = answer.PosicionNomenC.emplace_back();
        p.codigo = code;
        p.descripcion = text;
        p.uniEstadistica = unit;
        for (const auto& [tax, rate] : taxes) {
            TTributoNom& t = p.Tributos.emplace_back();
            t.concepto = tax;
            t.importe = rate;
        }
    };
    position(QStringLiteral("0101.21.00.00.00"), QStringLiteral("CABALLOS PUROS"), QStringLiteral("UNIDAD"),
             {{QStringLiteral("DAI"), 5.125}});
    // A 13-character code with no unit and no taxes, to show that a row of this kind is stored as
    // well.
    position(QStringLiteral("0102.29.00.00"), QStringLiteral("BOVINOS"), QString(), {});
    position(QStringLiteral("0102.29.00.00.00"), QStringLiteral("BOVINOS VIVOS"), QStringLiteral("KG"),
             {{QStringLiteral("DAI"), 15}, {QStringLiteral("ISV"), 15}});
    // Three positions are sent and the result is 2, so it must not be read as the number of
    // positions received.
    QCOMPARE(m_ref->ActualizaArancel(answer), 2);
    // A position already in the table takes the new text but keeps its sequence number, 4. The
    // other two get 8 and 9 in the order sent. The unit UNIDAD is stored as UN, and a missing unit
    // as empty.
    QCOMPARE(rows(QStringLiteral("SELECT KESPNCE, KESPLIB, KESPSEQ, KESPUMM FROM KESP WHERE KESPSEQ IN (4, 8, 9) "
                                 "ORDER BY KESPSEQ")),
             (QList<QStringList>{{"0101.21.00.00.00", "CABALLOS PUROS", "4", "UN"},
                                 {"0102.29.00.00", "BOVINOS", "8", ""},
                                 {"0102.29.00.00.00", "BOVINOS VIVOS", "9", "KG"}}));
    // Taxes hang from the position's sequence number. The rate is multiplied by 1000 and compared
    // as an integer, so that 5.125 reads as 5125 whatever way decimals are printed.
    QCOMPARE(rows(QStringLiteral("SELECT NTAXSEQ, NTAXCOD, CAST(NTAXVAL * 1000 AS INTEGER) FROM NTAX "
                                 "WHERE NTAXSEQ IN (4, 9) ORDER BY NTAXSEQ, NTAXCOD")),
             (QList<QStringList>{{"4", "DAI", "5125"}, {"9", "DAI", "15000"}, {"9", "ISV", "15000"}}));
}

void TestCatalogReplication::zipAnswers() {
    QSignalSpy errors(m_ref.get(), &TdmReferencias::MensajeError);
    const QByteArray xml = tablaRef({{"1", "UNO"}}).toUtf8();
    QCOMPARE(m_ref->Descomprime(zipWith("data.xml", xml)), xml);
    QCOMPARE(errors.count(), 0);
    // Empty input gives an empty result without an error signal.
    QCOMPARE(m_ref->Descomprime(QByteArray()), QByteArray());
    QCOMPARE(errors.count(), 0);
    // The data starts like a zip but is not one. The result is empty here too, so a caller needs
    // the MensajeError signal to tell a failure from an empty input.
    QCOMPARE(m_ref->Descomprime(QByteArray("PK\x03\x04 esto no es un zip")), QByteArray());
    QCOMPARE(errors.count(), 1);
    // The archive itself is valid, but its member is not called data.xml, and that is reported as
    // an error as well.
    QCOMPARE(m_ref->Descomprime(zipWith("otro.xml", xml)), QByteArray());
    QCOMPARE(errors.count(), 2);
}

void TestCatalogReplication::limpiaTabla() {
    QSignalSpy errors(m_ref.get(), &TdmReferencias::MensajeError);
    // The method takes a complete SQL statement and not a table name. A statement that fails
    // returns false and sends one signal instead of throwing.
    QVERIFY(m_ref->LimpiaTabla(QStringLiteral("DELETE FROM DEV")));
    QVERIFY(!m_ref->LimpiaTabla(QStringLiteral("DELETE FROM NO_EXISTE")));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM DEV")), (QList<QStringList>{{"0"}}));
}

// Two table codes have list names of their own; JEN comes back unchanged, so a caller cannot tell
// from the result whether a code was known.
void TestCatalogReplication::listNames() {
    QCOMPARE(TdmReferencias::ObtieneNombreListadodeTabla(QStringLiteral("PORF")), QStringLiteral("rsPuertos"));
    QCOMPARE(TdmReferencias::ObtieneNombreListadodeTabla(QStringLiteral("AGE")),
             QStringLiteral("rsSociedadesDeclarantes"));
    QCOMPARE(TdmReferencias::ObtieneNombreListadodeTabla(QStringLiteral("JEN")), QStringLiteral("JEN"));
}

// The application object created here is what lets the progress test handle events while its
// worker runs.
QTEST_MAIN(TestCatalogReplication)
#include "test_catalogs_replication.moc"
