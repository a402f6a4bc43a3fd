/*
 * Converts between Qt values and the JSON text exchanged by the sharing server and its clients. A
 * parameter travels as a [tag, value] pair: encoding takes the tag from the variant's meta type,
 * and decoding turns the tag back into a type, which then decides the kind of JSON value accepted.
 * Both directions use the same tags and date formats, so a change on one side must be matched on
 * the other. Nothing is kept between calls, and malformed input ends in qbx::Error.
 */
#include "qbx_remotedbprotocolo.h"

#include "qbx_error.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <cmath>

namespace qbx::localdb::remotedb {

namespace {

// Milliseconds are kept but no zone or offset is written: a UTC date-time comes back with the same
// clock reading, as local time.
const QString kFechaHora = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
const QString kFecha = QStringLiteral("yyyy-MM-dd");
const QString kHora = QStringLiteral("HH:mm:ss.zzz");

// Being noreturn, it lets the decoder go on after a failed check as if the value were good.
[[noreturn]] void valorInvalido(const QString& etiqueta) {
    throw qbx::Error(QStringLiteral("Valor inválido de tipo '%1' en la petición.").arg(etiqueta));
}

} // namespace

// Several types share a tag, so the width is lost on the way: an Int 7 is tagged "i" and comes
// back as a qlonglong 7, and a Float comes back as a double.
QString etiquetaTipo(QMetaType tipo) {
    switch (tipo.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QStringLiteral("i");
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("f");
    case QMetaType::QDateTime:
        return QStringLiteral("dt");
    case QMetaType::QDate:
        return QStringLiteral("d");
    case QMetaType::QTime:
        return QStringLiteral("t");
    case QMetaType::QByteArray:
        return QStringLiteral("b");
    case QMetaType::Bool:
        return QStringLiteral("l");
    default:
        return QStringLiteral("s");
    }
}

QMetaType tipoDeEtiqueta(const QString& etiqueta) {
    if (etiqueta == QLatin1String("i"))
        return QMetaType::fromType<qlonglong>();
    if (etiqueta == QLatin1String("f"))
        return QMetaType::fromType<double>();
    if (etiqueta == QLatin1String("dt"))
        return QMetaType::fromType<QDateTime>();
    if (etiqueta == QLatin1String("d"))
        return QMetaType::fromType<QDate>();
    if (etiqueta == QLatin1String("t"))
        return QMetaType::fromType<QTime>();
    if (etiqueta == QLatin1String("b"))
        return QMetaType::fromType<QByteArray>();
    if (etiqueta == QLatin1String("l"))
        return QMetaType::fromType<bool>();
    return QMetaType::fromType<QString>();
}

QJsonValue codificaValor(const QVariant& valor) {
    if (valor.isNull())
        return QJsonValue::Null;
    switch (valor.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = valor.toDouble();
        // JSON has no NaN or infinity, so these travel as null and arrive as a null double.
        return std::isfinite(d) ? QJsonValue(d) : QJsonValue(QJsonValue::Null);
    }
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(kFechaHora);
    case QMetaType::QDate:
        return valor.toDate().toString(kFecha);
    case QMetaType::QTime:
        return valor.toTime().toString(kHora);
    case QMetaType::QByteArray:
        return QString::fromLatin1(valor.toByteArray().toBase64());
    case QMetaType::Bool:
        return valor.toBool();
    default:
        if (etiquetaTipo(valor.metaType()) == QLatin1String("i"))
            return QJsonValue(valor.toLongLong());
        return valor.toString();
    }
}

// Expects a type as tipoDeEtiqueta gives it: among the integers only LongLong is handled as a
// number, and an Int would fall through to the string check and refuse a JSON number.
QVariant decodificaValor(const QJsonValue& valor, QMetaType tipo) {
    // The null keeps its type, so ["i", null] becomes a null qlonglong rather than an untyped
    // variant.
    if (valor.isNull() || valor.isUndefined())
        return QVariant(tipo);
    const QString etiqueta = etiquetaTipo(tipo);
    switch (tipo.id()) {
    case QMetaType::LongLong:
        if (!valor.isDouble())
            valorInvalido(etiqueta);
        return QVariant(valor.toInteger());
    case QMetaType::Double:
        if (!valor.isDouble())
            valorInvalido(etiqueta);
        return QVariant(valor.toDouble());
    case QMetaType::Bool:
        if (!valor.isBool())
            valorInvalido(etiqueta);
        return QVariant(valor.toBool());
    default:
        break;
    }
    // The remaining types all travel as text, so a bare 5 under the tag "s" is refused rather than
    // converted.
    if (!valor.isString())
        valorInvalido(etiqueta);
    const QString texto = valor.toString();
    switch (tipo.id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = QDateTime::fromString(texto, kFechaHora);
        if (!dt.isValid())
            valorInvalido(etiqueta);
        return QVariant(dt);
    }
    case QMetaType::QDate: {
        const QDate d = QDate::fromString(texto, kFecha);
        if (!d.isValid())
            valorInvalido(etiqueta);
        return QVariant(d);
    }
    case QMetaType::QTime: {
        const QTime t = QTime::fromString(texto, kHora);
        if (!t.isValid())
            valorInvalido(etiqueta);
        return QVariant(t);
    }
    case QMetaType::QByteArray: {
        // Without the abort option Qt skips invalid characters and would return altered bytes
        // instead of an error.
        const auto decoded = QByteArray::fromBase64Encoding(texto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            valorInvalido(etiqueta);
        return QVariant(decoded.decoded);
    }
    default:
        return QVariant(texto);
    }
}

// An ID of 7 becomes "ID": ["i", 7]. The tag is written for nulls too, since the value alone could
// not tell their type.
QJsonObject codificaParametros(const QHash<QString, QVariant>& valores) {
    QJsonObject objeto;
    for (auto it = valores.constBegin(); it != valores.constEnd(); ++it)
        objeto.insert(it.key(), QJsonArray{etiquetaTipo(it.value().metaType()), codificaValor(it.value())});
    return objeto;
}

QHash<QString, QVariant> decodificaParametros(const QJsonObject& parametros) {
    QHash<QString, QVariant> valores;
    for (auto it = parametros.constBegin(); it != parametros.constEnd(); ++it) {
        const QJsonArray par = it.value().toArray();
        // toArray() gives an empty array for anything that is not one, so the size check catches
        // that case as well.
        if (par.size() != 2 || !par.at(0).isString())
            throw qbx::Error(QStringLiteral("Parámetro '%1' mal formado en la petición.").arg(it.key()));
        // Names are stored in upper case, so lookups must use that form; "id" and "ID" end as one
        // entry, the later insert replacing the earlier.
        valores.insert(it.key().toUpper(), decodificaValor(par.at(1), tipoDeEtiqueta(par.at(0).toString())));
    }
    return valores;
}

QByteArray aTexto(const QJsonObject& objeto) {
    return QJsonDocument(objeto).toJson(QJsonDocument::Compact);
}

QJsonObject deTexto(const QByteArray& texto) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(texto, &error);
    // Valid JSON is not enough: [1] parses without error but is refused because the top level must
    // be an object.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw qbx::Error(QStringLiteral("Respuesta o petición con formato inválido."));
    return doc.object();
}

} // namespace qbx::localdb::remotedb
