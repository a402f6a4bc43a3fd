#pragma once
// What the source files of TdmPluvexDec share: the statements of one save, the child rows of one
// version read in bulk, and small conversions between records and columns.

#include "dm_PluvexDec.h"

#include "QBXQuery.h"
#include "dm_PluvexDat.h"
#include "qbx_columnas.h"
#include "qbx_datetime.h"
#include "qbx_error.h"
#include "qbx_transaccion.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QMap>

#include <exception>
#include <memory>

namespace qbx::localdb::dec {

inline constexpr const char* kClase = "TdmPluvexDec";

inline QString mensaje(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// A TDateTime as the wall-clock value the database keeps; day 0 is written as 30 December 1899.
inline QDateTime aFechaHora(TDateTime valor) {
    const QDate fecha = qbx::toQDate(valor);
    return fecha.isValid() ? QDateTime(fecha, qbx::toQTime(valor)) : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}
inline TDateTime deFechaHora(const TQBXField& campo) {
    return campo.IsNull() ? 0.0 : qbx::fromQDateTime(campo.AsDateTime());
}
inline TDateTime ahora() {
    return qbx::fromQDateTime(QDateTime::currentDateTime());
}

// An absent amount is kept as -1.
inline double aImporte(const std::optional<TDouble>& valor) {
    return valor ? valor->Valor : -1.0;
}
// A negative stored amount reads absent; NULL reads as a present 0.
inline std::optional<TDouble> deImporte(const TQBXField& campo) {
    const double v = campo.AsFloat();
    if (v < 0)
        return std::nullopt;
    return TDouble{v};
}

inline void clave(TQBXQuery& q, int AnioId, int NroId, const QString& IdSolicitud) {
    q.ParamByName(QStringLiteral("ANIOID")).setAsInteger(AnioId);
    q.ParamByName(QStringLiteral("NROID")).setAsInteger(NroId);
    q.ParamByName(QStringLiteral("IDSOLICITUD")).setAsString(IdSolicitud);
}

void muestraError(const QString& texto);

using Transaccion = TdmPluvexDat::Transaccion;
using Lectura = TdmPluvexDat::Lectura;
using Inicio = TdmPluvexDat::Inicio;

// A reader that joins the open transaction or owns one; a failure shows "ERROR" and gives the
// empty value.
template <class T, class F> T leeProtegido(TdmPluvexDat& dat, T vacio, F&& lectura) {
    try {
        return dat.EnLectura(std::forward<F>(lectura));
    } catch (const std::exception& e) {
        muestraError(mensaje(e));
        return vacio;
    }
}

// An operation that joins the caller's transaction or owns one: the owner rolls back and shows
// "ERROR" (false); inside a caller's transaction the failure goes back to the caller, which rolls
// the whole work back.
template <class F> bool unidaOPropiaConAviso(TdmPluvexDat& dat, F&& trabajo) {
    Transaccion t(dat);
    try {
        trabajo();
        t.Confirma();
        return true;
    } catch (const std::exception& e) {
        const QString texto = mensaje(e);
        if (!t.EsPropia())
            throw qbx::Error(texto);
        t.Revierte();
        muestraError(texto);
        return false;
    }
}

// A top-level operation: its own transaction, rolled back with an "ERROR" box on a failure.
template <class F> bool propiaConAviso(TdmPluvexDat& dat, F&& trabajo) {
    return intentaEnTransaccion(dat, Inicio::Propia, std::forward<F>(trabajo), muestraError);
}

} // namespace qbx::localdb::dec

namespace qbx::localdb::dec::columnas {

// An empty text is written as an empty text, never as NULL.
inline QString texto(const QString& valor) {
    return valor.isNull() ? QStringLiteral("") : valor;
}

// The DATDEC columns that the insert of a version and the rewrite of its header both write, and
// their values from the record.
const QStringList& columnasCabecera();
void asignaCabecera(TQBXQuery& q, const TDatDec& DatDec);

} // namespace qbx::localdb::dec::columnas

namespace qbx::localdb::dec {

// A version's row of DATDECLIQ: the totals (line 0) or an item's values.
struct FilaLiquidacion {
    double valorAduana = 0, valorAduanaAjus = 0, valorAduanaAjusImp = 0;
    double totalAPagar = 0, totalAGarantizar = 0;
    QString externalAppLiqId;
};

// The child tables of a declaration version (dm_PluvexDec_Columnas.cpp).
namespace tablas {
extern const mapa::Tabla<TItemDec> kItems;              // DATDECL
extern const mapa::Tabla<TLineaBultoDec> kBultos;       // DATDECB
extern const mapa::Tabla<TDocumento> kDocumentos;       // DATDECD
extern const mapa::Tabla<TInfoComp> kInfoComp;          // DATDECI
extern const mapa::Tabla<TVentaja> kVentajas;           // DATDECV
extern const mapa::Tabla<TItemMedioTransporte> kMedios; // DATDECMT
extern const mapa::Tabla<FilaLiquidacion> kLiquidacion; // DATDECLIQ
extern const mapa::Tabla<TItemTribDec> kTributos;       // DATDECT
extern const mapa::Tabla<TMensajeDec> kMensajes;        // DATDECLIQMSJS
extern const mapa::Tabla<TPagoDec> kPagos;              // DATDECP
} // namespace tablas

} // namespace qbx::localdb::dec

namespace mapa = qbx::localdb::mapa;

// The statements of one save: each is built once and then run for every row it writes, so the
// number of statements does not grow with the number of items.
struct TdmPluvexDec::Escritura {
    explicit Escritura(TdmPluvexDat& modulo) : dat(modulo) {}
    TQBXQuery& q(const QString& sql) {
        auto& slot = sentencias[sql];
        if (!slot)
            slot = dat.CreateQuery(sql);
        return *slot;
    }
    // The insert of a child table, without the columns named in sin; made and bound once.
    template <class R>
    const qbx::localdb::mapa::Parametros<R>& inserta(const qbx::localdb::mapa::Tabla<R>& t,
                                                     std::initializer_list<const char*> sin = {}) {
        const QPair<const void*, const void*> clave(&t, sin.size() ? *sin.begin() : nullptr);
        auto& slot = inserciones[clave];
        if (!slot)
            slot =
                std::make_shared<qbx::localdb::mapa::Parametros<R>>(t, q(qbx::localdb::mapa::insercion(t, sin)), sin);
        return *static_cast<const qbx::localdb::mapa::Parametros<R>*>(slot.get());
    }
    // Writes one row of a child table: the version's key, the record's columns, then what aparte
    // binds of the rest (the numbers the writer gives the row).
    template <class R, class F>
    void escribe(const qbx::localdb::mapa::Tabla<R>& t, int AnioId, int NroId, const QString& IdSolicitud, const R& r,
                 F&& aparte, std::initializer_list<const char*> sin = {}) {
        const auto& parametros = inserta(t, sin);
        qbx::localdb::dec::clave(parametros.q(), AnioId, NroId, IdSolicitud);
        parametros.liga(r);
        aparte(parametros);
        parametros.q().ExecSQL();
    }
    TdmPluvexDat& dat;
    QHash<QString, std::shared_ptr<TQBXQuery>> sentencias;
    QHash<QPair<const void*, const void*>, std::shared_ptr<void>> inserciones;
};

// The child rows of one version, read with one query per table and kept by line number.
struct TdmPluvexDec::HijosVersion {
    QMap<int, QList<TDocumento>> documentos;
    QMap<int, QList<TInfoComp>> infoComp;
    QMap<int, QList<TVentaja>> ventajas;
    using Liquidacion = qbx::localdb::dec::FilaLiquidacion;
    QMap<int, Liquidacion> liquidaciones;
    QMap<int, QList<TItemTribDec>> tributos;
    bool conLiquidacion = false;
};
