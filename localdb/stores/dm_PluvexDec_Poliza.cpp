/*
 * Builds the customs form of a declaration, from nothing or by refreshing one the clerk has worked
 * on, and keeps it as a blob in the POLIZA column of DATDEC. A build first gathers settings,
 * header, clients and regime into one DatosPoliza, which the Aplica and Refresca steps read while
 * they fill the TPoliza. Their order matters: the regime step may switch EsTransito on, and the
 * offices, people and item lines after it depend on that. Amounts, items and the liquidation table
 * follow for both kinds of build, and the last of them also changes the caller's declaration.
 */
#include "dm_PluvexDec_Poliza.h"
#include "dm_PluvexDec_p.h"

#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_Referencias.h"
#include "qbx_amounts.h"
#include "qbx_datetime.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"
#include "qbx_texts.h"
#include "qbx_trim.h"

#include <stdexcept>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kHonduras = QStringLiteral("HN");
const QString kHondurasNombre = QStringLiteral("HONDURAS");
const QString kTerrestre = QStringLiteral("TERRESTRE");
const QString kCamion = QStringLiteral("CAMION");
const QString kNombreTransitoInterno = QStringLiteral("TRANSITO INTERNO");
const QString kClaseImportador = QStringLiteral("IMEX");

// Regimes the form treats apart.
const QString kRegimenTransitoInterno = QStringLiteral("8000");
// This regime has rules of its own throughout the build: party codes, offices, land transport, and
// default freight and insurance.
const QString kRegimenTMZL = QStringLiteral("TMZL");
// Treated apart in one place, the default freight; it gets no default insurance.
const QString kRegimenTTZL = QStringLiteral("TTZL");
// Gets the default insurance but, unlike TMZL, no default freight.
const QString kRegimenSeguroPorDefecto = QStringLiteral("8100");

// The free-zone flag of a regime in the catalog.
const QString kZonaFranca = QStringLiteral("S");

// The codes of the importer and provider boxes of the form, by the kind of regime.
struct CodigosPartes {
    const char* importador;
    const char* proveedor;
};
constexpr CodigosPartes kPartesRegimenComun{"07", "10"};
constexpr CodigosPartes kPartesZonaFrancaExportacion{"08", "09"};
constexpr CodigosPartes kPartesZonaFrancaImportacion{"05", "08"};
constexpr CodigosPartes kPartesTMZL{"06", "05"};

// The widths of the form's boxes.
constexpr int kLargoNomRegimen = 18;
constexpr int kLargoNomAgente = 22;
constexpr int kLargoNombre = 34;
constexpr int kLargoDireccion = 160;
constexpr int kLargoFacturas = 80;
constexpr int kLargoObservaciones = 1000;

// Freight and insurance printed by default when the declaration has none.
constexpr double kFletePorDefecto = 50.0;
// A share of the invoice total: 2000 gives an insurance of 30.
constexpr double kTasaSeguroPorDefecto = 0.015;

// The form's liquidation table: an exempt row and a payable row, one column per tax group.
constexpr int kFilaExento = 0;
constexpr int kFilaAPagar = 1;
constexpr int kFilasLiquidacion = 2;
// Columns run from 0 to 12. LlenaLiquidacion has no constant for 3 to 7 and 11 and leaves them
// alone, but LimpiaLiquidacion sets all 13 to zero.
constexpr int kColumnasLiquidacion = 13;
constexpr int kColumnaDAIImportacion = 0;
constexpr int kColumnaDAIOtros = 1;
constexpr int kColumnaSEL = 2;
constexpr int kColumnaCargos = 8;
constexpr int kColumnaPYC = 9;
constexpr int kColumnaISV = 10;
constexpr int kColumnaTotal = 12;

// The settings of the global module the form header reads, once per build.
struct AjustesPoliza {
    bool UsaDescEnCodPoliza = false;
    QString NomAgentePoliza;
    QString UserName;
    bool IncInfoAdicVeh = false;

    static AjustesPoliza desdeGlobales() {
        // This is the first step of a build, so a missing global module stops it before the form
        // is changed. CreaTPoliza catches the exception and shows it. Later steps use dmGlobales
        // without a test and rely on this one.
        if (!dmGlobales)
            throw std::logic_error("TdmGlobales no existe");
        AjustesPoliza a;
        a.UsaDescEnCodPoliza = dmGlobales->UsaDescEnCodPoliza;
        a.NomAgentePoliza = dmGlobales->NomAgentePoliza;
        a.UserName = dmGlobales->UserName;
        a.IncInfoAdicVeh = dmGlobales->IncInfoAdicVeh;
        return a;
    }
};

bool esBlanco(const QString& texto) {
    return qbx::trimBlanks(texto).isEmpty();
}

// The office name without the word "ADUANA" and the character after it.
QString QuitaAduana(const QString& descripcion) {
    const qsizetype donde = descripcion.indexOf(QLatin1String("ADUANA"));
    if (donde < 0)
        return descripcion;
    QString texto = descripcion;
    // Seven characters are the six of ADUANA and the one after it: "ADUANA LA MESA" becomes "LA
    // MESA". When the word ends the text, remove takes just what is left. The search is
    // case-sensitive and takes the first match.
    texto.remove(donde, 7);
    return texto;
}

// The non-blank elements of a comma-separated list.
int CuentaElementos(const QString& lista) {
    // Counts invoices and not documents, since one reference may itself hold a list: "A1,,B2"
    // gives 2. An empty list gives 0, because its single element is blank.
    int n = 0;
    for (const QString& e : lista.split(QLatin1Char(',')))
        if (!esBlanco(e))
            ++n;
    return n;
}

// What the declaration's documents give the form.
struct DatosDocumentos {
    QString facturas;
    QString conocimiento;
    // Optional so that "no such document" differs from "a document with an empty reference". The
    // first keeps what the form has, the second blanks it.
    std::optional<QString> decExportacion;
};

// References of code 001 are joined with commas and blank ones are skipped, so the list has no
// stray comma. For 004 and 009 the last document of the code wins.
DatosDocumentos LeeDocumentos(const QList<TDocumento>& documentos) {
    DatosDocumentos d;
    for (const TDocumento& doc : documentos) {
        if (doc.codDocumento == u"001") {
            if (!esBlanco(doc.referencia))
                d.facturas = d.facturas.isEmpty() ? doc.referencia : d.facturas + QLatin1Char(',') + doc.referencia;
        } else if (doc.codDocumento == u"004") {
            d.conocimiento = doc.referencia;
        } else if (doc.codDocumento == u"009") {
            d.decExportacion = doc.referencia;
        }
    }
    return d;
}

// Invoices and export declaration onto the form; the answer is the start of the observation text
// (the invoice list when it does not fit its box).
QString AplicaDocumentos(TPoliza& p, const DatosDocumentos& d) {
    QString observacion;
    if (d.decExportacion)
        p.DecExportacion = *d.decExportacion;
    // The number of invoices decides, not the length of the text. A single one is cut to 80
    // characters; from two on the box refers to the observations and the whole list goes there,
    // however short it is.
    const int cantidad = CuentaElementos(d.facturas);
    if (cantidad < 2) {
        p.Facturas = d.facturas.left(kLargoFacturas);
    } else {
        p.Facturas = QStringLiteral("VER OBSERVACIONES");
        observacion = QStringLiteral("SE ADJUNTAN FACTURAS:") + kCRLF + d.facturas;
    }
    p.CantFacturas = cantidad;
    return observacion;
}

void AplicaManifiesto(TPoliza& p, const TBultoDec& bultos, const QString& conocimiento) {
    p.NroManifiesto = bultos.manifiesto;
    // The transport reference of the documents goes before the one of the packages, which serves
    // when the documents gave none.
    p.ConEmbarque = conocimiento.isEmpty() ? bultos.tituloTransporte : conocimiento;
}

QString TextoObservaciones(const QString& inicio, const QString& comentario) {
    // A start text is always followed by a line break, so with invoices listed the result is not
    // empty even without a comment. RefrescaDocumentos relies on that to replace the old
    // observations.
    return inicio.isEmpty() ? comentario : inicio + kCRLF + comentario;
}

// Amounts of the header are those of the declaration, but for the freight and insurance that
// some regimes print by default when the declaration has none.
void AplicaMontos(TPoliza& p, const TCaratulaDec& c) {
    // Runs on new and refreshed forms alike, so amounts typed on the form are replaced by those of
    // the declaration.
    p.CotDivisa = c.cotDivFactura;
    p.CodAgente = c.idDeclarante;
    p.TotFob = c.totalFactura;
    // A declared freight is used as it is. With none, TMZL and TTZL show 50 and any other regime
    // shows 0.
    if (c.totalFlete != 0)
        p.TotFlete = c.totalFlete;
    else
        p.TotFlete = (c.regimen == kRegimenTMZL || c.regimen == kRegimenTTZL) ? kFletePorDefecto : 0.0;
    p.TotSeguro = c.totalSeguro;
    // The default replaces a zero insurance in 8100 and TMZL alone. It is worked out from TotFob,
    // which must be set before this line: 1000 gives 15.
    if (c.totalSeguro == 0 && (c.regimen == kRegimenSeguroPorDefecto || c.regimen == kRegimenTMZL))
        p.TotSeguro = qbx::TruncaDoble(2, p.TotFob * kTasaSeguroPorDefecto);
    p.TotOGastos = c.totalOGastos;
    p.TotCif = qbx::Suma4(c.totalFactura).add(c.totalFlete).add(c.totalSeguro).add(c.totalOGastos).value();
}

// Sums the declaration's tax totals of one concept ("XXX": every concept without a column of its
// own) into payable and exempt amounts.
void SumaTributo(const TLiqDec& liq, const QString& codigo, bool exonerado, qbx::Suma4& aPagar, qbx::Suma4& exento) {
    // Must name every concept that LlenaLiquidacion asks for by its code. One missing here would
    // be counted twice, in its own column and again under "XXX".
    static const QStringList conColumna = {QStringLiteral("DAI"), QStringLiteral("ISV"), QStringLiteral("IVZ"),
                                           QStringLiteral("IVG"), QStringLiteral("VIA"), QStringLiteral("ECO"),
                                           QStringLiteral("PYC"), QStringLiteral("SEL"), QStringLiteral("PCC"),
                                           QStringLiteral("STD")};
    // An amount is exempt when its own type is E or when the whole regime is exonerated; otherwise
    // it is payable, guaranteed amounts included.
    auto reparte = [&](const TTribDec& t) {
        if (t.tipoObligacion == u"E" || exonerado)
            exento.add(t.importe);
        else
            aPagar.add(t.importe);
    };
    if (codigo == u"XXX") {
        for (const TTribDec& t : liq.Tributos)
            if (!conColumna.contains(t.concepto))
                reparte(t);
        return;
    }
    // The loop ends at the first total with the code, so it expects each concept once in the list.
    // The "XXX" branch above adds up all its matches.
    for (const TTribDec& t : liq.Tributos) {
        if (t.concepto != codigo)
            continue;
        // This concept is payable even when its type is E or the regime is exonerated.
        if (codigo == u"STD")
            aPagar.add(t.importe);
        else
            reparte(t);
        return;
    }
}

// The form's liquidation table: row 0 exempt, row 1 payable, by tax-group column.
void LlenaLiquidacion(TPoliza& p, const TLiqDec& liq, const QString& clase, const QString& regimen) {
    const bool exonerado = TdmReferencias::EsRegimenExonerado(regimen);
    // Adds several concepts into one column and writes both of its rows, zeros included, over what
    // was there. VIA 30 payable and ECO 10 exempt leave 30 in row 1 and 10 in row 0. The answer is
    // true when both sums are zero.
    auto grupo = [&](std::initializer_list<const char*> codigos, int columna) {
        qbx::Suma4 aPagar, exento;
        for (const char* c : codigos)
            SumaTributo(liq, QString::fromLatin1(c), exonerado, aPagar, exento);
        p.SetItemLiquidacion(kFilaExento, columna, exento.value());
        p.SetItemLiquidacion(kFilaAPagar, columna, aPagar.value());
        return aPagar.value() == 0 && exento.value() == 0;
    };
    // The same concept has two columns, one for imports and one for everything else, so the class
    // of the regime chooses where it prints.
    grupo({"DAI"}, clase == u"I" ? kColumnaDAIImportacion : kColumnaDAIOtros);
    grupo({"SEL"}, kColumnaSEL);
    // The concepts without a column appear here just when VIA and ECO are both zero. Otherwise
    // they are left out of the column, as a second call of grupo would overwrite the first.
    if (grupo({"VIA", "ECO"}, kColumnaCargos))
        grupo({"XXX"}, kColumnaCargos);
    grupo({"ISV", "IVG", "IVZ"}, kColumnaISV);
    grupo({"PYC", "PCC"}, kColumnaPYC);

    qbx::Suma4 stdPagar, stdExento;
    SumaTributo(liq, QStringLiteral("STD"), exonerado, stdPagar, stdExento);
    // Added to what the column already holds, so it has to come after the grupo calls, which
    // overwrite it. With 30 of VIA and 5 of STD the payable cell ends at 35.
    p.SetItemLiquidacion(kFilaAPagar, kColumnaCargos,
                         qbx::sumaMontos(p.GetItemLiquidacion(kFilaAPagar, kColumnaCargos), stdPagar.value()));
    p.SetItemLiquidacion(kFilaExento, kColumnaCargos,
                         qbx::sumaMontos(p.GetItemLiquidacion(kFilaExento, kColumnaCargos), stdExento.value()));

    // The payable total is the declaration's own, to pay plus to guarantee, and not the sum of the
    // columns. When it is zero or the regime is exonerated the cell is not written and keeps its
    // value.
    const double total = qbx::sumaMontos(liq.totalAPagarLiq, liq.totalAGarantizarLiq);
    if (total > 0 && !exonerado)
        p.SetItemLiquidacion(kFilaAPagar, kColumnaTotal, total);
    // The exempt total is the sum of the cells above, so it must be worked out after the last of
    // them is final.
    qbx::Suma4 exentos;
    for (int columna :
         {kColumnaDAIImportacion, kColumnaDAIOtros, kColumnaSEL, kColumnaCargos, kColumnaPYC, kColumnaISV})
        exentos.add(p.GetItemLiquidacion(kFilaExento, columna));
    p.SetItemLiquidacion(kFilaExento, kColumnaTotal, exentos.value());
}

void LimpiaLiquidacion(TPoliza& p) {
    // A refresh needs this because LlenaLiquidacion does not write every cell and is not called at
    // all for a declaration without a liquidation. Old figures would otherwise stay on the form.
    for (int x = 0; x < kFilasLiquidacion; ++x)
        for (int y = 0; y < kColumnasLiquidacion; ++y)
            p.SetItemLiquidacion(x, y, 0);
}

QString TipoManDeManifiesto(const QString& manifiesto) {
    // The text may stand anywhere in the manifest number and its case counts. MANI is tested
    // first, so a number with both marks gives M; one with neither gives A.
    if (manifiesto.contains(QLatin1String("MANI")))
        return QStringLiteral("M");
    if (manifiesto.contains(QLatin1String("MATI")))
        return QStringLiteral("T");
    return QStringLiteral("A");
}

// What every step of a build reads: the settings, the declaration's header and what the
// clients and the catalog say about it.
struct DatosPoliza {
    AjustesPoliza ajustes;
    TCaratulaDec c;
    std::optional<TDatosCliente> importador;
    std::optional<TDatosCliente> empresa;
    // "I" marks an import; every other value is handled as leaving the country.
    QString clase;
    bool esTMZL = false;
    // The code as printed, which may carry a suspension reason. Rules that depend on the regime
    // must test c.regimen, the bare code, because this one would not match the constants.
    QString codigoRegimen;
    QString descRegimen;
    DatosDocumentos documentos;
};

// The regime code carries the suspension reason, and its name is then the reason's.
DatosPoliza LeeDatosPoliza(TdmPluvexDat& dat, TdmReferencias& refs, const TDatDec& DatDec) {
    DatosPoliza d;
    d.ajustes = AjustesPoliza::desdeGlobales();
    // A declaration without a header builds from a default one, so the steps can read its fields
    // without testing for it.
    d.c = DatDec.Caratula.value_or(TCaratulaDec{});
    d.importador = dat.BuscaDatosCliente(d.c.rucImpoExpo);
    d.empresa = dat.BuscaDatosCliente(d.c.rucEmpresa);
    d.clase = refs.ObtieneImpExpDeclaracion(d.c.regimen);
    d.esTMZL = d.c.regimen == kRegimenTMZL;
    d.codigoRegimen = d.c.regimen;
    // Regime 5100 with reason 01 gives "5100-01" and the name of reason 01. Without a reason the
    // code stays bare and the name comes from the regime catalog.
    if (!esBlanco(d.c.motivoSusp)) {
        d.codigoRegimen += QLatin1Char('-') + d.c.motivoSusp;
        d.descRegimen = refs.BuscaDescMotivoSuspensiva(d.c.motivoSusp);
    } else {
        d.descRegimen = refs.BuscaDescRegimenAduanero(d.c.regimen);
    }
    d.documentos = LeeDocumentos(DatDec.Documentos);
    return d;
}

// An inland transit declared as such takes the fixed name and builds as a transit from here on.
void AplicaNombreRegimen(TPoliza& p, const DatosPoliza& d, bool& EsTransito) {
    // EsTransito goes in and out. A build already called as a transit keeps the catalog's name,
    // even for regime 8000; otherwise 8000 sets the flag, which is why this step runs before those
    // for offices and people.
    if (EsTransito || d.c.regimen != kRegimenTransitoInterno) {
        p.NomRegimen = d.descRegimen.left(kLargoNomRegimen);
    } else {
        p.NomRegimen = kNombreTransitoInterno;
        EsTransito = true;
    }
}

QString NombreAduana(TdmReferencias& refs, const QString& codigo) {
    return QuitaAduana(refs.BuscaDescAduana(codigo));
}

QString NombreAduanaSalida(TdmReferencias& refs, const QString& codigo) {
    // Exit offices are shortened by another helper than entry offices. New forms and refreshes
    // both follow this split, so a name looked up again comes out in the same form.
    return qbx::EliminaAduanaFromDesc(refs.BuscaDescAduana(codigo));
}

QString NombrePais(TdmReferencias& refs, const DatosPoliza& d, const QString& codigo) {
    // One setting decides whether the country boxes hold names or codes. PaisLocal follows the
    // same setting, so the boxes do not mix the two.
    return d.ajustes.UsaDescEnCodPoliza ? refs.BuscaDescPais(codigo) : codigo;
}

QString PaisLocal(const DatosPoliza& d) {
    return d.ajustes.UsaDescEnCodPoliza ? kHondurasNombre : kHonduras;
}

// The goods come from abroad on an import and leave the country otherwise.
void AplicaPaises(TPoliza& p, TdmReferencias& refs, const DatosPoliza& d) {
    // With GT as the other country and codes in use, an import shows GT as provenance and HN as
    // destination; anything else shows HN and GT.
    p.PaisOrigen = NombrePais(refs, d, d.c.paisOrigen);
    if (d.clase != u"I") {
        p.PaisProcedencia = PaisLocal(d);
        p.PaisDestino = NombrePais(refs, d, d.c.paisProcDestino);
    } else {
        p.PaisProcedencia = NombrePais(refs, d, d.c.paisProcDestino);
        p.PaisDestino = PaisLocal(d);
    }
}

QString DireccionEmpresa(const DatosPoliza& d) {
    // The caller must have checked that empresa is set. The text begins with a line break because
    // it is appended below the importer's address.
    return kCRLF + qbx::trimBlanks(d.empresa->Direccion.left(kLargoDireccion));
}

QString NombreImportadorCatalogo(TdmReferencias& refs, const DatosPoliza& d) {
    // Used when the importer has no client record; it gives a name but no address.
    return refs.BuscaDescExportador(d.c.rucImpoExpo, kClaseImportador).left(kLargoNombre);
}

// ---- the steps of a new form ----

void AplicaCodigosPartes(TPoliza& p, const CodigosPartes& codigos) {
    p.CodImportador = QString::fromLatin1(codigos.importador);
    p.CodProveedor = QString::fromLatin1(codigos.proveedor);
}

// The importer and provider boxes: common regimes have fixed codes; a free-zone regime prints
// its class and codes by its direction, a TMZL its own.
void AplicaPartes(TPoliza& p, TdmReferencias& refs, const DatosPoliza& d) {
    // The early return leaves TipoImpExp unset for common regimes. It also means that the TMZL
    // codes below apply just when the catalog flags that regime as a free zone.
    if (refs.EsRegimenZonaFranca(d.c.regimen) != kZonaFranca) {
        AplicaCodigosPartes(p, kPartesRegimenComun);
        return;
    }
    p.TipoImpExp = d.clase;
    AplicaCodigosPartes(p, d.clase != u"I" ? kPartesZonaFrancaExportacion : kPartesZonaFrancaImportacion);
    if (d.esTMZL)
        AplicaCodigosPartes(p, kPartesTMZL);
}

// Offices as an import sees them (entry, then the office or the transit's destination as exit),
// then the countries; anything but an import enters at the office and leaves at the border.
void AplicaAduanasNuevas(TPoliza& p, TdmReferencias& refs, const DatosPoliza& d, bool EsTransito) {
    const TCaratulaDec& c = d.c;
    p.NroPreImpreso = c.nroPreimpreso;
    p.CodAduana = c.aduana;
    p.NomAduana = NombreAduana(refs, c.aduana);
    p.RtnImportador = c.rucImpoExpo;
    p.CodAduanaEntrada = c.aduanaIngSal;
    p.NomAduanaEntrada = NombreAduana(refs, c.aduanaIngSal);
    // Set first as for an import; the branch below replaces both offices for any other class. With
    // A as office and B as border office, an import enters at B and leaves at A, and the rest
    // enter at A and leave at B.
    p.CodAduanaSalida = EsTransito ? c.aduanaTransitoDest : c.aduana;
    p.NomAduanaSalida = NombreAduanaSalida(refs, p.CodAduanaSalida);

    AplicaPaises(p, refs, d);
    // Comes after the import assignments and overrides them, so the transit destination holds as
    // exit for imports alone.
    if (d.clase != u"I") {
        p.CodAduanaEntrada = c.aduana;
        p.NomAduanaEntrada = NombreAduana(refs, c.aduana);
        p.CodAduanaSalida = c.aduanaIngSal;
        p.NomAduanaSalida = NombreAduanaSalida(refs, c.aduanaIngSal);
    }
}

void AplicaPersonasNuevas(TPoliza& p, TdmReferencias& refs, const DatosPoliza& d, bool EsTransito) {
    // The configured agent name goes first, transit or not. Without it the user's name serves,
    // except on a transit, where the box stays empty.
    if (!d.ajustes.NomAgentePoliza.isEmpty())
        p.NomAgente = d.ajustes.NomAgentePoliza;
    else if (!EsTransito)
        p.NomAgente = d.ajustes.UserName.left(kLargoNomAgente);

    if (d.importador) {
        p.NomImportador = d.importador->Nombre.left(kLargoNombre);
        p.DirImportador = d.importador->Direccion;
    } else {
        p.NomImportador = NombreImportadorCatalogo(refs, d);
    }
    // Appended after the importer's address is set, as an assignment would drop it.
    if (d.esTMZL && d.empresa)
        p.DirImportador += DireccionEmpresa(d);

    p.NomProveedor = d.c.nomDestProv.left(kLargoNombre);
    p.DirProveedor = d.c.domDestProv;
    p.RTNAgente = d.c.rucEmpresa;
}

void AplicaTransporteNuevo(TPoliza& p, const TDatDec& DatDec) {
    if (DatDec.MediosTransporte.isEmpty())
        return;
    // The form has room for one means of transport, so the first of the list is printed and the
    // others are ignored.
    const TItemMedioTransporte& m = DatDec.MediosTransporte.first();
    p.NomTransportista = qbx::trimBlanks(m.nombreConductor);
    p.PlacaTrans = qbx::trimBlanks(m.matriculaTransporte);
    p.MarchamoAduana = qbx::trimBlanks(m.nroPrecinto);
    p.NroFurgon = qbx::trimBlanks(m.nroContenedor);
    p.MedioTrans = kTerrestre;
}

// A TMZL goes by land from the office to the transit's destination, and those offices stand in
// for the countries.
void AplicaTMZL(TPoliza& p, TdmReferencias& refs, const DatosPoliza& d) {
    p.MedioTrans = kTerrestre;
    // Has to run after the transport step: the fixed text fills the box when no container number
    // came from the declaration.
    if (p.NroFurgon.isEmpty())
        p.NroFurgon = kCamion;
    p.CodAduanaEntrada = d.c.aduana;
    p.NomAduanaEntrada = NombreAduana(refs, d.c.aduana);
    p.CodAduanaSalida = d.c.aduanaTransitoDest;
    p.NomAduanaSalida = NombreAduanaSalida(refs, d.c.aduanaTransitoDest);
    // Both countries copy the office names set just above, so these lines must stay last.
    // RefrescaAduanas skips AplicaPaises for this regime in order to keep them.
    p.PaisProcedencia = p.NomAduanaEntrada;
    p.PaisDestino = p.NomAduanaSalida;
}

void AplicaDocumentosNuevos(TPoliza& p, const DatosPoliza& d, const TDatDec& DatDec) {
    const QString inicioObs = AplicaDocumentos(p, d.documentos);
    if (DatDec.Bultos)
        AplicaManifiesto(p, *DatDec.Bultos, d.documentos.conocimiento);
    else
        p.ConEmbarque = d.documentos.conocimiento;
    p.Ubicacion = d.c.depAlmacenamiento;
    // The cut applies to the joined text, with the invoice list in front, so a long list shortens
    // the comment and not the reverse.
    p.Observaciones = TextoObservaciones(inicioObs, d.c.comentario).left(kLargoObservaciones);
}

void LlenaPolizaNueva(TPoliza& p, TdmReferencias& refs, const DatosPoliza& d, const TDatDec& DatDec, int AnioId,
                      int NroId, bool& EsTransito) {
    p.AnioId = AnioId;
    p.NroId = NroId;
    // The acceptance date is the day of the first build. A refresh does not set it, so the date
    // stays when the form is brought up to date later.
    p.FechaAceptacion = qbx::fromQDate(QDate::currentDate());
    p.CodRegimen = d.codigoRegimen;
    AplicaNombreRegimen(p, d, EsTransito);
    AplicaPartes(p, refs, d);
    AplicaAduanasNuevas(p, refs, d, EsTransito);
    AplicaPersonasNuevas(p, refs, d, EsTransito);
    AplicaTransporteNuevo(p, DatDec);
    // Runs after the offices and the transport because it overrides the first and completes the
    // second.
    if (d.esTMZL)
        AplicaTMZL(p, refs, d);
    AplicaDocumentosNuevos(p, d, DatDec);
}

// ---- the steps of a refresh ----

// The clerk's regime name stays while the regime is the same.
void RefrescaRegimen(TPoliza& p, const DatosPoliza& d, bool& EsTransito) {
    // The comparison includes the suspension reason, so a change of reason alone also brings a new
    // name. A blank name is filled again even when the code is the same.
    if (p.CodRegimen != d.codigoRegimen || esBlanco(p.NomRegimen)) {
        p.CodRegimen = d.codigoRegimen;
        AplicaNombreRegimen(p, d, EsTransito);
    } else if (d.c.regimen == kRegimenTransitoInterno) {
        // The clerk's name stays, but the declaration is still an inland transit: its exit
        // office and its lines must come out as on the first build.
        EsTransito = true;
    }
}

// The same offices as a new form: what differs from the declaration is taken again, what the
// clerk typed for an unchanged office stays.
void RefrescaAduanas(TPoliza& p, TdmReferencias& refs, const DatosPoliza& d, bool EsTransito) {
    const TCaratulaDec& c = d.c;
    p.NroPreImpreso = c.nroPreimpreso;
    // The name is looked up again just when the code differs. A code changed by hand differs from
    // the declaration too, so it is put back together with its name.
    if (p.CodAduana != c.aduana) {
        p.CodAduana = c.aduana;
        p.NomAduana = NombreAduana(refs, c.aduana);
    }
    p.RtnImportador = c.rucImpoExpo;
    p.RTNAgente = c.rucEmpresa;

    // The offices are worked out first and compared afterwards. TMZL must be tested before the
    // class, because on a new form AplicaTMZL overrides what the class had set.
    QString entrada, salida;
    if (d.esTMZL) {
        entrada = c.aduana;
        salida = c.aduanaTransitoDest;
    } else if (d.clase != u"I") {
        entrada = c.aduana;
        salida = c.aduanaIngSal;
    } else {
        entrada = c.aduanaIngSal;
        salida = EsTransito ? c.aduanaTransitoDest : c.aduana;
    }
    if (p.CodAduanaEntrada != entrada) {
        p.CodAduanaEntrada = entrada;
        p.NomAduanaEntrada = NombreAduana(refs, entrada);
    }
    if (p.CodAduanaSalida != salida) {
        p.CodAduanaSalida = salida;
        p.NomAduanaSalida = NombreAduanaSalida(refs, salida);
    }
    // A TMZL form has office names in its country boxes, and AplicaPaises would replace them with
    // countries.
    if (!d.esTMZL)
        AplicaPaises(p, refs, d);
}

void RefrescaPersonas(TPoliza& p, TdmReferencias& refs, const DatosPoliza& d, bool EsTransito) {
    // With a client record, name and address are taken from it again and any edit to them is lost.
    // Without one the name comes from the catalog and the address on the form stays.
    if (d.importador) {
        p.NomImportador = d.importador->Nombre.left(kLargoNombre);
        p.DirImportador = qbx::trimBlanks(d.importador->Direccion.left(kLargoDireccion));
        if (d.esTMZL && d.empresa)
            p.DirImportador += DireccionEmpresa(d);
    } else {
        p.NomImportador = NombreImportadorCatalogo(refs, d);
    }

    // Agent and provider names are filled just when blank, so the clerk's text survives; the
    // provider's address is always taken again. A transit keeps an empty agent.
    if (!EsTransito && esBlanco(p.NomAgente))
        p.NomAgente = (d.ajustes.NomAgentePoliza.isEmpty() ? d.ajustes.UserName : d.ajustes.NomAgentePoliza)
                          .left(kLargoNomAgente);

    if (esBlanco(p.NomProveedor))
        p.NomProveedor = d.c.nomDestProv.left(kLargoNombre);
    p.DirProveedor = d.c.domDestProv;
}

// Observations the declaration leaves empty keep the clerk's text.
void RefrescaDocumentos(TPoliza& p, const DatosPoliza& d, const TDatDec& DatDec) {
    const QString inicioObs = AplicaDocumentos(p, d.documentos);
    // Without packages both the manifest and the transport reference stay as they are on the form.
    if (DatDec.Bultos)
        AplicaManifiesto(p, *DatDec.Bultos, d.documentos.conocimiento);
    const QString observaciones = TextoObservaciones(inicioObs, d.c.comentario);
    if (!observaciones.isEmpty())
        p.Observaciones = observaciones.left(kLargoObservaciones);
}

void RefrescaTransporte(TPoliza& p, const TDatDec& DatDec) {
    if (DatDec.MediosTransporte.isEmpty())
        return;
    // Seal and container are taken again from the first means of transport; the driver, the plate
    // and the mode on the form are left as they are.
    p.MarchamoAduana = DatDec.MediosTransporte.first().nroPrecinto;
    p.NroFurgon = DatDec.MediosTransporte.first().nroContenedor;
}

void RefrescaPoliza(TPoliza& p, TdmReferencias& refs, const DatosPoliza& d, const TDatDec& DatDec, int AnioId,
                    int NroId, bool& EsTransito) {
    p.AnioId = AnioId;
    p.NroId = NroId;
    // Old figures and lines go before the steps run, so nothing of the last build is left if the
    // declaration no longer has a liquidation.
    LimpiaLiquidacion(p);
    p.Items.clear();
    RefrescaRegimen(p, d, EsTransito);
    RefrescaAduanas(p, refs, d, EsTransito);
    RefrescaPersonas(p, refs, d, EsTransito);
    RefrescaDocumentos(p, d, DatDec);
    RefrescaTransporte(p, DatDec);
}

// The declaration's tax totals are rounded in place and the global transport mode follows its
// manifest before the form's table is filled from them.
void AplicaLiquidacionDeclaracion(TPoliza& p, TDatDec& DatDec, const DatosPoliza& d) {
    if (!DatDec.Liquidacion)
        return;
    if (DatDec.Bultos && !DatDec.Bultos->manifiesto.isEmpty())
        dmGlobales->setTipoMan(TipoManDeManifiesto(DatDec.Bultos->manifiesto));
    // Rounding has to come before the table is filled, or the form would print amounts that differ
    // from those left in the declaration. The caller's DatDec keeps the rounded values afterwards.
    dmGlobales->RodendeaValoresTributos(DatDec.Liquidacion->Tributos, DatDec.Liquidacion->totalAPagarLiq);
    LlenaLiquidacion(p, *DatDec.Liquidacion, d.clase, d.c.regimen);
}

} // namespace

TdmPluvexDecPoliza::TdmPluvexDecPoliza(TdmPluvexDat& Dat, TdmReferencias& Refs) : m_dat(Dat), m_refs(Refs) {}

TdmPluvexDecPoliza::~TdmPluvexDecPoliza() = default;

// An empty Poliza is built new and one with a form is refreshed. EsTransito is a copy, so a change
// made by the regime step reaches the item lines but not the caller. After a false answer Poliza
// may hold an unfinished form and should not be used.
bool TdmPluvexDecPoliza::CreaTPoliza(int AnioId, int NroId, TDatDec& DatDec, std::optional<TPoliza>& Poliza,
                                     bool EsTransito, int ANumeroItems) {
    QBX_TRACE("TdmPluvexDecPoliza", "CreaTPoliza");
    try {
        // Everything is read before the form is created or changed, so a failure in the catalog or
        // the client data leaves Poliza as it was.
        const DatosPoliza d = LeeDatosPoliza(m_dat, m_refs, DatDec);
        if (!Poliza)
            LlenaPolizaNueva(Poliza.emplace(), m_refs, d, DatDec, AnioId, NroId, EsTransito);
        else
            RefrescaPoliza(*Poliza, m_refs, d, DatDec, AnioId, NroId, EsTransito);

        TPoliza& p = *Poliza;
        AplicaMontos(p, d.c);
        // The lines are made anew on every build, with EsTransito as the regime step left it.
        p.Items = CreaItemsPoliza(AnioId, NroId, EsTransito, d.ajustes.IncInfoAdicVeh, d.c.claseBultos, DatDec.Items,
                                  true, ANumeroItems);
        AplicaLiquidacionDeclaracion(p, DatDec, d);
        return true;
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message());
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()));
    }
    return false;
}

std::optional<TPoliza> TdmPluvexDecPoliza::LeePoliza(int AnioId, int NroId, const QString& IdSolicitud) {
    QBX_TRACE("TdmPluvexDecPoliza", "LeePoliza");
    // An empty answer covers three cases: no such version, no form stored for it, or a failed
    // read, which is also shown.
    return qbx::localdb::dec::leeConAviso(
        qbx::localdb::dec::kClase, m_dat, std::optional<TPoliza>(), [&]() -> std::optional<TPoliza> {
            auto q = m_dat.CreateQuery(QStringLiteral(
                "SELECT POLIZA FROM DATDEC WHERE ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD"));
            qbx::localdb::dec::clave(*q, AnioId, NroId, IdSolicitud);
            q->Open();
            if (q->Eof())
                return std::nullopt;
            const TQBXField campo = q->FieldByName(QStringLiteral("POLIZA"));
            const QByteArray datos = campo.IsNull() ? QByteArray() : campo.AsBytes();
            // The bytes have been copied out of the field, so the query can be closed before the
            // form is decoded.
            q->Close();
            if (datos.isEmpty())
                return std::nullopt;
            std::optional<TPoliza> poliza = qbx::LeePolizaFromStream(datos);
            if (poliza) {
                // The form takes the year and number it was asked for, whatever the stored stream
                // says.
                poliza->AnioId = AnioId;
                poliza->NroId = NroId;
            }
            return poliza;
        });
}

// Decodes the form the declaration already carries in memory, without a query. The ids inside it
// are kept as stored, unlike in the reader above.
std::optional<TPoliza> TdmPluvexDecPoliza::LeePoliza(const TDatDec& DatDec) {
    QBX_TRACE("TdmPluvexDecPoliza", "LeePoliza");
    if (DatDec.Poliza.isEmpty())
        return std::nullopt;
    try {
        return qbx::LeePolizaFromStream(DatDec.Poliza);
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message());
    }
    return std::nullopt;
}

bool TdmPluvexDecPoliza::ModificaPoliza(int AnioId, int NroId, const TPoliza* Poliza, const QString& IdSolicitud) {
    QBX_TRACE("TdmPluvexDecPoliza", "ModificaPoliza");
    QByteArray datos;
    if (Poliza) {
        // The form is encoded before the database is touched. An empty result answers false and
        // leaves the stored form alone, so it cannot be overwritten with nothing.
        datos = qbx::SavePolizaToStream(*Poliza);
        if (datos.isEmpty())
            return false;
    }
    // Its failure is shown here even inside a caller's transaction, and answered false.
    return qbx::localdb::dec::leeConAviso(qbx::localdb::dec::kClase, m_dat, false, [&] {
        auto q = m_dat.CreateQuery(QStringLiteral("UPDATE DATDEC SET POLIZA = :POLIZA WHERE ANIOID = :ANIOID AND "
                                                  "NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD"));
        if (Poliza)
            q->ParamByName(QStringLiteral("POLIZA")).setAsBlob(datos);
        else
            q->ParamByName(QStringLiteral("POLIZA")).Clear();
        qbx::localdb::dec::clave(*q, AnioId, NroId, IdSolicitud);
        q->ExecSQL();
        return true;
    });
}

bool TdmPluvexDecPoliza::BorraPoliza(int AnioId, int NroId, const QString& IdSolicitud) {
    // Removing the form empties one column; the declaration's DATDEC row remains.
    return ModificaPoliza(AnioId, NroId, nullptr, IdSolicitud);
}
