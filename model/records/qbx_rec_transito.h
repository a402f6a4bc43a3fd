/*
 * Models the transit messages and their answers as nested value records built from field lists. A
 * transit owns its item lines and one package record, a transfer owns one title with its lines,
 * and TRespuestaDti gathers the answers as optional records over a common base. Held records come
 * before their holders, because std::optional needs a complete type. A presence flag speaks only
 * for its own field: setting one inside a nested record leaves the holder's flag as it was.
 */
#pragma once

// The transit: its items, packages and means of transport, transfers and annulment, and
// their answers.

#include "qbx_rec_comun.h"

// Field lists keep one field per line and a record's lines apart: the formatter would
// fold them into the statement before.
// clang-format off

#define QBX_FIELDS_TItemMedioTransporteDTI(X) \
    X(S, idTransito, FLAG)
// RecordInfo is static and declared again here, so it hides the one of the base. Its definition
// must name the base, as QBX_DEFINE_RECORD_BASE does, or JSON and equality would walk idTransito
// alone.
struct TItemMedioTransporteDTI : TItemMedioTransporte {
    QBX_FIELDS_TItemMedioTransporteDTI(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemMedioTransporteDTI)
    QBX_VALUE_MEMBERS(TItemMedioTransporteDTI)
};

#define QBX_FIELDS_TRetMTraResp(X) \
    X(I, idDeclarante, PUBL) \
    X(S, declaracion, FLAG) \
    X(A, MediosTransporte, FLAG, TItemMedioTransporteDTI)
struct TRetMTraResp {
    QBX_FIELDS_TRetMTraResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetMTraResp)
    QBX_VALUE_MEMBERS(TRetMTraResp)
};

#define QBX_FIELDS_TCorMTraResp(X) \
    X(S, declaracion, FLAG) \
    X(S, texto, FLAG)
struct TCorMTraResp {
    QBX_FIELDS_TCorMTraResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TCorMTraResp)
    QBX_VALUE_MEMBERS(TCorMTraResp)
};

#define QBX_FIELDS_TItemDti(X) \
    X(I, nroItem, PUBL) \
    X(I, cantBultos, PUBL) \
    X(S, claseBultos, FLAG) \
    X(S, descripcion, FLAG) \
    X(S, partidaAraSAC, FLAG) \
    X(D, pesoBrutoKg, PUBL) \
    X(D, valorDeclarado, PUBL) \
    X(S, decACancelar, FLAG) \
    X(I, nroItemACancelar, PUBL) \
    X(S, uniCancelar, FLAG) \
    X(O, cantCancelar, FLAG)
// cantCancelar has three states: never set, set without a value, and set with one.
// SetcantCancelar(std::nullopt) raises the flag but leaves no value, and TDouble{0} is a given
// zero that equality keeps apart from none. For nroItemACancelar, 0 cannot tell zero from not
// given.
struct TItemDti {
    QBX_FIELDS_TItemDti(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemDti)
    QBX_VALUE_MEMBERS(TItemDti)
};

#define QBX_FIELDS_TLineaBultoDti(X) \
    X(I, nroLinea, PUBL) \
    X(I, cantAfectada, PUBL) \
    X(D, pesoAfectado, PUBL)
struct TLineaBultoDti {
    QBX_FIELDS_TLineaBultoDti(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaBultoDti)
    QBX_VALUE_MEMBERS(TLineaBultoDti)
};

#define QBX_FIELDS_TBultoDti(X) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG) \
    X(S, cancelaGlobal, FLAG) \
    X(A, Lineas, FLAG, TLineaBultoDti)
// Appending to Lineas directly leaves Lineas_Specified() false; SetLineas replaces the whole list
// and raises the flag, even for an empty one.
struct TBultoDti {
    QBX_FIELDS_TBultoDti(QBX_DECLARE_FIELD)
    QBX_RECORD(TBultoDti)
    QBX_VALUE_MEMBERS(TBultoDti)
};

#define QBX_FIELDS_TDatDti(X) \
    X(S, identificadorTransito, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, tipoTransito, FLAG) \
    X(S, identificadorDTI, FLAG) \
    X(S, aduanaPar, FLAG) \
    X(S, aduanaDst, FLAG) \
    X(S, aduanaDstTIM, FLAG) \
    X(S, paisProc, FLAG) \
    X(S, paisDst, FLAG) \
    X(S, idExportador, FLAG) \
    X(S, exportador, FLAG) \
    X(S, direccionExp, FLAG) \
    X(S, telFaxExp, FLAG) \
    X(S, consignatario, FLAG) \
    X(S, direccionCgt, FLAG) \
    X(S, telFaxCgt, FLAG) \
    X(S, transportista, FLAG) \
    X(S, direccionTrn, FLAG) \
    X(S, telFaxTrn, FLAG) \
    X(T, fechaAduPar, PUBL) \
    X(I, paginasDTI, PUBL) \
    X(T, fechaSalidaTransito, PUBL) \
    X(S, horaSalidaTransito, FLAG) \
    X(I, plazoTransito, PUBL) \
    X(S, referenciaExt, FLAG) \
    X(S, nroContenedor, FLAG) \
    X(S, matriculaTransporte, FLAG) \
    X(S, paisRegistroTransporte, FLAG) \
    X(S, matriculaRemolque, FLAG) \
    X(S, paisRegistroRemolque, FLAG) \
    X(I, nroEjesTransporte, PUBL) \
    X(S, nroPrecinto, FLAG) \
    X(D, pesoTransporteKg, PUBL) \
    X(S, marcaTransporte, FLAG) \
    X(S, motorTransporte, FLAG) \
    X(S, chasisTransporte, FLAG) \
    X(I, nroEjesRemolque, PUBL) \
    X(D, pesoRemolqueKg, PUBL) \
    X(S, registroTransportista, FLAG) \
    X(S, nombreConductor, FLAG) \
    X(S, docConductor, FLAG) \
    X(S, paisConductor, FLAG) \
    X(S, licenciaConductor, FLAG) \
    X(S, paisLicConductor, FLAG) \
    X(S, marcasBultos, FLAG) \
    X(S, idManifiesto, FLAG) \
    X(A, Items, FLAG, TItemDti) \
    X(R, Bultos, FLAG, TBultoDti)
// fechaSalidaTransito and horaSalidaTransito are separate fields, and changing one does not touch
// the other, though a TDateTime can hold a time of day as its fraction: .75 is 18:00.
// TRespuestaDti reuses this record for RetDtiResp, so a field added here also becomes part of that
// answer.
struct TDatDti {
    QBX_FIELDS_TDatDti(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatDti)
    QBX_VALUE_MEMBERS(TDatDti)
};

#define QBX_FIELDS_TAnulTrn(X) \
    X(S, identificadorTransito, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, codTransportista, FLAG) \
    X(S, comentario, FLAG)
struct TAnulTrn {
    QBX_FIELDS_TAnulTrn(QBX_DECLARE_FIELD)
    QBX_RECORD(TAnulTrn)
    QBX_VALUE_MEMBERS(TAnulTrn)
};

#define QBX_FIELDS_TItemTras(X) \
    X(I, nroLinea, PUBL) \
    X(S, marcas, FLAG) \
    X(I, cantidad, PUBL) \
    X(D, pesoBruto, PUBL)
struct TItemTras {
    QBX_FIELDS_TItemTras(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemTras)
    QBX_VALUE_MEMBERS(TItemTras)
};

#define QBX_FIELDS_TTituloTras(X) \
    X(S, tituloTransporte, FLAG) \
    X(A, Lineas, FLAG, TItemTras)
struct TTituloTras {
    QBX_FIELDS_TTituloTras(QBX_DECLARE_FIELD)
    QBX_RECORD(TTituloTras)
    QBX_VALUE_MEMBERS(TTituloTras)
};

#define QBX_FIELDS_TSolTras(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, transportista, FLAG) \
    X(S, medioTrn, FLAG) \
    X(S, paisDestinoTrn, FLAG) \
    X(S, nomMedioTrn, FLAG) \
    X(S, manifiestoImpo, FLAG) \
    X(T, fechaPartida, PUBL) \
    X(S, comentario, FLAG) \
    X(R, Titulo, FLAG, TTituloTras)
// Titulo holds at most one title, whose Lineas may hold many lines. Complete the title before
// passing it to SetTitulo: the request keeps its own copy, so later changes to the caller's title
// do not reach it.
struct TSolTras {
    QBX_FIELDS_TSolTras(QBX_DECLARE_FIELD)
    QBX_RECORD(TSolTras)
    QBX_VALUE_MEMBERS(TSolTras)
};

#define QBX_FIELDS_TDatDtiResp(X) \
    X(S, identificadorDTI, FLAG) \
    X(S, identificadorTransito, FLAG)
struct TDatDtiResp {
    QBX_FIELDS_TDatDtiResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatDtiResp)
    QBX_VALUE_MEMBERS(TDatDtiResp)
};

#define QBX_FIELDS_TSolTrasResp(X) \
    X(S, idTrasbordoRegistrado, FLAG) \
    X(S, idManifiesto, FLAG)
struct TSolTrasResp {
    QBX_FIELDS_TSolTrasResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TSolTrasResp)
    QBX_VALUE_MEMBERS(TSolTrasResp)
};

#define QBX_FIELDS_TAnulTrnResp(X) \
    X(S, identificadorTransito, FLAG)
struct TAnulTrnResp {
    QBX_FIELDS_TAnulTrnResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TAnulTrnResp)
    QBX_VALUE_MEMBERS(TAnulTrnResp)
};

#define QBX_FIELDS_TRcieDtiResp(X) \
    X(S, NO_DTI, FLAG) \
    X(S, NO_DUT, FLAG) \
    X(S, INDICADOR, FLAG)
// The description takes its field names from the member names as text, so renaming NO_DTI also
// changes the name that the JSON code is given.
struct TRcieDtiResp {
    QBX_FIELDS_TRcieDtiResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TRcieDtiResp)
    QBX_VALUE_MEMBERS(TRcieDtiResp)
};

#define QBX_FIELDS_TRetMTDtiResp(X) \
    X(I, idDeclarante, PUBL) \
    X(S, registroTransportista, FLAG) \
    X(S, matriculaTransporte, FLAG) \
    X(I, nroEjesTransporte, PUBL) \
    X(S, marcaTransporte, FLAG) \
    X(S, motorTransporte, FLAG) \
    X(S, chasisTransporte, FLAG)
struct TRetMTDtiResp {
    QBX_FIELDS_TRetMTDtiResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetMTDtiResp)
    QBX_VALUE_MEMBERS(TRetMTDtiResp)
};

#define QBX_FIELDS_TRetNTraResp(X) \
    X(S, identificadorTransito, FLAG)
struct TRetNTraResp {
    QBX_FIELDS_TRetNTraResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetNTraResp)
    QBX_VALUE_MEMBERS(TRetNTraResp)
};

#define QBX_FIELDS_TGenSttResp(X) \
    X(S, declaracion, FLAG) \
    X(S, nroRecibo, FLAG) \
    X(S, idLiqExterno, FLAG) \
    X(D, importeAPagar, PUBL)
// importeAPagar is a plain double without a flag, so an amount of 0 and one not given look alike.
struct TGenSttResp {
    QBX_FIELDS_TGenSttResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TGenSttResp)
    QBX_VALUE_MEMBERS(TGenSttResp)
};

#define QBX_FIELDS_TRetMTra(X) \
    X(I, idDeclarante, PUBL) \
    X(S, declaracion, FLAG)
struct TRetMTra {
    QBX_FIELDS_TRetMTra(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetMTra)
    QBX_VALUE_MEMBERS(TRetMTra)
};

#define QBX_FIELDS_TCorMTra(X) \
    X(I, idDeclarante, PUBL) \
    X(S, declaracion, FLAG) \
    X(A, MediosTransporte, FLAG, TItemMedioTransporte)
// The list holds the base type while TRetMTraResp holds TItemMedioTransporteDTI, so items taken
// from that answer are copied one by one and lose idTransito.
struct TCorMTra {
    QBX_FIELDS_TCorMTra(QBX_DECLARE_FIELD)
    QBX_RECORD(TCorMTra)
    QBX_VALUE_MEMBERS(TCorMTra)
};

#define QBX_FIELDS_TRespuestaDti(X) \
    X(R, DatDtiResp, FLAG, TDatDtiResp) \
    X(R, SolTrasResp, FLAG, TSolTrasResp) \
    X(R, AnulTrnResp, FLAG, TAnulTrnResp) \
    X(R, RcieDtiResp, FLAG, TRcieDtiResp) \
    X(R, RetMTraResp, FLAG, TRetMTraResp) \
    X(R, CorMTraResp, FLAG, TCorMTraResp) \
    X(R, RetMTDtiResp, FLAG, TRetMTDtiResp) \
    X(R, RetDtiResp, FLAG, TDatDti) \
    X(R, RetNTraResp, FLAG, TRetNTraResp) \
    X(R, GenSttResp, FLAG, TGenSttResp)
// Each answer starts empty, and the type does not stop several from being filled, so test the
// expected one with has_value() before using it. The flag is no substitute:
// SetRetDtiResp(std::nullopt) makes RetDtiResp_Specified() true while nothing is held.
struct TRespuestaDti : TRespuestaBase {
    QBX_FIELDS_TRespuestaDti(QBX_DECLARE_FIELD)
    QBX_RECORD(TRespuestaDti)
    QBX_VALUE_MEMBERS(TRespuestaDti)
};

// clang-format on
