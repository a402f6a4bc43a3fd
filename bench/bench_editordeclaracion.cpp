// The declaration editor on a declaration of 1,000 and of 2,000 items (each with 3 documents, 5
// complementary data and 4 taxes), on an embedded database: opened in mode 2, read back, the item
// totals recomputed, one item changed and saved. Each step in ms beside the store's bare save and
// full read of the same declaration, and the 2,000-item figures as a ratio of the 1,000-item ones:
// the editor must stay linear in the items.

#include "frm_Declaracion.h"
#include "qbx_listasdeclaracion.h"
#include "qbx_totalesitems.h"
#include "sample_pluvexdec.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeView>

#include <cstdio>
#include <cstdlib>

// What a row edit does to the editor's state: the items table is marked and the flag cleared.
struct TfrmDeclaracionAcceso {
    static void marcaItemsCambiados(TfrmDeclaracion& f) {
        f.FSaveOptions.insert(TSaveOptions::DATDECL);
        f.SetSaved(false);
    }
};

namespace {

struct Tiempos {
    double guardaAlmacen = 0, leeAlmacen = 0, abre = 0, obtiene = 0, totales = 0, guardaEditor = 0;
};

double ms(QElapsedTimer& reloj) {
    const double valor = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
    reloj.restart();
    return valor;
}

Tiempos mide(int items) {
    qbxsample::BaseDeclaraciones f(QStringLiteral("editor%1.fdb").arg(items));
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench_editordeclaracion: %s\n", qPrintable(f.error));
        std::exit(1);
    }
    TDatDec dec = qbxsample::datDecCompleta(items, 3, 5, 4);
    dec.IdRegistro.clear();
    Tiempos t;
    QElapsedTimer reloj;
    reloj.start();
    const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
    t.guardaAlmacen = ms(reloj);
    std::optional<TDatDec> leida = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, QStringLiteral("0"), false);
    t.leeAlmacen = ms(reloj);
    if (!leida || leida->Items.size() != items) {
        std::fprintf(stderr, "bench_editordeclaracion: read back failed\n");
        std::exit(1);
    }

    const TfrmDeclaracion::TModulos modulos{qbxsample::globalesDeMuestra(), qbxsample::catalogoDeMuestra(), *f.dat,
                                            *f.dec};
    reloj.restart();
    TfrmDeclaracion forma(nullptr, modulos, std::move(*leida), 2, fila->AnioId, fila->NroId, QStringLiteral("0"));
    t.abre = ms(reloj);
    TDatDec pantalla = forma.ObtieneDatDec();
    t.obtiene = ms(reloj);
    const qbx::declaraciones::TTotalesItems totales = qbx::declaraciones::ActualizaDatosItems(pantalla.Items);
    t.totales = ms(reloj);
    Q_UNUSED(totales)

    // One item changed through the items list, as a row edit leaves it.
    if (auto* modelo = qobject_cast<qbx::declaraciones::TModeloItems*>(forma.lvItems->model());
        modelo && modelo->rowCount() > 0) {
        TItemDec item = modelo->Registro(0);
        item.Setdescripcion(QStringLiteral("ITEM CAMBIADO EN EL BANCO DE PRUEBAS"));
        modelo->Modifica(0, std::move(item));
    } else {
        std::fprintf(stderr, "bench_editordeclaracion: the items list holds no rows; the save rewrites them all\n");
    }
    if (forma.edRTNExpImp->text().trimmed().isEmpty())
        forma.edRTNExpImp->setText(QStringLiteral("08019999999999"));
    TfrmDeclaracionAcceso::marcaItemsCambiados(forma);
    reloj.restart();
    const bool guardado = forma.SalvaDeclaracion();
    t.guardaEditor = ms(reloj);
    if (!guardado) {
        std::fprintf(stderr, "bench_editordeclaracion: the editor's save failed\n");
        std::exit(1);
    }
    return t;
}

void imprime(int items, const Tiempos& t) {
    std::printf("%5d items | store: save %7.1f ms, read %7.1f ms | editor: open %7.1f ms, read back %7.1f ms, "
                "totals %6.2f ms, change one item and save %7.1f ms\n",
                items, t.guardaAlmacen, t.leeAlmacen, t.abre, t.obtiene, t.totales, t.guardaEditor);
}

double razon(double a, double b) {
    return a > 0 ? b / a : 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qbxsample::usaCarpetasPrivadas()) {
        std::fprintf(stderr, "bench_editordeclaracion: no temporary folder\n");
        return 1;
    }
    const Tiempos mil = mide(1000);
    const Tiempos dosMil = mide(2000);
    imprime(1000, mil);
    imprime(2000, dosMil);
    std::printf("2,000 / 1,000 items: open %.2f, read back %.2f, totals %.2f, save %.2f (store: save %.2f, read "
                "%.2f); about 2 is linear\n",
                razon(mil.abre, dosMil.abre), razon(mil.obtiene, dosMil.obtiene), razon(mil.totales, dosMil.totales),
                razon(mil.guardaEditor, dosMil.guardaEditor), razon(mil.guardaAlmacen, dosMil.guardaAlmacen),
                razon(mil.leeAlmacen, dosMil.leeAlmacen));
    return 0;
}
