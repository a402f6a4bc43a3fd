#pragma once
// The answers of the customs system's REST service. Each is a JSON object whose member "response"
// carries the result text, or whose member "faultString" carries the error text. Kept apart from
// the client so that it can be read (and fuzzed) without a network.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace qbx::servicio {

// What an answer that is not a JSON object is taken to say.
inline constexpr char16_t kErrorRestNoJson[] = u"ERROR EN DUXEL AL DESCARGAR REPORTE";

struct TRespuestaRest {
    QString Texto;          // the result text, the error text, or kErrorRestNoJson
    bool Respuesta = false; // true when Texto came from "response"
};

// Reads one answer. A scalar member is taken as its text ("true", numbers as written); an object or
// array member as its compact JSON; null or an absent member as an empty text.
TRespuestaRest LeeRespuestaRest(const QByteArray& cuerpo);

} // namespace qbx::servicio
