#pragma once
// The field loaders of the quick views: one per kind of document part, each deciding which fields of
// a record are shown, under which caption and format, in which order, which the regime's field
// rules hide, and which can be edited and where an edit is stored. The main window's quick view and
// the document editors' own panels call the same loaders. They belong with the global module's
// helpers by name and live here, below the editors and the main window.
//
// Every loader replaces the whole list in one load. The editable rows point into the record given,
// which must outlive the rows: callers clear the list before they free or replace the record.

#include "qbx_listacampos.h"

#include <QtCore/QChar>

class TdmGlobales;
class TdmPluvexDat;
class TdmPluvexDec;
class TdmReferencias;

struct TContenedor;
struct TDatDec;
struct TDatDtiDB;
struct TDatMan;
struct TDecVal;
struct TDefDatDec;
struct TDocumento;
struct TFactura;
struct TInfoComp;
struct TItemCorr;
struct TItemDec;
struct TItemDecValor;
struct TItemDti;
struct TItemDtiDB;
struct TItemMedioTransporte;
struct TItemTribDec;
struct TLinea;
struct TLineaBultoDec;
struct TLineaBultoDtiDB;
struct TLiqDec;
struct TLiqItemDec;
struct TPagoDec;
struct TProveedor;
struct TRegistroMan;
struct TTitulo;
struct TTribDec;
struct TVentaja;
struct TXItemInvCont;

namespace qbx::vistarapida {

// What the loaders look up: the catalog for descriptions, the global module for its formats and
// totals, and, for the two loaders that read the store, the stores.
struct TEntornoCampos {
    TdmGlobales& Globales;
    TdmReferencias& Referencias;
    TdmPluvexDec* Declaraciones = nullptr; // the liquidation's registration and channel
    TdmPluvexDat* Datos = nullptr;         // the FAUCA exporter's name among the broker's clients
};

// ---- declarations (dm_Globales_CargaCamposDec.cpp) ----

void CargaCamposGenerales(TListaCampos& ListView, TDatDec& DatDec, const TDefDatDec& DefDatDec,
                          const TEntornoCampos& e);
void CargaCamposItemDec(TListaCampos& ListView, TItemDec& ItemDec, const TDefDatDec& DefDatDec, const QString& regimen,
                        const TEntornoCampos& e);
void CargaCamposItemDec(TListaCampos& ListView, TItemDec& ItemDec, const TEntornoCampos& e);
void CargaCamposItemDecFAUCA(TListaCampos& ListView, TItemDec& ItemDec, const TEntornoCampos& e);
void CargaCamposMedioTransporte(TListaCampos& ListView, TItemMedioTransporte& MedioTransporte,
                                const TDefDatDec& DefDatDec, const TEntornoCampos& e);
void CargaCamposMedioTransporte(TListaCampos& ListView, TItemMedioTransporte& MedioTransporte, const TEntornoCampos& e);
void CargaCamposDocumento(TListaCampos& ListView, TDocumento& Documento, const TEntornoCampos& e);
void CargaCamposVentajas(TListaCampos& ListView, TVentaja& Ventaja, const TEntornoCampos& e);
// Tipo 'M': a manifest's complementary datum; anything else a declaration's.
void CargaCamposInfoComp(TListaCampos& ListView, TInfoComp& InfoComp, QChar Tipo, const TEntornoCampos& e);
void CargaCamposBultoDec(TListaCampos& ListView, TLineaBultoDec& LineaBulto, const TEntornoCampos& e);
void CargaCamposPagoDec(TListaCampos& ListView, TPagoDec& PagoDec, const TEntornoCampos& e);
void CargaCamposLiquidacionDec(TListaCampos& ListView, int AnioId, int NroId, TLiqDec& LiqDec, const TEntornoCampos& e);
void CargaCamposTributoDec(TListaCampos& ListView, TTribDec& TribDec, const TEntornoCampos& e);
void CargaCamposLiqItem(TListaCampos& ListView, TLiqItemDec& LiqItem, const TEntornoCampos& e);
void CargaCamposItemTrib(TListaCampos& ListView, TItemTribDec& ItemTrib, const TEntornoCampos& e);

// ---- value declarations, manifests, transits, container inventory (dm_Globales_CargaCamposMan.cpp) ----

void CargaCamposGenerales(TListaCampos& ListView, TDecVal& DecVal, const TEntornoCampos& e);
void CargaCamposProveedor(TListaCampos& ListView, TProveedor& Provedor, const TEntornoCampos& e);
void CargaCamposFactura(TListaCampos& ListView, TFactura& Factura, const TEntornoCampos& e);
void CargaCamposItemDecValor(TListaCampos& ListView, TItemDecValor& Item, const TEntornoCampos& e);
void CargaCamposGenerales(TListaCampos& ListView, TDatMan& DatMan, const TEntornoCampos& e);
void CargaCamposTitulo(TListaCampos& ListView, TTitulo& Titulo, const TEntornoCampos& e);
void CargaCamposLinea(TListaCampos& ListView, TLinea& Linea, const TEntornoCampos& e);
void CargaCamposContenedor(TListaCampos& ListView, TContenedor& Contenedor, const TEntornoCampos& e);
void CargaCamposRegistroMan(TListaCampos& ListView, TRegistroMan& RegistroMan, const TEntornoCampos& e);
void CargaCamposItemCorr(TListaCampos& ListView, TItemCorr& ItemCorr, const TEntornoCampos& e);
void CargaCamposGenerales(TListaCampos& ListView, TDatDtiDB& DatDti, const TEntornoCampos& e);
void CargaCamposItemDti(TListaCampos& ListView, TItemDtiDB& ItemDti, const TEntornoCampos& e);
void CargaCamposItemDti(TListaCampos& ListView, TItemDti& ItemDti, const TEntornoCampos& e);
void CargaCamposBultoDti(TListaCampos& ListView, TLineaBultoDtiDB& LineaBulto, const TEntornoCampos& e);
void CargaCamposItemInvCont(TListaCampos& ListView, TXItemInvCont& ItemCont, const TEntornoCampos& e);

} // namespace qbx::vistarapida
