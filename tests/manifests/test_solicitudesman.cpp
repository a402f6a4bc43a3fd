// A manifest's requests as the editor's operations page lists them, read from a real store through
// every state a request goes through; the reversal of a local presentation, which keeps nothing
// when one of its steps fails; and the export declaration numbers taken from a fetched manifest.

#include "pluvexdec_fixture.h"
#include "pluvexman_fixture.h"

#include "qbx_error.h"
#include "qbx_mensajes.h"
#include "qbx_solicitudesman.h"

#include <QtTest/QtTest>

using namespace qbxtest;
using qbx::manifiestos::TSolicitudMan;

namespace {

// Passed when the manifest and its presentation records are saved. The query in
// reversaPresentacion() looks for the same value in IDSOLICITUD.
const QString k0 = QStringLiteral("0");

// The year and number that the store hands back on saving. The later calls and queries of a test
// find the manifest through them.
struct Clave {
    int anio = 0, nro = 0;
};

Clave guarda(PluvexManFixture& f, const TDatMan& m) {
    const auto fila = f.man->GuardaManifiesto(m, k0, 0, 0);
    // QVERIFY expands to a bare return, which a function with a result cannot use, so a failed
    // setup step ends the run with qFatal instead.
    if (!fila)
        qFatal("the manifest was not saved");
    return {fila->AnioId, fila->NroId};
}

// A presented manifest, as the main window leaves one it presented without the customs system.
Clave presentadoLocalmente(PluvexManFixture& f) {
    // Two records go under the one manifest: an R record, which the reversal has to leave in
    // place, and a P record carrying kPresentacionLocal, which it has to remove.
    const Clave c = guarda(f, datManCompleto(1, 1, 0));
    if (!f.man->GuardaRegPresMan(c.anio, c.nro, QString(), QStringLiteral("1"), QStringLiteral("MAN-1"), QString(),
                                 QStringLiteral("registrado"), QString(), QStringLiteral("R"), k0) ||
        !f.man->GuardaRegPresMan(c.anio, c.nro, QString(), QStringLiteral("0000"), QStringLiteral("MAN-1"), QString(),
                                 qbx::manifiestos::kPresentacionLocal, QString(), QStringLiteral("P"), k0))
        qFatal("the records were not saved");
    return c;
}

} // namespace

// The tests that need a store build their own PluvexManFixture, save a manifest to get its key,
// change it through the store's calls or plain SQL, and then read it back through the function
// under test. Because the fixture is a local of the slot, a data row starts without the records of
// the row before. A MessageScript, where present, is there to show that no message appeared.
class TestSolicitudesMan : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    // One header correction taken through each state: its cells and what a selected row allows.
    void estados_data() {
        // The value also steers the setup: "sin enviar" stops after the save, "pendiente" adds the
        // sending, and S or N go on to the resolution, to which they are passed as they stand.
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("situacion");
        QTest::addColumn<bool>("procesar");
        QTest::addColumn<bool>("cancelar");
        QTest::addColumn<QString>("caption");
        // The two commands exclude each other along the way: an unsent request can be cancelled, a
        // sent one without an answer can be processed, and a resolved one allows neither.
        QTest::newRow("sin enviar") << "sin enviar"
                                    << "NO PRESENTADA"
                                    << "" << false << true << "CORRECCION DE CARATULA - NO PRESENTADA";
        QTest::newRow("pendiente") << "pendiente"
                                   << "SOL-9"
                                   << "" << true << false
                                   << "CORRECCION DE CARATULA - DATOS A MODIFICAR POR SOLICITUD SOL-9";
        QTest::newRow("aceptada") << "S"
                                  << "SOL-9"
                                  << "ACEPTADA" << false << false
                                  << "CORRECCION DE CARATULA - DATOS MODIFICADOS POR SOLICITUD SOL-9";
        QTest::newRow("denegada") << "N"
                                  << "SOL-9"
                                  << "DENEGADA" << false << false
                                  << "CORRECCION DE CARATULA - DATOS A MODIFICAR NO ACEPTADOS POR SOLICITUD SOL-9";
    }
    void estados() {
        QFETCH(QString, estado);
        QFETCH(QString, id);
        QFETCH(QString, situacion);
        QFETCH(bool, procesar);
        QFETCH(bool, cancelar);
        QFETCH(QString, caption);
        PluvexManFixture f;
        qbx::MessageScript script;
        const Clave c = guarda(f, datManCompleto(1, 1, 0));
        QVERIFY(
            f.man->GuardaSolModifcacionCaratula(c.anio, c.nro, datManCompleto(1, 1, 0), QStringLiteral("motivo"), 3));
        // The steps add up: sending stores the id SOL-9 and the number 55 that cells 2 and 3 show,
        // and a resolution below is applied on top of that, under the same id.
        if (estado != QLatin1String("sin enviar"))
            QVERIFY(f.man->ActualizaMovimiento(c.anio, c.nro, 0, 3, QStringLiteral("MAN-1"), QStringLiteral("SOL-9"),
                                               QStringLiteral("55"), QStringLiteral("01/03/2024 10:00"),
                                               QStringLiteral("recibida")));
        if (estado == QLatin1String("S") || estado == QLatin1String("N"))
            QVERIFY(f.man->AplicaResolucionMovimiento(c.anio, c.nro, 0, 3, QStringLiteral("SOL-9"), estado));

        const QList<TSolicitudMan> filas = qbx::manifiestos::LeeSolicitudesMan(*f.dat, c.anio, c.nro);
        QCOMPARE(filas.size(), 1);
        const QStringList textos = filas.at(0).Textos();
        // The count is checked before the cells are read by index, because QList::at() requires an
        // index within the list.
        QCOMPARE(textos.size(), 7);
        QCOMPARE(textos.at(0), QStringLiteral("CORRECCION DE CARATULA"));
        // The save was given no date for the request, so the cell is expected to show the day of
        // the run.
        QCOMPARE(textos.at(1), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(textos.at(2), id);
        const bool enviada = estado != QLatin1String("sin enviar");
        QCOMPARE(textos.at(3), enviada ? QStringLiteral("55") : QString());
        QCOMPARE(textos.at(5), situacion);
        QCOMPARE(textos.at(6), QStringLiteral("3"));
        // An unsent request has the words NO PRESENTADA where the id would stand, and these are
        // turned into -1 for callers that need an id.
        QCOMPARE(TSolicitudMan::IdDeTexto(textos.at(2)), enviada ? QStringLiteral("SOL-9") : QStringLiteral("-1"));

        // The page's rules work from the displayed cells and not from the stored row. The wording
        // of cells 2 and 5 is therefore input as well as output, and changing it also changes
        // which commands are offered.
        const TSolicitudMan::TComandos comandos = TSolicitudMan::Comandos(textos.at(2), textos.at(5));
        QCOMPARE(comandos.Procesar, procesar);
        QCOMPARE(comandos.Cancelar, cancelar);
        QCOMPARE(TSolicitudMan::CaptionCorreccion(textos.at(0), textos.at(2), textos.at(5)), caption);
        QVERIFY(!f.dat->InTransaction());
        QCOMPARE(script.shown().size(), 0);
    }

    // Several requests come oldest first, each with its type's text and its title.
    void ordenYTipos() {
        PluvexManFixture f;
        const Clave c = guarda(f, datManCompleto(2, 1, 0));
        // Plain SQL lets the test choose the dates, an unknown type and an unusual ACEPTADA value.
        // The rows go in dated 2, 1 and 3 March for titles 2, 1 and 0, so reading them in
        // insertion order or by title would not give the expected 1, 2, 0.
        f.ejecuta(QStringLiteral("INSERT INTO DATMANM (ANIOID, NROID, TITID, TIPO, FECHAALTA, IDSOLICITUD, ACEPTADA) "
                                 "VALUES (%1, %2, 2, 8, '2024-03-02 10:00:00', 'B', 'X')")
                      .arg(c.anio)
                      .arg(c.nro));
        f.ejecuta(QStringLiteral("INSERT INTO DATMANM (ANIOID, NROID, TITID, TIPO, FECHAALTA, IDSOLICITUD, ACEPTADA) "
                                 "VALUES (%1, %2, 1, 7, '2024-03-01 10:00:00', 'A', 'P')")
                      .arg(c.anio)
                      .arg(c.nro));
        f.ejecuta(QStringLiteral("INSERT INTO DATMANM (ANIOID, NROID, TITID, TIPO, FECHAALTA, IDSOLICITUD, ACEPTADA) "
                                 "VALUES (%1, %2, 0, 5, '2024-03-03 10:00:00', 'C', 'P')")
                      .arg(c.anio)
                      .arg(c.nro));
        const QList<TSolicitudMan> filas = qbx::manifiestos::LeeSolicitudesMan(*f.dat, c.anio, c.nro);
        QCOMPARE(filas.size(), 3);
        QCOMPARE(filas.at(0).Textos().at(0), QStringLiteral("AGREGADO DE TITULO"));
        QCOMPARE(filas.at(0).Textos().at(1), QStringLiteral("01/03/2024"));
        QCOMPARE(filas.at(0).TitId, 1);
        QCOMPARE(filas.at(1).Textos().at(0), QStringLiteral("ELIMINACION DE TITULO"));
        QCOMPARE(filas.at(1).Textos().at(5), QStringLiteral("DENEGADA")); // any value but P and S
        QCOMPARE(filas.at(1).TitId, 2);
        QCOMPARE(filas.at(2).Textos().at(0), QString()); // a type the page does not know
        // The next manifest number has no requests, and the answer is an empty list rather than an
        // error or the neighbour's rows.
        QVERIFY(qbx::manifiestos::LeeSolicitudesMan(*f.dat, c.anio, c.nro + 1).isEmpty());
    }

    void reversaPresentacion_data() {
        QTest::addColumn<QString>("falla"); // the table whose change fails; empty: none
        QTest::newRow("sin falla") << "";
        QTest::newRow("falla al borrar los registros") << "DATMANR";
        QTest::newRow("falla al quitar la fecha") << "DATMAN";
    }
    // The status, the presentation date and the presentation records go together or not at all.
    void reversaPresentacion() {
        QFETCH(QString, falla);
        PluvexManFixture f;
        qbx::MessageScript script;
        const Clave c = presentadoLocalmente(f);
        QCOMPARE(f.man->ObtieneEstatus(c.anio, c.nro), 2);
        const QString fecha =
            QStringLiteral("SELECT EXTRACT(YEAR FROM FPRESENTACION) FROM DATMAN WHERE NROID = %1 AND IDSOLICITUD = '0'")
                .arg(c.nro);
        // Read before the reversal so that the failing rows can show the date was left as it was,
        // whatever year the save had written.
        const QString anioPresentado = f.consulta(fecha);
        if (!falla.isEmpty()) {
            f.ejecuta(QStringLiteral("CREATE EXCEPTION E_PRUEBA 'falla de prueba'"));
            // The trigger is created after the presentation was stored, so it meets the reversal
            // alone. On DATMANR it stops any delete. On DATMAN it fires just when FPRESENTACION
            // changes, which lets other updates of that table pass and puts the failure on the
            // date step. IS DISTINCT FROM also compares correctly when one side is null.
            f.ejecuta(QStringLiteral("CREATE TRIGGER T_PRUEBA FOR %1 %2 AS BEGIN %3 EXCEPTION E_PRUEBA; END")
                          .arg(falla,
                               falla == QLatin1String("DATMANR") ? QStringLiteral("BEFORE DELETE")
                                                                 : QStringLiteral("BEFORE UPDATE"),
                               falla == QLatin1String("DATMAN")
                                   ? QStringLiteral("IF (NEW.FPRESENTACION IS DISTINCT FROM OLD.FPRESENTACION) THEN")
                                   : QString()));
            QVERIFY_THROWS_EXCEPTION(qbx::Error,
                                     qbx::manifiestos::ReversaPresentacionLocal(*f.dat, *f.man, c.anio, c.nro));
            // Whichever step failed, the status, the date and the P record must read as before,
            // which shows that steps already done were undone too.
            QCOMPARE(f.man->ObtieneEstatus(c.anio, c.nro), 2);
            QCOMPARE(f.consulta(fecha), anioPresentado);
            QVERIFY(f.man->ObtieneRegPresMan(c.anio, c.nro, QStringLiteral("P")));
        } else {
            qbx::manifiestos::ReversaPresentacionLocal(*f.dat, *f.man, c.anio, c.nro);
            QCOMPARE(f.man->ObtieneEstatus(c.anio, c.nro), 1);
            // A removed presentation date reads back as the year 1899, not as null.
            QCOMPARE(f.consulta(fecha), QStringLiteral("1899"));
            QVERIFY(!f.man->ObtieneRegPresMan(c.anio, c.nro, QStringLiteral("P")));
        }
        // The R record outlives both outcomes, and no transaction may stay open even when the
        // reversal ended in an exception.
        QVERIFY(f.man->ObtieneRegPresMan(c.anio, c.nro, QStringLiteral("R")));
        QVERIFY(!f.dat->InTransaction());
        QCOMPARE(script.shown().size(), 0);
    }

    // The fetched manifest's numbers reach the titles whatever their case; the others keep theirs.
    void declaracionesExpo() {
        // Three cases in one call: a matches in another case and has its old number replaced, b
        // has no partner and keeps its own, and c had no declaration number before.
        TTitulo a, b, c;
        a.SetnroTitulo(QStringLiteral("AB12"));
        a.SetdeclaracionExpo(QStringLiteral("VIEJA"));
        b.SetnroTitulo(QStringLiteral("SIN-PAR"));
        b.SetdeclaracionExpo(QStringLiteral("PROPIA"));
        c.SetnroTitulo(QStringLiteral("cd34"));
        TDatMan recuperado;
        TTitulo r1, r2;
        r1.SetnroTitulo(QStringLiteral("ab12"));
        r1.SetdeclaracionExpo(QStringLiteral("EXP-1"));
        r2.SetnroTitulo(QStringLiteral("CD34"));
        r2.SetdeclaracionExpo(QStringLiteral("EXP-2"));
        recuperado.Titulos = {r1, r2};
        // The titles are passed as pointers and changed in place. The result counts the titles
        // that received a number, here a and c.
        QCOMPARE(qbx::manifiestos::TomaDeclaracionesExpo({&a, &b, &c}, recuperado), 2);
        QCOMPARE(a.declaracionExpo, QStringLiteral("EXP-1"));
        QCOMPARE(b.declaracionExpo, QStringLiteral("PROPIA"));
        QCOMPARE(c.declaracionExpo, QStringLiteral("EXP-2"));
    }
};

QTEST_MAIN(TestSolicitudesMan)
#include "test_solicitudesman.moc"
