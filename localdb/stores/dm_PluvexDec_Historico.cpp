// What happened to a declaration (history rows with snapshots, the customs events) and the
// application of the customs answers to its rectification and association requests.
#include "dm_PluvexDec_p.h"

#include "qbx_datdec_stream.h"
#include "qbx_logger.h"
#include "qbx_systemhelpers.h"

using namespace qbx::localdb::dec;

namespace {

// Keeps the trail of a declaration and carries out what customs decided about its requests.
// History rows are added one by one, while the event list is replaced whole and read back in its
// order. An accepted rectification exchanges two versions: the proposed content and its printable
// form become version "0", and the former ones take the place of the proposal. An association of
// documents is merged into the caller's TDatDec first and then saved as version "0". The exchange
// depends on order, since both forms must be read before either is overwritten.
const QString kActual = QStringLiteral("0");
const QString kPendienteRect = QStringLiteral("-2");
const QString kAccionRect = QStringLiteral("RECTIFICACIÓN DE DECLARACIÓN");
const QString kFiltroVersion =
    QStringLiteral(" WHERE ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD");

// What an applied rectification rewrites of each version.
TSaveOptionsSet opcionesRectificacion() {
    // One set serves both sides of the exchange, so the former and the new content are rewritten
    // over the same parts. The printable form is not left to it: polizaVersion and
    // guardaPolizaVersion move that separately.
    return {TSaveOptions::DATDECB, TSaveOptions::DATDECI,  TSaveOptions::DATDECL,  TSaveOptions::DATDECP,
            TSaveOptions::DATDECD, TSaveOptions::DATDECMT, TSaveOptions::DATDECLIQ};
}

// For statements that cover the whole declaration or bind their other keys themselves; where the
// request id is part of the key, clave is used instead.
void anioNro(TQBXQuery& q, int AnioId, int NroId) {
    q.ParamByName(QStringLiteral("ANIOID")).setAsInteger(AnioId);
    q.ParamByName(QStringLiteral("NROID")).setAsInteger(NroId);
}

// The stored printable form of a version as its bytes; empty when the version or its form is
// absent. The bytes move between versions untouched, so a form is never lost to re-packing.
QByteArray polizaVersion(TdmPluvexDat& dat, int AnioId, int NroId, const QString& IdSolicitud) {
    auto q = dat.CreateQuery(QStringLiteral("SELECT POLIZA FROM DATDEC") + kFiltroVersion);
    clave(*q, AnioId, NroId, IdSolicitud);
    q->Open();
    // A missing row, a NULL form and an empty form all end as an empty array, which
    // guardaPolizaVersion turns back into NULL.
    QByteArray datos;
    if (!q->Eof()) {
        const TQBXField campo = q->FieldByName(QStringLiteral("POLIZA"));
        if (!campo.IsNull())
            datos = campo.AsBytes();
    }
    q->Close();
    return datos;
}

void guardaPolizaVersion(TdmPluvexDat& dat, int AnioId, int NroId, const QString& IdSolicitud,
                         const QByteArray& datos) {
    auto q = dat.CreateQuery(QStringLiteral("UPDATE DATDEC SET POLIZA = :POLIZA") + kFiltroVersion);
    // An empty form is written as NULL instead of being skipped. Otherwise a version that receives
    // content without a form would keep the form of the content it had before.
    if (datos.isEmpty())
        q->ParamByName(QStringLiteral("POLIZA")).Clear();
    else
        q->ParamByName(QStringLiteral("POLIZA")).setAsBlob(datos);
    clave(*q, AnioId, NroId, IdSolicitud);
    q->ExecSQL();
}

// The type is part of the key because requests of different types are told apart by it in DATDECM.
// When no row matches, the update changes nothing and raises no error here.
void marcaSolicitud(TdmPluvexDat& dat, int AnioId, int NroId, int Tipo, const QString& IdSolicitud,
                    const QString& Aceptada) {
    auto q = dat.CreateQuery(QStringLiteral("UPDATE DATDECM SET ACEPTADA = :ACEPTADA WHERE ANIOID = :ANIOID AND NROID "
                                            "= :NROID AND TIPO = :TIPO AND IDSOLICITUD = :IDSOLICITUD"));
    q->ParamByName(QStringLiteral("ACEPTADA")).setAsString(Aceptada);
    q->ParamByName(QStringLiteral("TIPO")).setAsInteger(Tipo);
    clave(*q, AnioId, NroId, IdSolicitud);
    q->ExecSQL();
}

} // namespace

// ---- history ----

void TdmPluvexDec::AgregaHistorico(int AAnioId, int ANroId, const QString& ATipoAccion, const QString& ADescripcion,
                                   const QString& Errores, const QString& FechaHoraTrans, const QString& NroTrans,
                                   const QByteArray& DynArray) {
    QBX_TRACE(kClase, "AgregaHistorico");
    // AplicaRectificacion calls this from inside its own block, so the row has to be able to take
    // part in work already under way as well as stand alone.
    unidaOPropiaConAviso(kClase, dat(), [&] {
        qint64 numero = 0;
        // An empty transaction number is stored as 0. Text that is not a whole number within the
        // range of int, such as "12a" or "3000000000", throws before the insert is prepared, so no
        // history row is written for it.
        if (!NroTrans.isEmpty()) {
            bool ok = false;
            numero = NroTrans.toInt(&ok);
            if (!ok)
                throw qbx::Error(QStringLiteral("'%1' no es un número entero válido").arg(NroTrans));
        }
        auto q = dat().CreateQuery(QStringLiteral(
            "INSERT INTO DATDECH (ANIOID,NROID,FECHAALTA,ACCION,DESCRICPION,ERRORES,FECHAHORATRANS,NROTRANS,BINDATA) "
            "VALUES (:ANIOID,:NROID,:FECHAALTA,:ACCION,:DESCRICPION,:ERRORES,:FECHAHORATRANS,:NROTRANS,:BINDATA)"));
        anioNro(*q, AAnioId, ANroId);
        q->ParamByName(QStringLiteral("FECHAALTA")).setAsDateTime(QDateTime::currentDateTime());
        q->ParamByName(QStringLiteral("ACCION")).setAsString(columnas::texto(ATipoAccion));
        q->ParamByName(QStringLiteral("DESCRICPION")).setAsString(columnas::texto(ADescripcion));
        q->ParamByName(QStringLiteral("ERRORES")).setAsMemo(columnas::texto(Errores));
        q->ParamByName(QStringLiteral("FECHAHORATRANS")).setAsString(columnas::texto(FechaHoraTrans));
        q->ParamByName(QStringLiteral("NROTRANS")).setAsInteger(numero);
        // Without a snapshot the column is NULL, as in the rows for denied and cancelled
        // rectifications.
        if (DynArray.isEmpty())
            q->ParamByName(QStringLiteral("BINDATA")).Clear();
        else
            q->ParamByName(QStringLiteral("BINDATA")).setAsBlob(DynArray);
        q->ExecSQL();
    });
}

// ---- events ----

void TdmPluvexDec::GuardaEventosDec(int AnioId, int NroId, const TEvtDuaResp& EvtDua) {
    QBX_TRACE(kClase, "GuardaEventosDec");
    propiaConAviso(kClase, dat(), [&] {
        // The stored list is dropped first because the answer replaces it whole and the numbering
        // starts again at 1. An answer with no events therefore leaves no rows, and LeeEventosDec
        // then returns no value.
        auto b = dat().CreateQuery(QStringLiteral("DELETE FROM DATDECE WHERE  ANIOID = :ANIOID AND NROID = :NROID"));
        anioNro(*b, AnioId, NroId);
        b->ExecSQL();
        auto q = dat().CreateQuery(
            QStringLiteral("INSERT INTO DATDECE (ANIOID, NROID, EVENTOID, LIQPENDIENTE, FEVENTO, USUARIO, TXTEVENTO) "
                           "VALUES (:ANIOID, :NROID, :EVENTOID, :LIQPENDIENTE, :FEVENTO, :USUARIO, :TXTEVENTO)"));
        for (qsizetype i = 0; i < EvtDua.Eventos.size(); ++i) {
            const TEventos& ev = EvtDua.Eventos.at(i);
            anioNro(*q, AnioId, NroId);
            // The position in the answer becomes the event's number, and LeeEventosDec sorts by it
            // to restore the order. With three events and the mark "S", the rows are 1 with "S", 2
            // with "" and 3 with "".
            q->ParamByName(QStringLiteral("EVENTOID")).setAsInteger(i + 1);
            // The answer's pending-liquidation mark belongs to the whole list; it is kept once.
            q->ParamByName(QStringLiteral("LIQPENDIENTE"))
                .setAsString(i == 0 ? columnas::texto(EvtDua.indLiqPendiente) : QStringLiteral(""));
            q->ParamByName(QStringLiteral("FEVENTO")).setAsString(columnas::texto(ev.fechaEvento));
            q->ParamByName(QStringLiteral("USUARIO")).setAsString(columnas::texto(ev.tipoUsuario));
            q->ParamByName(QStringLiteral("TXTEVENTO")).setAsString(columnas::texto(ev.tipoEvento));
            q->ExecSQL();
        }
    });
}

std::optional<TEvtDuaResp> TdmPluvexDec::LeeEventosDec(int AnioId, int NroId) {
    QBX_TRACE(kClase, "LeeEventosDec");
    // Stays without a value when the declaration has no events, so callers must test it before
    // use.
    std::optional<TEvtDuaResp> resp;
    Lectura lectura(dat(), Inicio::Propia);
    try {
        auto q = dat().CreateQuery(
            QStringLiteral("SELECT * FROM DATDECE WHERE  ANIOID = :ANIOID AND NROID = :NROID ORDER BY EVENTOID"));
        anioNro(*q, AnioId, NroId);
        q->Open();
        if (!q->Eof()) {
            resp.emplace();
            // The registration date and number are not stored with the events; they come from
            // version "0" in DATDEC.
            resp->fechaRegistro = ObtieneFRegistro(AnioId, NroId, kActual);
            resp->Setdeclaracion(ObtieneRegistro(AnioId, NroId, kActual));
            // Has to be read before the loop moves on, because the first row is the one that holds
            // the mark for the whole list.
            resp->SetindLiqPendiente(q->FieldByName(QStringLiteral("LIQPENDIENTE")).AsString());
            while (!q->Eof()) {
                TEventos ev;
                ev.SetfechaEvento(q->FieldByName(QStringLiteral("FEVENTO")).AsString());
                ev.SettipoUsuario(q->FieldByName(QStringLiteral("USUARIO")).AsString());
                ev.SettipoEvento(q->FieldByName(QStringLiteral("TXTEVENTO")).AsString());
                resp->Eventos << ev;
                q->Next();
            }
            resp->FEventos_Specified = true;
        }
        q->Close();
    } catch (const std::exception& e) {
        muestraError(mensaje(e));
    }
    return resp;
}

// ---- applying the customs answers ----

bool TdmPluvexDec::AplicaRectificacion(int AnioId, int NroId, TDatDec& DatDec, const TDatDec& DatDecOrg, int Tipo,
                                       const QString& FechaTrans, const QString& NroTrans, const QString& Texto,
                                       const TDatDecResp* DatDecResp, const QString& Aceptada,
                                       const QString& IdSolicitud) {
    QBX_TRACE(kClase, "AplicaRectificacion");
    return propiaConAviso(kClase, dat(), [&] {
        // Any answer but "S" leaves the content and forms alone: the request is marked and a
        // history row without a snapshot is added. "N" is recorded as denied and any other value
        // as cancelled.
        if (Aceptada != QLatin1String("S")) {
            marcaSolicitud(dat(), AnioId, NroId, Tipo, IdSolicitud, Aceptada);
            const QString texto = Aceptada == QLatin1String("N") ? QStringLiteral("Rectificación denegada.(")
                                                                 : QStringLiteral("Rectificación anulada.(");
            AgregaHistorico(AnioId, NroId, kAccionRect, texto + IdSolicitud + QLatin1Char(')'), QString(), QString(),
                            QString());
            return;
        }

        // While the request is pending the proposed content, and its form, are the copy "-2";
        // once the customs system gave it an id they are filed under that id.
        const bool pendiente = IdSolicitud == kActual;
        // IdSolicitud "0" means the proposal is read from "-2"; with an id such as "8841" it is
        // read from version "8841".
        const QString propuesta = pendiente ? kPendienteRect : IdSolicitud;
        // Both forms are read before any write because they change places. With A as the current
        // form and P as the proposed one, A goes to the proposal's version and P to "0"; reading
        // the second after the first write could yield the same bytes twice.
        const QByteArray polizaActual = polizaVersion(dat(), AnioId, NroId, kActual);
        const QByteArray polizaPropuesta = polizaVersion(dat(), AnioId, NroId, propuesta);

        const auto liquidacionRespuesta = [&]() -> const TLiqDec* {
            // The pointer looks into the caller's DatDecResp and owns nothing. It is null when
            // there is no answer or the answer has no liquidation, so test it before use.
            return DatDecResp && DatDecResp->Liquidacion ? &*DatDecResp->Liquidacion : nullptr;
        };
        BorraLiquidacion(AnioId, NroId, kActual, true);
        // Changes the caller's DatDec, and has to come before the save so that version "0" is
        // stored with the liquidation id customs gave. Without a liquidation on both sides, DatDec
        // keeps what it had.
        if (DatDec.Liquidacion && liquidacionRespuesta())
            DatDec.Liquidacion->SetexternalAppLiqId(liquidacionRespuesta()->externalAppLiqId);
        ModificaDeclaracion(AnioId, NroId, DatDec, kActual, opcionesRectificacion());

        // Ends as the id quoted in the history text. It stays IdSolicitud for a request that
        // already has an id and is replaced in the pending branch, where IdSolicitud is just "0".
        QString id = IdSolicitud;
        if (!pendiente) {
            // The version held the proposal until now. Its liquidation is removed before the
            // former content is written over it, as was done for version "0" above.
            BorraLiquidacion(AnioId, NroId, id, true);
            ModificaDeclaracion(AnioId, NroId, DatDecOrg, id, opcionesRectificacion());
            ModificaDeclaracion(AnioId, NroId, DatDec, kActual, opcionesRectificacion());
            guardaPolizaVersion(dat(), AnioId, NroId, id, polizaActual);
            guardaPolizaVersion(dat(), AnioId, NroId, kActual, polizaPropuesta);
            marcaSolicitud(dat(), AnioId, NroId, Tipo, id, QStringLiteral("S"));
        } else {
            // An answer without a liquidation id would file the former content under an empty
            // version; a generated id is used then too.
            id = liquidacionRespuesta() ? liquidacionRespuesta()->externalAppLiqId : QString();
            if (id.isEmpty())
                id = qbx::platform::GeneraIdSolicitud();
            // The former content and form are written while the version is still addressed as
            // "-2". ActualizaMovimiento comes last because it receives both the final id and "-2";
            // the steps before it do not know the new id.
            BorraLiquidacion(AnioId, NroId, kPendienteRect, true);
            ModificaDeclaracion(AnioId, NroId, DatDecOrg, kPendienteRect, opcionesRectificacion());
            guardaPolizaVersion(dat(), AnioId, NroId, kPendienteRect, polizaActual);
            guardaPolizaVersion(dat(), AnioId, NroId, kActual, polizaPropuesta);
            ActualizaMovimiento(AnioId, NroId, Tipo, id, NroTrans, FechaTrans, Texto, kPendienteRect,
                                QStringLiteral("S"));
        }
        // The snapshot is the content before the rectification, not the new one. For a pending
        // request answered with liquidation id "L77", the text ends in "(L77)".
        AgregaHistorico(AnioId, NroId, kAccionRect,
                        QStringLiteral("Rectificación aceptada con éxito.(") + id + QLatin1Char(')'), QString(),
                        QString(), QString(), qbx::SaveDatDecToDynArray(DatDecOrg, true, false));
    });
}

// Merges the associated documents into DatDec in memory, header first and then items, and saves
// the result as version "0". The merge happens before the save is attempted, so the caller's
// object stays changed even when the save fails.
bool TdmPluvexDec::AplicaAsocDocumentos(int AnioId, int NroId, TDatDec& DatDec, const TAsocDoc& AsocDoc,
                                        const QString& FechaTrans, const QString& NroTrans, const QString& Texto) {
    QBX_TRACE(kClase, "AplicaAsocDocumentos");
    // The history row is the caller's.
    Q_UNUSED(FechaTrans);
    Q_UNUSED(NroTrans);
    Q_UNUSED(Texto);

    // A document sent again (new reference or presence "N") is the one with its code and reference:
    // it takes the new reference when there is one and the presence sent, so neither a reference
    // nor a document is lost or doubled. Any other is a new document.
    const auto aplica = [](QList<TDocumento>& documentos, const QString& codigo, const QString& referencia,
                           const QString& referenciaNueva, const QString& presencia) {
        // Code and reference must both be equal, and the first match is taken. The same code with
        // another reference counts as a different document.
        auto it = std::find_if(documentos.begin(), documentos.end(), [&](const TDocumento& d) {
            return d.codDocumento == codigo && d.referencia == referencia;
        });
        if (it == documentos.end())
            return false;
        // Example: a stored document with reference "A1", sent with new reference "A2", ends as
        // "A2". Sent without a new reference it stays "A1" and just the presence changes.
        if (!referenciaNueva.isEmpty())
            it->Setreferencia(referenciaNueva);
        // The new reference has been moved into the reference by now, so leaving it set would make
        // the document look as if a change were still waiting.
        it->SetreferenciaNueva(QString());
        it->Setpresencia(presencia);
        return true;
    };

    // The work is done on a copy that goes back through SetDocumentos. Entries are applied in
    // turn, so a later one can match a document that an earlier one added or renamed.
    QList<TDocumento> documentos = DatDec.Documentos;
    for (const TDocumento& asociado : AsocDoc.Documentos) {
        if (!aplica(documentos, asociado.codDocumento, asociado.referencia, asociado.referenciaNueva,
                    asociado.presencia)) {
            TDocumento nuevo = asociado;
            nuevo.SetreferenciaNueva(QString());
            documentos << nuevo;
        }
    }
    DatDec.SetDocumentos(documentos);

    for (const TDocumentoItem& asociado : AsocDoc.DocumentosItem) {
        auto item = std::find_if(DatDec.Items.begin(), DatDec.Items.end(),
                                 [&](const TItemDec& i) { return i.nroItem == asociado.nroItem; });
        // A document whose item number is not in the declaration is passed over; no item is
        // created for it.
        if (item == DatDec.Items.end())
            continue;
        QList<TDocumento> delItem = item->Documentos;
        if (!aplica(delItem, asociado.codDocumento, asociado.referencia, asociado.referenciaNueva,
                    asociado.presencia)) {
            TDocumento nuevo;
            nuevo.SetcodDocumento(asociado.codDocumento);
            // The item document is a different type, so the new one is filled field by field. With
            // reference "A1" and new reference "A2" it is added as "A2", and with no new reference
            // as "A1".
            nuevo.Setreferencia(asociado.referenciaNueva.isEmpty() ? asociado.referencia : asociado.referenciaNueva);
            nuevo.SetreferenciaNueva(QString());
            nuevo.Setpresencia(asociado.presencia);
            delItem << nuevo;
        }
        item->SetDocumentos(delItem);
    }

    return propiaConAviso(kClase, dat(),
                          [&] { ModificaDeclaracion(AnioId, NroId, DatDec, kActual, opcionesRectificacion()); });
}

// ---- lookups ----

QString TdmPluvexDec::ObtieneCorrecion(int AnioId, int NroId, int Tipo, const QString& IdSolicitud) {
    QBX_TRACE(kClase, "ObtieneCorrecion");
    // Declared outside the block so that it can be returned afterwards; it stays empty when no
    // request matches the type and id.
    QString motivo;
    unidaOPropiaConAviso(kClase, dat(), [&] {
        auto q = dat().CreateQuery(QStringLiteral("SELECT * FROM DATDECM  WHERE ANIOID = :ANIOID AND NROID = :NROID "
                                                  "AND TIPO = :TIPO AND IDSOLICITUD = :IDSOLICITUD"));
        clave(*q, AnioId, NroId, IdSolicitud);
        q->ParamByName(QStringLiteral("TIPO")).setAsInteger(Tipo);
        q->Open();
        if (!q->Eof())
            motivo = q->FieldByName(QStringLiteral("MOTIVO")).AsString();
        q->Close();
    });
    return motivo;
}

QString TdmPluvexDec::ObtieneDVASDeclaracion(int AnioId, int NroId, const QString& IdSolicitud) {
    QBX_TRACE(kClase, "ObtieneDVASDeclaracion");
    QStringList dvas;
    // A failure reads as no DVA; the open transaction is joined or one is owned for the read.
    Lectura lectura(dat());
    try {
        // The version filter already opens the WHERE, so the code condition has to follow it with
        // AND. Sorting by line and document id keeps the order of the joined text stable between
        // calls.
        auto q = dat().CreateQuery(QStringLiteral("SELECT REFERENCIA FROM DATDECD") + kFiltroVersion +
                                   QStringLiteral(" AND CODDOCUMENTO = :CODDOCUMENTO ORDER BY NROLINEA, DOCID"));
        clave(*q, AnioId, NroId, IdSolicitud);
        q->ParamByName(QStringLiteral("CODDOCUMENTO")).setAsString(QStringLiteral("002"));
        q->Open();
        while (!q->Eof()) {
            dvas << q->FieldByName(QStringLiteral("REFERENCIA")).AsString();
            q->Next();
        }
        q->Close();
    } catch (const std::exception&) {
    }
    // Two references "X1" and "X2" give "X1,X2"; with none the result is an empty string.
    return dvas.join(QLatin1Char(','));
}
