/*
 * Turns the body of a REST answer into a text and a flag: LeeRespuestaRest parses the JSON object
 * and picks the member, and textoDe renders that member's value as a string.
 */
#include "qbx_respuestarest.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QJsonValue>

namespace qbx::servicio {

namespace {

QString textoDe(const QJsonValue& valor) {
    switch (valor.type()) {
    case QJsonValue::String:
        return valor.toString();
    case QJsonValue::Bool:
        return valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // Whole numbers (a context id may come as one) without a decimal part or an exponent.
        const double numero = valor.toDouble();
        // toInteger gives 0 for a number that is not whole, so 2.5 fails the comparison and is
        // written as "2.5", while 1234567 is written from the integer.
        const qint64 entero = valor.toInteger();
        if (double(entero) == numero)
            return QString::number(entero);
        return QString::number(numero, 'g', 17);
    }
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(valor.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(valor.toArray()).toJson(QJsonDocument::Compact));
    default:
        return QString();
    }
}

} // namespace

TRespuestaRest LeeRespuestaRest(const QByteArray& cuerpo) {
    QJsonParseError error{};
    const QJsonDocument documento = QJsonDocument::fromJson(cuerpo, &error);
    // An empty body counts as a parse error; valid JSON that is not an object, such as an array,
    // ends here too.
    if (error.error != QJsonParseError::NoError || !documento.isObject())
        return {QString::fromUtf16(kErrorRestNoJson), false};
    const QJsonObject objeto = documento.object();
    // Presence decides, not content: a null "response" still counts as an answer with empty text,
    // and "response" wins when both members are there.
    if (objeto.contains(QLatin1StringView("response")))
        return {textoDe(objeto.value(QLatin1StringView("response"))), true};
    return {textoDe(objeto.value(QLatin1StringView("faultString"))), false};
}

} // namespace qbx::servicio
