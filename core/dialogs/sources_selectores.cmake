# Item import and trade-agreement pickers, relative to core/.
list(APPEND QBX_CORE_SOURCES
  dialogs/frm_ImportaItems.h dialogs/frm_ImportaItems.cpp
  dialogs/frm_ItemsTratados.h dialogs/frm_ItemsTratados.cpp
)
