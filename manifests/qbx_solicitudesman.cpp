/*
 * Turns the DATMANM rows of one manifest into list cells, commands and captions, and does the
 * store work behind them. LeeSolicitudesMan fills the fields and Textos renders them; Comandos,
 * IdDeTexto and CaptionCorreccion then work back from those rendered texts, not from the stored
 * codes. Both directions therefore have to share the same text constants. Errors pass to the
 * caller, and the reversal relies on its transaction object to keep all its steps or none.
 */
#include "qbx_solicitudesman.h"

#include "QBXQuery.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexMan.h"
#include "qbx_dates.h"

namespace qbx::manifiestos {

namespace {

const QString kVersionActual = QStringLiteral("0");
const QString kSinEnviar = QStringLiteral("-1");

} // namespace

QString TSolicitudMan::TextoTipo(int Tipo) {
    switch (Tipo) {
    case 3:
        return QStringLiteral("CORRECCION DE CARATULA");
    case 6:
        return QStringLiteral("MODIFICACION DE TITULO");
    case 7:
        return QStringLiteral("AGREGADO DE TITULO");
    case 8:
        return QStringLiteral("ELIMINACION DE TITULO");
    default:
        return {};
    }
}

QString TSolicitudMan::TextoId(const QString& IdSolicitud) {
    return IdSolicitud == kSinEnviar ? kNoPresentada : IdSolicitud;
}

// Compares exact codes: anything other than "P" and "S", an empty code included, reads as denied.
// LeeSolicitudesMan trims the column so that padding cannot turn an "S" into that.
QString TSolicitudMan::TextoSituacion(const QString& Aceptada) {
    if (Aceptada == QLatin1String("P"))
        return {};
    return Aceptada == QLatin1String("S") ? kAceptada : kDenegada;
}

QString TSolicitudMan::IdDeTexto(const QString& TextoId) {
    return TextoId == kNoPresentada ? kSinEnviar : TextoId;
}

QStringList TSolicitudMan::Textos() const {
    // A request always carries its creation date; a row without one shows none rather than 1899.
    const QString fecha = FechaAlta > 0 ? qbx::FormateaFecha(false, FechaAlta) : QString();
    return {TextoTipo(Tipo),      fecha, TextoId(IdSolicitud), NroTransaccion, FechaHoraTrans, TextoSituacion(Aceptada),
            QString::number(Tipo)};
}

// The pairs are Procesar, then Cancelar. The unsent test comes first, so for such a row the
// situation has no effect.
TSolicitudMan::TComandos TSolicitudMan::Comandos(const QString& TextoId, const QString& Situacion) {
    if (TextoId == kNoPresentada)
        return {false, true};
    if (!Situacion.trimmed().isEmpty())
        return {false, false};
    return {true, false};
}

QString TSolicitudMan::CaptionCorreccion(const QString& TextoTipo, const QString& TextoId, const QString& Situacion) {
    if (TextoId == kNoPresentada)
        return TextoTipo + QStringLiteral(" - ") + kNoPresentada;
    if (Situacion.isEmpty())
        return TextoTipo + QStringLiteral(" - DATOS A MODIFICAR POR SOLICITUD ") + TextoId;
    if (Situacion != kAceptada)
        return TextoTipo + QStringLiteral(" - DATOS A MODIFICAR NO ACEPTADOS POR SOLICITUD ") + TextoId;
    return TextoTipo + QStringLiteral(" - DATOS MODIFICADOS POR SOLICITUD ") + TextoId;
}

QList<TSolicitudMan> LeeSolicitudesMan(TdmPluvexDat& Dat, int AnioId, int NroId) {
    // Declared before the query, so it is destroyed after it, also when an error is thrown halfway
    // through the rows.
    TdmPluvexDat::Lectura lectura(Dat);
    auto q = Dat.CreateQuery(
        QStringLiteral("SELECT TIPO, TITID, FECHAALTA, IDSOLICITUD, NROTRANSACCION, FECHAHORATRANS, ACEPTADA FROM "
                       "DATMANM WHERE ANIOID = :ANIOID AND NROID = :NROID ORDER BY FECHAALTA ASC"));
    q->ParamByName(QStringLiteral("ANIOID")).setAsInteger(AnioId);
    q->ParamByName(QStringLiteral("NROID")).setAsInteger(NroId);
    q->Open();
    QList<TSolicitudMan> filas;
    for (; !q->Eof(); q->Next()) {
        TSolicitudMan s;
        // The field numbers follow the column order of the SELECT above; the two have to change
        // together.
        s.Tipo = q->Fields(0).AsInteger();
        s.TitId = q->Fields(1).AsInteger();
        const QDateTime alta = q->Fields(2).AsDateTime();
        // An invalid date becomes 0, which Textos shows as an empty cell.
        s.FechaAlta = alta.isValid() ? qbx::fromQDateTime(alta) : 0;
        s.IdSolicitud = q->Fields(3).AsString().trimmed();
        s.NroTransaccion = q->Fields(4).AsString();
        s.FechaHoraTrans = q->Fields(5).AsString();
        s.Aceptada = q->Fields(6).AsString().trimmed();
        filas << s;
    }
    q->Close();
    return filas;
}

void ReversaPresentacionLocal(TdmPluvexDat& Dat, TdmPluvexMan& Man, int AnioId, int NroId) {
    // Holds the status, date and record steps together: an exception in any of them skips
    // Confirma, so the transaction ends unconfirmed.
    TdmPluvexDat::Transaccion t(Dat);
    Man.ActualizaEstatusManSinTrn(AnioId, NroId, 1, kVersionActual);
    auto q = Dat.CreateQuery(QStringLiteral("UPDATE DATMAN SET FPRESENTACION = :FPRESENTACION WHERE ANIOID = :ANIOID "
                                            "AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD"));
    q->ParamByName(QStringLiteral("FPRESENTACION")).setAsDateTime(qbx::toQDateTime(0));
    q->ParamByName(QStringLiteral("ANIOID")).setAsInteger(AnioId);
    q->ParamByName(QStringLiteral("NROID")).setAsInteger(NroId);
    q->ParamByName(QStringLiteral("IDSOLICITUD")).setAsString(kVersionActual);
    q->ExecSQL();
    q.reset();
    Man.EliminaRegPresManSinTrn(AnioId, NroId, QStringLiteral("P"));
    t.Confirma();
}

// The list is a copy but its pointers are not, so the caller's titles change. No pointer in it may
// be null. An empty number in the fetched title is handed over as well and counts as taken.
int TomaDeclaracionesExpo(QList<TTitulo*> Titulos, const TDatMan& Recuperado) {
    int tomados = 0;
    for (TTitulo* t : Titulos)
        if (const TTitulo* r = Recuperado.BuscaTitulo(t->nroTitulo)) {
            t->SetdeclaracionExpo(r->declaracionExpo);
            ++tomados;
        }
    return tomados;
}

} // namespace qbx::manifiestos
