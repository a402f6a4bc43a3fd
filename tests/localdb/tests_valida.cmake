# Tests of TdmPluvexDecValida.
qbx_test(test_pluvexdec_valida SOURCES test_pluvexdec_valida.cpp LIBS qbx_localdb_testsupport qbx_catalog_fixture)
