/*
 * Builds the in-memory data sets behind the printed declaration sheets and the list of
 * declarations, fills them from the database and hands them to the reports. The two Crea methods
 * have to run first: they define the fields, the display texts and the links from header to items
 * and from items to their details. The Show methods then load rows through CopiaCampos, which
 * pairs columns with fields by name, and print. Calculated fields take their texts from the
 * catalogs, by way of FDescripciones and FClientes, or from FTributosItem, which the load fills
 * while it reads the tax rows. Loading appends rows and adds to those sums, so it expects both to
 * be empty.
 */
#include "dm_ReportesDec.h"

#include "QBXQuery.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexDec.h"
#include "dm_PluvexDec_Columnas.h"
#include "dm_Referencias.h"
#include "qbx_consultaestructurada.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

#include <exception>
#include <initializer_list>

// The declaration data: twelve data sets that one stored version of a declaration fills straight
// from its tables, their derived fields and display texts, the header variables of the
// declaration and channel sheets, and the rows of the list of declarations.

using qbx::informes::TDataSetInforme;
using qbx::informes::TipoCampo;

namespace {

constexpr const char* kClaseDeclaracion = "TdmReportesDec";

// One row of a field table. A row that leaves out longitud passes 0 to AgregaCampo, as the
// numbers, the dates and a few texts without a stated width do.
struct CampoDeclaracion {
    const char* nombre;
    TipoCampo tipo;
    int longitud = 0;
};

// One-letter and two-letter aliases keep the long field tables below readable as name, type and
// width.
constexpr TipoCampo E = TipoCampo::Entero;
constexpr TipoCampo EC = TipoCampo::EnteroCorto;
constexpr TipoCampo F = TipoCampo::Flotante;
constexpr TipoCampo FH = TipoCampo::FechaHora;
constexpr TipoCampo T = TipoCampo::Texto;
constexpr TipoCampo TF = TipoCampo::TextoFijo;

// Adds the fields in the order of the list. The names go through fromLatin1, so they have to stay
// plain Latin-1 text.
void agrega(TDataSetInforme& ds, std::initializer_list<CampoDeclaracion> campos) {
    for (const CampoDeclaracion& c : campos)
        ds.AgregaCampo(QString::fromLatin1(c.nombre), c.tipo, c.longitud);
}

// Turns a list of literals into the key lists that AsignaMaestro takes. The order is kept, and it
// matters there, because two key lists are paired by position.
QStringList nombres(std::initializer_list<const char*> lista) {
    QStringList salida;
    for (const char* n : lista)
        salida << QString::fromLatin1(n);
    return salida;
}

// The columns of a declaration's header, as the list of declarations has them too.
void camposDatDec(TDataSetInforme& ds) {
    // CopiaCampos matches these names with the columns of the query. A column that is not named
    // here is dropped on loading, and a name without a column leaves its field unset, so a new
    // header column has to be added here before a report can show it.
    agrega(ds, {{"ANIOID", E},
                {"NROID", E},
                {"REGIMEN", T, 4},
                {"ADUANA", T, 4},
                {"IDDECLARANTE", E},
                {"RUCIMPOEXPO", T, 14},
                {"RUCEMPRESA", T, 14},
                {"DOCDESTPROV", T, 35},
                {"NOMDESTPROV", T, 35},
                {"DOMDESTPROV", T, 50},
                {"REFEXTERNA", T, 25},
                {"ADUANAINGSAL", T, 4},
                {"PAISORIGEN", T, 2},
                {"PAISPROCDESTINO", T, 2},
                {"PESOBRUTO", F},
                {"CANTIDADBULTOS", F},
                {"CLASEBULTOS", T, 2},
                {"CANITEMS", E},
                {"COMENTARIO", T, 500},
                {"ENTFINANCIERAMED", T, 35},
                {"CONDICIONENTREGA", T, 4},
                {"DIVISAFACTURA", T, 3},
                {"TOTALFACTURA", F},
                {"COTDIVFACTURA", F},
                {"DIVISAFLETE", T, 3},
                {"TOTALFLETE", F},
                {"DIVISASEGURO", T, 3},
                {"TOTALSEGURO", F},
                {"IMPORTEOGASTOS", F},
                {"TOTALALMACENAJE", F},
                {"FORMAPAGOFAC", T, 3},
                {"PORCINTERESFAC", F},
                {"MOTIVOSUSP", T, 11},
                {"PLAZO", E},
                {"DEPALMACENAMIENTO", T, 4},
                {"MANIFIESTO", T, 17},
                {"TITULOTRANSPORTE", T, 23},
                {"FALTA", FH},
                {"ESTATUS", EC},
                {"IDREGISTRADA", T, 17},
                {"CANALASIGNADO", T, 1},
                {"FMODIFICA", FH},
                {"IDSOLICITUD", T, 17},
                {"AFORADOR", T, 60},
                {"TIPODEC", TF, 1},
                {"MANENTREGARAPIDA", T, 17},
                {"FREGISTRO", FH},
                {"CANCELAGLOBAL", T, 1},
                {"IDLIQUIDACION", T, 11},
                {"ADUANATRANSDESTINO", T, 4},
                {"RUTATRANSITO", T, 5},
                {"DEPADUANATRANSITO", T, 4},
                {"OBSERVACIONES", T, 500},
                {"NOMUSRWIN", T, 50},
                {"NROFACTURA", T},
                {"NROREGISTRO", T},
                {"CODEXPORTADOR", T, 10},
                {"NROLICENCIA", T},
                {"TIPOEXP", T, 30},
                {"MODPAGO", T, 30},
                {"FORMAPAGO", T, 30},
                {"PAISDESTINO", T, 2},
                {"FEMBARQUE", FH},
                {"REDESTINO", T, 60},
                {"MEDIOTRANS", T, 30},
                {"NOMDECLARA", T, 35}});
}

// Amounts and quantities print with their decimals and digit groups; -1 ("no value") and an empty
// value print nothing.
QString numero(const QVariant& valor, int decimales) {
    if (valor.isNull() || !valor.isValid())
        return {};
    // A value that cannot be read as a number becomes 0 here and prints as zero, not as blank.
    const double v = valor.toDouble();
    // The exact comparison works because -1 has an exact binary form. A computed amount that comes
    // to exactly -1 is blanked as well.
    if (v == -1)
        return {};
    // A fixed locale keeps the sheets the same on every workstation: 1234.5 with two decimals
    // prints as 1,234.50 whatever the regional settings are. Being static, it is built just once.
    static const QLocale formato(QLocale::English, QLocale::UnitedStates);
    return formato.toString(v, 'f', decimales);
}

// Changes the text shown and leaves the stored value alone, so code that reads the field still
// gets the full number, or the -1.
void muestraDecimales(TDataSetInforme& ds, std::initializer_list<const char*> campos, int decimales) {
    for (const char* c : campos) {
        // Each lambda takes its own copy of the name, since it is called long after this loop has
        // ended.
        const QString nombre = QString::fromLatin1(c);
        ds.AsignaTextoVisible(
            nombre, [nombre, decimales](const TDataSetInforme& d) { return numero(d.Valor(nombre), decimales); });
    }
}

// Dates print as day/month/year (and the time when there is one); an empty date, or the zero
// date older programs stored for "none", prints nothing.
void muestraFechas(TDataSetInforme& ds, std::initializer_list<const char*> campos) {
    // The same scheme as muestraDecimales, for date fields: the stored date stays as it is, and
    // the lambda owns its copy of the name.
    for (const char* c : campos) {
        const QString nombre = QString::fromLatin1(c);
        ds.AsignaTextoVisible(nombre, [nombre](const TDataSetInforme& d) {
            const QDateTime f = d.Valor(nombre).toDateTime();
            // The test takes in the whole of the year 1900, so 1901 is the first year that prints.
            // A null value gives an invalid date and ends here too.
            if (!f.isValid() || f.date().year() <= 1900)
                return QString();
            // Midnight counts as "no time": 5 March 2020 at 00:00 prints 05/03/2020, and at 14:30
            // it prints 05/03/2020 14:30. Seconds are not shown.
            return f.toString(f.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy")
                                                      : QStringLiteral("dd/MM/yyyy HH:mm"));
        });
    }
}

// A null field gives an empty string, so callers can compare or look up the result without a null
// test first.
QString texto(const TDataSetInforme& ds, const char* campo) {
    return ds.Valor(QString::fromLatin1(campo)).toString();
}

// A null field gives 0. The -1 that stands for "no value" comes through unchanged, and the caller
// has to deal with it.
double flotante(const TDataSetInforme& ds, const char* campo) {
    return ds.Valor(QString::fromLatin1(campo)).toDouble();
}

// A derived text field: its value and the text shown are the same, and the text is never cut to
// the field's width (a longer text is shown whole, as a display text is).
void derivado(TDataSetInforme& ds, const char* nombre, int longitud, std::function<QString(const TDataSetInforme&)> f) {
    // The order of the next two calls matters: the first lambda takes a copy of f, and only then
    // is f moved into the display text. With the calls swapped, the calculated value would hold an
    // emptied function and fail when called.
    const QString n = QString::fromLatin1(nombre);
    ds.AgregaCampoCalculado(
        n, TipoCampo::Texto, [f](const TDataSetInforme& d) { return QVariant(f(d)); }, longitud);
    ds.AsignaTextoVisible(n, std::move(f));
}

// Builds the key of FTributosItem, for example 2020|15|0|3 for item 3 of declaration 15 in version
// 0. The load and the lookup both come through here, and going by text makes an int and a 64-bit
// integer of the same value give the same key. The single arg call with four values fills the
// marks in one pass, so a percent sign inside a value is not taken for another mark.
QString claveItem(const QVariant& anio, const QVariant& nro, const QVariant& solicitud, const QVariant& linea) {
    return QStringLiteral("%1|%2|%3|%4").arg(anio.toString(), nro.toString(), solicitud.toString(), linea.toString());
}

// Unlike numero, this sets no digit groups and does not blank -1: 1234.5 gives 1234.50.
QString dosDecimales(double v) {
    return QString::number(v, 'f', 2);
}

} // namespace

// The lookup is handed over as a function, not as a result, so no catalog has been asked yet when
// FDescripciones gets the call. The kind goes with the code because one code can be asked for in
// two catalogs, as DescAgencia and DescEmpresa do; a new lookup needs a kind of its own.
QString TdmReportesDec::Descripcion(const QString& Tipo, const QString& Codigo,
                                    const std::function<QString()>& Busca) const {
    return FDescripciones.Busca(Tipo, Codigo, Busca);
}

// The shortening by EliminaAduanaFromDesc happens inside the lookup, so FDescripciones is given
// the final text. The lambda holds Codigo by reference, here and in the methods below, and is
// therefore good only for the length of this call.
QString TdmReportesDec::DescAduana(const QString& Codigo) const {
    return Descripcion(QStringLiteral("ADUANA"), Codigo,
                       [&] { return FGlobales.EliminaAduanaFromDesc(FRefs.BuscaDescAduana(Codigo)); });
}

QString TdmReportesDec::DescPais(const QString& Codigo) const {
    return Descripcion(QStringLiteral("PAIS"), Codigo, [&] { return FRefs.BuscaDescPais(Codigo); });
}

QString TdmReportesDec::DescUnidad(const QString& Codigo) const {
    return Descripcion(QStringLiteral("UNIDAD"), Codigo, [&] { return FRefs.BuscaDescUnidadPeso(Codigo, true); });
}

QString TdmReportesDec::DescDocumento(const QString& Codigo) const {
    return Descripcion(QStringLiteral("DOCUMENTO"), Codigo, [&] { return FRefs.BuscaDescDocumento(Codigo); });
}

QString TdmReportesDec::DescVentaja(const QString& Codigo) const {
    return Descripcion(QStringLiteral("VENTAJA"), Codigo, [&] { return FRefs.BuscaDescVentaja(Codigo); });
}

QString TdmReportesDec::DescDatoSup(const QString& Codigo) const {
    return Descripcion(QStringLiteral("DATOSUP"), Codigo, [&] { return FRefs.BuscaDescDatoSup(Codigo, false); });
}

// Shares BuscaDescExportador with DescEmpresa. The kind, AGAD here and IMEX there, is used both
// for the catalog and for FDescripciones, which keeps the two sets of names apart.
QString TdmReportesDec::DescAgencia(const QString& Codigo) const {
    return Descripcion(QStringLiteral("AGAD"), Codigo,
                       [&] { return FRefs.BuscaDescExportador(Codigo, QStringLiteral("AGAD")); });
}

QString TdmReportesDec::DescEmpresa(const QString& Codigo) const {
    return Descripcion(QStringLiteral("IMEX"), Codigo,
                       [&] { return FRefs.BuscaDescExportador(Codigo, QStringLiteral("IMEX")); });
}

// Returns the name and address of a client, or an empty optional when there is none. FClientes
// remembers both outcomes: an entry in it means "already asked", and the optional inside the entry
// says whether the client was found.
std::optional<std::pair<QString, QString>> TdmReportesDec::DatosCliente(const QString& Rtn) const {
    const auto hallado = FClientes.constFind(Rtn);
    if (hallado != FClientes.cend())
        return *hallado;
    std::optional<std::pair<QString, QString>> datos;
    if (const auto cliente = FDat.BuscaDatosCliente(Rtn))
        datos.emplace(cliente->Nombre, cliente->Direccion);
    // Stored even when nothing was found, so an unknown client costs one query and not one for
    // each field that asks for it.
    FClientes.insert(Rtn, datos);
    return datos;
}

// Creates the header first, then the items, then their details, since AsignaMaestro needs the
// address of a master that exists. The lambdas stored in the fields capture this, so the data sets
// must not outlive the object. Calling it again replaces the data sets and drops their rows.
void TdmReportesDec::CreaDatosDeclaracion() {
    auto nuevo = [](const char* nombre) { return std::make_unique<TDataSetInforme>(QString::fromLatin1(nombre)); };

    // ---- header ----
    cdsDatDec = nuevo("cdsDatDec");
    TDataSetInforme& h = *cdsDatDec;
    camposDatDec(h);
    derivado(h, "NomAduana", 35, [this](const TDataSetInforme& d) { return DescAduana(texto(d, "ADUANA")); });
    // An unknown client falls back to an empty pair and prints nothing. This field and the address
    // below both go through DatosCliente, so the two together read the client once.
    derivado(h, "NomExportador", 100, [this](const TDataSetInforme& d) {
        return DatosCliente(texto(d, "RUCIMPOEXPO")).value_or(std::pair<QString, QString>()).first;
    });
    derivado(h, "DirExportador", 100, [this](const TDataSetInforme& d) {
        return DatosCliente(texto(d, "RUCIMPOEXPO")).value_or(std::pair<QString, QString>()).second;
    });
    // The consignee's country: where the goods go. An export goes to the country of destination;
    // an import comes to the declaring country, written as the DUCA writes it.
    derivado(h, "PaisConsignatario", 70, [this](const TDataSetInforme& d) {
        // Only "E" counts as an export here. Whatever else comes back for the regime, an empty
        // text included, gets the fixed Honduran text.
        if (FRefs.ObtieneImpExpDeclaracion(texto(d, "REGIMEN")) == QLatin1String("E"))
            return DescPais(texto(d, "PAISPROCDESTINO"));
        return QStringLiteral("HN - HONDURAS");
    });
    derivado(h, "DescPaisOrigen", 70, [this](const TDataSetInforme& d) { return DescPais(texto(d, "PAISORIGEN")); });
    derivado(h, "DescPaisProc", 70, [this](const TDataSetInforme& d) { return DescPais(texto(d, "PAISPROCDESTINO")); });
    derivado(h, "DescPaisDestino", 70, [this](const TDataSetInforme& d) { return DescPais(texto(d, "PAISDESTINO")); });
    derivado(h, "NomAduanaDestino", 35,
             [this](const TDataSetInforme& d) { return DescAduana(texto(d, "ADUANAINGSAL")); });
    derivado(h, "NomPueroEmbarque", 35,
             [this](const TDataSetInforme& d) { return DescAduana(texto(d, "ADUANATRANSDESTINO")); });
    derivado(h, "NomAgencia", 100, [this](const TDataSetInforme& d) { return DescAgencia(texto(d, "RUCEMPRESA")); });
    muestraDecimales(h,
                     {"TOTALFACTURA", "TOTALFLETE", "TOTALSEGURO", "IMPORTEOGASTOS", "TOTALALMACENAJE", "PESOBRUTO",
                      "CANTIDADBULTOS", "PORCINTERESFAC"},
                     2);
    // This column keeps four decimals where the others have two: 24.6543 would otherwise print as
    // 24.65.
    muestraDecimales(h, {"COTDIVFACTURA"}, 4);
    muestraFechas(h, {"FALTA", "FMODIFICA", "FREGISTRO", "FEMBARQUE"});

    // The full key names one version of a declaration. The shorter one below leaves the version
    // out and picks the same rows as long as the data sets hold a single load, because
    // CargaDatosDeclaracion reads one version at a time.
    const QStringList decClave = nombres({"ANIOID", "NROID", "IDSOLICITUD"});
    const QStringList decAnioNro = nombres({"ANIOID", "NROID"});

    // ---- items ----
    cdsDatDecL = nuevo("cdsDatDecL");
    TDataSetInforme& l = *cdsDatDecL;
    agrega(l, {{"ANIOID", E},
               {"NROID", E},
               {"NROITEM", E},
               {"TIPOITEM", T, 1},
               {"POSARANCELARIA", T, 16},
               {"IDMATRIZINSUMOS", T, 30},
               {"NROITEMASOC", E},
               {"DECACANCELAR", T, 17},
               {"NROITEMACANCELAR", E},
               {"PESONETO", F},
               {"PESOBRUTO", F},
               {"CANTBULTOS", F},
               {"PAISORIGEN", T, 2},
               {"PAISPROCDESTINO", T, 2},
               {"PAISADQUISICION", T, 2},
               {"ESTADOMERCANCIA", T, 2},
               {"UNICOMERCIAL", T, 2},
               {"CANTCOMERCIAL", F},
               {"UNIESTADISTICA", T, 2},
               {"CANTESTADISTICA", F},
               {"IMPORTEFOB", F},
               {"IMPORTEFLETE", F},
               {"IMPORTESEGURO", F},
               {"IMPORTEOGASTOS", F},
               {"IMPORTEALMACENAJE", F},
               {"AJUSTEAINCLUIR", F},
               {"AJUSTEADEDUCIR", F},
               {"DESCRIPCION", T, 500},
               {"COMENTARIO", T, 500},
               {"CUOTAARANCELARIA", T, 30},
               {"CONVENIOPERFACTIVO", T, 30},
               {"NROEXONERACIONADU", T},
               {"IDSOLICITUD", T, 17},
               {"TITULOCOURIER", T, 23},
               {"NRORESOLUCION", T, 12}});
    derivado(l, "DescPaisOrigen", 80, [this](const TDataSetInforme& d) { return DescPais(texto(d, "PAISORIGEN")); });
    // Knows the codes N, D and G exactly as written. An empty or different code, or a lower-case
    // one, prints nothing.
    derivado(l, "DescTipoItem", 0, [](const TDataSetInforme& d) {
        const QString tipo = texto(d, "TIPOITEM");
        if (tipo == QLatin1String("N"))
            return QStringLiteral("NORMAL");
        if (tipo == QLatin1String("D"))
            return QStringLiteral("MATERIA PRIMA");
        if (tipo == QLatin1String("G"))
            return QStringLiteral("PRODUCTO ELABORADO");
        return QString();
    });
    derivado(l, "DescPaisAdq", 50, [this](const TDataSetInforme& d) { return DescPais(texto(d, "PAISADQUISICION")); });
    derivado(l, "DescUnidad", 0, [this](const TDataSetInforme& d) { return DescUnidad(texto(d, "UNICOMERCIAL")); });
    derivado(l, "DescUnidadEstad", 0,
             [this](const TDataSetInforme& d) { return DescUnidad(texto(d, "UNIESTADISTICA")); });
    // The four tax texts come from the item's tax rows summed up while they were read.
    auto tributos = [this](const TDataSetInforme& d) -> const TTributosItem* {
        const auto t = FTributosItem.constFind(
            claveItem(d.Valor(QStringLiteral("ANIOID")), d.Valor(QStringLiteral("NROID")),
                      d.Valor(QStringLiteral("IDSOLICITUD")), d.Valor(QStringLiteral("NROITEM"))));
        return t == FTributosItem.cend() ? nullptr : &*t;
    };
    // The rate fields tell "no such tax" from "taxed at zero": an item without a DAI row prints
    // nothing, and one with a rate of 0 prints 0.00. The tributos lambda is captured by copy
    // because the local one is gone when this method returns.
    derivado(l, "GravDAI", 5, [tributos](const TDataSetInforme& d) {
        const TTributosItem* t = tributos(d);
        return t && t->TasaDAI ? dosDecimales(*t->TasaDAI) : QString();
    });
    derivado(l, "GravISV", 5, [tributos](const TDataSetInforme& d) {
        const TTributosItem* t = tributos(d);
        return t && t->TasaISV ? dosDecimales(*t->TasaISV) : QString();
    });
    // An amount, unlike the two rates above, so an item without any such row prints 0.00 and not a
    // blank.
    derivado(l, "GravSEL", 5, [tributos](const TDataSetInforme& d) {
        const TTributosItem* t = tributos(d);
        return dosDecimales(t ? t->ImporteSEL : 0);
    });
    // The sum of the tax amounts whose TIPOOBLIGACION is P. The value and the display text below
    // read the same sum, so a total taken from the field agrees with what is printed, apart from
    // rounding.
    l.AgregaCampoCalculado(QStringLiteral("TotalPagado"), TipoCampo::Flotante, [tributos](const TDataSetInforme& d) {
        const TTributosItem* t = tributos(d);
        return QVariant(t ? t->Pagado : 0.0);
    });
    l.AsignaTextoVisible(QStringLiteral("TotalPagado"), [tributos](const TDataSetInforme& d) {
        const TTributosItem* t = tributos(d);
        return dosDecimales(t ? t->Pagado : 0);
    });
    l.AgregaCampoCalculado(QStringLiteral("ValorAduana"), TipoCampo::Flotante,
                           [](const TDataSetInforme&) { return QVariant(); });
    muestraDecimales(l,
                     {"PESONETO", "PESOBRUTO", "CANTBULTOS", "CANTCOMERCIAL", "CANTESTADISTICA", "IMPORTEFOB",
                      "IMPORTEFLETE", "IMPORTESEGURO", "IMPORTEOGASTOS", "IMPORTEALMACENAJE", "AJUSTEAINCLUIR",
                      "AJUSTEADEDUCIR"},
                     2);
    l.AsignaMaestro(&h, decClave, decClave);

    // These lists work in pairs, the item's names with the detail's names, matched by position:
    // NROITEM of the item against NROLINEA of the detail. A field added to one list must be added
    // at the same place in its partner. The second pair also compares the version.
    const QStringList itemClave = nombres({"ANIOID", "NROID", "NROITEM"});
    const QStringList lineaClave = nombres({"ANIOID", "NROID", "NROLINEA"});
    const QStringList itemVersion = nombres({"ANIOID", "NROID", "IDSOLICITUD", "NROITEM"});
    const QStringList lineaVersion = nombres({"ANIOID", "NROID", "IDSOLICITUD", "NROLINEA"});

    // ---- item liquidation ----
    cdsDatDecLiq = nuevo("cdsDatDecLiq");
    agrega(*cdsDatDecLiq, {{"ANIOID", E},
                           {"NROID", E},
                           {"NROLINEA", E},
                           {"VALORADUANA", F},
                           {"VALORADUANAAJUS", F},
                           {"VALORADUANAAJUSIMP", F},
                           {"TOTALAPAGARLIQ", F},
                           {"TOTALAGARANTIZARLIQ", F},
                           {"IDSOLICITUD", T, 17},
                           {"EXTERNALAPPLIQID", T, 17}});
    muestraDecimales(*cdsDatDecLiq,
                     {"VALORADUANA", "VALORADUANAAJUS", "VALORADUANAAJUSIMP", "TOTALAPAGARLIQ", "TOTALAGARANTIZARLIQ"},
                     2);
    // Joined by the short key, without the version, so it too relies on the data sets holding one
    // version only.
    cdsDatDecLiq->AsignaMaestro(&l, itemClave, lineaClave);

    // ---- taxes: of the items, and of the declaration ----
    auto tributosDe = [&](const char* nombre) {
        // One layout for two data sets, since both are read from DATDECT. They differ in their
        // master and in the rows the load selects for them.
        auto ds = nuevo(nombre);
        agrega(*ds, {{"ANIOID", E},
                     {"NROID", E},
                     {"NROLINEA", E},
                     {"TRIBID", E},
                     {"CONCEPTO", T, 3},
                     {"BASEIMPONIBLE", F},
                     {"TASA", F},
                     {"TIPOOBLIGACION", T, 1},
                     {"IMPORTE", F},
                     {"IDSOLICITUD", T, 17}});
        muestraDecimales(*ds, {"BASEIMPONIBLE", "TASA", "IMPORTE"}, 2);
        return ds;
    };
    cdsDatDecT = tributosDe("cdsDatDecT");
    cdsDatDecT->AsignaMaestro(&l, itemClave, lineaClave);
    cdsTributosDec = tributosDe("cdsTributosDec");
    // Hangs from the header and not from the items. The load gives it only the rows with NROLINEA
    // 0, so the key needs no line number.
    cdsTributosDec->AsignaMaestro(&h, decAnioNro, decAnioNro);

    // ---- documents: of the declaration, and of the items ----
    auto documentosDe = [&](const char* nombre) {
        // The outer lambda may use locals by reference because it runs right here. The inner one
        // is stored in the data set, so it captures nothing but this.
        auto ds = nuevo(nombre);
        agrega(*ds, {{"ANIOID", E},
                     {"NROID", E},
                     {"NROLINEA", E},
                     {"DOCID", E},
                     {"CODDOCUMENTO", T, 3},
                     {"REFERENCIA", T, 100},
                     {"PRESENCIA", T, 1},
                     {"IDSOLICITUD", T, 17},
                     {"REFERENCIAN", T, 25}});
        derivado(*ds, "DescCodDocumento", 70,
                 [this](const TDataSetInforme& d) { return DescDocumento(texto(d, "CODDOCUMENTO")); });
        return ds;
    };
    cdsDoctosDec = documentosDe("cdsDoctosDec");
    cdsDoctosDec->AsignaMaestro(&h, decClave, decClave);
    cdsDoctosDecItem = documentosDe("cdsDoctosDecItem");
    // The documents of the items are matched with the version included, as the advantages below
    // are, while the taxes and complementary data use the shorter key.
    cdsDoctosDecItem->AsignaMaestro(&l, itemVersion, lineaVersion);

    // ---- packages ----
    cdsBultosDec = nuevo("cdsBultosDec");
    agrega(*cdsBultosDec, {{"ANIOID", E},
                           {"NROID", E},
                           {"NROLINEA", E},
                           {"CANTAFECTADA", F},
                           {"PESOAFECTADO", F},
                           {"IDSOLICITUD", T, 17}});
    muestraDecimales(*cdsBultosDec, {"CANTAFECTADA", "PESOAFECTADO"}, 2);
    cdsBultosDec->AsignaMaestro(&h, decClave, decClave);

    // ---- advantages of the items ----
    cdsVentajasItm = nuevo("cdsVentajasItm");
    agrega(*cdsVentajasItm,
           {{"ANIOID", E}, {"NROID", E}, {"NROLINEA", E}, {"VENID", E}, {"CODVENTAJA", T}, {"IDSOLICITUD", T, 17}});
    derivado(*cdsVentajasItm, "DescVentaja", 40,
             [this](const TDataSetInforme& d) { return DescVentaja(texto(d, "CODVENTAJA")); });
    cdsVentajasItm->AsignaMaestro(&l, itemVersion, lineaVersion);

    // ---- transport means ----
    cdsMediosTrans = nuevo("cdsMediosTrans");
    agrega(*cdsMediosTrans, {{"ANIOID", E},
                             {"NROID", E},
                             {"MEDIOID", E},
                             {"IDSOLICITUD", T, 17},
                             {"CODIGOTRANS", T, 14},
                             {"PAISCONDUCTOR", T, 2},
                             {"NOMBRECONDUCTOR", T, 35},
                             {"DOCCONDUCTOR", T, 35},
                             {"LICCONDUCTOR", T, 25},
                             {"NROCONTENEDOR", T, 13},
                             {"NROMARCHAMO", T},
                             {"PESOBULTOS", F},
                             {"MATRICULATRANS", T, 17},
                             {"NROEJESTRANS", EC},
                             {"PESOTRANS", F},
                             {"MARCATRANS", T, 35},
                             {"MOTORTRANS", T, 35},
                             {"CHASISTRANS", T, 35},
                             {"MATRICULAREM", T, 17},
                             {"NROEJESREM", EC},
                             {"PESOREM", F},
                             {"CANTBULTOS", F}});
    // A carrier the catalog does not know prints no name rather than "NO DEFINIDO".
    derivado(*cdsMediosTrans, "NomTransportista", 80, [this](const TDataSetInforme& d) {
        const QString nombre = DescEmpresa(texto(d, "CODIGOTRANS"));
        return nombre == QLatin1String("NO DEFINIDO") ? QString() : nombre;
    });
    derivado(*cdsMediosTrans, "NomPais", 0,
             [this](const TDataSetInforme& d) { return DescPais(texto(d, "PAISCONDUCTOR")); });
    muestraDecimales(*cdsMediosTrans, {"PESOBULTOS", "PESOTRANS", "PESOREM", "CANTBULTOS"}, 2);
    cdsMediosTrans->AsignaMaestro(&h, decClave, decClave);

    // ---- complementary data: of the items, and of the declaration ----
    auto datosDe = [&](const char* nombre) {
        // The same pattern as for taxes and documents: one layout, once under the items and once
        // under the header, with NROLINEA deciding on loading which of the two gets a row.
        auto ds = nuevo(nombre);
        agrega(*ds, {{"ANIOID", E},
                     {"NROID", E},
                     {"NROLINEA", E},
                     {"INFID", E},
                     {"CODDATOCOMP", T, 16},
                     {"VALOR", T, 40},
                     {"IDSOLICITUD", T, 17}});
        derivado(*ds, "DescInfoComp", 30,
                 [this](const TDataSetInforme& d) { return DescDatoSup(texto(d, "CODDATOCOMP")); });
        return ds;
    };
    cdsInfoCompItem = datosDe("cdsInfoCompItem");
    cdsInfoCompItem->AsignaMaestro(&l, itemClave, lineaClave);
    cdsInfoCompDec = datosDe("cdsInfoCompDec");
    cdsInfoCompDec->AsignaMaestro(&h, decAnioNro, decAnioNro);
}

// The list stands alone, without master or details, so whatever goes beyond the header's columns
// is asked of FDec by year and number or worked out from the row itself.
void TdmReportesDec::CreaDatosListado() {
    cdsListadoDec = std::make_unique<TDataSetInforme>(QStringLiteral("cdsListadoDec"));
    TDataSetInforme& ds = *cdsListadoDec;
    camposDatDec(ds);
    // Asks for version 0 whatever IDSOLICITUD the row carries, as the liquidated value below does.
    derivado(ds, "DVADECLARACION", 100, [this](const TDataSetInforme& d) {
        return FDec.ObtieneDVASDeclaracion(d.Valor(QStringLiteral("ANIOID")).toInt(),
                                           d.Valor(QStringLiteral("NROID")).toInt(), QStringLiteral("0"));
    });
    ds.AgregaCampoCalculado(QStringLiteral("VALORLIQUIDADO"), TipoCampo::Flotante, [this](const TDataSetInforme& d) {
        return QVariant(FDec.ObtieneValorLiquidacion(d.Valor(QStringLiteral("ANIOID")).toInt(),
                                                     d.Valor(QStringLiteral("NROID")).toInt(), QStringLiteral("0")));
    });
    // An amount stored as -1 has no value and adds nothing to the total.
    ds.AgregaCampoCalculado(QStringLiteral("VALORTOTAL"), TipoCampo::Flotante, [](const TDataSetInforme& d) {
        // For example, amounts of 1000, 50, -1, null and 20 give 1070: the -1 is skipped and the
        // null reads as 0.
        double total = 0;
        for (const char* c : {"TOTALFACTURA", "TOTALFLETE", "TOTALSEGURO", "IMPORTEOGASTOS", "TOTALALMACENAJE"}) {
            const double v = flotante(d, c);
            if (v != -1)
                total += v;
        }
        return QVariant(total);
    });
    // Names VALORLIQUIDADO and VALORTOTAL as well, so it stays below the lines that add those two
    // fields.
    muestraDecimales(ds,
                     {"TOTALFACTURA", "TOTALFLETE", "TOTALSEGURO", "IMPORTEOGASTOS", "TOTALALMACENAJE", "PESOBRUTO",
                      "CANTIDADBULTOS", "VALORLIQUIDADO", "VALORTOTAL"},
                     2);
    muestraFechas(ds, {"FALTA", "FMODIFICA", "FREGISTRO", "FEMBARQUE"});
}

// Appends the current row of the query to the data set. Columns and fields are matched by name
// without regard to case, so neither the order of the columns nor extra ones matter. The caller
// moves the query on.
void TdmReportesDec::CopiaCampos(TQBXQuery& Query, TDataSetInforme& Datos) {
    QHash<QString, int> columnas;
    // If two columns of a query have the same name, the later one replaces the earlier in this map
    // and supplies the value.
    for (int i = 0; i < Query.FieldCount(); ++i)
        columnas.insert(Query.Fields(i).FieldName().toUpper(), i);
    Datos.Append();
    for (const qbx::informes::TCampoInforme& campo : Datos.Campos()) {
        // Calculated fields get their value from their own function, so a column that happens to
        // share the name must not be written into them.
        if (campo.esCalculado())
            continue;
        const auto columna = columnas.constFind(campo.nombre.toUpper());
        if (columna == columnas.cend())
            continue;
        const TQBXField valor = Query.Fields(*columna);
        // A text blob arrives as bytes: its text, decoded as the query decodes it.
        const bool esTexto = campo.tipo == TipoCampo::Texto || campo.tipo == TipoCampo::TextoFijo;
        // Only text fields are decoded. Bytes that arrive for a number or a date go on unchanged
        // to AsignaValor.
        if (esTexto && valor.Value().typeId() == QMetaType::QByteArray)
            Datos.AsignaValor(campo.nombre, valor.AsString());
        else
            Datos.AsignaValor(campo.nombre, valor.Value()); // false: not convertible, skipped
    }
    Datos.Post();
}

// Reads one version of a declaration into the twelve data sets and sums up the item taxes on the
// way. The item rows come before the tax rows, so the tax fields of an item are complete only once
// this method has ended. A version that does not exist raises nothing here: the data sets simply
// get no rows.
void TdmReportesDec::CargaDatosDeclaracion(int AnioId, int NroId, const QString& IdSolicitud) {
    QBX_TRACE(kClaseDeclaracion, "CargaDatosDeclaracion");
    // The loop below binds these three parameters for each statement, so a new statement has to
    // contain all three.
    static const QString kVersion =
        QStringLiteral(" WHERE ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD");
    // One statement and the data set that takes its rows. The pointer owns nothing; tributos marks
    // the step whose rows are also summed up into FTributosItem.
    struct Paso {
        QString sql;
        TDataSetInforme* datos;
        bool tributos;
    };
    namespace mapa = qbx::localdb::mapa;
    // The table name of the transport means and its sort column come from the shared table
    // definition, so this statement follows a change made there. The other statements spell their
    // names out.
    const auto& medios = qbx::localdb::dec::tablas::kMedios;
    const QList<Paso> pasos = {
        {QStringLiteral("SELECT * FROM DATDEC") + kVersion, cdsDatDec.get(), false},
        {QStringLiteral("SELECT * FROM DATDECL") + kVersion + QStringLiteral(" ORDER BY NROITEM"), cdsDatDecL.get(),
         false},
        {QStringLiteral("SELECT * FROM DATDECLIQ") + kVersion + QStringLiteral(" ORDER BY NROLINEA"),
         cdsDatDecLiq.get(), false},
        {QStringLiteral("SELECT * FROM DATDECT") + kVersion + QStringLiteral(" ORDER BY NROLINEA,TRIBID"),
         cdsDatDecT.get(), true},
        {QStringLiteral("SELECT * FROM DATDECB") + kVersion + QStringLiteral(" ORDER BY NROLINEA"), cdsBultosDec.get(),
         false},
        {QStringLiteral("SELECT * FROM DATDECD") + kVersion + QStringLiteral(" AND NROLINEA = 0 ORDER BY DOCID"),
         cdsDoctosDec.get(), false},
        {QStringLiteral("SELECT * FROM DATDECD") + kVersion +
             QStringLiteral(" AND NROLINEA <> 0 ORDER BY NROLINEA,DOCID"),
         cdsDoctosDecItem.get(), false},
        {QStringLiteral("SELECT * FROM DATDECT") + kVersion + QStringLiteral(" AND NROLINEA = 0 ORDER BY TRIBID"),
         cdsTributosDec.get(), false},
        {QStringLiteral("SELECT * FROM DATDECV") + kVersion +
             QStringLiteral(" AND NROLINEA <> 0 ORDER BY NROLINEA,VENID"),
         cdsVentajasItm.get(), false},
        {QStringLiteral("SELECT * FROM %1").arg(QLatin1String(medios.nombre)) + kVersion +
             QStringLiteral(" ORDER BY %1").arg(QLatin1String(mapa::columnaDe(medios, &TItemMedioTransporte::MedioId))),
         cdsMediosTrans.get(), false},
        {QStringLiteral("SELECT * FROM DATDECI") + kVersion +
             QStringLiteral(" AND NROLINEA <> 0 ORDER BY NROLINEA,INFID"),
         cdsInfoCompItem.get(), false},
        {QStringLiteral("SELECT * FROM DATDECI") + kVersion + QStringLiteral(" AND NROLINEA = 0 ORDER BY INFID"),
         cdsInfoCompDec.get(), false},
    };
    // One query object for the twelve statements; it is freed on the way out, also on an error.
    std::unique_ptr<TQBXQuery> q = FDat.CreateQuery();
    for (const Paso& paso : pasos) {
        q->setSQL(paso.sql);
        q->ParamByName(QStringLiteral("ANIOID")).setAsInteger(AnioId);
        q->ParamByName(QStringLiteral("NROID")).setAsInteger(NroId);
        q->ParamByName(QStringLiteral("IDSOLICITUD")).setAsString(IdSolicitud);
        // Opening places the query on its first row, so a table without matching rows skips the
        // body and leaves its data set as it was.
        for (q->Open(); !q->Eof(); q->Next()) {
            CopiaCampos(*q, *paso.datos);
            if (!paso.tributos)
                continue;
            // The item's tax texts, from the row just read.
            const auto campo = [&](const char* nombre) { return q->FieldByName(QString::fromLatin1(nombre)); };
            TTributosItem& t = FTributosItem[claveItem(campo("ANIOID").Value(), campo("NROID").Value(),
                                                       campo("IDSOLICITUD").Value(), campo("NROLINEA").Value())];
            // Trimmed because a fixed-width column may pad the code with blanks, and a padded DAI
            // would fail the comparisons below.
            const QString concepto = campo("CONCEPTO").AsString().trimmed();
            // The first rate read wins, and the rows come in TRIBID order. The test asks whether a
            // rate was set, not whether it is zero, so a first rate of 0 is kept. SEL is an
            // amount, and its rows are added up instead.
            if (concepto == QLatin1String("DAI") && !t.TasaDAI)
                t.TasaDAI = campo("TASA").AsFloat();
            else if (concepto == QLatin1String("ISV") && !t.TasaISV)
                t.TasaISV = campo("TASA").AsFloat();
            else if (concepto == QLatin1String("SEL"))
                t.ImporteSEL += campo("IMPORTE").AsFloat();
            // A separate test, because it applies to every concept. With DAI at 150 and ISV at
            // 172.50, both of type P, and SEL at 20 of another type, Pagado comes to 322.50 and
            // ImporteSEL to 20.
            if (campo("TIPOOBLIGACION").AsString() == QLatin1String("P"))
                t.Pagado += campo("IMPORTE").AsFloat();
        }
        // Closed before the next turn gives the same query object a new statement.
        q->Close();
    }
    // Loading leaves the data sets wherever the last append ended; the reports and the header
    // variables start from the first row.
    for (TDataSetInforme* ds :
         {cdsDatDec.get(), cdsDatDecL.get(), cdsDatDecLiq.get(), cdsDatDecT.get(), cdsBultosDec.get(),
          cdsDoctosDec.get(), cdsDoctosDecItem.get(), cdsTributosDec.get(), cdsVentajasItm.get(), cdsMediosTrans.get(),
          cdsInfoCompItem.get(), cdsInfoCompDec.get()})
        ds->First();
}

// Fills the variables of a sheet from the loaded header, so CargaDatosDeclaracion has to come
// first. Without a header row the fields read as empty texts and zeros, and the lookups run with
// those.
void TdmReportesDec::AsignaVariablesEncabezado(TInforme& Reporte) {
    TDataSetInforme& h = *cdsDatDec;
    h.First();
    const int anio = h.Valor(QStringLiteral("ANIOID")).toInt();
    const int nro = h.Valor(QStringLiteral("NROID")).toInt();
    const QString regimen = texto(h, "REGIMEN");
    const QString rucImpoExpo = texto(h, "RUCIMPOEXPO");
    // The liquidation number and the channel are asked for under version 0, even when another
    // version is being printed.
    const QString cero = QStringLiteral("0");

    // Values as they are: the report engine evaluates nothing, so no text is quoted.
    Reporte.AsignaVariable(QStringLiteral("TituloReporte"), FRefs.BuscaDescRegimenAduanero(regimen));
    Reporte.AsignaVariable(QStringLiteral("NroRegistro"), texto(h, "IDREGISTRADA"));
    Reporte.AsignaVariable(QStringLiteral("NomAgente"),
                           FRefs.BuscaDescExportador(texto(h, "RUCEMPRESA"), QStringLiteral("IMEX")));
    Reporte.AsignaVariable(QStringLiteral("PaisProcDestino"), FRefs.BuscaDescPais(texto(h, "PAISPROCDESTINO")));
    Reporte.AsignaVariable(QStringLiteral("PaisOrigen"), FRefs.BuscaDescPais(texto(h, "PAISORIGEN")));
    Reporte.AsignaVariable(QStringLiteral("CondEntrega"), FRefs.BuscaDescCondEntrega(texto(h, "CONDICIONENTREGA")));
    Reporte.AsignaVariable(QStringLiteral("AduanaRegistro"), DescAduana(texto(h, "ADUANA")));
    Reporte.AsignaVariable(QStringLiteral("AduanaIngSalida"), DescAduana(texto(h, "ADUANAINGSAL")));
    Reporte.AsignaVariable(QStringLiteral("DivisaFactura"), FRefs.BuscaDescDivisa(texto(h, "DIVISAFACTURA")));
    // The client's own record comes before the general catalog. The catalog is asked only when
    // there is no record; a record with an empty name still counts and leaves the variable empty.
    const auto cliente = DatosCliente(rucImpoExpo);
    Reporte.AsignaVariable(QStringLiteral("NomImportador"),
                           cliente ? cliente->first : FRefs.BuscaDescExportador(rucImpoExpo, QStringLiteral("IMEX")));
    Reporte.AsignaVariable(QStringLiteral("NroBoletin"), FDec.ObtieneIdLiquidacion(anio, nro, cero));
    // Filled by the call on the next line, so the Aforador variable can be set only after it.
    QString aforador;
    const QString canal = FDec.ObtieneCanalAsignado(anio, nro, aforador, cero);
    // Only V, R and A have a text. With any other answer, or none, Canal is not assigned at all
    // and the report keeps what it had.
    if (canal == QLatin1String("V"))
        Reporte.AsignaVariable(QStringLiteral("Canal"), QStringLiteral("VERDE"));
    else if (canal == QLatin1String("R"))
        Reporte.AsignaVariable(QStringLiteral("Canal"), QStringLiteral("ROJO"));
    else if (canal == QLatin1String("A"))
        Reporte.AsignaVariable(QStringLiteral("Canal"), QStringLiteral("AMARILLO"));
    Reporte.AsignaVariable(QStringLiteral("Aforador"), aforador);
    const QString tipo = FRefs.ObtieneImpExpDeclaracion(regimen);
    Reporte.AsignaVariable(
        QStringLiteral("TipoRegimen"),
        tipo + (tipo == QLatin1String("I") ? QStringLiteral(" - IMPORTACION") : QStringLiteral(" - EXPORTACION")));
}

// The common path of the declaration and channel sheets: load, set the header variables, show. An
// error at any of these steps ends in a message to the user and does not reach the caller.
void TdmReportesDec::MuestraHojaDeclaracion(TInforme& Reporte, int AnioId, int NroId, const QString& IdSolicitud,
                                            bool ApagaMatriz) {
    try {
        // Lives until the try block ends, so it covers the printing as well as the load;
        // calculated fields may still need catalog lookups while a sheet is drawn. On an error it
        // is destroyed before the handler opens its message.
        TdmPluvexDat::Lectura lectura(FDat);
        CargaDatosDeclaracion(AnioId, NroId, IdSolicitud);
        if (ApagaMatriz)
            Reporte.AsignaMatrizPuntos(false);
        AsignaVariablesEncabezado(Reporte);
        MuestraReporte(Reporte);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), FOwner);
    }
}

void TdmReportesDec::ShowReporteDeclaracion(int AnioId, int NroId, const QString& IdSolicitud) {
    QBX_TRACE(kClaseDeclaracion, "ShowReporteDeclaracion");
    MuestraHojaDeclaracion(*frxReportDec, AnioId, NroId, IdSolicitud, true);
}

// Prints version 0 straight from the data sets, without header variables. There is no handler
// here, so an exception from the load or the printing goes on to the caller.
void TdmReportesDec::ShowReporteFAUCA(int AnioId, int NroId) {
    QBX_TRACE(kClaseDeclaracion, "ShowReporteFAUCA");
    TdmPluvexDat::Lectura lectura(FDat);
    CargaDatosDeclaracion(AnioId, NroId, QStringLiteral("0"));
    MuestraReporte(*frxReportFAUCA);
}

// Uses version 0 and, unlike the declaration sheet, leaves the report's dot-matrix setting alone.
void TdmReportesDec::ShowReporteCanal(int AnioId, int NroId) {
    QBX_TRACE(kClaseDeclaracion, "ShowReporteCanal");
    MuestraHojaDeclaracion(*frxReportCanal, AnioId, NroId, QStringLiteral("0"), false);
}

void TdmReportesDec::ShowReporteListado(const qbx::localdb::ConsultaEstructurada& Consulta) {
    QBX_TRACE(kClaseDeclaracion, "ShowReporteListado");
    try {
        TdmPluvexDat::Lectura lectura(FDat);
        TOpcionesElegidas opciones;
        // Asked before anything is read, so a user who cancels waits for no query and the list
        // stays untouched. The choices are applied further down, once the rows are in.
        if (!PideOpcionesImpresora(true, QStringLiteral("frxListadoDec"), opciones))
            return;
        // The list's own selection, for all of DATDEC's columns: the same joins, conditions,
        // values and order, whatever the search joined.
        std::unique_ptr<TQBXQuery> q = Consulta.ConColumnas({QStringLiteral("DATDEC.*")}).CreaQuery(FDat);
        // CopiaCampos needs columns named like the header fields, which is why the query is
        // rebuilt with all of DATDEC's columns, whatever columns the search itself showed.
        for (q->Open(); !q->Eof(); q->Next())
            CopiaCampos(*q, *cdsListadoDec);
        q->Close();
        // The list is printed from the top, not from the row that was appended last.
        cdsListadoDec->First();
        AplicaOpcionesImpresora(*frxListadoDec, opciones);
        MuestraReporte(*frxListadoDec);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), FOwner);
    }
}
