#pragma once
// The local search of the main window's lists as plain code: each search's statement over the
// document database (every typed value bound, LIKE patterns included), the choice of search from
// what the criteria dialogs give, and its run through the lists' paged readers. No widgets here:
// the window shows the dialogs and hands their contents over.

#include "qbx_consultaestructurada.h"
#include "qbx_listas.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class TdmGlobales;
class TdmPluvexDat;

namespace qbx::busquedas {

using qbx::mainwindow::TipoLista;

// What every search needs besides its criteria.
struct EntornoBusqueda {
    // Off: only the user's own documents and those of no user are found.
    bool DispTodosDocs = true;
    // The current login name the user filter compares NOMUSRWIN with.
    QString loginName;
};

// One search: the selection over the list's table (the list's columns, no order) and its order.
struct TBusqueda {
    TipoLista lista = TipoLista::Declaraciones;
    qbx::localdb::ConsultaEstructurada seleccion;
    QList<QPair<QString, bool>> orden; // column, descending; empty: the list's own

    // The selection with its order: what the list keeps as its last statement.
    qbx::localdb::ConsultaEstructurada Sentencia() const;
};

// The words a notes text is searched by: accents and signs cleaned, words of three characters or
// more.
QStringList PalabrasNotas(const QString& notas);

// ---- manifests ----
// No words in the notes: nothing to run.
std::optional<TBusqueda> BuscaManPorNotas(const EntornoBusqueda& e, const QString& notas);
TBusqueda BuscaManPorTitulo(const EntornoBusqueda& e, const QString& titulo, bool usaInicio, bool usaFin,
                            const QDateTime& inicio, const QDateTime& fin);
// porRegistro: the manifest's registration id, else its transaction number.
TBusqueda BuscaManPorRegistro(const EntornoBusqueda& e, const QString& texto, bool porRegistro);
TBusqueda BuscaManPorSolicitud(const EntornoBusqueda& e, const QString& texto);
TBusqueda BuscaManPorFechasdeViaje(const EntornoBusqueda& e, bool usaInicio, bool usaFin, const QDateTime& inicio,
                                   const QDateTime& fin);

// ---- declarations ----
TBusqueda BuscaDecPorPreImpreso(const EntornoBusqueda& e, const QString& texto);
// porRegistro: the registration id, else the liquidation id of the registered version.
TBusqueda BuscaDecPorRegistroLiquidacion(const EntornoBusqueda& e, const QString& texto, bool porRegistro);

struct CriteriosDec {
    bool usaInicio = false, usaFin = false;
    // The dates are those of registration (FREGISTRO), else of creation or change (FMODIFICA).
    bool porFechaRegistro = false;
    QDateTime inicio, fin;
    QString notas, regimen, tipoDec, aduanaSalida, aduanaRegistro, importador, exportador;
    // "Filtrar usuario local": the user filter even when every document is shown.
    bool filtrarUsuario = false;
};
// With notes, only the notes' words count (nothing runs when they give none).
std::optional<TBusqueda> BuscaDecPorCriterios(const EntornoBusqueda& e, const CriteriosDec& c);

// ---- value declarations ----
struct CriteriosDecVal {
    bool usaInicio = false, usaFin = false;
    QDateTime inicio, fin;
    QString notas, aduanaSalida, aduanaIngreso, contrato, factura;
};
std::optional<TBusqueda> BuscaDecValPorCriterios(const EntornoBusqueda& e, const CriteriosDecVal& c);

// ---- what the dialogs give, and the search it chooses ----

// The declaration dialog after OK.
struct DatosBusquedaDec {
    bool faInicio = false, faFin = false, frInicio = false, frFin = false; // checked
    QDate faInicioFecha, faFinFecha, frInicioFecha, frFinFecha;
    QString notas, regimen, tipoDec, aduanaSalida, aduanaRegistro, importador, exportador;
    QString registro, liquidacion, preImpreso;
    bool filtrarUsuario = false;
};
// A registration id wins over a liquidation id, which wins over a pre-printed number; without any,
// the criteria by creation dates when one of them is checked, else by registration dates.
std::optional<TBusqueda> BusquedaDeclaraciones(const EntornoBusqueda& e, const DatosBusquedaDec& d);

enum class CriterioMan { FechaAlta, FechaSalida, Titulo, Registro, Solicitud };

// The manifest dialog after OK.
struct DatosBusquedaMan {
    CriterioMan criterio = CriterioMan::FechaAlta;
    QString notas;
    QDate faInicio, faFin;
    bool faFinMarcada = false;
    QDate fsInicio, fsFin;
    bool fsFinMarcada = false;
    QDate ftInicio, ftFin;
    bool ftInicioMarcada = false, ftFinMarcada = false;
    QString titulo, registro, transaccion, solicitud;
};

// What the manifest command runs: a search, the list's own date window, or nothing.
struct PlanBusquedaMan {
    std::optional<TBusqueda> busqueda;
    bool porFechasdeAlta = false;
    bool usaInicio = false, usaFin = false;
    QDateTime inicio, fin;
};
PlanBusquedaMan BusquedaManifiestos(const EntornoBusqueda& e, const DatosBusquedaMan& d);

// Runs a search on the calling (UI) thread inside a transaction of the document database: its rows
// replace the list's and it becomes the list's last statement. False with the text in error; the
// list then keeps what it had.
bool EjecutaBusqueda(qbx::mainwindow::TListasPrincipales& listas, TdmPluvexDat& dat, TdmGlobales& globales,
                     const TBusqueda& b, QString* error);

} // namespace qbx::busquedas
