/*
 * Turns the bytes of a manifest XML document into a TDatMan. LoadManFromXML fetches the bytes and
 * LeeManifiestoXML parses them, then leeManifiesto fills the record: the header first, then one
 * title per Detalle. Lines and containers lie beside the titles under the root, so two
 * IndicePorFila objects group them by fila for the join. Rows and indexes refer to one
 * XmlDocumento, which must outlive them. Reading errors travel as Error up to LeeManifiestoXML,
 * which catches them.
 */
#include "qbx_xml_manifiesto.h"

#include "qbx_dates.h"
#include "qbx_lectura.h"
#include "qbx_numbers.h"
#include "qbx_xmldoc.h"

#include <QtCore/QHash>

namespace qbx {

namespace {

using Nodo = XmlDocumento::Nodo;
using lectura::textoN;

const QString kTituloErrorXmlManifiesto = QStringLiteral("Error en archivo XML");

// Pairs an element with its document so that the leaf readers need only a name. An absent element
// (kAusente) is allowed: its leaves read as empty text, which then goes through the usual
// conversions.
struct FilaXmlManifiesto {
    const XmlDocumento& doc;
    Nodo nodo;

    QString texto(QStringView nombre) const { return doc.texto(nodo, nombre); }
    QString t(QStringView nombre, qsizetype n) const { return textoN(texto(nombre), n); }
    TDateTime fecha(QStringView nombre) const { return StringToFecha(texto(nombre)); }
    std::optional<TDouble> monto(QStringView nombre) const {
        return lectura::montoOpcional(StringToDouble(texto(nombre)));
    }
};

// Writes straight into the caller's record, so the order of the lines decides what survives an
// error. If transportista holds a comment beside its text, texto throws: tipoManifiesto to
// refExterna are already set, the later fields stay as constructed and no title is read.
void leeGeneral(const FilaXmlManifiesto& g, TDatMan& m) {
    m.SettipoManifiesto(g.t(u"tipoManifiesto", 5));
    // Files written by the program hold the user's number, " - " and the name here.
    m.idDeclarante = lectura::enteroDeclarante(g.texto(u"idDeclarante"));
    m.Setaduana(g.t(u"aduana", 4));
    m.SetrefExterna(g.t(u"refExterna", 25));
    m.Settransportista(g.t(u"transportista", 35));
    m.fechaArvSalTrn = g.fecha(u"fechaArvSalTrn");
    m.SetpaisTrn(g.t(u"paisTrn", 2));
    m.SetmatriculaTrn(g.t(u"matriculaTrn", 20));
    m.SetnroVueloTrn(g.t(u"nroVueloTrn", 20));
    m.SetnomMedioTrn(g.t(u"nomMedioTrn", 35));
    m.SetpaisPartidaTrn(g.t(u"paisPartidaTrn", 2));
    m.SetpaisProcedenciaTrn(g.t(u"paisProcedenciaTrn", 2));
    m.SetpaisDestinoTrn(g.t(u"paisDestinoTrn", 2));
    m.SetagenteNavegacion(g.t(u"agenteNavegacion", 35));
    m.SetlugarExpedicion(g.t(u"lugarExpedicion", 35));
    m.fechaExpedicion = g.fecha(u"fechaExpedicion");
    m.SetindDesconsolidacion(g.t(u"indDesconsolidacion", 1));
    m.SetmanConsolidado(g.t(u"manConsolidado", 17));
    m.SettituloConsolidado(g.t(u"tituloConsolidado", 23));
    m.fechaDesconsolidacion = g.fecha(u"fechaDesconsolidacion");
    m.SettipoUnidadTrn(g.t(u"tipoUnidadTrn", 2));
    m.SetmodeloTrn(g.t(u"modeloTrn", 20));
    m.SetmarcaTrn(g.t(u"marcaTrn", 20));
    m.SetmatriculaRem(g.t(u"matriculaRem", 20));
    m.Setcomentario(g.t(u"comentario", 500));
}

void leeDetalle(const FilaXmlManifiesto& d, TTitulo& t) {
    t.Setprefijo(d.t(u"prefijo", 5));
    t.SetnroTitulo(d.t(u"nroTitulo", 18));
    t.fechaEmbarque = d.fecha(u"fechaEmbarque");
    t.SetindTrasbordo(d.t(u"indTrasbordo", 1));
    t.SetindConsolidado(d.t(u"indConsolidado", 1));
    // Written by the program after indConsolidado; read so that a round trip keeps it.
    t.SetindTransito(d.t(u"indTransito", 1));
    // The element's name differs from the setter's. Names are compared exactly, so another
    // spelling or case here would read as empty without an error.
    t.SetindTitMasterCou(d.t(u"indMasterCourier", 1));
    t.SetCategoriaEnvioCou(d.t(u"categoriaEnvioCou", 1));
    t.SetMontoSeguroCou(d.monto(u"montoSeguroCou"));
    t.SetnomExpedidor(d.t(u"nomExpedidor", 35));
    t.SetnomConsignatario(d.t(u"nomConsignatario", 35));
    t.SetaNotificar(d.t(u"aNotificar", 35));
    t.SetimporteFlete(d.monto(u"importeFlete"));
    t.SetvalorFOB(d.monto(u"valorFob"));
    t.SetimporteOGastos(d.monto(u"importeOGastos"));
    t.SetindFraccionado(d.t(u"indFraccionado", 1));
    t.SetmanFracionado(d.t(u"manFraccionado", 17));
    t.SetrucExportador(d.t(u"rucExportador", 14));
    t.SetdeclaracionExpo(d.t(u"declaracionExpo", 17));
    t.Setcomentario(d.t(u"comentario", 2000));
}

TLinea leeLinea(const FilaXmlManifiesto& f) {
    TLinea l;
    l.nroLinea = StringToInteger(f.texto(u"nroLinea"));
    l.Setmarcas(f.t(u"marcas", 100));
    l.SetclaseBulto(f.t(u"claseBulto", 2));
    // A negative result leaves the quantity as TLinea constructs it, while 0 is stored as a real
    // quantity.
    if (const int v = StringToInteger(f.texto(u"cantidad")); v >= 0)
        l.cantidad = v;
    if (const int v = StringToInteger(f.texto(u"cantidadParcial")); v >= 0)
        l.cantidadParcial = v;
    l.Setdescripcion(f.t(u"descripcion", 2000));
    l.SetestadoMercancia(f.t(u"estadoMercancia", 2));
    l.SetmanipuleoEsp(f.t(u"manipuleoEsp", 3));
    l.SetpesoBruto(f.monto(u"pesoBruto"));
    l.SetunidadPeso(f.t(u"unidadPeso", 2));
    l.Setvolumen(f.monto(u"volumen"));
    l.Setcomentario(f.t(u"comentario", 2000));
    return l;
}

TContenedor leeContenedor(const FilaXmlManifiesto& f) {
    TContenedor c;
    c.SetnroContenedor(f.t(u"nroContenedor", 11));
    c.SetnroPrecinto(f.t(u"nroPrecinto", 20));
    c.SetindicadorVacio(f.t(u"indicadorVacio", 1));
    c.Setdimensiones(f.t(u"dimensiones", 5));
    c.SettipoCarga(f.t(u"tipoCarga", 3));
    return c;
}

// The rows of one kind grouped by their "fila", built when the first title asks (reading every
// row's "fila" in document order, where a scan of all rows would meet a damaged one too).
class IndicePorFila {
public:
    IndicePorFila(const XmlDocumento& doc, QList<Nodo> filas) : m_doc(doc), m_filas(std::move(filas)) {}
    QList<Nodo> deFila(qint32 fila) {
        // The flag keeps the rows from being appended again at each call, which would give the
        // second title its lines twice. Rows with fila 1, 2, 1 put the first and third in group 1
        // and the second in group 2; a number no row carries gives an empty list.
        if (!m_construido) {
            for (Nodo n : std::as_const(m_filas))
                m_grupos[StringToInteger(m_doc.texto(n, u"fila"))].append(n);
            m_construido = true;
        }
        return m_grupos.value(fila);
    }

private:
    const XmlDocumento& m_doc;
    QList<Nodo> m_filas;
    QHash<qint32, QList<Nodo>> m_grupos;
    bool m_construido = false;
};

void leeManifiesto(const XmlDocumento& doc, TDatMan& m) {
    const Nodo raiz = doc.raiz();
    leeGeneral(FilaXmlManifiesto{doc, doc.hijo(raiz, u"General")}, m);
    const QList<Nodo> detalles = doc.hijos(raiz, u"Detalle");
    // Without titles the rows are not looked at and SetTitulos is not called.
    if (detalles.isEmpty())
        return;
    IndicePorFila lineas(doc, doc.hijos(raiz, u"Lineas"));
    IndicePorFila contenedores(doc, doc.hijos(raiz, u"Contenedor"));
    QList<TTitulo> titulos;
    titulos.reserve(detalles.size());
    for (Nodo n : detalles) {
        const FilaXmlManifiesto d{doc, n};
        // Both sides of the join go through StringToInteger, so a title and rows that all lack
        // fila still meet, on the number that empty text converts to. Two titles with the same
        // number each get the same rows.
        const qint32 fila = StringToInteger(d.texto(u"fila"));
        TTitulo t;
        leeDetalle(d, t);
        QList<TLinea> ls;
        for (Nodo l : lineas.deFila(fila))
            ls.append(leeLinea(FilaXmlManifiesto{doc, l}));
        t.SetLineas(std::move(ls));
        QList<TContenedor> cs;
        for (Nodo c : contenedores.deFila(fila))
            cs.append(leeContenedor(FilaXmlManifiesto{doc, c}));
        t.SetContenedores(std::move(cs));
        titulos.append(std::move(t));
    }
    // Handed over only after the last title: if the third of five fails, the two already read are
    // dropped with the local list and the record keeps just its header.
    m.SetTitulos(std::move(titulos));
}

} // namespace

std::optional<TDatMan> LeeManifiestoXML(const QByteArray& bytes) {
    std::optional<TDatMan> resultado;
    try {
        const XmlDocumento doc(bytes, u"NewDataSet");
        // Created only once the document has parsed, so a parsing error returns nothing; from here
        // on an error returns the record as far as leeManifiesto filled it.
        resultado.emplace();
        leeManifiesto(doc, *resultado);
    } catch (const Error& e) {
        lectura::muestraFallo(kTituloErrorXmlManifiesto, e.message());
    }
    return resultado;
}

std::optional<TDatMan> LoadManFromXML(const QString& FileName) {
    const std::optional<QByteArray> bytes = lectura::leeArchivo(FileName);
    if (!bytes) {
        lectura::muestraFallo(kTituloErrorXmlManifiesto,
                              QStringLiteral("No se puede abrir el archivo \"%1\".").arg(FileName));
        return std::nullopt;
    }
    return LeeManifiestoXML(*bytes);
}

} // namespace qbx
