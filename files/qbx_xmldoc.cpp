#include "qbx_xmldoc.h"

#include "qbx_error.h"

#include <QtCore/QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <new>

namespace qbx {

namespace {

bool soloBlancos(const QString& texto) {
    for (QChar c : texto) {
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            return false;
    }
    return true;
}

// Element names repeat through a file: each distinct name is kept once and shared, so that a large
// file does not allocate a copy of its tag for every element.
class Nombres {
public:
    QString nombre(QStringView leido) {
        for (const QString& n : std::as_const(m_nombres)) {
            if (n == leido)
                return n;
        }
        QString nuevo = leido.toString();
        if (m_nombres.size() < kMaximo)
            m_nombres.append(nuevo);
        return nuevo;
    }

private:
    static constexpr qsizetype kMaximo = 128;
    QList<QString> m_nombres;
};

} // namespace

XmlDocumento::Nodo XmlDocumento::agrega(Tipo tipo, Nodo padre, Nodo& ultimoHijo, QString valor) {
    const Nodo nuevo = Nodo(m_nodos.size());
    if (nuevo >= kMaxNodos)
        throw ErrorLimiteXml(QStringLiteral("El documento XML es demasiado grande."));
    Entrada e;
    e.tipo = tipo;
    e.padre = padre;
    e.valor = std::move(valor);
    m_nodos.push_back(std::move(e));
    if (padre != kAusente) {
        if (ultimoHijo == kAusente)
            m_nodos[padre].primerHijo = nuevo;
        else
            m_nodos[ultimoHijo].siguiente = nuevo;
        ultimoHijo = nuevo;
    }
    return nuevo;
}

XmlDocumento::XmlDocumento(const QByteArray& bytes, QStringView raiz) {
    try {
        lee(bytes, raiz);
    } catch (const std::bad_alloc&) {
        m_nodos.clear();
        m_nodos.shrink_to_fit();
        throw ErrorLimiteXml(QStringLiteral("El documento XML es demasiado grande para la memoria disponible."));
    }
}

qsizetype XmlDocumento::presupuestoTexto(qsizetype tamano) {
    return kRazonTexto * tamano + kMinimoTexto;
}

void XmlDocumento::revisaEntidades(const QXmlStreamReader& lector, qsizetype tamano) {
    // Entities are expanded by the parser before a token reaches us (inside an attribute, all of
    // them at once): a document is refused up front when its references, as many as its bytes
    // could hold, could expand beyond the budget. Character entities of a letter or two always fit.
    const QXmlStreamEntityDeclarations entidades = lector.entityDeclarations();
    if (entidades.isEmpty())
        return;
    qsizetype nombreMinimo = std::numeric_limits<qsizetype>::max();
    qsizetype valorMaximo = 0;
    for (const QXmlStreamEntityDeclaration& e : entidades) {
        nombreMinimo = std::min(nombreMinimo, e.name().size());
        // A value that refers to other entities may grow up to the parser's limit per entity.
        const qsizetype valor = e.value().contains(u'&')
                                    ? std::max<qsizetype>(lector.entityExpansionLimit(), e.value().size())
                                    : e.value().size();
        valorMaximo = std::max(valorMaximo, valor);
    }
    const qsizetype referencias = tamano / (nombreMinimo + 2);
    if (valorMaximo > 0 && referencias > presupuestoTexto(tamano) / valorMaximo)
        throw ErrorLimiteXml(QStringLiteral("El documento XML declara entidades que al expandirse ocuparían mucho más "
                                            "que el propio documento; no se leerá."));
}

void XmlDocumento::lee(const QByteArray& bytes, QStringView raiz) {
    QXmlStreamReader lector(bytes);
    // The text read so far, entities expanded, against a few times the document's size.
    const qsizetype presupuesto = presupuestoTexto(bytes.size());
    qsizetype texto = 0;
    const auto cuenta = [&](qsizetype caracteres) {
        texto += caracteres;
        if (texto > presupuesto)
            throw ErrorLimiteXml(
                QStringLiteral("El documento XML se expande a mucho más texto que su tamaño; no se leerá."));
    };
    // A node takes a few dozen bytes of markup at least; reserving up front spares the table its
    // repeated growth on large files.
    m_nodos.reserve(size_t(std::min<qsizetype>(bytes.size() / 32, kMaxNodos)));
    // Per open element: the element and its last child so far.
    QList<std::pair<Nodo, Nodo>> abiertos;
    Nombres nombres;
    bool textoAbierto = false; // the last child is plain text that more text may extend
    while (!lector.atEnd()) {
        const QXmlStreamReader::TokenType token = lector.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
            revisaEntidades(lector, bytes.size());
            break;
        case QXmlStreamReader::StartElement: {
            for (const QXmlStreamAttribute& a : lector.attributes())
                cuenta(a.value().size());
            const QString nombre = nombres.nombre(lector.name());
            if (abiertos.isEmpty()) {
                if (!m_nodos.empty())
                    throw Error(QStringLiteral("El documento XML tiene más de un elemento raíz."));
                if (nombre != raiz)
                    throw Error(QStringLiteral("El elemento raíz del documento es \"%1\" y no \"%2\".")
                                    .arg(nombre, raiz.toString()));
                Nodo ninguno = kAusente;
                abiertos.append({agrega(Tipo::Elemento, kAusente, ninguno, nombre), kAusente});
            } else {
                auto& [padre, ultimo] = abiertos.last();
                const Nodo nuevo = agrega(Tipo::Elemento, padre, ultimo, nombre);
                abiertos.append({nuevo, kAusente});
            }
            textoAbierto = false;
            break;
        }
        case QXmlStreamReader::EndElement:
            abiertos.removeLast();
            textoAbierto = false;
            break;
        case QXmlStreamReader::Characters:
            cuenta(lector.text().size());
            if (abiertos.isEmpty())
                break;
            if (lector.isCDATA()) {
                auto& [padre, ultimo] = abiertos.last();
                agrega(Tipo::CData, padre, ultimo, lector.text().toString());
                textoAbierto = false;
            } else if (textoAbierto) {
                m_nodos[abiertos.last().second].valor += lector.text();
            } else {
                auto& [padre, ultimo] = abiertos.last();
                agrega(Tipo::Texto, padre, ultimo, lector.text().toString());
                textoAbierto = true;
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            if (!abiertos.isEmpty()) {
                auto& [padre, ultimo] = abiertos.last();
                agrega(Tipo::Otro, padre, ultimo, {});
            }
            textoAbierto = false;
            break;
        default:
            break;
        }
    }
    if (lector.hasError())
        throw Error(QStringLiteral("Documento XML no válido (línea %1, columna %2): %3")
                        .arg(lector.lineNumber())
                        .arg(lector.columnNumber())
                        .arg(lector.errorString()));
    if (m_nodos.empty())
        throw Error(QStringLiteral("El documento XML no tiene elemento raíz."));
}

XmlDocumento::Nodo XmlDocumento::hijo(Nodo padre, QStringView nombre) const {
    if (padre == kAusente)
        return kAusente;
    for (Nodo n = m_nodos[padre].primerHijo; n != kAusente; n = m_nodos[n].siguiente) {
        if (m_nodos[n].tipo == Tipo::Elemento && m_nodos[n].valor == nombre)
            return n;
    }
    return kAusente;
}

QList<XmlDocumento::Nodo> XmlDocumento::hijos(Nodo padre, QStringView nombre) const {
    QList<Nodo> lista;
    if (padre == kAusente)
        return lista;
    for (Nodo n = m_nodos[padre].primerHijo; n != kAusente; n = m_nodos[n].siguiente) {
        if (m_nodos[n].tipo == Tipo::Elemento && m_nodos[n].valor == nombre)
            lista.append(n);
    }
    return lista;
}

QString XmlDocumento::texto(Nodo elemento) const {
    if (elemento == kAusente)
        return {};
    // Blank text between other nodes is layout, not content, as a parser that does not keep
    // white space sees it; a leaf holding only blanks keeps them.
    Nodo unico = kAusente;
    int cuenta = 0;
    int blancos = 0;
    for (Nodo n = m_nodos[elemento].primerHijo; n != kAusente; n = m_nodos[n].siguiente) {
        const Entrada& e = m_nodos[n];
        if (e.tipo == Tipo::Texto && soloBlancos(e.valor)) {
            ++blancos;
            if (cuenta == 0 && unico == kAusente)
                unico = n;
            continue;
        }
        ++cuenta;
        unico = n;
    }
    if (cuenta == 0) {
        if (blancos == 0)
            return {};
        if (blancos == 1)
            return m_nodos[unico].valor;
    }
    if (cuenta == 1 && (m_nodos[unico].tipo == Tipo::Texto || m_nodos[unico].tipo == Tipo::CData))
        return m_nodos[unico].valor;
    // A text written as CDATA pieces with character references between them (how a character
    // outside the file's code page or a "]]>" is written) is one text: joined from its first to
    // its last non-blank piece. Any element, comment or instruction among them stays an error.
    QString unido;
    bool dentro = false;
    QString blancosPendientes;
    for (Nodo n = m_nodos[elemento].primerHijo; n != kAusente; n = m_nodos[n].siguiente) {
        const Entrada& e = m_nodos[n];
        if (e.tipo != Tipo::Texto && e.tipo != Tipo::CData)
            throw Error(
                QStringLiteral("El elemento \"%1\" no contiene un único nodo de texto.").arg(m_nodos[elemento].valor));
        if (e.tipo == Tipo::Texto && soloBlancos(e.valor)) {
            if (dentro)
                blancosPendientes += e.valor;
            continue;
        }
        unido += blancosPendientes;
        blancosPendientes.clear();
        unido += e.valor;
        dentro = true;
    }
    return unido;
}

} // namespace qbx
