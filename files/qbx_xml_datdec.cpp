/*
 * Reads a "DAT-DEC" document into a declaration. The file is flat: header, documents, packages,
 * items and transports are sibling records under the root, and the records that belong to an item
 * name it by number instead of being nested in it. Small readers each turn one record into one
 * object through a shared set of value rules, and one routine walks the blocks in a fixed order
 * and attaches each when it is complete. An Error stops that walk, is shown by the public loader,
 * and leaves the blocks attached until then in the result.
 */
#include "qbx_xml_datdec.h"

#include "qbx_lectura.h"
#include "qbx_numbers.h"
#include "qbx_xmldoc.h"

#include <QtCore/QHash>

namespace qbx {

namespace {

using Nodo = XmlDocumento::Nodo;
using lectura::textoN;

const QString kTituloErrorXmlDatDec = QStringLiteral("Error en archivo XML.");

// One record element of the file and the rules of its value forms.
struct Registro {
    // Kept by reference: a Registro is a short-lived view and must not outlive the document it
    // reads.
    const XmlDocumento& doc;
    Nodo nodo;

    QString texto(QStringView nombre) const { return doc.texto(nodo, nombre); }
    QString t(QStringView nombre, qsizetype n) const { return textoN(texto(nombre), n); }
    // Plain decimals and guarded integers keep their default unless the file holds 0 or more.
    void decimal(QStringView nombre, double& campo) const {
        const double v = StringToDouble(texto(nombre));
        // With a default of 1, a "-5" in the file leaves 1, while a "0" replaces it.
        if (v >= 0)
            campo = v;
    }
    void entero(QStringView nombre, qint32& campo) const {
        const int v = StringToInteger(texto(nombre));
        if (v >= 0)
            campo = v;
    }
    // Takes the number as converted, negative ones included, and so always overwrites the field.
    // Item and line numbers go this way.
    qint32 enteroDirecto(QStringView nombre) const { return StringToInteger(texto(nombre)); }
    // Gives an optional amount, so an item can tell an amount that is not there from a number;
    // montoOpcional decides which values count as absent.
    std::optional<TDouble> opcional(QStringView nombre) const {
        return lectura::montoOpcional(StringToDouble(texto(nombre)));
    }
};

// Fills the header in place, field after field, so an Error partway keeps the fields already read.
void leeCaratula(const Registro& r, TCaratulaDec& c) {
    c.idDeclarante = lectura::enteroDeclarante(r.texto(u"idDeclarante"));
    c.Setregimen(r.t(u"regimen", 4));
    c.Setaduana(r.t(u"aduana", 4));
    c.SetrucEmpresa(r.t(u"rucEmpresa", 14));
    c.SetrucImpoExpo(r.t(u"rucImpoExpo", 14));
    c.SetmanifiestoCourrier(r.t(u"manifiestoCourrier", 17));
    c.SetdocDestProv(r.t(u"docDestProv", 35));
    c.SetnomDestProv(r.t(u"nomDestProv", 35));
    c.SetdomDestProv(r.t(u"domDestProv", 50));
    c.SetnroPreimpreso(r.t(u"nroPreimpreso", 25));
    c.SetaduanaIngSal(r.t(u"aduanaIngSal", 4));
    c.SetpaisOrigen(r.t(u"paisOrigen", 2));
    c.SetpaisProcDestino(r.t(u"paisProcDestino", 2));
    r.decimal(u"pesoBruto", c.pesoBruto);
    r.decimal(u"cantidadBultos", c.cantidadBultos);
    // Taken as it stands, while the texts around it go through textoN with a length.
    c.SetclaseBultos(r.texto(u"claseBultos"));
    r.entero(u"canItems", c.canItems);
    c.Setcomentario(r.t(u"comentario", 500));
    c.SetentFinancieraMed(r.t(u"entFinancieraMed", 35));
    c.SetcondicionEntrega(r.t(u"condicionEntrega", 4));
    c.SetdivisaFactura(r.t(u"divisaFactura", 3));
    r.decimal(u"totalFactura", c.totalFactura);
    r.decimal(u"cotDivFactura", c.cotDivFactura);
    c.SetdivisaFlete(r.t(u"divisaFlete", 3));
    r.decimal(u"totalFlete", c.totalFlete);
    c.SetdivisaSeguro(r.t(u"divisaSeguro", 3));
    r.decimal(u"totalSeguro", c.totalSeguro);
    // The writer puts the header's other expenses here; reading them back keeps a round trip whole.
    r.decimal(u"importeOGastos", c.totalOGastos);
    r.decimal(u"totalAlmacenaje", c.totalAlmacenaje);
    c.SetformaPagoFac(r.t(u"formaPagoFac", 3));
    r.decimal(u"porcInteresFac", c.porcInteresFac);
    c.SetmotivoSusp(r.t(u"motivoSusp", 11));
    r.entero(u"plazo", c.plazo);
    c.SetdepAlmacenamiento(r.t(u"depAlmacenamiento", 4));
    c.SetaduanaTransitoDest(r.t(u"aduanaTransitoDest", 4));
    c.SetdepositoTransitoDest(r.t(u"depositoTransitoDest", 4));
    c.SetrutaTransito(r.t(u"rutaTransito", 5));
}

TDocumento leeDocumento(const Registro& r) {
    TDocumento d;
    d.SetcodDocumento(r.t(u"codDocumento", 3));
    d.Setreferencia(r.t(u"referencia", 20));
    d.Setpresencia(r.t(u"presencia", 1));
    return d;
}

TInfoComp leeInfoComp(const Registro& r) {
    TInfoComp i;
    i.SetcodDatoComp(r.t(u"codDatoComp", 16));
    i.Setvalor(r.t(u"valor", 40));
    return i;
}

TVentaja leeVentaja(const Registro& r) {
    TVentaja v;
    v.SetcodVentaja(r.t(u"codVentaja", 3));
    return v;
}

void leeItem(const Registro& r, TItemDec& it) {
    // This number is also the key by which leeDeclaracion finds the item's documents,
    // complementary data and advantages, so it has to be read before they are asked for.
    it.nroItem = r.enteroDirecto(u"nroItem");
    it.SettipoItem(r.t(u"tipoItem", 1));
    it.SetposArancelaria(r.t(u"PosArancelaria", 16));
    it.Setdescripcion(r.t(u"Descripcion", 200));
    it.SettituloCourrier(r.t(u"tituloCourrier", 23));
    it.SetidMatrizInsumos(r.t(u"IdMatrizInsumos", 30));
    r.entero(u"NroItemAsoc", it.nroItemAsoc);
    it.SetdecACancelar(r.t(u"DecACancelar", 17));
    // Read without the guard used for NroItemAsoc just above, so a negative number is stored here
    // but would be ignored there.
    it.nroItemACancelar = r.enteroDirecto(u"NroItemACancelar");
    it.SetpesoNeto(r.opcional(u"PesoNeto"));
    it.SetpesoBruto(r.opcional(u"PesoBruto"));
    it.SetcantBultos(r.opcional(u"CantBultos"));
    it.SetpaisOrigen(r.t(u"paisOrigen", 2));
    it.SetpaisProcDestino(r.t(u"paisProcDestino", 2));
    it.SetpaisAdquisicion(r.t(u"piasAdquisicion", 2));
    it.SetestadoMercancia(r.t(u"EstadoMercancia", 2));
    it.SetuniComercial(r.t(u"uniComercial", 2));
    it.SetcantComercial(r.opcional(u"CantComercial"));
    it.SetuniEstadistica(r.t(u"uniEstadistica", 2));
    it.SetcantEstadistica(r.opcional(u"CantEstadistica"));
    it.SetimporteFOB(r.opcional(u"ImporteFob"));
    it.SetimporteFlete(r.opcional(u"importeFlete"));
    it.SetimporteSeguro(r.opcional(u"ImporteSeguro"));
    it.SetimporteOGastos(r.opcional(u"ImporteOGastos"));
    it.SetimporteAlmacenaje(r.opcional(u"ImporteAlmacenaje"));
    it.SetajusteAIncluir(r.opcional(u"AjusteAIncluir"));
    it.SetajusteADeducir(r.opcional(u"AjusteADeducir"));
    it.Setcomentario(r.t(u"Comentario", 500));
    it.SetcuotaArancelaria(r.t(u"CuotaArancelaria", 30));
    it.SetconvenioPerfActivo(r.t(u"ConvenioPerfActivo", 30));
    it.SetnroExoneracionAdu(r.t(u"NroExoneracionAdu", 20));
    it.SetnroResolucion(r.t(u"nroResolucion", 12));
}

// The axle counts, weights and package figures keep the defaults of a new TItemMedioTransporte
// when the file gives a negative number.
TItemMedioTransporte leeTransporte(const Registro& r) {
    TItemMedioTransporte m;
    m.SetmatriculaTransporte(r.t(u"matriculaTransporte", 17));
    m.Settransportista(r.t(u"transportista", 14));
    m.SetnroContenedor(r.t(u"nroContenedor", 13));
    m.SetmatriculaRemolque(r.t(u"matriculaRemolque", 17));
    r.entero(u"nroEjesTransporte", m.nroEjesTransporte);
    m.SetnroPrecinto(r.t(u"nroPrecinto", 20));
    r.decimal(u"pesoTransporteKg", m.pesoTransporteKg);
    m.SetmarcaTransporte(r.t(u"marcaTransporte", 35));
    m.SetmotorTransporte(r.t(u"motorTransporte", 35));
    m.SetchasisTransporte(r.t(u"chasisTransporte", 35));
    r.entero(u"nroEjesRemolque", m.nroEjesRemolque);
    r.decimal(u"pesoRemolqueKg", m.pesoRemolqueKg);
    m.SetnombreConductor(r.t(u"nombreConductor", 35));
    m.SetdocConductor(r.t(u"docConductor", 35));
    m.SetpaisConductor(r.t(u"paisConductor", 2));
    m.SetlicenciaConductor(r.t(u"licenciaConductor", 25));
    r.decimal(u"cantidadBultos", m.cantidadBultos);
    r.decimal(u"pesoBultos", m.pesoBultos);
    return m;
}

// The per-item elements of one kind, grouped by the item number they name. Built when the first
// item asks, reading every element's "nroItem" in document order, so a damaged number stops the
// read at the same point as a scan of all elements would; an item then takes its group in
// document order instead of scanning every element again.
class IndicePorItem {
public:
    // The list of elements is taken over, but the document is only referenced and must stay alive
    // as long as the index.
    IndicePorItem(const XmlDocumento& doc, QList<Nodo> elementos) : m_doc(doc), m_elementos(std::move(elementos)) {}
    // Tells whether the whole file lacks this kind of element, not whether one item does.
    bool vacio() const { return m_elementos.isEmpty(); }
    QList<Nodo> delItem(qint32 nroItem) {
        if (!m_construido) {
            // Elements naming items 1, 2 and 1 give group 1 the first and third, in that order,
            // and group 2 the second. as_const keeps the loop from detaching the shared list.
            for (Nodo n : std::as_const(m_elementos))
                m_grupos[StringToInteger(m_doc.texto(n, u"nroItem"))].append(n);
            m_construido = true;
        }
        // An item that no element names gets an empty list. The group is copied, not removed, so
        // two items with the same number both receive it.
        return m_grupos.value(nroItem);
    }

private:
    const XmlDocumento& m_doc;
    QList<Nodo> m_elementos;
    QHash<qint32, QList<Nodo>> m_grupos;
    bool m_construido = false;
};

// Walks the blocks in order: header, documents, complementary data, packages, items, transports.
// The caller must have set dec.Caratula, which is filled by reference. A block that fails is
// followed by none of the later ones.
void leeDeclaracion(const XmlDocumento& doc, TDatDec& dec) {
    const Nodo raiz = doc.raiz();
    leeCaratula(Registro{doc, doc.hijo(raiz, u"CARATULA")}, *dec.Caratula);

    // The list is set only when the file has such elements, and only once all of them are read;
    // otherwise the declaration keeps what it had.
    if (const QList<Nodo> docs = doc.hijos(raiz, u"DOCUMENTOS"); !docs.isEmpty()) {
        QList<TDocumento> lista;
        for (Nodo n : docs)
            lista.append(leeDocumento(Registro{doc, n}));
        dec.SetDocumentos(std::move(lista));
    }
    if (const QList<Nodo> infos = doc.hijos(raiz, u"INFOCOMP"); !infos.isEmpty()) {
        QList<TInfoComp> lista;
        for (Nodo n : infos)
            lista.append(leeInfoComp(Registro{doc, n}));
        dec.SetInfoComp(std::move(lista));
    }

    const Registro bultos{doc, doc.hijo(raiz, u"BULTOS")};
    const QList<Nodo> lineas = doc.hijos(raiz, u"LINEAS");
    // A manifest, a transport title or a single line is enough to create the package block.
    // cancelaGlobal alone is not, and is then not read.
    if (!bultos.texto(u"manifiesto").isEmpty() || !bultos.texto(u"tituloTransporte").isEmpty() || !lineas.isEmpty()) {
        // Attached before it is filled: a failure inside leaves the block with what was read.
        dec.SetBultos(TBultoDec{});
        TBultoDec& b = *dec.Bultos;
        b.Setmanifiesto(bultos.t(u"manifiesto", 17));
        b.SettituloTransporte(bultos.t(u"tituloTransporte", 17));
        b.SetcancelaGlobal(bultos.t(u"cancelaGlobal", 1));
        // The lines are gathered apart and attached together, so a damaged line leaves the block
        // with its texts but without lines.
        QList<TLineaBultoDec> lista;
        for (Nodo n : lineas) {
            const Registro r{doc, n};
            TLineaBultoDec l;
            l.nroLinea = r.enteroDirecto(u"nroLinea");
            r.entero(u"cantAfectada", l.cantAfectada);
            r.decimal(u"pesoAfectado", l.pesoAfectado);
            lista.append(l);
        }
        b.SetLineas(std::move(lista));
    }

    // All items are attached in one step at the end, so an Error in one of them, or in a record
    // belonging to it, returns the declaration without any items.
    if (const QList<Nodo> items = doc.hijos(raiz, u"ITEMS"); !items.isEmpty()) {
        // One index per kind, shared by all the items of this read. Creating them reads no numbers
        // yet; that happens at the first delItem call.
        IndicePorItem docItems(doc, doc.hijos(raiz, u"DOCITEMS"));
        IndicePorItem infoItems(doc, doc.hijos(raiz, u"INFOITEMS"));
        IndicePorItem ventItems(doc, doc.hijos(raiz, u"VENTITEMS"));
        QList<TItemDec> lista;
        lista.reserve(items.size());
        for (Nodo n : items) {
            TItemDec it;
            leeItem(Registro{doc, n}, it);
            // If the file has such records but none for this item, the item is given an empty
            // list; if it has none at all, the setter is not called. The two blocks below follow
            // the same rule.
            if (!docItems.vacio()) {
                QList<TDocumento> d;
                for (Nodo e : docItems.delItem(it.nroItem))
                    d.append(leeDocumento(Registro{doc, e}));
                it.SetDocumentos(std::move(d));
            }
            if (!infoItems.vacio()) {
                QList<TInfoComp> d;
                for (Nodo e : infoItems.delItem(it.nroItem))
                    d.append(leeInfoComp(Registro{doc, e}));
                it.SetInfoComp(std::move(d));
            }
            if (!ventItems.vacio()) {
                QList<TVentaja> d;
                for (Nodo e : ventItems.delItem(it.nroItem))
                    d.append(leeVentaja(Registro{doc, e}));
                it.SetVentajas(std::move(d));
            }
            lista.append(std::move(it));
        }
        dec.SetItems(std::move(lista));
    }

    // Read last, so the transports are missing whenever an earlier block failed.
    if (const QList<Nodo> medios = doc.hijos(raiz, u"MEDIO_TRANSPORTE"); !medios.isEmpty()) {
        QList<TItemMedioTransporte> lista;
        for (Nodo n : medios)
            lista.append(leeTransporte(Registro{doc, n}));
        dec.SetMediosTransporte(std::move(lista));
    }
}

} // namespace

XmlDocumento LoadDATDEC(const QByteArray& bytes) {
    return XmlDocumento(bytes, u"DAT-DEC");
}

TDatDec LoadDecFromXML(const XmlDocumento& DatDecXml) {
    TDatDec dec;
    // Must come before the read, because leeDeclaracion dereferences the header at once; it also
    // means the result has a header even when nothing could be read.
    dec.SetCaratula(TCaratulaDec{});
    try {
        leeDeclaracion(DatDecXml, dec);
    } catch (const Error& e) {
        lectura::muestraFallo(kTituloErrorXmlDatDec, e.message());
    }
    return dec;
}

} // namespace qbx
