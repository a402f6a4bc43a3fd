// Requests on a registered declaration (association and rectifications) and the versions that
// hold their content, the replacement of transport means, the modification stamp and the
// lookups in the catalog's notifications.
#include "dm_PluvexDec_p.h"

#include "dm_Referencias.h"
#include "qbx_logger.h"
#include "qbx_transaccioncatalogo.h"

#include <QtCore/QDate>

using namespace qbx::localdb::dec;

namespace {

// Version key that a rectification's rows carry until it is filed. GuardaSolicitudRectificacion
// then moves them from this key to the request's own number.
const QString kPendienteRectSolicitudes = QStringLiteral("-2");
// Key of the pending copy of an association request. It differs from the rectification's key, so
// one declaration can hold both pending copies at once without their rows mixing.
const QString kPendienteAsoc = QStringLiteral("-1");
const QString kAccionRectSolicitudes = QStringLiteral("RECTIFICACIÓN DE DECLARACIÓN");

// Every table that carries a version of a declaration. The printable-form line tables are not
// here: they carry no version and belong to the current document.
const char* const kTablasVersion[] = {"DATDEC",   "DATDECB", "DATDECD", "DATDECI", "DATDECL",      "DATDECLIQ",
                                      "DATDECMT", "DATDECP", "DATDECT", "DATDECV", "DATDECLIQMSJS"};

// Appended straight after a table name, hence the leading blank. Its three parameters identify one
// version of one declaration and are bound through clave, so each statement built with it must
// make that call before it runs.
const QString kFiltroVersionSolicitudes =
    QStringLiteral(" WHERE ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD");

// Removes a whole version, table by table, so that a pending copy leaves nothing behind for the
// next request to inherit.
void borraVersionCompleta(TdmPluvexDat& dat, int AnioId, int NroId, const QString& IdSolicitud) {
    // DATDECM is not in the list, so the request's own row survives this loop and has to be
    // removed with borraMovimiento.
    for (const char* tabla : kTablasVersion) {
        // A table name cannot be a bound parameter in SQL, so it goes into the text. The names
        // come only from the constant array above, while the key values are bound.
        auto q =
            dat.CreateQuery(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabla)) + kFiltroVersionSolicitudes);
        clave(*q, AnioId, NroId, IdSolicitud);
        q->ExecSQL();
    }
}

// Deletes a request's row but none of its content. The type is part of the key: removing type 12
// under "-2" leaves a type 13 row with the same id in place.
void borraMovimiento(TdmPluvexDat& dat, int AnioId, int NroId, int Tipo, const QString& IdSolicitud) {
    auto q = dat.CreateQuery(QStringLiteral("DELETE FROM DATDECM WHERE ANIOID = :ANIOID AND NROID = :NROID AND TIPO = "
                                            ":TIPO AND IDSOLICITUD = :IDSOLICITUD"));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->ParamByName(QStringLiteral("TIPO")).setAsInteger(Tipo);
    q->ExecSQL();
}

// Gives an empty text for a type outside 11 to 14. ObtieneRectificaciones relies on that to
// recognise an unknown type, so the default must not return a visible text.
QString textoTipo(int tipo) {
    switch (tipo) {
    case 11:
        return QStringLiteral("ASOCIACION DE DOCUMENTO");
    case 12:
        return QStringLiteral("RECTIFICACION PRE PAGO");
    case 13:
        return QStringLiteral("RECTIFICACION POST PAGO");
    case 14:
        return QStringLiteral("RECTIFICACION POST LEVANTE");
    default:
        return {};
    }
}

// Translates the ACEPTADA column for display. In this store AgregaMovimiento writes "P" and
// GuardaSolicitudRectificacion turns it into "R". A code not listed is returned as it is, so the
// user still sees something.
QString textoEstado(const QString& aceptada) {
    if (aceptada == QLatin1String("P"))
        return QStringLiteral("NO Presentada");
    if (aceptada == QLatin1String("R"))
        return QStringLiteral("Pendiente Resuelva DEI");
    if (aceptada == QLatin1String("S"))
        return QStringLiteral("Aceptada");
    if (aceptada == QLatin1String("N"))
        return QStringLiteral("Denegada");
    if (aceptada == QLatin1String("C"))
        return QStringLiteral("Anulada");
    return aceptada;
}

// A catalog statement that failed becomes an error with the engine's text.
void ejecutaCatalogo(CatalogQuery& q) {
    // In QtSql exec reports a failure by returning false rather than by throwing. Raising the
    // error here takes the callers to their catch block, where the catalog transaction is rolled
    // back.
    if (!q.exec())
        throw qbx::Error(q.lastError().text());
}

} // namespace

// Saves the draft of a rectification under the pending key. The first save writes a complete new
// version and a history entry; later saves modify that version and add no such entry. ASaveOptions
// therefore matters only from the second save on.
bool TdmPluvexDec::GuardaRectificacion(int AnioId, int NroId, int Tipo, const TDatDec& DatDec, const QString& Motivo,
                                       TSaveOptionsSet ASaveOptions) {
    QBX_TRACE(kClase, "GuardaRectificacion");
    return propiaConAviso(kClase, dat(), [&] {
        auto q = dat().CreateQuery(QStringLiteral("SELECT * FROM DATDEC") + kFiltroVersionSolicitudes);
        // The header table alone decides whether a draft exists: a DATDEC row under "-2" means
        // that the request was saved before.
        clave(*q, AnioId, NroId, kPendienteRectSolicitudes);
        q->Open();
        const bool existe = !q->Eof();
        // The result is read into a flag and the query closed before the branches below write to
        // the same version.
        q->Close();
        if (!existe) {
            // GuardaDeclaracion works on a local copy, so whatever it sets in the declaration
            // while saving does not reach the caller's constant object.
            TDatDec copia = DatDec;
            GuardaDeclaracion(copia, kPendienteRectSolicitudes, AnioId, NroId);
            AgregaHistorico(AnioId, NroId, kAccionRectSolicitudes,
                            QStringLiteral("Solicitud de rectificación creada con éxito."), QString(), QString(),
                            QString());
        } else {
            ModificaDeclaracion(AnioId, NroId, DatDec, kPendienteRectSolicitudes, ASaveOptions);
        }
        // Done after both branches, so a changed reason is stored even when the draft already
        // existed.
        AgregaMovimiento(AnioId, NroId, Tipo, kPendienteRectSolicitudes, Motivo);
    });
}

// Saves the draft of an association, always as type 11. Unlike a rectification it is never
// modified in place: the previous draft is deleted and the whole declaration written again, so
// there is no need to ask whether one exists.
bool TdmPluvexDec::GuardaAsocDeclaracion(int AnioId, int NroId, const TDatDec& DatDec, const QString& Motivo) {
    QBX_TRACE(kClase, "GuardaAsocDeclaracion");
    return propiaConAviso(kClase, dat(), [&] {
        // Table by table: the complete delete sets would also take the current document's
        // printable-form lines, which carry no version.
        borraVersionCompleta(dat(), AnioId, NroId, kPendienteAsoc);
        TDatDec copia = DatDec;
        // Must follow the deletion, because the new rows take the same year, number and version
        // key as the ones just removed.
        GuardaDeclaracion(copia, kPendienteAsoc, AnioId, NroId);
        AgregaMovimiento(AnioId, NroId, 11, kPendienteAsoc, Motivo);
    });
}

// Registers a request in DATDECM as not yet presented. It opens no transaction of its own and is
// called from inside the save methods' blocks, so that the request row and its content are written
// together.
void TdmPluvexDec::AgregaMovimiento(int AnioId, int NroId, int Tipo, const QString& IdSolicitud,
                                    const QString& Motivo) {
    QBX_TRACE(kClase, "AgregaMovimiento");
    // Saving the request again replaces its row rather than adding one.
    borraMovimiento(dat(), AnioId, NroId, Tipo, IdSolicitud);
    auto q = dat().CreateQuery(
        QStringLiteral("INSERT INTO DATDECM (ANIOID,NROID,TIPO,FECHAALTA,IDSOLICITUD,ACEPTADA,MOTIVO) "
                       "VALUES (:ANIOID,:NROID,:TIPO,:FECHAALTA,:IDSOLICITUD,:ACEPTADA,:MOTIVO)"));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->ParamByName(QStringLiteral("TIPO")).setAsInteger(Tipo);
    // The date starts again with each save of the draft. AutoBuscaResoluciones later uses it as
    // the lower limit when it searches the notifications for this request.
    q->ParamByName(QStringLiteral("FECHAALTA")).setAsDateTime(QDateTime::currentDateTime());
    // A new row starts as "P". It becomes "R" when GuardaSolicitudRectificacion records the number
    // received for it.
    q->ParamByName(QStringLiteral("ACEPTADA")).setAsString(QStringLiteral("P"));
    q->ParamByName(QStringLiteral("MOTIVO")).setAsString(columnas::texto(Motivo));
    q->ExecSQL();
}

// Turns the pending rectification into a filed one: the rows under "-2" take the given number and
// the request passes from "P" to "R". With IdSolicitud "4711", for example, the draft's header,
// items and documents are found under "4711" afterwards, and "-2" is free for the next request.
bool TdmPluvexDec::GuardaSolicitudRectificacion(int AnioId, int NroId, int Tipo, const QString& IdSolicitud,
                                                const QString& NroTrans, const QString& FechaTrans,
                                                const QString& Texto) {
    QBX_TRACE(kClase, "GuardaSolicitudRectificacion");
    return propiaConAviso(kClase, dat(), [&] {
        ActualizaMovimiento(AnioId, NroId, Tipo, IdSolicitud, NroTrans, FechaTrans, Texto, kPendienteRectSolicitudes,
                            QStringLiteral("R"));
        AgregaHistorico(AnioId, NroId, kAccionRectSolicitudes,
                        QStringLiteral("Solicitud de rectificación aceptada.(") + IdSolicitud + QLatin1Char(')'),
                        QString(), QString(), QString());
    });
}

// Renames a version from InitId to IdSolicitud, both in the request's row and in each table that
// holds its content. Both parts must run in the same transaction, or a request could be left
// pointing at a version that has no rows.
void TdmPluvexDec::ActualizaMovimiento(int AnioId, int NroId, int Tipo, const QString& IdSolicitud,
                                       const QString& NroTrans, const QString& FechaTrans, const QString& Texto,
                                       const QString& InitId, const QString& Aceptada) {
    QBX_TRACE(kClase, "ActualizaMovimiento");
    // The id appears twice with different values, so it needs two parameters: IDSOLICITUD finds
    // the old row and IDSOLICITUDNUEVA is what it becomes.
    auto m = dat().CreateQuery(
        QStringLiteral("UPDATE DATDECM SET IDSOLICITUD = :IDSOLICITUDNUEVA, NROTRANSACCION = :NROTRANSACCION, "
                       "FECHAHORATRANS = :FECHAHORATRANS, TEXTO = :TEXTO, ACEPTADA = :ACEPTADA "
                       "WHERE ANIOID = :ANIOID AND NROID = :NROID AND TIPO = :TIPO AND IDSOLICITUD = :IDSOLICITUD"));
    // Binds the old id. Binding the new one here would match no draft, and an UPDATE without
    // matching rows is not an error in SQL.
    clave(*m, AnioId, NroId, InitId);
    m->ParamByName(QStringLiteral("TIPO")).setAsInteger(Tipo);
    m->ParamByName(QStringLiteral("IDSOLICITUDNUEVA")).setAsString(IdSolicitud);
    m->ParamByName(QStringLiteral("NROTRANSACCION")).setAsString(columnas::texto(NroTrans));
    m->ParamByName(QStringLiteral("FECHAHORATRANS")).setAsString(columnas::texto(FechaTrans));
    m->ParamByName(QStringLiteral("TEXTO")).setAsString(columnas::texto(Texto));
    m->ParamByName(QStringLiteral("ACEPTADA")).setAsString(Aceptada);
    m->ExecSQL();

    // The content has to follow the request to its new number, since the version key is the only
    // link between them. A new table that carries versions must be added to kTablasVersion, or its
    // rows would stay behind under the old id.
    for (const char* tabla : kTablasVersion) {
        auto q = dat().CreateQuery(
            QStringLiteral("UPDATE %1 SET IDSOLICITUD = :IDSOLICITUDNUEVA").arg(QLatin1String(tabla)) +
            kFiltroVersionSolicitudes);
        clave(*q, AnioId, NroId, InitId);
        q->ParamByName(QStringLiteral("IDSOLICITUDNUEVA")).setAsString(IdSolicitud);
        q->ExecSQL();
    }
}

// Withdraws a request: its row goes first, then its settlement, then either the whole pending copy
// or, for another id, what BorraDeclaracion removes with an empty option set. The history keeps a
// trace in both cases.
bool TdmPluvexDec::CancelaMovimiento(int AnioId, int NroId, int Tipo, const QString& IdSolicitud) {
    QBX_TRACE(kClase, "CancelaMovimiento");
    return propiaConAviso(kClase, dat(), [&] {
        borraMovimiento(dat(), AnioId, NroId, Tipo, IdSolicitud);
        BorraLiquidacion(AnioId, NroId, IdSolicitud, true);
        if (IdSolicitud == kPendienteRectSolicitudes || IdSolicitud == kPendienteAsoc) {
            // The pending copy goes with its request: left behind, the next save of a request
            // would rewrite only some of its tables and file the rest of the old copy with it.
            borraVersionCompleta(dat(), AnioId, NroId, IdSolicitud);
        } else {
            // Any other version holds filed content; only its payments go.
            BorraDeclaracion(AnioId, NroId, IdSolicitud, TSaveOptionsSet{});
        }
        AgregaHistorico(AnioId, NroId, kAccionRectSolicitudes, QStringLiteral("Solicitud de Rectificación eliminada."),
                        QString(), QString(), QString());
    });
}

// Builds one display line per request, made of type, id, transaction time and state, such as
// "RECTIFICACION PRE PAGO - 4711 - (time) - Aceptada". The result has no value when there are no
// requests, so callers must test it before using the list.
std::optional<QStringList> TdmPluvexDec::ObtieneRectificaciones(int AnioId, int NroId) {
    QBX_TRACE(kClase, "ObtieneRectificaciones");
    // Never used by name, but it has to live until the function returns because the query below
    // reads under it.
    Lectura lectura(dat(), Inicio::Propia);
    std::optional<QStringList> lista;
    auto q = dat().CreateQuery(QStringLiteral(
        "SELECT * FROM DATDECM  WHERE ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD <> :PENDIENTE"));
    q->ParamByName(QStringLiteral("ANIOID")).setAsInteger(AnioId);
    q->ParamByName(QStringLiteral("NROID")).setAsInteger(NroId);
    // Only the pending rectification is left out. A pending association has the key "-1" and
    // passes the filter.
    q->ParamByName(QStringLiteral("PENDIENTE")).setAsString(kPendienteRectSolicitudes);
    q->Open();
    // Declared outside the loop because its value must survive from one row to the next. If the
    // first row has an unknown type, its line starts with an empty type text.
    QString tipo;
    while (!q->Eof()) {
        // The list is created with the first row, which is what separates "no requests" from a
        // list with content.
        if (!lista)
            lista.emplace();
        // A type this version does not know keeps the text of the line before.
        const QString texto = textoTipo(int(q->FieldByName(QStringLiteral("TIPO")).AsLargeInt()));
        if (!texto.isEmpty())
            tipo = texto;
        *lista << tipo + QStringLiteral(" - ") + q->FieldByName(QStringLiteral("IDSOLICITUD")).AsString() +
                      QStringLiteral(" - ") + q->FieldByName(QStringLiteral("FECHAHORATRANS")).AsString() +
                      QStringLiteral(" - ") + textoEstado(q->FieldByName(QStringLiteral("ACEPTADA")).AsString());
        q->Next();
    }
    q->Close();
    return lista;
}

// Replaces the transport means in version "0" directly. No pending copy and no DATDECM row are
// created, so the change has no request that could be cancelled later; the history entry is its
// only trace here.
void TdmPluvexDec::RectificaMediosTransporte(int AnioId, int NroId,
                                             const QList<TItemMedioTransporte>& MediosTransporte) {
    QBX_TRACE(kClase, "RectificaMediosTransporte");
    propiaConAviso(kClase, dat(), [&] {
        const QString actual = QStringLiteral("0");
        // All the old rows go before the new ones are written. A list that shrinks from three
        // means to two would otherwise keep the third, and an empty list leaves the declaration
        // with none.
        auto q = dat().CreateQuery(QStringLiteral("DELETE FROM DATDECMT") + kFiltroVersionSolicitudes);
        clave(*q, AnioId, NroId, actual);
        q->ExecSQL();
        // Means are numbered from 1 by their position in the list, so reordering the list changes
        // their numbers.
        for (qsizetype i = 0; i < MediosTransporte.size(); ++i)
            GuardaMedioTransporte(AnioId, NroId, int(i + 1), actual, MediosTransporte.at(i));
        AgregaHistorico(AnioId, NroId, QStringLiteral("RECTIFICACION MEDIOS TRANSPORTE"),
                        QStringLiteral("Se rectificaron los medios de transporte con éxito."), QString(), QString(),
                        QString());
    });
}

// Stamps the given version with the current time and touches no other column. If that version has
// no DATDEC row nothing is created.
void TdmPluvexDec::ActualizaModificacion(int AAnioId, int ANroId, const QString& IdSolicitud) {
    QBX_TRACE(kClase, "ActualizaModificacion");
    unidaOPropiaConAviso(kClase, dat(), [&] {
        auto q =
            dat().CreateQuery(QStringLiteral("UPDATE DATDEC SET FMODIFICA = :FMODIFICA") + kFiltroVersionSolicitudes);
        q->ParamByName(QStringLiteral("FMODIFICA")).setAsDateTime(QDateTime::currentDateTime());
        clave(*q, AAnioId, ANroId, IdSolicitud);
        q->ExecSQL();
    });
}

// Rewrites the documents of one version and leaves the rest of the declaration alone. DatDec must
// carry the documents of the header and of its items in full, because what is missing from it is
// gone after the save.
bool TdmPluvexDec::ActualizaDocumentosDeclaracion(int AnioId, int NroId, const TDatDec& DatDec,
                                                  const QString& IdSolicitud) {
    QBX_TRACE(kClase, "ActualizaDocumentosDeclaracion");
    return propiaConAviso(kClase, dat(), [&] {
        // Header and item documents share this table, and the filter does not look at the item
        // number, so this removes both kinds.
        auto q = dat().CreateQuery(QStringLiteral("DELETE FROM DATDECD") + kFiltroVersionSolicitudes);
        clave(*q, AnioId, NroId, IdSolicitud);
        q->ExecSQL();
        Escritura e(dat());
        // Item number 0 marks a document of the header. Two header documents get 0/1 and 0/2,
        // while those of item 3 get 3/1, 3/2 and so on, because the count starts again for each
        // item.
        for (qsizetype i = 0; i < DatDec.Documentos.size(); ++i)
            escribeDocumento(e, AnioId, NroId, 0, int(i + 1), IdSolicitud, DatDec.Documentos.at(i));
        // The items' documents were deleted with the header's; they are written back too, or
        // they would be lost.
        for (const TItemDec& item : DatDec.Items)
            for (qsizetype i = 0; i < item.Documentos.size(); ++i)
                escribeDocumento(e, AnioId, NroId, item.nroItem, int(i + 1), IdSolicitud, item.Documentos.at(i));
    });
}

// Looks for a recent notification whose subject and text contain the two given strings and returns
// the day it was inserted. The result is 0 both when nothing matches and when the search fails;
// only the failure shows a message.
TDateTime TdmPluvexDec::BuscaNroRegistroEnNotificaciones(const QString& ASubject, const QString& ANroRegistro) {
    QBX_TRACE(kClase, "BuscaNroRegistroEnNotificaciones");
    TdmReferencias& catalogo = refs();
    CatalogReadTransaction tCat(catalogo);
    try {
        TDateTime fecha = 0;
        CatalogQuery q = catalogo.CreateQuery(QStringLiteral("SELECT * FROM MNT WHERE DMNTINS >= :DMNTINS"));
        // The limit is midnight fifteen days back, so the first day counts in full: on 20 March
        // the search starts at 5 March 00:00.
        q.bindValue(QStringLiteral(":DMNTINS"), QDateTime(QDate::currentDate().addDays(-15), QTime(0, 0)));
        ejecutaCatalogo(q);
        while (q.next()) {
            // The texts are compared here and not in the SQL, with upper and lower case
            // distinguished. An empty search string is contained in every text, so it does not
            // restrict the search. The query sets no order, so the first match is simply the first
            // one the engine returns.
            if (q.value(QStringLiteral("CMNTSUBJECT")).toString().contains(ASubject) &&
                q.value(QStringLiteral("CMNTTXT")).toString().contains(ANroRegistro)) {
                // The time of day is dropped: a notification inserted at 14:35 is returned as that
                // day at 00:00.
                fecha =
                    qbx::fromQDateTime(QDateTime(q.value(QStringLiteral("DMNTINS")).toDateTime().date(), QTime(0, 0)));
                break;
            }
        }
        return fecha;
    } catch (const std::exception& e) {
        // The rollback comes before the message, so the transaction is not held open while the
        // error is shown.
        tCat.Revierte();
        muestraError(mensaje(e));
        return 0;
    }
}

// Goes through the filed requests that still await an answer and searches the catalog's
// notifications for each one. True means that the scan ended without an error, not that an answer
// was found.
bool TdmPluvexDec::AutoBuscaResoluciones() {
    QBX_TRACE(kClase, "AutoBuscaResoluciones");
    TdmReferencias& catalogo = refs();
    // Two stores take part, the catalog and the declarations, each with its own transaction. Every
    // way out has to settle both.
    CatalogTransaction tCat(catalogo);
    Transaccion t(dat(), Inicio::Propia);
    try {
        auto q = dat().CreateQuery(
            QStringLiteral("SELECT * FROM DATDECM WHERE ACEPTADA = :ACEPTADA AND IDSOLICITUD <> :PENDIENTE"));
        q->ParamByName(QStringLiteral("ACEPTADA")).setAsString(QStringLiteral("R"));
        q->ParamByName(QStringLiteral("PENDIENTE")).setAsString(kPendienteRectSolicitudes);
        q->Open();
        while (!q->Eof()) {
            const QString id = q->FieldByName(QStringLiteral("IDSOLICITUD")).AsString();
            // Queried again for each request, because the lower limit is that request's own
            // registration date: a notification older than the request cannot answer it.
            CatalogQuery n = catalogo.CreateQuery(QStringLiteral("SELECT * FROM MNT WHERE DMNTINS >= :DMNTINS"));
            n.bindValue(QStringLiteral(":DMNTINS"), q->FieldByName(QStringLiteral("FECHAALTA")).AsDateTime());
            ejecutaCatalogo(n);
            while (n.next()) {
                // A notification belongs to the request when its text contains the request's id;
                // the others are passed over.
                if (!n.value(QStringLiteral("CMNTTXT")).toString().contains(id))
                    continue;
                // A refusal settles the request. What a refusal or an acceptance should change in
                // the store is not decided, so nothing is recorded either way.
                if (n.value(QStringLiteral("CMNTSUBJECT")).toString().contains(QLatin1String("NO CONFORMIDAD")))
                    break;
            }
            q->Next();
        }
        q->Close();
        tCat.Confirma();
        t.Confirma();
        return true;
    } catch (const std::exception& e) {
        // Both transactions are undone before the message appears, whichever of the two stores
        // raised the error.
        tCat.Revierte();
        t.Revierte();
        muestraError(mensaje(e));
        return false;
    }
}
