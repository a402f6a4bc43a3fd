/*
 * Holds the fixed lists of catalog table codes and the rules derived from them. For a download,
 * SeleccionReplica turns the index chosen in EntradasReplica into table codes, display names and
 * filter limits, and FiltroAceptable then judges the typed filter. For hand maintenance, the
 * Origen functions turn a code of EntradasMantenimiento into a table, its sort columns and the
 * column that narrows its rows. EsTablaConocida and TablasEsperadasCatalogo are both computed from
 * EntradasMantenimiento, so an entry added there also widens what may be opened and what a new
 * catalog must contain. The lists are static constants, built at first use and never changed.
 */
#include "qbx_tablasref.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

namespace qbx::referencias {

namespace {

// The small coded lists that the catalog keeps as rows of PTR, one kind per list.
const QSet<QString>& TiposPTR() {
    // Membership here decides how a code is read: OrigenMaestro sends it to PTR,
    // ValorFiltroMaestro gives the code itself as the row filter, and the table checks leave it
    // out because no table has that name.
    static const QSet<QString> tipos{QStringLiteral("ETAMRC"), QStringLiteral("TYPTRN"), QStringLiteral("MEDCTD"),
                                     QStringLiteral("TYPCTD"), QStringLiteral("MODPAY"), QStringLiteral("OBLPAG"),
                                     QStringLiteral("MEDPAG"), QStringLiteral("TYPGAR"), QStringLiteral("TYPART")};
    return tipos;
}

// The first match wins, so INC, which is listed twice, gives "Códigos Incoterms". A code without
// an entry is shown as itself.
QString textoDe(const QString& codigo) {
    for (const TEntradaTabla& e : EntradasReplica())
        if (e.Codigo == codigo)
            return e.Texto;
    return codigo;
}

} // namespace

// SeleccionReplica takes a position in this list, so the drop-down must be filled in this same
// order. Texts and codes need not be unique: INC stands at two positions under different names.
const QList<TEntradaTabla>& EntradasReplica() {
    static const QList<TEntradaTabla> entradas{
        {QStringLiteral("Todos(No incluye Puertos,Arancel,RTNs)"), QStringLiteral("TOD")},
        {QStringLiteral("Regimenes"), QStringLiteral("STA")},
        {QStringLiteral("Aduanas"), QStringLiteral("BUR")},
        {QStringLiteral("Estados Mercancías"), QStringLiteral("ETAMRC")},
        {QStringLiteral("Embalajes"), QStringLiteral("NEB")},
        {QStringLiteral("Puertos"), QStringLiteral("POR")},
        {QStringLiteral("Puertos(Todos)"), QStringLiteral("PORF")},
        {QStringLiteral("Tipos de Unidades Transportadoras"), QStringLiteral("TYPTRN")},
        {QStringLiteral("Dimensiones Contenedores"), QStringLiteral("MEDCTD")},
        {QStringLiteral("Manipuleos Especiales"), QStringLiteral("SMA")},
        {QStringLiteral("Unidad de Medida"), QStringLiteral("UMM")},
        {QStringLiteral("Tipos de Carga Contenedores"), QStringLiteral("TYPCTD")},
        {QStringLiteral("Países"), QStringLiteral("PAY")},
        {QStringLiteral("Importador/Exportador(RTN)"), QStringLiteral("SOC")},
        {QStringLiteral("Declarante(RTN)"), QStringLiteral("AGE")},
        {QStringLiteral("Códigos Incoterms"), QStringLiteral("INC")},
        {QStringLiteral("Formas de pago"), QStringLiteral("MODPAY")},
        {QStringLiteral("Códigos de Documentos"), QStringLiteral("DOC")},
        {QStringLiteral("Info. Complementaria de la Declaración"), QStringLiteral("ZCP")},
        {QStringLiteral("Info. Complementaria del Manifiesto"), QStringLiteral("SCP")},
        {QStringLiteral("Tipo de obligación"), QStringLiteral("OBLPAG")},
        {QStringLiteral("Arancel"), QStringLiteral("KESP")},
        {QStringLiteral("Ventajas"), QStringLiteral("AVA")},
        {QStringLiteral("Motivos Suspensivas"), QStringLiteral("MOT")},
        {QStringLiteral("Depósitos de almacenamiento"), QStringLiteral("ETP")},
        {QStringLiteral("Condiciones de entrega"), QStringLiteral("INC")},
        {QStringLiteral("Medios de pago"), QStringLiteral("MEDPAG")},
        {QStringLiteral("Depositos aduana"), QStringLiteral("MAG")},
        {QStringLiteral("Rutas de transito"), QStringLiteral("ROU")},
        {QStringLiteral("Cuotas Arancelarias"), QStringLiteral("CUO")},
        {QStringLiteral("Definiciones DATDEC"), QStringLiteral("JEN")},
        {QStringLiteral("Definiciones DATMAN"), QStringLiteral("JAN")},
    };
    return entradas;
}

// Starts from the chosen entry alone and then adjusts it by code. Index 1, for example, gives the
// tables {STA}, the names {Regimenes}, no filter box and "Aceptar" enabled.
TSeleccionReplica SeleccionReplica(int indice) {
    TSeleccionReplica s;
    const QList<TEntradaTabla>& entradas = EntradasReplica();
    // Covers the -1 of a combo without a choice. AceptarHabilitado keeps its default of true here,
    // so a caller tells this case by the empty lists.
    if (indice < 0 || indice >= entradas.size())
        return s;
    const TEntradaTabla& e = entradas[indice];
    s.ListaTablas << e.Codigo;
    s.NombreTablas << e.Texto;
    // Used by the entries that need a typed filter: "Aceptar" starts disabled and is meant to
    // follow FiltroAceptable, called with LongitudMinima, as the clerk types.
    auto conFiltro = [&s](const QString& etiqueta, int minimo, int maximo) {
        s.AceptarHabilitado = false;
        s.MuestraEtiqueta = true;
        s.MuestraFiltro = true;
        s.Etiqueta = etiqueta;
        s.LongitudMinima = minimo;
        s.LongitudMaxima = maximo;
    };
    // The comparison is on the whole code, so PORF does not match and falls through every branch:
    // all ports are requested without a country and "Aceptar" stays enabled.
    if (e.Codigo == QLatin1String("POR")) {
        conFiltro(QStringLiteral("Código de País:"), 2, 2);
    } else if (e.Codigo == QLatin1String("SOC") || e.Codigo == QLatin1String("AGE")) {
        // Equal limits ask for exactly 14 characters.
        conFiltro(QStringLiteral("Número de RTN:"), 14, 14);
    } else if (e.Codigo == QLatin1String("KESP")) {
        // A heading of 4 characters is enough, so a whole group of positions can be asked for; the
        // longest filter is 16 characters.
        conFiltro(QStringLiteral("Posición Arancelaria:"), 4, 16);
    } else if (e.Codigo == QLatin1String("MAG")) {
        // Both warehouse tables travel together.
        s.ListaTablas << QStringLiteral("ETP");
        // The name is added a second time because both lists run in parallel: the result is the
        // tables {MAG, ETP} with "Depositos aduana" for each.
        s.NombreTablas << e.Texto;
    } else if (e.Codigo == QLatin1String("TOD")) {
        // Only the label is switched on; the filter box stays hidden and "Aceptar" enabled, since
        // this choice takes no filter.
        s.MuestraEtiqueta = true;
        // TOD is not a table. The code and text added at the start must go before the real ones
        // are listed.
        s.ListaTablas.clear();
        s.NombreTablas.clear();
        // Kept by hand: the entries of EntradasReplica without TOD itself and without POR, PORF,
        // SOC, AGE and KESP. A table added to that list is not part of this choice until it is
        // added here too.
        const QStringList codigos{"STA", "BUR", "ETAMRC", "NEB", "TYPTRN", "MEDCTD", "SMA",    "UMM", "TYPCTD",
                                  "PAY", "INC", "MODPAY", "DOC", "ZCP",    "SCP",    "OBLPAG", "AVA", "MOT",
                                  "ETP", "INC", "MEDPAG", "MAG", "ROU",    "CUO",    "JEN",    "JAN"};
        bool primerINC = true;
        for (const QString& codigo : codigos) {
            s.ListaTablas << codigo;
            if (codigo == QLatin1String("INC")) {
                // Delivery terms are listed twice, once under each of their names.
                s.NombreTablas << (primerINC ? QStringLiteral("Códigos Incoterms")
                                             : QStringLiteral("Condiciones de entrega"));
                // From here on INC gets its second name. textoDe could not tell the two apart, as
                // it returns the first entry for both.
                primerINC = false;
            } else {
                s.NombreTablas << textoDe(codigo);
            }
        }
    }
    return s;
}

// Surrounding blanks do not count: " 8703 " has 4 characters and passes a minimum of 4, while "870
// " has 3 and fails. Only the lower limit is tested here; LongitudMaxima has to be applied by the
// input field.
bool FiltroAceptable(const QString& filtro, int longitudMinima) {
    return filtro.trimmed().size() >= longitudMinima;
}

// Every code here that is not in TiposPTR is taken as the name of a real table by EsTablaConocida
// and TablasEsperadasCatalogo. Adding one therefore also makes it a requirement for a downloaded
// catalog.
const QList<TEntradaTabla>& EntradasMantenimiento() {
    static const QList<TEntradaTabla> entradas{
        {QStringLiteral("Aduanas"), QStringLiteral("BUR")},
        {QStringLiteral("Estados Mercancías"), QStringLiteral("ETAMRC")},
        {QStringLiteral("Embalajes"), QStringLiteral("NEB")},
        {QStringLiteral("Tipos de manifiesto"), QStringLiteral("SSA")},
        {QStringLiteral("Referencia de manifiestos"), QStringLiteral("JAN")},
        {QStringLiteral("Puertos"), QStringLiteral("POR")},
        {QStringLiteral("Tipos de Unidades Transportadoras"), QStringLiteral("TYPTRN")},
        {QStringLiteral("Dimensiones Contenedores"), QStringLiteral("MEDCTD")},
        {QStringLiteral("Manipuleos Especiales"), QStringLiteral("SMA")},
        {QStringLiteral("Unidad de Medida"), QStringLiteral("UMM")},
        {QStringLiteral("Información Complementaria"), QStringLiteral("SCP")},
        {QStringLiteral("Tipos de Carga Contenedores"), QStringLiteral("TYPCTD")},
        {QStringLiteral("Regímenes aduaneros"), QStringLiteral("STA")},
        {QStringLiteral("Referencia de Declaraciones"), QStringLiteral("JEN")},
        {QStringLiteral("Países"), QStringLiteral("PAY")},
        {QStringLiteral("Importadores/Exportadores"), QStringLiteral("SOC")},
        {QStringLiteral("Códigos Incoterms"), QStringLiteral("INC")},
        {QStringLiteral("Divisas"), QStringLiteral("DEV")},
        {QStringLiteral("Formas de pago"), QStringLiteral("MODPAY")},
        {QStringLiteral("Código de Documentos"), QStringLiteral("DOC")},
        {QStringLiteral("Datos Complementarios"), QStringLiteral("ZCP")},
        {QStringLiteral("Tipo de obligación"), QStringLiteral("OBLPAG")},
        {QStringLiteral("Tributos"), QStringLiteral("TAX")},
        {QStringLiteral("Tributos"), QStringLiteral("TRI")},
        {QStringLiteral("Tributos Arancel"), QStringLiteral("NTAX")},
        {QStringLiteral("Medios de pago o garantía"), QStringLiteral("TYPGAR")},
        {QStringLiteral("Tipo de ítem"), QStringLiteral("TYPART")},
        {QStringLiteral("Arancel"), QStringLiteral("KESP")},
        {QStringLiteral("Ventajas"), QStringLiteral("AVA")},
        {QStringLiteral("Motivos Suspensivas"), QStringLiteral("MOT")},
        {QStringLiteral("Depósitos de almacenamiento"), QStringLiteral("ETP")},
        {QStringLiteral("Condiciones de entrega"), QStringLiteral("INC")},
        {QStringLiteral("Medios de pago"), QStringLiteral("MEDPAG")},
        {QStringLiteral("Depositos aduana transito"), QStringLiteral("MAG")},
        {QStringLiteral("Rutas de transito"), QStringLiteral("ROU")},
        {QStringLiteral("Compañias Aereas"), QStringLiteral("CIE")},
        {QStringLiteral("Cuotas Arancelarias"), QStringLiteral("CUO")},
        {QStringLiteral("Medios de Transporte"), QStringLiteral("MTT")},
        {QStringLiteral("Transportistas"), QStringLiteral("STT")},
        {QStringLiteral("Aduanas Internacionales"), QStringLiteral("DOU")},
        {QStringLiteral("Ventajas Regimen"), QStringLiteral("RDV")},
    };
    return entradas;
}

// Three outcomes: MTT gives its own table sorted by CMTTSIECA and CMTTPLC, MODPAY gives PTR
// narrowed by CTPT, and an unknown code gives an empty Tabla.
TOrigenTabla OrigenMaestro(const QString& codigo) {
    static const QHash<QString, QStringList> orden{
        {QStringLiteral("AVA"), {QStringLiteral("CAVA")}},
        {QStringLiteral("BUR"), {QStringLiteral("CBUR")}},
        {QStringLiteral("CIE"), {QStringLiteral("CCIE")}},
        {QStringLiteral("CUO"), {QStringLiteral("ICUOINT")}},
        {QStringLiteral("DEV"), {QStringLiteral("CDEV")}},
        {QStringLiteral("DOC"), {QStringLiteral("CDOC")}},
        {QStringLiteral("DOU"), {QStringLiteral("CDOU")}},
        {QStringLiteral("INC"), {QStringLiteral("CINC")}},
        {QStringLiteral("KESP"), {QStringLiteral("KESPNCE")}},
        {QStringLiteral("MTT"), {QStringLiteral("CMTTSIECA"), QStringLiteral("CMTTPLC")}},
        {QStringLiteral("NEB"), {QStringLiteral("TNEBNATEMB")}},
        {QStringLiteral("PAY"), {QStringLiteral("CPAY")}},
        {QStringLiteral("POR"), {QStringLiteral("CPOR")}},
        {QStringLiteral("ROU"), {QStringLiteral("CROU")}},
        {QStringLiteral("SOC"), {QStringLiteral("NSOCIMM")}},
        {QStringLiteral("SSA"), {QStringLiteral("ISSA")}},
        {QStringLiteral("STA"), {QStringLiteral("ISTA")}},
        {QStringLiteral("UMM"), {QStringLiteral("CUMMUNTMSR")}},
    };
    // Must come before the general case: NTAX is a known table as well, and would otherwise be
    // returned as its own master instead of KESP.
    if (codigo == QLatin1String("NTAX"))
        return {QStringLiteral("KESP"), {QStringLiteral("KESPSEQ")}, QString()};
    if (TiposPTR().contains(codigo))
        return {QStringLiteral("PTR"), {}, QStringLiteral("CTPT")};
    // Nothing outside the lists gets past this point, so a caller's text never becomes a table
    // name.
    if (!EsTablaConocida(codigo))
        return {};
    // A table without an entry in the sort list, such as TAX, comes back with no sort columns.
    return {codigo, orden.value(codigo), QString()};
}

// Goes with ColumnaEnlaceMaestro: the detail shows the NTAX rows whose NTAXSEQ equals the KESPSEQ
// of the current master row. With KESPSEQ 120 these are the rows with NTAXSEQ 120.
TOrigenTabla OrigenDetalle(const QString& codigo) {
    if (codigo == QLatin1String("NTAX"))
        return {QStringLiteral("NTAX"), {QStringLiteral("NTAXSEQ")}, QStringLiteral("NTAXSEQ")};
    return {};
}

QString ColumnaEnlaceMaestro(const QString& codigo) {
    return codigo == QLatin1String("NTAX") ? QStringLiteral("KESPSEQ") : QString();
}

// The counterpart of the CTPT filter column in OrigenMaestro: for MODPAY the grid's rows are those
// with CTPT = 'MODPAY'. Real tables get a null value, meaning no filter.
QString ValorFiltroMaestro(const QString& codigo) {
    return TiposPTR().contains(codigo) ? codigo : QString();
}

// Expects the name of a table, not a maintenance code: PTR is accepted, while MODPAY, a kind
// inside PTR, is not. The comparison is case-sensitive.
bool EsTablaConocida(const QString& tabla) {
    static const QSet<QString> tablas = [] {
        QSet<QString> t{QStringLiteral("PTR")};
        for (const TEntradaTabla& e : EntradasMantenimiento())
            if (!TiposPTR().contains(e.Codigo))
                t.insert(e.Codigo);
        return t;
    }();
    return tablas.contains(tabla);
}

// Builds a list and not a set, so the order stays fixed with PTR first; the search before each
// append drops the second INC. PA01 needs no exclusion because it is not a maintenance entry.
QStringList TablasEsperadasCatalogo() {
    QStringList tablas{QStringLiteral("PTR")};
    for (const TEntradaTabla& e : EntradasMantenimiento())
        if (!TiposPTR().contains(e.Codigo) && e.Codigo != QLatin1String("RDV") && !tablas.contains(e.Codigo))
            tablas << e.Codigo;
    return tablas;
}

} // namespace qbx::referencias
