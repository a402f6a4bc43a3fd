/*
 * Builds the eight póliza report definitions, each returned by value with its own name and one
 * default page.
 */
#include "qbx_definicionesreportes.h"

namespace qbx::impresion {
using qbx::informes::TDefinicionInforme;
using qbx::informes::TPaginaInforme;

namespace {
// The anonymous namespace gives this helper internal linkage: the declaration definitions have a
// vacia with the same signature, and without it the two would clash at link time.
TDefinicionInforme vacia(const char* nombre) {
    TDefinicionInforme d;
    d.nombre = QString::fromLatin1(nombre);
    d.paginas << TPaginaInforme{};
    return d;
}
} // namespace

TDefinicionInforme DefinicionPolizaC() { return vacia("frxReportPolizaC"); }
TDefinicionInforme DefinicionPolizaT() { return vacia("frxReportPolizaT"); }
TDefinicionInforme DefinicionPolizaTAnt() { return vacia("frxReportPolizaTAnt"); }
TDefinicionInforme DefinicionPolizaL() { return vacia("frxReportPolizaL"); }
TDefinicionInforme DefinicionPolizaLSimp() { return vacia("frxReportPolizaLSimp"); }
TDefinicionInforme DefinicionPolizaCImg() { return vacia("frxReportPolizaCImg"); }
TDefinicionInforme DefinicionPolizaTImg() { return vacia("frxReportPolizaTImg"); }
TDefinicionInforme DefinicionPolizaLImg() { return vacia("frxReportPolizaLImg"); }

} // namespace qbx::impresion
