// The small layout operations over the manifest reports' definitions. Names are looked up among
// all of a report's objects and bands; one of another kind counts as absent.
#include "dm_ReportesMan.h"

using qbx::informes::TBandaInforme;
using qbx::informes::TDefinicionInforme;
using qbx::informes::TFuente;
using qbx::informes::TipoBanda;
using qbx::informes::TipoObjeto;
using qbx::informes::TObjetoInforme;

namespace {

// Gives null both for an unknown name and for an object that is not text, so the position methods
// below need one null check and never move another kind of object.
TObjetoInforme* objetoTexto(TDefinicionInforme& d, const QString& nombre) {
    TObjetoInforme* o = d.BuscaObjeto(nombre);
    return o && o->tipo == TipoObjeto::Texto ? o : nullptr;
}

// The band is found by name first, then kept only if its type is one of tipos; otherwise the
// caller gets null.
TBandaInforme* banda(TDefinicionInforme& d, const QString& nombre, std::initializer_list<TipoBanda> tipos) {
    TBandaInforme* b = d.BuscaBanda(nombre);
    if (!b)
        return nullptr;
    for (TipoBanda t : tipos)
        if (b->tipo == t)
            return b;
    return nullptr;
}

// Case is ignored, so "masterdata1" counts as a "Master" name.
bool contiene(const QString& nombre, const char* parte) {
    return nombre.contains(QLatin1String(parte), Qt::CaseInsensitive);
}

} // namespace

// The int casts drop any fraction: a top of 37.8 is returned as 37.
QPoint TdmReportesMan::GetPosicionCamposReporte(TInforme& Reporte, const QString& CampoReport, QPoint Inicial) const {
    if (const TObjetoInforme* o = objetoTexto(Reporte.Definicion(), CampoReport))
        return QPoint(int(o->top), int(o->left));
    return Inicial;
}

// Uses the same swapped axes as GetPosicionCamposReporte, so a point read there can be passed back
// as x() and y().
TObjetoInforme* TdmReportesMan::SetPosicionCamposReporte(TInforme& Reporte, const QString& CampoReport, int X, int Y) {
    TObjetoInforme* o = objetoTexto(Reporte.Definicion(), CampoReport);
    if (o) {
        o->top = X;
        o->left = Y;
    }
    return o;
}

// A footer's name asks for a detail band here, finds none of that type and changes nothing,
// although GetBandHeight can read that footer.
void TdmReportesMan::SetBandHeight(TInforme& Reporte, const QString& NombreBanda, int NewHeight) {
    const TipoBanda tipo = contiene(NombreBanda, "Master") ? TipoBanda::DatosMaestro : TipoBanda::DatosDetalle;
    if (TBandaInforme* b = banda(Reporte.Definicion(), NombreBanda, {tipo}))
        b->height = NewHeight;
}

// "Master" is tested before "Detail", so a name holding both is sought as a master band.
int TdmReportesMan::GetBandHeight(TInforme& Reporte, const QString& NombreBanda) const {
    TBandaInforme* b = nullptr;
    if (contiene(NombreBanda, "Master"))
        b = banda(Reporte.Definicion(), NombreBanda, {TipoBanda::DatosMaestro});
    else if (contiene(NombreBanda, "Detail"))
        b = banda(Reporte.Definicion(), NombreBanda, {TipoBanda::DatosDetalle});
    else
        b = banda(Reporte.Definicion(), NombreBanda, {TipoBanda::PieDatos, TipoBanda::PiePagina});
    return b ? int(b->height) : 0;
}

// Without a "Page1" nothing changes. Bold can be switched on here but not off.
void TdmReportesMan::SetReportPageFont(TInforme& Reporte, const QString& FontName, int FontSize, int FontBold) {
    if (qbx::informes::TPaginaInforme* p = Reporte.Definicion().BuscaPagina(QStringLiteral("Page1"))) {
        p->fuente.nombre = FontName;
        p->fuente.tamano = FontSize;
        if (FontBold > 0)
            p->fuente.negrita = true;
    }
}

// The font is returned as a copy; changing it does not touch the report.
std::optional<TFuente> TdmReportesMan::GetReportPageFont(TInforme& Reporte) const {
    if (const qbx::informes::TPaginaInforme* p = Reporte.Definicion().BuscaPagina(QStringLiteral("Page1")))
        return p->fuente;
    return std::nullopt;
}
