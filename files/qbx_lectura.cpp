/*
 * Converts text values under fixed limits, reads a whole file at once and passes a reader's
 * failure on to the message box. The converters and the file reader report bad input through their
 * result, 0 or none, and keep no state.
 */
#include "qbx_lectura.h"

#include "qbx_formatsettings.h"
#include "qbx_mensajes.h"
#include "qbx_trim.h"

#include <QtCore/QFile>
#include <QtCore/QLocale>

namespace qbx::lectura {

QString textoN(const QString& valor, qsizetype n) {
    return trimBlanks(valor).left(n);
}

qint32 enteroDeclarante(const QString& valor) {
    // The cut comes before the digit check: "123456" gives 12345, while "12a" gives 0. Five
    // characters also keep toInt far from overflow.
    const QString texto = textoN(valor, 5);
    if (texto.isEmpty())
        return 0;
    qsizetype i = (texto[0] == u'-' || texto[0] == u'+') ? 1 : 0;
    if (i == texto.size())
        return 0;
    for (qsizetype j = i; j < texto.size(); ++j) {
        if (texto[j] < u'0' || texto[j] > u'9')
            return 0;
    }
    return texto.toInt();
}

std::optional<TDouble> montoOpcional(double valor) {
    if (valor >= 0)
        return TDouble{valor};
    return std::nullopt;
}

std::optional<double> decimalDelPrograma(const QString& valor) {
    QString t = trimBlanks(valor);
    const QChar separador = formatSettings().decimalSeparator;
    // With a comma as separator, "1,5" gives 1.5 but "1.5" is refused here, since after the
    // replacement below the two would look alike.
    if (t.isEmpty() || (separador != u'.' && t.contains(u'.')))
        return std::nullopt;
    t.replace(separador, u'.');
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // The C locale accepts commas as group separators, so "1,234" would pass as 1234 without the
    // second test.
    if (!ok || t.contains(u','))
        return std::nullopt;
    return v;
}

std::optional<QByteArray> leeArchivo(const QString& nombre) {
    QFile archivo(nombre);
    if (!archivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = archivo.readAll();
    // readAll returns what it got before a failure, so the error state is the only sign of a
    // partial read.
    if (archivo.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

void muestraFallo(const QString& titulo, const QString& texto) {
    MuestraError(texto, titulo);
}

} // namespace qbx::lectura
