# TdmPluvexDec, relative to localdb/.
list(APPEND QBX_LOCALDB_SOURCES
  dm_PluvexDec.h dm_PluvexDec.cpp
)
