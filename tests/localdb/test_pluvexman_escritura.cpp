// The manifest store's writing and reading on real embedded databases: a manifest with every child
// kind read back equal, amounts, rewrites, deletion, and saves that fail part way leaving nothing.

#include "pluvexman_fixture.h"

#include "qbx_mensajes.h"

#include <QtCore/QDate>
#include <QtTest/QtTest>

#include <functional>
#include <thread>

using namespace qbxtest;

using CambioMan = std::function<void(TDatMan&)>;
// Q_DECLARE_METATYPE lets the std::function alias travel as a test data column: addColumn and
// QFETCH move values by their meta type. The macro has to stay at global scope, outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(CambioMan)

namespace {

// The version that the tests save and read under unless they say otherwise. Saving under it gives
// back a list row and writes history, which saving under "-1" does not.
const QString k0 = QStringLiteral("0");

// Comparing this list with an empty QStringList, rather than checking a count, makes a failing
// test print the title and text of each box that was shown.
QStringList errores(const qbx::MessageScript& script) {
    QStringList textos;
    for (const qbx::MensajeMostrado& m : script.shown())
        textos << m.titulo + QStringLiteral(": ") + m.texto;
    return textos;
}

// The members that differ, as their JSON pieces: readable where a whole JSON text is not.
QStringList diferencias(const TDatMan& leido, const TDatMan& esperado) {
    // The split also cuts texts that hold a comma, but both sides are cut alike, so equal
    // manifests still give an empty list.
    const QStringList a = leido.ToJSON().split(QLatin1Char(','));
    const QStringList b = esperado.ToJSON().split(QLatin1Char(','));
    QStringList salida;
    // Running to the longer size and reading with value(), which gives an empty string past the
    // end, reports surplus pieces too. With three pieces read and two expected, the third appears
    // as "piece <> " with nothing after it.
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            salida << a.value(i) + QStringLiteral(" <> ") + b.value(i);
    return salida;
}

// Saves a new manifest: the two zeros stand where a year and number would go, and the store
// assigns both. It returns a value, so QVERIFY, which leaves with a bare return, cannot be used
// here; qFatal ends the whole run instead.
TItemListaMan guarda(PluvexManFixture& f, const TDatMan& m) {
    const auto fila = f.man->GuardaManifiesto(m, k0, 0, 0);
    if (!fila)
        qFatal("the manifest was not saved");
    return *fila;
}

} // namespace

// Every test builds its own PluvexManFixture, so no test depends on rows left by another. Writes
// go mostly through f.man and are checked either by reading back through it or by plain SQL
// through the fixture; SQL shows what is really stored, before any change made while reading.
// Where a MessageScript is present, it gathers the boxes shown, so tests can demand none or
// exactly one.
class TestPluvexManEscritura : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so it takes effect before any fixture exists.
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    void guardaYLeeTodoElManifiesto() {
        PluvexManFixture f;
        qbx::MessageScript script;
        const TDatMan original = datManCompleto();
        const TItemListaMan primera = guarda(f, original);
        // The same content is saved twice so that the second number can be measured against the
        // first; the checks below use the second manifest.
        const TItemListaMan fila = guarda(f, original);
        QCOMPARE(errores(script), QStringList());

        // A new manifest takes this year and the generator's next number.
        QCOMPARE(fila.AnioId, QDate::currentDate().year());
        QCOMPARE(fila.NroId, primera.NroId + 1);
        QCOMPARE(fila.NroTitulos, 2);
        QCOMPARE(fila.Estatus, 0);

        const auto leido = f.man->LeeManifiesto(fila.AnioId, fila.NroId, true, k0);
        QVERIFY(leido);
        // comoLeido turns what was saved into what a read should return for this year and number.
        // The difference list comes first because it names the members that differ; the plain
        // equality after it says only yes or no.
        const TDatMan esperado = comoLeido(original, fila.AnioId, fila.NroId);
        QCOMPARE(diferencias(*leido, esperado), QStringList());
        QVERIFY(*leido == esperado);
        QCOMPARE(leido->Documentos.at(0).CantImagenes, 3);
        QCOMPARE(leido->Titulos.at(1).Documentos.at(0).CantImagenes, 2);
        QCOMPARE(
            f.consulta(
                QStringLiteral("SELECT ACCION || '/' || DESCRICPION FROM DATMANH WHERE NROID = %1").arg(fila.NroId)),
            QStringLiteral("NUEVO MANIFIESTO/Se agrego el manifiesto con éxito."));
        QCOMPARE(f.man->ObtieneTotalTiulos(fila.AnioId, fila.NroId, k0), 2);

        // Without FullRead: the header alone.
        const auto cabecera = f.man->LeeManifiesto(fila.AnioId, fila.NroId, false, k0);
        QVERIFY(cabecera);
        QVERIFY(cabecera->Titulos.isEmpty() && cabecera->Documentos.isEmpty() && cabecera->InfoComp.isEmpty());
        QCOMPARE(cabecera->identificador, original.identificador);

        // Another version is no list row and no history.
        QVERIFY(!f.man->GuardaManifiesto(original, QStringLiteral("-1"), fila.AnioId, fila.NroId));
        QCOMPARE(f.cuenta(QStringLiteral("DATMANH"), fila.AnioId, fila.NroId, QString()), 1);
        // The row exists under '-1', so the empty result of the save above meant "no list row" and
        // not a failed save. Callers cannot take an empty result as an error for that version.
        QCOMPARE(
            f.consulta(
                QStringLiteral("SELECT TIPOMAN FROM DATMAN WHERE NROID = %1 AND IDSOLICITUD = '-1'").arg(fila.NroId)),
            QStringLiteral("S"));
        QVERIFY(!f.man->LeeManifiesto(fila.AnioId, fila.NroId + 50, true, k0));
    }

    // Each row gives the value set, the weight expected in the column, and the weight expected on
    // reading. Absent is stored as -1 and comes back absent, which keeps it apart from a real
    // zero.
    void importes_data() {
        QTest::addColumn<std::optional<TDouble>>("valor");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<std::optional<TDouble>>("leido");
        QTest::newRow("ausente") << std::optional<TDouble>() << QStringLiteral("-1") << std::optional<TDouble>();
        QTest::newRow("cero") << std::optional<TDouble>(TDouble{0}) << QStringLiteral("0")
                              << std::optional<TDouble>(TDouble{0});
        // 12.346 goes to 12.35 in the weight, while the FOB value set from the same number must
        // still read 12.346.
        QTest::newRow("redondeo arriba") << std::optional<TDouble>(TDouble{12.346}) << QStringLiteral("12.35")
                                         << std::optional<TDouble>(TDouble{12.35});
        QTest::newRow("redondeo abajo") << std::optional<TDouble>(TDouble{0.004}) << QStringLiteral("0")
                                        << std::optional<TDouble>(TDouble{0});
    }
    // A line's weight is kept with two decimals; a title's FOB value as it is.
    void importes() {
        QFETCH(std::optional<TDouble>, valor);
        QFETCH(QString, guardado);
        QFETCH(std::optional<TDouble>, leido);
        PluvexManFixture f;
        TDatMan m = datManCompleto(1, 1, 0);
        // The same value goes into both members, so one save shows the rounded and the unrounded
        // treatment side by side.
        m.Titulos[0].Lineas[0].pesoBruto = valor;
        m.Titulos[0].valorFOB = valor;
        const TItemListaMan fila = guarda(f, m);
        // Both sides are compared as numbers, so the way the database writes out its decimals does
        // not matter.
        QCOMPARE(
            f.consulta(QStringLiteral("SELECT PESOBRUTO FROM DATMANL WHERE NROID = %1").arg(fila.NroId)).toDouble(),
            guardado.toDouble());
        const auto l = f.man->LeeManifiesto(fila.AnioId, fila.NroId, true, k0);
        QVERIFY(l);
        QCOMPARE(l->Titulos.at(0).Lineas.at(0).pesoBruto, leido);
        QCOMPARE(l->Titulos.at(0).valorFOB, valor);
    }

    // Title names are written without blanks at their ends; header, title, line and container texts
    // are read so, documents and complementary data as stored.
    void textosRecortados() {
        PluvexManFixture f;
        TDatMan m = datManCompleto(1, 1, 1);
        m.Titulos[0].prefijo = QStringLiteral("  AB ");
        m.Titulos[0].nomExpedidor = QStringLiteral(" Exp ");
        m.Titulos[0].InfoComp[0].valor = QStringLiteral(" v ");
        const TItemListaMan fila = guarda(f, m);
        // Read by SQL and not through LeeManifiesto, since a read that trims would hide blanks
        // left by the write.
        QCOMPARE(f.consulta(QStringLiteral("SELECT PREFIJO FROM DATMANT WHERE NROID = %1").arg(fila.NroId)),
                 QStringLiteral("AB"));
        // The blanks are put straight into the tables, past the save, so the trimmed texts below
        // can only come from reading.
        f.ejecuta(QStringLiteral("UPDATE DATMAN SET REFEXTERNA = '  R1  ' WHERE NROID = %1").arg(fila.NroId));
        f.ejecuta(QStringLiteral("UPDATE DATMANL SET MARCAS = ' M ' WHERE NROID = %1").arg(fila.NroId));
        const auto l = f.man->LeeManifiesto(fila.AnioId, fila.NroId, true, k0);
        QCOMPARE(l->refExterna, QStringLiteral("R1"));
        QCOMPARE(l->Titulos.at(0).Lineas.at(0).marcas, QStringLiteral("M"));
        QCOMPARE(l->Titulos.at(0).InfoComp.at(0).valor, QStringLiteral(" v "));
        QCOMPARE(l->indDesgloseCourier, QStringLiteral("S"));
    }

    void reescrituras() {
        PluvexManFixture f;
        qbx::MessageScript script;
        const TItemListaMan fila = guarda(f, datManCompleto(3, 2, 2));
        auto leido = f.man->LeeManifiesto(fila.AnioId, fila.NroId, true, k0);
        QVERIFY(leido);

        // Full: the second title goes, the others are renumbered, the header changes.
        TDatMan cambiado = *leido;
        cambiado.Titulos.removeAt(1);
        // After the removal, index 1 holds what was the third title. It also gains a line, so the
        // full rewrite has to store a title whose number and line count both changed.
        cambiado.Titulos[1].Lineas.append(cambiado.Titulos[0].Lineas.first());
        cambiado.transportista = QStringLiteral("OTRO");
        QVERIFY(f.man->ModificaManifiesto(fila.AnioId, fila.NroId, cambiado, false, true, k0));
        auto otraVez = f.man->LeeManifiesto(fila.AnioId, fila.NroId, true, k0);
        QCOMPARE(diferencias(*otraVez, comoLeido(cambiado, fila.AnioId, fila.NroId)), QStringList());
        QCOMPARE(f.cuenta(QStringLiteral("DATMANT"), fila.AnioId, fila.NroId), 2);

        // Header only: the titles stay as stored, whatever the record holds.
        TDatMan soloCabecera = *otraVez;
        // With the titles emptied in the record, a rewrite that touched them would leave none; the
        // count of two below proves they were left alone.
        soloCabecera.Titulos.clear();
        soloCabecera.comentario = QStringLiteral("nuevo comentario");
        QVERIFY(f.man->ModificaManifiesto(fila.AnioId, fila.NroId, soloCabecera, true, true, k0));
        auto cabecera = f.man->LeeManifiesto(fila.AnioId, fila.NroId, true, k0);
        QCOMPARE(cabecera->comentario, QStringLiteral("nuevo comentario"));
        QCOMPARE(cabecera->Titulos.size(), 2);
        // The creation date is compared with the very first read, so it must survive both the full
        // and the header-only rewrite.
        QCOMPARE(cabecera->FechaAlta, leido->FechaAlta);
        QCOMPARE(errores(script), QStringList());
    }

    void fallaSinDejarNada_data() {
        // "cambio" spoils an otherwise good manifest so that its save is refused; "completa"
        // chooses a full rewrite or a header-only one, and is passed negated to
        // ModificaManifiesto.
        QTest::addColumn<CambioMan>("cambio");
        QTest::addColumn<bool>("completa");
        QTest::newRow("texto largo en un título")
            << CambioMan([](TDatMan& m) { m.Titulos.last().indTransito = QStringLiteral("NO"); }) << true;
        QTest::newRow("texto largo en la cabecera")
            << CambioMan([](TDatMan& m) { m.comentario = QString(2001, QLatin1Char('x')); }) << false;
        // The full rewrite has deleted the header documents already when this one fails.
        QTest::newRow("documento de la cabecera")
            << CambioMan([](TDatMan& m) { m.Documentos.last().codDocumento = QStringLiteral("ABCD"); }) << true;
    }
    // A save that fails part way shows "ERROR" once and leaves the stored manifest as it was; a new
    // one leaves no row at all.
    void fallaSinDejarNada() {
        QFETCH(CambioMan, cambio);
        QFETCH(bool, completa);
        PluvexManFixture f;
        qbx::MessageScript script;
        const TItemListaMan fila = guarda(f, datManCompleto());
        const auto antes = f.man->LeeManifiesto(fila.AnioId, fila.NroId, true, k0);

        TDatMan malo = *antes;
        cambio(malo);
        // The spoiled copy starts from the stored manifest, so the single change is the only
        // reason for the save to fail.
        QVERIFY(!f.man->ModificaManifiesto(fila.AnioId, fila.NroId, malo, !completa, true, k0));
        // Counted before the second failing save below, which may show a box of its own.
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.shown().at(0).titulo, QStringLiteral("ERROR"));
        QCOMPARE(f.man->LeeManifiesto(fila.AnioId, fila.NroId, true, k0)->ToJSON(), antes->ToJSON());

        TDatMan nuevo = datManCompleto();
        cambio(nuevo);
        QVERIFY(!f.man->GuardaManifiesto(nuevo, k0, 0, 0));
        // The total of each table must equal the rows of the first manifest. A row left by the
        // failed new save would sit under another number and make the total larger.
        for (const char* tabla : {"DATMAN", "DATMANT", "DATMANL", "DATMANC", "DATMAND", "DATMANI", "DATMANH"})
            QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla))).toInt(),
                     f.cuenta(QLatin1String(tabla), fila.AnioId, fila.NroId, QString()));
        // A failed save must also close its transaction; one left open would carry over into the
        // next operation on this connection.
        QVERIFY(!f.dat->InTransaction());
    }

    // Alone, the image of one document is stored with its box on a failure; PRESENCIA is "S".
    void imagenDeUnDocumento() {
        PluvexManFixture f;
        qbx::MessageScript script;
        const TItemListaMan fila = guarda(f, datManCompleto(1, 1, 0));
        // The second header document. In the table, header documents have TITID 0 and are numbered
        // from 1, hence DOCID 2 in the query below.
        TDocumento d = f.man->LeeManifiesto(fila.AnioId, fila.NroId, true, k0)->Documentos.at(1);
        // Set to "N" on purpose: the stored "S" then comes from the update itself and not from the
        // record passed in.
        d.presencia = QStringLiteral("N");
        d.Imagen = QByteArray("%PDF-1.4 nuevo");
        f.man->ActualizaImagenDocumento(d);
        QCOMPARE(f.consulta(QStringLiteral("SELECT PRESENCIA || CAST(IMAGEN AS VARCHAR(40)) FROM DATMAND WHERE "
                                           "NROID = %1 AND TITID = 0 AND DOCID = 2")
                                .arg(fila.NroId)),
                 QStringLiteral("S%PDF-1.4 nuevo"));
        // Same number, another code: taken for a new document, which the unique index refuses.
        d.codDocumento = QStringLiteral("999");
        f.man->ActualizaImagenDocumento(d);
        // A count of one also proves that the first, successful update showed nothing.
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.shown().at(0).titulo, QStringLiteral("ERROR"));
        QVERIFY(!f.dat->InTransaction());
    }

    // A read that fails after the header gives no manifest, so nobody rewrites a half-read one.
    void lecturaQueFallaNoDaNada() {
        PluvexManFixture f;
        qbx::MessageScript script;
        const TItemListaMan fila = guarda(f, datManCompleto(1, 1, 1));
        // Dropping one table that the full read needs makes it fail while the header can still be
        // read. The header-only read at the end succeeds, so it does not depend on that table.
        f.ejecuta(QStringLiteral("DROP TABLE DATMANM"));
        QVERIFY(!f.man->LeeManifiesto(fila.AnioId, fila.NroId, true, k0));
        QCOMPARE(script.shown().size(), 1);
        QVERIFY(f.man->LeeManifiesto(fila.AnioId, fila.NroId, false, k0));
    }

    void eliminaConTodasSusVersiones() {
        PluvexManFixture f;
        qbx::MessageScript script;
        const TItemListaMan fila = guarda(f, datManCompleto());
        // A second manifest that must outlive the deletion of the first.
        const TItemListaMan otro = guarda(f, datManCompleto(1, 1, 1));
        const TDatMan m = *f.man->LeeManifiesto(fila.AnioId, fila.NroId, true, k0);
        // This call and the next write more for the manifest after its first save, so the deletion
        // has to clear more than GuardaManifiesto stored.
        QVERIFY(f.man->GuardaRegPresMan(fila.AnioId, fila.NroId, QStringLiteral("01/03/2024"), QStringLiteral("7"),
                                        QStringLiteral("MAN-1"), QStringLiteral("R"), QStringLiteral("ok"), QString(),
                                        QStringLiteral("R"), k0));
        QVERIFY(f.man->GuardaSolTitulo(fila.AnioId, fila.NroId, 0, m.Titulos.at(0), QStringLiteral("m"), 6));
        QVERIFY(f.man->EliminaManifiesto(fila.AnioId, fila.NroId));
        for (const char* tabla :
             {"DATMAN", "DATMANH", "DATMANR", "DATMANT", "DATMANL", "DATMAND", "DATMANC", "DATMANI", "DATMANM"}) {
            QCOMPARE(f.cuenta(QLatin1String(tabla), fila.AnioId, fila.NroId, QString()), 0);
        }
        QVERIFY(f.man->LeeManifiesto(otro.AnioId, otro.NroId, true, k0));
        // Titles are numbered from 1, so this removes the only title of the other manifest; its
        // lines must go with it.
        QVERIFY(f.man->ProcesaEliminaTituloPres(otro.AnioId, otro.NroId, 1));
        QCOMPARE(f.man->ObtieneTotalTiulos(otro.AnioId, otro.NroId, k0), 0);
        QCOMPARE(f.cuenta(QStringLiteral("DATMANL"), otro.AnioId, otro.NroId), 0);
        QCOMPARE(errores(script), QStringList());
    }

    // The list loader counts titles on its own thread, through that thread's connection.
    void totalDeTitulosEnOtroHilo() {
        PluvexManFixture f;
        const TItemListaMan fila = guarda(f, datManCompleto(3, 1, 0));
        // Starting at -1 keeps a result that was never assigned apart from a real count of zero.
        int total = -1;
        int sinTabla = -1;
        std::thread hilo([&] {
            total = f.man->ObtieneTotalTiulos(fila.AnioId, fila.NroId, k0);
            // The quote and the condition must be taken as plain version text, which matches no
            // version and counts 0. Read as SQL, they would change the query or break it.
            sinTabla = f.man->ObtieneTotalTiulos(fila.AnioId, fila.NroId, QStringLiteral("x' OR 1=1 --"));
        });
        // The results are compared only after the join: the thread has finished writing them by
        // then, and the checks run on the test's own thread.
        hilo.join();
        QCOMPARE(total, 3);
        QCOMPARE(sinTabla, 0);
        // The title searched for is built anew and not taken from the list read, so it has to be
        // recognised by its content. Index 2 gives title number 3.
        QCOMPARE(TdmPluvexMan::ObtieneNroTitulo(f.man->LeeTitulos(fila.AnioId, fila.NroId, k0),
                                                datManCompleto(3, 1, 0).Titulos.at(2)),
                 3);
    }
};

// Supplies main() and runs the private slots in the order they are declared. The class has
// Q_OBJECT inside a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestPluvexManEscritura)
#include "test_pluvexman_escritura.moc"
