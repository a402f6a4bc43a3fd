// Requests on a declaration and the versions that hold their content.
#include "pluvexdec_fixture.h"

#include "dm_Referencias.h"
#include "qbx_datetime.h"
#include "qbx_error.h"
#include "qbx_mensajes.h"

#include <QtTest/QtTest>

using namespace qbxtest;

namespace {

// IDSOLICITUD values that pick out a version of a declaration: "0" is the current content, "-2"
// the copy written by GuardaRectificacion and "-1" the copy written by GuardaAsocDeclaracion. Once
// a request gets its own id, its rows carry that id instead.
const QString kCero = QStringLiteral("0");
const QString kRect = QStringLiteral("-2");
const QString kAsoc = QStringLiteral("-1");

// The tables that huella counts. Each must have ANIOID, NROID and IDSOLICITUD columns, because
// cuentaVersion filters on all three. The order matters too: it fixes the text that
// cancelaYGuardaDeNuevo compares literally.
const char* const kTablas[] = {"DATDEC",   "DATDECL",   "DATDECB", "DATDECD",       "DATDECI", "DATDECV",
                               "DATDECMT", "DATDECLIQ", "DATDECT", "DATDECLIQMSJS", "DATDECP"};

// Builds an SQL string literal by doubling inner quotes, so the id AB'C 1 becomes 'AB''C 1' and
// the query stays well formed.
QString literal(const QString& texto) {
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The version goes in as the last argument, so a percent sign followed by a digit inside it cannot
// be taken for a placeholder by a later arg call.
int cuentaVersion(PluvexDecFixture& f, const char* tabla, int anio, int nro, const QString& version) {
    return f
        .consulta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ANIOID = %2 AND NROID = %3 AND IDSOLICITUD = %4")
                      .arg(QLatin1String(tabla))
                      .arg(anio)
                      .arg(nro)
                      .arg(literal(version)))
        .toInt();
}

// The rows of one version, table by table.
QString huella(PluvexDecFixture& f, int anio, int nro, const QString& version) {
    // The result holds row counts, not contents: two equal texts mean the same number of rows in
    // each table, so tests that care about values query them separately.
    QStringList partes;
    for (const char* tabla : kTablas)
        partes << QStringLiteral("%1=%2").arg(QLatin1String(tabla)).arg(cuentaVersion(f, tabla, anio, nro, version));
    return partes.join(QLatin1Char(' '));
}

// Adds one for each shown message titled ERROR. Messages with other titles do not count, so a test
// can expect 0 here even when the call reports success to the user.
int errores(const qbx::MessageScript& script) {
    int n = 0;
    for (const auto& m : script.shown())
        n += m.titulo == QLatin1String("ERROR");
    return n;
}

// Counts history rows whose description equals the text exactly, accents and final period
// included. There is no filter by declaration, so the expected numbers rely on the test having
// stored a single one.
int historia(PluvexDecFixture& f, const QString& descripcion) {
    return f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECH WHERE DESCRICPION = %1").arg(literal(descripcion)))
        .toInt();
}

// A stored, registered declaration; its key.
std::pair<int, int> guardada(PluvexDecFixture& f, int items = 3) {
    // The key is read from the row that the save returns, so no test depends on a particular year
    // or number.
    TDatDec dec = datDecCompleta(items);
    const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
    return {fila->AnioId, fila->NroId};
}

// The parts of a declaration named in most rectification saves here. cancelaYGuardaDeNuevo passes
// DATDECL alone instead, to show what a new copy holds when the other parts are not named.
const TSaveOptionsSet kEditor{TSaveOptions::DATDECL, TSaveOptions::DATDECD, TSaveOptions::DATDECI,
                              TSaveOptions::DATDECMT, TSaveOptions::DATDECB};

} // namespace

// Each test slot builds its own PluvexDecFixture and stores a declaration where it needs one, then
// checks the outcome through direct SQL rather than through the calls under test. Many of those
// queries have no key filter, so they depend on the fixture starting without earlier requests. A
// slot ending in _data supplies the rows for the slot of the same name, which runs once per row.
class TestPluvexDecSolicitudes : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the first test, so its setting is in place before any
    // fixture is created.
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    // Saving twice: one copy "-2" (created once, then rewritten) and one request row in state P
    // with the last reason.
    void guardaRectificacionDosVeces() {
        PluvexDecFixture f;
        qbx::MessageScript script;
        const auto [anio, nro] = guardada(f);
        TDatDec rect = datDecCompleta(2);
        rect.Caratula->regimen = QStringLiteral("1000");
        QVERIFY(f.dec->GuardaRectificacion(anio, nro, 13, rect, QStringLiteral("primero"), kEditor));
        rect.Caratula->regimen = QStringLiteral("2000");
        // The second save has one item where the first had two. Item rows left over from the first
        // save would make the DATDECL count below 2 instead of 1.
        rect.Items.removeLast();
        QVERIFY(f.dec->GuardaRectificacion(anio, nro, 13, rect, QStringLiteral("segundo"), kEditor));
        QCOMPARE(errores(script), 0);

        QCOMPARE(cuentaVersion(f, "DATDEC", anio, nro, kRect), 1);
        QCOMPARE(cuentaVersion(f, "DATDECL", anio, nro, kRect), 1);
        // Joins two columns to check both at once: REGIMEN is 2000, from the second save, and
        // TIPODEC is S.
        QCOMPARE(f.consulta(QStringLiteral("SELECT REGIMEN || TIPODEC FROM DATDEC WHERE IDSOLICITUD = '-2'")),
                 QStringLiteral("2000S"));
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECM")), QStringLiteral("1"));
        // Reads as type 13, version -2, state P and reason "segundo"; the second save updated the
        // row of the first.
        QCOMPARE(f.consulta(QStringLiteral("SELECT TIPO || IDSOLICITUD || ACEPTADA || MOTIVO FROM DATDECM")),
                 QStringLiteral("13-2Psegundo"));
        // Two saves leave one history entry, because it is recorded when the copy is created and
        // not when it is rewritten.
        QCOMPARE(historia(f, QStringLiteral("Solicitud de rectificación creada con éxito.")), 1);
        // The current version is untouched.
        QCOMPARE(f.consulta(QStringLiteral("SELECT REGIMEN FROM DATDEC WHERE IDSOLICITUD = '0'")),
                 QStringLiteral("4000"));
    }

    // The customs system takes the request: the copy and its row move to the id, whatever it holds.
    void solicitudTomada_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("simple") << QStringLiteral("ABC123");
        // An id with a quote and a space must survive the move, the history text and the listing
        // unchanged.
        QTest::newRow("comilla") << QStringLiteral("AB'C 1");
    }
    void solicitudTomada() {
        QFETCH(QString, id);
        PluvexDecFixture f;
        qbx::MessageScript script;
        const auto [anio, nro] = guardada(f);
        QVERIFY(f.dec->GuardaRectificacion(anio, nro, 14, datDecCompleta(2), QStringLiteral("motivo"), kEditor));
        // A liquidation of the copy moves with it.
        f.dec->GuardaLiquidacion(anio, nro, datDecCompleta(2).Liquidacion, kRect);
        // Taken after the liquidation is stored and before the move, so the comparison below
        // covers the liquidation rows as well.
        const QString antes = huella(f, anio, nro, kRect);

        QVERIFY(f.dec->GuardaSolicitudRectificacion(anio, nro, 14, id, QStringLiteral("998"),
                                                    QStringLiteral("2026-12-01 10:00"), QStringLiteral("recibida")));
        QCOMPARE(errores(script), 0);
        QCOMPARE(huella(f, anio, nro, id), antes);
        // Equal counts under the new id would also result from a plain copy. Finding no "-2" rows
        // in any table shows that the rows were moved.
        for (const char* tabla : kTablas)
            QCOMPARE(f.consulta(
                         QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IDSOLICITUD = '-2'").arg(QLatin1String(tabla))),
                     QStringLiteral("0"));
        // Taking the request changes its state from P to R and fills in the transaction number,
        // date and text on the same row.
        QCOMPARE(f.consulta(QStringLiteral("SELECT IDSOLICITUD || '|' || ACEPTADA || '|' || NROTRANSACCION || '|' || "
                                           "FECHAHORATRANS || '|' || TEXTO FROM DATDECM")),
                 id + QStringLiteral("|R|998|2026-12-01 10:00|recibida"));
        QCOMPARE(historia(f, QStringLiteral("Solicitud de rectificación aceptada.(") + id + QLatin1Char(')')), 1);
        // A listed line is made of the type's name, the id, the date and the state's name: 14
        // gives "RECTIFICACION POST LEVANTE" and R gives "Pendiente Resuelva DEI". With value_or,
        // a missing result fails the comparison instead of being dereferenced.
        QCOMPARE(f.dec->ObtieneRectificaciones(anio, nro).value_or(QStringList()),
                 QStringList{QStringLiteral("RECTIFICACION POST LEVANTE - ") + id +
                             QStringLiteral(" - 2026-12-01 10:00 - Pendiente Resuelva DEI")});
    }

    // Deleting a pending request takes its whole copy but not the current document's form lines;
    // the next save starts a clean copy.
    void cancelaYGuardaDeNuevo() {
        PluvexDecFixture f;
        qbx::MessageScript script;
        const auto [anio, nro] = guardada(f);
        // Rows in DATDEC_POLC and DATDEC_POLL are inserted by year and number with no version, so
        // deleting a version must not clear them by that key.
        f.ejecuta(QStringLiteral("INSERT INTO DATDEC_POLC (ANIOID, NROID, CODREGIMEN) VALUES (%1, %2, '4000')")
                      .arg(anio)
                      .arg(nro));
        f.ejecuta(QStringLiteral("INSERT INTO DATDEC_POLL (ANIOID, NROID, NROLINEA, NROLINEA2) VALUES (%1, %2, 1, 1)")
                      .arg(anio)
                      .arg(nro));
        const QString actual = huella(f, anio, nro, kCero);

        QVERIFY(f.dec->GuardaRectificacion(anio, nro, 12, datDecCompleta(3), QStringLiteral("m"), kEditor));
        f.dec->GuardaLiquidacion(anio, nro, datDecCompleta(3).Liquidacion, kRect);
        QVERIFY(f.dec->CancelaMovimiento(anio, nro, 12, kRect));
        QCOMPARE(errores(script), 0);
        // No rows exist under the version "nada", so its fingerprint is zero for every table;
        // matching it means nothing of the copy is left.
        QCOMPARE(huella(f, anio, nro, kRect), huella(f, anio, nro, QStringLiteral("nada")));
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECM")), QStringLiteral("0"));
        QCOMPARE(historia(f, QStringLiteral("Solicitud de Rectificación eliminada.")), 1);
        QCOMPARE(huella(f, anio, nro, kCero), actual);
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDEC_POLC")), QStringLiteral("1"));
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDEC_POLL")), QStringLiteral("1"));

        // A smaller rectification saved after the deletion holds only its own content, even
        // where its save names no table (its form, header documents, transport means).
        TDatDec menor = datDecCompleta(1);
        menor.PagoDec.clear();
        menor.Documentos.removeLast();
        menor.MediosTransporte.clear();
        menor.Poliza = QByteArray("otra forma");
        QVERIFY(f.dec->GuardaRectificacion(anio, nro, 12, menor, QStringLiteral("m2"), {TSaveOptions::DATDECL}));
        // The counts follow from the reduced record. DATDECD=3 is one remaining header document
        // plus the two of the single item; DATDECMT and DATDECP are 0 because those lists were
        // cleared. Rows surviving from the deleted three-item copy would raise these numbers.
        QCOMPARE(huella(f, anio, nro, kRect),
                 QStringLiteral("DATDEC=1 DATDECL=1 DATDECB=2 DATDECD=3 DATDECI=4 DATDECV=1 DATDECMT=0 DATDECLIQ=1 "
                                "DATDECT=3 DATDECLIQMSJS=0 DATDECP=0"));
        QCOMPARE(f.consulta(QStringLiteral("SELECT CAST(POLIZA AS VARCHAR(20)) FROM DATDEC WHERE IDSOLICITUD = '-2'")),
                 QStringLiteral("otra forma"));
        // The entry appears a second time because the copy had been deleted, so this save created
        // it anew.
        QCOMPARE(historia(f, QStringLiteral("Solicitud de rectificación creada con éxito.")), 2);
    }

    // A filed version named by the request row keeps its content; only its liquidation and
    // payments go with the row.
    void cancelaVersionArchivadaConservaContenido() {
        PluvexDecFixture f;
        const auto [anio, nro] = guardada(f);
        QVERIFY(f.dec->GuardaRectificacion(anio, nro, 13, datDecCompleta(2), QStringLiteral("m"), kEditor));
        QVERIFY(
            f.dec->GuardaSolicitudRectificacion(anio, nro, 13, QStringLiteral("R1"), QString(), QString(), QString()));
        // The cancellation names R1, the id the copy was moved to, and not "-2". That difference
        // decides whether the content is deleted along with the request row.
        QVERIFY(f.dec->CancelaMovimiento(anio, nro, 13, QStringLiteral("R1")));
        QCOMPARE(cuentaVersion(f, "DATDEC", anio, nro, QStringLiteral("R1")), 1);
        QCOMPARE(cuentaVersion(f, "DATDECL", anio, nro, QStringLiteral("R1")), 2);
        QCOMPARE(cuentaVersion(f, "DATDECP", anio, nro, QStringLiteral("R1")), 0);
    }

    // A second association save replaces the whole "-1" copy: three items become one, and the
    // single request row reads type 11, version -1, state P and reason "dos". The DATDEC_POLC row,
    // which has no version, must survive the replacement.
    void guardaAsociacionReemplazaCopia() {
        PluvexDecFixture f;
        const auto [anio, nro] = guardada(f);
        f.ejecuta(QStringLiteral("INSERT INTO DATDEC_POLC (ANIOID, NROID, CODREGIMEN) VALUES (%1, %2, '4000')")
                      .arg(anio)
                      .arg(nro));
        QVERIFY(f.dec->GuardaAsocDeclaracion(anio, nro, datDecCompleta(3), QStringLiteral("uno")));
        QVERIFY(f.dec->GuardaAsocDeclaracion(anio, nro, datDecCompleta(1), QStringLiteral("dos")));
        QCOMPARE(cuentaVersion(f, "DATDEC", anio, nro, kAsoc), 1);
        QCOMPARE(cuentaVersion(f, "DATDECL", anio, nro, kAsoc), 1);
        QCOMPARE(f.consulta(QStringLiteral("SELECT TIPO || IDSOLICITUD || ACEPTADA || MOTIVO FROM DATDECM")),
                 QStringLiteral("11-1Pdos"));
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDEC_POLC")), QStringLiteral("1"));
    }

    void obtieneRectificaciones() {
        PluvexDecFixture f;
        const auto [anio, nro] = guardada(f);
        // With no requests the result is an empty optional, not an empty list, and callers have to
        // tell the two apart.
        QVERIFY(!f.dec->ObtieneRectificaciones(anio, nro).has_value());
        QVERIFY(f.dec->GuardaRectificacion(anio, nro, 12, datDecCompleta(1), QStringLiteral("m"), kEditor));
        // The pending copy's row is never listed.
        QVERIFY(!f.dec->ObtieneRectificaciones(anio, nro).has_value());

        // Inserts a request row directly, to reach states that the save calls here do not produce.
        // The date is the letter F plus the id, so id A gives "FA" and each listed line can be
        // traced to its row. The key is captured by initialisers because C++17 does not allow
        // structured bindings to be captured by name.
        const auto fila = [&f, anio = anio, nro = nro](int tipo, const QString& id, const QString& estado) {
            f.ejecuta(QStringLiteral("INSERT INTO DATDECM (ANIOID, NROID, TIPO, IDSOLICITUD, ACEPTADA, FECHAHORATRANS) "
                                     "VALUES (%1, %2, %3, '%4', '%5', 'F%4')")
                          .arg(anio)
                          .arg(nro)
                          .arg(tipo)
                          .arg(id, estado));
        };
        fila(11, QStringLiteral("A"), QStringLiteral("S"));
        // Type 99 is listed under the same name as type 11. Among the states, S, N and C have
        // names, while the X inserted below has none and is shown as it is.
        fila(99, QStringLiteral("B"), QStringLiteral("N"));
        fila(13, QStringLiteral("C"), QStringLiteral("C"));
        fila(14, QStringLiteral("D"), QStringLiteral("X"));
        QStringList lineas = f.dec->ObtieneRectificaciones(anio, nro).value_or(QStringList());
        // Unsorted by the store; the rows come back in insertion order here.
        QCOMPARE(lineas, (QStringList{QStringLiteral("ASOCIACION DE DOCUMENTO - A - FA - Aceptada"),
                                      QStringLiteral("ASOCIACION DE DOCUMENTO - B - FB - Denegada"),
                                      QStringLiteral("RECTIFICACION POST PAGO - C - FC - Anulada"),
                                      QStringLiteral("RECTIFICACION POST LEVANTE - D - FD - X")}));
    }

    void rectificaMediosTransporte_data() {
        QTest::addColumn<int>("medios");
        QTest::newRow("ninguno") << 0;
        QTest::newRow("dos") << 2;
    }
    // Replaces the transport means of the current version while a rectification is pending. The
    // empty list is a valid input: it clears the rows and still records the history entry.
    void rectificaMediosTransporte() {
        QFETCH(int, medios);
        PluvexDecFixture f;
        qbx::MessageScript script;
        const auto [anio, nro] = guardada(f);
        QVERIFY(f.dec->GuardaRectificacion(anio, nro, 12, datDecCompleta(1), QStringLiteral("m"), kEditor));
        QList<TItemMedioTransporte> lista;
        for (int i = 0; i < medios; ++i) {
            TItemMedioTransporte m = datDecCompleta(1).MediosTransporte.at(0);
            m.SetnroContenedor(QStringLiteral("CONT%1").arg(i));
            lista << m;
        }
        f.dec->RectificaMediosTransporte(anio, nro, lista);
        QCOMPARE(errores(script), 0);
        // MEDIOID is numbered from 1 in list order, giving "1CONT0,2CONT1" for two. For none, LIST
        // has no rows to join and yields null, which compares equal to an empty QString.
        QCOMPARE(f.consulta(QStringLiteral(
                     "SELECT LIST(MEDIOID || NROCONTENEDOR, ',') FROM DATDECMT WHERE IDSOLICITUD = '0'")),
                 medios ? QStringLiteral("1CONT0,2CONT1") : QString());
        // The pending copy keeps the one transport row from its own save, so the change must be
        // limited to version "0".
        QCOMPARE(cuentaVersion(f, "DATDECMT", anio, nro, kRect), 1);
        QCOMPARE(historia(f, QStringLiteral("Se rectificaron los medios de transporte con éxito.")), 1);
    }

    // The version's documents are rewritten from the record, the items' ones included.
    void actualizaDocumentos() {
        PluvexDecFixture f;
        const auto [anio, nro] = guardada(f, 2);
        TDatDec dec = datDecCompleta(2);
        dec.Documentos.removeLast();
        dec.Items[1].Documentos.removeLast();
        QVERIFY(f.dec->ActualizaDocumentosDeclaracion(anio, nro, dec, kCero));
        QCOMPARE(f.consulta(QStringLiteral("SELECT LIST(NROLINEA || ':' || DOCID, ',') FROM "
                                           "(SELECT NROLINEA, DOCID FROM DATDECD ORDER BY NROLINEA, DOCID)")),
                 QStringLiteral("0:1,1:1,1:2,2:1"));
        const auto leida = f.dec->LeeDeclaracion(anio, nro, false, kCero, false);
        QCOMPARE(leida->Items.at(0).Documentos.at(1).referencia, dec.Items.at(0).Documentos.at(1).referencia);
    }

    void actualizaModificacion() {
        PluvexDecFixture f;
        const auto [anio, nro] = guardada(f);
        // An old date is set first, since the row was saved moments ago and a fresh stamp could
        // not otherwise be told from the original one.
        f.ejecuta(QStringLiteral("UPDATE DATDEC SET FMODIFICA = '2001-01-01'"));
        f.dec->ActualizaModificacion(anio, nro, kCero);
        QVERIFY(f.consulta(QStringLiteral("SELECT EXTRACT(YEAR FROM FMODIFICA) FROM DATDEC")).toInt() >= 2024);
    }

    // A notice 3 days old is found and one 20 days old is not, so the search window ends somewhere
    // between them. Each case has its own registration number, which keeps a notice inserted for
    // one case from matching another, as the catalogue does not belong to the fixture.
    void buscaEnNotificaciones_data() {
        QTest::addColumn<QString>("asunto");
        QTest::addColumn<QString>("registro");
        QTest::addColumn<int>("diasAtras");
        QTest::addColumn<bool>("encontrada");
        QTest::newRow("reciente") << QStringLiteral("LEVANTE") << QStringLiteral("RG-1001") << 3 << true;
        QTest::newRow("antigua") << QStringLiteral("LEVANTE") << QStringLiteral("RG-1002") << 20 << false;
        QTest::newRow("otro asunto") << QStringLiteral("PAGO") << QStringLiteral("RG-1003") << 3 << false;
    }
    void buscaEnNotificaciones() {
        QFETCH(QString, asunto);
        QFETCH(QString, registro);
        QFETCH(int, diasAtras);
        QFETCH(bool, encontrada);
        PluvexDecFixture f;
        qbx::MessageScript script;
        TdmReferencias& cat = catalogoDePrueba();
        const QDate dia = QDate::currentDate().addDays(-diasAtras);
        {
            // The notice is committed before the search starts, and the block ends the query
            // object's life at the same point.
            QVERIFY(cat.BeginTransaction());
            CatalogQuery q =
                cat.CreateQuery(QStringLiteral("INSERT INTO MNT (DMNTINS, CMNTSUBJECT, CMNTTXT) VALUES (:D, :S, :T)"));
            q.bindValue(QStringLiteral(":D"), QDateTime(dia, QTime(9, 30)));
            // The stored subject is longer than the one searched for, "LEVANTE AUTORIZADO" against
            // "LEVANTE", and the number sits inside a longer text, so both must match as parts.
            q.bindValue(QStringLiteral(":S"), asunto + QStringLiteral(" AUTORIZADO"));
            q.bindValue(QStringLiteral(":T"),
                        QStringLiteral("Declaración ") + registro + QStringLiteral(" con levante"));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            QVERIFY(cat.EndTransaction());
        }
        const TDateTime fecha = f.dec->BuscaNroRegistroEnNotificaciones(QStringLiteral("LEVANTE"), registro);
        QCOMPARE(errores(script), 0);
        // The notice is stamped 9:30 but the expected result is midnight of that day: the search
        // returns the date without its time. When nothing matches it returns TDateTime(0), which
        // callers must treat as not found.
        QCOMPARE(fecha, encontrada ? qbx::fromQDateTime(QDateTime(dia, QTime(0, 0))) : TDateTime(0));
        // The search records nothing.
        QVERIFY(f.dec->AutoBuscaResoluciones());
        QCOMPARE(errores(script), 0);
    }
};

// Generates the main function that runs the slots. The .moc file is included after it because a
// Q_OBJECT class defined in a source file needs its generated code in the same unit.
QTEST_MAIN(TestPluvexDecSolicitudes)
#include "test_pluvexdec_solicitudes.moc"
