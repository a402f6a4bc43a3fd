#include "qbx_vinculos.h"

#include "qbx_dialogos.h"
#include "qbx_modulos.h"

#include "dm_Referencias.h"

namespace qbx::app {

namespace {

TListaCodigoDesc aCodigoDesc(const TListaCodigos& lista) {
    TListaCodigoDesc salida;
    salida.reserve(lista.size());
    for (const auto& entrada : lista)
        salida.append({entrada.Texto, entrada.Descripcion.value_or(QString())});
    return salida;
}

} // namespace

void EnlazaDialogos() {
    auto& v = qbx::dialogos::vinculos();
    v.ListaDatosSup = [](bool manifiesto) {
        if (!dmReferencias)
            return TListaCodigoDesc();
        return aCodigoDesc(manifiesto ? dmReferencias->ListaDatosSupMan() : dmReferencias->ListaDatosSupDec());
    };
    v.ListaVentajas = [] {
        return dmReferencias ? aCodigoDesc(dmReferencias->ListaVentajas()) : TListaCodigoDesc();
    };
    v.BuscaDescVentaja = [](const QString& codigo) {
        return dmReferencias ? dmReferencias->BuscaDescVentaja(codigo) : qbx::dialogos::kNoDefinido.toString();
    };
    v.LlenaTratadosArancel = [](const QString& posArancelaria, const QString& paisOrigen) {
        return dmReferencias ? dmReferencias->LlenaTratadosArancel(posArancelaria, paisOrigen) : QStringList();
    };
}

} // namespace qbx::app
