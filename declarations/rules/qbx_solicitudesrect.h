#pragma once
// The rectification requests of a registered declaration as the requests window lists them: the
// store's request rows of kinds 12 to 14, their captions and state texts, the editor mode each
// opens in, which commands a row allows, and the cancellation request sent for one. Plain
// functions; the window calls them.

#include "qbx_datetime.h"
#include "qbx_rec_solicitudes.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TdmPluvexDat;

namespace qbx::declaraciones {

// The version of a request prepared here and not yet presented.
inline constexpr QStringView kIdSolicitudPendiente = u"-2";
// The editor mode that shows a presented request read-only.
inline constexpr int kModoConsultaRectificacion = 3;

inline constexpr QStringView kEstadoNoPresentada = u"NO Presentada";
inline constexpr QStringView kEstadoPendienteResolucion = u"Pendiente Resolución";

// One request row: DATDECM of kind 12 (before payment), 13 (after payment) or 14 (after release).
// Aceptada: "P" prepared, "R" pending at the authority, "S" accepted, "N" denied, "C" cancelled.
struct TSolicitudRect {
    int Tipo = 0;
    TDateTime FechaAlta = 0;
    QString Aceptada;
    QString FechaHoraTrans;
    QString NroTransaccion;
    QString IdSolicitud;
};

// "PREVIO AL PAGO", "POSTERIOR AL PAGO", "POST LEVANTE"; empty for any other kind.
QString TextoTipoRectificacion(int Tipo);
// "NO Presentada", "Aceptada", "Denegada", "Pendiente Resolución", "Anulada"; empty for any
// other letter.
QString TextoEstadoRectificacion(const QString& Aceptada);
// The creation date as the list shows it (day/month/year); empty without one.
QString TextoFechaAlta(TDateTime FechaAlta);
// The "Id. Solicitud" cell: empty for the request not yet presented.
QString TextoIdSolicitud(const QString& IdSolicitud);

// The editor mode of a request of kind 12-14: 22-24 for a new one, the kind itself for the stored
// pending one.
int ModoEditorRectificacion(int Tipo, bool Nueva);

// "Agregar" only while no request waits: none shows "NO Presentada" or "Pendiente Resolución".
bool HabilitaAgregar(const QStringList& Estados);

// What the selection turns on or off. Resolver: the three resolution commands (accept, deny,
// cancel at the customs system); CambiaResolver false leaves them as they are.
struct TComandosSolicitud {
    bool Eliminar = false;
    bool CambiaResolver = false;
    bool Resolver = false;
};
// HaySeleccion false: nothing selected. Otherwise the selected row's version and shown state.
TComandosSolicitud ComandosSolicitud(bool HaySeleccion, const QString& IdSolicitud, const QString& Estado);

// The declaration's requests of kinds 12, 13 and 14, newest first, in a read that joins the
// caller's transaction or is its own. Errors are thrown.
QList<TSolicitudRect> LeeSolicitudesRectificacion(TdmPluvexDat& Dat, int AnioId, int NroId);

// The cancellation at the customs system of the request IdSolicitud of the declaration registered
// as Registro, by the customs user UserId, for the reason given (trimmed).
TAnuSolr SolicitudAnulacion(int UserId, const QString& Registro, const QString& IdSolicitud, const QString& Motivo);

} // namespace qbx::declaraciones
