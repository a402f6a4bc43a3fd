// The transport documents on a base workbook with all five sheets: one generation of 1,000 items,
// beside one of no items (Calc's start, the base's load and the save alone) and one of 100 items,
// in ms: the edits gathered, then the copy written by Calc. Printed with the ms per item above the
// empty generation and the 1,000-item figure as a ratio of the 100-item one.

#include "qbx_documentostransporte.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>

using namespace qbx::declaraciones;

namespace {

// The five sheets with styled template rows at the rows the documents start from, a total below
// each template and a print area.
bool escribeBase(const QString& ruta) {
    lxw_workbook* libro = workbook_new(QFile::encodeName(ruta).constData());
    lxw_format* plantilla = workbook_add_format(libro);
    format_set_bold(plantilla);
    format_set_bg_color(plantilla, 0xFFFF00);
    format_set_border(plantilla, LXW_BORDER_THIN);
    workbook_add_worksheet(libro, "DUA");
    const struct {
        const char* nombre;
        int fila;
        int columnas;
    } hojas[] = {{"Carta de Porte", 31, 9}, {"Manifiesto", 17, 12}, {"Factura", 25, 6}, {"Lista de Empaque", 18, 7}};
    for (const auto& h : hojas) {
        lxw_worksheet* hoja = workbook_add_worksheet(libro, h.nombre);
        for (int c = 0; c < h.columnas; ++c)
            worksheet_write_blank(hoja, h.fila - 1, c, plantilla);
        worksheet_merge_range(hoja, h.fila - 1, 1, h.fila - 1, 2, "", plantilla);
        worksheet_write_formula(hoja, h.fila + 2, h.columnas - 1, "=SUM(A1:A2)", nullptr);
        worksheet_print_area(hoja, 0, 0, h.fila + 5, h.columnas - 1);
    }
    return workbook_close(libro) == LXW_NO_ERROR;
}

TDatDec declaracion(int cantidad) {
    TDatDec d;
    QList<TItemDec> items;
    items.reserve(cantidad);
    for (int i = 1; i <= cantidad; ++i) {
        TItemDec it;
        it.nroItem = i;
        if (i % 50 != 0) // now and then an item without commercial quantity
            it.SetcantComercial(TDouble{double(1 + i % 7)});
        it.SetuniComercial(i % 3 ? QStringLiteral("KGM") : QStringLiteral("U"));
        it.SetpesoBruto(TDouble{12.5 + i});
        it.SetposArancelaria(QStringLiteral("0101.21.00.00.%1").arg(i % 100, 2, 10, QLatin1Char('0')));
        it.Setdescripcion(QStringLiteral("MERCANCIA DE PRUEBA %1").arg(i));
        it.SetimporteFOB(TDouble{100.0 + i * 3.17});
        it.SetpaisOrigen(QStringLiteral("HN"));
        it.SetcantBultos(TDouble{2});
        items.append(it);
    }
    d.SetItems(items);
    return d;
}

struct Medida {
    double llenado = 0;
    double guardado = 0;
    double total() const { return llenado + guardado; }
};

bool genera(const QString& base, const QString& destino, int cantidad, Medida& m) {
    const TDatDec d = declaracion(cantidad);
    QElapsedTimer reloj;
    reloj.start();
    qbx::xlsx::TLibroEdicion libro;
    QString error;
    if (!libro.Abre(base, &error) ||
        !LlenaDocumentosTransporte(libro, d, [](const QString& c) { return c == u"KGM" ? QStringLiteral("KG") : c; })) {
        std::fprintf(stderr, "bench_documentostransporte: %s\n", qPrintable(error));
        return false;
    }
    m.llenado = double(reloj.nsecsElapsed()) / 1e6;
    reloj.restart();
    if (!libro.GuardaComo(destino, &error)) {
        std::fprintf(stderr, "bench_documentostransporte: %s\n", qPrintable(error));
        return false;
    }
    m.guardado = double(reloj.nsecsElapsed()) / 1e6;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!qbx::xlsx::TLibroEdicion::MotorDisponible()) {
        std::fprintf(stderr, "bench_documentostransporte: LibreOffice Calc is not installed\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("base.xlsx"));
    if (!escribeBase(base))
        return 1;
    Medida vacia, cien, mil;
    if (!genera(base, dir.filePath(QStringLiteral("vacia.xlsx")), 0, vacia) ||
        !genera(base, dir.filePath(QStringLiteral("cien.xlsx")), 100, cien) ||
        !genera(base, dir.filePath(QStringLiteral("mil.xlsx")), 1000, mil))
        return 1;
    std::printf("%-36s %12s %12s %12s\n", "transport documents", "edits ms", "Calc ms", "total ms");
    const struct {
        const char* nombre;
        const Medida& m;
    } filas[] = {{"no items (start, load, save)", vacia}, {"100 items", cien}, {"1,000 items", mil}};
    for (const auto& f : filas)
        std::printf("%-36s %12.1f %12.1f %12.1f\n", f.nombre, f.m.llenado, f.m.guardado, f.m.total());
    std::printf("ms per item above the empty generation: 100 items %.2f, 1,000 items %.2f\n",
                (cien.total() - vacia.total()) / 100.0, (mil.total() - vacia.total()) / 1000.0);
    std::printf("1,000 items / 100 items: %.2f\n", mil.total() / cien.total());
    return 0;
}
