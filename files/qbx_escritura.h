#pragma once
// What the document file writers share: the number and date forms of the export files, the JSON
// text with its escaping, XML lines in a single-byte code page, and the encodings of the files.
// The forms do not follow the user's separators: the files are read by other programs.

#include "qbx_datetime.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringView>

class QIODevice;

namespace qbx::escritura {

// "##########0.00##" after rounding to 4 decimals.
QString f4(double v);
// "##########0.00" after rounding to 2 decimals.
QString f2(double v);
// Up to 15 significant digits, no trailing zeros, no grouping ("1E-5" style for tiny values).
QString g(double v);
// A whole number.
QString n(qint64 v);
// "##,###,###,##0.00" after rounding to 2 decimals.
QString m(double v);
// "##,###,###,##0.0000" after rounding to 4 decimals.
QString m4(double v);
// "dd/mm/yyyy".
QString d1(TDateTime v);
// "yyyy-mm-dd".
QString d2(TDateTime v);

// A compact JSON text built member by member; every value is a string unless said otherwise.
// Escapes: \b \t \n \f \r, a backslash before the quote, the slash and the backslash, \uXXXX
// (upper-case hex) for other controls.
class Json {
public:
    void abreObjeto(QStringView nombre = {});
    void cierraObjeto();
    void abreArreglo(QStringView nombre);
    void cierraArreglo();
    void valor(QStringView nombre, QStringView texto);
    // A number written as it stands (no quotes).
    void numero(QStringView nombre, qint64 v);
    const QString& texto() const { return m_texto; }

private:
    void separador();
    void nombre(QStringView n);
    QString m_texto;
    bool m_primero = true;
};
QString escapaJson(QStringView texto);

// The single-byte code pages of the files.
enum class CodePage { Latin1, Windows1252 };

// Text escaped as XML element content; a character outside the code page becomes a character
// reference.
QString escapaXml(QStringView texto, CodePage cp);
// A CDATA section holding the text; "]]>" and characters outside the code page split it, the
// latter written as character references between the sections.
QString cdata(QStringView texto, CodePage cp);

// Bytes of a text that holds only characters of the code page (the escapes above see to that).
QByteArray codifica(QStringView texto, CodePage cp);
// JSON text for a code page: characters outside it become "\u" escapes (a pair for a character
// beyond the basic plane).
QString escapaJsonFuera(QStringView texto, CodePage cp);

// Lines of the line-per-element files: each ends in CR LF.
class Lineas {
public:
    explicit Lineas(CodePage cp = CodePage::Latin1) : m_cp(cp) {}
    void linea(QStringView texto);
    // <nombre>escaped value</nombre>
    void elemento(QStringView nombre, QStringView valor);
    // <nombre><![CDATA[value]]></nombre>
    void elementoCData(QStringView nombre, QStringView valor);
    void abre(QStringView nombre);
    void cierra(QStringView nombre);
    const QString& texto() const { return m_texto; }

private:
    CodePage m_cp;
    QString m_texto;
};

// Writes the bytes to the stream; throws qbx::Error when the stream takes fewer.
void escribeTodo(QIODevice& stream, const QByteArray& bytes);

} // namespace qbx::escritura
