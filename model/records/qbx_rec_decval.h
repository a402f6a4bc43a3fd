/*
 * Describes the value declaration as a tree of plain records with no behaviour of their own.
 * TDecVal holds Provedores, each supplier its Facturas and each invoice its Items, while InfoFact
 * and DetValorAdu belong to the invoice as a whole and not to single items. Since the records
 * offer no methods to append, search or total, the calling code fills the lists and keeps related
 * fields consistent. Inner records come first because the outer ones name them as element types.
 */
#pragma once

// The customs value declaration: its suppliers, their invoices, the invoices' items and the
// value detail of each.

#include "qbx_record.h"

// Field lists keep one field per line and a record's lines apart: the formatter would
// fold them into the statement before.
// clang-format off

#define QBX_FIELDS_TInfoFact(X) \
    X(S, nroFactura, FLAG) \
    X(T, fecha, PUBL) \
    X(S, nomIntermediario, FLAG) \
    X(S, domIntermediario, FLAG) \
    X(S, ciuIntermediario, FLAG) \
    X(S, paisIntermediario, FLAG) \
    X(S, telIntermediario, FLAG) \
    X(S, faxIntermediario, FLAG) \
    X(S, emailIntermediario, FLAG) \
    X(S, tipoIntermediario, FLAG) \
    X(S, otroIntermediario, FLAG) \
    X(S, numeroContrato, FLAG) \
    X(T, fechaContrato, PUBL) \
    X(S, formaEnvio, FLAG) \
    X(S, otraFormaEnvio, FLAG) \
    X(S, pagoEfectuado, FLAG) \
    X(S, formaPago, FLAG) \
    X(S, otraFormaPago, FLAG) \
    X(S, paisExportacion, FLAG) \
    X(T, fechaExportacion, PUBL) \
    X(S, restricciones, FLAG) \
    X(S, descRestricciones, FLAG) \
    X(S, contraprestacion, FLAG) \
    X(S, descContraprestacion, FLAG) \
    X(S, ventaCondicionada, FLAG) \
    X(S, vinculacionCompVend, FLAG) \
    X(S, tipoVinculacion, FLAG) \
    X(S, vincInfluenciaPrecio, FLAG) \
    X(S, pagoDescuentos, FLAG) \
    X(S, conceptoPorPagosDesc, FLAG) \
    X(S, existenCanones, FLAG) \
    X(S, razonPago, FLAG)
// Several fields come as a choice and a text that completes it, such as formaPago with
// otraFormaPago or restricciones with descRestricciones. The record does not check that they
// agree. The three dates are PUBL while all the text fields are FLAG, so the two groups are not
// declared alike.
struct TInfoFact {
    QBX_FIELDS_TInfoFact(QBX_DECLARE_FIELD)
    QBX_RECORD(TInfoFact)
    QBX_VALUE_MEMBERS(TInfoFact)
};

// totalDeducciones and valorAduana are stored like the amounts they stand beside and are not
// computed here; after changing a deduction, the caller has to set both anew. The amounts are all
// of kind O, whereas TItemDecValor uses D for its own, so check the types when moving figures
// between the two.
#define QBX_FIELDS_TDetValorAdu(X) \
    X(O, importeFactura, FLAG) \
    X(O, montoPagosInd, FLAG) \
    X(O, importeRealPagado, FLAG) \
    X(O, importeContraprestacion, FLAG) \
    X(O, importeReversion, FLAG) \
    X(O, gastosComisiones, FLAG) \
    X(O, gastosEmbalajes, FLAG) \
    X(O, valorMaterialesIncorporados, FLAG) \
    X(O, valorHerramientasProd, FLAG) \
    X(O, valorMaterialesConsumidos, FLAG) \
    X(O, valorIngenieriaExt, FLAG) \
    X(O, valorDerLicencia, FLAG) \
    X(O, importeTransporte, FLAG) \
    X(O, importeManipuleo, FLAG) \
    X(O, importeSeguro, FLAG) \
    X(O, importeAjustes, FLAG) \
    X(O, importeAsistenciaTecnica, FLAG) \
    X(O, importeTransportePuerto, FLAG) \
    X(O, importeImpuestos, FLAG) \
    X(O, importeIntereses, FLAG) \
    X(O, importeOtrasDeducciones, FLAG) \
    X(O, totalDeducciones, FLAG) \
    X(O, valorAduana, FLAG) \
    X(S, nroResolucionAdm, FLAG) \
    X(T, fechaResolucionAdm, PUBL)
struct TDetValorAdu {
    QBX_FIELDS_TDetValorAdu(QBX_DECLARE_FIELD)
    QBX_RECORD(TDetValorAdu)
    QBX_VALUE_MEMBERS(TDetValorAdu)
};

// Five amounts have a partner ending in Ex, and for two of them the first letter changes as well:
// precioUnitario goes with PrecioUnitarioEx, totalFOBUnitario with TotalFOBUnitarioEx. NroItem and
// nroItemVinculadoDec are separate numbers, so setting one leaves the other as it was.
#define QBX_FIELDS_TItemDecValor(X) \
    X(S, DatosAdicionales, PUB) \
    X(D, Flete, PUB) \
    X(D, Seguro, PUB) \
    X(D, OtrosGastos, PUB) \
    X(D, PesoBruto, PUB) \
    X(D, PesoNeto, PUB) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, ProvId, PUB) \
    X(I, FactId, PUB) \
    X(S, Stock, PUB) \
    X(S, Grupo, PUB) \
    X(S, Embarque, PUB) \
    X(D, TotalFOBUnitarioEx, PUB) \
    X(D, PrecioUnitarioEx, PUB) \
    X(D, FleteEx, PUB) \
    X(D, SeguroEx, PUB) \
    X(D, OtrosGastosEx, PUB) \
    X(B, Selected, PUB) \
    X(I, NroItem, PUB) \
    X(S, uniComercial, FLAG) \
    X(D, cantComercial, PUBL) \
    X(I, nroItemVinculadoDec, PUBL) \
    X(S, designacionComercial, FLAG) \
    X(S, caracteristicasMercancias, FLAG) \
    X(S, marcaMercancias, FLAG) \
    X(S, modeloMercancias, FLAG) \
    X(S, estadoMercancias, FLAG) \
    X(S, paisOriMercancias, FLAG) \
    X(S, posArancelaria, FLAG) \
    X(D, precioUnitario, PUBL) \
    X(D, totalFOBUnitario, PUBL)
struct TItemDecValor {
    QBX_FIELDS_TItemDecValor(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemDecValor)
    QBX_VALUE_MEMBERS(TItemDecValor)
};

// Carries two pairs of keys, AnioId with NroId and AnioIdDec with NroIdDec, which must not be
// mixed up when copying; TDecVal has the same two pairs. DatosAdicionales is bare text here,
// without the name lookup that TBaseCamposAdic offers.
#define QBX_FIELDS_TFactura(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, ProvId, PUB) \
    X(I, FactId, PUB) \
    X(I, AnioIdDec, PUB) \
    X(I, NroIdDec, PUB) \
    X(S, PaisTrans, PUB) \
    X(S, IncoTerms, PUB) \
    X(S, IncoTermsExtra, PUB) \
    X(S, LugarEntrega, PUB) \
    X(S, PaisEmbarque, PUB) \
    X(S, LugarEmbarque, PUB) \
    X(S, Divisa, PUB) \
    X(S, NroDVA, PUB) \
    X(D, CotDivisa, PUB) \
    X(S, DatosAdicionales, PUB) \
    X(R, InfoFact, FLAG, TInfoFact) \
    X(R, DetValorAdu, FLAG, TDetValorAdu) \
    X(A, Items, FLAG, TItemDecValor)
// InfoFact and DetValorAdu can be absent, so test each before reading it.
struct TFactura {
    QBX_FIELDS_TFactura(QBX_DECLARE_FIELD)
    QBX_RECORD(TFactura)
    QBX_VALUE_MEMBERS(TFactura)
};

#define QBX_FIELDS_TProveedor(X) \
    X(S, Ciudad, PUB) \
    X(S, Pais, PUB) \
    X(S, Telefono, PUB) \
    X(S, Fax, PUB) \
    X(S, Email, PUB) \
    X(S, idDva, PUB) \
    X(S, IdDecAsoc, PUB) \
    X(T, FechaRegistro, PUB) \
    X(T, FechaAlta, PUB) \
    X(T, FechaAceptacion, PUB) \
    X(T, FechaDecAsoc, PUB) \
    X(S, idAduanaIngreso, PUB) \
    X(S, idAduanaDespacho, PUB) \
    X(I, AnioId, PUB) \
    X(S, DatosAdicionales, PUB) \
    X(I, NroId, PUB) \
    X(I, ProvId, PUB) \
    X(I, NumId, PUB) \
    X(I, Estatus, PUB) \
    X(S, nombre, FLAG) \
    X(S, domicilio, FLAG) \
    X(S, condicionComercial, FLAG) \
    X(S, otraCondicion, FLAG) \
    X(A, Facturas, FLAG, TFactura)
// AnioId, NroId and ProvId are repeated in the invoices and items below, and FactId joins them
// there. Nothing passes a changed key down, so renumbering a supplier means updating its Facturas
// and their Items as well.
struct TProveedor {
    QBX_FIELDS_TProveedor(QBX_DECLARE_FIELD)
    QBX_RECORD(TProveedor)
    QBX_VALUE_MEMBERS(TProveedor)
};

// Some names differ by little and are separate fields: declaracion and idDeclaracion, comentario
// and observaciones. idDva exists here as FLAG and in TProveedor as PUB, so the two are not
// declared alike.
#define QBX_FIELDS_TDecVal(X) \
    X(S, declaracion, PUB) \
    X(S, comentario, PUB) \
    X(S, PreImpreso, PUB) \
    X(S, LugarDeclaracion, PUB) \
    X(S, Declarante, PUB) \
    X(S, Operacion, PUB) \
    X(T, FRegistro, PUB) \
    X(T, FechaAlta, PUB) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, AnioIdDec, PUB) \
    X(I, NroIdDec, PUB) \
    X(S, NombreUsuario, PUB) \
    X(I, Estatus, PUB) \
    X(I, NroProyecto, PUB) \
    X(S, DatosAdicionales, PUB) \
    X(S, idDva, FLAG) \
    X(S, idDeclaracion, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, observaciones, FLAG) \
    X(S, idAduanaIngreso, FLAG) \
    X(S, idAduanaDespacho, FLAG) \
    X(T, fechaAceptDecla, PUBL) \
    X(S, nomImportador, FLAG) \
    X(S, rtnImportador, FLAG) \
    X(S, numRegImportador, FLAG) \
    X(S, dirImportador, FLAG) \
    X(S, ciuImportador, FLAG) \
    X(S, paisImportador, FLAG) \
    X(S, telImportador, FLAG) \
    X(S, faxImportador, FLAG) \
    X(S, emailImportador, FLAG) \
    X(S, nivComImportador, FLAG) \
    X(S, otrNivComImportador, FLAG) \
    X(A, Provedores, FLAG, TProveedor)
// The list of suppliers is spelled Provedores, unlike the type TProveedor; code using it has to
// keep that spelling.
struct TDecVal {
    QBX_FIELDS_TDecVal(QBX_DECLARE_FIELD)
    QBX_RECORD(TDecVal)
    QBX_VALUE_MEMBERS(TDecVal)
};

// clang-format on
