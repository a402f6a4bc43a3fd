#pragma once
// Editing a copy of an Excel workbook (.xlsx, .xlsm or .xls) and saving it under another name:
// the small set of operations the program's workbook templates need. The edits are gathered here
// and carried out, when the copy is saved, by LibreOffice's headless Calc through the script
// qbx_librocalc.py (one Calc process per save, with a private profile, no macros run, and a time
// limit), so every style, merge, print area and reference of the base moves as in a spreadsheet.
// The base file is never written; a save that fails leaves nothing under the target name.

#include <QtCore/QJsonArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qbx::xlsx {

class TLibroEdicion {
public:
    // How long one save may take before Calc is stopped and the save fails.
    static constexpr int kEsperaMsDefecto = 10 * 60 * 1000;

    // Reads the base workbook's sheet names. False with the reason in Error when the file cannot
    // be read or is not a workbook of a kind that can be edited.
    bool Abre(const QString& Archivo, QString* Error = nullptr);
    const QString& Archivo() const { return FArchivo; }

    // The sheets, in the workbook's order; HojaActiva takes a 0-based position.
    const QStringList& NombresHojas() const { return FHojas; }
    int CantidadHojas() const { return int(FHojas.size()); }
    // False (nothing changes) for a position outside the workbook.
    bool SeleccionaHoja(int Indice);
    int HojaActiva() const { return FActiva; }

    // ---- edits of the active sheet; rows and columns from 1 ----
    // Empties the sheet: contents, formats, merges and drawings; it keeps its name and place, so
    // what other sheets refer to it stays.
    void LimpiaHoja();
    void EscribeNumero(int Fila, int Columna, double Valor);
    void EscribeTexto(int Fila, int Columna, const QString& Valor);
    // A formula in Excel's A1 form with English function names and "," between arguments
    // ("=+DUA!K1", "=SUM(F25:F30)").
    void EscribeFormula(int Fila, int Columna, const QString& Formula);
    // Inserts Copias rows directly below Fila (the rows below move down, and every reference to
    // them in any sheet, name or print area with them), each a copy of the first Columnas cells of
    // Fila with contents, formats, merges and its height; relative references in a copy move as
    // many rows as the copy lies below Fila. Copias copies at once equal Copias single copies, each
    // of the row above.
    void InsertaCopiaFila(int Fila, int Columnas, int Copias = 1);

    // The edits so far, applied to a copy of the base and written under Archivo; the format is the
    // target name's (.xlsx, .xlsm or .xls). False with the reason in Error; nothing is then written
    // under Archivo, and a file already there stays as it was.
    bool GuardaComo(const QString& Archivo, QString* Error = nullptr, int EsperaMs = kEsperaMsDefecto) const;

    // The script that drives Calc: beside the program when installed, else the one in the source
    // tree the program was built from. Empty when neither exists.
    static QString Script();
    // Whether Calc and its Python bridge are installed (a test without them skips).
    static bool MotorDisponible();

private:
    void agrega(const char* Operacion, int Fila, int Columna, const QJsonValue& Valor);

    QString FArchivo;
    QStringList FHojas;
    int FActiva = -1;
    QJsonArray FOperaciones;
};

} // namespace qbx::xlsx
