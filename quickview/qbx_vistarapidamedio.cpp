/*
 * Turns the rows that the editors' field loader builds for one transport means into plain values
 * for the data-service layer. The list exists only during a load, and each descriptor is copied
 * out of it before the list frees its own.
 */
#include "qbx_vistarapidamedio.h"

#include "dm_Globales_CargaCampos.h"

namespace qbx::vistarapida {

// Both members refer to the caller's pointer variables, which must therefore outlive this object.
TVistaRapidaMedio::TVistaRapidaMedio(TdmGlobales* const& Globales, TdmReferencias* const& Referencias)
    : FGlobales(Globales), FReferencias(Referencias) {}

QList<qbx::servicio::TCampoVistaRapida> TVistaRapidaMedio::CargaCamposMedioTransporte(TItemMedioTransporte& Medio) {
    if (!FGlobales || !FReferencias)
        return {};
    TListaCampos lista;
    // The editors' loader: the rectification edits its copy in memory, never the store.
    qbx::vistarapida::CargaCamposMedioTransporte(lista, Medio, TEntornoCampos{*FGlobales, *FReferencias});
    return Campos(lista);
}

QList<qbx::servicio::TCampoVistaRapida> TVistaRapidaMedio::Campos(const TListaCampos& Lista) {
    QList<qbx::servicio::TCampoVistaRapida> campos;
    campos.reserve(Lista.Cantidad());
    for (qsizetype i = 0; i < Lista.Cantidad(); ++i) {
        const TListaCampos::TFila& fila = Lista.Fila(i);
        qbx::servicio::TCampoVistaRapida campo{fila.Campo, fila.Contenido, std::nullopt};
        // A read-only row has no descriptor, so Item stays nullopt.
        if (fila.Descriptor)
            campo.Item = *fila.Descriptor;
        campos.append(std::move(campo));
    }
    return campos;
}

} // namespace qbx::vistarapida
