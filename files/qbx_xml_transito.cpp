/*
 * Turns the bytes of a transit XML document into a TDatDtiDB. LoadDtiFromXML fetches the bytes,
 * LeeTransitoXML parses them, and leeTransito fills the record in a fixed order: GENERAL, then
 * BULTOS, then the dtItem rows. Hojas reads the leaves, and its entero and decimal throw on what
 * is not a number. Such an error ends the whole read; LeeTransitoXML shows it and returns what was
 * filled before it.
 */
#include "qbx_xml_transito.h"

#include "qbx_dates.h"
#include "qbx_lectura.h"
#include "qbx_trim.h"
#include "qbx_xmldoc.h"

namespace qbx {

namespace {

using Nodo = XmlDocumento::Nodo;
using lectura::textoN;

const QString kTituloErrorXmlTransito = QStringLiteral("Error en archivo XML");

// The leaves of the transit file: number leaves must hold a number.
struct Hojas {
    const XmlDocumento& doc;
    Nodo nodo;

    QString texto(QStringView nombre) const { return doc.texto(nodo, nombre); }
    QString t(QStringView nombre, qsizetype n) const { return textoN(texto(nombre), n); }
    TDateTime fecha(QStringView nombre) const { return StringToFecha(texto(nombre)); }

    // Checks form, not range: -1 passes, while 2147483648 does not fit a qint32 and is refused
    // just as a word is. An absent element reads as empty text and so throws too.
    qint32 entero(QStringView nombre) const {
        const QString t = trimBlanks(texto(nombre));
        bool ok = false;
        const qint32 v = t.toInt(&ok, 10);
        // toInt skips leading white space by itself, so the last test refuses any that trimBlanks
        // left in front. The message takes both values in one arg call, so a "%2" inside the text
        // read is not replaced.
        if (!ok || t.isEmpty() || t.front().isSpace())
            throw Error(QStringLiteral("\"%1\" no es un valor entero válido en el elemento \"%2\".").arg(t, nombre));
        return v;
    }
    double decimal(QStringView nombre) const {
        const QString t = texto(nombre);
        const std::optional<double> v = lectura::decimalDelPrograma(t);
        if (!v)
            throw Error(QStringLiteral("\"%1\" no es un valor decimal válido en el elemento \"%2\".").arg(t, nombre));
        return *v;
    }
};

void leeGeneral(const Hojas& g, TDatDtiDB& d) {
    d.idDeclarante = lectura::enteroDeclarante(g.texto(u"idDeclarante"));
    d.SetidentificadorDTI(g.t(u"identificadorDTI", 17));
    d.SetaduanaPar(g.t(u"aduanaPar", 5));
    d.SetaduanaDst(g.t(u"aduanaDst", 5));
    d.SetpaisProc(g.t(u"paisProc", 2));
    d.SetpaisDst(g.t(u"paisDst", 2));
    d.SetidExportador(g.t(u"idExportador", 14));
    d.Setexportador(g.t(u"exportador", 100));
    d.SetdireccionExp(g.t(u"direccionExp", 100));
    d.SettelFaxExp(g.t(u"telFaxExp", 35));
    d.Setconsignatario(g.t(u"consignatario", 100));
    d.SetdireccionCgt(g.t(u"direccionCgt", 100));
    d.SettelFaxCgt(g.t(u"telFaxCgt", 35));
    d.Settransportista(g.t(u"transportista", 100));
    d.SetdireccionTrn(g.t(u"direccionTrn", 100));
    d.SettelFaxTrn(g.t(u"telFaxTrn", 35));
    d.fechaAduPar = g.fecha(u"fechaAduPar");
    // The first leaf here read through entero, so an absent GENERAL gets no further than this. If
    // only plazoTransito is empty, horaSalidaTransito and the fields before it are kept, but
    // BULTOS and the items are not reached.
    d.paginasDTI = g.entero(u"paginasDTI");
    d.fechaSalidaTransito = g.fecha(u"fechaSalidaTransito");
    d.SethoraSalidaTransito(g.t(u"horaSalidaTransito", 20));
    d.plazoTransito = g.entero(u"plazoTransito");
    d.SetreferenciaExt(g.t(u"referenciaExt", 25));
    d.SetnroContenedor(g.t(u"nroContenedor", 25));
    d.SetmatriculaTransporte(g.t(u"matriculaTransporte", 17));
    d.SetpaisRegistroTransporte(g.t(u"paisRegistroTransporte", 2));
    d.SetmatriculaRemolque(g.t(u"matriculaRemolque", 17));
    d.SetpaisRegistroRemolque(g.t(u"paisRegistroRemolque", 2));
    d.nroEjesTransporte = g.entero(u"nroEjesTransporte");
    d.SetnroPrecinto(g.t(u"nroPrecinto", 20));
    d.pesoTransporteKg = g.decimal(u"pesoTransporteKg");
    d.SetmarcaTransporte(g.t(u"marcaTransporte", 35));
    d.SetmotorTransporte(g.t(u"motorTransporte", 35));
    d.SetchasisTransporte(g.t(u"chasisTransporte", 35));
    d.nroEjesRemolque = g.entero(u"nroEjesRemolque");
    d.pesoRemolqueKg = g.decimal(u"pesoRemolqueKg");
    d.SetregistroTransportista(g.t(u"registroTransportista", 30));
    d.SetnombreConductor(g.t(u"nombreConductor", 35));
    d.SetdocConductor(g.t(u"docConductor", 35));
    d.SetpaisConductor(g.t(u"paisConductor", 2));
    d.SetlicenciaConductor(g.t(u"licenciaConductor", 25));
    d.SetpaisLicConductor(g.t(u"paisLicConductor", 2));
    d.SetmarcasBultos(g.t(u"marcasBultos", 35));
}

TItemDtiDB leeItem(const Hojas& h) {
    TItemDtiDB it;
    it.nroItem = h.entero(u"nroItem");
    it.cantBultos = h.entero(u"cantBultos");
    it.SetclaseBultos(h.t(u"claseBultos", 2));
    it.Setdescripcion(h.t(u"descripcion", 500));
    it.SetpartidaAraSAC(h.t(u"partidaAraSAC", 14));
    it.pesoBrutoKg = h.decimal(u"pesoBrutoKg");
    it.valorDeclarado = h.decimal(u"valorDeclarado");
    it.SetdecACancelar(h.t(u"decACancelar", 17));
    it.nroItemACancelar = h.entero(u"nroItemACancelar");
    it.SetuniCancelar(h.t(u"uniCancelar", 2));
    // The leaf must hold a number even when nothing is cancelled: 0 leaves the field as
    // constructed, 2 is stored, and an absent leaf is an error.
    if (const double v = h.decimal(u"cantCancelar"); v > 0)
        it.SetcantCancelar(TDouble{v});
    return it;
}

void leeTransito(const XmlDocumento& doc, TDatDtiDB& d) {
    const Nodo raiz = doc.raiz();
    leeGeneral(Hojas{doc, doc.hijo(raiz, u"GENERAL")}, d);
    // Attached before it is filled: a failure inside leaves the block with what was read.
    d.Bultos.emplace();
    // BULTOS may be absent: its leaves then read as empty text, and the block exists all the same.
    const Hojas b{doc, doc.hijo(raiz, u"BULTOS")};
    d.Bultos->Setmanifiesto(b.t(u"manifiesto", 17));
    d.Bultos->SettituloTransporte(b.t(u"tituloTransporte", 23));
    d.Bultos->SetcancelaGlobal(b.t(u"cancelaGlobal", 1));
    const QList<Nodo> items = doc.hijos(raiz, u"dtItem");
    if (items.isEmpty())
        return;
    QList<TItemDtiDB> lista;
    lista.reserve(items.size());
    for (Nodo n : items)
        lista.append(leeItem(Hojas{doc, n}));
    // Assigned whole after the last item: if the third of five has a bad weight, Items stays as it
    // was and only the header and Bultos are returned.
    d.Items = std::move(lista);
}

} // namespace

std::optional<TDatDtiDB> LeeTransitoXML(const QByteArray& bytes) {
    std::optional<TDatDtiDB> resultado;
    try {
        const XmlDocumento doc(bytes, u"DAT-DTI");
        // The record lives outside the try and is filled by reference, which lets the part already
        // read survive the catch. A returned value therefore does not prove a complete read.
        resultado.emplace();
        leeTransito(doc, *resultado);
    } catch (const Error& e) {
        lectura::muestraFallo(kTituloErrorXmlTransito, e.message());
    }
    return resultado;
}

std::optional<TDatDtiDB> LoadDtiFromXML(const QString& FileName) {
    const std::optional<QByteArray> bytes = lectura::leeArchivo(FileName);
    // Returning here keeps *bytes from being used on an empty optional, and shows one box for the
    // failure.
    if (!bytes) {
        lectura::muestraFallo(kTituloErrorXmlTransito,
                              QStringLiteral("No se puede abrir el archivo \"%1\".").arg(FileName));
        return std::nullopt;
    }
    return LeeTransitoXML(*bytes);
}

} // namespace qbx
