#pragma once
// What the sharing server and its clients agree on. The address, the port, the credentials sent
// with every request and the time-outs are the system's; the body format is ours: JSON over HTTP,
// every value a bound parameter, each value tagged with its type, blobs in Base64.
//
// Every request is a POST to <base>/<account>/<operation> with HTTP basic authentication (user
// name: the account; password: ClaveRemoteDB, checked against the server's ClaveServidorDB):
//   open         {"timeout": ms}                         -> {"instance": id}
//   close        {"instance"}                            -> {}
//   begin, commit, rollback {"instance"}                 -> {}
//   execute      {"instance", "sql", "params": {NAME: [tag, value]}, "rows": bool}
//                -> {"columns": [[name, tag]...], "rows": [[value...]...], "affected": n, "cursor": id?}
//   fetch        {"instance", "cursor"}                  -> {"rows": [...], "cursor": id?}
//   closecursor  {"instance", "cursor"}                  -> {}
// A "cursor" in an answer means more rows wait on the server. A failed statement answers 200 with
// {"error": text}; refused requests answer 400 (malformed), 401 (credentials), 404 (another
// account or path), 405 (not a POST), 410 (the instance was dropped), 413 (body too large) or 503
// (too many instances).

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace qbx::localdb::remotedb {

inline constexpr QLatin1StringView kRutaBase{"/QORVA/QBX/remotedb/"};
inline constexpr quint16 kPuertoServidor = 8080;
inline constexpr int kTiempoPeticionMs = 180000;  // one request, on the client
inline constexpr int kTiempoInstanciaMs = 240000; // an idle instance, on the server
inline constexpr qint64 kMaxCuerpo = 64LL * 1024 * 1024;
inline constexpr int kMaxInstancias = 100;
inline constexpr int kMaxCursoresPorInstancia = 32;
inline constexpr int kFilasPorLote = 500;
inline constexpr qint64 kBytesPorLote = 4LL * 1024 * 1024;

enum class Estado {
    Ok = 200,
    PeticionInvalida = 400,
    NoAutorizado = 401,
    NoEncontrado = 404,
    MetodoNoPermitido = 405,
    InstanciaPerdida = 410,
    DemasiadoGrande = 413,
    Ocupado = 503,
};

QString etiquetaTipo(QMetaType tipo);
QMetaType tipoDeEtiqueta(const QString& etiqueta); // an unknown tag reads as text

QJsonValue codificaValor(const QVariant& valor);
// Throws qbx::Error when the JSON value does not fit the type.
QVariant decodificaValor(const QJsonValue& valor, QMetaType tipo);

QJsonObject codificaParametros(const QHash<QString, QVariant>& valores);
QHash<QString, QVariant> decodificaParametros(const QJsonObject& parametros);

// The compact JSON text of an object, and the object of a text (throws qbx::Error when the text
// is not a JSON object).
QByteArray aTexto(const QJsonObject& objeto);
QJsonObject deTexto(const QByteArray& texto);

} // namespace qbx::localdb::remotedb
