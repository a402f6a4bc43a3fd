/*
 * Builds on one item record, TItemDocCargaDocImagenes, which holds a document with its labels and
 * its image entries. Both query answers and the request that associates labels carry a list of it,
 * so a change to its field list reaches all three. The queries themselves are small records of
 * identifiers. The two query answers derive from qbx::BaseJSONOf and use QBX_RECORD_COMMON, where
 * the other records are plain structs with QBX_RECORD.
 */
#pragma once

// Document images: their labels and items, the queries of a declaration's or a manifest's
// images and their answers, and the association of labels.

#include "qbx_rec_comun.h"

// Field lists keep one field per line and a record's lines apart: the formatter would
// fold them into the statement before.
// clang-format off

#define QBX_FIELDS_TItemEtiquetaCargaDocImagenes(X) \
    X(S, codEtiqueta, PUBL) \
    X(S, desEtiqueta, PUBL) \
    X(S, codTipoVal, PUBL) \
    X(S, desTipoVal, PUBL) \
    X(S, refEtiqueta, PUBL) \
    X(S, indCargada, PUBL) \
    X(S, listaValores, PUBL)
// The whole label is held in S entries. indCargada is thus text to compare and not a bool, and
// listaValores is one string that this record does not split.
struct TItemEtiquetaCargaDocImagenes {
    QBX_FIELDS_TItemEtiquetaCargaDocImagenes(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemEtiquetaCargaDocImagenes)
    QBX_VALUE_MEMBERS(TItemEtiquetaCargaDocImagenes)
};

// Each list entry names a record type for its elements, so the single Imagen field is wrapped here
// to let Imagenes hold several.
#define QBX_FIELDS_TItemImage(X) \
    X(Y, Imagen, PUBL)
struct TItemImage {
    QBX_FIELDS_TItemImage(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemImage)
    QBX_VALUE_MEMBERS(TItemImage)
};

// Etiquetas and Imagenes hang from the document side by side. Neither element type has a field
// pointing to the other, so an image is tied to its document and not to a particular label.
#define QBX_FIELDS_TItemDocCargaDocImagenes(X) \
    X(I, nroItem, PUBL) \
    X(S, nroTitulo, PUBL) \
    X(S, codDocumento, PUBL) \
    X(S, desDocumento, PUBL) \
    X(S, referencia, PUBL) \
    X(S, indCargada, PUBL) \
    X(S, referKey, PUBL) \
    X(S, urlViewer, PUBL) \
    X(S, urlUpload, PUBL) \
    X(A, Etiquetas, PUBL, TItemEtiquetaCargaDocImagenes) \
    X(A, Imagenes, PUBL, TItemImage)
struct TItemDocCargaDocImagenes {
    QBX_FIELDS_TItemDocCargaDocImagenes(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemDocCargaDocImagenes)
    QBX_VALUE_MEMBERS(TItemDocCargaDocImagenes)
};

#define QBX_FIELDS_TConsCargaDocImagenesResp(X) \
    X(S, idDeclaracion, PUBL) \
    X(S, modalidadCarga, PUBL) \
    X(I, cantidadImaDocsTotales, PUBL) \
    X(I, cantidadImaDocsFaltantes, PUBL) \
    X(I, cantidadImaEtiqTotales, PUBL) \
    X(I, cantidadImaEtiqFaltantes, PUBL) \
    X(A, Documentos, PUBL, TItemDocCargaDocImagenes)
// The struct is passed to its own base, so a rename has to reach both names. The counts are stored
// figures: with 5 in cantidadImaDocsTotales and 2 in cantidadImaDocsFaltantes, nothing here works
// out the 3 or checks it against Documentos.
struct TConsCargaDocImagenesResp : qbx::BaseJSONOf<TConsCargaDocImagenesResp> {
    QBX_FIELDS_TConsCargaDocImagenesResp(QBX_DECLARE_FIELD)
    QBX_RECORD_COMMON(TConsCargaDocImagenesResp)
    QBX_VALUE_MEMBERS(TConsCargaDocImagenesResp)
};

#define QBX_FIELDS_TCargaDocAsociaEtiquetasResp(X) \
    X(S, idDeclaracion, PUBL) \
    X(S, Manifiesto, PUBL) \
    X(S, Titulo, PUBL) \
    X(S, motivoCarga, PUBL) \
    X(S, modalidadCarga, PUBL) \
    X(I, imgConfirmadas, PUBL) \
    X(I, etiConfirmadas, PUBL)
struct TCargaDocAsociaEtiquetasResp {
    QBX_FIELDS_TCargaDocAsociaEtiquetasResp(QBX_DECLARE_FIELD)
    QBX_RECORD(TCargaDocAsociaEtiquetasResp)
    QBX_VALUE_MEMBERS(TCargaDocAsociaEtiquetasResp)
};

// Counts documents only; the two cantidadImaEtiq figures exist just in the declaration's answer.
#define QBX_FIELDS_TConsCargaManImagenesResp(X) \
    X(I, idDeclarante, PUBL) \
    X(S, manifiesto, PUBL) \
    X(S, motivoCarga, PUBL) \
    X(I, cantidadImaDocsTotales, PUBL) \
    X(I, cantidadImaDocsFaltantes, PUBL) \
    X(A, Documentos, PUBL, TItemDocCargaDocImagenes)
struct TConsCargaManImagenesResp : qbx::BaseJSONOf<TConsCargaManImagenesResp> {
    QBX_FIELDS_TConsCargaManImagenesResp(QBX_DECLARE_FIELD)
    QBX_RECORD_COMMON(TConsCargaManImagenesResp)
    QBX_VALUE_MEMBERS(TConsCargaManImagenesResp)
};

#define QBX_FIELDS_TConsCargaDocImagenes(X) \
    X(I, idDeclarante, PUBL) \
    X(S, idDeclaracion, PUBL) \
    X(S, modalidadCarga, PUBL)
struct TConsCargaDocImagenes {
    QBX_FIELDS_TConsCargaDocImagenes(QBX_DECLARE_FIELD)
    QBX_RECORD(TConsCargaDocImagenes)
    QBX_VALUE_MEMBERS(TConsCargaDocImagenes)
};

// The title is TituloTransporte here but Titulo in TCargaDocAsociaEtiquetas, so code cannot use
// one name for both.
#define QBX_FIELDS_TConsCargaManImagenes(X) \
    X(I, idDeclarante, PUBL) \
    X(S, idManifiesto, PUBL) \
    X(S, TituloTransporte, PUBL) \
    X(S, motivoCarga, PUBL)
struct TConsCargaManImagenes {
    QBX_FIELDS_TConsCargaManImagenes(QBX_DECLARE_FIELD)
    QBX_RECORD(TConsCargaManImagenes)
    QBX_VALUE_MEMBERS(TConsCargaManImagenes)
};

// Documentos has the same element type as in the query answers, so items taken from an answer fit
// this request without conversion.
#define QBX_FIELDS_TCargaDocAsociaEtiquetas(X) \
    X(I, idDeclarante, PUBL) \
    X(S, idDeclaracion, PUBL) \
    X(S, Manifiesto, PUBL) \
    X(S, Titulo, PUBL) \
    X(S, modalidadCarga, PUBL) \
    X(A, Documentos, PUBL, TItemDocCargaDocImagenes)
struct TCargaDocAsociaEtiquetas {
    QBX_FIELDS_TCargaDocAsociaEtiquetas(QBX_DECLARE_FIELD)
    QBX_RECORD(TCargaDocAsociaEtiquetas)
    QBX_VALUE_MEMBERS(TCargaDocAsociaEtiquetas)
};

// clang-format on
