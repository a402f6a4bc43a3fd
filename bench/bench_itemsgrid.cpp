// The items grid on a declaration of 1,000 items (each with 3 documents, 5 complementary data, one
// advantage of 4 codes and 4 taxes), on an embedded database: the declaration opened in the editor, its grid opened,
// one column (the description) changed on every row, the grid saved and the item list rebuilt, a freight prorate over
// the items, and the declaration saved. Each step in ms, the total, and the grid's part of it.

#include "frm_Declaracion.h"
#include "frm_ItemsDecGrid.h"
#include "qbx_consultascaratula.h"
#include "qbx_mensajes.h"
#include "sample_pluvexdec.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <cstdio>
#include <cstdlib>

namespace {

double ms(QElapsedTimer& reloj) {
    const double valor = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
    reloj.restart();
    return valor;
}

[[noreturn]] void falla(const char* texto) {
    std::fprintf(stderr, "bench_itemsgrid: %s\n", texto);
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qbxsample::usaCarpetasPrivadas())
        falla("no temporary folder");
    const int items = 1000;
    qbxsample::BaseDeclaraciones f(QStringLiteral("grid%1.fdb").arg(items));
    if (!f.error.isEmpty())
        falla(qPrintable(f.error));
    TDatDec dec = qbxsample::datDecCompleta(items, 3, 5, 4);
    dec.IdRegistro.clear();
    // The sample gives every item an advantage of its own; a real declaration shares a few codes,
    // and each distinct code is a grid column.
    for (qsizetype n = 0; n < dec.Items.size(); ++n)
        dec.Items[n].Ventajas[0].codVentaja = QStringLiteral("TLC-%1").arg(n % 4);
    const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
    if (!fila)
        falla("the store's save failed");
    qbx::MessageScript cajas; // the grid's and the prorate's questions, answered Yes

    QElapsedTimer reloj;
    reloj.start();
    std::optional<TDatDec> leida = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, QStringLiteral("0"), false);
    if (!leida || leida->Items.size() != items)
        falla("read back failed");
    const TfrmDeclaracion::TModulos modulos{qbxsample::globalesDeMuestra(), qbxsample::catalogoDeMuestra(), *f.dat,
                                            *f.dec};
    TfrmDeclaracion forma(nullptr, modulos, std::move(*leida), 2, fila->AnioId, fila->NroId, QStringLiteral("0"));
    const double abreDeclaracion = ms(reloj);

    const TfrmItemsDecGrid::TModulos modulosGrid{modulos.G, modulos.Ref, modulos.Dat, nullptr,
                                                 qbx::declaraciones::ReplicaTablas()};
    double abreGrid = 0, cambia = 0, guarda = 0;
    {
        TfrmItemsDecGrid grid(&forma, modulosGrid, forma.ModeloItems().Registros(), nullptr, 0);
        abreGrid = ms(reloj);
        const int col = grid.ObtieneColumnaDeCampo(qbx::declaraciones::kCampoDescripcion);
        for (int r = 0; r < grid.GridItems->Modelo()->rowCount(); ++r)
            grid.GridItems->EditaCelda(r, col, QStringLiteral("DESCRIPCION CAMBIADA %1").arg(r + 1));
        cambia = ms(reloj);
        cajas.answer(QMessageBox::Yes);
        grid.btnGuardarClick();
        forma.LlenaItems(grid.ObtieneItems());
        guarda = ms(reloj);
    }
    if (forma.ModeloItems().Registros().size() != items ||
        !forma.ModeloItems().Registros().first().descripcion.startsWith(QLatin1String("DESCRIPCION CAMBIADA")))
        falla("the item list was not rebuilt from the grid");

    reloj.restart();
    if (!forma.ProrrateaItems(u'F', false, 12345.67))
        falla("the freight prorate failed");
    const double prorratea = ms(reloj);

    if (forma.edRTNExpImp->text().trimmed().isEmpty())
        forma.edRTNExpImp->setText(QStringLiteral("08019999999999"));
    reloj.restart();
    if (!forma.SalvaDeclaracion())
        falla("the editor's save failed");
    const double salva = ms(reloj);

    const double total = abreDeclaracion + abreGrid + cambia + guarda + prorratea + salva;
    std::printf("%d items | open declaration %7.1f ms | open grid %7.1f ms | change one column on every row %7.1f ms "
                "| save grid and rebuild list %7.1f ms | freight prorate %6.1f ms | save declaration %7.1f ms\n",
                items, abreDeclaracion, abreGrid, cambia, guarda, prorratea, salva);
    std::printf("total %.1f ms; the grid's steps are %.0f%% of it\n", total,
                total > 0 ? 100.0 * (abreGrid + cambia + guarda) / total : 0.0);
    return 0;
}
