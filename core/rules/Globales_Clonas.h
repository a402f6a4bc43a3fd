#pragma once

// The copy operations of the global module, one per record class. Each returns a new
// record that shares nothing with its source: a plain copy of the value, less the fields
// that a copy of that class must not carry (store keys, request bookkeeping, texts that
// the catalog fills in again). The presence flags of a copy are set as if every copied
// property had been assigned through its setter.

#include "Comunes.h"
#include "IDuxelWS.h"

namespace qbx {

// Without Full the copy has no liquidation.
TDatDec ClonaTDatDec(const TDatDec& ADatDec, bool Full);
// A rectification request holding the declaration's header, lists and liquidation.
TRecDec ClonaTRecDec(const TDatDec& ADatDec);
// Through the JSON form: the copy holds exactly what that form carries. Full changes
// nothing; the copy is always complete.
TItemDec ClonaTItemDec(const TItemDec& AItemDec, bool Full);
TLiqItemDec ClonaTLiqItemDec(const TLiqItemDec& ALiqItemDec);
TItemTribDec ClonaTItemTribDec(const TItemTribDec& AItemTribDec);
TVentaja ClonaTVentaja(const TVentaja& AVentaja);
TDocumento ClonaTDocumento(const TDocumento& ADocumento);
TDocumentoItem ClonaTDocumentoItem(const TDocumentoItem& ADocumentoItem);
TInfoComp ClonaTInfoComp(const TInfoComp& AInfoComp);
TItemMedioTransporte ClonaTItemMedioTransporte(const TItemMedioTransporte& AItemMedioTransporte);
TLineaBultoDec ClonaTLineaBultoDec(const TLineaBultoDec& ALineaBultoDec);
TPagoDec ClonaTPagoDec(const TPagoDec& APagoDec);
TTribDec ClonaTTribDec(const TTribDec& ATribDec);
TMensajeDec ClonaTMensajeDec(const TMensajeDec& AMensajeDec);
// Without AFull the copy has no suppliers.
TDecVal ClonaTDecVal(const TDecVal& ADecVal, bool AFull);
TProveedor ClonaTProvedor(const TProveedor& AProveedor);
TFactura ClonaTFactura(const TFactura& AFactura);
TItemDecValor ClonaTItemDecValor(const TItemDecValor& AItemDecValor);
TItemPoliza ClonaTItemPoliza(const TItemPoliza& AItemPoliza);
TDatMan ClonaTDatMan(const TDatMan& ADatMan);
TTitulo ClonaTTitulo(const TTitulo& ATitulo);
TLinea ClonaTLinea(const TLinea& ALinea);
TContenedor ClonaTContenedor(const TContenedor& AContenedor);
TItemDti ClonaTItemDti(const TItemDti& AItemDti);
TItemDtiDB ClonaTItemDtiDB(const TItemDtiDB& AItemDtiDB);
TLineaBultoDti ClonaTLineaBultoDti(const TLineaBultoDti& ALineaBultoDti);
TLineaBultoDtiDB ClonaTLineaBultoDtiDB(const TLineaBultoDtiDB& ALineaBultoDtiDB);
TItemDocCargaDocImagenes ClonaTItemDocCargaDocImagenes(const TItemDocCargaDocImagenes& AItemDoc);

} // namespace qbx
