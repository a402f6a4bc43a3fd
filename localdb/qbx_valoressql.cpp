/*
 * Turns database values into display text, choosing the format by the metatype each QVariant
 * carries and sending floating-point values through the number formatter.
 */
#include "qbx_valoressql.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

namespace qbx::localdb {

QString textoDeNumero(double valor) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 reads as 0.3. From 1e15
    // upwards 'g' changes to exponent form.
    return locale.toString(valor, 'g', 15);
}

QString textoDeValor(const QVariant& valor) {
    // A typed NULL still carries its metatype, so without this test a null double would read as 0.
    if (valor.isNull())
        return {};
    switch (valor.metaType().id()) {
    case QMetaType::QByteArray:
        return QString::fromUtf8(valor.toByteArray());
    case QMetaType::Double:
    case QMetaType::Float:
        return textoDeNumero(valor.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return valor.toString();
    }
}

} // namespace qbx::localdb
