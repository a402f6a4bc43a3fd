// The liquidation tables, the status moves, the registration and the channel of a declaration.
#include "pluvexdec_fixture.h"

#include "dm_Globales.h"
#include "qbx_error.h"
#include "qbx_mensajes.h"

#include <QtTest/QtTest>

using namespace qbxtest;

namespace {

// The version key (IDSOLICITUD) most calls here use. Other keys, such as "-2" or "REQ-1", are
// stored as separate rows under the same year and number.
const QString kCero = QStringLiteral("0");

// The base is ten times the amount, so it agrees with the 0.1 rate: an amount of 100 has a base of
// 1000.
TItemTribDec tributo(const QString& tipo, double importe) {
    TItemTribDec t;
    t.Setconcepto(QStringLiteral("C"));
    t.SettipoObligacion(tipo);
    t.importe = importe;
    t.tasa = 0.1;
    t.baseImponible = importe * 10;
    return t;
}

// An answer whose liquidation has two header taxes and two items with three and one taxes.
TDatDecResp respuesta() {
    TDatDecResp r;
    r.SetidDeclaracionRegistrada(QStringLiteral("2024-RG-000123"));
    r.cotDivFactura = 24.75;
    TLiqDec liq;
    liq.totalAPagarLiq = 500;
    liq.totalAGarantizarLiq = 0;
    liq.SetexternalAppLiqId(QStringLiteral("EXT-1"));
    // Two taxes of 250 add up to the 500 set as the header total.
    for (int k = 1; k <= 2; ++k) {
        TTribDec t;
        t.Setconcepto(QStringLiteral("DAI"));
        t.SettipoObligacion(QStringLiteral("P"));
        t.importe = 250;
        liq.Tributos << t;
    }
    r.SetLiquidacion(liq);
    TItemDec uno;
    uno.nroItem = 1;
    TLiqItemDec l1;
    l1.valorAduana = 1000;
    // Two "P" amounts give 100 + 20 = 120 to pay and one "G" gives 50 to guarantee. The "X" tax
    // counts in neither total but is still stored as a row.
    l1.SetTributos({tributo(QStringLiteral("P"), 100), tributo(QStringLiteral("P"), 20),
                    tributo(QStringLiteral("G"), 50), tributo(QStringLiteral("X"), 7)});
    uno.SetLiquidacion(l1);
    TItemDec dos;
    dos.nroItem = 2;
    TLiqItemDec l2;
    l2.SetTributos({tributo(QStringLiteral("P"), 30)});
    dos.SetLiquidacion(l2);
    r.SetItems({uno, dos});
    TMensajeDec m;
    m.nroItem = 0;
    // Longer than the 250 characters the test expects to find stored, so the saved text has to be
    // cut.
    m.Setdescripcion(QString(300, QLatin1Char('m')));
    r.Mensajes << m;
    m.nroItem = 2;
    m.Setdescripcion(QStringLiteral("segundo"));
    // The same message goes in twice on purpose: both copies are expected as rows with their own
    // numbers.
    r.Mensajes << m << m;
    return r;
}

// LIST joins the rows into one comma-separated string, so a whole result set fits in a single
// comparison. The inner query has to name its column X, and its ORDER BY is what puts the values
// in the expected order.
QString filas(PluvexDecFixture& f, const QString& sql) {
    return f.consulta(QStringLiteral("SELECT LIST(X) FROM (%1)").arg(sql));
}

} // namespace

// Several queries have no filter by year and number, so they rely on the tables holding just the
// rows of the running test. Each test that touches the database therefore builds its own fixture.
class TestPluvexDecLiquidacion : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the tests, so the private folder is in place before a
    // fixture is built.
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    void liquidacionDeUnaRespuesta() {
        PluvexDecFixture f;
        qbx::MessageScript script;
        // Three items are saved but the answer brings two. The lines expected below stop at 2, so
        // the answer's liquidation replaces the stored lines instead of merging with them.
        TDatDec dec = datDecCompleta(3);
        // Year and number go in as 0 for a new declaration. The keys it was given are read from
        // the returned row.
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        const TDatDecResp r = respuesta();
        QVERIFY(f.dec->GuardaLiquidacion(fila->AnioId, fila->NroId, &r, kCero, true, true, false));
        QCOMPARE(filas(f, QStringLiteral("SELECT NROLINEA AS X FROM DATDECLIQ ORDER BY NROLINEA")),
                 QStringLiteral("0,1,2"));
        // TRIBID starts again at 1 on each line: two taxes for the header, four for item 1 and one
        // for item 2.
        QCOMPARE(
            filas(f, QStringLiteral("SELECT NROLINEA || '.' || TRIBID AS X FROM DATDECT ORDER BY NROLINEA, TRIBID")),
            QStringLiteral("0.1,0.2,1.1,1.2,1.3,1.4,2.1"));
        // Only "P" counts to pay and only "G" to guarantee.
        QCOMPARE(f.consulta(QStringLiteral("SELECT TOTALAPAGARLIQ FROM DATDECLIQ WHERE NROLINEA = 1")).toDouble(),
                 120.0);
        QCOMPARE(f.consulta(QStringLiteral("SELECT TOTALAGARANTIZARLIQ FROM DATDECLIQ WHERE NROLINEA = 1")).toDouble(),
                 50.0);
        // Messages are numbered through the whole declaration, not per line, hence 2:2 and 2:3.
        // The lengths are 250 for the cut text and 7 for "segundo".
        QCOMPARE(filas(f, QStringLiteral("SELECT NROLINEA || ':' || NROMENSAJE || ':' || CHAR_LENGTH(TEXTO) AS X FROM "
                                         "DATDECLIQMSJS ORDER BY NROMENSAJE")),
                 QStringLiteral("0:1:250,2:2:7,2:3:7"));
        QCOMPARE(f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, kCero, true)->Estatus, 4);
        QCOMPARE(f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, kCero, true)->Caratula->cotDivFactura, 24.75);
        // Saving the answer also carries its exchange rate into the globals, besides the
        // declaration's header.
        QCOMPARE(globalesDePrueba().CotDivisa, 24.75);
        QCOMPARE(f.dec->ObtieneIdLiquidacion(fila->AnioId, fila->NroId, kCero), QStringLiteral("EXT-1"));
        QCOMPARE(f.dec->LeeMensajesLiquidacion(fila->AnioId, fila->NroId, kCero).size(), 3);
        const auto liqItem = f.dec->LeeLiquidacionItem(fila->AnioId, fila->NroId, kCero, 1);
        QCOMPARE(liqItem->valorAduana, 1000.0);
        QCOMPARE(liqItem->Tributos.size(), 4);
        QCOMPARE(script.shown().size(), 0);

        // A local liquidation leaves the status at 0.
        QVERIFY(f.dec->GuardaLiquidacion(fila->AnioId, fila->NroId, &r, kCero, false, true, true));
        QCOMPARE(f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, kCero, true)->Estatus, 0);
    }

    // Without a liquidation, or with no answer at all, the save returns false and leaves both the
    // status and the stored lines as they were.
    void respuestaSinLiquidacionNoTocaNada() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(1);
        // A status other than 0 and 4 makes either a reset or a move to 4 visible.
        dec.Estatus = 2;
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        TDatDecResp r = respuesta();
        r.Liquidacion.reset();
        QVERIFY(!f.dec->GuardaLiquidacion(fila->AnioId, fila->NroId, &r, kCero, true, true, false));
        QVERIFY(!f.dec->GuardaLiquidacion(fila->AnioId, fila->NroId, nullptr, kCero, true, true, false));
        QCOMPARE(f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, kCero, true)->Estatus, 2);
        // The header line and the line of the single item, both from the first save.
        QCOMPARE(f.cuenta(QStringLiteral("DATDECLIQ"), fila->AnioId, fila->NroId), 2);
    }

    void liquidacionPropiaDejaLasDeLosItems() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(2);
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        TLiqDec liq;
        liq.totalAPagarLiq = 0;
        liq.totalAGarantizarLiq = 88.5;
        f.dec->GuardaLiquidacion(fila->AnioId, fila->NroId, std::optional<TLiqDec>(liq), kCero);
        QCOMPARE(f.cuenta(QStringLiteral("DATDECLIQ"), fila->AnioId, fila->NroId), 3);
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECT WHERE NROLINEA > 0")), QStringLiteral("6"));
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECT WHERE NROLINEA = 0")), QStringLiteral("0"));
        // The amount shown in the lists: to pay, or else to guarantee, or 0 without a liquidation.
        QCOMPARE(f.dec->ObtieneValorLiquidacion(fila->AnioId, fila->NroId, kCero), 88.5);
        QCOMPARE(f.dec->ObtieneValorLiquidacion(fila->AnioId, fila->NroId, QStringLiteral("-2")), 0.0);
        QVERIFY(!f.dec->LeeLiquidacion(fila->AnioId, fila->NroId, QStringLiteral("-2")));
    }

    // Inside a caller's transaction a failing save of the declaration's liquidation goes back to
    // the caller (no box), so it can roll the whole document back.
    void liquidacionPropiaFallidaDentroDeOtraTransaccion() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(1);
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        TLiqDec liq;
        liq.SetexternalAppLiqId(QString(80, QLatin1Char('x'))); // longer than its column
        qbx::MessageScript script;
        f.dat->BeginTransaction();
        bool lanzo = false;
        try {
            f.dec->GuardaLiquidacion(fila->AnioId, fila->NroId, std::optional<TLiqDec>(liq), kCero);
        } catch (const qbx::Error&) {
            lanzo = true;
        }
        // The rollback comes before the checks because a failing QVERIFY leaves the function at
        // once, which would skip it and leave the transaction open.
        f.dat->BackoutTransaction();
        QVERIFY(lanzo);
        QCOMPARE(script.shown().size(), 0);
        // The same save with no outer transaction: the error is not thrown to the caller but shown
        // as one box.
        f.dec->GuardaLiquidacion(fila->AnioId, fila->NroId, std::optional<TLiqDec>(liq), kCero);
        QCOMPARE(script.shown().size(), 1);
        // The id saved with the declaration is still there, so neither failed attempt changed the
        // stored liquidation.
        QCOMPARE(f.dec->ObtieneIdLiquidacion(fila->AnioId, fila->NroId, kCero), QStringLiteral("LIQ-777"));
    }

    void registroMarcaTodasLasVersiones() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(2);
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        // Passing the existing year and number adds a version of the same declaration instead of a
        // new one.
        f.dec->GuardaDeclaracion(dec, QStringLiteral("-2"), fila->AnioId, fila->NroId);
        f.dec->GuardaDeclaracion(dec, QStringLiteral("REQ-1"), fila->AnioId, fila->NroId);
        TDatDecResp vacia;
        // An answer without a registration id is refused, and nothing is recorded.
        QVERIFY(!f.dec->GuardaRegistro(fila->AnioId, fila->NroId, &vacia, kCero));
        QVERIFY(f.dec->ObtieneRegistro(fila->AnioId, fila->NroId, kCero).isEmpty());

        const TDatDecResp r = respuesta();
        QVERIFY(f.dec->GuardaRegistro(fila->AnioId, fila->NroId, &r, kCero));
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDEC WHERE IDREGISTRADA = '2024-RG-000123' AND "
                                           "FREGISTRO IS NOT NULL")),
                 QStringLiteral("3"));
        // All three versions get the registration id and date, but only version "0" moves to
        // status 1. The keys sort as text, so "-2" comes first.
        QCOMPARE(filas(f, QStringLiteral("SELECT IDSOLICITUD || '=' || ESTATUS AS X FROM DATDEC ORDER BY IDSOLICITUD")),
                 QStringLiteral("-2=0,0=1,REQ-1=0"));
        QVERIFY(f.dec->ObtieneFRegistro(fila->AnioId, fila->NroId, kCero) > 0);
        QCOMPARE(f.dec->ObtieneFRegistro(fila->AnioId, fila->NroId, QStringLiteral("-9")), 0.0);
        QVERIFY(f.dec->ExisteRegistroDatDec(QStringLiteral("2024-RG-000123")));
        QVERIFY(!f.dec->ExisteRegistroDatDec(QStringLiteral("OTRO")));
        int anio = -1, numero = -1;
        f.dec->ObtieneAnioIdNroId(QStringLiteral("2024-RG-000123"), anio, numero);
        QCOMPARE(numero, fila->NroId);
        // An unknown registration id sets both outputs to 0, overwriting what the previous call
        // left there.
        f.dec->ObtieneAnioIdNroId(QStringLiteral("OTRO"), anio, numero);
        QCOMPARE(anio, 0);
        QCOMPARE(numero, 0);
    }

    void canalYEstatus() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(1);
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        // An empty channel is refused and the status stays at 0; a real one is stored with its
        // name and moves the status to 5.
        QVERIFY(!f.dec->GuardaCanalAsignado(fila->AnioId, fila->NroId, QString(), QStringLiteral("Ana"), kCero));
        QCOMPARE(f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, kCero, true)->Estatus, 0);
        QVERIFY(
            f.dec->GuardaCanalAsignado(fila->AnioId, fila->NroId, QStringLiteral("V"), QStringLiteral("Ana"), kCero));
        QString aforador = QStringLiteral("sin cambio");
        QCOMPARE(f.dec->ObtieneCanalAsignado(fila->AnioId, fila->NroId, aforador, kCero), QStringLiteral("V"));
        QCOMPARE(aforador, QStringLiteral("Ana"));
        // The marker text shows that a version that was not saved returns an empty channel and
        // leaves the output argument untouched.
        aforador = QStringLiteral("sin cambio");
        QVERIFY(f.dec->ObtieneCanalAsignado(fila->AnioId, fila->NroId, aforador, QStringLiteral("-2")).isEmpty());
        QCOMPARE(aforador, QStringLiteral("sin cambio"));
        QCOMPARE(f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, kCero, true)->Estatus, 5);
        f.dec->ActualizaEstatus(fila->AnioId, fila->NroId, 15, kCero);
        QCOMPARE(f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, kCero, true)->Estatus, 15);
    }

    void numerosConsecutivos() {
        PluvexDecFixture f;
        // The starting number is not assumed; the later ones are compared relative to it.
        const int primero = f.dec->ObtieneNroIdDec();
        QCOMPARE(f.dec->ObtieneNroIdDec(), primero + 1);
        // The numbering has to continue without a gap or a repeat when DBSyntax changes between
        // calls. The value is cleared afterwards because it lives in the globals, not in the
        // fixture.
        globalesDePrueba().DBSyntax = QStringLiteral("FB3");
        QCOMPARE(f.dec->ObtieneNroIdDec(), primero + 2);
        globalesDePrueba().DBSyntax.clear();
    }
};

// Generates main() for the class. The .moc include after it is needed because a Q_OBJECT class is
// defined in this .cpp and not in a header.
QTEST_MAIN(TestPluvexDecLiquidacion)
#include "test_pluvexdec_liquidacion.moc"
