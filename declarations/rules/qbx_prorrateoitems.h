#pragma once
// Spreading a known total (freight, insurance, other expenses, weights, package count, quantity)
// over a declaration's items in proportion to their FOB amount, and the direct assignment of one
// amount or one percentage of the FOB amount to the selected items. Plain functions over the item
// list: the editor asks its questions, calls them and refreshes what they changed.

#include "qbx_rec_declaracion.h"

#include <QtCore/QChar>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace qbx::declaraciones {

// ---- prorating ----

// Asked (Yes/No/Cancel, titled kTituloConfirmar) before an amount of exactly 0 is spread.
inline constexpr char kPreguntaProrrateoCero[] =
    "¿Desea asignar valor 0.00 al campo?\r\nEn caso de seleccionar NO se asignara el valor vacio al campo";
inline constexpr char kTituloAdvertencia[] = "Advertencia";
inline constexpr char kAdvertenciaProrrateoInexacto[] =
    "No fue posible realizar un prorratear exacto. Debe ajustar manualmente los valores asignados a los ítems.";

// The answer to kPreguntaProrrateoCero: Yes writes 0.00 into every row, No leaves every row
// without a value, Cancel changes nothing.
enum class TRespuestaCero { Cero, Vacio, Cancelar };

struct TResultadoProrrateo {
    bool Hecho = false;    // false only when cancelled at the zero question
    bool Inexacto = false; // the rows do not add up to the amount: the clerk must be warned
};

// The share of a row that is not the last: its FOB's part of totalFob (ten-thousandths) times the
// amount, rounded to two decimals; whole units toward zero with sinDecimales. A row without FOB
// gets 0; with a positive total, a share rounded to 0 is raised to 0.01 (unless sinDecimales) so
// that every row carrying FOB gets something.
double CuotaProrrateo(const std::optional<TDouble>& fob, qint64 totalFob, double monto, bool sinDecimales);

// Spreads monto over every row in list order, raw-material rows included, against totalFob (the
// FOB total of the non-raw-material items, in ten-thousandths). Every row but the last takes its
// CuotaProrrateo, the last what remains. tipo picks the fields written, each the same value:
// 'B' cantBultos, 'C' cantComercial and cantEstadistica, 'F' importeFlete, 'M' pesoBruto,
// 'N' pesoNeto, 'O' importeOGastos, 'P' pesoBruto and pesoNeto, 'S' importeSeguro; any other code
// writes nothing. A value above 0 is written (the field created when absent); otherwise the field
// is removed. respuestaCero counts only when monto is exactly 0.
TResultadoProrrateo ProrrateaItems(QList<TItemDec>& items, QChar tipo, bool sinDecimales, double monto, qint64 totalFob,
                                   TRespuestaCero respuestaCero);

// What the quantity and weight prorates propose: the sum of a field over every row, taken in
// ten-thousandths, absent values counting 0.
double SumaCantComercial(const QList<TItemDec>& items);
double SumaPesoBruto(const QList<TItemDec>& items);
double SumaPesoNeto(const QList<TItemDec>& items);

// ---- direct assignment to the selected items ----

enum class TImporteAsignado {
    FOB,
    FleteValor,
    FletePorcentaje,
    SeguroValor,
    SeguroPorcentaje,
    OGastosValor,
    OGastosPorcentaje
};

// The entry's dialog: caption and value label.
struct TTextosAsignacion {
    QString Caption;
    QString Etiqueta;
};
TTextosAsignacion TextosAsignacion(TImporteAsignado tipo);
bool EsPorcentaje(TImporteAsignado tipo);

// "¿Está seguro(a) de asignar '<valor>' a <etiqueta> de los ítems seleccionados?"
QString PreguntaAsignacionImporte(double valor, const QString& etiqueta);

// Writes the value (created when absent), or for a percentage valor / 100 × FOB rounded to two
// decimals, into each row of filas (rows out of range ignored); a percentage skips items without
// FOB. The rows changed, in the order given.
QList<int> AsignaImporteItems(QList<TItemDec>& items, const QList<int>& filas, TImporteAsignado tipo, double valor);

} // namespace qbx::declaraciones
