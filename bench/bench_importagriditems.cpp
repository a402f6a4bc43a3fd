// A workbook of 5,000 rows in the items layout (the 33 fixed headers and two document columns,
// 50 distinct tariff headings) and one of 5,000 vehicles: the bare reader, the Excel dialog
// opening it (reader, grid, header check), and the rows the items grid receives built from the
// dialog. Each in ms, with the dialog and the import as ratios of the bare reader.

#include "frm_ImpExcelDecVal.h"
#include "qbx_importagriditems.h"
#include "qbx_lectorxlsx.h"
#include "qbx_mensajes.h"
#include "sample_pluvexdec.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Data rows in each workbook, without the heading row. The reader must therefore return 5,001
// rows, while the import must build exactly 5,000.
constexpr int kFilas = 5000;

// Returns the milliseconds since the last start or restart and restarts the clock, so consecutive
// calls time consecutive steps. Work that belongs to no step needs its own restart after it.
double ms(QElapsedTimer& reloj) {
    const double valor = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
    reloj.restart();
    return valor;
}

[[noreturn]] void falla(const char* que) {
    std::fprintf(stderr, "bench_importagriditems: %s\n", que);
    std::exit(1);
}

// The UTF-8 buffer is a temporary that lives until the end of the statement, so its pointer holds
// only during the library call.
void escribe(lxw_worksheet* hoja, int fila, int columna, const QString& texto) {
    worksheet_write_string(hoja, lxw_row_t(fila), lxw_col_t(columna), texto.toUtf8().constData(), nullptr);
}

QString libroItems(const QString& ruta) {
    lxw_workbook* libro = workbook_new(QFile::encodeName(ruta).constData());
    lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);
    QStringList titulos = qbx::declaraciones::TitulosFijosGridItems();
    titulos << QStringLiteral("D001") << QStringLiteral("E10-D001");
    for (int c = 0; c < titulos.size(); ++c)
        escribe(hoja, 0, c, titulos.at(c));
    // Row 0 holds the headings, so the data runs from row 1 to row kFilas inclusive.
    for (int f = 1; f <= kFilas; ++f) {
        escribe(hoja, f, 0, QStringLiteral("N"));
        // The remainder padded to two digits gives 50 codes that repeat: row 1 gets 8703239001,
        // row 50 gets 8703239000 and row 51 gets 8703239001 again.
        escribe(hoja, f, 1, QStringLiteral("87032390%1").arg(f % 50, 2, 10, QLatin1Char('0')));
        escribe(hoja, f, 2, QStringLiteral("vehiculo de turismo numero %1").arg(f));
        escribe(hoja, f, 3, QStringLiteral("JP"));
        escribe(hoja, f, 7, QStringLiteral("1"));
        escribe(hoja, f, 8, QStringLiteral("6"));
        for (int c = 9; c <= 21; ++c)
            worksheet_write_number(hoja, lxw_row_t(f), lxw_col_t(c), 1000.0 + f * 0.125, nullptr);
        // With 33 fixed headings at columns 0 to 32, columns 33 and 34 are the ones headed D001
        // and E10-D001 above. These cells must stay under those headings, since main checks that
        // the import kept extra columns.
        escribe(hoja, f, 33, QStringLiteral("FAC-%1").arg(f));
        escribe(hoja, f, 34, QStringLiteral("2024-01-02"));
    }
    // Closing is what writes the file and frees the workbook, so neither libro nor hoja may be
    // used after this, and the path is of use only once it succeeds.
    if (workbook_close(libro) != LXW_NO_ERROR)
        falla("the items workbook could not be written");
    return ruta;
}

QString libroVehiculos(const QString& ruta) {
    lxw_workbook* libro = workbook_new(QFile::encodeName(ruta).constData());
    lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);
    const QStringList titulos = TfrmImpExcelDecVal::TitulosTipo(TfrmImpExcelDecVal::kVehiculos);
    for (int c = 0; c < titulos.size(); ++c)
        escribe(hoja, 0, c, titulos.at(c));
    for (int f = 1; f <= kFilas; ++f) {
        // The same cycle of 50 codes as in the items workbook, written with dots here: row 1 gets
        // 8703.23.90.00.01.
        escribe(hoja, f, 0, QStringLiteral("8703.23.90.00.%1").arg(f % 50, 2, 10, QLatin1Char('0')));
        for (int c = 1; c <= 14; ++c)
            escribe(hoja, f, c, QStringLiteral("V%1-%2").arg(c).arg(f));
        for (int c = 15; c <= 20; ++c)
            worksheet_write_number(hoja, lxw_row_t(f), lxw_col_t(c), 1500.5, nullptr);
        escribe(hoja, f, 21, QStringLiteral("2021"));
    }
    if (workbook_close(libro) != LXW_NO_ERROR)
        falla("the vehicles workbook could not be written");
    return ruta;
}

struct Tiempos {
    double lector = 0, dialogo = 0, importa = 0;
};

// Times three steps on one file: the reader alone, the dialog opening it, and importa building
// rows from that open dialog. importa must return how many rows it built, because the count is
// checked against kFilas.
template <class Importa> Tiempos mide(const QString& ruta, int tipo, Importa importa) {
    Tiempos t;
    QElapsedTimer reloj;
    reloj.start();
    const std::optional<qbx::xlsx::THoja> hoja = qbx::xlsx::LeeHojaArchivo(ruta);
    t.lector = ms(reloj);
    // One row more than kFilas, since the reader returns the heading row too.
    if (!hoja || hoja->Filas.size() != kFilas + 1)
        falla("the bare reader did not read the workbook");
    TfrmImpExcelDecVal dlg(nullptr, tipo);
    qbx::MessageScript cajas;
    // Restarted here so that constructing the dialog is not charged to opening the file.
    reloj.restart();
    if (!dlg.AbreArchivo(ruta))
        falla("the dialog refused the workbook");
    t.dialogo = ms(reloj);
    reloj.restart();
    const qsizetype filas = importa(dlg);
    t.importa = ms(reloj);
    if (filas != kFilas)
        falla("the import did not build every row");
    return t;
}

// How many times a goes into b: 8 ms against 20 ms gives 2.5. A base of zero gives 0 rather than a
// division by zero.
double razon(double a, double b) {
    return a > 0 ? b / a : 0;
}

void imprime(const char* nombre, const Tiempos& t) {
    std::printf("%-10s reader %8.1f ms  dialog %8.1f ms (%.2fx)  rows built %8.1f ms (%.2fx)\n", nombre, t.lector,
                t.dialogo, razon(t.lector, t.dialogo), t.importa, razon(t.lector, t.importa));
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is built, so this must come first
    // for the run to need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qbxsample::globalesDeMuestra();
    TdmReferencias& refs = qbxsample::catalogoDeMuestra();

    const QString items = libroItems(dir.filePath(QStringLiteral("items.xlsx")));
    // The checks run inside the timed call, but they look at the error and the last row only, so
    // their cost does not grow with the rows.
    const Tiempos ti = mide(items, TfrmImpExcelDecVal::kItemsDeclaracion, [&refs](const TfrmImpExcelDecVal& d) {
        const auto r = qbx::declaraciones::ImportaItemsExcel(d, refs);
        if (!r.Error.isEmpty() || r.Filas.last().Extras.isEmpty())
            falla("the items import lost its extra columns");
        return r.Filas.size();
    });
    const QString vehiculos = libroVehiculos(dir.filePath(QStringLiteral("vehiculos.xlsx")));
    const Tiempos tv = mide(vehiculos, TfrmImpExcelDecVal::kVehiculos, [&refs](const TfrmImpExcelDecVal& d) {
        const auto r = qbx::declaraciones::ImportaVehiculosExcel(d, refs);
        if (!r.Error.isEmpty())
            falla("the vehicles import failed");
        return r.Items.size();
    });
    std::printf("%d-row workbooks\n", kFilas);
    imprime("items", ti);
    imprime("vehicles", tv);
    return 0;
}
