/*
 * Turns a parsed broker document into a declaration or into a value declaration, each through its
 * own reader over the same tree. Both readers take their leaves through one small helper that
 * fixes how text, whole numbers and decimals are read, and both collect the outside system's
 * identifiers as Name=Value text on the result and on its items. A value that cannot be read
 * throws Error, which travels up to the public loader; there it is shown, and the result is
 * returned with what was assigned before the failure. Lists are gathered in local variables and
 * attached late, so the order of the steps decides what a failed read still returns.
 */
#include "qbx_xml_broker.h"

#include "dm_Referencias.h"
#include "qbx_datetime.h"
#include "qbx_lectura.h"
#include "qbx_trim.h"
#include "qbx_xmldoc.h"

#include <QtCore/QLocale>

namespace qbx {

namespace {

using Nodo = XmlDocumento::Nodo;

const QString kTituloErrorBroker = QStringLiteral("Error en archivo XML.");

// The leaves of the broker file in their value forms: text as it stands, whole numbers that must
// be there, decimals in the invariant form where an empty one is 0.
struct Broker {
    // Held by reference, so the document has to outlive this helper; the loaders create one for
    // the length of a single call.
    const XmlDocumento& doc;

    QString texto(Nodo n, QStringView nombre) const { return doc.texto(n, nombre); }
    QString recortado(Nodo n, QStringView nombre) const { return trimBlanks(texto(n, nombre)); }

    // An empty text, a fraction such as "2.5" or a number beyond 32 bits throws, and so does a
    // text that still starts with a space character after trimming. There is no default value
    // here, so calling this makes the element mandatory.
    qint32 entero(Nodo n, QStringView nombre) const {
        const QString t = trimBlanks(texto(n, nombre));
        bool ok = false;
        const qint32 v = t.toInt(&ok, 10);
        if (!ok || t.isEmpty() || t.front().isSpace())
            throw Error(QStringLiteral("\"%1\" no es un valor entero válido en el elemento \"%2\".").arg(t, nombre));
        return v;
    }

    double decimal(Nodo n, QStringView nombre) const {
        const QString t = texto(n, nombre);
        const QString r = trimBlanks(t);
        // An absent amount is not an error: it counts as 0, while a text that is present but
        // unreadable still throws below.
        if (r.isEmpty())
            return 0;
        bool ok = false;
        const double v = QLocale::c().toDouble(r, &ok);
        // The C locale would take group separators; the format has none.
        if (!ok || r.contains(u','))
            throw Error(QStringLiteral("\"%1\" no es un valor decimal válido en el elemento \"%2\".").arg(t, nombre));
        return v;
    }
};

// Name=Value lines, in the order they are added.
class Claves {
public:
    // Each entry ends in its own line break, the last one included: a name "InEnCount" with the
    // value 2 adds "InEnCount=2" and CR LF. texto() returns the lines exactly so, and recortado()
    // passes them through trimBlanks first.
    void agrega(const QString& nombre, const QString& valor) {
        m_texto += nombre + u'=' + valor + QStringLiteral("\r\n");
    }
    void agrega(const QString& nombre, qint64 valor) { agrega(nombre, QString::number(valor)); }
    const QString& texto() const { return m_texto; }
    QString recortado() const { return trimBlanks(m_texto); }

private:
    QString m_texto;
};

// The entity count goes in with the references so that a reader of the keys knows how far the
// numbered "WbE_" keys run; those are added separately by agregaClavesEntidadesGuia.
void agregaClavesTransporte(const Broker& b, Nodo guia, Claves& claves) {
    const QList<Nodo> entidades = b.doc.hijos(guia, u"waybillEntity");
    claves.agrega(QStringLiteral("WaybillReferenceCode"), b.recortado(guia, u"waybillReferenceCode"));
    claves.agrega(QStringLiteral("WaybillBrokerReference"), b.recortado(guia, u"waybillBrokerReference"));
    claves.agrega(QStringLiteral("WaybillEntityCount"), entidades.size());
}

void agregaClavesEntidadesGuia(const Broker& b, Nodo guia, Claves& claves) {
    static const char16_t* const hojas[] = {
        u"entityType",    u"entityTaxId", u"entityReferenceCode", u"entityName",       u"entityCountry",
        u"entityAddress", u"entityCity",  u"entityState",         u"entityPostalCode", u"entityPhone"};
    const QList<Nodo> entidades = b.doc.hijos(guia, u"waybillEntity");
    for (qsizetype n = 0; n < entidades.size(); ++n) {
        // The key is the prefix, the leaf's own name and the entity's position from 0, so the
        // second entity's name is stored under "WbE_entityName1". Renaming a leaf in the table
        // therefore also renames the key.
        for (const char16_t* hoja : hojas)
            claves.agrega(QStringLiteral("WbE_") + QString::fromUtf16(hoja) + QString::number(n),
                          b.recortado(entidades[n], hoja));
    }
}

void agregaClavesEntidadesItem(const Broker& b, Nodo item, Claves& claves) {
    // Pairs of key prefix and leaf name, because the keys here differ from the leaves:
    // "entityName" of the first entity becomes "iIE_Name0". "iIECount" is written even when it is
    // 0.
    static const std::pair<const char16_t*, const char16_t*> hojas[] = {
        {u"iIE_Type", u"entityType"},       {u"iIE_ReferenceCode", u"entityReferenceCode"},
        {u"iIE_Name", u"entityName"},       {u"iIE_Country", u"entityCountry"},
        {u"iIE_Address", u"entityAddress"}, {u"iIE_City", u"entityCity"},
        {u"iIE_State", u"entityState"},     {u"iIE_PostalCode", u"entityPostalCode"},
        {u"iIE_Phone", u"entityPhone"}};
    const QList<Nodo> entidades = b.doc.hijos(item, u"invoiceItemEntity");
    claves.agrega(QStringLiteral("iIECount"), entidades.size());
    for (qsizetype n = 0; n < entidades.size(); ++n) {
        for (const auto& [clave, hoja] : hojas)
            claves.agrega(QString::fromUtf16(clave) + QString::number(n), b.recortado(entidades[n], hoja));
    }
}

// Every free field of the item is kept here, name and value under the same number ("iIFF_Name0"
// with "iIFF_Value0"), including the few that the item readers also interpret.
void agregaClavesCamposLibres(const Broker& b, Nodo item, Claves& claves) {
    const QList<Nodo> campos = b.doc.hijos(item, u"invoiceItemFlexField");
    claves.agrega(QStringLiteral("iIFFCount"), campos.size());
    for (qsizetype n = 0; n < campos.size(); ++n) {
        claves.agrega(QStringLiteral("iIFF_Name") + QString::number(n), b.recortado(campos[n], u"flexFieldName"));
        claves.agrega(QStringLiteral("iIFF_Value") + QString::number(n), b.recortado(campos[n], u"flexFieldValue"));
    }
}

void agregaClavesReferenciaItem(const Broker& b, Nodo item, Claves& claves) {
    claves.agrega(QStringLiteral("invoiceItemReferenceCode"), b.recortado(item, u"invoiceItemReferenceCode"));
    claves.agrega(QStringLiteral("invoiceItemReferenceKit"), b.recortado(item, u"invoiceItemReferenceKit"));
    // Unlike the texts around it, the line number is read strictly: an item without a whole number
    // here throws and ends the reading of the file, in both kinds of declaration.
    claves.agrega(QStringLiteral("InvoiceItemLine"), b.entero(item, u"invoiceItemLine"));
    claves.agrega(QStringLiteral("invoiceItemPartNumber"), b.recortado(item, u"invoiceItemPartNumber"));
}

// A package count typed by a person; 0 when it cannot be read.
double numeroDeCajas(const QString& texto) {
    return lectura::decimalDelPrograma(texto).value_or(0);
}

// Builds one declaration item; posicion counts from 0 within its invoice, so nroItem starts at 1.
// A decimal that cannot be read throws to the caller, and the item is then lost as a whole.
TItemDec leeItemDeclaracion(const Broker& b, Nodo item, qsizetype posicion, TdmReferencias* referencias) {
    TItemDec it;
    it.nroItem = qint32(posicion + 1);
    it.Setdescripcion(b.recortado(item, u"invoiceItemDescription"));
    // The tariff code has to be set before the unit is looked up, because the lookup takes the
    // code from the item in its dotted form.
    it.SetposArancelaria(PartidaDeHTS(b.texto(item, u"invoiceItemHTS")));
    it.SetuniEstadistica(referencias ? referencias->ObtieneUnidadEstadistica(it.posArancelaria) : QString());
    // The file gives one quantity, which serves as both the commercial and the statistical one.
    const double cantidad = b.decimal(item, u"invoiceItemQuantity");
    it.SetcantComercial(TDouble{cantidad});
    it.SetcantEstadistica(TDouble{cantidad});
    it.precioUnitario = TDouble{b.decimal(item, u"invoiceItemUnitPrice")};
    it.SettipoItem(QStringLiteral("N"));
    // Cut to two characters and used for origin, provenance and acquisition alike, since a single
    // country is read from the item.
    const QString pais = b.recortado(item, u"invoiceItemCountryOfOrigin").left(2);
    it.SetpaisOrigen(pais);
    it.SetpaisProcDestino(pais);
    it.SetpaisAdquisicion(pais);
    it.SetpesoNeto(TDouble{b.decimal(item, u"invoiceItemTotalNetWeight")});
    it.SetpesoBruto(TDouble{b.decimal(item, u"invoiceItemTotalGrossWeight")});
    it.SetimporteFOB(TDouble{b.decimal(item, u"invoiceItemTotalPrice")});
    it.SetimporteOGastos(TDouble{0});
    for (Nodo campo : b.doc.hijos(item, u"invoiceItemFlexField")) {
        // The field name must match exactly, without trimming. With several such fields the last
        // one stands, and without one the package count is not set at all.
        if (b.texto(campo, u"flexFieldName") == u"CANTIDAD DE CAJAS")
            it.SetcantBultos(TDouble{numeroDeCajas(b.texto(campo, u"flexFieldValue"))});
    }
    // Each item gets exactly one entry in Ventajas, with the code "000", whatever the file holds.
    TVentaja ventaja;
    ventaja.SetcodVentaja(QStringLiteral("000"));
    it.SetVentajas({ventaja});
    return it;
}

TDocumento documento(const QString& codigo, const QString& referencia) {
    TDocumento d;
    d.SetcodDocumento(codigo);
    d.Setpresencia(QStringLiteral("S"));
    d.Setreferencia(referencia);
    return d;
}

// Fills dec in place and needs dec.Caratula to be set already, as it is dereferenced at once. The
// waybill part comes first, then the additional data, then the invoices with their items; an Error
// from any step leaves the later ones undone.
void leeDeclaracionBroker(const Broker& b, TDatDec& dec, TdmReferencias* referencias) {
    TCaratulaDec& c = *dec.Caratula;
    const Nodo proceso = b.doc.hijo(b.doc.raiz(), u"importProcess");
    const QList<Nodo> guias = b.doc.hijos(proceso, u"processWaybill");
    const QList<Nodo> facturas = b.doc.hijos(proceso, u"processInvoice");
    QList<TDocumento> documentos;
    QList<TItemDec> items;
    // Runs on across all invoices: with 3 items in the first and 2 in the second, "ItemB2TOrder"
    // goes from 1 to 5.
    qsizetype orden = 1;
    Claves claves;

    if (!guias.isEmpty()) {
        // Only the first waybill is used; further ones add neither keys, nor packages, nor a
        // document.
        const Nodo guia = guias.first();
        agregaClavesTransporte(b, guia, claves);
        c.indModalidadEspecial = QStringLiteral("NO");
        documentos.append(documento(QStringLiteral("004"), b.texto(guia, u"waybillTransportationNumber")));
        TLineaBultoDec linea;
        linea.nroLinea = 1;
        // A missing or damaged package count throws and ends the read, whereas the weight below
        // falls back to 0 on its own. An unreadable weight therefore does not cost the declaration
        // its invoices.
        linea.cantAfectada = b.entero(guia, u"waybillNumOfPackages");
        try {
            linea.pesoAfectado = b.decimal(guia, u"waybillGrossWeight");
        } catch (const Error&) {
            linea.pesoAfectado = 0;
        }
        TBultoDec bultos;
        bultos.SetLineas({linea});
        dec.SetBultos(std::move(bultos));
        agregaClavesEntidadesGuia(b, guia, claves);
    }

    claves.agrega(QStringLiteral("InEnCount"), facturas.size());
    for (qsizetype n = 0; n < facturas.size(); ++n)
        claves.agrega(QStringLiteral("IEIN") + QString::number(n), b.recortado(facturas[n], u"invoiceNumber"));
    // Assigned before the invoices are read in detail, so these identifiers are still there when a
    // later amount or item fails.
    dec.DatosAdicionales = claves.texto();

    c.totalFactura = 0;
    c.totalSeguro = 0;
    c.totalFlete = 0;
    for (Nodo factura : facturas) {
        // Delivery terms and currency are overwritten by each invoice in turn, so those of the
        // last one remain.
        c.SetcondicionEntrega(b.recortado(factura, u"invoiceIncoterms"));
        c.SetdivisaFactura(b.recortado(factura, u"invoiceCurrency").left(3));
        // Two invoices of 100 and 50 with freight of 10 and 20 end with totalFactura 150 and
        // totalFlete 20.
        c.totalFactura += b.decimal(factura, u"invoiceAmount");
        // Freight and insurance are those of the last invoice; the amounts add up.
        c.totalSeguro = 0;
        c.totalFlete = 0;
        for (Nodo gasto : b.doc.hijos(factura, u"invoiceExpense")) {
            const QString tipo = b.texto(gasto, u"expenseType");
            // Expense types are compared as exact texts. The three freight kinds add into one
            // total, which keeps the currency of the last of them; an expense of another type is
            // passed over.
            if (tipo == u"Insurance") {
                c.SetdivisaSeguro(b.recortado(gasto, u"expenseCurrency").left(3));
                c.totalSeguro += b.decimal(gasto, u"expenseValue");
            } else if (tipo == u"Collect Freight" || tipo == u"Prepaid Freight" || tipo == u"Internal Freight") {
                c.SetdivisaFlete(b.recortado(gasto, u"expenseCurrency").left(3));
                c.totalFlete += b.decimal(gasto, u"expenseValue");
            }
        }
        documentos.append(documento(QStringLiteral("001"), b.recortado(factura, u"invoiceNumber")));
        for (Nodo entidad : b.doc.hijos(factura, u"invoiceEntity")) {
            const QString tipo = b.texto(entidad, u"entityType");
            // If an invoice lists several exporters or importers, the later one replaces the
            // earlier, and the same holds from one invoice to the next.
            if (tipo == u"Exporter") {
                c.SetnomDestProv(b.recortado(entidad, u"entityName"));
                c.SetdomDestProv(b.recortado(entidad, u"entityAddress"));
            } else if (tipo == u"Importer") {
                c.SetrucImpoExpo(b.texto(entidad, u"entityTaxId"));
            }
        }
        const QList<Nodo> lineas = b.doc.hijos(factura, u"invoiceItem");
        for (qsizetype p = 0; p < lineas.size(); ++p) {
            Claves clavesItem;
            clavesItem.agrega(QStringLiteral("ItemB2TOrder"), orden++);
            agregaClavesEntidadesItem(b, lineas[p], clavesItem);
            agregaClavesCamposLibres(b, lineas[p], clavesItem);
            agregaClavesReferenciaItem(b, lineas[p], clavesItem);
            TItemDec it = leeItemDeclaracion(b, lineas[p], p, referencias);
            it.DatosAdicionales = clavesItem.recortado();
            items.append(std::move(it));
        }
    }
    // Items and documents are attached only now. An Error raised while any invoice is read leaves
    // both lists out of the result, while the header values, packages and additional data assigned
    // so far remain.
    dec.SetItems(std::move(items));
    dec.SetDocumentos(std::move(documentos));
}

// The invoice date of an "Invoice Date" event written year first; none when it makes no date.
std::optional<TDateTime> fechaFactura(const QString& texto) {
    bool okA = false, okM = false, okD = false;
    // Year, month and day are taken by position (characters 0 to 3, 5 to 6 and 8 to 9). The
    // separators between them are not checked and a time after them is ignored; day 30 of month 2
    // gives no date.
    const int anio = texto.mid(0, 4).toInt(&okA);
    const int mes = texto.mid(5, 2).toInt(&okM);
    const int dia = texto.mid(8, 2).toInt(&okD);
    const QDate fecha(anio, mes, dia);
    if (!okA || !okM || !okD || !fecha.isValid())
        return std::nullopt;
    return fromQDate(fecha);
}

TItemDecValor leeItemValor(const Broker& b, Nodo item, qsizetype posicion) {
    TItemDecValor it;
    it.NroItem = qint32(posicion + 1);
    const QString descripcion = b.recortado(item, u"invoiceItemDescription");
    // One description fills both the characteristics and the commercial name.
    it.SetcaracteristicasMercancias(descripcion);
    it.SetdesignacionComercial(descripcion);
    it.SetposArancelaria(PartidaDeHTS(b.texto(item, u"invoiceItemHTS")));
    it.precioUnitario = b.decimal(item, u"invoiceItemUnitPrice");
    it.cantComercial = b.decimal(item, u"invoiceItemQuantity");
    it.SetpaisOriMercancias(b.recortado(item, u"invoiceItemCountryOfOrigin").left(2));
    it.totalFOBUnitario = b.decimal(item, u"invoiceItemTotalPrice");
    it.PesoBruto = b.decimal(item, u"invoiceItemUnitGrossWeight");
    it.PesoNeto = b.decimal(item, u"invoiceItemTotalNetWeight");
    for (Nodo campo : b.doc.hijos(item, u"invoiceItemFlexField")) {
        const QString nombre = b.texto(campo, u"flexFieldName");
        // Brand and model exist only as free fields with these exact names; each is cut to 60
        // characters, and a repeated field replaces the earlier value.
        if (nombre == u"MARCA")
            it.SetmarcaMercancias(b.recortado(campo, u"flexFieldValue").left(60));
        else if (nombre == u"VSN")
            it.SetmodeloMercancias(b.recortado(campo, u"flexFieldValue").left(60));
    }
    return it;
}

void leeDecValBroker(const Broker& b, TDecVal& dv) {
    const Nodo proceso = b.doc.hijo(b.doc.raiz(), u"importProcess");
    const QList<Nodo> guias = b.doc.hijos(proceso, u"processWaybill");
    // Without a waybill the value declaration comes back as it was, with no message, even when the
    // file holds invoices.
    if (guias.isEmpty())
        return;
    QList<TProveedor> proveedores;
    Claves claves;
    qsizetype orden = 1;
    // Taken once, so that all dates defaulted in this read are the same day even if it runs past
    // midnight.
    const TDateTime hoy = fromQDate(QDate::currentDate());

    const Nodo guia = guias.first();
    agregaClavesTransporte(b, guia, claves);
    agregaClavesEntidadesGuia(b, guia, claves);
    for (Nodo entidad : b.doc.hijos(guia, u"waybillEntity")) {
        // The importer comes from the waybill here, while the declaration reader takes the tax id
        // from the invoices' entities. A second importer would overwrite the first.
        if (b.texto(entidad, u"entityType") != u"Importer")
            continue;
        dv.SetrtnImportador(b.texto(entidad, u"entityTaxId"));
        dv.SetnumRegImportador(dv.rtnImportador);
        dv.SetnomImportador(b.texto(entidad, u"entityName"));
        dv.SetdirImportador(b.texto(entidad, u"entityAddress"));
        dv.SetciuImportador(b.texto(entidad, u"entityCity"));
        dv.SetpaisImportador(b.texto(entidad, u"entityCountry"));
    }

    const QList<Nodo> facturas = b.doc.hijos(proceso, u"processInvoice");
    claves.agrega(QStringLiteral("InEnCount"), facturas.size());
    for (qsizetype n = 0; n < facturas.size(); ++n) {
        const Nodo factura = facturas[n];
        const QString numero = b.recortado(factura, u"invoiceNumber");
        // Written before the exporter is checked, so an invoice left out of the suppliers still
        // has its number here and the "IEIN" keys agree with "InEnCount".
        claves.agrega(QStringLiteral("IEIN") + QString::number(n), numero);

        QString nombre, domicilio, pais, ciudad;
        for (Nodo entidad : b.doc.hijos(factura, u"invoiceEntity")) {
            if (b.texto(entidad, u"entityType") != u"Exporter")
                continue;
            nombre = b.recortado(entidad, u"entityName");
            domicilio = b.recortado(entidad, u"entityAddress");
            pais = b.recortado(entidad, u"entityCountry");
            ciudad = b.recortado(entidad, u"entityCity");
        }
        // Suppliers are told apart by name alone, so an invoice whose exporter has no name cannot
        // be placed and is skipped with its items.
        if (nombre.isEmpty())
            continue;

        TProveedor* proveedor = nullptr;
        for (TProveedor& p : proveedores) {
            // For a supplier already in the list only the invoice is added: its address, country
            // and city stay those of the first invoice that named it.
            if (p.nombre == nombre) {
                proveedor = &p;
                break;
            }
        }
        if (!proveedor) {
            TProveedor nuevo;
            nuevo.Setnombre(nombre);
            nuevo.Setdomicilio(domicilio);
            nuevo.Pais = pais;
            nuevo.Ciudad = ciudad;
            nuevo.FechaAceptacion = hoy;
            proveedores.append(std::move(nuevo));
            // The pointer is taken after the append, which may move the list's elements, and is
            // not kept beyond this invoice, as the next append could leave it dangling.
            proveedor = &proveedores.last();
        }

        TFactura f;
        TInfoFact info;
        info.SetnroFactura(numero);
        info.fecha = hoy;
        info.fechaContrato = 0;
        info.fechaExportacion = 0;
        // These answers are not read from the file; every invoice starts with "N" in all of them.
        const QString no = QStringLiteral("N");
        info.Setrestricciones(no);
        info.Setcontraprestacion(no);
        info.SetventaCondicionada(no);
        info.SetvinculacionCompVend(no);
        info.SetvincInfluenciaPrecio(no);
        info.SetpagoDescuentos(no);
        info.SetexistenCanones(no);
        f.IncoTerms = b.recortado(factura, u"invoiceIncoterms");
        f.Divisa = b.recortado(factura, u"invoiceCurrency").left(3);
        for (Nodo evento : b.doc.hijos(factura, u"invoiceEvent")) {
            if (b.texto(evento, u"eventType") != u"Invoice Date")
                continue;
            const QString texto = b.recortado(evento, u"eventDateTime");
            if (texto.isEmpty())
                continue;
            // The date set above as today stays when the event's text makes no date; of several
            // readable events the last one counts.
            if (const std::optional<TDateTime> fecha = fechaFactura(texto))
                info.fecha = *fecha;
        }
        f.SetInfoFact(std::move(info));
        TDetValorAdu detalle;
        detalle.SetimporteFactura(TDouble{b.decimal(factura, u"invoiceAmount")});
        detalle.fechaResolucionAdm = 0;
        f.SetDetValorAdu(std::move(detalle));

        QList<TItemDecValor> items;
        const QList<Nodo> lineas = b.doc.hijos(factura, u"invoiceItem");
        for (qsizetype p = 0; p < lineas.size(); ++p) {
            Claves clavesItem;
            clavesItem.agrega(QStringLiteral("ItemB2TOrder"), orden++);
            agregaClavesReferenciaItem(b, lineas[p], clavesItem);
            agregaClavesEntidadesItem(b, lineas[p], clavesItem);
            agregaClavesCamposLibres(b, lineas[p], clavesItem);
            TItemDecValor it = leeItemValor(b, lineas[p], p);
            it.DatosAdicionales = clavesItem.recortado();
            items.append(std::move(it));
        }
        f.SetItems(std::move(items));
        // The supplier's invoices are copied, extended and handed back through the setter, so the
        // new invoice comes after the earlier ones.
        QList<TFactura> suyas = proveedor->Facturas;
        suyas.append(std::move(f));
        proveedor->SetFacturas(std::move(suyas));
    }
    // Suppliers and additional data are set only at the end: an Error in any invoice returns just
    // the importer's data read from the waybill.
    dv.SetProvedores(std::move(proveedores));
    dv.DatosAdicionales = claves.recortado();
}

} // namespace

// Each group is cut by position, so all four dots are there whatever the length: "847130000012"
// gives "8471.30.00.00.12", "847130" gives "8471.30..." and an empty code gives "....". Characters
// after the twelfth are dropped.
QString PartidaDeHTS(const QString& hts) {
    const QString t = trimBlanks(hts);
    return t.mid(0, 4) + u'.' + t.mid(4, 2) + u'.' + t.mid(6, 2) + u'.' + t.mid(8, 2) + u'.' + t.mid(10, 2);
}

XmlDocumento LoadTessarn2Broker(const QByteArray& bytes) {
    return XmlDocumento(bytes, u"Tessarn2Broker");
}

TDatDec LoadDecFromXML(const XmlDocumento& ATessarn, TdmReferencias* Referencias) {
    TDatDec dec;
    // The header must exist before the reader runs, since the reader works on it by reference.
    // With it set here, a result after an early failure still has a header with its regime.
    dec.SetCaratula(TCaratulaDec{});
    dec.Caratula->Setregimen(QStringLiteral("4000"));
    try {
        leeDeclaracionBroker(Broker{ATessarn}, dec, Referencias);
    } catch (const Error& e) {
        lectura::muestraFallo(kTituloErrorBroker, e.message());
    }
    return dec;
}

TDecVal LoadDecValFromXML(const XmlDocumento& ATessarn) {
    TDecVal dv;
    try {
        // Only Error is turned into a message; any other exception passes on to the caller.
        leeDecValBroker(Broker{ATessarn}, dv);
    } catch (const Error& e) {
        // Shown like the declaration reader's failure: a silent partial result passed for a
        // good one.
        lectura::muestraFallo(kTituloErrorBroker, e.message());
    }
    return dv;
}

} // namespace qbx
