# Sources of this part of the model, relative to model/.
list(APPEND QBX_MODEL_SOURCES
  records/qbx_error.h
  records/qbx_record.h records/qbx_record.cpp
  records/IDuxelWS.h records/IDuxelWS.cpp
  records/qbx_montosdetalle.h
  records/Comunes.h records/Comunes.cpp
)
