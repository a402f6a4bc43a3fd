#pragma once
// The transport documents filled on the broker's own base workbook: the declaration's items go, a
// row each, into its sheet "DUA", and each known document sheet ("Carta de Porte", "Manifiesto",
// "Factura", "Lista de Empaque") gets one or two copies of its template row per item, filled with
// formulas into "DUA", so that the broker's layouts compute themselves. One unfilled copy of the
// template stays after the last item. The base is never changed; a failed generation writes nothing.

#include "qbx_libroedicion.h"
#include "qbx_rec_declaracion.h"

#include <QtCore/QString>

#include <functional>

class QWidget;
class TdmReferencias;

namespace qbx::declaraciones {

inline constexpr char kHojaDUANoExiste[] = "Hoja DUA No Existe en Excel base.";
inline constexpr char kArchivoGenerado[] = "Se generó el archivo con exito.";
inline constexpr char kTituloINFORMACION[] = "INFORMACION";

// The 1-based position of the workbook's first sheet named Hoja without regard to case; 0 when none.
int BuscaHoja(const qbx::xlsx::TLibroEdicion& Libro, const QString& Hoja);

// A document sheet that grows by copies of its template row: from PrimeraFila on, FilasPorItem
// rows per item, each a copy of the template's first Columnas cells.
struct TPlantillaHoja {
    QString Nombre;
    int PrimeraFila = 1;
    int Columnas = 1;
    int FilasPorItem = 1;
};
// On the workbook's active sheet: CantItems × FilasPorItem copies of the template row inserted
// below it (so one unfilled copy stays after the last item), then Llena(k, fila) for each item k
// from 1 with its first row. The result equals copying the template below itself before each row
// is filled, one row at a time.
void ExpandeHoja(qbx::xlsx::TLibroEdicion& Libro, const TPlantillaHoja& Plantilla, int CantItems,
                 const std::function<void(int k, int fila)>& Llena);

// The unit price of "DUA" column G: FOB over commercial quantity, four decimals, halves away from
// zero. None without a quantity (absent or 0): the cell stays empty.
std::optional<double> PrecioUnitarioDUA(const TItemDec& Item);

// The short description of a commercial unit code (column J and the document sheets' unit).
using TDescUnidad = std::function<QString(const QString& Codigo)>;

// Fills the workbook opened in Libro from the declaration: "DUA" emptied and written, then the
// document sheets present, in their order. False when the workbook has no "DUA" sheet (nothing is
// then changed). The unit descriptions are asked once per distinct code.
bool LlenaDocumentosTransporte(qbx::xlsx::TLibroEdicion& Libro, const TDatDec& DatDec, const TDescUnidad& DescUnidad);

// The whole operation on the declaration DatDec: the base opened, filled and saved under
// ArchivoDestino, then "Se generó el archivo con exito." (title "INFORMACION"). A base without
// "DUA" shows kHojaDUANoExiste, any other failure its reason, in a box titled "ERROR"; nothing is
// then written. True when the file was written.
bool GeneraDocumentosTransporte(const TDatDec& DatDec, const QString& ArchivoBase, const QString& ArchivoDestino,
                                TdmReferencias& Ref, QWidget* parent = nullptr);

} // namespace qbx::declaraciones
