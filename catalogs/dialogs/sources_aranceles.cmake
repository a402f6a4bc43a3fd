# Tariff search, relative to catalogs/.
list(APPEND QBX_CATALOGS_SOURCES
  dialogs/qbx_busquedaarancel_servicio.h
  dialogs/qbx_busquedaarancel.h dialogs/qbx_busquedaarancel.cpp
  dialogs/frm_BuscaArancel.h dialogs/frm_BuscaArancel.cpp
)
