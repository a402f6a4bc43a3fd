#pragma once
// What the source files of TdmPluvexDec share: the statements of one save, the child rows of one
// version read in bulk, and small conversions between records and columns (with what both stores
// share, qbx_almacen_p.h).

#include "dm_PluvexDec.h"

#include "dm_PluvexDec_Columnas.h"
#include "qbx_almacen_p.h"

#include <QtCore/QDateTime>
#include <QtCore/QMap>

namespace qbx::localdb::dec {

inline constexpr const char* kClase = "TdmPluvexDec";

using almacen::ahora;
using almacen::clave;
using almacen::leeConAviso;
using almacen::mensaje;
using almacen::propiaConAviso;
using almacen::unidaOPropiaConAviso;

// A TDateTime as the wall-clock value the database keeps; day 0 is written as 30 December 1899.
inline QDateTime aFechaHora(TDateTime valor) {
    const QDate fecha = qbx::toQDate(valor);
    return fecha.isValid() ? QDateTime(fecha, qbx::toQTime(valor)) : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}
inline TDateTime deFechaHora(const TQBXField& campo) {
    return campo.IsNull() ? 0.0 : qbx::fromQDateTime(campo.AsDateTime());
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

inline void muestraError(const QString& texto) {
    almacen::muestraError(kClase, texto);
}

using Transaccion = TdmPluvexDat::Transaccion;
using Lectura = TdmPluvexDat::Lectura;
using Inicio = TdmPluvexDat::Inicio;

} // namespace qbx::localdb::dec

namespace qbx::localdb::dec::columnas {

using almacen::texto;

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

// The child tables of a declaration version (dm_PluvexDec_Columnas.cpp; kMedios in its header).
namespace tablas {
extern const mapa::Tabla<TItemDec> kItems;              // DATDECL
extern const mapa::Tabla<TLineaBultoDec> kBultos;       // DATDECB
extern const mapa::Tabla<TDocumento> kDocumentos;       // DATDECD
extern const mapa::Tabla<TInfoComp> kInfoComp;          // DATDECI
extern const mapa::Tabla<TVentaja> kVentajas;           // DATDECV
extern const mapa::Tabla<FilaLiquidacion> kLiquidacion; // DATDECLIQ
extern const mapa::Tabla<TItemTribDec> kTributos;       // DATDECT
extern const mapa::Tabla<TMensajeDec> kMensajes;        // DATDECLIQMSJS
extern const mapa::Tabla<TPagoDec> kPagos;              // DATDECP
} // namespace tablas

} // namespace qbx::localdb::dec

namespace mapa = qbx::localdb::mapa;

// The statements of one save, and the writing of one child row.
struct TdmPluvexDec::Escritura : qbx::localdb::almacen::Sentencias {
    using Sentencias::Sentencias;
    // Writes one row of a child table: the version's key, the record's columns, then what aparte
    // binds of the rest (the numbers the writer gives the row).
    template <class R, class F>
    void escribe(const mapa::Tabla<R>& t, int AnioId, int NroId, const QString& IdSolicitud, const R& r, F&& aparte,
                 std::initializer_list<const char*> sin = {}) {
        const auto& parametros = inserta(t, sin);
        qbx::localdb::almacen::clave(parametros.q(), AnioId, NroId, IdSolicitud);
        parametros.liga(r);
        aparte(parametros);
        parametros.q().ExecSQL();
    }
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
