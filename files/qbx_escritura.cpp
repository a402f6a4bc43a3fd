/*
 * Formats numbers, dates and texts for the document files and builds JSON and XML in memory.
 * Several formatters replace the program's separators with fixed ones, so its settings do not
 * reach the files. Json and Lineas append to one growing text and rely on the caller to close what
 * it opened, in order. Characters that a code page lacks must be escaped before codifica makes the
 * bytes, and escribeTodo then sends those to the stream.
 */
#include "qbx_escritura.h"

#include "qbx_dates.h"
#include "qbx_error.h"
#include "qbx_formatsettings.h"
#include "qbx_numbers.h"
#include "qbx_windows1252.h"

#include <QtCore/QIODevice>

namespace qbx::escritura {

namespace {

// The pattern forms take the program's separators; the files always use "." and ",".
QString separadoresDeArchivo(QString texto) {
    // Both separators change in one pass, since two replacements in a row would mix them up: with
    // a decimal comma, 1.234,50 becomes 1,234.50.
    const FormatSettings fs = formatSettings();
    if (fs.decimalSeparator == u'.' && fs.thousandSeparator == u',')
        return texto;
    for (QChar& c : texto) {
        if (c == fs.decimalSeparator)
            c = u'.';
        else if (c == fs.thousandSeparator)
            c = u',';
    }
    return texto;
}

bool enCodePage(char32_t c, CodePage cp) {
    if (cp == CodePage::Latin1)
        return c < 0x100;
    return unicodeToWindows1252(c) >= 0;
}

// Calls f once per code point, with the one or two UTF-16 units it came from. A surrogate without
// its partner is passed on as a single unit.
template <typename F> void porCaracter(QStringView texto, F&& f) {
    for (qsizetype i = 0; i < texto.size(); ++i) {
        char32_t c = texto[i].unicode();
        qsizetype largo = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(texto[i], texto[i + 1]);
            largo = 2;
        }
        f(c, texto.mid(i, largo));
        i += largo - 1;
    }
}

QString referencia(char32_t c) {
    return QStringLiteral("&#%1;").arg(quint32(c));
}

QString hex4(char16_t c) {
    return QStringLiteral("\\u") + QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString f4(double v) {
    return separadoresDeArchivo(FormateaDouble2(true, 2, v));
}

QString f2(double v) {
    return separadoresDeArchivo(FormateaDouble2(false, 2, v));
}

QString g(double v) {
    // QString::number does not use the program's separators, so none need changing back. With 15
    // significant digits, 0.1 + 0.2 gives 0.3.
    QString t = QString::number(v, 'g', 15);
    const qsizetype e = t.indexOf(u'e');
    if (e < 0)
        return t;
    // "1e-05" is written "1E-5", "1e+20" "1E20".
    QString mantisa = t.left(e);
    QString exponente = t.mid(e + 1);
    QString signo;
    if (exponente.startsWith(u'-'))
        signo = QStringLiteral("-");
    exponente.remove(0, exponente.startsWith(u'-') || exponente.startsWith(u'+') ? 1 : 0);
    while (exponente.size() > 1 && exponente.startsWith(u'0'))
        exponente.remove(0, 1);
    return mantisa + u'E' + signo + exponente;
}

QString n(qint64 v) {
    return QString::number(v);
}

QString m(double v) {
    return separadoresDeArchivo(FormateaDouble(2, 0, v));
}

QString m4(double v) {
    return separadoresDeArchivo(FormateaDouble4(v));
}

QString d1(TDateTime v) {
    const QString t = FormateaFecha(false, v);
    QString r = t;
    // The date separator is a program setting; the files get slashes whatever it is.
    const QChar sep = formatSettings().dateSeparator;
    if (sep != u'/')
        r.replace(sep, u'/');
    return r;
}

QString d2(TDateTime v) {
    return FormateaFechaDUXEL(true, v);
}

QString escapaJson(QStringView texto) {
    QString r;
    r.reserve(texto.size() + 8);
    for (QChar ch : texto) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'\b':
            r += u"\\b";
            break;
        case u'\t':
            r += u"\\t";
            break;
        case u'\n':
            r += u"\\n";
            break;
        case u'\f':
            r += u"\\f";
            break;
        case u'\r':
            r += u"\\r";
            break;
        case u'"':
            r += u"\\\"";
            break;
        case u'/':
            r += u"\\/";
            break;
        case u'\\':
            r += u"\\\\";
            break;
        default:
            if (c < 0x20)
                r += hex4(c);
            else
                r += ch;
        }
    }
    return r;
}

QString escapaJsonFuera(QStringView texto, CodePage cp) {
    QString r;
    r.reserve(texto.size());
    porCaracter(texto, [&](char32_t c, QStringView original) {
        if (enCodePage(c, cp)) {
            r += original;
            return;
        }
        for (QChar u : original)
            r += hex4(u.unicode());
    });
    return r;
}

// m_primero means that the open level has no element yet. Opening a level sets it and closing one
// clears it, so the next sibling after a nested object gets its comma.
void Json::separador() {
    if (!m_primero)
        m_texto += u',';
    m_primero = false;
}

void Json::nombre(QStringView n) {
    separador();
    // A null name stands for an array element or the outermost value, which take the separator but
    // no key.
    if (!n.isNull()) {
        m_texto += u'"';
        m_texto += escapaJson(n);
        m_texto += u"\":";
    }
}

void Json::abreObjeto(QStringView n) {
    nombre(n);
    m_texto += u'{';
    m_primero = true;
}

void Json::cierraObjeto() {
    m_texto += u'}';
    m_primero = false;
}

void Json::abreArreglo(QStringView n) {
    nombre(n);
    m_texto += u'[';
    m_primero = true;
}

void Json::cierraArreglo() {
    m_texto += u']';
    m_primero = false;
}

void Json::valor(QStringView n, QStringView t) {
    nombre(n);
    m_texto += u'"';
    m_texto += escapaJson(t);
    m_texto += u'"';
}

void Json::numero(QStringView n, qint64 v) {
    nombre(n);
    m_texto += QString::number(v);
}

// Quotes are left as they are, which is valid because elemento places the result between tags and
// not in an attribute.
QString escapaXml(QStringView texto, CodePage cp) {
    QString r;
    r.reserve(texto.size() + 8);
    porCaracter(texto, [&](char32_t c, QStringView original) {
        switch (c) {
        case U'&':
            r += u"&amp;";
            return;
        case U'<':
            r += u"&lt;";
            return;
        case U'>':
            r += u"&gt;";
            return;
        default:
            break;
        }
        if (enCodePage(c, cp))
            r += original;
        else
            r += referencia(c);
    });
    return r;
}

// References are not read inside CDATA, so a character outside the code page closes the section,
// and the next ordinary one opens another. An empty text still gives one empty section.
QString cdata(QStringView texto, CodePage cp) {
    QString r = QStringLiteral("<![CDATA[");
    bool abierta = true;
    auto abre = [&] {
        if (!abierta) {
            r += u"<![CDATA[";
            abierta = true;
        }
    };
    for (qsizetype i = 0; i < texto.size();) {
        if (texto.mid(i).startsWith(u"]]>")) {
            // "]]" ends this section, ">" starts the next one.
            abre();
            r += u"]]]]><![CDATA[>";
            i += 3;
            continue;
        }
        char32_t c = texto[i].unicode();
        qsizetype largo = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(texto[i], texto[i + 1]);
            largo = 2;
        }
        if (enCodePage(c, cp)) {
            abre();
            r += texto.mid(i, largo);
        } else {
            if (abierta)
                r += u"]]>";
            abierta = false;
            r += referencia(c);
        }
        i += largo;
    }
    // After a last character written as a reference the section is already closed.
    if (abierta)
        r += u"]]>";
    return r;
}

QByteArray codifica(QStringView texto, CodePage cp) {
    if (cp == CodePage::Windows1252)
        return toWindows1252(texto);
    // A unit above 0xFF becomes "?", a surrogate pair two of them. Values escaped for Latin-1
    // beforehand hold no such unit.
    QByteArray b;
    b.reserve(texto.size());
    for (QChar c : texto)
        b.append(c.unicode() < 0x100 ? char(c.unicode()) : '?');
    return b;
}

void Lineas::linea(QStringView texto) {
    m_texto += texto;
    m_texto += u"\r\n";
}

// nombre is written as it stands and must be a valid XML name; valor must arrive unescaped, or its
// references would be escaped twice.
void Lineas::elemento(QStringView nombre, QStringView valor) {
    m_texto += u'<';
    m_texto += nombre;
    m_texto += u'>';
    m_texto += escapaXml(valor, m_cp);
    m_texto += u"</";
    m_texto += nombre;
    m_texto += u">\r\n";
}

void Lineas::elementoCData(QStringView nombre, QStringView valor) {
    m_texto += u'<';
    m_texto += nombre;
    m_texto += u'>';
    m_texto += cdata(valor, m_cp);
    m_texto += u"</";
    m_texto += nombre;
    m_texto += u">\r\n";
}

void Lineas::abre(QStringView nombre) {
    m_texto += u'<';
    m_texto += nombre;
    m_texto += u">\r\n";
}

void Lineas::cierra(QStringView nombre) {
    m_texto += u"</";
    m_texto += nombre;
    m_texto += u">\r\n";
}

// A short write counts as a failure just as -1 does. The position is left to the caller.
void escribeTodo(QIODevice& stream, const QByteArray& bytes) {
    if (stream.write(bytes) != bytes.size())
        throw Error(QStringLiteral("No se pudo escribir el archivo: %1").arg(stream.errorString()));
}

} // namespace qbx::escritura
