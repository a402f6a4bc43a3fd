#pragma once
// What the source files of TdmPluvexMan share: the column list of each manifest table, the
// statements of one save, the transaction forms of the store's operations and small conversions.

#include "dm_PluvexMan.h"

#include "QBXQuery.h"
#include "dm_PluvexDat.h"
#include "qbx_columnas.h"
#include "qbx_datetime.h"
#include "qbx_error.h"
#include "qbx_transaccion.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>

#include <exception>
#include <functional>
#include <memory>

namespace qbx::localdb::man {

inline constexpr const char* kClase = "TdmPluvexMan";
inline const QString kActual = QStringLiteral("0");
inline const QString kPendiente = QStringLiteral("-1");

inline QString mensaje(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

inline QString texto(const QString& valor) {
    return valor.isNull() ? QStringLiteral("") : valor;
}

inline TDateTime ahora() {
    return qbx::fromQDateTime(QDateTime::currentDateTime());
}

inline void clave(TQBXQuery& q, int AnioId, int NroId) {
    q.ParamByName(QStringLiteral("ANIOID")).setAsInteger(AnioId);
    q.ParamByName(QStringLiteral("NROID")).setAsInteger(NroId);
}
inline void clave(TQBXQuery& q, int AnioId, int NroId, const QString& IdSolicitud) {
    clave(q, AnioId, NroId);
    q.ParamByName(QStringLiteral("IDSOLICITUD")).setAsString(IdSolicitud);
}

// A statement built and bound by the caller, then run.
inline void ejecuta(TdmPluvexDat& dat, const QString& sql, const std::function<void(TQBXQuery&)>& liga) {
    auto q = dat.CreateQuery(sql);
    liga(*q);
    q->ExecSQL();
}

// Every text member of a record without blanks at its ends (the header, title, line and container
// rows are read so).
template <class R> void recortaTextos(R& r) {
    for (const qbx::FieldInfo* f = R::RecordInfo().fields; f->name; ++f)
        if (f->kind == qbx::FieldKind::S) {
            QString& s = *static_cast<QString*>(f->member(&r));
            s = s.trimmed();
        }
}

// The "ERROR" box of the store's own failures.
void muestraError(const QString& texto);

using Transaccion = TdmPluvexDat::Transaccion;
using Inicio = TdmPluvexDat::Inicio;

// An operation that joins the caller's transaction or owns one: the owner rolls back and shows
// "ERROR" (false); inside a caller's transaction the failure goes back to the caller.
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

// A read that joins or owns, whose failure is shown and gives vacio.
template <class T, class F> T leeConAviso(TdmPluvexDat& dat, T vacio, F&& lectura) {
    try {
        return dat.EnLectura(std::forward<F>(lectura));
    } catch (const std::exception& e) {
        muestraError(mensaje(e));
        return vacio;
    }
}

// The tables of a manifest version (dm_PluvexMan_Columnas.cpp).
namespace tablas {
extern const mapa::Tabla<TDatMan> kCabecera;         // DATMAN
extern const mapa::Tabla<TTitulo> kTitulos;          // DATMANT
extern const mapa::Tabla<TLinea> kLineas;            // DATMANL
extern const mapa::Tabla<TContenedor> kContenedores; // DATMANC
extern const mapa::Tabla<TDocumento> kDocumentos;    // DATMAND
extern const mapa::Tabla<TInfoComp> kInfoComp;       // DATMANI
} // namespace tablas

// "UPDATE T SET C1 = :C1, ... WHERE K1 = :K1 AND ..." over the columns an insert writes, but those
// named in sin.
template <class R>
QString actualizacion(const mapa::Tabla<R>& t, std::initializer_list<const char*> sin, const QStringList& clave) {
    QStringList asignaciones;
    for (const QString& c : mapa::columnasInsert(t, sin))
        if (!clave.contains(c))
            asignaciones << QStringLiteral("%1 = :%1").arg(c);
    QStringList condiciones;
    for (const QString& c : clave)
        condiciones << QStringLiteral("%1 = :%1").arg(c);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(QLatin1StringView(t.nombre), asignaciones.join(QStringLiteral(", ")),
             condiciones.join(QStringLiteral(" AND ")));
}

} // namespace qbx::localdb::man

namespace mapa = qbx::localdb::mapa;

// The statements of one save: each is built once and run for every row it writes, so the number
// of statements does not grow with the number of titles.
struct TdmPluvexMan::Escritura {
    explicit Escritura(TdmPluvexDat& modulo) : dat(modulo) {}
    TQBXQuery& q(const QString& sql) {
        auto& slot = sentencias[sql];
        if (!slot)
            slot = dat.CreateQuery(sql);
        return *slot;
    }
    // The insert of a table without the columns named in sin; made and bound once.
    template <class R>
    const mapa::Parametros<R>& inserta(const mapa::Tabla<R>& t, std::initializer_list<const char*> sin = {}) {
        auto& slot = inserciones[&t];
        if (!slot)
            slot = std::make_shared<mapa::Parametros<R>>(t, q(mapa::insercion(t, sin)), sin);
        return *static_cast<const mapa::Parametros<R>*>(slot.get());
    }
    // Writes one row of a child table: the version's key, its title, the record's columns, then
    // what aparte binds of the rest (the numbers the writer gives the row).
    template <class R, class F>
    void escribe(const mapa::Tabla<R>& t, int AnioId, int NroId, int TitId, const QString& IdSolicitud, const R& r,
                 F&& aparte) {
        const auto& parametros = inserta(t);
        qbx::localdb::man::clave(parametros.q(), AnioId, NroId, IdSolicitud);
        parametros.param("TITID").setAsInteger(TitId);
        parametros.liga(r);
        aparte(parametros);
        parametros.q().ExecSQL();
    }
    TdmPluvexDat& dat;
    QHash<QString, std::shared_ptr<TQBXQuery>> sentencias;
    QHash<const void*, std::shared_ptr<void>> inserciones;
};
