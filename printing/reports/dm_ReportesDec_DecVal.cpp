// The value declaration: its header sheet (one record per invoice) and its lines sheets (one
// record per sheet of item lines), filled from the stored value declaration, from one being
// edited, or with sample data, and their print flow.

#include "dm_ReportesDec.h"

#include "IDuxelWS.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexDec.h"
#include "dm_Referencias.h"
#include "qbx_datetime.h"
#include "qbx_defdecval.h"
#include "qbx_disenoreportes.h"
#include "qbx_mensajes.h"
#include "qbx_montosdetalle.h"

#include <QtCore/QDate>
#include <QtCore/QRegularExpression>

#include <cmath>
#include <exception>

using qbx::informes::TDataSetInforme;
using qbx::informes::TInforme;
using qbx::informes::TipoCampo;

namespace {

const QString kOtro = QStringLiteral("OTRO");
// Compared with the result of DescEmpresa in the header; on a match the importer's name from the
// customer data is printed instead of this text.
const QString kNoDefinido = QStringLiteral("NO DEFINIDO");
// Longest unit text the lines' unit column holds before the short description is used.
constexpr int kLargoUnidad = 15;
// Names taken from Declarante or from the customer data are cut to this many characters before
// they go into the header record.
constexpr int kLargoNombre = 50;

// Every field write of the header and the lines goes through here, so a value the data set refuses
// becomes an exception naming data set and field, and the record is not posted with a hole in it.
// The fill methods that catch it hand it to fallo, which cancels the open record.
void pon(TDataSetInforme& ds, const QString& campo, const QString& valor) {
    if (!ds.AsignaValor(campo, valor))
        throw qbx::informes::ErrorDatos(QStringLiteral("%1.%2: valor no admitido").arg(ds.Nombre(), campo));
}
void pon(TDataSetInforme& ds, const char* campo, const QString& valor) {
    pon(ds, QString::fromLatin1(campo), valor);
}

// Text made only of spaces counts as blank, so a code field padded with spaces is treated as
// having no code.
bool enBlanco(const QString& s) {
    return s.trimmed().isEmpty();
}

// The lines of a text as a list control holds them: a trailing line break opens no line.
QStringList lineasDe(const QString& texto) {
    // Splitting an empty text would give one empty line; returning no lines lets the caller tell
    // "no text" from "one blank line".
    if (texto.isEmpty())
        return {};
    // The two-character break has to come first in the pattern, otherwise "\r\n" would match as
    // two breaks and add a blank line between every two real ones.
    static const QRegularExpression saltos(QStringLiteral("\r\n|\n|\r"));
    QStringList l = texto.split(saltos);
    // Only one trailing break is dropped: "a\nb\n" gives a and b, while "a\n\n" gives a and one
    // blank line. The size test keeps a single element from being removed.
    if (l.size() > 1 && l.last().isEmpty())
        l.removeLast();
    return l;
}

// The whole part of the value is the day and the fraction the time, so 0 and a bare time such as
// 0.75 both give an empty text instead of a date.
QString fecha(const TdmGlobales& g, double valor) {
    return std::trunc(valor) != 0 ? g.FormateaFecha(false, valor) : QString();
}

// The yes/no questions of the invoice: answer, the field pair's stem and the text that goes with
// a yes (none for the conditioned sale).
struct PreguntaSiNo {
    QString TInfoFact::*respuesta;
    const char* campo;
    QString TInfoFact::*texto;
    const char* campoTexto;
};
// The header fill walks this table and adds "S" or "N" to each stem to reach the two box fields,
// so RESTRICCIONES stands for RESTRICCIONESS and RESTRICCIONESN. A new question needs both of
// those fields in CamposDecValH. A null texto means there is no text field to write.
const PreguntaSiNo kPreguntas[] = {
    {&TInfoFact::restricciones, "RESTRICCIONES", &TInfoFact::descRestricciones, "DESCRESTRICCIONES"},
    {&TInfoFact::contraprestacion, "CONTRAPRESTACION", &TInfoFact::descContraprestacion, "DESCCONTRAPRESTACION"},
    {&TInfoFact::ventaCondicionada, "VENTACONDICIONADA", nullptr, nullptr},
    {&TInfoFact::vinculacionCompVend, "VINCULACIONCOMPVEND", &TInfoFact::tipoVinculacion, "TIPOVINCULACION"},
    {&TInfoFact::vincInfluenciaPrecio, "VINCINFLUENCIAPRECIO", nullptr, nullptr},
    {&TInfoFact::pagoDescuentos, "PAGODESCUENTOS", &TInfoFact::conceptoPorPagosDesc, "CONCEPTOPORPAGOSDESC"},
    {&TInfoFact::existenCanones, "EXISTENCANONES", &TInfoFact::razonPago, "RAZONPAGO"},
};

// Cancels the record being edited so that an error leaves the posted ones, then shows it.
void fallo(const std::exception& e, std::initializer_list<TDataSetInforme*> datos) {
    for (TDataSetInforme* d : datos)
        if (d->EnEdicion())
            d->Cancel();
    qbx::MuestraError(QString::fromUtf8(e.what()));
}

} // namespace

// Builds the data sets before the reports because RegistraDatos takes their pointers. The fill and
// print methods below dereference all of these objects, so this must have run before any of them.
void TdmReportesDec::CreaReportesDecVal() {
    using namespace qbx::impresion;
    cdsDecValH = std::make_unique<TDataSetInforme>(QStringLiteral("cdsDecValH"));
    for (const TCampoDVA& c : CamposDecValH())
        cdsDecValH->AgregaCampo(c.nombre, TipoCampo::Texto, c.longitud);
    cdsDecValL = std::make_unique<TDataSetInforme>(QStringLiteral("cdsDecValL"));
    cdsDecValL->AgregaCampo(QStringLiteral("NROHOJA"), TipoCampo::Texto, 4);
    // The lines record is flat: each column is repeated once per position with the position as
    // suffix, as in MARCA1, MARCA2 and so on. AgregaLineaDVA builds the same names, so both must
    // keep the same column stems and suffix.
    for (int n = 1; n <= kPosicionesDecValL; ++n)
        for (const QString& columna : ColumnasDecValL())
            cdsDecValL->AgregaCampo(columna + QString::number(n), TipoCampo::Texto, kLongitudColumnaDecValL);

    frxReportDecValH = std::make_unique<TInforme>(DefinicionDecValH());
    frxReportDecValHImagen = std::make_unique<TInforme>(DefinicionDecValHImagen());
    frxReportDecVall = std::make_unique<TInforme>(DefinicionDecVall());
    frxReportDecVallImagen = std::make_unique<TInforme>(DefinicionDecVallImagen());
    // The plain report and its Imagen variant share one data set under one name, so a single fill
    // serves whichever of the two is printed.
    for (TInforme* r : {frxReportDecValH.get(), frxReportDecValHImagen.get()})
        r->RegistraDatos(cdsDecValH.get(), QStringLiteral("DecValH"));
    for (TInforme* r : {frxReportDecVall.get(), frxReportDecVallImagen.get()})
        r->RegistraDatos(cdsDecValL.get(), QStringLiteral("DecValL"));
}

// ---- catalog texts ----

QString TdmReportesDec::PaisDVA(const QString& Codigo) const {
    // A blank code skips the lookup, so the country field stays empty instead of receiving
    // whatever text the catalog gives for an unknown code.
    return enBlanco(Codigo) ? QString() : DescPais(Codigo);
}

QString TdmReportesDec::UnidadDVA(const QString& Codigo, bool Corta) const {
    if (Corta)
        return DescUnidad(Codigo);
    return Descripcion(QStringLiteral("UNIDADLARGA"), Codigo, [&] { return FRefs.BuscaDescUnidadPeso(Codigo, false); });
}

// The code in brackets counts toward the limit. With code KG, "(KG)" takes 4 of the 15 characters,
// so a long description of 12 or more is replaced by the short one in capitals. The short result
// is not measured again.
QString TdmReportesDec::TextoUnidadDVA(const QString& Codigo, bool Corta) const {
    const QString codigo = FGlobales.IncCodenDVA ? u'(' + Codigo + u')' : QString();
    QString texto = codigo + UnidadDVA(Codigo, Corta);
    if (texto.size() > kLargoUnidad)
        texto = codigo + UnidadDVA(Codigo, true).toUpper();
    return texto;
}

QString TdmReportesDec::EstadoDVA(const QString& Codigo) const {
    return Descripcion(QStringLiteral("ESTADOMERCANCIA"), Codigo,
                       [&] { return FRefs.BuscaDescEstadoMercancia(Codigo); });
}

QString TdmReportesDec::FormaPagoDVA(const QString& Codigo) const {
    return Descripcion(QStringLiteral("FORMAPAGO"), Codigo, [&] { return FRefs.BuscaDescFormaPago(Codigo); });
}

// ---- header ----

void TdmReportesDec::LlenaCaratulaDVA(const TDecVal& DecVal, const TProveedor& Provedor, bool Adicional,
                                      const TFactura& Factura) {
    TDataSetInforme& h = *cdsDecValH;
    const TdmGlobales& g = FGlobales;
    // An invoice without this block is printed from a default-built one, so the code below can
    // read its fields without testing for it each time.
    const TInfoFact info = Factura.InfoFact.value_or(TInfoFact{});

    // A code with an "other" text: the code's description, or "OTRO" with the text apart; a text
    // starting with "/" completes the description.
    const auto codigoYOtro = [&](const char* campo, const char* campoOtro, const QString& codigo, const QString& otro,
                                 const std::function<QString(const QString&)>& desc) {
        // The order of the cases matters: with a blank code or "OT" the other text stays in its
        // own field even if it starts with "/". Only a real code joins it, so description
        // "Mayorista" with "/Importador" prints "Mayorista/Importador" and leaves the other field
        // empty.
        if (enBlanco(codigo)) {
            pon(h, campo, QString());
            pon(h, campoOtro, otro);
        } else if (codigo == u"OT") {
            pon(h, campo, kOtro);
            pon(h, campoOtro, otro);
        } else if (otro.startsWith(u'/')) {
            pon(h, campo, desc(codigo) + otro);
            pon(h, campoOtro, QString());
        } else {
            pon(h, campo, desc(codigo));
            pon(h, campoOtro, otro);
        }
    };
    // A code whose "other" text always prints apart.
    const auto codigoConOtro = [&](const char* campo, const char* campoOtro, const QString& codigo, const QString& otro,
                                   const std::function<QString(const QString&)>& desc) {
        pon(h, campo, enBlanco(codigo) ? QString() : codigo == u"OT" ? kOtro : desc(codigo));
        pon(h, campoOtro, otro);
    };
    // Looks the importer up by its RTN in the customer data and gives an empty text when there is
    // no such customer. It is a lambda so that the lookup runs only when one of the two name
    // fields below needs it.
    const auto nombreCliente = [&]() {
        const auto cliente = DatosCliente(DecVal.rtnImportador);
        return cliente ? cliente->first.left(kLargoNombre) : QString();
    };

    // Opens the record that all the writes below fill and that Post closes at the end. If one of
    // them throws, the record is still in edition, which is how fallo knows it must cancel it.
    h.Append();
    pon(h, "ADUANAINGRESO", DecVal.idAduanaIngreso);
    pon(h, "DADUANAINGRESO", DescAduana(DecVal.idAduanaIngreso));
    pon(h, "ADUANADESPACHO", DecVal.idAduanaDespacho);
    pon(h, "DADUANADESPACHO", DescAduana(DecVal.idAduanaDespacho));
    // No acceptance date yet: the place alone, never the calendar's day zero.
    pon(h, "LUGARYFECHA", DecVal.LugarDeclaracion + u' ' + fecha(g, DecVal.fechaAceptDecla));
    // The declarant's own name wins; the customer's name is looked up only when that one is blank.
    pon(h, "IMPORTADOR", !enBlanco(DecVal.Declarante) ? DecVal.Declarante.left(kLargoNombre) : nombreCliente());
    pon(h, "DECLARACION", DecVal.declaracion);
    pon(h, "FACEPTACION", DecVal.fechaAceptDecla > 0 ? g.FormateaFecha(false, DecVal.fechaAceptDecla) : QString());
    pon(h, "RTNAGENTE", DecVal.rtnImportador);
    const QString empresa = DescEmpresa(DecVal.rtnImportador);
    pon(h, "NOMAGENTE", empresa == kNoDefinido ? nombreCliente() : empresa);
    pon(h, "DOMAGENTE", DecVal.dirImportador);
    pon(h, "CIUDADAGENTE", DecVal.ciuImportador);
    pon(h, "PAISAGENTE", PaisDVA(DecVal.paisImportador));
    pon(h, "TELAGENTE", DecVal.telImportador);
    pon(h, "FAXAGENTE", DecVal.faxImportador);
    pon(h, "EMAILAGENTE", DecVal.emailImportador);
    codigoYOtro("NIVELCOMERCIAL", "OTRONIVELCOMERCIAL", DecVal.nivComImportador, DecVal.otrNivComImportador,
                &TdmReferencias::BuscaDescCondComercial);

    pon(h, "NOMBREPROV", Provedor.nombre);
    pon(h, "DOMPROV", Provedor.domicilio);
    pon(h, "CIUDADPROV", Provedor.Ciudad);
    pon(h, "PAISPROV", PaisDVA(Provedor.Pais));
    pon(h, "TELPROV", Provedor.Telefono);
    pon(h, "FAXPROV", Provedor.Fax);
    pon(h, "EMAILPROV", Provedor.Email);
    codigoYOtro("CONDCOMERCIAL", "OTROCONDCOMERCIAL", Provedor.condicionComercial, Provedor.otraCondicion,
                &TdmReferencias::BuscaDescCondComercial);

    // Reduces a text of only spaces to an empty one; any other text passes unchanged, with its
    // outer spaces.
    const auto siHay = [](const QString& s) { return enBlanco(s) ? QString() : s; };
    pon(h, "NOMINTERMEDIARIO", siHay(info.nomIntermediario));
    pon(h, "DOMINTERMEDIARIO", siHay(info.domIntermediario));
    pon(h, "CIUINTERMEDIARIO", siHay(info.ciuIntermediario));
    pon(h, "TELINTERMEDIARIO", siHay(info.telIntermediario));
    pon(h, "FAXINTERMEDIARIO", info.faxIntermediario);
    pon(h, "EMAILINTERMEDIARIO", info.emailIntermediario);
    pon(h, "PAISINTERMEDIARIO", PaisDVA(info.paisIntermediario));
    codigoConOtro("TIPOINTERMEDIARIO", "OTROINTERMEDIARIO", info.tipoIntermediario, info.otroIntermediario,
                  &TdmReferencias::BuscaDescTipoIntermed);

    pon(h, "LUGARENTREGA", Factura.LugarEntrega);
    pon(h, "PAISTRANSACCION", PaisDVA(Factura.PaisTrans));
    pon(h, "INCOTERMS", Factura.IncoTerms + u' ' + Factura.IncoTermsExtra);
    pon(h, "NROFACTURA", info.nroFactura);
    pon(h, "FECHAFACTURA", fecha(g, info.fecha));
    pon(h, "NUMEROCONTRATO", info.numeroContrato);
    pon(h, "FECHACONTRATO", fecha(g, info.fechaContrato));
    codigoConOtro("FORMAENVIO", "OTRAFORMAENVIO", info.formaEnvio, info.otraFormaEnvio,
                  &TdmReferencias::BuscaDescFormaEnvio);
    // Unlike the other coded fields, a known payment form joins the other text after a comma in
    // the same field: "Credito" with "30 dias" prints "Credito,30 dias". Only a blank code or "OT"
    // leaves that text in OTRAFORMAPAGO.
    if (enBlanco(info.formaPago) || info.formaPago == u"OT") {
        pon(h, "FORMAPAGO", enBlanco(info.formaPago) ? QString() : kOtro);
        pon(h, "OTRAFORMAPAGO", info.otraFormaPago);
    } else {
        QString pago = FormaPagoDVA(info.formaPago);
        if (!info.otraFormaPago.isEmpty())
            pago += u',' + info.otraFormaPago;
        pon(h, "FORMAPAGO", pago);
        pon(h, "OTRAFORMAPAGO", QString());
    }
    pon(h, "LUGAREMBARQUE", Factura.LugarEmbarque);
    pon(h, "PAISEMBARQUE", PaisDVA(Factura.PaisEmbarque));
    pon(h, "PAISEXPORTACION", PaisDVA(info.paisExportacion));
    pon(h, "FECHAEXPORTACION", fecha(g, info.fechaExportacion));
    pon(h, "DIVISA", enBlanco(Factura.Divisa) ? QString() : TdmReferencias::BuscaDescDivisa2(Factura.Divisa));
    pon(h, "COTDIVISA", g.FormateaDouble4(Factura.CotDivisa));

    for (const PreguntaSiNo& p : kPreguntas) {
        // Only an exact "S" is a yes. Any other answer, including an empty one, marks the N box
        // and clears the text that goes with a yes, so exactly one box of each pair is marked.
        const bool si = info.*p.respuesta == u"S";
        const QString campo = QString::fromLatin1(p.campo);
        pon(h, campo + u'S', si ? QStringLiteral("X") : QString());
        pon(h, campo + u'N', si ? QString() : QStringLiteral("X"));
        if (p.texto)
            pon(h, p.campoTexto, si ? info.*p.texto : QString());
    }

    const QList<qbx::impresion::TCampoDVA>& campos = qbx::impresion::CamposDecValH();
    // Counts only the amount fields, not all fields, and is the index into kMontosDetalleValor.
    // The amount fields of CamposDecValH must therefore stand in the same order as that table and
    // not outnumber it; inserting one in only one of the two places shifts every later amount to
    // the wrong box.
    int m = 0;
    for (const qbx::impresion::TCampoDVA& c : campos) {
        if (c.tipo != qbx::impresion::TipoCampoDVA::Monto)
            continue;
        // There are two levels of absence: the pointer is null when the invoice has no value
        // detail or the sheet is an additional one, and the optional it points to may itself be
        // empty. Either way the field prints "0.00", so no amount box stays blank.
        const std::optional<TDouble>* valor =
            Factura.DetValorAdu && !Adicional ? &(*Factura.DetValorAdu.*qbx::kMontosDetalleValor[size_t(m)]) : nullptr;
        pon(h, c.nombre, valor && *valor ? g.FormateaDouble(2, 0, (*valor)->Valor) : QStringLiteral("0.00"));
        ++m;
    }
    h.Post();
}

// Adds one header record per chosen invoice. A declaration passed in is used as it is, otherwise
// it is read by year and number; if none is found the method returns without adding a record.
// Errors are shown here and do not reach the caller, which goes on to its next step.
void TdmReportesDec::LlenaCaratulasDVA(int AnioId, int NroId, int ProvId, int FactId, const TDecVal* DecVal,
                                       const TProveedor* Provedor, const TFactura* Factura, bool Adicional) {
    try {
        // Declared outside the if because DecVal is pointed at its content and used until the end
        // of the block.
        std::optional<TDecVal> leida;
        if (!DecVal) {
            leida = FDec.LeeDeclaracionValor(AnioId, NroId, true);
            if (!leida)
                return;
            DecVal = &*leida;
        }
        // The invoices of one supplier: the one given, the one numbered FactId, or every one.
        const auto facturas = [&](const TProveedor& p) {
            // A given invoice is taken as it is, without looking at FactId or at the supplier's
            // own list.
            if (Factura) {
                LlenaCaratulaDVA(*DecVal, p, Adicional, *Factura);
                return;
            }
            for (const TFactura& f : p.Facturas) {
                if (FactId == 0 || f.FactId == FactId) {
                    LlenaCaratulaDVA(*DecVal, p, Adicional, f);
                    // With a FactId the search ends at the first match; with 0 the loop runs on
                    // and every invoice gets its record.
                    if (FactId != 0)
                        break;
                }
            }
        };
        if (Provedor) {
            facturas(*Provedor);
        } else {
            // Here ProvId 0 selects only the suppliers numbered 0, unlike the lines, where it
            // selects every one.
            for (const TProveedor& p : DecVal->Provedores)
                if (p.ProvId == ProvId)
                    facturas(p);
        }
        cdsDecValH->First();
    } catch (const std::exception& e) {
        fallo(e, {cdsDecValH.get()});
    }
}

// Unlike LlenaCaratulasDVA, takes just the first invoice of each supplier, and a supplier without
// invoices gets no header sheet.
void TdmReportesDec::LlenaCaratulasDVAMemoria(const TDecVal& DecVal, bool Adicional) {
    try {
        for (const TProveedor& p : DecVal.Provedores)
            if (!p.Facturas.isEmpty())
                LlenaCaratulaDVA(DecVal, p, Adicional, p.Facturas.first());
        cdsDecValH->First();
    } catch (const std::exception& e) {
        fallo(e, {cdsDecValH.get()});
    }
}

// Adds one record with every field filled, driven by the type of each field in CamposDecValH, so a
// field added there appears in the sample without changes here.
void TdmReportesDec::LlenaCaratulaDVAMuestra() {
    using qbx::impresion::TipoCampoDVA;
    TDataSetInforme& h = *cdsDecValH;
    const TdmGlobales& g = FGlobales;
    const QString hoy = g.FormateaFecha(false, qbx::fromQDate(QDate::currentDate()));
    h.Append();
    for (const qbx::impresion::TCampoDVA& c : qbx::impresion::CamposDecValH()) {
        switch (c.tipo) {
        case TipoCampoDVA::Texto:
            pon(h, c.nombre, QString(c.muestra, u'X'));
            break;
        case TipoCampoDVA::Fecha:
            pon(h, c.nombre, hoy);
            break;
        case TipoCampoDVA::SiNo:
            pon(h, c.nombre, c.nombre == u"VINCULACIONCOMPVENDN" ? QString() : QStringLiteral("X"));
            break;
        case TipoCampoDVA::Monto:
            pon(h, c.nombre, QStringLiteral("999,999.99"));
            break;
        }
    }
    // These two fields need a composed text and a four-decimal rate, so they overwrite what the
    // loop put in them; this has to happen before Post.
    pon(h, "LUGARYFECHA", QString(15, u'X') + u' ' + hoy);
    pon(h, "COTDIVISA", g.FormateaDouble4(99.9999));
    h.Post();
    h.First();
}

// ---- lines ----

void TdmReportesDec::AgregaLineaDVA(int& Contador, const TLineaDVA& Linea) {
    TDataSetInforme& l = *cdsDecValL;
    if (Contador > MaxLineasDVA) {
        l.Post();
        l.Append();
        Contador = 1;
        ++FNroHoja;
    }
    pon(l, "NROHOJA", QString::number(FNroHoja));
    const QString n = QString::number(Contador);
    // Puts the item number before quantity and model when FEsDEVA is set, as in "3 - 12.00".
    // Continuation lines leave both texts empty and so get no number, which keeps the number on
    // the first line of its item.
    const auto numerado = [&](const QString& texto) {
        return FEsDEVA && !texto.isEmpty() ? QString::number(FNumItemDVA) + QStringLiteral(" - ") + texto : texto;
    };
    pon(l, QStringLiteral("CANTIDAD") + n, numerado(Linea.Cantidad));
    pon(l, QStringLiteral("UNIDAD") + n, Linea.Unidad);
    pon(l, QStringLiteral("DESIGNACION") + n, Linea.Designacion);
    pon(l, QStringLiteral("CARACTERISTICAS") + n, Linea.Caracteristicas);
    pon(l, QStringLiteral("MARCA") + n, Linea.Marca);
    pon(l, QStringLiteral("MODELO") + n, numerado(Linea.Modelo));
    pon(l, QStringLiteral("ESTADO") + n, Linea.Estado);
    pon(l, QStringLiteral("ORIGEN") + n, Linea.Origen);
    pon(l, QStringLiteral("ARANCEL") + n, Linea.Arancel);
    pon(l, QStringLiteral("VALOR") + n, Linea.Valor);
    ++Contador;
}

// Spreads the invoice costs over the quantity according to the terms. At CIF, a price of 10 with
// quantity 3 and freight 2 gives 10.6667, truncated to 10.66; at CFR or CPT only freight is added,
// and other terms leave the price alone. A price of 1.125 keeps three decimals.
QString TdmReportesDec::ValorUnitarioDVA(const QString& IncoTerms, const TItemDecValor& Item) const {
    const TdmGlobales& g = FGlobales;
    // The price's own decimals, and never fewer than the two every unit value prints with: a
    // whole price plus a share of freight must not round the share away.
    const int digitos = std::max(g.NumeroDecimales(Item.precioUnitario), 2);
    double valor = Item.precioUnitario;
    const double q = Item.cantComercial;
    // A zero or negative quantity cannot share out the costs, so the price then goes out without
    // them.
    if (q > 0) {
        if (IncoTerms == u"CIF" || IncoTerms == u"DAF" || IncoTerms == u"DAP" || IncoTerms == u"CIP")
            valor += Item.Flete / q + Item.Seguro / q + Item.OtrosGastos / q;
        else if (IncoTerms == u"CFR" || IncoTerms == u"CPT")
            valor += Item.Flete / q;
    }
    return g.FormateaDouble22(true, g.TruncaDoble(quint8(digitos), valor));
}

// Turns one invoice into as many sheets as its lines need. Sheet and item numbers restart here, so
// each invoice begins on its own sheet 1. EnMemoria selects the rules for a declaration being
// edited: short unit texts, vehicle data and the full set of terms for the unit value.
void TdmReportesDec::LlenaLineasFacturaDVA(const TFactura& Factura, bool EnMemoria) {
    TDataSetInforme& l = *cdsDecValL;
    const TdmGlobales& g = FGlobales;
    FNroHoja = 1;
    FNumItemDVA = 0;
    int contador = 1;
    // Leaves before Append, so an invoice without items produces no blank sheet.
    if (Factura.Items.isEmpty())
        return;
    const bool corta = EnMemoria && g.UsaDescCortaCodDVA;
    static const char* const kDatosVehiculo[] = {"VIN", "CHASIS", "MOTOR", "CILINDRAJE", "COMBUSTIBLE"};
    // Runs parallel to kDatosVehiculo: the label at each index belongs to the field name at the
    // same index, and the loop below counts five. A change to one list has to be made in the other
    // and in that count.
    const QString* const textosVehiculo[] = {&g.TxtVIN, &g.TxtCHASIS, &g.TxtMOTOR, &g.TxtCILIN, &g.TxtCOMB};

    l.Append();
    for (const TItemDecValor& item : Factura.Items) {
        ++FNumItemDVA;
        QStringList c = lineasDe(item.caracteristicasMercancias);
        if (EnMemoria && g.IncluirDADVA) {
            for (int i = 0; i < 5; ++i) {
                const QString valor =
                    g.ObtieneValorCampo(item.DatosAdicionales, QString::fromLatin1(kDatosVehiculo[i]));
                // Each vehicle datum becomes one more characteristics line after the item's own,
                // so it can lengthen the item and push later ones to another sheet.
                if (!valor.isEmpty())
                    c << *textosVehiculo[i] + valor;
            }
        }
        const QStringList d = lineasDe(item.designacionComercial);

        TLineaDVA linea;
        linea.Cantidad = g.FormateaDouble(2, 0, item.cantComercial);
        linea.Unidad = TextoUnidadDVA(item.uniComercial, corta);
        linea.Estado = EstadoDVA(item.estadoMercancias);
        linea.Origen = PaisDVA(item.paisOriMercancias);
        linea.Arancel = item.posArancelaria;
        linea.Marca = item.marcaMercancias;
        linea.Modelo = item.modeloMercancias;
        if (EnMemoria) {
            linea.Valor = ValorUnitarioDVA(Factura.IncoTerms, item);
        } else {
            double valor = item.precioUnitario;
            // For stored declarations only CIF adds costs, and each share is truncated to two
            // decimals before the sum. With price 10, quantity 3, freight 5 and insurance 5 this
            // gives 10 + 1.66 + 1.66 = 13.32, while ValorUnitarioDVA truncates once, after adding.
            if (Factura.IncoTerms == u"CIF") {
                const double q = item.cantComercial;
                const auto parte = [&](double total) { return q != 0 ? g.TruncaDoble(2, total / q) : 0.0; };
                valor += parte(item.Flete) + parte(item.Seguro) + parte(item.OtrosGastos);
            }
            linea.Valor = g.FormateaDouble22(true, valor);
        }

        // The first line carries every column; each further line of the longer description only
        // the two description columns.
        const qsizetype filas = std::max(c.size(), d.size());
        // value() gives an empty text past the end of a list, so the shorter description simply
        // runs out. Three characteristics lines and one designation line make three printed lines,
        // and an item with neither still gets its first line.
        linea.Caracteristicas = c.value(0);
        linea.Designacion = d.value(0);
        AgregaLineaDVA(contador, linea);
        for (qsizetype i = 1; i < filas; ++i) {
            TLineaDVA sigue;
            sigue.Caracteristicas = c.value(i);
            sigue.Designacion = d.value(i);
            AgregaLineaDVA(contador, sigue);
        }
    }
    // Closes the last sheet, which AgregaLineaDVA leaves open whether it is full or not.
    l.Post();
}

// A given supplier replaces reading the declaration, so year and number are then not used, but the
// ProvId and FactId filters still apply to it.
void TdmReportesDec::LlenaLineasDVABD(int AnioId, int NroId, const TProveedor* Provedor, int FactId, int ProvId) {
    try {
        std::optional<TDecVal> leida;
        QList<TProveedor> proveedores;
        if (Provedor) {
            proveedores << *Provedor;
        } else {
            leida = FDec.LeeDeclaracionValor(AnioId, NroId, true);
            if (leida)
                proveedores = leida->Provedores;
        }
        // Here ProvId 0 means every supplier.
        for (const TProveedor& p : proveedores) {
            if (ProvId != 0 && p.ProvId != ProvId)
                continue;
            for (const TFactura& f : p.Facturas) {
                if (FactId == 0 || f.FactId == FactId) {
                    LlenaLineasFacturaDVA(f, false);
                    if (FactId != 0)
                        break;
                }
            }
        }
        cdsDecValL->First();
    } catch (const std::exception& e) {
        fallo(e, {cdsDecValL.get()});
    }
}

void TdmReportesDec::LlenaLineasDVAFactura(const TFactura& Factura) {
    try {
        LlenaLineasFacturaDVA(Factura, true);
        cdsDecValL->First();
    } catch (const std::exception& e) {
        fallo(e, {cdsDecValL.get()});
    }
}

// Fills one sheet by writing the same line at every position the record has, through
// AgregaLineaDVA, so it exercises the same column names as real data.
void TdmReportesDec::LlenaLineasDVAMuestra() {
    FNroHoja = 1;
    int contador = 1;
    TLineaDVA linea;
    linea.Cantidad = QStringLiteral("999,999.99");
    linea.Valor = QStringLiteral("999,999.99");
    linea.Arancel = QStringLiteral("9999.99.99.99");
    linea.Origen = linea.Estado = linea.Modelo = linea.Marca = QStringLiteral("XXXXXXXXXX");
    linea.Caracteristicas = linea.Designacion = QStringLiteral("XXXXXXXXXXXXXXXX");
    linea.Unidad = QStringLiteral("XXXXXXX");
    cdsDecValL->Append();
    for (int i = 0; i < qbx::impresion::kPosicionesDecValL; ++i)
        AgregaLineaDVA(contador, linea);
    cdsDecValL->Post();
    cdsDecValL->First();
}

// ---- print flow ----

void TdmReportesDec::ShowReporteDecValorH(int AnioId, int NroId, int ProvId, int FactId, bool ShowTipoPrinter,
                                          bool LeeCamposDiseno, const TDecVal* DecVal, const TProveedor* Provedor,
                                          const TFactura* Factura, bool Adicional, bool AImagen) {
    if (ShowTipoPrinter) {
        TOpcionesElegidas opciones;
        // The options are asked for before anything is filled, so cancelling leaves the data set
        // untouched.
        if (!PideOpcionesImpresora(true, QStringLiteral("frxReportDecValH"), opciones))
            return;
        LlenaCaratulasDVA(AnioId, NroId, ProvId, FactId, DecVal, Provedor, Factura, Adicional);
        AplicaOpcionesImpresora(*frxReportDecValH, opciones);
        // The stored design is applied only when the user did not choose the template option and
        // the caller asked for it.
        if (!opciones.Plantilla && LeeCamposDiseno)
            qbx::impresion::AplicaDisenoCaratulaDVA(frxReportDecValH->Definicion());
        MuestraReporte(*frxReportDecValH);
        return;
    }
    // Any number other than 0 asks for a declaration, read here from storage; all four at 0 ask
    // for the sample sheet.
    if (AnioId != 0 || NroId != 0 || ProvId != 0 || FactId != 0)
        LlenaCaratulasDVA(AnioId, NroId, ProvId, FactId, nullptr, nullptr, Factura, Adicional);
    else
        LlenaCaratulaDVAMuestra();
    TInforme& reporte = AImagen ? *frxReportDecValHImagen : *frxReportDecValH;
    if (LeeCamposDiseno)
        qbx::impresion::AplicaDisenoCaratulaDVA(reporte.Definicion());
    MuestraReporte(reporte);
}

void TdmReportesDec::ShowReporteDecValorH(const TDecVal& ADecVal, bool Adicional) {
    LlenaCaratulasDVAMemoria(ADecVal, Adicional);
    MuestraReporte(*frxReportDecValHImagen);
}

void TdmReportesDec::ShowReporteDecValorL(int AnioId, int NroId, int ProvId, int FactId, bool ShowTipoPrinter,
                                          bool LeeCamposDiseno, const TProveedor* Provedor, const TFactura* Factura,
                                          bool AImagen) {
    // Set before any line is filled, because AgregaLineaDVA reads it to decide on item numbers;
    // the overload for a declaration in memory sets it to true.
    FEsDEVA = false;
    if (ShowTipoPrinter) {
        TOpcionesElegidas opciones;
        if (!PideOpcionesImpresora(true, QStringLiteral("frxReportDecVall"), opciones))
            return;
        if (Factura)
            LlenaLineasDVAFactura(*Factura);
        else
            LlenaLineasDVABD(AnioId, NroId, Provedor, FactId, ProvId);
        AplicaOpcionesImpresora(*frxReportDecVall, opciones);
        if (!opciones.Plantilla && LeeCamposDiseno)
            qbx::impresion::AplicaDisenoLineasDVA(frxReportDecVall->Definicion());
        MuestraReporte(*frxReportDecVall);
        return;
    }
    // FactId plays no part in this test: year, number and supplier at 0 are enough for the sample.
    if (AnioId == 0 && NroId == 0 && ProvId == 0)
        LlenaLineasDVAMuestra();
    else if (Factura)
        LlenaLineasDVAFactura(*Factura);
    else
        LlenaLineasDVABD(AnioId, NroId, nullptr, FactId, ProvId);
    TInforme& reporte = AImagen ? *frxReportDecVallImagen : *frxReportDecVall;
    if (LeeCamposDiseno)
        qbx::impresion::AplicaDisenoLineasDVA(reporte.Definicion());
    MuestraReporte(reporte);
}

void TdmReportesDec::ShowReporteDecValorL(const TDecVal& ADecVal, bool) {
    FEsDEVA = true;
    // The sheets of all invoices pile up in the one data set and print as a single report.
    // LlenaLineasDVAFactura handles its own errors, so a failing invoice is reported and the loop
    // goes on with the next.
    for (const TProveedor& p : ADecVal.Provedores)
        for (const TFactura& f : p.Facturas)
            LlenaLineasDVAFactura(f);
    MuestraReporte(*frxReportDecVallImagen);
}

// Exports without asking for printer options and with the stored design applied in every case.
// Passing false for Adicional keeps the amounts of the value detail on the sheet.
void TdmReportesDec::ExportaPDFReporteDecValorH(int AnioId, int NroId, int ProvId, int FactId, const QString& FileName,
                                                const TDecVal* DecVal, const TProveedor* Provedor,
                                                const TFactura* Factura) {
    LlenaCaratulasDVA(AnioId, NroId, ProvId, FactId, DecVal, Provedor, Factura, false);
    qbx::impresion::AplicaDisenoCaratulaDVA(frxReportDecValH->Definicion());
    ExportaReporte(*frxReportDecValH, FileName);
}

void TdmReportesDec::ExportaPDFReporteDecValorL(int AnioId, int NroId, int ProvId, int FactId, const QString& FileName,
                                                const TFactura* Factura) {
    // The choice of source decides the rules too: a given invoice is filled as one being edited,
    // otherwise the stored declaration is read and filled with the stored rules.
    if (Factura)
        LlenaLineasDVAFactura(*Factura);
    else
        LlenaLineasDVABD(AnioId, NroId, nullptr, FactId, ProvId);
    qbx::impresion::AplicaDisenoLineasDVA(frxReportDecVall->Definicion());
    ExportaReporte(*frxReportDecVall, FileName);
}
