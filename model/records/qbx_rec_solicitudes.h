/*
 * Builds each request record from one field list, which the struct expands into its members and
 * the record's description expands again for JSON and equality. A caller fills a field marked FLAG
 * through its Set method, since assigning the member directly leaves the presence flag false; the
 * other fields have no setter and are assigned. The order of a list is the order in which the
 * description is walked.
 */
#pragma once

// The requests about declarations that the data service takes: recording, annulment,
// cancellation, document association, retrievals, events, tariff and exchange-rate lookups,
// value-declaration association and the query of several declarations.

#include "qbx_rec_declaracion.h"

// Field lists keep one field per line and a record's lines apart: the formatter would
// fold them into the statement before.
// clang-format off

#define QBX_FIELDS_TRecDec(X) \
    X(S, IdMensaje, FLAG) \
    X(R, Operacion, FLAG, TOperacionDec) \
    X(R, Caratula, FLAG, TCaratulaDec) \
    X(A, Documentos, FLAG, TDocumento) \
    X(A, InfoComp, FLAG, TInfoComp) \
    X(A, Items, FLAG, TItemDec) \
    X(R, Liquidacion, FLAG, TLiqDec) \
    X(A, PagoDec, FLAG, TPagoDec)
// Operacion, Caratula and Liquidacion start empty, so test them before dereferencing. Filling
// Items in place leaves Items_Specified() false until SetItems is called.
struct TRecDec {
    QBX_FIELDS_TRecDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TRecDec)
    QBX_VALUE_MEMBERS(TRecDec)
};

#define QBX_FIELDS_TAnuSolr(X) \
    X(S, IdMensaje, FLAG) \
    X(S, declaracion, FLAG) \
    X(S, solicitud, FLAG) \
    X(S, codDeposito, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, comentario, FLAG)
struct TAnuSolr {
    QBX_FIELDS_TAnuSolr(QBX_DECLARE_FIELD)
    QBX_RECORD(TAnuSolr)
    QBX_VALUE_MEMBERS(TAnuSolr)
};

#define QBX_FIELDS_TSolCan(X) \
    X(S, IdMensaje, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, idDeclaracion, FLAG)
struct TSolCan {
    QBX_FIELDS_TSolCan(QBX_DECLARE_FIELD)
    QBX_RECORD(TSolCan)
    QBX_VALUE_MEMBERS(TSolCan)
};

#define QBX_FIELDS_TDocumentoItem(X) \
    X(S, Etiquetas, PUB) \
    X(I, nroItem, PUBL) \
    X(S, codDocumento, FLAG) \
    X(S, referencia, FLAG) \
    X(S, referenciaNueva, FLAG) \
    X(S, presencia, FLAG)
// Etiquetas has no presence flag, yet recordEquals still compares it.
struct TDocumentoItem {
    QBX_FIELDS_TDocumentoItem(QBX_DECLARE_FIELD)
    QBX_RECORD(TDocumentoItem)
    QBX_VALUE_MEMBERS(TDocumentoItem)
};

#define QBX_FIELDS_TAsocDoc(X) \
    X(I, CantDocs, DATA) \
    X(S, IdMensaje, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, idDeclaracion, FLAG) \
    X(A, Documentos, FLAG, TDocumento) \
    X(A, DocumentosItem, FLAG, TDocumentoItem)
// CantDocs is stored apart from the lists and neither list setter updates it: after SetDocumentos
// with 2 documents a new record still has CantDocs 0. Equality compares it too.
struct TAsocDoc {
    QBX_FIELDS_TAsocDoc(QBX_DECLARE_FIELD)
    QBX_RECORD(TAsocDoc)
    QBX_VALUE_MEMBERS(TAsocDoc)
};

#define QBX_FIELDS_TRetDec(X) \
    X(I, idDeclarante, PUBL) \
    X(S, rucEmpresa, FLAG) \
    X(S, declaracion, FLAG)
struct TRetDec {
    QBX_FIELDS_TRetDec(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetDec)
    QBX_VALUE_MEMBERS(TRetDec)
};

#define QBX_FIELDS_TDuaZolIn(X) \
    X(I, idDeclarante, PUBL) \
    X(S, decTransito, FLAG) \
    X(S, rucImpoExpo, FLAG) \
    X(I, segmento, PUBL) \
    X(S, nroManifiesto, FLAG) \
    X(S, aduana, FLAG)
struct TDuaZolIn {
    QBX_FIELDS_TDuaZolIn(QBX_DECLARE_FIELD)
    QBX_RECORD(TDuaZolIn)
    QBX_VALUE_MEMBERS(TDuaZolIn)
};

#define QBX_FIELDS_TEvtDua(X) \
    X(I, idDeclarante, DATA) \
    X(S, declaracion, FLAG)
// idDeclarante is a DATA field here and PUBL in the other requests that have it; neither form has
// a setter or flag.
struct TEvtDua {
    QBX_FIELDS_TEvtDua(QBX_DECLARE_FIELD)
    QBX_RECORD(TEvtDua)
    QBX_VALUE_MEMBERS(TEvtDua)
};

#define QBX_FIELDS_TRetNomenc(X) \
    X(S, filtroPosicion, FLAG) \
    X(S, filtroDescripcion, FLAG) \
    X(S, tipoConsulta, FLAG)
struct TRetNomenc {
    QBX_FIELDS_TRetNomenc(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetNomenc)
    QBX_VALUE_MEMBERS(TRetNomenc)
};

#define QBX_FIELDS_TRetCtz(X) \
    X(T, FechaConsulta, PUBL) \
    X(S, MonedaConsulta, PUBL)
// FechaConsulta is a day count: 2.5 is noon on 1 January 1900. With no presence flags, a field
// left unset shows only as 0 or an empty text.
struct TRetCtz {
    QBX_FIELDS_TRetCtz(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetCtz)
    QBX_VALUE_MEMBERS(TRetCtz)
};

#define QBX_FIELDS_TItemDVAAsoc(X) \
    X(S, idDVA, PUBL)
struct TItemDVAAsoc {
    QBX_FIELDS_TItemDVAAsoc(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemDVAAsoc)
    QBX_VALUE_MEMBERS(TItemDVAAsoc)
};

#define QBX_FIELDS_TDVAAsoDUA(X) \
    X(I, idDeclarante, PUBL) \
    X(S, idDeclaracion, PUBL) \
    X(S, rtnImportador, PUBL) \
    X(A, DVAS, PUBL, TItemDVAAsoc)
struct TDVAAsoDUA {
    QBX_FIELDS_TDVAAsoDUA(QBX_DECLARE_FIELD)
    QBX_RECORD(TDVAAsoDUA)
    QBX_VALUE_MEMBERS(TDVAAsoDUA)
};

#define QBX_FIELDS_TConsMdua(X) \
    X(T, fechaRegDesde, PUBL) \
    X(T, fechaRegHasta, PUBL) \
    X(S, operacAduanera, FLAG) \
    X(S, aduanaRegistro, FLAG) \
    X(S, tipoRegimen, FLAG) \
    X(S, partidaArancel, FLAG) \
    X(S, descMercancia, FLAG)
// SetaduanaRegistro with an empty text still raises its flag, so ToJSON can tell an empty filter
// from one never set, while recordEquals ignores the difference. The two dates have no flag and
// start at 0.
struct TConsMdua {
    QBX_FIELDS_TConsMdua(QBX_DECLARE_FIELD)
    QBX_RECORD(TConsMdua)
    QBX_VALUE_MEMBERS(TConsMdua)
};

// clang-format on
