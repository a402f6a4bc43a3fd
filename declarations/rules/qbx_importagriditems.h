#pragma once
// What the items grid takes from files and writes to them: the rows of an items workbook (read
// through the Excel dialog), the vehicles of a vehicles workbook or of an XML vehicle file, and the
// grid's own export. Plain functions without any grid widget: the grid applies the rows it gets,
// and hands its header and cell texts to the export.

#include "qbx_rec_declaracion.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;
class TdmReferencias;
class TfrmImpExcelDecVal;

namespace qbx::declaraciones {

// The items grid's fixed columns, by field number: 0 "TIPO" ... 32 "ADICIONALES".
inline constexpr int kColumnasFijasGridItems = 33;
const QStringList& TitulosFijosGridItems();
// The field number of a fixed header, -1 for any other text.
int CampoDeTituloGridItems(const QString& ATitulo);

// The tariff heading written in a workbook as the grid keeps it: 16 characters, "." at the 5th,
// 8th, 11th and 14th. A text of digits only first gets its dots after the 4th, 6th, 8th and 10th
// digit (01012100 -> 0101.21.00.00.00); then "0" pads it to 16 and the dots take their places,
// which then hold padding or a dot already, never a digit of such a code.
QString NormalizaPosArancel(const QString& ATexto);

// A column the grid adds at its right end when missing ("D001", "I0017", "V000", "E10-D001"...),
// with the value of the new row.
struct TCeldaExtraGrid {
    QString Titulo;
    QString Valor;
};

// One sheet row of an items workbook as the grid's new row.
struct TFilaImportadaGrid {
    int FilaHoja = 0;               // the row of the dialog's grid it came from (1 the first data row)
    QHash<QString, QString> Celdas; // fixed header -> cell text; a header not present leaves the cell empty
    QString GloboTitulo;            // the balloon on POS.ARANCEL: the heading
    QString GloboTexto;             // and its description
    QList<TCeldaExtraGrid> Extras;  // in the sheet's column order
};

struct TImportacionGridItems {
    QList<TFilaImportadaGrid> Filas; // the rows converted before any error
    QString Error;                   // empty unless the import stopped
};

// The data rows of a workbook loaded in the dialog with the items layout (kind 1), in order; rows
// without a tariff heading are skipped. Catalog descriptions and units are looked up once per
// distinct code.
TImportacionGridItems ImportaItemsExcel(const TfrmImpExcelDecVal& ADialogo, TdmReferencias& ARefs);

struct TImportacionVehiculos {
    QList<TItemDec> Items; // one item per vehicle read before any error
    QString Error;         // empty unless the import stopped (a malformed file, a failed lookup)
};

// The vehicles of a workbook loaded in the dialog with the vehicles layout (kind 2), one item each.
TImportacionVehiculos ImportaVehiculosExcel(const TfrmImpExcelDecVal& ADialogo, TdmReferencias& ARefs);
// The vehicles of an XML vehicle file: every "Vehiculo" element at any depth, one item each, each
// built in an item of its own. A file that is not well-formed keeps the vehicles before the fault.
TImportacionVehiculos ImportaVehiculosXml(const QByteArray& AXml, TdmReferencias& ARefs);
TImportacionVehiculos ImportaVehiculosXmlArchivo(const QString& AFileName, TdmReferencias& ARefs);

// The grid written as a workbook of one sheet: the header row, then one row per grid row, every
// cell as text. Through the program's save routine, so a failure leaves no partly written file;
// false with the reason in AError.
bool ExportaGridExcel(const QString& AFileName, const QStringList& ATitulos, const QList<QStringList>& AFilas,
                      QString* AError = nullptr);

// A workbook's name as the program writes it: ".xlsx" in place of ".xls" (the writer makes no
// ".xls" files), and added when the name has no suffix.
QString NombreLibroXlsx(const QString& AFileName);
// The save dialog of the Excel exports, with the caller's title, offering ".xlsx" and asking before
// it overwrites; the name comes through NombreLibroXlsx. Empty: cancelled.
QString PideLibroExcelGuardar(QWidget* AParent, const QString& ATitulo, const QString& APropuesto = QString());
// The whole "Exportar" of a grid: the save dialog "Seleccione archivo de Excel", the workbook, and
// "Archivo generado con exito." ("Información") or the failure in an "ERROR" box. True when written;
// false when cancelled or failed.
bool ExportaGridConDialogo(QWidget* AParent, const QStringList& ATitulos, const QList<QStringList>& AFilas);
// The open dialog of the XML vehicle import ("Seleccione Archivo XML"); empty: cancelled.
QString PideArchivoXmlVehiculos(QWidget* AParent);

} // namespace qbx::declaraciones
