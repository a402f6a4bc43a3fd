# Tests of TdmPluvexDecVal.
qbx_test(test_pluvexdec_decval SOURCES test_pluvexdec_decval.cpp LIBS qbx_localdb_testsupport qbx_catalog_fixture)
