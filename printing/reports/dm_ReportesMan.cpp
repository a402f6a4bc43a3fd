/*
 * Builds the manifest reports and the manifest listing, and shows them in a preview window. The
 * constructor creates the data sets with their calculated fields and links, then registers them in
 * the report objects together with the shared print formats. For a manifest, the rows of four
 * tables are copied by column name into the data sets, the report variables are set from the
 * header row, and the preview opens. The listing takes its rows from a query supplied by the
 * caller and has a data set of its own. Code descriptions are looked up through one shared store
 * while the calculated fields are evaluated.
 */
#include "dm_ReportesMan.h"

#include "QBXQuery.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexMan.h"
#include "dm_Referencias.h"
#include "frm_TipoPrinter.h"
#include "qbx_consultaestructurada.h"
#include "qbx_datetime.h"
#include "qbx_defmanifiesto.h"
#include "qbx_error.h"
#include "qbx_formatsettings.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"

#include <QtWidgets/QWidget>

using qbx::informes::TDataSetInforme;
using qbx::informes::TInforme;
using qbx::informes::TipoCampo;

namespace {

// Bound to IDSOLICITUD in the queries of CargaDatosManifiesto. It is text, not a number, because
// that column is declared as text in the data sets.
const QString kVersionActual = QStringLiteral("0");

// One column in the tables of CreaDatos. The Texto fields there give a length; integers, dates and
// floats leave it at 0.
struct Campo {
    const char* nombre;
    TipoCampo tipo;
    int longitud = 0;
};

// Creates a data set whose fields follow the order of the list. The caller owns the result.
std::unique_ptr<TDataSetInforme> datos(const char* nombre, std::initializer_list<Campo> campos) {
    auto d = std::make_unique<TDataSetInforme>(QString::fromLatin1(nombre));
    for (const Campo& c : campos)
        d->AgregaCampo(QString::fromLatin1(c.nombre), c.tipo, c.longitud);
    return d;
}

// The current row of the query into a new posted row: every column the data set holds (by name);
// a field the query lacks stays empty. A value that does not fit its field stops the copy.
void copiaFila(TQBXQuery& q, TDataSetInforme& d) {
    d.Append();
    for (int i = 0; i < q.FieldCount(); ++i) {
        const TQBXField f = q.Fields(i);
        const qbx::informes::TCampoInforme* campo = d.Campo(f.FieldName());
        // Columns unknown to the data set are passed over, which lets the queries use SELECT * on
        // wider tables. A calculated field is skipped even if the query has a column of that name,
        // since its value comes from its own function.
        if (!campo || campo->esCalculado())
            continue;
        if (!d.AsignaValor(campo->nombre, f.Value())) {
            // The row opened by Append is cancelled before the throw, so the half-filled record is
            // not left pending in the data set.
            d.Cancel();
            throw qbx::Error(QStringLiteral("Error al copiar el campo %1 (%2).").arg(campo->nombre, d.Nombre()));
        }
    }
    d.Post();
}

// Appends the rows in the order the query returns them, so the ORDER BY of the query decides the
// order in the data set. Eof is tested before the first copy, so an empty result adds no row. An
// error in copiaFila ends the loop and goes up to the caller.
void copiaFilas(TQBXQuery& q, TDataSetInforme& d) {
    q.Open();
    while (!q.Eof()) {
        copiaFila(q, d);
        q.Next();
    }
    q.Close();
}

// A date of the database as the forms print it; no date, and the empty date 30/12/1899 that
// stands for none, print nothing.
QString textoFecha(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid())
        return {};
    const QDateTime fecha = valor.toDateTime();
    if (!fecha.isValid() || qbx::fromQDateTime(fecha) == 0)
        return {};
    const QChar s = qbx::formatSettings().dateSeparator;
    // MM must stay in capitals, because Qt reads mm as minutes. With / as separator the pattern
    // becomes dd/MM/yyyy, and 5 March 2024 prints as 05/03/2024. The time of day is dropped.
    return fecha.toString(QStringLiteral("dd%1MM%1yyyy").arg(s));
}

// Formats a number with the given pattern. Null is tested apart from ok because a null variant of
// a numeric type can convert to 0 and would then print as a real zero. Text that is not a number
// also gives an empty result.
QString textoNumero(const QVariant& valor, QStringView patron) {
    bool ok = false;
    const double v = valor.toDouble(&ok);
    return valor.isNull() || !ok ? QString() : qbx::formatFloat(patron, v);
}

} // namespace

// AOwner becomes the Qt parent, so it deletes this object with itself, and it is also the parent
// window for the previews and dialogs.
TdmReportesMan::TdmReportesMan(QWidget* AOwner, TdmPluvexDat& ADat, TdmPluvexMan& AMan, TdmReferencias& ARefs,
                               TdmGlobales& AGlobales)
    : QObject(AOwner), FOwner(AOwner), FDat(ADat), FMan(AMan), FRefs(ARefs), FGlobales(AGlobales) {
    // Must come first: the registrations below pass the raw pointers of the data sets, which are
    // still null until CreaDatos has run.
    CreaDatos();

    frxReportMan = std::make_unique<TInforme>(qbx::impresion::DefinicionReportMan());
    frxReportMan2 = std::make_unique<TInforme>(qbx::impresion::DefinicionReportMan2());
    // Both manifest reports share the same four data sets, so one load serves either of them. The
    // registered names are also the same for both, which means the second report knows the header
    // data as frxReportMan too.
    for (TInforme* r : {frxReportMan.get(), frxReportMan2.get()}) {
        r->RegistraDatos(cdsDatMan.get(), QStringLiteral("frxReportMan"));
        r->RegistraDatos(cdsDatManT.get(), QStringLiteral("frxReportManT"));
        r->RegistraDatos(cdsDatManL.get(), QStringLiteral("frxReportManL"));
        r->RegistraDatos(cdsDatManC.get(), QStringLiteral("frxReportManC"));
        RegistraFormatos(*r);
    }
    frxListadoMan = std::make_unique<TInforme>(qbx::impresion::DefinicionListadoMan());
    frxListadoMan->RegistraDatos(cdsListadoMan.get(), QStringLiteral("Manifiestos"));
    RegistraFormatos(*frxListadoMan);
}

// Defined here, where the report and data set types are complete, as deleting them through
// unique_ptr requires.
TdmReportesMan::~TdmReportesMan() = default;

// Creates the data sets, their calculated fields and their links. Field names must match the
// column names of the queries, because copiaFila pairs them by name and a mismatch just leaves the
// field empty.
void TdmReportesMan::CreaDatos() {
    using enum TipoCampo;
    cdsDatMan = datos("cdsDatMan", {{"ANIOID", Entero},
                                    {"NROID", Entero},
                                    {"IDSOLICITUD", Texto, 17},
                                    {"IDENTIFICADOR", Texto, 50},
                                    {"TIPOMANIFIESTO", Texto, 10},
                                    {"IDDECLARANTE", Entero},
                                    {"ADUANA", Texto, 10},
                                    {"REFEXTERNA", Texto, 50},
                                    {"TRANSPORTISTA", Texto, 50},
                                    {"FARVSALTRN", FechaHora},
                                    {"PAISTRN", Texto, 5},
                                    {"MATRICULATRN", Texto, 30},
                                    {"NROVUELOTRN", Texto, 30},
                                    {"NOMMEDIOTRN", Texto, 50},
                                    {"PAISPARTIDATRN", Texto, 5},
                                    {"PAISPROCEDENCIATRN", Texto, 5},
                                    {"PAISDESTINOTRN", Texto, 5},
                                    {"AGENTENAVEGACION", Texto, 50},
                                    {"LUGAREXPEDICION", Texto, 50},
                                    {"FEXPEDICION", FechaHora},
                                    {"INDDESCONSOLIDACION", Texto, 5},
                                    {"MANCONSOLIDADO", Texto, 30},
                                    {"TITULOCONSOLIDADO", Texto, 30},
                                    {"FDESCONSOLIDACION", FechaHora},
                                    {"TIPOUNIDADTRN", Texto, 5},
                                    {"MODELOTRN", Texto, 30},
                                    {"MARCATRN", Texto, 30},
                                    {"MATRICULAREM", Texto, 30},
                                    {"COMENTARIO", Texto, 2000},
                                    {"FALTA", FechaHora},
                                    {"ESTATUS", Entero},
                                    {"FMODIFICA", FechaHora},
                                    {"TIPOMAN", Texto, 1},
                                    {"IDREGISTRO", Texto, 30},
                                    {"FREGISTRO", FechaHora},
                                    {"FPRESENTACION", FechaHora},
                                    {"DESGLOSECOURIER", Texto, 5},
                                    {"OBSERVACIONES", Texto, 500}});
    // Makes the function of a calculated field: it reads the code in column campo of the current
    // row and returns its description. The raw pointers campo and tipo are kept in the result, so
    // they must be string literals or live as long. The innermost lambda refers to the local
    // codigo and is valid just during the call to Descripcion.
    const auto descripcion = [this](const char* campo, const char* tipo, auto busca) {
        return [this, campo, tipo, busca](const TDataSetInforme& d) -> QVariant {
            const QString codigo = d.Valor(QString::fromLatin1(campo)).toString();
            return Descripcion(tipo, codigo, [&] { return busca(codigo); });
        };
    };
    // Shared by the four country fields. They also share the kind PAIS, so a given code is asked
    // for under the same kind and code whichever column it comes from.
    const auto pais = [this](const QString& c) { return FRefs.BuscaDescPais(c); };
    // The customs text is shortened inside the lookup, so FDescripciones is given the shortened
    // form and not the raw description.
    cdsDatMan->AgregaCampoCalculado(
        QStringLiteral("DESCADUANA"), Texto,
        descripcion("ADUANA", "ADUANA",
                    [this](const QString& c) { return FGlobales.EliminaAduanaFromDesc(FRefs.BuscaDescAduana(c)); }),
        100);
    cdsDatMan->AgregaCampoCalculado(QStringLiteral("DESCPAISTRN"), Texto, descripcion("PAISTRN", "PAIS", pais), 100);
    cdsDatMan->AgregaCampoCalculado(QStringLiteral("DESCPAISPROC"), Texto,
                                    descripcion("PAISPROCEDENCIATRN", "PAIS", pais), 100);
    cdsDatMan->AgregaCampoCalculado(QStringLiteral("DESCPAISDES"), Texto, descripcion("PAISDESTINOTRN", "PAIS", pais),
                                    100);
    cdsDatMan->AgregaCampoCalculado(QStringLiteral("DESCPAISPAR"), Texto, descripcion("PAISPARTIDATRN", "PAIS", pais),
                                    100);

    cdsDatManT = datos("cdsDatManT", {{"ANIOID", Entero},
                                      {"NROID", Entero},
                                      {"TITID", Entero},
                                      {"PREFIJO", Texto, 10},
                                      {"NROTITULO", Texto, 30},
                                      {"FEMBARQUE", FechaHora},
                                      {"INDCONSOLIDADO", Texto, 5},
                                      {"NOMEXPEDIDOR", Texto, 100},
                                      {"NOMCONSIGNATARIO", Texto, 100},
                                      {"ANOTIFICAR", Texto, 50},
                                      {"INDFRACCIONADO", Texto, 5},
                                      {"MANFRACCIONADO", Texto, 50},
                                      {"RUCEXPORTADOR", Texto, 20},
                                      {"COMENTARIO", Texto, 2000},
                                      {"DECLARACIONEXPO", Texto, 30},
                                      {"IMPORTEFLETE", Flotante},
                                      {"IMPORTEOGASTOS", Flotante},
                                      {"VALORFOB", Flotante},
                                      {"INDTRANSBORDO", Texto, 5},
                                      {"INDMASTERCOU", Texto, 5},
                                      {"CATEGORIACOU", Texto, 10},
                                      {"IMPORTESEGUROCOU", Flotante},
                                      {"ESTATUS", Entero},
                                      {"IDSOLICITUD", Texto, 17},
                                      {"INDTRANSITO", Texto, 1},
                                      {"RTNINFORMAR", Texto, 20},
                                      {"INDULTFRACCION", Texto, 1},
                                      {"INDULTIMAFRACCION", Texto, 1}});
    // The field is wider than its source of 100 characters because it may hold the id, a line
    // break and a name: 14 + 2 leaves 234 of the 250 for the name.
    cdsDatManT->AgregaCampoCalculado(
        QStringLiteral("NOMCONSIGNATARIO2"), Texto,
        [this](const TDataSetInforme& d) -> QVariant {
            return NomConsignatario2(d.Valor(QStringLiteral("NOMCONSIGNATARIO")).toString());
        },
        250);

    cdsDatManL = datos("cdsDatManL", {{"ANIOID", Entero},
                                      {"NROID", Entero},
                                      {"TITID", Entero},
                                      {"NROLINEA", Entero},
                                      {"MARCAS", Texto, 500},
                                      {"CLASEBULTO", Texto, 10},
                                      {"CANTIDAD", Entero},
                                      {"CANTIDADPARCIAL", Entero},
                                      {"DESCRIPCION", Texto, 4000},
                                      {"ESTADOMERCANCIA", Texto, 10},
                                      {"MANIPULEOESP", Texto, 10},
                                      {"PESOBRUTO", Flotante},
                                      {"UNIDADPESO", Texto, 10},
                                      {"VOLUMEN", Flotante},
                                      {"COMENTARIO", Texto, 2000},
                                      {"IDSOLICITUD", Texto, 17}});
    cdsDatManL->AgregaCampoCalculado(
        QStringLiteral("DES_UNIDADPESO"), Texto,
        descripcion("UNIDADPESO", "UNIDADPESO",
                    [this](const QString& c) { return FRefs.BuscaDescUnidadPeso(c, true); }),
        50);
    // The kind passed here names the catalogue, EMBALAJE, and need not match the column,
    // CLASEBULTO.
    cdsDatManL->AgregaCampoCalculado(
        QStringLiteral("DESC_CLASEBULTO"), Texto,
        descripcion("CLASEBULTO", "EMBALAJE", [this](const QString& c) { return FRefs.BuscaDescEmbalaje(c); }), 100);
    cdsDatManL->AgregaCampoCalculado(
        QStringLiteral("DESC_ESTADO"), Texto,
        descripcion("ESTADOMERCANCIA", "ESTADO",
                    [this](const QString& c) { return FRefs.BuscaDescEstadoMercancia(c); }),
        100);
    cdsDatManL->AgregaCampoCalculado(
        QStringLiteral("DSC_MANESPECIAL"), Texto,
        descripcion("MANIPULEOESP", "MANESPECIAL", [this](const QString& c) { return FRefs.BuscaDescManEspecial(c); }),
        100);
    // The same list serves as master and detail key because the columns have equal names on both
    // sides. TITID alone would not do, since the key of a title includes the year and number of
    // its manifest.
    const QStringList claveTitulo{QStringLiteral("ANIOID"), QStringLiteral("NROID"), QStringLiteral("TITID")};
    // Ties the goods lines to the current title: with the title 2024, 15, 2 the matching lines are
    // those with the same three values. cdsDatManT must already exist here, as its pointer is
    // handed over.
    cdsDatManL->AsignaMaestro(cdsDatManT.get(), claveTitulo, claveTitulo);

    cdsDatManC = datos("cdsDatManC", {{"ANIOID", Entero},
                                      {"NROID", Entero},
                                      {"TITID", Entero},
                                      {"NROCONTENEDOR", Texto, 20},
                                      {"INDVACIO", Texto, 5},
                                      {"DIMENSIONES", Texto, 10},
                                      {"TIPOCARGA", Texto, 10},
                                      {"NROPRECINTO", Texto, 80},
                                      {"IDSOLICITUD", Texto, 17},
                                      {"CONTID", Entero}});
    // Containers hang from the title, as the goods lines do, and not from a goods line; their
    // columns include no line number.
    cdsDatManC->AsignaMaestro(cdsDatManT.get(), claveTitulo, claveTitulo);

    // This set has no calculated fields and no master, so customs offices and countries appear as
    // the codes the query returns.
    cdsListadoMan = datos("cdsListadoMan", {{"ANIOID", Entero},
                                            {"NROID", Entero},
                                            {"FMODIFICA", FechaHora},
                                            {"ESTATUS", Entero},
                                            {"OBSERVACIONES", Texto, 500},
                                            {"NOMUSRWIN", Texto, 50},
                                            {"ADUANA", Texto, 10},
                                            {"TIPOMANIFIESTO", Texto, 10},
                                            {"PAISDESTINOTRN", Texto, 5},
                                            {"PAISPROCEDENCIATRN", Texto, 5},
                                            {"FARVSALTRN", FechaHora},
                                            {"REFEXTERNA", Texto, 50},
                                            {"IDDECLARANTE", Entero},
                                            {"FREGISTRO", FechaHora},
                                            {"IDREGISTRO", Texto, 30},
                                            {"PAISPARTIDATRN", Texto, 5},
                                            {"FPRESENTACION", FechaHora}});
}

// Gives a report the named formats that turn values into text. It is called for all three reports
// in the constructor, so a format added here is available to each of them.
void TdmReportesMan::RegistraFormatos(TInforme& Reporte) const {
    Reporte.RegistraFormato(QStringLiteral("Fecha"), textoFecha);
    Reporte.RegistraFormato(QStringLiteral("Importe"),
                            [](const QVariant& v) { return textoNumero(v, u"##,###,###,##0.00"); });
    // Weights keep two fixed decimals and up to two more when present: 1.5 gives two decimals, as
    // in Importe, while 1.2345 keeps all four here and is rounded to two there.
    Reporte.RegistraFormato(QStringLiteral("Peso"),
                            [](const QVariant& v) { return textoNumero(v, u"##,###,###,##0.00##"); });
}

// Common path for code lookups. The kind goes along with the code because two catalogues may use
// the same code for different things. The search is passed as a function, not run here, so
// FDescripciones decides when to call it.
QString TdmReportesMan::Descripcion(const char* tipo, const QString& codigo,
                                    const std::function<QString()>& busca) const {
    return FDescripciones.Busca(QLatin1String(tipo), codigo, busca);
}

// A consignee stored as a tax id (14 characters) of a known importer prints as the id with the
// name under it.
QString TdmReportesMan::NomConsignatario2(const QString& valor) const {
    // Just the length is tested, not the characters, so a plain name that happens to have 14
    // characters is looked up as well. It then prints unchanged if the lookup does not know it.
    if (valor.size() != 14)
        return valor;
    const QString nombre =
        Descripcion("IMEX", valor, [&] { return FRefs.BuscaDescExportador(valor, QStringLiteral("IMEX")); });
    // This text is taken as the sign that the id was not found. The comparison is exact, so it has
    // to stay equal to what the lookup returns in that case.
    if (nombre == QLatin1String("NO DEFINIDO"))
        return valor;
    return valor + QLatin1String("\r\n") + nombre;
}

// Fills the four manifest data sets for one year and number. The values are bound as parameters,
// while the table and order texts are pasted into the SQL and so must be fixed literals, as they
// are below.
void TdmReportesMan::CargaDatosManifiesto(int AnioId, int NroId) {
    const auto consulta = [&](const char* tabla, const char* orden) {
        QString sql = QStringLiteral("SELECT * FROM %1 WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                     "IDSOLICITUD = :IDSOLICITUD")
                          .arg(QLatin1String(tabla));
        // The order matters because rows are appended as they are read. The header passes null and
        // gets no ORDER BY.
        if (orden)
            sql += QStringLiteral(" ORDER BY ") + QLatin1String(orden);
        auto q = FDat.CreateQuery(sql);
        q->ParamByName(QStringLiteral("ANIOID")).setAsInteger(AnioId);
        q->ParamByName(QStringLiteral("NROID")).setAsInteger(NroId);
        q->ParamByName(QStringLiteral("IDSOLICITUD")).setAsString(kVersionActual);
        return q;
    };
    // The query returned by consulta is a temporary that lives until the end of its statement, so
    // it outlasts the copy that uses it.
    copiaFilas(*consulta("DATMAN", nullptr), *cdsDatMan);
    copiaFilas(*consulta("DATMANT", "TITID"), *cdsDatManT);
    copiaFilas(*consulta("DATMANL", "TITID, NROLINEA"), *cdsDatManL);
    copiaFilas(*consulta("DATMANC", "TITID, CONTID"), *cdsDatManC);
}

// Has to run after CargaDatosManifiesto, as it reads the header row from cdsDatMan. All three
// variables are assigned even when there is no header or no registration, so the report finds them
// defined in any case.
void TdmReportesMan::AsignaVariablesManifiesto(TInforme& Reporte, const std::optional<TRegistroMan>& Registro) {
    // Copying rows moves the cursor, so it is put back on the first one before reading. If Eof
    // holds right after First, the set is empty and the header fields must not be read.
    cdsDatMan->First();
    const bool hayCabecera = !cdsDatMan->Eof();
    const QString tipo = hayCabecera ? cdsDatMan->Valor(QStringLiteral("TIPOMANIFIESTO")).toString() : QString();
    // The report's variables are values, not expressions: the texts go in as they are.
    Reporte.AsignaVariable(QStringLiteral("TITULOREPORTE"), FRefs.BuscaDescTipoManifiesto(tipo).toUpper());
    Reporte.AsignaVariable(QStringLiteral("NROREGISTRO"), Registro ? Registro->IdManifiesto : QString());
    // True just for the exact text S. The test of hayCabecera comes first so that Valor is not
    // called without a row.
    Reporte.AsignaVariable(QStringLiteral("DESCONSOLIDACION"),
                           hayCabecera && cdsDatMan->Valor(QStringLiteral("INDDESCONSOLIDACION")).toString() ==
                                              QLatin1String("S"));
}

// Loads and previews one manifest. Reporte should be one of the two manifest reports of this
// object, because the data goes into the sets registered with them; the listing report is not
// connected to those sets.
void TdmReportesMan::ShowReporteManifiesto(int AnioId, int NroId, TInforme& Reporte) {
    try {
        const std::optional<TRegistroMan> registro = FMan.ObtieneRegPresMan(AnioId, NroId, QStringLiteral("R"));
        // This scoped object lives until the end of the try block, so it covers the four queries
        // and the preview call. If something throws, it is destroyed before the handler shows the
        // message.
        TdmPluvexDat::Lectura lectura(FDat);
        CargaDatosManifiesto(AnioId, NroId);
        AsignaVariablesManifiesto(Reporte, registro);
        qbx::informes::MuestraVistaPrevia(Reporte, {}, FOwner);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), FOwner);
    }
}

// Asks how to print the listing and keeps the choices in frxListadoMan. It returns false on
// cancel, with the report untouched. ShowReporteListadoMan does not ask by itself, so this has to
// be called before it for the choices to apply.
bool TdmReportesMan::PideOpcionesListadoMan() {
    TfrmTipoPrinter dialogo(FOwner, true, frxListadoMan->Nombre());
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    // Assigned for both answers, so a dot matrix choice from an earlier run is switched off when
    // the user now picks another printer type.
    frxListadoMan->AsignaMatrizPuntos(dialogo.EsMatricial());
    if (dialogo.UsaPlantilla())
        frxListadoMan->UsaPlantilla(dialogo.ArchivoPlantilla());
    return true;
}

// Runs the caller's query and previews the result. Columns with no field of the same name in
// cdsListadoMan are ignored. Unlike ShowReporteManifiesto it catches nothing, so errors from the
// query or the copy reach the caller.
void TdmReportesMan::ShowReporteListadoMan(const qbx::localdb::ConsultaEstructurada& Consulta) {
    copiaFilas(*Consulta.CreaQuery(FDat), *cdsListadoMan);
    qbx::informes::MuestraVistaPrevia(*frxListadoMan, {}, FOwner);
}

// Previews the first manifest report with whatever the data sets and variables hold at that
// moment; it neither loads rows nor assigns variables.
void TdmReportesMan::ShowReportDatMan() {
    qbx::informes::MuestraVistaPrevia(*frxReportMan, {}, FOwner);
}

void TdmReportesMan::ShowReporteDTI(int, int, bool, bool) {}
void TdmReportesMan::ShowReporteDTI2(int, int, bool, bool) {}
void TdmReportesMan::ExportaPDFReporteDTI(int, int, const QString&) {}
void TdmReportesMan::DesignReporteDTI() {}
void TdmReportesMan::ExportaPDFReporteManifiesto(int, int, const QString&) {}
