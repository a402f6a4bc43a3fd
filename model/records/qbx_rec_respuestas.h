/*
 * Declares what comes back from declaration requests and from assorted queries. Small answer
 * records, some with nested lists, feed two gathering types that derive from TRespuestaBase and
 * hold one entry per kind of answer. The error block comes from that base and not from their own
 * lists, so an error is carried beside the typed entries and not inside one of them. Types shared
 * with the declaration itself, such as TDatDec and TItemDec, arrive through the includes. The
 * notification records stand apart and belong to neither gathering type.
 */
#pragma once

// The data service's answers about declarations, value declarations and the other
// declaration requests, the answer types that gather them (TRespuestaDec, TRespuestaVarias),
// and the notifications.

#include "qbx_rec_declaracion.h"
#include "qbx_rec_imagenes.h"

// Field lists keep one field per line and a record's lines apart: the formatter would
// fold them into the statement before.
// clang-format off

#define QBX_FIELDS_TPagoDecResp(X) \
    X(D, totalAPagarLiq, PUBL) \
    X(D, totalAGarantizarLiq, PUBL)
// The two totals are stored separately and nothing here adds them, so a caller that wants one
// amount has to do it.
struct TPagoDecResp {
    QBX_FIELDS_TPagoDecResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TPagoDecResp)
    QBX_VALUE_MEMBERS(TPagoDecResp)
};

#define QBX_FIELDS_TDatDecResp(X) \
    X(S, idDeclaracionRegistrada, FLAG) \
    X(S, nroPreimpreso, FLAG) \
    X(S, version, FLAG) \
    X(D, cotDivFactura, PUBL) \
    X(R, Liquidacion, FLAG, TLiqDec) \
    X(R, Pago, FLAG, TPagoDecResp) \
    X(A, Items, FLAG, TItemDec) \
    X(A, Mensajes, FLAG, TMensajeDec)
struct TDatDecResp {
    QBX_FIELDS_TDatDecResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatDecResp)
    QBX_VALUE_MEMBERS(TDatDecResp)
};

#define QBX_FIELDS_TAsocDocResp(X) \
    X(S, idDeclaracion, FLAG) \
    X(S, cantidadDoc, FLAG)
struct TAsocDocResp {
    QBX_FIELDS_TAsocDocResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TAsocDocResp)
    QBX_VALUE_MEMBERS(TAsocDocResp)
};

#define QBX_FIELDS_TSolCanResp(X) \
    X(S, idDeclaracion, FLAG) \
    X(S, canalAsignado, FLAG) \
    X(S, nroPreimpreso, FLAG) \
    X(S, nombreAforador, FLAG)
struct TSolCanResp {
    QBX_FIELDS_TSolCanResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TSolCanResp)
    QBX_VALUE_MEMBERS(TSolCanResp)
};

// Four entries are tagged PUB and only declaracion FLAG, so the tag of a new field has to be
// chosen and not just copied from the line above.
#define QBX_FIELDS_TDecValResp(X) \
    X(S, idDVA, PUB) \
    X(S, rtnImpoExpo, PUB) \
    X(S, version, PUB) \
    X(D, cotizacionUSD, PUB) \
    X(S, declaracion, FLAG)
struct TDecValResp {
    QBX_FIELDS_TDecValResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TDecValResp)
    QBX_VALUE_MEMBERS(TDecValResp)
};

#define QBX_FIELDS_TAnulSolrResp(X) \
    X(S, declaracion, FLAG) \
    X(S, solicitud, FLAG)
struct TAnulSolrResp {
    QBX_FIELDS_TAnulSolrResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TAnulSolrResp)
    QBX_VALUE_MEMBERS(TAnulSolrResp)
};

#define QBX_FIELDS_TSubsMerResp(X) \
    X(S, solicitud, FLAG)
struct TSubsMerResp {
    QBX_FIELDS_TSubsMerResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TSubsMerResp)
    QBX_VALUE_MEMBERS(TSubsMerResp)
};

#define QBX_FIELDS_TPagoNTResp(X) \
    X(S, declaracion, FLAG) \
    X(S, idLiquidacion, FLAG) \
    X(D, saldoActual, PUBL)
struct TPagoNTResp {
    QBX_FIELDS_TPagoNTResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TPagoNTResp)
    QBX_VALUE_MEMBERS(TPagoNTResp)
};

// Derives from TRespuestaBase although it is itself an entry of TRespuestaDec, so an error block
// can stand at two levels: in this record and in the answer around it. Code that looks only at the
// outer answer does not see the inner block.
#define QBX_FIELDS_TAsocDVADUAResp(X) \
    X(S, rtnImportador, PUBL) \
    X(S, idDeclaracion, PUBL)
struct TAsocDVADUAResp : TRespuestaBase {
    QBX_FIELDS_TAsocDVADUAResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TAsocDVADUAResp)
    QBX_VALUE_MEMBERS(TAsocDVADUAResp)
};

#define QBX_FIELDS_TAsoDecTitResp(X) \
    X(S, tipoAsociacion, PUBL) \
    X(S, declaracion, PUBL) \
    X(S, mensajeUsuario, PUBL)
struct TAsoDecTitResp {
    QBX_FIELDS_TAsoDecTitResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TAsoDecTitResp)
    QBX_VALUE_MEMBERS(TAsoDecTitResp)
};

// RetDecResp and DuaZolInResp are both TDatDec, so the type alone does not tell which request was
// answered; the field name does. The last four entries are tagged PUBL and those before them FLAG,
// which matters when a new answer is added by copying a line.
#define QBX_FIELDS_TRespuestaDec(X) \
    X(R, DatDecResp, FLAG, TDatDecResp) \
    X(R, AsocDocResp, FLAG, TAsocDocResp) \
    X(R, SolCanResp, FLAG, TSolCanResp) \
    X(R, DecValResp, FLAG, TDecValResp) \
    X(R, RetDecResp, FLAG, TDatDec) \
    X(R, AnulSolrResp, FLAG, TAnulSolrResp) \
    X(R, SubsMerResp, FLAG, TSubsMerResp) \
    X(R, PagoNTResp, FLAG, TPagoNTResp) \
    X(R, DuaZolInResp, FLAG, TDatDec) \
    X(R, AsocDVADUAResp, PUBL, TAsocDVADUAResp) \
    X(R, AsoDecTitResp, PUBL, TAsoDecTitResp) \
    X(R, ConsCargaDocImagenesResp, PUBL, TConsCargaDocImagenesResp) \
    X(R, CargaDocAsociaEtiquetasResp, PUBL, TCargaDocAsociaEtiquetasResp)
struct TRespuestaDec : TRespuestaBase {
    QBX_FIELDS_TRespuestaDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TRespuestaDec)
    QBX_VALUE_MEMBERS(TRespuestaDec)
};

#define QBX_FIELDS_TVerifGtResp(X) \
    X(S, preimpreso, FLAG) \
    X(S, nitImportador, FLAG) \
    X(S, aduana, FLAG) \
    X(T, fechaRegistro, PUBL) \
    X(S, idDeclaracionRegistrada, FLAG)
struct TVerifGtResp {
    QBX_FIELDS_TVerifGtResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TVerifGtResp)
    QBX_VALUE_MEMBERS(TVerifGtResp)
};

#define QBX_FIELDS_TTributoNom(X) \
    X(S, concepto, FLAG) \
    X(D, importe, PUBL)
struct TTributoNom {
    QBX_FIELDS_TTributoNom(QBX_DECLARE_FIELD)
    QBX_RECORD(TTributoNom)
    QBX_VALUE_MEMBERS(TTributoNom)
};

#define QBX_FIELDS_TPosicionNomenC(X) \
    X(S, codigo, FLAG) \
    X(S, descripcion, FLAG) \
    X(S, digito, FLAG) \
    X(S, uniEstadistica, FLAG) \
    X(A, Tributos, FLAG, TTributoNom)
struct TPosicionNomenC {
    QBX_FIELDS_TPosicionNomenC(QBX_DECLARE_FIELD)
    QBX_RECORD(TPosicionNomenC)
    QBX_VALUE_MEMBERS(TPosicionNomenC)
};

// Three levels deep: the answer lists positions, and each position lists its Tributos. The list
// field PosicionNomenC and its element type TPosicionNomenC differ by one letter, so take care
// which of them an edit means.
#define QBX_FIELDS_TRetNomencResp(X) \
    X(S, filtroPosicion, FLAG) \
    X(S, filtroDescripcion, FLAG) \
    X(S, tipoConsulta, FLAG) \
    X(A, PosicionNomenC, FLAG, TPosicionNomenC)
struct TRetNomencResp {
    QBX_FIELDS_TRetNomencResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetNomencResp)
    QBX_VALUE_MEMBERS(TRetNomencResp)
};

// The suffix of an amount is part of its name and has to be checked before two are added:
// valorFOB_Usd and valorCIF_Lps do not share one. fechaRegistro is an S entry here but a T entry
// in TVerifGtResp and TEvtDuaResp, so the dates cannot be compared directly.
#define QBX_FIELDS_TResultado(X) \
    X(S, fechaRegistro, FLAG) \
    X(S, operacAduanera, FLAG) \
    X(S, aduanaRegistro, FLAG) \
    X(S, regimen, FLAG) \
    X(S, partidaArancel, FLAG) \
    X(S, descMercancia, FLAG) \
    X(D, cantidadEstadistica, PUBL) \
    X(S, unidadEstadistica, FLAG) \
    X(D, pesoNeto_Kg, PUBL) \
    X(D, pesoBruto_Kg, PUBL) \
    X(D, valorFOB_Usd, PUBL) \
    X(D, valorFlete_Usd, PUBL) \
    X(D, valorSeguro_Usd, PUBL) \
    X(D, valorCIF_Lps, PUBL) \
    X(D, totalImpuestos_Lps, PUBL) \
    X(D, impuestoDAI_Lps, PUBL) \
    X(D, impuestoSEL_Lps, PUBL) \
    X(D, impuestoISV_Lps, PUBL) \
    X(D, impuestosVentasOtros_Lps, PUBL) \
    X(D, impuestosProdConsumo_Lps, PUBL) \
    X(D, impuestosOtros_Lps, PUBL)
struct TResultado {
    QBX_FIELDS_TResultado(QBX_DECLARE_FIELD)
    QBX_RECORD(TResultado)
    QBX_VALUE_MEMBERS(TResultado)
};

// cantResultados is a stored number and is not taken from the length of Resultado. Nothing here
// makes the two agree, so loops should run over the list itself.
#define QBX_FIELDS_TConsMduaResp(X) \
    X(T, fechaRegDesde, PUBL) \
    X(T, fechaRegHasta, PUBL) \
    X(S, operacAduanera, FLAG) \
    X(S, aduanaRegistro, FLAG) \
    X(S, tipoRegimen, FLAG) \
    X(S, partidaArancel, FLAG) \
    X(S, descMercancia, FLAG) \
    X(I, cantResultados, PUBL) \
    X(A, Resultado, FLAG, TResultado)
struct TConsMduaResp {
    QBX_FIELDS_TConsMduaResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TConsMduaResp)
    QBX_VALUE_MEMBERS(TConsMduaResp)
};

// Has two date fields of different kinds: fechaEvento is an S entry and fechaEvento2 a T entry.
// Nothing in this record converts one into the other, so setting one leaves the other as it was.
#define QBX_FIELDS_TEventos(X) \
    X(T, fechaEvento2, PUBL) \
    X(S, fechaEvento, FLAG) \
    X(S, tipoUsuario, FLAG) \
    X(S, tipoEvento, FLAG)
struct TEventos {
    QBX_FIELDS_TEventos(QBX_DECLARE_FIELD)
    QBX_RECORD(TEventos)
    QBX_VALUE_MEMBERS(TEventos)
};

// cantItems does not give the size of Eventos, the only list in this record; the items it counts
// are not held here.
#define QBX_FIELDS_TEvtDuaResp(X) \
    X(S, declaracion, FLAG) \
    X(T, fechaRegistro, PUBL) \
    X(S, aduanaRegistro, FLAG) \
    X(S, regimenAduanero, FLAG) \
    X(I, version, PUBL) \
    X(I, cantItems, PUBL) \
    X(S, indLiqPendiente, FLAG) \
    X(A, Eventos, FLAG, TEventos)
struct TEvtDuaResp {
    QBX_FIELDS_TEvtDuaResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TEvtDuaResp)
    QBX_VALUE_MEMBERS(TEvtDuaResp)
};

// The rate is stored with its currency and date as separate fields, so tasaCambio should be passed
// on together with monedaConsulta and fechaConsulta. fechaConsulta is an S entry, so it is not a
// date value as it stands.
#define QBX_FIELDS_TRetCtzResp(X) \
    X(D, tasaCambio, PUB) \
    X(S, monedaConsulta, PUB) \
    X(S, fechaConsulta, PUB)
struct TRetCtzResp {
    QBX_FIELDS_TRetCtzResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetCtzResp)
    QBX_VALUE_MEMBERS(TRetCtzResp)
};

#define QBX_FIELDS_TRespuestaVarias(X) \
    X(R, VerifGtResp, FLAG, TVerifGtResp) \
    X(R, RetNomencResp, FLAG, TRetNomencResp) \
    X(R, ConsMduaResp, FLAG, TConsMduaResp) \
    X(R, EvtDuaResp, FLAG, TEvtDuaResp) \
    X(R, DatDecExtraInfo, PUBL, TDatDecExtraInfo) \
    X(R, RetCtzResp, PUBL, TRetCtzResp)
// The constructor from a text is explicit, so a QString does not turn into an answer unnoticed
// when passed where a TRespuestaVarias is expected. It sets only the base's error block and none
// of the entries listed above.
struct TRespuestaVarias : TRespuestaBase {
    QBX_FIELDS_TRespuestaVarias(QBX_DECLARE_FIELD)
    // An answer whose error block holds the one message "000" with the given text.
    explicit TRespuestaVarias(const QString& AErrMsg);
    QBX_RECORD(TRespuestaVarias)
    QBX_VALUE_MEMBERS(TRespuestaVarias)
};

// Fecha and FireDate are two separate times, and nothing here derives one from the other.
// RepeatInterval is a bare number with no unit stated, so its meaning has to be taken from the
// code that uses it.
#define QBX_FIELDS_TNotificacion(X) \
    X(S, Asunto, PUB) \
    X(S, Comando, PUB) \
    X(T, Fecha, PUB) \
    X(T, FireDate, PUB) \
    X(L, Id, PUB) \
    X(B, Leido, PUB) \
    X(S, Nombre, PUB) \
    X(S, Remitente, PUB) \
    X(I, RepeatInterval, PUB) \
    X(S, Texto, PUB) \
    X(S, Titulo, PUB)
struct TNotificacion {
    QBX_FIELDS_TNotificacion(QBX_DECLARE_FIELD)
    QBX_RECORD(TNotificacion)
    QBX_VALUE_MEMBERS(TNotificacion)
};

// Wraps the list so that a set of notifications is a record in its own right. Its one entry is
// tagged PUBL, while the fields of TNotificacion are tagged PUB.
#define QBX_FIELDS_TNotificaciones(X) \
    X(A, Notificaciones, PUBL, TNotificacion)
struct TNotificaciones {
    QBX_FIELDS_TNotificaciones(QBX_DECLARE_FIELD)
    QBX_RECORD(TNotificaciones)
    QBX_VALUE_MEMBERS(TNotificaciones)
};

// clang-format on
