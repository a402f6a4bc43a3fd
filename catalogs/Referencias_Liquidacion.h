#pragma once
// The local computation of the duties and taxes of a declaration, apart from where its
// catalog data comes from: TdmReferencias answers from the catalog database, the benchmark
// from memory.

#include "IDuxelWS.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

// The catalog data the liquidation reads.
class IFuenteLiquidacion {
public:
    virtual ~IFuenteLiquidacion() = default;
    // The import/export class of a regime ("I", "E", other); never fails.
    virtual QString ObtieneImpExpDeclaracion(const QString& regimen) = 0;
    // The tax lines of a tariff position, ordered by concept priority. Throws qbx::Error.
    virtual QList<TItemTribDec> ObtieneTributosArancel(const QString& posArancelaria) = 0;
    // The treaty rate of a position for a treaty code; -1 when there is none. Throws qbx::Error.
    virtual double ObtieneTasaTratado(const QString& posArancelaria, const QString& tratado) = 0;
    // Whether the advantage code is allowed on the regime. Throws qbx::Error.
    virtual bool EsVentajaValida(const QString& regimen, const QString& codVentaja) = 0;
};

namespace qbx::referencias {

// "DAI" 4, "SEL" 3, "PYC" 2, "ISV" 1, any other 0.
int PrioridadConcepto(const QString& concepto);
// The exchange sort that puts DAI, SEL, PYC and ISV first; each later base adds the amounts
// of the concepts before it.
void OrdenaTributos(QList<TItemTribDec>& tributos);
// Rate of the selective tax on a vehicle by its foreign total and state ("NU" new).
double TasaSelectivoVehiculo(double totalExtranjero, const QString& estadoMercancia);
// The road charge of an amount, for the days left in the year of `hoy` (both counted).
double CargoVial(double monto, const QDate& hoy);
// The environmental charge of a vehicle by its foreign total.
double CargoAmbiental(double totalExtranjero);

// Whether a regime is exempt of duties and taxes; a regime that does not begin with a digit
// or is not a whole number counts as 9999, which is exempt.
bool EsRegimenExonerado(const QString& ARegimen);

// The liquidation answer of a declaration; the declaration is not changed. Throws qbx::Error
// when the source fails or a valid advantage code is not a whole number.
TRespuestaDec LiquidaDeclaracion(const TDatDec& DatDec, IFuenteLiquidacion& fuente, double cotDivisa, const QDate& hoy);

} // namespace qbx::referencias
