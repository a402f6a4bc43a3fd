#pragma once
// The XML documents that the file readers take, with the reading rules the readers depend on:
// an element that is asked for and absent reads as empty; an element's text is its single text
// or CDATA child (no child gives empty text) and anything else is an error; of two children with
// the same name the first counts; a document whose root has another name fails at load.
//
// The document is parsed once into a flat table of nodes (no recursion, so a deeply nested file
// cannot exhaust the stack); the encoding named in the XML declaration is honoured. Reads throw
// qbx::Error with a text for the user, which the readers show in their box.

#include "qbx_error.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>

#include <QtCore/QString>

#include <vector>

class QXmlStreamReader;

namespace qbx {

// The document is refused for what it would take to read (its size, its entities' expansion, the
// memory), not for its form or kind.
class ErrorLimiteXml : public Error {
public:
    using Error::Error;
};

class XmlDocumento {
public:
    // An element of the document; kAusente stands for an absent element, whose leaves all read as
    // empty and whose collections are empty.
    using Nodo = qsizetype;
    static constexpr Nodo kAusente = -1;

    // More elements and texts than any document of the program holds (a declaration of 1,000
    // items has some 70,000); each takes tens of bytes, whatever the markup it came from.
    static constexpr qsizetype kMaxNodos = 2000000;

    // The text of a document (its entities expanded) may take kRazonTexto times its size in
    // characters, plus kMinimoTexto: without entities it is never more than its size.
    static constexpr qsizetype kRazonTexto = 4;
    static constexpr qsizetype kMinimoTexto = 64 * 1024;

    // Parses the bytes; throws when they are not well-formed XML, the root is not raiz, the
    // document has more than kMaxNodos nodes, declares entities that could expand beyond the
    // budget of text or expands beyond it, or memory runs out.
    XmlDocumento(const QByteArray& bytes, QStringView raiz);

    Nodo raiz() const { return 0; }
    // The first child element of that name, or kAusente.
    Nodo hijo(Nodo padre, QStringView nombre) const;
    // Every child element of that name, in document order.
    QList<Nodo> hijos(Nodo padre, QStringView nombre) const;
    // The text of the element: empty when absent or without children; throws when it holds
    // anything but one text or CDATA node.
    QString texto(Nodo elemento) const;
    // The text of the first child of that name.
    QString texto(Nodo padre, QStringView nombre) const { return texto(hijo(padre, nombre)); }

    enum class Tipo : quint8 { Elemento, Texto, CData, Otro };
    struct Entrada {
        Tipo tipo = Tipo::Elemento;
        Nodo padre = kAusente;
        Nodo primerHijo = kAusente;
        Nodo siguiente = kAusente;
        QString valor; // the element's name, or the node's text
    };

private:
    static qsizetype presupuestoTexto(qsizetype tamano);
    static void revisaEntidades(const QXmlStreamReader& lector, qsizetype tamano);
    void lee(const QByteArray& bytes, QStringView raiz);
    Nodo agrega(Tipo tipo, Nodo padre, Nodo& ultimoHijo, QString valor);

    std::vector<Entrada> m_nodos;
};

} // namespace qbx
