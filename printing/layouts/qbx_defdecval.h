#pragma once
// The value declaration's two printed forms: the header sheet (one record of "DecValH" per
// invoice) and the lines sheets (one record of "DecValL" per sheet, up to 22 lines of ten columns).
// Each has a variant that draws the blank form too, for plain paper. Field objects are named
// "DecValH" or "DecValL" + field, the names the stored positions address.

#include "qbx_informe_definicion.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace qbx::impresion {

// How a header field is filled with sample data for the designer.
enum class TipoCampoDVA {
    Texto, // "X" repeated to the sample width
    Fecha, // today's date
    SiNo,  // "X"
    Monto, // "999,999.99"
};

struct TCampoDVA {
    QString nombre;
    int longitud = 0; // characters kept
    TipoCampoDVA tipo = TipoCampoDVA::Texto;
    int muestra = 0; // width of the sample text
};

// Every field of the header data set, in the data set's order.
const QList<TCampoDVA>& CamposDecValH();
// The ten columns of a line, each a field per position: CANTIDAD1 … VALOR22.
const QStringList& ColumnasDecValL();
inline constexpr int kPosicionesDecValL = 22;
inline constexpr int kLongitudColumnaDecValL = 40;

qbx::informes::TDefinicionInforme DefinicionDecValH();
qbx::informes::TDefinicionInforme DefinicionDecValHImagen();
qbx::informes::TDefinicionInforme DefinicionDecVall();
qbx::informes::TDefinicionInforme DefinicionDecVallImagen();

} // namespace qbx::impresion
