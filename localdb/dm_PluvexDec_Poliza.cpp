/*
 * Builds the printed form (TPoliza) of a declaration and keeps it as a serialized blob in the
 * POLIZA column of DATDEC. CreaTPoliza either makes a new form or refreshes an existing one,
 * taking over declaration data while keeping certain fields a clerk may have typed; both ways then
 * share the steps for amounts, items and the liquidation table. The helpers in the unnamed
 * namespace each fill one part of the form and do no database work. LeePoliza and ModificaPoliza
 * turn the stored bytes into a form and back. The global module dmGlobales must exist before a
 * form is built, as it supplies settings and takes part in the tax step.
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
// This regime counts as a transit even if the caller did not say so; see aplicaNombreRegimen in
// CreaTPoliza.
const QString kRegimenTransitoInterno = QStringLiteral("8000");
const QString kRegimenTMZL = QStringLiteral("TMZL");

// The settings of the global module the form header reads, once per build.
struct AjustesPoliza {
    bool UsaDescEnCodPoliza = false;
    QString NomAgentePoliza;
    QString UserName;
    bool IncInfoAdicVeh = false;

    // Throws when the global module is missing. CreaTPoliza calls this first, so the error is
    // shown before the form is touched, and its later uses of dmGlobales can do without a test.
    static AjustesPoliza desdeGlobales() {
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

// A text made only of blanks counts as empty, so a field with a stray space is treated as not
// filled in.
bool esBlanco(const QString& texto) {
    return qbx::trimBlanks(texto).isEmpty();
}

// The office name without the word "ADUANA" and the character after it.
QString QuitaAduana(const QString& descripcion) {
    const qsizetype donde = descripcion.indexOf(QLatin1String("ADUANA"));
    if (donde < 0)
        return descripcion;
    QString texto = descripcion;
    // Seven characters are the six of the word plus the one after it: "ADUANA LA MESA" becomes "LA
    // MESA". With the word at the end just the six that exist are removed. Only the first match
    // goes, and case matters.
    texto.remove(donde, 7);
    return texto;
}

// The non-blank elements of a comma-separated list.
int CuentaElementos(const QString& lista) {
    // Blank parts are skipped, so "A, ,B," counts 2 and an empty list counts 0, although split
    // returns one empty part for it.
    int n = 0;
    for (const QString& e : lista.split(QLatin1Char(',')))
        if (!esBlanco(e))
            ++n;
    return n;
}

// What the declaration's documents give the form.
struct DatosDocumentos {
    // References of the 001 documents, joined by commas in document order.
    QString facturas;
    QString conocimiento;
    // Unset means there was no 009 document, and the form then keeps the value it has. A 009
    // document with an empty reference is set and clears it.
    std::optional<QString> decExportacion;
};

// Collects the three document kinds the form uses in one pass. References "F1", " " and "F2" under
// 001 give "F1,F2", while for 004 and 009 a later document replaces an earlier one.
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
    // Counts the parts between commas, so one reference that itself contains a comma counts as
    // several invoices.
    const int cantidad = CuentaElementos(d.facturas);
    // The number of invoices decides, not the length of the text. A single reference is printed in
    // the box, cut to 80 characters. With "F1,F2" the box says VER OBSERVACIONES and the list
    // opens the observations.
    if (cantidad < 2) {
        p.Facturas = d.facturas.left(80);
    } else {
        p.Facturas = QStringLiteral("VER OBSERVACIONES");
        observacion = QStringLiteral("SE ADJUNTAN FACTURAS:") + kCRLF + d.facturas;
    }
    p.CantFacturas = cantidad;
    return observacion;
}

void AplicaManifiesto(TPoliza& p, const TBultoDec& bultos, const QString& conocimiento) {
    p.NroManifiesto = bultos.manifiesto;
    // The reference of the 004 document wins; the transport title of the packages is used only
    // when that is empty.
    p.ConEmbarque = conocimiento.isEmpty() ? bultos.tituloTransporte : conocimiento;
}

QString TextoObservaciones(const QString& inicio, const QString& comentario) {
    // Without an invoice list the comment stands alone, so no empty line appears at the top of the
    // observations.
    return inicio.isEmpty() ? comentario : inicio + kCRLF + comentario;
}

// Amounts of the header are those of the declaration, but for the freight and insurance that
// some regimes print by default when the declaration has none.
void AplicaMontos(TPoliza& p, const TCaratulaDec& c) {
    p.CotDivisa = c.cotDivFactura;
    p.CodAgente = c.idDeclarante;
    p.TotFob = c.totalFactura;
    if (c.totalFlete != 0)
        p.TotFlete = c.totalFlete;
    else
        p.TotFlete = (c.regimen == kRegimenTMZL || c.regimen == u"TTZL") ? 50.0 : 0.0;
    p.TotSeguro = c.totalSeguro;
    // The default insurance is 1.5 percent of the invoice total, so 1000 gives 15. TotFob must
    // already be set when this runs.
    if (c.totalSeguro == 0 && (c.regimen == u"8100" || c.regimen == kRegimenTMZL))
        p.TotSeguro = qbx::TruncaDoble(2, p.TotFob * 0.015);
    p.TotOGastos = c.totalOGastos;
    // Adds up what the declaration states, not what the form prints. For TMZL with an invoice of
    // 1000 and nothing else, the form shows freight 50 and insurance 15, but a CIF of 1000.
    p.TotCif = qbx::Suma4(c.totalFactura).add(c.totalFlete).add(c.totalSeguro).add(c.totalOGastos).value();
}

// Sums the declaration's tax totals of one concept ("XXX": every concept without a column of its
// own) into payable and exempt amounts.
void SumaTributo(const TLiqDec& liq, const QString& codigo, bool exonerado, qbx::Suma4& aPagar, qbx::Suma4& exento) {
    // Concepts named here are left out of "XXX". A concept given its own column in
    // LlenaLiquidacion must be added here too, or it could be counted twice.
    static const QStringList conColumna = {QStringLiteral("DAI"), QStringLiteral("ISV"), QStringLiteral("IVZ"),
                                           QStringLiteral("IVG"), QStringLiteral("VIA"), QStringLiteral("ECO"),
                                           QStringLiteral("PYC"), QStringLiteral("SEL"), QStringLiteral("PCC"),
                                           QStringLiteral("STD")};
    // An amount is exempt if the tax itself is marked E or if the whole regime is exempt; any
    // other mark, P and G alike, counts as payable.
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
    // Stops at the first tax with the concept, so it relies on the list holding one total per
    // concept. The "XXX" branch above adds up all its matches.
    for (const TTribDec& t : liq.Tributos) {
        if (t.concepto != codigo)
            continue;
        // STD is charged even under an exempt regime or with the mark E, so it skips the split and
        // goes to the payable side.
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
    // Adds the given concepts and writes both rows of the column, replacing what was there. The
    // answer is true when both sums are zero, which the caller uses to try other concepts.
    auto grupo = [&](std::initializer_list<const char*> codigos, int columna) {
        qbx::Suma4 aPagar, exento;
        for (const char* c : codigos)
            SumaTributo(liq, QString::fromLatin1(c), exonerado, aPagar, exento);
        p.SetItemLiquidacion(0, columna, exento.value());
        p.SetItemLiquidacion(1, columna, aPagar.value());
        return aPagar.value() == 0 && exento.value() == 0;
    };
    // The same tax has two columns, one for imports and one for the rest.
    grupo({"DAI"}, clase == u"I" ? 0 : 1);
    grupo({"SEL"}, 2);
    // Column 8 belongs to VIA and ECO. Only when both rows come out zero is it filled with the
    // concepts that have no column of their own.
    if (grupo({"VIA", "ECO"}, 8))
        grupo({"XXX"}, 8);
    grupo({"ISV", "IVG", "IVZ"}, 10);
    grupo({"PYC", "PCC"}, 9);

    qbx::Suma4 stdPagar, stdExento;
    SumaTributo(liq, QStringLiteral("STD"), exonerado, stdPagar, stdExento);
    // STD is added on top of column 8 and so must follow the calls above, which overwrite it. With
    // VIA 20 and STD 5 the payable cell ends at 25.
    p.SetItemLiquidacion(1, 8, qbx::sumaMontos(p.GetItemLiquidacion(1, 8), stdPagar.value()));
    p.SetItemLiquidacion(0, 8, qbx::sumaMontos(p.GetItemLiquidacion(0, 8), stdExento.value()));

    // The payable total comes from the liquidation's own totals, not from the columns. Under an
    // exempt regime, or with a total of 0, the cell is left as it was.
    const double total = qbx::sumaMontos(liq.totalAPagarLiq, liq.totalAGarantizarLiq);
    if (total > 0 && !exonerado)
        p.SetItemLiquidacion(1, 12, total);
    qbx::Suma4 exentos;
    // These are the columns filled above. The exempt total is summed from the table itself, so
    // this has to stay the last step.
    for (int columna : {0, 1, 2, 8, 9, 10})
        exentos.add(p.GetItemLiquidacion(0, columna));
    p.SetItemLiquidacion(0, 12, exentos.value());
}

// Looks for the marks anywhere in the text, with case respected. MANI is tested first and wins if
// both occur; with neither mark, as in an empty text, the answer is A.
QString TipoManDeManifiesto(const QString& manifiesto) {
    if (manifiesto.contains(QLatin1String("MANI")))
        return QStringLiteral("M");
    if (manifiesto.contains(QLatin1String("MATI")))
        return QStringLiteral("T");
    return QStringLiteral("A");
}

} // namespace

TdmPluvexDecPoliza::TdmPluvexDecPoliza(TdmPluvexDat& Dat, TdmReferencias& Refs) : m_dat(Dat), m_refs(Refs) {}

TdmPluvexDecPoliza::~TdmPluvexDecPoliza() = default;

// Poliza goes in and out: empty asks for a new form, otherwise the given one is refreshed. On an
// error the message is shown and the answer is false, and Poliza may then be partly filled, so a
// caller should not use it.
bool TdmPluvexDecPoliza::CreaTPoliza(int AnioId, int NroId, TDatDec& DatDec, std::optional<TPoliza>& Poliza,
                                     bool EsTransito, int ANumeroItems) {
    QBX_TRACE("TdmPluvexDecPoliza", "CreaTPoliza");
    try {
        const AjustesPoliza ajustes = AjustesPoliza::desdeGlobales();
        // A declaration without a header is handled as one with a default-built header, so the
        // fields below can be read without a test.
        const TCaratulaDec c = DatDec.Caratula.value_or(TCaratulaDec{});
        const std::optional<TDatosCliente> importador = m_dat.BuscaDatosCliente(c.rucImpoExpo);
        const std::optional<TDatosCliente> empresa = m_dat.BuscaDatosCliente(c.rucEmpresa);
        // The code below only tests for "I", the import case; any other value takes the export
        // path.
        const QString clase = m_refs.ObtieneImpExpDeclaracion(c.regimen);
        const bool esTMZL = c.regimen == kRegimenTMZL;

        QString codigoRegimen = c.regimen;
        QString descRegimen;
        // A suspension reason becomes part of the code and supplies the description: regime 1000
        // with reason A prints as 1000-A. The comparison with a stored CodRegimen relies on this
        // same joined form.
        if (!esBlanco(c.motivoSusp)) {
            codigoRegimen += QLatin1Char('-') + c.motivoSusp;
            descRegimen = m_refs.BuscaDescMotivoSuspensiva(c.motivoSusp);
        } else {
            descRegimen = m_refs.BuscaDescRegimenAduanero(c.regimen);
        }
        // Besides the name this can switch EsTransito on, through the captured parameter. It must
        // therefore run before the exit office, the agent's name and the items, which all depend
        // on that flag.
        auto aplicaNombreRegimen = [&](TPoliza& p) {
            if (EsTransito || c.regimen != kRegimenTransitoInterno) {
                p.NomRegimen = descRegimen.left(18);
            } else {
                p.NomRegimen = QStringLiteral("TRANSITO INTERNO");
                EsTransito = true;
            }
        };
        auto nombreAduana = [&](const QString& codigo) { return QuitaAduana(m_refs.BuscaDescAduana(codigo)); };
        // Exit offices go through a different clean-up of the name than entry offices; keep to
        // this helper so that new and refreshed forms print the same text.
        auto nombreAduanaSalida = [&](const QString& codigo) {
            return qbx::EliminaAduanaFromDesc(m_refs.BuscaDescAduana(codigo));
        };
        auto nombrePais = [&](const QString& codigo) {
            return ajustes.UsaDescEnCodPoliza ? m_refs.BuscaDescPais(codigo) : codigo;
        };
        auto hondurasPais = [&] { return ajustes.UsaDescEnCodPoliza ? kHondurasNombre : kHonduras; };
        // Honduras is the destination of an import and the origin of the shipment for everything
        // else; the declaration's other country takes the opposite place.
        auto aplicaPaises = [&](TPoliza& p) {
            p.PaisOrigen = nombrePais(c.paisOrigen);
            if (clase != u"I") {
                p.PaisProcedencia = hondurasPais();
                p.PaisDestino = nombrePais(c.paisProcDestino);
            } else {
                p.PaisProcedencia = nombrePais(c.paisProcDestino);
                p.PaisDestino = hondurasPais();
            }
        };
        // Dereferences empresa without a test, so callers must check it first, as both do.
        auto direccionEmpresa = [&] {
            return kCRLF + qbx::trimBlanks(empresa->Direccion.left(160));
        };
        const DatosDocumentos documentos = LeeDocumentos(DatDec.Documentos);

        if (!Poliza) {
            TPoliza& p = Poliza.emplace();
            p.AnioId = AnioId;
            p.NroId = NroId;
            p.FechaAceptacion = qbx::fromQDate(QDate::currentDate());
            p.CodRegimen = codigoRegimen;
            aplicaNombreRegimen(p);

            // The pair of codes depends on the regime: 07 and 10 outside the free zone; inside it
            // 05 and 08 for imports, 08 and 09 for the rest. TipoImpExp is set only for free-zone
            // regimes.
            if (m_refs.EsRegimenZonaFranca(c.regimen) != u"S") {
                p.CodImportador = QStringLiteral("07");
                p.CodProveedor = QStringLiteral("10");
            } else {
                p.TipoImpExp = clase;
                if (clase != u"I") {
                    p.CodImportador = QStringLiteral("08");
                    p.CodProveedor = QStringLiteral("09");
                } else {
                    p.CodImportador = QStringLiteral("05");
                    p.CodProveedor = QStringLiteral("08");
                }
                // Comes after the import test because it replaces that result with 06 and 05.
                if (esTMZL) {
                    p.CodImportador = QStringLiteral("06");
                    p.CodProveedor = QStringLiteral("05");
                }
            }

            p.NroPreImpreso = c.nroPreimpreso;
            p.CodAduana = c.aduana;
            p.NomAduana = nombreAduana(c.aduana);
            p.RtnImportador = c.rucImpoExpo;
            p.CodAduanaEntrada = c.aduanaIngSal;
            p.NomAduanaEntrada = nombreAduana(c.aduanaIngSal);
            // Reads EsTransito after aplicaNombreRegimen may have changed it, so a regime 8000
            // declaration gets its transit destination here.
            p.CodAduanaSalida = EsTransito ? c.aduanaTransitoDest : c.aduana;
            p.NomAduanaSalida = nombreAduanaSalida(p.CodAduanaSalida);

            aplicaPaises(p);
            // For an export the two offices swap roles: goods enter at the declaration's own
            // office and leave through the other one.
            if (clase != u"I") {
                p.CodAduanaEntrada = c.aduana;
                p.NomAduanaEntrada = nombreAduana(c.aduana);
                p.CodAduanaSalida = c.aduanaIngSal;
                p.NomAduanaSalida = nombreAduanaSalida(c.aduanaIngSal);
            }

            // A configured agent name is used in any case. The user's name fills in only outside a
            // transit, so a transit without a configured agent gets no name here.
            if (!ajustes.NomAgentePoliza.isEmpty())
                p.NomAgente = ajustes.NomAgentePoliza;
            else if (!EsTransito)
                p.NomAgente = ajustes.UserName.left(22);

            // An importer unknown to the client table gets just a name, looked up elsewhere; no
            // address is assigned in that case.
            if (importador) {
                p.NomImportador = importador->Nombre.left(34);
                p.DirImportador = importador->Direccion;
            } else {
                p.NomImportador = m_refs.BuscaDescExportador(c.rucImpoExpo, QStringLiteral("IMEX")).left(34);
            }
            if (esTMZL && empresa)
                p.DirImportador += direccionEmpresa();

            p.NomProveedor = c.nomDestProv.left(34);
            p.DirProveedor = c.domDestProv;
            p.RTNAgente = c.rucEmpresa;

            // The form has room for one vehicle, so the first in the list is used.
            if (!DatDec.MediosTransporte.isEmpty()) {
                const TItemMedioTransporte& m = DatDec.MediosTransporte.first();
                p.NomTransportista = qbx::trimBlanks(m.nombreConductor);
                p.PlacaTrans = qbx::trimBlanks(m.matriculaTransporte);
                p.MarchamoAduana = qbx::trimBlanks(m.nroPrecinto);
                p.NroFurgon = qbx::trimBlanks(m.nroContenedor);
                p.MedioTrans = kTerrestre;
            }

            // Replaces the transport, offices and countries set above, so it must stay after them.
            // The two country fields then show office names.
            if (esTMZL) {
                p.MedioTrans = kTerrestre;
                if (p.NroFurgon.isEmpty())
                    p.NroFurgon = QStringLiteral("CAMION");
                p.CodAduanaEntrada = c.aduana;
                p.NomAduanaEntrada = nombreAduana(c.aduana);
                p.CodAduanaSalida = c.aduanaTransitoDest;
                p.NomAduanaSalida = nombreAduanaSalida(c.aduanaTransitoDest);
                p.PaisProcedencia = p.NomAduanaEntrada;
                p.PaisDestino = p.NomAduanaSalida;
            }

            const QString inicioObs = AplicaDocumentos(p, documentos);
            if (DatDec.Bultos)
                AplicaManifiesto(p, *DatDec.Bultos, documentos.conocimiento);
            else
                p.ConEmbarque = documentos.conocimiento;
            p.Ubicacion = c.depAlmacenamiento;
            // The cut to 1000 comes after joining, so a long invoice list pushes out the end of
            // the comment, not the list.
            p.Observaciones = TextoObservaciones(inicioObs, c.comentario).left(1000);
        } else {
            TPoliza& p = *Poliza;
            p.AnioId = AnioId;
            p.NroId = NroId;
            // The whole table is cleared because LlenaLiquidacion writes just some of its cells
            // and does not run at all without a liquidation. Old amounts would otherwise stay on
            // the form.
            for (int x = 0; x < 2; ++x)
                for (int y = 0; y < 13; ++y)
                    p.SetItemLiquidacion(x, y, 0);
            p.Items.clear();

            // The regime name is rewritten only for a changed code or a blank name, so a name
            // typed by the clerk survives a refresh.
            if (p.CodRegimen != codigoRegimen || esBlanco(p.NomRegimen)) {
                p.CodRegimen = codigoRegimen;
                aplicaNombreRegimen(p);
            } else if (c.regimen == kRegimenTransitoInterno) {
                // The clerk's name stays, but the declaration is still an inland transit: its exit
                // office and its lines must come out as on the first build.
                EsTransito = true;
            }

            p.NroPreImpreso = c.nroPreimpreso;
            if (p.CodAduana != c.aduana) {
                p.CodAduana = c.aduana;
                p.NomAduana = nombreAduana(c.aduana);
            }
            p.RtnImportador = c.rucImpoExpo;
            p.RTNAgente = c.rucEmpresa;

            // The same offices as a new form: what differs from the declaration is taken again,
            // what the clerk typed for an unchanged office stays.
            QString entrada, salida;
            // Follows the precedence of a new form, where TMZL overrides the import or export
            // choice. The import case needs the final EsTransito, which the regime step above has
            // settled.
            if (esTMZL) {
                entrada = c.aduana;
                salida = c.aduanaTransitoDest;
            } else if (clase != u"I") {
                entrada = c.aduana;
                salida = c.aduanaIngSal;
            } else {
                entrada = c.aduanaIngSal;
                salida = EsTransito ? c.aduanaTransitoDest : c.aduana;
            }
            if (p.CodAduanaEntrada != entrada) {
                p.CodAduanaEntrada = entrada;
                p.NomAduanaEntrada = nombreAduana(entrada);
            }
            if (p.CodAduanaSalida != salida) {
                p.CodAduanaSalida = salida;
                p.NomAduanaSalida = nombreAduanaSalida(salida);
            }
            // Under TMZL the country fields hold office names from the first build, and
            // aplicaPaises would replace them with countries.
            if (!esTMZL)
                aplicaPaises(p);

            if (importador) {
                p.NomImportador = importador->Nombre.left(34);
                // The address is assigned afresh before the company's is appended, so repeated
                // refreshes do not pile up copies. For an unknown importer the old address stays.
                p.DirImportador = qbx::trimBlanks(importador->Direccion.left(160));
                if (esTMZL && empresa)
                    p.DirImportador += direccionEmpresa();
            } else {
                p.NomImportador = m_refs.BuscaDescExportador(c.rucImpoExpo, QStringLiteral("IMEX")).left(34);
            }

            // The agent is filled in only when blank, and not for a transit; whatever name the
            // form already has stays.
            if (!EsTransito && esBlanco(p.NomAgente))
                p.NomAgente =
                    (ajustes.NomAgentePoliza.isEmpty() ? ajustes.UserName : ajustes.NomAgentePoliza).left(22);

            if (esBlanco(p.NomProveedor))
                p.NomProveedor = c.nomDestProv.left(34);
            p.DirProveedor = c.domDestProv;

            const QString inicioObs = AplicaDocumentos(p, documentos);
            // Without packages both the manifest and the shipping document keep their earlier
            // values.
            if (DatDec.Bultos)
                AplicaManifiesto(p, *DatDec.Bultos, documentos.conocimiento);
            const QString observaciones = TextoObservaciones(inicioObs, c.comentario);
            // Typed observations survive only if the declaration has neither a comment nor several
            // invoices; otherwise the new text replaces them.
            if (!observaciones.isEmpty())
                p.Observaciones = observaciones.left(1000);

            // Just the seal and the container are refreshed; driver, plate and means of transport
            // keep what the form has.
            if (!DatDec.MediosTransporte.isEmpty()) {
                p.MarchamoAduana = DatDec.MediosTransporte.first().nroPrecinto;
                p.NroFurgon = DatDec.MediosTransporte.first().nroContenedor;
            }
        }

        TPoliza& p = *Poliza;
        AplicaMontos(p, c);
        // The lines are built again for new and refreshed forms alike, and with the final value of
        // EsTransito, so edits to old lines are not carried over.
        p.Items = CreaItemsPoliza(AnioId, NroId, EsTransito, ajustes.IncInfoAdicVeh, c.claseBultos, DatDec.Items,
                                  true, ANumeroItems);

        if (DatDec.Liquidacion) {
            if (DatDec.Bultos && !DatDec.Bultos->manifiesto.isEmpty())
                dmGlobales->setTipoMan(TipoManDeManifiesto(DatDec.Bultos->manifiesto));
            // Works on the declaration's own taxes and payable total, the same ones
            // LlenaLiquidacion reads next, so the order of the two calls must be kept.
            dmGlobales->RodendeaValoresTributos(DatDec.Liquidacion->Tributos, DatDec.Liquidacion->totalAPagarLiq);
            LlenaLiquidacion(p, *DatDec.Liquidacion, clase, c.regimen);
        }
        return true;
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message());
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()));
    }
    return false;
}

// Empty means no such version, a NULL or empty column, or an error that was already shown; the
// caller cannot tell these apart.
std::optional<TPoliza> TdmPluvexDecPoliza::LeePoliza(int AnioId, int NroId, const QString& IdSolicitud) {
    QBX_TRACE("TdmPluvexDecPoliza", "LeePoliza");
    return qbx::localdb::dec::leeProtegido(m_dat, std::optional<TPoliza>(), [&]() -> std::optional<TPoliza> {
        auto q = m_dat.CreateQuery(QStringLiteral(
            "SELECT POLIZA FROM DATDEC WHERE ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD"));
        qbx::localdb::dec::clave(*q, AnioId, NroId, IdSolicitud);
        q->Open();
        if (q->Eof())
            return std::nullopt;
        const TQBXField campo = q->FieldByName(QStringLiteral("POLIZA"));
        // The bytes are taken out while the query is still open, as the field belongs to its
        // current row.
        const QByteArray datos = campo.IsNull() ? QByteArray() : campo.AsBytes();
        q->Close();
        if (datos.isEmpty())
            return std::nullopt;
        std::optional<TPoliza> poliza = qbx::LeePolizaFromStream(datos);
        if (poliza) {
            // The key of the row read takes precedence over the numbers stored inside the blob.
            poliza->AnioId = AnioId;
            poliza->NroId = NroId;
        }
        return poliza;
    });
}

// Reads the form from bytes already loaded with the declaration, without a query. The year and
// number remain those of the blob, and only a qbx::Error is caught here; other exceptions reach
// the caller.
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
        // The form is serialized before the database is touched, so one that yields no bytes
        // returns false and leaves the stored form in place.
        datos = qbx::SavePolizaToStream(*Poliza);
        if (datos.isEmpty())
            return false;
    }
    // Its failure is shown here even inside a caller's transaction, and answered false.
    return qbx::localdb::dec::leeProtegido(m_dat, false, [&] {
        auto q = m_dat.CreateQuery(QStringLiteral("UPDATE DATDEC SET POLIZA = :POLIZA WHERE ANIOID = :ANIOID AND "
                                                  "NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD"));
        // A null pointer clears the column to NULL, which LeePoliza reads as no form.
        if (Poliza)
            q->ParamByName(QStringLiteral("POLIZA")).setAsBlob(datos);
        else
            q->ParamByName(QStringLiteral("POLIZA")).Clear();
        qbx::localdb::dec::clave(*q, AnioId, NroId, IdSolicitud);
        q->ExecSQL();
        // True says the statement ran without error; it does not check that a row matched the key.
        return true;
    });
}

// Only the form goes: the column is set to NULL and the DATDEC row stays.
bool TdmPluvexDecPoliza::BorraPoliza(int AnioId, int NroId, const QString& IdSolicitud) {
    return ModificaPoliza(AnioId, NroId, nullptr, IdSolicitud);
}
