/*
 * Runs the first load of the document lists and the refresh of a single list, and works out which
 * list the refresh button reloads and what its hint says. The first load opens the database,
 * upgrades the declarations store and then the manifests store, and reads the lists only if those
 * steps leave an empty error text. Exceptions from the database steps are turned into the same
 * kind of text, so one check covers both forms of failure. The sink gets the progress steps and
 * error boxes in order, and lets go of the splash window last.
 */
#include "qbx_cargadatos.h"

#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexDec.h"
#include "dm_PluvexMan.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <exception>

namespace qbx::ventana {

namespace {

QString textoExcepcion(const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
}

// One list read: its failure in an "ERROR" box; an exception goes to the caller.
void leeLista(const QString& error, ISumideroCarga& sumidero) {
    if (!error.isEmpty())
        sumidero.MuestraError(error, qbx::kTituloError.toString());
}

} // namespace

TBaseDatosModulos::TBaseDatosModulos(TdmGlobales& globales, TdmPluvexDat* dat, TdmPluvexDec* dec, TdmPluvexMan* man)
    : g(globales), FDat(dat), FDec(dec), FMan(man) {}

QString TBaseDatosModulos::AbreBaseDatos() {
    // The two upgrade steps answer with the global text, so an error left over from earlier would
    // be taken for a failure of theirs.
    g.setLastError(QString());
    if (!FDat) {
        g.setLastError(QStringLiteral("La base de datos de documentos no está disponible."));
        return g.LastError();
    }
    FDat->AbrirBaseDatos();
    // The module's own error: the session renewal, which starts with the first show, clears the
    // global one at its start.
    const QString error = FDat->LastError();
    if (!error.isEmpty())
        g.setLastError(error);
    return error;
}

QString TBaseDatosModulos::ActualizaDeclaraciones() {
    if (FDec)
        FDec->ActualizaBaseDatos();
    return g.LastError();
}

QString TBaseDatosModulos::ActualizaManifiestos() {
    if (FMan)
        FMan->ActualizaBaseDatos();
    return g.LastError();
}

void EjecutaCargaDatos(IBaseDatosCarga& base, ILectorListas& lector, ISumideroCarga& sumidero,
                       const TFechasListas& fechas) {
    QBX_TRACE("TfrmMain", "CargaDatos");
    // A database that cannot open or upgrade: its box, and no list is read.
    const auto falla = [&sumidero](const QString& error, const QString& titulo) {
        // True means the failure was shown and the load must stop. The indicator goes off and the
        // splash window is hidden before the box appears.
        if (error.isEmpty())
            return false;
        sumidero.Indicador(false);
        sumidero.OcultaInicio();
        sumidero.MuestraError(error, titulo);
        return true;
    };
    QString error;
    try {
        error = base.AbreBaseDatos();
    } catch (const std::exception& e) {
        error = textoExcepcion(e);
    }
    if (!error.isEmpty()) {
        // Only a failed open locks the commands; a failed upgrade further down ends the load
        // without this call.
        sumidero.Bloquea();
        falla(error, QStringLiteral("ERROR DB"));
        return;
    }
    try {
        error = base.ActualizaDeclaraciones();
    } catch (const std::exception& e) {
        error = textoExcepcion(e);
    }
    if (falla(error, QStringLiteral("ERROR DBDEC")))
        return;
    try {
        error = base.ActualizaManifiestos();
    } catch (const std::exception& e) {
        error = textoExcepcion(e);
    }
    if (falla(error, QStringLiteral("ERROR DBMAN")))
        return;

    sumidero.PasoInicio(QStringLiteral("Cargando datos..."), 0);
    // Each list is read even when the one before failed; an exception stops the reading and is
    // only logged.
    try {
        leeLista(lector.LeeManifiestos(fechas.Manifiestos), sumidero);
        leeLista(lector.LeeDeclaraciones(fechas.Declaraciones), sumidero);
        leeLista(lector.LeeDeclaracionesValor(fechas.DeclaracionesValor), sumidero);
    } catch (const std::exception& e) {
        platform::logError("TfrmMain", "CargaDatos", textoExcepcion(e));
    }
    // Reached after a logged exception as well, since that catch does not return; otherwise the
    // indicator the caller switched on would stay on.
    sumidero.Indicador(false);
    sumidero.PasoInicio(QStringLiteral("Cargando datos..."), 100);
    // Has to follow the last PasoInicio, because the window stops updating the splash window from
    // here on.
    sumidero.OlvidaInicio();
}

void EjecutaActualizacion(std::optional<TipoLista> lista, const QDate& desde, ILectorListas& lector,
                          ISumideroCarga& sumidero) {
    if (!lista)
        return;
    try {
        switch (*lista) {
        case TipoLista::DecValor:
            leeLista(lector.LeeDeclaracionesValor(desde), sumidero);
            break;
        case TipoLista::Declaraciones:
            leeLista(lector.LeeDeclaraciones(desde), sumidero);
            break;
        case TipoLista::Manifiestos:
            leeLista(lector.LeeManifiestos(desde), sumidero);
            break;
        case TipoLista::Transitos: // nothing reads the transit list
            break;
        }
    } catch (const std::exception& e) {
        platform::logError("TfrmMain", "btnActualizarClick", textoExcepcion(e));
    }
}

std::optional<TipoLista> ListaDeRefresco(int paginaHerramientas, bool paginaDecValor) {
    switch (paginaHerramientas) {
    case 0:
        // The flag counts only on page 0: page 1 with the flag set still gives Manifiestos.
        return paginaDecValor ? TipoLista::DecValor : TipoLista::Declaraciones;
    case 1:
        return TipoLista::Manifiestos;
    default:
        return std::nullopt;
    }
}

QString HintActualizar(const QDate& desde, const QDate& hoy) {
    QString hint = QStringLiteral("Actualiza lista de documentos.<F5>");
    // From 5 March 2024 to 9 March 2024 the hint ends in "<F5>(05/03/2024 - 09/03/2024)". Only the
    // start date is checked for validity.
    if (desde.isValid())
        hint += QLatin1Char('(') + desde.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                hoy.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(')');
    return hint;
}

} // namespace qbx::ventana
