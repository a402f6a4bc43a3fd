// History rows, customs events, and the customs answers applied to a declaration's requests.
#include "pluvexdec_fixture.h"

#include "qbx_datdec_stream.h"
#include "qbx_error.h"
#include "qbx_mensajes.h"
#include "qbx_zip.h"

#include <QtCore/QBuffer>
#include <QtTest/QtTest>

using namespace qbxtest;

namespace {

// The version key, IDSOLICITUD, of a declaration's current content. Other versions share its year
// and number and differ in this key.
const QString kCero = QStringLiteral("0");
// The key of a proposed content that has no request id yet; once the request is filed or accepted,
// its version and its DATDECM row carry the id instead.
const QString kRect = QStringLiteral("-2");

// Counts only the boxes titled ERROR, adding each comparison as 0 or 1. The script has to exist
// before the call under test, which is why the tests create it near the top.
int errores(const qbx::MessageScript& script) {
    int n = 0;
    for (const auto& m : script.shown())
        n += m.titulo == QLatin1String("ERROR");
    return n;
}

// Row counts of one version in its eleven tables, as in DATDEC=1 DATDECL=3. Equal texts before and
// after mean that no rows came or went; changed contents do not show, so the tests also compare
// regimen and forma. Requests (DATDECM) and history (DATDECH) are not included and are checked
// apart.
QString huella(PluvexDecFixture& f, int anio, int nro, const QString& version) {
    QStringList partes;
    for (const char* tabla : {"DATDEC", "DATDECL", "DATDECB", "DATDECD", "DATDECI", "DATDECV", "DATDECMT", "DATDECLIQ",
                              "DATDECT", "DATDECLIQMSJS", "DATDECP"})
        partes << QStringLiteral("%1=%2")
                      .arg(QLatin1String(tabla))
                      .arg(f.cuenta(QLatin1String(tabla), anio, nro, version));
    return partes.join(QLatin1Char(' '));
}

// The declaration held in a history snapshot, or none.
std::optional<TDatDec> leeInstantanea(const QByteArray& bytes) {
    // A snapshot is a zip around the container stream, so it is undone in two stages. Either one
    // can end in no declaration: the unzip, tested here, or the stream reader, whose result is
    // returned as it comes.
    const std::optional<QByteArray> contenedor = qbx::UnzipEntradas(bytes, 64 * 1024 * 1024);
    if (!contenedor)
        return std::nullopt;
    QByteArray datos = *contenedor;
    QBuffer buffer(&datos);
    buffer.open(QIODevice::ReadOnly);
    return qbx::LeeDatDecStream(buffer, true);
}

// The record as the container gives it back.
TDatDec porContenedor(const TDatDec& dec) {
    // Serves as the expected side when a snapshot is compared: both declarations have then been
    // through the same writing and reading, so a difference caused by the container itself does
    // not count as an error.
    QByteArray datos;
    QBuffer buffer(&datos);
    buffer.open(QIODevice::ReadWrite);
    qbx::EscribeDatDecStream(buffer, dec, true);
    // Writing leaves the position at the end; without going back to the start the reader would
    // find nothing.
    buffer.seek(0);
    return *qbx::LeeDatDecStream(buffer, true);
}

// A stored declaration with a rectification pending as "-2": the current content has regimen
// 4000 and three items, the proposed one regimen 1000 and one item; each has its own form.
struct ConRectificacion {
    // The type of the request must be repeated in the later calls for it: as consultas shows, a
    // request saved under type 12 is not found under 13.
    explicit ConRectificacion(PluvexDecFixture& f, int tipo = 12) {
        original = datDecCompleta(3);
        original.Poliza = QByteArray("forma original");
        // Year and number 0 let the store assign them; the returned row gives the real ones, which
        // the rest of the test needs to address the declaration.
        const auto fila = f.dec->GuardaDeclaracion(original, kCero, 0, 0);
        anio = fila->AnioId;
        nro = fila->NroId;
        nueva = datDecCompleta(1);
        // Regimen, item count and form all differ from the original's, so that after a swap each
        // part can be traced to the content it came from.
        nueva.Caratula->regimen = QStringLiteral("1000");
        nueva.Poliza = QByteArray("forma rectificada");
        QVERIFY(f.dec->GuardaRectificacion(anio, nro, tipo, nueva, QStringLiteral("corrige peso"), TSaveOptionsSet{}));
    }
    TDatDec original, nueva;
    int anio = 0, nro = 0;
};

// Filters by version alone, so it is only meaningful while the database holds one declaration with
// that version, as in these tests.
QString regimen(PluvexDecFixture& f, const QString& version) {
    return f.consulta(QStringLiteral("SELECT REGIMEN FROM DATDEC WHERE IDSOLICITUD = '%1'").arg(version));
}
QString forma(PluvexDecFixture& f, const QString& version) {
    // The form is cast to text of 40 characters, enough for the short forms given in
    // ConRectificacion.
    return f.consulta(
        QStringLiteral("SELECT CAST(POLIZA AS VARCHAR(40)) FROM DATDEC WHERE IDSOLICITUD = '%1'").arg(version));
}

} // namespace

// The tests follow a rectification through the store: GuardaDeclaracion saves the current content
// as "0", GuardaRectificacion the proposal as "-2", GuardaSolicitudRectificacion files it under
// the authority's id, and AplicaRectificacion closes it with the answer. Acceptance swaps the
// contents, refusal only marks the request. Each test has a database of its own, so none relies on
// another having run.
class TestPluvexDecHistorico : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    void agregaHistorico_data() {
        QTest::addColumn<QString>("nroTrans");
        QTest::addColumn<QByteArray>("datos");
        QTest::addColumn<QString>("esperada"); // NROTRANS|snapshot length, or empty when it fails
        // An empty number is stored as 0 and empty data as null: the length then reads as nothing
        // after the bar, where an empty but present value would read 0|0.
        QTest::newRow("sin numero, sin datos") << QString() << QByteArray() << QStringLiteral("0|");
        QTest::newRow("numero y datos") << QStringLiteral("12345") << QByteArray("abc") << QStringLiteral("12345|3");
        // NROTRANS takes whole numbers only, so 12A must be refused and not cut down to 12.
        QTest::newRow("numero no entero") << QStringLiteral("12A") << QByteArray("abc") << QString();
    }
    void agregaHistorico() {
        QFETCH(QString, nroTrans);
        QFETCH(QByteArray, datos);
        QFETCH(QString, esperada);
        PluvexDecFixture f;
        qbx::MessageScript script;
        f.dec->AgregaHistorico(2026, 5, QStringLiteral("ACCION"), QStringLiteral("desc"), QStringLiteral("e1\r\ne2"),
                               QStringLiteral("2026-12-01"), nroTrans, datos);
        // With no transaction open, the method runs its own and reports a failure in one box
        // instead of throwing, so the call above needs no catch.
        QCOMPARE(errores(script), esperada.isEmpty() ? 1 : 0);
        QCOMPARE(f.dat->InTransaction(), false);
        if (esperada.isEmpty()) {
            // The failure has to undo everything: not even a row without its number may stay.
            QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECH")), QStringLiteral("0"));
            return;
        }
        QCOMPARE(
            f.consulta(QStringLiteral("SELECT NROTRANS || '|' || COALESCE(OCTET_LENGTH(BINDATA), '') FROM DATDECH")),
            esperada);
        // The five fields are joined without separators: 2026, 5, ACCION, desc and the date. A
        // null in any of them would make the whole text null and fail the comparison.
        QCOMPARE(f.consulta(
                     QStringLiteral("SELECT ANIOID || NROID || ACCION || DESCRICPION || FECHAHORATRANS FROM DATDECH")),
                 QStringLiteral("20265ACCIONdesc2026-12-01"));
        // The line break between the two errors must come back unchanged, as CR and LF.
        QCOMPARE(f.consulta(QStringLiteral("SELECT CAST(ERRORES AS VARCHAR(20)) FROM DATDECH")),
                 QStringLiteral("e1\r\ne2"));
    }

    // Inside a caller's transaction the failure goes back to the caller, without a box.
    void agregaHistoricoEnTransaccionDelLlamador() {
        PluvexDecFixture f;
        qbx::MessageScript script;
        QVERIFY(f.dat->BeginTransaction());
        QVERIFY_THROWS_EXCEPTION(qbx::Error, f.dec->AgregaHistorico(1, 1, QStringLiteral("A"), QStringLiteral("d"),
                                                                    QString(), QString(), QStringLiteral("12A")));
        // The failed call must not end a transaction it did not start; undoing it is left to the
        // caller, as the next line does.
        QVERIFY(f.dat->InTransaction());
        f.dat->BackoutTransaction();
        QCOMPARE(errores(script), 0);
    }

    void eventos() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(1);
        // The answer saved below carries no registration number; LeeEventosDec has to take it from
        // the declaration, and this value makes that visible.
        dec.IdRegistro = QStringLiteral("RG-55");
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        const int anio = fila->AnioId, nro = fila->NroId;
        // A declaration without events gives no answer at all, not one with an empty list.
        QVERIFY(!f.dec->LeeEventosDec(anio, nro).has_value());

        TEvtDuaResp resp;
        resp.SetindLiqPendiente(QStringLiteral("S"));
        for (int i = 1; i <= 3; ++i) {
            TEventos ev;
            ev.SetfechaEvento(QStringLiteral("2026-12-0%1").arg(i));
            ev.SettipoUsuario(QStringLiteral("U%1").arg(i));
            ev.SettipoEvento(QStringLiteral("E%1").arg(i));
            resp.Eventos << ev;
        }
        f.dec->GuardaEventosDec(anio, nro, resp);
        // The events are numbered from 1 in the order of the answer. The pending-liquidation mark
        // belongs to the whole answer and is written in the first row only, hence 1:S: but 2:: and
        // 3::. In the others it must be an empty text: a null would make the joined entry null and
        // LIST would skip it.
        QCOMPARE(
            f.consulta(QStringLiteral("SELECT LIST(EVENTOID || ':' || LIQPENDIENTE || ':' || FEVENTO || ':' || USUARIO "
                                      "|| ':' || TXTEVENTO, ',') FROM (SELECT * FROM DATDECE ORDER BY EVENTOID)")),
            QStringLiteral("1:S:2026-12-01:U1:E1,2::2026-12-02:U2:E2,3::2026-12-03:U3:E3"));
        const auto leida = f.dec->LeeEventosDec(anio, nro);
        QVERIFY(leida.has_value());
        // This and the registration date come from the stored declaration, as the saved answer had
        // neither.
        QCOMPARE(leida->declaracion, QStringLiteral("RG-55"));
        QCOMPARE(leida->fechaRegistro, dec.FechaRegistro);
        QCOMPARE(leida->indLiqPendiente, QStringLiteral("S"));
        QCOMPARE(leida->Eventos.size(), 3);
        QCOMPARE(leida->Eventos.at(2).tipoEvento, QStringLiteral("E3"));
        QCOMPARE(leida->Eventos.at(1).fechaEvento, QStringLiteral("2026-12-02"));

        // A new answer replaces them all; one without events only deletes.
        resp.Eventos.removeLast();
        f.dec->GuardaEventosDec(anio, nro, resp);
        QCOMPARE(f.dec->LeeEventosDec(anio, nro)->Eventos.size(), 2);
        // Saving an answer without events leaves the declaration as it was before the first one,
        // so the read again finds nothing.
        f.dec->GuardaEventosDec(anio, nro, TEvtDuaResp{});
        QVERIFY(!f.dec->LeeEventosDec(anio, nro).has_value());
    }

    // A denial or an annulment marks the request and adds a history row; no version changes.
    void rectificacionRechazada_data() {
        QTest::addColumn<QString>("aceptada");
        QTest::addColumn<QString>("descripcion");
        // The letter of the answer decides the outcome: N denies and C annuls. It is kept as it is
        // in ACEPTADA, and the history text ends with the request's id in brackets.
        QTest::newRow("denegada") << QStringLiteral("N") << QStringLiteral("Rectificación denegada.(R-9)");
        QTest::newRow("anulada") << QStringLiteral("C") << QStringLiteral("Rectificación anulada.(R-9)");
    }
    void rectificacionRechazada() {
        QFETCH(QString, aceptada);
        QFETCH(QString, descripcion);
        PluvexDecFixture f;
        qbx::MessageScript script;
        ConRectificacion r(f, 13);
        // Files the proposal under R-9 first, since the answer that follows refers to the request
        // by that id.
        QVERIFY(f.dec->GuardaSolicitudRectificacion(r.anio, r.nro, 13, QStringLiteral("R-9"), QString(), QString(),
                                                    QString()));
        // Taken once the request is filed, so the comparison at the end covers only what the
        // refusal does.
        const QString cero = huella(f, r.anio, r.nro, kCero), copia = huella(f, r.anio, r.nro, QStringLiteral("R-9"));
        TDatDec nueva = r.nueva;
        QVERIFY(f.dec->AplicaRectificacion(r.anio, r.nro, nueva, r.original, 13, QString(), QString(), QString(),
                                           nullptr, aceptada, QStringLiteral("R-9")));
        QCOMPARE(errores(script), 0);
        QCOMPARE(f.consulta(QStringLiteral("SELECT ACEPTADA FROM DATDECM")), aceptada);
        // The newest row is the refusal; creating the request has already left rows of its own
        // before it.
        QCOMPARE(f.consulta(QStringLiteral("SELECT DESCRICPION FROM DATDECH ORDER BY FECHAALTA DESC ROWS 1")),
                 descripcion);
        // A refusal replaces no content, so there is no former version to keep in a snapshot.
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECH WHERE BINDATA IS NOT NULL")),
                 QStringLiteral("0"));
        QCOMPARE(huella(f, r.anio, r.nro, kCero), cero);
        QCOMPARE(huella(f, r.anio, r.nro, QStringLiteral("R-9")), copia);
        // huella only counts rows, so this confirms that the content of "0" is still the original
        // one, with regimen 4000.
        QCOMPARE(regimen(f, kCero), QStringLiteral("4000"));
    }

    // Accepted at once: "0" gets the new content, the former one is filed under the answer's
    // liquidation id with the request row, the forms swap, and the history keeps a readable
    // snapshot of the former content, newest first.
    void rectificacionAceptadaDeInmediato() {
        PluvexDecFixture f;
        qbx::MessageScript script;
        ConRectificacion r(f, 12);
        TDatDecResp resp;
        TLiqDec liq;
        liq.SetexternalAppLiqId(QStringLiteral("LQ-2026-01"));
        resp.SetLiquidacion(liq);
        // A copy, because the call writes into it: afterwards it carries the liquidation of the
        // answer. r.nueva stays as it was saved.
        TDatDec nueva = r.nueva;
        // The last argument "0" means that the request has no id of its own yet, so the version
        // takes the one in the answer's liquidation.
        QVERIFY(f.dec->AplicaRectificacion(r.anio, r.nro, nueva, r.original, 12, QStringLiteral("2026-12-02 08:00"),
                                           QStringLiteral("4711"), QStringLiteral("aceptada"), &resp,
                                           QStringLiteral("S"), kCero));
        QCOMPARE(errores(script), 0);
        const QString id = QStringLiteral("LQ-2026-01");
        QCOMPARE(nueva.Liquidacion->externalAppLiqId, id);

        QCOMPARE(regimen(f, kCero), QStringLiteral("1000"));
        QCOMPARE(f.cuenta(QStringLiteral("DATDECL"), r.anio, r.nro, kCero), 1);
        // The former content has moved whole to the new id: regimen 4000 and its three items,
        // against regimen 1000 and one item now under "0".
        QCOMPARE(regimen(f, id), QStringLiteral("4000"));
        QCOMPARE(f.cuenta(QStringLiteral("DATDECL"), r.anio, r.nro, id), 3);
        QCOMPARE(f.consulta(QStringLiteral("SELECT TIPODEC FROM DATDEC WHERE IDSOLICITUD = 'LQ-2026-01'")),
                 QStringLiteral("S"));
        // The pending version is used up; if it remained, the declaration would still seem to have
        // a proposal waiting.
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDEC WHERE IDSOLICITUD = '-2'")),
                 QStringLiteral("0"));
        QCOMPARE(forma(f, kCero), QStringLiteral("forma rectificada"));
        QCOMPARE(forma(f, id), QStringLiteral("forma original"));
        // The request row follows the version from "-2" to the new id and takes in the answer's
        // transaction number, date and text.
        QCOMPARE(f.consulta(QStringLiteral("SELECT IDSOLICITUD || '|' || ACEPTADA || '|' || NROTRANSACCION || '|' || "
                                           "FECHAHORATRANS || '|' || TEXTO FROM DATDECM")),
                 id + QStringLiteral("|S|4711|2026-12-02 08:00|aceptada"));
        // Asked for version "0", the store gives the id of the answer, so the liquidation was
        // saved with the new content and not only set in memory.
        QCOMPARE(f.dec->ObtieneIdLiquidacion(r.anio, r.nro, kCero), id);

        // Newest first: the acceptance, then the creation of the request.
        auto q = f.dat->CreateQuery(QStringLiteral("SELECT DESCRICPION, BINDATA FROM DATDECH ORDER BY FECHAALTA DESC"));
        // The query is opened and read inside this transaction, and closed before it ends.
        QVERIFY(f.dat->BeginTransaction());
        q->Open();
        QCOMPARE(q->FieldByName(QStringLiteral("DESCRICPION")).AsString(),
                 QStringLiteral("Rectificación aceptada con éxito.(LQ-2026-01)"));
        // The snapshot is read before Next, while the query still stands on the acceptance row.
        const auto instantanea = leeInstantanea(q->FieldByName(QStringLiteral("BINDATA")).AsBytes());
        q->Next();
        QCOMPARE(q->FieldByName(QStringLiteral("DESCRICPION")).AsString(),
                 QStringLiteral("Solicitud de rectificación creada con éxito."));
        q->Close();
        f.dat->EndTransaction();
        QVERIFY(instantanea.has_value());
        // The snapshot must hold the content before the change, r.original. Comparing the JSON
        // covers the fields it carries in one go.
        QCOMPARE(instantanea->ToJSON(), porContenedor(r.original).ToJSON());
    }

    // Without a liquidation id in the answer the request gets a generated id.
    void aceptadaSinIdDeLiquidacion() {
        PluvexDecFixture f;
        ConRectificacion r(f, 12);
        TDatDec nueva = r.nueva;
        QVERIFY(f.dec->AplicaRectificacion(r.anio, r.nro, nueva, r.original, 12, QString(), QString(), QString(),
                                           nullptr, QStringLiteral("S"), kCero));
        // The database has a single request, so no filter is needed. The generated id may be
        // neither "0" nor "-2", as these already name the current and the pending version.
        const QString id = f.consulta(QStringLiteral("SELECT IDSOLICITUD FROM DATDECM"));
        QVERIFY(!id.isEmpty() && id != kRect && id != kCero);
        QCOMPARE(regimen(f, id), QStringLiteral("4000"));
    }

    // Accepted by the authority after the request was filed under its id: that version ends with
    // the former content and form, "0" with the new ones.
    void rectificacionAceptadaConId() {
        PluvexDecFixture f;
        qbx::MessageScript script;
        ConRectificacion r(f, 14);
        // From here on the proposal is stored as SOL-77 instead of "-2", so on acceptance this
        // version and "0" have to exchange contents.
        QVERIFY(f.dec->GuardaSolicitudRectificacion(r.anio, r.nro, 14, QStringLiteral("SOL-77"), QString(), QString(),
                                                    QString()));
        TDatDec nueva = r.nueva;
        // No answer record is passed, so the id comes from the last argument.
        QVERIFY(f.dec->AplicaRectificacion(r.anio, r.nro, nueva, r.original, 14, QString(), QString(), QString(),
                                           nullptr, QStringLiteral("S"), QStringLiteral("SOL-77")));
        QCOMPARE(errores(script), 0);
        QCOMPARE(regimen(f, kCero), QStringLiteral("1000"));
        QCOMPARE(regimen(f, QStringLiteral("SOL-77")), QStringLiteral("4000"));
        // Three items under the request's id show that the lines were exchanged too, not just the
        // header with its regimen.
        QCOMPARE(f.cuenta(QStringLiteral("DATDECL"), r.anio, r.nro, QStringLiteral("SOL-77")), 3);
        QCOMPARE(forma(f, kCero), QStringLiteral("forma rectificada"));
        QCOMPARE(forma(f, QStringLiteral("SOL-77")), QStringLiteral("forma original"));
        QCOMPARE(f.consulta(QStringLiteral("SELECT IDSOLICITUD || ACEPTADA FROM DATDECM")), QStringLiteral("SOL-77S"));
        // Exactly one acceptance row, and with a snapshot; a refused request leaves none.
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECH WHERE DESCRICPION = "
                                           "'Rectificación aceptada con éxito.(SOL-77)' AND BINDATA IS NOT NULL")),
                 QStringLiteral("1"));
    }

    // A failure half-way leaves versions, request and history as they were.
    void rectificacionFallidaNoCambiaNada() {
        PluvexDecFixture f;
        qbx::MessageScript script;
        ConRectificacion r(f, 12);
        // The answer's id already names a stored version: the move cannot be made.
        TDatDec otra = datDecCompleta(1);
        // Saved with the year and number of the existing declaration, so OCUPADO becomes another
        // version of it and the key the move needs is taken.
        f.dec->GuardaDeclaracion(otra, QStringLiteral("OCUPADO"), r.anio, r.nro);
        // Measured after adding OCUPADO and before the call, so any difference later comes from
        // the failed attempt.
        const QString cero = huella(f, r.anio, r.nro, kCero), copia = huella(f, r.anio, r.nro, kRect);
        const QString historia = f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECH"));
        TDatDecResp resp;
        TLiqDec liq;
        liq.SetexternalAppLiqId(QStringLiteral("OCUPADO"));
        resp.SetLiquidacion(liq);
        TDatDec nueva = r.nueva;
        // The failure is reported by the result and by one box, with no exception reaching the
        // caller.
        QVERIFY(!f.dec->AplicaRectificacion(r.anio, r.nro, nueva, r.original, 12, QString(), QString(), QString(),
                                            &resp, QStringLiteral("S"), kCero));
        QCOMPARE(errores(script), 1);
        QCOMPARE(huella(f, r.anio, r.nro, kCero), cero);
        QCOMPARE(huella(f, r.anio, r.nro, kRect), copia);
        QCOMPARE(regimen(f, kCero), QStringLiteral("4000"));
        QCOMPARE(forma(f, kCero), QStringLiteral("forma original"));
        // The request must still be pending: version "-2" and state P, as GuardaRectificacion left
        // it.
        QCOMPARE(f.consulta(QStringLiteral("SELECT IDSOLICITUD || ACEPTADA FROM DATDECM")), QStringLiteral("-2P"));
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECH")), historia);
        // The failed call has to close its own transaction, or the next operation on the module
        // would run inside it.
        QCOMPARE(f.dat->InTransaction(), false);
    }

    // A known reference is renamed, a new one appended; item documents are appended to their item.
    void aplicaAsociacion() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(2);
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        const QString conocida = dec.Documentos.at(0).referencia;
        // Noted before dec is handed to the call, to count the added documents from the state that
        // was stored.
        const qsizetype cabecera = dec.Documentos.size(), delItem = dec.Items.at(1).Documentos.size();

        TAsocDoc asoc;
        TDocumento renombra;
        renombra.SetcodDocumento(dec.Documentos.at(0).codDocumento);
        renombra.Setreferencia(conocida);
        // The document is found by its code and its present reference; the new reference then
        // takes the place of the old one.
        renombra.SetreferenciaNueva(QStringLiteral("REF-NUEVA"));
        TDocumento agrega;
        agrega.SetcodDocumento(QStringLiteral("002"));
        agrega.Setreferencia(QStringLiteral("DVA-9"));
        // For a header document that is not yet in the declaration the new reference is dropped:
        // it is added as DVA-9, and its referenciaNueva reads back empty.
        agrega.SetreferenciaNueva(QStringLiteral("ignorada"));
        agrega.Setpresencia(QStringLiteral("S"));
        asoc.Documentos << renombra << agrega;
        TDocumentoItem itemDoc;
        itemDoc.nroItem = dec.Items.at(1).nroItem;
        itemDoc.SetcodDocumento(QStringLiteral("900"));
        // The item has no document with this reference, so one is added. Unlike in the header, it
        // takes the new reference, CERT-1, as its own.
        itemDoc.Setreferencia(QStringLiteral("VIEJA"));
        itemDoc.SetreferenciaNueva(QStringLiteral("CERT-1"));
        itemDoc.Setpresencia(QStringLiteral("N"));
        TDocumentoItem sinItem = itemDoc;
        // No item has number 999: this entry is passed over and the call still succeeds.
        sinItem.nroItem = 999;
        asoc.DocumentosItem << itemDoc << sinItem;

        QVERIFY(f.dec->AplicaAsocDocumentos(fila->AnioId, fila->NroId, dec, asoc, QString(), QString(), QString()));
        // Read back from the database, so the checks cover what was stored and not only the record
        // in memory.
        const auto leida = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, false, kCero, false);
        QCOMPARE(leida->Documentos.size(), cabecera + 1);
        QCOMPARE(leida->Documentos.at(0).referencia, QStringLiteral("REF-NUEVA"));
        QCOMPARE(leida->Documentos.at(0).referenciaNueva, QString());
        QCOMPARE(leida->Documentos.last().referencia, QStringLiteral("DVA-9"));
        QCOMPARE(leida->Documentos.last().referenciaNueva, QString());
        QCOMPARE(leida->Items.at(1).Documentos.size(), delItem + 1);
        QCOMPARE(leida->Items.at(1).Documentos.last().referencia, QStringLiteral("CERT-1"));
        QCOMPARE(leida->Items.at(1).Documentos.last().presencia, QStringLiteral("N"));
        // The first item keeps its count, so neither the document of the other item nor the one
        // for item 999 ended up here.
        QCOMPARE(leida->Items.at(0).Documentos.size(), dec.Items.at(0).Documentos.size());
    }

    // A document sent again with presence "N" keeps its reference, one re-referenced in an item is
    // renamed in place, and a new document sharing another's reference leaves that one alone.
    void asociacionNoPierdeNiDuplica() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(2);
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        // Copies, not references: the expected values must stay fixed whatever the call does to
        // dec.
        const TDocumento cabecera0 = dec.Documentos.at(0);
        const TDocumento delItem0 = dec.Items.at(1).Documentos.at(0);
        const qsizetype cabecera = dec.Documentos.size(), delItem = dec.Items.at(1).Documentos.size();

        TAsocDoc asoc;
        TDocumento presencia;
        presencia.SetcodDocumento(cabecera0.codDocumento);
        presencia.Setreferencia(cabecera0.referencia);
        // An empty new reference means there is nothing to rename. Writing it over the old one
        // would leave the document without any.
        presencia.SetreferenciaNueva(QString());
        presencia.Setpresencia(QStringLiteral("N"));
        TDocumento otraClase;
        // Same reference as the first document but another code. Both have to match, so this is a
        // new document and the first must not be taken for it.
        otraClase.SetcodDocumento(QStringLiteral("777"));
        otraClase.Setreferencia(cabecera0.referencia);
        otraClase.Setpresencia(QStringLiteral("S"));
        asoc.Documentos << presencia << otraClase;
        TDocumentoItem renombra;
        renombra.nroItem = dec.Items.at(1).nroItem;
        renombra.SetcodDocumento(delItem0.codDocumento);
        renombra.Setreferencia(delItem0.referencia);
        renombra.SetreferenciaNueva(QStringLiteral("REF-ITEM-NUEVA"));
        renombra.Setpresencia(QStringLiteral("S"));
        asoc.DocumentosItem << renombra;

        QVERIFY(f.dec->AplicaAsocDocumentos(fila->AnioId, fila->NroId, dec, asoc, QString(), QString(), QString()));
        const auto leida = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, false, kCero, false);
        // Two header documents were sent and only one is new, so the count grows by one; the other
        // was updated where it stood.
        QCOMPARE(leida->Documentos.size(), cabecera + 1);
        QCOMPARE(leida->Documentos.at(0).referencia, cabecera0.referencia);
        QCOMPARE(leida->Documentos.at(0).presencia, QStringLiteral("N"));
        QCOMPARE(leida->Documentos.last().codDocumento, QStringLiteral("777"));
        QCOMPARE(leida->Documentos.last().referencia, cabecera0.referencia);
        // The count of the item stays the same because the reference was found there, unlike VIEJA
        // in aplicaAsociacion, which led to an added document.
        QCOMPARE(leida->Items.at(1).Documentos.size(), delItem);
        QCOMPARE(leida->Items.at(1).Documentos.at(0).referencia, QStringLiteral("REF-ITEM-NUEVA"));
    }

    void consultas() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(2);
        // Gives every document, here and in the items, a code other than 002, so the first query
        // has nothing to find and must return an empty text.
        for (TDocumento& d : dec.Documentos)
            d.SetcodDocumento(QStringLiteral("001"));
        for (TItemDec& i : dec.Items)
            for (TDocumento& d : i.Documentos)
                d.SetcodDocumento(QStringLiteral("001"));
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        QCOMPARE(f.dec->ObtieneDVASDeclaracion(fila->AnioId, fila->NroId, kCero), QString());

        dec.Documentos[0].SetcodDocumento(QStringLiteral("002"));
        dec.Documentos[0].Setreferencia(QStringLiteral("A"));
        dec.Items[1].Documentos[0].SetcodDocumento(QStringLiteral("002"));
        dec.Items[1].Documentos[0].Setreferencia(QStringLiteral("B"));
        QVERIFY(f.dec->ActualizaDocumentosDeclaracion(fila->AnioId, fila->NroId, dec, kCero));
        // The references of the documents with code 002 are joined by commas, the header's before
        // the items': A is in the header and B in the second item.
        QCOMPARE(f.dec->ObtieneDVASDeclaracion(fila->AnioId, fila->NroId, kCero), QStringLiteral("A,B"));

        // Without a request the correction text is empty, not an error.
        QCOMPARE(f.dec->ObtieneCorrecion(fila->AnioId, fila->NroId, 12, kRect), QString());
        QVERIFY(f.dec->GuardaRectificacion(fila->AnioId, fila->NroId, 12, dec, QStringLiteral("peso mal"),
                                           TSaveOptionsSet{}));
        QCOMPARE(f.dec->ObtieneCorrecion(fila->AnioId, fila->NroId, 12, kRect), QStringLiteral("peso mal"));
        // The request exists, but as type 12: the type is part of the search, so 13 finds nothing.
        QCOMPARE(f.dec->ObtieneCorrecion(fila->AnioId, fila->NroId, 13, kRect), QString());
    }
};

QTEST_MAIN(TestPluvexDecHistorico)
#include "test_pluvexdec_historico.moc"
