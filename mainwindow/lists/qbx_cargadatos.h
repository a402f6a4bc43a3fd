#pragma once
// The first load of the document lists and their refresh, as plain tasks: they run on a pool
// thread, open and upgrade the database there, read the lists, and report every step to a sink.
// The window's sink hands each report to the UI thread and waits for it.

#include "qbx_tipolista.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <optional>

class TdmGlobales;
class TdmPluvexDat;
class TdmPluvexDec;
class TdmPluvexMan;

namespace qbx::ventana {

// What a load shows; every call may come from the task's thread.
class ISumideroCarga {
public:
    virtual ~ISumideroCarga() = default;
    // The activity indicator that makes the commands refuse while the lists load.
    virtual void Indicador(bool activo) = 0;
    // A step on the splash window, while the window still uses it.
    virtual void PasoInicio(const QString& texto, int valor) = 0;
    virtual void OcultaInicio() = 0;
    // The window is done with the splash window: it no longer updates or hides it.
    virtual void OlvidaInicio() = 0;
    // The database could not open: the commands that need it stay off until the program ends.
    virtual void Bloquea() = 0;
    virtual void MuestraError(const QString& texto, const QString& titulo) = 0;
};

// The database steps of the first load; each answers the error text, empty when it went well.
class IBaseDatosCarga {
public:
    virtual ~IBaseDatosCarga() = default;
    virtual QString AbreBaseDatos() = 0;
    virtual QString ActualizaDeclaraciones() = 0;
    virtual QString ActualizaManifiestos() = 0;
};

// The list readers from a start date to today; each answers the error text of a read that
// stopped, the rows read until then kept. May throw.
class ILectorListas {
public:
    virtual ~ILectorListas() = default;
    virtual QString LeeManifiestos(const QDate& desde) = 0;
    virtual QString LeeDeclaraciones(const QDate& desde) = 0;
    virtual QString LeeDeclaracionesValor(const QDate& desde) = 0;
};

// The database steps on the program's modules, through the global module's LastError. A store
// that does not exist is skipped.
class TBaseDatosModulos : public IBaseDatosCarga {
public:
    TBaseDatosModulos(TdmGlobales& globales, TdmPluvexDat* dat, TdmPluvexDec* dec, TdmPluvexMan* man);
    QString AbreBaseDatos() override;
    QString ActualizaDeclaraciones() override;
    QString ActualizaManifiestos() override;

private:
    TdmGlobales& g;
    TdmPluvexDat* FDat;
    TdmPluvexDec* FDec;
    TdmPluvexMan* FMan;
};

struct TFechasListas {
    QDate Declaraciones, DeclaracionesValor, Manifiestos;
};

// The first load, from opening the database to the three lists; ends with the indicator off.
// The indicator is switched on by the caller before the task starts.
void EjecutaCargaDatos(IBaseDatosCarga& base, ILectorListas& lector, ISumideroCarga& sumidero,
                       const TFechasListas& fechas);

// The refresh of one list from its new start date (none, or the transit list: nothing); a failure
// shows "ERROR", an exception is swallowed. The caller switches the indicator off and reselects
// afterwards.
void EjecutaActualizacion(std::optional<TipoLista> lista, const QDate& desde, ILectorListas& lector,
                          ISumideroCarga& sumidero);

// The list the refresh reloads for the toolbar page (0 declarations, 1 manifests, other: none)
// and, on the declarations page, whether the value-declarations page is the active one; none for
// another page.
std::optional<TipoLista> ListaDeRefresco(int paginaHerramientas, bool paginaDecValor);

// The refresh button's hint for a list window from `desde` to `hoy`; an invalid `desde` gives
// the plain hint.
QString HintActualizar(const QDate& desde, const QDate& hoy);

} // namespace qbx::ventana
