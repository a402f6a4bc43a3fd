# Tests of: Tariff search.
qbx_test(test_aranceles SOURCES test_aranceles.cpp LIBS qbx_catalog_fixture qbx_capturas)
