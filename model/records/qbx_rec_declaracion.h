/*
 * Generates each record's members from a single field list, so that one list can serve several
 * purposes. A list is a macro taking another macro X, and the struct passes QBX_DECLARE_FIELD to
 * it; the lines closing the struct have their counterparts in the source file, so a new record
 * needs entries in both places. TDatDec is the root and holds the cover, packages, items, payments
 * and liquidation by value. Records stand above the ones that hold them, an order to keep when
 * adding a type.
 */
#pragma once

// The goods declaration: its cover, items, packages, advantages, taxes and liquidation,
// payments and additional values, and the extra information printed with it (invoices,
// waybills, consignment notes).

#include "qbx_rec_comun.h"

// A forward declaration is enough because AplicaRespuesta takes the answer by reference. The
// answer's own members include TLiqDec and TItemDec from this header, so including its definition
// here would make the two depend on each other.
struct TDatDecResp;

// Field lists keep one field per line and a record's lines apart: the formatter would
// fold them into the statement before.
// clang-format off

#define QBX_FIELDS_TBaseCamposAdic(X) \
    X(S, DatosAdicionales, PUBL)
// Base of TItemDec and TDatDec, so a change to the line format affects both. Assigning
// DatosAdicionales directly is possible but skips the removal of line breaks that SetValorCampo
// performs on a value.
struct TBaseCamposAdic {
    QBX_FIELDS_TBaseCamposAdic(QBX_DECLARE_FIELD)
    // Additional values: lines "name=value" separated by CR LF. Names are compared
    // without regard to case and untrimmed (EliminaValorCampo trims and counts case).
    void SetValorCampo(const QString& ACampo, const QString& AValor);
    // Gives an empty string both for a missing name and for a line "name=" without a value. Call
    // ExisteValorCampo where the difference matters, as it returns true for the second.
    QString ObtieneValorCampo(const QString& ACampo) const;
    bool ExisteValorCampo(const QString& ACampo) const;
    // Removes the first matching line and leaves later ones. ACampo itself is not trimmed while
    // the line's name is, so an argument with outer spaces matches nothing.
    void EliminaValorCampo(const QString& ACampo);
    QBX_RECORD(TBaseCamposAdic)
    QBX_VALUE_MEMBERS(TBaseCamposAdic)
};

// The columns are a kind, the field's name and an access class; entries of kind A or R add the
// element type as a fourth. What they turn into is decided by the macro passed as X. In the source
// file the Set methods called belong to FLAG entries, such as Setconcepto, while PUBL entries such
// as importe are assigned directly.
#define QBX_FIELDS_TOperacionDec(X) \
    X(S, indicador, FLAG) \
    X(S, declaracion, FLAG) \
    X(I, idResponsable, PUBL) \
    X(S, comentario, FLAG)
struct TOperacionDec {
    QBX_FIELDS_TOperacionDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TOperacionDec)
    QBX_VALUE_MEMBERS(TOperacionDec)
};

// Each line but the last must end in a backslash, so a field added at the end needs one put on the
// line before it. A // comment inside the list would swallow all the entries after it, since lines
// are spliced before comments are removed. Several FLAG entries have a PUBL partner with a leading
// d, such as regimen and dregimen; nothing here keeps the two in step, so code changing one has to
// update the other.
#define QBX_FIELDS_TCaratulaDec(X) \
    X(S, indModalidadEspecial, PUB) \
    X(S, NroFactura, PUB) \
    X(S, NroRegistro, PUB) \
    X(S, CodExportador, PUB) \
    X(S, NroLicencia, PUB) \
    X(S, TipoExp, PUB) \
    X(S, ModPago, PUB) \
    X(S, FormaPago, PUB) \
    X(S, dFormaPago, PUB) \
    X(S, PaisDestino, PUB) \
    X(S, dPaisDestino, PUB) \
    X(T, FechaEmbarque, PUB) \
    X(S, Redestino, PUB) \
    X(S, MedioTrans, PUB) \
    X(S, NombreDeclara, PUB) \
    X(S, NombreCertif, PUB) \
    X(S, PaisCertif, PUB) \
    X(S, divisaItems, PUB) \
    X(D, cotDivItems, PUB) \
    X(S, regimen, FLAG) \
    X(S, dregimen, PUBL) \
    X(S, aduana, FLAG) \
    X(S, daduana, PUBL) \
    X(I, idDeclarante, PUBL) \
    X(S, rucImpoExpo, FLAG) \
    X(S, nombreImpoExpo, PUBL) \
    X(S, rucEmpresa, FLAG) \
    X(S, nombreEmpresa, PUBL) \
    X(S, manifiestoCourrier, FLAG) \
    X(S, docDestProv, FLAG) \
    X(S, nomDestProv, FLAG) \
    X(S, domDestProv, FLAG) \
    X(S, nroPreimpreso, FLAG) \
    X(S, aduanaIngSal, FLAG) \
    X(S, daduanaIngSal, PUBL) \
    X(S, paisOrigen, FLAG) \
    X(S, dpaisOrigen, PUBL) \
    X(S, paisProcDestino, FLAG) \
    X(S, dpaisProcDestino, PUBL) \
    X(D, pesoBruto, PUBL) \
    X(D, cantidadBultos, PUBL) \
    X(S, claseBultos, FLAG) \
    X(I, canItems, PUBL) \
    X(S, comentario, FLAG) \
    X(S, entFinancieraMed, FLAG) \
    X(S, condicionEntrega, FLAG) \
    X(S, dcondicionEntrega, PUBL) \
    X(S, divisaFactura, FLAG) \
    X(D, totalFactura, PUBL) \
    X(D, cotDivFactura, PUBL) \
    X(S, divisaFlete, FLAG) \
    X(D, totalFlete, PUBL) \
    X(S, divisaSeguro, FLAG) \
    X(D, totalSeguro, PUBL) \
    X(D, totalOGastos, PUBL) \
    X(D, totalAlmacenaje, PUBL) \
    X(S, formaPagoFac, FLAG) \
    X(D, porcInteresFac, PUBL) \
    X(S, motivoSusp, FLAG) \
    X(I, plazo, PUBL) \
    X(S, depAlmacenamiento, FLAG) \
    X(S, ddepAlmacenamiento, PUBL) \
    X(S, aduanaTransitoDest, FLAG) \
    X(S, daduanaTransitoDest, PUBL) \
    X(S, depositoTransitoDest, FLAG) \
    X(S, ddepositoTransitoDest, PUBL) \
    X(S, rutaTransito, FLAG) \
    X(S, drutaTransito, PUBL)
// The invoice, freight and insurance totals each have a divisa field of their own, so they need
// not share a currency and cannot simply be added. totalOGastos and totalAlmacenaje have no such
// field.
struct TCaratulaDec {
    QBX_FIELDS_TCaratulaDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TCaratulaDec)
    QBX_VALUE_MEMBERS(TCaratulaDec)
};

// AnioId, NroId and IdSolicitud recur in several records held by a declaration. They are separate
// copies: the Agrega methods do not fill them from the owner, so the caller sets them where they
// are needed.
#define QBX_FIELDS_TLineaBultoDec(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(S, IdSolicitud, PUB) \
    X(I, nroLinea, PUBL) \
    X(I, cantAfectada, PUBL) \
    X(D, pesoAfectado, PUBL)
struct TLineaBultoDec {
    QBX_FIELDS_TLineaBultoDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaBultoDec)
    QBX_VALUE_MEMBERS(TLineaBultoDec)
};

#define QBX_FIELDS_TBultoDec(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(S, IdSolicitud, PUB) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG) \
    X(S, cancelaGlobal, FLAG) \
    X(A, Lineas, FLAG, TLineaBultoDec)
// TDatDec holds a single one of these, despite the plural name Bultos; the repeated part is
// Lineas.
struct TBultoDec {
    QBX_FIELDS_TBultoDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TBultoDec)
    QBX_VALUE_MEMBERS(TBultoDec)
};

#define QBX_FIELDS_TVentaja(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(S, IdSolicitud, PUB) \
    X(S, codVentaja, FLAG)
struct TVentaja {
    QBX_FIELDS_TVentaja(QBX_DECLARE_FIELD)
    QBX_RECORD(TVentaja)
    QBX_VALUE_MEMBERS(TVentaja)
};

// The tax of one item, which has a base and a rate besides the fields of TTribDec. AplicaRespuesta
// copies these entries one by one, so a field added here stays at its default after an answer
// until that loop copies it too.
#define QBX_FIELDS_TItemTribDec(X) \
    X(S, concepto, FLAG) \
    X(D, baseImponible, PUBL) \
    X(D, tasa, PUBL) \
    X(S, tipoObligacion, FLAG) \
    X(D, importe, PUBL)
struct TItemTribDec {
    QBX_FIELDS_TItemTribDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemTribDec)
    QBX_VALUE_MEMBERS(TItemTribDec)
};

// Also copied field by field from an answer. The item's earlier liquidation is replaced as a
// whole, not merged, so taxes from a former answer do not remain beside the new ones.
#define QBX_FIELDS_TLiqItemDec(X) \
    X(D, valorAduana, PUBL) \
    X(D, valorAduanaAjus, PUBL) \
    X(D, valorAduanaAjusImp, PUBL) \
    X(A, Tributos, FLAG, TItemTribDec)
struct TLiqItemDec {
    QBX_FIELDS_TLiqItemDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TLiqItemDec)
    QBX_VALUE_MEMBERS(TLiqItemDec)
};

// Seven amounts, from importeFOB to ajusteADeducir, exist twice, the second time with the ending
// Ext. The record does not convert one into the other, so a change to either side has to be
// carried over by the caller. precioUnitario has no such partner.
#define QBX_FIELDS_TItemDec(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(S, IdSolicitud, PUB) \
    X(S, Stock, PUB) \
    X(S, Embarque, PUB) \
    X(S, Marca, PUB) \
    X(S, Modelo, PUB) \
    X(S, NroFactura, PUB) \
    X(S, Grupo, PUB) \
    X(O, precioUnitario, PUB) \
    X(O, importeFOBExt, PUB) \
    X(O, importeFleteExt, PUB) \
    X(O, importeSeguroExt, PUB) \
    X(O, importeOGastosExt, PUB) \
    X(O, importeAlmacenajeExt, PUB) \
    X(O, ajusteAIncluirExt, PUB) \
    X(O, ajusteADeducirExt, PUB) \
    X(I, nroItem, PUBL) \
    X(S, tipoItem, FLAG) \
    X(S, posArancelaria, FLAG) \
    X(S, tituloCourrier, FLAG) \
    X(S, idMatrizInsumos, FLAG) \
    X(I, nroItemAsoc, PUBL) \
    X(S, decACancelar, FLAG) \
    X(I, nroItemACancelar, PUBL) \
    X(O, pesoNeto, FLAG) \
    X(O, pesoBruto, FLAG) \
    X(O, cantBultos, FLAG) \
    X(S, paisOrigen, FLAG) \
    X(S, paisProcDestino, FLAG) \
    X(S, paisAdquisicion, FLAG) \
    X(S, estadoMercancia, FLAG) \
    X(S, uniComercial, FLAG) \
    X(O, cantComercial, FLAG) \
    X(S, uniEstadistica, FLAG) \
    X(O, cantEstadistica, FLAG) \
    X(O, importeFOB, FLAG) \
    X(O, importeFlete, FLAG) \
    X(O, importeSeguro, FLAG) \
    X(O, importeOGastos, FLAG) \
    X(O, importeAlmacenaje, FLAG) \
    X(O, ajusteAIncluir, FLAG) \
    X(O, ajusteADeducir, FLAG) \
    X(S, descripcion, FLAG) \
    X(S, comentario, FLAG) \
    X(S, cuotaArancelaria, FLAG) \
    X(S, convenioPerfActivo, FLAG) \
    X(S, nroExoneracionAdu, FLAG) \
    X(S, nroResolucion, FLAG) \
    X(A, Documentos, FLAG, TDocumento) \
    X(A, InfoComp, FLAG, TInfoComp) \
    X(A, Ventajas, FLAG, TVentaja) \
    X(R, Liquidacion, FLAG, TLiqItemDec)
// nroItem is the key by which BuscaItem and AplicaRespuesta find an item, so it should be unique
// within a declaration: with two items numbered 3, the first in the list is found and the second
// gets no liquidation.
struct TItemDec : TBaseCamposAdic {
    QBX_FIELDS_TItemDec(QBX_DECLARE_FIELD)
    // Each appends a new empty element and returns it; the list's presence flag stays as it is.
    TDocumento& AgregaDocumento();
    // The reference points into the list, so finish with it before appending again: growth may
    // move the elements.
    TInfoComp& AgregaInfoComp();
    TVentaja& AgregaVentaja();
    QBX_RECORD(TItemDec)
    QBX_VALUE_MEMBERS(TItemDec)
};

#define QBX_FIELDS_TMensajeDec(X) \
    X(I, nroItem, PUBL) \
    X(S, descripcion, FLAG)
struct TMensajeDec {
    QBX_FIELDS_TMensajeDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TMensajeDec)
    QBX_VALUE_MEMBERS(TMensajeDec)
};

#define QBX_FIELDS_TTribDec(X) \
    X(S, concepto, FLAG) \
    X(S, tipoObligacion, FLAG) \
    X(D, importe, PUBL)
struct TTribDec {
    QBX_FIELDS_TTribDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TTribDec)
    QBX_VALUE_MEMBERS(TTribDec)
};

// AplicaRespuesta builds a new record and does not carry Mensajes over, so that list is empty
// afterwards, whatever the answer held.
#define QBX_FIELDS_TLiqDec(X) \
    X(A, Mensajes, PUB, TMensajeDec) \
    X(D, totalAPagarLiq, PUBL) \
    X(D, totalAGarantizarLiq, PUBL) \
    X(S, externalAppLiqId, FLAG) \
    X(A, Tributos, FLAG, TTribDec)
struct TLiqDec {
    QBX_FIELDS_TLiqDec(QBX_DECLARE_FIELD)
    TTribDec& AgregaTributo();
    QBX_RECORD(TLiqDec)
    QBX_VALUE_MEMBERS(TLiqDec)
};

#define QBX_FIELDS_TPagoDec(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, NroLinea, PUB) \
    X(S, IdSolicitud, PUB) \
    X(S, tipoObligacion, FLAG) \
    X(S, medioDePago, FLAG) \
    X(S, referencia, FLAG) \
    X(D, importe, PUBL)
// Payments are entered on the declaration side; AplicaRespuesta neither reads nor changes them.
struct TPagoDec {
    QBX_FIELDS_TPagoDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TPagoDec)
    QBX_VALUE_MEMBERS(TPagoDec)
};

#define QBX_FIELDS_TDatDec(X) \
    X(S, IdRegistro, PUB) \
    X(S, IdLiquidacion, PUB) \
    X(S, IdSolicitud, PUB) \
    X(S, Aforador, PUB) \
    X(S, Canal, PUB) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, NroProyecto, PUB) \
    X(I, Estatus, PUB) \
    X(T, FechaAlta, PUB) \
    X(T, FechaRegistro, PUB) \
    X(S, NombreUsuario, PUB) \
    X(S, decTransito, PUB) \
    X(S, CorreoImpExp, PUB) \
    X(S, NroFactura, PUB) \
    X(S, NroGuia, PUB) \
    X(S, DatosFactura, PUB) \
    X(S, DatosGuia, PUB) \
    X(S, DatosExtra, PUB) \
    X(S, NroCartaPorte, PUB) \
    X(Y, Poliza, PUB) \
    X(S, IdMensaje, FLAG) \
    X(R, Operacion, FLAG, TOperacionDec) \
    X(R, Caratula, FLAG, TCaratulaDec) \
    X(A, Documentos, FLAG, TDocumento) \
    X(A, InfoComp, FLAG, TInfoComp) \
    X(R, Bultos, FLAG, TBultoDec) \
    X(A, Items, FLAG, TItemDec) \
    X(A, MediosTransporte, FLAG, TItemMedioTransporte) \
    X(R, Liquidacion, FLAG, TLiqDec) \
    X(A, PagoDec, FLAG, TPagoDec)
// Liquidacion, Caratula, Operacion and Bultos are of kind R and can be absent, so test them before
// use, as AplicaRespuesta does with the answer's Liquidacion. The lists have no such state:
// without elements they are just empty.
struct TDatDec : TBaseCamposAdic {
    QBX_FIELDS_TDatDec(QBX_DECLARE_FIELD)
    // Each appends a new empty element and returns it; the list's presence flag stays as it is.
    TDocumento& AgregaDocumento();
    TInfoComp& AgregaInfoComp();
    // The new item has no number assigned yet, so set nroItem before relying on BuscaItem. The
    // cover's canItems is a separate field and is not raised here.
    TItemDec& AgregaItem();
    TItemMedioTransporte& AgregaItemMedioTransporte();
    TPagoDec& AgregaPago();
    // Returns null when no item has the number. The pointer leads into Items and must not be kept
    // across a call that adds or removes items.
    TItemDec* BuscaItem(qint32 ANroItem);
    const TItemDec* BuscaItem(qint32 ANroItem) const;
    // A matching document with an empty reference still takes its place in the result, so "12"
    // followed by an empty one gives "12,".
    QString ObtieneRefDocumento(const QString& AcodDocumento) const;
    // Replaces IdRegistro in every case, even with an empty one. Applying the same answer twice
    // gives the same result, because each liquidation is rebuilt and not added to.
    void AplicaRespuesta(const TDatDecResp& ADatDecResp);
    QBX_RECORD(TDatDec)
    QBX_VALUE_MEMBERS(TDatDec)
};

// Separate from TFactura of the value declaration, which has other fields. The taxable amounts and
// taxes come in pairs by rate, 15 and 18, and the totals are plain stored fields: changing an
// amount does not update SubTotal, Total or ValorPagar.
#define QBX_FIELDS_TFactura2(X) \
    X(S, Nombre, PUB) \
    X(S, Direccion, PUB) \
    X(S, RTN, PUB) \
    X(S, EnviarA, PUB) \
    X(S, Destino, PUB) \
    X(S, Destinatario, PUB) \
    X(D, Flete, PUB) \
    X(D, Descuento, PUB) \
    X(D, Otros, PUB) \
    X(D, ImporteExonerado, PUB) \
    X(D, ImporteExento, PUB) \
    X(D, ImporteGravado15, PUB) \
    X(D, ImporteGravado18, PUB) \
    X(D, Impuesto15, PUB) \
    X(D, Impuesto18, PUB) \
    X(D, ValorPagar, PUB) \
    X(D, SubTotal, PUB) \
    X(D, Total, PUB)
struct TFactura2 {
    QBX_FIELDS_TFactura2(QBX_DECLARE_FIELD)
    QBX_RECORD(TFactura2)
    QBX_VALUE_MEMBERS(TFactura2)
};

// MotivoTraslado and Lugar are numbers with text partners, sMotivoTraslado and sLugar, which have
// to be set along with them. Note the uneven spellings FechaInicioTranslado and FechahoraLlegada,
// which calling code must repeat exactly.
#define QBX_FIELDS_TGuiaRemision(X) \
    X(S, NroFactura, PUB) \
    X(S, Poliza, PUB) \
    X(S, RtnRemitente, PUB) \
    X(S, Remitente, PUB) \
    X(S, RtnDestinatario, PUB) \
    X(S, Destinatario, PUB) \
    X(S, PuntoPartida, PUB) \
    X(S, PuntoDestino, PUB) \
    X(S, sMotivoTraslado, PUB) \
    X(S, sLugar, PUB) \
    X(I, MotivoTraslado, PUB) \
    X(I, Lugar, PUB) \
    X(T, FechaInicioTranslado, PUB) \
    X(T, FechaFinTraslado, PUB) \
    X(T, FechaHoraSalida, PUB) \
    X(T, FechahoraLlegada, PUB) \
    X(S, DenominacionTrans, PUB) \
    X(S, RtnTrans, PUB) \
    X(S, NombreCond, PUB) \
    X(S, RtnCond, PUB) \
    X(S, Placa, PUB) \
    X(S, Marca, PUB) \
    X(S, Licencia, PUB) \
    X(S, PlacaCont, PUB)
struct TGuiaRemision {
    QBX_FIELDS_TGuiaRemision(QBX_DECLARE_FIELD)
    QBX_RECORD(TGuiaRemision)
    QBX_VALUE_MEMBERS(TGuiaRemision)
};

// Every entry is text, nroDocumento and nroGuia included, so leading zeros and separators survive.
#define QBX_FIELDS_TCartaPorte(X) \
    X(S, nroDocumento, PUB) \
    X(S, refExportacion, PUB) \
    X(S, consignatario, PUB) \
    X(S, portador, PUB) \
    X(S, notificar, PUB) \
    X(S, lugarTransporte, PUB) \
    X(S, paisTransporte, PUB) \
    X(S, insExportacion, PUB) \
    X(S, codmediotransporte, PUB) \
    X(S, transportista, PUB) \
    X(S, placaTransporte, PUB) \
    X(S, nombreMotorista, PUB) \
    X(S, placaCont, PUB) \
    X(S, refMotorista, PUB) \
    X(S, lugarDestino, PUB) \
    X(S, paisDestino, PUB) \
    X(S, manifiesto, PUB) \
    X(S, fronteraSalida, PUB) \
    X(S, marcaTransporte, PUB) \
    X(S, marchamo, PUB) \
    X(S, rtnTransportista, PUB) \
    X(S, preparadoPor, PUB) \
    X(S, nroGuia, PUB)
struct TCartaPorte {
    QBX_FIELDS_TCartaPorte(QBX_DECLARE_FIELD)
    QBX_RECORD(TCartaPorte)
    QBX_VALUE_MEMBERS(TCartaPorte)
};

// DatosAdicionales is a field of its own here: the record does not derive from TBaseCamposAdic and
// so has no SetValorCampo or its companions. Factura, GuiaRemision and CartaPorte can each be
// present or absent, and the record does not stop more than one from being set. RangoInit,
// RangoFin and Numero have numeric partners with a leading i that must be kept in step.
#define QBX_FIELDS_TDatDecExtraInfo(X) \
    X(I, Id, PUB) \
    X(S, Aduana, PUB) \
    X(D, CotDivisa, PUB) \
    X(T, Fecha, PUB) \
    X(T, FechaVRango, PUB) \
    X(S, RangoInit, PUB) \
    X(S, RangoFin, PUB) \
    X(I, iRangoInit, PUB) \
    X(I, iRangoFin, PUB) \
    X(S, NroCAI, PUB) \
    X(S, Numero, PUB) \
    X(S, Observaciones, PUB) \
    X(S, DatosAdicionales, PUB) \
    X(R, Factura, PUB, TFactura2) \
    X(R, GuiaRemision, PUB, TGuiaRemision) \
    X(R, CartaPorte, PUB, TCartaPorte) \
    X(S, Titulo, PUB) \
    X(I, iNumero, PUB) \
    X(S, ItemsInfo, PUB) \
    X(Y, Items, PUB) \
    X(S, Nombre, PUB) \
    X(S, Rtn, PUB)
struct TDatDecExtraInfo {
    QBX_FIELDS_TDatDecExtraInfo(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatDecExtraInfo)
    QBX_VALUE_MEMBERS(TDatDecExtraInfo)
};

#define QBX_FIELDS_TDatDecExtraInfos(X) \
    X(A, DatDecExtraInfo, PUB, TDatDecExtraInfo)
struct TDatDecExtraInfos {
    QBX_FIELDS_TDatDecExtraInfos(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatDecExtraInfos)
    QBX_VALUE_MEMBERS(TDatDecExtraInfos)
};

// Stands alone: no other record in this header holds it, so it can change without affecting the
// declaration's structure.
#define QBX_FIELDS_TMyInfoField(X) \
    X(S, FieldName, PUB) \
    X(S, DisplayLabel, PUB) \
    X(I, DisplayWidth, PUB) \
    X(I, Size, PUB) \
    X(B, Editable, PUB) \
    X(S, FieldType, PUB) \
    X(S, DisplayFormat, PUB)
struct TMyInfoField {
    QBX_FIELDS_TMyInfoField(QBX_DECLARE_FIELD)
    QBX_RECORD(TMyInfoField)
    QBX_VALUE_MEMBERS(TMyInfoField)
};

// clang-format on
