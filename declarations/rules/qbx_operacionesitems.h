#pragma once
// The changes the declaration editor applies to many items at once. Each function walks the rows
// named in AFilas (indexes into AItems, in list order) and changes those items only; the editor
// writes the changed rows back into its list.

#include "qbx_rec_declaracion.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace qbx::declaraciones {

// ---- children of the items ----

// Appends an advantage with only that code to the items that hold none of that code.
void AgregaVentajaItems(QList<TItemDec>& AItems, const QList<int>& AFilas, const QString& ACodVentaja);
// Appends a copy of the document (images included) to the items that hold no document of the same
// code and reference.
void AgregaDocumentoItems(QList<TItemDec>& AItems, const QList<int>& AFilas, const TDocumento& ADocumento);
// Appends a copy of the entry to the items that hold no entry of its code; an entry of that code
// keeps its value.
void AgregaDatoCompItems(QList<TItemDec>& AItems, const QList<int>& AFilas, const TInfoComp& AInfoComp);
// The additional datum ANombre=AValor: replaces the first line of that name or appends one.
void AsignaDatoAdicionalItems(QList<TItemDec>& AItems, const QList<int>& AFilas, const QString& ANombre,
                              const QString& AValor);
// The label ACodEtiqueta=AValor on every document of code ACodDocumento.
void AsignaEtiquetaDocumentos(QList<TItemDec>& AItems, const QList<int>& AFilas, const QString& ACodDocumento,
                              const QString& ACodEtiqueta, const QString& AValor);
void EliminaVentajas(QList<TItemDec>& AItems, const QList<int>& AFilas, const QString& ACodVentaja);
// Every document of that code goes, whatever its reference.
void EliminaDocumentos(QList<TItemDec>& AItems, const QList<int>& AFilas, const QString& ACodDocumento);
// Every entry of the entry's code goes.
void EliminaDatosCompItems(QList<TItemDec>& AItems, const QList<int>& AFilas, const TInfoComp& AInfoComp);
// The first additional-data line of that (trimmed) name goes.
void EliminaDatoAdicionalItems(QList<TItemDec>& AItems, const QList<int>& AFilas, const QString& ANombre);
void EliminaEtiquetaDocumentos(QList<TItemDec>& AItems, const QList<int>& AFilas, const QString& ACodDocumento,
                               const QString& ACodEtiqueta);

// ---- fields of the items ----

enum class TCampoTextoItem {
    paisOrigen,
    paisProcDestino,
    paisAdquisicion,
    estadoMercancia,
    decACancelar,
    uniComercial,
    Grupo,
    comentario,
    descripcion,
    cuotaArancelaria,
};

enum class TCampoNumeroItem { pesoBruto, pesoNeto, cantComercial, cantEstadistica, cantBultos };

// The field takes the trimmed text.
void AsignaTextoItems(QList<TItemDec>& AItems, const QList<int>& AFilas, TCampoTextoItem ACampo, const QString& ATexto);
// The field takes the number (it is created when absent).
void AsignaNumeroItems(QList<TItemDec>& AItems, const QList<int>& AFilas, TCampoNumeroItem ACampo, double AValor);
// The country field (paisProcDestino or paisAdquisicion) takes the item's origin country.
void PaisOrigenAItems(QList<TItemDec>& AItems, const QList<int>& AFilas, TCampoTextoItem ACampo);
// The quantity (cantComercial or cantEstadistica) takes the gross weight of the items that have one.
void PesoBrutoACantidadItems(QList<TItemDec>& AItems, const QList<int>& AFilas, TCampoNumeroItem ACampo);
// The statistical unit that AUnidadDe gives for the item's tariff heading; an empty answer keeps
// the item's unit.
void AsignaUnidadEstadisticaItems(QList<TItemDec>& AItems, const QList<int>& AFilas,
                                  const std::function<QString(const QString&)>& AUnidadDe);
// The text joined to the description without a separator, before it or after it.
void AgregaTextoDescripcionItems(QList<TItemDec>& AItems, const QList<int>& AFilas, const QString& ATexto,
                                 bool AAlInicio);

// ---- vehicles and transport means ----

// The description followed by the vehicle's parts from the item's own complementary data (brand,
// model, type, year, colour, cylinder capacity, fuel, motor, chassis, VIN), one blank between
// parts; an absent code leaves its part empty, the last entry of a repeated code counts; the result
// trimmed.
QString DescripcionVehiculo(const TItemDec& AItem);
void CaracterizaDescripcionVehiculos(QList<TItemDec>& AItems, const QList<int>& AFilas);
// A transport means made from an item: carrier ATransportista (trimmed), two axles each, driver's
// country HN, weights from the net weight, motor and chassis from the data C145 and C155, packages
// from the item (the first entry of a repeated code counts).
TItemMedioTransporte MedioTransporteDeItem(const TItemDec& AItem, const QString& ATransportista);

// ---- what the downloads ask for ----

// The distinct tariff headings longer than three characters, in item order.
QStringList PosicionesArancelItems(const QList<TItemDec>& AItems);
// The first seven characters of each trimmed plate; empty plates are left out.
QStringList FiltrosPlacasMedios(const QList<TItemMedioTransporte>& AMedios);

} // namespace qbx::declaraciones
