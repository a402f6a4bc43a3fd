# Tests of TdmPluvexDec.
# The store's test fixture: a fresh database with the store's tables and a fully filled declaration.
add_library(qbx_pluvexdec_fixture STATIC pluvexdec_fixture.h pluvexdec_fixture.cpp)
target_link_libraries(qbx_pluvexdec_fixture PUBLIC qbx_localdb_testsupport)

qbx_test(test_pluvexdec_escritura SOURCES test_pluvexdec_escritura.cpp LIBS qbx_pluvexdec_fixture)
qbx_test(test_pluvexdec_modifica SOURCES test_pluvexdec_modifica.cpp LIBS qbx_pluvexdec_fixture)
qbx_test(test_pluvexdec_liquidacion SOURCES test_pluvexdec_liquidacion.cpp LIBS qbx_pluvexdec_fixture)
qbx_test(test_pluvexdec_esquema SOURCES test_pluvexdec_esquema.cpp LIBS qbx_pluvexdec_fixture)
qbx_test(test_pluvexdec_solicitudes SOURCES test_pluvexdec_solicitudes.cpp LIBS qbx_pluvexdec_fixture)
qbx_test(test_pluvexdec_historico SOURCES test_pluvexdec_historico.cpp LIBS qbx_pluvexdec_fixture)
