# Table choice, catalog maintenance grid and reference-data package download, relative to catalogs/.
list(APPEND QBX_CATALOGS_SOURCES
  dialogs/qbx_tablasref.h dialogs/qbx_tablasref.cpp
  dialogs/qbx_modelotablaref.h dialogs/qbx_modelotablaref.cpp
  dialogs/qbx_navegadortabla.h dialogs/qbx_navegadortabla.cpp
  dialogs/qbx_paquetereferencia.h dialogs/qbx_paquetereferencia.cpp
  dialogs/frm_SelTablasReplicar.h dialogs/frm_SelTablasReplicar.cpp
  dialogs/frm_MantTablasRef.h dialogs/frm_MantTablasRef.cpp
  dialogs/frm_ReplicarQORVA.h dialogs/frm_ReplicarQORVA.cpp
)
