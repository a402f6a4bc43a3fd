#pragma once
// What the title editor's two source files share: its private state.

#include "frm_TituloMan.h"
#include "qbx_listacampos.h"
#include "qbx_reglastitulo.h"

#include <QtCore/QHash>

class QMenu;

struct TfrmTituloMan::Privado {
    QList<TLinea> Lineas;
    QList<TContenedor> Contenedores;
    QList<TInfoComp> InfoComp;
    QList<TDocumento> Documentos;
    qbx::titulo::TBusquedaContenedor Busqueda;
    qbx::vistarapida::TListaCampos* VistaLineas = nullptr;
    qbx::vistarapida::TListaCampos* VistaContenedores = nullptr;
    QMenu* MenuLineas = nullptr;
    QMenu* MenuContenedores = nullptr;
    QMenu* MenuDatosComp = nullptr;
    // The descriptions of the list rows, taken from the catalog's cached lists once.
    QHash<QString, QString> DescEmbalajes, DescEstados, DescDimensiones, DescTiposCarga, DescDocumentos;
    bool DescCargadas = false;
};
