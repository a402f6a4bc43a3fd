#pragma once
// The program's reader of Excel workbooks (.xlsx, and .xls files): the cell texts of one sheet, as the clerk sees
// them in the file's own grid. Numbers come as the file stores them; formulas as their stored
// result. Damaged or hostile files are refused with a reason, never read past the limits below.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace qbx::xlsx {

// A sheet as a rectangle of texts: every row has as many cells as the widest row of the sheet
// (empty where the file has none), up to the last row that has a cell.
struct THoja {
    QString Nombre;
    QList<QStringList> Filas;
    int columnas() const { return Filas.isEmpty() ? 0 : int(Filas.first().size()); }
};

// What a workbook may hold before it is refused as too large for the program.
inline constexpr qint64 kMaxBytesEntrada = 64LL * 1024 * 1024;
inline constexpr qint64 kMaxCeldas = 1'000'000;

// The sheet at Indice (0 the first, in the workbook's order) of the workbook in Libro. None with
// the reason in Error when the bytes are not a workbook, the sheet does not exist, or the sheet
// is larger than the limits.
std::optional<THoja> LeeHoja(const QByteArray& Libro, int Indice = 0, QString* Error = nullptr);
// The same, reading the file first; a workbook of the older binary format (.xls) is read too.
std::optional<THoja> LeeHojaArchivo(const QString& Archivo, int Indice = 0, QString* Error = nullptr);

// The names of the sheets of the workbook (.xlsx or .xlsm) in Libro, in the workbook's order. None
// with the reason in Error when the bytes are not such a workbook.
std::optional<QStringList> NombresHojas(const QByteArray& Libro, QString* Error = nullptr);
// The names of the sheets of the workbook in Archivo (.xlsx, .xlsm or .xls), in the workbook's
// order. None with the reason in Error when the file is not such a workbook.
std::optional<QStringList> NombresHojasArchivo(const QString& Archivo, QString* Error = nullptr);

} // namespace qbx::xlsx
