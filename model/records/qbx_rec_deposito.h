/*
 * Declares plain data records for what goes into, out of and between warehouses, each built from
 * one field list. A list macro gives a kind, a name and a tag per entry and takes the macro X to
 * apply; the struct below it applies QBX_DECLARE_FIELD, so a field is added or dropped in the list
 * alone. Records nest from the inside out: lines fill the list of a title or document record,
 * which a request holds as a single sub-record, though TSolTDep takes its lines directly.
 * TRespuestaDep gathers the answer records. Declaration order matters, since a nested type must be
 * known where a list is expanded.
 */
#pragma once

// Warehouse movements: entries, exits, forwarding, missing-goods notices and transfers, and
// their answers.

#include "qbx_rec_comun.h"

// Field lists keep one field per line and a record's lines apart: the formatter would
// fold them into the statement before.
// clang-format off

#define QBX_FIELDS_TLineaIngDep(X) \
    X(I, nroLinea, PUBL) \
    X(S, claseBulto, FLAG) \
    X(I, cantIngresada, PUBL) \
    X(S, marcas, FLAG) \
    X(D, pesoBruto, PUBL) \
    X(S, ubicacion, FLAG) \
    X(S, descripcion, FLAG) \
    X(I, cantAveriada, PUBL) \
    X(S, comentario, FLAG)
// cantAveriada stands beside cantIngresada as a count of its own. Nothing here subtracts one from
// the other, and the record does not say whether cantIngresada includes it.
struct TLineaIngDep {
    // Expanding the list gives the members in the order of the entries. The last entry of a list
    // has no trailing backslash; a field appended after it needs one added to the line before, or
    // the new entry falls outside the macro.
    QBX_FIELDS_TLineaIngDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaIngDep)
    QBX_VALUE_MEMBERS(TLineaIngDep)
};

// Lineas names its element type as a fourth argument, so TLineaIngDep has to stay above this
// struct. TSolTDepResp, the answer to a transfer request, has a field called idSolicitudTraslado
// too.
#define QBX_FIELDS_TTituloIngDep(X) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG) \
    X(S, idSolicitudTraslado, FLAG) \
    X(A, Lineas, FLAG, TLineaIngDep)
struct TTituloIngDep {
    QBX_FIELDS_TTituloIngDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TTituloIngDep)
    QBX_VALUE_MEMBERS(TTituloIngDep)
};

// Titulo is one sub-record and not a list, so a record covers a single title and two titles take
// two records. The lines sit a level deeper, in Titulo's Lineas.
#define QBX_FIELDS_TIngDep(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, codDeposito, FLAG) \
    X(T, fechaDeIngreso, PUBL) \
    X(R, Titulo, FLAG, TTituloIngDep)
struct TIngDep {
    QBX_FIELDS_TIngDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TIngDep)
    QBX_VALUE_MEMBERS(TIngDep)
};

// Shares its first four fields with TIngDep but stays flat, with declaracion in place of a title
// and its lines. The two have no common base, so a change to the shared fields has to be made in
// each list.
#define QBX_FIELDS_TIngDea(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, codDeposito, FLAG) \
    X(T, fechaDeIngreso, PUBL) \
    X(S, declaracion, FLAG) \
    X(S, comentario, FLAG)
struct TIngDea {
    QBX_FIELDS_TIngDea(QBX_DECLARE_FIELD)
    QBX_RECORD(TIngDea)
    QBX_VALUE_MEMBERS(TIngDea)
};

// nroLinea is stored data. Nothing here derives it from the line's index in Lineas, so removing or
// reordering lines leaves the numbers as they were.
#define QBX_FIELDS_TLineaSalDep(X) \
    X(I, nroLinea, PUBL) \
    X(I, cantSalida, PUBL) \
    X(D, pesoBruto, PUBL) \
    X(S, comentario, FLAG)
struct TLineaSalDep {
    QBX_FIELDS_TLineaSalDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaSalDep)
    QBX_VALUE_MEMBERS(TLineaSalDep)
};

#define QBX_FIELDS_TDocumentoSalDep(X) \
    X(S, docSalida, FLAG) \
    X(S, tituloTransporte, FLAG) \
    X(A, Lineas, FLAG, TLineaSalDep)
struct TDocumentoSalDep {
    QBX_FIELDS_TDocumentoSalDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TDocumentoSalDep)
    QBX_VALUE_MEMBERS(TDocumentoSalDep)
};

// Every field is an S entry, indicadorTransporte included, so the indicator is compared as text
// and not tested as a bool.
#define QBX_FIELDS_TTransportista(X) \
    X(S, tipoTransporte, FLAG) \
    X(S, matriculaTransporte, FLAG) \
    X(S, indicadorTransporte, FLAG) \
    X(S, nombreConductor, FLAG) \
    X(S, identidadConductor, FLAG) \
    X(S, nacionalidadConductor, FLAG) \
    X(S, observaciones, FLAG)
struct TTransportista {
    QBX_FIELDS_TTransportista(QBX_DECLARE_FIELD)
    QBX_RECORD(TTransportista)
    QBX_VALUE_MEMBERS(TTransportista)
};

// Two sub-records stand side by side, so both of their types come before this one. TipoSalida
// begins with a capital, unlike the plain fields around it, and code has to use that exact
// spelling.
#define QBX_FIELDS_TSalDep(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, codDeposito, FLAG) \
    X(T, fechaDeSalida, PUBL) \
    X(S, TipoSalida, FLAG) \
    X(R, Documento, FLAG, TDocumentoSalDep) \
    X(R, Transportista, FLAG, TTransportista)
struct TSalDep {
    QBX_FIELDS_TSalDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TSalDep)
    QBX_VALUE_MEMBERS(TSalDep)
};

// The flat form of an exit, as TIngDea is of an entry: docSalida stands directly in the request,
// where TSalDep holds it inside Documento.
#define QBX_FIELDS_TSalDea(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, codDeposito, FLAG) \
    X(T, fechaDeSalida, PUBL) \
    X(S, docSalida, FLAG) \
    X(S, comentario, FLAG)
struct TSalDea {
    QBX_FIELDS_TSalDea(QBX_DECLARE_FIELD)
    QBX_RECORD(TSalDea)
    QBX_VALUE_MEMBERS(TSalDea)
};

// The count is called cantidad here, cantIngresada in TLineaIngDep and cantSalida in TLineaSalDep,
// so code that handles several line types cannot rely on one field name.
#define QBX_FIELDS_TLineaSolReenv(X) \
    X(I, nroLinea, PUBL) \
    X(S, marcas, FLAG) \
    X(S, claseBulto, FLAG) \
    X(I, cantidad, PUBL) \
    X(D, pesoBruto, PUBL) \
    X(S, comentario, FLAG)
struct TLineaSolReenv {
    QBX_FIELDS_TLineaSolReenv(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaSolReenv)
    QBX_VALUE_MEMBERS(TLineaSolReenv)
};

#define QBX_FIELDS_TTituloSolReenv(X) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG) \
    X(A, Lineas, FLAG, TLineaSolReenv)
struct TTituloSolReenv {
    QBX_FIELDS_TTituloSolReenv(QBX_DECLARE_FIELD)
    QBX_RECORD(TTituloSolReenv)
    QBX_VALUE_MEMBERS(TTituloSolReenv)
};

// Apart from the type of Titulo, this list and that of TAvFalDep are alike, down to the date being
// fechaEvento. A field meant for both must be added twice.
#define QBX_FIELDS_TSolReenv(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, codDeposito, FLAG) \
    X(T, fechaEvento, PUBL) \
    X(R, Titulo, FLAG, TTituloSolReenv)
struct TSolReenv {
    QBX_FIELDS_TSolReenv(QBX_DECLARE_FIELD)
    QBX_RECORD(TSolReenv)
    QBX_VALUE_MEMBERS(TSolReenv)
};

// Faltante and Sobrante are separate fields here, for count and for weight, while the answer's
// TLineaAvFalDepResp has a single cantSobFal and pesoSobFal. Code comparing the two has to bring
// the pair to one figure first; nothing here fixes the sign of that figure.
#define QBX_FIELDS_TLineaAvFalDep(X) \
    X(I, nroLinea, PUBL) \
    X(I, cantFaltante, PUBL) \
    X(I, cantSobrante, PUBL) \
    X(I, cantAveriada, PUBL) \
    X(D, pesoFaltante, PUBL) \
    X(D, pesoSobrante, PUBL) \
    X(S, comentario, FLAG)
struct TLineaAvFalDep {
    QBX_FIELDS_TLineaAvFalDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaAvFalDep)
    QBX_VALUE_MEMBERS(TLineaAvFalDep)
};

// motivo sits at title level, so one value applies to all the lines below it. A line can add only
// its own comentario.
#define QBX_FIELDS_TTituloAvFalDep(X) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG) \
    X(S, motivo, FLAG) \
    X(A, Lineas, FLAG, TLineaAvFalDep)
struct TTituloAvFalDep {
    QBX_FIELDS_TTituloAvFalDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TTituloAvFalDep)
    QBX_VALUE_MEMBERS(TTituloAvFalDep)
};

#define QBX_FIELDS_TAvFalDep(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, codDeposito, FLAG) \
    X(T, fechaEvento, PUBL) \
    X(R, Titulo, FLAG, TTituloAvFalDep)
struct TAvFalDep {
    QBX_FIELDS_TAvFalDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TAvFalDep)
    QBX_VALUE_MEMBERS(TAvFalDep)
};

#define QBX_FIELDS_TLineaSolTDep(X) \
    X(I, nroLinea, PUBL) \
    X(I, cantidad, PUBL) \
    X(D, pesoBruto, PUBL)
struct TLineaSolTDep {
    QBX_FIELDS_TLineaSolTDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaSolTDep)
    QBX_VALUE_MEMBERS(TLineaSolTDep)
};

// Uses names of its own: deposito and depositoDst where other requests have codDeposito,
// idManifiesto and idTitulo where they have manifiesto and tituloTransporte. Filling it from
// another request is therefore a mapping field by field.
#define QBX_FIELDS_TSolTDep(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, deposito, FLAG) \
    X(S, depositoDst, FLAG) \
    X(S, comentario, FLAG) \
    X(S, idManifiesto, FLAG) \
    X(S, idTitulo, FLAG) \
    X(A, Lineas, FLAG, TLineaSolTDep)
struct TSolTDep {
    QBX_FIELDS_TSolTDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TSolTDep)
    QBX_VALUE_MEMBERS(TSolTDep)
};

// The SobFal figures are stored fields and are not computed here from the manifested and entered
// ones, so they hold whatever they were given.
#define QBX_FIELDS_TLineaIngDepResp(X) \
    X(I, nroLinea, PUBL) \
    X(S, claseBulto, FLAG) \
    X(I, cantManifestada, PUBL) \
    X(I, cantIngresada, PUBL) \
    X(I, cantSobFal, PUBL) \
    X(D, pesoManifestado, PUBL) \
    X(D, pesoIngresado, PUBL) \
    X(D, pesoSobFal, PUBL)
struct TLineaIngDepResp {
    QBX_FIELDS_TLineaIngDepResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaIngDepResp)
    QBX_VALUE_MEMBERS(TLineaIngDepResp)
};

// Lineas holds TLineaIngDepResp, not the request's TLineaIngDep. The two line types have only
// nroLinea, claseBulto and cantIngresada in common.
#define QBX_FIELDS_TIngDepResp(X) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG) \
    X(S, idIrregularidad, FLAG) \
    X(A, Lineas, FLAG, TLineaIngDepResp)
struct TIngDepResp {
    QBX_FIELDS_TIngDepResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TIngDepResp)
    QBX_VALUE_MEMBERS(TIngDepResp)
};

#define QBX_FIELDS_TSalDepResp(X) \
    X(S, nroSalida, FLAG) \
    X(S, docSalida, FLAG)
struct TSalDepResp {
    QBX_FIELDS_TSalDepResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TSalDepResp)
    QBX_VALUE_MEMBERS(TSalDepResp)
};

#define QBX_FIELDS_TSolReenvResp(X) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG)
struct TSolReenvResp {
    QBX_FIELDS_TSolReenvResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TSolReenvResp)
    QBX_VALUE_MEMBERS(TSolReenvResp)
};

#define QBX_FIELDS_TLineaAvFalDepResp(X) \
    X(I, nroLinea, PUBL) \
    X(I, cantDeposito, PUBL) \
    X(I, cantSobFal, PUBL) \
    X(I, cantAveriada, PUBL) \
    X(D, pesoDeposito, PUBL) \
    X(D, pesoSobFal, PUBL)
struct TLineaAvFalDepResp {
    QBX_FIELDS_TLineaAvFalDepResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaAvFalDepResp)
    QBX_VALUE_MEMBERS(TLineaAvFalDepResp)
};

#define QBX_FIELDS_TAvFalDepResp(X) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG) \
    X(S, idIrregularidad, FLAG) \
    X(A, Lineas, FLAG, TLineaAvFalDepResp)
struct TAvFalDepResp {
    QBX_FIELDS_TAvFalDepResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TAvFalDepResp)
    QBX_VALUE_MEMBERS(TAvFalDepResp)
};

#define QBX_FIELDS_TIngDeaResp(X) \
    X(S, idDeclaracion, FLAG)
struct TIngDeaResp {
    QBX_FIELDS_TIngDeaResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TIngDeaResp)
    QBX_VALUE_MEMBERS(TIngDeaResp)
};

#define QBX_FIELDS_TSalDeaResp(X) \
    X(S, docSalida, FLAG)
struct TSalDeaResp {
    QBX_FIELDS_TSalDeaResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TSalDeaResp)
    QBX_VALUE_MEMBERS(TSalDeaResp)
};

#define QBX_FIELDS_TSolTDepResp(X) \
    X(S, idSolicitudTraslado, FLAG) \
    X(S, idManifiesto, FLAG)
struct TSolTDepResp {
    QBX_FIELDS_TSolTDepResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TSolTDepResp)
    QBX_VALUE_MEMBERS(TSolTDepResp)
};

// Repeats the number, count and weight of TLineaSalDep without its comentario. It is a separate
// type, so putting such a line into an exit means copying the three fields.
#define QBX_FIELDS_TLineaRetLbs(X) \
    X(I, nroLinea, PUBL) \
    X(I, cantSalida, PUBL) \
    X(D, pesoBruto, PUBL)
struct TLineaRetLbs {
    QBX_FIELDS_TLineaRetLbs(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaRetLbs)
    QBX_VALUE_MEMBERS(TLineaRetLbs)
};

#define QBX_FIELDS_TTituloRetLbs(X) \
    X(S, tituloTransporte, FLAG) \
    X(A, Lineas, FLAG, TLineaRetLbs)
struct TTituloRetLbs {
    QBX_FIELDS_TTituloRetLbs(QBX_DECLARE_FIELD)
    QBX_RECORD(TTituloRetLbs)
    QBX_VALUE_MEMBERS(TTituloRetLbs)
};

// Holds several titles, each with its own lines, so reaching the lines takes two nested loops,
// unlike TIngDepResp, which has one title's fields and lines directly.
#define QBX_FIELDS_TRetLbsResp(X) \
    X(S, docSalida, FLAG) \
    X(A, Titulos, FLAG, TTituloRetLbs)
struct TRetLbsResp {
    QBX_FIELDS_TRetLbsResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetLbsResp)
    QBX_VALUE_MEMBERS(TRetLbsResp)
};

// A new answer type needs its record declared above and an entry here, or it cannot be reached
// through TRespuestaDep.
#define QBX_FIELDS_TRespuestaDep(X) \
    X(R, IngDepResp, FLAG, TIngDepResp) \
    X(R, SalDepResp, FLAG, TSalDepResp) \
    X(R, SolReenvResp, FLAG, TSolReenvResp) \
    X(R, AvFalDepResp, FLAG, TAvFalDepResp) \
    X(R, IngDeaResp, FLAG, TIngDeaResp) \
    X(R, SalDeaResp, FLAG, TSalDeaResp) \
    X(R, SolTDepResp, FLAG, TSolTDepResp) \
    X(R, RetLbsResp, FLAG, TRetLbsResp)
struct TRespuestaDep : TRespuestaBase {
    QBX_FIELDS_TRespuestaDep(QBX_DECLARE_FIELD)
    QBX_RECORD(TRespuestaDep)
    QBX_VALUE_MEMBERS(TRespuestaDep)
};

// clang-format on
