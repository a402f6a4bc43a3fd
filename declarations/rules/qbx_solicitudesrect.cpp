/*
 * Turns the stored rectification requests of one declaration into rows and shown texts, and
 * decides from those texts which commands apply. LeeSolicitudesRectificacion supplies the rows;
 * the state text that TextoEstadoRectificacion makes from a row's letter is what HabilitaAgregar
 * and ComandosSolicitud compare, through shared constants. A state worded differently by a caller
 * would therefore match neither test.
 */
#include "qbx_solicitudesrect.h"

#include "QBXQuery.h"
#include "dm_PluvexDat.h"
#include "qbx_dates.h"

namespace qbx::declaraciones {

QString TextoTipoRectificacion(int Tipo) {
    switch (Tipo) {
    case 12:
        return QStringLiteral("PREVIO AL PAGO");
    case 13:
        return QStringLiteral("POSTERIOR AL PAGO");
    case 14:
        return QStringLiteral("POST LEVANTE");
    default:
        return {};
    }
}

QString TextoEstadoRectificacion(const QString& Aceptada) {
    if (Aceptada == QLatin1String("P"))
        return kEstadoNoPresentada.toString();
    if (Aceptada == QLatin1String("S"))
        return QStringLiteral("Aceptada");
    if (Aceptada == QLatin1String("N"))
        return QStringLiteral("Denegada");
    if (Aceptada == QLatin1String("R"))
        return kEstadoPendienteResolucion.toString();
    if (Aceptada == QLatin1String("C"))
        return QStringLiteral("Anulada");
    return {};
}

// LeeSolicitudesRectificacion stores 0 for a missing date, which is why 0 shows as empty.
QString TextoFechaAlta(TDateTime FechaAlta) {
    return FechaAlta > 0 ? qbx::FormateaFecha(false, FechaAlta) : QString();
}

QString TextoIdSolicitud(const QString& IdSolicitud) {
    return IdSolicitud == kIdSolicitudPendiente ? QString() : IdSolicitud;
}

int ModoEditorRectificacion(int Tipo, bool Nueva) {
    return Nueva ? Tipo + 10 : Tipo;
}

bool HabilitaAgregar(const QStringList& Estados) {
    for (const QString& estado : Estados)
        if (estado == kEstadoNoPresentada || estado == kEstadoPendienteResolucion)
            return false;
    return true;
}

TComandosSolicitud ComandosSolicitud(bool HaySeleccion, const QString& IdSolicitud, const QString& Estado) {
    TComandosSolicitud c;
    if (!HaySeleccion)
        return c;
    // The pending request is recognised by its id before its state is looked at, so it can be
    // deleted and the resolution commands keep whatever setting they had.
    if (IdSolicitud == kIdSolicitudPendiente) {
        c.Eliminar = true;
        return c;
    }
    c.CambiaResolver = true;
    c.Resolver = Estado == kEstadoPendienteResolucion;
    return c;
}

QList<TSolicitudRect> LeeSolicitudesRectificacion(TdmPluvexDat& Dat, int AnioId, int NroId) {
    // Declared before the query, so it is destroyed after it and covers the whole read.
    TdmPluvexDat::Lectura lectura(Dat);
    auto q = Dat.CreateQuery(
        QStringLiteral("SELECT TIPO, FECHAALTA, ACEPTADA, FECHAHORATRANS, NROTRANSACCION, IDSOLICITUD FROM DATDECM "
                       "WHERE ANIOID = :ANIOID AND NROID = :NROID AND TIPO IN (12, 13, 14) ORDER BY FECHAALTA DESC"));
    q->ParamByName(QStringLiteral("ANIOID")).setAsInteger(AnioId);
    q->ParamByName(QStringLiteral("NROID")).setAsInteger(NroId);
    q->Open();
    QList<TSolicitudRect> filas;
    for (; !q->Eof(); q->Next()) {
        TSolicitudRect s;
        // Fields go by their position in the SELECT list, so both must change together.
        s.Tipo = q->Fields(0).AsInteger();
        const QDateTime alta = q->Fields(1).AsDateTime();
        s.FechaAlta = alta.isValid() ? qbx::fromQDateTime(alta) : 0;
        // Trimmed because the state letters are compared exactly: "P " would match none of them.
        s.Aceptada = q->Fields(2).AsString().trimmed();
        s.FechaHoraTrans = q->Fields(3).AsString();
        s.NroTransaccion = q->Fields(4).AsString();
        // Blanks around "-2" would hide a pending request from ComandosSolicitud and
        // TextoIdSolicitud.
        s.IdSolicitud = q->Fields(5).AsString().trimmed();
        filas << s;
    }
    q->Close();
    return filas;
}

TAnuSolr SolicitudAnulacion(int UserId, const QString& Registro, const QString& IdSolicitud, const QString& Motivo) {
    TAnuSolr s;
    s.idDeclarante = UserId;
    s.Setdeclaracion(Registro);
    s.Setsolicitud(IdSolicitud);
    s.SetcodDeposito(QString());
    s.Setcomentario(Motivo.trimmed());
    return s;
}

} // namespace qbx::declaraciones
