# Client list, tax-id search and client editor, relative to catalogs/.
list(APPEND QBX_CATALOGS_SOURCES
  dialogs/qbx_almacenclientes.h
  dialogs/qbx_replicatablas.h
  dialogs/frm_Importador.h dialogs/frm_Importador.cpp
  dialogs/frm_BuscaImpoExpo.h dialogs/frm_BuscaImpoExpo.cpp
)
