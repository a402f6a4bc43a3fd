/*
 * Describes the four document lists as constant tables: the store table and its columns, the
 * display columns with their titles, widths and sort fields, and the functions that work on a row.
 * For a list read from the store, a reader turns the current query record into a TFila holding one
 * item of the list's own kind, and the column lambdas later turn that row into text, looking up
 * names through ITextosLista. Readers fetch fields by position, so the order of columnasSql and
 * the indexes in the matching reader must change together. Transits have no reader, and their rows
 * carry a dti item instead. DescripcionLista is the way in from outside.
 */
#include "qbx_descripcionlistas.h"

#include "QBXQuery.h"
#include "dm_Globales.h"
#include "qbx_datetime.h"
#include "qbx_numbers.h"

#include <cmath>

// The descriptions name only the fields that differ from their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace qbx::mainwindow {

namespace {

// The window colour (clWindow) as a Windows system colour value.
constexpr qint32 kColorVentana = qint32(0xFF000005u);
// The text nombreDe answers for a code it has no name for. nombreRtn and importadorDec compare
// against it exactly, so a change of wording on either side would make unknown codes appear under
// this text instead of "NO EXISTE".
const QString kNoDefinido = QStringLiteral("NO DEFINIDO");

// A null field becomes 0.0, the zero TDateTime, so the readers can store a date without testing
// for null themselves.
TDateTime fecha(TQBXQuery& qr, int i) {
    const TQBXField c = qr.Fields(i);
    return c.IsNull() ? 0.0 : qbx::fromQDateTime(c.AsDateTime());
}

QString sinAduana(ITextosLista& t, const QString& desc) {
    return t.globales().EliminaAduanaFromDesc(desc);
}

// The declarant's number goes straight after the office text with no space: a cleaned description
// "CENTRAL" and declarant 12 give "CENTRAL(12)".
QString aduanaUsuario(ITextosLista& t, const QString& aduana, qint32 declarante) {
    return sinAduana(t, t.aduana(aduana)) + QStringLiteral("(%1)").arg(declarante);
}

// An unknown code stays visible: "0801" without a name gives "0801 - NO EXISTE", while a known one
// gives the name alone, without the code.
QString nombreRtn(ITextosLista& t, const QString& rtn) {
    const QString n = t.nombreDe(rtn);
    return n == kNoDefinido ? rtn + QStringLiteral(" - NO EXISTE") : n;
}

// A declaration's importer: grouped by importer, a group's rows show the provider or destination
// only (the header names the importer).
QString importadorDec(ITextosLista& t, const TFila& f, int grupoId) {
    const TItemListaDec& r = *f.dec;
    // Both conditions are needed: with grouping on, rows in group 0 still get the full text,
    // because that group is not headed by an importer.
    if (t.agrupaPorImportador(TipoLista::Declaraciones) && grupoId != 0)
        return f.nomDestProv;
    // Without an importer code the cell stays empty, even if the row has a provider or destination
    // name.
    if (r.rucImpoExpo.isEmpty())
        return {};
    QString texto = t.nombreDe(r.rucImpoExpo);
    if (texto == kNoDefinido)
        texto = r.rucImpoExpo + QStringLiteral(" - NO EXISTE");
    // The provider or destination is added to known and unknown importers alike: "ACME" with
    // "NORTE" gives "ACME(NORTE)", and an unknown code "0801" gives "0801 - NO EXISTE(NORTE)".
    if (!f.nomDestProv.isEmpty())
        texto += QStringLiteral("(") + f.nomDestProv + QStringLiteral(")");
    return texto;
}

// ---- declarations ----

std::unique_ptr<TFila> leeDec(TQBXQuery& qr, bool) {
    // Field numbers below are positions in kDeclaraciones.columnasSql, counted from 0: 2 is
    // FMODIFICA and 18 is ESTATUS. Inserting a column in the middle of that list shifts every
    // later index here; a column added at the end does not. The last one, RUCEMPRESA at 19, is
    // selected but not copied into the row.
    auto f = std::make_unique<TFila>();
    auto r = std::make_unique<TItemListaDec>();
    r->Color = kColorVentana;
    r->AnioId = qr.Fields(0).AsInteger();
    r->NroId = qr.Fields(1).AsInteger();
    r->FechaAlta = fecha(qr, 2);
    r->Observaciones = qr.Fields(3).AsString();
    // Trimmed and put in upper case, so the same Windows user stored with other casing or padding
    // gives one and the same name.
    r->NomUsuario = qr.Fields(4).AsString().trimmed().toUpper();
    r->Aduana = qr.Fields(5).AsString();
    r->IdDeclarante = qr.Fields(6).AsInteger();
    r->Regimen = qr.Fields(7).AsString();
    r->rucImpoExpo = qr.Fields(8).AsString();
    // The registration number and, further down, the provider or destination name are kept on the
    // row itself, not in the declaration item; the column lambdas read them from there.
    f->idRegistro = qr.Fields(9).AsString();
    r->nroPreimpreso = qr.Fields(10).AsString();
    r->CantItem = qr.Fields(11).AsInteger();
    // The total is not stored but added up from fields 12 to 16: invoice, freight, insurance,
    // other expenses and storage. Amounts of 1000, 100, 10, 5 and 0 give 1115, which the "Total
    // CIF" column shows with two decimals.
    r->ValorTotal = qr.Fields(12).AsFloat() + qr.Fields(13).AsFloat() + qr.Fields(14).AsFloat() +
                    qr.Fields(15).AsFloat() + qr.Fields(16).AsFloat();
    f->nomDestProv = qr.Fields(17).AsString();
    r->Estatus = qr.Fields(18).AsInteger();
    // The item is filled first and then handed over, so the row owns it from here and r is empty
    // afterwards. The declaration lambdas dereference f.dec without a test and rely on this.
    f->dec = std::move(r);
    return f;
}

// The column list feeds leeDec by position, while the display columns below are free to follow
// another order. A display column without an orden names no sort field, as with the total, which
// is computed and has no single database column behind it.
const TDescripcionLista kDeclaraciones = {
    .tipo = TipoLista::Declaraciones,
    .nombre = "lvDeclaraciones",
    .guardaAnchos = true,
    .variasFilas = true,
    .pistas = true,
    .tabla = "DATDEC",
    .columnasSql = {"ANIOID",         "NROID",           "FMODIFICA",    "OBSERVACIONES", "NOMUSRWIN",
                    "ADUANA",         "IDDECLARANTE",    "REGIMEN",      "RUCIMPOEXPO",   "IDREGISTRADA",
                    "REFEXTERNA",     "CANITEMS",        "TOTALFACTURA", "TOTALFLETE",    "TOTALSEGURO",
                    "IMPORTEOGASTOS", "TOTALALMACENAJE", "NOMDESTPROV",  "ESTATUS",       "RUCEMPRESA"},
    .columnaFecha = "FMODIFICA",
    .columnaTipo = "TIPODEC",
    .columnaImportador = "RUCIMPOEXPO",
    .indiceImportadorFecha = true,
    .porUsuario = true,
    .reciente = "Reciente...",
    .primerGrupo = 0,
    .columnas =
        {
            {.titulo = "Aduana(Usuario)",
             .ancho = 180,
             .orden = "ADUANA",
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString {
                 return aduanaUsuario(t, f.dec->Aduana, f.dec->IdDeclarante);
             }},
            {.titulo = "Régimen",
             .ancho = 200,
             .orden = "REGIMEN",
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString {
                 // The code stays in front of its description, so a regime is still recognisable
                 // when the lookup has no useful text for it.
                 return f.dec->Regimen + QStringLiteral(" - ") + t.regimen(f.dec->Regimen);
             }},
            {.titulo = "Importador/Expotador(Prov/Dest)", .ancho = 350, .orden = "RUCIMPOEXPO", .texto = importadorDec},
            {.titulo = "Fecha de Alta/Mod.",
             .ancho = 120,
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString {
                 return t.globales().FormateaFechaHora(f.dec->FechaAlta);
             }},
            {.titulo = "Preimpreso",
             .ancho = 120,
             .orden = "REFEXTERNA",
             .texto = [](ITextosLista&, const TFila& f, int) -> QString { return f.dec->nroPreimpreso; }},
            {.titulo = "Registro",
             .ancho = 120,
             .texto = [](ITextosLista&, const TFila& f, int) -> QString { return f.idRegistro; }},
            {.titulo = "Items",
             .ancho = -1,
             .texto = [](ITextosLista&, const TFila& f, int) -> QString { return TextoEntero(f.dec->CantItem); }},
            {.titulo = "Total CIF",
             .ancho = 90,
             .texto = [](ITextosLista&, const TFila& f, int) -> QString {
                 return TextoDosDecimales(f.dec->ValorTotal);
             }},
            {.titulo = "Situación",
             .ancho = 130,
             .orden = "ESTATUS",
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString {
                 return t.globales().ObtieneDescripcionEstatus(f.dec->Estatus);
             }},
            {.titulo = "Usuario Windows",
             .ancho = 180,
             .orden = "NOMUSRWIN",
             .texto = [](ITextosLista&, const TFila& f, int) -> QString { return f.dec->NomUsuario; }},
        },
    .lee = leeDec,
    .rtn = [](const TFila& f) { return f.dec->rucImpoExpo; },
    .busca =
        [](ITextosLista& t, const TFila& f, bool conImportador) {
            // The results are dropped on purpose: these are the same lookups the column texts make
            // for this row. The importer's name is asked for only when the caller wants it and the
            // code is not empty, in line with importadorDec, which looks up no name for an empty
            // code.
            t.aduana(f.dec->Aduana);
            t.regimen(f.dec->Regimen);
            if (conImportador && !f.dec->rucImpoExpo.isEmpty())
                t.nombreDe(f.dec->rucImpoExpo);
        },
};

// ---- value declarations ----

std::unique_ptr<TFila> leeDecVal(TQBXQuery& qr, bool) {
    // Positions refer to kDecValor.columnasSql. Several selected columns are skipped, among them
    // both customs offices at 6 and 7 and the declaration at 9, so the indexes jump and must not
    // be renumbered as a plain sequence.
    auto f = std::make_unique<TFila>();
    auto r = std::make_unique<TItemListaDecVal>();
    r->AnioId = qr.Fields(0).AsInteger();
    r->NroId = qr.Fields(1).AsInteger();
    r->NomUsuario = qr.Fields(2).AsString().trimmed().toUpper();
    r->FechaAlta = fecha(qr, 3);
    r->Estatus = qr.Fields(4).AsInteger();
    r->Observaciones = qr.Fields(5).AsString();
    f->preImpreso = qr.Fields(8).AsString();
    // The importer's code comes from the RTNAGENTE column, which is also the list's
    // columnaImportador, so the displayed importer and the importer column agree.
    r->rtnImportador = qr.Fields(10).AsString();
    // IdDva is filled from IDREGISTRADA; the reference column below combines it with the
    // preprinted number.
    r->IdDva = qr.Fields(12).AsString();
    f->decVal = std::move(r);
    return f;
}

// Its header clicks sort through the declaration commands' own table of fields, not by these columns.
const TDescripcionLista kDecValor = {
    .tipo = TipoLista::DecValor,
    .nombre = "lvDecValor",
    .guardaAnchos = true,
    .tabla = "DECVAL",
    .columnasSql = {"ANIOID", "NROID", "NOMUSRWIN", "FECHAALTA", "ESTATUS", "OBSERVACIONES", "ADUANAINGRESO",
                    "ADUANADESPACHO", "PREIMPRESO", "DECLARACION", "RTNAGENTE", "IDDECLARANTE", "IDREGISTRADA",
                    "NOMDECLARANTE", "LUGARDEC"},
    .columnaFecha = "FECHAALTA",
    .columnaImportador = "RTNAGENTE",
    .reciente = "Reciente...",
    .primerGrupo = 0,
    .columnas =
        {
            {.titulo = "RTN",
             .ancho = 120,
             .texto = [](ITextosLista&, const TFila& f, int) -> QString { return f.decVal->rtnImportador; }},
            {.titulo = "Importador",
             .ancho = 300,
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString {
                 // Shares its code with the RTN column beside it: an unknown importer shows the
                 // code in both, here with " - NO EXISTE" added.
                 return nombreRtn(t, f.decVal->rtnImportador);
             }},
            {.titulo = "Refrencia",
             .ancho = 180,
             .texto = [](ITextosLista&, const TFila& f, int) -> QString {
                 const QString& dva = f.decVal->IdDva;
                 // The two numbers are joined only when both exist: preprinted "A1" and
                 // registration "77" give "A1(77)", "A1" alone stays "A1", and "77" alone stays
                 // "77" without brackets. With neither, the cell is empty.
                 if (dva.isEmpty())
                     return f.preImpreso;
                 if (f.preImpreso.isEmpty())
                     return dva;
                 return f.preImpreso + QStringLiteral("(") + dva + QStringLiteral(")");
             }},
            {.titulo = "Fecha de Alta/Mod.",
             .ancho = 120,
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString {
                 return t.globales().FormateaFechaHora(f.decVal->FechaAlta);
             }},
            {.titulo = "Usuario Windows",
             .ancho = 200,
             .texto = [](ITextosLista&, const TFila& f, int) -> QString { return f.decVal->NomUsuario; }},
        },
    .otrosOrdenes = {"ADUANAINGRESO", "ADUANADESPACHO", "PREIMPRESO", "DECLARACION", "NOMUSRWIN"},
    .lee = leeDecVal,
    .rtn = [](const TFila& f) { return f.decVal->rtnImportador; },
    .busca = [](ITextosLista& t, const TFila& f, bool) { t.nombreDe(f.decVal->rtnImportador); },
};

// ---- manifests ----

std::unique_ptr<TFila> leeMan(TQBXQuery& qr, bool conTitulos) {
    // Positions refer to kManifiestos.columnasSql, where 13 to 15 (registration date, presentation
    // date and country of departure) are selected but not read.
    auto f = std::make_unique<TFila>();
    auto r = std::make_unique<TItemListaMan>();
    r->AnioId = qr.Fields(0).AsInteger();
    r->NroId = qr.Fields(1).AsInteger();
    r->FechaAlta = fecha(qr, 2);
    r->Estatus = qr.Fields(3).AsInteger();
    r->Observaciones = qr.Fields(4).AsString();
    r->NomUsuario = qr.Fields(5).AsString();
    r->Aduana = qr.Fields(6).AsString();
    r->Tipo = qr.Fields(7).AsString();
    r->OrigenDest = qr.Fields(8).AsString();
    f->paisProc = qr.Fields(9).AsString();
    // The destination country is kept twice, in the item for the "Origen/Destino" column and on
    // the row as paisDst. It is copied from the item just filled from field 8, so that assignment
    // has to come first.
    f->paisDst = r->OrigenDest;
    r->FechaSalida = fecha(qr, 10);
    r->refExterna = qr.Fields(11).AsString();
    r->IdDeclarante = qr.Fields(12).AsInteger();
    r->IdRegistro = qr.Fields(16).AsString();
    // The column list ends at index 16, so the title count at 17 exists only when the query adds
    // it, and the flag tells whether it did. Without it the field must not be touched, and
    // NroTitulos keeps its initial value.
    if (conTitulos)
        r->NroTitulos = qr.Fields(17).AsInteger();
    f->man = std::move(r);
    return f;
}

// The only list here with cuentaTitulos set, which goes with the extra field leeMan reads after
// the listed columns. Its rtn is null because a manifest row holds no importer code, so code that
// works on any list has to test the pointer before calling it.
const TDescripcionLista kManifiestos = {
    .tipo = TipoLista::Manifiestos,
    .nombre = "lvManifiestos",
    .guardaAnchos = true,
    .tabla = "DATMAN",
    .columnasSql = {"ANIOID", "NROID", "FMODIFICA", "ESTATUS", "OBSERVACIONES", "NOMUSRWIN", "ADUANA", "TIPOMANIFIESTO",
                    "PAISDESTINOTRN", "PAISPROCEDENCIATRN", "FARVSALTRN", "REFEXTERNA", "IDDECLARANTE", "FREGISTRO",
                    "FPRESENTACION", "PAISPARTIDATRN", "IDREGISTRO"},
    .columnaFecha = "FMODIFICA",
    .columnaTipo = "TIPOMAN",
    .cuentaTitulos = true,
    .reciente = "Recientes...",
    .primerGrupo = 0,
    .columnas =
        {
            {.titulo = "Aduana(Usuario)",
             .ancho = 160,
             .orden = "ADUANA",
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString {
                 return aduanaUsuario(t, f.man->Aduana, f.man->IdDeclarante);
             }},
            {.titulo = "Tipo",
             .ancho = 250,
             .orden = "TIPOMANIFIESTO",
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString {
                 return f.man->Tipo + QStringLiteral(" - ") + t.tipoMan(f.man->Tipo);
             }},
            {.titulo = "Fecha de Alta/Mod.",
             .ancho = 120,
             .orden = "FMODIFICA",
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString {
                 return t.globales().FormateaFechaHora(f.man->FechaAlta);
             }},
            {.titulo = "Fecha Arribo/Salida",
             .ancho = 110,
             .orden = "FARVSALTRN",
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString {
                 return t.globales().FormateaFecha(false, f.man->FechaSalida);
             }},
            {.titulo = "Referencia externa",
             .ancho = 160,
             .orden = "REFEXTERNA",
             .texto = [](ITextosLista&, const TFila& f, int) -> QString { return f.man->refExterna; }},
            {.titulo = "Registro",
             .ancho = 130,
             .texto = [](ITextosLista&, const TFila& f, int) -> QString { return f.man->IdRegistro; }},
            {.titulo = "Origen/Destino",
             .ancho = 150,
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString { return t.pais(f.man->OrigenDest); }},
            {.titulo = "Cant. Titulos",
             .ancho = 80,
             .texto = [](ITextosLista&, const TFila& f, int) -> QString { return TextoEntero(f.man->NroTitulos); }},
            {.titulo = "Situación",
             .ancho = 130,
             .orden = "ESTATUS",
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString {
                 return t.globales().ObtieneDescripcionEstatus(f.man->Estatus);
             }},
            {.titulo = "Usuario Windows",
             .ancho = 200,
             .orden = "NOMUSRWIN",
             .texto = [](ITextosLista&, const TFila& f, int) -> QString { return f.man->NomUsuario; }},
        },
    .lee = leeMan,
    .rtn = nullptr,
    .busca =
        [](ITextosLista& t, const TFila& f, bool) {
            // Asks for the three descriptions the columns of this row need: office, manifest type
            // and country. The flag for importers is ignored, since there is no importer to look
            // up.
            t.aduana(f.man->Aduana);
            t.tipoMan(f.man->Tipo);
            t.pais(f.man->OrigenDest);
        },
};

// ---- transits: only the editors' rows, never read from the store ----

const TDescripcionLista kTransitos = {
    .tipo = TipoLista::Transitos,
    .nombre = "lvTransitos",
    .sombreado = true,
    .tabla = "DATDTI",
    .columnasSql = {},
    .columnaFecha = "FECHAALTA",
    .reciente = "Recientes...",
    .primerGrupo = 1,
    .columnas =
        {
            {.titulo = "NroDTI",
             .ancho = 120,
             .orden = "IDENTIFICADORDTI",
             .texto = [](ITextosLista&, const TFila& f, int) -> QString { return f.identificadorDTI; }},
            {.titulo = "Aduana Partida",
             .ancho = 150,
             .orden = "ADUANAPAR",
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString {
                 // Transit rows keep the offices, countries and departure date on the row itself,
                 // while weights, totals and status come from f.dti, which must be set before
                 // those columns are asked for their text.
                 return sinAduana(t, t.aduana(f.aduanaPar));
             }},
            {.titulo = "Aduana Destino",
             .ancho = 200,
             .orden = "ADUANADST",
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString {
                 // The destination office is looked up with aduanaFrontera, unlike the departure
                 // office, which uses aduana; the two calls are not interchangeable just because
                 // the cleaning afterwards is the same.
                 return sinAduana(t, t.aduanaFrontera(f.aduanaDst));
             }},
            {.titulo = "País procedencia",
             .ancho = 120,
             .orden = "PAISPROC",
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString { return t.pais(f.paisProc); }},
            {.titulo = "País destino",
             .ancho = 120,
             .orden = "PAISDST",
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString { return t.pais(f.paisDst); }},
            {.titulo = "Bultos",
             .ancho = 80,
             .derecha = true,
             .texto = [](ITextosLista&, const TFila& f, int) -> QString {
                 // The fraction is cut off before formatting, so 12.9 packages count as 12 and the
                 // result does not depend on how the formatter rounds.
                 return TextoEntero(std::trunc(f.dti->TotBultos));
             }},
            {.titulo = "Peso",
             .ancho = 80,
             .derecha = true,
             .texto = [](ITextosLista&, const TFila& f, int) -> QString { return TextoDosDecimales(f.dti->TotPeso); }},
            {.titulo = "Valor",
             .ancho = 100,
             .derecha = true,
             .texto = [](ITextosLista&, const TFila& f, int) -> QString { return TextoDosDecimales(f.dti->TotValor); }},
            {.titulo = "Lineas",
             .ancho = 60,
             .texto = [](ITextosLista&, const TFila& f, int) -> QString { return QString::number(f.dti->NroItems); }},
            {.titulo = "Fecha partida",
             .ancho = 90,
             .orden = "FECHADUPAR",
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString {
                 return t.globales().FormateaFecha(false, f.fechaAduPar);
             }},
            {.titulo = "Situación",
             .ancho = 130,
             .orden = "ESTATUS",
             .texto = [](ITextosLista& t, const TFila& f, int) -> QString {
                 return t.globales().ObtieneDescripcionEstatus(f.dti->Estatus);
             }},
            {.titulo = "Usuario",
             .ancho = 200,
             .orden = "NOMUSRWIN",
             .texto = [](ITextosLista&, const TFila& f, int) -> QString { return f.dti->NomUsuario; }},
        },
    .lee = nullptr,
    .rtn = nullptr,
    .busca = [](ITextosLista&, const TFila&, bool) {},
};

} // namespace

// Returns a reference to a constant that lives as long as the program, so callers may keep it. The
// lee of the transit description is null: check it before reading a list from the store.
const TDescripcionLista& DescripcionLista(TipoLista t) {
    switch (t) {
    case TipoLista::Declaraciones:
        return kDeclaraciones;
    case TipoLista::DecValor:
        return kDecValor;
    case TipoLista::Manifiestos:
        return kManifiestos;
    case TipoLista::Transitos:
        // Leaves the switch for the return below, which also gives any value outside the
        // enumeration a valid description. With no default label, a compiler that warns about
        // unhandled enumerators can point here when a list type is added.
        break;
    }
    return kTransitos;
}

// Takes a double so that integer counts and truncated amounts share one mask. The closing 0 in the
// mask asks for at least one digit, so a zero count shows as 0 and not as an empty cell.
QString TextoEntero(double v) {
    return qbx::formatFloat(u"##,###,###,##0", v);
}

// The same mask with two fixed decimals, used for money and weight: a whole amount such as 5 keeps
// its ".00" part, so the figures in a column line up in form.
QString TextoDosDecimales(double v) {
    return qbx::formatFloat(u"##,###,###,##0.00", v);
}

} // namespace qbx::mainwindow
