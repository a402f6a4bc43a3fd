// A customs validation answer of 1,000 and of 2,000 items (each with its liquidation of 4 taxes,
// in reverse order, one message per ten items) taken by the declaration editor: the items'
// liquidations assigned by number and the liquidation tab's lists filled, and the answer's
// liquidation stored. Each in ms beside the store's bare save and full read of the same
// declaration, as ratios to them, and the 2,000-item figures as a ratio of the 1,000-item ones.

#include "dm_PluvexDec.h"
#include "frm_Declaracion.h"
#include "sample_pluvexdec.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include <cstdio>
#include <cstdlib>

namespace {

// All in milliseconds. The first two are the store's own save and read, the bases that the other
// three are divided by when printed.
struct Tiempos {
    double guardaAlmacen = 0, leeAlmacen = 0, asigna = 0, listas = 0, guardaLiquidacion = 0;
};

double ms(QElapsedTimer& reloj) {
    const double valor = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
    reloj.restart();
    return valor;
}

// Builds the answer in memory, with every amount derived from the item number or the item count,
// so that mide can tell which item a value came from.
TDatDecResp respuesta(int items) {
    TDatDecResp r;
    r.SetidDeclaracionRegistrada(QStringLiteral("REG-1"));
    TLiqDec liq;
    // Agrees with the four global taxes below: at 1,000 items the total is 1,000,000 and each tax
    // is 250,000.
    liq.totalAPagarLiq = 1000.0 * items;
    QList<TTribDec> globales;
    for (const char* c : {"DAI", "ISV", "SEL", "ECO"}) {
        TTribDec t;
        t.Setconcepto(QString::fromLatin1(c));
        t.SettipoObligacion(QStringLiteral("P"));
        t.importe = 250.0 * items;
        globales << t;
    }
    liq.SetTributos(globales);
    r.Liquidacion = liq;
    QList<TItemDec> lista;
    QList<TMensajeDec> mensajes;
    // Counts down so that position and number disagree: in an answer of 1,000 items, index 0 holds
    // item 1,000 and index 999 holds item 1. Only matching by nroItem gives the items their own
    // liquidation.
    for (int n = items; n >= 1; --n) {
        TItemDec item;
        item.nroItem = n;
        TLiqItemDec li;
        // The item number is part of the value, 1005 for item 5, and the check in mide depends on
        // this.
        li.valorAduana = 1000 + n;
        li.valorAduanaAjus = 1000 + n;
        li.valorAduanaAjusImp = 1000 + n;
        QList<TItemTribDec> tributos;
        for (const char* c : {"DAI", "ISV", "SEL", "ECO"}) {
            TItemTribDec t;
            t.Setconcepto(QString::fromLatin1(c));
            t.SettipoObligacion(QStringLiteral("P"));
            t.baseImponible = 1000 + n;
            t.tasa = 15;
            t.importe = 150 + n;
            tributos << t;
        }
        li.SetTributos(tributos);
        item.Liquidacion = li;
        lista << item;
        // Items 10, 20, 30 and so on get a message, which makes 100 messages for 1,000 items and
        // 200 for 2,000.
        if (n % 10 == 0) {
            TMensajeDec m;
            m.nroItem = n;
            m.Setdescripcion(QStringLiteral("Item liquidado con tratado"));
            mensajes << m;
        }
    }
    r.SetItems(lista);
    r.SetMensajes(mensajes);
    return r;
}

// Runs the whole sequence for one size on a database file named after that size, so the two runs
// do not share stored rows. A failed step ends the process, since a ratio over a missing figure
// would mean nothing.
Tiempos mide(int items) {
    qbxsample::BaseDeclaraciones f(QStringLiteral("liquidacion%1.fdb").arg(items));
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench_liquidacionitems: %s\n", qPrintable(f.error));
        std::exit(1);
    }
    TDatDec dec = qbxsample::datDecCompleta(items, 3, 5, 4);
    dec.IdRegistro.clear();
    Tiempos t;
    QElapsedTimer reloj;
    reloj.start();
    const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
    t.guardaAlmacen = ms(reloj);
    // Reads back what was just saved, both to time the store's read and to give the editor below
    // its declaration.
    std::optional<TDatDec> leida = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, QStringLiteral("0"), false);
    t.leeAlmacen = ms(reloj);
    if (!leida || leida->Items.size() != items) {
        std::fprintf(stderr, "bench_liquidacionitems: read back failed\n");
        std::exit(1);
    }

    const TfrmDeclaracion::TModulos modulos{qbxsample::globalesDeMuestra(), qbxsample::catalogoDeMuestra(), *f.dat,
                                            *f.dec};
    // The declaration is moved into the editor, so leida must not be read from here on; its item
    // count was checked before this.
    TfrmDeclaracion forma(nullptr, modulos, std::move(*leida), 2, fila->AnioId, fila->NroId, QStringLiteral("0"));
    TDatDecResp resp = respuesta(items);
    // Leaves out the time spent building the editor and the answer.
    reloj.restart();
    forma.AsignaLiquidacionItems(resp.Items);
    t.asigna = ms(reloj);
    // The three lists of the tab share one figure, so a slowdown in one of them shows only in
    // their sum.
    forma.LlenaTributosGlobales(resp.Liquidacion->Tributos);
    forma.LlenaItemsLiquidacion(resp.Items);
    forma.LlenaMensajesLiquidacion(resp.Mensajes);
    t.listas = ms(reloj);
    // The last record must carry the value of the highest item number, 2000 for 1,000 items. Had
    // the answer been paired by position, that record would hold item 1's value, 1001, and the run
    // would stop.
    if (forma.lvItemsLiq->topLevelItemCount() != items ||
        forma.ModeloItems().Registro(items - 1).Liquidacion->valorAduana != 1000 + items) {
        std::fprintf(stderr, "bench_liquidacionitems: the answer did not reach the items\n");
        std::exit(1);
    }
    // Starts the clock again so that the check above is not counted as storing.
    reloj.restart();
    if (!f.dec->GuardaLiquidacion(fila->AnioId, fila->NroId, &resp, QStringLiteral("0"), true, true, false)) {
        std::fprintf(stderr, "bench_liquidacionitems: the liquidation was not stored\n");
        std::exit(1);
    }
    t.guardaLiquidacion = ms(reloj);
    return t;
}

// b as a multiple of a, or 0 when the base is zero. The order of the arguments matters: the base
// comes first.
double razon(double a, double b) {
    return a > 0 ? b / a : 0;
}

void imprime(int items, const Tiempos& t) {
    // Assigning and filling the lists are added together before being set against the store's
    // read, while storing the liquidation is set against the store's save.
    std::printf("%5d items | store: save %7.1f ms, read %7.1f ms | answer: assign %6.2f ms, tab lists %7.1f ms, "
                "store liquidation %7.1f ms | (assign + lists) / store read %.3f, store liquidation / store save "
                "%.3f\n",
                items, t.guardaAlmacen, t.leeAlmacen, t.asigna, t.listas, t.guardaLiquidacion,
                razon(t.leeAlmacen, t.asigna + t.listas), razon(t.guardaAlmacen, t.guardaLiquidacion));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Comes before the first mide, which creates its database.
    if (!qbxsample::usaCarpetasPrivadas()) {
        std::fprintf(stderr, "bench_liquidacionitems: no temporary folder\n");
        return 1;
    }
    const Tiempos mil = mide(1000);
    const Tiempos dosMil = mide(2000);
    imprime(1000, mil);
    imprime(2000, dosMil);
    // Here the base is the 1,000-item run. A step that compared each item with every other would
    // come out near 4 rather than 2.
    std::printf("2,000 / 1,000 items: assign %.2f, tab lists %.2f, store liquidation %.2f (store: save %.2f, read "
                "%.2f); about 2 is linear\n",
                razon(mil.asigna, dosMil.asigna), razon(mil.listas, dosMil.listas),
                razon(mil.guardaLiquidacion, dosMil.guardaLiquidacion), razon(mil.guardaAlmacen, dosMil.guardaAlmacen),
                razon(mil.leeAlmacen, dosMil.leeAlmacen));
    return 0;
}
