# Sources of this part of the model, relative to model/.
list(APPEND QBX_MODEL_SOURCES
  text/qbx_datetime.h
  text/qbx_trim.h
  text/qbx_windows1252.h text/qbx_windows1252.cpp
  text/qbx_formatsettings.h text/qbx_formatsettings.cpp
  text/qbx_numbers.h text/qbx_numbers.cpp
  text/qbx_dates.h text/qbx_dates.cpp
  text/qbx_letras.h text/qbx_letras.cpp
  text/qbx_palabras.h text/qbx_palabras.cpp
  text/qbx_texts.h text/qbx_texts.cpp
  text/qbx_encoding.h text/qbx_encoding.cpp
  text/qbx_urlscrambler.h text/qbx_urlscrambler.cpp
  text/qbx_brotli.h text/qbx_brotli.cpp
  text/qbx_checks.h text/qbx_checks.cpp
)
