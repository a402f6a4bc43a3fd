#pragma once
// The wire form of the maker's data service, without the network: where each operation goes and
// how, the JSON body of its parameters, the compression of requests, the inflation of answers and
// the reading of results. The client (qbx_clienteservicio.h) sends what this builds; the fuzz
// target reads hostile answers through the same functions.

#include "qbx_record.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace qbx::servicio {

// Answers never inflate past this: a bigger one is refused, not allocated.
inline constexpr qint64 kMaxRespuestaInflada = qint64(256) * 1024 * 1024;
// Request bodies of this many bytes or more go as one zlib stream.
inline constexpr qsizetype kMinCuerpoComprimido = 1024;

// One parameter of an operation: its exact wire name, its value as JSON text (POST body) and as
// query text (GET).
struct Parametro {
    QString nombre;
    QByteArray json;
    QString consulta;
};

Parametro ParamTexto(const QString& nombre, const QString& valor);
Parametro ParamEntero(const QString& nombre, qint64 valor);
Parametro ParamLogico(const QString& nombre, bool valor);
Parametro ParamFecha(const QString& nombre, TDateTime valor);
// A record as a nested object (the control record).
Parametro ParamRegistro(const QString& nombre, const RecordInfo& info, const void* registro);

enum class Metodo { Get, Post };

// GET for the server probes and the PDF printout, POST for every other operation.
Metodo MetodoDe(const QString& operacion);
// base + "/QBXService/" + operation, with the parameters in the query for a GET.
QUrl UrlOperacion(const QString& base, const QString& operacion, const QList<Parametro>& parametros = {});
// The POST body: one member per parameter, in the given order.
QByteArray CuerpoOperacion(const QList<Parametro>& parametros);

// A JSON string literal of the text, quotes included.
QByteArray TextoJson(const QString& texto);

// One zlib stream (default level); empty when compression fails.
QByteArray ComprimeZlib(const QByteArray& datos);
// An answer body as its Content-Encoding says: gzip, deflate (zlib stream or raw), or as it came.
// Throws qbx::Error when it does not inflate or would inflate past `limite` bytes.
QByteArray InflaRespuesta(const QByteArray& cuerpo, const QByteArray& codificacion,
                          qint64 limite = kMaxRespuestaInflada);

// Results. A scalar comes bare or as the member "value" of an object; null reads as empty, 0 or
// false. Each throws qbx::Error when the answer is not of the expected form.
QString LeeTexto(const QByteArray& respuesta);
qint64 LeeEntero(const QByteArray& respuesta);
bool LeeLogico(const QByteArray& respuesta);
// A date-time: days since 1899-12-30 as a number, an ISO text, or an object with "$date".
TDateTime LeeFecha(const QByteArray& respuesta);
// An object result: none for null or an empty answer; the record otherwise.
std::optional<QString> LeeObjetoJson(const QByteArray& respuesta);
// The elements of an array result, each as its own JSON text.
QList<QString> LeeListaJson(const QByteArray& respuesta);

template <class T> std::optional<T> LeeObjeto(const QByteArray& respuesta) {
    const std::optional<QString> texto = LeeObjetoJson(respuesta);
    if (!texto)
        return std::nullopt;
    return T::FromJSON(*texto);
}

template <class T> QList<T> LeeLista(const QByteArray& respuesta) {
    QList<T> lista;
    for (const QString& texto : LeeListaJson(respuesta))
        lista.append(T::FromJSON(texto));
    return lista;
}

} // namespace qbx::servicio
