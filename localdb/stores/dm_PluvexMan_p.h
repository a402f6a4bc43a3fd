#pragma once
// What the source files of TdmPluvexMan share: the column list of each manifest table, the
// writing of one save and small conversions (with what both stores share, qbx_almacen_p.h).

#include "dm_PluvexMan.h"

#include "qbx_almacen_p.h"

#include <functional>

namespace qbx::localdb::man {

inline constexpr const char* kClase = "TdmPluvexMan";
inline const QString kActual = QStringLiteral("0");
inline const QString kPendiente = QStringLiteral("-1");

using almacen::ahora;
using almacen::clave;
using almacen::leeConAviso;
using almacen::mensaje;
using almacen::propiaConAviso;
using almacen::texto;
using almacen::unidaOPropiaConAviso;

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

inline void muestraError(const QString& texto) {
    almacen::muestraError(kClase, texto);
}

using Transaccion = TdmPluvexDat::Transaccion;
using Inicio = TdmPluvexDat::Inicio;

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

// The statements of one save, and the writing of one child row.
struct TdmPluvexMan::Escritura : qbx::localdb::almacen::Sentencias {
    using Sentencias::Sentencias;
    // Writes one row of a child table: the version's key, its title, the record's columns, then
    // what aparte binds of the rest (the numbers the writer gives the row).
    template <class R, class F>
    void escribe(const mapa::Tabla<R>& t, int AnioId, int NroId, int TitId, const QString& IdSolicitud, const R& r,
                 F&& aparte) {
        const auto& parametros = inserta(t);
        qbx::localdb::almacen::clave(parametros.q(), AnioId, NroId, IdSolicitud);
        parametros.param("TITID").setAsInteger(TitId);
        parametros.liga(r);
        aparte(parametros);
        parametros.q().ExecSQL();
    }
};
