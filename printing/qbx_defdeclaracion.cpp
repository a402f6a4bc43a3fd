/*
 * Builds the definitions of three declaration reports, each a fresh value holding its report name
 * and one default page, so a caller can change its copy without touching another's.
 */
#include "qbx_definicionesreportes.h"

namespace qbx::impresion {
using qbx::informes::TDefinicionInforme;
using qbx::informes::TPaginaInforme;

namespace {
TDefinicionInforme vacia(const char* nombre) {
    TDefinicionInforme d;
    d.nombre = QString::fromLatin1(nombre);
    d.paginas << TPaginaInforme{};
    return d;
}
} // namespace

TDefinicionInforme DefinicionReportDec() { return vacia("frxReportDec"); }
TDefinicionInforme DefinicionReportCanal() { return vacia("frxReportCanal"); }
TDefinicionInforme DefinicionListadoDec() { return vacia("frxListadoDec"); }

} // namespace qbx::impresion
