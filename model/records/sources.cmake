# Sources of this part of the model, relative to model/.
list(APPEND QBX_MODEL_SOURCES
  records/qbx_error.h
  records/qbx_record.h records/qbx_record.cpp
  records/qbx_record_ops.h records/qbx_record_ops.cpp
  records/IDuxelWS.h records/IDuxelWS.cpp
  records/Comunes.h records/Comunes.cpp
)
