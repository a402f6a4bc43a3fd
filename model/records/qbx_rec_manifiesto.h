/*
 * Models a manifest as a tree: TDatMan holds a list of TTitulo, and each of these holds lists of
 * TLinea and TContenedor. AnioId and NroId repeat at all these levels, and TitId from the title
 * down, so a part names its parents by number. Around the tree stand requests that reuse pieces of
 * it, such as TCorrMan with one whole title, and separate line and title records for reshipments
 * and retrievals. TRespuestaMan gathers the answers and gives a retrieved manifest as a TDatMan,
 * the type at the root of the tree.
 */
#pragma once

// The cargo manifest: its titles, lines and containers, corrections, presentation,
// retrievals and reshipments, and their answers.

#include "qbx_rec_comun.h"
#include "qbx_rec_imagenes.h"

// Field lists keep one field per line and a record's lines apart: the formatter would
// fold them into the statement before.
// clang-format off

#define QBX_FIELDS_TRegistroMan(X) \
    X(S, NroTrans, PUB) \
    X(S, FechaHoraTrans, PUB) \
    X(S, IdManifiesto, PUB) \
    X(S, RefExterna, PUB) \
    X(S, Texto, PUB)
// One shape serves two places: TDatMan holds it as Registro and as Presentacion, so a field added
// here appears in both.
struct TRegistroMan {
    QBX_FIELDS_TRegistroMan(QBX_DECLARE_FIELD)
    QBX_RECORD(TRegistroMan)
    QBX_VALUE_MEMBERS(TRegistroMan)
};

// These entries are tagged DATA, unlike those of the other lists in this header. An entry copied
// from a neighbouring list brings a different tag with it.
#define QBX_FIELDS_TItemCorr(X) \
    X(I, Tipo, DATA) \
    X(S, NroTrans, DATA) \
    X(S, FechaHoraTrans, DATA) \
    X(S, IdSolicitud, DATA) \
    X(S, Aceptada, DATA)
struct TItemCorr {
    QBX_FIELDS_TItemCorr(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemCorr)
    QBX_VALUE_MEMBERS(TItemCorr)
};

// pesoBruto and volumen are O entries tagged FLAG, while warehouse lines such as TLineaIngDep have
// pesoBruto as a D entry tagged PUBL, so the two weights cannot be handled alike. cantidadParcial
// is stored beside cantidad, and nothing here relates them.
#define QBX_FIELDS_TLinea(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, TitId, PUB) \
    X(I, nroLinea, PUBL) \
    X(S, marcas, FLAG) \
    X(S, claseBulto, FLAG) \
    X(I, cantidad, PUBL) \
    X(I, cantidadParcial, PUBL) \
    X(S, descripcion, FLAG) \
    X(S, estadoMercancia, FLAG) \
    X(S, manipuleoEsp, FLAG) \
    X(O, pesoBruto, FLAG) \
    X(S, unidadPeso, FLAG) \
    X(O, volumen, FLAG) \
    X(S, comentario, FLAG)
struct TLinea {
    QBX_FIELDS_TLinea(QBX_DECLARE_FIELD)
    QBX_RECORD(TLinea)
    QBX_VALUE_MEMBERS(TLinea)
    // The stored version the store's reader read it from (IDSOLICITUD; empty for one made in
    // memory), so that an edit in place reaches that version's row only. Kept out of the field
    // list, so neither the JSON form nor equality sees it.
    QString IdSolicitud;
};

// A container hangs from the title, beside its lines and not under one of them. It has no
// nroLinea, so the record does not tell which line it belongs with.
#define QBX_FIELDS_TContenedor(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, TitId, PUB) \
    X(I, ContId, PUB) \
    X(S, nroContenedor, FLAG) \
    X(S, indicadorVacio, FLAG) \
    X(S, dimensiones, FLAG) \
    X(S, tipoCarga, FLAG) \
    X(S, nroPrecinto, FLAG)
struct TContenedor {
    QBX_FIELDS_TContenedor(QBX_DECLARE_FIELD)
    QBX_RECORD(TContenedor)
    QBX_VALUE_MEMBERS(TContenedor)
    // The stored version the store's reader read it from (IDSOLICITUD; empty for one made in
    // memory), so that an edit in place reaches that version's row only. Kept out of the field
    // list, so neither the JSON form nor equality sees it.
    QString IdSolicitud;
};

// nroTitulo is what TDatMan::BuscaTitulo compares; nothing here keeps it unique within a manifest.
// AsignadeclaracionExpo replaces declaracionExpo only, so itemsDeclaracion keeps its value when
// that happens.
#define QBX_FIELDS_TTitulo(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, TitId, PUB) \
    X(I, Estatus, PUB) \
    X(S, RTN, PUB) \
    X(S, indUltimaFraccion, PUB) \
    X(A, Documentos, PUB, TDocumento) \
    X(S, prefijo, FLAG) \
    X(S, nroTitulo, FLAG) \
    X(T, fechaEmbarque, PUBL) \
    X(S, indTrasbordo, FLAG) \
    X(S, indConsolidado, FLAG) \
    X(S, indTransito, FLAG) \
    X(S, nomExpedidor, FLAG) \
    X(S, nomConsignatario, FLAG) \
    X(S, aNotificar, FLAG) \
    X(O, importeFlete, FLAG) \
    X(O, valorFOB, FLAG) \
    X(O, importeOGastos, FLAG) \
    X(S, indFraccionado, FLAG) \
    X(S, manFracionado, FLAG) \
    X(S, rucExportador, FLAG) \
    X(S, indTitMasterCou, FLAG) \
    X(S, CategoriaEnvioCou, FLAG) \
    X(O, MontoSeguroCou, FLAG) \
    X(S, comentario, FLAG) \
    X(A, Lineas, FLAG, TLinea) \
    X(A, Contenedores, FLAG, TContenedor) \
    X(A, InfoComp, FLAG, TInfoComp) \
    X(S, declaracionExpo, FLAG) \
    X(S, itemsDeclaracion, PUBL)
struct TTitulo {
    QBX_FIELDS_TTitulo(QBX_DECLARE_FIELD)
    QBX_RECORD(TTitulo)
    QBX_VALUE_MEMBERS(TTitulo)
    // The stored version the store's reader read it from (IDSOLICITUD; empty for one made in
    // memory), so that an edit in place reaches that version's row only. Kept out of the field
    // list, so neither the JSON form nor equality sees it.
    QString IdSolicitud;
};

// The order of the entries is the order of the members, and designated initialisers must follow
// it, so moving an entry can break the callers that build a TDatMan that way. IdSolicitud is a
// listed field here, unlike the member of that name in TTitulo, TLinea and TContenedor, which
// stands outside their lists.
#define QBX_FIELDS_TDatMan(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, Estatus, PUB) \
    X(T, FechaAlta, PUB) \
    X(R, Registro, PUB, TRegistroMan) \
    X(R, Presentacion, PUB, TRegistroMan) \
    X(A, Correciones, PUB, TItemCorr) \
    X(A, Documentos, PUB, TDocumento) \
    X(S, IdSolicitud, PUB) \
    X(S, RTN, PUBL) \
    X(S, IdMensaje, FLAG) \
    X(S, identificador, FLAG) \
    X(S, tipoManifiesto, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, refExterna, FLAG) \
    X(S, transportista, FLAG) \
    X(T, fechaArvSalTrn, PUBL) \
    X(S, paisTrn, FLAG) \
    X(S, matriculaTrn, FLAG) \
    X(S, nroVueloTrn, FLAG) \
    X(S, nomMedioTrn, FLAG) \
    X(S, paisPartidaTrn, FLAG) \
    X(S, paisProcedenciaTrn, FLAG) \
    X(S, paisDestinoTrn, FLAG) \
    X(S, agenteNavegacion, FLAG) \
    X(S, lugarExpedicion, FLAG) \
    X(T, fechaExpedicion, PUBL) \
    X(S, indDesconsolidacion, FLAG) \
    X(S, indDesgloseCourier, FLAG) \
    X(S, manConsolidado, FLAG) \
    X(S, tituloConsolidado, FLAG) \
    X(T, fechaDesconsolidacion, PUBL) \
    X(S, tipoUnidadTrn, FLAG) \
    X(S, modeloTrn, FLAG) \
    X(S, marcaTrn, FLAG) \
    X(S, matriculaRem, FLAG) \
    X(S, comentario, FLAG) \
    X(A, Titulos, FLAG, TTitulo) \
    X(A, InfoComp, FLAG, TInfoComp)
struct TDatMan {
    QBX_FIELDS_TDatMan(QBX_DECLARE_FIELD)
    TTitulo* BuscaTitulo(const QString& ANroTitulo);
    // Both overloads return the first title whose nroTitulo equals the given number without regard
    // to case, or null if there is none. The pointer leads into this manifest's Titulos, so it
    // must not be kept once that list is changed or destroyed.
    const TTitulo* BuscaTitulo(const QString& ANroTitulo) const;
    // Completes declaracionExpo in this manifest's titles from the titles of the same number in
    // ADatMan, which is only read. "*" asks for an empty value, a value of the title's own stays,
    // and a blank or "TITULO-ANTICIPADO" is looked up. With A1 blank, A2 "*" and A3 "X9" here, and
    // "E5", "E6" and "E7" for them in ADatMan, the result is "E5", empty and "X9".
    void AsignadeclaracionExpo(const TDatMan& ADatMan);
    QBX_RECORD(TDatMan)
    // Its implicit members stay: callers build one with designated initialisers, and its
    // lists already copy their elements out of line.
};

// idManifiestoRegistrado is also the name of the field that TDatManResp answers with.
#define QBX_FIELDS_TPresMan(X) \
    X(S, IdMensaje, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, idManifiestoRegistrado, FLAG)
struct TPresMan {
    QBX_FIELDS_TPresMan(QBX_DECLARE_FIELD)
    QBX_RECORD(TPresMan)
    QBX_VALUE_MEMBERS(TPresMan)
};

// Repeats fields of TDatMan with the same kinds and tags, but has the number canTitulos in place
// of the list Titulos. The two lists are not linked, so a change to a shared field must be made in
// both to keep them alike. canTitulos is not counted from anything here; whoever fills the record
// has to supply it.
#define QBX_FIELDS_TCaratula(X) \
    X(S, refExterna, FLAG) \
    X(S, transportista, FLAG) \
    X(T, fechaArvSalTrn, PUBL) \
    X(S, paisTrn, FLAG) \
    X(S, matriculaTrn, FLAG) \
    X(S, nroVueloTrn, FLAG) \
    X(S, nomMedioTrn, FLAG) \
    X(S, paisPartidaTrn, FLAG) \
    X(S, paisProcedenciaTrn, FLAG) \
    X(S, paisDestinoTrn, FLAG) \
    X(S, agenteNavegacion, FLAG) \
    X(S, lugarExpedicion, FLAG) \
    X(T, fechaExpedicion, PUBL) \
    X(S, tipoUnidadTrn, FLAG) \
    X(S, modeloTrn, FLAG) \
    X(S, marcaTrn, FLAG) \
    X(S, matriculaRem, FLAG) \
    X(S, comentario, FLAG) \
    X(I, canTitulos, PUBL) \
    X(A, InfoComp, FLAG, TInfoComp)
struct TCaratula {
    QBX_FIELDS_TCaratula(QBX_DECLARE_FIELD)
    QBX_RECORD(TCaratula)
    QBX_VALUE_MEMBERS(TCaratula)
};

// Titulo is a whole TTitulo, with its lines, containers and InfoComp, but only one, so corrections
// to two titles take two of these records.
#define QBX_FIELDS_TCorrMan(X) \
    X(S, IdMensaje, FLAG) \
    X(S, identificador, FLAG) \
    X(I, idDeclarante, PUBL) \
    X(S, motivo, FLAG) \
    X(S, tipoCorreccion, FLAG) \
    X(R, Caratula, FLAG, TCaratula) \
    X(R, Titulo, FLAG, TTitulo)
struct TCorrMan {
    QBX_FIELDS_TCorrMan(QBX_DECLARE_FIELD)
    QBX_RECORD(TCorrMan)
    QBX_VALUE_MEMBERS(TCorrMan)
};

// Has no idDeclarante, unlike the other requests in this header, so code that sets the declarant
// on each request has to leave this one out.
#define QBX_FIELDS_TRetMan(X) \
    X(S, transportista, FLAG) \
    X(S, manifiesto, FLAG) \
    X(S, parametro, FLAG) \
    X(S, titulo, FLAG)
struct TRetMan {
    QBX_FIELDS_TRetMan(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetMan)
    QBX_VALUE_MEMBERS(TRetMan)
};

// Asociaciones is a list of records, so each title number needs this type around it.
#define QBX_FIELDS_TItemAsoDecTit(X) \
    X(S, tituloTransporte, PUBL)
struct TItemAsoDecTit {
    QBX_FIELDS_TItemAsoDecTit(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemAsoDecTit)
    QBX_VALUE_MEMBERS(TItemAsoDecTit)
};

// declaracion, manifiesto and tipoAsociacion stand once above the list, so one request can tie
// several titles to one declaration, all with the same kind of association.
#define QBX_FIELDS_TAsoDecTit(X) \
    X(I, idDeclarante, PUBL) \
    X(S, declaracion, PUBL) \
    X(S, manifiesto, PUBL) \
    X(S, tipoAsociacion, PUBL) \
    X(A, Asociaciones, PUBL, TItemAsoDecTit)
struct TAsoDecTit {
    QBX_FIELDS_TAsoDecTit(QBX_DECLARE_FIELD)
    QBX_RECORD(TAsoDecTit)
    QBX_VALUE_MEMBERS(TAsoDecTit)
};

// The identifier is named differently in each answer: idManifiestoRegistrado here,
// idManifiestoPresentado in TPresManResp and idManifiesto in TCorrManResp. Code has to know which
// answer it holds before reading it.
#define QBX_FIELDS_TDatManResp(X) \
    X(S, idManifiestoRegistrado, FLAG) \
    X(S, refExterna, FLAG)
struct TDatManResp {
    QBX_FIELDS_TDatManResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatManResp)
    QBX_VALUE_MEMBERS(TDatManResp)
};

#define QBX_FIELDS_TPresManResp(X) \
    X(S, idManifiestoPresentado, FLAG) \
    X(S, refExterna, FLAG)
struct TPresManResp {
    QBX_FIELDS_TPresManResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TPresManResp)
    QBX_VALUE_MEMBERS(TPresManResp)
};

#define QBX_FIELDS_TCorrManResp(X) \
    X(S, idManifiesto, FLAG) \
    X(S, idSolicitud, FLAG)
struct TCorrManResp {
    QBX_FIELDS_TCorrManResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TCorrManResp)
    QBX_VALUE_MEMBERS(TCorrManResp)
};

// Not a TLinea: it has no AnioId, NroId or TitId and no IdSolicitud, so its own fields do not lead
// back to a stored line.
#define QBX_FIELDS_TLineaReem(X) \
    X(I, nroLinea, PUBL) \
    X(S, claseBulto, FLAG) \
    X(I, cantidad, PUBL) \
    X(S, descripcion, FLAG) \
    X(S, marcas, FLAG) \
    X(O, pesoBruto, FLAG) \
    X(S, estadoMercancia, FLAG) \
    X(S, comentario, FLAG)
struct TLineaReem {
    QBX_FIELDS_TLineaReem(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaReem)
    QBX_VALUE_MEMBERS(TLineaReem)
};

// importeFlete, valorFOB and importeOGastos keep the kind and tag they have in TTitulo, so these
// amounts can be carried over field by field.
#define QBX_FIELDS_TTituloReem(X) \
    X(S, tituloTransporte, FLAG) \
    X(T, fechaEmbarque, PUBL) \
    X(S, nomExpedidor, FLAG) \
    X(S, nomConsignatario, FLAG) \
    X(O, importeFlete, FLAG) \
    X(O, valorFOB, FLAG) \
    X(O, importeOGastos, FLAG) \
    X(S, comentario, FLAG) \
    X(A, Lineas, FLAG, TLineaReem)
struct TTituloReem {
    QBX_FIELDS_TTituloReem(QBX_DECLARE_FIELD)
    QBX_RECORD(TTituloReem)
    QBX_VALUE_MEMBERS(TTituloReem)
};

// Holds one TTituloReem, so two titles take two records. The answer has a refExterna but this
// request does not, so the two cannot be matched by that field.
#define QBX_FIELDS_TDatReem(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, transportista, FLAG) \
    X(T, fechaPartidaTrn, PUBL) \
    X(S, medioTrn, FLAG) \
    X(S, paisProcedenciaTrn, FLAG) \
    X(S, paisDestinoTrn, FLAG) \
    X(S, nomMedioTrn, FLAG) \
    X(S, manImportacion, FLAG) \
    X(S, lugarExpedicion, FLAG) \
    X(T, fechaExpedicion, PUBL) \
    X(S, comentario, FLAG) \
    X(R, Titulo, FLAG, TTituloReem)
struct TDatReem {
    QBX_FIELDS_TDatReem(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatReem)
    QBX_VALUE_MEMBERS(TDatReem)
};

#define QBX_FIELDS_TDatReemResp(X) \
    X(S, idReembarqueRegistrado, FLAG) \
    X(S, refExterna, FLAG)
struct TDatReemResp {
    QBX_FIELDS_TDatReemResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatReemResp)
    QBX_VALUE_MEMBERS(TDatReemResp)
};

// The counts are cantidadIngresada and cantidadAveriada, where TLineaIngDep has cantIngresada and
// cantAveriada, and pesoBruto is an O entry here against a D entry there. Copying between the two
// types has to map both names and kinds.
#define QBX_FIELDS_TLineaLds(X) \
    X(I, nroLinea, PUBL) \
    X(S, claseBulto, FLAG) \
    X(I, cantidadIngresada, PUBL) \
    X(I, cantidadAveriada, PUBL) \
    X(O, pesoBruto, FLAG) \
    X(S, marcas, FLAG) \
    X(S, ubicacion, FLAG) \
    X(S, descripcion, FLAG) \
    X(S, comentario, FLAG)
struct TLineaLds {
    QBX_FIELDS_TLineaLds(QBX_DECLARE_FIELD)
    QBX_RECORD(TLineaLds)
    QBX_VALUE_MEMBERS(TLineaLds)
};

// cantIngresada and pesoBruto are stored for the title and are not sums over Lineas: lines with 4
// and 6 give 10 here only if whoever fills the record puts it there. pesoBruto also differs in
// kind, D for the title and O for its lines.
#define QBX_FIELDS_TTituloLds(X) \
    X(S, tituloTransporte, FLAG) \
    X(S, solicitudTraslado, FLAG) \
    X(I, cantIngresada, PUBL) \
    X(D, pesoBruto, PUBL) \
    X(A, Lineas, FLAG, TLineaLds)
struct TTituloLds {
    QBX_FIELDS_TTituloLds(QBX_DECLARE_FIELD)
    QBX_RECORD(TTituloLds)
    QBX_VALUE_MEMBERS(TTituloLds)
};

#define QBX_FIELDS_TRetLds(X) \
    X(I, idDeclarante, PUBL) \
    X(S, aduana, FLAG) \
    X(S, deposito, FLAG) \
    X(S, depositoDestino, FLAG) \
    X(S, manifiesto, FLAG) \
    X(S, tituloTransporte, FLAG)
struct TRetLds {
    QBX_FIELDS_TRetLds(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetLds)
    QBX_VALUE_MEMBERS(TRetLds)
};

#define QBX_FIELDS_TRetLdsResp(X) \
    X(S, manifiesto, FLAG) \
    X(A, Titulos, FLAG, TTituloLds)
struct TRetLdsResp {
    QBX_FIELDS_TRetLdsResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TRetLdsResp)
    QBX_VALUE_MEMBERS(TRetLdsResp)
};

// RetManResp is a full TDatMan with its titles, lines and containers, not a short answer record
// like most of the others. The image answer is the one entry tagged PUBL, and its type comes from
// qbx_rec_imagenes.h.
#define QBX_FIELDS_TRespuestaMan(X) \
    X(R, DatManResp, FLAG, TDatManResp) \
    X(R, PresManResp, FLAG, TPresManResp) \
    X(R, CorrManResp, FLAG, TCorrManResp) \
    X(R, DatReemResp, FLAG, TDatReemResp) \
    X(R, RetLdsResp, FLAG, TRetLdsResp) \
    X(R, RetManResp, FLAG, TDatMan) \
    X(R, ConsCargaManImagenesResp, PUBL, TConsCargaManImagenesResp)
struct TRespuestaMan : TRespuestaBase {
    QBX_FIELDS_TRespuestaMan(QBX_DECLARE_FIELD)
    QBX_RECORD(TRespuestaMan)
    QBX_VALUE_MEMBERS(TRespuestaMan)
};

// clang-format on
