# Tests of TdmPluvexDecPoliza.
qbx_test(test_pluvexdec_poliza SOURCES test_pluvexdec_poliza.cpp
         LIBS qbx_pluvexdec_fixture qbx_catalog_fixture)
