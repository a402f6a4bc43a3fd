// The export of 200 selected declarations of 100 items as one several-declarations ".idf": the
// whole command (reading every declaration from the store, ordering, writing through the temporary
// file) in MB/s, beside its two halves measured alone: the reads, and the container written to
// memory.

#include "dm_Globales.h"
#include "dm_PluvexMan.h"
#include "qbx_comandosarchivo.h"
#include "qbx_datetime.h"
#include "qbx_editores.h"
#include "qbx_editoresdeclaracion.h"
#include "qbx_editoresdecvalor.h"
#include "qbx_editoresmanifiesto.h"
#include "qbx_escritor_dec.h"
#include "qbx_informe_vista.h"
#include "qbx_listas.h"
#include "qbx_mensajes.h"
#include "qbx_modelolista.h"
#include "qbx_rec_declaracion.h"
#include "sample_pluvexdec.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include <cstdio>

using namespace qbx::mainwindow;
using namespace qbx::ventana;

namespace {

// Stands in for the main window, which the export command needs through two interfaces. It reports
// no active indicator and an empty memo, and ignores what it is told to show or confirm.
struct SinVentana : IVentanaArchivos, IConfirmaDeclaraciones {
    bool IndicadorActivo() const override { return false; }
    QString TextoMemoMan() const override { return {}; }
    void MuestraMemoMan(const QString&) override {}
    void ConfirmarDeclaraciones(const QList<TDatDec>&) override {}
};

// MB here is 1024 * 1024 bytes: 10,485,760 bytes in 500,000,000 ns give 20.0. A zero time gives 0
// instead of a division by zero.
double mbPorSegundo(qint64 bytes, qint64 ns) {
    return ns > 0 ? (double(bytes) / (1024.0 * 1024.0)) / (double(ns) / 1e9) : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qbxsample::usaCarpetasPrivadas())
        return 1;
    // Optional arguments: the number of declarations, then the items in each. The defaults apply
    // only when an argument is absent; text that is not a number becomes 0.
    const int cantidad = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const int items = argc > 2 ? QByteArray(argv[2]).toInt() : 100;
    qbxsample::BaseDeclaraciones base(QStringLiteral("bench_exportacion.fdb"));
    if (!base.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(base.error));
        return 1;
    }
    TdmPluvexMan man(*base.dat, qbxsample::catalogoDeMuestra());
    man.ActualizaBaseDatos();
    TdmGlobales& g = qbxsample::globalesDeMuestra();
    // These flags go on the shared globals before the lists and the commands receive a pointer to
    // them.
    g.DispTodosDocs = true;
    g.AgruparDatos = false;
    g.SessionOK = true;

    QElapsedTimer reloj;
    reloj.start();
    // One declaration serves as the model for all, each item with 1 document, 1 complementary
    // datum and 3 taxes. The copies differ in number, status and time: the one for i = 5 is P5,
    // with status 2, dated five seconds back.
    const TDatDec modelo = qbxsample::datDecCompleta(items, 1, 1, 3);
    QList<std::pair<int, int>> claves;
    for (int i = 0; i < cantidad; ++i) {
        TDatDec d = modelo;
        d.Caratula->nroPreimpreso = QStringLiteral("P%1").arg(i);
        d.Estatus = i % 3;
        // Cleared so that no copy is stored under a registration id taken from the model.
        d.IdRegistro.clear();
        d.FechaAlta = qbx::fromQDateTime(QDateTime::currentDateTime().addSecs(-i));
        const std::optional<TItemListaDec> fila = base.dec->GuardaDeclaracion(d, QStringLiteral("0"), 0, 0);
        if (!fila) {
            std::fprintf(stderr, "declaration %d not stored\n", i);
            return 1;
        }
        // The keys the store assigned are needed twice: to find the rows to select, and to repeat
        // the reads alone.
        claves.append({fila->AnioId, fila->NroId});
    }
    std::printf("stored %d declarations of %d items in %.1f s\n", cantidad, items, double(reloj.elapsed()) / 1000.0);

    EntornoListas e;
    e.globales = &g;
    e.dat = base.dat.get();
    e.referencias = &qbxsample::catalogoDeMuestra();
    e.man = &man;
    TListasPrincipales listas(e);
    QTreeView vDec, vDecVal, vMan, vDti, vImpDec, vImpDecVal;
    listas.Conecta(&vDec, &vDecVal, &vMan, &vDti, &vImpDec, &vImpDecVal);
    // Starts two days back because the dates run backwards from now: just after midnight, some of
    // the declarations belong to the previous day.
    listas.BuscaDecPorFechasdeAlta(true, false, QDateTime(QDate::currentDate().addDays(-2), QTime(0, 0)), {}, {}, false,
                                   true);
    auto& m = *static_cast<TModeloLista*>(listas.Modelo(TipoLista::Declaraciones));
    // The list loads its groups in portions. Every group is read to the end first, so that each
    // stored key can be found among the loaded rows when selecting.
    for (int grupo = 0; grupo < m.CantidadGrupos(); ++grupo)
        while (!m.Grupo(grupo).completo)
            m.LeeSiguiente(grupo);
    // Select without Clear adds each row to those already selected; clearing would leave only the
    // last declaration for the export.
    for (const auto& [anio, nro] : claves)
        vDec.selectionModel()->select(m.IndiceFila(m.Busca(anio, nro)),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);

    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("lote.idf"));
    qbx::declaraciones::TEditoresDeclaracion declaraciones;
    qbx::decvalor::TEditoresDecValor decValor;
    qbx::manifiestos::TEditoresManifiesto manifiestos;
    SinVentana ventana;
    qbx::informes::GuionImpresion dialogos;
    qbx::MessageScript cuadros;
    // The path is scripted before the export starts, so the file dialog is answered with nobody
    // there. The same answer serves for an .idf, despite the method's name.
    dialogos.archivoPdf(archivo);
    // The commands hold pointers to the objects declared above, which must therefore outlive them.
    TComandosArchivo comandos({&g, &qbxsample::catalogoDeMuestra(), base.dec.get(), &man, &listas,
                               qbx::ventana::TEditores{&declaraciones, &decValor, &manifiestos}, &ventana, &ventana,
                               nullptr});
    // Storing, listing and selecting stay out of the export's time.
    reloj.restart();
    comandos.Exporta(TipoLista::Declaraciones);
    const qint64 totalNs = reloj.nsecsElapsed();
    const qint64 bytes = QFileInfo(archivo).size();
    // A good export shows exactly one box and leaves a file with content. The box count alone
    // would not do, since a failure may also be reported in a single box.
    if (cuadros.shown().size() != 1 || bytes == 0) {
        std::fprintf(stderr, "the export failed\n");
        return 1;
    }

    // The halves alone: the reads from the store, and the container written to memory.
    reloj.restart();
    // All the declarations are kept in memory, so the container can then be timed without any read
    // from the store.
    QList<TDatDec> decs;
    for (const auto& [anio, nro] : claves)
        decs.append(*base.dec->LeeDeclaracion(anio, nro, true, QStringLiteral("0"), false));
    const qint64 lecturaNs = reloj.nsecsElapsed();
    reloj.restart();
    // Writing to memory leaves out the temporary file and the disk, so the figure is the cost of
    // forming the container.
    QByteArray memoria;
    QBuffer buffer(&memoria);
    buffer.open(QIODevice::WriteOnly);
    qbx::GuardaDecs(&buffer, decs);
    const qint64 escrituraNs = reloj.nsecsElapsed();

    std::printf("export of %d declarations as one .idf: %.2f MB in %.0f ms, %.1f MB/s\n", cantidad,
                double(bytes) / (1024.0 * 1024.0), double(totalNs) / 1e6, mbPorSegundo(bytes, totalNs));
    // Shares of the whole export: with 2,000 ms in total, 1,200 ms of reads show as 60% and 500 ms
    // of writing as 25%. The halves are separate runs, not slices of the first one, so the two
    // need not add up to 100%.
    std::printf("  store reads alone:      %.0f ms (%.0f%% of the export)\n", double(lecturaNs) / 1e6,
                100.0 * double(lecturaNs) / double(totalNs));
    std::printf("  container to memory:    %.0f ms, %.1f MB/s (%.0f%% of the export)\n", double(escrituraNs) / 1e6,
                mbPorSegundo(memoria.size(), escrituraNs), 100.0 * double(escrituraNs) / double(totalNs));
    return 0;
}
