/*
 * Reads a JSON declaration from bytes or from a named file and builds a TDatDec from it.
 * LoadDecFromDECDAT fetches the bytes and LeeDECDAT parses them, creates the declaration and
 * passes it to leeDeclaracion, which fills it section by section with the readers above it.
 * Documents and complementary data have one reader each, used both for the declaration and for its
 * items. An Error from any of these readers is caught only in LeeDECDAT, which shows the message
 * and returns the sections stored up to then.
 */
#include "qbx_decdat.h"

#include "qbx_jsonarchivo.h"
#include "qbx_lectura.h"

namespace qbx {

namespace {

using namespace jsonarchivo;

// Used for a file that cannot be opened as well as for content that fails while being read.
const QString kTituloErrorDecDat = QStringLiteral("Error en archivo DECDAT.");

// Fills the object already held by the declaration, so the fields read before an Error stay in the
// result. canItems is taken from the file as it stands; it is not computed from the "items" array.
void leeCaratula(const QJsonObject& o, TCaratulaDec& c) {
    c.Setregimen(texto(o, "regimen", 4));
    c.Setaduana(texto(o, "aduana", 4));
    c.SetrucEmpresa(texto(o, "rucEmpresa", 14));
    c.SetrucImpoExpo(texto(o, "rucImpoExpo", 14));
    c.SetmanifiestoCourrier(texto(o, "manifiestoCourrier", 17));
    c.SetdocDestProv(texto(o, "docDestProv", 35));
    c.SetnomDestProv(texto(o, "nomDestProv", 35));
    c.SetdomDestProv(texto(o, "domDestProv", 50));
    c.SetnroPreimpreso(texto(o, "nroPreimpreso", 25));
    c.SetaduanaIngSal(texto(o, "aduanaIngSal", 4));
    c.SetpaisOrigen(texto(o, "paisOrigen", 2));
    c.SetpaisProcDestino(texto(o, "paisProcDestino", 2));
    monto(o, "pesoBruto", c.pesoBruto);
    monto(o, "cantidadBultos", c.cantidadBultos);
    c.SetclaseBultos(texto(o, "claseBultos", 2));
    cuenta(o, "canItems", c.canItems);
    c.Setcomentario(texto(o, "comentario", 500));
    c.SetentFinancieraMed(texto(o, "entFinancieraMed", 35));
    c.SetcondicionEntrega(texto(o, "condicionEntrega", 4));
    c.SetdivisaFactura(texto(o, "divisaFactura", 3));
    monto(o, "totalFactura", c.totalFactura);
    monto(o, "cotDivFactura", c.cotDivFactura);
    c.SetdivisaFlete(texto(o, "divisaFlete", 3));
    monto(o, "totalFlete", c.totalFlete);
    c.SetdivisaSeguro(texto(o, "divisaSeguro", 3));
    monto(o, "totalSeguro", c.totalSeguro);
    // Written by the program's own writer; read back so that a round trip keeps it.
    monto(o, "totalOGastos", c.totalOGastos);
    monto(o, "totalAlmacenaje", c.totalAlmacenaje);
    c.SetformaPagoFac(texto(o, "formaPagoFac", 3));
    monto(o, "porcInteresFac", c.porcInteresFac);
    c.SetmotivoSusp(texto(o, "motivoSusp", 11));
    cuenta(o, "plazo", c.plazo);
    c.SetdepAlmacenamiento(texto(o, "depAlmacenamiento", 4));
    c.SetaduanaTransitoDest(texto(o, "aduanaTransitoDest", 4));
    c.SetdepositoTransitoDest(texto(o, "depositoTransitoDest", 4));
    c.SetrutaTransito(texto(o, "rutaTransito", 5));
}

// The parent may be the declaration or one of its items, since both keep their documents under the
// same key. A change to a field here therefore affects both levels.
QList<TDocumento> leeDocumentos(const QJsonObject& padre) {
    return lista<TDocumento>(padre, QStringLiteral("documentos"), [](const QJsonObject& o) {
        TDocumento d;
        d.SetcodDocumento(texto(o, "codDocumento", 3));
        d.Setreferencia(texto(o, "referencia", 20));
        d.Setpresencia(texto(o, "presencia", 1));
        return d;
    });
}

// Shared by the declaration and its items in the same way as leeDocumentos.
QList<TInfoComp> leeInfoComp(const QJsonObject& padre) {
    return lista<TInfoComp>(padre, QStringLiteral("datos_complementarios"), [](const QJsonObject& o) {
        TInfoComp d;
        d.SetcodDatoComp(texto(o, "codDatoComp", 16));
        d.Setvalor(texto(o, "valor", 40));
        return d;
    });
}

QList<TVentaja> leeVentajas(const QJsonObject& padre) {
    return lista<TVentaja>(padre, QStringLiteral("ventajas"), [](const QJsonObject& o) {
        TVentaja v;
        v.SetcodVentaja(texto(o, "codVentaja", 3));
        return v;
    });
}

// Works on the object already stored in the declaration, so the three texts are kept even if a
// line fails later.
void leeBultos(const QJsonObject& o, TBultoDec& b) {
    b.Setmanifiesto(texto(o, "manifiesto", 17));
    b.SettituloTransporte(texto(o, "tituloTransporte", 17));
    b.SetcancelaGlobal(texto(o, "cancelaGlobal", 1));
    // The complete list is built before SetLineas is called, so the object never receives part of
    // its lines.
    b.SetLineas(lista<TLineaBultoDec>(o, QStringLiteral("lineas"), [](const QJsonObject& e) {
        TLineaBultoDec l;
        l.nroLinea = numero(e, "nroLinea", 5);
        cuenta(e, "cantAfectada", l.cantAfectada, 5);
        monto(e, "pesoAfectado", l.pesoAfectado);
        return l;
    }));
}

// Reads one optional amount of an item and passes it to the setter given as a member pointer. With
// "pesoNeto" and &TItemDec::SetpesoNeto it calls it.SetpesoNeto(v) when the file has a value, and
// otherwise leaves the item untouched. A setter used here must take a std::optional<TDouble> and
// return nothing.
void opcional(const QJsonObject& o, const QString& nombre, TItemDec& it,
              void (TItemDec::*set)(std::optional<TDouble>)) {
    if (std::optional<TDouble> v = montoOpcional(o, nombre))
        (it.*set)(v);
}

// Returns the item by value once all its parts are read, so an Error in one of its documents,
// complementary data or "ventajas" discards the whole item. The amounts go through opcional, which
// keeps an absent value distinct from one given as zero.
TItemDec leeItem(const QJsonObject& o) {
    TItemDec it;
    it.nroItem = numero(o, "nroItem", 5);
    it.SettipoItem(texto(o, "tipoItem", 1));
    it.SetposArancelaria(texto(o, "posArancelaria", 16));
    it.Setdescripcion(texto(o, "descripcion", 500));
    it.SettituloCourrier(texto(o, "tituloCourrier", 23));
    it.SetidMatrizInsumos(texto(o, "idMatrizInsumos", 30));
    cuenta(o, "nroItemAsoc", it.nroItemAsoc, 5);
    it.SetdecACancelar(texto(o, "decACancelar", 17));
    it.nroItemACancelar = numero(o, "nroItemACancelar", 5);
    opcional(o, "pesoNeto", it, &TItemDec::SetpesoNeto);
    opcional(o, "pesoBruto", it, &TItemDec::SetpesoBruto);
    opcional(o, "cantBultos", it, &TItemDec::SetcantBultos);
    it.SetpaisOrigen(texto(o, "paisOrigen", 2));
    it.SetpaisProcDestino(texto(o, "paisProcDestino", 2));
    it.SetpaisAdquisicion(texto(o, "paisAdquisicion", 2));
    it.SetestadoMercancia(texto(o, "estadoMercancia", 2));
    it.SetuniComercial(texto(o, "uniComercial", 2));
    opcional(o, "cantComercial", it, &TItemDec::SetcantComercial);
    it.SetuniEstadistica(texto(o, "uniEstadistica", 2));
    opcional(o, "cantEstadistica", it, &TItemDec::SetcantEstadistica);
    opcional(o, "importeFOB", it, &TItemDec::SetimporteFOB);
    opcional(o, "importeFlete", it, &TItemDec::SetimporteFlete);
    opcional(o, "importeSeguro", it, &TItemDec::SetimporteSeguro);
    opcional(o, "importeOGastos", it, &TItemDec::SetimporteOGastos);
    opcional(o, "importeAlmacenaje", it, &TItemDec::SetimporteAlmacenaje);
    opcional(o, "ajusteAIncluir", it, &TItemDec::SetajusteAIncluir);
    opcional(o, "ajusteADeducir", it, &TItemDec::SetajusteADeducir);
    it.Setcomentario(texto(o, "comentario", 500));
    it.SetcuotaArancelaria(texto(o, "cuotaArancelaria", 30));
    it.SetconvenioPerfActivo(texto(o, "convenioPerfActivo", 30));
    it.SetnroExoneracionAdu(texto(o, "nroExoneracionAdu", 20));
    it.SetnroResolucion(texto(o, "nroResolucion", 12));
    it.SetDocumentos(leeDocumentos(o));
    it.SetInfoComp(leeInfoComp(o));
    it.SetVentajas(leeVentajas(o));
    return it;
}

// Unlike the amounts of an item, the weights and package count here are written by monto straight
// into the fields, without going through a setter.
TItemMedioTransporte leeTransporte(const QJsonObject& o) {
    TItemMedioTransporte m;
    m.SetmatriculaTransporte(texto(o, "matriculaTransporte", 17));
    m.Settransportista(texto(o, "transportista", 14));
    m.SetnroContenedor(texto(o, "nroContenedor", 13));
    m.SetmatriculaRemolque(texto(o, "matriculaRemolque", 17));
    cuenta(o, "nroEjesTransporte", m.nroEjesTransporte, 5);
    m.SetnroPrecinto(texto(o, "nroPrecinto", 20));
    monto(o, "pesoTransporteKg", m.pesoTransporteKg);
    m.SetmarcaTransporte(texto(o, "marcaTransporte", 35));
    m.SetmotorTransporte(texto(o, "motorTransporte", 35));
    m.SetchasisTransporte(texto(o, "chasisTransporte", 35));
    cuenta(o, "nroEjesRemolque", m.nroEjesRemolque, 5);
    monto(o, "pesoRemolqueKg", m.pesoRemolqueKg);
    m.SetnombreConductor(texto(o, "nombreConductor", 35));
    m.SetdocConductor(texto(o, "docConductor", 35));
    m.SetpaisConductor(texto(o, "paisConductor", 2));
    m.SetlicenciaConductor(texto(o, "licenciaConductor", 25));
    monto(o, "cantidadBultos", m.cantidadBultos);
    monto(o, "pesoBultos", m.pesoBultos);
    return m;
}

// Stores each section as soon as it is complete, so the order of the calls decides what a failed
// read still returns. If the third item throws, the "caratula", documents, complementary data and
// "bultos" are kept, while the items, including the first two, and the means of transport are not
// set.
void leeDeclaracion(const QJsonObject& d, TDatDec& dec) {
    const QJsonObject caratula = objeto(d, "caratula");
    // The JSON object is obtained first, so when that throws no blank section is stored. The
    // section must then be set before it is filled, because the next line dereferences
    // dec.Caratula. "bultos" below follows the same order.
    dec.SetCaratula(TCaratulaDec{});
    leeCaratula(caratula, *dec.Caratula);
    dec.SetDocumentos(leeDocumentos(d));
    dec.SetInfoComp(leeInfoComp(d));
    const QJsonObject bultos = objeto(d, "bultos");
    dec.SetBultos(TBultoDec{});
    leeBultos(bultos, *dec.Bultos);

    const QString nombreItems = QStringLiteral("items");
    const QJsonArray items = arreglo(d, nombreItems);
    QList<TItemDec> lista;
    lista.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        lista.append(leeItem(elemento(items, i, nombreItems)));
    // Items are stored in one step after the loop, so the declaration holds either all of them or
    // none; the means of transport below are handled alike.
    dec.SetItems(std::move(lista));

    const QString nombreTransportes = QStringLiteral("transportes");
    const QJsonArray transportes = arreglo(d, nombreTransportes);
    QList<TItemMedioTransporte> medios;
    for (qsizetype i = 0; i < transportes.size(); ++i)
        medios.append(leeTransporte(elemento(transportes, i, nombreTransportes)));
    dec.SetMediosTransporte(std::move(medios));
}

} // namespace

// Returns none without a message when raiz finds no JSON object. On an Error the message is shown
// and the result is returned as it stands, so a value in the result does not prove that the whole
// file was read. Exceptions of other types pass through to the caller.
std::optional<TDatDec> LeeDECDAT(const QByteArray& bytes) {
    std::optional<TDatDec> resultado;
    try {
        // The program's own writer writes UTF-8 without a byte-order mark.
        const std::optional<QJsonObject> raizJson = raiz(decodifica(bytes, true));
        if (!raizJson)
            return std::nullopt;
        const QJsonObject declaracion = objeto(*raizJson, "declaracion");
        // From here on a failure returns a partial declaration; before it, when "declaracion"
        // cannot be obtained, the result is still none.
        resultado.emplace();
        leeDeclaracion(declaracion, *resultado);
    } catch (const Error& e) {
        lectura::muestraFallo(kTituloErrorDecDat, e.message());
    }
    return resultado;
}

// Reports only a file that could not be read, naming it in the message. Everything about the
// content, including its messages and partial results, is left to LeeDECDAT.
std::optional<TDatDec> LoadDecFromDECDAT(const QString& AFileName) {
    const std::optional<QByteArray> bytes = lectura::leeArchivo(AFileName);
    if (!bytes) {
        lectura::muestraFallo(kTituloErrorDecDat,
                              QStringLiteral("No se puede abrir el archivo \"%1\".").arg(AFileName));
        return std::nullopt;
    }
    return LeeDECDAT(*bytes);
}

} // namespace qbx
