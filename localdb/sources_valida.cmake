# TdmPluvexDecValida, relative to localdb/.
list(APPEND QBX_LOCALDB_SOURCES
  dm_PluvexDec_Valida.h dm_PluvexDec_Valida.cpp
)
