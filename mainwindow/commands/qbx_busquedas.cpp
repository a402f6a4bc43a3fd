/*
 * Turns search criteria into structured queries over the document tables and loads the rows of one
 * of them into its list. BusquedaDeclaraciones and BusquedaManifiestos take what the dialogs
 * collected, pick one search and hand the values to the matching builder. A builder starts from
 * the list's own selection, adds its conditions one by one and restricts the result to the user's
 * documents where the environment asks for it. The TBusqueda it returns keeps selection and order
 * apart until Sentencia joins them or EjecutaBusqueda passes both to the lists. The builders keep
 * no state between calls, so the same criteria can be turned into a search again at will.
 */
#include "qbx_busquedas.h"

#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_Referencias.h"

#include <exception>

namespace qbx::busquedas {

using qbx::localdb::Condicion;
using qbx::localdb::ConsultaEstructurada;
using qbx::localdb::Operador;
using qbx::mainwindow::TListasPrincipales;

namespace {

const QString kNomUsrWin = QStringLiteral("NOMUSRWIN");
// The year and number pair that ties a detail row (titles, registrations, liquidations, invoices)
// to its document; each Existe condition below is joined on these two columns.
const QStringList kClave = {QStringLiteral("ANIOID"), QStringLiteral("NROID")};

// NOMUSRWIN is null or the current user's.
Condicion filtroUsuario(const EntornoBusqueda& e) {
    // The null test needs its own branch: in SQL a comparison with null is never true, so equality
    // alone would lose the documents that carry no user.
    return Condicion::Alguna({Condicion::EsNula(kNomUsrWin), Condicion::Igual(kNomUsrWin, e.loginName)});
}

// With DispTodosDocs on, the statement is left untouched and other users' documents are found as
// well.
void agregaFiltroUsuario(ConsultaEstructurada& c, const EntornoBusqueda& e) {
    if (!e.DispTodosDocs)
        c.Donde(filtroUsuario(e));
}

// Searched documents only; a pending version's copy (TIPOMAN / TIPODEC "S") is never listed.
ConsultaEstructurada documentos(TipoLista t) {
    return TListasPrincipales::SeleccionLista(t);
}

// Both ends are inclusive and a value equal to the bound matches. To cover a whole last day, say
// the 14th, callers pass the 15th at 00:00. An end whose flag is off adds no condition, so its
// date may be invalid.
void agregaRango(ConsultaEstructurada& c, const QString& columna, bool usaInicio, bool usaFin, const QDateTime& inicio,
                 const QDateTime& fin) {
    if (usaInicio)
        c.Donde(Condicion::Compara(columna, Operador::MayorOIgual, inicio));
    if (usaFin)
        c.Donde(Condicion::Compara(columna, Operador::MenorOIgual, fin));
}

// One condition per word: a document must contain all of them, in whatever order, and not the
// notes text as a phrase.
void agregaPalabras(ConsultaEstructurada& c, const QStringList& palabras) {
    for (const QString& p : palabras)
        c.Donde(Condicion::Contiene(QStringLiteral("OBSERVACIONES"), p));
}

TBusqueda busqueda(TipoLista t, ConsultaEstructurada c, QList<QPair<QString, bool>> orden = {}) {
    return TBusqueda{t, std::move(c), std::move(orden)};
}

// Dates left unchecked in a dialog come through here too; the usaInicio and usaFin flags keep them
// out of the statement.
QDateTime inicioDia(const QDate& d) {
    return QDateTime(d, QTime(0, 0));
}

} // namespace

// The order is added to a copy, so seleccion stays unordered and the call can be repeated without
// adding the columns twice. The first pair in orden is the main sort column, and later ones break
// its ties.
ConsultaEstructurada TBusqueda::Sentencia() const {
    ConsultaEstructurada c = seleccion;
    for (const auto& o : orden)
        c.Ordena(o.first, o.second);
    return c;
}

// The text is cleaned before it is split, so the splitting already works on the cleaned
// characters. The callers treat an empty result as "no search".
QStringList PalabrasNotas(const QString& notas) {
    return TdmReferencias::GeneraPalabras(TdmReferencias::LimpiaPalabra(notas), false, false);
}

// ---- manifests ----

std::optional<TBusqueda> BuscaManPorNotas(const EntornoBusqueda& e, const QString& notas) {
    const QStringList palabras = PalabrasNotas(notas);
    // Running without words would leave out the one condition this search is about and bring back
    // each manifest the user may see.
    if (palabras.isEmpty())
        return std::nullopt;
    ConsultaEstructurada c = documentos(TipoLista::Manifiestos);
    agregaPalabras(c, palabras);
    agregaFiltroUsuario(c, e);
    return busqueda(TipoLista::Manifiestos, c);
}

TBusqueda BuscaManPorTitulo(const EntornoBusqueda& e, const QString& titulo, bool usaInicio, bool usaFin,
                            const QDateTime& inicio, const QDateTime& fin) {
    ConsultaEstructurada c = documentos(TipoLista::Manifiestos);
    // A test of existence lists a manifest once even when several of its titles match, where a
    // join would repeat its row. The number is compared whole, not as a fragment.
    c.Donde(Condicion::Existe(QStringLiteral("DATMANT"), kClave,
                              {Condicion::Igual(QStringLiteral("DATMANT.NROTITULO"), titulo)}));
    agregaRango(c, QStringLiteral("FMODIFICA"), usaInicio, usaFin, inicio, fin);
    agregaFiltroUsuario(c, e);
    // The true means descending: the latest change comes first.
    return busqueda(TipoLista::Manifiestos, c, {{QStringLiteral("FMODIFICA"), true}});
}

TBusqueda BuscaManPorRegistro(const EntornoBusqueda& e, const QString& texto, bool porRegistro) {
    ConsultaEstructurada c = documentos(TipoLista::Manifiestos);
    // Both numbers live in DATMANR, so the flag changes nothing but the column compared; the rest
    // of the statement is the same.
    const QString columna =
        porRegistro ? QStringLiteral("DATMANR.IDMANIFIESTO") : QStringLiteral("DATMANR.NROTRANSACCION");
    c.Donde(Condicion::Existe(QStringLiteral("DATMANR"), kClave, {Condicion::Igual(columna, texto)}));
    agregaFiltroUsuario(c, e);
    return busqueda(TipoLista::Manifiestos, c);
}

TBusqueda BuscaManPorSolicitud(const EntornoBusqueda& e, const QString& texto) {
    ConsultaEstructurada c = documentos(TipoLista::Manifiestos);
    c.Donde(Condicion::Existe(QStringLiteral("DATMANM"), kClave,
                              {Condicion::Igual(QStringLiteral("DATMANM.IDSOLICITUD"), texto)}));
    agregaFiltroUsuario(c, e);
    return busqueda(TipoLista::Manifiestos, c);
}

TBusqueda BuscaManPorFechasdeViaje(const EntornoBusqueda& e, bool usaInicio, bool usaFin, const QDateTime& inicio,
                                   const QDateTime& fin) {
    ConsultaEstructurada c = documentos(TipoLista::Manifiestos);
    // The same column gives the range and the order, so the latest departures come first.
    agregaRango(c, QStringLiteral("FARVSALTRN"), usaInicio, usaFin, inicio, fin);
    agregaFiltroUsuario(c, e);
    return busqueda(TipoLista::Manifiestos, c, {{QStringLiteral("FARVSALTRN"), true}});
}

// ---- declarations ----

TBusqueda BuscaDecPorPreImpreso(const EntornoBusqueda& e, const QString& texto) {
    ConsultaEstructurada c = documentos(TipoLista::Declaraciones);
    c.Donde(Condicion::Igual(QStringLiteral("REFEXTERNA"), texto));
    agregaFiltroUsuario(c, e);
    return busqueda(TipoLista::Declaraciones, c);
}

TBusqueda BuscaDecPorRegistroLiquidacion(const EntornoBusqueda& e, const QString& texto, bool porRegistro) {
    ConsultaEstructurada c = documentos(TipoLista::Declaraciones);
    // The registration id is a column of the declaration itself, while the liquidation id has to
    // be looked up in the detail table DATDECLIQ.
    if (porRegistro) {
        c.Donde(Condicion::Igual(QStringLiteral("IDREGISTRADA"), texto));
    } else {
        // The three conditions sit in one Existe and must hold for the same DATDECLIQ row. Split
        // into three, the id could match on one line and the line number on another.
        c.Donde(Condicion::Existe(QStringLiteral("DATDECLIQ"), kClave,
                                  {Condicion::Igual(QStringLiteral("DATDECLIQ.EXTERNALAPPLIQID"), texto),
                                   Condicion::Igual(QStringLiteral("DATDECLIQ.NROLINEA"), 0),
                                   Condicion::Igual(QStringLiteral("DATDECLIQ.IDSOLICITUD"), QStringLiteral("0"))}));
    }
    agregaFiltroUsuario(c, e);
    return busqueda(TipoLista::Declaraciones, c);
}

std::optional<TBusqueda> BuscaDecPorCriterios(const EntornoBusqueda& e, const CriteriosDec& k) {
    if (!k.notas.trimmed().isEmpty()) {
        const QStringList palabras = PalabrasNotas(k.notas);
        if (palabras.isEmpty())
            return std::nullopt;
        // Only the words count; but never a pending version's copy, nor, while the administrator
        // hides them, another user's documents.
        ConsultaEstructurada c = documentos(TipoLista::Declaraciones);
        agregaPalabras(c, palabras);
        agregaFiltroUsuario(c, e);
        return busqueda(TipoLista::Declaraciones, c);
    }
    ConsultaEstructurada c = documentos(TipoLista::Declaraciones);
    if (k.porFechaRegistro) {
        // Needed when neither end is in use: no range condition then exists to keep out
        // declarations without a registration date.
        c.Donde(Condicion::NoEsNula(QStringLiteral("FREGISTRO")));
        agregaRango(c, QStringLiteral("FREGISTRO"), k.usaInicio, k.usaFin, k.inicio, k.fin);
    } else {
        agregaRango(c, QStringLiteral("FMODIFICA"), k.usaInicio, k.usaFin, k.inicio, k.fin);
    }
    // Exporter and importer are compared with the same column, so just one can apply and the
    // exporter wins. With both added, two different ids would find nothing.
    if (!k.exportador.trimmed().isEmpty())
        c.Donde(Condicion::Igual(QStringLiteral("RUCIMPOEXPO"), k.exportador.trimmed()));
    else if (!k.importador.trimmed().isEmpty())
        c.Donde(Condicion::Igual(QStringLiteral("RUCIMPOEXPO"), k.importador.trimmed()));
    if (!k.aduanaRegistro.trimmed().isEmpty())
        c.Donde(Condicion::Igual(QStringLiteral("ADUANA"), k.aduanaRegistro.trimmed()));
    if (!k.aduanaSalida.trimmed().isEmpty())
        c.Donde(Condicion::Igual(QStringLiteral("ADUANAINGSAL"), k.aduanaSalida.trimmed()));
    if (!k.regimen.isEmpty())
        c.Donde(Condicion::Igual(QStringLiteral("REGIMEN"), k.regimen));
    // Either reason is enough, and testing them together adds the filter once. filtrarUsuario
    // narrows the result to the user even while DispTodosDocs shows everything.
    if (!e.DispTodosDocs || k.filtrarUsuario)
        c.Donde(filtroUsuario(e));
    // The order is by FMODIFICA also when the range was taken over FREGISTRO.
    return busqueda(TipoLista::Declaraciones, c, {{QStringLiteral("FMODIFICA"), true}});
}

// ---- value declarations ----

std::optional<TBusqueda> BuscaDecValPorCriterios(const EntornoBusqueda& e, const CriteriosDecVal& k) {
    ConsultaEstructurada c = documentos(TipoLista::DecValor);
    if (!k.notas.trimmed().isEmpty()) {
        const QStringList palabras = PalabrasNotas(k.notas);
        if (palabras.isEmpty())
            return std::nullopt;
        agregaPalabras(c, palabras);
        // The list's reader shows other users' value declarations only to those who see everything.
        agregaFiltroUsuario(c, e);
        return busqueda(TipoLista::DecValor, c);
    }
    const QString factura = k.factura.trimmed(), contrato = k.contrato.trimmed();
    // An invoice number wins over a contract number, which is then ignored. Both are looked up in
    // DECVALF, and the dates and customs offices below still narrow the result.
    if (!factura.isEmpty())
        c.Donde(Condicion::Existe(QStringLiteral("DECVALF"), kClave,
                                  {Condicion::Igual(QStringLiteral("DECVALF.NROFACTURA"), factura)}));
    else if (!contrato.isEmpty())
        c.Donde(Condicion::Existe(QStringLiteral("DECVALF"), kClave,
                                  {Condicion::Igual(QStringLiteral("DECVALF.NUMEROCONTRATO"), contrato)}));
    agregaRango(c, QStringLiteral("FECHAALTA"), k.usaInicio, k.usaFin, k.inicio, k.fin);
    if (!k.aduanaIngreso.trimmed().isEmpty())
        c.Donde(Condicion::Igual(QStringLiteral("ADUANAINGRESO"), k.aduanaIngreso.trimmed()));
    if (!k.aduanaSalida.trimmed().isEmpty())
        c.Donde(Condicion::Igual(QStringLiteral("ADUANADESPACHO"), k.aduanaSalida.trimmed()));
    agregaFiltroUsuario(c, e);
    return busqueda(TipoLista::DecValor, c, {{QStringLiteral("FECHAALTA"), true}});
}

// ---- the choice ----

std::optional<TBusqueda> BusquedaDeclaraciones(const EntornoBusqueda& e, const DatosBusquedaDec& d) {
    // Trimmed before the choice, so a field holding nothing but blanks does not win over the next
    // one.
    const QString registro = d.registro.trimmed(), liquidacion = d.liquidacion.trimmed(),
                  preImpreso = d.preImpreso.trimmed();
    if (!registro.isEmpty())
        return BuscaDecPorRegistroLiquidacion(e, registro, true);
    if (!liquidacion.isEmpty())
        return BuscaDecPorRegistroLiquidacion(e, liquidacion, false);
    if (!preImpreso.isEmpty())
        return BuscaDecPorPreImpreso(e, preImpreso);
    CriteriosDec k;
    if (d.faInicio || d.faFin) {
        k.usaInicio = d.faInicio;
        k.usaFin = d.faFin;
        k.inicio = inicioDia(d.faInicioFecha);
        // The day after the chosen one at midnight: with the 14th chosen the bound is the 15th at
        // 00:00, and a declaration changed on the 14th at 17:30 is still found.
        k.fin = inicioDia(d.faFinFecha.addDays(1));
    } else if (d.frInicio || d.frFin) {
        // Only a registration date looks at registered declarations alone: criteria without any
        // date find every declaration that meets them.
        k.porFechaRegistro = true;
        k.usaInicio = d.frInicio;
        k.usaFin = d.frFin;
        k.inicio = inicioDia(d.frInicioFecha);
        k.fin = inicioDia(d.frFinFecha.addDays(1));
    }
    k.notas = d.notas;
    k.regimen = d.regimen;
    k.tipoDec = d.tipoDec;
    k.aduanaSalida = d.aduanaSalida;
    k.aduanaRegistro = d.aduanaRegistro;
    k.importador = d.importador;
    k.exportador = d.exportador;
    k.filtrarUsuario = d.filtrarUsuario;
    return BuscaDecPorCriterios(e, k);
}

PlanBusquedaMan BusquedaManifiestos(const EntornoBusqueda& e, const DatosBusquedaMan& d) {
    PlanBusquedaMan p;
    // Notes win over the chosen criterion. If they give no words, busqueda stays empty and
    // porFechasdeAlta stays false, which tells the caller there is nothing to run.
    if (!d.notas.trimmed().isEmpty()) {
        p.busqueda = BuscaManPorNotas(e, d.notas);
        return p;
    }
    switch (d.criterio) {
    // No statement is built here: the plan carries dates for the list's own window. The start
    // applies in all cases, the end when it is checked.
    case CriterioMan::FechaAlta:
        p.porFechasdeAlta = true;
        p.usaInicio = true;
        p.usaFin = d.faFinMarcada;
        p.inicio = inicioDia(d.faInicio);
        p.fin = inicioDia(d.faFin.addDays(1));
        break;
    case CriterioMan::FechaSalida:
        p.busqueda = BuscaManPorFechasdeViaje(e, true, d.fsFinMarcada, inicioDia(d.fsInicio), inicioDia(d.fsFin));
        break;
    case CriterioMan::Titulo:
        p.busqueda = BuscaManPorTitulo(e, d.titulo, d.ftInicioMarcada, d.ftFinMarcada, inicioDia(d.ftInicio),
                                       inicioDia(d.ftFin.addDays(1)));
        break;
    case CriterioMan::Registro:
        // The registration id has priority; the transaction number is used when that field is
        // blank.
        if (d.registro.trimmed().isEmpty())
            p.busqueda = BuscaManPorRegistro(e, d.transaccion, false);
        else
            p.busqueda = BuscaManPorRegistro(e, d.registro, true);
        break;
    case CriterioMan::Solicitud:
        p.busqueda = BuscaManPorSolicitud(e, d.solicitud);
        break;
    }
    return p;
}

// ---- running ----

bool EjecutaBusqueda(TListasPrincipales& listas, TdmPluvexDat& dat, TdmGlobales& globales, const TBusqueda& b,
                     QString* error) {
    // Cleared first, so that a text found there after a failure belongs to this run and not to an
    // earlier one.
    globales.setLastError(QString());
    bool ok = false;
    try {
        // The read scope lives as long as the try block, so it is closed on the normal way out and
        // also before the handler runs when loading throws.
        TdmPluvexDat::Lectura lectura(dat);
        ok = listas.CargaBusqueda(b.lista, b.seleccion, b.orden);
    } catch (const std::exception& ex) {
        globales.setLastError(QString::fromUtf8(ex.what()));
        ok = false;
    }
    // After an exception this is its text; when CargaBusqueda just returns false it is whatever
    // was left in LastError, possibly nothing.
    if (!ok && error)
        *error = globales.LastError();
    return ok;
}

} // namespace qbx::busquedas
