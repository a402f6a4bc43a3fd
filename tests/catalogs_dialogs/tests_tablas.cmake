# Tests of: Table choice, catalog maintenance grid and reference-data package download.
qbx_test(test_catalogs_tablas SOURCES test_tablas.cpp LIBS qbx_catalog_fixture qbx_capturas)
qbx_test(test_catalogs_paquete SOURCES test_tablas_paquete.cpp LIBS qbx_catalog_fixture qbx_capturas Qt6::Network)
