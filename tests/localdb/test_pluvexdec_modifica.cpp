// Rewriting a stored declaration by save options, its extra-data texts, and deleting it.
#include "pluvexdec_fixture.h"

#include "qbx_error.h"
#include "qbx_mensajes.h"

#include <QtTest/QtTest>

using namespace qbxtest;

namespace {

// Version key of the current declaration. Other versions, such as "-2" further down, are stored
// under the same year and number and differ just in this text.
const QString kCero = QStringLiteral("0");

// Counts the boxes titled ERROR that the script has recorded. The comparison yields a bool, which
// adds 0 or 1 to the count.
int errores(const qbx::MessageScript& script) {
    int n = 0;
    for (const auto& m : script.shown())
        n += m.titulo == QLatin1String("ERROR");
    return n;
}

// The rows of one version as text, table by table, to see what a rewrite touched.
QString huella(PluvexDecFixture& f, int anio, int numero, const QString& version) {
    // The tables come out in a fixed order, and the expected strings in the data rows must follow
    // it. The text holds row counts and no values, so a rewrite that changes values but not the
    // number of rows leaves it unchanged.
    QStringList partes;
    for (const char* tabla : {"DATDECL", "DATDECB", "DATDECD", "DATDECI", "DATDECV", "DATDECMT", "DATDECLIQ", "DATDECT",
                              "DATDECLIQMSJS", "DATDECP"})
        partes << QStringLiteral("%1=%2")
                      .arg(QLatin1String(tabla))
                      .arg(f.cuenta(QLatin1String(tabla), anio, numero, version));
    return partes.join(QLatin1Char(' '));
}

} // namespace

// Each test builds its own PluvexDecFixture, saves a declaration with GuardaDeclaracion and then
// changes or deletes it, so no test needs rows left by another. Results are checked by row counts
// (huella), by reading the record back and by direct SQL.
class TestPluvexDecModifica : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    // A rewrite by each option set leaves exactly the record's children in the tables it names
    // and the stored rows of the others.
    void reescribePorOpciones_data() {
        // The options travel as the plain number behind the option set, since a test column needs
        // a simple type; the test turns it back with TSaveOptionsSet::fromInt.
        QTest::addColumn<quint32>("opciones");
        QTest::addColumn<QString>("esperada");
        // Stored: 3 items, each with 2 documents, 2 data, 1 advantage and a liquidation of 3
        // taxes; header 2 documents, 2 data; 2 package lines; 1 transport means; liquidation of 2
        // taxes, 2 messages; 2 payments. The new record has 1 item, 1 line, no header documents,
        // 3 header data, 2 transport means, 1 payment and a liquidation of 1 tax.
        QTest::newRow("vacio") << 0u
                               << "DATDECL=3 DATDECB=2 DATDECD=8 DATDECI=8 DATDECV=3 DATDECMT=1 DATDECLIQ=4 "
                                  "DATDECT=11 DATDECLIQMSJS=2 DATDECP=1";
        // The counts are those of the new record. Documents: 1 item with 2 and none in the header
        // make 2. Data: 2 of the item and 3 of the header make 5. Taxes: 3 of the item and 1 of
        // the header liquidation make 4.
        QTest::newRow("9712") << 9712u
                              << "DATDECL=1 DATDECB=1 DATDECD=2 DATDECI=5 DATDECV=1 DATDECMT=2 DATDECLIQ=2 "
                                 "DATDECT=4 DATDECLIQMSJS=0 DATDECP=1";
        // An option's bit is its position in the enum. Here old and new rows mix: the documents
        // are 2 of the new item plus the 2 stored header ones, and the taxes are 3 of the new item
        // plus the 2 of the stored header liquidation, 5 in all.
        QTest::newRow("editor: items y medios")
            << ((1u << int(TSaveOptions::DATDECL)) | (1u << int(TSaveOptions::DATDECMT)))
            << "DATDECL=1 DATDECB=2 DATDECD=4 DATDECI=4 DATDECV=1 DATDECMT=2 DATDECLIQ=2 DATDECT=5 "
               "DATDECLIQMSJS=1 DATDECP=1";
    }
    // Saves a record of three items, adds what other calls write to the same row, and rewrites it
    // with a record that differs in each table. The counts then tell which tables were replaced
    // and which were left.
    void reescribePorOpciones() {
        QFETCH(quint32, opciones);
        QFETCH(QString, esperada);
        PluvexDecFixture f;
        qbx::MessageScript script;
        TDatDec dec = datDecCompleta(3);
        // Year and number 0 ask for a new declaration, and the row returned holds the key it got.
        // The calls below use that key.
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        // The note and the channel come from their own calls and are not in the new record, so a
        // rewrite that copied the whole header would lose them.
        f.dec->ActualizaObsDatDec(QStringLiteral("nota del usuario"), fila->AnioId, fila->NroId, kCero);
        f.dec->GuardaCanalAsignado(fila->AnioId, fila->NroId, QStringLiteral("R"), QStringLiteral("Ana"), kCero);

        // Regime 1000 marks the new header. The sizes of the lists are changed one by one so that
        // old and new rows give different counts.
        TDatDec nueva = datDecCompleta(1);
        nueva.Caratula->regimen = QStringLiteral("1000");
        nueva.Documentos.clear();
        nueva.InfoComp << nueva.InfoComp.at(0);
        nueva.Bultos->Lineas.removeLast();
        nueva.MediosTransporte << nueva.MediosTransporte.at(0);
        nueva.PagoDec.removeLast();
        nueva.Liquidacion->Tributos.removeLast();
        QVERIFY(
            f.dec->ModificaDeclaracion(fila->AnioId, fila->NroId, nueva, kCero, TSaveOptionsSet::fromInt(opciones)));
        QCOMPARE(errores(script), 0);
        QCOMPARE(huella(f, fila->AnioId, fila->NroId, kCero), esperada);

        // The header holds the record's values; what the rewrite does not own keeps its value.
        const auto leida = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, kCero, true);
        // This holds for the empty option set too: the options choose child tables, while the
        // header values are written on each rewrite.
        QCOMPARE(leida->Caratula->regimen, QStringLiteral("1000"));
        QCOMPARE(leida->Estatus, 5);
        QCOMPARE(leida->Canal, QStringLiteral("R"));
        QCOMPARE(leida->FechaAlta, dec.FechaAlta);
        QCOMPARE(f.consulta(QStringLiteral("SELECT OBSERVACIONES FROM DATDEC")), QStringLiteral("nota del usuario"));
        // The printable form stored with the first save must keep its length, as the rewrite is
        // not the one that stores forms.
        QCOMPARE(f.consulta(QStringLiteral("SELECT OCTET_LENGTH(POLIZA) FROM DATDEC")).toInt(), dec.Poliza.size());

        // With the other option sets the stored children are a mix of both records, so there is no
        // single record to compare with.
        if (opciones == 9712) {
            // A full rewrite reads back as the new record, but for what the rewrite leaves alone.
            const auto completa = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, kCero, false);
            // comoLeida gives the new record as a read would return it under this key. The fields
            // set below it are those that keep the value of the first save or of the later calls.
            TDatDec esperadaDec = comoLeida(nueva, fila->AnioId, fila->NroId);
            esperadaDec.Estatus = 5;
            esperadaDec.Canal = QStringLiteral("R");
            esperadaDec.Aforador = QStringLiteral("Ana");
            esperadaDec.FechaAlta = dec.FechaAlta;
            esperadaDec.Liquidacion->Mensajes.clear();
            // The header's invoice number belongs to ModificaFactura, so the rewrite leaves the
            // one of the first save.
            esperadaDec.Caratula->NroFactura = dec.Caratula->NroFactura;
            QCOMPARE(completa->ToJSON(), esperadaDec.ToJSON());
        }
    }

    // Two optional parts are missing from the new record and are treated differently: without
    // packages the stored ones are emptied, without a liquidation the stored one is kept.
    void reescribeSinBultosYSinLiquidacion() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(1);
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        TDatDec nueva = dec;
        nueva.Bultos.reset();
        nueva.Liquidacion.reset();
        QVERIFY(f.dec->ModificaDeclaracion(fila->AnioId, fila->NroId, nueva, kCero, TSaveOptionsSet::fromInt(9712)));
        // In SQL a NULL makes the whole concatenation NULL, so getting "[]" proves that the three
        // columns hold empty texts and not NULL.
        QCOMPARE(f.consulta(QStringLiteral(
                     "SELECT '[' || MANIFIESTO || TITULOTRANSPORTE || CANCELAGLOBAL || ']' FROM DATDEC")),
                 QStringLiteral("[]"));
        QCOMPARE(f.cuenta(QStringLiteral("DATDECB"), fila->AnioId, fila->NroId), 0);
        // Without a liquidation in the record the stored one stays.
        QCOMPARE(f.dec->ObtieneIdLiquidacion(fila->AnioId, fila->NroId, kCero), QStringLiteral("LIQ-777"));
    }

    void reescribeSoloSuVersion() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(2);
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        // Passing the existing year and number stores a second version under the same key instead
        // of a new declaration.
        f.dec->GuardaDeclaracion(dec, QStringLiteral("-2"), fila->AnioId, fila->NroId);
        const QString antes = huella(f, fila->AnioId, fila->NroId, kCero);
        TDatDec nueva = datDecCompleta(1);
        QVERIFY(f.dec->ModificaDeclaracion(fila->AnioId, fila->NroId, nueva, QStringLiteral("-2"),
                                           {TSaveOptions::DATDECL}));
        // Version "0" still has the counts of two items, although the children of "-2" under the
        // same year and number were replaced by those of one.
        QCOMPARE(huella(f, fila->AnioId, fila->NroId, kCero), antes);
        QCOMPARE(f.cuenta(QStringLiteral("DATDECL"), fila->AnioId, fila->NroId, QStringLiteral("-2")), 1);
    }

    // A rewrite that fails part-way leaves the stored version as it was.
    void errorAMitadDejaLaVersionComoEstaba() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(3);
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        const QString antes = huella(f, fila->AnioId, fila->NroId, kCero);
        const auto leidaAntes = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, kCero, false);

        TDatDec mala = datDecCompleta(3);
        // The third item repeats number 1, which the first item already has, so the rewrite fails
        // once it is under way and not before it starts.
        mala.Items[2].nroItem = 1;
        // Both records have three items, so the counts alone could hide a half-done rewrite. A
        // header left with 9999 would show in the comparison of the records.
        mala.Caratula->regimen = QStringLiteral("9999");
        {
            // This script ends with the block, so its box is not counted again in the one declared
            // for the second half.
            qbx::MessageScript script;
            QVERIFY(
                !f.dec->ModificaDeclaracion(fila->AnioId, fila->NroId, mala, kCero, TSaveOptionsSet::fromInt(9712)));
            // Here the rewrite owns its transaction: it undoes the work, shows one box and answers
            // false.
            QCOMPARE(errores(script), 1);
        }
        QVERIFY(!f.dat->InTransaction());
        QCOMPARE(huella(f, fila->AnioId, fila->NroId, kCero), antes);
        const auto leidaDespues = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, kCero, false);
        // Compares the values as well, which the row counts can't do.
        QVERIFY(*leidaDespues == *leidaAntes);

        // Inside a caller's transaction the error goes back to the caller without a box.
        qbx::MessageScript script;
        f.dat->BeginTransaction();
        bool lanzo = false;
        try {
            f.dec->ModificaDeclaracion(fila->AnioId, fila->NroId, mala, kCero, TSaveOptionsSet::fromInt(9712));
        } catch (const qbx::Error&) {
            lanzo = true;
        }
        // The caller opened the transaction and has to undo it. The checks come after this line
        // because a failed QVERIFY leaves the function at once and would skip it.
        f.dat->BackoutTransaction();
        QVERIFY(lanzo);
        QCOMPARE(errores(script), 0);
        QCOMPARE(huella(f, fila->AnioId, fila->NroId, kCero), antes);
    }

    // The extra-data updates raise their error inside a caller's transaction (no box), so the
    // caller does not commit a document without them; as owners they show it once.
    void datosExtra() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(1);
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        // The text has characters outside ASCII on purpose. In UTF-8 it would take six bytes more
        // than it has characters: two more for the euro sign, two for the dash and one for each
        // accented letter.
        const QString texto = QStringLiteral("{\"guia\":\"Año €5 – café\"}");
        QVERIFY(f.dec->ModificaDatosExtra(fila->AnioId, fila->NroId, kCero, QStringLiteral("G-1"),
                                          QStringLiteral("F-9"), texto));
        // Guide and invoice are then replaced one at a time. The checks below show that each call
        // changes its own number and text and leaves the extra data as they were.
        f.dec->ModificaGuia(fila->AnioId, fila->NroId, kCero, QStringLiteral("G-2"), QStringLiteral("guía"));
        f.dec->ModificaFactura(fila->AnioId, fila->NroId, kCero, QStringLiteral("F-10"), QStringLiteral("factura ñ"));
        const auto leida = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, false, kCero, false);
        QCOMPARE(leida->DatosExtra, texto);
        QCOMPARE(leida->DatosGuia, QStringLiteral("guía"));
        QCOMPARE(leida->DatosFactura, QStringLiteral("factura ñ"));
        QCOMPARE(leida->NroGuia, QStringLiteral("G-2"));
        QCOMPARE(leida->NroFactura, QStringLiteral("F-10"));
        // The invoice number is read back in two places, the record and its header, and one call
        // has to update both.
        QCOMPARE(leida->Caratula->NroFactura, QStringLiteral("F-10"));
        // Single bytes in the 8-bit code page: the euro sign is one byte.
        QCOMPARE(f.consulta(QStringLiteral("SELECT OCTET_LENGTH(DATOSEXTRA) FROM DATDEC")).toInt(), texto.size());

        // A guide number longer than its column makes the update fail.
        const QString largo(60, QLatin1Char('9'));
        qbx::MessageScript script;
        f.dec->ModificaGuia(fila->AnioId, fila->NroId, kCero, largo, QStringLiteral("x"));
        QCOMPARE(errores(script), 1);
        QVERIFY(!f.dat->InTransaction());
        // The extra data answer whether they were stored, so a save can keep its editor unsaved.
        script.clear();
        // The invoice number and the text would fit, but the guide does not, and the update is all
        // or nothing: the old extra data must still be there.
        QVERIFY(!f.dec->ModificaDatosExtra(fila->AnioId, fila->NroId, kCero, largo, QStringLiteral("F-11"),
                                           QStringLiteral("{}")));
        QCOMPARE(errores(script), 1);
        QCOMPARE(f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, false, kCero, false)->DatosExtra, texto);
        script.clear();
        f.dat->BeginTransaction();
        bool lanzo = false;
        try {
            f.dec->ModificaGuia(fila->AnioId, fila->NroId, kCero, largo, QStringLiteral("x"));
        } catch (const qbx::Error&) {
            lanzo = true;
        }
        f.dat->BackoutTransaction();
        QVERIFY(lanzo);
        QCOMPARE(errores(script), 0);
    }

    // Deletes one declaration that has two versions and rows in related tables, next to a second
    // one that must survive.
    void eliminaDeclaracionCompleta() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(2);
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        const auto otra = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        f.dec->GuardaDeclaracion(dec, QStringLiteral("-2"), fila->AnioId, fila->NroId);
        f.ejecuta(QStringLiteral("INSERT INTO DATDECH (ANIOID, NROID, ACCION) VALUES (%1, %2, 'X')")
                      .arg(fila->AnioId)
                      .arg(fila->NroId));
        f.ejecuta(QStringLiteral("INSERT INTO DATDECM (ANIOID, NROID, IDSOLICITUD, TIPO) VALUES (%1, %2, '-2', 14)")
                      .arg(fila->AnioId)
                      .arg(fila->NroId));
        f.ejecuta(QStringLiteral("INSERT INTO DATDEC_POLC (ANIOID, NROID) VALUES (%1, %2)")
                      .arg(fila->AnioId)
                      .arg(fila->NroId));
        // Unlike the rows above, this one is expected to stay after the deletion.
        f.ejecuta(QStringLiteral("INSERT INTO DATDECE (ANIOID, NROID, EVENTOID) VALUES (%1, %2, 1)")
                      .arg(fila->AnioId)
                      .arg(fila->NroId));
        // Invoices of value declarations used in it (the table exists with the value declarations).
        if (f.consulta(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'DECVALF'")) ==
            QLatin1String("0"))
            f.ejecuta(
                QStringLiteral("CREATE TABLE DECVALF (ANIOID INTEGER, NROID INTEGER, PROVID INTEGER, FACTID INTEGER, "
                               "ANIOIDDEC INTEGER, NROIDDEC INTEGER)"));
        // Invoices 1 and 2 point to the declaration to delete, and invoice 3 to the one that
        // stays.
        for (int n = 1; n <= 2; ++n)
            f.ejecuta(QStringLiteral("INSERT INTO DECVALF (ANIOID, NROID, PROVID, FACTID, ANIOIDDEC, NROIDDEC) "
                                     "VALUES (2024, 1, 1, %1, %2, %3)")
                          .arg(n)
                          .arg(fila->AnioId)
                          .arg(fila->NroId));
        f.ejecuta(QStringLiteral("INSERT INTO DECVALF (ANIOID, NROID, PROVID, FACTID, ANIOIDDEC, NROIDDEC) "
                                 "VALUES (2024, 1, 1, 3, %1, %2)")
                      .arg(otra->AnioId)
                      .arg(otra->NroId));

        QVERIFY(f.dec->EliminaDeclaracion(fila->AnioId, fila->NroId));
        // Looking for the number alone, without a version, covers "0" and "-2" together.
        for (const char* tabla :
             {"DATDEC", "DATDECL", "DATDECD", "DATDECLIQ", "DATDECT", "DATDECP", "DATDECH", "DATDECM", "DATDEC_POLC"})
            QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NROID = %2")
                                    .arg(QLatin1String(tabla))
                                    .arg(fila->NroId)),
                     QStringLiteral("0"));
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECE")), QStringLiteral("1"));
        // The invoices themselves are kept, and just their link is set to 0. The inner query sorts
        // by FACTID so that the list has a fixed order: 0, 0 and the number of the other
        // declaration.
        QCOMPARE(
            f.consulta(QStringLiteral("SELECT LIST(NROIDDEC) FROM (SELECT NROIDDEC FROM DECVALF ORDER BY FACTID)")),
            QStringLiteral("0,0,%1").arg(otra->NroId));
        QVERIFY(f.dec->LeeDeclaracion(otra->AnioId, otra->NroId, true, kCero, false));
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(TestPluvexDecModifica)
#include "test_pluvexdec_modifica.moc"
