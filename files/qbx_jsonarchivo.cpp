/*
 * Turns the bytes of a JSON file into text, the text into a root object, and the root's members
 * into strings, amounts and counts. Callers start with decodifica and raiz, then walk down with
 * objeto, arreglo and elemento, which throw at a member that does not fit. The value readers all
 * pass through escalar, where an absent member is simply empty text. Nothing is kept between
 * calls.
 */
#include "qbx_jsonarchivo.h"

#include "qbx_error.h"
#include "qbx_numbers.h"
#include "qbx_trim.h"
#include "qbx_windows1252.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QStringDecoder>

#include <cmath>

namespace qbx::jsonarchivo {

// The mark is tested before anything else and cut off before decoding, so it never reaches the
// parser as a character: 3 bytes for UTF-8, 2 for either UTF-16 order.
QString decodifica(const QByteArray& bytes, bool utf8SinMarca) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d(bytes.mid(2));
    }
    // A decoder object is used here because hasError tells whether the bytes were really UTF-8;
    // fromUtf8 would replace the bad ones silently and the Windows-1252 fallback could never be
    // chosen.
    if (utf8SinMarca) {
        QStringDecoder d(QStringDecoder::Utf8);
        QString texto = d(bytes);
        if (!d.hasError())
            return texto;
    }
    return fromWindows1252(bytes);
}

namespace {

// The objects and arrays the text opens, outside strings.
qsizetype cuentaContenedores(const QString& texto) {
    qsizetype cuenta = 0;
    bool enCadena = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (enCadena) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string. The text {"a":"[\"["} counts 1: both brackets lie inside the string.
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                enCadena = false;
        } else if (c == u'"') {
            enCadena = true;
        } else if (c == u'{' || c == u'[') {
            ++cuenta;
        }
    }
    return cuenta;
}

} // namespace

std::optional<QJsonObject> raiz(const QString& texto) {
    // Counted before parsing, so an oversized text throws even when it is not valid JSON.
    if (cuentaContenedores(texto) > kMaxContenedores)
        throw Error(QStringLiteral("El archivo es demasiado grande."));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (!doc.isObject())
        throw Error(QStringLiteral("El archivo no contiene un objeto JSON."));
    return doc.object();
}

// A member that is present but null is not missing: it fails the kind test and gets the second
// message.
QJsonObject objeto(const QJsonObject& padre, const QString& nombre) {
    const auto it = padre.constFind(nombre);
    if (it == padre.constEnd())
        throw Error(QStringLiteral("Falta el elemento \"%1\".").arg(nombre));
    if (!it->isObject())
        throw Error(QStringLiteral("El elemento \"%1\" no es un objeto.").arg(nombre));
    return it->toObject();
}

QJsonArray arreglo(const QJsonObject& padre, const QString& nombre) {
    const auto it = padre.constFind(nombre);
    if (it == padre.constEnd())
        throw Error(QStringLiteral("Falta el elemento \"%1\".").arg(nombre));
    if (!it->isArray())
        throw Error(QStringLiteral("El elemento \"%1\" no es un arreglo.").arg(nombre));
    return it->toArray();
}

QJsonObject elemento(const QJsonArray& arreglo, qsizetype i, const QString& nombre) {
    // An index outside the array gives an undefined value, which is refused below like any other
    // non-object.
    const QJsonValue v = arreglo.at(i);
    if (!v.isObject())
        throw Error(QStringLiteral("Un elemento de \"%1\" no es un objeto.").arg(nombre));
    return v.toObject();
}

// Null, objects and arrays fall to the default case and read as empty text, the same as an absent
// member.
QString escalar(const QJsonObject& o, const QString& nombre, qsizetype n) {
    const QJsonValue v = o.value(nombre);
    QString t;
    switch (v.type()) {
    case QJsonValue::String:
        t = v.toString();
        break;
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Below 2^53 a whole double is exact and fits qint64, so 1500000 is written with plain
        // digits; the 'g' form is free to choose an exponent.
        if (std::trunc(d) == d && std::fabs(d) < 9007199254740992.0)
            t = QString::number(qint64(d));
        else
            t = QString::number(d, 'g', QLocale::FloatingPointShortest);
        break;
    }
    case QJsonValue::Bool:
        t = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    default:
        break;
    }
    return trimBlanks(t).left(n);
}

QString texto(const QJsonObject& o, const QString& nombre, qsizetype n) {
    return escalar(o, nombre, n);
}

// A negative result leaves campo untouched, so the value the caller put there serves as the
// default; 0 is stored.
void monto(const QJsonObject& o, const QString& nombre, double& campo, qsizetype n) {
    const double v = StringToDouble(escalar(o, nombre, n));
    if (v >= 0)
        campo = v;
}

// The same test as monto, but a refused value comes back as none instead of keeping an earlier
// one.
std::optional<TDouble> montoOpcional(const QJsonObject& o, const QString& nombre, qsizetype n) {
    const double v = StringToDouble(escalar(o, nombre, n));
    if (v >= 0)
        return TDouble{v};
    return std::nullopt;
}

void cuenta(const QJsonObject& o, const QString& nombre, qint32& campo, qsizetype n) {
    const int v = StringToInteger(escalar(o, nombre, n));
    if (v >= 0)
        campo = v;
}

// Unlike cuenta, hands back whatever the conversion gives, negative results included.
qint32 numero(const QJsonObject& o, const QString& nombre, qsizetype n) {
    return StringToInteger(escalar(o, nombre, n));
}

} // namespace qbx::jsonarchivo
