# Sources of this part of the model, relative to model/.
list(APPEND QBX_MODEL_SOURCES
  json/qbx_json.h json/qbx_json_writer.cpp json/qbx_json_reader.cpp
)
