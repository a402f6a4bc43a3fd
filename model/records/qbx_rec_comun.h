#pragma once

// Records that several document families share: the documents and complementary data of a
// declaration, its items and a manifest's titles; a means of transport; the base of every
// answer of the data service (its errors and pending transactions); and TBaseJSON with what
// it gives its descendants.

#include "qbx_error.h"
#include "qbx_record.h"
#include "qbx_record_ops.h"

// Field lists keep one field per line and a record's lines apart: the formatter would
// fold them into the statement before.
// clang-format off

#define QBX_FIELDS_TDocumento(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, NroLinea, PUB) \
    X(I, DocId, PUB) \
    X(S, IdSolicitud, PUB) \
    X(S, Etiquetas, PUB) \
    X(I, CantImagenes, PUB) \
    X(S, codDocumento, FLAG) \
    X(S, referencia, FLAG) \
    X(S, referenciaNueva, FLAG) \
    X(S, presencia, FLAG) \
    X(Y, Imagen, PUBL) \
    X(S, Formato, PUBL) \
    X(I, Registrada, PUBL)
struct TDocumento {
    QBX_FIELDS_TDocumento(QBX_DECLARE_FIELD)
    QBX_RECORD(TDocumento)
    QBX_VALUE_MEMBERS(TDocumento)
    // The stored image's size in bytes when the reader left the bytes out (a view that shows only
    // the size need not fetch them); 0 when Imagen holds the bytes or there is no image. Kept out of
    // the field list, so neither the JSON form nor equality sees it.
    qint64 TamanoImagen = 0;
};

#define QBX_FIELDS_TInfoComp(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, TitId, PUB) \
    X(I, InfId, PUB) \
    X(S, IdSolicitud, PUB) \
    X(S, codDatoComp, FLAG) \
    X(S, valor, FLAG)
struct TInfoComp {
    QBX_FIELDS_TInfoComp(QBX_DECLARE_FIELD)
    QBX_RECORD(TInfoComp)
    QBX_VALUE_MEMBERS(TInfoComp)
};

#define QBX_FIELDS_TItemMedioTransporte(X) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(I, MedioId, PUB) \
    X(S, IdSolicitud, PUB) \
    X(S, nomtransportista, PUB) \
    X(S, matriculaTransporte, FLAG) \
    X(S, transportista, FLAG) \
    X(S, nroContenedor, FLAG) \
    X(S, matriculaRemolque, FLAG) \
    X(I, nroEjesTransporte, PUBL) \
    X(S, nroPrecinto, FLAG) \
    X(D, pesoTransporteKg, PUBL) \
    X(S, marcaTransporte, FLAG) \
    X(S, motorTransporte, FLAG) \
    X(S, chasisTransporte, FLAG) \
    X(I, nroEjesRemolque, PUBL) \
    X(D, pesoRemolqueKg, PUBL) \
    X(S, nombreConductor, FLAG) \
    X(S, docConductor, FLAG) \
    X(S, paisConductor, FLAG) \
    X(S, licenciaConductor, FLAG) \
    X(D, cantidadBultos, PUBL) \
    X(D, pesoBultos, PUBL)
struct TItemMedioTransporte {
    QBX_FIELDS_TItemMedioTransporte(QBX_DECLARE_FIELD)
    QBX_RECORD(TItemMedioTransporte)
    QBX_VALUE_MEMBERS(TItemMedioTransporte)
};

#define QBX_FIELDS_TMensajeError(X) \
    X(S, codError, FLAG) \
    X(S, descripcion, FLAG) \
    X(S, refAdicional, FLAG)
struct TMensajeError {
    QBX_FIELDS_TMensajeError(QBX_DECLARE_FIELD)
    QBX_RECORD(TMensajeError)
    QBX_VALUE_MEMBERS(TMensajeError)
};

#define QBX_FIELDS_TDatErr(X) \
    X(A, Mensages, FLAG, TMensajeError)
struct TDatErr {
    QBX_FIELDS_TDatErr(QBX_DECLARE_FIELD)
    QBX_RECORD(TDatErr)
    QBX_VALUE_MEMBERS(TDatErr)
};

#define QBX_FIELDS_TTrnPend(X) \
    X(S, nroTransaccion, FLAG)
struct TTrnPend {
    QBX_FIELDS_TTrnPend(QBX_DECLARE_FIELD)
    QBX_RECORD(TTrnPend)
    QBX_VALUE_MEMBERS(TTrnPend)
};

#define QBX_FIELDS_TRespuestaBase(X) \
    X(T, FechaHoraTrans, PUB) \
    X(I, NroTrans, PUB) \
    X(S, fechaHoraTrn, FLAG) \
    X(S, nroTransaccion, FLAG) \
    X(S, texto, FLAG) \
    X(S, XMLSol, FLAG) \
    X(S, XMLResp, FLAG) \
    X(R, DatErr, FLAG, TDatErr) \
    X(R, TrnPend, FLAG, TTrnPend)
struct TRespuestaBase {
    QBX_FIELDS_TRespuestaBase(QBX_DECLARE_FIELD)
    QBX_RECORD(TRespuestaBase)
    QBX_VALUE_MEMBERS(TRespuestaBase)
};

#define QBX_FIELDS_TBaseJSON(X)
struct TBaseJSON {
    QBX_FIELDS_TBaseJSON(QBX_DECLARE_FIELD)
    QBX_RECORD(TBaseJSON)

    // Property names of a class, base first.
    static QStringList GetProperties(const qbx::RecordInfo& classInfo) { return qbx::propertyNames(classInfo); }
    // No field of this system carries an element name of its own, so a property's field
    // name is its own name.
    static QString GetFieldName(const qbx::RecordInfo&, const QString& property) { return property; }
    // Whether the property of `self`, a record of class `classInfo`, holds something.
    static bool HasValue(const qbx::RecordInfo& classInfo, const void* self, QStringView property) {
        return qbx::hasValue(classInfo, self, property);
    }
    // Sets the field named "F" + property name in `self` or, depth first, in its children.
    static void AsignaValorACampo(const qbx::RecordInfo& classInfo, void* self, QStringView campo,
                                  const QVariant& value) {
        qbx::assignFieldValue(classInfo, self, campo, value);
    }
};

namespace qbx {

// What TBaseJSON gives a descendant T, on T's own description. T declares its record with
// QBX_RECORD_COMMON and takes FromJSON from here.
template <class T> struct BaseJSONOf : TBaseJSON {
    T Clona() const { return self(); }
    void Assign(const T& other) { assignRecord(T::RecordInfo(), &self(), &other); }
    void ResetValues(bool complete) { resetValues(T::RecordInfo(), &self(), complete); }
    void TrimStrings() { trimStrings(T::RecordInfo(), &self()); }
    QVariant GetValue(QStringView property) const { return fieldValue(T::RecordInfo(), &self(), property); }
    void SaveToFile(const QString& fileName) const { saveRecordToFile(T::RecordInfo(), &self(), fileName); }
    QJsonObject ToJSONObject() const { return recordToJsonObject(T::RecordInfo(), &self()); }
    void FromJSONObject(const QJsonObject& object) { recordFromJsonObject(T::RecordInfo(), &self(), object); }

    // An empty text gives an empty record.
    static T FromJSON(QStringView json) {
        T record;
        if (!json.isEmpty())
            recordFromJson(T::RecordInfo(), &record, json);
        return record;
    }
    static T FromJSONO(const QJsonValue& object) {
        if (!object.isObject())
            throw Error(QStringLiteral("JSON Invalido"));
        T record;
        record.FromJSONObject(object.toObject());
        return record;
    }

private:
    T& self() { return static_cast<T&>(*this); }
    const T& self() const { return static_cast<const T&>(*this); }
};

} // namespace qbx

// clang-format on
