#pragma once
// What the source files of TdmPluvexDec share: the statements of one save, the child rows of one
// version read in bulk, and small conversions between records and columns.

#include "dm_PluvexDec.h"

#include "QBXQuery.h"
#include "dm_PluvexDat.h"
#include "qbx_datetime.h"
#include "qbx_error.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QMap>

#include <exception>
#include <memory>

namespace qbx::localdb::dec {

inline constexpr const char* kClase = "TdmPluvexDec";

inline QString mensaje(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A TDateTime as the wall-clock value the database keeps; day 0 is written as 30 December 1899.
inline QDateTime aFechaHora(TDateTime valor)
{
    const QDate fecha = qbx::toQDate(valor);
    return fecha.isValid() ? QDateTime(fecha, qbx::toQTime(valor)) : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}
inline TDateTime deFechaHora(const TQBXField& campo)
{
    return campo.IsNull() ? 0.0 : qbx::fromQDateTime(campo.AsDateTime());
}
inline TDateTime ahora() { return qbx::fromQDateTime(QDateTime::currentDateTime()); }

// An absent amount is kept as -1.
inline double aImporte(const std::optional<TDouble>& valor) { return valor ? valor->Valor : -1.0; }
// A negative stored amount reads absent; NULL reads as a present 0.
inline std::optional<TDouble> deImporte(const TQBXField& campo)
{
    const double v = campo.AsFloat();
    if (v < 0)
        return std::nullopt;
    return TDouble{v};
}

inline void clave(TQBXQuery& q, int AnioId, int NroId, const QString& IdSolicitud)
{
    q.ParamByName(QStringLiteral("ANIOID")).setAsInteger(AnioId);
    q.ParamByName(QStringLiteral("NROID")).setAsInteger(NroId);
    q.ParamByName(QStringLiteral("IDSOLICITUD")).setAsString(IdSolicitud);
}

// Rolls back; a rollback that fails too adds nothing to the error being reported.
inline void rollbackSinError(TdmPluvexDat& dat)
{
    try {
        dat.BackoutTransaction();
    } catch (const std::exception&) {
    }
}

void muestraError(const QString& texto);

// A reader that opens a transaction only when none is open, and on a failure rolls back only its
// own, shows "ERROR" and gives the empty value.
template <class T, class F> T leeProtegido(TdmPluvexDat& dat, T vacio, F&& lectura)
{
    const bool propia = !dat.InTransaction() && dat.BeginTransaction();
    try {
        T valor = lectura();
        if (propia)
            dat.EndTransaction();
        return valor;
    } catch (const std::exception& e) {
        if (propia)
            rollbackSinError(dat);
        muestraError(mensaje(e));
        return vacio;
    }
}

// An operation that joins the caller's transaction or owns one: the owner rolls back and shows
// "ERROR" (false); inside a caller's transaction the failure goes back to the caller, which rolls
// the whole work back.
template <class F> bool uneOPropia(TdmPluvexDat& dat, F&& trabajo)
{
    const bool propia = !dat.InTransaction() && dat.BeginTransaction();
    try {
        trabajo();
        if (propia)
            dat.EndTransaction();
        return true;
    } catch (const std::exception& e) {
        const QString texto = mensaje(e);
        if (!propia)
            throw qbx::Error(texto);
        rollbackSinError(dat);
        muestraError(texto);
        return false;
    }
}

// A top-level operation: its own transaction, rolled back with an "ERROR" box on a failure.
template <class F> bool propia(TdmPluvexDat& dat, F&& trabajo)
{
    dat.BeginTransaction();
    try {
        trabajo();
        dat.EndTransaction();
        return true;
    } catch (const std::exception& e) {
        rollbackSinError(dat);
        muestraError(mensaje(e));
        return false;
    }
}

} // namespace qbx::localdb::dec

namespace qbx::localdb::dec::columnas {

// An empty text is written as an empty text, never as NULL.
inline QString texto(const QString& valor) { return valor.isNull() ? QStringLiteral("") : valor; }

// The DATDEC columns that the insert of a version and the rewrite of its header both write, and
// their values from the record.
const QStringList& columnasCabecera();
void asignaCabecera(TQBXQuery& q, const TDatDec& DatDec);

} // namespace qbx::localdb::dec::columnas

// The statements of one save: each is built once and then run for every row it writes, so the
// number of statements does not grow with the number of items.
struct TdmPluvexDec::Escritura {
    explicit Escritura(TdmPluvexDat& modulo) : dat(modulo) {}
    TQBXQuery& q(const QString& sql)
    {
        auto& slot = sentencias[sql];
        if (!slot)
            slot = dat.CreateQuery(sql);
        return *slot;
    }
    TdmPluvexDat& dat;
    QHash<QString, std::shared_ptr<TQBXQuery>> sentencias;
};

// The child rows of one version, read with one query per table and kept by line number.
struct TdmPluvexDec::HijosVersion {
    QMap<int, QList<TDocumento>> documentos;
    QMap<int, QList<TInfoComp>> infoComp;
    QMap<int, QList<TVentaja>> ventajas;
    struct Liquidacion {
        double valorAduana = 0, valorAduanaAjus = 0, valorAduanaAjusImp = 0;
        double totalAPagar = 0, totalAGarantizar = 0;
        QString externalAppLiqId;
    };
    QMap<int, Liquidacion> liquidaciones;
    QMap<int, QList<TItemTribDec>> tributos;
    bool conLiquidacion = false;
};
