/*
 * Checks a customs declaration and a value declaration before use and returns what is wrong as a
 * list of messages for the user, without changing the data. For the customs declaration, tables
 * pair each field with its rule, its label and a test for emptiness; short loops walk them and
 * report the fields whose rule is "O" and that are empty. Fixed checks on totals, container
 * numbers and VINs are added to these. The value declaration has no rule set: its checks are
 * written out and go down from importer to supplier, invoice and item. Messages come out in the
 * order of the tables and calls, and an empty list means that no check failed.
 */
#include "dm_PluvexDec_Valida.h"

#include "Comunes.h"
#include "IDuxelWS.h"
#include "dm_Referencias.h"
#include "qbx_amounts.h"
#include "qbx_checks.h"
#include "qbx_datetime.h"
#include "qbx_logger.h"
#include "qbx_trim.h"

namespace {

const char* const kClaseValida = "TdmPluvexDec";

// These overloads give the field tables one single test for emptiness, and the compiler picks the
// one for the field's type. For a text, blanks alone count as empty.
bool vacio(const QString& valor) {
    return qbx::trimBlanks(valor).isEmpty();
}
// Only a missing amount is empty here. An optional that holds 0 counts as filled, unlike a plain
// number equal to 0.
bool vacio(const std::optional<TDouble>& valor) {
    return !valor.has_value();
}
// A plain integer cannot say "not entered", so 0 stands for it, and a mandatory field of this type
// cannot be satisfied with 0.
bool vacio(qint32 valor) {
    return valor == 0;
}
// Compared with exactly 0, so even a very small amount such as 0.0001 counts as filled.
bool vacio(double valor) {
    return valor == 0;
}

// Only an exact capital "O" makes a field mandatory. Any other value, an empty rule included, lets
// the field stay empty.
bool obligatorio(const QString& regla) {
    return regla == QLatin1String("O");
}

// A rule set or a record that is missing reads as an empty one: no field of it is mandatory,
// and every field of it is empty.
template <class T> const T& oVacio(const std::optional<T>& valor) {
    // Static, because the function returns a reference that must stay valid after it ends. There
    // is one shared constant object for each type.
    static const T sinDatos{};
    return valor ? *valor : sinDatos;
}

// Amounts are compared as the rules add them, in ten-thousandths: item values that add up to
// the header's total on paper must not differ from it by a binary rounding of the sum.
bool mismoMonto(double total, const qbx::Suma4& suma) {
    // Both sides go through the same rounding. Items of 0.1 and 0.2 add up to 0.30000000000000004
    // as doubles, but here they count 3000 ten-thousandths, the same as a header total of 0.3.
    return qbx::Suma4(total).value() == suma.value();
}

// The text by which a catalog lookup says that it does not know a code. It has to match what the
// lookups return letter by letter, or unknown codes would pass as valid.
const QString kNoDefinido = QStringLiteral("NO DEFINIDO");
// Code of the complementary datum whose value is a container number. The entry below is the one
// for a VIN. Entries with other codes are not checked.
const QString kCodContenedor = QStringLiteral("C175");
const QString kCodVin = QStringLiteral("C140");
// A VIN has 17 characters; a shorter one in the header is wrong whatever the VIN test says.
constexpr int kLargoVin = 17;

// ---- declaration header ----

using BuscaDesc = QString (TdmReferencias::*)(const QString&);

// One row of the header's field table. validaCampos needs nothing else to check a field, so a new
// field means a new row and no new code.
struct CampoCaratula {
    QString TCaratulaDecDef::*regla;
    // A view that owns no text. It may only point at a string literal, as the macros below ensure,
    // because literals last as long as the program.
    QStringView mensaje;
    // A function and not a pointer to the field, because the header's fields are of different
    // types and each needs its own overload of vacio.
    bool (*vacio)(const TCaratulaDec&);
    // A filled code looked up in the catalog, whatever its rule, when the catalog must know it.
    QString TCaratulaDec::*codigo = nullptr;
    // Null means that the field has no lookup. When it is set, codigo and invalido must be set
    // too, since validaCampos uses them without testing them.
    BuscaDesc busca = nullptr;
    QStringView invalido = {};
};

// Needs the same field name in the rule set and in the header. The lambda captures nothing, so it
// converts to the plain function pointer the row holds. The adjacent literals join into one UTF-16
// text at compile time, so the label must be a literal.
#define QBX_CARATULA(campo, texto)                                                                                     \
    {                                                                                                                  \
        &TCaratulaDecDef::campo, u"<CARATULA> Campo " texto " es obligatorio.",                                        \
            [](const TCaratulaDec& c) { return vacio(c.campo); }                                                       \
    }
// For fields that are also looked up in the catalog. The field must be a QString, because the row
// keeps a pointer to it for the lookup.
#define QBX_CARATULA_CODIGO(campo, texto, buscar)                                                                      \
    {                                                                                                                  \
        &TCaratulaDecDef::campo, u"<CARATULA> Campo " texto " es obligatorio.",                                        \
            [](const TCaratulaDec& c) { return vacio(c.campo); }, &TCaratulaDec::campo, &TdmReferencias::buscar,       \
            u"<CARATULA> Valor en campo " texto " invalido."                                                           \
    }

// The order of the rows is the order in which the user sees the messages. The rules decide which
// fields are mandatory; being listed here only makes a field eligible for the check.
const CampoCaratula kCamposCaratula[] = {
    QBX_CARATULA(nroPreimpreso, "Nro. preimpreso"),
    QBX_CARATULA(aduana, "Aduana"),
    QBX_CARATULA(aduanaIngSal, "Aduana ingreso/salida"),
    QBX_CARATULA(rucImpoExpo, "RTN importador/exportador"),
    QBX_CARATULA(rucEmpresa, "RTN agente aduanero"),
    QBX_CARATULA(nomDestProv, "Nombre Prov/Dest"),
    QBX_CARATULA(domDestProv, "Dirección  Prov/Dest"),
    QBX_CARATULA(docDestProv, "Contrato Prov/Dest"),
    QBX_CARATULA(claseBultos, "Clase de bultos"),
    QBX_CARATULA(manifiestoCourrier, "Manifiesto entrega rápida"),
    QBX_CARATULA(paisOrigen, "País de origen"),
    QBX_CARATULA(paisProcDestino, "País Proc/destino"),
    QBX_CARATULA(motivoSusp, "Motivo suspensiva"),
    QBX_CARATULA(entFinancieraMed, "Entidad mediación"),
    QBX_CARATULA(condicionEntrega, "Condición de entrega"),
    QBX_CARATULA(cotDivFactura, "Cotización divisa"),
    QBX_CARATULA(divisaFactura, "Divisa factura"),
    QBX_CARATULA(divisaFlete, "Divisa flete"),
    QBX_CARATULA_CODIGO(divisaSeguro, "Divisa seguro", BuscaDescDivisa),
    QBX_CARATULA_CODIGO(formaPagoFac, "Forma de pago", BuscaDescFormaPago),
    QBX_CARATULA(depAlmacenamiento, "Dep. de almacenamiento"),
    QBX_CARATULA(aduanaTransitoDest, "Aduana tránsito destino"),
    QBX_CARATULA(depositoTransitoDest, "Depósito aduana tránsito"),
    QBX_CARATULA(rutaTransito, "Ruta del tránsito"),
    QBX_CARATULA(comentario, "Comentario"),
};

#undef QBX_CARATULA
#undef QBX_CARATULA_CODIGO

// Gives at most one message per field. An empty field is reported only if it is mandatory and is
// never looked up; a filled one is looked up if its row has a search. An empty divisaSeguro with
// rule "O" is thus reported as missing, and an unknown code in it as invalid even when the field
// is optional.
void validaCampos(const TCaratulaDecDef& reglas, const TCaratulaDec& caratula, TdmReferencias& refs,
                  QStringList& mensajes) {
    for (const CampoCaratula& campo : kCamposCaratula) {
        if (campo.vacio(caratula)) {
            // Kept inside the test for emptiness on purpose: joined into one condition, an
            // optional empty code would fall through to the lookup and be reported as invalid.
            if (obligatorio(reglas.*campo.regla))
                mensajes << campo.mensaje.toString();
        } else if (campo.busca && (refs.*campo.busca)(caratula.*campo.codigo) == kNoDefinido) {
            mensajes << campo.invalido.toString();
        }
    }
}

// The number in the first parentheses has always been 1, whichever entry it is.
void validaDatosComplementarios(const QList<TInfoComp>& infoComp, QStringList& mensajes) {
    for (const TInfoComp& info : infoComp) {
        if (info.codDatoComp == kCodContenedor) {
            // The value is passed on as it was entered, and it is repeated in the message so that
            // the user can tell which of several containers is meant.
            if (!qbx::ValidaNroContenedor(info.valor))
                mensajes << QStringLiteral("<CARATULA> Número de Contenedor Invalido en Dato Complementario C175(1)(") +
                                info.valor + QStringLiteral(").");
        } else if (info.codDatoComp == kCodVin) {
            // The length is tested first, so a value with fewer than 17 characters is rejected
            // without running the VIN test. Longer values are left to that test.
            if (info.valor.size() < kLargoVin || !qbx::ValidaVerificadorVIN(info.valor))
                mensajes << QStringLiteral("<CARATULA> Número de VIN Invalido en Dato Complementario C140 (1)(") +
                                info.valor + QStringLiteral(").");
        }
    }
}

// Compares the header's totals for FOB, freight and insurance with the sums over the items. The
// three comparisons are independent and do not depend on any rule set.
void validaTotales(const TCaratulaDec& caratula, const QList<TItemDec>& items, QStringList& mensajes) {
    qbx::Suma4 fob, flete, seguro;
    for (const TItemDec& item : items) {
        // Items of type "D" are left out of the three sums. With items of 60.25 and 40.25 and a
        // "D" item of 10, the header's FOB must be 100.50, not 110.50.
        if (item.tipoItem == QLatin1String("D"))
            continue;
        fob.add(item.importeFOB);
        flete.add(item.importeFlete);
        seguro.add(item.importeSeguro);
    }
    if (!mismoMonto(caratula.totalFactura, fob))
        mensajes << QStringLiteral("<CARATULA> Total FOB de caratula NO coincide con total FOB de los items.");
    if (!mismoMonto(caratula.totalFlete, flete))
        mensajes << QStringLiteral("<CARATULA> Total Flete de caratula NO coincide con total Flete de los items.");
    if (!mismoMonto(caratula.totalSeguro, seguro))
        mensajes << QStringLiteral("<CARATULA> Total Seguro de caratula NO coincide con total Seguro de los items.");
}

// ---- transport means ----

struct CampoMedio {
    // Rule and value are both reached through member pointers. All the listed fields are texts, so
    // no function per field is needed as in the header's table.
    QString TDefItemMedioTransporte::*regla;
    QString TItemMedioTransporte::*valor;
    // Only the label, because the rest of the message includes the number of the transport means,
    // which is known only when the check runs.
    QStringView etiqueta;
};

// The field must have the same name in the rule set and in the transport means. The empty u"" in
// front turns the label into a UTF-16 literal.
#define QBX_MEDIO(campo, texto)                                                                                        \
    { &TDefItemMedioTransporte::campo, &TItemMedioTransporte::campo, u"" texto }

// Fields of a transport means that a rule can make mandatory, in the order of their messages. A
// field that is not listed is not checked, whatever its rule says.
const CampoMedio kCamposMedio[] = {
    QBX_MEDIO(transportista, "Código del transportista"),
    QBX_MEDIO(paisConductor, "País del conductor"),
    QBX_MEDIO(nombreConductor, "Nombre del conductor"),
    QBX_MEDIO(docConductor, "Documento del conductor"),
    QBX_MEDIO(licenciaConductor, "Licencia del conductor"),
    QBX_MEDIO(nroContenedor, "Nro. de contenedor"),
    QBX_MEDIO(nroPrecinto, "Nro. marchamo"),
    QBX_MEDIO(marcaTransporte, "Marca del transporte"),
    QBX_MEDIO(motorTransporte, "Motor del transporte"),
    QBX_MEDIO(chasisTransporte, "Chasis del transporte"),
    QBX_MEDIO(matriculaRemolque, "Matrícula remolque"),
};

#undef QBX_MEDIO

// ---- declaration items ----

struct CampoItem {
    // One row of the item table. It has the same design as the header's but keeps only a label,
    // since the message needs the item's number as well.
    QString TDefItemDec::*regla;
    QStringView etiqueta;
    // Chooses the overload of vacio by the type of the field, since an item mixes texts with
    // numbers.
    bool (*vacio)(const TItemDec&);
};

// Builds a row from a field name shared by TDefItemDec and TItemDec. A name missing from either
// one stops the compilation, so the rule and the value cannot drift apart.
#define QBX_ITEM(campo, texto)                                                                                         \
    {                                                                                                                  \
        &TDefItemDec::campo, u"" texto, [](const TItemDec& i) { return vacio(i.campo); }                               \
    }

// What counts as empty follows from each field's type: a plain number is missing when it is 0,
// while an optional amount that holds 0 satisfies its rule.
const CampoItem kCamposItem[] = {
    QBX_ITEM(posArancelaria, "Posición arancelaria"),
    QBX_ITEM(paisOrigen, "País de origen"),
    QBX_ITEM(paisProcDestino, "País proc./destino"),
    QBX_ITEM(paisAdquisicion, "País de adquisición"),
    QBX_ITEM(estadoMercancia, "Estado de la mercancía"),
    QBX_ITEM(cantBultos, "Cantidad de bultos"),
    QBX_ITEM(uniComercial, "Unidad comercial"),
    QBX_ITEM(cantComercial, "Cantidad comercial"),
    QBX_ITEM(uniEstadistica, "Unidad estadística"),
    QBX_ITEM(pesoNeto, "Total peso neto"),
    QBX_ITEM(pesoBruto, "Total peso bruto"),
    QBX_ITEM(importeFOB, "Valor FOB"),
    QBX_ITEM(importeSeguro, "Monto seguro"),
    QBX_ITEM(importeFlete, "Monto flete"),
    QBX_ITEM(importeOGastos, "Monto otros gastos"),
    QBX_ITEM(importeAlmacenaje, "Monto almacenaje"),
    QBX_ITEM(ajusteAIncluir, "Ajuste a incluir"),
    QBX_ITEM(ajusteADeducir, "Ajuste a deducir"),
    QBX_ITEM(convenioPerfActivo, "Convenio perf. activo"),
    QBX_ITEM(cuotaArancelaria, "Cuota arancelaria"),
    QBX_ITEM(idMatrizInsumos, "Id. Matriz insumo/producto"),
    QBX_ITEM(decACancelar, "Id. declaración a cancelar"),
    QBX_ITEM(nroItemACancelar, "Nro. ítem a cancelar"),
    QBX_ITEM(tituloCourrier, "Título de man. courrier"),
    QBX_ITEM(nroResolucion, "Nro. certificado de Imp."),
    QBX_ITEM(descripcion, "Descripción mercancía"),
};

#undef QBX_ITEM

// ---- value declaration ----

// The message for an empty text, else the one for a wrong length (when the length test fails).
template <class LargoMalo>
void validaTexto(const QString& valor, const QString& siVacio, LargoMalo largoMalo, const QString& siLargoMalo,
                 QStringList& mensajes) {
    // At most one message per field: an empty text is reported as missing and never as too short.
    // The length is taken after trimming, so fourteen characters followed by a blank still count
    // as 14.
    if (vacio(valor))
        mensajes << siVacio;
    else if (largoMalo(qbx::trimBlanks(valor).size()))
        mensajes << siLargoMalo;
}

// The same check for texts of any length.
void validaTexto(const QString& valor, const QString& siVacio, QStringList& mensajes) {
    if (vacio(valor))
        mensajes << siVacio;
}

// The limits are also written out in the messages, such as "14 caracteres" and "al menos 8
// caracteres". If one of these constants changes, the texts that quote it must change with it.
constexpr int kLargoRtn = 14;
constexpr int kLargoMinTelefono = 8;
constexpr int kLargoMaxNroFactura = 36;
constexpr int kLargoPosArancelaria = 16;
// The code for "other" in the lists of commercial levels and conditions. Choosing it makes the
// free description next to it mandatory.
const QString kOtro = QStringLiteral("OT");

// Checks the importer's part of the value declaration. All the fields are tested, so the user gets
// the whole list of errors at once and not just the first.
void validaImportador(const TDecVal& d, QStringList& m) {
    // True means a wrong length, which is what validaTexto expects. The tax number must have
    // exactly 14 characters, and the same test serves the registration number.
    const auto noEsRtn = [](qsizetype largo) { return largo != kLargoRtn; };
    // Sets only a minimum, so longer numbers with a prefix or separators are accepted.
    const auto telefonoCorto = [](qsizetype largo) { return largo < kLargoMinTelefono; };
    validaTexto(d.idAduanaIngreso, QStringLiteral("<GENERAL>(1) Aduana de ingreso es obligatorio."), m);
    validaTexto(d.idAduanaDespacho, QStringLiteral("<GENERAL>(2) Aduana de despacho es obligatorio."), m);
    validaTexto(d.rtnImportador, QStringLiteral("<GENERAL>(5) RTN del Importador es obligatorio."), noEsRtn,
                QStringLiteral("<GENERAL>(5) RTN del Importador debe contener 14 caracteres."), m);
    validaTexto(d.numRegImportador, QStringLiteral("<GENERAL>(6) Registro del Importador es obligatorio."), noEsRtn,
                QStringLiteral("<GENERAL>(6) Registro del Importador debe contener 14 caracteres."), m);
    validaTexto(d.ciuImportador, QStringLiteral("<GENERAL> Ciudad del Importador es obligatorio."), m);
    validaTexto(d.dirImportador, QStringLiteral("<GENERAL>(7) Dirección del Importador es obligatorio."), m);
    validaTexto(d.telImportador, QStringLiteral("<GENERAL> Teléfono del Importador es obligatorio."), telefonoCorto,
                QStringLiteral("<GENERAL> Teléfono del importador debe contener al menos 8 caracteres."), m);
    validaTexto(d.paisImportador, QStringLiteral("<GENERAL> País del Importador es obligatorio."), m);
    // The description is asked for only with the code "OT". An empty level gives the first
    // message, "OT" without a description gives the second, and any other code passes with the
    // description left empty.
    if (vacio(d.nivComImportador))
        m << QStringLiteral("<GENERAL>(8) Nivel comercial del Importador es obligatorio.");
    else if (d.nivComImportador == kOtro && vacio(d.otrNivComImportador))
        m << QStringLiteral("<GENERAL>(8) Descripción nivel comercial del importador es obligatorio.");
    validaTexto(d.emailImportador, QStringLiteral("<GENERAL> Correo del Importador es obligatorio."), m);
}

// Checks a supplier's own data. Its invoices are checked by ValidaTDecVal, which calls this first
// so that the supplier's messages come before those of its invoices.
void validaProveedor(const TProveedor& p, QStringList& m) {
    validaTexto(p.nombre, QStringLiteral("<PROVEEDOR>(9) Nombre obligatorio."), m);
    validaTexto(p.domicilio, QStringLiteral("<PROVEEDOR>(10) Dirección obligatorio."), m);
    validaTexto(p.Ciudad, QStringLiteral("<PROVEEDOR> Ciudad es obligatorio."), m);
    validaTexto(p.Pais, QStringLiteral("<PROVEEDOR> País es obligatorio."), m);
    validaTexto(p.Email, QStringLiteral("<PROVEEDOR> Correo es obligatorio."), m);
    validaTexto(
        p.Telefono, QStringLiteral("<PROVEEDOR> Teléfono es obligatorio."),
        [](qsizetype largo) { return largo < kLargoMinTelefono; },
        QStringLiteral("<PROVEEDOR> Teléfono debe contener al menos 8 caracteres."), m);
    // The fax may stay empty.
    if (!vacio(p.Fax) && qbx::trimBlanks(p.Fax).size() < kLargoMinTelefono)
        m << QStringLiteral("<PROVEEDOR> Fax debe contener al menos 8 caracteres.");
    // Same pattern as the importer's commercial level: the extra description matters only when the
    // code is "OT".
    if (vacio(p.condicionComercial))
        m << QStringLiteral("<PROVEEDOR>(11) Condicíon comercial es obligatorio.");
    else if (p.condicionComercial == kOtro && vacio(p.otraCondicion))
        m << QStringLiteral("<PROVEEDOR>(11) Descripción condicíon comercial es obligatorio.");
    // Reported here because the loop over the invoices does not run at all for a supplier without
    // any, so nothing else would notice it.
    if (p.Facturas.isEmpty())
        m << QStringLiteral("<PROVEEDOR> Proveedor debe contener al menos 1 factura.");
}

// The delivery, shipment and payment terms are asked of the first invoice of a supplier only:
// its other invoices share them.
void validaFactura(const TFactura& f, bool primera, const QDate& hoy, QStringList& m) {
    // If the invoice carries no InfoFact, an empty one is used. The checks then report its fields
    // as missing, the invoice number among them, instead of failing on an absent value.
    const TInfoFact& info = oVacio(f.InfoFact);
    // Left open on purpose: each text below begins with ")>" and closes it. Invoice A-15 gives
    // "<FACTURA(A-15)>(16) ...", and one without a number gives "<FACTURA()>(16) ...".
    const QString etiqueta = QStringLiteral("<FACTURA(") + info.nroFactura;
    const auto agrega = [&](const QString& texto) { m << etiqueta + texto; };
    const auto siVacio = [&](const QString& valor, const QString& texto) {
        if (vacio(valor))
            agrega(texto);
    };

    // The number is asked of every invoice, since it identifies the invoice in all the other
    // messages.
    if (vacio(info.nroFactura))
        agrega(QStringLiteral(")>(16) Factura número es obligatorio."));
    else if (qbx::trimBlanks(info.nroFactura).size() > kLargoMaxNroFactura)
        agrega(QStringLiteral(")>(16) Factura número no puede contener más de 36 caracteres."));
    if (primera) {
        siVacio(f.LugarEntrega, QStringLiteral(")>(15) Lugar de entrega es obligatorio."));
        siVacio(f.PaisTrans, QStringLiteral(")> País de entrega es obligatorio."));
        siVacio(f.IncoTerms, QStringLiteral(")>(15.1) Incoterm es obligatorio."));
        siVacio(f.IncoTermsExtra, QStringLiteral(")> Versión incoterm es obligatorio."));
        siVacio(info.formaEnvio, QStringLiteral(")>(18) Forma de envío es obligatorio."));
        siVacio(info.pagoEfectuado, QStringLiteral(")> Pago efectuado es obligatorio."));
        // The form of payment is required only when the payment is marked as made with "S"; with
        // another value it may stay empty.
        if (info.pagoEfectuado == QLatin1String("S"))
            siVacio(info.formaPago, QStringLiteral(")>(19) Forma de pago es obligatorio."));
        siVacio(f.LugarEmbarque, QStringLiteral(")>(20) Lugar de embarque es obligatorio."));
        siVacio(f.PaisEmbarque, QStringLiteral(")>(21) País de embarque es obligatorio."));
        siVacio(info.paisExportacion, QStringLiteral(")> País de exportación es obligatorio."));
        // A date of 0 means none was entered and must be tested first: converted to a calendar
        // date it would lie in the past and pass the next check. An export date equal to today is
        // accepted.
        if (info.fechaExportacion == 0)
            agrega(QStringLiteral(")> Fecha de exportación es obligatorio."));
        else if (qbx::toQDate(info.fechaExportacion) > hoy)
            agrega(QStringLiteral(")> Fecha de exportación debe ser menor o igual a la fecha actual."));
        siVacio(f.Divisa, QStringLiteral(")>(22) Moneda en que se realizó la transacción es obligatorio."));
    }
    // Missing valuation details, a missing amount and an amount of 0 all end in the same message.
    // This check lies outside the block for the first invoice, so each invoice needs its own
    // amount.
    const std::optional<TDouble>& importe = oVacio(f.DetValorAdu).importeFactura;
    if (!importe || importe->Valor == 0)
        agrega(QStringLiteral(")>(39) Importe factura es obligatorio."));
}

// Checks one item of an invoice. The tests do not depend on each other, so an item left blank
// produces a message for each of them.
void validaItemFactura(const QString& nroFactura, const TItemDecValor& i, QStringList& m) {
    // Carries both the invoice and the item number, as in "<FACTURA(A-15)><ITEM 3> ...", because
    // item numbers alone could not tell the items of two invoices apart.
    const QString etiqueta =
        QStringLiteral("<FACTURA(") + nroFactura + QStringLiteral(")><ITEM ") + QString::number(i.NroItem);
    const auto agrega = [&](const QString& texto) { m << etiqueta + texto; };
    const auto siFalla = [&](bool falla, const QString& texto) {
        if (falla)
            agrega(texto);
    };
    // The length is taken without trimming, so blanks inside or around the position count towards
    // the 16. An empty position is also reported by this test, which is why it has no separate
    // message for being missing.
    siFalla(i.posArancelaria.size() != kLargoPosArancelaria,
            QStringLiteral("> Posición arancelaria debe contener 16 caracteres."));
    // From here on the test depends on the type of each field, through the overloads of vacio:
    // blank texts, absent optional amounts and plain zeros are reported.
    siFalla(vacio(i.cantComercial), QStringLiteral("> Cantidad comercial es obligatorio."));
    siFalla(vacio(i.designacionComercial), QStringLiteral("> Designación comercial es obligatorio."));
    siFalla(vacio(i.caracteristicasMercancias), QStringLiteral("> Caracteristicas de la mercancía es obligatorio."));
    siFalla(vacio(i.marcaMercancias), QStringLiteral("> Marca de la mercancía es obligatorio."));
    siFalla(vacio(i.modeloMercancias), QStringLiteral("> Modelo de la mercancía es obligatorio."));
    siFalla(vacio(i.estadoMercancias), QStringLiteral("> Estado de la mercancía es obligatorio."));
    siFalla(vacio(i.paisOriMercancias), QStringLiteral("> País origen de la mercancía es obligatorio."));
    siFalla(vacio(i.uniComercial), QStringLiteral("> Unidad comercial es obligatorio."));
    siFalla(vacio(i.precioUnitario), QStringLiteral("> Precio unitario de la mercancía es obligatorio."));
    siFalla(vacio(i.totalFOBUnitario), QStringLiteral("> Total FOB de la mercancía es obligatorio."));
}

} // namespace

TdmPluvexDecValida::TdmPluvexDecValida(TdmPluvexDat& Dat, TdmReferencias& Refs) : m_dat(Dat), m_refs(Refs) {}

TdmPluvexDecValida::~TdmPluvexDecValida() = default;

// Checks the whole customs declaration: first the header with its complementary data and totals,
// then the transport means and the items. No step stops the next one, so the list collects the
// errors of all of them.
QStringList TdmPluvexDecValida::ValidaTDatDec(const TDefDatDec& DefDec, const TDatDec& DatDec) {
    QBX_TRACE(kClaseValida, "ValidaTDatDec");
    QStringList mensajes;
    // A declaration without a header is checked as one with an empty header, so its mandatory
    // fields are reported as missing.
    const TCaratulaDec& caratula = oVacio(DatDec.Caratula);
    validaCampos(oVacio(DefDec.Caratula), caratula, m_refs, mensajes);
    validaDatosComplementarios(DatDec.InfoComp, mensajes);
    validaTotales(caratula, DatDec.Items, mensajes);
    // A transport means is identified in the messages by its position, counted from 1. Items are
    // identified by the number they carry themselves.
    for (qsizetype i = 0; i < DatDec.MediosTransporte.size(); ++i)
        mensajes << ValidaTItemMedioTransporte(DefDec, DatDec.MediosTransporte.at(i), static_cast<int>(i + 1));
    for (const TItemDec& item : DatDec.Items)
        mensajes << ValidaTItemDec(DefDec, item);
    return mensajes;
}

// Checks one transport means against the rules. Numero only serves to label the messages and does
// not affect the checks.
QStringList TdmPluvexDecValida::ValidaTItemMedioTransporte(const TDefDatDec& DefDec, const TItemMedioTransporte& Medio,
                                                           int Numero) {
    QBX_TRACE(kClaseValida, "ValidaTItemMedioTransporte");
    QStringList mensajes;
    // Without rules for transport means nothing is mandatory, so the loop runs but adds no
    // message.
    const TDefItemMedioTransporte& reglas = oVacio(DefDec.MediosTransporte);
    const QString etiqueta = QStringLiteral("<MEDIO> <") + QString::number(Numero) + QStringLiteral("> Campo ");
    for (const CampoMedio& campo : kCamposMedio)
        if (obligatorio(reglas.*campo.regla) && vacio(Medio.*campo.valor))
            mensajes << etiqueta + campo.etiqueta.toString() + QStringLiteral(" es obligatorio.");
    return mensajes;
}

// Checks one item: first the fields that its rules make mandatory, then the container numbers and
// VINs among its complementary data.
QStringList TdmPluvexDecValida::ValidaTItemDec(const TDefDatDec& DefDec, const TItemDec& ItemDec) {
    QBX_TRACE(kClaseValida, "ValidaTItemDec");
    QStringList mensajes;
    // Without item rules the method ends here, so the complementary data of the item are not
    // looked at either.
    if (!DefDec.Item)
        return mensajes;
    const TDefItemDec& reglas = *DefDec.Item;
    const QString etiqueta = QStringLiteral("<ITEM> <") + QString::number(ItemDec.nroItem) + QStringLiteral("> ");
    for (const CampoItem& campo : kCamposItem)
        if (obligatorio(reglas.*campo.regla) && campo.vacio(ItemDec))
            mensajes << etiqueta + QStringLiteral("Campo ") + campo.etiqueta.toString() +
                            QStringLiteral(" es obligatorio.");
    for (const TInfoComp& info : ItemDec.InfoComp) {
        // The value is tested only when the code matches. A valid container falls through to the
        // second condition, which then fails on its code, so nothing is added for it.
        if (info.codDatoComp == kCodContenedor && !qbx::ValidaNroContenedor(info.valor))
            mensajes << etiqueta + QStringLiteral("Nro. de Contenedor Invalido en Dato Complementario C175 (") +
                            info.valor + QStringLiteral(").");
        else if (info.codDatoComp == kCodVin && !qbx::ValidaVerificadorVIN(info.valor))
            mensajes << etiqueta + QStringLiteral("Número de VIN Invalido en Dato Complementario C140 (") + info.valor +
                            QStringLiteral(").");
    }
    return mensajes;
}

// Checks the value declaration from the importer down to the items of each invoice. The caller
// supplies the current date, so the result depends only on the arguments.
QStringList TdmPluvexDecValida::ValidaTDecVal(const TDecVal& ADecVal, const QDate& hoy) {
    QBX_TRACE(kClaseValida, "ValidaTDecVal");
    QStringList mensajes;
    validaImportador(ADecVal, mensajes);
    for (const TProveedor& proveedor : ADecVal.Provedores) {
        validaProveedor(proveedor, mensajes);
        // An index is needed because the first invoice of each supplier is treated differently.
        // The count starts again with each supplier, so every one of them must state its terms
        // once.
        for (qsizetype f = 0; f < proveedor.Facturas.size(); ++f) {
            const TFactura& factura = proveedor.Facturas.at(f);
            validaFactura(factura, f == 0, hoy, mensajes);
            // Read in the same way as in validaFactura, so that the messages for the items carry
            // the same invoice number, or the same empty one, as those for the invoice.
            const QString nroFactura = oVacio(factura.InfoFact).nroFactura;
            for (const TItemDecValor& item : factura.Items)
                validaItemFactura(nroFactura, item, mensajes);
        }
    }
    return mensajes;
}
