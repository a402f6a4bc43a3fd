// A manifest's road through the customs system: its status, the registration and presentation
// records, the correction requests with their copies, their resolution and the history.
#include "dm_PluvexMan_p.h"

#include "dm_Referencias.h"
#include "qbx_logger.h"
#include "qbx_transaccioncatalogo.h"

#include <QtCore/QDate>
#include <QtSql/QSqlError>

using namespace qbx::localdb::man;

namespace {

// The date and time of an action as the history shows it.
QString fechaHoraTexto() {
    // Local time with leading zeros: five past nine in the morning ends in "09:05:00".
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// The action of a request's type in the history of its resolution.
QString accionResolucion(int Tipo) {
    switch (Tipo) {
    case 3:
        return QStringLiteral("CORRECCIÓN DE CARÁTULA");
    case 6:
        return QStringLiteral("MODIFICACIÓN DE TITULO");
    case 7:
        return QStringLiteral("ADICCIÓN DE TITULO");
    case 8:
        return QStringLiteral("ELIMINACIÓN DE TITULO");
    // Any other type gives an empty action; aplicaResolucion still writes its history entry with
    // it.
    default:
        return {};
    }
}

// TitId is left out of the comparison, so a title is recognised in another version whatever number
// it has there.
bool mismoTitulo(const TTitulo& a, const TTitulo& b) {
    return a.prefijo == b.prefijo && a.nroTitulo == b.nroTitulo;
}

// The request id stands in the text as a whole token: not inside a longer run of letters or digits.
bool contieneId(const QString& texto, const QString& id) {
    // An empty id would be found at position 0 of any text, and could then pass as a whole token.
    if (id.isEmpty())
        return false;
    // Looks at each occurrence until one stands alone. For id "123" in "A1234 123." the hit at 1
    // follows a letter and is rejected; the hit at 6 has a blank before and a point after, so the
    // answer is true.
    for (qsizetype i = texto.indexOf(id); i >= 0; i = texto.indexOf(id, i + 1)) {
        const qsizetype fin = i + id.size();
        const bool antesLibre = i == 0 || !texto.at(i - 1).isLetterOrNumber();
        // The end of the text counts as a free side, and the size test must come first so that
        // at() is not called past the last character.
        const bool despuesLibre = fin >= texto.size() || !texto.at(fin).isLetterOrNumber();
        if (antesLibre && despuesLibre)
            return true;
    }
    return false;
}

// exec reports failure by its return value. Turning it into an exception lets
// AutoBuscaResoluciones roll back in its catch block.
void ejecutaCatalogo(CatalogQuery& q) {
    if (!q.exec())
        throw qbx::Error(q.lastError().text());
}

// Binds the five parameters of kDondeSolicitud, so the two go together. A statement that adds
// values of its own binds them after this call under other names.
void claveSolicitud(TQBXQuery& q, int AnioId, int NroId, int TitId, int Tipo, const QString& IdSolicitud) {
    clave(q, AnioId, NroId, IdSolicitud);
    q.ParamByName(QStringLiteral("TITID")).setAsInteger(TitId);
    q.ParamByName(QStringLiteral("TIPO")).setAsInteger(Tipo);
}

// Starts with a blank because it is appended directly to a statement that ends in a table name or
// a value.
const QString kDondeSolicitud = QStringLiteral(
    " WHERE ANIOID = :ANIOID AND NROID = :NROID AND TITID = :TITID AND TIPO = :TIPO AND IDSOLICITUD = :IDSOLICITUD");

} // namespace

// ---- status ----

void TdmPluvexMan::ActualizaEstatusManSinTrn(int AAnioId, int ANroId, int AEstatus, const QString& IdSolicitud) {
    // Starts no transaction and lets errors out, so the status changes together with whatever else
    // the caller writes. IdSolicitud picks the version; nearly all callers here pass kActual.
    ejecuta(m_dat,
            QStringLiteral("UPDATE DATMAN SET ESTATUS = :ESTATUS WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                           "IDSOLICITUD = :IDSOLICITUD"),
            [&](TQBXQuery& q) {
                clave(q, AAnioId, ANroId, IdSolicitud);
                q.ParamByName(QStringLiteral("ESTATUS")).setAsInteger(AEstatus);
            });
}

void TdmPluvexMan::ActualizaEstatusMan(int AAnioId, int ANroId, int AEstatus, const QString& IdSolicitud) {
    QBX_TRACE(kClase, "ActualizaEstatusMan");
    Transaccion t(m_dat);
    try {
        ActualizaEstatusManSinTrn(AAnioId, ANroId, AEstatus, IdSolicitud);
        t.Confirma();
    } catch (const std::exception& e) {
        // The error ends here: it is rolled back and shown, and the method returns nothing. Code
        // that must stop on a failure uses ActualizaEstatusManSinTrn instead.
        t.Revierte();
        muestraError(mensaje(e));
    }
}

// Gives the status of version "0" when that row exists, otherwise that of another version. A
// manifest without rows gives 0, which is also the fallback value for a failed read.
int TdmPluvexMan::ObtieneEstatus(int AAnioId, int ANroId) {
    QBX_TRACE(kClase, "ObtieneEstatus");
    return leeConAviso(kClase, m_dat, 0, [&] {
        // The manifest's own row first: the copies of its requests carry no status.
        auto q =
            m_dat.CreateQuery(QStringLiteral("SELECT ESTATUS FROM DATMAN WHERE ANIOID = :ANIOID AND NROID = :NROID "
                                             "ORDER BY CASE WHEN IDSOLICITUD = '0' THEN 0 ELSE 1 END"));
        clave(*q, AAnioId, ANroId);
        q->Open();
        return q->Eof() ? 0 : q->Fields(0).AsInteger();
    });
}

// Answers whether the current version has a registration at least as recent as its last change. A
// missing manifest and a failed read both give false.
bool TdmPluvexMan::VerificaPrePresentacion(int AAnioId, int ANroId) {
    QBX_TRACE(kClase, "VerificaPrePresentacion");
    Transaccion t(m_dat, Inicio::Propia);
    try {
        auto q = m_dat.CreateQuery(QStringLiteral("SELECT FMODIFICA, FREGISTRO FROM DATMAN WHERE ANIOID = :ANIOID AND "
                                                  "NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD"));
        clave(*q, AAnioId, ANroId, kActual);
        q->Open();
        bool vigente = false;
        if (!q->Eof()) {
            const QDateTime modifica = q->Fields(0).AsDateTime();
            // With no registration date the modification date stands in for it, so the comparison
            // below finds them equal and the answer is true.
            const QDateTime registro = q->Fields(1).IsNull() ? modifica : q->Fields(1).AsDateTime();
            // Equal times count as current: changed at 10:00 and registered at 10:00 or 10:05
            // gives true, registered at 09:59 gives false.
            vigente = !(registro < modifica);
        }
        q->Close();
        t.Confirma();
        return vigente;
    } catch (const std::exception& e) {
        t.Revierte();
        muestraError(mensaje(e));
        return false;
    }
}

// ---- registration and presentation records ----

bool TdmPluvexMan::GuardaRegPresMan(int AnioId, int NroId, const QString& AFechaHoraTrans, const QString& ANumeroTrans,
                                    const QString& AIdRegPres, const QString& AReferenciaExt, const QString& ATexto,
                                    const QString& AVersion, const QString& ATipo, const QString& IdSolicitud) {
    QBX_TRACE(kClase, "GuardaRegPresMan");
    Q_UNUSED(AVersion) // the callers' version of the answer is not kept
    const bool registro = ATipo == QLatin1String("R");
    return propiaConAviso(kClase, m_dat, [&] {
        // The record is of something the customs system has already done: it is kept even when
        // the header cannot take the dates.
        try {
            // A registration stores its identifier and date in the header, a presentation only its
            // date. The parameter IDREGISTRO exists in the first statement alone, hence the
            // condition where it is bound.
            ejecuta(m_dat,
                    registro ? QStringLiteral("UPDATE DATMAN SET IDREGISTRO = :IDREGISTRO, FREGISTRO = :FECHA WHERE "
                                              "ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD")
                             : QStringLiteral("UPDATE DATMAN SET FPRESENTACION = :FECHA WHERE ANIOID = :ANIOID AND "
                                              "NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD"),
                    [&](TQBXQuery& q) {
                        clave(q, AnioId, NroId, IdSolicitud);
                        if (registro)
                            q.ParamByName(QStringLiteral("IDREGISTRO")).setAsString(texto(AIdRegPres));
                        // The header takes this machine's clock; the time reported with the
                        // transaction goes as text to DATMANR further down.
                        q.ParamByName(QStringLiteral("FECHA")).setAsDateTime(QDateTime::currentDateTime());
                    });
        } catch (const std::exception& e) {
            // Logged and not thrown again, so the work goes on to the DATMANR record.
            qbx::platform::logError(kClase, "GuardaRegPresMan", mensaje(e));
        }

        // The count and the update share this condition, and the insert uses the same four
        // parameter names, so claveRegistro can bind the key of all three.
        const QString donde = QStringLiteral(
            " WHERE ANIOID = :ANIOID AND NROID = :NROID AND TIPO = :TIPO AND IDSOLICITUD = :IDSOLICITUD");
        const auto claveRegistro = [&](TQBXQuery& q) {
            clave(q, AnioId, NroId, IdSolicitud);
            q.ParamByName(QStringLiteral("TIPO")).setAsString(texto(ATipo));
        };
        auto busca = m_dat.CreateQuery(QStringLiteral("SELECT COUNT(*) FROM DATMANR") + donde);
        claveRegistro(*busca);
        busca->Open();
        // COUNT(*) returns a row even when nothing matches, so the field is read without asking
        // for Eof.
        const bool existe = busca->Fields(0).AsInteger() > 0;
        busca->Close();
        // One record is kept per manifest, type and version: a second answer of the same type
        // overwrites the first instead of adding a row.
        ejecuta(m_dat,
                existe ? QStringLiteral("UPDATE DATMANR SET NROTRANSACCION = :NROTRANSACCION, FECHAHORATRANS = "
                                        ":FECHAHORATRANS, IDMANIFIESTO = :IDMANIFIESTO, REFEXTERNA = :REFEXTERNA, "
                                        "TEXTO = :TEXTO") +
                             donde
                       : QStringLiteral("INSERT INTO DATMANR (ANIOID, NROID, TIPO, IDSOLICITUD, NROTRANSACCION, "
                                        "FECHAHORATRANS, IDMANIFIESTO, REFEXTERNA, TEXTO) VALUES (:ANIOID, :NROID, "
                                        ":TIPO, :IDSOLICITUD, :NROTRANSACCION, :FECHAHORATRANS, :IDMANIFIESTO, "
                                        ":REFEXTERNA, :TEXTO)"),
                [&](TQBXQuery& q) {
                    claveRegistro(q);
                    q.ParamByName(QStringLiteral("NROTRANSACCION")).setAsString(texto(ANumeroTrans));
                    q.ParamByName(QStringLiteral("FECHAHORATRANS")).setAsString(texto(AFechaHoraTrans));
                    q.ParamByName(QStringLiteral("IDMANIFIESTO")).setAsString(texto(AIdRegPres));
                    q.ParamByName(QStringLiteral("REFEXTERNA")).setAsString(texto(AReferenciaExt));
                    q.ParamByName(QStringLiteral("TEXTO")).setAsString(texto(ATexto));
                });
        // The status goes to the current version whatever IdSolicitud says: 1 after a registration
        // ("R"), 2 after any other type. 2 is also the status a manifest returns to when a request
        // is cancelled or resolved.
        ActualizaEstatusMan(AnioId, NroId, registro ? 1 : 2, kActual);
    });
}

// The version is not part of the search, and one row is read. It throws on error and opens no
// transaction, so that leeVersion can call it in the middle of its own read.
std::optional<TRegistroMan> TdmPluvexMan::leeRegPres(int AnioId, int NroId, const QString& Tipo) {
    auto q =
        m_dat.CreateQuery(QStringLiteral("SELECT NROTRANSACCION, FECHAHORATRANS, IDMANIFIESTO, REFEXTERNA, TEXTO "
                                         "FROM DATMANR WHERE ANIOID = :ANIOID AND NROID = :NROID AND TIPO = :TIPO"));
    clave(*q, AnioId, NroId);
    q->ParamByName(QStringLiteral("TIPO")).setAsString(texto(Tipo));
    q->Open();
    if (q->Eof())
        return std::nullopt;
    TRegistroMan r;
    r.NroTrans = q->Fields(0).AsString();
    r.FechaHoraTrans = q->Fields(1).AsString();
    r.IdManifiesto = q->Fields(2).AsString();
    r.RefExterna = q->Fields(3).AsString();
    r.Texto = q->Fields(4).AsString();
    return r;
}

// An empty result means either that there is no such record or that the read failed.
std::optional<TRegistroMan> TdmPluvexMan::ObtieneRegPresMan(int AAnioId, int ANroId, const QString& Tipo) {
    QBX_TRACE(kClase, "ObtieneRegPresMan");
    return leeConAviso(kClase, m_dat, std::optional<TRegistroMan>(), [&] { return leeRegPres(AAnioId, ANroId, Tipo); });
}

// Deletes the records of this type for all versions of the manifest, since IDSOLICITUD is not in
// the condition.
void TdmPluvexMan::EliminaRegPresManSinTrn(int AAnioId, int ANroId, const QString& Tipo) {
    ejecuta(m_dat, QStringLiteral("DELETE FROM DATMANR WHERE ANIOID = :ANIOID AND NROID = :NROID AND TIPO = :TIPO"),
            [&](TQBXQuery& q) {
                clave(q, AAnioId, ANroId);
                q.ParamByName(QStringLiteral("TIPO")).setAsString(texto(Tipo));
            });
}

void TdmPluvexMan::EliminaRegPresMan(int AAnioId, int ANroId, const QString& Tipo) {
    QBX_TRACE(kClase, "EliminaRegPresMan");
    Transaccion t(m_dat);
    try {
        EliminaRegPresManSinTrn(AAnioId, ANroId, Tipo);
    } catch (const std::exception& e) {
        muestraError(mensaje(e));
    }
    try {
        t.Confirma();
    } catch (const std::exception& e) {
        muestraError(mensaje(e));
    }
}

// Through the calling thread's main connection, so it also answers on a shared database.
bool TdmPluvexMan::ExisteNroRegistro(const QString& NroRegistro, const QString& Tipo) {
    QBX_TRACE(kClase, "ExisteNroRegistro");
    Transaccion t(m_dat, Inicio::Propia);
    try {
        auto q = m_dat.CreateQuery(
            QStringLiteral("SELECT COUNT(*) FROM DATMANR WHERE IDMANIFIESTO = :IDMANIFIESTO AND TIPO = :TIPO"));
        q->ParamByName(QStringLiteral("IDMANIFIESTO")).setAsString(texto(NroRegistro));
        q->ParamByName(QStringLiteral("TIPO")).setAsString(texto(Tipo));
        q->Open();
        // The search covers the records of all manifests, so a number used by another one also
        // counts as existing.
        const bool existe = q->Fields(0).AsInteger() > 0;
        q->Close();
        t.Confirma();
        return existe;
    } catch (const std::exception& e) {
        t.Revierte();
        muestraError(mensaje(e));
        return false;
    }
}

// ---- preparing requests ----

bool TdmPluvexMan::GuardaSolModifcacionCaratula(int AnioId, int NroId, const TDatMan& DatMan, const QString& MotivoCorr,
                                                int Tipo) {
    QBX_TRACE(kClase, "GuardaSolModifcacionCaratula");
    Q_UNUSED(Tipo) // a header correction is always of type 3
    return propiaConAviso(kClase, m_dat, [&] {
        // The earlier pending copy goes first: a manifest has a single version under kPendiente,
        // and the new copy is written with the same key.
        borraManifiesto(AnioId, NroId, kPendiente, false);
        Escritura e(m_dat);
        // Only the copy receives the corrected data. Version "0" keeps its contents until
        // aplicaResolucion accepts the request; just its status changes now.
        escribeManifiesto(e, DatMan, kPendiente, AnioId, NroId);
        ActualizaEstatusManSinTrn(AnioId, NroId, 3, kActual);
        // The request row carries title 0, and every later lookup of it has to use that number
        // too.
        AgregaMovimiento(AnioId, NroId, 0, 3, MotivoCorr);
    });
}

bool TdmPluvexMan::GuardaSolTitulo(int AnioId, int NroId, int TitId, const TTitulo& Titulo, const QString& MotivoCorr,
                                   int Tipo) {
    QBX_TRACE(kClase, "GuardaSolTitulo");
    return propiaConAviso(kClase, m_dat, [&] {
        // Deletes by type without looking at the title, so at most one prepared request of each
        // type remains. AgregaMovimiento's own delete would only reach a row with exactly the same
        // title number.
        ejecuta(m_dat,
                QStringLiteral("DELETE FROM DATMANM WHERE ANIOID = :ANIOID AND NROID = :NROID AND TIPO = :TIPO AND "
                               "IDSOLICITUD = :IDSOLICITUD"),
                [&](TQBXQuery& q) {
                    clave(q, AnioId, NroId, kPendiente);
                    q.ParamByName(QStringLiteral("TIPO")).setAsInteger(Tipo);
                });
        borraTitulo(AnioId, NroId, TitId, kPendiente, true);
        // The title is stored in the pending version; the one in version "0" is not touched until
        // the request is accepted.
        GuardaTitulo(AnioId, NroId, TitId, Titulo, Tipo, kPendiente);
        // While a request is being prepared the status equals its type (6, 7 or 8 for titles, 3
        // for the header). ObtieneCorrMan relies on this to choose what to read.
        ActualizaEstatusManSinTrn(AnioId, NroId, Tipo, kActual);
        AgregaMovimiento(AnioId, NroId, 0, Tipo, MotivoCorr);
    });
}

// Records a prepared request, replacing one with the same key. It has no transaction of its own:
// delete and insert must run inside the caller's, or a failed insert would lose the earlier row.
void TdmPluvexMan::AgregaMovimiento(int AnioId, int NroId, int TitId, int Tipo, const QString& Motivo) {
    ejecuta(m_dat, QStringLiteral("DELETE FROM DATMANM") + kDondeSolicitud,
            [&](TQBXQuery& q) { claveSolicitud(q, AnioId, NroId, TitId, Tipo, kPendiente); });
    ejecuta(m_dat,
            QStringLiteral("INSERT INTO DATMANM (ANIOID, NROID, TITID, TIPO, FECHAALTA, IDSOLICITUD, ACEPTADA, MOTIVO) "
                           "VALUES (:ANIOID, :NROID, :TITID, :TIPO, :FECHAALTA, :IDSOLICITUD, :ACEPTADA, :MOTIVO)"),
            [&](TQBXQuery& q) {
                claveSolicitud(q, AnioId, NroId, TitId, Tipo, kPendiente);
                q.ParamByName(QStringLiteral("FECHAALTA")).setAsDateTime(QDateTime::currentDateTime());
                // "P" marks a request without an answer. AutoBuscaResoluciones looks for this
                // value but leaves out rows still under kPendiente, so the request is not searched
                // for until ActualizaMovimiento gives it an id.
                q.ParamByName(QStringLiteral("ACEPTADA")).setAsString(QStringLiteral("P"));
                q.ParamByName(QStringLiteral("MOTIVO")).setAsString(texto(Motivo));
            });
}

// ---- sending, cancelling and resolving ----

bool TdmPluvexMan::ActualizaMovimiento(int AnioId, int NroId, int TitId, int Tipo, const QString& IdManifiesto,
                                       const QString& IdSolicitud, const QString& NroTrans, const QString& FechaTrans,
                                       const QString& Texto) {
    QBX_TRACE(kClase, "ActualizaMovimiento");
    // Turns the prepared request into a sent one: the request row and its copy change from
    // kPendiente to the id received, in one go. If only one of them changed, aplicaResolucion
    // would not find the copy by the request's id.
    return propiaConAviso(kClase, m_dat, [&] {
        ejecuta(
            m_dat,
            QStringLiteral("UPDATE DATMANM SET IDMANIFIESTO = :IDMANIFIESTO, IDSOLICITUD = :NUEVA, NROTRANSACCION = "
                           ":NROTRANSACCION, FECHAHORATRANS = :FECHAHORATRANS, TEXTO = :TEXTO") +
                kDondeSolicitud,
            [&](TQBXQuery& q) {
                // IDSOLICITUD is both condition and new value, so the old id is bound as
                // :IDSOLICITUD and the new one as :NUEVA. ACEPTADA is not touched and stays "P".
                claveSolicitud(q, AnioId, NroId, TitId, Tipo, kPendiente);
                q.ParamByName(QStringLiteral("IDMANIFIESTO")).setAsString(texto(IdManifiesto));
                q.ParamByName(QStringLiteral("NUEVA")).setAsString(texto(IdSolicitud));
                q.ParamByName(QStringLiteral("NROTRANSACCION")).setAsString(texto(NroTrans));
                q.ParamByName(QStringLiteral("FECHAHORATRANS")).setAsString(texto(FechaTrans));
                q.ParamByName(QStringLiteral("TEXTO")).setAsString(texto(Texto));
            });
        // The whole copy takes the request's id: a header copy's titles left behind under "-1" would
        // be taken for the title of a later title request, and a title's documents go with it so an
        // accepted modification keeps them.
        QList<const char*> copia;
        // Only a header correction moves a DATMAN row; for title requests the five title tables
        // are enough.
        if (Tipo == 3)
            copia << "DATMAN";
        if (Tipo == 3 || (Tipo >= 6 && Tipo <= 8))
            copia << "DATMANT"
                  << "DATMANL"
                  << "DATMANC"
                  << "DATMANI"
                  << "DATMAND";
        // No title number in the condition: everything under kPendiente for this manifest takes
        // the new id. The table names come from the fixed list above, not from input.
        for (const char* tabla : copia)
            ejecuta(m_dat,
                    QStringLiteral("UPDATE %1 SET IDSOLICITUD = :NUEVA WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                   "IDSOLICITUD = :IDSOLICITUD")
                        .arg(QLatin1String(tabla)),
                    [&](TQBXQuery& q) {
                        clave(q, AnioId, NroId, kPendiente);
                        q.ParamByName(QStringLiteral("NUEVA")).setAsString(texto(IdSolicitud));
                    });
        // 9 marks a request that was sent and awaits its answer; aplicaResolucion sets it back to
        // 2.
        ActualizaEstatusManSinTrn(AnioId, NroId, 9, kActual);
    });
}

bool TdmPluvexMan::CancelaMovimiento(int AnioId, int NroId, int TitId, int Tipo) {
    QBX_TRACE(kClase, "CancelaMovimiento");
    return propiaConAviso(kClase, m_dat, [&] {
        // A manifest has one prepared request of a type, whose row carries title 0; TitId names the
        // title of its copy.
        ejecuta(m_dat,
                QStringLiteral("DELETE FROM DATMANM WHERE ANIOID = :ANIOID AND NROID = :NROID AND TIPO = :TIPO AND "
                               "IDSOLICITUD = :IDSOLICITUD"),
                [&](TQBXQuery& q) {
                    clave(q, AnioId, NroId, kPendiente);
                    q.ParamByName(QStringLiteral("TIPO")).setAsInteger(Tipo);
                });
        // The entries of a cancellation carry no transaction number, time or data, so
        // agregaHistorico stores 0 for the number and NULL for the data.
        const auto historia = [&](const char* accion, const char* descripcion) {
            agregaHistorico(AnioId, NroId, QString::fromUtf8(accion), QString::fromUtf8(descripcion), QString(),
                            QString(), QString(), {});
        };
        switch (Tipo) {
        case 3:
            historia("MODIFICACIÓN DE CARATULA", "Solicitud de modificación de caratula cancelada con éxito.");
            // Removes the pending header copy, so that the next request starts from nothing. The
            // current version is not involved.
            borraManifiesto(AnioId, NroId, kPendiente, false);
            break;
        case 6:
            historia("MODIFICACIÓN DE TITULO", "Solicitud de modificación de título cancelada con éxito.");
            break;
        case 7:
            historia("ADICIÓN DE TITULO", "Solicitud de adición de título cancelada con éxito.");
            break;
        case 8:
            historia("ELIMINACIÓN DE TITULO", "Solicitud de eliminación de título cancelada con éxito.");
            break;
        // Other types leave no history entry and no copy to remove; the request row is still
        // deleted and the status reset.
        default:
            break;
        }
        // The three title types share the removal of their copy, which is why it stands outside
        // the switch.
        if (Tipo >= 6 && Tipo <= 8)
            borraTitulo(AnioId, NroId, TitId, kPendiente, true);
        ActualizaEstatusManSinTrn(AnioId, NroId, 2, kActual);
    });
}

bool TdmPluvexMan::AplicaResolucionMovimiento(int AnioId, int NroId, int TitId, int Tipo, const QString& IdSolicitud,
                                              const QString& Aceptada) {
    QBX_TRACE(kClase, "AplicaResolucionMovimiento");
    return unidaOPropiaConAviso(kClase, m_dat,
                                [&] { aplicaResolucion(AnioId, NroId, TitId, Tipo, IdSolicitud, Aceptada); });
}

// Carries out the answer to a sent request. It opens no transaction and reports every failure by
// throwing, because AplicaResolucionMovimiento and AutoBuscaResoluciones each run it inside
// theirs.
void TdmPluvexMan::aplicaResolucion(int AnioId, int NroId, int TitId, int Tipo, const QString& IdSolicitud,
                                    const QString& Aceptada) {
    // The manifest leaves the waiting status whatever the answer is, so this comes before the
    // accepted and denied paths part.
    ActualizaEstatusManSinTrn(AnioId, NroId, 2, kActual);
    ejecuta(m_dat, QStringLiteral("UPDATE DATMANM SET ACEPTADA = :ACEPTADA") + kDondeSolicitud, [&](TQBXQuery& q) {
        // IdSolicitud is the id given when the request was sent, not kPendiente; with the pending
        // one the row would no longer be found.
        claveSolicitud(q, AnioId, NroId, TitId, Tipo, IdSolicitud);
        q.ParamByName(QStringLiteral("ACEPTADA")).setAsString(texto(Aceptada));
    });
    const QString accion = accionResolucion(Tipo);
    const auto historia = [&](const QString& descripcion) {
        agregaHistorico(AnioId, NroId, accion, descripcion, QString(), fechaHoraTexto(), QString(), {});
    };
    // Only an exact "S" accepts. Anything else, an empty text included, is entered as denied and
    // leaves header and titles as they are.
    if (Aceptada != QLatin1String("S")) {
        historia(QStringLiteral("Solicitud denegada (") + IdSolicitud + QLatin1Char(')'));
        return;
    }

    // Reads version "0" with all its children, because it is written back afterwards and a partial
    // read would lose the missing ones. A missing manifest throws, which takes the whole
    // resolution to the caller's error handling.
    const auto versionActual = [&] {
        std::optional<TDatMan> actual = leeVersion(AnioId, NroId, true, kActual);
        if (!actual)
            throw qbx::Error(QStringLiteral("No existe el manifiesto %1-%2.").arg(AnioId).arg(NroId));
        return *actual;
    };
    QString descripcion;
    switch (Tipo) {
    case 3: {
        // Both versions must be in memory before the first write, since the two are exchanged. If
        // version "0" has plate A and the request plate B, the request ends with A and version "0"
        // with B.
        const TDatMan actual = versionActual();
        // Read without children: only the header of the request is applied.
        const std::optional<TDatMan> solicitada = leeVersion(AnioId, NroId, false, IdSolicitud);
        if (!solicitada)
            throw qbx::Error(QStringLiteral("No existe la solicitud %1 del manifiesto %2-%3.")
                                 .arg(IdSolicitud)
                                 .arg(AnioId)
                                 .arg(NroId));
        // The request's version keeps the header as it was; version "0" takes the requested one.
        modificaManifiesto(AnioId, NroId, actual, true, false, IdSolicitud);
        modificaManifiesto(AnioId, NroId, *solicitada, true, false, kActual);
        descripcion = QStringLiteral("Corrección de carátula aplicada con éxito.");
        break;
    }
    case 6: {
        TDatMan actual = versionActual();
        // The request's copy holds the title as it should become; only the first one is used.
        const QList<TTitulo> solicitados = LeeTitulos(AnioId, NroId, IdSolicitud);
        std::optional<TTitulo> anterior;
        if (!solicitados.isEmpty()) {
            const TTitulo& nuevo = solicitados.first();
            // Iterates by reference, so the assignment replaces the title inside actual at its
            // place in the list. The old one is copied to anterior before that, and the search
            // stops at the first match.
            for (TTitulo& t : actual.Titulos)
                if (mismoTitulo(t, nuevo)) {
                    anterior = t;
                    t = nuevo;
                    break;
                }
        }
        // Writes the titles of version "0" from the list in memory. When no title matched, that
        // list is the one just read.
        modificaManifiesto(AnioId, NroId, actual, false, true, kActual);
        // Empty when the title was not found in version "0"; the request's copy then stays as it
        // was sent.
        if (anterior) {
            // The request's version keeps the title as it was.
            borraTitulo(AnioId, NroId, 0, IdSolicitud, true);
            GuardaTitulo(AnioId, NroId, 0, *anterior, 6, IdSolicitud);
        }
        descripcion = QStringLiteral("Modificación de título aplicada con éxito.");
        break;
    }
    case 7: {
        TDatMan actual = versionActual();
        const QList<TTitulo> solicitados = LeeTitulos(AnioId, NroId, IdSolicitud);
        if (!solicitados.isEmpty()) {
            // The new title goes to the end of the list, after those the manifest already had.
            actual.Titulos.append(solicitados.first());
            modificaManifiesto(AnioId, NroId, actual, false, true, kActual);
        }
        descripcion = QStringLiteral("Adicción de título aplicada con éxito.");
        break;
    }
    case 8: {
        TDatMan actual = versionActual();
        const QList<TTitulo> solicitados = LeeTitulos(AnioId, NroId, IdSolicitud);
        if (!solicitados.isEmpty()) {
            const TTitulo& baja = solicitados.first();
            // Removes by prefix and number, so the copy only has to identify the title. If nothing
            // matches, the list is written back unchanged.
            actual.Titulos.removeIf([&](const TTitulo& t) { return mismoTitulo(t, baja); });
            modificaManifiesto(AnioId, NroId, actual, false, true, kActual);
        }
        descripcion = QStringLiteral("Eliminación de título aplicada con éxito.");
        break;
    }
    // Any other type changes neither header nor titles; the answer and the status are already
    // stored by now.
    default:
        break;
    }
    // The id follows the text directly: request 77 of type 3 gives "Corrección de carátula
    // aplicada con éxito.(77)".
    historia(descripcion + QLatin1Char('(') + IdSolicitud + QLatin1Char(')'));
}

// Looks for the answers to sent requests among the notes of the catalogue and applies those that
// decide. It first lists the requests, then searches the notes of each one.
ArrayOfTRespuestaAutoResMan TdmPluvexMan::AutoBuscaResoluciones() {
    QBX_TRACE(kClase, "AutoBuscaResoluciones");
    ArrayOfTRespuestaAutoResMan resultado;
    // Two databases are involved: the notes are read through m_refs and the manifests changed
    // through m_dat, each with its own transaction.
    CatalogTransaction tCat(m_refs);
    Transaccion t(m_dat, Inicio::Propia);
    try {
        // A sent request with the day from which its answer can have arrived.
        struct Enviada {
            TRespuestaAutoResMan r;
            QDate desde;
        };
        // The list is completed, and its query released at the end of the block, before anything
        // is applied: aplicaResolucion updates DATMANM, the very table this query walks.
        QList<Enviada> enviadas;
        {
            auto q =
                m_dat.CreateQuery(QStringLiteral("SELECT ANIOID, NROID, TITID, TIPO, IDSOLICITUD, FECHAALTA FROM "
                                                 "DATMANM WHERE ACEPTADA = :ACEPTADA AND IDSOLICITUD <> :PENDIENTE"));
            q->ParamByName(QStringLiteral("ACEPTADA")).setAsString(QStringLiteral("P"));
            // Requests still under kPendiente were prepared but not sent, so no answer can name
            // them.
            q->ParamByName(QStringLiteral("PENDIENTE")).setAsString(kPendiente);
            for (q->Open(); !q->Eof(); q->Next()) {
                Enviada e;
                e.r.AnioId = q->Fields(0).AsInteger();
                e.r.NroId = q->Fields(1).AsInteger();
                e.r.TitId = q->Fields(2).AsInteger();
                e.r.Tipo = q->Fields(3).AsInteger();
                e.r.IdSolicitud = q->Fields(4).AsString();
                e.desde = q->Fields(5).AsDateTime().date();
                enviadas.append(e);
            }
        }
        for (const Enviada& e : enviadas) {
            CatalogQuery n =
                m_refs.CreateQuery(QStringLiteral("SELECT CMNTTXT, CMNTSUBJECT FROM MNT WHERE DMNTINS >= :DMNTINS"));
            // The search starts at midnight of the day the request was recorded: one entered at
            // 15:30 also sees notes from 00:00 that day. The id test below discards the unrelated
            // ones.
            n.bindValue(QStringLiteral(":DMNTINS"), QDateTime(e.desde, QTime(0, 0)));
            ejecutaCatalogo(n);
            while (n.next()) {
                // Tested here and not in the SQL because the id must be a whole token; a plain
                // substring search would take request 123 for 1234.
                if (!contieneId(n.value(0).toString(), e.r.IdSolicitud))
                    continue;
                TRespuestaAutoResMan entrada = e.r;
                const QString asunto = n.value(1).toString();
                // The refusal has to be tested first, because "NO CONFORMIDAD" also contains
                // "CONFORMIDAD"; in the other order every refusal would be applied as accepted.
                // The comparison distinguishes upper and lower case.
                if (asunto.contains(QLatin1String("NO CONFORMIDAD")))
                    entrada.Aplicada = QStringLiteral("N");
                else if (asunto.contains(QLatin1String("CONFORMIDAD")))
                    entrada.Aplicada = QStringLiteral("S");
                // Added before the decision is checked, so a note that names the request without
                // deciding it is also reported, with Aplicada empty. One request can therefore
                // appear several times.
                resultado.append(entrada);
                // An undecided note does not end the search: the next notes of the same request
                // are still read.
                if (entrada.Aplicada.isEmpty())
                    continue;
                aplicaResolucion(entrada.AnioId, entrada.NroId, entrada.TitId, entrada.Tipo, entrada.IdSolicitud,
                                 entrada.Aplicada);
                // The list is optional. It gets 2, the status aplicaResolucion has just stored.
                if (m_lista)
                    m_lista->UpdateEstatusItemMan(entrada.AnioId, entrada.NroId, 2);
                // Leaves the notes of this request after the first one that decides, so that a
                // later note does not apply it a second time.
                break;
            }
        }
        tCat.Confirma();
        t.Confirma();
    } catch (const std::exception& e) {
        // One failure undoes the whole run, including requests applied earlier in it, as they
        // share the transaction.
        tCat.Revierte();
        t.Revierte();
        muestraError(mensaje(e));
    }
    return resultado;
}

// ---- reading requests ----

QString TdmPluvexMan::leeCorrecion(int AnioId, int NroId, int TitId, int Tipo, const QString& IdSolicitud) {
    // Gives the reason of one request, or an empty text when there is no such row. TitId has to be
    // 0 for rows written by the request methods above.
    auto q = m_dat.CreateQuery(QStringLiteral("SELECT MOTIVO FROM DATMANM") + kDondeSolicitud);
    claveSolicitud(*q, AnioId, NroId, TitId, Tipo, IdSolicitud);
    q->Open();
    return q->Eof() ? QString() : q->Fields(0).AsString();
}

QString TdmPluvexMan::ObtieneCorrecion(int AnioId, int NroId, int TitId, int Tipo, const QString& IdSolicitud) {
    QBX_TRACE(kClase, "ObtieneCorrecion");
    return leeConAviso(kClase, m_dat, QString(), [&] { return leeCorrecion(AnioId, NroId, TitId, Tipo, IdSolicitud); });
}

// Lists every request of the manifest in the order they were recorded, whether prepared, sent or
// answered. leeVersion puts the list in Correciones for any version it reads in full.
QList<TItemCorr> TdmPluvexMan::leeCorreciones(int AnioId, int NroId) {
    QList<TItemCorr> correcciones;
    auto q = m_dat.CreateQuery(QStringLiteral("SELECT TIPO, NROTRANSACCION, FECHAHORATRANS, IDSOLICITUD, ACEPTADA FROM "
                                              "DATMANM WHERE ANIOID = :ANIOID AND NROID = :NROID ORDER BY FECHAALTA"));
    clave(*q, AnioId, NroId);
    for (q->Open(); !q->Eof(); q->Next()) {
        TItemCorr c;
        c.Tipo = q->Fields(0).AsInteger();
        c.NroTrans = q->Fields(1).AsString();
        c.FechaHoraTrans = q->Fields(2).AsString();
        c.IdSolicitud = q->Fields(3).AsString();
        c.Aceptada = q->Fields(4).AsString();
        correcciones.append(c);
    }
    return correcciones;
}

// Collects the data of the prepared request, with Estatus as its type. It reads what is under
// kPendiente, so it has to run before ActualizaMovimiento moves the copy to its final id. Other
// statuses, such as 9, give an empty result.
TCorrMan TdmPluvexMan::ObtieneCorrMan(int AnioId, int NroId, int Estatus) {
    QBX_TRACE(kClase, "ObtieneCorrMan");
    TCorrMan corr;
    // The reason is looked up with title 0, the number every request row carries.
    const auto motivo = [&](int tipo) { return ObtieneCorrecion(AnioId, NroId, 0, tipo, kPendiente); };
    switch (Estatus) {
    case 3: {
        corr.tipoCorreccion = QStringLiteral("MG");
        corr.motivo = motivo(3);
        // Without a pending copy Caratula stays unset, while the correction type and the reason
        // are still returned.
        if (const std::optional<TDatMan> m = LeeManifiesto(AnioId, NroId, true, kPendiente)) {
            TCaratula c;
            c.refExterna = m->refExterna;
            c.transportista = m->transportista;
            c.fechaArvSalTrn = m->fechaArvSalTrn;
            c.paisTrn = m->paisTrn;
            c.matriculaTrn = m->matriculaTrn;
            c.nroVueloTrn = m->nroVueloTrn;
            c.nomMedioTrn = m->nomMedioTrn;
            c.paisPartidaTrn = m->paisPartidaTrn;
            c.paisProcedenciaTrn = m->paisProcedenciaTrn;
            c.paisDestinoTrn = m->paisDestinoTrn;
            c.agenteNavegacion = m->agenteNavegacion;
            c.lugarExpedicion = m->lugarExpedicion;
            c.fechaExpedicion = m->fechaExpedicion;
            c.tipoUnidadTrn = m->tipoUnidadTrn;
            c.modeloTrn = m->modeloTrn;
            c.marcaTrn = m->marcaTrn;
            c.matriculaRem = m->matriculaRem;
            c.comentario = m->comentario;
            // A fixed 0, not the number of titles in the copy: this request concerns the header
            // alone.
            c.canTitulos = 0;
            corr.Caratula = c;
        }
        break;
    }
    case 6:
    case 7: {
        // Modifying (6) and adding (7) differ only in this code; both send the complete title.
        corr.tipoCorreccion = Estatus == 6 ? QStringLiteral("RT") : QStringLiteral("NT");
        corr.motivo = motivo(Estatus);
        const QList<TTitulo> titulos =
            leeConAviso(kClase, m_dat, QList<TTitulo>(), [&] { return LeeTitulos(AnioId, NroId, kPendiente); });
        // Titles come ordered by TITID, so this is the one with the lowest number.
        if (!titulos.isEmpty())
            corr.Titulo = titulos.first();
        break;
    }
    case 8: {
        corr.tipoCorreccion = QStringLiteral("ET");
        corr.motivo = motivo(8);
        // A removal only needs to identify the title, so prefix and number are read without lines,
        // containers or documents. The join gives a title only while a request of type 8 exists in
        // the same version. The return type is written out because the lambda returns both nullopt
        // and a title.
        corr.Titulo = leeConAviso(kClase, m_dat, std::optional<TTitulo>(), [&]() -> std::optional<TTitulo> {
            auto q = m_dat.CreateQuery(QStringLiteral(
                "SELECT T.PREFIJO, T.NROTITULO FROM DATMANT T JOIN DATMANM M ON T.ANIOID = M.ANIOID AND "
                "T.NROID = M.NROID AND T.IDSOLICITUD = M.IDSOLICITUD WHERE M.ANIOID = :ANIOID AND M.NROID = :NROID "
                "AND M.TIPO = :TIPO AND M.IDSOLICITUD = :IDSOLICITUD ORDER BY T.TITID"));
            clave(*q, AnioId, NroId, kPendiente);
            q->ParamByName(QStringLiteral("TIPO")).setAsInteger(8);
            q->Open();
            if (q->Eof())
                return std::nullopt;
            TTitulo t;
            // Both texts are trimmed, so blanks that pad the column do not reach the request.
            t.prefijo = q->Fields(0).AsString().trimmed();
            t.nroTitulo = q->Fields(1).AsString().trimmed();
            return t;
        });
        break;
    }
    default:
        break;
    }
    return corr;
}

// ---- title operations recorded as pending ----

bool TdmPluvexMan::ModificaTitulo(int AnioId, int NroId, int TitId, int Estatus, const TTitulo& Titulo) {
    QBX_TRACE(kClase, "ModificaTitulo");
    return propiaConAviso(kClase, m_dat, [&] {
        borraTitulo(AnioId, NroId, TitId, kActual, true);
        GuardaTitulo(AnioId, NroId, TitId, Titulo, Estatus, kPendiente);
        const auto historia = [&](const char* accion, const char* descripcion) {
            agregaHistorico(AnioId, NroId, QString::fromUtf8(accion), QString::fromUtf8(descripcion), QString(),
                            QString(), QString(), {});
        };
        // Any other status leaves no entry in the history.
        if (Estatus == 6)
            historia("MODIFICACION DE TITULO POR PRESENTAR", "Se modifico el título exitosamente.");
        else if (Estatus == 7)
            historia("AGREGADO DE TITULO POR PRESENTAR", "Se agrego el título exitosamente.");
        else if (Estatus == 8)
            historia("ELIMINACION DE TITULO POR PRESENTAR", "Se elimino el título exitosamente.");
    });
}

bool TdmPluvexMan::AgregaNuevoTitulo(int AnioId, int NroId, int TitId, const TTitulo& Titulo) {
    QBX_TRACE(kClase, "AgregaNuevoTitulo");
    Q_UNUSED(TitId)
    Q_UNUSED(Titulo)
    return propiaConAviso(kClase, m_dat, [&] {
        agregaHistorico(AnioId, NroId, QStringLiteral("ADICION DE TITULO"),
                        QStringLiteral("Título nuevo agregado exitosamente."), QString(), QString(), QString(), {});
    });
}

// ---- history ----

void TdmPluvexMan::AgregaHistorico(int AAnioId, int ANroId, const QString& ATipoAccion, const QString& ADescripcion,
                                   const QString& Errores, const QString& FechaHoraTrans, const QString& NroTrans,
                                   const QByteArray& DynArray) {
    QBX_TRACE(kClase, "AgregaHistorico");
    // For callers outside a running operation. The methods here call agregaHistorico directly
    // instead, whose exceptions make the entry and the change it describes succeed or fail
    // together.
    unidaOPropiaConAviso(kClase, m_dat, [&] {
        agregaHistorico(AAnioId, ANroId, ATipoAccion, ADescripcion, Errores, FechaHoraTrans, NroTrans, DynArray);
    });
}

// Adds one entry and throws on failure. Entries are only inserted, so repeated actions each leave
// their own row.
void TdmPluvexMan::agregaHistorico(int AnioId, int NroId, const QString& Accion, const QString& Descripcion,
                                   const QString& Errores, const QString& FechaHoraTrans, const QString& NroTrans,
                                   const QByteArray& DynArray) {
    qint64 numero = 0;
    if (!NroTrans.isEmpty()) {
        bool ok = false;
        // The text must be a whole number that fits an int. "12a" and "3000000000" both fail and
        // throw before anything is inserted; an empty text skips the check and is stored as 0.
        numero = NroTrans.toInt(&ok);
        if (!ok)
            throw qbx::Error(QStringLiteral("'%1' no es un número entero válido").arg(NroTrans));
    }
    ejecuta(
        m_dat,
        QStringLiteral("INSERT INTO DATMANH (ANIOID, NROID, FECHAALTA, ACCION, DESCRICPION, ERRORES, FECHAHORATRANS, "
                       "NROTRANS, BINDATA) VALUES (:ANIOID, :NROID, :FECHAALTA, :ACCION, :DESCRICPION, :ERRORES, "
                       ":FECHAHORATRANS, :NROTRANS, :BINDATA)"),
        [&](TQBXQuery& q) {
            // History belongs to the manifest as a whole: the key has no version.
            clave(q, AnioId, NroId);
            q.ParamByName(QStringLiteral("FECHAALTA")).setAsDateTime(QDateTime::currentDateTime());
            q.ParamByName(QStringLiteral("ACCION")).setAsString(texto(Accion));
            // The column is spelled this way in the statement, and the parameter name has to match
            // it letter by letter.
            q.ParamByName(QStringLiteral("DESCRICPION")).setAsString(texto(Descripcion));
            q.ParamByName(QStringLiteral("ERRORES")).setAsMemo(texto(Errores));
            q.ParamByName(QStringLiteral("FECHAHORATRANS")).setAsString(texto(FechaHoraTrans));
            q.ParamByName(QStringLiteral("NROTRANS")).setAsInteger(numero);
            // No data is stored as NULL, which keeps an entry without an attachment apart from one
            // with content.
            if (DynArray.isEmpty())
                q.ParamByName(QStringLiteral("BINDATA")).Clear();
            else
                q.ParamByName(QStringLiteral("BINDATA")).setAsBlob(DynArray);
        });
}
