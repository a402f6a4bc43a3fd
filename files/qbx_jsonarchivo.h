#pragma once
// What the JSON document readers share: the text of the file, its JSON tree, and the members
// read by the files' value rules. A required member that is missing or of another kind throws
// qbx::Error naming it.

#include "qbx_record.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace qbx::jsonarchivo {

// A byte-order mark selects UTF-8 or UTF-16. Without one, valid UTF-8 is read as UTF-8 when
// utf8SinMarca is set, and anything else as Windows-1252, the program's 8-bit code page.
QString decodifica(const QByteArray& bytes, bool utf8SinMarca);

// More objects and arrays than any document file holds (a manifest of 20,000 titles has some
// 80,000). The parser's tree takes far more memory than an empty "[]" or "{}" in the text, so a
// text with more is refused before it is parsed.
inline constexpr qsizetype kMaxContenedores = 1000000;

// The root object; none when the text is not valid JSON. Throws when it is JSON whose root is
// not an object, or when it holds more than kMaxContenedores objects and arrays.
std::optional<QJsonObject> raiz(const QString& texto);

QJsonObject objeto(const QJsonObject& padre, const QString& nombre);
QJsonArray arreglo(const QJsonObject& padre, const QString& nombre);
QJsonObject elemento(const QJsonArray& arreglo, qsizetype i, const QString& nombre);

// The member's array read element by element with `leeUno`, in order.
template <class T, class F> QList<T> lista(const QJsonObject& padre, const QString& nombre, F&& leeUno) {
    const QJsonArray a = arreglo(padre, nombre);
    QList<T> resultado;
    for (qsizetype i = 0; i < a.size(); ++i)
        resultado.append(leeUno(elemento(a, i, nombre)));
    return resultado;
}

// The member's value as text (a string's characters, a number's written form), trimmed and cut to
// n characters; empty when absent.
QString escalar(const QJsonObject& o, const QString& nombre, qsizetype n);

// The value rules of the document files.
QString texto(const QJsonObject& o, const QString& nombre, qsizetype n);
void monto(const QJsonObject& o, const QString& nombre, double& campo, qsizetype n = 15);
std::optional<TDouble> montoOpcional(const QJsonObject& o, const QString& nombre, qsizetype n = 15);
void cuenta(const QJsonObject& o, const QString& nombre, qint32& campo, qsizetype n = 15);
qint32 numero(const QJsonObject& o, const QString& nombre, qsizetype n = 15);

} // namespace qbx::jsonarchivo
