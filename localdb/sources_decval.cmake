# TdmPluvexDecVal, relative to localdb/.
list(APPEND QBX_LOCALDB_SOURCES
  dm_PluvexDec_DecVal.h dm_PluvexDec_DecVal.cpp
  dm_PluvexDec_DecVal_Esquema.cpp
)
