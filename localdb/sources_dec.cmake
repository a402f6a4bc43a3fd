# TdmPluvexDec, relative to localdb/.
list(APPEND QBX_LOCALDB_SOURCES
  dm_PluvexDec.h dm_PluvexDec_p.h dm_PluvexDec.cpp
  dm_PluvexDec_Esquema.cpp
  dm_PluvexDec_Escritura.cpp
  dm_PluvexDec_Lectura.cpp
  dm_PluvexDec_Liquidacion.cpp
  dm_PluvexDec_Estatus.cpp
  dm_PluvexDec_Modifica.cpp
)
# Requests, versions, history and events of a declaration; the zip archives in memory.
list(APPEND QBX_LOCALDB_SOURCES
  dm_PluvexDec_Solicitudes.cpp
  dm_PluvexDec_Historico.cpp
  qbx_zip.h qbx_zip.cpp
)
