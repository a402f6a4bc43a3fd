# Sources of the application core, relative to core/.
list(APPEND QBX_CORE_SOURCES
  qbx_mensajes.h qbx_mensajes.cpp
  qbx_estilos.h qbx_estilos.cpp
  dm_Globales_vinculos.h
  dm_Globales.h dm_Globales.cpp
  dm_Globales_registro.cpp
  dm_Globales_apariencia.cpp
  dm_Globales_texto.cpp
  dm_Globales_reglas.cpp
  frm_Intro.h frm_Intro.cpp
  qbx_arranque.h qbx_arranque.cpp
)
