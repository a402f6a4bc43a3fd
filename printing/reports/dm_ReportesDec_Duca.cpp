/*
 * Builds and shows three reference prints. CreaReportesDuca has to run first, as it makes the
 * report definitions and hands them their data sets by pointer. For the DUCA, ShowReporteDuca
 * creates a one-record set of boxes, loads the declaration, lets LlenaCasillasDuca turn it into
 * box texts, draws the report and takes the record apart again. The bulletin and the liquidation
 * share two data sets and one filling method, LlenaDatosBoletin, whose flag decides what several
 * of the fields hold. That method returns the liquidation id, which the show methods use to name
 * the PDF.
 */
#include "dm_ReportesDec.h"

#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexDec.h"
#include "dm_Referencias.h"
#include "qbx_datetime.h"
#include "qbx_defduca.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtCore/QDateTime>

#include <exception>

// The DUCA in the program's own layout (the numbered boxes of one declaration version, over the
// declaration data), the payment bulletin and the liquidation report (a header and the tax lines
// of the version's liquidation). All three are for reference only.

using qbx::informes::TDataSetInforme;
using qbx::informes::TipoCampo;

namespace {

constexpr const char* kClaseDuca = "TdmReportesDec";

// Passed as the last argument of ObtieneCanalAsignado by both the DUCA and the bulletin, so the
// two ask for the channel in the same way.
const QString kCero = QStringLiteral("0");

// Every box of the DUCA record, in the form's order.
QStringList casillasDuca() {
    // The names built here become the field names of cdsDuca, so they must match the literals that
    // LlenaCasillasDuca assigns.
    QStringList c;
    // Adds the numbered parts of one box: partes(34, {1, 2, 4}) gives CAS34P1, CAS34P2 and
    // CAS34P4.
    auto partes = [&](int casilla, std::initializer_list<int> numeros) {
        for (int p : numeros)
            c << QStringLiteral("CAS%1P%2").arg(casilla).arg(p);
    };
    // Adds whole boxes with both ends included: rango(1, 3) gives CAS1, CAS2 and CAS3.
    auto rango = [&](int desde, int hasta) {
        for (int n = desde; n <= hasta; ++n)
            c << QStringLiteral("CAS%1").arg(n);
    };
    rango(1, 3);
    partes(4, {1, 2, 3, 4, 5});
    partes(5, {1, 2, 3, 4, 5});
    partes(6, {1, 2, 3, 4});
    rango(7, 18);
    partes(19, {1, 2});
    rango(20, 22);
    partes(23, {1, 2, 3, 4});
    partes(24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    rango(25, 33);
    // The parts are listed one by one because they need not be consecutive: box 34 has no part 3.
    partes(34, {1, 2, 4});
    rango(35, 46);
    partes(47, {1, 2});
    rango(48, 52);
    partes(53, {1, 2, 3, 4});
    partes(54, {1, 2, 3, 4, 5, 6, 7, 8});
    rango(55, 60);
    return c;
}

// A null field comes back as an empty string, which the callers test to leave a box blank.
QString textoDuca(const TDataSetInforme& ds, const char* campo) {
    return ds.Valor(QString::fromLatin1(campo)).toString();
}

// A null or non-numeric field reads as 0, not as the stored -1, so the "no value" checks do not
// catch it and it is formatted as a zero amount.
double numero(const TDataSetInforme& ds, const char* campo) {
    return ds.Valor(QString::fromLatin1(campo)).toDouble();
}

// An amount of the document database: -1 means "no value", which adds nothing to a sum.
double sumando(double valor) {
    // The comparison is exact: -1 becomes 0, while another negative amount such as -5 stays in the
    // sum.
    return valor == -1 ? 0 : valor;
}

} // namespace

// The declaration data sets (cdsDatDec and the others registered below) must exist before this
// runs, since the report receives their raw pointers here.
void TdmReportesDec::CreaReportesDuca() {
    using namespace qbx::impresion;

    // A single fixed record with HOJA "1". CreaDatosDuca later makes it the detail of the DUCA
    // record, so it is found or filtered out according to the user's answer about the extension
    // sheet.
    cdsAmpliacion = std::make_unique<TDataSetInforme>(QStringLiteral("cdsAmpliacion"));
    cdsAmpliacion->AgregaCampo(QStringLiteral("HOJA"), TipoCampo::Texto, 1);
    cdsAmpliacion->Append();
    cdsAmpliacion->AsignaValor(QStringLiteral("HOJA"), QStringLiteral("1"));
    cdsAmpliacion->Post();

    frxReportDuca = std::make_unique<TInforme>(DefinicionReportDuca());
    TInforme& duca = *frxReportDuca;
    // The name is registered without data because the box record does not exist yet; CreaDatosDuca
    // supplies it and CierraDatosDuca puts the null back.
    duca.RegistraDatos(nullptr, QStringLiteral("frxDBcdsDuca")); // only during ShowReporteDuca
    duca.RegistraDatos(cdsAmpliacion.get(), QStringLiteral("Ampliacion"));
    duca.RegistraDatos(cdsDatDec.get(), QStringLiteral("SelDatDec"));
    duca.RegistraDatos(cdsDatDecL.get(), QStringLiteral("SelDatDecL"));
    duca.RegistraDatos(cdsDatDecLiq.get(), QStringLiteral("SelDatDecLiq"));
    duca.RegistraDatos(cdsDatDecT.get(), QStringLiteral("SelDatDecT"));
    duca.RegistraDatos(cdsDoctosDec.get(), QStringLiteral("SelDoctosDec"));
    duca.RegistraDatos(cdsDoctosDecItem.get(), QStringLiteral("TblDoctosDecItem"));
    duca.RegistraDatos(cdsTributosDec.get(), QStringLiteral("SelTributosDec"));
    duca.RegistraDatos(cdsVentajasItm.get(), QStringLiteral("SelVentajasItm"));
    duca.RegistraDatos(cdsBultosDec.get(), QStringLiteral("SelBultosDec"));
    duca.RegistraDatos(cdsMediosTrans.get(), QStringLiteral("SelMediosTrans"));
    duca.RegistraDatos(cdsInfoCompItem.get(), QStringLiteral("SelInfoCompItem"));
    duca.RegistraDatos(cdsInfoCompDec.get(), QStringLiteral("SelInfoCompDec"));

    // ---- bulletin header and tax lines ----
    cdsBoletin = std::make_unique<TDataSetInforme>(QStringLiteral("cdsBoletin"));
    // One header record serves both reports, and some fields change meaning between them:
    // descaduana, descregimen and descformapago hold what LlenaDatosBoletin puts there for the
    // report at hand, not always what the name says.
    TDataSetInforme& b = *cdsBoletin;
    b.AgregaCampo(QStringLiteral("aduana"), TipoCampo::Texto, 4);
    b.AgregaCampo(QStringLiteral("descaduana"), TipoCampo::Texto, 35);
    b.AgregaCampo(QStringLiteral("regimen"), TipoCampo::Texto, 4);
    b.AgregaCampo(QStringLiteral("descregimen"), TipoCampo::Texto, 55);
    b.AgregaCampo(QStringLiteral("nroRegistro"), TipoCampo::Texto, 20);
    b.AgregaCampo(QStringLiteral("fechaRegistro"), TipoCampo::FechaHora);
    b.AgregaCampo(QStringLiteral("IdLiquidacion"), TipoCampo::Texto, 20);
    b.AgregaCampo(QStringLiteral("cantItems"), TipoCampo::Entero);
    b.AgregaCampo(QStringLiteral("declarante"), TipoCampo::Entero);
    b.AgregaCampo(QStringLiteral("nomdeclarante"), TipoCampo::Texto, 120);
    b.AgregaCampo(QStringLiteral("nroPreimpreso"), TipoCampo::Texto, 25);
    b.AgregaCampo(QStringLiteral("rucExpImp"), TipoCampo::Texto, 14);
    b.AgregaCampo(QStringLiteral("nomExpImp"), TipoCampo::Texto, 120);
    b.AgregaCampo(QStringLiteral("descformapago"), TipoCampo::Texto, 55);
    b.AgregaCampo(QStringLiteral("TotalaPagar"), TipoCampo::Flotante);
    b.AgregaCampo(QStringLiteral("TotalaGarantizar"), TipoCampo::Flotante);
    // An unset or invalid date prints as empty text; the time of day is dropped from the print
    // though the field keeps it.
    b.AsignaTextoVisible(QStringLiteral("fechaRegistro"), [](const TDataSetInforme& d) {
        const QDateTime f = d.Valor(QStringLiteral("fechaRegistro")).toDateTime();
        return f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    });
    // The field name is captured by value, because the lambda is kept by the data set and runs
    // long after this loop variable is gone.
    for (const QString& campo : {QStringLiteral("TotalaPagar"), QStringLiteral("TotalaGarantizar")})
        b.AsignaTextoVisible(campo, [this, campo](const TDataSetInforme& d) {
            // Null and zero differ here: a declaration without a liquidation leaves the totals
            // null and prints nothing, while a real 0 is formatted as an amount.
            const QVariant v = d.Valor(campo);
            return v.isNull() ? QString() : FGlobales.FormateaDouble(2, 0, v.toDouble());
        });

    cdsImptosBoletin = std::make_unique<TDataSetInforme>(QStringLiteral("cdsImptosBoletin"));
    // Each tax line carries its amount twice: importef as a number and importes as ready text,
    // which can differ for the bulletin (see LlenaDatosBoletin).
    TDataSetInforme& t = *cdsImptosBoletin;
    t.AgregaCampo(QStringLiteral("codimpto"), TipoCampo::Texto, 3);
    t.AgregaCampo(QStringLiteral("descimpto"), TipoCampo::Texto, 40);
    t.AgregaCampo(QStringLiteral("tipo"), TipoCampo::Texto, 1);
    t.AgregaCampo(QStringLiteral("desctipo"), TipoCampo::Texto, 20);
    t.AgregaCampo(QStringLiteral("importef"), TipoCampo::Flotante);
    t.AgregaCampo(QStringLiteral("importes"), TipoCampo::Texto, 20);
    t.AgregaCampo(QStringLiteral("casilla"), TipoCampo::Texto, 3);
    t.AgregaCampo(QStringLiteral("digito"), TipoCampo::Texto, 1);
    t.AsignaTextoVisible(QStringLiteral("importef"), [this](const TDataSetInforme& d) {
        const QVariant v = d.Valor(QStringLiteral("importef"));
        return v.isNull() ? QString() : FGlobales.FormateaDouble(2, 0, v.toDouble());
    });

    frxReportBoletin = std::make_unique<TInforme>(DefinicionReportBoletin());
    frxReporteLiq = std::make_unique<TInforme>(DefinicionReporteLiq());
    // Both reports point at the same two data sets, so whatever was filled last is what either of
    // them would draw.
    for (TInforme* r : {frxReportBoletin.get(), frxReporteLiq.get()}) {
        r->RegistraDatos(cdsBoletin.get(), QStringLiteral("Boletin"));
        r->RegistraDatos(cdsImptosBoletin.get(), QStringLiteral("ImptosBoletin"));
    }
}

// ---- the DUCA ----

void TdmReportesDec::CreaDatosDuca() {
    // Builds the box record afresh for one print. The fields come from the same list of names as
    // the form, and box 55, which gathers comments, manifest and channel, is declared twice as
    // long as the others.
    cdsDuca = std::make_unique<TDataSetInforme>(QStringLiteral("cdsDuca"));
    for (const QString& c : casillasDuca())
        cdsDuca->AgregaCampo(c, TipoCampo::Texto, c == u"CAS55" ? 200 : 100);
    // The box keeps the form's line breaks; the page breaks lines at "\n" alone.
    cdsDuca->AsignaTextoVisible(QStringLiteral("CAS55"), [](const TDataSetInforme& d) {
        return d.Valor(QStringLiteral("CAS55")).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    });
    // What the extension sheet's band follows: the report's HojaAmpliacion as it is when drawn.
    cdsDuca->AgregaCampoCalculado(
        QStringLiteral("HOJAAMPLIACION"), TipoCampo::Texto,
        [this](const TDataSetInforme&) { return QVariant(frxReportDuca->Variable(QStringLiteral("HojaAmpliacion"))); },
        1);
    // The detail matches when HOJAAMPLIACION equals HOJA. With the variable at "1" the fixed
    // record is found and the extension sheet's band has a row; with "0" nothing matches and the
    // band has none.
    cdsAmpliacion->AsignaMaestro(cdsDuca.get(), {QStringLiteral("HOJAAMPLIACION")}, {QStringLiteral("HOJA")});
    frxReportDuca->RegistraDatos(cdsDuca.get(), QStringLiteral("frxDBcdsDuca"));
}

// Undoes CreaDatosDuca. It also copes with a creation that stopped half way, since unregistering
// and resetting do no harm when cdsDuca is still null.
void TdmReportesDec::CierraDatosDuca() {
    // The report and cdsAmpliacion both hold cdsDuca by raw pointer, so they must let go of it
    // before the reset destroys it.
    frxReportDuca->RegistraDatos(nullptr, QStringLiteral("frxDBcdsDuca"));
    cdsAmpliacion->AsignaMaestro(nullptr, {}, {});
    cdsDuca.reset();
}

// Expects cdsDuca to be in an appended, unposted record and the declaration data sets to be
// loaded. It assigns box values but does not post; ShowReporteDuca does that afterwards.
void TdmReportesDec::LlenaCasillasDuca() {
    TDataSetInforme& d = *cdsDuca;
    TDataSetInforme& h = *cdsDatDec;
    h.First();
    const auto asigna = [&](const char* casilla, const QString& valor) {
        d.AsignaValor(QString::fromLatin1(casilla), valor);
    };
    const auto dosDecimales = [&](double v) { return FGlobales.FormateaDouble(2, 0, v); };
    // A stored -1 is "no value": the box stays empty.
    const auto importe = [&](double v) { return v == -1 ? QString() : dosDecimales(v); };
    // Joins even when the code is empty, which would print a lone " - ". Callers that may have no
    // code test it first.
    const auto conDescripcion = [](const QString& codigo, const QString& descripcion) {
        return codigo + QStringLiteral(" - ") + descripcion;
    };
    if (h.Eof())
        return; // no such version: every box stays empty

    asigna("CAS1", textoDuca(h, "REFEXTERNA"));
    const QString registro = textoDuca(h, "IDREGISTRADA").trimmed();
    asigna("CAS2", registro);
    // The date is filled in together with the registration number: a version that is not
    // registered leaves boxes 2 and 3 empty even if FREGISTRO holds something.
    if (!registro.isEmpty()) {
        const QDateTime f = h.Valor(QStringLiteral("FREGISTRO")).toDateTime();
        if (f.isValid())
            asigna("CAS3", FGlobales.FormateaFecha(false, qbx::fromDateAndTime(f.date(), f.time())));
    }

    const QString manifiesto = textoDuca(h, "MANIFIESTO");
    if (!manifiesto.isEmpty()) {
        // Takes four characters after the first six, so "123456MATI789" gives "MATI" and prints
        // T-TERRESTE. A number too short to hold the code, or one with another code, falls through
        // to maritime; an empty manifest leaves box 20 blank.
        const QString modo = manifiesto.mid(6, 4);
        if (modo == u"MAER" || modo == u"MARI" || modo == u"MARE")
            asigna("CAS20", QStringLiteral("A-AEREO"));
        else if (modo == u"MTER" || modo == u"MATI" || modo == u"MATE")
            asigna("CAS20", QStringLiteral("T-TERRESTE")); // spelled as the form has always printed it
        else
            asigna("CAS20", QStringLiteral("M-MARITIMO"));
    }

    // The parties: the declaration's client (the broker's own record of him, else the catalog's)
    // and, on an import, the foreign supplier.
    const QString regimen = textoDuca(h, "REGIMEN");
    // The type is tested in two different ways below: the parties compare it with "I", and boxes
    // 12 to 17 with "E". A change to the type codes has to look at both tests.
    const QString tipo = FRefs.ObtieneImpExpDeclaracion(regimen);
    const QString rtn = textoDuca(h, "RUCIMPOEXPO");
    QString nombreCliente, direccionCliente;
    // The record gives name and address as a pair. The catalog is consulted for both when there is
    // no record, so the two values come from the same kind of source.
    if (const auto cliente = DatosCliente(rtn)) {
        nombreCliente = cliente->first;
        direccionCliente = cliente->second;
    } else {
        nombreCliente = DescEmpresa(rtn);
        direccionCliente = FRefs.BuscaDescDirExportador(rtn);
    }
    // Outside imports the client is the party of box 4 and box 5 stays empty.
    if (tipo != u"I") {
        asigna("CAS4P1", rtn);
        asigna("CAS4P2", QStringLiteral("RTN"));
        asigna("CAS4P3", QStringLiteral("Honduras"));
        asigna("CAS4P4", nombreCliente);
        asigna("CAS4P5", direccionCliente);
    } else {
        // On an import the client moves to box 5 and the supplier takes box 4, whose first part is
        // left empty because no tax number is assigned for him.
        asigna("CAS5P1", rtn);
        asigna("CAS4P2", QStringLiteral("RTN"));
        asigna("CAS4P3", textoDuca(h, "PAISPROCDESTINO"));
        asigna("CAS4P4", textoDuca(h, "NOMDESTPROV"));
        asigna("CAS4P5", textoDuca(h, "DOMDESTPROV"));
        asigna("CAS5P2", QStringLiteral("RTN"));
        asigna("CAS5P3", QStringLiteral("Honduras"));
        asigna("CAS5P4", nombreCliente);
        asigna("CAS5P5", direccionCliente);
    }

    const QString agencia = textoDuca(h, "RUCEMPRESA");
    asigna("CAS6P2", agencia);
    asigna("CAS6P3", DescAgencia(agencia));

    const QString aduana = textoDuca(h, "ADUANA");
    asigna("CAS7", conDescripcion(aduana, DescAduana(aduana)));
    const QString ingresoSalida = textoDuca(h, "ADUANAINGSAL");
    // Computed once because boxes 8, 9 and 22 all print this same customs office of entry or exit.
    const QString cas8 = conDescripcion(ingresoSalida, DescAduana(ingresoSalida));
    asigna("CAS8", cas8);
    asigna("CAS22", cas8);
    asigna("CAS11", conDescripcion(regimen, FRefs.BuscaDescRegimenAduanero(regimen)));

    const QString pais = textoDuca(h, "PAISPROCDESTINO");
    const QString paisProcDestino = conDescripcion(pais, DescPais(pais));
    asigna("CAS9", cas8);
    // The country of origin or destination changes sides: on an import it fills boxes 15 and 16
    // with Honduras in 17, and on an export it fills 17 with Honduras in 16 and box 15 empty.
    if (tipo != u"E") {
        asigna("CAS12", QStringLiteral("IMPORTACIÓN"));
        asigna("CAS17", QStringLiteral("HN - HONDURAS"));
        asigna("CAS15", paisProcDestino);
        asigna("CAS16", paisProcDestino);
    } else {
        asigna("CAS12", QStringLiteral("EXPORTACIÓN"));
        asigna("CAS16", QStringLiteral("HN - HONDURAS"));
        asigna("CAS17", paisProcDestino);
    }

    const QString destino = textoDuca(h, "ADUANATRANSDESTINO");
    // Skipped when there is no code, so the box stays empty instead of showing the bare separator.
    if (!destino.isEmpty())
        asigna("CAS10", conDescripcion(destino, DescAduana(destino)));
    // The depot is looked up by the pair of destination office and depot code, so it needs the
    // destino read just above.
    const QString deposito = textoDuca(h, "DEPADUANATRANSITO");
    if (!deposito.isEmpty())
        asigna("CAS18", conDescripcion(deposito, FRefs.BuscaDescDepositoTransito(destino, deposito)));

    // The raw amounts are kept as numbers, with -1 still in them, because they are used twice:
    // once each in boxes 25 to 28, where -1 prints blank, and together in box 29, where -1 counts
    // as zero.
    const double factura = numero(h, "TOTALFACTURA");
    const double flete = numero(h, "TOTALFLETE");
    const double seguro = numero(h, "TOTALSEGURO");
    const double otros = numero(h, "IMPORTEOGASTOS");
    const double cambio = numero(h, "COTDIVFACTURA");
    asigna("CAS25", importe(factura));
    asigna("CAS26", importe(flete));
    asigna("CAS27", importe(seguro));
    asigna("CAS28", importe(otros));
    // The customs value in local currency. With a rate of 24.5, an invoice of 100, freight -1,
    // insurance 10 and other costs 0, the sum is 110 and the box shows 2695 with two decimals.
    asigna("CAS29", dosDecimales(cambio * (sumando(factura) + sumando(flete) + sumando(seguro) + sumando(otros))));
    asigna("CAS30", textoDuca(h, "CONDICIONENTREGA"));
    // Up to 15 significant digits without padding zeros, so a rate of 24.5 prints as 24.5 and a
    // longer rate is not cut to two decimals.
    asigna("CAS31", QString::number(cambio, 'g', 15));

    // The item boxes show the last item read; the layout lists every item after the form.
    TDataSetInforme& l = *cdsDatDecL;
    const int items = l.RecordCount();
    if (items > 0) {
        l.First();
        // One step fewer than the number of items, to stop on the last record and not past it:
        // three items take two steps.
        for (int i = 1; i < items; ++i)
            l.Next();
        asigna("CAS35", dosDecimales(numero(l, "CANTBULTOS")));
        asigna("CAS37", dosDecimales(numero(l, "PESONETO")));
        asigna("CAS38", dosDecimales(numero(l, "PESOBRUTO")));
        asigna("CAS40", textoDuca(l, "NROITEM"));
        const QString origen = textoDuca(l, "PAISORIGEN");
        asigna("CAS41", conDescripcion(origen, DescPais(origen)));
        const QString unidad = textoDuca(l, "UNICOMERCIAL");
        asigna("CAS42", conDescripcion(unidad, FRefs.BuscaDescUnidadPeso(unidad, false)));
        asigna("CAS43", dosDecimales(numero(l, "CANTCOMERCIAL")));
        asigna("CAS45", textoDuca(l, "POSARANCELARIA"));
        asigna("CAS46", textoDuca(l, "DESCRIPCION"));
        const double fob = numero(l, "IMPORTEFOB");
        const double fleteItem = numero(l, "IMPORTEFLETE");
        const double seguroItem = numero(l, "IMPORTESEGURO");
        const double otrosItem = numero(l, "IMPORTEOGASTOS");
        asigna("CAS48", dosDecimales(fob));
        // Blanks every negative value and prints zero, unlike importe above, which blanks exactly
        // -1.
        const auto siPositivo = [&](double v) { return v >= 0 ? dosDecimales(v) : QString(); };
        asigna("CAS49", siPositivo(fleteItem));
        asigna("CAS50", siPositivo(seguroItem));
        asigna("CAS51", siPositivo(otrosItem));
        asigna("CAS52",
               dosDecimales(cambio * (sumando(fob) + sumando(fleteItem) + sumando(seguroItem) + sumando(otrosItem))));
        // The cursor was moved to the end to read the last item; it goes back so that the set is
        // left at its start for the layout.
        l.First();
    }

    // The text is assembled from the end backwards: the comment comes first into the variable,
    // then the manifest and transport title are put before it, and the channel is added after it.
    QString informacion = textoDuca(h, "COMENTARIO");
    if (!manifiesto.isEmpty())
        informacion = QStringLiteral("Datos de Manifiesto y Titulo: \r\n") + manifiesto + QLatin1Char(' ') +
                      textoDuca(h, "TITULOTRANSPORTE") + QStringLiteral("\r\n") + informacion;
    QString aforador;
    // The call also fills aforador, which is printed below when it is not empty. An empty channel
    // means none is assigned, and nothing is added to the box.
    const QString canal = FDec.ObtieneCanalAsignado(h.Valor(QStringLiteral("ANIOID")).toInt(),
                                                    h.Valor(QStringLiteral("NROID")).toInt(), aforador, kCero);
    if (!canal.isEmpty()) {
        informacion += QStringLiteral("\r\n");
        if (canal == u"V")
            informacion += QStringLiteral("Canal: VERDE");
        else if (canal == u"A")
            informacion += QStringLiteral("Canal: AMARILLO");
        else if (canal == u"R")
            informacion += QStringLiteral("Canal: ROJO");
        // The inspector's name follows the channel line and is left out when the call returned
        // none.
        if (!aforador.isEmpty())
            informacion += QStringLiteral("\r\nAforador:") + aforador;
    }
    asigna("CAS55", informacion);
}

void TdmReportesDec::ShowReporteDuca(int AnioId, int NroId, const QString& IdSolicitud) {
    QBX_TRACE(kClaseDuca, "ShowReporteDuca");
    qbx::MuestraAdvertencia(QStringLiteral("Esta impresión se debe utilizar únicamente como referencia, para "
                                           "trámites formales debe utilizar la impresión DUCA-D – DUXEL."),
                            QStringLiteral("Importante"), nullptr);
    // The answer is kept as the text "1" or "0" because it is compared with the HOJA field, which
    // holds the text "1".
    const QString hojaAmpliacion = qbx::Confirma(QStringLiteral("¿Desea generar hoja de ampliación de información?"),
                                                 qbx::kTituloConfirmar.toString(), nullptr)
                                       ? QStringLiteral("1")
                                       : QStringLiteral("0");
    try {
        TdmPluvexDat::Lectura lectura(FDat);
        // Declared before CreaDatosDuca so that the data is closed on every way out of the block,
        // including a failure while creating it. On an exception it runs before the error box
        // appears.
        struct Cierre {
            TdmReportesDec* r;
            ~Cierre() { r->CierraDatosDuca(); }
        } cierre{this};
        CreaDatosDuca();
        // The record must be open before LlenaCasillasDuca assigns to it, and the declaration must
        // be loaded before that method reads it.
        cdsDuca->Append();
        CargaDatosDeclaracion(AnioId, NroId, IdSolicitud);
        LlenaCasillasDuca();
        cdsDuca->Post();
        frxReportDuca->AsignaMatrizPuntos(false);
        // HOJAAMPLIACION reads this variable each time it is calculated, so setting it after the
        // record is posted still works, provided it is set before drawing.
        frxReportDuca->AsignaVariable(QStringLiteral("HojaAmpliacion"), hojaAmpliacion);
        AsignaVariablesEncabezado(*frxReportDuca);
        // The report must have finished with cdsDuca when this returns, since the guard destroys
        // the set at the end of the block.
        MuestraReporte(*frxReportDuca);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), FOwner);
    }
}

// ---- the bulletin and the liquidation report ----

QString TdmReportesDec::LlenaDatosBoletin(int AnioId, int NroId, const QString& IdSolicitud, bool Liquidacion) {
    // Kept outside the try so that an id already read is still returned when a later step fails.
    QString id;
    try {
        // The store shows its own box when the version cannot be read.
        const std::optional<TDatDec> dec = FDec.LeeDeclaracion(AnioId, NroId, true, IdSolicitud, false);
        // No box is shown here to avoid a second message; the caller gets an empty id.
        if (!dec)
            return {};
        TdmPluvexDat::Lectura lectura(FDat);
        // A version without a header is still processed, with a default one in its place.
        const TCaratulaDec caratula = dec->Caratula.value_or(TCaratulaDec());
        const QString aduana = caratula.aduana;

        // These variables belong to the bulletin. Its state is derived from the channel: one
        // assigned means PAGADA, none means REGISTRADA.
        if (!Liquidacion) {
            QString aforador;
            const QString canal = FDec.ObtieneCanalAsignado(AnioId, NroId, aforador, kCero);
            frxReportBoletin->AsignaVariable(QStringLiteral("DESCESTADO"),
                                             canal.isEmpty() ? QStringLiteral("REGISTRADA") : QStringLiteral("PAGADA"));
            frxReportBoletin->AsignaVariable(QStringLiteral("DESCADUANA"),
                                             aduana + QStringLiteral(" - ") + FRefs.BuscaDescAduana(aduana));
        }

        const QDateTime fecha = qbx::toQDateTime(FDec.ObtieneFRegistro(AnioId, NroId, IdSolicitud));
        id = FDec.ObtieneIdLiquidacion(AnioId, NroId, IdSolicitud);
        TDataSetInforme& b = *cdsBoletin;
        const auto asigna = [&](const char* campo, const QVariant& valor) {
            b.AsignaValor(QString::fromLatin1(campo), valor);
        };
        b.Append();
        asigna("aduana", aduana);
        // The shared fields part ways here. The liquidation prints the office and regime
        // descriptions and the agency's number. The bulletin reuses descaduana for the period,
        // descregimen for the agency's number and descformapago for the id without its first two
        // characters, so "AB12345" prints as "12345".
        if (Liquidacion) {
            asigna("descaduana", DescAduana(aduana));
            asigna("regimen", caratula.regimen);
            asigna("descregimen", FRefs.BuscaDescRegimenAduanero(caratula.regimen));
            asigna("descformapago", caratula.rucEmpresa);
        } else {
            // The registration period, month and year.
            if (fecha.isValid())
                asigna("descaduana", fecha.toString(QStringLiteral("MM-yyyy")));
            asigna("descregimen", caratula.rucEmpresa); // printed as the agency's RTN
            asigna("descformapago", id.mid(2));
        }
        asigna("IdLiquidacion", id);
        asigna("nroRegistro", FDec.ObtieneRegistro(AnioId, NroId, IdSolicitud));
        // An invalid date leaves the field null, which its visible text turns into an empty
        // string.
        if (fecha.isValid())
            asigna("fechaRegistro", fecha);
        asigna("nomdeclarante", DescAgencia(caratula.rucEmpresa));
        asigna("nroPreimpreso", caratula.nroPreimpreso);
        asigna("rucExpImp", caratula.rucImpoExpo);
        // There is no catalog fallback here as there is in the DUCA: without the broker's own
        // record the client's name stays empty.
        if (const auto cliente = DatosCliente(caratula.rucImpoExpo))
            asigna("nomExpImp", cliente->first);
        if (dec->Liquidacion) {
            asigna("TotalaPagar", dec->Liquidacion->totalAPagarLiq);
            asigna("TotalaGarantizar", dec->Liquidacion->totalAGarantizarLiq);
        }
        b.Post();
        b.First();

        if (dec->Liquidacion) {
            const TLiqDec& liq = *dec->Liquidacion;
            // The tax boxes depend on the transport mode, which the bulletin takes from the manifest
            // number before it looks them up.
            if (!Liquidacion && dec->Bultos && !dec->Bultos->manifiesto.isEmpty()) {
                // MANI is tested first and gives M; a number with MATI gives T; one with neither
                // gives A. The result is stored in FGlobales and read back through TipoMan in the
                // loop below, so this must come before it.
                const QString& m = dec->Bultos->manifiesto;
                if (m.contains(QLatin1String("MANI")))
                    FGlobales.setTipoMan(QStringLiteral("M"));
                else if (!m.contains(QLatin1String("MATI")))
                    FGlobales.setTipoMan(QStringLiteral("A"));
                else
                    FGlobales.setTipoMan(QStringLiteral("T"));
            }
            // A copy, because liq is read-only here and the call adjusts the list against the
            // total to pay. The loop must read the copy, not liq.Tributos, to print the adjusted
            // amounts.
            QList<TTribDec> tributos = liq.Tributos;
            FGlobales.RodendeaValoresTributos(tributos, liq.totalAPagarLiq);
            TDataSetInforme& t = *cdsImptosBoletin;
            for (const TTribDec& tributo : tributos) {
                const QString& obligacion = tributo.tipoObligacion;
                // Exonerated taxes are left out of the bulletin but listed in the liquidation,
                // where they are labelled EXONERADO.
                if (!Liquidacion && obligacion == u"E")
                    continue;
                t.Append();
                t.AsignaValor(QStringLiteral("codimpto"), tributo.concepto);
                t.AsignaValor(QStringLiteral("descimpto"), FRefs.BuscaDescConceptoTax(tributo.concepto));
                t.AsignaValor(QStringLiteral("tipo"), obligacion);
                if (obligacion == u"P")
                    t.AsignaValor(QStringLiteral("desctipo"), QStringLiteral("P-A PAGAR"));
                else if (obligacion == u"G")
                    t.AsignaValor(QStringLiteral("desctipo"), QStringLiteral("G-A GARANTIZAR"));
                else if (Liquidacion && obligacion == u"E")
                    t.AsignaValor(QStringLiteral("desctipo"), QStringLiteral("EXONERADO"));
                t.AsignaValor(QStringLiteral("importef"), tributo.importe);
                // The bulletin shows the amount text for taxes to pay or to guarantee and "0.00"
                // for other kinds, while importef keeps the real number. The liquidation shows the
                // amount for every line.
                const bool conImporte = Liquidacion || obligacion == u"P" || obligacion == u"G";
                t.AsignaValor(QStringLiteral("importes"),
                              conImporte ? FGlobales.FormateaDouble(2, 0, tributo.importe) : QStringLiteral("0.00"));
                if (!Liquidacion) {
                    // The lookup returns the box and its digit in one text: "1234" is split into
                    // box "123" and digit "4". A text of three characters leaves the digit empty.
                    const QString casilla =
                        FRefs.BuscaCasillaConceptoTax(tributo.concepto, QString(), 0, FGlobales.TipoMan());
                    t.AsignaValor(QStringLiteral("casilla"), casilla.left(3));
                    t.AsignaValor(QStringLiteral("digito"), casilla.mid(3, 1));
                }
                t.Post();
            }
            t.First();
        }
    } catch (const std::exception& e) {
        // A failure between Append and Post leaves a record half filled; it is cancelled so that
        // the set does not remain in edit mode. Records already posted stay.
        if (cdsBoletin->EnEdicion())
            cdsBoletin->Cancel();
        if (cdsImptosBoletin->EnEdicion())
            cdsImptosBoletin->Cancel();
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), FOwner);
    }
    // After a failure this is the id if it had been read, or empty text if not.
    return id;
}

// Fills the shared data sets as the bulletin needs them, including the period, the tax boxes and
// the report variables.
QString TdmReportesDec::LlenaBoletin(int AnioId, int NroId, const QString& IdSolicitud) {
    QBX_TRACE(kClaseDuca, "LlenaBoletin");
    return LlenaDatosBoletin(AnioId, NroId, IdSolicitud, false);
}

// Fills the same data sets with the liquidation's meaning of the fields; no transport mode is set
// and no tax boxes are looked up.
QString TdmReportesDec::LlenaLiquidacion(int AnioId, int NroId, const QString& IdSolicitud) {
    QBX_TRACE(kClaseDuca, "LlenaLiquidacion");
    return LlenaDatosBoletin(AnioId, NroId, IdSolicitud, true);
}

void TdmReportesDec::ShowReporteBoletin(int AnioId, int NroId, const QString& IdSolicitud) {
    QBX_TRACE(kClaseDuca, "ShowReporteBoletin");
    qbx::MuestraAdvertencia(QStringLiteral("Por disposición de la DEI, esta impresión deberá utilizarse única y "
                                           "exclusivamente como referencia, ya que la impresión para pago se deberá "
                                           "realizar mediante el sistema DUXEL."),
                            QStringLiteral("ADVERTENCIA"), FOwner);
    // The options are asked before any data is read, so cancelling leaves the data sets untouched.
    TOpcionesElegidas opciones;
    if (!PideOpcionesImpresora(false, QStringLiteral("frxReportBoletin"), opciones))
        return;
    const QString id = LlenaBoletin(AnioId, NroId, IdSolicitud);
    AplicaOpcionesImpresora(*frxReportBoletin, opciones);
    MuestraReporte(*frxReportBoletin, id + QStringLiteral(".pdf"));
}

// Fills the bulletin without the warning or the printer dialog of ShowReporteBoletin. The returned
// id is not needed, as the caller gives the file name.
void TdmReportesDec::ExportaPDFReporteBoletin(int AnioId, int NroId, const QString& IdSolicitud,
                                              const QString& FileName) {
    QBX_TRACE(kClaseDuca, "ExportaPDFReporteBoletin");
    LlenaBoletin(AnioId, NroId, IdSolicitud);
    ExportaReporte(*frxReportBoletin, FileName);
}

// Goes straight to the report: unlike the bulletin it asks for no printer options and shows no
// warning of its own.
void TdmReportesDec::ShowReporteLiquidacion(int AnioId, int NroId, const QString& IdSolicitud) {
    QBX_TRACE(kClaseDuca, "ShowReporteLiquidacion");
    const QString id = LlenaLiquidacion(AnioId, NroId, IdSolicitud);
    MuestraReporte(*frxReporteLiq, id + QStringLiteral(".pdf"));
}
