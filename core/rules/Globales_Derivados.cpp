/*
 * Derives customs records from one another: a declaration from a value declaration or a manifest,
 * and a value item or a transit item from a declaration item. The source is only read and the
 * result is a new record; without a source document there is no declaration. CreaDecdeDecVal
 * builds items and header totals in one walk over suppliers and invoices, and ProrrateaItemsDec
 * then spreads freight, insurance or other expenses over the finished items. CreaDecdeMan makes
 * one item per title or per container, depending on the regime. The last two functions strip
 * images or documents in place.
 */
#include "Globales_Derivados.h"

#include "qbx_amounts.h"
#include "qbx_datetime.h"
#include "qbx_numbers.h"
#include "qbx_texts.h"
#include "qbx_trim.h"

#include <cmath>
#include <limits>

namespace qbx {

namespace {

const QString kSaltoLinea = QStringLiteral("\r\n");

bool enBlanco(const QString& text) {
    return trimBlanks(text).isEmpty();
}

// The presence mark is "S" on every document made here, even when the reference is empty.
TDocumento documento(const QString& codigo, const QString& referencia) {
    TDocumento doc;
    doc.SetcodDocumento(codigo);
    doc.Setreferencia(referencia);
    doc.Setpresencia(QStringLiteral("S"));
    return doc;
}

TVentaja ventaja(const QString& codigo) {
    TVentaja v;
    v.SetcodVentaja(codigo);
    return v;
}

TInfoComp infoComp(const QString& codigo, const QString& valor) {
    TInfoComp info;
    info.SetcodDatoComp(codigo);
    info.Setvalor(valor);
    return info;
}

// Code and reference must both match, so the same number under another document code is no
// duplicate.
bool tieneDocumento(const QList<TDocumento>& docs, const QString& codigo, const QString& referencia) {
    for (const TDocumento& d : docs)
        if (d.codDocumento == codigo && d.referencia == referencia)
            return true;
    return false;
}

// Zero, a negative value and NaN all become no value, since none of them passes the test.
std::optional<TDouble> siMayorQueCero(double value) {
    return value > 0 ? std::optional<TDouble>(TDouble{value}) : std::nullopt;
}

// ---- declaration from a value declaration ----

// Splits at CR, LF or CR LF; a final line break adds no empty line.
QStringList lineasDe(const QString& text) {
    // "A", CR LF, "B", LF gives A and B. Two breaks in a row give an empty line between them.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // Skips the LF of a CR LF pair, which would otherwise count as a second break and add an
        // empty line.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // After a final break start equals the length, so nothing is added.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// Turns a text of several lines into one: each line is trimmed and followed by a space, the last
// one too. With the flag set, the characteristics follow the commercial name before the split, so
// their line breaks are flattened as well. The cut to 500 comes last and counts the added spaces.
QString descripcionDe(const TItemDecValor& item, bool AConcatenaDescCaract) {
    QString text = item.designacionComercial;
    if (AConcatenaDescCaract)
        text += u' ' + item.caracteristicasMercancias;
    QString joined;
    for (const QString& line : lineasDe(text))
        joined += trimBlanks(line) + u' ';
    return joined.left(500);
}

// Turns named fields of the additional data into coded complementary data. The order of the calls
// is the order of the resulting list.
QList<TInfoComp> infoCompDe(const QString& datosAdicionales) {
    QList<TInfoComp> result;
    auto agrega = [&](const QString& codigo, const QString& valor) {
        // A field that is missing or empty yields no entry, so the list may come back empty.
        if (!valor.isEmpty())
            result.append(infoComp(codigo, valor));
    };
    auto valor = [&](const QString& campo) { return ObtieneValorCampo(datosAdicionales, campo); };
    agrega(QStringLiteral("C335"), valor(QStringLiteral("MARCA")));
    agrega(QStringLiteral("C340"), valor(QStringLiteral("MODELO")));
    agrega(QStringLiteral("C345"), valor(QStringLiteral("COLOR")));
    const QString anioModelo = valor(QStringLiteral("AÑOMOD"));
    agrega(QStringLiteral("C355"), anioModelo);
    const QString anio = valor(QStringLiteral("AÑO"));
    agrega(QStringLiteral("C295"), anio);
    // The model year falls back to the plain year. With only AÑO=2015, both C295 and C355 get
    // 2015; with AÑOMOD=2016 as well, C355 gets 2016 and C295 stays 2015.
    if (anioModelo.isEmpty())
        agrega(QStringLiteral("C355"), anio);
    agrega(QStringLiteral("C350"), valor(QStringLiteral("TIPO")));
    agrega(QStringLiteral("C140"), valor(QStringLiteral("VIN")));
    agrega(QStringLiteral("C155"), valor(QStringLiteral("CHASIS")));
    agrega(QStringLiteral("C145"), valor(QStringLiteral("MOTOR")));
    agrega(QStringLiteral("C185"), valor(QStringLiteral("CILINDRAJE")));
    agrega(QStringLiteral("C190"), valor(QStringLiteral("COMBUSTIBLE")));
    return result;
}

// Holds references to the loop's supplier and invoice and to the running delivery terms, so it
// must not be kept beyond the invoice it was made for.
struct OrigenDva {
    const TProveedor& proveedor;
    const TFactura& factura;
    const QString& incoterm;
    const QString& lugarEntrega;
};

// Builds one declaration item from one invoice item. The invoice must have its InfoFact block,
// which is dereferenced without a test; CreaDecdeDecVal skips invoices that lack it.
TItemDec itemDeDva(const TItemDecValor& fuente, qint32 nroItem, const OrigenDva& origen, bool AConcatenaDescCaract,
                   const DerivedDocSettings& ajustes) {
    const TInfoFact& info = *origen.factura.InfoFact;
    TItemDec item;
    item.NroFactura = info.nroFactura;
    item.nroItem = nroItem;
    item.SettipoItem(QStringLiteral("N"));
    item.SetposArancelaria(fuente.posArancelaria);
    item.SetcantBultos(TDouble{1});
    item.SetcantComercial(TDouble{fuente.cantComercial});
    item.SetcantEstadistica(TDouble{fuente.cantComercial});
    item.SetuniComercial(fuente.uniComercial);
    // The look-up of the statistical unit is optional in the settings; without it the unit is
    // empty.
    item.SetuniEstadistica(ajustes.ObtieneUnidadEstadistica ? ajustes.ObtieneUnidadEstadistica(fuente.posArancelaria)
                                                            : QString());
    item.SetpaisOrigen(fuente.paisOriMercancias);
    // Only the first two characters of the state are carried over.
    item.SetestadoMercancia(fuente.estadoMercancias.left(2));
    item.Modelo = fuente.modeloMercancias;
    // From here on a weight or amount that is not positive leaves its field unset instead of
    // writing a zero.
    if (fuente.PesoNeto > 0)
        item.SetpesoNeto(TDouble{fuente.PesoNeto});
    if (fuente.PesoBruto > 0)
        item.SetpesoBruto(TDouble{fuente.PesoBruto});
    item.SetimporteFOB(TDouble{TruncaDoble(2, fuente.totalFOBUnitario)});
    // Freight, insurance and other expenses of the item stand as they are unless ProrrateaItemsDec
    // later replaces them.
    if (fuente.Flete > 0)
        item.SetimporteFlete(TDouble{fuente.Flete});
    if (fuente.Seguro > 0)
        item.SetimporteSeguro(TDouble{fuente.Seguro});
    if (fuente.OtrosGastos > 0)
        item.SetimporteOGastos(TDouble{fuente.OtrosGastos});
    item.Embarque = fuente.Embarque;
    item.Stock = fuente.Stock;
    item.DatosAdicionales = fuente.DatosAdicionales;
    item.Setdescripcion(descripcionDe(fuente, AConcatenaDescCaract));
    // Read from the source's text, so the DVA_ entries written below cannot add complementary
    // data.
    item.SetInfoComp(infoCompDe(fuente.DatosAdicionales));

    // Keeps details of the value declaration that belong to the invoice or supplier with each
    // item. The terms are the ones in force at this invoice.
    item.SetValorCampo(QStringLiteral("DVA_MARCA"), fuente.marcaMercancias);
    item.SetValorCampo(QStringLiteral("DVA_MODELO"), fuente.modeloMercancias);
    item.SetValorCampo(QStringLiteral("DVA_DESMERC"), fuente.designacionComercial);
    item.SetValorCampo(QStringLiteral("DVA_FACTURA"), info.nroFactura);
    item.SetValorCampo(QStringLiteral("DVA_FFACTURA"), toQDate(info.fecha).toString(QStringLiteral("yyyy/MM/dd")));
    item.SetValorCampo(QStringLiteral("DVA_INCOTERM"), origen.incoterm);
    item.SetValorCampo(QStringLiteral("DVA_LUGARENT"), origen.lugarEntrega);
    item.SetValorCampo(QStringLiteral("DVA_NOMPROV"), origen.proveedor.nombre);
    item.SetValorCampo(QStringLiteral("DVA_DOMPROV"), origen.proveedor.domicilio);
    return item;
}

// Running sums for the header, over all suppliers and invoices. Freight, insurance and other
// expenses are fed by the items or by the invoice detail, depending on the prorating flags.
struct TotalesDva {
    Suma4 factura, bultos, flete, seguro, oGastos;
};

// ---- prorating ----

void asignaProrrateo(TItemDec& item, QChar campo, double valor) {
    const std::optional<TDouble> monto = siMayorQueCero(valor);
    switch (campo.unicode()) {
    case u'B':
        item.cantBultos = monto;
        break;
    case u'F':
        item.importeFlete = monto;
        break;
    case u'O':
        item.importeOGastos = monto;
        break;
    case u'S':
        item.importeSeguro = monto;
        break;
    case u'P':
        item.pesoBruto = monto;
        item.pesoNeto = monto;
        break;
    default:
        break;
    }
}

// ---- declaration from a manifest ----

bool esRegimenDeContenedores(const QString& tipo) {
    return tipo == u"3052" || tipo == u"3053" || tipo == u"5300";
}

// One item per title. It also writes the totals and the package class into the caller's header, so
// it must run before that header is moved into the declaration.
QList<TItemDec> itemsPorTitulo(const TDatMan& man, TCaratulaDec& caratula) {
    QList<TItemDec> items;
    Suma4 totalFactura, totalFlete, totalSeguro, totalOGastos, cantidadBultos, pesoBruto;
    qint32 nroItem = 0;
    for (const TTitulo& titulo : man.Titulos) {
        TItemDec item;
        // Numbering starts at 1 and follows the order of the titles.
        item.nroItem = ++nroItem;
        item.SettipoItem(QStringLiteral("N"));
        item.SetpaisOrigen(man.paisProcedenciaTrn);
        item.SetpaisProcDestino(man.paisProcedenciaTrn);
        item.SetpaisAdquisicion(man.paisProcedenciaTrn);
        item.SetDocumentos({documento(QStringLiteral("001"), QString()), documento(QStringLiteral("004"), QString())});
        item.SetVentajas({ventaja(QStringLiteral("000"))});
        // An amount that the title lacks stays unset in the item and is left out of the header
        // total.
        if (titulo.valorFOB) {
            item.SetimporteFOB(titulo.valorFOB);
            totalFactura.add(titulo.valorFOB);
        }
        if (titulo.importeFlete) {
            item.SetimporteFlete(titulo.importeFlete);
            totalFlete.add(titulo.importeFlete);
        }
        if (titulo.MontoSeguroCou) {
            item.SetimporteSeguro(titulo.MontoSeguroCou);
            totalSeguro.add(titulo.MontoSeguroCou);
        }
        if (titulo.importeOGastos) {
            item.SetimporteOGastos(titulo.importeOGastos);
            totalOGastos.add(titulo.importeOGastos);
        }
        // State, quantity, unit, weight and description come from the title's first line alone. A
        // title without lines still yields an item, with its amounts but without these fields.
        if (!titulo.Lineas.isEmpty()) {
            const TLinea& linea = titulo.Lineas.first();
            item.SetestadoMercancia(linea.estadoMercancia);
            const TDouble cantidad{static_cast<double>(linea.cantidad)};
            item.SetcantBultos(cantidad);
            item.SetcantComercial(cantidad);
            item.SetcantEstadistica(cantidad);
            cantidadBultos.add(cantidad.Valor);
            item.SetuniComercial(linea.claseBulto);
            if (linea.pesoBruto) {
                // The manifest line is read for its gross weight only, which serves as net weight
                // too.
                item.SetpesoNeto(linea.pesoBruto);
                item.SetpesoBruto(linea.pesoBruto);
                pesoBruto.add(linea.pesoBruto);
            }
            item.Setdescripcion(linea.descripcion);
            // The item is appended at the end of the loop, so the list is still empty only during
            // the first title. If that title has no lines, the package class is not set at all.
            if (items.isEmpty()) // the first title
                caratula.SetclaseBultos(linea.claseBulto);
        }
        items.append(std::move(item));
    }
    // The totals are written even when no title had such an amount.
    caratula.totalFactura = totalFactura.value();
    caratula.totalFlete = totalFlete.value();
    caratula.totalSeguro = totalSeguro.value();
    caratula.totalOGastos = totalOGastos.value();
    caratula.cantidadBultos = cantidadBultos.value();
    caratula.pesoBruto = pesoBruto.value();
    return items;
}

// One item per container, numbered on across titles. The header is not passed in, so no totals are
// written to it on this path.
QList<TItemDec> itemsPorContenedor(const TDatMan& man) {
    QList<TItemDec> items;
    qint32 nroItem = 0;
    for (const TTitulo& titulo : man.Titulos) {
        // A title without containers yields no items; its amounts are not divided by zero.
        const qsizetype contenedores = titulo.Contenedores.size();
        if (contenedores == 0)
            continue;
        // An equal share, cut to two decimals: 100 over three containers gives 33.33 each, and the
        // remaining 0.01 goes to none of them. A missing amount counts as zero.
        auto parte = [&](const std::optional<TDouble>& monto) {
            return monto ? TruncaDoble(2, monto->Valor / static_cast<double>(contenedores)) : 0.0;
        };
        const double fob = parte(titulo.valorFOB);
        const double flete = parte(titulo.importeFlete);
        // The empty test comes first because first() needs at least one element.
        const double peso = parte(titulo.Lineas.isEmpty() ? std::nullopt : titulo.Lineas.first().pesoBruto);
        for (const TContenedor& contenedor : titulo.Contenedores) {
            TItemDec item;
            item.nroItem = ++nroItem;
            item.SettipoItem(QStringLiteral("N"));
            item.SetcantBultos(TDouble{1});
            item.SetuniComercial(QStringLiteral("15"));
            item.SetuniEstadistica(QStringLiteral("15"));
            item.SetpaisOrigen(man.paisProcedenciaTrn);
            item.SetpaisProcDestino(man.paisDestinoTrn);
            // A share can be cut down to zero, as 0.02 over three containers is; the field then
            // stays unset.
            if (fob > 0)
                item.SetimporteFOB(TDouble{fob});
            if (flete > 0)
                item.SetimporteFlete(TDouble{flete});
            // Only "S" marks an empty container; any other value, a blank one included, is
            // described as loaded.
            item.Setdescripcion((contenedor.indicadorVacio == u"S" ? QStringLiteral("CONTENEDOR VACIO ")
                                                                   : QStringLiteral("CONTENEDOR LLENO ")) +
                                contenedor.nroContenedor);
            item.SetposArancelaria(QStringLiteral("8609.00.00.00"));
            if (peso > 0) {
                item.SetpesoBruto(TDouble{peso});
                item.SetpesoNeto(TDouble{peso});
            }
            // The container number goes into the complementary data as well as the description.
            item.SetInfoComp({infoComp(QStringLiteral("C175"), contenedor.nroContenedor)});
            item.SetVentajas({ventaja(QStringLiteral("025"))});
            items.append(std::move(item));
        }
    }
    return items;
}

// ---- items of other documents ----

struct DatoVehiculo {
    // Ties a complementary code to its uses: the field name in the additional data, the setting
    // that allows it with the setting that holds its prefix, and the fixed prefix for the transit
    // comment. The pointers to members let one loop read the right settings for each row.
    const char16_t* codigo;
    const char16_t* campoDva;
    bool DerivedDocSettings::*incluir;
    QString DerivedDocSettings::*prefijo;
    const char16_t* prefijoTransito;
};

// Codes and field names agree with those in infoCompDe, so a datum read from a value declaration
// returns to the same field. A change in one place needs the same change in the other.
constexpr DatoVehiculo kDatosVehiculo[] = {
    {u"C140", u"VIN", &DerivedDocSettings::IncluirVIN, &DerivedDocSettings::TxtVIN, u"VIN:"},
    {u"C155", u"CHASIS", &DerivedDocSettings::IncluirCHASIS, &DerivedDocSettings::TxtCHASIS, u"CHS:"},
    {u"C145", u"MOTOR", &DerivedDocSettings::IncluirMOTOR, &DerivedDocSettings::TxtMOTOR, u"MTR:"},
    {u"C185", u"CILINDRAJE", &DerivedDocSettings::IncluirCILIN, &DerivedDocSettings::TxtCILIN, u"CILINDRAJE:"},
    {u"C190", u"COMBUSTIBLE", &DerivedDocSettings::IncluirCOMB, &DerivedDocSettings::TxtCOMB, u"COMBUSTIBLE:"},
};

// Null means that the code is not in the table, as with C335 for the brand; the callers pass over
// such data.
const DatoVehiculo* datoVehiculo(const QString& codigo) {
    for (const DatoVehiculo& d : kDatosVehiculo)
        if (codigo == QStringView(d.codigo))
            return &d;
    return nullptr;
}

// Converting a double outside the integer range is undefined in C++, so such values end at the
// nearest limit. The negated test also catches NaN, which gives 0. Within the range the fraction
// is dropped: -3.7 becomes -3.
qint32 enteroTruncado(double value) {
    if (!(std::fabs(value) < 2147483648.0))
        return value > 0 ? std::numeric_limits<qint32>::max() : value < 0 ? std::numeric_limits<qint32>::min() : 0;
    return static_cast<qint32>(std::trunc(value));
}

} // namespace

// Walks the suppliers and their invoices once, collecting documents, items and sums, then fills in
// the header and prorates. Each of the three flags chooses for its amount between the items' own
// figures and a share of the invoice totals.
std::optional<TDatDec> CreaDecdeDecVal(const TDecVal* DecVal, const QString& Tipo, bool AGenDocDVA, bool ProrrateaF,
                                       bool ProrrateaS, bool ProrrateaO, bool AConcatenaDescCaract,
                                       const DerivedDocSettings& AAjustes) {
    if (!DecVal)
        return std::nullopt;
    TDatDec dec;
    TCaratulaDec caratula;
    caratula.Setregimen(Tipo);
    dec.DatosAdicionales = DecVal->DatosAdicionales;
    caratula.idDeclarante = AAjustes.UserId;
    caratula.SetrucImpoExpo(DecVal->rtnImportador);
    caratula.SetrucEmpresa(AAjustes.Rtn);
    caratula.SetnroPreimpreso(DecVal->declaracion);
    caratula.SetdivisaFactura(QStringLiteral("USD"));
    caratula.SetdivisaFlete(QStringLiteral("USD"));
    caratula.SetdivisaSeguro(QStringLiteral("USD"));
    // Comment and supplier name start empty because the walk below tests them to tell the first
    // supplier from later ones.
    caratula.Setcomentario(QString());
    caratula.SetnomDestProv(QString());

    QList<TDocumento> documentos;
    QList<TItemDec> items;
    TotalesDva totales;
    // Declared outside both loops, so a value lives on until a later invoice brings another that
    // is not blank.
    QString incoterm, lugarEntrega;
    for (const TProveedor& proveedor : DecVal->Provedores) {
        for (const TFactura& factura : proveedor.Facturas) {
            // An invoice lacking either block is skipped whole: it adds no document, item or
            // amount.
            if (!factura.InfoFact || !factura.DetValorAdu)
                continue;
            const TInfoFact& info = *factura.InfoFact;
            const TDetValorAdu& detalle = *factura.DetValorAdu;
            // A blank text does not replace the remembered terms: after an invoice with CIF, one
            // without terms still gives its items CIF.
            if (!enBlanco(factura.IncoTerms))
                incoterm = factura.IncoTerms;
            if (!enBlanco(factura.LugarEntrega))
                lugarEntrega = factura.LugarEntrega;
            if (AGenDocDVA)
                documentos.append(documento(QStringLiteral("002"), factura.NroDVA));
            // The header takes the terms and the payment form of the last invoice processed,
            // whereas the items get the remembered terms.
            caratula.SetcondicionEntrega(factura.IncoTerms);
            caratula.FormaPago = info.formaPago;
            // The first name fills the header, the second opens the comment and later ones follow
            // after commas. Suppliers A, B and C with one invoice each give A in the header and
            // "OTROS PROVEEDORES:", a line break and "B,C" in the comment.
            if (caratula.nomDestProv.isEmpty()) {
                caratula.SetnomDestProv(proveedor.nombre.left(35));
                caratula.SetdomDestProv(proveedor.domicilio.left(35));
            } else if (caratula.comentario.isEmpty()) {
                caratula.Setcomentario(QStringLiteral("OTROS PROVEEDORES:") + kSaltoLinea + proveedor.nombre);
            } else {
                caratula.Setcomentario(caratula.comentario + u',' + proveedor.nombre);
            }
            // Invoice numbers are listed once, and blank ones not at all.
            if (!enBlanco(info.nroFactura) && !tieneDocumento(documentos, QStringLiteral("001"), info.nroFactura))
                documentos.append(documento(QStringLiteral("001"), info.nroFactura));

            // Made after the terms are updated, so the items see those of this invoice.
            const OrigenDva origen{proveedor, factura, incoterm, lugarEntrega};
            for (const TItemDecValor& fuente : factura.Items) {
                // The size is read before the append, which numbers the items from 1 without a
                // break across invoices and suppliers.
                items.append(
                    itemDeDva(fuente, static_cast<qint32>(items.size() + 1), origen, AConcatenaDescCaract, AAjustes));
                totales.factura.add(fuente.totalFOBUnitario);
                totales.bultos.add(fuente.cantComercial);
                // An amount is summed here from the items or below from the invoice detail, never
                // both, as it would then count twice.
                if (!ProrrateaF)
                    totales.flete.add(fuente.Flete);
                if (!ProrrateaS)
                    totales.seguro.add(fuente.Seguro);
                if (!ProrrateaO)
                    totales.oGastos.add(fuente.OtrosGastos);
            }
            if (ProrrateaS)
                totales.seguro.add(detalle.importeSeguro);
            if (ProrrateaF)
                totales.flete.add(detalle.importeTransporte);
            if (ProrrateaO)
                totales.oGastos.add(detalle.importeManipuleo);
        }
    }
    caratula.totalFactura = totales.factura.value();
    caratula.cantidadBultos = totales.bultos.value();
    caratula.totalFlete = totales.flete.value();
    caratula.totalSeguro = totales.seguro.value();
    caratula.totalOGastos = totales.oGastos.value();
    // The limit is applied once the list of suppliers is complete, so names past 500 characters
    // are lost.
    if (caratula.comentario.size() > 500)
        caratula.Setcomentario(caratula.comentario.left(500));
    dec.SetDocumentos(std::move(documentos));
    dec.SetItems(std::move(items));
    // Copied rather than moved, since the totals are read again below.
    dec.SetCaratula(caratula);

    // Runs after the items are in the declaration, because the shares are written there. With a
    // total of zero, the items keep the amounts they came with.
    if (ProrrateaS && caratula.totalSeguro > 0)
        ProrrateaItemsDec(u'S', dec, caratula.totalFactura, caratula.totalSeguro);
    if (ProrrateaF && caratula.totalFlete > 0)
        ProrrateaItemsDec(u'F', dec, caratula.totalFactura, caratula.totalFlete);
    if (ProrrateaO && caratula.totalOGastos > 0)
        ProrrateaItemsDec(u'O', dec, caratula.totalFactura, caratula.totalOGastos);
    return dec;
}

// Shares Monto among the items in proportion to FOB value over Base, each share cut to two
// decimals and the rest given to the last item. For 10 over three items of 100 with Base 300, the
// shares are 3.33, 3.33 and 3.34. An empty list is left alone, and the result is true in every
// case.
bool ProrrateaItemsDec(QChar Campo, TDatDec& DatDec, double Base, double Monto) {
    Suma4 resto(Monto);
    const qsizetype n = DatDec.Items.size();
    for (qsizetype i = 0; i < n; ++i) {
        TItemDec& item = DatDec.Items[i];
        double parte = 0;
        if (i == n - 1) {
            // The last item takes what is left whether or not it has a FOB value, so the fractions
            // cut from the others are not lost.
            parte = resto.value();
        } else if (item.importeFOB) {
            // A base that is not positive would make the division meaningless; the share is then
            // zero and rises to the minimum below.
            parte = TruncaDoble(2, Base > 0 ? Monto * item.importeFOB->Valor / Base : 0.0);
            // An item with a FOB value gets at least 0.01, which the last item then has less. An
            // item without one keeps a share of zero, and its field is cleared.
            if (parte == 0)
                parte = 0.01;
        }
        asignaProrrateo(item, Campo, TruncaDoble(2, parte));
        // Subtracting each share as it is given is what leaves the right remainder for the last
        // item.
        resto.subtract(parte);
    }
    return true;
}

// Importer and company both come from the settings' Rtn, since the manifest is not asked for
// either.
std::optional<TDatDec> CreaDecdeMan(const TDatMan* DatMan, const QString& Tipo, const DerivedDocSettings& AAjustes) {
    if (!DatMan)
        return std::nullopt;
    const TDatMan& man = *DatMan;
    TDatDec dec;
    TCaratulaDec caratula;
    caratula.Setregimen(Tipo);
    caratula.Setaduana(man.aduana);
    caratula.SetaduanaIngSal(man.aduana);
    caratula.idDeclarante = AAjustes.UserId;
    caratula.SetrucImpoExpo(AAjustes.Rtn);
    caratula.SetrucEmpresa(AAjustes.Rtn);
    caratula.SetpaisOrigen(man.paisProcedenciaTrn);
    caratula.SetpaisProcDestino(man.paisDestinoTrn);
    // Counts titles, on both paths of the item creation below.
    caratula.canItems = static_cast<qint32>(man.Titulos.size());
    caratula.SetcondicionEntrega(QStringLiteral("FOB"));
    caratula.SetdivisaFactura(QStringLiteral("USD"));
    caratula.SetdivisaFlete(QStringLiteral("USD"));
    caratula.SetdivisaSeguro(QStringLiteral("USD"));
    // The title path also fills totals and package class in the header, so the header is moved
    // into the declaration only afterwards.
    dec.SetItems(esRegimenDeContenedores(Tipo) ? itemsPorContenedor(man) : itemsPorTitulo(man, caratula));
    dec.SetCaratula(std::move(caratula));
    return dec;
}

// The vehicle data of the item's complementary list end up either as fields of the additional data
// or as lines of the characteristics, as the settings say.
TItemDecValor CreaItemValdeItemDec(const TItemDec& AItemDec, const DerivedDocSettings& AAjustes) {
    TItemDecValor valor;
    valor.SetuniComercial(AItemDec.uniComercial);
    if (AItemDec.cantBultos)
        valor.cantComercial = AItemDec.cantBultos->Valor;
    valor.SetdesignacionComercial(AItemDec.descripcion);
    valor.SetestadoMercancias(AItemDec.estadoMercancia);
    valor.SetpaisOriMercancias(AItemDec.paisProcDestino);
    valor.SetposArancelaria(AItemDec.posArancelaria);
    valor.precioUnitario = AItemDec.importeFOB ? AItemDec.importeFOB->Valor : 0.0;
    valor.totalFOBUnitario = TruncaDoble(2, valor.precioUnitario * valor.cantComercial);
    valor.DatosAdicionales = AItemDec.DatosAdicionales;

    QStringList lineas;
    for (const TInfoComp& info : AItemDec.InfoComp) {
        const DatoVehiculo* dato = datoVehiculo(info.codDatoComp);
        if (!dato)
            continue;
        // This setting goes before the single ones: when it is on, every datum of the table goes
        // to the additional data and the characteristics stay empty. When it is off, a datum
        // becomes a line only if its own setting allows it. SetValorCampo returns the changed
        // text, so each round builds on the one before.
        if (AAjustes.IncluirDADVA)
            valor.DatosAdicionales =
                SetValorCampo(valor.DatosAdicionales, QString::fromUtf16(dato->campoDva), info.valor);
        else if (AAjustes.*(dato->incluir))
            lineas.append(AAjustes.*(dato->prefijo) + info.valor);
    }
    // Joining puts line breaks between the lines only, with none after the last.
    valor.SetcaracteristicasMercancias(lineas.join(kSaltoLinea));
    return valor;
}

TItemDtiDB CreaItemDTIdeItemDec(const TItemDec& AItemDec) {
    TItemDtiDB dti;
    // The transit quantity is a whole number, so 2.9 packages become 2. Without a quantity the
    // field keeps its initial value.
    if (AItemDec.cantBultos)
        dti.cantBultos = enteroTruncado(AItemDec.cantBultos->Valor);
    dti.Setdescripcion(AItemDec.descripcion);
    dti.SetpartidaAraSAC(AItemDec.posArancelaria);
    if (AItemDec.pesoBruto)
        dti.pesoBrutoKg = AItemDec.pesoBruto->Valor;
    dti.valorDeclarado = Suma4()
                             .add(AItemDec.importeFOB)
                             .add(AItemDec.importeFlete)
                             .add(AItemDec.importeSeguro)
                             .add(AItemDec.importeOGastos)
                             .value();
    // Unlike the value item, no setting is consulted: every datum found in the table is written
    // with its fixed prefix, in the order of the item's list. Each line ends with CR LF, the last
    // one too.
    QString comentario;
    for (const TInfoComp& info : AItemDec.InfoComp)
        if (const DatoVehiculo* dato = datoVehiculo(info.codDatoComp))
            comentario += QString::fromUtf16(dato->prefijoTransito) + info.valor + kSaltoLinea;
    dti.Comentario = comentario;
    return dti;
}

// Empties the image but keeps each document's entry, in the header's list and in those of the
// items. It changes the declaration it is given, so a caller that still needs the images must pass
// a copy.
void LimpiaImagenesDatDec(TDatDec& ADatDec) {
    for (TDocumento& doc : ADatDec.Documentos)
        doc.Imagen.clear();
    for (TItemDec& item : ADatDec.Items)
        for (TDocumento& doc : item.Documentos)
            doc.Imagen.clear();
}

// Removes the document entries themselves, from the manifest and from each title, and works in
// place as well.
void LimpiaDocumentos(TDatMan& ADatMan) {
    ADatMan.Documentos.clear();
    for (TTitulo& titulo : ADatMan.Titulos)
        titulo.Documentos.clear();
}

} // namespace qbx
