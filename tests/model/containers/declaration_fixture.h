/*
 * Produces matching pairs of bytes and record for testing a declaration reader. One FieldWriter is
 * passed by reference through all the helpers, and each field call on it both appends to the byte
 * buffer and sets the member the reader should fill, so the sequence of calls is itself the stored
 * layout. The writer's version decides which fields are present, and its running counter supplies
 * the values not given explicitly. The finished body is wrapped with tag, version and, where the
 * version has one, CRC only at the end, since the CRC covers the whole body.
 */
#pragma once
// A declaration container of any layout version, written field by field from the stored layout,
// together with the record that reading it must give. Every field gets its own value, so a field
// read out of place shows up as a wrong value.

#include "container_bytes.h"

#include "IDuxelWS.h"

namespace qbxtest {

struct DeclarationFixture {
    QByteArray bytes; // the whole standalone container
    TDatDec expected;
};

struct DeclarationOptions {
    // 15 is the highest version any field here is conditional on, so the default writes every
    // versioned field.
    int version = 15;
    // Only "1100" changes the layout: from version 3 on it adds a block at the end of the header.
    QString regimen = QStringLiteral("4000");
    qint32 proyecto = 77;      // the project-number slot
    // Set it to something other than 2 to check that the reader takes the item count from the
    // items and not from the header.
    qint32 canItemsStored = 2; // what the header's item count holds (the fixture has 2 items)
};

inline void writeDocumento(FieldWriter& f, TDocumento& d) {
    f.S(0, d.codDocumento);
    f.S(0, d.referencia);
    f.S(0, d.referenciaNueva);
    f.S(0, d.presencia);
    // Stored order is not order of introduction: version 9 writes the four texts and then the
    // image, version 10 puts the image count between them, and version 14 puts this text ahead of
    // both.
    f.S(14, d.Etiquetas);
    f.I(10, d.CantImagenes);
    f.Y(8, d.Imagen, QByteArray("\x89PNG", 4));
}

// Entries are appended while the stored count is n, so the list must be empty on entry for bytes
// and record to agree.
inline void writeInfoComp(FieldWriter& f, QList<TInfoComp>& list, int n) {
    f.count(n);
    for (int i = 0; i < n; ++i) {
        TInfoComp& c = list.emplace_back();
        f.S(0, c.codDatoComp);
        f.S(0, c.valor);
    }
}

inline void writeCaratula(FieldWriter& f, TCaratulaDec& c, const DeclarationOptions& o) {
    f.S(0, c.regimen, o.regimen);
    f.S(0, c.aduana);
    f.I(0, c.idDeclarante);
    // The order inside these lists is the stored order. All are texts, so a swapped pair would
    // still parse and only show up as exchanged values.
    for (QString* t : {&c.rucImpoExpo, &c.rucEmpresa, &c.manifiestoCourrier, &c.docDestProv, &c.nomDestProv,
                       &c.domDestProv, &c.nroPreimpreso, &c.aduanaIngSal, &c.paisOrigen, &c.paisProcDestino})
        f.S(0, *t);
    f.D(0, c.pesoBruto);
    f.D(0, c.cantidadBultos);
    f.S(0, c.claseBultos);
    f.I(0, c.canItems, o.canItemsStored);
    for (QString* t : {&c.comentario, &c.entFinancieraMed, &c.condicionEntrega, &c.divisaFactura})
        f.S(0, *t);
    f.D(11, c.cotDivItems);
    f.S(11, c.divisaItems);
    f.D(0, c.totalFactura);
    f.D(0, c.cotDivFactura);
    f.S(0, c.divisaFlete);
    f.D(0, c.totalFlete);
    f.S(0, c.divisaSeguro);
    f.D(0, c.totalSeguro);
    f.D(0, c.totalOGastos);
    f.D(0, c.totalAlmacenaje);
    f.S(0, c.formaPagoFac);
    f.D(0, c.porcInteresFac);
    f.S(0, c.motivoSusp);
    f.I(0, c.plazo);
    f.S(0, c.depAlmacenamiento);
    f.S(3, c.aduanaTransitoDest);
    f.S(3, c.depositoTransitoDest);
    f.S(3, c.rutaTransito);
    f.S(9, c.indModalidadEspecial);
    // The version and regimen test guards the whole block, so the calls inside pass 0 as their
    // first version.
    if (f.v >= 3 && o.regimen == QLatin1String("1100")) {
        for (QString* t : {&c.NroFactura, &c.NroRegistro, &c.CodExportador, &c.NroLicencia, &c.TipoExp, &c.ModPago,
                           &c.FormaPago, &c.PaisDestino})
            f.S(0, *t);
        f.D(0, c.FechaEmbarque, 45123.0);
        for (QString* t : {&c.Redestino, &c.MedioTrans, &c.NombreDeclara, &c.NombreCertif, &c.PaisCertif})
            f.S(0, *t);
    }
}

// The first item has every child; the second none, and leaves some amounts absent or 0.
inline void writeItem(FieldWriter& f, TItemDec& it, bool full) {
    f.S(13, it.Grupo);
    f.I(0, it.nroItem);
    f.S(0, it.tipoItem);
    f.S(0, it.posArancelaria);
    f.S(0, it.idMatrizInsumos);
    f.I(0, it.nroItemAsoc);
    f.S(0, it.decACancelar);
    f.I(0, it.nroItemACancelar);
    // A zero amount is present and stored as 0.0, whereas an absent one is stored as -1.0; the
    // reader must keep the two apart.
    f.O(0, it.pesoNeto, TDouble{0});
    f.O(0, it.pesoBruto, full ? std::optional<TDouble>(TDouble{13.75}) : std::nullopt);
    f.O(0, it.cantBultos);
    for (QString* t : {&it.paisOrigen, &it.paisProcDestino, &it.paisAdquisicion, &it.estadoMercancia, &it.uniComercial})
        f.S(0, *t);
    f.S(11, it.Stock);
    f.S(11, it.Embarque);
    f.O(0, it.cantComercial);
    f.S(0, it.uniEstadistica);
    f.O(0, it.cantEstadistica);
    f.O(12, it.precioUnitario);
    for (std::optional<TDouble>* m : {&it.importeFOB, &it.importeFlete, &it.importeSeguro, &it.importeOGastos,
                                      &it.importeAlmacenaje, &it.ajusteAIncluir, &it.ajusteADeducir})
        f.O(0, *m);
    for (std::optional<TDouble>* m :
         {&it.importeFOBExt, &it.importeFleteExt, &it.importeSeguroExt, &it.importeOGastosExt, &it.importeAlmacenajeExt,
          &it.ajusteAIncluirExt, &it.ajusteADeducirExt})
        f.O(7, *m);
    for (QString* t : {&it.descripcion, &it.comentario, &it.cuotaArancelaria, &it.convenioPerfActivo,
                       &it.nroExoneracionAdu, &it.nroResolucion})
        f.S(0, *t);
    f.S(4, it.tituloCourrier);
    f.S(15, it.DatosAdicionales);
    if (!full) {
        f.count(0);  // documents
        f.count(0);  // complementary data
        f.count(0);  // advantages
        // The tax count doubles as the presence mark: -1 leaves the optional empty, while the full
        // item writes 2 and goes on with the amounts.
        f.count(-1); // no liquidation
        return;
    }
    f.count(1);
    writeDocumento(f, it.Documentos.emplace_back());
    writeInfoComp(f, it.InfoComp, 1);
    f.count(2);
    f.S(0, it.Ventajas.emplace_back().codVentaja);
    f.S(0, it.Ventajas.emplace_back().codVentaja);
    TLiqItemDec& liq = it.Liquidacion.emplace();
    // The number of taxes comes before the three customs values, not directly before the taxes it
    // counts.
    f.count(2);
    f.D(0, liq.valorAduana);
    f.D(0, liq.valorAduanaAjus);
    f.D(0, liq.valorAduanaAjusImp);
    for (int i = 0; i < 2; ++i) {
        TItemTribDec& t = liq.Tributos.emplace_back();
        f.S(0, t.concepto);
        f.D(0, t.baseImponible);
        f.D(0, t.tasa);
        f.S(0, t.tipoObligacion);
        f.D(0, t.importe);
    }
}

inline void writeMedio(FieldWriter& f, TItemMedioTransporte& m) {
    for (QString* t : {&m.matriculaTransporte, &m.transportista, &m.nroContenedor, &m.matriculaRemolque})
        f.S(0, *t);
    f.I(0, m.nroEjesTransporte);
    f.S(0, m.nroPrecinto);
    f.D(0, m.pesoTransporteKg);
    for (QString* t : {&m.marcaTransporte, &m.motorTransporte, &m.chasisTransporte})
        f.S(0, *t);
    f.I(0, m.nroEjesRemolque);
    f.D(0, m.pesoRemolqueKg);
    for (QString* t : {&m.nombreConductor, &m.docConductor, &m.paisConductor, &m.licenciaConductor})
        f.S(0, *t);
    // Stored as an Integer before version 5.
    if (f.v >= 5) {
        // The explicit 7.0 is a whole number, so the eight-byte form here and the four-byte
        // integer below give the same expected value.
        f.D(0, m.cantidadBultos, 7.0);
    } else {
        f.b.i32(7);
        m.cantidadBultos = 7.0;
    }
    f.D(0, m.pesoBultos);
}

inline DeclarationFixture declarationFixture(const DeclarationOptions& o = {}) {
    FieldWriter f(o.version);
    TDatDec d;
    // The counter advances even for automatic fields the version skips, so values stay put across
    // versions: Caratula.aduana is "t9" at version 1 as at 15, although the eight automatic fields
    // before it are missing at version 1. Below version 9 the project number is not written and
    // the record keeps its default.
    f.I(9, d.NroProyecto, o.proyecto);
    f.S(12, d.CorreoImpExp);
    f.S(11, d.IdRegistro);
    f.I(11, d.Estatus);
    f.D(11, d.FechaAlta);
    f.D(11, d.FechaRegistro);
    f.S(11, d.Aforador);
    f.S(11, d.Canal);
    f.S(15, d.DatosAdicionales);
    writeCaratula(f, d.Caratula.emplace(), o);

    f.count(2);
    writeDocumento(f, d.Documentos.emplace_back());
    writeDocumento(f, d.Documentos.emplace_back());
    writeInfoComp(f, d.InfoComp, 1);

    TBultoDec& bultos = d.Bultos.emplace();
    // This counts the lines written by the loop below, but is stored ahead of the three texts.
    f.count(2);
    f.S(0, bultos.manifiesto);
    f.S(0, bultos.tituloTransporte);
    f.S(0, bultos.cancelaGlobal);
    for (int i = 0; i < 2; ++i) {
        TLineaBultoDec& l = bultos.Lineas.emplace_back();
        f.I(0, l.nroLinea);
        f.I(0, l.cantAfectada);
        f.D(0, l.pesoAfectado);
    }

    f.count(2);
    // Each item is filled completely before the next emplace_back, which may move the list's
    // storage and invalidate the earlier reference.
    writeItem(f, d.Items.emplace_back(), true);
    writeItem(f, d.Items.emplace_back(), false);
    // writeCaratula left the stored header count in the record; the expected value is the real
    // number of items. With canItemsStored = 5 the bytes hold 5 and the record still expects 2.
    d.Caratula->canItems = 2;

    f.count(1);
    writeMedio(f, d.MediosTransporte.emplace_back());

    // The liquidation marker counted the tax lines until version 11 brought its own count.
    TLiqDec& liq = d.Liquidacion.emplace();
    // Version 10 writes 2 here and no further count; version 11 writes 1, the two totals, the
    // external id and then 2.
    f.count(o.version >= 11 ? 1 : 2);
    f.D(0, liq.totalAPagarLiq);
    f.D(0, liq.totalAGarantizarLiq);
    f.S(11, liq.externalAppLiqId);
    if (o.version >= 11)
        f.count(2);
    for (int i = 0; i < 2; ++i) {
        TTribDec& t = liq.Tributos.emplace_back();
        f.S(0, t.concepto);
        f.S(0, t.tipoObligacion);
        f.D(0, t.importe);
    }
    f.count(1);
    TMensajeDec& msg = liq.Mensajes.emplace_back();
    f.I(0, msg.nroItem);
    f.S(0, msg.descripcion);

    f.count(1);
    TPagoDec& pago = d.PagoDec.emplace_back();
    f.S(0, pago.tipoObligacion);
    f.S(0, pago.medioDePago);
    f.D(0, pago.importe);
    f.S(6, pago.referencia);

    if (o.version >= 11) {
        const QByteArray form("PK\x03\x04 form", 9);
        // The size is written twice, since Y adds its own count: 9, 9 and then the nine bytes.
        // count() ignores the version, so the enclosing test must cover it too.
        f.count(qint32(form.size()));
        f.Y(0, d.Poliza, form);
    }

    // Version 1 has no CRC field, so its body follows the version number directly.
    return {container(QStringLiteral("TDATDEC"), o.version, o.version >= 2, f.b.data), d};
}

} // namespace qbxtest
