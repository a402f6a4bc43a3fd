/*
 * Turns a declaration held in memory into one of four outputs: a container stream, a UTF-8 JSON
 * document, a flat Latin-1 XML or the XML answer to a broker. GuardaDec chooses by Tipo. For the
 * last three a builder first assembles the complete text in memory and only then is it written, so
 * an error while building leaves the stream untouched. The builders only append, so the order of
 * calls is the order of the document, and every opened block has to be closed by the same
 * function. Code descriptions come from a reference store that may be null.
 */
#include "qbx_escritor_dec.h"

#include "dm_PluvexDec.h"
#include "dm_Referencias.h"
#include "qbx_datdec_stream.h"
#include "qbx_dates.h"
#include "qbx_escritura.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"
#include "qbx_texts.h"

#include <QtCore/QIODevice>

#include <map>

namespace qbx {

using namespace escritura;

namespace {

// ---- lookups ----

QString conDescripcion(const QString& codigo, const QString& descripcion) {
    // The separator is added even when there is nothing to follow it: code "705" without a
    // description gives "705 - ". A reader that wants the bare code has to cut at the separator.
    return codigo + QStringLiteral(" - ") + descripcion;
}

// Without a reference store the description is empty rather than an error, so a declaration can
// still be written. The two lookups below keep the same rule.
QString descDocumento(TdmReferencias* r, const QString& c) {
    return r ? r->BuscaDescDocumento(c) : QString();
}
QString descDatoSup(TdmReferencias* r, const QString& c) {
    return r ? r->BuscaDescDatoSup(c, true) : QString();
}
QString descVentaja(TdmReferencias* r, const QString& c) {
    return r ? r->BuscaDescVentaja(c) : QString();
}

// Keeps "not given" apart from zero: an absent value becomes empty text, while a stored 0 still
// goes through forma and comes out as a number.
QString opt(const std::optional<TDouble>& v, QString (*forma)(double)) {
    return v ? forma(v->Valor) : QString();
}

// ---- DECDAT ----

void documentosJson(Json& j, const QList<TDocumento>& docs, TdmReferencias* r) {
    // Serves both the declaration and each item, so the caller must have the owning object open.
    // An empty list still opens and closes the array, which keeps the key in the output.
    j.abreArreglo(u"documentos");
    for (const TDocumento& d : docs) {
        j.abreObjeto();
        j.valor(u"codDocumento", d.codDocumento);
        j.valor(u"descripcion", conDescripcion(d.codDocumento, descDocumento(r, d.codDocumento)));
        j.valor(u"referencia", d.referencia);
        j.valor(u"presencia", d.presencia);
        j.cierraObjeto();
    }
    j.cierraArreglo();
}

void infoCompJson(Json& j, const QList<TInfoComp>& info, TdmReferencias* r) {
    // Same contract as documentosJson: the array belongs to whichever object is open, the header's
    // or an item's.
    j.abreArreglo(u"datos_complementarios");
    for (const TInfoComp& d : info) {
        j.abreObjeto();
        j.valor(u"codDatoComp", d.codDatoComp);
        j.valor(u"descripcion", conDescripcion(d.codDatoComp, descDatoSup(r, d.codDatoComp)));
        j.valor(u"valor", d.valor);
        j.cierraObjeto();
    }
    j.cierraArreglo();
}

void caratulaJson(Json& j, const TCaratulaDec& c) {
    j.abreObjeto(u"caratula");
    j.valor(u"regimen", c.regimen);
    j.valor(u"aduana", c.aduana);
    j.valor(u"indModalidadEspecial", c.indModalidadEspecial);
    j.valor(u"rucImpoExpo", c.rucImpoExpo);
    // No field of the record feeds this key, nor isFauca and idFauca below; they are passed an
    // empty value to hold their place in the layout.
    j.valor(u"descripcionImpoExpo", {});
    j.valor(u"manifiestoCourrier", c.manifiestoCourrier);
    j.valor(u"docDestProv", c.docDestProv);
    j.valor(u"nomDestProv", c.nomDestProv);
    j.valor(u"domDestProv", c.domDestProv);
    j.valor(u"nroPreimpreso", c.nroPreimpreso);
    j.valor(u"isFauca", {});
    j.valor(u"idFauca", {});
    j.valor(u"aduanaIngSal", c.aduanaIngSal);
    j.valor(u"paisOrigen", c.paisOrigen);
    j.valor(u"paisProcDestino", c.paisProcDestino);
    j.valor(u"pesoBruto", f4(c.pesoBruto));
    j.valor(u"cantidadBultos", f4(c.cantidadBultos));
    j.valor(u"claseBultos", c.claseBultos);
    j.valor(u"canItems", n(c.canItems));
    j.valor(u"comentario", c.comentario);
    j.valor(u"entFinancieraMed", c.entFinancieraMed);
    j.valor(u"condicionEntrega", c.condicionEntrega);
    j.valor(u"divisaFactura", c.divisaFactura);
    j.valor(u"totalFactura", f2(c.totalFactura));
    j.valor(u"cotDivFactura", f4(c.cotDivFactura));
    j.valor(u"divisaFlete", c.divisaFlete);
    j.valor(u"totalFlete", f2(c.totalFlete));
    j.valor(u"divisaSeguro", c.divisaSeguro);
    j.valor(u"totalSeguro", f2(c.totalSeguro));
    j.valor(u"totalOGastos", f4(c.totalOGastos));
    j.valor(u"totalAlmacenaje", f4(c.totalAlmacenaje));
    j.valor(u"formaPagoFac", c.formaPagoFac);
    // Zero or less is passed as empty text, so a rate of 0 does not appear as a number here.
    // caratulaXml formats the same field without this test.
    j.valor(u"porcInteresFac", c.porcInteresFac > 0 ? f4(c.porcInteresFac) : QString());
    j.valor(u"motivoSusp", c.motivoSusp);
    // A term counts from 1 up: 30 is written as a number, 0 as empty text.
    j.valor(u"plazo", c.plazo >= 1 ? n(c.plazo) : QString());
    j.valor(u"depAlmacenamiento", c.depAlmacenamiento);
    j.valor(u"aduanaTransitoDest", c.aduanaTransitoDest);
    j.valor(u"depositoTransitoDest", c.depositoTransitoDest);
    j.valor(u"rutaTransito", c.rutaTransito);
    j.cierraObjeto();
}

// Writes one element of the "items" array, so that array must be open. The item's documents,
// complementary data and advantages are nested inside its object, which is why the object is
// closed only after all three.
void itemJson(Json& j, const TItemDec& i, TdmReferencias* r) {
    j.abreObjeto();
    j.valor(u"nroItem", n(i.nroItem));
    j.valor(u"tipoItem", i.tipoItem);
    j.valor(u"posArancelaria", i.posArancelaria);
    j.valor(u"tituloCourrier", i.tituloCourrier);
    j.valor(u"idMatrizInsumos", i.idMatrizInsumos);
    // Item numbers are taken as real from 1 up, so 0 means no associated item and gives empty
    // text. The item to cancel follows the same rule.
    j.valor(u"nroItemAsoc", i.nroItemAsoc >= 1 ? n(i.nroItemAsoc) : QString());
    j.valor(u"decACancelar", i.decACancelar);
    j.valor(u"nroItemACancelar", i.nroItemACancelar >= 1 ? n(i.nroItemACancelar) : QString());
    // The optional quantities and amounts go through opt, so a missing one keeps its key with an
    // empty value instead of a misleading zero.
    j.valor(u"pesoNeto", opt(i.pesoNeto, f4));
    j.valor(u"pesoBruto", opt(i.pesoBruto, f4));
    j.valor(u"cantBultos", opt(i.cantBultos, f4));
    j.valor(u"paisOrigen", i.paisOrigen);
    j.valor(u"paisProcDestino", i.paisProcDestino);
    j.valor(u"paisAdquisicion", i.paisAdquisicion);
    j.valor(u"estadoMercancia", i.estadoMercancia);
    j.valor(u"uniComercial", i.uniComercial);
    j.valor(u"cantComercial", opt(i.cantComercial, f4));
    j.valor(u"uniEstadistica", i.uniEstadistica);
    j.valor(u"cantEstadistica", opt(i.cantEstadistica, f4));
    j.valor(u"importeFOB", opt(i.importeFOB, f2));
    j.valor(u"importeFlete", opt(i.importeFlete, f2));
    j.valor(u"importeSeguro", opt(i.importeSeguro, f2));
    j.valor(u"importeOGastos", opt(i.importeOGastos, f2));
    j.valor(u"importeAlmacenaje", opt(i.importeAlmacenaje, f2));
    j.valor(u"ajusteAIncluir", opt(i.ajusteAIncluir, f2));
    j.valor(u"ajusteADeducir", opt(i.ajusteADeducir, f2));
    j.valor(u"descripcion", i.descripcion);
    j.valor(u"comentario", i.comentario);
    j.valor(u"cuotaArancelaria", i.cuotaArancelaria);
    j.valor(u"nroResolucion", i.nroResolucion);
    j.valor(u"convenioPerfActivo", i.convenioPerfActivo);
    j.valor(u"nroExoneracionAdu", i.nroExoneracionAdu);
    documentosJson(j, i.Documentos, r);
    infoCompJson(j, i.InfoComp, r);
    // Written even for an item without advantages, as an empty array.
    j.abreArreglo(u"ventajas");
    for (const TVentaja& v : i.Ventajas) {
        j.abreObjeto();
        j.valor(u"codVentaja", v.codVentaja);
        j.valor(u"descripcion", conDescripcion(v.codVentaja, descVentaja(r, v.codVentaja)));
        j.cierraObjeto();
    }
    j.cierraArreglo();
    j.cierraObjeto();
}

// Weights and counts here are plain numbers, not optionals, so they are formatted whatever their
// value; a zero is not turned into empty text as it is for an item's references.
void transporteJson(Json& j, const TItemMedioTransporte& m) {
    j.abreObjeto();
    j.valor(u"matriculaTransporte", m.matriculaTransporte);
    j.valor(u"nroEjesTransporte", n(m.nroEjesTransporte));
    j.valor(u"pesoTransporteKg", g(m.pesoTransporteKg));
    j.valor(u"transportista", m.transportista);
    j.valor(u"nroContenedor", m.nroContenedor);
    j.valor(u"nroPrecinto", m.nroPrecinto);
    j.valor(u"marcaTransporte", m.marcaTransporte);
    j.valor(u"motorTransporte", m.motorTransporte);
    j.valor(u"chasisTransporte", m.chasisTransporte);
    j.valor(u"matriculaRemolque", m.matriculaRemolque);
    j.valor(u"nroEjesRemolque", n(m.nroEjesRemolque));
    j.valor(u"pesoRemolqueKg", g(m.pesoRemolqueKg));
    j.valor(u"nombreConductor", m.nombreConductor);
    j.valor(u"docConductor", m.docConductor);
    j.valor(u"paisConductor", m.paisConductor);
    j.valor(u"licenciaConductor", m.licenciaConductor);
    j.valor(u"cantidadBultos", g(m.cantidadBultos));
    j.valor(u"pesoBultos", g(m.pesoBultos));
    j.cierraObjeto();
}

// The object keeps the same shape with or without package data: when b is absent, the three texts
// are empty and "lineas" is an empty array. A reader need not test for a missing key.
void bultosJson(Json& j, const std::optional<TBultoDec>& b) {
    j.abreObjeto(u"bultos");
    j.valor(u"manifiesto", b ? b->manifiesto : QString());
    j.valor(u"tituloTransporte", b ? b->tituloTransporte : QString());
    j.valor(u"cancelaGlobal", b ? b->cancelaGlobal : QString());
    j.abreArreglo(u"lineas");
    // The loop needs its own test because the array is opened before it is known whether there are
    // lines to read.
    if (b) {
        for (const TLineaBultoDec& l : b->Lineas) {
            j.abreObjeto();
            j.valor(u"nroLinea", n(l.nroLinea));
            j.valor(u"cantAfectada", n(l.cantAfectada));
            j.valor(u"pesoAfectado", f4(l.pesoAfectado));
            j.cierraObjeto();
        }
    }
    j.cierraArreglo();
    j.cierraObjeto();
}

// ---- DAT-DEC ----

class Elementos {
public:
    // An empty value gives the short form, so "aduana" without text becomes <aduana/>, while
    // "0011" becomes <aduana>0011</aduana>. The element is present either way.
    void e(QStringView nombre, QStringView valor) {
        if (valor.isEmpty()) {
            vacio(nombre);
            return;
        }
        m_t += u'<';
        m_t += nombre;
        m_t += u'>';
        // The code page given here has to agree with the one DatDecXmlBytes encodes with and with
        // the encoding named in the XML prolog; change all three together.
        m_t += escapaXml(valor, CodePage::Latin1);
        cierra(nombre);
    }
    // For free text, which travels as a CDATA section instead of being escaped. There is no test
    // for empty text, so this form does not fall back to the short tag.
    void c(QStringView nombre, QStringView valor) {
        m_t += u'<';
        m_t += nombre;
        m_t += u'>';
        m_t += cdata(valor, CodePage::Latin1);
        cierra(nombre);
    }
    // An absent value writes no element at all, unlike e, which would leave an empty one. A stored
    // 0 is present and is written.
    void opcional(QStringView nombre, const std::optional<TDouble>& v, QString (*forma)(double)) {
        if (v)
            e(nombre, forma(v->Valor));
    }
    // Open names are not remembered, so nothing checks the nesting: each call needs a later cierra
    // with exactly the same name.
    void abre(QStringView nombre) {
        m_t += u'<';
        m_t += nombre;
        m_t += u'>';
    }
    void cierra(QStringView nombre) {
        m_t += u"</";
        m_t += nombre;
        m_t += u'>';
    }
    // Gives write access to the buffer itself, which DatDecXmlBytes uses for the prolog and the
    // closing line break.
    QString& texto() { return m_t; }

private:
    void vacio(QStringView nombre) {
        m_t += u'<';
        m_t += nombre;
        m_t += u"/>";
    }
    QString m_t;
};

// Codes and numbers go through e and free text such as names, addresses and comments through c. A
// new field has to be put on the right side of that split. Every element is written, empty or not.
void caratulaXml(Elementos& x, const TCaratulaDec& c) {
    x.abre(u"CARATULA");
    x.e(u"regimen", c.regimen);
    x.e(u"aduana", c.aduana);
    // The declarant's id and, below, rucEmpresa are carried in this format only; caratulaJson
    // leaves them out.
    x.e(u"idDeclarante", n(c.idDeclarante));
    x.e(u"manifiestoCourrier", c.manifiestoCourrier);
    x.e(u"rucImpoExpo", c.rucImpoExpo);
    x.e(u"rucEmpresa", c.rucEmpresa);
    x.e(u"docDestProv", c.docDestProv);
    x.c(u"nomDestProv", c.nomDestProv);
    x.c(u"domDestProv", c.domDestProv);
    x.e(u"nroPreimpreso", c.nroPreimpreso);
    x.e(u"aduanaIngSal", c.aduanaIngSal);
    x.e(u"paisOrigen", c.paisOrigen);
    x.e(u"paisProcDestino", c.paisProcDestino);
    x.e(u"pesoBruto", f4(c.pesoBruto));
    x.e(u"cantidadBultos", f4(c.cantidadBultos));
    x.e(u"claseBultos", c.claseBultos);
    x.e(u"canItems", n(c.canItems));
    x.c(u"comentario", c.comentario);
    x.c(u"entFinancieraMed", c.entFinancieraMed);
    x.e(u"condicionEntrega", c.condicionEntrega);
    x.e(u"divisaFactura", c.divisaFactura);
    x.e(u"totalFactura", f2(c.totalFactura));
    x.e(u"cotDivFactura", f4(c.cotDivFactura));
    x.e(u"divisaFlete", c.divisaFlete);
    x.e(u"totalFlete", f2(c.totalFlete));
    x.e(u"divisaSeguro", c.divisaSeguro);
    x.e(u"totalSeguro", f2(c.totalSeguro));
    // The element is named importeOGastos although the field and the JSON key are totalOGastos;
    // the amount is the same.
    x.e(u"importeOGastos", f4(c.totalOGastos));
    x.e(u"totalAlmacenaje", f4(c.totalAlmacenaje));
    x.e(u"formaPagoFac", c.formaPagoFac);
    x.e(u"porcInteresFac", f4(c.porcInteresFac));
    x.e(u"motivoSusp", c.motivoSusp);
    x.e(u"plazo", n(c.plazo));
    x.e(u"depAlmacenamiento", c.depAlmacenamiento);
    x.e(u"aduanaTransitoDest", c.aduanaTransitoDest);
    x.e(u"depositoTransitoDest", c.depositoTransitoDest);
    x.e(u"rutaTransito", c.rutaTransito);
    x.cierra(u"CARATULA");
}

// Writes an item as a run of sibling blocks instead of a tree: ITEMS first, then its documents,
// data and advantages. The mixed capitals in the element names matter, since XML names are case
// sensitive.
void itemXml(Elementos& x, const TItemDec& i, TdmReferencias* r) {
    x.abre(u"ITEMS");
    x.e(u"nroItem", n(i.nroItem));
    x.e(u"tipoItem", i.tipoItem);
    x.e(u"PosArancelaria", i.posArancelaria);
    x.c(u"Descripcion", i.descripcion);
    x.e(u"IdMatrizInsumos", i.idMatrizInsumos);
    // The number is passed on without the "from 1 up" test that itemJson applies, and so is
    // NroItemACancelar.
    x.e(u"NroItemAsoc", n(i.nroItemAsoc));
    x.e(u"DecACancelar", i.decACancelar);
    x.e(u"NroItemACancelar", n(i.nroItemACancelar));
    x.opcional(u"PesoNeto", i.pesoNeto, f4);
    x.opcional(u"PesoBruto", i.pesoBruto, f4);
    x.opcional(u"CantBultos", i.cantBultos, f4);
    x.e(u"paisOrigen", i.paisOrigen);
    x.e(u"paisProcDestino", i.paisProcDestino);
    x.e(u"piasAdquisicion", i.paisAdquisicion);
    x.e(u"EstadoMercancia", i.estadoMercancia);
    x.e(u"uniComercial", i.uniComercial);
    x.opcional(u"CantComercial", i.cantComercial, f4);
    x.e(u"uniEstadistica", i.uniEstadistica);
    x.opcional(u"CantEstadistica", i.cantEstadistica, f4);
    x.e(u"tituloCourrier", i.tituloCourrier);
    x.opcional(u"ImporteFob", i.importeFOB, f2);
    x.opcional(u"importeFlete", i.importeFlete, f2);
    x.opcional(u"ImporteSeguro", i.importeSeguro, f2);
    x.opcional(u"ImporteOGastos", i.importeOGastos, f2);
    x.opcional(u"ImporteAlmacenaje", i.importeAlmacenaje, f2);
    x.opcional(u"AjusteAIncluir", i.ajusteAIncluir, f2);
    x.opcional(u"AjusteADeducir", i.ajusteADeducir, f2);
    x.c(u"Comentario", i.comentario);
    x.e(u"CuotaArancelaria", i.cuotaArancelaria);
    x.e(u"nroResolucion", i.nroResolucion);
    x.e(u"ConvenioPerfActivo", i.convenioPerfActivo);
    x.e(u"NroExoneracionAdu", i.nroExoneracionAdu);
    x.cierra(u"ITEMS");
    // ITEMS is already closed, so the repeated nroItem is the only link from the blocks below to
    // their item. An item with two documents and one advantage gives one ITEMS, two DOCITEMS and
    // one VENTITEMS, all with the same number.
    const QString nro = n(i.nroItem);
    for (const TDocumento& d : i.Documentos) {
        x.abre(u"DOCITEMS");
        x.e(u"nroItem", nro);
        x.e(u"codDocumento", d.codDocumento);
        x.c(u"referencia", d.referencia);
        x.e(u"presencia", d.presencia);
        x.cierra(u"DOCITEMS");
    }
    for (const TInfoComp& d : i.InfoComp) {
        x.abre(u"INFOITEMS");
        x.e(u"nroItem", nro);
        x.e(u"codDatoComp", d.codDatoComp);
        x.c(u"valor", d.valor);
        x.cierra(u"INFOITEMS");
    }
    for (const TVentaja& v : i.Ventajas) {
        x.abre(u"VENTITEMS");
        x.e(u"nroItem", nro);
        // This element carries the code joined to its description, not the bare code, which is why
        // itemXml needs the reference store.
        x.e(u"codVentaja", conDescripcion(v.codVentaja, descVentaja(r, v.codVentaja)));
        x.cierra(u"VENTITEMS");
    }
}

// ---- broker answer ----

QString valorDe(const QString& datos, const QString& nombre) {
    // Values for the broker that have no field of their own are kept by name in one text,
    // DatosAdicionales. Lists are flattened there into a count and names ending in an index.
    return ObtieneValorDeTexto(datos, nombre);
}

// A count value; empty or not a whole number counts nothing.
int cuentaDe(const QString& datos, const QString& nombre) {
    bool ok = false;
    // Blanks around the number are accepted, so " 3 " counts 3, while "2.5" fails and counts 0. A
    // negative number is returned as it is and simply gives the callers' loops no turns.
    const int v = valorDe(datos, nombre).trimmed().toInt(&ok);
    return ok ? v : 0;
}

QString fechaHoraZ(TDateTime v) {
    const QDateTime dt = toQDateTime(v);
    // The quoted T and Z are literal characters of the pattern, and zzz adds three digits of
    // milliseconds, so half past two in the afternoon ends in T14:30:00.000Z.
    return dt.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

// Raises an error where plain floating-point division would give infinity or NaN, which must not
// reach the output as a number. The error leaves RespuestaB2TBytes, so one zero divisor means no
// answer is written at all.
double divide(double a, double b) {
    if (b == 0)
        throw Error(QStringLiteral("División por cero."));
    return a / b;
}

// Shared by the register date and the stored events, so that all dates in the answer have one
// format.
void evento(Lineas& l, QStringView tipo, TDateTime fecha) {
    l.abre(u"declarationEvent");
    l.elemento(u"eventType", tipo);
    l.elemento(u"eventDateTime", fechaHoraZ(fecha));
    l.cierra(u"declarationEvent");
}

// Expands a flattened list into one block per entry. The names are prefix, suffix and index,
// counted from 0: a count of 2 with prefix "iIE_" and suffix "Name" reads iIE_Name0 and iIE_Name1.
void entidades(Lineas& l, QStringView bloque, const QString& datos, const QString& cuenta, const QString& prefijo,
               const QStringList& sufijos) {
    // Paired by position with sufijos, which must therefore hold at least these nine entries in
    // the same order. Adding an element here means extending both calls too.
    static const QStringList kElementos = {
        QStringLiteral("entityType"),    QStringLiteral("entityReferenceCode"), QStringLiteral("entityName"),
        QStringLiteral("entityCountry"), QStringLiteral("entityAddress"),       QStringLiteral("entityCity"),
        QStringLiteral("entityState"),   QStringLiteral("entityPostalCode"),    QStringLiteral("entityPhone")};
    const int total = cuentaDe(datos, cuenta);
    for (int i = 0; i < total; ++i) {
        l.abre(bloque);
        for (qsizetype k = 0; k < kElementos.size(); ++k)
            l.elemento(kElementos[k], valorDe(datos, prefijo + sufijos[k] + QString::number(i)));
        l.cierra(bloque);
    }
}

// The same three elements serve the declaration, the item and the product; only the name of the
// enclosing block changes. The currency is just a label: valor is not converted.
void gasto(Lineas& l, QStringView bloque, QStringView tipo, double valor, QStringView divisa) {
    l.abre(bloque);
    l.elemento(u"expenseType", tipo);
    l.elemento(u"expenseValue", g(valor));
    l.elemento(u"expenseCurrency", divisa);
    l.cierra(bloque);
}

// Writes one tax line of an item with its base and rate. It is called twice per tax, once for the
// item and once for its product, with a different block name. The currency is always given as HNL.
void impuestoItem(Lineas& l, QStringView bloque, const TItemTribDec& t) {
    l.abre(bloque);
    l.elemento(u"dutyType", t.concepto);
    l.elemento(u"dutyValue", g(t.importe));
    l.elemento(u"dutyCurrency", u"HNL");
    l.elemento(u"dutyBasisOfCalculus", g(t.baseImponible));
    l.elemento(u"dutyPercentage", g(t.tasa));
    l.cierra(bloque);
}

// Keeps an empty name and value pair in place for a block that has no data to offer. The lines are
// written raw, so the pair appears as opening and closing tags.
void flexVacio(Lineas& l, QStringView bloque) {
    l.abre(bloque);
    l.linea(u"<flexFieldName></flexFieldName>");
    l.linea(u"<flexFieldValue></flexFieldValue>");
    l.cierra(bloque);
}

// Writes an item and, nested in it, its single product, which repeats much of the same data under
// other names. numero is the order number chosen by RespuestaB2TBytes and can differ from nroItem;
// it is used for both sequence numbers.
void itemB2T(Lineas& l, const TItemDec& it, qint32 numero, const TCaratulaDec& c) {
    const QString& datos = it.DatosAdicionales;
    const QString nro = n(numero);
    l.abre(u"declarationItem");
    l.elemento(u"declarationItemSequenceNumber", nro);
    // The tariff code goes out without dots, so "8471.30.00" becomes "84713000". The copy is
    // needed because remove changes the string it is called on and the item is const.
    l.elemento(u"declarationItemHTS", QString(it.posArancelaria).remove(u'.'));
    l.elemento(u"declarationItemHTSDescription", it.descripcion);
    // Here, as with the other optional figures of the item, an absent value leaves the element
    // out.
    if (it.cantEstadistica)
        l.elemento(u"declarationItemStatisticalQuantity", g(it.cantEstadistica->Valor));
    l.elemento(u"declarationItemStatisticalUnity", it.uniEstadistica);
    l.elemento(u"declarationItemIncoterm", c.condicionEntrega);
    l.elemento(u"declarationItemCurrency", c.divisaFactura);
    entidades(l, u"declarationItemEntity", datos, QStringLiteral("iIECount"), QStringLiteral("iIE_"),
              {QStringLiteral("Type"), QStringLiteral("ReferenceCode"), QStringLiteral("Name"),
               QStringLiteral("Country"), QStringLiteral("Address"), QStringLiteral("City"), QStringLiteral("State"),
               QStringLiteral("PostalCode"), QStringLiteral("Phone")});
    if (it.importeFOB)
        l.elemento(u"declarationItemFOBValue", g(it.importeFOB->Valor));
    if (it.importeFlete)
        gasto(l, u"declarationItemExpense", u"Collect Freight", it.importeFlete->Valor, c.divisaFlete);
    if (it.importeSeguro)
        gasto(l, u"declarationItemExpense", u"Insurance", it.importeSeguro->Valor, c.divisaSeguro);
    // Adds whichever of the four amounts are present: FOB 100, freight 10, no insurance and other
    // expenses 5 give 115. An absent amount counts as zero, and the total is reused in the product
    // block.
    double cif = 0;
    // The list holds pointers to the optionals, so nothing is copied; *v is the optional itself
    // and has to be tested before its value is read.
    for (const auto* v : {&it.importeFOB, &it.importeFlete, &it.importeSeguro, &it.importeOGastos}) {
        if (*v)
            cif += (*v)->Valor;
    }
    l.elemento(u"declarationItemCIFValue", g(cif));
    // An item that has not been assessed has neither a customs value nor taxes, so both are left
    // out together.
    if (it.Liquidacion) {
        l.elemento(u"declarationItemCustomsValue", g(it.Liquidacion->valorAduana));
        for (const TItemTribDec& t : it.Liquidacion->Tributos)
            impuestoItem(l, u"declarationItemDuty", t);
    }
    if (it.pesoNeto)
        l.elemento(u"declarationItemNetWeight", g(it.pesoNeto->Valor));
    if (it.pesoBruto)
        l.elemento(u"declarationItemGrossWeigth", g(it.pesoBruto->Valor));

    l.abre(u"declarationItemProduct");
    l.elemento(u"productReferenceCode", valorDe(datos, QStringLiteral("invoiceItemReferenceCode")));
    l.elemento(u"productReferenceCodeKit", valorDe(datos, QStringLiteral("invoiceItemReferenceKit")));
    l.elemento(u"productSequenceNumber", nro);
    l.elemento(u"productPartNumber", valorDe(datos, QStringLiteral("invoiceItemPartNumber")));
    l.elemento(u"productDescription", it.descripcion);
    if (it.cantComercial)
        l.elemento(u"productQuantity", g(it.cantComercial->Valor));
    // The unit figure needs quantity and FOB, the total only FOB. With a quantity present, an FOB
    // stored as 0 makes divide throw.
    if (it.importeFOB) {
        // Quantity over value, as the broker system has always received it.
        if (it.cantComercial)
            l.elemento(u"productUnityFOBValue",
                       g(TruncaDoble2(2, divide(it.cantComercial->Valor, it.importeFOB->Valor))));
        l.elemento(u"productTotalFOBValue", g(it.importeFOB->Valor));
    }
    if (it.importeFlete)
        gasto(l, u"productExpense", u"Collect Freight", it.importeFlete->Valor, c.divisaFlete);
    if (it.importeSeguro)
        gasto(l, u"productExpense", u"Insurance", it.importeSeguro->Valor, c.divisaSeguro);
    // cif is the divisor, so an item with a commercial quantity must have a CIF total other than
    // 0; otherwise divide throws and the answer is abandoned.
    if (it.cantComercial)
        l.elemento(u"productUnityCIFValue", g(divide(it.cantComercial->Valor, cif)));
    l.elemento(u"productCIFValue", g(cif));
    if (it.Liquidacion) {
        double suma = 0;
        for (const TItemTribDec& t : it.Liquidacion->Tributos)
            suma += t.importe;
        l.elemento(u"productCustomsValue", g(suma));
        for (const TItemTribDec& t : it.Liquidacion->Tributos)
            impuestoItem(l, u"productDuty", t);
    }
    // The total weight is written whenever it is known; the unit weight also needs a commercial
    // quantity. The gross weight below follows the same pattern, and each weight must be other
    // than 0 when there is a quantity.
    if (it.pesoNeto) {
        if (it.cantComercial)
            l.elemento(u"productUnityNetWeight", g(divide(it.cantComercial->Valor, it.pesoNeto->Valor)));
        l.elemento(u"productNetWeight", g(it.pesoNeto->Valor));
    }
    if (it.pesoBruto) {
        if (it.cantComercial)
            l.elemento(u"productUnityGrossWeight", g(divide(it.cantComercial->Valor, it.pesoBruto->Valor)));
        l.elemento(u"productGrossWeight", g(it.pesoBruto->Valor));
    }
    // Free name and value pairs of the product, flattened like the entities: the first pair is
    // iIFF_Name0 and iIFF_Value0. With no count, no block is written.
    const int flex = cuentaDe(datos, QStringLiteral("iIFFCount"));
    for (int i = 0; i < flex; ++i) {
        l.abre(u"productFlexField");
        l.elemento(u"flexFieldName", valorDe(datos, QStringLiteral("iIFF_Name") + QString::number(i)));
        l.elemento(u"flexFieldValue", valorDe(datos, QStringLiteral("iIFF_Value") + QString::number(i)));
        l.cierra(u"productFlexField");
    }
    l.cierra(u"declarationItemProduct");
    // Belongs to the item, not the product, so it must come after the product is closed.
    flexVacio(l, u"declarationItemFlexField");
    l.cierra(u"declarationItem");
}

// Adds the payment and release dates kept in the store to the answer. They are optional: a missing
// store or a declaration without stored events adds nothing.
void eventosB2T(Lineas& l, const TDatDec& d, TdmPluvexDec* store) {
    if (!store)
        return;
    // A failure here ends the event blocks; the answer goes on without the rest.
    try {
        // Events are looked up by the declaration's year and number, not by its registration id.
        const std::optional<TEvtDuaResp> eventos = store->LeeEventosDec(d.AnioId, d.NroId);
        if (!eventos)
            return;
        // Events keep their stored order. Only two types have a counterpart in the answer, matched
        // by their exact text; any other is skipped, and a repeated type gives a repeated block.
        for (const TEventos& e : eventos->Eventos) {
            QStringView tipo;
            if (e.tipoEvento == u"REGISTRO DE PAGO")
                tipo = u"Payment Date";
            else if (e.tipoEvento == u"AUTORIZACION DE LEVANTE O RETIRO")
                tipo = u"Release Date";
            else
                continue;
            // The stored date is text, so it is parsed here, inside the try: an error thrown for
            // one event keeps the blocks already written but also skips the events after it.
            evento(l, tipo, StringToFechaHora(e.fechaEvento));
        }
    } catch (const Error&) {
    }
}

} // namespace

// Everything sits under one "declaracion" object. Items and transports are written as array
// elements, so the arrays have to be opened and closed around the loops here.
QByteArray DecDatBytes(const TDatDec& d, TdmReferencias* r) {
    Json j;
    j.abreObjeto();
    j.abreObjeto(u"declaracion");
    // A declaration without header data still gets a complete "caratula" object, filled from a
    // default record. DatDecXmlBytes instead returns nothing in that case.
    caratulaJson(j, d.Caratula ? *d.Caratula : TCaratulaDec{});
    documentosJson(j, d.Documentos, r);
    infoCompJson(j, d.InfoComp, r);
    j.abreArreglo(u"items");
    for (const TItemDec& i : d.Items)
        itemJson(j, i, r);
    j.cierraArreglo();
    j.abreArreglo(u"transportes");
    for (const TItemMedioTransporte& m : d.MediosTransporte)
        transporteJson(j, m);
    j.cierraArreglo();
    bultosJson(j, d.Bultos);
    j.cierraObjeto();
    j.cierraObjeto();
    // JSON goes out as UTF-8, while both XML formats use Latin-1.
    return j.texto().toUtf8();
}

// Writes the header, packages, documents, data, transports and items as siblings directly under
// DAT-DEC. Without a caratula the result is an empty array, not an empty document.
QByteArray DatDecXmlBytes(const TDatDec& d, TdmReferencias* r) {
    if (!d.Caratula)
        return {};
    Elementos x;
    // This assigns instead of appending, so it has to come before the first abre or it would wipe
    // what was already written.
    x.texto() = QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1'?>");
    x.abre(u"DAT-DEC");
    caratulaXml(x, *d.Caratula);
    // Absent package data leaves the block out completely, where bultosJson would write an empty
    // one.
    if (d.Bultos) {
        x.abre(u"BULTOS");
        x.e(u"manifiesto", d.Bultos->manifiesto);
        x.e(u"tituloTransporte", d.Bultos->tituloTransporte);
        x.e(u"cancelaGlobal", d.Bultos->cancelaGlobal);
        x.cierra(u"BULTOS");
        // The lines follow BULTOS as siblings, not children, and need no key because a declaration
        // has at most one set of packages.
        for (const TLineaBultoDec& l : d.Bultos->Lineas) {
            x.abre(u"LINEAS");
            x.e(u"nroLinea", n(l.nroLinea));
            x.e(u"cantAfectada", n(l.cantAfectada));
            x.e(u"pesoAfectado", f4(l.pesoAfectado));
            x.cierra(u"LINEAS");
        }
    }
    // The header's documents have their own block name and no nroItem; that is what tells them
    // from the DOCITEMS of an item.
    for (const TDocumento& doc : d.Documentos) {
        x.abre(u"DOCUMENTOS");
        x.e(u"codDocumento", doc.codDocumento);
        x.c(u"referencia", doc.referencia);
        x.e(u"presencia", doc.presencia);
        x.cierra(u"DOCUMENTOS");
    }
    for (const TInfoComp& inf : d.InfoComp) {
        x.abre(u"INFOCOMP");
        x.e(u"codDatoComp", inf.codDatoComp);
        x.c(u"valor", inf.valor);
        x.cierra(u"INFOCOMP");
    }
    // Only the two plates and the driver's name go through CDATA here; the other texts are
    // escaped.
    for (const TItemMedioTransporte& m : d.MediosTransporte) {
        x.abre(u"MEDIO_TRANSPORTE");
        x.c(u"matriculaTransporte", m.matriculaTransporte);
        x.e(u"nroEjesTransporte", n(m.nroEjesTransporte));
        x.e(u"pesoTransporteKg", g(m.pesoTransporteKg));
        x.e(u"transportista", m.transportista);
        x.e(u"nroContenedor", m.nroContenedor);
        x.e(u"nroPrecinto", m.nroPrecinto);
        x.e(u"marcaTransporte", m.marcaTransporte);
        x.e(u"motorTransporte", m.motorTransporte);
        x.e(u"chasisTransporte", m.chasisTransporte);
        x.c(u"matriculaRemolque", m.matriculaRemolque);
        x.e(u"nroEjesRemolque", n(m.nroEjesRemolque));
        x.e(u"pesoRemolqueKg", g(m.pesoRemolqueKg));
        x.c(u"nombreConductor", m.nombreConductor);
        x.e(u"docConductor", m.docConductor);
        x.e(u"paisConductor", m.paisConductor);
        x.e(u"licenciaConductor", m.licenciaConductor);
        x.e(u"cantidadBultos", g(m.cantidadBultos));
        x.e(u"pesoBultos", g(m.pesoBultos));
        x.cierra(u"MEDIO_TRANSPORTE");
    }
    // itemXml writes each item followed at once by its dependent blocks, so the groups of
    // different items never mix.
    for (const TItemDec& i : d.Items)
        itemXml(x, i, r);
    x.cierra(u"DAT-DEC");
    x.texto() += u"\r\n";
    // Turns the text into bytes only once it is complete, in the encoding the prolog announces.
    return codifica(x.texto(), CodePage::Latin1);
}

// Builds the broker answer from three sources: the declaration's own fields, the values packed in
// DatosAdicionales, and the two stores of en, each of which may be null. An error thrown by divide
// passes through to the caller.
QByteArray RespuestaB2TBytes(const TDatDec& d, const EntornoEscritura& en) {
    // Without a caratula a default record stands in, so the elements fed by it are still written.
    const TCaratulaDec c = d.Caratula ? *d.Caratula : TCaratulaDec{};
    const QString& datos = d.DatosAdicionales;
    TdmReferencias* r = en.Referencias;
    Lineas l;
    l.linea(u"<?xml version='1.0' encoding='ISO-8859-1'?>");
    l.abre(u"Broker2Tessarn");
    l.abre(u"importDeclaration");
    l.elemento(u"declarationNumber", d.IdRegistro);
    l.elemento(u"declarationType", r ? r->BuscaDescRegimenAduanero(c.regimen) : QString());
    l.elemento(u"declarationCustomsHouse", r ? r->BuscaDescAduana(c.aduana) : QString());
    l.elemento(u"declarationProcessReferenceCode", valorDe(datos, QStringLiteral("WaybillReferenceCode")));
    l.elemento(u"declarationBrokerReferenceCode", valorDe(datos, QStringLiteral("waybillBrokerReference")));
    // A date of 0 marks a declaration that is not registered, as LeeDecJson leaves it, so no
    // register event is given.
    if (d.FechaRegistro > 0)
        evento(l, u"Register Date", d.FechaRegistro);
    eventosB2T(l, d, en.Declaraciones);
    // Only the three known letters are translated; an empty or different channel writes no
    // element.
    if (d.Canal == u"V")
        l.elemento(u"declarationChannel", u"VERDE");
    else if (d.Canal == u"R")
        l.elemento(u"declarationChannel", u"ROJO");
    else if (d.Canal == u"A")
        l.elemento(u"declarationChannel", u"AMARILLO");
    entidades(l, u"declarationEntity", datos, QStringLiteral("WaybillEntityCount"), QStringLiteral("WbE_entity"),
              {QStringLiteral("Type"), QStringLiteral("ReferenceCode"), QStringLiteral("Name"),
               QStringLiteral("Country"), QStringLiteral("Address"), QStringLiteral("City"), QStringLiteral("State"),
               QStringLiteral("PostalCode"), QStringLiteral("Phone")});
    l.elemento(u"declarationFOBValue", g(c.totalFactura));
    gasto(l, u"declarationExpense", u"Collect Freight", c.totalFlete, u"USD");
    gasto(l, u"declarationExpense", u"Insurance", c.totalSeguro, u"USD");
    // The four header totals are added as they stand: 1000, 100, 20 and 5 give 1125. It is not
    // derived from the items' CIF values.
    l.elemento(u"declarationCIFValue", g(c.totalFactura + c.totalFlete + c.totalSeguro + c.totalOGastos));
    l.elemento(u"declarationUSDRate", g(c.cotDivFactura));
    // Requires the declaration's own assessment, but the customs value is added up from the items:
    // 500 and 250 give 750. An item without an assessment adds nothing.
    if (d.Liquidacion) {
        double valorAduana = 0;
        for (const TItemDec& it : d.Items) {
            if (it.Liquidacion)
                valorAduana += it.Liquidacion->valorAduana;
        }
        l.elemento(u"declarationCustomsValue", g(valorAduana));
        // Header taxes are written here rather than by impuestoItem, because this block has no
        // base or rate.
        for (const TTribDec& t : d.Liquidacion->Tributos) {
            l.abre(u"declarationDuty");
            l.elemento(u"dutyType", t.concepto);
            l.elemento(u"dutyValue", g(t.importe));
            l.elemento(u"dutyCurrency", u"HNL");
            l.cierra(u"declarationDuty");
        }
    }
    l.elemento(u"declarationNetWeight", g(c.pesoBruto));
    l.elemento(u"declarationGrossWeigth", g(c.pesoBruto));

    // Items by their broker order number; a number that is no whole number, or taken already, drops
    // the item.
    std::map<qint32, const TItemDec*> orden;
    for (const TItemDec& it : d.Items) {
        // The item's own number is the fallback, used only when the field does not exist. A field
        // that exists but is empty fails the conversion and drops the item.
        qint32 numero = it.nroItem;
        if (it.ExisteValorCampo(QStringLiteral("ItemB2TOrder"))) {
            bool ok = false;
            numero = it.ObtieneValorCampo(QStringLiteral("ItemB2TOrder")).trimmed().toInt(&ok);
            if (!ok)
                continue;
        }
        // emplace keeps the first item under a number. With items 1, 2 and 3, where item 1 asks
        // for order 3, item 2 for "x" and item 3 has no field, only item 1 goes out, as number 3.
        // The pointers refer into d.Items, which stays unchanged meanwhile.
        orden.emplace(numero, &it);
    }
    // The map walks its keys in ascending order, so the items come out by order number, not by
    // their place in the declaration. Gaps in the numbering are kept.
    for (const auto& [numero, it] : orden)
        itemB2T(l, *it, numero, c);

    // Invoice numbers are another flattened list: a count of 2 reads IEIN0 and IEIN1.
    const int facturas = cuentaDe(datos, QStringLiteral("InEnCount"));
    for (int i = 0; i < facturas; ++i) {
        l.abre(u"declarationInvoices");
        l.elemento(u"invoicesNumber", valorDe(datos, QStringLiteral("IEIN") + QString::number(i)));
        l.cierra(u"declarationInvoices");
    }
    flexVacio(l, u"declarationFlexField");
    l.cierra(u"importDeclaration");
    l.cierra(u"Broker2Tessarn");
    return codifica(l.texto(), CodePage::Latin1);
}

// True means no error arose, not that bytes were written: a null stream or an XML request without
// a caratula also gives true. An Error is shown to the user and gives false; other exceptions pass
// through.
bool GuardaDec(QIODevice* AStream, const TDatDec& DatDec, bool Full, const QString& Tipo,
               const EntornoEscritura& Entorno) {
    if (!AStream)
        return true;
    try {
        // Tipo is compared exactly, capitals included, and a value outside the four branches
        // writes nothing.
        if (Tipo == u"IDF") {
            // The container keeps no operation record, so Full changes nothing in it.
            EscribeDatDecStream(*AStream, DatDec, true);
        } else if (Tipo == u"DECDAT") {
            // The argument is built in full before escribeTodo runs, so only a failure in the
            // writing itself can leave partial output. The same holds for the two XML branches.
            escribeTodo(*AStream, DecDatBytes(DatDec, Entorno.Referencias));
        } else if (Tipo == u"XML") {
            // Tested here so that an empty result is not written at all.
            if (DatDec.Caratula)
                escribeTodo(*AStream, DatDecXmlBytes(DatDec, Entorno.Referencias));
        } else if (Tipo == u"B2T.XML") {
            escribeTodo(*AStream, RespuestaB2TBytes(DatDec, Entorno));
        }
        return true;
    } catch (const Error& e) {
        MuestraError(e.message());
    }
    return false;
}

// Writes several declarations into one stream. Unlike GuardaDec it catches nothing and shows no
// message, so the caller has to handle an Error.
void GuardaDecs(QIODevice* AStream, const QList<TDatDec>& ADatDecs) {
    if (!AStream)
        return;
    EscribeDatDecsStream(*AStream, ADatDecs);
}

} // namespace qbx
