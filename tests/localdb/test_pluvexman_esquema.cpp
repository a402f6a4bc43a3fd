// The manifest tables on a new database and the upgrade of an older one, run twice; through a
// sharing server nothing is upgraded.

#include "pluvexdec_fixture.h"
#include "pluvexman_fixture.h"
#include "qbx_pasosesquema.h"

#include "RemoteDBServer.h"
#include "dm_Globales.h"
#include "qbx_mensajes.h"

#include <QtCore/QDate>
#include <QtTest/QtTest>

#include <thread>

using namespace qbxtest;

namespace {

// estado() walks this list in order and joins the results, so two snapshots compare position by
// position. A manifest table left out of it could change on a second run unnoticed.
const QStringList kTablas{"DATMAN",  "DATMANT", "DATMANL", "DATMANC", "DATMAND",
                          "DATMANI", "DATMANM", "DATMANR", "DATMANH"};

// The transaction is opened and closed here, so no read stays open when the caller goes on to run
// an upgrade or compare a second database.
QStringList definicion(TdmPluvexDat& dat, const QString& tabla) {
    QStringList lineas;
    dat.BeginTransaction2();
    dat.ExtractTableMetaData(tabla, lineas);
    dat.EndTransaction2();
    return lineas;
}

// Takes the type out of the extracted definition instead of asking the system tables. An absent
// column gives an empty string, which remota() uses to show that BINDATA was not added back.
QString tipo(TdmPluvexDat& dat, const QString& tabla, const QString& columna) {
    return qbx::localdb::esquema::tipoColumna(columna, definicion(dat, tabla));
}

QStringList indices(TdmPluvexDat& dat, const QString& tabla) {
    QStringList lineas;
    dat.BeginTransaction2();
    dat.ExtractIndicesMetaData(tabla, lineas);
    dat.EndTransaction2();
    return lineas;
}

// Every manifest table's definition and indexes, the containers' numbers and the generator: what a
// second run must leave as it is.
QStringList estado(TdmPluvexDat& dat) {
    QStringList e;
    for (const QString& t : kTablas)
        e << definicion(dat, t) << indices(dat, t);
    // LIST joins values in the order in which it reads them, so the sorted inner query is what
    // makes two snapshots comparable. CONTID comes last in the sort to settle rows that agree in
    // every other key.
    e << consulta(dat, QStringLiteral("SELECT LIST(CONTID) FROM (SELECT CONTID FROM DATMANC ORDER BY ANIOID, NROID, "
                                      "TITID, IDSOLICITUD, CONTID)"));
    // A step of 0 reads the generator without moving it; any other step would make the snapshot
    // change what it measures.
    e << consulta(dat, QStringLiteral("SELECT GEN_ID(GEN_NROIDMAN, 0) FROM RDB$DATABASE"));
    return e;
}

// The current form of a table, changed as an older installation had it.
QString comoAntes(const QString& tabla, const QList<QPair<QString, QString>>& cambios) {
    // The blank and bracket after the name are part of the prefix: without them DATMAN would also
    // match the statements of DATMANT, DATMANL and the others.
    for (const QString& sql : TdmPluvexMan::SentenciasTablas())
        if (sql.startsWith(QStringLiteral("CREATE TABLE %1 (").arg(tabla))) {
            QString antes = sql;
            for (const auto& [de, a] : cambios) {
                // A text that is no longer in the statement stops the run. Otherwise the table
                // would be made in its current form and the upgrade test would pass with nothing
                // to upgrade.
                if (!antes.contains(de))
                    qFatal("%s has no %s", qPrintable(tabla), qPrintable(de));
                antes.replace(de, a);
            }
            return antes;
        }
    // qFatal does not return, so no value is needed after it.
    qFatal("no table %s", qPrintable(tabla));
}

// One complete set of modules on one database. The members depend on each other in the order of
// declaration: the data module is built with the environment and the manifest module with the data
// module, so they must also go in the reverse order.
struct Modulos {
    EntornoPrueba entorno;
    std::unique_ptr<TdmPluvexDat> dat;
    std::unique_ptr<TdmPluvexMan> man;
    explicit Modulos(const TPluvexDatAjustes& ajustes, quint16 puerto = 0) {
        // The given settings replace the environment's whole set before the data module is built
        // on it and opens the database.
        entorno.modifica([&](TPluvexDatAjustes& a) { a = ajustes; });
        dat = std::make_unique<TdmPluvexDat>(entorno, puerto);
        dat->AbrirBaseDatos();
        man = std::make_unique<TdmPluvexMan>(*dat, catalogoDePrueba());
    }
    ~Modulos() {
        // The manifest module works on the data module's connection, so it goes first, then the
        // database is closed; the data module and the environment follow by member order.
        man.reset();
        dat->CerrarBaseDatos();
    }
};

} // namespace

class TestPluvexManEsquema : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, so the private machine folder and the test
    // globals are in place when the first module is built.
    void initTestCase() {
        usaCarpetaMaquinaPrivada();
        globalesDePrueba();
    }

    // An installation's database gets the tables in their current form; the steps then find
    // nothing to do, and the store writes and reads on it.
    void baseNueva() {
        // Declared first so that it is destroyed last: the modules below close their database
        // files before the folder holding them is removed.
        QTemporaryDir carpeta;
        qbx::MessageScript script;
        Modulos nueva(ajustesLocales(copiaBaseNueva(carpeta, QStringLiteral("nueva.fdb"))));
        nueva.man->ActualizaBaseDatos();
        const QStringList primera = estado(*nueva.dat);
        // The reference is a second database that already has the manifest tables. Both are open
        // at once, hence the two file names.
        Modulos plantilla(ajustesLocales(copiaBaseManifiestos(carpeta, QStringLiteral("plantilla.fdb"))));
        QCOMPARE(primera, estado(*plantilla.dat));
        nueva.man->ActualizaBaseDatos();
        QCOMPARE(estado(*nueva.dat), primera);
        QCOMPARE(script.shown().size(), 0);
        QCOMPARE(dmGlobales->LastError(), QString());

        // The year and number are known only from the returned row, so the expected manifest is
        // built with them before the two JSON forms are compared.
        const auto fila = nueva.man->GuardaManifiesto(datManCompleto(), QStringLiteral("0"), 0, 0);
        QVERIFY(fila);
        QCOMPARE(nueva.man->LeeManifiesto(fila->AnioId, fila->NroId, true, QStringLiteral("0"))->ToJSON(),
                 comoLeido(datManCompleto(), fila->AnioId, fila->NroId).ToJSON());
    }

    void baseAntigua() {
        QTemporaryDir carpeta;
        qbx::MessageScript script;
        // The upgrade compares the generator with the highest number of the current year, so the
        // old rows must carry this year and not a fixed one.
        const int anio = QDate::currentDate().year();
        Modulos vieja(ajustesLocales(copiaBaseNueva(carpeta, QStringLiteral("vieja.fdb"))));
        const auto sql = [&](const QString& s) { ejecuta(*vieja.dat, s); };
        // Two cases for the header table: a column to widen from 500 to 2000 and a column to add.
        sql(comoAntes(QStringLiteral("DATMAN"),
                      {{"COMENTARIO VARCHAR(2000)", "COMENTARIO VARCHAR(500)"}, {"NOMUSRWIN VARCHAR(50), ", ""}}));
        // The titles' table holds the mixed cases: three missing columns, a CHAR(60) that must
        // become VARCHAR(100), a comment to widen, and a column of 150 that already exceeds its
        // target of 100.
        sql(comoAntes(QStringLiteral("DATMANT"), {{"INDTRANSITO VARCHAR(1), ", ""},
                                                  {"INDULTIMAFRACCION VARCHAR(1), ", ""},
                                                  {"RTNINFORMAR VARCHAR(20), ", ""},
                                                  {"NOMCONSIGNATARIO VARCHAR(100)", "NOMCONSIGNATARIO CHAR(60)"},
                                                  {"NOMEXPEDIDOR VARCHAR(100)", "NOMEXPEDIDOR VARCHAR(150)"},
                                                  {"COMENTARIO VARCHAR(2000)", "COMENTARIO VARCHAR(1000)"}}));
        sql(comoAntes(QStringLiteral("DATMANL"), {{"COMENTARIO VARCHAR(2000)", "COMENTARIO VARCHAR(3000)"}}));
        sql(comoAntes(QStringLiteral("DATMANC"),
                      {{"CONTID INTEGER NOT NULL, ", ""}, {"NROPRECINTO VARCHAR(80)", "NROPRECINTO VARCHAR(60)"}}));
        // The old index has the same name as the current one but is not unique and lacks CONTID.
        // The upgrade therefore has to replace it, and the unique one can only be made once the
        // containers have numbers that differ.
        sql(QStringLiteral("CREATE ASC INDEX DATMANCINDEX1 ON DATMANC (ANIOID, NROID, TITID, IDSOLICITUD)"));
        // These three are made in their current form, so nothing is due on them. DATMAND is not
        // made at all; the upgrade has to create it together with its index.
        sql(comoAntes(QStringLiteral("DATMANI"), {}));
        sql(comoAntes(QStringLiteral("DATMANM"), {}));
        sql(comoAntes(QStringLiteral("DATMANR"), {}));
        sql(QStringLiteral("CREATE TABLE DATMANH (ANIOID INTEGER, NROID INTEGER, FECHAALTA TIMESTAMP, ACCION "
                           "VARCHAR(100), DESCRICPION VARCHAR(2000), ERRORES BLOB SUB_TYPE 1, FECHAHORATRANS "
                           "VARCHAR(50), NROTRANS INTEGER)"));
        // A new generator stands at 0, so the manifest with number 57 stored next is ahead of it.
        sql(QStringLiteral("CREATE GENERATOR GEN_NROIDMAN"));
        // This year's highest number is above the generator's.
        sql(QStringLiteral("INSERT INTO DATMAN (ANIOID, NROID, IDSOLICITUD, COMENTARIO) VALUES (%1, 57, '0', 'x')")
                .arg(anio));
        // Chained arg() calls fill the lowest marker left, at every place where it occurs. So
        // titulo(2, "0") puts 2 into TITID and also makes the number T2.
        const auto titulo = [&](int tit, const char* version) {
            sql(QStringLiteral("INSERT INTO DATMANT (ANIOID, NROID, TITID, IDSOLICITUD, PREFIJO, NROTITULO) VALUES "
                               "(%1, 57, %2, '%3', 'P', 'T%2')")
                    .arg(anio)
                    .arg(tit)
                    .arg(QLatin1String(version)));
        };
        // The insert names no CONTID, because the old table has no such column. The version and
        // the number go into one arg() call, so text in the first cannot be taken for a marker of
        // the second.
        const auto contenedor = [&](int tit, const char* version, const char* numero) {
            sql(QStringLiteral("INSERT INTO DATMANC (ANIOID, NROID, TITID, IDSOLICITUD, NROCONTENEDOR) VALUES "
                               "(%1, 57, %2, '%3', '%4')")
                    .arg(anio)
                    .arg(tit)
                    .arg(QLatin1String(version), QLatin1String(numero)));
        };
        titulo(1, "0");
        titulo(2, "0");
        titulo(1, "-1");
        // Two containers share a number and one has none: each still gets a number of its own.
        contenedor(1, "0", "AAAU1234567");
        // The rows of the two titles are interleaved on purpose. Version 0 of title 1 gets rows 1,
        // 3 and 5 and title 2 gets rows 2 and 6; numbering per title gives 1, 2, 3 and 1, 2, where
        // one running count would give other numbers.
        contenedor(2, "0", "X1");
        contenedor(1, "0", "AAAU1234567");
        contenedor(1, "-1", "AAAU1234567");
        contenedor(1, "0", "");
        contenedor(2, "0", "X2");
        // The upgrade then runs on a connection opened after the old tables were made, as it does
        // when the program starts on an existing database.
        vieja.dat->CerrarBaseDatos();
        vieja.dat->AbrirBaseDatos();

        vieja.man->ActualizaBaseDatos();
        QCOMPARE(script.shown().size(), 0);
        QCOMPARE(dmGlobales->LastError(), QString());
        TdmPluvexDat& d = *vieja.dat;
        QCOMPARE(tipo(d, QStringLiteral("DATMAN"), QStringLiteral("COMENTARIO")), QStringLiteral("VARCHAR(2000)"));
        QCOMPARE(tipo(d, QStringLiteral("DATMAN"), QStringLiteral("NOMUSRWIN")), QStringLiteral("VARCHAR(50)"));
        for (const char* c : {"INDTRANSITO", "INDULTIMAFRACCION"})
            QCOMPARE(tipo(d, QStringLiteral("DATMANT"), QLatin1String(c)), QStringLiteral("VARCHAR(1)"));
        QCOMPARE(tipo(d, QStringLiteral("DATMANT"), QStringLiteral("RTNINFORMAR")), QStringLiteral("VARCHAR(20)"));
        QCOMPARE(tipo(d, QStringLiteral("DATMANT"), QStringLiteral("NOMCONSIGNATARIO")),
                 QStringLiteral("VARCHAR(100)"));
        QCOMPARE(tipo(d, QStringLiteral("DATMANT"), QStringLiteral("COMENTARIO")), QStringLiteral("VARCHAR(2000)"));
        // Wider than the target: left as it is, and the rest of its step still ran.
        QCOMPARE(tipo(d, QStringLiteral("DATMANT"), QStringLiteral("NOMEXPEDIDOR")), QStringLiteral("VARCHAR(150)"));
        QCOMPARE(tipo(d, QStringLiteral("DATMANL"), QStringLiteral("COMENTARIO")), QStringLiteral("VARCHAR(3000)"));
        QCOMPARE(tipo(d, QStringLiteral("DATMANC"), QStringLiteral("NROPRECINTO")), QStringLiteral("VARCHAR(80)"));
        QCOMPARE(tipo(d, QStringLiteral("DATMANH"), QStringLiteral("BINDATA")),
                 QStringLiteral("BLOB SUB_TYPE 0 SEGMENT SIZE 80"));
        QVERIFY(!definicion(d, QStringLiteral("DATMAND")).isEmpty());
        QVERIFY(indices(d, QStringLiteral("DATMAND")).join(' ').contains(QStringLiteral("UNIQUE INDEX DATMANDINDEX1")));
        // The whole line is compared, not just the name, since the old index had the same name.
        // CONTID and UNIQUE are what tell the new one apart.
        QVERIFY(indices(d, QStringLiteral("DATMANC"))
                    .contains(QStringLiteral("CREATE UNIQUE INDEX DATMANCINDEX1 ON DATMANC (ANIOID, NROID, TITID, "
                                             "CONTID, IDSOLICITUD);")));
        // Per title and version, in row order.
        QCOMPARE(consulta(d, QStringLiteral("SELECT LIST(NROCONTENEDOR || ':' || CONTID, ' ') FROM (SELECT "
                                            "NROCONTENEDOR, CONTID FROM DATMANC WHERE IDSOLICITUD = '0' AND TITID = 1 "
                                            "ORDER BY CONTID)")),
                 QStringLiteral("AAAU1234567:1 AAAU1234567:2 :3"));
        QCOMPARE(consulta(d, QStringLiteral("SELECT LIST(NROCONTENEDOR || ':' || CONTID, ' ') FROM (SELECT "
                                            "NROCONTENEDOR, CONTID FROM DATMANC WHERE TITID = 2 ORDER BY CONTID)")),
                 QStringLiteral("X1:1 X2:2"));
        // The prepared copy counts by itself: its only container gets 1, although version 0 of the
        // same title already has a 1.
        QCOMPARE(consulta(d, QStringLiteral("SELECT CONTID FROM DATMANC WHERE IDSOLICITUD = '-1'")),
                 QStringLiteral("1"));
        // The generator was raised from 0 to the highest stored number, not beyond it, so the next
        // manifest gets 58.
        QCOMPARE(consulta(d, QStringLiteral("SELECT GEN_ID(GEN_NROIDMAN, 0) FROM RDB$DATABASE")), QStringLiteral("57"));

        const QStringList primera = estado(d);
        vieja.man->ActualizaBaseDatos();
        QCOMPARE(estado(d), primera);
        QCOMPARE(script.shown().size(), 0);

        // The store works on it: the next manifest of the year comes after the stored ones.
        const auto fila = vieja.man->GuardaManifiesto(datManCompleto(1, 1, 2), QStringLiteral("0"), 0, 0);
        QVERIFY(fila);
        QCOMPARE(fila->NroId, 58);
        // Title 1 still has all three containers: neither the repeated number nor the empty one
        // cost a row.
        QCOMPARE(vieja.man->LeeManifiesto(anio, 57, true, QStringLiteral("0"))->Titulos.at(0).Contenedores.size(), 3);
    }

    // A failing statement ends its step, which keeps what ran before it; only the titles' step shows
    // its error, and the next step still runs. The start-up error is never set.
    void pasoQueFalla() {
        QTemporaryDir carpeta;
        qbx::MessageScript script;
        Modulos vieja(ajustesLocales(copiaBaseNueva(carpeta, QStringLiteral("vieja.fdb"))));
        // A BLOB column cannot be altered to VARCHAR, so the change of COMENTARIO is the statement
        // that fails. INDTRANSITO is due before it and NOMCONSIGNATARIO after it, which shows
        // where the step stopped.
        ejecuta(*vieja.dat,
                comoAntes(QStringLiteral("DATMANT"), {{"INDTRANSITO VARCHAR(1), ", ""},
                                                      {"COMENTARIO VARCHAR(2000)", "COMENTARIO BLOB SUB_TYPE 1"},
                                                      {"NOMCONSIGNATARIO VARCHAR(100)", "NOMCONSIGNATARIO CHAR(60)"}}));
        ejecuta(*vieja.dat,
                QStringLiteral("CREATE TABLE DATMANH (ANIOID INTEGER, NROID INTEGER, FECHAALTA TIMESTAMP)"));
        vieja.dat->CerrarBaseDatos();
        vieja.dat->AbrirBaseDatos();
        // Clears what an earlier test may have left, so that the empty error checked below belongs
        // to this upgrade.
        dmGlobales->setLastError(QString());

        // On the loading thread, as at start-up: the box waits for the user-interface thread.
        std::thread carga([&] { vieja.man->ActualizaBaseDatos(); });
        // The user-interface thread is blocked in join() here. The upgrade must therefore hand
        // over the box without waiting for an answer, or neither thread could go on.
        carga.join();
        QCOMPARE(script.shown().size(), 0);
        // Delivers the call queued for this thread; only now does the count of boxes go from 0 to
        // 1.
        QCoreApplication::processEvents();
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.shown().at(0).titulo, QStringLiteral("ERROR MAN"));
        QCOMPARE(dmGlobales->LastError(), QString());
        TdmPluvexDat& d = *vieja.dat;
        QCOMPARE(tipo(d, QStringLiteral("DATMANT"), QStringLiteral("INDTRANSITO")), QStringLiteral("VARCHAR(1)"));
        // Still CHAR(60): the statements after the failed one in this step were not run, while
        // INDTRANSITO, added before it, stays.
        QCOMPARE(tipo(d, QStringLiteral("DATMANT"), QStringLiteral("NOMCONSIGNATARIO")), QStringLiteral("CHAR(60)"));
        QCOMPARE(tipo(d, QStringLiteral("DATMANH"), QStringLiteral("BINDATA")),
                 QStringLiteral("BLOB SUB_TYPE 0 SEGMENT SIZE 80"));
    }

    // A numbering that stopped before its index was made is done again at the next start.
    void numeracionInterrumpida() {
        PluvexManFixture f;
        const auto fila = f.man->GuardaManifiesto(datManCompleto(1, 1, 3), QStringLiteral("0"), 0, 0);
        // The index must go first: it is unique over the title's key and CONTID, so it would
        // refuse the update that gives all three containers the number 1.
        f.ejecuta(QStringLiteral("DROP INDEX DATMANCINDEX1"));
        f.ejecuta(QStringLiteral("UPDATE DATMANC SET CONTID = 1"));
        // The containers stand at 1, 1, 1 with CONTID already there, so the missing index is the
        // sign that the numbering has to be repeated.
        f.man->ActualizaBaseDatos();
        QCOMPARE(f.consulta(QStringLiteral("SELECT LIST(CONTID) FROM (SELECT CONTID FROM DATMANC ORDER BY CONTID)")),
                 QStringLiteral("1,2,3"));
        QVERIFY(indices(*f.dat, QStringLiteral("DATMANC")).join(' ').contains(QStringLiteral("DATMANCINDEX1")));
        QCOMPARE(f.man->LeeTitulos(fila->AnioId, fila->NroId, QStringLiteral("0")).at(0).Contenedores.size(), 3);
    }

    // Through a sharing server the upgrade does nothing, not even the generator check; the
    // registration check reads through the shared connection.
    void remota() {
        QTemporaryDir carpeta;
        qbx::MessageScript script;
        const QString base = copiaBaseManifiestos(carpeta, QStringLiteral("compartida.fdb"));
        TPluvexDatAjustes servidor = ajustesLocales(base);
        // With this flag the first set of modules also serves its database to others. Port 0 lets
        // the system pick a free one, and the client's address below is built from the port really
        // in use.
        servidor.DoRemoteServer = true;
        Modulos local(servidor, 0);
        QVERIFY(local.dat->ServidorRemoto());
        const auto fila = local.man->GuardaManifiesto(datManCompleto(1, 1, 0), QStringLiteral("0"), 0, 0);
        QVERIFY(local.man->GuardaRegPresMan(fila->AnioId, fila->NroId, QString(), QString(), QStringLiteral("MAN-R"),
                                            QString(), QString(), QString(), QStringLiteral("P"), QStringLiteral("0")));
        // Sets up two things that a local upgrade would put right, a generator reset to 0 and a
        // missing BINDATA column. Both must be found unchanged after the client's call.
        ejecuta(*local.dat, QStringLiteral("SET GENERATOR GEN_NROIDMAN TO 0"));
        ejecuta(*local.dat, QStringLiteral("ALTER TABLE DATMANH DROP BINDATA"));

        TPluvexDatAjustes cliente = ajustesLocales(base);
        cliente.RemoteDBUri =
            QStringLiteral("http://127.0.0.1:%1/QORVA/QBX/remotedb/").arg(local.dat->ServidorRemoto()->Puerto());
        // Declared after the local modules, so the client is taken down before the server that it
        // talks to.
        Modulos remoto(cliente);
        QVERIFY(remoto.dat->IsDBConnected());
        remoto.man->ActualizaBaseDatos();
        // Both checks read through the local modules, so they see the database itself and not what
        // the client reports.
        QCOMPARE(consulta(*local.dat, QStringLiteral("SELECT GEN_ID(GEN_NROIDMAN, 0) FROM RDB$DATABASE")),
                 QStringLiteral("0"));
        QCOMPARE(tipo(*local.dat, QStringLiteral("DATMANH"), QStringLiteral("BINDATA")), QString());
        QVERIFY(remoto.man->ExisteNroRegistro(QStringLiteral("MAN-R"), QStringLiteral("P")));
        QCOMPARE(script.shown().size(), 0);
    }
};

// Supplies main() with an application object, which processEvents() above needs, and runs the
// slots. The .moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPluvexManEsquema)
#include "test_pluvexman_esquema.moc"
