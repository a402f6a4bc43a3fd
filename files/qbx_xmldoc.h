#pragma once
// The XML documents that the file readers take, with the reading rules the readers depend on:
// an element that is asked for and absent reads as empty; an element's text is its single text
// or CDATA child (no child gives empty text) and anything else is an error; of two children with
// the same name the first counts; a document whose root has another name fails at load.
//
// The document is parsed once into a flat table of nodes (no recursion, so a deeply nested file
// cannot exhaust the stack); the encoding named in the XML declaration is honoured. Reads throw
// qbx::Error with a text for the user, which the readers show in their box.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>

#include <QtCore/QString>
#include <vector>

namespace qbx {

class XmlDocumento {
public:
    // An element of the document; kAusente stands for an absent element, whose leaves all read as
    // empty and whose collections are empty.
    using Nodo = qsizetype;
    static constexpr Nodo kAusente = -1;

    // More elements and texts than any document of the program holds (a declaration of 1,000
    // items has some 70,000); each takes tens of bytes, whatever the markup it came from.
    static constexpr qsizetype kMaxNodos = 2000000;

    // Parses the bytes; throws when they are not well-formed XML, the root is not raiz, or the
    // document has more than kMaxNodos nodes.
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
    Nodo agrega(Tipo tipo, Nodo padre, Nodo& ultimoHijo, QString valor);

    std::vector<Entrada> m_nodos;
};

} // namespace qbx
