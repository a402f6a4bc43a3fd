# Tests of TdmPluvexDecPoliza.
qbx_test(test_pluvexdec_poliza SOURCES test_pluvexdec_poliza.cpp
         LIBS qbx_localdb_testsupport qbx_catalog_fixture)
