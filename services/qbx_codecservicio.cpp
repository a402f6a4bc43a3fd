/*
 * Turns an operation and its typed parameters into a URL and a JSON body, and turns answer bytes
 * back into typed values. UrlOperacion puts a parameter's query form in the address when MetodoDe
 * says GET, while CuerpoOperacion joins the JSON forms. On the way back a body first has to pass
 * through InflaRespuesta, because the Lee functions expect plain text. They read it through
 * resultadoDe and valorDe, where compruebaPresupuesto refuses costly JSON before Qt parses it. No
 * state is kept between calls.
 */
#include "qbx_codecservicio.h"

#include "qbx_error.h"
#include "qbx_json.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QUrlQuery>

#include <zlib.h>

#include <cmath>
#include <limits>

namespace qbx::servicio {

namespace {

const QString kFechaIso = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// Formats in UTC so that the machine's time zone adds no shift. The text carries no zone mark, and
// LeeFecha reads such a text back as UTC too.
QString isoDeFecha(TDateTime valor) {
    return QDateTime::fromMSecsSinceEpoch(dateTimeToUnixMs(valor), Qt::UTC).toString(kFechaIso);
}

// What Qt's JSON reader allocates, about, for each container (an object or an array of its own)
// and for each element of one (a member's key and its value are two), besides the text itself.
constexpr qint64 kCostoContenedor = 160;
constexpr qint64 kCostoElemento = 32;

// An answer is read whole into Qt's JSON values, where a list of "{}" costs some sixty times its
// text. Its containers and elements are counted first, without allocating, and the answer is
// refused when reading it would take more than the records' reader allows a text of its length.
void compruebaPresupuesto(const QByteArray& respuesta) {
    qint64 contenedores = 0;
    // Starts at 1 for the top value; each opening bracket then stands for a container's first
    // element, and each comma or colon for one more. For [{},{}] that makes 3 containers and 5
    // elements, so costo is 3 * 160 + 5 * 32 + 2 * 7 = 654 bytes.
    qint64 elementos = 1;
    bool enTexto = false;
    bool escapado = false;
    for (const char c : respuesta) {
        // Brackets and commas inside a string are text, not structure. An escape covers exactly
        // one character, so an escaped quote does not end the string.
        if (enTexto) {
            if (escapado)
                escapado = false;
            else if (c == '\\')
                escapado = true;
            else if (c == '"')
                enTexto = false;
            continue;
        }
        switch (c) {
        case '"':
            enTexto = true;
            break;
        case '{':
        case '[':
            ++contenedores;
            ++elementos;
            break;
        case ',':
        case ':':
            ++elementos;
            break;
        default:
            break;
        }
    }
    const qint64 largo = respuesta.size();
    const qint64 presupuesto = std::min<qint64>(
        jsonlimits::kRecordBytesCap, jsonlimits::kRecordBytesFloor + jsonlimits::kRecordBytesPerChar * largo);
    const qint64 costo = contenedores * kCostoContenedor + elementos * kCostoElemento + 2 * largo;
    if (costo > presupuesto)
        throw Error(QStringLiteral("La respuesta del servidor es demasiado grande para leerla: %1 objetos y listas "
                                   "y %2 valores en %3 bytes.")
                        .arg(contenedores)
                        .arg(elementos)
                        .arg(largo));
}

// The answer as one JSON value, read inside an array so that a bare scalar parses too.
QJsonValue valorDe(const QByteArray& respuesta) {
    compruebaPresupuesto(respuesta);
    QJsonParseError error{};
    // An answer of 5 is parsed as [5]. The size check also refuses an empty body, which becomes a
    // list of none, and 1,2, which becomes a list of two.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + respuesta + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        throw Error(QStringLiteral("Respuesta del servidor no es JSON válido: %1").arg(error.errorString()));
    return doc.array().first();
}

// The result itself: the member "value" of a wrapping object, or the value as it came.
QJsonValue resultadoDe(const QByteArray& respuesta) {
    const QJsonValue v = valorDe(respuesta);
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        // Unwraps only when "value" is the sole member: {"value":5} yields 5, while
        // {"value":5,"n":1} is returned whole. A wrapped null comes out as a plain null.
        if (o.size() == 1 && o.contains(QLatin1String("value")))
            return o.value(QLatin1String("value"));
    }
    return v;
}

[[noreturn]] void formaInesperada(const char* esperado) {
    throw Error(QStringLiteral("Respuesta del servidor no es %1.").arg(QLatin1String(esperado)));
}

} // namespace

Parametro ParamTexto(const QString& nombre, const QString& valor) {
    return {nombre, TextoJson(valor), QLatin1Char('\'') + valor + QLatin1Char('\'')};
}

Parametro ParamEntero(const QString& nombre, qint64 valor) {
    return {nombre, QByteArray::number(valor), QString::number(valor)};
}

Parametro ParamLogico(const QString& nombre, bool valor) {
    const QByteArray texto = valor ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    return {nombre, texto, QString::fromLatin1(texto)};
}

Parametro ParamFecha(const QString& nombre, TDateTime valor) {
    const QString iso = isoDeFecha(valor);
    return {nombre, TextoJson(iso), QLatin1Char('\'') + iso + QLatin1Char('\'')};
}

// The query form stays empty, so a record's content travels only in the body that CuerpoOperacion
// builds, never in a GET.
Parametro ParamRegistro(const QString& nombre, const RecordInfo& info, const void* registro) {
    return {nombre, recordToJsonBytes(info, registro), QString()};
}

// The match is exact, case included, and a name not listed falls to POST. UrlOperacion relies on
// this to place the parameters, so a new GET operation has to be added here.
Metodo MetodoDe(const QString& operacion) {
    if (operacion == QLatin1String("VerificarServidorActivo") ||
        operacion == QLatin1String("VerificarServidorActivo2") || operacion == QLatin1String("ObtienePDF"))
        return Metodo::Get;
    return Metodo::Post;
}

QUrl UrlOperacion(const QString& base, const QString& operacion, const QList<Parametro>& parametros) {
    QString raiz = base;
    while (raiz.endsWith(QLatin1Char('/')))
        raiz.chop(1);
    QUrl url(raiz + QStringLiteral("/QBXService/") + operacion);
    if (MetodoDe(operacion) == Metodo::Get && !parametros.isEmpty()) {
        QUrlQuery consulta;
        for (const Parametro& p : parametros)
            consulta.addQueryItem(p.nombre, p.consulta);
        url.setQuery(consulta);
    }
    return url;
}

// Each p.json is JSON text already and goes in unchanged. Building a QJsonObject instead would
// sort the members by name and lose the given order. No parameters give {}.
QByteArray CuerpoOperacion(const QList<Parametro>& parametros) {
    QByteArray cuerpo("{");
    bool primero = true;
    for (const Parametro& p : parametros) {
        if (!primero)
            cuerpo.append(',');
        primero = false;
        cuerpo.append(TextoJson(p.nombre));
        cuerpo.append(':');
        cuerpo.append(p.json);
    }
    cuerpo.append('}');
    return cuerpo;
}

QByteArray TextoJson(const QString& texto) {
    // Qt's writer escapes exactly what JSON requires; the text is kept as it is.
    QByteArray arreglo = QJsonDocument(QJsonArray{texto}).toJson(QJsonDocument::Compact);
    return arreglo.mid(1, arreglo.size() - 2);
}

QByteArray ComprimeZlib(const QByteArray& datos) {
    // compressBound gives the largest size the stream can need. largo goes in as the capacity and
    // comes back as the bytes written, hence the truncate. Even empty input yields some bytes, so
    // an empty result means failure.
    uLongf largo = compressBound(uLong(datos.size()));
    QByteArray salida(qsizetype(largo), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(salida.data()), &largo, reinterpret_cast<const Bytef*>(datos.constData()),
                  uLong(datos.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    salida.truncate(qsizetype(largo));
    return salida;
}

namespace {

// Inflates one stream with the given window bits; false when its first bytes are not of that form.
bool infla(const QByteArray& cuerpo, int bitsVentana, qint64 limite, QByteArray& salida) {
    // Returns false only when zlib reports bad data before a single byte came out, which lets
    // InflaRespuesta try another form. Later damage, too much output or a stream that stops early
    // throws. Each return and throw after inflateInit2 succeeds must call inflateEnd first, or
    // zlib's buffers leak.
    z_stream z{};
    if (inflateInit2(&z, bitsVentana) != Z_OK)
        throw Error(QStringLiteral("No se pudo descomprimir la respuesta del servidor."));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(cuerpo.constData()));
    z.avail_in = uInt(cuerpo.size());
    salida.clear();
    char bloque[64 * 1024];
    int estado = Z_OK;
    while (estado != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(bloque);
        z.avail_out = sizeof(bloque);
        estado = inflate(&z, Z_NO_FLUSH);
        const qsizetype producido = qsizetype(sizeof(bloque) - z.avail_out);
        if (estado == Z_DATA_ERROR && z.total_out == 0 && salida.isEmpty()) {
            inflateEnd(&z);
            return false;
        }
        if (estado != Z_OK && estado != Z_STREAM_END) {
            inflateEnd(&z);
            throw Error(QStringLiteral("La respuesta del servidor está dañada: no se pudo descomprimir."));
        }
        // Tested before the append, so salida never grows past limite; at most one 64 KiB block
        // too many is inflated, however far the stream would expand.
        if (salida.size() + producido > limite) {
            inflateEnd(&z);
            throw Error(QStringLiteral("La respuesta del servidor excede el tamaño permitido."));
        }
        salida.append(bloque, producido);
        if (estado == Z_OK && producido == 0 && z.avail_in == 0) {
            // The input ended before the stream did.
            inflateEnd(&z);
            throw Error(QStringLiteral("La respuesta del servidor está incompleta: no se pudo descomprimir."));
        }
    }
    inflateEnd(&z);
    return true;
}

} // namespace

QByteArray InflaRespuesta(const QByteArray& cuerpo, const QByteArray& codificacion, qint64 limite) {
    // Case and outer blanks do not matter. A list of codings, such as gzip, deflate, matches no
    // single form and is refused at the end.
    const QByteArray forma = codificacion.trimmed().toLower();
    if (forma.isEmpty() || forma == "identity") {
        if (cuerpo.size() > limite)
            throw Error(QStringLiteral("La respuesta del servidor excede el tamaño permitido."));
        return cuerpo;
    }
    QByteArray salida;
    if (forma == "gzip" || forma == "x-gzip") {
        if (!infla(cuerpo, 16 + MAX_WBITS, limite, salida))
            throw Error(QStringLiteral("La respuesta del servidor está dañada: no se pudo descomprimir."));
        return salida;
    }
    if (forma == "deflate") {
        // Servers send deflate as a zlib stream or, against the letter, as a raw one.
        if (infla(cuerpo, MAX_WBITS, limite, salida) || infla(cuerpo, -MAX_WBITS, limite, salida))
            return salida;
        // Reached only when both forms were rejected before any output. The zlib form goes first
        // because its header has a check value that a raw stream seldom meets; negative window
        // bits mean no header.
        throw Error(QStringLiteral("La respuesta del servidor está dañada: no se pudo descomprimir."));
    }
    throw Error(QStringLiteral("Codificación de respuesta no soportada: %1").arg(QString::fromLatin1(forma)));
}

QString LeeTexto(const QByteArray& respuesta) {
    // A blank body counts as no result here, in LeeObjetoJson and in LeeListaJson. The integer,
    // logical and date readers have no such test, so valorDe throws on it.
    if (respuesta.trimmed().isEmpty())
        return {};
    const QJsonValue v = resultadoDe(respuesta);
    if (v.isNull())
        return {};
    if (!v.isString())
        formaInesperada("un texto");
    return v.toString();
}

qint64 LeeEntero(const QByteArray& respuesta) {
    const QJsonValue v = resultadoDe(respuesta);
    if (v.isNull())
        return 0;
    const double d = v.toDouble(std::numeric_limits<double>::quiet_NaN());
    // Whole numbers only: 7 and 7.0 pass, 7.5 and "7" throw. The bound stays below the qint64
    // maximum, about 9.22e18, since casting a larger double is undefined.
    if (!v.isDouble() || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e18)
        formaInesperada("un número entero");
    return qint64(d);
}

bool LeeLogico(const QByteArray& respuesta) {
    const QJsonValue v = resultadoDe(respuesta);
    if (v.isNull())
        return false;
    if (!v.isBool())
        formaInesperada("un valor lógico");
    return v.toBool();
}

TDateTime LeeFecha(const QByteArray& respuesta) {
    const QJsonValue v = resultadoDe(respuesta);
    if (v.isNull())
        return 0;
    if (v.isDouble() && std::isfinite(v.toDouble()))
        return v.toDouble();
    if (v.isString()) {
        QDateTime fecha = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        if (fecha.isValid()) {
            // A text without a zone parses as local time. Relabelling it UTC keeps its clock
            // reading, so 10:00:00 stays 10:00 on any machine, while 10:00:00+02:00 has its own
            // offset and becomes 08:00.
            if (fecha.timeSpec() == Qt::LocalTime)
                fecha.setTimeSpec(Qt::UTC);
            return unixMsToDateTime(fecha.toMSecsSinceEpoch());
        }
    }
    if (v.isObject()) {
        const QJsonValue ms = v.toObject().value(QLatin1String("$date"));
        if (ms.isDouble() && std::isfinite(ms.toDouble()) && std::fabs(ms.toDouble()) < 1.0e15)
            return unixMsToDateTime(qint64(ms.toDouble()));
    }
    formaInesperada("una fecha");
}

std::optional<QString> LeeObjetoJson(const QByteArray& respuesta) {
    if (respuesta.trimmed().isEmpty())
        return std::nullopt;
    const QJsonValue completo = valorDe(respuesta);
    const QJsonValue v = resultadoDe(respuesta);
    if (v.isNull())
        return std::nullopt;
    if (!v.isObject())
        formaInesperada("un objeto");
    if (completo == v) // not wrapped: the text as it came, exact to the byte
        return QString::fromUtf8(respuesta);
    // A wrapped record is written anew from the parsed value, so its members come out in Qt's key
    // order and its spacing is lost.
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

QList<QString> LeeListaJson(const QByteArray& respuesta) {
    if (respuesta.trimmed().isEmpty())
        return {};
    const QJsonValue v = resultadoDe(respuesta);
    if (v.isNull())
        return {};
    if (!v.isArray())
        formaInesperada("una lista");
    QList<QString> lista;
    for (const QJsonValue& elemento : v.toArray()) {
        // One element that is not an object, null included, fails the whole list, so a caller
        // never gets a shortened one.
        if (!elemento.isObject())
            formaInesperada("una lista de objetos");
        lista.append(QString::fromUtf8(QJsonDocument(elemento.toObject()).toJson(QJsonDocument::Compact)));
    }
    return lista;
}

} // namespace qbx::servicio
