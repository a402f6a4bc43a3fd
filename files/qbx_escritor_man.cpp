/*
 * Turns manifests and customs value declarations held in memory into the bytes of their document
 * files, and hands two further record kinds to their stream writers. The Guarda functions choose a
 * form from its text code. JSON and XML are built whole by the Bytes functions and sent by
 * escribeTodo in one call, while the binary containers go to stream writers of their own. The JSON
 * builders share one Json, so the order of opening and closing calls is the structure of the file.
 * The XML builders append flat rows to one Lineas, where row numbers link details to their
 * parents.
 */
#include "qbx_escritor_man.h"

#include "dm_Referencias.h"
#include "qbx_datdti_stream.h"
#include "qbx_datman_stream.h"
#include "qbx_decval_stream.h"
#include "qbx_error.h"
#include "qbx_escritura.h"
#include "qbx_poliza_stream.h"

#include <QtCore/QIODevice>

namespace qbx {

using namespace escritura;

namespace {

// A date of 0 or below counts as not given and comes out as an empty text. The key itself stays in
// the file, with "" as its value.
QString fechaOVacio(TDateTime v, QString (*forma)(TDateTime)) {
    return v > 0 ? forma(v) : QString();
}

// Keeps an amount that was not given apart from an amount of 0: without a value the text is empty,
// while a stored 0 goes through forma and comes out as a number.
QString optMan(const std::optional<TDouble>& v, QString (*forma)(double)) {
    return v ? forma(v->Valor) : QString();
}

// ---- DATMAN ----

void caratulaDatMan(Json& j, const TDatMan& m) {
    // No key depends on its value, so a manifest with empty fields still has the full set of keys.
    // Dates and counts are written as quoted texts too.
    j.abreObjeto(u"caratula");
    j.valor(u"tipoManifiesto", m.tipoManifiesto);
    j.valor(u"aduana", m.aduana);
    j.valor(u"refExterna", m.refExterna);
    j.valor(u"transportista", m.transportista);
    j.valor(u"fechaArvSalTrn", fechaOVacio(m.fechaArvSalTrn, d1));
    j.valor(u"paisTrn", m.paisTrn);
    j.valor(u"matriculaTrn", m.matriculaTrn);
    j.valor(u"nroVueloTrn", m.nroVueloTrn);
    j.valor(u"nomMedioTrn", m.nomMedioTrn);
    j.valor(u"paisPartidaTrn", m.paisPartidaTrn);
    j.valor(u"paisProcedenciaTrn", m.paisProcedenciaTrn);
    j.valor(u"paisDestinoTrn", m.paisDestinoTrn);
    j.valor(u"agenteNavegacion", m.agenteNavegacion);
    j.valor(u"lugarExpedicion", m.lugarExpedicion);
    j.valor(u"fechaExpedicion", fechaOVacio(m.fechaExpedicion, d1));
    j.valor(u"indDesconsolidacion", m.indDesconsolidacion);
    j.valor(u"manConsolidado", m.manConsolidado);
    j.valor(u"tituloConsolidado", m.tituloConsolidado);
    j.valor(u"fechaDesconsolidacion", fechaOVacio(m.fechaDesconsolidacion, d1));
    j.valor(u"tipoUnidadTrn", m.tipoUnidadTrn);
    j.valor(u"modeloTrn", m.modeloTrn);
    j.valor(u"marcaTrn", m.marcaTrn);
    j.valor(u"matriculaRem", m.matriculaRem);
    j.valor(u"comentario", m.comentario);
    // The count comes from the list itself, so it agrees with the titulos array that DatManBytes
    // writes from the same list.
    j.valor(u"canTitulos", n(m.Titulos.size()));
    j.cierraObjeto();
}

// Writes one title as an unnamed object, an element of the array the caller has open. Its lines,
// containers and complementary data are nested inside it, so they need no row number to find their
// title as they do in the XML. The three arrays are written even when their lists are empty.
void tituloDatMan(Json& j, const TTitulo& t) {
    j.abreObjeto();
    j.valor(u"prefijo", t.prefijo);
    j.valor(u"nroTitulo", t.nroTitulo);
    j.valor(u"fechaEmbarque", fechaOVacio(t.fechaEmbarque, d1));
    j.valor(u"indConsolidado", t.indConsolidado);
    j.valor(u"indTrasbordo", t.indTrasbordo);
    j.valor(u"nomExpedidor", t.nomExpedidor);
    j.valor(u"nomConsignatario", t.nomConsignatario);
    j.valor(u"aNotificar", t.aNotificar);
    j.valor(u"importeFlete", optMan(t.importeFlete, f4));
    j.valor(u"valorFOB", optMan(t.valorFOB, f4));
    j.valor(u"importeOGastos", optMan(t.importeOGastos, f4));
    j.valor(u"indFraccionado", t.indFraccionado);
    j.valor(u"indUltimaFraccion", t.indUltimaFraccion);
    j.valor(u"manFracionado", t.manFracionado);
    j.valor(u"rucExportador", t.rucExportador);
    j.valor(u"indTitMasterCou", t.indTitMasterCou);
    j.valor(u"categoriaEnvioCou", t.CategoriaEnvioCou);
    j.valor(u"montoSeguroCou", optMan(t.MontoSeguroCou, f4));
    j.valor(u"comentario", t.comentario);
    // Here the keys differ from the fields: indTransito goes out as indTransitoNacional and
    // declaracionExpo as declaracionExp, while detalleXml keeps the field names. A rename in one
    // file form must not be carried over to the other.
    j.valor(u"indTransitoNacional", t.indTransito);
    j.valor(u"declaracionExp", t.declaracionExpo);
    j.abreArreglo(u"lineas");
    for (const TLinea& l : t.Lineas) {
        j.abreObjeto();
        j.valor(u"nroLinea", n(l.nroLinea));
        j.valor(u"marcas", l.marcas);
        j.valor(u"claseBulto", l.claseBulto);
        // A count below 1 is written as an empty text: 0 gives "", 3 gives "3". lineaXml writes
        // the same two counts as plain numbers, so a 0 shows there as 0.
        j.valor(u"cantidad", l.cantidad >= 1 ? n(l.cantidad) : QString());
        j.valor(u"cantidadParcial", l.cantidadParcial >= 1 ? n(l.cantidadParcial) : QString());
        j.valor(u"descripcion", l.descripcion);
        j.valor(u"estadoMercancia", l.estadoMercancia);
        j.valor(u"manipuleoEsp", l.manipuleoEsp);
        j.valor(u"pesoBruto", optMan(l.pesoBruto, f4));
        j.valor(u"unidadPeso", l.unidadPeso);
        j.valor(u"volumen", optMan(l.volumen, f4));
        j.valor(u"comentario", l.comentario);
        j.cierraObjeto();
    }
    j.cierraArreglo();
    j.abreArreglo(u"contenedores");
    for (const TContenedor& c : t.Contenedores) {
        j.abreObjeto();
        j.valor(u"nroContenedor", c.nroContenedor);
        j.valor(u"indicadorVacio", c.indicadorVacio);
        j.valor(u"dimensiones", c.dimensiones);
        j.valor(u"tipoCarga", c.tipoCarga);
        j.valor(u"nroPrecinto", c.nroPrecinto);
        j.cierraObjeto();
    }
    j.cierraArreglo();
    j.abreArreglo(u"datos_complementarios");
    for (const TInfoComp& i : t.InfoComp) {
        j.abreObjeto();
        j.valor(u"codDatoComp", i.codDatoComp);
        j.valor(u"valor", i.valor);
        j.cierraObjeto();
    }
    j.cierraArreglo();
    j.cierraObjeto();
}

// ---- manifest XML ----

QString fechaDT(TDateTime v) {
    // The time is a fixed text and is not taken from v. A missing date gives an empty text without
    // the suffix, so a time cannot stand alone.
    return v > 0 ? d1(v) + QStringLiteral(" 12:00:00 a.m.") : QString();
}

// Writes the single General row. Some fields go out as CDATA sections and the rest as escaped
// text; an XML parser reads the same value from both.
void generalXml(Lineas& l, const TDatMan& m, const EntornoEscritura& en) {
    l.abre(u"General");
    l.elemento(u"tipoManifiesto", m.tipoManifiesto);
    // The declarant is the logged-in user of en: a UserId of 7 gives "7 - " followed by UserName.
    // DatManBytes takes m.idDeclarante from the manifest instead. With a default EntornoEscritura
    // the text is "0 - ".
    l.elemento(u"idDeclarante", n(en.UserId) + QStringLiteral(" - ") + en.UserName);
    l.elemento(u"aduana", m.aduana);
    l.elementoCData(u"refExterna", m.refExterna);
    l.elementoCData(u"transportista", m.transportista);
    l.elemento(u"fechaArvSalTrn", fechaDT(m.fechaArvSalTrn));
    l.elemento(u"paisTrn", m.paisTrn);
    l.elementoCData(u"matriculaTrn", m.matriculaTrn);
    l.elementoCData(u"nroVueloTrn", m.nroVueloTrn);
    l.elementoCData(u"nomMedioTrn", m.nomMedioTrn);
    l.elemento(u"paisPartidaTrn", m.paisPartidaTrn);
    l.elemento(u"paisProcedenciaTrn", m.paisProcedenciaTrn);
    l.elemento(u"paisDestinoTrn", m.paisDestinoTrn);
    l.elementoCData(u"agenteNavegacion", m.agenteNavegacion);
    l.elementoCData(u"lugarExpedicion", m.lugarExpedicion);
    l.elemento(u"fechaExpedicion", fechaDT(m.fechaExpedicion));
    l.elemento(u"indDesconsolidacion", m.indDesconsolidacion);
    l.elemento(u"manConsolidado", m.manConsolidado);
    l.elemento(u"tituloConsolidado", m.tituloConsolidado);
    l.elemento(u"fechaDesconsolidacion", fechaDT(m.fechaDesconsolidacion));
    l.elementoCData(u"tipoUnidadTrn", m.tipoUnidadTrn);
    l.elementoCData(u"modeloTrn", m.modeloTrn);
    l.elementoCData(u"marcaTrn", m.marcaTrn);
    l.elementoCData(u"matriculaRem", m.matriculaRem);
    l.elementoCData(u"comentario", m.comentario);
    l.elemento(u"cantTitulos", n(m.Titulos.size()));
    l.cierra(u"General");
}

// Writes one title without its lines and containers, which follow as rows of their own. fila must
// be the same text here, in lineaXml and in the Contenedor rows, since nothing else in those rows
// names the title.
void detalleXml(Lineas& l, const TTitulo& t, const QString& fila) {
    l.abre(u"Detalle");
    l.elemento(u"fila", fila);
    l.elementoCData(u"prefijo", t.prefijo);
    l.elementoCData(u"nroTitulo", t.nroTitulo);
    l.elemento(u"fechaEmbarque", fechaDT(t.fechaEmbarque));
    l.elemento(u"indTrasbordo", t.indTrasbordo);
    l.elemento(u"indConsolidado", t.indConsolidado);
    l.elemento(u"indTransito", t.indTransito);
    l.elemento(u"rucExportador", t.rucExportador.trimmed());
    l.elemento(u"declaracionExpo", t.declaracionExpo.trimmed());
    l.elemento(u"indMasterCourier", t.indTitMasterCou);
    l.elemento(u"categoriaEnvioCou", t.CategoriaEnvioCou);
    // The optional amounts use g, which writes up to 15 significant digits without padding, where
    // the JSON uses f4. A missing amount leaves an empty element.
    l.elemento(u"montoSeguroCou", optMan(t.MontoSeguroCou, g));
    l.elementoCData(u"nomExpedidor", t.nomExpedidor);
    l.elementoCData(u"nomConsignatario", t.nomConsignatario);
    l.elementoCData(u"aNotificar", t.aNotificar);
    l.elemento(u"importeFlete", optMan(t.importeFlete, g));
    l.elemento(u"valorFob", optMan(t.valorFOB, g));
    l.elemento(u"importeOGastos", optMan(t.importeOGastos, g));
    l.elemento(u"indFraccionado", t.indFraccionado);
    l.elemento(u"manFraccionado", t.manFracionado);
    l.elemento(u"rucExportador", t.rucExportador);
    l.elementoCData(u"comentario", t.comentario);
    l.cierra(u"Detalle");
}

// The names are swapped against the neighbouring functions: here x is the XML being built and l is
// the manifest line.
void lineaXml(Lineas& x, const TLinea& l, const QString& fila) {
    x.abre(u"Lineas");
    x.elemento(u"fila", fila);
    x.elemento(u"nroLinea", n(l.nroLinea));
    x.elementoCData(u"marcas", l.marcas);
    x.elemento(u"claseBulto", l.claseBulto);
    x.elemento(u"cantidad", n(l.cantidad));
    x.elemento(u"cantidadParcial", n(l.cantidadParcial));
    x.elementoCData(u"descripcion", l.descripcion);
    x.elemento(u"estadoMercancia", l.estadoMercancia);
    x.elemento(u"manipuleoEsp", l.manipuleoEsp);
    // A missing weight or volume leaves its element out altogether, unlike the amounts of
    // detalleXml, which leave an empty one. A reader of the file has to treat both as optional.
    if (l.pesoBruto)
        x.elemento(u"pesoBruto", g(l.pesoBruto->Valor));
    x.elemento(u"unidadPeso", l.unidadPeso);
    if (l.volumen)
        x.elemento(u"volumen", g(l.volumen->Valor));
    x.elementoCData(u"comentario", l.comentario);
    x.cierra(u"Lineas");
}

// ---- DVA ----

QString nivelComercial(const QString& codigo, const QString& otro, QString& otroTexto) {
    // Maps the commercial level to the code used in the DVA file, for example MA to MAY. otroTexto
    // is filled only when the result is OTR; for the three known codes it is left untouched, so
    // the caller passes an empty string and tests the result before using it.
    if (codigo == u"DT")
        return QStringLiteral("DIS");
    if (codigo == u"MA")
        return QStringLiteral("MAY");
    if (codigo == u"MI")
        return QStringLiteral("MIN");
    // For OT the text that came with the record is used; another code, an empty one included, is
    // looked up for its description. The lookup is called on the class, so no TdmReferencias
    // object is needed here.
    otroTexto = codigo == u"OT" ? otro : TdmReferencias::BuscaDescCondComercial(codigo);
    return QStringLiteral("OTR");
}

// A missing amount becomes 0.00 and not an empty text as in optMan, so the customs-value detail
// shows a figure either way. montoF4 follows the same rule with the f4 form, for the XML.
QString montoM(const std::optional<TDouble>& v) {
    return v ? m(v->Valor) : QStringLiteral("0.00");
}

QString montoF4(const std::optional<TDouble>& v) {
    return v ? f4(v->Valor) : QStringLiteral("0.00");
}

// The 23 amounts of the customs-value detail, in the files' order.
QList<std::pair<QStringView, const std::optional<TDouble>*>> montosDetalle(const TDetValorAdu& d) {
    // Each entry points into d, so the list must not outlive it: pass a named object, not a
    // temporary. The DVA JSON and the XML both walk this list, so a changed name or order changes
    // both files. A key can differ from its field, as importeCargaManipulacion does, which takes
    // importeManipuleo.
    return {{u"importeFactura", &d.importeFactura},
            {u"montoPagosInd", &d.montoPagosInd},
            {u"importeRealPagado", &d.importeRealPagado},
            {u"importeContraprestacion", &d.importeContraprestacion},
            {u"importeReversion", &d.importeReversion},
            {u"gastosComisiones", &d.gastosComisiones},
            {u"gastosEmbalajes", &d.gastosEmbalajes},
            {u"valorMaterialesIncorporados", &d.valorMaterialesIncorporados},
            {u"valorHerramientasProd", &d.valorHerramientasProd},
            {u"valorMaterialesConsumidos", &d.valorMaterialesConsumidos},
            {u"valorIngenieriaExt", &d.valorIngenieriaExt},
            {u"valorDerLicencia", &d.valorDerLicencia},
            {u"importeTransporte", &d.importeTransporte},
            {u"importeCargaManipulacion", &d.importeManipuleo},
            {u"importeSeguro", &d.importeSeguro},
            {u"importeAjustes", &d.importeAjustes},
            {u"importeAsistenciaTecnica", &d.importeAsistenciaTecnica},
            {u"importeTransportePuerto", &d.importeTransportePuerto},
            {u"importeImpuestos", &d.importeImpuestos},
            {u"importeIntereses", &d.importeIntereses},
            {u"importeOtrasDeducciones", &d.importeOtrasDeducciones},
            {u"totalDeducciones", &d.totalDeducciones},
            {u"valorAduana", &d.valorAduana}};
}

// Writes the terms of one invoice as four objects placed directly in the declaracion object that
// DvaBytes has open. A second call would repeat the same keys there, which is why it is called for
// one invoice and not in a loop.
void facturaDva(Json& j, const TFactura& f) {
    // An invoice without InfoFact gets a default-built one, so the lines below read info without a
    // test and the keys are written all the same.
    const TInfoFact info = f.InfoFact ? *f.InfoFact : TInfoFact{};
    j.abreObjeto(u"intermediario");
    j.valor(u"nomIntermediario", info.nomIntermediario);
    j.valor(u"dirIntermediario", info.domIntermediario);
    j.valor(u"ciuIntermediario", info.ciuIntermediario);
    j.valor(u"paisIntermediario", info.paisIntermediario);
    j.valor(u"telIntermediario", info.telIntermediario);
    j.valor(u"faxIntermediario", info.faxIntermediario);
    j.valor(u"emailIntermediario", info.emailIntermediario);
    j.valor(u"tipoIntermediario", info.tipoIntermediario);
    j.valor(u"otroIntermediario", info.otroIntermediario);
    j.cierraObjeto();
    j.abreObjeto(u"transaccion");
    j.valor(u"lugarEntrega", f.LugarEntrega);
    j.valor(u"paisEntrega", f.PaisTrans);
    j.valor(u"condicionEntrega", f.IncoTerms);
    j.valor(u"versionCondicionEntrega", f.IncoTermsExtra);
    j.valor(u"numContrato", info.numeroContrato);
    j.valor(u"fechaContrato", fechaOVacio(info.fechaContrato, d2));
    j.valor(u"formaEnvio", info.formaEnvio);
    j.valor(u"otrFormaEnvio", info.otraFormaEnvio);
    j.valor(u"indPagoEfectuado", info.pagoEfectuado);
    j.valor(u"formaPago", info.formaPago);
    j.valor(u"otraFormaPago", info.otraFormaPago);
    j.valor(u"lugarEmbarque", f.LugarEmbarque);
    j.valor(u"paisEmbarque", f.PaisEmbarque);
    j.valor(u"paisExportacion", info.paisExportacion);
    j.valor(u"fechaExportacion", fechaOVacio(info.fechaExportacion, d2));
    j.valor(u"monedaTransaccion", f.Divisa);
    // The {} is a null text view; valor writes it as "" and so keeps the key in the file.
    j.valor(u"otraMonedaTransaccion", {});
    j.valor(u"tipoCambioMonedaTrans", f4(f.CotDivisa));
    // Both rate keys take the same CotDivisa, whereas DecValXmlBytes writes a fixed text for
    // tipoCambioMonedaDec.
    j.valor(u"tipoCambioMonedaDec", f4(f.CotDivisa));
    j.cierraObjeto();
    j.abreObjeto(u"condiciones");
    j.valor(u"restricciones", info.restricciones);
    j.valor(u"descRestricciones", info.descRestricciones);
    j.valor(u"contraPrestacion", info.contraprestacion);
    j.valor(u"ventaCondicionada", info.ventaCondicionada);
    j.valor(u"vinculacionCompVend", info.vinculacionCompVend);
    j.valor(u"tipoVinculacion", info.tipoVinculacion);
    j.valor(u"vincInfluenciaPrecio", info.vincInfluenciaPrecio);
    j.valor(u"pagoDescuentos", info.pagoDescuentos);
    j.valor(u"conceptoPorPagosDesc", info.conceptoPorPagosDesc);
    j.valor(u"existenCanones", info.existenCanones);
    j.valor(u"razonPago", info.razonPago);
    j.valor(u"resolAdministrativa", {});
    j.valor(u"fechaResolucion", {});
    j.valor(u"numeroCasillaResol", {});
    j.cierraObjeto();
    j.abreObjeto(u"determinacion");
    // det is a named copy that lives through the loop, because montosDetalle returns pointers to
    // its fields.
    const TDetValorAdu det = f.DetValorAdu ? *f.DetValorAdu : TDetValorAdu{};
    for (const auto& [nombre, valor] : montosDetalle(det))
        j.valor(nombre, montoM(*valor));
    j.cierraObjeto();
}

// Writes the invoices of one supplier with their items nested inside. The first invoice therefore
// appears in two places: its terms through facturaDva, and its number, date and items here.
void facturasDva(Json& j, const QList<TFactura>& facturas) {
    j.abreArreglo(u"facturas");
    for (const TFactura& f : facturas) {
        j.abreObjeto();
        j.abreObjeto(u"informacion");
        j.valor(u"nroFactura", f.InfoFact ? f.InfoFact->nroFactura : QString());
        j.valor(u"fecha", d2(f.InfoFact ? f.InfoFact->fecha : 0));
        // The freight and insurance totals of the invoice are fixed texts. The figures of the
        // record go out per item, as importeFlete and importeSeguro.
        j.valor(u"totalFlete", u"0.00");
        j.valor(u"totalSeguro", u"0.00");
        j.valor(u"indProrrateo", u"false");
        j.cierraObjeto();
        j.abreArreglo(u"items");
        for (const TItemDecValor& i : f.Items) {
            j.abreObjeto();
            j.valor(u"nroItem", n(i.NroItem));
            j.valor(u"cantComercial", m(i.cantComercial));
            j.valor(u"uniComercial", i.uniComercial);
            j.valor(u"designacionComercial", i.designacionComercial);
            j.valor(u"caracteristicasMercancias", i.caracteristicasMercancias);
            j.valor(u"marcaMercancias", i.marcaMercancias);
            j.valor(u"modeloMercancias", i.modeloMercancias);
            // At most the first two characters of the state are written; a shorter text stays
            // whole. DecValXmlBytes writes the same field uncut.
            j.valor(u"estadoMercancias", i.estadoMercancias.left(2));
            j.valor(u"paisOriMercancias", i.paisOriMercancias);
            j.valor(u"posArancelaria", i.posArancelaria);
            // The price and the item amounts use g, so 0.12345 stays 0.12345, while cantComercial
            // above goes through m.
            j.valor(u"precioUnitario", g(i.precioUnitario));
            j.valor(u"totalFobUnitario", g(i.totalFOBUnitario));
            j.valor(u"importeFlete", g(i.Flete));
            j.valor(u"importeSeguro", g(i.Seguro));
            j.valor(u"importeOtrosGastos", g(i.OtrosGastos));
            j.cierraObjeto();
        }
        j.cierraArreglo();
        j.cierraObjeto();
    }
    j.cierraArreglo();
}

// The separator is written even when the description is empty: a code of KG without a description
// gives "KG - ".
QString descCodigo(const QString& codigo, const QString& descripcion) {
    return codigo + QStringLiteral(" - ") + descripcion;
}

} // namespace

// Length is the one test, so the characters need not be digits. 12345678901234 becomes
// 1234-5678-901234. That result has 16 characters, so a second call returns it unchanged.
QString RtnConGuiones(const QString& rtn) {
    if (rtn.size() != 14)
        return rtn;
    return rtn.left(4) + u'-' + rtn.mid(4, 4) + u'-' + rtn.mid(8);
}

// Builds the text in memory with usuario_id beside manifiesto, not inside it. The steps after the
// last cierraObjeto work on the finished JSON text as a whole.
QByteArray DatManBytes(const TDatMan& m) {
    Json j;
    j.abreObjeto();
    j.abreObjeto(u"manifiesto");
    caratulaDatMan(j, m);
    j.abreArreglo(u"titulos");
    for (const TTitulo& t : m.Titulos)
        tituloDatMan(j, t);
    j.cierraArreglo();
    // At manifest level this array is written without elements; what InfoComp holds goes out
    // inside its title, in tituloDatMan.
    j.abreArreglo(u"datos_complementarios");
    j.cierraArreglo();
    j.cierraObjeto();
    // This is a bare JSON number, where the other values of this file are quoted texts.
    j.numero(u"usuario_id", m.idDeclarante);
    j.cierraObjeto();
    // The manifest service takes the slash unescaped; a character outside the code page travels
    // as a JSON escape.
    QString texto = j.texto();
    // A backslash in the data is not harmed, because escapaJson doubled it before. A backslash
    // followed by a slash is held as three backslashes and a slash, and the replacement removes
    // just the last backslash.
    texto.replace(QStringLiteral("\\/"), QStringLiteral("/"));
    // Escaping has to come before encoding: afterwards the characters that Windows-1252 lacks are
    // plain ASCII escapes, which codifica can hold. Doing it on the whole text works because such
    // characters stand only inside quoted strings.
    return codifica(escapaJsonFuera(texto, CodePage::Windows1252), CodePage::Windows1252);
}

// Builds a flat file in separate passes, so that rows of one kind stand together: General, the
// titles, then their lines, then their containers. fila is the title's index counted from 0, so
// the second title and the rows that belong to it carry 1. The passes must walk Titulos in the
// same order.
QByteArray ManifiestoXmlBytes(const TDatMan& m, const EntornoEscritura& en) {
    Lineas l;
    l.linea(u"<?xml version='1.0' encoding='ISO-8859-1'?>");
    l.abre(u"NewDataSet");
    generalXml(l, m, en);
    for (qsizetype i = 0; i < m.Titulos.size(); ++i)
        detalleXml(l, m.Titulos[i], n(i));
    for (qsizetype i = 0; i < m.Titulos.size(); ++i) {
        for (const TLinea& li : m.Titulos[i].Lineas)
            lineaXml(l, li, n(i));
    }
    for (qsizetype i = 0; i < m.Titulos.size(); ++i) {
        for (const TContenedor& c : m.Titulos[i].Contenedores) {
            l.abre(u"Contenedor");
            l.elemento(u"fila", n(i));
            l.elementoCData(u"nroContenedor", c.nroContenedor);
            l.elementoCData(u"nroPrecinto", c.nroPrecinto);
            l.elemento(u"indicadorVacio", c.indicadorVacio);
            l.elemento(u"dimensiones", c.dimensiones);
            l.elemento(u"tipoCarga", c.tipoCarga);
            l.cierra(u"Contenedor");
        }
    }
    l.cierra(u"NewDataSet");
    // The encoding has to match the ISO-8859-1 named in the first line of the XML; change both
    // together.
    return codifica(l.texto(), CodePage::Latin1);
}

// Builds the DVA JSON without looking up reference data, hence the unnamed parameter. The result
// is UTF-8 and keeps the escaped slashes of Json, unlike that of DatManBytes.
QByteArray DvaBytes(const TDecVal& d, TdmReferencias*) {
    Json j;
    j.abreObjeto();
    j.abreObjeto(u"declaracion");
    j.abreObjeto(u"general");
    // The number goes out here as stored, and with hyphens as rtnImportador below. DecValXmlBytes
    // fills rucEmpresa from en.Rtn instead.
    j.valor(u"rucEmpresa", d.rtnImportador);
    j.valor(u"cotizacionUSD", u"0.0000");
    j.cierraObjeto();
    j.abreObjeto(u"aduana");
    j.valor(u"idAduanaIngreso", d.idAduanaIngreso);
    j.valor(u"idAduanaDespacho", d.idAduanaDespacho);
    j.valor(u"idDeclaracion", d.declaracion);
    j.valor(u"fechaAceptDecla", d2(d.fechaAceptDecla));
    j.cierraObjeto();
    j.abreObjeto(u"importador");
    j.valor(u"nomImportador", d.nomImportador);
    j.valor(u"rtnImportador", RtnConGuiones(d.rtnImportador));
    j.valor(u"numRegImportador", d.numRegImportador);
    j.valor(u"dirImportador", d.dirImportador);
    j.valor(u"ciuImportador", d.ciuImportador);
    j.valor(u"paisImportador", d.paisImportador);
    j.valor(u"telImportador", d.telImportador);
    j.valor(u"faxImportador", d.faxImportador);
    j.valor(u"emailImportador", d.emailImportador);
    // otro stays empty unless the level comes back as OTR, and the key otrNivComImportador is
    // written in that case alone. MI gives MIN and no second key.
    QString otro;
    const QString nivel = nivelComercial(d.nivComImportador, d.otrNivComImportador, otro);
    j.valor(u"nivComImportador", nivel);
    if (nivel == u"OTR")
        j.valor(u"otrNivComImportador", otro);
    j.cierraObjeto();
    // One supplier object is written, from the first in the list; further suppliers are left out.
    // Without suppliers the file has neither proveedor nor invoice data.
    if (!d.Provedores.isEmpty()) {
        const TProveedor& p = d.Provedores.first();
        j.abreObjeto(u"proveedor");
        j.valor(u"idProveedor", {});
        j.valor(u"nombre", p.nombre);
        j.valor(u"direccion", p.domicilio);
        j.valor(u"ciudad", p.Ciudad);
        j.valor(u"pais", p.Pais);
        j.valor(u"telefono", p.Telefono);
        j.valor(u"fax", p.Fax);
        j.valor(u"email", p.Email);
        j.valor(u"condComercial", p.condicionComercial);
        j.valor(u"otraCondicion", p.otraCondicion);
        j.cierraObjeto();
        // first() must not be called on an empty list, so a supplier without invoices ends here.
        // Otherwise the first invoice gives the terms and facturasDva lists the whole set.
        if (!p.Facturas.isEmpty()) {
            facturaDva(j, p.Facturas.first());
            facturasDva(j, p.Facturas);
        }
    }
    // Closes declaracion and then the outer object; the helper functions close what they open
    // themselves.
    j.cierraObjeto();
    j.cierraObjeto();
    return j.texto().toUtf8();
}

// Builds flat rows: the general data, the suppliers, then the invoices with their items. Unlike
// DvaBytes it covers the whole list of suppliers. en.Referencias may be null, which leaves the
// descriptions empty.
QByteArray DecValXmlBytes(const TDecVal& d, const EntornoEscritura& en) {
    TdmReferencias* r = en.Referencias;
    Lineas l;
    l.linea(u"<?xml version=\"1.0\" standalone=\"yes\"?>");
    l.abre(u"NewDataSet");
    l.abre(u"GeneralDVA");
    l.linea(u"<idDeclaracion></idDeclaracion>");
    l.elemento(u"idDeclarante", n(d.idDeclarante));
    l.elemento(u"rucEmpresa", en.Rtn);
    l.elemento(u"observaciones", d.observaciones);
    l.elemento(u"idAduanaIngreso", d.idAduanaIngreso);
    l.elemento(u"idAduanaDespacho", d.idAduanaDespacho);
    l.elemento(u"rtnImportador", d.rtnImportador);
    l.elemento(u"dirImportador", d.dirImportador);
    l.elemento(u"ciuImportador", d.ciuImportador);
    l.elemento(u"paisImportador", d.paisImportador);
    l.elemento(u"telImportador", d.telImportador);
    l.elemento(u"faxImportador", d.faxImportador);
    l.elemento(u"emailImportador", d.emailImportador);
    // The level goes out as its stored code, without the mapping of nivelComercial that DvaBytes
    // applies.
    l.elemento(u"nivComImportador", d.nivComImportador);
    l.elemento(u"otrNivComImportador", d.otrNivComImportador);
    l.cierra(u"GeneralDVA");
    for (qsizetype i = 0; i < d.Provedores.size(); ++i) {
        const TProveedor& p = d.Provedores[i];
        l.abre(u"ProveedoresDVA");
        l.elemento(u"filaPrv", n(i + 1));
        l.elemento(u"nombre", p.nombre);
        l.elemento(u"direccion", p.domicilio);
        l.elemento(u"ciudad", p.Ciudad);
        l.elemento(u"pais", p.Pais);
        l.elemento(u"telefono", p.Telefono);
        l.elemento(u"fax", p.Fax);
        l.elemento(u"email", p.Email);
        l.elemento(u"condComercial", p.condicionComercial);
        l.elemento(u"otraCondicion", p.otraCondicion);
        l.cierra(u"ProveedoresDVA");
    }
    // Invoice numbers run on across suppliers and are not reset, so filaFac alone ties an item to
    // its invoice. With two invoices for the first supplier and one for the second, filaFac is 1,
    // 2, 3 and filaPrv is 1, 1, 2.
    qint64 filaFac = 0;
    for (qsizetype i = 0; i < d.Provedores.size(); ++i) {
        for (const TFactura& f : d.Provedores[i].Facturas) {
            ++filaFac;
            const TInfoFact info = f.InfoFact ? *f.InfoFact : TInfoFact{};
            l.abre(u"FacturasDVA");
            l.elemento(u"filaPrv", n(i + 1));
            l.elemento(u"filaFac", n(filaFac));
            l.elemento(u"nroFactura", info.nroFactura);
            l.elemento(u"fecha", d1(info.fecha));
            l.elemento(u"lugarEntrega", f.LugarEntrega);
            // The country of delivery is a fixed text here, and PaisTrans goes to paisTransaccion;
            // facturaDva writes PaisTrans as paisEntrega.
            l.linea(u"<paisEntrega>HN</paisEntrega>");
            l.elemento(u"condicionEntrega", f.IncoTerms);
            l.elemento(u"numContrato", info.numeroContrato);
            l.elemento(u"fechaContrato", d1(info.fechaContrato));
            l.elemento(u"formaEnvio", info.formaEnvio);
            l.elemento(u"otrFormaEnvio", info.otraFormaEnvio);
            l.elemento(u"indPagoEfectuado", info.pagoEfectuado);
            l.elemento(u"formaPago", info.formaPago);
            l.elemento(u"otraFormaPago", info.otraFormaPago);
            l.elemento(u"lugarEmbarque", f.LugarEmbarque);
            l.elemento(u"paisEmbarque", f.PaisEmbarque);
            l.elemento(u"paisExportacion", info.paisExportacion);
            l.elemento(u"fechaExportacion", d1(info.fechaExportacion));
            l.elemento(u"monedaTransaccion", f.Divisa);
            l.linea(u"<otraMonedaTransaccion>N/A</otraMonedaTransaccion>");
            l.elemento(u"paisTransaccion", f.PaisTrans);
            l.elemento(u"tipoCambioMonedaTrans", m4(f.CotDivisa));
            l.linea(u"<monedaDeclaracion>USD</monedaDeclaracion>");
            l.linea(u"<tipoCambioMonedaDec>22.0000</tipoCambioMonedaDec>");
            l.elemento(u"restricciones", info.restricciones);
            l.elemento(u"descRestricciones", info.descRestricciones);
            l.elemento(u"contraPrestacion", info.contraprestacion);
            l.elemento(u"descContraPrestacion", info.descContraprestacion);
            l.elemento(u"ventaCondicionada", info.ventaCondicionada);
            l.elemento(u"vinculacionCompVend", info.vinculacionCompVend);
            l.elemento(u"tipoVinculacion", info.tipoVinculacion);
            l.elemento(u"vincInfluenciaPrecio", info.vincInfluenciaPrecio);
            l.elemento(u"pagoDescuentos", info.pagoDescuentos);
            l.elemento(u"conceptoPorPagosDesc", info.conceptoPorPagosDesc);
            l.elemento(u"existenCanones", info.existenCanones);
            l.elemento(u"razonPago", info.razonPago);
            // Kept as a named object because the pointers from montosDetalle must stay valid
            // through the loop.
            const TDetValorAdu det = f.DetValorAdu ? *f.DetValorAdu : TDetValorAdu{};
            for (const auto& [nombre, valor] : montosDetalle(det))
                l.elemento(nombre, montoF4(*valor));
            l.linea(u"<resolAdministrativa/>");
            l.linea(u"<fechaResolucion/>");
            l.linea(u"<numeroCasillaResol/>");
            l.cierra(u"FacturasDVA");
            // Items follow directly after their invoice, while filaFac still holds its number.
            for (const TItemDecValor& it : f.Items) {
                l.abre(u"ItemsDVA");
                l.elemento(u"filaFac", n(filaFac));
                l.elemento(u"nroItem", n(it.NroItem));
                l.elemento(u"cantComercial", f4(it.cantComercial));
                l.elemento(u"uniComercial", it.uniComercial);
                // The lookups test r, since a caller may bring no reference data; the code and the
                // separator are then written alone.
                l.elemento(u"uniComercialDesc",
                           descCodigo(it.uniComercial, r ? r->BuscaDescUnidadPeso(it.uniComercial, true) : QString()));
                l.elemento(u"designacionComercial", it.designacionComercial);
                l.elemento(u"caracteristicasMercancias", it.caracteristicasMercancias);
                l.elemento(u"marcaMercancias", it.marcaMercancias);
                l.elemento(u"modeloMercancias", it.modeloMercancias);
                l.elemento(u"estadoMercancias", it.estadoMercancias);
                l.elemento(
                    u"estadoMercanciasDesc",
                    descCodigo(it.estadoMercancias, r ? r->BuscaDescEstadoMercancia(it.estadoMercancias) : QString()));
                l.elemento(u"paisOriMercancias", it.paisOriMercancias);
                l.elemento(u"paisOriMercanciasDesc",
                           descCodigo(it.paisOriMercancias, r ? r->BuscaDescPais(it.paisOriMercancias) : QString()));
                l.elemento(u"posArancelaria", it.posArancelaria);
                l.elemento(u"precioUnitario", f4(it.precioUnitario));
                l.elemento(u"totalFobUnitario", f4(it.totalFOBUnitario));
                l.cierra(u"ItemsDVA");
            }
        }
    }
    l.cierra(u"NewDataSet");
    return codifica(l.texto(), CodePage::Latin1);
}

void GuardaMan(QIODevice* AStream, const TDatMan& DatMan, const QString& Obs, const QString& Formato, bool Full,
               const EntornoEscritura& Entorno) {
    if (!AStream)
        return;
    // The container writer gets the stream without a seek from here, and the return keeps the text
    // forms from being written after it. Without Full the two records are passed as absent, not as
    // empty ones.
    if (Formato == u"IMF") {
        if (Full)
            EscribeDatManRegStream(*AStream, DatMan, Obs, DatMan.Registro, DatMan.Presentacion);
        else
            EscribeDatManRegStream(*AStream, DatMan, Obs, std::nullopt, std::nullopt);
        return;
    }
    // The text forms start at the beginning whatever the position was. A device that cannot seek
    // fails here, before any byte is written.
    if (!AStream->seek(0))
        throw Error(QStringLiteral("No se pudo escribir el archivo: %1").arg(AStream->errorString()));
    // The comparison is exact, so "datman" in small letters ends in the XML branch. The bytes are
    // complete before escribeTodo runs, so a failure while building them writes nothing.
    if (Formato == u"DATMAN")
        escribeTodo(*AStream, DatManBytes(DatMan));
    else
        escribeTodo(*AStream, ManifiestoXmlBytes(DatMan, Entorno));
}

void GuardaDecVal(QIODevice* AStream, const TDecVal& DecVal, const QString& Tipo, const EntornoEscritura& Entorno) {
    if (!AStream)
        return;
    // There is no seek here, so the text forms start at the stream's current position, unlike in
    // GuardaMan. An unknown Tipo is not an error but gives the XML.
    if (Tipo == u"IVF")
        EscribeDecValStream(*AStream, DecVal);
    else if (Tipo == u"DVA")
        escribeTodo(*AStream, DvaBytes(DecVal, Entorno.Referencias));
    else
        escribeTodo(*AStream, DecValXmlBytes(DecVal, Entorno));
}

// A null stream is passed over without a message, so a caller that must know whether something was
// written has to test it before the call.
void GuardaDti(QIODevice* AStream, const TDatDtiDB& DatDti) {
    if (AStream)
        EscribeDatDtiDBStream(*AStream, DatDti);
}

void GuardaPoliza(QIODevice* AStream, const TPoliza& Poliza) {
    if (AStream)
        EscribePolizaStream(*AStream, Poliza, false);
}

} // namespace qbx
