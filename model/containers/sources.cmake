# Sources of this part of the model, relative to model/.
list(APPEND QBX_MODEL_SOURCES
  containers/qbx_binstream.h containers/qbx_binstream.cpp
  containers/qbx_binio.h containers/qbx_binio.cpp
  containers/qbx_datdec_stream.h containers/qbx_datdec_stream.cpp
  containers/qbx_decval_stream.h containers/qbx_decval_stream.cpp
  containers/qbx_datman_stream.h containers/qbx_datman_stream.cpp
  containers/qbx_datdti_stream.h containers/qbx_datdti_stream.cpp
  containers/qbx_poliza_stream.h containers/qbx_poliza_stream.cpp
  containers/qbx_imagenes_stream.h containers/qbx_imagenes_stream.cpp
)
