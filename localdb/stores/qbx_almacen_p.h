#pragma once
// What the sources of both stores (TdmPluvexDec, TdmPluvexMan) share: the transaction forms of
// their operations, the store's "ERROR" box and the statements of one save. Each form takes the
// store's class name, under which a failure it shows is logged.

#include "QBXQuery.h"
#include "dm_PluvexDat.h"
#include "qbx_columnas.h"
#include "qbx_datetime.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_transaccion.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QPair>

#include <exception>
#include <initializer_list>
#include <memory>

namespace qbx::localdb::almacen {

inline QString mensaje(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

inline TDateTime ahora() {
    return qbx::fromQDateTime(QDateTime::currentDateTime());
}

// An empty text is written as an empty text, never as NULL.
inline QString texto(const QString& valor) {
    return valor.isNull() ? QStringLiteral("") : valor;
}

inline void clave(TQBXQuery& q, int AnioId, int NroId) {
    q.ParamByName(QStringLiteral("ANIOID")).setAsInteger(AnioId);
    q.ParamByName(QStringLiteral("NROID")).setAsInteger(NroId);
}
inline void clave(TQBXQuery& q, int AnioId, int NroId, const QString& IdSolicitud) {
    clave(q, AnioId, NroId);
    q.ParamByName(QStringLiteral("IDSOLICITUD")).setAsString(IdSolicitud);
}

// The "ERROR" box of a store's own failures.
inline void muestraError(const char* clase, const QString& texto) {
    qbx::platform::logError(clase, "ERROR", texto);
    qbx::MuestraError(texto);
}

// An operation that joins the caller's transaction or owns one: the owner rolls back and shows
// "ERROR" (false); inside a caller's transaction the failure goes back to the caller, which rolls
// the whole work back.
template <class F> bool unidaOPropiaConAviso(const char* clase, TdmPluvexDat& dat, F&& trabajo) {
    TdmPluvexDat::Transaccion t(dat);
    try {
        trabajo();
        t.Confirma();
        return true;
    } catch (const std::exception& e) {
        const QString texto = mensaje(e);
        if (!t.EsPropia())
            throw qbx::Error(texto);
        t.Revierte();
        muestraError(clase, texto);
        return false;
    }
}

// A top-level operation: its own transaction, rolled back with an "ERROR" box on a failure.
template <class F> bool propiaConAviso(const char* clase, TdmPluvexDat& dat, F&& trabajo) {
    return intentaEnTransaccion(dat, TdmPluvexDat::Inicio::Propia, std::forward<F>(trabajo),
                                [clase](const QString& texto) { muestraError(clase, texto); });
}

// A read that joins the open transaction or owns one; a failure shows "ERROR" and gives vacio.
template <class T, class F> T leeConAviso(const char* clase, TdmPluvexDat& dat, T vacio, F&& lectura) {
    try {
        return dat.EnLectura(std::forward<F>(lectura));
    } catch (const std::exception& e) {
        muestraError(clase, mensaje(e));
        return vacio;
    }
}

// The statements of one save: each is built once and then run for every row it writes, so the
// number of statements does not grow with the number of rows.
struct Sentencias {
    explicit Sentencias(TdmPluvexDat& modulo) : dat(modulo) {}
    TQBXQuery& q(const QString& sql) {
        auto& slot = sentencias[sql];
        if (!slot)
            slot = dat.CreateQuery(sql);
        return *slot;
    }
    // The insert of a table without the columns named in sin; made and bound once.
    template <class R>
    const mapa::Parametros<R>& inserta(const mapa::Tabla<R>& t, std::initializer_list<const char*> sin = {}) {
        const QPair<const void*, const void*> clave(&t, sin.size() ? *sin.begin() : nullptr);
        auto& slot = inserciones[clave];
        if (!slot)
            slot = std::make_shared<mapa::Parametros<R>>(t, q(mapa::insercion(t, sin)), sin);
        return *static_cast<const mapa::Parametros<R>*>(slot.get());
    }

    TdmPluvexDat& dat;
    QHash<QString, std::shared_ptr<TQBXQuery>> sentencias;
    QHash<QPair<const void*, const void*>, std::shared_ptr<void>> inserciones;
};

} // namespace qbx::localdb::almacen
