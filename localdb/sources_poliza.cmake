# TdmPluvexDecPoliza, relative to localdb/.
list(APPEND QBX_LOCALDB_SOURCES
  dm_PluvexDec_Poliza.h dm_PluvexDec_Poliza.cpp
  dm_PluvexDec_Poliza_Lineas.cpp
  dm_PluvexDec_Poliza_Zip.cpp
)
