// The status of a declaration version, what the customs system answers on registration (its
// number, date and liquidation), the inspection channel, and the declaration numbers.
#include "dm_PluvexDec_p.h"

#include "dm_Globales.h"
#include "qbx_logger.h"

using namespace qbx::localdb::dec;

namespace {

// Records what customs answers about a declaration and reads it back, mostly from DATDEC, where a
// version is one row keyed by year, number and request id. Storing a registration or a channel
// also moves the status of version "0" inside the same wrapped block. The single-version readers
// go through filaVersion and give an empty value when there is no row. Two lookups go the other
// way, from registration id to declaration. A query that appends this filter needs its three
// parameters bound, which is left to clave.
const QString kVersion = QStringLiteral(" WHERE ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD");

// The version's DATDEC row with the named columns; the query stands at end when there is none.
std::unique_ptr<TQBXQuery> filaVersion(TdmPluvexDat& dat, const QString& columnas, int AnioId, int NroId,
                                       const QString& IdSolicitud) {
    // columnas enters the SQL as text, so it must be column names fixed in code, as in the callers
    // below. They read the fields by position, in the order named there.
    auto q = dat.CreateQuery(QStringLiteral("SELECT %1 FROM DATDEC").arg(columnas) + kVersion);
    clave(*q, AnioId, NroId, IdSolicitud);
    q->Open();
    return q;
}

} // namespace

// Differs from ActualizaEstatus in the case of its first letter. This one shows no warning of its
// own, so GuardaRegistro and GuardaCanalAsignado can run it as the last step of their blocks.
void TdmPluvexDec::actualizaEstatus(int AnioId, int NroId, int AEstatus, const QString& IdSolicitud) {
    Escritura e(dat());
    TQBXQuery& q = e.q(QStringLiteral("UPDATE DATDEC SET ESTATUS = :ESTATUS") + kVersion);
    q.ParamByName(QStringLiteral("ESTATUS")).setAsInteger(AEstatus);
    clave(q, AnioId, NroId, IdSolicitud);
    q.ExecSQL();
}

void TdmPluvexDec::ActualizaEstatus(int AAnioId, int ANroId, int AEstatus, const QString& IdSolicitud) {
    QBX_TRACE(kClase, "ActualizaEstatus");
    unidaOPropiaConAviso(kClase, dat(), [&] { actualizaEstatus(AAnioId, ANroId, AEstatus, IdSolicitud); });
}

// The request id is accepted but not used: DECVAL is filtered by year and number alone, so all its
// rows for the declaration take the status and the modification time.
void TdmPluvexDec::ActualizaEstatusVal(int AAnioId, int ANroId, int AEstatus, const QString&) {
    QBX_TRACE(kClase, "ActualizaEstatusVal");
    unidaOPropiaConAviso(kClase, dat(), [&] {
        auto q = dat().CreateQuery(QStringLiteral(
            "UPDATE DECVAL SET ESTATUS = :ESTATUS, FMODIFICA = :FMODIFICA WHERE ANIOID = :ANIOID AND NROID = :NROID"));
        q->ParamByName(QStringLiteral("ESTATUS")).setAsInteger(AEstatus);
        q->ParamByName(QStringLiteral("FMODIFICA")).setAsDateTime(QDateTime::currentDateTime());
        q->ParamByName(QStringLiteral("ANIOID")).setAsInteger(AAnioId);
        q->ParamByName(QStringLiteral("NROID")).setAsInteger(ANroId);
        q->ExecSQL();
    });
}

bool TdmPluvexDec::GuardaRegistro(int AnioId, int NroId, const TDatDecResp* DatDecResp, const QString& IdSolicitud) {
    QBX_TRACE(kClase, "GuardaRegistro");
    // Returning here, before the block starts, keeps an answer without a registration id from
    // setting status 1.
    if (!DatDecResp || DatDecResp->idDeclaracionRegistrada.isEmpty())
        return false;
    qCDebug(lcQbxTrace).noquote() << "GuardaRegistro" << DatDecResp->ToJSON();
    return propiaConAviso(kClase, dat(), [&] {
        // Every version of the declaration carries the registration.
        auto q = dat().CreateQuery(QStringLiteral("UPDATE DATDEC SET IDREGISTRADA = :IDREGISTRADA, FREGISTRO = "
                                                  ":FREGISTRO WHERE ANIOID = :ANIOID AND NROID = :NROID"));
        q->ParamByName(QStringLiteral("IDREGISTRADA")).setAsString(DatDecResp->idDeclaracionRegistrada);
        q->ParamByName(QStringLiteral("FREGISTRO")).setAsDateTime(QDateTime::currentDateTime());
        q->ParamByName(QStringLiteral("ANIOID")).setAsInteger(AnioId);
        q->ParamByName(QStringLiteral("NROID")).setAsInteger(NroId);
        q->ExecSQL();
        // The liquidation is optional and goes in under IdSolicitud, while the status goes to
        // version "0". With IdSolicitud "7" the two steps therefore address different versions.
        if (DatDecResp->Liquidacion)
            GuardaLiquidacion(AnioId, NroId, DatDecResp, IdSolicitud, true, true, false);
        actualizaEstatus(AnioId, NroId, 1, QStringLiteral("0"));
    });
}

QString TdmPluvexDec::ObtieneRegistro(int AnioId, int NroId, const QString& IdSolicitud) {
    return leeConAviso(kClase, dat(), QString(), [&] {
        auto q = filaVersion(dat(), QStringLiteral("IDREGISTRADA"), AnioId, NroId, IdSolicitud);
        return q->Eof() ? QString() : q->Fields(0).AsString();
    });
}

TDateTime TdmPluvexDec::ObtieneFRegistro(int AnioId, int NroId, const QString& IdSolicitud) {
    return leeConAviso(kClase, dat(), TDateTime(0), [&] {
        auto q = filaVersion(dat(), QStringLiteral("FREGISTRO"), AnioId, NroId, IdSolicitud);
        return q->Eof() ? TDateTime(0) : deFechaHora(q->Fields(0));
    });
}

// Both outputs are zeroed first, so 0 and 0 mean the id was not found. GuardaRegistro writes one
// id on all versions of a declaration, so several rows can match; those share year and number, and
// the first is enough.
void TdmPluvexDec::ObtieneAnioIdNroId(const QString& IdRegistro, int& AnioId, int& NroId) {
    QBX_TRACE(kClase, "ObtieneAnioIdNroId");
    AnioId = 0;
    NroId = 0;
    Lectura lectura(dat(), Inicio::Propia);
    auto q = dat().CreateQuery(QStringLiteral("SELECT ANIOID,NROID FROM DATDEC WHERE IDREGISTRADA = :IDREGISTRADA"));
    q->ParamByName(QStringLiteral("IDREGISTRADA")).setAsString(IdRegistro);
    q->Open();
    if (!q->Eof()) {
        AnioId = q->Fields(0).AsInteger();
        NroId = q->Fields(1).AsInteger();
    }
}

bool TdmPluvexDec::ExisteRegistroDatDec(const QString& AIdregistro) {
    Lectura lectura(dat());
    auto q = dat().CreateQuery(QStringLiteral("SELECT FIRST 1 ANIOID FROM DATDEC WHERE IDREGISTRADA = :IDREGISTRADA"));
    q->ParamByName(QStringLiteral("IDREGISTRADA")).setAsString(AIdregistro);
    q->Open();
    return !q->Eof();
}

bool TdmPluvexDec::GuardaCanalAsignado(int AnioId, int NroId, const QString& CanalAsignado,
                                       const QString& NombreAforador, const QString& IdSolicitud) {
    QBX_TRACE(kClase, "GuardaCanalAsignado");
    // An empty channel leaves the row and the status as they were. Otherwise the channel goes to
    // version IdSolicitud and status 5 to version "0".
    if (CanalAsignado.isEmpty())
        return false;
    return propiaConAviso(kClase, dat(), [&] {
        auto q = dat().CreateQuery(
            QStringLiteral("UPDATE DATDEC SET CANALASIGNADO = :CANALASIGNADO, AFORADOR = :AFORADOR") + kVersion);
        q->ParamByName(QStringLiteral("CANALASIGNADO")).setAsString(CanalAsignado);
        q->ParamByName(QStringLiteral("AFORADOR")).setAsString(columnas::texto(NombreAforador));
        clave(*q, AnioId, NroId, IdSolicitud);
        q->ExecSQL();
        actualizaEstatus(AnioId, NroId, 5, QStringLiteral("0"));
    });
}

QString TdmPluvexDec::ObtieneCanalAsignado(int AnioId, int NroId, QString& Aforador, const QString& IdSolicitud) {
    return leeConAviso(kClase, dat(), QString(), [&] {
        auto q = filaVersion(dat(), QStringLiteral("CANALASIGNADO, AFORADOR"), AnioId, NroId, IdSolicitud);
        if (q->Eof())
            return QString();
        // Aforador is assigned when the row exists; with no row it keeps what the caller passed
        // in.
        Aforador = q->Fields(1).AsString();
        return q->Fields(0).AsString();
    });
}

int TdmPluvexDec::siguienteNroIdDec() {
    // Without the globals module, or with an empty DBSyntax, the GEN_ID form is used. Either
    // statement advances the generator, and Firebird does not take that back on rollback, so gaps
    // in the numbers are normal.
    const bool sintaxisNueva = dmGlobales && !dmGlobales->DBSyntax.isEmpty();
    auto q = dat().CreateQuery(sintaxisNueva ? QStringLiteral("SELECT NEXT VALUE FOR GEN_NROIDDEC FROM rdb$database")
                                             : QStringLiteral("SELECT GEN_ID(GEN_NROIDDEC,1) FROM rdb$database"));
    q->Open();
    return q->Eof() ? 0 : q->Fields(0).AsInteger();
}

int TdmPluvexDec::ObtieneNroIdDec() {
    QBX_TRACE(kClase, "ObtieneNroIdDec");
    return dat().EnTransaccion([this] { return siguienteNroIdDec(); });
}

void TdmPluvexDec::ObtieneUltimoLugarDeclaranteDecVal(QString& Lugar, QString& Declarante) {
    Lugar.clear();
    Declarante.clear();
}
