# Sources of the shared customs rules and the record copies, relative to core/.
list(APPEND QBX_CORE_SOURCES
  rules/qbx_amounts.h rules/qbx_amounts.cpp
  rules/qbx_recordfields.h rules/qbx_recordfields.cpp
  rules/Globales_Clonas.h rules/Globales_Clonas.cpp
  rules/Globales_Reglas.h rules/Globales_Reglas.cpp
  rules/Globales_Sumas.h rules/Globales_Sumas.cpp
  rules/Globales_Derivados.h rules/Globales_Derivados.cpp
  rules/Globales_ComparaMan.h rules/Globales_ComparaMan.cpp
  rules/Globales_Busquedas.h rules/Globales_Busquedas.cpp
)
