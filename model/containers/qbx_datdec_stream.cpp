/*
 * Turns a declaration into one flat run of fields and back. The write functions fill a
 * StreamWriter in memory in the order of the newest layout, and the device is touched once the
 * whole record or list is ready. The read functions take the fields in that same order and use the
 * stored version, passed down as v, to skip those that came later. Nothing in the data names a
 * field, so both halves must change together, and a new field needs a higher kVersionDatDec and
 * its own test of v. The list functions reuse the record code in its embedded form.
 */
#include "qbx_datdec_stream.h"

#include "qbx_binio.h"
#include "qbx_binstream.h"
#include "qbx_error.h"

#include <QtCore/QIODevice>

namespace qbx {

namespace {

constexpr char16_t kTag[] = u"TDATDEC";
constexpr char16_t kTagList[] = u"TDATDECS";
// The regimen that adds the export block to the header data. Writer and reader both test this
// value, and if they disagreed every field after the block would be read from the wrong place.
constexpr char16_t kRegimenExport[] = u"1100";

// Smallest stored size of one element of each array (in the oldest layout, which has the fewest
// fields), for the count checks.
constexpr qint64 kMinElement = 4;
// An item of version 1 with empty texts and lists: 12 amounts of 8 bytes (96), 16 text counts
// (64), 3 integers (12) and the 4 counts for documents, InfoComp, Ventajas and taxes (16) make
// 188. Fields added by later versions must not raise it, or valid old files would be refused.
constexpr qint64 kMinItem = 188;
// Two integers and a double: 4 + 4 + 8.
constexpr qint64 kMinLineaBulto = 16;
// Two empty texts and three doubles: 2 * 4 + 3 * 8.
constexpr qint64 kMinTributoItem = 32;
// Two empty texts and a double: 2 * 4 + 8.
constexpr qint64 kMinTributo = 16;
// An integer and an empty text: 4 + 4.
constexpr qint64 kMinMensaje = 8;

// ---- writing (the current layout) ----

void writeDocumentos(StreamWriter& w, const QList<TDocumento>& documentos) {
    w.cuenta(documentos.size());
    for (const TDocumento& d : documentos) {
        w.texto(d.codDocumento);
        w.texto(d.referencia);
        w.texto(d.referenciaNueva);
        w.texto(d.presencia);
        // Etiquetas and CantImagenes go before Imagen although they joined the layout after it;
        // readDocumentos expects them here.
        w.texto(d.Etiquetas);
        w.entero(d.CantImagenes);
        w.bytes(d.Imagen);
    }
}

// There is no marker for a missing header, so the caller must pass a record even when the
// declaration has none.
void writeCaratula(StreamWriter& w, const TCaratulaDec& c) {
    w.texto(c.regimen);
    w.texto(c.aduana);
    w.entero(c.idDeclarante);
    // The order inside the braces is the order on disk and must match the list in readCaratula.
    for (const QString* t : {&c.rucImpoExpo, &c.rucEmpresa, &c.manifiestoCourrier, &c.docDestProv, &c.nomDestProv,
                             &c.domDestProv, &c.nroPreimpreso, &c.aduanaIngSal, &c.paisOrigen, &c.paisProcDestino})
        w.texto(*t);
    w.doble(c.pesoBruto);
    w.doble(c.cantidadBultos);
    w.texto(c.claseBultos);
    // Stored as the record has it. readDatDec replaces it with the real number of items when there
    // are any.
    w.entero(c.canItems);
    w.texto(c.comentario);
    w.texto(c.entFinancieraMed);
    w.texto(c.condicionEntrega);
    w.texto(c.divisaFactura);
    w.doble(c.cotDivItems);
    w.texto(c.divisaItems);
    w.doble(c.totalFactura);
    w.doble(c.cotDivFactura);
    w.texto(c.divisaFlete);
    w.doble(c.totalFlete);
    w.texto(c.divisaSeguro);
    w.doble(c.totalSeguro);
    w.doble(c.totalOGastos);
    w.doble(c.totalAlmacenaje);
    w.texto(c.formaPagoFac);
    w.doble(c.porcInteresFac);
    w.texto(c.motivoSusp);
    w.entero(c.plazo);
    w.texto(c.depAlmacenamiento);
    w.texto(c.aduanaTransitoDest);
    w.texto(c.depositoTransitoDest);
    w.texto(c.rutaTransito);
    w.texto(c.indModalidadEspecial);
    // The reader decides from the regimen it has already read, so regimen has to be stored ahead
    // of this block. With another regimen these fields are not saved, even if they hold data.
    if (c.regimen == QStringView(kRegimenExport)) {
        for (const QString* t : {&c.NroFactura, &c.NroRegistro, &c.CodExportador, &c.NroLicencia, &c.TipoExp,
                                 &c.ModPago, &c.FormaPago, &c.PaisDestino})
            w.texto(*t);
        w.doble(c.FechaEmbarque);
        for (const QString* t : {&c.Redestino, &c.MedioTrans, &c.NombreDeclara, &c.NombreCertif, &c.PaisCertif})
            w.texto(*t);
    }
}

// The line count doubles as the presence flag: -1 means no record at all, while 0 means a record
// with its three texts and no lines.
void writeBultos(StreamWriter& w, const std::optional<TBultoDec>& bultos) {
    if (!bultos) {
        w.entero(-1);
        return;
    }
    w.cuenta(bultos->Lineas.size());
    w.texto(bultos->manifiesto);
    w.texto(bultos->tituloTransporte);
    w.texto(bultos->cancelaGlobal);
    for (const TLineaBultoDec& l : bultos->Lineas) {
        w.entero(l.nroLinea);
        w.entero(l.cantAfectada);
        w.doble(l.pesoAfectado);
    }
}

void writeItem(StreamWriter& w, const TItemDec& it) {
    w.texto(it.Grupo);
    w.entero(it.nroItem);
    w.texto(it.tipoItem);
    w.texto(it.posArancelaria);
    w.texto(it.idMatrizInsumos);
    w.entero(it.nroItemAsoc);
    w.texto(it.decACancelar);
    w.entero(it.nroItemACancelar);
    w.monto(it.pesoNeto);
    w.monto(it.pesoBruto);
    w.monto(it.cantBultos);
    w.texto(it.paisOrigen);
    w.texto(it.paisProcDestino);
    w.texto(it.paisAdquisicion);
    w.texto(it.estadoMercancia);
    w.texto(it.uniComercial);
    w.texto(it.Stock);
    w.texto(it.Embarque);
    w.monto(it.cantComercial);
    w.texto(it.uniEstadistica);
    w.monto(it.cantEstadistica);
    w.monto(it.precioUnitario);
    // Written as one run of fourteen, but the last seven (the Ext amounts) exist only since
    // version 7, so readItem takes them in two loops. Keep the two groups apart and in this order.
    for (const std::optional<TDouble>* m :
         {&it.importeFOB, &it.importeFlete, &it.importeSeguro, &it.importeOGastos, &it.importeAlmacenaje,
          &it.ajusteAIncluir, &it.ajusteADeducir, &it.importeFOBExt, &it.importeFleteExt, &it.importeSeguroExt,
          &it.importeOGastosExt, &it.importeAlmacenajeExt, &it.ajusteAIncluirExt, &it.ajusteADeducirExt})
        w.monto(*m);
    for (const QString* t : {&it.descripcion, &it.comentario, &it.cuotaArancelaria, &it.convenioPerfActivo,
                             &it.nroExoneracionAdu, &it.nroResolucion, &it.tituloCourrier, &it.DatosAdicionales})
        w.texto(*t);
    writeDocumentos(w, it.Documentos);
    writeInfoComp(w, it.InfoComp);
    w.cuenta(it.Ventajas.size());
    for (const TVentaja& v : it.Ventajas)
        w.texto(v.codVentaja);
    // The tax part closes the item, which is why the function can return here without leaving out
    // a later field. Anything added after it would have to be written before this return.
    if (!it.Liquidacion) {
        w.entero(-1);
        return;
    }
    const TLiqItemDec& liq = *it.Liquidacion;
    // The count comes before the three customs values, not next to its lines, because a negative
    // count in this place tells the reader that none of them follow.
    w.cuenta(liq.Tributos.size());
    w.doble(liq.valorAduana);
    w.doble(liq.valorAduanaAjus);
    w.doble(liq.valorAduanaAjusImp);
    for (const TItemTribDec& t : liq.Tributos) {
        w.texto(t.concepto);
        w.doble(t.baseImponible);
        w.doble(t.tasa);
        w.texto(t.tipoObligacion);
        w.doble(t.importe);
    }
}

void writeMedio(StreamWriter& w, const TItemMedioTransporte& m) {
    w.texto(m.matriculaTransporte);
    w.texto(m.transportista);
    w.texto(m.nroContenedor);
    w.texto(m.matriculaRemolque);
    w.entero(m.nroEjesTransporte);
    w.texto(m.nroPrecinto);
    w.doble(m.pesoTransporteKg);
    w.texto(m.marcaTransporte);
    w.texto(m.motorTransporte);
    w.texto(m.chasisTransporte);
    w.entero(m.nroEjesRemolque);
    w.doble(m.pesoRemolqueKg);
    w.texto(m.nombreConductor);
    w.texto(m.docConductor);
    w.texto(m.paisConductor);
    w.texto(m.licenciaConductor);
    // A double since version 5; readMedio converts the integer of older layouts.
    w.doble(m.cantidadBultos);
    w.doble(m.pesoBultos);
}

void writeLiquidacion(StreamWriter& w, const std::optional<TLiqDec>& liquidacion) {
    if (!liquidacion) {
        w.entero(-1);
        return;
    }
    const TLiqDec& liq = *liquidacion;
    // In this layout the marker only says that a settlement is present, and the number of taxes
    // has its own field below. Any value of 0 or more would read the same.
    w.entero(1);
    w.doble(liq.totalAPagarLiq);
    w.doble(liq.totalAGarantizarLiq);
    w.texto(liq.externalAppLiqId);
    w.cuenta(liq.Tributos.size());
    for (const TTribDec& t : liq.Tributos) {
        w.texto(t.concepto);
        w.texto(t.tipoObligacion);
        w.doble(t.importe);
    }
    w.cuenta(liq.Mensajes.size());
    for (const TMensajeDec& m : liq.Mensajes) {
        w.entero(m.nroItem);
        w.texto(m.descripcion);
    }
}

// The record with its header; returns the offset of its CRC field.
qsizetype writeDatDec(StreamWriter& w, const TDatDec& d) {
    // The header is the tag, the version and the CRC field. The offset counts from the start of
    // the writer's buffer, so it is of use only when this record is the first thing in it.
    const qsizetype crcAt = w.cabecera(kTag, kVersionDatDec);
    // The project number stays with the database it belongs to: the slot travels as 0.
    w.entero(0);
    w.texto(d.CorreoImpExp);
    w.texto(d.IdRegistro);
    w.entero(d.Estatus);
    w.doble(d.FechaAlta);
    w.doble(d.FechaRegistro);
    w.texto(d.Aforador);
    w.texto(d.Canal);
    w.texto(d.DatosAdicionales);
    // A declaration without Caratula is stored with a blank one, so it comes back with Caratula
    // present and not as it was.
    static const TCaratulaDec sinCaratula;
    writeCaratula(w, d.Caratula ? *d.Caratula : sinCaratula);
    writeDocumentos(w, d.Documentos);
    writeInfoComp(w, d.InfoComp);
    writeBultos(w, d.Bultos);
    w.cuenta(d.Items.size());
    for (const TItemDec& it : d.Items)
        writeItem(w, it);
    w.cuenta(d.MediosTransporte.size());
    for (const TItemMedioTransporte& m : d.MediosTransporte)
        writeMedio(w, m);
    writeLiquidacion(w, d.Liquidacion);
    w.cuenta(d.PagoDec.size());
    for (const TPagoDec& p : d.PagoDec) {
        w.texto(p.tipoObligacion);
        w.texto(p.medioDePago);
        w.doble(p.importe);
        w.texto(p.referencia);
    }
    // The size is stored twice when there is content, since bytes() adds its own count. Three
    // bytes of Poliza take 4 + 4 + 3 = 11 bytes, and an empty one takes just the first 4.
    w.cuenta(d.Poliza.size());
    if (!d.Poliza.isEmpty())
        w.bytes(d.Poliza);
    return crcAt;
}

// ---- reading (every layout) ----

QList<TDocumento> readDocumentos(StreamReader& r, qint32 v) {
    QList<TDocumento> documentos;
    // Four texts are the whole element in the oldest layout, so 16 bytes is the least each
    // document can take.
    const qint32 n = r.cuenta(kMinElement * 4);
    for (qint32 i = 0; i < n; ++i) {
        TDocumento& d = documentos.emplace_back();
        d.codDocumento = r.texto();
        d.referencia = r.texto();
        d.referenciaNueva = r.texto();
        d.presencia = r.texto();
        // The three fields arrived at versions 8, 10 and 14, but on disk the newest comes first.
        // At version 9 only Imagen follows presencia; at version 12 CantImagenes and then Imagen
        // do.
        if (v >= 8) {
            if (v >= 14)
                d.Etiquetas = r.texto();
            if (v >= 10)
                d.CantImagenes = r.entero();
            d.Imagen = r.bytes();
        }
    }
    return documentos;
}

void readCaratula(StreamReader& r, qint32 v, TCaratulaDec& c) {
    c.regimen = r.texto();
    c.aduana = r.texto();
    c.idDeclarante = r.entero();
    for (QString* t : {&c.rucImpoExpo, &c.rucEmpresa, &c.manifiestoCourrier, &c.docDestProv, &c.nomDestProv,
                       &c.domDestProv, &c.nroPreimpreso, &c.aduanaIngSal, &c.paisOrigen, &c.paisProcDestino})
        *t = r.texto();
    c.pesoBruto = r.doble();
    c.cantidadBultos = r.doble();
    c.claseBultos = r.texto();
    c.canItems = r.entero();
    c.comentario = r.texto();
    c.entFinancieraMed = r.texto();
    c.condicionEntrega = r.texto();
    c.divisaFactura = r.texto();
    // Skipped fields keep the defaults of TCaratulaDec. The tests follow the place of the fields
    // on disk and not the order of the versions, so 11 comes before 3 and 9.
    if (v >= 11) {
        c.cotDivItems = r.doble();
        c.divisaItems = r.texto();
    }
    c.totalFactura = r.doble();
    c.cotDivFactura = r.doble();
    c.divisaFlete = r.texto();
    c.totalFlete = r.doble();
    c.divisaSeguro = r.texto();
    c.totalSeguro = r.doble();
    c.totalOGastos = r.doble();
    c.totalAlmacenaje = r.doble();
    c.formaPagoFac = r.texto();
    c.porcInteresFac = r.doble();
    c.motivoSusp = r.texto();
    c.plazo = r.entero();
    c.depAlmacenamiento = r.texto();
    if (v >= 3) {
        c.aduanaTransitoDest = r.texto();
        c.depositoTransitoDest = r.texto();
        c.rutaTransito = r.texto();
    }
    if (v >= 9)
        c.indModalidadEspecial = r.texto();
    // The version test is needed as well: records of versions 1 and 2 may carry this regimen but
    // have no export block, and reading one would eat into the documents.
    if (v >= 3 && c.regimen == QStringView(kRegimenExport)) {
        for (QString* t : {&c.NroFactura, &c.NroRegistro, &c.CodExportador, &c.NroLicencia, &c.TipoExp, &c.ModPago,
                           &c.FormaPago, &c.PaisDestino})
            *t = r.texto();
        c.FechaEmbarque = r.doble();
        for (QString* t : {&c.Redestino, &c.MedioTrans, &c.NombreDeclara, &c.NombreCertif, &c.PaisCertif})
            *t = r.texto();
    }
}

std::optional<TBultoDec> readBultos(StreamReader& r) {
    // Read as a plain integer because the sign matters here: a negative value means no record, and
    // the three texts are then absent too.
    const qint32 lines = r.entero();
    if (lines < 0)
        return std::nullopt;
    TBultoDec b;
    b.manifiesto = r.texto();
    b.tituloTransporte = r.texto();
    b.cancelaGlobal = r.texto();
    // Checked after the texts, so it measures just what is left for the lines. With 40 bytes left,
    // 2 lines pass and 3 throw before the loop adds any.
    if (lines > r.remaining() / kMinLineaBulto)
        throwFinArchivo();
    for (qint32 i = 0; i < lines; ++i) {
        TLineaBultoDec& l = b.Lineas.emplace_back();
        l.nroLinea = r.entero();
        l.cantAfectada = r.entero();
        l.pesoAfectado = r.doble();
    }
    return b;
}

// Fills an item that the caller has already placed in its list, so a throw leaves a partial item
// behind in a declaration that is then dropped.
void readItem(StreamReader& r, qint32 v, TItemDec& it) {
    if (v >= 13)
        it.Grupo = r.texto();
    it.nroItem = r.entero();
    it.tipoItem = r.texto();
    it.posArancelaria = r.texto();
    it.idMatrizInsumos = r.texto();
    it.nroItemAsoc = r.entero();
    it.decACancelar = r.texto();
    it.nroItemACancelar = r.entero();
    it.pesoNeto = r.monto();
    it.pesoBruto = r.monto();
    it.cantBultos = r.monto();
    it.paisOrigen = r.texto();
    it.paisProcDestino = r.texto();
    it.paisAdquisicion = r.texto();
    it.estadoMercancia = r.texto();
    it.uniComercial = r.texto();
    if (v >= 11) {
        it.Stock = r.texto();
        it.Embarque = r.texto();
    }
    it.cantComercial = r.monto();
    it.uniEstadistica = r.texto();
    it.cantEstadistica = r.monto();
    if (v >= 12)
        it.precioUnitario = r.monto();
    for (std::optional<TDouble>* m : {&it.importeFOB, &it.importeFlete, &it.importeSeguro, &it.importeOGastos,
                                      &it.importeAlmacenaje, &it.ajusteAIncluir, &it.ajusteADeducir})
        *m = r.monto();
    // Before version 7 the Ext amounts are not in the data and stay as a new item has them.
    if (v >= 7) {
        for (std::optional<TDouble>* m :
             {&it.importeFOBExt, &it.importeFleteExt, &it.importeSeguroExt, &it.importeOGastosExt,
              &it.importeAlmacenajeExt, &it.ajusteAIncluirExt, &it.ajusteADeducirExt})
            *m = r.monto();
    }
    for (QString* t : {&it.descripcion, &it.comentario, &it.cuotaArancelaria, &it.convenioPerfActivo,
                       &it.nroExoneracionAdu, &it.nroResolucion})
        *t = r.texto();
    if (v >= 4)
        it.tituloCourrier = r.texto();
    if (v >= 15)
        it.DatosAdicionales = r.texto();
    it.Documentos = readDocumentos(r, v);
    // Takes no version, so its layout has to be the same in every version of the record.
    it.InfoComp = readInfoComp(r);
    const qint32 ventajas = r.cuenta(kMinElement);
    for (qint32 i = 0; i < ventajas; ++i)
        it.Ventajas.emplace_back().codVentaja = r.texto();
    // -1 ends the item with Liquidacion left empty. A count of 0 still creates it, because the
    // three customs values follow.
    const qint32 taxes = r.entero();
    if (taxes < 0)
        return;
    TLiqItemDec& liq = it.Liquidacion.emplace();
    liq.valorAduana = r.doble();
    liq.valorAduanaAjus = r.doble();
    liq.valorAduanaAjusImp = r.doble();
    // Compares by division, so a huge count cannot overflow a multiplication. With 100 bytes left,
    // up to 3 taxes of 32 bytes are accepted.
    if (taxes > r.remaining() / kMinTributoItem)
        throwFinArchivo();
    for (qint32 i = 0; i < taxes; ++i) {
        TItemTribDec& t = liq.Tributos.emplace_back();
        t.concepto = r.texto();
        t.baseImponible = r.doble();
        t.tasa = r.doble();
        t.tipoObligacion = r.texto();
        t.importe = r.doble();
    }
}

void readMedio(StreamReader& r, qint32 v, TItemMedioTransporte& m) {
    m.matriculaTransporte = r.texto();
    m.transportista = r.texto();
    m.nroContenedor = r.texto();
    m.matriculaRemolque = r.texto();
    m.nroEjesTransporte = r.entero();
    m.nroPrecinto = r.texto();
    m.pesoTransporteKg = r.doble();
    m.marcaTransporte = r.texto();
    m.motorTransporte = r.texto();
    m.chasisTransporte = r.texto();
    m.nroEjesRemolque = r.entero();
    m.pesoRemolqueKg = r.doble();
    m.nombreConductor = r.texto();
    m.docConductor = r.texto();
    m.paisConductor = r.texto();
    m.licenciaConductor = r.texto();
    // Before version 5 this field took 4 bytes and not 8, so reading it as a double would shift
    // every field after it.
    m.cantidadBultos = v >= 5 ? r.doble() : double(r.entero());
    m.pesoBultos = r.doble();
}

std::optional<TLiqDec> readLiquidacion(StreamReader& r, qint32 v) {
    const qint32 marker = r.entero();
    if (marker < 0)
        return std::nullopt;
    TLiqDec liq;
    liq.totalAPagarLiq = r.doble();
    liq.totalAGarantizarLiq = r.doble();
    // Older layouts count the tax lines in the marker itself.
    qint32 taxes = marker;
    // From version 11 the marker is only a flag and the count comes after the new text. In version
    // 10 a marker of 2 means two tax lines; in version 11 a 2 says nothing more than that the
    // settlement exists.
    if (v >= 11) {
        liq.externalAppLiqId = r.texto();
        taxes = r.entero();
    }
    if (taxes > r.remaining() / kMinTributo)
        throwFinArchivo();
    for (qint32 i = 0; i < taxes; ++i) {
        TTribDec& t = liq.Tributos.emplace_back();
        t.concepto = r.texto();
        t.tipoObligacion = r.texto();
        t.importe = r.doble();
    }
    const qint32 messages = r.cuenta(kMinMensaje);
    for (qint32 i = 0; i < messages; ++i) {
        TMensajeDec& m = liq.Mensajes.emplace_back();
        m.nroItem = r.entero();
        m.descripcion = r.texto();
    }
    return liq;
}

// The one reader for both forms. The stream must already stand at the tag; standalone decides only
// what is done with the CRC field.
std::optional<TDatDec> readDatDec(StreamReader& r, bool standalone) {
    if (r.texto() != QStringView(kTag))
        return std::nullopt;
    const qint32 v = r.entero();
    // A newer layout cannot be read in part, as unknown fields carry no length by which to skip
    // them.
    if (v < 1 || v > kVersionDatDec)
        throw Error(QString::fromUtf16(kErrorVersion));
    // Version 1 has no CRC field, so its data starts right after the version and goes unchecked.
    if (v >= 2) {
        if (standalone) {
            if (!r.crcCoincide())
                throw Error(QString::fromUtf16(kErrorCRCDatDec));
        } else {
            // Embedded records carry 0 here. The field is still consumed, or the next one would
            // start 4 bytes too early.
            r.entero();
        }
    }

    TDatDec d;
    if (v >= 9)
        d.NroProyecto = r.entero();
    if (v >= 12)
        d.CorreoImpExp = r.texto();
    if (v >= 11) {
        d.IdRegistro = r.texto();
        d.Estatus = r.entero();
        d.FechaAlta = r.doble();
        d.FechaRegistro = r.doble();
        d.Aforador = r.texto();
        d.Canal = r.texto();
    }
    if (v >= 15)
        d.DatosAdicionales = r.texto();
    // Created whatever the data holds, and the correction of canItems below relies on that when it
    // dereferences Caratula.
    readCaratula(r, v, d.Caratula.emplace());
    d.Documentos = readDocumentos(r, v);
    d.InfoComp = readInfoComp(r);
    d.Bultos = readBultos(r);
    // With 1000 bytes left, 5 items of 188 bytes are the most that could be there, which also
    // limits the memory reserved below.
    const qint32 items = r.cuenta(kMinItem);
    if (items > 0)
        d.Items.reserve(items); // bounded by the data that remains, and spares moving large items
    for (qint32 i = 0; i < items; ++i)
        readItem(r, v, d.Items.emplace_back());
    // Makes the header agree with the items actually read. With an empty list the stored number
    // stays.
    if (!d.Items.isEmpty())
        d.Caratula->canItems = qint32(d.Items.size());
    // A looser floor than the real size of an element; a bad count that gets past it fails at the
    // end of the data instead.
    const qint32 medios = r.cuenta(kMinElement * 8);
    for (qint32 i = 0; i < medios; ++i)
        readMedio(r, v, d.MediosTransporte.emplace_back());
    d.Liquidacion = readLiquidacion(r, v);
    const qint32 pagos = r.cuenta(kMinElement * 3);
    for (qint32 i = 0; i < pagos; ++i) {
        TPagoDec& p = d.PagoDec.emplace_back();
        p.tipoObligacion = r.texto();
        p.medioDePago = r.texto();
        p.importe = r.doble();
        if (v >= 6)
            p.referencia = r.texto();
    }
    // The version test comes first so that older data is not read past its last field. The first
    // number only announces content; bytes() then reads its own count.
    if (v >= 11 && r.entero() > 0)
        d.Poliza = r.bytes();
    return d;
}

} // namespace

void EscribeDatDecStream(QIODevice& stream, const TDatDec& declaracion, bool standalone) {
    StreamWriter w;
    const qsizetype crcAt = writeDatDec(w, declaracion);
    // The standalone form passes on the offset of the CRC field for the container to be completed;
    // the embedded form goes out as built, with that field unfilled.
    if (standalone)
        escribeContenedor(stream, w.take(), crcAt);
    else
        escribeBytesEnPosicion(stream, w.data());
}

std::optional<TDatDec> LeeDatDecStream(QIODevice& stream, bool standalone) {
    StreamReader r(stream);
    // The embedded form must not seek, as the record may stand anywhere in the stream.
    if (standalone)
        r.seek(0);
    return readDatDec(r, standalone);
}

void EscribeDatDecsStream(QIODevice& stream, const QList<TDatDec>& declaraciones) {
    StreamWriter w;
    w.texto(kTagList);
    w.cuenta(declaraciones.size());
    // The returned offset is ignored because embedded records keep a CRC field of 0. From the
    // second record on it would not point at the start of a file anyway.
    for (const TDatDec& d : declaraciones)
        writeDatDec(w, d);
    // Done after the whole list is built, so an error while building it leaves the device
    // untouched.
    if (!stream.seek(0))
        throw Error(stream.errorString());
    escribeBytesEnPosicion(stream, w.data());
}

TDatDecsLeidas LeeDatDecsStream(QIODevice& stream) {
    TDatDecsLeidas result;
    try {
        StreamReader r(stream);
        r.seek(0);
        if (r.texto() != QStringView(kTagList))
            return result;
        const qint32 count = r.cuenta(kMinElement);
        for (qint32 i = 0; i < count; ++i) {
            // Appended only once the record is complete, so one that fails halfway leaves nothing
            // in the list.
            if (std::optional<TDatDec> d = readDatDec(r, false))
                result.Declaraciones.append(std::move(*d));
        }
    } catch (const Error& e) {
        // A damaged record ends the list; the ones before it are still good.
        result.Error = e.message();
    }
    return result;
}

} // namespace qbx
